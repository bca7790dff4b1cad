// Form1 driven in-process on the offscreen platform, with a temporary folder for its files and
// a date the test sets.

#include "accessibility.h"
#include "failure_message.h"
#include "fonts.h"
#include "form1.h"
#include "platform_choice.h"
#include "temp_folder.h"
#include "translations.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFontInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <iterator>
#include <memory>
#include <unistd.h>
#include <vector>

using namespace Qt::Literals::StringLiterals;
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
            [this](const Failure &failure, QWidget *window) {
                failures.push_back(failure);
                reportedFor.push_back(window);
            },
            [this](const std::filesystem::path &file) {
                opened.push_back(file);
                return openSucceeds;
            });
    }
    template <typename T> T *Control(const char *name) const {
        return form->findChild<T *>(QString::fromLatin1(name));
    }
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
    std::vector<QWidget *> reportedFor; // the window each failure's message box belongs to
    std::vector<std::filesystem::path> opened;
    bool openSucceeds = true;
    std::unique_ptr<Form1> form;
};

// Runs `action`, which opens a modal window (a menu, a message box), and gives that window to
// `inspect` once it shows; the window is closed afterwards.
void WithModal(const std::function<void()> &action, const std::function<void(QWidget *)> &inspect) {
    bool seen = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activePopupWidget();
        if (!modal)
            modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        poll.stop();
        seen = true;
        inspect(modal);
        modal->close();
    });
    poll.start();
    action();
    QVERIFY(seen);
}

// What the program writes to standard error while this lives.
class StandardErrorCapture {
public:
    StandardErrorCapture() : file_(std::tmpfile()), saved_(::dup(STDERR_FILENO)) {
        std::fflush(stderr);
        ::dup2(::fileno(file_), STDERR_FILENO);
    }
    ~StandardErrorCapture() {
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        std::fclose(file_);
    }
    StandardErrorCapture(const StandardErrorCapture &) = delete;
    StandardErrorCapture &operator=(const StandardErrorCapture &) = delete;

    QString Text() const {
        std::fflush(stderr);
        std::rewind(file_);
        std::string text;
        for (int c; (c = std::fgetc(file_)) != EOF;)
            text += static_cast<char>(c);
        return QString::fromStdString(text);
    }

private:
    std::FILE *file_;
    int saved_;
};

// The tooltip shown now, or none.
QWidget *ShownToolTip() {
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == u"qtooltip_label" && widget->isVisible())
            return widget;
    return nullptr;
}

// The text a tooltip shows, without its markup.
QString ToolTipText(const QString &toolTip) {
    QTextDocument document;
    document.setHtml(toolTip);
    return document.toPlainText().trimmed();
}

// The tooltip (its markup) the window shows while the pointer rests at `point` of `widget`, or
// none; it is hidden again before this returns.
QString ToolTipAt(QWidget *widget, QPoint point) {
    const auto hidden = [] {
        QToolTip::hideText();
        return QTest::qWaitFor([] { return ShownToolTip() == nullptr; });
    };
    if (!hidden())
        return u"(an earlier tooltip stays)"_s;
    QHelpEvent rest(QEvent::ToolTip, point, widget->mapToGlobal(point));
    QApplication::sendEvent(widget, &rest);
    // None within a second is none.
    QWidget *tip = nullptr;
    const bool shown = QTest::qWaitFor([&] { return (tip = ShownToolTip()) != nullptr; }, 1000);
    const QString text = shown ? static_cast<QLabel *>(tip)->text() : QString();
    return hidden() ? text : u"(the tooltip stays)"_s;
}

QString TodaysToolTip(const Fixture &f) {
    return ToolTipAt(f.Label2(), f.Label2()->rect().center());
}

QString RowToolTip(const Fixture &f, int row) {
    QListWidget *list = f.List1();
    list->scrollToItem(list->item(row));
    return ToolTipAt(list->viewport(), list->visualItemRect(list->item(row)).center());
}

// One failure of each kind the user can meet, for the message tests.
const Failure Failures[] = {
    {.kind = FailureKind::FileNotFound, .file = "/p/nittei.txt"},
    {.kind = FailureKind::CannotRead, .file = "/p/nittei.txt", .systemError = EACCES},
    {.kind = FailureKind::CannotWrite, .file = "/p/ichi.txt", .systemError = EACCES},
    {.kind = FailureKind::CannotWrite, .file = "/p/ichi.txt", .systemError = ENOSPC},
    {.kind = FailureKind::CannotWrite, .file = "/p/ichi.txt", .systemError = EROFS},
    {.kind = FailureKind::NotRegularFile, .file = "/p/nittei.txt"},
    {.kind = FailureKind::TooLarge, .file = "/p/nittei.txt", .limit = schedule::ScheduleFileLimit},
    {.kind = FailureKind::NotText, .file = "/p/nittei.txt"},
    {.kind = FailureKind::NoConverter,
     .file = "/p/nittei.txt",
     .systemError = EINVAL,
     .detail = "Shift_JIS"},
    {.kind = FailureKind::TooManyItems, .file = "/p/nittei.txt", .limit = 366},
    {.kind = FailureKind::AnotherUsersFile, .file = "/p/ichi.txt", .systemError = EPERM},
    {.kind = FailureKind::AnotherUsersLink, .file = "/p/ichi.txt"},
    {.kind = FailureKind::OutOfMemory},
    {.kind = FailureKind::Unexpected, .detail = "clock unreadable"},
    {.kind = FailureKind::NotRegularFile, .file = "/p/caf\xE9/nittei.txt"},
};

QColor Bgr(unsigned bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

} // namespace

