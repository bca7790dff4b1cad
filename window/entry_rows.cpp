#include "entry_rows.h"

#include "fitted_label.h"
#include "focus_ring.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

struct RowFit {
    qreal points;
    QRectF ink; // of the sample, from its baseline
    int height;
};

// A row a device pixel taller than the ink, in whole logical pixels. At a fractional scale a
// row starts on a device pixel or between two, and its ink may take a device pixel more: two.
RowFit FitAt(const QFont &font, qreal points, const QString &sample, qreal ratio) {
    QFont sized = font;
    sized.setPointSizeF(points);
    const QRectF ink = InkOf(sized, sample);
    const qreal clear = ratio == std::floor(ratio) ? 1 : 2; // device pixels
    return {points, ink, static_cast<int>(std::ceil(ink.height() + clear / ratio - 0.01))};
}

} // namespace

void EntryRows::Fit(FocusRingList *list, qreal points, int rows, const QString &sample) {
    const int room = list->RowRoom().height();
    const qreal ratio = list->devicePixelRatioF();
    RowFit best = FitAt(list->font(), points, sample, ratio);
    for (qreal size = points - FontPointStep; best.height * rows > room && size >= points - 1;
         size -= FontPointStep) {
        const RowFit fit = FitAt(list->font(), size, sample, ratio);
        if (room / fit.height > room / best.height)
            best = fit;
    }
    QFont font = list->font();
    font.setPointSizeF(best.points);
    list->setFont(font);
    list->KeepRowsWhole(best.height);
    list->setUniformItemSizes(true);
    list->setItemDelegate(new EntryRows(best.height, -best.ink.top(), list));
}

EntryRows::EntryRows(int height, qreal baseline, QObject *parent)
    : QStyledItemDelegate(parent), height_(height), baseline_(baseline) {}

QSize EntryRows::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const {
    return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
}

QRectF EntryRows::TextRoom(const QStyleOptionViewItem &row) {
    const QWidget *view = row.widget;
    const QStyle *style = view ? view->style() : QApplication::style();
    const qreal margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    return QRectF(style->subElementRect(QStyle::SE_ItemViewItemText, &row, view))
        .adjusted(margin, 0, -margin, 0);
}

QString EntryRows::Elided(const QStyleOptionViewItem &row) {
    return QFontMetricsF(row.font).elidedText(row.text, row.textElideMode,
                                              TextRoom(row).width());
}

QString EntryRows::ShownText(QStyleOptionViewItem row, const QModelIndex &index) const {
    initStyleOption(&row, index);
    return Elided(row);
}

// The style draws the row (its background, the selection, the current row's mark) without its
// text; the text follows, from the row's baseline, cut with "…" where the row is too narrow.
void EntryRows::paint(QPainter *painter, const QStyleOptionViewItem &option,
                      const QModelIndex &index) const {
    QStyleOptionViewItem row = option;
    initStyleOption(&row, index);
    const QString shown = Elided(row);
    row.text.clear();
    const QWidget *view = row.widget;
    const QStyle *style = view ? view->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &row, painter, view);

    row.text = shown;
    QPalette::ColorGroup group = QPalette::Disabled;
    if (row.state & QStyle::State_Enabled)
        group = (row.state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
    const bool selected = row.state & QStyle::State_Selected;
    painter->save();
    painter->setPen(
        row.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(row.font);
    painter->setClipRect(row.rect);
    painter->drawText(QPointF(TextRoom(row).left(), row.rect.top() + baseline_), shown);
    painter->restore();
}
