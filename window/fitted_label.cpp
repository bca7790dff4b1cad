#include "fitted_label.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

constexpr qreal SmallestPoints = 6;

} // namespace

QRectF InkOf(const QFont &font, const QString &sample) {
    const QFontMetricsF metrics(font);
    QRectF ink;
    for (const QChar character : sample)
        ink |= metrics.tightBoundingRect(QString(character));
    return ink;
}

void FittedLabel::Fit(QRect inkBox, qreal middle, const QString &sample) {
    inkBox_ = inkBox;
    QFont fitted = font();
    QRectF ink = InkOf(fitted, sample);
    while ((ink.height() > inkBox.height() || ink.width() > inkBox.width()) &&
           fitted.pointSizeF() - FontPointStep >= SmallestPoints) {
        fitted.setPointSizeF(fitted.pointSizeF() - FontPointStep);
        ink = InkOf(fitted, sample);
    }
    setFont(fitted);
    // The ink's middle on `middle`, and within the box where it is as tall. Ink taller than the
    // box even at the smallest size (a very large font resolution) is centred on the box.
    const qreal highest = inkBox.top() - ink.top(), lowest = inkBox.bottom() + 1 - ink.bottom();
    baseline_ = highest <= lowest
                    ? std::clamp(middle - (ink.top() + ink.bottom()) / 2, highest, lowest)
                    : (highest + lowest) / 2;
    update();
}

void FittedLabel::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(backgroundRole()));
    painter.setClipRect(inkBox_); // a glyph taller than any the fit measured is cut, not drawn
    painter.setPen(palette().color(foregroundRole()));
    painter.setFont(font());
    painter.drawText(QPointF(inkBox_.left(), baseline_), text());
}

// QLabel makes a text control as it first takes the focus, which tells a screen reader that the
// whole text was replaced, as if typed, just before the focus is told: Orca then takes the focus
// for one it already has and says nothing. This label draws its own text and needs none.
void FittedLabel::focusInEvent(QFocusEvent *event) { QFrame::focusInEvent(event); }
void FittedLabel::focusOutEvent(QFocusEvent *event) { QFrame::focusOutEvent(event); }
