/*
 * Installs the program's and Qt's Japanese translations for as long as the object lives, if the
 * locale's languages reach Japanese before English. The destructor removes both.
 */
#include "translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

using namespace Qt::Literals::StringLiterals;

bool Translations::WantsJapanese(const QStringList &languages) {
    for (const QString &language : languages) {
        // The first language starting with ja or en decides, and C counts as English: {de-DE,
        // ja-JP, en-US} gives true, while {en-GB, ja} gives false.
        if (language.startsWith(u"ja"))
            return true;
        if (language.startsWith(u"en") || language == u"C")
            return false;
    }
    return false;
}

Translations::Translations(const QLocale &locale) {
    if (!WantsJapanese(locale.uiLanguages()))
        return;
    if (program_.load(u":/i18n/season-schedule_ja.qm"_s))
        QCoreApplication::installTranslator(&program_);
    if (qt_.load(u"qtbase_ja"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qt_);
}

Translations::~Translations() {
    QCoreApplication::removeTranslator(&qt_);
    QCoreApplication::removeTranslator(&program_);
}
