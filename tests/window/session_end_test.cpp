// The end of the desktop session: the place is saved, the session manager is asked before the
// user is, and released after; the close that follows holds nothing up.

#include "form1_fixture.h"
#include "session_end.h"

using namespace Qt::Literals::StringLiterals;
using schedule::FailureKind;

namespace {

// A stand-in for the session manager: says whether the user may be asked, and records the calls
// among the failures the window reports.
struct Manager {
    explicit Manager(Fixture &f, bool allows) : f(f), allows(allows) {}
    SessionManagerAnswers Answers() {
        return {[this] {
                    calls.append(u"ask"_s);
                    return allows;
                },
                [this] { calls.append(u"release after %1 reports"_s.arg(f.failures.size())); }};
    }
    Fixture &f;
    bool allows;
    QStringList calls;
};

} // namespace

class SessionEndTest : public QObject {
    Q_OBJECT

private slots:
    void init() { ClearPendingQuit(); }

    // The place is saved as on closing. A failed save is shown only where the session manager
    // lets the program ask the user, which then releases it, and written to standard error
    // where not; either way the program goes on, for the session manager ends it.
    void theSessionsEndSavesThePlace_data() {
        QTest::addColumn<bool>("saveFails");
        QTest::addColumn<bool>("mayAsk");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("saved") << false << true << QStringList();
        QTest::newRow("fails, the user may be asked")
            << true << true << QStringList{u"ask"_s, u"release after 1 reports"_s};
        QTest::newRow("fails, the user may not be asked") << true << false << QStringList{u"ask"_s};
    }

    void theSessionsEndSavesThePlace() {
        QFETCH(bool, saveFails);
        QFETCH(bool, mayAsk);
        QFETCH(QStringList, calls);
        Fixture f;
        QVERIFY(f.Open());
        f.form->move(120, 75);
        if (saveFails)
            std::filesystem::create_directory(f.folder / "ichi.txt");
        Manager manager(f, mayAsk);
        const StandardErrorCapture errors;
        SaveAtSessionEnd(*f.form, manager.Answers());
        QCOMPARE(manager.calls, calls);
        Settle();
        QVERIFY(f.form->isVisible()); // the program goes on
        if (!saveFails) {
            QCOMPARE(f.folder.Read("ichi.txt"), std::string(" 1125 \r\n 1800 \r\n"));
            QVERIFY(f.failures.empty());
            return;
        }
        QCOMPARE(f.failures.size(), mayAsk ? 1u : 0u);
        QCOMPARE(errors.Text().contains(u"Error 75"_s), !mayAsk);
        if (mayAsk)
            QCOMPARE(f.reportedFor.at(0), f.form.get());
    }

    // The close that ends the program after the session's save (Qt closes every window then)
    // neither saves again nor shows a box; but once the window has moved, the session went on,
    // and a close saves as ever.
    void theCloseAfterTheSessionsSaveHoldsNothingUp() {
        Fixture f;
        QVERIFY(f.Open());
        f.form->move(120, 75);
        Manager manager(f, false);
        SaveAtSessionEnd(*f.form, manager.Answers());
        std::filesystem::remove(f.folder / "ichi.txt");
        std::filesystem::create_directory(f.folder / "ichi.txt"); // a save now would fail
        QVERIFY(f.form->close());
        QVERIFY(f.failures.empty());
        QCOMPARE(f.folder.FileCount(), 2); // nittei.txt and the folder ichi.txt

        Fixture g;
        QVERIFY(g.Open());
        Manager second(g, false);
        SaveAtSessionEnd(*g.form, second.Answers());
        g.form->move(300, 200);
        QVERIFY(g.form->close());
        QCOMPARE(g.folder.Read("ichi.txt"), std::string(" 3000 \r\n 4500 \r\n"));
    }

    // A failed save as the session ends (a full disk) is told once, in a box where the session
    // manager allows one and on standard error where not: the close that ends the session then
    // neither saves again nor says anything more, and the program ends with status 1. So too
    // after a save that worked, a logout cancelled, and a second session end whose save failed.
    // Once the window has moved, the session went on, and a close saves as ever.
    void aFailedSessionSaveIsToldOnce_data() {
        QTest::addColumn<bool>("mayAsk");
        QTest::addColumn<bool>("savedBefore");
        QTest::newRow("shown") << true << false;
        QTest::newRow("quiet") << false << false;
        QTest::newRow("shown, after a save that worked and a cancelled logout") << true << true;
        QTest::newRow("quiet, after a save that worked and a cancelled logout") << false << true;
    }

    void aFailedSessionSaveIsToldOnce() {
        QFETCH(bool, mayAsk);
        QFETCH(bool, savedBefore);
        Fixture f;
        QVERIFY(f.Open());
        f.form->move(120, 75);
        const StandardErrorCapture errors;
        if (savedBefore) {
            Manager first(f, mayAsk);
            SaveAtSessionEnd(*f.form, first.Answers());
            std::filesystem::remove(f.folder / "ichi.txt");
        }
        std::filesystem::create_directory(f.folder / "ichi.txt"); // every save now fails
        Manager manager(f, mayAsk);
        SaveAtSessionEnd(*f.form, manager.Answers());
        const auto told = [&] { return f.failures.size() + errors.Text().count(u"Error 75"_s); };
        QCOMPARE(told(), 1u);
        QTimer::singleShot(0, f.form.get(), &QWidget::close);
        QCOMPARE(QCoreApplication::exec(), 1);
        QCOMPARE(told(), 1u);
        QCOMPARE(f.failures.size(), mayAsk ? 1u : 0u);

        // The session went on: the window moved, and the close saves (and fails) as ever.
        f.form->move(300, 200);
        QVERIFY(!f.form->close());
        QCOMPARE(f.failures.size(), mayAsk ? 2u : 1u);
    }
};

QTEST_MAIN(SessionEndTest)
#include "session_end_test.moc"
