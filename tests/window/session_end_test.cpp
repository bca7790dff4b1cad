// The end of the desktop session: the place is saved, the session manager is asked before the
// user is, and released after; the close that follows holds nothing up.

#include "form1_fixture.h"
#include "session_end.h"

#include <QtGui/private/qguiapplication_p.h>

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
        QTest::qWait(50);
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
    // neither saves again nor shows a box, whether that save worked or not; but once the window
    // has moved, the session went on, and a close saves as ever.
    void theCloseAfterTheSessionsSaveHoldsNothingUp() {
        for (const bool sessionSaveFails : {false, true}) {
            Fixture f;
            QVERIFY(f.Open());
            f.form->move(120, 75);
            if (sessionSaveFails)
                std::filesystem::create_directory(f.folder / "ichi.txt");
            Manager manager(f, false);
            const StandardErrorCapture errors;
            SaveAtSessionEnd(*f.form, manager.Answers());
            if (!sessionSaveFails) // a save now would fail and want to say so
                std::filesystem::remove(f.folder / "ichi.txt");
            std::filesystem::create_directory(f.folder / "ichi.txt");
            QVERIFY(f.form->close());
            QVERIFY(f.failures.empty());
            QCOMPARE(f.folder.FileCount(), 2); // nittei.txt and the folder ichi.txt
        }

        Fixture f;
        QVERIFY(f.Open());
        Manager manager(f, false);
        SaveAtSessionEnd(*f.form, manager.Answers());
        f.form->move(300, 200);
        QVERIFY(f.form->close());
        QCOMPARE(f.folder.Read("ichi.txt"), std::string(" 3000 \r\n 4500 \r\n"));
    }

    // The application's request to save its data, as the session manager makes it, reaches the
    // window. (The offscreen platform's session manager lets no one ask the user.)
    void theSessionManagersRequestSavesThePlace() {
        Fixture f;
        QVERIFY(f.Open());
        SaveWhenSessionEnds(*qApp, *f.form);
        f.form->move(120, 75);
        QGuiApplicationPrivate::instance()->commitData();
        QCOMPARE(f.folder.Read("ichi.txt"), std::string(" 1125 \r\n 1800 \r\n"));

        std::filesystem::remove(f.folder / "ichi.txt");
        std::filesystem::create_directory(f.folder / "ichi.txt");
        const StandardErrorCapture errors;
        QGuiApplicationPrivate::instance()->commitData();
        QVERIFY(f.failures.empty());
        QVERIFY(errors.Text().contains(u"Error 75"_s));
    }
};

QTEST_MAIN(SessionEndTest)
#include "session_end_test.moc"
