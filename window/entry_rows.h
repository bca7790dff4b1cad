#pragma once

// The list's rows, each as tall as the ink of the tallest characters an entry holds plus one
// pixel, so that the rows' text never touches whatever the font, and the ink from the row's top.
// A font's own line height would not do: some leave no pixel between rows (their parentheses
// join into lines), others leave so much that fewer rows show.

#include <QStyledItemDelegate>

class FocusRingList;

class EntryRows : public QStyledItemDelegate {
public:
    // Gives `list` its font, at `points` or up to a point less where fewer than `rows` rows would
    // show whole (the largest size that shows the most), and rows fitted to the ink of `sample`.
    static void Fit(FocusRingList *list, qreal points, int rows, const QString &sample);

    // What a row shows of its entry: as much as fits, ending in "…" where the rest does not.
    [[nodiscard]] QString ShownText(QStyleOptionViewItem row, const QModelIndex &index) const;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    EntryRows(int height, qreal baseline, QObject *parent);
    // Where a row's text stands: its box, and the margin kept inside it on either side.
    static QRectF TextRoom(const QStyleOptionViewItem &row);
    // The text of a row whose option is filled in, as much of it as fits.
    static QString Elided(const QStyleOptionViewItem &row);

    int height_;     // a row's, in logical pixels
    qreal baseline_; // from the row's top
};
