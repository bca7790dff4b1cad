/*
 * Tells a screen reader focus news on freshly made accessible objects and keeps the state the
 * window's accessible objects read while that news may still be unheard. A click restarts the
 * single-shot `afterClick_` timer. `AfterClick` then ends the hidden focus and tells the pending
 * control anew. `TellAnew` deletes the control's or row's current interface before sending a Focus
 * event, so Qt builds a new one. An application-wide event filter and `focusChanged` both clear
 * `newsPending_`, ending every set-aside.
 */
#include "announcer.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QListWidget>

Announcer::Announcer(QLabel *todaysEntry, QListWidget *list)
    : QObject(todaysEntry->parentWidget()), entry_(todaysEntry), list_(list) {
    afterClick_.setSingleShot(true);
    afterClick_.setInterval(AnnounceDelayAfterClick);
    connect(&afterClick_, &QTimer::timeout, this, &Announcer::AfterClick);
    // Once another row is current, no object of the told row hides its focus any more.
    connect(list_, &QListWidget::currentRowChanged, this, [this] { toldRowIndex_ = -1; });
    connect(qApp, &QApplication::focusChanged, this, [this] { newsPending_ = nullptr; });
    // The filter sees every object's events, so a button or key anywhere ends the pending news. It
    // never consumes them.
    qApp->installEventFilter(this);
}

bool Announcer::eventFilter(QObject *, QEvent *event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
        newsPending_ = nullptr;
        break;
    default:
        break;
    }
    return false;
}

Announcer *Announcer::Of(const QWidget *widget) {
    const QWidget *window = widget ? widget->window() : nullptr;
    return window ? window->findChild<Announcer *>(QString(), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

void Announcer::TellRefreshed(bool afterClick) {
    if (!QAccessible::isActive())
        return;
    if (afterClick) {
        TellAfterClick(entry_); // once, however many clicks asked for it meanwhile
        return;
    }
    TellAnew(entry_);
}

void Announcer::TodaysEntryClicked() {
    if (!QAccessible::isActive())
        return;
    focusHidden_ = true;
    // Starting restarts the timer, so the focus stays hidden until a full delay after the last
    // click.
    afterClick_.start();
}

void Announcer::TellAfterClick(QWidget *control) {
    if (!QAccessible::isActive())
        return;
    toldAfterClick_ = control;
    afterClick_.start();
}

void Announcer::AfterClick() {
    focusHidden_ = false;
    // Clearing here means a timeout started only by `TodaysEntryClicked` tells nothing. A
    // destroyed control reads as null.
    QWidget *control = std::exchange(toldAfterClick_, nullptr);
    if (control && TellAnew(control))
        newsPending_ = control;
}

void Announcer::TellFocusAgain() {
    if (!QAccessible::isActive())
        return;
    if (entry_->hasFocus()) {
        TellAnew(entry_);
        return;
    }
    if (!list_->hasFocus() || list_->currentRow() < 0)
        return;
    QAccessibleEvent focus(list_, QAccessible::Focus);
    focus.setChild(list_->currentRow());
    QAccessible::updateAccessibility(&focus);
}

// The focus told on a new accessible object of `control`: today's entry, or the list's current
// row. Nothing where the focus moved on meanwhile, and was told where it went. Whether it told.
bool Announcer::TellAnew(QWidget *control) {
    if (!control->hasFocus())
        return false;
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
    const int row = control == list_ ? list_->currentRow() : -1;
    if (control == list_ && (row < 0 || !accessible))
        return false;
    // With the old interface deleted, the lookups below build a new object, so the Focus event
    // names one the screen reader has never seen.
    if (QAccessibleInterface *told = row >= 0 ? accessible->child(row) : accessible)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(told));
    QAccessibleEvent focus(control, QAccessible::Focus);
    if (row >= 0)
        focus.setChild(row);
    QAccessible::updateAccessibility(&focus);
    if (row < 0)
        return true;
    // Row 2 current: its old object is gone, the event made a new one, say id 7, so `toldRow_`=7
    // and `toldRowIndex_`=2; the list's next `child(2)` sets 7 aside and makes another.
    if (QAccessibleInterface *told = QAccessible::queryAccessibleInterface(control)->child(row)) {
        toldRow_ = QAccessible::uniqueId(told);
        toldRowIndex_ = row;
    }
    return true;
}

bool Announcer::TodaysEntrySetAside() const { return newsPending_ == entry_ && entry_->hasFocus(); }

bool Announcer::RowFocusHidden(const QAccessibleInterface *rowObject, int row) const {
    // The told object itself keeps its focus; only other objects of that row deny it.
    return newsPending_ == list_ && row == toldRowIndex_ &&
           rowObject != QAccessible::accessibleInterface(toldRow_);
}
