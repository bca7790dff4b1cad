#pragma once

// The two controls that take the keyboard focus, each drawing a ring in the highlight colour just
// inside its edge while it has the focus, so that a keyboard user sees where it is. (The style's
// own sign is a change of a few per cent in a frame's colour.)

#include <QLabel>
#include <QListWidget>

// Today's entry.
class FocusRingLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The list of entries from today on; the ring lies over the edge of its rows. Its selected row
// shows whether the window is active.
class FocusRingList : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void initViewItemOption(QStyleOptionViewItem *option) const override;

private:
    void ReportCurrentRow();
};
