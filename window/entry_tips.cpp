#include "entry_tips.h"

#include "entry_text.h"
#include "entry_tip.h"
#include "fitted_label.h"
#include "focus_ring.h"

#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QScreen>

#include <algorithm>
#include <iterator>

namespace {

// How wide a tooltip's line may be before it wraps: half the width of the screen it shows on.
int WidthLimit(const QScreen *screen) { return screen->availableGeometry().width() / 2; }

} // namespace

EntryTips::EntryTips(FittedLabel *todaysEntry, FocusRingList *list)
    : QObject(todaysEntry), entry_(todaysEntry), list_(list),
      tip_(new EntryTip(todaysEntry->window())) {
    for (QObject *watched : {static_cast<QObject *>(entry_), static_cast<QObject *>(list_),
                             static_cast<QObject *>(list_->viewport())})
        watched->installEventFilter(this);
}

void EntryTips::Hide() { tip_->hide(); }

bool EntryTips::eventFilter(QObject *watched, QEvent *event) {
    const bool onEntry = watched == entry_ || watched == list_;
    switch (event->type()) {
    case QEvent::KeyPress:
        return onEntry && KeyPress(*static_cast<QKeyEvent *>(event));
    case QEvent::KeyRelease:
        if (onEntry)
            ShowAfterKey(watched == list_, *static_cast<QKeyEvent *>(event));
        return false;
    case QEvent::FocusOut:
        if (onEntry)
            Hide();
        return false;
    case QEvent::ToolTip:
        if (watched != entry_ && watched != list_->viewport())
            return false;
        ShowForPointer(watched == entry_, *static_cast<QHelpEvent *>(event));
        return true;
    default:
        return false;
    }
}

EntryTips::Tip EntryTips::TipOf(const QListWidgetItem *row) const {
    if (!row)
        return {entry_, entry_->rect(), {todaysEntry_, RefreshHint()}};
    return {list_->viewport(), list_->visualItemRect(row), {row->text()}};
}

// The whole entry under the pointer, just below the entry, where the pointer can move onto it.
// Made only when asked for: measuring every row in the tooltip's font would slow the start by a
// font of its own.
void EntryTips::ShowForPointer(bool overToday, const QHelpEvent &help) {
    const QListWidgetItem *row = overToday ? nullptr : list_->itemAt(help.pos());
    if (!overToday && !row) {
        if (tip_->ForPointer())
            Hide();
        return;
    }
    const Tip tip = TipOf(row);
    const QScreen *pointerScreen = QGuiApplication::screenAt(help.globalPos());
    const QString text =
        ToolTipHtml(tip.lines, WidthLimit(pointerScreen ? pointerScreen : entry_->screen()));
    if (text.isEmpty()) {
        Hide();
        return;
    }
    const QRect area(tip.owner->mapToGlobal(tip.area.topLeft()), tip.area.size());
    tip_->ShowAt(text, area.bottomLeft() + QPoint(0, 1), area);
}

// A key pressed on today's entry or the list; whether it was used.
bool EntryTips::KeyPress(const QKeyEvent &key) {
    // Ctrl+F1 or Shift+F1: the entry with the focus shown whole, cut or not.
    if (key.key() == Qt::Key_F1 && (key.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier))) {
        ShowForKeyboard(true);
        return true;
    }
    // The entry shown whole from the keyboard goes with Escape, or as the focus moves on.
    if (key.key() == Qt::Key_Escape && tip_->isVisible()) {
        Hide();
        return true;
    }
    return false;
}

// A cut entry that takes the focus by Tab, or becomes the current row by an arrow or page key,
// shows whole, as under the pointer: when the key comes up, as any key hides a tooltip.
void EntryTips::ShowAfterKey(bool inList, const QKeyEvent &key) {
    if (key.isAutoRepeat())
        return; // shown once the key is let go
    static constexpr int RowKeys[] = {Qt::Key_Up,       Qt::Key_Down, Qt::Key_PageUp,
                                      Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End};
    const bool moved = key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab ||
                       (inList && std::find(std::begin(RowKeys), std::end(RowKeys), key.key()) !=
                                      std::end(RowKeys));
    if (moved)
        ShowForKeyboard(false);
}

// The whole entry with the keyboard focus, just below it: today's entry with how to refresh, or
// the current row. Unless `evenIfWhole`, only an entry the window cuts ("…").
void EntryTips::ShowForKeyboard(bool evenIfWhole) {
    const QListWidgetItem *row = list_->hasFocus() ? list_->currentItem() : nullptr;
    if (list_->hasFocus() ? !row : !entry_->hasFocus())
        return;
    const bool cut = row ? list_->IsRowCut(list_->currentRow()) : entry_->text() != todaysEntry_;
    if (!cut && !evenIfWhole) {
        Hide();
        return;
    }
    const Tip tip = TipOf(row);
    tip_->ShowAt(ToolTipHtml(tip.lines, WidthLimit(tip.owner->screen())),
                 tip.owner->mapToGlobal(tip.area.bottomLeft() + QPoint(0, 1)));
}
