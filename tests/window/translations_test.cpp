// Which language the program speaks, and what it never translates.

#include "form1_fixture.h"
#include "translations.h"

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono;

class TranslationsTest : public QObject {
    Q_OBJECT

private slots:
    void init() { ClearPendingQuit(); }

    // English comes first where the user's languages put it before Japanese.
    void languageFollowsTheUsersOrder_data() {
        QTest::addColumn<QStringList>("languages");
        QTest::addColumn<bool>("japanese");
        QTest::newRow("Japanese") << QStringList{u"ja"_s} << true;
        // As QLocale gives the user's languages: with the country, after a hyphen.
        QTest::newRow("Japanese of Japan") << QStringList{u"ja-JP"_s} << true;
        QTest::newRow("English of the US, then Japanese") << QStringList{u"en-US"_s, u"ja-JP"_s}
                                                          << false;
        QTest::newRow("Japanese before English") << QStringList{u"ja"_s, u"en"_s} << true;
        QTest::newRow("English before Japanese") << QStringList{u"en-US"_s, u"ja"_s} << false;
        QTest::newRow("German, then Japanese") << QStringList{u"de"_s, u"ja"_s} << true;
        QTest::newRow("the C locale") << QStringList{u"C"_s, u"ja"_s} << false;
        QTest::newRow("none") << QStringList{} << false;
    }

    void languageFollowsTheUsersOrder() {
        QFETCH(QStringList, languages);
        QFETCH(bool, japanese);
        QCOMPARE(Translations::WantsJapanese(languages), japanese);
    }

    // The system's own texts stay as they are in every language.
    void systemTextsStayInEveryLanguage_data() {
        QTest::addColumn<QString>("locale");
        QTest::newRow("en") << "en_US";
        QTest::newRow("ja") << "ja_JP";
    }

    void systemTextsStayInEveryLanguage() {
        QFETCH(QString, locale);
        const Translations translations{QLocale(locale)};
        Fixture f;
        QCOMPARE(f.form->windowTitle(), u"Today's Vandro 2009"_s);
        QCOMPARE(f.Label2()->text(), u"Today Game"_s);
        QCOMPARE(f.Control<QLabel>("Label1_1")->text(), u"Schedule"_s);
        f.folder.Write("nittei.txt", NumberedLines(183));
        f.today = 2026y / December / 12;
        QVERIFY(f.form->Load());
        QCOMPARE(f.Control<QLabel>("Label1_0")->text(), u"Today"_s);
        QCOMPARE(f.Label2()->text(), u"期間外です。"_s);
        QCOMPARE(f.Rows(), QStringList{u"終了"_s});
    }
};

QTEST_MAIN(TranslationsTest)
#include "translations_test.moc"
