#pragma once

// The whole of an entry, shown from the keyboard just below it: a tooltip in Qt's own look, read
// by a screen reader as a tooltip, that stays until it is dismissed (Escape, a click, the focus
// or the window moving on) rather than until the pointer moves. Qt's own tooltip cannot be put
// at an exact place, and on Linux no key dismisses it.

#include <QLabel>

class EntryTip : public QLabel {
public:
    explicit EntryTip(QWidget *parent);

    // Shows `html` with its top-left corner at `place` (global), kept whole on `place`'s screen,
    // or on the window's where `place` is on none (just below the screen's last row).
    void ShowAt(const QString &html, QPoint place);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
};
