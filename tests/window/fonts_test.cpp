// The window's Japanese face follows the user's font settings: two preferences, two faces.

#include "fonts.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <fontconfig/fontconfig.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// The machine's fontconfig settings and fonts with the user's choice of `family` for sans-serif,
// as a desktop's font settings write it: in the user's own fonts.conf, which the machine's
// settings read before their own choices.
using Config = std::unique_ptr<FcConfig, decltype(&FcConfigDestroy)>;
Config PreferringConfig(const QString &home, const QString &family) {
    QDir(home).mkpath(u"fontconfig"_s);
    QFile file(home + u"/fontconfig/fonts.conf"_s);
    if (!file.open(QIODevice::WriteOnly))
        return {nullptr, FcConfigDestroy};
    file.write(u"<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
               "<fontconfig>\n"
               "  <alias><family>sans-serif</family><prefer><family>%1</family></prefer></alias>\n"
               "</fontconfig>\n"_s.arg(family)
                   .toUtf8());
    file.close();
    const QByteArray before = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", home.toUtf8());
    Config config(FcInitLoadConfigAndFonts(), FcConfigDestroy);
    qputenv("XDG_CONFIG_HOME", before);
    return config;
}

bool Installed(FcConfig *config, const QString &family) {
    FcPattern *pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY,
                       reinterpret_cast<const FcChar8 *>(family.toUtf8().constData()));
    FcObjectSet *objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet *fonts = FcFontList(config, pattern, objects);
    const bool found = fonts && fonts->nfont > 0;
    if (fonts)
        FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return found;
}

} // namespace

class FontsTest : public QObject {
    Q_OBJECT

private slots:
    void theUsersPreferredJapaneseFaceIsTheWindows_data() {
        QTest::addColumn<QString>("family");
        for (const char *family : {"IPAGothic", "VL Gothic", "Noto Sans CJK JP", "TakaoGothic"})
            QTest::newRow(family) << QString::fromUtf8(family);
    }

    void theUsersPreferredJapaneseFaceIsTheWindows() {
        QFETCH(QString, family);
        const QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const Config config = PreferringConfig(folder.path(), family);
        QVERIFY(config);
        if (!Installed(config.get(), family))
            QSKIP("this face is not installed here");
        QCOMPARE(Fonts::PreferredJapaneseFace(config.get()), family);
    }

    // A preferred face without Japanese gives way: the window's own stand-ins are used.
    void aPreferredFaceWithoutJapaneseIsNotTaken() {
        const QTemporaryDir folder;
        const Config config = PreferringConfig(folder.path(), u"DejaVu Sans"_s);
        QVERIFY(config);
        const QString face = Fonts::PreferredJapaneseFace(config.get());
        QVERIFY2(face != u"DejaVu Sans", qPrintable(face));
    }
};

QTEST_GUILESS_MAIN(FontsTest)
#include "fonts_test.moc"
