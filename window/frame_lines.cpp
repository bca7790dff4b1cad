#include "frame_lines.h"

#include "device_pixels.h"
#include "focus_ring.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>

namespace {

// The device pixels a line covers: `thickness` across, and along it from the device pixel where
// its first logical pixel begins to where its last one begins, plus the thickness. So lines that
// meet at a logical pixel cover the same square of device pixels there, at any scale.
QRect DeviceRect(const QLine &line, qreal ratio, int thickness) {
    const int left = std::min(line.x1(), line.x2()), right = std::max(line.x1(), line.x2());
    const int top = std::min(line.y1(), line.y2()), bottom = std::max(line.y1(), line.y2());
    const int x = DevicePixel(left, ratio), y = DevicePixel(top, ratio);
    const int width = DevicePixel(right, ratio) + thickness - x;
    const int height = DevicePixel(bottom, ratio) + thickness - y;
    return line.dy() == 0 ? QRect(x, y, width, thickness) : QRect(x, y, thickness, height);
}

} // namespace

FrameLines::FrameLines(QList<QLine> lines, QWidget *parent)
    : QWidget(parent), lines_(std::move(lines)) {
    setObjectName("FrameLines");
    setGeometry(parent->rect());
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void FrameLines::SetFocusRing(QWidget *owner, QRect ring) {
    ringOwner_ = owner;
    ring_ = ring;
    owner->installEventFilter(this);
}

// The ring shows and goes with the owner's focus, which repaints only the owner.
bool FrameLines::eventFilter(QObject *watched, QEvent *event) {
    if (watched == ringOwner_ &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update(ring_);
    return QWidget::eventFilter(watched, event);
}

void FrameLines::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    const qreal ratio = devicePixelRatioF();
    painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio)); // device pixels
    const int thickness = LineThickness(ratio);
    const QColor colour = palette().color(QPalette::WindowText);
    for (const QLine &line : lines_)
        painter.fillRect(DeviceRect(line, ratio, thickness), colour);
    painter.resetTransform();
    if (ringOwner_ && ringOwner_->hasFocus())
        DrawFocusRing(painter, ring_, palette());
}
