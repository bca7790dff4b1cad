#pragma once

// The program's texts in the user's language: Japanese where the user's languages ask for it
// before English, English (the texts as written in the code) otherwise. Qt's own texts, such as
// a message box's buttons, follow from Qt's Japanese translation where it is installed.

#include <QLocale>
#include <QStringList>
#include <QTranslator>

class Translations {
public:
    // Installs the translations for `locale` (QLocale::system() follows LANGUAGE, LC_ALL,
    // LC_MESSAGES and LANG) for as long as this object lives.
    explicit Translations(const QLocale &locale);
    ~Translations();
    Translations(const Translations &) = delete;
    Translations &operator=(const Translations &) = delete;

    // Whether the user's languages, in their order (QLocale::uiLanguages()), reach Japanese
    // before English.
    [[nodiscard]] static bool WantsJapanese(const QStringList &languages);

private:
    QTranslator program_;
    QTranslator qt_;
};
