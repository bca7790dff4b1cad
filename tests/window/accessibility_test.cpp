// What a screen reader reads of the window and does with it, read through Qt's accessibility
// interfaces (end to end over AT-SPI, and with Orca, in tests/e2e).

#include "accessibility.h"
#include "announcer.h"
#include "fonts.h"
#include "form1_fixture.h"
#include "translations.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QScreen>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

#include <algorithm>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using schedule::FailureKind;

namespace {

// What a screen reader is told, and when.
struct ToldEvent {
    QAccessible::Event type;
    QObject *object;
    int child;
    QString name;      // of what is told of: a row, where a row is
    QAccessible::Id id; // likewise
    qint64 elapsed; // milliseconds since the recording started or was cleared
};

// Stands in for a screen reader while it lives: accessibility is active (the offscreen platform
// has no screen reader) and every event Qt would send one is recorded instead.
class ScreenReaderStandIn {
public:
    ScreenReaderStandIn() {
        QAccessible::installUpdateHandler(Record);
        Platform()->setActive(true);
        Clear();
    }
    ~ScreenReaderStandIn() {
        Platform()->setActive(false);
        QAccessible::installUpdateHandler(nullptr);
    }
    ScreenReaderStandIn(const ScreenReaderStandIn &) = delete;
    ScreenReaderStandIn &operator=(const ScreenReaderStandIn &) = delete;

