#pragma once

// The sign of the keyboard focus: a ring in the highlight colour, twice as thick as a frame line
// (two device pixels below a scale of 2), around the box of what has the focus and outside its
// text. Today's entry has one (drawn with the frame lines, frame_lines.h); the list, around its
// rows.

#include <QListWidget>

class QPainter;

// Draws the ring along the inside of `area`, in the painter's logical pixels.
void DrawFocusRing(QPainter &painter, QRect area, const QPalette &palette);

// The list of entries from today on. While it has the focus the ring runs round its rows, in a
// margin of its own between them and the list's frame. Its selected row is drawn strong only
// while it has the focus.
class FocusRingList : public QListWidget {
public:
    explicit FocusRingList(QWidget *parent);

    // The rows' room: the list's inside, less the ring's margin.
    [[nodiscard]] QRect RowRoom() const { return contentsRect() - viewportMargins(); }
    // Makes the rows' room a whole number of rows `rowHeight` tall: what is left below the last
    // whole row is margin, where no row shows cut.
    void KeepRowsWhole(int rowHeight);
    // Whether the row shows its entry cut ("…"): the list's too narrow for it, or the entry too
    // long for any row.
    [[nodiscard]] bool IsRowCut(int row) const;

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void initViewItemOption(QStyleOptionViewItem *option) const override;

private:
    void ReportCurrentRow();
    void TellClickedRow();

    bool pressing_ = false; // a mouse button's press is being handled
};
