#pragma once

// The window's decorative lines, drawn in one place over the labels and under the list. Each is
// one device pixel thick at any scale below 2 (and a whole number of device pixels above), all
// are equally thick, and lines that meet at a corner meet exactly there, with nothing beyond it.
// Pure decoration: the widget takes no input and is left out of what a screen reader reads.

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
