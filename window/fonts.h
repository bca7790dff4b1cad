#pragma once

// The window's Japanese font: the family it asks for, the faces that stand in where that family
// is missing, and a word to the user when no installed font covers Japanese at all.

#include <QCoreApplication>
#include <QString>

#include <fontconfig/fontconfig.h>

inline const QString JapaneseFontFamily = QStringLiteral("ＭＳ ゴシック");

class Fonts {
    Q_DECLARE_TR_FUNCTIONS(Fonts)

public:
    // Where JapaneseFontFamily is missing, a Japanese gothic face stands in: the one the user's
    // font settings prefer, else the first installed of Debian's. Program-wide: call once, after
    // the application exists.
    static void SubstituteJapaneseGothic();

    // The face the user's fontconfig settings (`config`; null: the program's own) give for
    // JapaneseFontFamily in Japanese: that family where it is installed, else their preferred
    // Japanese face. Empty where that face covers no Japanese.
    [[nodiscard]] static QString PreferredJapaneseFace(FcConfig *config = nullptr);

    // The face the window's text is drawn in: JapaneseFontFamily where it is installed, else the
    // first of its stand-ins that is; JapaneseFontFamily where none is.
    [[nodiscard]] static QString JapaneseFace();

    // Without a font that covers Japanese every character shows as an empty box; says so once on
    // standard error.
    static void CheckJapaneseFont();
};
