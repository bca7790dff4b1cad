// Form1 driven in-process on the offscreen platform: its controls, lines and colours, its
// refreshes, saves and failures, its menu, keys and tooltips.

#include "fonts.h"
#include "form1_fixture.h"
#include "translations.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QScopeGuard>
#include <QScrollBar>

#include <cerrno>
#include <cmath>
#include <fstream>
#include <iterator>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono;
using schedule::Failure;
using schedule::FailureKind;

class Form1Test : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Fonts::SubstituteJapaneseGothic(); }

    void init() { ClearPendingQuit(); }

    void windowHasItsCaptionAndFixedClientArea() {
        Fixture f;
        QCOMPARE(f.form->windowTitle(), u"Today's Vandro 2009"_s);
        QCOMPARE(f.form->size(), QSize(222, 167)); // 3330 x 2505 twips
        QCOMPARE(f.form->minimumSize(), f.form->maximumSize());
        QCOMPARE(f.form->palette().color(QPalette::Window), Bgr(0x00C0FFC0));
        QVERIFY(!f.form->windowIcon().isNull());
        QCOMPARE(f.form->windowIcon().availableSizes().value(0), QSize(32, 32));
    }

    // Each control in the layout's font, or a face that stands in for it, at its size or a little
    // less; its colours and places show in the rendered window (rendersColoursAndFrameLines,
    // linesLieAtTheirPlaces, theRingsAndLinesCoverNoCharacter).
    void controlsShowTheirTextAsLaidOut() {
        Fixture f;
        const struct {
            const char *name;
            double points;
            bool bold;
            const char *initialText; // nothing: the list
        } controls[] = {{"List1", 8.25, false, nullptr},
                        {"Label1_1", 8.25, false, "Schedule"},
                        {"Label2", 9, true, "Today Game"},
                        {"Label1_0", 8.25, false, "Today"}};
        for (const auto &c : controls) {
            auto *control = f.Control<QWidget>(c.name);
            QVERIFY2(control, c.name);
            QVERIFY(f.form->rect().contains(control->geometry()));
            // The layout's face, or the stand-in installed for it, asked for by its own name.
            QVERIFY2(control->font().family() == JapaneseFontFamily ||
                         QFont::substitutes(JapaneseFontFamily).contains(control->font().family()),
                     qPrintable(control->font().family()));
            // The layout's size, or a little less where the font's glyphs would not fit its box.
            QVERIFY2(control->font().pointSizeF() <= c.points &&
                         control->font().pointSizeF() >= c.points - 1,
                     qPrintable(QString::number(control->font().pointSizeF())));
            QCOMPARE(control->font().weight(), c.bold ? QFont::Bold : QFont::Normal);
            // The family is not on this machine; a face that covers Japanese stands in.
            const QString family = QFontInfo(control->font()).family();
            QVERIFY2(QFontDatabase::writingSystems(family).contains(QFontDatabase::Japanese),
                     qPrintable(family));
            auto *label = qobject_cast<QLabel *>(control);
            QCOMPARE(label != nullptr, c.initialText != nullptr);
            if (!label)
                continue;
            QCOMPARE(label->text(), QString::fromUtf8(c.initialText));
            QCOMPARE(label->textFormat(), Qt::PlainText);
            QVERIFY(!label->wordWrap());
            // Today's entry takes the focus, so that a screen reader speaks it; headings do not.
            QCOMPARE(label->focusPolicy(),
                     c.name == std::string_view("Label2") ? Qt::StrongFocus : Qt::NoFocus);
        }
    }

    void clickingARowLeavesExactlyThatRowSelected() {
        Fixture f;
        f.folder.Write("nittei.txt", NumberedLines(183));
        QVERIFY(f.form->Load());
        f.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.form.get(), Patience));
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
    // takes it. Each shows the focus as a ring in the focus's colour along its edge.
    void focusGoesFromTodaysEntryToTheListAndShows() {
        Fixture f;
        f.folder.Write("nittei.txt", NumberedLines(183));
        QVERIFY(f.form->Load());
        f.form->show();
        QVERIFY(QTest::qWaitForWindowActive(f.form.get(), Patience));
        QStringList focusable;
        for (QWidget *child : f.form->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (child->focusPolicy() != Qt::NoFocus)
                focusable.append(child->objectName());
        focusable.sort();
        QCOMPARE(focusable, QStringList({u"Label2"_s, u"List1"_s}));
        const QColor ring = f.List1()->palette().color(QPalette::Active, QPalette::Highlight);
        // A dark blue, dark against the pale window.
        QVERIFY2(ring.blue() > ring.red() && ring.blue() > ring.green() && ring.lightness() < 128,
                 qPrintable(ring.name()));
        // The outer edge of each ring, left of today's entry's box and of the list's rows, as the
        // screen shows it (not drawn anew for the test): a ring not repainted as the focus moves
        // away stays there.
        const auto ringShown = [&](QWidget *control) {
            Settle();
            QImage image = f.form->screen()->grabWindow(f.form->winId()).toImage();
            // The offscreen screen gives its picture unscaled at other scales: drawn anew there.
            if (image.width() != qRound(f.form->width() * f.form->devicePixelRatioF()))
                image = f.form->grab().toImage();
            const QPoint edge = control == f.List1()
                                    ? f.List1()->viewport()->mapTo(f.form.get(), QPoint(-2, 40))
                                    : control->geometry().topLeft() + QPoint(-1, 8);
            return image.pixelColor(edge * f.form->devicePixelRatioF()) == ring;
        };
        QCOMPARE(QApplication::focusWidget(), f.Label2());
        QVERIFY(ringShown(f.Label2()));
        QVERIFY(!ringShown(f.List1()));
        KeyClickWhereFocused(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.List1());
        QVERIFY(ringShown(f.List1()));
        QVERIFY(!ringShown(f.Label2()));
        KeyClickWhereFocused(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.Label2());
    }

    // No focus ring covers a character or a frame line, none is broken, each is twice as thick as
    // a line, and no character touches a ring or a frame line: the headings sit in their frames'
    // gaps, today's entry inside its ring, with each Japanese font Debian ships, at a size that
    // holds its tallest characters. Run at a scale of 1, 1.5 and 2.
    void theRingsAndLinesCoverNoCharacter_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("required");
        for (const JapaneseFont &font : JapaneseFonts)
            QTest::newRow(font.row) << font.family << font.installedByTheTests;
    }

    void theRingsAndLinesCoverNoCharacter() {
        QFETCH(QString, family);
        QFETCH(bool, required);
        if (!QFontDatabase::hasFamily(family)) {
            if (required)
                QFAIL(qPrintable(family + u" is not installed"_s));
            QSKIP("the font is not installed");
        }
        const FontInUse font(family);
        Fixture f;
        const std::string tall = "5/20(水) 横浜戦 18:00 本拠地（先発 髙橋・山﨑） gjpqy";
        QVERIFY(f.OpenWithEntries({tall, tall, "終了"}));
        QCOMPARE(QFontInfo(f.Label2()->font()).family(), family);
        // The layout's 9 points, or less where the face's characters are taller than the box
        // (Noto's parentheses reach far below the line, VL's at a scale of 2), but never as small
        // as the 6 points a fit may go down to.
        QVERIFY2(f.Label2()->font().pointSizeF() >= 7,
                 qPrintable(QString::number(f.Label2()->font().pointSizeF())));
        const QImage entryFocused = f.form->grab().toImage();
        f.List1()->setFocus();
        const QImage listFocused = f.form->grab().toImage();
        const qreal ratio = entryFocused.devicePixelRatio();
        const auto device = [ratio](const QRect &logical) {
            return QRectF(QPointF(logical.topLeft()) * ratio, QSizeF(logical.size()) * ratio)
                .toAlignedRect();
        };
        const QColor window = Bgr(0x00C0FFC0), base = Bgr(0x00FFFFC0), line = Qt::black;
        const QColor ring = f.List1()->palette().color(QPalette::Active, QPalette::Highlight);
        const auto pixels = [](const QImage &image, const QRect &area, auto keep) {
            QList<QPoint> found;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    if (keep(image.pixelColor(x, y)))
                        found.append(QPoint(x, y));
            return found;
        };
        const auto touching = [](const QList<QPoint> &a, const QList<QPoint> &b) {
            for (const QPoint &p : a)
                for (const QPoint &q : b)
                    if (std::abs(p.x() - q.x()) <= 1 && std::abs(p.y() - q.y()) <= 1)
                        return true;
            return false;
        };

        // Today's entry: its ring, on its box and in the room the frame leaves above and left of
        // it, is whole and is all that differs; its text keeps clear of it.
        const QRect entry = device(f.Label2()->geometry());
        const QRect around = device(f.Label2()->geometry().adjusted(-3, -3, 0, 0));
        QList<QPoint> ringPixels;
        for (int y = around.top(); y <= around.bottom(); ++y)
            for (int x = around.left(); x <= around.right(); ++x) {
                if (entryFocused.pixelColor(x, y) == listFocused.pixelColor(x, y))
                    continue;
                QCOMPARE(listFocused.pixelColor(x, y), window); // the ring covers nothing
                QCOMPARE(entryFocused.pixelColor(x, y), ring);
                ringPixels.append(QPoint(x, y));
            }
        QVERIFY(!ringPixels.isEmpty());
        QRect ringBox;
        for (const QPoint &p : ringPixels)
            ringBox |= QRect(p, QSize(1, 1));
        for (int x = ringBox.left(); x <= ringBox.right(); ++x) {
            QCOMPARE(entryFocused.pixelColor(x, ringBox.top()), ring);
            QCOMPARE(entryFocused.pixelColor(x, ringBox.bottom()), ring);
        }
        for (int y = ringBox.top(); y <= ringBox.bottom(); ++y) {
            QCOMPARE(entryFocused.pixelColor(ringBox.left(), y), ring);
            QCOMPARE(entryFocused.pixelColor(ringBox.right(), y), ring);
        }
        // Twice as thick as the frame lines: two device pixels, four from a scale of 2.
        const int thickness = 2 * std::max(1, static_cast<int>(std::floor(ratio)));
        for (int k = 0; k <= thickness; ++k) {
            QCOMPARE(entryFocused.pixelColor(ringBox.center().x(), ringBox.top() + k) == ring,
                     k < thickness);
            QCOMPARE(entryFocused.pixelColor(ringBox.left() + k, ringBox.center().y()) == ring,
                     k < thickness);
        }
        const QList<QPoint> entryInk =
            pixels(listFocused, entry, [&](const QColor &c) { return c != window && c != line; });
        QVERIFY(!entryInk.isEmpty());
        QVERIFY2(!touching(entryInk, ringPixels), "the entry's text touches its ring");
        // A pixel of the window's colour between the ring and the frame lines round it.
        const QList<QPoint> framePixels = pixels(
            entryFocused, ringBox.adjusted(-2, -2, 2, 2), [&](const QColor &c) { return c == line; });
        QVERIFY2(!touching(framePixels, ringPixels), "today's ring touches the frame");

        // The list: its ring lies in a margin of its own around the rows, on nothing but that
        // margin. (The style marks the current row of a list with the focus in a way of its own.)
        const QRect list = device(f.List1()->geometry());
        const QRect rows = device(QRect(f.List1()->viewport()->mapTo(f.form.get(), QPoint(0, 0)),
                                        f.List1()->viewport()->size()));
        QList<QPoint> listRing;
        for (int y = list.top(); y <= list.bottom(); ++y)
            for (int x = list.left(); x <= list.right(); ++x) {
                if (rows.contains(x, y) ||
                    entryFocused.pixelColor(x, y) == listFocused.pixelColor(x, y))
                    continue;
                QCOMPARE(entryFocused.pixelColor(x, y), base);
                QCOMPARE(listFocused.pixelColor(x, y), ring);
                listRing.append(QPoint(x, y));
            }
        QVERIFY(!listRing.isEmpty());
        // The selected first row, in the ring's colour, has a gap of the list's own between them.
        const QList<QPoint> selection =
            pixels(listFocused, rows, [&](const QColor &c) { return c == ring; });
        QVERIFY(!selection.isEmpty());
        QVERIFY2(!touching(selection, listRing), "the list's ring touches its selected row");

        // The headings: clear of the frame lines they interrupt.
        const QRect whole = entryFocused.rect();
        const QList<QPoint> lines =
            pixels(entryFocused, whole, [&](const QColor &c) { return c == line; });
        for (const char *name : {"Label1_0", "Label1_1"}) {
            QRect heading = device(f.Control<QWidget>(name)->geometry());
            for (const QRect &below : {entry, list}) // a heading's box reaches under them
                if (heading.contains(heading.left(), below.top()))
                    heading.setBottom(below.top() - 1);
            const QList<QPoint> ink = pixels(
                listFocused, heading, [&](const QColor &c) { return c != window && c != line; });
            QVERIFY2(!ink.isEmpty(), name);
            QVERIFY2(!touching(ink, lines), name);
            QVERIFY2(!touching(ink, ringPixels), name);
        }
    }

    // The selected row is drawn strong, in the focus's colour, only while the list has the
    // focus; quiet, in a plainly different grey, while today's entry has it or the window is not
    // the active one, so that the eye goes to the focus. (Each is readable: contrastsStandClear.)
    void theSelectionIsStrongOnlyWhereTheFocusIs() {
        Fixture f;
        f.folder.Write("nittei.txt", NumberedLines(183));
        QVERIFY(f.form->Load());
        f.form->show();
        QVERIFY(QTest::qWaitForWindowActive(f.form.get(), Patience));
        const QPoint beyondText(150, f.List1()->visualItemRect(f.List1()->item(0)).center().y());
        const auto rowColour = [&] {
            return f.List1()->viewport()->grab().toImage().pixelColor(beyondText);
        };
        const QColor strong = f.List1()->palette().color(QPalette::Active, QPalette::Highlight);
        QCOMPARE(QApplication::focusWidget(), f.Label2());
        const QColor quiet = rowColour();
        // Told apart by lightness too, not by hue alone.
        QVERIFY2(ContrastRatio(strong, quiet) >= 1.5,
                 qPrintable(strong.name() + u" "_s + quiet.name()));
        QTest::keyClick(f.Label2(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.List1());
        QVERIFY2(Near(rowColour(), strong), qPrintable(rowColour().name()));

        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other, Patience));
        QVERIFY2(Near(rowColour(), quiet), qPrintable(rowColour().name()));
    }

    // The lines as drawn, in logical pixels at a scale of 1: each pixel of each line black, over
    // the labels (Line1 crosses "Today"'s box, Line4 the bottom row of today's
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
        const QColor black = Qt::black;
        for (int y = line.top(); y <= line.bottom(); ++y)
            for (int x = line.left(); x <= line.right(); ++x)
                QCOMPARE(image.pixelColor(x, y), black);
        const bool across = line.height() == 1;
        const QPoint middle = line.center();
        const QPoint beside = across ? QPoint(0, 1) : QPoint(1, 0);
        QVERIFY(image.pixelColor(middle - beside) != black);
        QVERIFY(image.pixelColor(middle + beside) != black);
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
        const QColor black = Qt::black;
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
                count += image.pixelColor(pixel) == black ? 1 : 0;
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
            QCOMPARE(image.pixelColor(at), black);
            const QPoint across(c.right ? at.x() + thickness : at.x() - 1, at.y());
            const QPoint along(at.x(), c.bottom ? at.y() + thickness : at.y() - 1);
            QVERIFY2(image.pixelColor(across) != black && image.pixelColor(along) != black,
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

    // A refresh replaces every row of the one before; the first row is selected, and a list
    // without rows selects none.
    void aRefreshReplacesTheRows_data() {
        QTest::addColumn<int>("items"); // the schedule file's, E0, E1, ...
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("todayText");
        QTest::addColumn<int>("rowCount");
        QTest::addColumn<QString>("lastRow");
        QTest::newRow("183 rows") << 183 << QDate(2009, 4, 7) << "E0" << 183 << "E182";
        QTest::newRow("one row") << 183 << QDate(2009, 10, 7) << "期間外です。" << 1 << "終了";
        QTest::newRow("no rows") << 100 << QDate(2009, 9, 5) << "" << 0 << "";
    }

    void aRefreshReplacesTheRows() {
        QFETCH(int, items);
        QFETCH(QDate, day);
        QFETCH(QString, todayText);
        QFETCH(int, rowCount);
        QFETCH(QString, lastRow);
        Fixture f;
        QVERIFY(f.Open(std::string(NumberedLines(366)).replace(0, 2, "left over")));
        f.folder.Write("nittei.txt", NumberedLines(items));
        f.today = year{day.year()} / day.month() / day.day();
        f.form->Refresh();
        QVERIFY(f.failures.empty());
        QCOMPARE(f.Label2()->text(), todayText);
        QCOMPARE(f.List1()->count(), rowCount);
        QCOMPARE(f.List1()->currentRow(), rowCount > 0 ? 0 : -1);
        QCOMPARE(f.List1()->selectedItems().size(), rowCount > 0 ? 1 : 0);
        if (rowCount > 0)
            QCOMPARE(f.List1()->item(rowCount - 1)->text(), lastRow);
        WAIT_COMPARE(f.List1()->verticalScrollBar()->isVisible(), rowCount == 183);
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
        f.folder.Write("ichi.txt", " 1500 \r\n 600 \r\n");
        QVERIFY(f.form->Load());
        QCOMPARE(f.form->pos(), QPoint(40, 100));
    }

    // Not whole on this screen (the offscreen platform's, 800 x 800 pixels), the window is moved
    // fully onto it; with no place saved it keeps its own.
    void aPlaceOutOfReachIsMovedOntoTheScreen_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QPoint>("place");
        QTest::newRow("far left and up") << " -99990 \r\n-99990 \r\n" << QPoint(0, 0);
        QTest::newRow("beyond any screen") << " 1E+30 \r\n 1E+30 \r\n" << QPoint(570, 605);
        QTest::newRow("a sliver at the bottom right") << " 11400 \r\n 11400 \r\n"
                                                      << QPoint(570, 605); // 760 px
        QTest::newRow("just past the right edge") << " 0 \r\n 12000 \r\n" << QPoint(570, 0);
        // Before the window manager frames it, the frame is guessed: a thin border each side
        // (230 pixels in all).
        QTest::newRow("partly off the right edge") << " 0 \r\n 10845 \r\n" << QPoint(570, 0);
        QTest::newRow("partly off the left edge") << " 1500 \r\n-600 \r\n" << QPoint(0, 100);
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
        if (place.x() + f.form->frameGeometry().width() <= 800)
            QVERIFY(QRect(0, 0, 800, 800).contains(f.form->frameGeometry()));
        QVERIFY(f.failures.empty());
    }

    // Run with two screens of different sizes side by side (see tests/window/CMakeLists.txt).
    void aPlaceOutOfReachMovesOntoTheNearestOfTwoScreens_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QPoint>("place");
        // The left screen is 1280 x 1024, the right one 1024 x 768 from x = 1280.
        QTest::newRow("on the right screen") << " 1500 \r\n 22500 \r\n" << QPoint(1500, 100);
        QTest::newRow("across both screens, more on the right one")
            << " 1500 \r\n 17700 \r\n" << QPoint(1280, 100);
        QTest::newRow("across both screens, more on the left one")
            << " 1500 \r\n 17100 \r\n" << QPoint(1280 - 230, 100);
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
        QVERIFY(QTest::qWaitForWindowExposed(f.form.get(), Patience));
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

    // The refresh waits for the double-click's second press to be let go over today's entry:
    // let go elsewhere, having slid off, it does nothing; a later single click neither.
    void aDoubleClickRefreshesWhenLetGoOverTodaysEntry() {
        Fixture f;
        QVERIFY(f.Open());
        QCOMPARE(f.Label2()->text(), u"E24"_s);
        f.today = 2009y / May / 2;
        QTest::mouseDClick(f.Label2(), Qt::LeftButton);
        QCOMPARE(f.Label2()->text(), u"E24"_s); // held
        QCOMPARE(f.folder.Read("ichi.txt"), std::string());
        QTest::mouseRelease(f.Label2(), Qt::LeftButton, {}, QPoint(-20, 5)); // slid off
        QTest::mouseClick(f.Label2(), Qt::LeftButton);
        QCOMPARE(f.Label2()->text(), u"E24"_s);
        QCOMPARE(f.folder.Read("ichi.txt"), std::string());
        QTest::mouseDClick(f.Label2(), Qt::LeftButton);
        QTest::mouseRelease(f.Label2(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(f.Label2()->text(), u"E25"_s);
        QVERIFY(!f.folder.Read("ichi.txt").empty());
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
        QVERIFY(f.Open());
        std::filesystem::create_directory(f.folder / "ichi.txt");
        QVERIFY(!f.form->close());
        QCOMPARE(f.failures.size(), 1u);
        QCOMPARE(f.failures[0].kind, FailureKind::NotRegularFile);
        QCOMPARE(f.failures[0].file, f.folder / "ichi.txt");
        QCOMPARE(f.reportedFor.at(0), f.form.get());
    }

    // The program's folder, moved while the window is open, is still where its files are read and
    // saved, though a new folder took its old name; removed, the user is told so.
    void theProgramsFolderIsFollowedWhereverItMoves() {
        Fixture f;
        QVERIFY(f.Open());
        const std::filesystem::path moved = f.folder.path().native() + " moved";
        std::filesystem::rename(f.folder.path(), moved);
        const TempFolder cleanUp(moved);
        std::filesystem::create_directory(f.folder.path());
        std::ofstream(moved / "nittei.txt", std::ios::binary) << "moved\r\n";
        f.today = 2009y / April / 7;
        f.form->move(120, 75);
        f.form->Refresh();
        QVERIFY(f.failures.empty());
        QCOMPARE(f.Label2()->text(), u"moved"_s);
        QCOMPARE(cleanUp.Read("ichi.txt"), std::string(" 1125 \r\n 1800 \r\n"));
        QCOMPARE(f.folder.FileCount(), 0);

        std::filesystem::remove_all(moved);
        QVERIFY(!f.form->close());
        QCOMPARE(f.failures.size(), 1u);
        QCOMPARE(f.failures[0].kind, FailureKind::ProgramFolderGone);
        QCOMPARE(f.failures[0].file, f.folder.path());
        QCOMPARE(f.folder.FileCount(), 0);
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
            schedule::Folder(g.folder.path()), failing,
            [&g](const Failure &failure, QWidget *) { g.failures.push_back(failure); });
        QVERIFY(!g.form->Load());
        QCOMPARE(g.failures.size(), 1u);
        QCOMPARE(schedule::FailureNumber(g.failures[0].kind), number);
        if (thrown == 1)
            QCOMPARE(g.failures[0].detail, std::string("clock unreadable"));
    }

    void entriesAreShownAsWritten() {
        Fixture f;
        QVERIFY(f.OpenWithEntries({"<b>太字</b> &amp;", "<i>x</i>"}));
        QCOMPARE(f.Label2()->textFormat(), Qt::PlainText);
        QCOMPARE(f.Label2()->text(), u"<b>太字</b> &amp;"_s);
        QCOMPARE(f.List1()->item(1)->text(), u"<i>x</i>"_s);
        QCOMPARE(ToolTipText(RowToolTip(f, 1)), u"<i>x</i>"_s);
        QVERIFY(ToolTipText(TodaysToolTip(f)).startsWith(u"<b>太字</b> &amp;"_s));
    }

    // Nothing from the file to the window cuts an entry at a NUL byte: it shows as U+FFFD, and what
    // follows it shows too, to the eye and to a screen reader.
    void aNulInAnEntryCutsNothing() {
        Fixture f;
        f.today = 2009y / April / 7;
        QVERIFY(f.Open("\xEF\xBB\xBF" + std::string("before\0after\r\n", 14) + NumberedLines(40)));
        const QString shown = u"before\uFFFDafter"_s;
        QCOMPARE(f.Label2()->text(), shown);
        QCOMPARE(f.Label2()->accessibleName(), shown);
        QCOMPARE(f.List1()->item(0)->text(), shown);
    }

    void keyboardRefreshesAsTheDoubleClickDoes() {
        Fixture f;
        f.folder.Write("nittei.txt", NumberedLines(183));
        QVERIFY(f.form->Load());
        f.form->show();
        QVERIFY(QTest::qWaitForWindowActive(f.form.get(), Patience));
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
        QVERIFY(QTest::qWaitForWindowActive(f.form.get(), Patience));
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
        QVERIFY(QTest::qWaitForWindowExposed(f.form.get(), Patience));
        QList<QAction *> actions;
        const auto openMenu = [&] {
            QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(100, 60),
                                    f.form->mapToGlobal(QPoint(100, 60)));
            QApplication::sendEvent(f.form.get(), &event);
        };
        QVERIFY(WithModal(openMenu, [&](QWidget *menu) {
            QStringList shown;
            for (QAction *action : menu->actions()) {
                actions.append(action);
                shown.append(action->text() + (action->shortcut().isEmpty()
                                                   ? QString()
                                                   : u"\t"_s + action->shortcut().toString()));
            }
            QCOMPARE(shown, items);
        }));
        QCOMPARE(actions.size(), 2);

        f.form->move(60, 30);
        f.today = 2009y / May / 2;
        actions[0]->trigger();
        QCOMPARE(f.Label2()->text(), u"E25"_s);
        QCOMPARE(f.folder.Read("ichi.txt"), std::string(" 450 \r\n 900 \r\n"));

        actions[1]->trigger();
        QCOMPARE(f.opened, std::vector<std::filesystem::path>{f.folder / "nittei.txt"});
        f.openSucceeds = false;
        QVERIFY(WithModal([&] { actions[1]->trigger(); },
                          [&](QWidget *box) {
                              const QString text = static_cast<QMessageBox *>(box)->text();
                              QVERIFY2(text.contains(noProgram), qPrintable(text));
                              QVERIFY(text.contains(
                                  QString::fromStdString((f.folder / "nittei.txt").native())));
                          }));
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
        QVERIFY(f.OpenWithEntries({longEntry, "", overlong, emoji}));
        const QString entry = QString::fromStdString(longEntry);
        const QString shown = f.Label2()->text();
        QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
        QVERIFY(entry.startsWith(shown.chopped(1)));
        QVERIFY(f.Label2()->fontMetrics().horizontalAdvance(shown) <=
                f.Label2()->contentsRect().width());
        QCOMPARE(f.Label2()->geometry(), QRect(8, 24, 209, 17));
        QCOMPARE(f.Label2()->accessibleName(), entry);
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
        f.folder.Write("nittei.txt", "5/1(金) 札幌戦\r\n");
        f.form->Refresh();
        QCOMPARE(f.Label2()->text(), u"5/1(金) 札幌戦"_s);
    }

    // A tooltip shown for the pointer stays while the pointer rests on its entry or on the tip
    // itself, however long (Qt's own goes after 10 s), and goes as the pointer moves to another
    // row or off both, with Escape or another key, or with a click.
    void aPointersTooltipStaysUntilDismissed() {
        Fixture f;
        QVERIFY(f.Open());
        QListWidget *list = f.List1();
        QWidget *viewport = list->viewport();
        const QRect row = list->visualItemRect(list->item(3));
        const auto show = [&] {
            QHelpEvent rest(QEvent::ToolTip, row.center(), viewport->mapToGlobal(row.center()));
            QApplication::sendEvent(viewport, &rest);
            QWidget *tip = nullptr;
            (void)QTest::qWaitFor([&] { return (tip = ShownToolTip()) != nullptr; });
            return tip;
        };
        // Moves sent straight to the widget the pointer is over, the cursor set to match.
        const auto moveTo = [](QWidget *over, QPoint global) {
            QCursor::setPos(global);
            QMouseEvent move(QEvent::MouseMove, over->mapFromGlobal(global), global, Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(over, &move);
        };
        const auto leave = [](QWidget *left) {
            QEvent leaving(QEvent::Leave);
            QApplication::sendEvent(left, &leaving);
        };

        QWidget *tip = show();
        QVERIFY(tip);
        moveTo(viewport, viewport->mapToGlobal(QPoint(row.right() - 5, row.center().y())));
        QVERIFY(ShownToolTip());
        moveTo(tip, tip->geometry().topLeft() + QPoint(5, 0)); // down onto the tip
        leave(viewport);
        moveTo(tip, tip->geometry().center());
        // At a fractional scale the window system may put the tip a pixel lower than asked: the
        // pixel between the entry and the tip still counts as on them.
        tip->move(tip->pos() + QPoint(0, 1));
        moveTo(tip, tip->geometry().topLeft() + QPoint(5, -1));
        QCOMPARE(ShownToolTip(), tip);
        moveTo(tip, tip->geometry().center());
        QTest::qWait(10500);
        QCOMPARE(ShownToolTip(), tip);
        moveTo(viewport, viewport->mapToGlobal(row.center())); // back on the row
        QCOMPARE(ShownToolTip(), tip);

        const QPoint otherRow = list->visualItemRect(list->item(6)).center();
        const struct {
            const char *name;
            std::function<void()> dismiss;
        } ways[] = {
            {"the pointer on another row",
             [&] { moveTo(viewport, viewport->mapToGlobal(otherRow)); }},
            {"the pointer off the tip",
             [&] {
                 moveTo(tip, tip->geometry().center());
                 moveTo(f.form.get(), f.form->mapToGlobal(QPoint(2, 2)));
             }},
            {"the pointer out of the window",
             [&] {
                 QCursor::setPos(f.form->geometry().bottomRight() + QPoint(100, 100));
                 leave(viewport);
             }},
            {"Escape", [] { KeyClickWhereFocused(Qt::Key_Escape); }},
            {"another key", [] { KeyClickWhereFocused(Qt::Key_A); }},
            {"a click", [&] { QTest::mouseClick(viewport, Qt::LeftButton, {}, row.center()); }},
        };
        for (const auto &way : ways) {
            qInfo() << way.name;
            QCursor::setPos(viewport->mapToGlobal(row.center()));
            tip = show();
            QVERIFY(tip);
            way.dismiss();
            WAIT_COMPARE(ShownToolTip(), nullptr);
        }
        // Shift or Ctrl alone, as on the way to Shift+F1 or Ctrl+F1, leaves it.
        for (const Qt::Key modifier : {Qt::Key_Shift, Qt::Key_Control}) {
            QVERIFY(show());
            KeyClickWhereFocused(modifier);
            QVERIFY(ShownToolTip());
        }
    }

    // Below the last row there is no entry, and no tooltip: a row's tooltip goes as the pointer
    // rests there.
    void noTooltipBelowTheLastRow() {
        Fixture f;
        QVERIFY(f.OpenWithEntries({"4/7(火) 開幕戦", "4/8(水) 試合なし"}));
        QListWidget *list = f.List1();
        const QRect row = list->visualItemRect(list->item(1));
        QHelpEvent onRow(QEvent::ToolTip, row.center(),
                         list->viewport()->mapToGlobal(row.center()));
        QApplication::sendEvent(list->viewport(), &onRow);
        WAIT_VERIFY(ShownToolTip() != nullptr);
        const QPoint below(row.center().x(), row.bottom() + 20);
        QVERIFY(!list->itemAt(below));
        QHelpEvent empty(QEvent::ToolTip, below, list->viewport()->mapToGlobal(below));
        QApplication::sendEvent(list->viewport(), &empty);
        WAIT_COMPARE(ShownToolTip(), nullptr);
    }

    // A tooltip holds a short entry on one line and wraps only one wider than half the screen,
    // at that width; it opens just below the entry the pointer rests on, where the pointer can
    // move onto it. Run at a scale of 1 and of 2.
    void toolTipsKeepShortEntriesOnOneLineAndOpenBelowTheEntry_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("wraps");
        QTest::newRow("a short row") << u"4/9(木) 仙台戦 18:00 敵地"_s << false;
        QTest::newRow("a long entry")
            << u"7/24(金) オールスター第1戦 札幌ドーム 18:00 試合開始 雨天中止の場合は翌日に順延 "
               "チケットの払い戻しは球場窓口にて受け付けます"_s
            << true;
    }

    void toolTipsKeepShortEntriesOnOneLineAndOpenBelowTheEntry() {
        QFETCH(QString, entry);
        QFETCH(bool, wraps);
        Fixture f;
        QVERIFY(f.OpenWithEntries({entry.toStdString()}));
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
            WAIT_VERIFY((tip = ShownToolTip()) != nullptr);
            const QRect shown = tip->frameGeometry();
            QVERIFY2(shown.width() <= half + 20, qPrintable(QString::number(shown.width())));
            if (wraps)
                QVERIFY(shown.height() > 2 * metrics.lineSpacing());
            else if (!today) // the hint may be wider than half a small screen
                QVERIFY2(shown.height() < 2 * metrics.lineSpacing(),
                         qPrintable(QString::number(shown.height())));
            // Just below the entry, from its left edge.
            const QRect entry = today ? f.Label2()->rect() : firstRow;
            const QPoint below = under->mapToGlobal(entry.bottomLeft() + QPoint(0, 1));
            QVERIFY2(
                (shown.topLeft() - below).manhattanLength() <= 2,
                qPrintable(u"%1,%2 not at %3,%4"_s.arg(shown.x()).arg(shown.y()).arg(below.x()).arg(
                    below.y())));
            QVERIFY(HideToolTip());
        }
    }

    // A cut entry reached by the keyboard shows whole just below it, as under the pointer (WCAG
    // 1.4.13): today's entry by Shift+Tab, a row by Tab or an arrow key; any entry by Ctrl+F1 or
    // Shift+F1; a row reached by a key held down, once the key comes up. Escape or the next key
    // hides it; the focus a refresh moves shows nothing.
    void aCutEntryReachedByTheKeyboardShowsWhole() {
        Fixture f;
        const QString cut =
            u"7/24(金) オールスター第1戦 札幌ドーム 18:00 試合開始 雨天中止の場合は翌日に順延"_s;
        QVERIFY(f.OpenWithEntries({cut.toStdString(), "短い", cut.toStdString()}));
        const auto tip = [](int wait = 1000) {
            QWidget *shown = nullptr;
            (void)QTest::qWaitFor([&] { return (shown = ShownToolTip()) != nullptr; }, wait);
            return shown;
        };
        const auto textOf = [](QWidget *shown) {
            return shown ? ToolTipText(static_cast<QLabel *>(shown)->text()) : QString();
        };
        QCOMPARE(tip(300), nullptr);              // opening shows none
        QTest::keyClick(f.Label2(), Qt::Key_Tab); // the list's first row, cut
        QWidget *shown = tip();
        QCOMPARE(textOf(shown), cut);
        const QRect row = f.List1()->visualItemRect(f.List1()->item(0));
        const QPoint below = f.List1()->viewport()->mapToGlobal(row.bottomLeft());
        QVERIFY2(std::abs(shown->y() - below.y()) <= 4 && std::abs(shown->x() - below.x()) <= 4,
                 qPrintable(u"%1,%2 not at %3,%4"_s.arg(shown->x())
                                .arg(shown->y())
                                .arg(below.x())
                                .arg(below.y())));
        QTest::keyClick(f.List1(), Qt::Key_Escape);
        WAIT_COMPARE(ShownToolTip(), nullptr);
        QTest::keyClick(f.List1(), Qt::Key_Down); // whole: nothing
        QCOMPARE(tip(300), nullptr);
        QTest::keyClick(f.List1(), Qt::Key_F1, Qt::ControlModifier); // whole, but asked for
        QCOMPARE(textOf(tip()), u"短い"_s);
        QTest::keyClick(f.List1(), Qt::Key_Down); // cut again
        QCOMPARE(textOf(tip()), cut);
        QTest::keyClick(f.List1(), Qt::Key_Tab, Qt::ShiftModifier); // today's entry, cut
        QCOMPARE(QApplication::focusWidget(), f.Label2());
        const QString today = textOf(tip());
        QVERIFY2(today.startsWith(cut) && today.contains(u"F5"_s), qPrintable(today));
        f.form->Refresh(); // the focus stays where it is, and nothing shows by itself
        WAIT_COMPARE(ShownToolTip(), nullptr);
        QCOMPARE(tip(300), nullptr);
        QTest::keyClick(f.Label2(), Qt::Key_F1, Qt::ShiftModifier);
        QVERIFY(textOf(tip()).startsWith(cut));
        // A key held down moves on row by row; the row it stops at shows once it comes up.
        f.List1()->setFocus(Qt::TabFocusReason);
        f.List1()->setCurrentRow(1);
        WAIT_COMPARE(ShownToolTip(), nullptr);
        QTest::keyPress(f.List1(), Qt::Key_Down);
        QKeyEvent repeated(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(f.List1(), &repeated);
        QCOMPARE(tip(300), nullptr);
        QTest::keyRelease(f.List1(), Qt::Key_Down);
        QCOMPARE(textOf(tip()), cut);
    }

    // The entry shown whole from the keyboard goes as soon as it no longer belongs where it
    // stands: a click on it, the window moving or no longer the active one, the focus moving on
    // without a key. Near the screen's edges it stays whole on the screen.
    void theEntryShownWholeGoesWithWhatItBelongsTo() {
        Fixture f;
        const std::string cut =
            "7/24(金) オールスター第1戦 札幌ドーム 18:00 試合開始 雨天中止の場合は翌日に順延";
        QVERIFY(f.OpenWithEntries({cut, cut}));
        QWidget other;
        other.resize(100, 100);
        const struct {
            const char *name;
            std::function<void()> dismiss;
        } ways[] = {
            {"a click on it", [] { QTest::mouseClick(ShownToolTip(), Qt::LeftButton); }},
            {"the window moving", [&] { f.form->move(f.form->pos() + QPoint(10, 10)); }},
            {"another window active",
             [&] {
                 other.show();
                 other.activateWindow();
                 QVERIFY(QTest::qWaitForWindowActive(&other, Patience));
             }},
            {"the focus moving on by a click", [&] { f.List1()->setFocus(Qt::MouseFocusReason); }},
        };
        for (const auto &way : ways) {
            qInfo() << way.name;
            f.form->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(f.form.get(), Patience));
            f.Label2()->setFocus(Qt::TabFocusReason);
            QTest::keyClick(f.Label2(), Qt::Key_F1, Qt::ControlModifier);
            WAIT_VERIFY(ShownToolTip());
            way.dismiss();
            WAIT_COMPARE(ShownToolTip(), nullptr);
        }

        // The list's rows below the screen's last row (the window's title bar is what must stay
        // on the screen), its first row's right end beyond the screen's right edge.
        f.form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.form.get(), Patience));
        const QRect screen = f.form->screen()->availableGeometry();
        f.form->move(screen.right() - f.form->width() / 3, screen.bottom() - 40);
        WAIT_VERIFY(f.List1()->mapToGlobal(QPoint()).y() > screen.bottom());
        f.List1()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(f.List1(), Qt::Key_F1, Qt::ShiftModifier);
        QWidget *shown = nullptr;
        WAIT_VERIFY((shown = ShownToolTip()) != nullptr);
        // (The offscreen platform gives every window, a tooltip too, a frame of 2 pixels.)
        const QRect tip = shown->geometry();
        QVERIFY2(
            tip.left() >= screen.left() && tip.top() >= screen.top() &&
                tip.right() <= screen.right() + 4 && tip.bottom() <= screen.bottom() + 4,
            qPrintable(
                u"%1,%2 %3x%4"_s.arg(tip.x()).arg(tip.y()).arg(tip.width()).arg(tip.height())));
    }

    // Today's entry is read as a button, and Space and Return press it as they press any button:
    // a refresh, as a double-click. F5 in the open menu closes it and refreshes.
    void todaysEntryIsPressedAsAButtonAndF5WorksInTheMenu() {
        Fixture f;
        QVERIFY(f.Open());
        for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
            f.form->move(60, 30 + key % 7);
            QTest::keyClick(f.Label2(), key);
            QCOMPARE(f.folder.Read("ichi.txt"),
                     " " + std::to_string(15 * (30 + key % 7)) + " \r\n 900 \r\n");
        }
        f.form->move(120, 75);
        f.today = 2009y / May / 2;
        QVERIFY(WithModal([&] { QTest::keyClick(f.Label2(), Qt::Key_F10, Qt::ShiftModifier); },
                          [&](QWidget *menu) { QTest::keyClick(menu, Qt::Key_F5); }));
        WAIT_COMPARE(f.Label2()->text(), u"E25"_s);
        QCOMPARE(f.folder.Read("ichi.txt"), std::string(" 1125 \r\n 1800 \r\n"));
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
        QVERIFY(f.failures.empty());
    }

    // The menu key and Shift+F10 open the menu below today's entry, or below the selected row
    // when the list has the focus, with its first item chosen.
    // A desktop's larger text (its user's font size, as a font settings tool sets it): the window,
    // its controls and their text grow with it as with the screen's density, its rows stay
    // whole, and the menu shows each item whole (Qt's own style cut the longer one).
    void theWindowGrowsWithTheDesktopsTextSize() {
        const QFont desktop = QApplication::font();
        const auto restore = qScopeGuard([&] { QApplication::setFont(desktop); });
        QFont larger = desktop;
        larger.setPointSizeF(desktop.pointSizeF() * 1.5);
        QApplication::setFont(larger);
        const Translations japanese{QLocale(u"ja_JP"_s)};
        Fixture f;
        QVERIFY(f.Open());
        QCOMPARE(f.form->size(), QSize(333, 251)); // 222 x 167 at the desktop's default
        QCOMPARE(f.List1()->geometry(), QRect(12, 96, 308, 138));
        QVERIFY2(f.Label2()->font().pointSizeF() >= 12,
                 qPrintable(QString::number(f.Label2()->font().pointSizeF())));
        QVERIFY2(f.List1()->font().pointSizeF() >= 11,
                 qPrintable(QString::number(f.List1()->font().pointSizeF())));
        const int rowHeight = f.List1()->visualItemRect(f.List1()->item(0)).height();
        QCOMPARE(f.List1()->viewport()->height() % rowHeight, 0);
        QVERIFY(f.List1()->viewport()->height() / rowHeight >= 6);

        const bool shown = WithModal(
            [] { KeyClickWhereFocused(Qt::Key_F10, Qt::ShiftModifier); },
            [](QWidget *popup) {
                // The item not chosen, on the menu's own background: its ink as wide as its text.
                auto *menu = static_cast<QMenu *>(popup);
                QAction *open = menu->actions().at(1);
                QVERIFY(menu->activeAction() != open);
                const QImage image = menu->grab().toImage();
                const qreal ratio = image.devicePixelRatio();
                const QRect row = menu->actionGeometry(open);
                const QColor base = image.pixelColor(static_cast<int>((row.right() - 2) * ratio),
                                                     static_cast<int>(row.top() * ratio));
                int left = image.width(), right = -1;
                for (int y = static_cast<int>(row.top() * ratio);
                     y < static_cast<int>((row.bottom() + 1) * ratio); ++y)
                    for (int x = 0; x < image.width(); ++x)
                        if (image.pixelColor(x, y) != base) {
                            left = std::min(left, x);
                            right = std::max(right, x);
                        }
                QString text = open->text();
                text.remove(u'&');
                const int wanted = QFontMetrics(menu->font()).boundingRect(text).width();
                const qreal ink = (right - left + 1) / ratio;
                QVERIFY2(ink >= wanted - 1,
                         qPrintable(u"%1: ink %2 pixels wide, its text %3"_s.arg(text)
                                        .arg(ink)
                                        .arg(wanted)));
            });
        QVERIFY(shown);
    }

    void keyboardMenuOpensAtTodaysEntryOrTheSelectedRow() {
        Fixture f;
        f.folder.Write("nittei.txt", NumberedLines(183));
        QVERIFY(f.form->Load());
        f.form->show();
        QVERIFY(QTest::qWaitForWindowActive(f.form.get(), Patience));
        const auto menuAt = [&](const std::function<void()> &open) {
            QPoint place;
            const bool shown = WithModal(open, [&](QWidget *menu) {
                place = menu->geometry().topLeft();
                QCOMPARE(static_cast<QMenu *>(menu)->activeAction(), menu->actions().at(0));
            });
            return shown ? place : QPoint(-9999, -9999);
        };
        const auto shiftF10 = [&] {
            KeyClickWhereFocused(Qt::Key_F10, Qt::ShiftModifier);
        };
        const auto menuKey = [&] {
            QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(), QPoint());
            SendWhereFocused(event);
        };
        const QPoint belowToday = f.Label2()->mapToGlobal(f.Label2()->rect().bottomLeft());
        QVERIFY((menuAt(shiftF10) - belowToday).manhattanLength() <= 2);
        QVERIFY((menuAt(menuKey) - belowToday).manhattanLength() <= 2);
        KeyClickWhereFocused(Qt::Key_Tab);
        QTest::keyClick(f.List1(), Qt::Key_Down);
        QTest::keyClick(f.List1(), Qt::Key_Down);
        const QPoint belowRow = f.List1()->viewport()->mapToGlobal(
            f.List1()->visualItemRect(f.List1()->item(2)).bottomLeft());
        QVERIFY((menuAt(shiftF10) - belowRow).manhattanLength() <= 2);
        QVERIFY((menuAt(menuKey) - belowRow).manhattanLength() <= 2);
        // A selected row scrolled out of sight comes back into it, the menu below it.
        f.List1()->scrollToBottom();
        QPoint place, row;
        QVERIFY(WithModal(shiftF10, [&](QWidget *menu) {
            place = menu->geometry().topLeft();
            const QRect shown = f.List1()->visualItemRect(f.List1()->item(2));
            QVERIFY(f.List1()->viewport()->rect().contains(shown));
            row = f.List1()->viewport()->mapToGlobal(shown.bottomLeft());
        }));
        QVERIFY((place - row).manhattanLength() <= 2);
    }

    // After every refresh the keyboard focus is on today's entry, where a screen reader speaks it
    // (what it speaks is tested end to end, with Orca).
    void everyRefreshLeavesTheFocusOnTodaysEntry() {
        Fixture f;
        f.folder.Write("nittei.txt", NumberedLines(183));
        QVERIFY(f.form->Load());
        f.form->show();
        QVERIFY(QTest::qWaitForWindowActive(f.form.get(), Patience));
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
        QVERIFY(QTest::qWaitForWindowExposed(f.form.get(), Patience));
        f.form->move(120, 75);
        for (const Qt::WindowState state : {Qt::WindowMaximized, Qt::WindowFullScreen}) {
            f.form->setWindowState(state);
            QCOMPARE(f.form->windowState(), Qt::WindowNoState);
            QCOMPARE(f.form->size(), QSize(222, 167));
            QCOMPARE(f.form->pos(), QPoint(120, 75));
        }
        QCOMPARE(f.form->maximumSize(), f.form->size());
    }

    // An entry shows on one line, at most 1,000 characters (UTF-16 units), then "…"; a cut never
    // splits a character made of two units. A line that breaks would stand taller than its row
    // or its label.
    void entriesAreCutAfter1000Characters_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("shown");
        // 𠮷 (U+20BB7, the 吉 of family names) takes two units: a word of four.
        const QString word = u"野家\U00020BB7"_s;
        const QString ellipsis(QChar(0x2026));
        QTest::newRow("1000 Japanese characters") << QString(1000, u'あ') << QString(1000, u'あ');
        QTest::newRow("1001 Japanese characters")
            << QString(1001, u'あ') << QString(1000, u'あ') + ellipsis;
        QTest::newRow("far more letters") << QString(5000, u'x') << QString(1000, u'x') + ellipsis;
        QTest::newRow("pairs up to the cut")
            << word.repeated(600) << word.repeated(250) + ellipsis;
        QTest::newRow("a pair across the cut")
            << u"x"_s + word.repeated(600) << u"x"_s + word.repeated(249) + u"野家"_s + ellipsis;
        // Line ends inside a quoted entry, CR LF, CR and LF, each one space.
        QTest::newRow("lines of a quoted entry") << u"\"7/24(金) 札幌\r\n18:00\r雨天順延\n翌日\""_s
                                                 << u"7/24(金) 札幌 18:00 雨天順延 翌日"_s;
        // Unicode's line and paragraph separators, anywhere, each one space too.
        QTest::newRow("line and paragraph separators")
            << u"札幌\u202818:00\u2029雨天順延"_s << u"札幌 18:00 雨天順延"_s;
    }

    void entriesAreCutAfter1000Characters() {
        QFETCH(QString, entry);
        QFETCH(QString, shown);
        Fixture f;
        QVERIFY(f.OpenWithEntries({entry.toStdString()}));
        QCOMPARE(f.List1()->item(0)->text(), shown);
        QCOMPARE(ToolTipText(RowToolTip(f, 0)), shown);
        QCOMPARE(f.Label2()->accessibleName(), shown); // today's entry, whole for a screen reader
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
