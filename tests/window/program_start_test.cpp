// The program's start as main runs it: the platform chosen reaches Qt among its arguments, and
// the window is closed from outside (a termination signal, the session's end) so that it saves
// its place.

#include "form1_fixture.h"
#include "program_start.h"

#include <QtGui/private/qguiapplication_p.h>

#include <csignal>

using namespace Qt::Literals::StringLiterals;

class ProgramStartTest : public QObject {
    Q_OBJECT

private slots:
    void init() { ClearPendingQuit(); }

    // The chosen platform comes right after the program's name, and the count Qt reads covers
    // every argument, the user's own after it.
    void thePlatformIsAmongTheArgumentsQtReads_data() {
        QTest::addColumn<QStringList>("given");
        QTest::addColumn<QByteArray>("platform");
        QTest::addColumn<QStringList>("read");
        QTest::newRow("no choice") << QStringList{u"season-schedule"_s} << QByteArray()
                                   << QStringList{u"season-schedule"_s};
        QTest::newRow("a choice") << QStringList{u"season-schedule"_s} << QByteArray("xcb;wayland")
                                  << QStringList{u"season-schedule"_s, u"-platform"_s,
                                                 u"xcb;wayland"_s};
        QTest::newRow("a choice and the user's arguments")
            << QStringList{u"/opt/s/season-schedule"_s, u"-style"_s, u"fusion"_s}
            << QByteArray("wayland;xcb")
            << QStringList{u"/opt/s/season-schedule"_s, u"-platform"_s, u"wayland;xcb"_s,
                           u"-style"_s, u"fusion"_s};
        QTest::newRow("no arguments at all")
            << QStringList() << QByteArray("xcb;wayland")
            << QStringList{u"season-schedule"_s, u"-platform"_s, u"xcb;wayland"_s};
    }

    void thePlatformIsAmongTheArgumentsQtReads() {
        QFETCH(QStringList, given);
        QFETCH(QByteArray, platform);
        QFETCH(QStringList, read);
        std::vector<QByteArray> bytes;
        std::vector<char *> argv;
        for (const QString &argument : given)
            bytes.push_back(argument.toUtf8());
        for (QByteArray &argument : bytes)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        QtArguments arguments(static_cast<int>(given.size()), argv.data(), platform);
        QStringList seen;
        for (int i = 0; i < arguments.count(); ++i)
            seen.append(QString::fromUtf8(arguments.values()[i]));
        QCOMPARE(seen, read);
        QCOMPARE(arguments.values()[arguments.count()], nullptr);
    }

    // The session manager's request to save the application's data reaches the window (the
    // offscreen platform's session manager lets no one ask the user); a termination signal
    // closes it as the user would, which saves the place.
    void theWindowIsClosedFromOutsideAsTheUserWould() {
        Fixture f;
        QVERIFY(f.Open());
        CloseFromOutside(*qApp, *f.form);
        f.form->move(120, 75);
        QGuiApplicationPrivate::instance()->commitData();
        QCOMPARE(f.folder.Read("ichi.txt"), std::string(" 1125 \r\n 1800 \r\n"));

        std::filesystem::remove(f.folder / "ichi.txt");
        std::filesystem::create_directory(f.folder / "ichi.txt");
        {
            const StandardErrorCapture errors;
            QGuiApplicationPrivate::instance()->commitData();
            QVERIFY(f.failures.empty());
            QVERIFY(errors.Text().contains(u"Error 75"_s));
        }

        std::filesystem::remove(f.folder / "ichi.txt");
        f.form->move(300, 200);
        QVERIFY(f.form->isVisible());
        ::raise(SIGTERM);
        WAIT_VERIFY(!f.form->isVisible());
        QCOMPARE(f.folder.Read("ichi.txt"), std::string(" 3000 \r\n 4500 \r\n"));
    }
};

QTEST_MAIN(ProgramStartTest)
#include "program_start_test.moc"
