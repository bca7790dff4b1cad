#pragma once

// The window's decorative lines, drawn in one place over the labels and under the list. Each is
// one device pixel thick at any scale below 2 (and a whole number of device pixels above), all
// are equally thick, and lines that meet at a corner meet exactly there, with nothing beyond it.
// Today's entry's focus ring is drawn here too: it runs partly outside the entry's box, in the
// room the frame leaves, so that the entry's text keeps its size inside a ring two pixels thick.
// Pure decoration: the widget takes no input and is left out of what a screen reader reads.

#include <QLine>
#include <QList>
#include <QPointer>
#include <QWidget>

class FrameLines : public QWidget {
    Q_OBJECT

public:
    // `lines` in the parent's logical pixels, each end included; covers the parent, which keeps
    // its size. Lines are drawn in the WindowText colour of the widget's palette.
    FrameLines(QList<QLine> lines, QWidget *parent);

    // Draws a focus ring along the inside of `ring` (the parent's logical pixels) while `owner`
    // has the keyboard focus.
    void SetFocusRing(QWidget *owner, QRect ring);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QLine> lines_;
    QPointer<QWidget> ringOwner_;
    QRect ring_;
};
