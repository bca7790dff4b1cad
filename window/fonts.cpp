/*
 * Sets up the window's Japanese font fallback. SubstituteJapaneseGothic puts the face fontconfig
 * prefers for JapaneseFontFamily in Japanese (from PreferredJapaneseFace) ahead of a fixed list of
 * gothic faces, then registers them all as Qt's substitutes for that family. JapaneseFace then
 * walks those substitutes, so it sees them only once SubstituteJapaneseGothic has run.
 */
#include "fonts.h"

#include <QFont>
#include <QFontDatabase>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

void Fonts::SubstituteJapaneseGothic() {
    QStringList faces{u"IPAGothic"_s, u"Noto Sans CJK JP"_s, u"VL Gothic"_s, u"TakaoGothic"_s};
    // Asked once: the face is named from then on, which spares the window fontconfig's search
    // through every font for its characters.
    if (const QString preferred = PreferredJapaneseFace(); !preferred.isEmpty()) {
        // Moved to the front without duplicating it; a face not in the list is added in front.
        faces.removeAll(preferred);
        faces.prepend(preferred);
    }
    // Cleared first so that the substitutes are exactly `faces`, in its order, even on a second
    // call.
    QFont::removeSubstitutions(JapaneseFontFamily);
    QFont::insertSubstitutions(JapaneseFontFamily, faces);
}

QString Fonts::PreferredJapaneseFace(FcConfig *config) {
    FcPattern *pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY,
                       reinterpret_cast<const FcChar8 *>(JapaneseFontFamily.toUtf8().constData()));
    FcLangSet *japanese = FcLangSetCreate();
    FcLangSetAdd(japanese, reinterpret_cast<const FcChar8 *>("ja"));
    FcPatternAddLangSet(pattern, FC_LANG, japanese);
    FcLangSetDestroy(japanese);
    // The user's configuration, then fontconfig's defaults, as any program's match would get them.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern *match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    QString face;
    FcLangSet *languages = nullptr;
    FcChar8 *family = nullptr;
    // The match counts only where its language set has Japanese itself; otherwise the result stays
    // empty.
    if (match && FcPatternGetLangSet(match, FC_LANG, 0, &languages) == FcResultMatch &&
        FcLangSetHasLang(languages, reinterpret_cast<const FcChar8 *>("ja")) == FcLangEqual &&
        FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch)
        face = QString::fromUtf8(reinterpret_cast<const char *>(family));
    if (match)
        FcPatternDestroy(match);
    return face;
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
    // Some family that covers Japanese is installed, so the warning is not needed.
    if (!QFontDatabase::families(QFontDatabase::Japanese).isEmpty())
        return;
    const QString warning = tr("season-schedule: no installed font covers Japanese, so Japanese "
                               "text shows as empty boxes. Install one, for example with: "
                               "sudo apt-get install fonts-ipafont-gothic");
    std::fprintf(stderr, "%s\n", warning.toLocal8Bit().constData());
}
