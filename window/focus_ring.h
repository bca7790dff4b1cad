#pragma once

// The sign of the keyboard focus: a ring in the highlight colour, one device pixel thick below a
// scale of 2 (a whole number of them above), around the box of what has the focus and outside
// its text. Today's entry draws one (fitted_label.h); the list, around its rows.

#include <QListWidget>

class QPainter;

// Draws the ring along the inside of `area`, in the painter's logical pixels.
void DrawFocusRing(QPainter &painter, QRect area, const QPalette &palette);

// The list of entries from today on. While it has the focus the ring runs round its rows, in a
// margin of its own between them and the list's frame. Its selected row shows whether the
// window is active.
class FocusRingList : public QListWidget {
public:
    explicit FocusRingList(QWidget *parent);

protected:
    bool event(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void initViewItemOption(QStyleOptionViewItem *option) const override;

private:
    void ReportCurrentRow();
};
