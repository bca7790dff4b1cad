// What a screen reader reads of the window and does with it, read through Qt's accessibility
// interfaces (end to end over AT-SPI, and with Orca, in tests/e2e).

#include "accessibility.h"
#include "fonts.h"
#include "form1_fixture.h"

#include <QAccessible>

using namespace Qt::Literals::StringLiterals;
using schedule::FailureKind;

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        Fonts::SubstituteJapaneseGothic();
        InstallAccessibility();
    }

    void init() { ClearPendingQuit(); }

    // Today's entry says how to refresh, in its tooltip and to a screen reader, and only today's
    // entry offers refreshing as its action.
    void onlyTodaysEntryOffersRefresh() {
        Fixture f;
        QVERIFY(f.Open());
        const QString hint = u"Double-click or press F5 to refresh."_s;
        QVERIFY(ToolTipText(TodaysToolTip(f)).contains(hint));
        for (QLabel *label : f.form->findChildren<QLabel *>()) {
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(label);
            QVERIFY(accessible);
            QAccessibleActionInterface *actions = accessible->actionInterface();
            const QStringList names = actions ? actions->actionNames() : QStringList();
            if (label != f.Label2()) {
                QVERIFY2(names.isEmpty(), qPrintable(label->objectName()));
                continue;
            }
            QCOMPARE(names, QStringList{QAccessibleActionInterface::pressAction()});
            QVERIFY(accessible->text(QAccessible::Description).contains(hint));
            f.form->move(60, 30);
            actions->doAction(names.at(0));
            QTRY_COMPARE(f.folder.Read("ichi.txt"), std::string(" 450 \r\n 900 \r\n"));
        }
    }

    // The screen reader's call returns before the refresh runs: a failure's message box, which
    // waits for the user, must not hold the screen reader up.
    void theRefreshActionReturnsBeforeAFailureIsShown() {
        Fixture f;
        QVERIFY(f.Open());
        std::filesystem::remove(f.folder / "nittei.txt");
        QAccessibleInterface *today = QAccessible::queryAccessibleInterface(f.Label2());
        today->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(f.failures.empty());
        QTRY_COMPARE(f.failures.size(), 1u);
        QCOMPARE(f.failures[0].kind, FailureKind::FileNotFound);
    }

    // The window's parts come in reading order, each heading before what it heads; today's entry
    // is a button that says how to refresh; while a menu is open the window is not the active
    // one (it would otherwise be announced as activated as the menu opens).
    void thePartsComeInReadingOrder() {
        Fixture f;
        QVERIFY(f.Open());
        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(f.form.get());
        QCOMPARE(window->role(), QAccessible::Window);
        QStringList order;
        for (int i = 0; i < window->childCount(); ++i) {
            QAccessibleInterface *child = window->child(i);
            QCOMPARE(window->indexOfChild(child), i);
            order.append(child->object()->objectName());
        }
        QCOMPARE(order, QStringList({u"Label1_0"_s, u"Label2"_s, u"Label1_1"_s, u"List1"_s}));
        QAccessibleInterface *today = QAccessible::queryAccessibleInterface(f.Label2());
        QCOMPARE(today->role(), QAccessible::Button);
        QCOMPARE(today->text(QAccessible::Name), u"E24"_s);
        QCOMPARE(today->text(QAccessible::Description), u"Double-click or press F5 to refresh."_s);
        QVERIFY(window->state().active);
        QVERIFY(WithModal([&] { QTest::keyClick(f.Label2(), Qt::Key_F10, Qt::ShiftModifier); },
                          [&](QWidget *) { QVERIFY(!window->state().active); }));
    }

    // The entry shown whole from the keyboard is read as a tooltip, its text plain.
    void theEntryShownWholeIsATooltip() {
        Fixture f;
        QVERIFY(f.Open());
        QTest::keyClick(f.Label2(), Qt::Key_F1, Qt::ControlModifier);
        QWidget *tip = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (tip = ShownToolTip()) != nullptr; }));
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(tip);
        QCOMPARE(accessible->role(), QAccessible::ToolTip);
        QCOMPARE(accessible->text(QAccessible::Name),
                 u"E24\nDouble-click or press F5 to refresh."_s);
    }

    // "Today" and "Schedule" are headings, each the label of what it heads. Today's entry names
    // its heading as its label; the list (Qt's own accessible table, which has no relations)
    // carries the heading as its name.
    void headingsLabelWhatTheyHead() {
        Fixture f;
        const auto accessible = [&](const char *name) {
            return QAccessible::queryAccessibleInterface(f.Control<QWidget>(name));
        };
        const struct {
            const char *heading, *headed;
        } pairs[] = {{"Label1_0", "Label2"}, {"Label1_1", "List1"}};
        for (const auto &pair : pairs) {
            QAccessibleInterface *heading = accessible(pair.heading);
            QCOMPARE(heading->role(), QAccessible::Heading);
            const auto labelFor = heading->relations(QAccessible::Labelled);
            QCOMPARE(labelFor.size(), 1);
            QCOMPARE(labelFor.at(0).first->object(), f.Control<QWidget>(pair.headed));
        }
        const auto labelledBy = accessible("Label2")->relations(QAccessible::Label);
        QCOMPARE(labelledBy.size(), 1);
        QCOMPARE(labelledBy.at(0).first->object(), f.Control<QWidget>("Label1_0"));
        QCOMPARE(accessible("List1")->text(QAccessible::Name), u"Schedule"_s);
    }
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
