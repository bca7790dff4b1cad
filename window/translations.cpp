#include "translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace {

// Whether the user's languages, in their order, reach Japanese before English.
bool WantsJapanese(const QLocale &locale) {
    for (const QString &language : locale.uiLanguages()) {
        if (language.startsWith("ja"))
            return true;
        if (language.startsWith("en") || language == "C")
            return false;
    }
    return false;
}

} // namespace

Translations::Translations(const QLocale &locale) {
    if (!WantsJapanese(locale))
        return;
    japanese_ = program_.load(":/i18n/season-schedule_ja.qm");
    if (japanese_)
        QCoreApplication::installTranslator(&program_);
    if (qt_.load("qtbase_ja", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qt_);
}

Translations::~Translations() {
    QCoreApplication::removeTranslator(&qt_);
    QCoreApplication::removeTranslator(&program_);
}
