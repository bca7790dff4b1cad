#include "focus_ring.h"

#include <QAccessible>
#include <QPainter>

namespace {

constexpr int RingWidth = 2; // logical pixels

void DrawFocusRing(QPainter &painter, const QRect &area, const QPalette &palette) {
    QPen pen(palette.color(QPalette::Active, QPalette::Highlight), RingWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(area).adjusted(RingWidth / 2.0, RingWidth / 2.0, -RingWidth / 2.0,
                                           -RingWidth / 2.0));
}

} // namespace

void FocusRingLabel::paintEvent(QPaintEvent *event) {
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(this);
    DrawFocusRing(painter, rect(), palette());
}

// Paints the rows (QListWidget draws them on its viewport here), then the ring over them.
void FocusRingList::paintEvent(QPaintEvent *event) {
    QListWidget::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(viewport());
    DrawFocusRing(painter, viewport()->rect(), palette());
}

// The ring runs along the whole edge, beyond the rows that a change of focus repaints.
void FocusRingList::focusInEvent(QFocusEvent *event) {
    QListWidget::focusInEvent(event);
    viewport()->update();
    if (QAccessible::isActive())
        QMetaObject::invokeMethod(this, &FocusRingList::ReportCurrentRow, Qt::QueuedConnection);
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

void FocusRingList::focusOutEvent(QFocusEvent *event) {
    QListWidget::focusOutEvent(event);
    viewport()->update();
}

// The selected row shows whether the window is active, whichever control has the focus (the
// ring shows which); Qt's item views would draw it as inactive whenever the list lacks the focus.
void FocusRingList::initViewItemOption(QStyleOptionViewItem *option) const {
    QListWidget::initViewItemOption(option);
    if (isActiveWindow())
        option->state |= QStyle::State_Active;
}
