// Form1 driven in-process on the offscreen platform, with a temporary folder for its files and
// a date the test sets.

#include "form1.h"
#include "platform_choice.h"
#include "temp_folder.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>

#include <memory>
#include <vector>

using namespace std::chrono;
using schedule::Failure;
using schedule::FailureKind;

namespace {

// A Form1 on a temporary folder whose date the test sets and whose failures are recorded
// instead of shown.
struct Fixture {
    Fixture() {
        form = std::make_unique<Form1>(
            folder.path(), [this] { return today; },
            [this](const Failure &failure) { failures.push_back(failure); });
    }
    template <typename T> T *Control(const char *name) const { return form->findChild<T *>(name); }
    QLabel *Label2() const { return Control<QLabel>("Label2"); }
    QListWidget *List1() const { return Control<QListWidget>("List1"); }
    QStringList Rows() const {
        QStringList rows;
        for (int i = 0; i < List1()->count(); ++i)
            rows.append(List1()->item(i)->text());
        return rows;
    }
    void DoubleClickToday() const { QTest::mouseDClick(Label2(), Qt::LeftButton); }

    TempFolder folder;
    year_month_day today = 2009y / May / 1;
    std::vector<Failure> failures;
    std::unique_ptr<Form1> form;
};

QColor Bgr(unsigned bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

} // namespace

class Form1Test : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { SubstituteJapaneseGothic(); }

    void windowHasItsCaptionAndFixedClientArea() {
        Fixture f;
        QCOMPARE(f.form->windowTitle(), QString("Today's Vandro 2009"));
        QCOMPARE(f.form->size(), QSize(222, 167)); // 3330 x 2505 twips
        QCOMPARE(f.form->minimumSize(), f.form->maximumSize());
        QCOMPARE(f.form->palette().color(QPalette::Window), Bgr(0x00C0FFC0));
        QVERIFY(!f.form->windowIcon().isNull());
        QCOMPARE(f.form->windowIcon().availableSizes().value(0), QSize(32, 32));
    }

    void controlsAreCreatedInOrder() {
        Fixture f;
        QStringList names;
        for (const QObject *child : f.form->children())
            if (qobject_cast<const QWidget *>(child))
                names.append(child->objectName());
        QCOMPARE(names,
                 QStringList({"List1", "Label1_1", "Label2", "Label1_0", "Line9", "Line8", "Line7",
                              "Line6", "Line5", "Line4", "Line3", "Line2", "Line1"}));
    }

