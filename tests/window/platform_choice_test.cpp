// The platform the program asks Qt for, from the session's environment, and what each can do.

#include "platform_choice.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

class PlatformChoiceTest : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs a platform name as Qt's -platform takes it with whether
    // PlatformKnowsWindowPlaces should accept it: xcb and offscreen do, both Wayland names do not.
    void platformsThatTellWindowPlaces_data() {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<bool>("tells");
        QTest::newRow("X11") << u"xcb"_s << true;
        QTest::newRow("offscreen") << u"offscreen"_s << true;
        QTest::newRow("Wayland") << u"wayland"_s << false;
        QTest::newRow("Wayland with EGL") << u"wayland-egl"_s << false;
    }

    void platformsThatTellWindowPlaces() {
        QFETCH(QString, platform);
        QFETCH(bool, tells);
        QCOMPARE(PlatformKnowsWindowPlaces(platform), tells);
    }

    // The platform is chosen from the environment, which stays as it was, for the programs this
    // one starts; the environment of this test is put back afterwards.
    void platformFollowsTheSession_data() {
        QTest::addColumn<QByteArray>("chosen"); // QT_QPA_PLATFORM; empty: unset
        QTest::addColumn<QByteArray>("wayland");
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<QByteArray>("platform"); // for Qt's -platform; empty: Qt's own choice
        // With both WAYLAND_DISPLAY and DISPLAY set, X11 is tried first and Wayland is the
        // fallback.
        QTest::newRow("wayland with XWayland") << QByteArray() << QByteArray("wayland-0")
                                               << QByteArray(":0") << QByteArray("xcb;wayland");
        // Without DISPLAY, Wayland leads, and xcb still follows it in the list.
        QTest::newRow("wayland alone")
            << QByteArray() << QByteArray("wayland-0") << QByteArray() << QByteArray("wayland;xcb");
        QTest::newRow("X11 session")
            << QByteArray() << QByteArray() << QByteArray(":0") << QByteArray();
        // A QT_QPA_PLATFORM already set gives an empty choice, so Qt's own reading of that
        // variable stands.
        QTest::newRow("user's choice stays")
            << QByteArray("wayland") << QByteArray("wayland-0") << QByteArray(":0") << QByteArray();
    }

    void platformFollowsTheSession() {
        QFETCH(QByteArray, chosen);
        QFETCH(QByteArray, wayland);
        QFETCH(QByteArray, display);
        QFETCH(QByteArray, platform);
        // The test's own values are kept here, so they can be put back after each row changes
        // them.
        const QByteArray saved[] = {qgetenv("QT_QPA_PLATFORM"), qgetenv("WAYLAND_DISPLAY"),
                                    qgetenv("DISPLAY")};
        const char *names[] = {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY"};
        const QByteArray values[] = {chosen, wayland, display};
        for (int i = 0; i < 3; ++i)
            values[i].isEmpty() ? qunsetenv(names[i]) : qputenv(names[i], values[i]);
        const QByteArray choice = ChoosePlatform();
        // The environment is read right after the choice and before it is restored, to catch any
        // change ChoosePlatform makes.
        const QByteArray after[] = {qgetenv("QT_QPA_PLATFORM"), qgetenv("WAYLAND_DISPLAY"),
                                    qgetenv("DISPLAY")};
        // The environment is restored before any QCOMPARE, since a failed comparison returns from
        // the slot and would skip the restore.
        for (int i = 0; i < 3; ++i)
            saved[i].isEmpty() ? qunsetenv(names[i]) : qputenv(names[i], saved[i]);
        QCOMPARE(choice, platform);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(after[i], values[i]);
    }
};

// QTEST_GUILESS_MAIN makes only a QCoreApplication, so no platform plugin is loaded while the
// choice is tested.
QTEST_GUILESS_MAIN(PlatformChoiceTest)
#include "platform_choice_test.moc"
