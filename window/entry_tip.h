#pragma once

// The whole of an entry, shown just below it: a tooltip in Qt's own look, read by a screen reader
// as a tooltip. Shown from the keyboard, it stays until it is dismissed (Escape, a click, the
// focus or the window moving on); shown for the pointer, it stays while the pointer rests on the
// entry or on the tip itself, however long, and goes with Escape or another key, a click, or the
// pointer moving elsewhere. Qt's own tooltip cannot be put at an exact place, hides after some
// seconds, gives way to another as the pointer moves onto it, and on Linux no key dismisses it.

#include <QLabel>

#include <optional>

class EntryTip : public QLabel {
public:
    explicit EntryTip(QWidget *parent);

    // Shows `html` with its top-left corner at `place` (global), kept whole on `place`'s screen,
    // or on the window's where `place` is on none (just below the screen's last row). For the
    // pointer, `entry` is the entry's area (global) it stays over.
    void ShowAt(const QString &html, QPoint place, std::optional<QRect> entry = std::nullopt);

    // Whether it shows for the pointer rather than from the keyboard.
    [[nodiscard]] bool ForPointer() const { return isVisible() && entry_.has_value(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    [[nodiscard]] bool PointerRestsOn(QPoint global) const;

    std::optional<QRect> entry_;
};
