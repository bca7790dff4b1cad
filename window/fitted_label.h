#pragma once

// A label of one line whose text stays inside a box of its own: the label's font made smaller
// where its glyphs would not fit, the text's ink centred on a given height (a heading on the
// frame line it interrupts), and what does not fit across cut by the caller.

#include <QLabel>

// The step by which a font is made smaller until its text fits, in points.
inline constexpr qreal FontPointStep = 0.25;

// The ink the characters of `sample` cover in `font`, from the baseline: each character's own,
// all together (the string measured whole may come out short of its tallest character).
[[nodiscard]] QRectF InkOf(const QFont &font, const QString &sample);

class FittedLabel : public QLabel {
public:
    using QLabel::QLabel;

    // In the label's own pixels: the box the text's ink stays in and the height its ink is
    // centred on. The font shrinks, a quarter point at a time, until `sample` fits the box.
    void Fit(QRect inkBox, qreal middle, const QString &sample);

    // The width the text has before it must be cut.
    [[nodiscard]] int TextWidth() const { return inkBox_.width(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QRect inkBox_;
    qreal baseline_ = 0;
};
