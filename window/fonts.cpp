#include "fonts.h"

#include <QFont>
#include <QFontDatabase>

#include <cstdio>

void Fonts::SubstituteJapaneseGothic() {
    QFont::removeSubstitutions(JapaneseFontFamily);
    QFont::insertSubstitutions(JapaneseFontFamily,
                               {"IPAGothic", "Noto Sans CJK JP", "VL Gothic", "TakaoGothic"});
}

bool Fonts::CheckJapaneseFont() {
    if (!QFontDatabase::families(QFontDatabase::Japanese).isEmpty())
        return true;
    const QString warning = tr("season-schedule: no installed font covers Japanese, so Japanese "
                               "text shows as empty boxes. Install one, for example with: "
                               "sudo apt-get install fonts-ipafont-gothic");
    std::fprintf(stderr, "%s\n", warning.toLocal8Bit().constData());
    return false;
}