class Form1Test : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        Fonts::SubstituteJapaneseGothic();
        InstallAccessibility();
    }

    // A failure ends the program with QCoreApplication::exit(1), and closing the last window
    // quits it; outside the application's loop either makes every later modal loop (a menu, a
    // message box) return at once. A short run of the loop clears that before each test.
    void init() {
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QCoreApplication::exec();
    }

    void windowHasItsCaptionAndFixedClientArea() {
        Fixture f;
        QCOMPARE(f.form->windowTitle(), u"Today's Vandro 2009"_s);
        QCOMPARE(f.form->size(), QSize(222, 167)); // 3330 x 2505 twips
        QCOMPARE(f.form->minimumSize(), f.form->maximumSize());
        QCOMPARE(f.form->palette().color(QPalette::Window), Bgr(0x00C0FFC0));
        QVERIFY(!f.form->windowIcon().isNull());
        QCOMPARE(f.form->windowIcon().availableSizes().value(0), QSize(32, 32));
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
        QCOMPARE(control->font().family(), u"ＭＳ ゴシック"_s);
        QCOMPARE(control->font().pointSizeF(), points);
        QCOMPARE(control->font().weight(), bold ? QFont::Bold : QFont::Normal);
        // The family is not on this machine; a Japanese gothic face stands in.
        QCOMPARE(QFontInfo(control->font()).family(), u"IPAGothic"_s);
        if (auto *label = qobject_cast<QLabel *>(control)) {
            QCOMPARE(label->text(), initialText);
            QVERIFY(label->autoFillBackground());
            QCOMPARE(label->alignment(), Qt::AlignLeft | Qt::AlignTop);
            QVERIFY(!label->wordWrap());
            // Today's entry takes the focus, so that a screen reader speaks it; headings do not.
            QCOMPARE(label->focusPolicy(), name == u"Label2" ? Qt::StrongFocus : Qt::NoFocus);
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
        QCOMPARE(f.Rows().mid(0, 4),
                 QStringList({u"E24"_s, u"E25"_s, u"E26"_s, u"E27"_s})); // as in the file
    }

    // Today's entry has the focus first, then Tab moves between it and the list; nothing else
    // takes it. Each shows the focus as a ring in the highlight colour along its edge.
    void focusGoesFromTodaysEntryToTheListAndShows() {
        Fixture f;
        f.folder.Write("nittei.txt", NumberedLines(183));
        QVERIFY(f.form->Load());
        f.form->show();
        QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
        QStringList focusable;
        for (QWidget *child : f.form->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (child->focusPolicy() != Qt::NoFocus)
                focusable.append(child->objectName());
        focusable.sort();
        QCOMPARE(focusable, QStringList({u"Label2"_s, u"List1"_s}));
        const QColor ring = f.form->palette().color(QPalette::Active, QPalette::Highlight);
        // The leftmost column of today's entry, and of the list's rows, halfway down.
        const auto ringShown = [&](QWidget *control) {
            const QImage image = f.form->grab().toImage();
            const QPoint edge = control == f.List1()
                                    ? f.List1()->viewport()->mapTo(f.form.get(), QPoint(0, 40))
                                    : control->geometry().topLeft() + QPoint(0, 8);
            return image.pixelColor(edge * image.devicePixelRatio()) == ring;
        };
        QCOMPARE(QApplication::focusWidget(), f.Label2());
        QVERIFY(ringShown(f.Label2()));
        QVERIFY(!ringShown(f.List1()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.List1());
        QVERIFY(ringShown(f.List1()));
        QVERIFY(!ringShown(f.Label2()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.Label2());
    }

    // The selected row has the highlight colour while the window is active, wherever the focus
    // is, and a plainly different grey, with its text still readable, while it is not.
    void selectionShowsWhetherTheWindowIsActive() {
        Fixture f;
        f.folder.Write("nittei.txt", NumberedLines(183));
        QVERIFY(f.form->Load());
        f.form->show();
        QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
        const QPoint beyondText(150, f.List1()->visualItemRect(f.List1()->item(0)).center().y());
        const auto rowColour = [&] {
            return f.List1()->viewport()->grab().toImage().pixelColor(beyondText);
        };
        const QPalette palette = f.List1()->palette();
        const QColor active = palette.color(QPalette::Active, QPalette::Highlight);
        QCOMPARE(QApplication::focusWidget(), f.Label2());
        QVERIFY2(Near(rowColour(), active), qPrintable(rowColour().name()));
        QTest::keyClick(f.Label2(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.List1());
        QVERIFY2(Near(rowColour(), active), qPrintable(rowColour().name()));

        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        const QColor inactive = rowColour();
        const int difference = std::abs(active.red() - inactive.red()) +
                               std::abs(active.green() - inactive.green()) +
                               std::abs(active.blue() - inactive.blue());
        QVERIFY2(difference > 150, qPrintable(active.name() + u" "_s + inactive.name()));
        QVERIFY(palette.color(QPalette::Inactive, QPalette::HighlightedText) != inactive);
    }

    // The lines as drawn, in logical pixels at a scale of 1: each pixel of each line in the text
    // colour, over the labels (Line1 crosses "Today"'s box, Line4 the bottom row of today's
    // entry), and nothing of it beside the line.
    void linesLieAtTheirPlaces_data() {
        QTest::addColumn<QRect>("line");
        QTest::newRow("Line1") << QRect(48, 13, 169, 1);
        QTest::newRow("Line2") << QRect(5, 13, 9, 1);
        QTest::newRow("Line3") << QRect(5, 13, 1, 28);
        QTest::newRow("Line4") << QRect(5, 40, 212, 1);
        QTest::newRow("Line5") << QRect(216, 13, 1, 28);
        QTest::newRow("Line6") << QRect(67, 53, 150, 1);
        QTest::newRow("Line7") << QRect(216, 53, 1, 20);
        QTest::newRow("Line8") << QRect(5, 53, 12, 1);
        QTest::newRow("Line9") << QRect(5, 53, 1, 20);
    }

    void linesLieAtTheirPlaces() {
        QFETCH(QRect, line);
        Fixture f;
        f.folder.Write("nittei.txt", NumberedLines(183));
        QVERIFY(f.form->Load());
        const QImage image = f.form->grab().toImage();
        const QColor textColour = f.form->palette().color(QPalette::WindowText);
        for (int y = line.top(); y <= line.bottom(); ++y)
            for (int x = line.left(); x <= line.right(); ++x)
                QCOMPARE(image.pixelColor(x, y), textColour);
        const bool across = line.height() == 1;
        const QPoint middle = line.center();
        const QPoint beside = across ? QPoint(0, 1) : QPoint(1, 0);
        QVERIFY(image.pixelColor(middle - beside) != textColour);
        QVERIFY(image.pixelColor(middle + beside) != textColour);
    }

    // At any scale, each line is as thick as every other, in whole device pixels, and lines
    // that meet at a corner meet exactly. Run at 1, 1.25, 1.5, 1.75 and 2 (QT_SCALE_FACTOR).
    void linesHaveOneThicknessAtThisScale() {
        Fixture f;
        f.folder.Write("nittei.txt", NumberedLines(183));
        QVERIFY(f.form->Load());
        const QImage image = f.form->grab().toImage();
        const qreal ratio = f.form->devicePixelRatioF();
        const int thickness = std::max(1, static_cast<int>(std::floor(ratio)));
        const QColor textColour = f.form->palette().color(QPalette::WindowText);
        const auto device = [ratio](int v) { return static_cast<int>(std::lround(v * ratio)); };
        // Each line's middle, in logical pixels, and whether it runs across.
        const struct {
            const char *name;
            QPoint middle;
            bool across;
        } lines[] = {
            {"Line1", {132, 13}, true},  {"Line2", {9, 13}, true},    {"Line3", {5, 27}, false},
            {"Line4", {110, 40}, true},  {"Line5", {216, 27}, false}, {"Line6", {140, 53}, true},
            {"Line7", {216, 63}, false}, {"Line8", {11, 53}, true},   {"Line9", {5, 63}, false}};
        for (const auto &line : lines) {
            const QPoint at(device(line.middle.x()), device(line.middle.y()));
            int count = 0;
            for (int step = -4; step <= 4; ++step) {
                const QPoint pixel = line.across ? at + QPoint(0, step) : at + QPoint(step, 0);
                count += image.pixelColor(pixel) == textColour ? 1 : 0;
            }
            QVERIFY2(count == thickness, qPrintable(u"%1 is %2 device pixels thick at %3"_s
                                                        .arg(QLatin1StringView(line.name))
                                                        .arg(count)
                                                        .arg(ratio)));
        }
        // Each corner is covered, and nothing of either line lies beyond it: not left of or
        // above a left or top edge, not right of or below a right or bottom one.
        const struct {
            QPoint corner;
            bool right, bottom; // which edges of its frame meet there
        } corners[] = {{{5, 13}, false, false},  {{5, 40}, false, true},  {{216, 40}, true, true},
                       {{216, 13}, true, false}, {{5, 53}, false, false}, {{216, 53}, true, false}};
        for (const auto &c : corners) {
            const QPoint at(device(c.corner.x()), device(c.corner.y()));
            QCOMPARE(image.pixelColor(at), textColour);
            const QPoint across(c.right ? at.x() + thickness : at.x() - 1, at.y());
            const QPoint along(at.x(), c.bottom ? at.y() + thickness : at.y() - 1);
            QVERIFY2(image.pixelColor(across) != textColour &&
                         image.pixelColor(along) != textColour,
                     qPrintable(QString(u"a line sticks out at (%1, %2) at %3"_s)
                                    .arg(c.corner.x())
                                    .arg(c.corner.y())
                                    .arg(ratio)));
        }
    }

    // The list's frame is whole: its top row is not covered by the "Schedule" heading's box,
    // whose bottom row it shares.
    void theListFrameIsWholeUnderItsHeading() {
        Fixture f;
        f.folder.Write("nittei.txt", NumberedLines(183));
        QVERIFY(f.form->Load());
        const QImage image = f.form->grab().toImage();
        const QRect heading = f.Control<QLabel>("Label1_1")->geometry();
        const int top = f.List1()->geometry().top();
        QCOMPARE(heading.bottom(), top);
        const QColor frame = image.pixelColor(150, top);
        QVERIFY(frame != Bgr(0x00C0FFC0));
        for (int x = heading.left(); x <= heading.right(); ++x)
            QCOMPARE(image.pixelColor(x, top), frame);
    }

    void rendersColoursAndFrameLines() {
        Fixture f;
        f.folder.Write("nittei.txt", NumberedLines(183));
        QVERIFY(f.form->Load());
        f.form->show();
        const QImage image = f.form->grab().toImage();
        QCOMPARE(image.pixelColor(2, 2), Bgr(0x00C0FFC0));     // window
        QCOMPARE(image.pixelColor(150, 150), Bgr(0x00FFFFC0)); // inside the list, below rows
        QCOMPARE(image.pixelColor(14, 13), Bgr(0x00C0FFC0));   // the gap for "Today"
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
        f.List1()->addItem(u"left over from before"_s);
        f.Control<QLabel>("Label1_0")->setText(u"something else"_s);
        f.form->ApplyScheduleView(view);
        QCOMPARE(f.Label2()->text(), u"今日の試合"_s);
        QCOMPARE(f.Control<QLabel>("Label1_0")->text(), u"Today"_s);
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
        QTest::newRow("before") << 2009 << 4 << 6 << "期間外です。" << QStringList{u"E0"_s, u"E1"_s}
                                << 183;
        QTest::newRow("inside") << 2009 << 5 << 1 << "E24" << QStringList{u"E24"_s, u"E25"_s}
                                << 159;
        QTest::newRow("last day") << 2009 << 10 << 6 << "E182" << QStringList{u"終了"_s} << 1;
        QTest::newRow("after") << 2026 << 12 << 12 << "期間外です。" << QStringList{u"終了"_s} << 1;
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

    // Out of reach on this screen (the offscreen platform's, 800 x 800 pixels), the window is
    // moved fully onto it; with no place saved it keeps its own.
    void aPlaceOutOfReachIsMovedOntoTheScreen_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QPoint>("place");
        QTest::newRow("far left and up") << " -99990 \r\n-99990 \r\n" << QPoint(0, 0);
        QTest::newRow("beyond any screen") << " 1E+30 \r\n 1E+30 \r\n" << QPoint(570, 605);
        QTest::newRow("a sliver at the bottom right") << " 11400 \r\n 11400 \r\n"
                                                      << QPoint(570, 605); // 760 px
        QTest::newRow("just past the right edge") << " 0 \r\n 12000 \r\n" << QPoint(570, 0);
        QTest::newRow("title bar above the screen") << "-150 \r\n 1500 \r\n" << QPoint(100, 0);
        QTest::newRow("missing") << "" << QPoint(30, 45);
        QTest::newRow("one number") << " 15 \r\n" << QPoint(30, 45);
    }

    void aPlaceOutOfReachIsMovedOntoTheScreen() {
        QFETCH(QString, file);
        QFETCH(QPoint, place);
        Fixture f;
        QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 800, 800));
        f.folder.Write("nittei.txt", NumberedLines(183));
        if (!file.isEmpty())
            f.folder.Write("ichi.txt", file.toStdString());
        f.form->move(30, 45);
        QVERIFY(f.form->Load());
        QCOMPARE(f.form->pos(), place);
        QVERIFY(QRect(0, 0, 800, 800).contains(f.form->frameGeometry()));
        QVERIFY(f.failures.empty());
    }

    // Run with two screens of different sizes side by side (see tests/window/CMakeLists.txt).
    void aPlaceOutOfReachMovesOntoTheNearestOfTwoScreens_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QPoint>("place");
        // The left screen is 1280 x 1024, the right one 1024 x 768 from x = 1280.
        QTest::newRow("on the right screen") << " 1500 \r\n 22500 \r\n" << QPoint(1500, 100);
        QTest::newRow("across both screens") << " 1500 \r\n 17700 \r\n" << QPoint(1180, 100);
        QTest::newRow("below the right screen, beside the left one") << " 12000 \r\n 22500 \r\n"
                                                                     << QPoint(1500, 573);
        QTest::newRow("a sliver of the right screen") << " 10500 \r\n 34200 \r\n"
                                                      << QPoint(2074, 573);
        QTest::newRow("far right") << " 1500 \r\n 999000 \r\n" << QPoint(2074, 100);
        QTest::newRow("left of the left screen") << " 16500 \r\n-15000 \r\n" << QPoint(0, 829);
    }

    void aPlaceOutOfReachMovesOntoTheNearestOfTwoScreens() {
        if (QGuiApplication::screens().size() != 2)
            QSKIP("needs the two-screen configuration");
        QFETCH(QString, file);
        QFETCH(QPoint, place);
        Fixture f;
        f.folder.Write("nittei.txt", NumberedLines(183));
        f.folder.Write("ichi.txt", file.toStdString());
        QVERIFY(f.form->Load());
        QCOMPARE(f.form->pos(), place);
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
        QCOMPARE(f.Label2()->text(), u"changed"_s);
        QCOMPARE(f.List1()->currentRow(), 0);
        QVERIFY(f.failures.empty());
    }

    void doubleClickAfterMidnightMovesToTheNewDay() {
        Fixture f;
        f.folder.Write("nittei.txt", NumberedLines(183));
        QVERIFY(f.form->Load());
        QCOMPARE(f.Label2()->text(), u"E24"_s);
        f.today = 2009y / May / 2;
        f.DoubleClickToday();
        QCOMPARE(f.Label2()->text(), u"E25"_s);
        QCOMPARE(f.List1()->item(0)->text(), u"E25"_s);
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
        QCOMPARE(schedule::FailureNumber(f.failures[0].kind), number);
        QCOMPARE(f.failures[0].file, f.folder / "nittei.txt");
        QCOMPARE(f.Label2()->text(), u"Today Game"_s);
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
        QCOMPARE(f.failures[0].kind, FailureKind::FileNotFound);
    }

    void failedSaveOnCloseIsReportedAndKeepsTheWindow() {
        Fixture f;
        f.folder.Write("nittei.txt", NumberedLines(183));
        QVERIFY(f.form->Load());
        f.form->show();
        std::filesystem::remove_all(f.folder.path());
        QVERIFY(!f.form->close());
        QCOMPARE(f.failures.size(), 1u);
        QCOMPARE(f.failures[0].kind, FailureKind::CannotWrite);
        QCOMPARE(f.failures[0].file, f.folder / "ichi.txt");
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
        g.form = std::make_unique<Form1>(
            g.folder.path(), failing,
            [&g](const Failure &failure, QWidget *) { g.failures.push_back(failure); });
        QVERIFY(!g.form->Load());
        QCOMPARE(g.failures.size(), 1u);
        QCOMPARE(schedule::FailureNumber(g.failures[0].kind), number);
        if (thrown == 1)
            QCOMPARE(g.failures[0].detail, std::string("clock unreadable"));
    }

    // At the session's end the place is saved as on closing. A failed save is shown only where
    // the session manager lets the program ask the user, and written to standard error where
    // not; either way the program goes on, for the session manager ends it.
    void sessionEndSavesThePlace_data() {
        QTest::addColumn<bool>("saveFails");
        QTest::addColumn<bool>("mayAsk");
        QTest::newRow("saved") << false << true;
        QTest::newRow("fails, the user may be asked") << true << true;
        QTest::newRow("fails, the user may not be asked") << true << false;
    }

    void sessionEndSavesThePlace() {
        QFETCH(bool, saveFails);
        QFETCH(bool, mayAsk);
        Fixture f;
        f.folder.Write("nittei.txt", NumberedLines(183));
        QVERIFY(f.form->Load());
        f.form->show();
        f.form->move(120, 75);
        if (saveFails)
            std::filesystem::create_directory(f.folder / "ichi.txt");
        int asked = 0;
        const StandardErrorCapture errors;
        QTimer::singleShot(0, [&] {
            f.form->SaveBeforeSessionEnds([&] {
                ++asked;
                return mayAsk;
            });
            QTimer::singleShot(50, [] { QCoreApplication::exit(7); });
        });
        QCOMPARE(QCoreApplication::exec(), 7); // the program went on
        QVERIFY(f.form->isVisible());
        if (!saveFails) {
            QCOMPARE(f.folder.Read("ichi.txt"), std::string(" 1125 \r\n 1800 \r\n"));
            QCOMPARE(asked, 0);
            QVERIFY(f.failures.empty());
            return;
        }
        QCOMPARE(asked, 1);
        QCOMPARE(f.failures.size(), mayAsk ? 1u : 0u);
        QCOMPARE(errors.Text().contains(u"Error 75"_s), !mayAsk);
        if (mayAsk)
            QCOMPARE(f.reportedFor.at(0), f.form.get());
    }

    void entriesAreShownAsWritten() {
        Fixture f;
        f.form->ApplyScheduleView({0, false, "<b>太字</b> &amp;", {"<i>x</i>"}});
        f.form->show();
        QCOMPARE(f.Label2()->textFormat(), Qt::PlainText);
        QCOMPARE(f.Label2()->text(), u"<b>太字</b> &amp;"_s);
        QCOMPARE(f.List1()->item(0)->text(), u"<i>x</i>"_s);
        QCOMPARE(ToolTipText(RowToolTip(f, 0)), u"<i>x</i>"_s);
        QVERIFY(ToolTipText(TodaysToolTip(f)).startsWith(u"<b>太字</b> &amp;"_s));
    }

    void keyboardRefreshesAsTheDoubleClickDoes() {
        Fixture f;
        f.folder.Write("nittei.txt", NumberedLines(183));
        QVERIFY(f.form->Load());
        f.form->show();
        QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
        f.form->move(300, 200);
        f.today = 2009y / May / 2;
        QTest::keyClick(f.form.get(), Qt::Key_F5);
        QCOMPARE(f.folder.Read("ichi.txt"), std::string(" 3000 \r\n 4500 \r\n"));
        QCOMPARE(f.Label2()->text(), u"E25"_s);
        QVERIFY(f.failures.empty());

        // A failure after the save, as after a double-click.
        f.form->move(60, 30);
        std::filesystem::remove(f.folder / "nittei.txt");
        QTest::keyClick(f.form.get(), Qt::Key_F5);
        QCOMPARE(f.folder.Read("ichi.txt"), std::string(" 450 \r\n 900 \r\n"));
        QCOMPARE(f.failures.size(), 1u);
        QCOMPARE(f.failures[0].kind, FailureKind::FileNotFound);
    }

    void closeKeysCloseAndSaveThePlace_data() {
        QTest::addColumn<QKeySequence>("keys");
        QTest::newRow("Ctrl+W") << QKeySequence(Qt::CTRL | Qt::Key_W);
        QTest::newRow("Ctrl+Q") << QKeySequence(Qt::CTRL | Qt::Key_Q);
        QTest::newRow("Ctrl+F4") << QKeySequence(Qt::CTRL | Qt::Key_F4);
    }

    void closeKeysCloseAndSaveThePlace() {
        QFETCH(QKeySequence, keys);
        Fixture f;
        f.folder.Write("nittei.txt", NumberedLines(183));
        QVERIFY(f.form->Load());
        f.form->show();
        QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
        f.form->move(120, 75);
        QTest::keySequence(f.form.get(), keys);
        QVERIFY(!f.form->isVisible());
        QCOMPARE(f.folder.Read("ichi.txt"), std::string(" 1125 \r\n 1800 \r\n"));
    }

    // The menu, in English and in Japanese: refresh as a double-click would, and open the
    // schedule file in the user's application, or say that none could.
    void contextMenuRefreshesAndOpensTheScheduleFile_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("noProgram");
        QTest::newRow("en") << "en_US"
                            << QStringList{u"&Refresh\tF5"_s, u"&Open the schedule file"_s}
                            << "No program to open the schedule file";
        QTest::newRow("ja") << "ja_JP"
                            << QStringList{u"最新の情報に更新(&R)\tF5"_s,
                                           u"予定表ファイルを開く(&O)"_s}
                            << "を開くプログラムが見つかりません";
    }

    void contextMenuRefreshesAndOpensTheScheduleFile() {
        QFETCH(QString, locale);
        QFETCH(QStringList, items);
        QFETCH(QString, noProgram);
        const Translations translations{QLocale(locale)};
        Fixture f;
        f.folder.Write("nittei.txt", NumberedLines(183));
        QVERIFY(f.form->Load());
        f.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
        QList<QAction *> actions;
        const auto openMenu = [&] {
            QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(100, 60),
                                    f.form->mapToGlobal(QPoint(100, 60)));
            QApplication::sendEvent(f.form.get(), &event);
        };
        WithModal(openMenu, [&](QWidget *menu) {
            QStringList shown;
            for (QAction *action : menu->actions()) {
                actions.append(action);
                shown.append(action->text() + (action->shortcut().isEmpty()
                                                   ? QString()
                                                   : u"\t"_s + action->shortcut().toString()));
            }
            QCOMPARE(shown, items);
        });
        QCOMPARE(actions.size(), 2);

        f.form->move(60, 30);
        f.today = 2009y / May / 2;
        actions[0]->trigger();
        QCOMPARE(f.Label2()->text(), u"E25"_s);
        QCOMPARE(f.folder.Read("ichi.txt"), std::string(" 450 \r\n 900 \r\n"));

        actions[1]->trigger();
        QCOMPARE(f.opened, std::vector<std::filesystem::path>{f.folder / "nittei.txt"});
        f.openSucceeds = false;
        WithModal([&] { actions[1]->trigger(); },
                  [&](QWidget *box) {
                      const QString text = static_cast<QMessageBox *>(box)->text();
                      QVERIFY2(text.contains(noProgram), qPrintable(text));
                      QVERIFY(text.contains(FailureMessage::ShownPath(f.folder / "nittei.txt")));
                  });
        QVERIFY(f.failures.empty());
        QVERIFY(f.form->isVisible()); // the program goes on
    }

    // Entries read whole: as a tooltip over today's label and each row, and as what a screen
    // reader reads; an overlong entry up to 1000 characters. Today's entry shows what fits of it
    // and "…", in its own box.
    void entriesReadWholeAsTooltips() {
        Fixture f;
        const std::string longEntry =
            "7/24(金) オールスター第1戦 札幌ドーム 18:00 試合開始 雨天中止の場合は翌日に順延";
        const std::string overlong = std::string(5000, 'x');
        std::string emoji;
        for (int i = 0; i < 3000; ++i)
            emoji += "\xF0\x9F\x98\x80"; // U+1F600, two UTF-16 units
        f.form->ApplyScheduleView({0, false, longEntry, {longEntry, "", overlong, emoji}});
        const QString entry = QString::fromStdString(longEntry);
        const QString shown = f.Label2()->text();
        QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
        QVERIFY(entry.startsWith(shown.chopped(1)));
        QVERIFY(f.Label2()->fontMetrics().horizontalAdvance(shown) <=
                f.Label2()->contentsRect().width());
        QCOMPARE(f.Label2()->geometry(), QRect(8, 24, 209, 17));
        QCOMPARE(f.Label2()->accessibleName(), entry);
        f.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
        QVERIFY(ToolTipText(TodaysToolTip(f)).startsWith(entry));
        QCOMPARE(ToolTipText(RowToolTip(f, 0)), entry);
        QCOMPARE(RowToolTip(f, 1), QString());
        const QString cut = QString(1000, u'x') + QChar(0x2026);
        QCOMPARE(f.List1()->item(2)->text(), cut);
        QCOMPARE(ToolTipText(RowToolTip(f, 2)), cut);
        const QString emojiRow = f.List1()->item(3)->text();
        QVERIFY(emojiRow.size() <= 1001);
        QVERIFY(!emojiRow.chopped(1).back().isHighSurrogate());
        QCOMPARE(emojiRow.chopped(1), QString::fromStdString(emoji).left(emojiRow.size() - 1));
        QCOMPARE(f.List1()->item(0)->text(), entry);
        QCOMPARE(f.List1()->accessibleName(), u"Schedule"_s);

        // An entry that fits is shown whole, with no "…".
        f.form->ApplyScheduleView({0, false, "5/1(金) 札幌戦", {}});
        QCOMPARE(f.Label2()->text(), u"5/1(金) 札幌戦"_s);
    }

    // A tooltip holds a short entry on one line and wraps only one wider than half the screen,
    // at that width; it opens next to the pointer. Run at a scale of 1 and of 2.
    void toolTipsKeepShortEntriesOnOneLineAndOpenByThePointer_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("wraps");
        QTest::newRow("a short row") << u"4/9(木) 仙台戦 18:00 敵地"_s << false;
        QTest::newRow("a long entry")
            << u"7/24(金) オールスター第1戦 札幌ドーム 18:00 試合開始 雨天中止の場合は翌日に順延 "
               "チケットの払い戻しは球場窓口にて受け付けます"_s
            << true;
    }

    void toolTipsKeepShortEntriesOnOneLineAndOpenByThePointer() {
        QFETCH(QString, entry);
        QFETCH(bool, wraps);
        Fixture f;
        f.form->ApplyScheduleView({0, false, entry.toStdString(), {entry.toStdString()}});
        f.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
        const int half = f.form->screen()->availableGeometry().width() / 2;
        const QFontMetrics metrics(QToolTip::font());
        // The row's tooltip, then today's, which adds a line that says how to refresh.
        const QRect firstRow = f.List1()->visualItemRect(f.List1()->item(0));
        for (QWidget *under : {f.List1()->viewport(), static_cast<QWidget *>(f.Label2())}) {
            const bool today = under == f.Label2();
            const QPoint point = today ? QPoint(100, 8) : firstRow.center();
            const QPoint pointer = under->mapToGlobal(point);
            QHelpEvent rest(QEvent::ToolTip, point, pointer);
            QApplication::sendEvent(under, &rest);
            QWidget *tip = nullptr;
            QTRY_VERIFY((tip = ShownToolTip()) != nullptr);
            const QRect shown = tip->geometry();
            QVERIFY2(shown.width() <= half + 20, qPrintable(QString::number(shown.width())));
            if (wraps)
                QVERIFY(shown.height() > 2 * metrics.lineSpacing());
            else if (!today) // the hint may be wider than half a small screen
                QVERIFY2(shown.height() < 2 * metrics.lineSpacing(),
                         qPrintable(QString::number(shown.height())));
            // Beside the pointer: right of it, or where the screen ends there, left of it.
            QVERIFY(std::abs(shown.top() - pointer.y()) < 40);
            QVERIFY(std::abs(shown.left() - pointer.x()) < 40 ||
                    std::abs(shown.right() - pointer.x()) < 40);
            QToolTip::hideText();
            QTRY_VERIFY(ShownToolTip() == nullptr);
        }
    }

    // The menu key and Shift+F10 open the menu below today's entry, or below the selected row
    // when the list has the focus, with its first item chosen.
    void keyboardMenuOpensAtTodaysEntryOrTheSelectedRow() {
        Fixture f;
        f.folder.Write("nittei.txt", NumberedLines(183));
        QVERIFY(f.form->Load());
        f.form->show();
        QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
        const auto menuAt = [&](const std::function<void()> &open) {
            QPoint place;
            WithModal(open, [&](QWidget *menu) {
                place = menu->geometry().topLeft();
                QCOMPARE(static_cast<QMenu *>(menu)->activeAction(), menu->actions().at(0));
            });
            return place;
        };
        const auto shiftF10 = [&] {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10, Qt::ShiftModifier);
        };
        const auto menuKey = [&] {
            QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(), QPoint());
            QApplication::sendEvent(QApplication::focusWidget(), &event);
        };
        const QPoint belowToday = f.Label2()->mapToGlobal(f.Label2()->rect().bottomLeft());
        QVERIFY((menuAt(shiftF10) - belowToday).manhattanLength() <= 2);
        QVERIFY((menuAt(menuKey) - belowToday).manhattanLength() <= 2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(f.List1(), Qt::Key_Down);
        QTest::keyClick(f.List1(), Qt::Key_Down);
        const QPoint belowRow = f.List1()->viewport()->mapToGlobal(
            f.List1()->visualItemRect(f.List1()->item(2)).bottomLeft());
        QVERIFY((menuAt(shiftF10) - belowRow).manhattanLength() <= 2);
        QVERIFY((menuAt(menuKey) - belowRow).manhattanLength() <= 2);
    }

    // After every refresh the keyboard focus is on today's entry, where a screen reader speaks it
    // (what it speaks is tested end to end, with Orca).
    void everyRefreshLeavesTheFocusOnTodaysEntry() {
        Fixture f;
        f.folder.Write("nittei.txt", NumberedLines(183));
        QVERIFY(f.form->Load());
        f.form->show();
        QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
        f.List1()->setFocus();
        QTest::keyClick(f.List1(), Qt::Key_Down);
        QTest::keyClick(f.List1(), Qt::Key_F5);
        QCOMPARE(QApplication::focusWidget(), f.Label2());
        QCOMPARE(f.List1()->currentRow(), 0);
        f.List1()->setFocus();
        f.DoubleClickToday();
        QCOMPARE(QApplication::focusWidget(), f.Label2());
    }

    // A window manager's maximize or full screen leaves the fixed window as it is.
    void maximizeAndFullScreenLeaveTheWindowAsItIs() {
        Fixture f;
        f.folder.Write("nittei.txt", NumberedLines(183));
        QVERIFY(f.form->Load());
        f.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
        f.form->move(120, 75);
        for (const Qt::WindowState state : {Qt::WindowMaximized, Qt::WindowFullScreen}) {
            f.form->setWindowState(state);
            QCOMPARE(f.form->windowState(), Qt::WindowNoState);
            QCOMPARE(f.form->size(), QSize(222, 167));
            QCOMPARE(f.form->pos(), QPoint(120, 75));
        }
        QCOMPARE(f.form->maximumSize(), f.form->size());
    }

    // An entry shows at most 1,000 characters (UTF-16 units), then "…"; a cut never splits a
    // character made of two units.
    void entriesAreCutAfter1000Characters_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("shown");
        const QString emoji = u"\U0001F600"_s; // two units
        const QString ellipsis(QChar(0x2026));
        QTest::newRow("1000 Japanese characters") << QString(1000, u'あ') << QString(1000, u'あ');
        QTest::newRow("1001 Japanese characters")
            << QString(1001, u'あ') << QString(1000, u'あ') + ellipsis;
        QTest::newRow("far more letters") << QString(5000, u'x') << QString(1000, u'x') + ellipsis;
        QTest::newRow("pairs up to the cut")
            << emoji.repeated(3000) << emoji.repeated(500) + ellipsis;
        QTest::newRow("a pair across the cut")
            << u"x"_s + emoji.repeated(1000) << u"x"_s + emoji.repeated(499) + ellipsis;
    }

    void entriesAreCutAfter1000Characters() {
        QFETCH(QString, entry);
        QFETCH(QString, shown);
        Fixture f;
        f.form->ApplyScheduleView({0, false, "", {entry.toStdString()}});
        QCOMPARE(f.List1()->item(0)->text(), shown);
        f.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
        QCOMPARE(ToolTipText(RowToolTip(f, 0)), shown);
    }

    // Today's entry says how to refresh, in its tooltip and to a screen reader, and only today's
    // entry offers refreshing as its action.
    void onlyTodaysEntryOffersRefresh() {
        Fixture f;
        f.folder.Write("nittei.txt", NumberedLines(183));
        QVERIFY(f.form->Load());
        f.form->show();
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
        QCOMPARE(accessible("Label2")->role(), QAccessible::StaticText);
        QCOMPARE(accessible("List1")->text(QAccessible::Name), u"Schedule"_s);
    }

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

    // Every failure's message names the file and says what to do, in the user's language, with
    // the error number as it always was.
    void failureMessagesInTheUsersLanguage_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("failure"); // index into the table of failureMessages()
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("neverSaid"); // advice that cannot be followed; empty: none
        const std::filesystem::path folder = "/p";
        const struct {
            const char *en;
            const char *ja;
            const char *neverSaid = "";
        } rows[] = {
            {"Error 53\n\nCannot find the schedule file \"/p/nittei.txt\".\nPut nittei.txt in "
             "the program's folder \"/p\"",
             "エラー 53\n\n予定表ファイル「/p/nittei.txt」が見つかりません。\nnittei.txt "
             "をプログラムのフォルダー「/p」"},
            {"Error 75\n\nCannot read the file \"/p/nittei.txt\": Permission denied.",
             "エラー 75\n\nファイル「/p/nittei.txt」を読み込めません"},
            {"Error 75\n\nCannot save the window's place in the file \"/p/ichi.txt\": Permission "
             "denied.\nThe window's place was not saved; it opens where it was last saved.\nKeep "
             "the program in a folder you can write to",
             "エラー 75\n\nウィンドウの位置をファイル「/p/ichi.txt」に保存できません"},
            {"No space left on device.\nThe window's place was not saved; it opens where it was "
             "last saved.\nFree some space on the disk",
             "ディスクの空き容量を増やしてください", "close the window again"},
            {"Read-only file system.\nThe window's place was not saved; it opens where it was "
             "last saved.\nThe disk is read-only",
             "読み取り専用", "make this folder writable"},
            {"Error 75\n\n\"/p/nittei.txt\" is not a plain file",
             "エラー 75\n\n「/p/nittei.txt」は通常のファイルではありません"},
            {"Error 75\n\nThe file \"/p/nittei.txt\" is larger than 16 MiB",
             "エラー 75\n\nファイル「/p/nittei.txt」は、このプログラムが読み込める上限の 16 MiB"},
            {"Error 75\n\nThe file \"/p/nittei.txt\" is not plain text",
             "エラー 75\n\nファイル「/p/nittei.txt」はテキストファイルではありません"},
            {"Error 75\n\nCannot read the file \"/p/nittei.txt\" as Shift_JIS: the system has no "
             "converter for it (Invalid argument).\nSave the file as UTF-8",
             "エラー 75\n\nファイル「/p/nittei.txt」を Shift_JIS として読み込めません"},
            {"Error 9\n\nThe schedule file \"/p/nittei.txt\" holds more than 366 entries.\nA "
             "comma outside double quotes",
             "エラー 9\n\n予定表ファイル「/p/nittei.txt」の項目が 366 件を超えています。"},
            {"Error 75\n\nCannot save the window's place in the file \"/p/ichi.txt\": another "
             "user owns it",
             "エラー 75\n\nウィンドウの位置をファイル「/p/ichi.txt」に保存できません。このファイル"
             "はほかのユーザーのもので",
             "make this folder writable"},
            {"Error 75\n\n\"/p/ichi.txt\" is a symbolic link that another user made.",
             "エラー 75\n\n「/p/ichi.txt」は、ほかのユーザーが作ったシンボリックリンクです。"},
            {"Error 7\n\nThere is not enough memory.", "エラー 7\n\nメモリが不足しています。"},
            {"Error 51\n\nSomething went wrong that the program did not expect: clock unreadable.",
             "エラー 51\n\n予期しないエラーが発生しました（clock unreadable）。"},
            {"Error 75\n\n\"/p/caf\uFFFD/nittei.txt\" is not a plain file",
             "エラー 75\n\n「/p/caf\uFFFD/nittei.txt」は通常のファイルではありません"},
        };
        static_assert(std::size(rows) == std::size(Failures));
        for (std::size_t i = 0; i < std::size(rows); ++i) {
            QTest::addRow("en %zu", i) << u"en_US"_s << int(i) << QString::fromUtf8(rows[i].en)
                                       << QString::fromUtf8(rows[i].neverSaid);
            QTest::addRow("ja %zu", i)
                << u"ja_JP"_s << int(i) << QString::fromUtf8(rows[i].ja) << QString();
        }
    }

    void failureMessagesInTheUsersLanguage() {
        QFETCH(QString, locale);
        QFETCH(int, failure);
        QFETCH(QString, words);
        QFETCH(QString, neverSaid);
        const Translations translations{QLocale(locale)};
        QCOMPARE(translations.japanese(), locale == u"ja_JP");
        const QString text = FailureMessage::Text(Failures[failure]);
        QVERIFY2(text.contains(words), qPrintable(text));
        if (!neverSaid.isEmpty())
            QVERIFY2(!text.contains(neverSaid), qPrintable(text));
    }

    // English comes first where the user's languages put it before Japanese.
    void languageFollowsTheUsersOrder_data() {
        QTest::addColumn<QStringList>("languages");
        QTest::addColumn<bool>("japanese");
        QTest::newRow("Japanese") << QStringList{u"ja-JP"_s, u"ja"_s} << true;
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

    // The platform is chosen from the environment, before any application exists; the offscreen
    // platform of this test is put back afterwards.
    void platformFollowsTheSession_data() {
        QTest::addColumn<QByteArray>("chosen"); // QT_QPA_PLATFORM before; empty: unset
        QTest::addColumn<QByteArray>("wayland");
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<QByteArray>("platform"); // QT_QPA_PLATFORM after; empty: unset
        QTest::newRow("wayland with XWayland") << QByteArray() << QByteArray("wayland-0")
                                               << QByteArray(":0") << QByteArray("xcb;wayland");
        QTest::newRow("wayland alone")
            << QByteArray() << QByteArray("wayland-0") << QByteArray() << QByteArray("wayland;xcb");
        QTest::newRow("X11 session")
            << QByteArray() << QByteArray() << QByteArray(":0") << QByteArray();
        QTest::newRow("user's choice stays") << QByteArray("wayland") << QByteArray("wayland-0")
                                             << QByteArray(":0") << QByteArray("wayland");
    }

    void platformFollowsTheSession() {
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
        ChoosePlatform();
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
