#include "entry_tip.h"

#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QStyleOptionFrame>
#include <QStylePainter>
#include <QToolTip>

#include <algorithm>

EntryTip::EntryTip(QWidget *parent) : QLabel(parent, Qt::ToolTip | Qt::BypassGraphicsProxyWidget) {
    // Qt reads a label of this name as a tooltip, to a screen reader too.
    setObjectName(QStringLiteral("qtooltip_label"));
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setPalette(QToolTip::palette());
    setFont(QToolTip::font());
    setMargin(1 + style()->pixelMetric(QStyle::PM_ToolTipLabelFrameWidth, nullptr, this));
    setFrameStyle(QFrame::NoFrame);
    setAlignment(Qt::AlignLeft);
    setIndent(1);
    setTextFormat(Qt::RichText);
    setWordWrap(true); // as Qt's tooltip: a table of a set width wraps at that width
    setWindowOpacity(style()->styleHint(QStyle::SH_ToolTipLabel_Opacity, nullptr, this) / 255.0);
    setMouseTracking(true); // the pointer moving over the tip is seen
}

void EntryTip::ShowAt(const QString &html, QPoint place, std::optional<QRect> entry) {
    setText(html);
    adjustSize();
    const QScreen *screen = QGuiApplication::screenAt(place);
    if (!screen && parentWidget())
        screen = parentWidget()->screen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        place.setX(std::max(area.left(), std::min(place.x(), area.right() + 1 - width())));
        place.setY(std::max(area.top(), std::min(place.y(), area.bottom() + 1 - height())));
    }
    move(place);
    entry_ = entry;
    if (entry_)
        qApp->installEventFilter(this); // once only, however often it is installed
    else
        qApp->removeEventFilter(this);
    show();
    if (entry_)
        return;
    // Qt tells a screen reader of no tooltip that shows; this one, asked for by a key, is told
    // (Orca reads a tooltip that shows after F1 with Ctrl or Shift).
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

// The tip the pointer is on reaches up to the entry: the one pixel a scale may leave between
// them still counts as on it.
bool EntryTip::PointerRestsOn(QPoint global) const {
    return entry_->contains(global) || frameGeometry().adjusted(0, -2, 0, 0).contains(global);
}

// For the pointer: watches every window of the program for the pointer moving off the entry and
// the tip (or out of the program's windows), and for a key or a click.
bool EntryTip::eventFilter(QObject *, QEvent *event) {
    if (!ForPointer())
        return false;
    switch (event->type()) {
    case QEvent::MouseMove:
        if (!PointerRestsOn(static_cast<QMouseEvent *>(event)->globalPosition().toPoint()))
            hide();
        break;
    case QEvent::Leave:
        if (!PointerRestsOn(QCursor::pos()))
            hide();
        break;
    case QEvent::KeyPress: {
        // A modifier alone leaves it, so that Ctrl+F1 and the like still reach the window.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Alt &&
            key != Qt::Key_Meta)
            hide();
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
        hide();
        break;
    default:
        break;
    }
    return false;
}

void EntryTip::hideEvent(QHideEvent *event) {
    QLabel::hideEvent(event);
    qApp->removeEventFilter(this);
    entry_.reset();
}

void EntryTip::paintEvent(QPaintEvent *event) {
    QStylePainter painter(this);
    QStyleOptionFrame option;
    option.initFrom(this);
    painter.drawPrimitive(QStyle::PE_PanelTipLabel, option);
    painter.end();
    QLabel::paintEvent(event);
}

void EntryTip::mousePressEvent(QMouseEvent *) { hide(); }
