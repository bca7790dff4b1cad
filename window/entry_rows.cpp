#include "entry_rows.h"

#include "fitted_label.h"
#include "focus_ring.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

constexpr qreal PointStep = 0.25;

struct RowFit {
    qreal points;
    QRectF ink; // of the sample, from its baseline
    int height;
};

// A row a device pixel taller than the ink, in whole logical pixels.
RowFit FitAt(const QFont &font, qreal points, const QString &sample, qreal ratio) {
    QFont sized = font;
    sized.setPointSizeF(points);
    const QRectF ink = InkOf(sized, sample);
    return {points, ink, static_cast<int>(std::ceil(ink.height() + 1 / ratio - 0.01))};
}

} // namespace

void EntryRows::Fit(FocusRingList *list, qreal points, int rows, const QString &sample) {
    const int room = list->RowRoom().height();
    const qreal ratio = list->devicePixelRatioF();
    RowFit best = FitAt(list->font(), points, sample, ratio);
    for (qreal size = points - PointStep; best.height * rows > room && size >= points - 1;
         size -= PointStep) {
        const RowFit fit = FitAt(list->font(), size, sample, ratio);
        if (room / fit.height > room / best.height)
            best = fit;
    }
    QFont font = list->font();
    font.setPointSizeF(best.points);
    list->setFont(font);
    list->setUniformItemSizes(true);
    list->setItemDelegate(new EntryRows(best.height, -best.ink.top(), list));
}

EntryRows::EntryRows(int height, qreal baseline, QObject *parent)
    : QStyledItemDelegate(parent), height_(height), baseline_(baseline) {}

QSize EntryRows::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const {
    return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
}

// The style draws the row (its background, the selection, the current row's mark) without its
// text; the text follows, from the row's baseline, cut with "…" where the row is too narrow.
void EntryRows::paint(QPainter *painter, const QStyleOptionViewItem &option,
                      const QModelIndex &index) const {
    QStyleOptionViewItem row = option;
    initStyleOption(&row, index);
    const QString text = row.text;
    row.text.clear();
    const QWidget *view = row.widget;
    const QStyle *style = view ? view->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &row, painter, view);

    row.text = text;
    const QRect box = style->subElementRect(QStyle::SE_ItemViewItemText, &row, view);
    QPalette::ColorGroup group = QPalette::Disabled;
    if (row.state & QStyle::State_Enabled)
        group = (row.state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
    const bool selected = row.state & QStyle::State_Selected;
    painter->save();
    painter->setPen(
        row.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(row.font);
    painter->setClipRect(row.rect);
    const qreal margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    const QString shown =
        QFontMetricsF(row.font).elidedText(text, row.textElideMode, box.width() - 2 * margin);
    painter->drawText(QPointF(box.left() + margin, row.rect.top() + baseline_), shown);
    painter->restore();
}
