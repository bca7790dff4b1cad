// The window's colours as rendered, under the default palette and under users' high-contrast
// ones: every text, line, ring and selection stands clear of what it is drawn on.

#include "fonts.h"
#include "form1_fixture.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>
#include <QMenu>
#include <QScopeGuard>

using namespace Qt::Literals::StringLiterals;

namespace {

// The colour that covers most of `area`: what its text is drawn on.
QColor Background(const QImage &image, const QRect &area) {
    QHash<QRgb, int> count;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++count[image.pixel(x, y)];
    QRgb most = 0;
    for (auto it = count.cbegin(); it != count.cend(); ++it)
        if (it.value() > count.value(most))
            most = it.key();
    return QColor::fromRgb(most);
}

// The contrast of text drawn in `colour` in `area` with what it is drawn on, as WCAG reckons it:
// the text's colour with the background's (the softened pixels at a glyph's edges are neither).
// Nothing where no pixel of the area stands out from the background as far as half of it: the
// text is not drawn in that colour there.
double TextContrast(const QImage &image, const QRect &area, const QColor &colour) {
    const QColor background = Background(image, area);
    const double designed = ContrastRatio(colour, background);
    double most = 1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            most = std::max(most, ContrastRatio(image.pixelColor(x, y), background));
    return most >= 1 + (designed - 1) / 2 ? designed : 0;
}

QPalette HighContrast(QColor back, QColor text, QColor highlight, QColor highlightedText) {
    QPalette palette(text, back, back.lighter(), back.darker(), back, text, text, back, back);
    palette.setColor(QPalette::Highlight, highlight);
    palette.setColor(QPalette::HighlightedText, highlightedText);
    palette.setColor(QPalette::ToolTipBase, back);
    palette.setColor(QPalette::ToolTipText, text);
    return palette;
}

} // namespace

