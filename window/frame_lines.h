#pragma once

// The window's decorative lines, drawn in one place over the labels and under the list. Each is
// one device pixel thick at any scale below 2 (and a whole number of device pixels above), and
// lines that meet at a corner meet at every scale: a line per widget rounded each edge on its
// own, so that at 125 % some lines came out twice as thick as others. Pure decoration: the
// widget takes no input and is left out of what a screen reader reads.

#include <QLine>
#include <QList>
#include <QWidget>

class FrameLines : public QWidget {
    Q_OBJECT

public:
    // `lines` in the parent's logical pixels, each end included; covers the parent, which keeps
    // its size.
    FrameLines(QList<QLine> lines, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QLine> lines_;
};