    void controlLayout_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry"); // pixels: twips / 15
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("text");
        QTest::addColumn<double>("points");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QString>("initialText");
        QTest::newRow("List1") << "List1" << QRect(8, 64, 205, 92) << Bgr(0x00FFFFC0)
                               << Bgr(0x00000080) << 8.25 << false << "";
        QTest::newRow("Label1(1)") << "Label1_1" << QRect(16, 48, 49, 17) << Bgr(0x00C0FFC0)
                                   << Bgr(0x00000080) << 8.25 << false << "Schedule";
        QTest::newRow("Label2") << "Label2" << QRect(8, 24, 209, 17) << Bgr(0x00C0FFC0)
                                << Bgr(0x00004080) << 9.0 << true << "Today Game";
        QTest::newRow("Label1(0)") << "Label1_0" << QRect(16, 8, 137, 17) << Bgr(0x00C0FFC0)
                                   << Bgr(0x00000040) << 8.25 << false << "Today";
    }

    void controlLayout() {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QColor, background);
        QFETCH(QColor, text);
        QFETCH(double, points);
        QFETCH(bool, bold);
        QFETCH(QString, initialText);
        Fixture f;
        auto *control = f.Control<QWidget>(name.toUtf8().constData());
        QVERIFY(control);
        QCOMPARE(control->geometry(), geometry);
        const bool isList = qobject_cast<QListWidget *>(control) != nullptr;
        QCOMPARE(control->palette().color(isList ? QPalette::Base : QPalette::Window), background);
        QCOMPARE(control->palette().color(isList ? QPalette::Text : QPalette::WindowText), text);
        QCOMPARE(control->font().family(), QString("ＭＳ ゴシック"));
        QCOMPARE(control->font().pointSizeF(), points);
        QCOMPARE(control->font().weight(), bold ? QFont::Bold : QFont::Normal);
        // The family is not on this machine; a Japanese gothic face stands in.
        QCOMPARE(QFontInfo(control->font()).family(), QString("IPAGothic"));
        if (auto *label = qobject_cast<QLabel *>(control)) {
            QCOMPARE(label->text(), initialText);
            QVERIFY(label->autoFillBackground());
            QCOMPARE(label->alignment(), Qt::AlignLeft | Qt::AlignTop);
            QVERIFY(!label->wordWrap());
            QCOMPARE(label->focusPolicy(), Qt::NoFocus);
        }
    }

    void clickingARowLeavesExactlyThatRowSelected() {
        Fixture f;
        f.folder.Write("nittei.txt", NumberedLines(183));
        QVERIFY(f.form->Load());
        f.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
        QListWidget *list = f.List1();
        const QRect row3 = list->visualItemRect(list->item(3));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row3.center());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          list->visualItemRect(list->item(1)).center());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row3.center());
        QCOMPARE(list->selectedItems().size(), 1);
        QCOMPARE(list->currentRow(), 3);
        QCOMPARE(f.Rows().mid(0, 4), QStringList({"E24", "E25", "E26", "E27"})); // as in the file
    }

    void onlyTheListTakesTheFocus() {
        Fixture f;
        f.folder.Write("nittei.txt", NumberedLines(183));
        QVERIFY(f.form->Load());
        f.form->show();
        QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
        QCOMPARE(QApplication::focusWidget(), f.List1());
        QTest::keyClick(f.form.get(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.List1());
        QStringList focusable;
        for (QWidget *child : f.form->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (child->focusPolicy() != Qt::NoFocus)
                focusable.append(child->objectName());
        QCOMPARE(focusable, QStringList({"List1"}));
    }

    void linesLieAtTheirPlaces_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("Line1") << "Line1" << QRect(48, 13, 169, 1);
        QTest::newRow("Line2") << "Line2" << QRect(5, 13, 9, 1);
        QTest::newRow("Line3") << "Line3" << QRect(5, 13, 1, 28);
        QTest::newRow("Line4") << "Line4" << QRect(5, 40, 212, 1);
        QTest::newRow("Line5") << "Line5" << QRect(216, 13, 1, 28);
        QTest::newRow("Line6") << "Line6" << QRect(67, 53, 150, 1);
        QTest::newRow("Line7") << "Line7" << QRect(216, 53, 1, 20);
        QTest::newRow("Line8") << "Line8" << QRect(5, 53, 12, 1);
        QTest::newRow("Line9") << "Line9" << QRect(5, 53, 1, 20);
    }

    void linesLieAtTheirPlaces() {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        Fixture f;
        auto *line = f.Control<QWidget>(name.toUtf8().constData());
        QVERIFY(line);
        QCOMPARE(line->geometry(), geometry);
        QVERIFY(line->testAttribute(Qt::WA_TransparentForMouseEvents));
    }

    void rendersColoursAndFrameLines() {
        Fixture f;
        f.folder.Write("nittei.txt", NumberedLines(183));
        QVERIFY(f.form->Load());
        f.form->show();
        const QImage image = f.form->grab().toImage();
        const QColor textColour = f.form->palette().color(QPalette::WindowText);
        QCOMPARE(image.pixelColor(2, 2), Bgr(0x00C0FFC0));     // window
        QCOMPARE(image.pixelColor(150, 150), Bgr(0x00FFFFC0)); // inside the list, below rows
        QCOMPARE(image.pixelColor(100, 13), textColour);       // Line1, over the label
        QCOMPARE(image.pixelColor(14, 13), Bgr(0x00C0FFC0));   // the gap for "Today"
        QCOMPARE(image.pixelColor(216, 30), textColour);       // Line5
        QCOMPARE(image.pixelColor(100, 60), Bgr(0x00C0FFC0));  // inside the open frame
        // Text colours, from the darkest pixel of each label's text (below Line1 for "Today").
        QVERIFY(Near(DarkestIn(image, QRect(8, 24, 100, 15)), Bgr(0x00004080)));
        QVERIFY(Near(DarkestIn(image, QRect(16, 14, 60, 10)), Bgr(0x00000040)));
        QVERIFY(Near(DarkestIn(image, QRect(17, 49, 45, 15)), Bgr(0x00000080)));
    }

    void applyScheduleView_data() {
        QTest::addColumn<int>("rowCount");
        QTest::addColumn<int>("currentRow");
        QTest::newRow("183 rows") << 183 << 0;
        QTest::newRow("one row") << 1 << 0;
        QTest::newRow("no rows") << 0 << -1;
    }

    void applyScheduleView() {
        QFETCH(int, rowCount);
        QFETCH(int, currentRow);
        Fixture f;
        schedule::ScheduleView view{0, false, "今日の試合", {}};
        for (int i = 0; i < rowCount; ++i)
            view.Rows.push_back(i == 0 && rowCount == 1 ? "終了" : "E" + std::to_string(i));
        f.List1()->addItem("left over from before");
        f.Control<QLabel>("Label1_0")->setText("something else");
        f.form->ApplyScheduleView(view);
        QCOMPARE(f.Label2()->text(), QString("今日の試合"));
        QCOMPARE(f.Control<QLabel>("Label1_0")->text(), QString("Today"));
        QCOMPARE(f.List1()->count(), rowCount);
        QCOMPARE(f.List1()->currentRow(), currentRow);
        QCOMPARE(f.List1()->selectedItems().size(), rowCount > 0 ? 1 : 0);
        if (rowCount > 0)
            QCOMPARE(f.List1()->item(rowCount - 1)->text(),
                     QString::fromStdString(view.Rows.back()));
        if (rowCount == 183) {
            f.form->show();
            QVERIFY(f.List1()->verticalScrollBar()->isVisible());
        }
    }

    void refreshShowsTheDay_data() {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("todayText");
        QTest::addColumn<QStringList>("firstRows");
        QTest::addColumn<int>("rowCount");
        QTest::newRow("before") << 2009 << 4 << 6 << "期間外です。" << QStringList{"E0", "E1"}
                                << 183;
        QTest::newRow("inside") << 2009 << 5 << 1 << "E24" << QStringList{"E24", "E25"} << 159;
        QTest::newRow("last day") << 2009 << 10 << 6 << "E182" << QStringList{"終了"} << 1;
        QTest::newRow("after") << 2026 << 12 << 12 << "期間外です。" << QStringList{"終了"} << 1;
    }

    void refreshShowsTheDay() {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(QString, todayText);
        QFETCH(QStringList, firstRows);
        QFETCH(int, rowCount);
        Fixture f;
        f.folder.Write("nittei.txt", NumberedLines(183));
        f.today = std::chrono::year{year} / month / day;
        QVERIFY(f.form->Load());
        QCOMPARE(f.Label2()->text(), todayText);
        QCOMPARE(f.Rows().mid(0, static_cast<int>(firstRows.size())), firstRows);
        QCOMPARE(f.List1()->count(), rowCount);
        QCOMPARE(f.List1()->currentRow(), 0);
        QVERIFY(f.failures.empty());
    }

    void startPutsTheWindowAtTheSavedPlace() {
        Fixture f;
        f.folder.Write("nittei.txt", NumberedLines(183));
        f.folder.Write("ichi.txt", " 1500 \r\n-600 \r\n");
        QVERIFY(f.form->Load());
        QCOMPARE(f.form->pos(), QPoint(-40, 100)); // negative and partly off screen is kept
    }

    void savedPlaceOffEveryScreenIsIgnored_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("far left and up") << " -99990 \r\n-99990 \r\n";
        QTest::newRow("beyond any screen") << " 1E+30 \r\n 1E+30 \r\n";
        QTest::newRow("just past the right edge") << " 0 \r\n 12000 \r\n"; // 800 px
        QTest::newRow("missing") << "";
        QTest::newRow("one number") << " 15 \r\n";
    }

    void savedPlaceOffEveryScreenIsIgnored() {
        QFETCH(QString, file);
        Fixture f;
        f.folder.Write("nittei.txt", NumberedLines(183));
        if (!file.isEmpty())
            f.folder.Write("ichi.txt", file.toStdString());
        f.form->move(30, 45);
        QVERIFY(f.form->Load());
        QCOMPARE(f.form->pos(), QPoint(30, 45));
        QVERIFY(f.failures.empty());
        f.form->show();
        f.form->close();
        QCOMPARE(f.folder.Read("ichi.txt"), std::string(" 675 \r\n 450 \r\n"));
    }

    void doubleClickSavesThePlaceThenRefreshes() {
        Fixture f;
        f.folder.Write("nittei.txt", NumberedLines(183));
        f.folder.Write("ichi.txt", " 1500 \r\n 3000 \r\n");
        QVERIFY(f.form->Load());
        f.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
        f.form->move(300, 200);
        f.folder.Write("nittei.txt", "changed\r\n" + NumberedLines(183).substr(4));
        f.today = 2009y / April / 7;
        f.DoubleClickToday();
        QCOMPARE(f.folder.Read("ichi.txt"), std::string(" 3000 \r\n 4500 \r\n"));
        QCOMPARE(f.form->pos(), QPoint(300, 200));
        QCOMPARE(f.Label2()->text(), QString("changed"));
        QCOMPARE(f.List1()->currentRow(), 0);
        QVERIFY(f.failures.empty());
    }

    void doubleClickAfterMidnightMovesToTheNewDay() {
        Fixture f;
        f.folder.Write("nittei.txt", NumberedLines(183));
        QVERIFY(f.form->Load());
        QCOMPARE(f.Label2()->text(), QString("E24"));
        f.today = 2009y / May / 2;
        f.DoubleClickToday();
        QCOMPARE(f.Label2()->text(), QString("E25"));
        QCOMPARE(f.List1()->item(0)->text(), QString("E25"));
    }

    void rightDoubleClickDoesNothing() {
        Fixture f;
        f.folder.Write("nittei.txt", NumberedLines(183));
        QVERIFY(f.form->Load());
        QTest::mouseDClick(f.Label2(), Qt::RightButton);
        QTest::mouseDClick(f.Control<QLabel>("Label1_0"), Qt::LeftButton);
        QCOMPARE(f.folder.Read("ichi.txt"), std::string());
    }

    void closeSavesThePlace() {
        Fixture f;
        f.folder.Write("nittei.txt", NumberedLines(183));
        QVERIFY(f.form->Load());
        f.form->show();
        f.form->move(120, 75);
        QVERIFY(f.form->close());
        QCOMPARE(f.folder.Read("ichi.txt"), std::string(" 1125 \r\n 1800 \r\n"));
        QVERIFY(f.failures.empty());
    }

    void failureAtStartIsReportedAndStopsTheRefresh_data() {
        QTest::addColumn<QString>("schedule"); // empty: no file
        QTest::addColumn<int>("number");
        QTest::newRow("no schedule file") << "" << 53;
        QTest::newRow("367 entries") << QString::fromStdString(NumberedLines(367)) << 9;
    }

    void failureAtStartIsReportedAndStopsTheRefresh() {
        QFETCH(QString, schedule);
        QFETCH(int, number);
        Fixture f;
        if (!schedule.isEmpty())
            f.folder.Write("nittei.txt", schedule.toStdString());
        f.folder.Write("ichi.txt", " 1500 \r\n 3000 \r\n");
        f.form->move(30, 45);
        QVERIFY(!f.form->Load());
        QCOMPARE(f.failures.size(), 1u);
        QCOMPARE(f.failures[0].number(), number);
        QCOMPARE(f.failures[0].facts().file, f.folder / "nittei.txt");
        QCOMPARE(f.Label2()->text(), QString("Today Game"));
        QCOMPARE(f.List1()->count(), 0);
        QCOMPARE(f.form->pos(), QPoint(30, 45));
        QCOMPARE(f.folder.Read("ichi.txt"), std::string(" 1500 \r\n 3000 \r\n"));
    }

    void failureAfterDoubleClickComesAfterTheSave() {
        Fixture f;
        f.folder.Write("nittei.txt", NumberedLines(183));
        QVERIFY(f.form->Load());
        f.form->move(60, 30);
        std::filesystem::remove(f.folder.path() / "nittei.txt");
        f.DoubleClickToday();
        QCOMPARE(f.folder.Read("ichi.txt"), std::string(" 450 \r\n 900 \r\n"));
        QCOMPARE(f.failures.size(), 1u);
        QCOMPARE(f.failures[0].kind(), FailureKind::FileNotFound);
    }

    void failedSaveOnCloseIsReportedAndKeepsTheWindow() {
        Fixture f;
        f.folder.Write("nittei.txt", NumberedLines(183));
        QVERIFY(f.form->Load());
        f.form->show();
        std::filesystem::remove_all(f.folder.path());
        QVERIFY(!f.form->close());
        QCOMPARE(f.failures.size(), 1u);
        QCOMPARE(f.failures[0].kind(), FailureKind::FileAccess);
        QCOMPARE(f.failures[0].facts().file, f.folder / "ichi.txt");
    }

    // No memory left, or any other exception, still ends in a report, never in an abort.
    void unexpectedFailuresAreReported_data() {
        QTest::addColumn<int>("thrown"); // 0: std::bad_alloc, 1: std::runtime_error
        QTest::addColumn<int>("number");
        QTest::newRow("out of memory") << 0 << 7;
        QTest::newRow("any other exception") << 1 << 51;
    }

    void unexpectedFailuresAreReported() {
        QFETCH(int, thrown);
        QFETCH(int, number);
        const Form1::TodayFunction failing = [thrown]() -> year_month_day {
            if (thrown == 0)
                throw std::bad_alloc();
            throw std::runtime_error("clock unreadable");
        };
        Fixture g;
        g.folder.Write("nittei.txt", NumberedLines(183));
        g.form = std::make_unique<Form1>(g.folder.path(), failing, [&g](const Failure &failure) {
            g.failures.push_back(failure);
        });
        QVERIFY(!g.form->Load());
        QCOMPARE(g.failures.size(), 1u);
        QCOMPARE(g.failures[0].number(), number);
        if (thrown == 1)
            QCOMPARE(g.failures[0].facts().detail, std::string("clock unreadable"));
    }

    void sessionEndSavesThePlace() {
        Fixture f;
        f.folder.Write("nittei.txt", NumberedLines(183));
        QVERIFY(f.form->Load());
        f.form->show();
        f.form->move(120, 75);
        f.form->SaveBeforeSessionEnds();
        QCOMPARE(f.folder.Read("ichi.txt"), std::string(" 1125 \r\n 1800 \r\n"));
        QVERIFY(f.failures.empty());
    }

    void entriesAreShownAsWritten() {
        Fixture f;
        f.form->ApplyScheduleView({0, false, "<b>太字</b> &amp;", {"<i>x</i>"}});
        f.form->show();
        QCOMPARE(f.Label2()->textFormat(), Qt::PlainText);
        QCOMPARE(f.Label2()->text(), QString("<b>太字</b> &amp;"));
        QCOMPARE(f.List1()->item(0)->text(), QString("<i>x</i>"));
    }

    // The platform is chosen from the environment, before any application exists; the offscreen
    // platform of this test is put back afterwards.
    void x11IsPreferredUnderWaylandWithXWayland_data() {
        QTest::addColumn<QByteArray>("chosen"); // QT_QPA_PLATFORM before; empty: unset
        QTest::addColumn<QByteArray>("wayland");
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<QByteArray>("platform"); // QT_QPA_PLATFORM after; empty: unset
        QTest::newRow("wayland with XWayland") << QByteArray() << QByteArray("wayland-0")
                                               << QByteArray(":0") << QByteArray("xcb;wayland");
        QTest::newRow("wayland alone")
            << QByteArray() << QByteArray("wayland-0") << QByteArray() << QByteArray();
        QTest::newRow("X11 session")
            << QByteArray() << QByteArray() << QByteArray(":0") << QByteArray();
        QTest::newRow("user's choice stays") << QByteArray("wayland") << QByteArray("wayland-0")
                                             << QByteArray(":0") << QByteArray("wayland");
    }

    void x11IsPreferredUnderWaylandWithXWayland() {
        QFETCH(QByteArray, chosen);
        QFETCH(QByteArray, wayland);
        QFETCH(QByteArray, display);
        QFETCH(QByteArray, platform);
        const QByteArray saved[] = {qgetenv("QT_QPA_PLATFORM"), qgetenv("WAYLAND_DISPLAY"),
                                    qgetenv("DISPLAY")};
        const char *names[] = {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY"};
        const QByteArray values[] = {chosen, wayland, display};
        for (int i = 0; i < 3; ++i)
            values[i].isEmpty() ? qunsetenv(names[i]) : qputenv(names[i], values[i]);
        PreferX11UnderWayland();
        const QByteArray after = qgetenv("QT_QPA_PLATFORM");
        for (int i = 0; i < 3; ++i)
            saved[i].isEmpty() ? qunsetenv(names[i]) : qputenv(names[i], saved[i]);
        QCOMPARE(after, platform);
    }

private:
    // Antialiased text may have no fully covered pixel. The text colours differ from each other
    // and from black by at least 64 in some channel, so 30 still tells a wrong colour.
    static bool Near(const QColor &actual, const QColor &expected) {
        const bool near = std::abs(actual.red() - expected.red()) <= 30 &&
                          std::abs(actual.green() - expected.green()) <= 30 &&
                          std::abs(actual.blue() - expected.blue()) <= 30;
        if (!near)
            qWarning() << "colour" << actual.name() << "is not near" << expected.name();
        return near;
    }

    static QColor DarkestIn(const QImage &image, const QRect &area) {
        QColor darkest = Qt::white;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (image.pixelColor(x, y).lightness() < darkest.lightness())
                    darkest = image.pixelColor(x, y);
        return darkest;
    }
};

QTEST_MAIN(Form1Test)
#include "form1_test.moc"