    void Clear() {
        told.clear();
        clock.start();
    }
    // The events of one type, in the order told.
    static std::vector<ToldEvent> Of(QAccessible::Event type) {
        std::vector<ToldEvent> events;
        std::copy_if(told.begin(), told.end(), std::back_inserter(events),
                     [type](const ToldEvent &e) { return e.type == type; });
        return events;
    }

private:
    static QPlatformAccessibility *Platform() {
        return QGuiApplicationPrivate::platformIntegration()->accessibility();
    }
    // What is told of: a row's object where a row is told, as a screen reader gets it.
    static void Record(QAccessibleEvent *event) {
        QAccessibleInterface *accessible = event->accessibleInterface();
        told.push_back({event->type(), event->object(), event->child(),
                        accessible ? accessible->text(QAccessible::Name) : QString(),
                        accessible ? QAccessible::uniqueId(accessible) : 0, clock.elapsed()});
    }
    static inline std::vector<ToldEvent> told;
    static inline QElapsedTimer clock;
};

} // namespace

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
            QCOMPARE(actions->localizedActionName(names.at(0)), u"Refresh"_s);
            QCOMPARE(actions->keyBindingsForAction(names.at(0)), QStringList{u"F5"_s});
            f.form->move(60, 30);
            actions->doAction(names.at(0));
            WAIT_COMPARE(f.folder.Read("ichi.txt"), std::string(" 450 \r\n 900 \r\n"));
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
        WAIT_COMPARE(f.failures.size(), 1u);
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
        ScreenReaderStandIn reader;
        QTest::keyClick(f.Label2(), Qt::Key_F1, Qt::ControlModifier);
        QWidget *tip = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (tip = ShownToolTip()) != nullptr; }));
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(tip);
        QCOMPARE(accessible->role(), QAccessible::ToolTip);
        QCOMPARE(accessible->text(QAccessible::Name),
                 u"E24\nDouble-click or press F5 to refresh."_s);
        // Told as it shows (Qt tells of no tooltip): a screen reader reads it then.
        const std::vector<ToldEvent> shown = reader.Of(QAccessible::ObjectShow);
        QVERIFY(std::ranges::any_of(shown, [&](const ToldEvent &e) { return e.object == tip; }));
        // The pointer's tip is not told: a screen reader's user asked for nothing, and the
        // pointer wandering over the window would have it read out.
        QVERIFY(HideToolTip());
        reader.Clear();
        QHelpEvent rest(QEvent::ToolTip, QPoint(5, 5), f.Label2()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(f.Label2(), &rest);
        WAIT_VERIFY((tip = ShownToolTip()) != nullptr);
        Settle();
        QVERIFY(std::ranges::none_of(reader.Of(QAccessible::ObjectShow),
                                     [&](const ToldEvent &e) { return e.object == tip; }));
    }

    // Every refresh is told to a screen reader as the focus on today's entry, a new object as it
    // shows something new (a screen reader takes the same object's focus for no news): after F5,
    // the menu, the screen reader's own action, and a double-click from today's entry or from the
    // list. After a double-click the news waits until the screen reader is done with the click
    // (Orca takes the focused object under the pointer for its own then, and the news for none).
    // A menu closed without a choice tells where the focus is back: today's entry or the row.
    void everyRefreshIsToldOnTodaysEntry() {
        Fixture f;
        QVERIFY(f.Open());
        ScreenReaderStandIn reader;
        const auto onToday = [&] { f.Label2()->setFocus(Qt::TabFocusReason); };
        const auto onList = [&] { f.List1()->setFocus(Qt::TabFocusReason); };
        const struct {
            const char *name;
            std::function<void()> focus, refresh;
            bool afterClick;
        } ways[] = {
            {"F5", onToday, [&] { QTest::keyClick(f.Label2(), Qt::Key_F5); }, false},
            {"the menu", onList,
             [&] {
                 QVERIFY(
                     WithModal([&] { QTest::keyClick(f.List1(), Qt::Key_F10, Qt::ShiftModifier); },
                               [&](QWidget *menu) { QTest::keyClick(menu, Qt::Key_Return); }));
             },
             false},
            {"the screen reader's action", onToday,
             [&] {
                 QAccessible::queryAccessibleInterface(f.Label2())
                     ->actionInterface()
                     ->doAction(QAccessibleActionInterface::pressAction());
             },
             false},
            {"a double-click", onToday, [&] { f.DoubleClickToday(); }, true},
            {"a double-click from the list", onList,
             [&] {
                 QTest::mousePress(f.Label2(), Qt::LeftButton); // the focus moves as pressed
                 QTest::mouseRelease(f.Label2(), Qt::LeftButton);
                 f.DoubleClickToday();
             },
             true},
        };
        int day = 2;
        for (const auto &way : ways) {
            qInfo() << way.name;
            way.focus();
            f.today = std::chrono::year{2009} / std::chrono::May / day;
            const QString news = u"E%1"_s.arg(23 + day++); // May 1 is the 24th day
            const QAccessible::Id before =
                QAccessible::uniqueId(QAccessible::queryAccessibleInterface(f.Label2()));
            Settle(); // the focus moving is told and done with
            const bool focusStays = f.Label2()->hasFocus();
            reader.Clear();
            way.refresh();
            const auto isNews = [&](const ToldEvent &e) {
                return e.name == news && e.object == f.Label2();
            };
            WAIT_VERIFY(std::ranges::any_of(reader.Of(QAccessible::Focus), isNews));
            Settle(); // nothing more after it
            const std::vector<ToldEvent> focus = reader.Of(QAccessible::Focus);
            const auto told = std::ranges::find_if(focus, isNews);
            QCOMPARE(focus.end() - told, 1);
            if (focusStays) { // else the focus moving is the news
                QVERIFY(told->id != before);
                // The list's new current row is no news while the list lacks the focus.
                QVERIFY(std::ranges::none_of(
                    focus, [&](const ToldEvent &e) { return e.object == f.List1(); }));
            }
            // A timer of 300 ms fires at most 5 % early; a busy machine makes it only later.
            if (way.afterClick)
                QVERIFY2(told->elapsed >= 250, qPrintable(QString::number(told->elapsed)));
        }

        const struct {
            QWidget *focused;
            int child;
        } menus[] = {{f.Label2(), -1}, {f.List1(), 5}};
        for (const auto &[focused, child] : menus) {
            focused->setFocus(Qt::TabFocusReason);
            f.List1()->setCurrentRow(5);
            Settle();
            reader.Clear();
            QVERIFY(WithModal([&] { QTest::keyClick(focused, Qt::Key_F10, Qt::ShiftModifier); },
                              [&](QWidget *menu) { QTest::keyClick(menu, Qt::Key_Escape); }));
            // The menu's own focus is told first; the focus back where it was comes once the menu
            // is gone, which a loaded machine may take a while to tell.
            WAIT_VERIFY(!reader.Of(QAccessible::Focus).empty() &&
                        reader.Of(QAccessible::Focus).back().object == focused);
            QCOMPARE(reader.Of(QAccessible::Focus).back().child, child);
        }
        // Tab to the list tells its current row, as an arrow key would, not only the list.
        f.Label2()->setFocus(Qt::TabFocusReason);
        Settle();
        reader.Clear();
        QTest::keyClick(f.Label2(), Qt::Key_Tab);
        WAIT_VERIFY(!reader.Of(QAccessible::Focus).empty() &&
                    reader.Of(QAccessible::Focus).back().child == 5);
        QCOMPARE(reader.Of(QAccessible::Focus).back().object, f.List1());
    }

    // "Today" and "Schedule" are headings, each the label of what it heads, which names its
    // heading as its label; the list carries the heading as its name too.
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
            // The heading: what it heads is labelled by it.
            const auto labelFor = heading->relations(QAccessible::Labelled);
            QCOMPARE(labelFor.size(), 1);
            QCOMPARE(labelFor.at(0).first->object(), f.Control<QWidget>(pair.headed));
            QCOMPARE(labelFor.at(0).second, QAccessible::Labelled);
            // What it heads: the heading is its label.
            const auto labelledBy = accessible(pair.headed)->relations(QAccessible::Label);
            QCOMPARE(labelledBy.size(), 1);
            QCOMPARE(labelledBy.at(0).first->object(), f.Control<QWidget>(pair.heading));
            QCOMPARE(labelledBy.at(0).second, QAccessible::Label);
        }
        QCOMPARE(accessible("List1")->text(QAccessible::Name), u"Schedule"_s);
    }

    // The language of each text, for a screen reader to speak it in that language's voice: the
    // entries Japanese (today's and every row), the window's own words English, what says today
    // has no entry in the user's language.
    void eachTextTellsItsLanguage() {
        for (const char *locale : {"en_US", "ja_JP"}) {
            const Translations translations{QLocale(QString::fromLatin1(locale))};
            Fixture f;
            QVERIFY(f.OpenWithEntries({"4/7(火) 開幕戦", "", "4/9(木) 休み"}));
            const auto language = [](QAccessibleInterface *accessible) {
                int start = 0, end = 0;
                QAccessibleTextInterface *text = accessible->textInterface();
                if (!text)
                    return u"(no text)"_s;
                QString attributes = text->attributes(0, &start, &end);
                if (start != 0 || end != text->characterCount())
                    return u"(not the whole text)"_s;
                return attributes;
            };
            const auto of = [](QWidget *widget) {
                return QAccessible::queryAccessibleInterface(widget);
            };
            QCOMPARE(language(of(f.Control<QWidget>("Label1_0"))), u"language:en;"_s);
            QCOMPARE(language(of(f.Control<QWidget>("Label1_1"))), u"language:en;"_s);
            QCOMPARE(language(of(f.Label2())), u"language:ja;"_s);
            QCOMPARE(of(f.Label2())->textInterface()->text(0, 3), u"4/7"_s);
            QAccessibleInterface *list = of(f.List1());
            QCOMPARE(list->childCount(), 3);
            for (int row = 0; row < 3; ++row) {
                QCOMPARE(language(list->child(row)), u"language:ja;"_s);
                QCOMPARE(list->indexOfChild(list->child(row)), row);
            }
            QCOMPARE(list->child(2)->text(QAccessible::Name), u"4/9(木) 休み"_s);
            // Today, 8 April, has an empty entry: named so for a screen reader, shown empty.
            f.today = std::chrono::year{2009} / std::chrono::April / 8;
            f.form->Refresh();
            QCOMPARE(f.Label2()->text(), QString());
            const bool japanese = QString::fromLatin1(locale) == u"ja_JP";
            QCOMPARE(of(f.Label2())->text(QAccessible::Name),
                     japanese ? u"今日の予定はありません"_s : u"No entry for today"_s);
            QCOMPARE(language(of(f.Label2())), japanese ? u"language:ja;"_s : u"language:en;"_s);
        }
    }

    // A row offers no action (pressing one does nothing), and only the control with the keyboard
    // focus says it has it: today's entry or the list's current row, never both.
    void rowsOfferNoActionAndOneControlHasTheFocus() {
        Fixture f;
        QVERIFY(f.Open());
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(f.List1());
        QAccessibleInterface *row = list->child(0);
        QCOMPARE(row->role(), QAccessible::ListItem);
        QVERIFY(!row->actionInterface() || row->actionInterface()->actionNames().isEmpty());
        QVERIFY(row->state().selected);
        const auto focused = [&] {
            QStringList names;
            if (QAccessible::queryAccessibleInterface(f.Label2())->state().focused)
                names.append(u"today"_s);
            for (int i = 0; i < list->childCount(); ++i)
                if (list->child(i)->state().focused)
                    names.append(u"row %1"_s.arg(i));
            return names;
        };
        QCOMPARE(focused(), QStringList{u"today"_s});
        QCOMPARE(list->focusChild(), nullptr);
        f.List1()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(f.List1(), Qt::Key_Down);
        QCOMPARE(focused(), QStringList{u"row 1"_s});
        QCOMPARE(list->focusChild(), list->child(1));
        // A refresh puts new rows in: their objects are new, and tell the new entries.
        f.today = std::chrono::year{2009} / std::chrono::May / 2;
        f.form->Refresh();
        QCOMPARE(list->child(0)->text(QAccessible::Name), u"E25"_s);
        // One that leaves no rows forgets the old rows' objects too: none is handed on.
        const QAccessible::Id old = QAccessible::uniqueId(list->child(0));
        f.folder.Write("nittei.txt", NumberedLines(10));
        f.form->Refresh();
        QCOMPARE(list->childCount(), 0);
        QCOMPARE(QAccessible::accessibleInterface(old), nullptr);
    }

    // Where each part stands, as a screen reader or a magnifier is told, is in the screen's own
    // pixels, and so is the point it asks about. Run at a scale of 2 too, where Qt's logical
    // pixels are half of them.
    // (With two screens, on the second, whose corner is not the desktop's: Qt keeps a screen's
    // corner where its own pixels put it, and scales what lies beyond it.)
    void whereThingsStandInScreenPixels() {
        Fixture f;
        QVERIFY(f.Open());
        if (QGuiApplication::screens().size() > 1) {
            const QRect second = QGuiApplication::screens().at(1)->geometry();
            f.form->move(second.topLeft() + QPoint(100, 80));
            WAIT_COMPARE(f.form->screen(), QGuiApplication::screens().at(1));
        }
        const qreal scale = f.form->screen()->devicePixelRatio();
        const QPoint screenCorner = f.form->screen()->geometry().topLeft();
        const auto onScreen = [&](const QWidget *widget, const QRect &area) {
            const QPoint corner = widget->mapToGlobal(area.topLeft());
            return QRect(screenCorner + (corner - screenCorner) * scale, area.size() * scale);
        };
        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(f.form.get());
        QAccessibleInterface *today = QAccessible::queryAccessibleInterface(f.Label2());
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(f.List1());
        QAccessibleInterface *row = list->child(2);
        QCOMPARE(window->rect(), onScreen(f.form.get(), f.form->rect()));
        QCOMPARE(today->rect(), onScreen(f.Label2(), f.Label2()->rect()));
        QCOMPARE(list->rect(), onScreen(f.List1(), f.List1()->rect()));
        QCOMPARE(row->rect(),
                 onScreen(f.List1()->viewport(), f.List1()->visualItemRect(f.List1()->item(2))));
        QCOMPARE(window->childAt(today->rect().center().x(), today->rect().center().y()), today);
        QCOMPARE(list->childAt(row->rect().center().x(), row->rect().center().y()), row);
    }

    // Opening tells the focus on today's entry and nothing of its text changing: a text changing
    // on the control with the focus (as one typed) has Orca take that control for its focus
    // without a word, and then say nothing of the focus itself.
    void openingTellsNoTextChangingBeforeTheFocus() {
        ScreenReaderStandIn reader;
        Fixture f;
        QVERIFY(f.Open());
        f.List1()->setFocus(Qt::TabFocusReason);
        f.Label2()->setFocus(Qt::TabFocusReason);
        f.today = std::chrono::year{2009} / std::chrono::May / 2;
        f.form->Refresh();
        Settle();
        for (const QAccessible::Event type :
             {QAccessible::TextInserted, QAccessible::TextRemoved, QAccessible::TextUpdated})
            QVERIFY2(reader.Of(type).empty(), qPrintable(QString::number(type, 16)));
        QVERIFY(!reader.Of(QAccessible::Focus).empty());
    }

    // Orca answers a mouse button by taking a focused object under the pointer for its focus
    // without a word, and then the focus told on it for no news (the first click into the list
    // was often silent). A row a click makes current is told a moment later, on a new object, and
    // not before: into the list from today's entry, then within it. Today's entry, given the
    // focus by a click, tells a screen reader for that moment that it has none; its focus is told
    // once, by Qt as the button goes down (Orca speaks it all the same). A double-click's refresh
    // is told on it made anew.
    void aClickIsToldAfterTheClick() {
        Fixture f;
        QVERIFY(f.Open());
        ScreenReaderStandIn reader;
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(f.List1());
        for (const int row : {2, 4}) {
            const QAccessible::Id before = QAccessible::uniqueId(list->child(row));
            reader.Clear();
            const QRect shown = f.List1()->visualItemRect(f.List1()->item(row));
            QTest::mouseClick(f.List1()->viewport(), Qt::LeftButton, {}, shown.center());
            Settle();
            const auto told = [&] {
                return std::ranges::count_if(
                    reader.Of(QAccessible::Focus),
                    [&](const ToldEvent &e) { return e.object == f.List1() && e.child == row; });
            };
            QCOMPARE(told(), 0);
            WAIT_COMPARE(told(), 1);
            QVERIFY(reader.Of(QAccessible::Focus).back().elapsed >= 250);
            QVERIFY(QAccessible::uniqueId(list->child(row)) != before);
            QCOMPARE(list->child(row)->text(QAccessible::Name), f.List1()->item(row)->text());
            QCOMPARE(f.List1()->currentRow(), row);
            // A screen reader answering the click's button only now, late, finds the row under
            // the pointer as another object than the one told (it would take that for its own,
            // and the news for none); the told one lives on, focused, for it to speak.
            const QAccessible::Id toldId = reader.Of(QAccessible::Focus).back().id;
            const QPoint pointer = list->child(row)->rect().center();
            QAccessibleInterface *found = list->childAt(pointer.x(), pointer.y());
            QVERIFY(found && QAccessible::uniqueId(found) != toldId);
            QCOMPARE(found, list->child(row));
            QAccessibleInterface *toldRow = QAccessible::accessibleInterface(toldId);
            QVERIFY(toldRow && toldRow->state().focused);
            QCOMPARE(toldRow->text(QAccessible::Name), f.List1()->item(row)->text());
            QCOMPARE(list->indexOfChild(toldRow), row);
            // Found so, it says that it has no focus (else the screen reader would take it for the
            // told one and say nothing) until the user's next key or button.
            QVERIFY(!found->state().focused);
            QTest::keyClick(f.List1(), Qt::Key_Shift);
            QVERIFY(found->state().focused);
        }
        // The current row moved away and back, by keys, says it has the focus at once.
        const QRect shown = f.List1()->visualItemRect(f.List1()->item(2));
        QTest::mouseClick(f.List1()->viewport(), Qt::LeftButton, {}, shown.center());
        WAIT_VERIFY(reader.Of(QAccessible::Focus).back().name == f.List1()->item(2)->text());
        QTest::keyClick(f.List1(), Qt::Key_Down);
        QTest::keyClick(f.List1(), Qt::Key_Up);
        QVERIFY(list->child(2)->state().focused);

        QAccessibleInterface *today = QAccessible::queryAccessibleInterface(f.Label2());
        const QAccessible::Id before = QAccessible::uniqueId(today);
        reader.Clear();
        QTest::mouseClick(f.Label2(), Qt::LeftButton);
        Settle();
        QVERIFY(f.Label2()->hasFocus());
        QVERIFY(!QAccessible::queryAccessibleInterface(f.Label2())->state().focused);
        WAIT_VERIFY(QAccessible::queryAccessibleInterface(f.Label2())->state().focused);
        QTest::qWait(AnnounceDelayAfterClick + 100);
        QCOMPARE(std::ranges::count_if(reader.Of(QAccessible::Focus),
                                       [&](const ToldEvent &e) { return e.object == f.Label2(); }),
                 1);
        QCOMPARE(QAccessible::uniqueId(QAccessible::queryAccessibleInterface(f.Label2())), before);

        // A double-click's refresh is told on today's entry made anew. A screen reader answering
        // the button late, walking the window's children to the pointer, finds a stand-in there
        // until the user's next key or button: the entry in name, role, place and action, but
        // another object, with no focus. Then the entry itself again.
        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(f.form.get());
        const auto entryIndex = [&] {
            return window->indexOfChild(QAccessible::queryAccessibleInterface(f.Label2()));
        };
        QVERIFY(entryIndex() >= 0);
        QCOMPARE(window->child(entryIndex()), QAccessible::queryAccessibleInterface(f.Label2()));
        reader.Clear();
        f.DoubleClickToday();
        const auto news = [&] { // the object the news was told on; 0: none yet
            for (const ToldEvent &e : reader.Of(QAccessible::Focus))
                if (e.object == f.Label2() && e.id != before)
                    return e.id;
            return QAccessible::Id(0);
        };
        WAIT_VERIFY(news() != 0);
        QAccessibleInterface *told = QAccessible::accessibleInterface(news());
        QVERIFY(told && told->state().focused);
        QAccessibleInterface *found = window->child(entryIndex());
        QVERIFY(found && found != told);
        QVERIFY(!found->state().focused);
        QCOMPARE(found->text(QAccessible::Name), told->text(QAccessible::Name));
        QCOMPARE(found->role(), QAccessible::Button);
        QCOMPARE(found->rect(), told->rect());
        QCOMPARE(found->actionInterface()->actionNames(), told->actionInterface()->actionNames());
        QCOMPARE(window->indexOfChild(found), entryIndex());
        QCOMPARE(found->parent(), window);
        QTest::keyClick(f.Label2(), Qt::Key_Shift);
        QCOMPARE(window->child(entryIndex()), told);
        QVERIFY(told->state().focused);
    }

    // Behaviours no other test saw: the news of a double-click waits for the screen reader, but is
    // not told where the focus moved on meanwhile; the entry shown whole by Ctrl+F1 is told once;
    // Space and Return refresh from today's entry only; today's entry is named whole, though it
    // shows cut.
    void whatIsToldAndWhatIsNot() {
        Fixture f;
        QVERIFY(f.OpenWithEntries({std::string(300, 'x'), "E1"}));
        ScreenReaderStandIn reader;
        QCOMPARE(QAccessible::queryAccessibleInterface(f.Label2())->text(QAccessible::Name),
                 QString(300, u'x'));
        QVERIFY(f.Label2()->text().size() < 300);

        f.DoubleClickToday();
        f.List1()->setFocus(Qt::TabFocusReason);
        Settle();
        reader.Clear();
        QTest::qWait(600); // past the news's wait, on a busy machine too: nothing may come
        QVERIFY(std::ranges::none_of(reader.Of(QAccessible::Focus),
                                     [&](const ToldEvent &e) { return e.object == f.Label2(); }));

        f.Label2()->setFocus(Qt::TabFocusReason);
        Settle();
        reader.Clear();
        QTest::keyClick(f.Label2(), Qt::Key_F1, Qt::ControlModifier);
        Settle();
        QCOMPARE(reader.Of(QAccessible::ObjectShow).size(), 1u);
        QTest::keyClick(f.Label2(), Qt::Key_Escape);

        // A refresh saves the window's place: moved, the window would save its new one.
        const std::string savedPlace = f.folder.Read("ichi.txt");
        f.List1()->setFocus(Qt::TabFocusReason);
        f.form->move(f.form->pos() + QPoint(40, 30));
        for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter})
            QTest::keyClick(f.List1(), key);
        Settle();
        QCOMPARE(f.folder.Read("ichi.txt"), savedPlace);
        QTest::keyClick(f.Label2(), Qt::Key_Space);
        Settle();
        QVERIFY(f.folder.Read("ichi.txt") != savedPlace);
    }
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