class Form1LookTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Fonts::SubstituteJapaneseGothic(); }
    void init() { ClearPendingQuit(); }

    // Texts at least 4.5 : 1, the lines, the focus rings and the selected row at least 3 : 1
    // with what they are drawn on, whatever the user's palette: the window keeps its own colours,
    // for the lines, the focus and the selection too. The entry shown whole and the menu are in
    // the user's palette, the menu's chosen item in the window's focus colours where the user's
    // would not read (Qt's own default). Figures are printed for the record.
    void contrastsStandClear_data() {
        QTest::addColumn<QPalette>("palette");
        QTest::newRow("the default palette") << QPalette();
        QTest::newRow("white on black, yellow highlight")
            << HighContrast(Qt::black, Qt::white, Qt::yellow, Qt::black);
        QTest::newRow("black on white, blue highlight")
            << HighContrast(Qt::white, Qt::black, QColor(0x00, 0x00, 0xC0), Qt::white);
        QTest::newRow("pale highlight") << HighContrast(QColor(0xF0, 0xF0, 0xF0), Qt::black,
                                                        QColor(0xC0, 0xFF, 0xC0), Qt::black);
    }

    void contrastsStandClear() {
        QFETCH(QPalette, palette);
        if (palette != QPalette())
            QApplication::setPalette(palette);
        const auto restore = qScopeGuard([] { QApplication::setPalette(QPalette()); });
        Fixture f;
        QVERIFY(f.OpenWithEntries({"4/7(火) 開幕戦 東京戦 18:00 本拠地", "4/8(水) 東京戦 18:00",
                                   "4/9(木) 東京戦 18:00 本拠地"}));
        QCOMPARE(QApplication::focusWidget(), f.Label2());
        const QImage entryFocused = f.form->grab().toImage();
        f.List1()->setFocus(Qt::TabFocusReason);
        const QImage listFocused = f.form->grab().toImage();
        QCOMPARE(entryFocused.devicePixelRatio(), 1.0);

        const auto in = [&](QWidget *widget, QRect area) {
            return QRect(widget->mapTo(f.form.get(), area.topLeft()), area.size());
        };
        const auto row = [&](int index) {
            return in(f.List1()->viewport(), f.List1()->visualItemRect(f.List1()->item(index)));
        };
        const auto check = [](const char *what, double ratio, double least) {
            qInfo("%-40s %5.2f : 1", what, ratio);
            QVERIFY2(ratio >= least, what);
        };

        // Texts: the headings, today's entry, a row, and the selected row with the list's focus
        // and without it.
        const auto colour = [](QWidget *widget, QPalette::ColorGroup group,
                               QPalette::ColorRole role) {
            return widget->palette().color(group, role);
        };
        QWidget *today = f.Control<QLabel>("Label1_0"), *schedule = f.Control<QLabel>("Label1_1");
        const struct {
            const char *what;
            const QImage &image;
            QRect area;
            QColor colour;
        } texts[] = {
            {"\"Today\"", entryFocused, today->geometry().adjusted(0, 4, 0, -8),
             colour(today, QPalette::Active, QPalette::WindowText)},
            {"\"Schedule\"", entryFocused, schedule->geometry().adjusted(0, 4, 0, -4),
             colour(schedule, QPalette::Active, QPalette::WindowText)},
            {"today's entry", listFocused, f.Label2()->geometry().adjusted(3, 2, -3, -2),
             colour(f.Label2(), QPalette::Active, QPalette::WindowText)},
            {"a row", entryFocused, row(1), colour(f.List1(), QPalette::Active, QPalette::Text)},
            {"the selected row, the list focused", listFocused, row(0),
             colour(f.List1(), QPalette::Active, QPalette::HighlightedText)},
            {"the selected row, the list not focused", entryFocused, row(0),
             colour(f.List1(), QPalette::Inactive, QPalette::HighlightedText)},
        };
        for (const auto &text : texts)
            check(text.what, TextContrast(text.image, text.area, text.colour), 4.5);

        const QColor window = entryFocused.pixelColor(2, 2);
        const QColor base =
            entryFocused.pixelColor(in(f.List1()->viewport(), {}).topLeft() + QPoint(150, 80));
        // The lines, each where it runs: Line1 over the window, Line6 too, Line5 beside today's
        // entry.
        for (const QPoint at : {QPoint(132, 13), QPoint(140, 53), QPoint(216, 27)})
            check("a frame line", ContrastRatio(entryFocused.pixelColor(at), window), 3);
        // The rings: today's entry's on the window's colour, the list's on the list's.
        const QPoint entryRing = f.Label2()->geometry().topLeft() + QPoint(-1, 8);
        check("today's entry's focus ring",
              ContrastRatio(entryFocused.pixelColor(entryRing), window), 3);
        const QPoint listRing = in(f.List1()->viewport(), {}).topLeft() + QPoint(-3, 40);
        check("the list's focus ring", ContrastRatio(listFocused.pixelColor(listRing), base), 3);
        // The selected row, beyond its text, against the rows around it.
        const QPoint beyondText = row(0).topRight() + QPoint(-3, row(0).height() / 2);
        check("the selection, the list focused",
              ContrastRatio(listFocused.pixelColor(beyondText), base), 3);
        check("the selection, the list not focused",
              ContrastRatio(entryFocused.pixelColor(beyondText), base), 3);

        // The entry shown whole and the menu, in the user's palette.
        QTest::keyClick(f.List1(), Qt::Key_F1, Qt::ControlModifier);
        QWidget *tip = nullptr;
        WAIT_VERIFY((tip = ShownToolTip()) != nullptr);
        const QImage tipImage = tip->grab().toImage();
        check("the entry shown whole",
              TextContrast(tipImage, tipImage.rect().adjusted(2, 2, -2, -2),
                           tip->palette().color(QPalette::ToolTipText)),
              4.5);
        QVERIFY(HideToolTip());
        QVERIFY(WithModal([&] { QTest::keyClick(f.List1(), Qt::Key_F10, Qt::ShiftModifier); },
                          [&](QWidget *popup) {
                              auto *menu = qobject_cast<QMenu *>(popup);
                              const QImage shown = menu->grab().toImage();
                              for (QAction *item : menu->actions()) {
                                  const bool chosen = item == menu->activeAction();
                                  const QColor text = menu->palette().color(
                                      chosen ? QPalette::HighlightedText : QPalette::WindowText);
                                  check(chosen ? "the menu's chosen item"
                                               : "another item of the menu",
                                        TextContrast(shown, menu->actionGeometry(item), text),
                                        4.5);
                              }
                          }));
    }

    // The list's rows never touch, with each Japanese font Debian ships: between the text of one
    // row and the next there is a blank line of pixels, though every row has parentheses,
    // descenders and kanji at the same places. The list shows seven rows whole, six where the
    // face's characters are taller, and no part of another. Run at scales from 1 to 2.
    void rowsNeverTouch_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("required");
        QTest::addColumn<int>("rows"); // shown whole at least
        for (const JapaneseFont &font : JapaneseFonts) {
            // Noto's characters are the tallest; VL's come close at a scale of 2.
            const int rows = font.family == u"IPAGothic" || font.family == u"TakaoGothic" ? 7 : 6;
            QTest::newRow(font.row) << font.family << font.installedByTheTests << rows;
        }
    }

    void rowsNeverTouch() {
        QFETCH(QString, family);
        QFETCH(bool, required);
        QFETCH(int, rows);
        if (!QFontDatabase::hasFamily(family)) {
            if (required)
                QFAIL(qPrintable(family + u" is not installed"_s));
            QSKIP("the font is not installed");
        }
        const FontInUse font(family);
        Fixture f;
        const std::string entry = "5/20(水) 終了（国）gjpqy 18:00";
        QVERIFY(f.OpenWithEntries(std::vector<std::string>(12, entry)));
        QListWidget *list = f.List1();
        QCOMPARE(QFontInfo(list->font()).family(), family);
        QVERIFY2(list->font().pointSizeF() >= 7.25,
                 qPrintable(QString::number(list->font().pointSizeF())));

        const QRect room = list->viewport()->rect();
        int whole = 0;
        while (whole < list->count() && room.contains(list->visualItemRect(list->item(whole))))
            ++whole;
        qInfo() << family << list->font().pointSizeF() << "points," << whole << "rows of"
                << list->visualItemRect(list->item(0)).height() << "pixels";
        QVERIFY2(whole >= rows, qPrintable(QString::number(whole)));
        // Nothing of a row after the last whole one shows: the room is whole rows tall.
        QCOMPARE(room.height() % list->visualItemRect(list->item(0)).height(), 0);

        // Lines of device pixels with ink, from the second row (the first is selected) to the
        // last whole one: one unbroken band of them for each row.
        const QImage image = list->viewport()->grab().toImage();
        const qreal ratio = image.devicePixelRatio();
        const QColor base = image.pixelColor(image.width() - 2, image.height() - 2);
        const int top = static_cast<int>(list->visualItemRect(list->item(1)).top() * ratio);
        const int bottom =
            static_cast<int>((list->visualItemRect(list->item(whole - 1)).bottom() + 1) * ratio);
        int bands = 0;
        bool inked = false;
        for (int y = top; y < bottom; ++y) {
            bool ink = false;
            for (int x = 0; x < image.width() && !ink; ++x)
                ink = image.pixelColor(x, y) != base;
            bands += ink && !inked ? 1 : 0;
            inked = ink;
        }
        QCOMPARE(bands, whole - 1);
    }

    // A row too long for the list ends in "…" short of the list's right edge, a margin as wide as
    // the one left of its text: the text is cut, not its last character.
    void aCutRowEndsInsideItsMargin() {
        Fixture f;
        const std::string longEntry = "7/24(金) オールスター第1戦 札幌ドーム 18:00 試合開始 雨天中止";
        QVERIFY(f.OpenWithEntries({"4/7(火) 開幕戦", longEntry}));
        QListWidget *list = f.List1();
        const QRect row = list->visualItemRect(list->item(1)) & list->viewport()->rect();
        const QImage image = list->viewport()->grab().toImage();
        const qreal ratio = image.devicePixelRatio();
        const QColor base = image.pixelColor(image.width() - 2, image.height() - 2);
        const auto inkAt = [&](int x) {
            for (int y = static_cast<int>(row.top() * ratio);
                 y < static_cast<int>((row.bottom() + 1) * ratio); ++y)
                if (image.pixelColor(x, y) != base)
                    return true;
            return false;
        };
        int left = 0, right = image.width() - 1;
        while (left < image.width() && !inkAt(left))
            ++left;
        while (right > 0 && !inkAt(right))
            --right;
        QVERIFY2(left < right, "the row shows nothing");
        QVERIFY2(image.width() - 1 - right >= left - 1,
                 qPrintable(u"ink from %1 to %2 of %3"_s.arg(left).arg(right).arg(image.width())));
    }
};

QTEST_MAIN(Form1LookTest)
#include "form1_look_test.moc"
