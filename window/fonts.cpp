#include "fonts.h"

#include <QFont>
#include <QFontDatabase>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

void Fonts::SubstituteJapaneseGothic() {
    QFont::removeSubstitutions(JapaneseFontFamily);
    QFont::insertSubstitutions(JapaneseFontFamily, {u"IPAGothic"_s, u"Noto Sans CJK JP"_s,
                                                    u"VL Gothic"_s, u"TakaoGothic"_s});
}

QString Fonts::JapaneseFace() {
    if (QFontDatabase::hasFamily(JapaneseFontFamily))
        return JapaneseFontFamily;
    for (const QString &face : QFont::substitutes(JapaneseFontFamily))
        if (QFontDatabase::hasFamily(face))
            return face;
    return JapaneseFontFamily;
}

void Fonts::CheckJapaneseFont() {
    if (!QFontDatabase::families(QFontDatabase::Japanese).isEmpty())
        return;
    const QString warning = tr("season-schedule: no installed font covers Japanese, so Japanese "
                               "text shows as empty boxes. Install one, for example with: "
                               "sudo apt-get install fonts-ipafont-gothic");
    std::fprintf(stderr, "%s\n", warning.toLocal8Bit().constData());
}
