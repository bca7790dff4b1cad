#include "focus_ring.h"

#include "announcer.h"
#include "device_pixels.h"
#include "entry_rows.h"
#include "entry_text.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace {

// The ring's margin: two pixels for the ring, one between it and the rows, whose selected one is
// in the ring's colour.
constexpr int RingMargin = 3; // logical pixels

} // namespace

void DrawFocusRing(QPainter &painter, QRect area, const QPalette &palette) {
    const qreal ratio = painter.device()->devicePixelRatioF();
    const int thickness = 2 * LineThickness(ratio);
    // In device pixels, so that the ring is as sharp and as thick on every side.
    const int left = DevicePixel(area.left(), ratio), top = DevicePixel(area.top(), ratio);
    const int right = DevicePixel(area.right() + 1, ratio) - thickness;
    const int bottom = DevicePixel(area.bottom() + 1, ratio) - thickness;
    const QColor colour = palette.color(QPalette::Active, QPalette::Highlight);
    painter.save();
    painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
    painter.fillRect(QRect(left, top, right - left + thickness, thickness), colour);
    painter.fillRect(QRect(left, bottom, right - left + thickness, thickness), colour);
    painter.fillRect(QRect(left, top, thickness, bottom - top + thickness), colour);
    painter.fillRect(QRect(right, top, thickness, bottom - top + thickness), colour);
    painter.restore();
}

FocusRingList::FocusRingList(QWidget *parent) : QListWidget(parent) {
    setViewportMargins(RingMargin, RingMargin, RingMargin, RingMargin);
}

void FocusRingList::KeepRowsWhole(int rowHeight) {
    const int room = contentsRect().height() - 2 * RingMargin;
    const int spare = rowHeight > 0 && room >= rowHeight ? room % rowHeight : 0;
    setViewportMargins(RingMargin, RingMargin, RingMargin, RingMargin + spare);
}

// The list's own paint (its frame, and the margin around the rows), then the ring in the margin.
bool FocusRingList::event(QEvent *event) {
    const bool handled = QListWidget::event(event);
    if (event->type() == QEvent::Paint) {
        const QRect margin =
            viewport()->geometry().adjusted(-RingMargin, -RingMargin, RingMargin, RingMargin);
        QPainter painter(this);
        painter.fillRect(contentsRect(), palette().color(QPalette::Base));
        if (hasFocus())
            DrawFocusRing(painter, margin, palette());
    }
    return handled;
}

// The ring lies outside the rows, which a change of focus repaints. (The focus a click gives is
// told by the click: mousePressEvent.)
void FocusRingList::focusInEvent(QFocusEvent *event) {
    QListWidget::focusInEvent(event);
    update();
    if (QAccessible::isActive() && event->reason() != Qt::MouseFocusReason)
        QMetaObject::invokeMethod(this, &FocusRingList::ReportCurrentRow, Qt::QueuedConnection);
}

// A click tells the row it makes current a moment after it (see AnnounceDelayAfterClick), and not
// as it is pressed; so does each click of a double-click, which does nothing else.
void FocusRingList::mousePressEvent(QMouseEvent *event) {
    pressing_ = true;
    QListWidget::mousePressEvent(event);
    pressing_ = false;
    TellClickedRow();
}

void FocusRingList::mouseDoubleClickEvent(QMouseEvent *event) {
    QListWidget::mouseDoubleClickEvent(event);
    TellClickedRow();
}

void FocusRingList::TellClickedRow() {
    if (!hasFocus() || currentRow() < 0)
        return;
    if (Announcer *announcer = Announcer::Of(this))
        announcer->TellAfterClick(this);
}

bool FocusRingList::IsRowCut(int row) const {
    const QListWidgetItem *entry = item(row);
    const auto *rows = dynamic_cast<const EntryRows *>(itemDelegate());
    if (!entry || !rows)
        return false;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // A row is as wide as its text; the list paints it as wide as it shows it.
    option.rect = visualItemRect(entry);
    option.rect.setWidth(std::min(option.rect.width(), viewport()->width() - option.rect.left()));
    const QString shown = rows->ShownText(option, indexFromItem(entry));
    return shown != entry->text() || entry->text().endsWith(ShownEntryEnd);
}

// Reports the focus on the current row after Qt has reported it on the list, so that a screen
// reader speaks the row, as it does after an arrow key, not only the list's name and size.
void FocusRingList::ReportCurrentRow() {
    if (!hasFocus() || currentRow() < 0)
        return;
    QAccessibleEvent focus(this, QAccessible::Focus);
    focus.setChild(currentRow());
    QAccessible::updateAccessibility(&focus);
}

// Qt reports a new current row to a screen reader as focused even while the list does not have
// the focus: a refresh, which sets the row while today's entry has the focus, would then have
// the screen reader speak the row, or nothing, instead of today's entry. Only the list with the
// focus reports its row, and not while a click is pressed (the click tells it). The report is all
// QListView's own currentChanged adds to QAbstractItemView's, which scrolls to the row and
// repaints it: skipping it leaves everything else as it was.
void FocusRingList::currentChanged(const QModelIndex &current, const QModelIndex &previous) {
    if (hasFocus() && !pressing_) {
        QListWidget::currentChanged(current, previous);
        return;
    }
    QAbstractItemView::currentChanged(current, previous);
}

void FocusRingList::focusOutEvent(QFocusEvent *event) {
    QListWidget::focusOutEvent(event);
    update();
}

// The selected row is drawn in the strong selection colour only while the list has the focus
// (in an active window); otherwise quietly, so that the eye goes to what has the focus.
void FocusRingList::initViewItemOption(QStyleOptionViewItem *option) const {
    QListWidget::initViewItemOption(option);
    option->state.setFlag(QStyle::State_Active, hasFocus());
}
