#include "focus_ring.h"

#include "accessibility.h"
#include "device_pixels.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace {

// The ring's margin: two pixels for the ring, one between it and the rows.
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

// The list's own paint (its frame, and the margin around the rows), then the ring in the margin.
bool FocusRingList::event(QEvent *event) {
    const bool handled = QListWidget::event(event);
    if (event->type() == QEvent::Paint) {
        const QRect margin =
            viewport()->geometry().adjusted(-RingMargin, -RingMargin, RingMargin, RingMargin);
        QPainter painter(this);
        painter.fillRect(margin, palette().color(QPalette::Base));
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

// A click tells the row it makes current a moment later, on a new object (see
// AnnounceDelayAfterClick), and not as it is pressed.
void FocusRingList::mousePressEvent(QMouseEvent *event) {
    pressing_ = true;
    QListWidget::mousePressEvent(event);
    pressing_ = false;
    if (QAccessible::isActive() && hasFocus())
        QTimer::singleShot(AnnounceDelayAfterClick, this, &FocusRingList::ReportCurrentRowAnew);
}

void FocusRingList::ReportCurrentRowAnew() {
    if (!hasFocus() || currentRow() < 0)
        return;
    if (QAccessibleInterface *list = QAccessible::queryAccessibleInterface(this))
        if (QAccessibleInterface *row = list->child(currentRow()))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(row));
    ReportCurrentRow();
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
// focus reports its row, and not while a click is pressed (the click tells it).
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
