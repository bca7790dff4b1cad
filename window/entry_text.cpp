#include "entry_text.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QToolTip>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

QString ShownEntry(std::string_view entry) {
    // A UTF-8 character has at most 4 bytes: the cut never falls inside the characters kept.
    const std::size_t bytes = static_cast<std::size_t>(4 * ShownEntryLimit);
    QString text =
        QString::fromUtf8(entry.data(), static_cast<qsizetype>(std::min(entry.size(), bytes)));
    // A quoted entry may hold line ends, and any entry Unicode's line and paragraph separators;
    // an entry shows on one line, its lines apart by a space rather than run together (a label
    // draws no line end) or stacked in one row of the list.
    text.replace(u"\r\n"_s, u" "_s);
    for (const char16_t separator : {u'\r', u'\n', u'\u2028', u'\u2029'})
        text.replace(QChar(separator), u' ');
    if (text.size() <= ShownEntryLimit && entry.size() <= bytes)
        return text;
    qsizetype end = ShownEntryLimit;
    if (text.at(end - 1).isHighSurrogate())
        --end;
    text.truncate(end);
    return text + ShownEntryEnd;
}

QString RefreshHint() {
    return QCoreApplication::translate("Form1", "Double-click or press F5 to refresh.");
}

QString ToolTipHtml(QStringList lines, int widthLimit) {
    const QFontMetrics metrics(QToolTip::font());
    int widest = 0;
    QStringList html;
    for (const QString &line : lines) {
        if (line.isEmpty())
            continue;
        widest = std::max(widest, metrics.horizontalAdvance(line));
        html.append(line.toHtmlEscaped());
    }
    if (html.isEmpty())
        return {};
    // A table of a set width is what makes Qt's tooltip wrap at that width and no narrower.
    if (widest > widthLimit)
        return u"<table width=\"%1\" cellspacing=\"0\" cellpadding=\"0\"><tr><td>"_s.arg(
                   widthLimit) +
               html.join(u"<br>"_s) + u"</td></tr></table>"_s;
    return u"<p style=\"white-space:pre\">"_s + html.join(u"<br>"_s) + u"</p>"_s;
}
