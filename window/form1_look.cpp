#include "form1_look.h"

#include "entry_rows.h"
#include "fitted_label.h"
#include "focus_ring.h"
#include "fonts.h"
#include "frame_lines.h"

#include <QGuiApplication>
#include <QIcon>
#include <QListWidget>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace {

// The text size a desktop has where its user sets none, the one the layout was made for.
constexpr double DesktopDefaultPoints = 9;

// The desktop's text size against the layout's: the window and its text grow with it as they do
// with the screen's density (never shrinking below the layout, whose text is already small).
// Read when a window is made.
double layoutScale = 1;

double DesktopTextScale() {
    const QFont font = QGuiApplication::font();
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 0.75;
    return std::max(1.0, points / DesktopDefaultPoints);
}

// A length of the layout in the window's pixels, at the desktop's text size.
int LayoutPixels(double twips) { return Pixels(twips * layoutScale); }

QRect PixelRect(int left, int top, int width, int height) {
    return {LayoutPixels(left), LayoutPixels(top), LayoutPixels(width), LayoutPixels(height)};
}

constexpr int ClientWidth = 3330;
constexpr int ClientHeight = 2505;
constexpr unsigned WindowColour = 0x00C0FFC0; // colours as 0x00BBGGRR
// The window keeps its own colours whatever the user's palette, so the lines, the focus and the
// selection have theirs, each standing clear of the pale colours it is drawn on (at least 3 : 1;
// text at least 4.5 : 1): from the user's palette they could vanish on them.
constexpr unsigned LineColour = 0x00000000;
constexpr unsigned FocusColour = 0x008B5F1F;          // the ring, and the list's selection with it
constexpr unsigned FocusTextColour = 0x00FFFFFF;      // a selected row's text while the list has it
constexpr unsigned QuietSelectionColour = 0x008A8A8A; // the selection while the list lacks it
constexpr unsigned QuietTextColour = 0x00000000;

struct ControlLayout {
    const char *name;
    int left, top, width, height;
    const char *text;
    unsigned background, foreground;
    double points;
    bool bold;
};

// The controls, in the order they are created.
// clang-format off
constexpr ControlLayout ControlLayouts[] = {
    // name      left  top  width height text          background    text colour points bold
    {"List1",    120,  960, 3075, 1380,  "",           0x00FFFFC0,   0x00000080, 8.25,  false},
    {"Label1_1", 240,  720, 735,  255,   "Schedule",   WindowColour, 0x00000080, 8.25,  false},
    {"Label2",   120,  360, 3135, 255,   "Today Game", WindowColour, 0x00004080, 9,     true},
    {"Label1_0", 240,  120, 2055, 255,   "Today",      WindowColour, 0x00000040, 8.25,  false},
};
// clang-format on

// A control's layout by its name, checked when the program is compiled.
consteval const ControlLayout &LayoutOf(std::string_view name) {
    for (const ControlLayout &layout : ControlLayouts)
        if (name == layout.name)
            return layout;
    throw "no control of that name";
}

struct LineLayout {
    const char *name;
    int x1, y1, x2, y2;
};

// Two frames, each open at the top where its heading stands; drawn over the labels and under
// the list.
// clang-format off
constexpr LineLayout LineLayouts[] = {
    // name   x1    y1    x2    y2
    {"Line9", 80,   1080, 80,   800},
    {"Line8", 240,  800,  80,   800},
    {"Line7", 3240, 795,  3240, 1075},
    {"Line6", 1005, 795,  3240, 795},
    {"Line5", 3240, 195,  3240, 595},
    {"Line4", 75,   600,  3240, 600},
    {"Line3", 80,   600,  80,   200},
    {"Line2", 200,  200,  80,   200},
    {"Line1", 720,  195,  3240, 195},
};
// clang-format on

QColor FromBgr(unsigned bgr) {
    const auto part = [bgr](int shift) { return static_cast<int>((bgr >> shift) & 0xFF); };
    return QColor(part(0), part(8), part(16));
}

QFont LayoutFont(const ControlLayout &layout, const QString &face) {
    QFont font(face);
    font.setPointSizeF(layout.points * layoutScale);
    font.setWeight(layout.bold ? QFont::Bold : QFont::Normal);
    return font;
}

void PlaceAndColour(QWidget *control, const ControlLayout &layout, const QString &face,
                    QPalette::ColorRole background, QPalette::ColorRole foreground) {
    control->setObjectName(layout.name);
    control->setGeometry(PixelRect(layout.left, layout.top, layout.width, layout.height));
    QPalette palette = control->palette();
    palette.setColor(background, FromBgr(layout.background));
    palette.setColor(foreground, FromBgr(layout.foreground));
    control->setPalette(palette);
    control->setFont(LayoutFont(layout, face));
}

// A label of the layout.
FittedLabel *MakeLabel(QWidget *parent, const ControlLayout &layout, const QString &face) {
    auto *label = new FittedLabel(QString::fromUtf8(layout.text), parent);
    PlaceAndColour(label, layout, face, QPalette::Window, QPalette::WindowText);
    label->setAutoFillBackground(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(false);
    label->setTextFormat(Qt::PlainText); // entries are shown as written, never as markup
    return label;
}

// A line's pixels, each end included.
QRect LinePixels(const LineLayout &line) {
    return QRect(QPoint(LayoutPixels(std::min(line.x1, line.x2)),
                        LayoutPixels(std::min(line.y1, line.y2))),
                 QPoint(LayoutPixels(std::max(line.x1, line.x2)),
                        LayoutPixels(std::max(line.y1, line.y2))));
}

consteval const LineLayout &LineOf(std::string_view name) {
    for (const LineLayout &line : LineLayouts)
        if (name == line.name)
            return line;
    throw "no line of that name";
}

// A heading's text: in the gap its frame's top line leaves it between the lines `before` and
// `after`, a pixel clear of each and of what lies below from `below` on, its ink centred on that
// line.
void FitHeading(FittedLabel *heading, const LineLayout &before, const LineLayout &after,
                int below) {
    const QRect box = heading->geometry();
    const int left = std::max(LinePixels(before).right() + 2, box.left());
    const int right = std::min(LinePixels(after).left() - 2, box.right());
    const int bottom = std::min(below - 2, box.bottom());
    const QRect ink(QPoint(left, box.top()), QPoint(right, bottom));
    heading->Fit(ink.translated(-box.topLeft()), LinePixels(after).top() + 0.5 - box.top(),
                 heading->text());
}

// What the tallest entries hold: kanji, brackets full-width and not, digits and Latin descenders.
const QString EntrySample = QStringLiteral("国終了（）gjpqy5/20(水)");

// The rows the list shows whole: as many as its height holds in the layout's font, 12 pixels a
// row.
constexpr int RowsShown = 7;

// Today's entry's focus ring, in the window's pixels: its box, and the room the frame leaves
// left of it and above it (a ring's thickness, and above a pixel more, as the frame's bottom line
// takes one below), a pixel clear of every frame line it would touch.
QRect TodaysEntryRing(const QWidget *entry) {
    constexpr int Outside = 2;
    QRect ring = entry->geometry().adjusted(-Outside, -Outside - 1, 0, 0);
    for (const LineLayout &layout : LineLayouts) {
        const QRect line = LinePixels(layout);
        if (!line.adjusted(-1, -1, 1, 1).intersects(ring))
            continue;
        const QPoint centre = ring.center();
        if (layout.y1 == layout.y2 && line.top() > centre.y())
            ring.setBottom(line.top() - 2);
        else if (layout.y1 == layout.y2)
            ring.setTop(line.bottom() + 2);
        else if (line.left() > centre.x())
            ring.setRight(line.left() - 2);
        else
            ring.setLeft(line.right() + 2);
    }
    return ring;
}

// Today's entry's text: a pixel inside its ring (two pixels thick), within its own box.
void FitTodaysEntry(FittedLabel *entry, QRect ring) {
    const QRect box = entry->geometry();
    const QRect ink = ring.adjusted(3, 3, -3, -3).intersected(box).translated(-box.topLeft());
    entry->Fit(ink, ink.top() + ink.height() / 2.0, EntrySample);
}

QList<QLine> LinesInPixels() {
    QList<QLine> lines;
    for (const LineLayout &line : LineLayouts)
        lines.append(QLine(LayoutPixels(line.x1), LayoutPixels(line.y1), LayoutPixels(line.x2),
                           LayoutPixels(line.y2)));
    return lines;
}

// The selected row: in the focus's colour while the list has the focus, a quiet grey otherwise.
void ColourSelection(QListWidget *list) {
    QPalette palette = list->palette();
    palette.setColor(QPalette::Highlight, FromBgr(FocusColour));
    palette.setColor(QPalette::HighlightedText, FromBgr(FocusTextColour));
    palette.setColor(QPalette::Inactive, QPalette::Highlight, FromBgr(QuietSelectionColour));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, FromBgr(QuietTextColour));
    list->setPalette(palette);
}

// The lines in their colour, and today's entry's ring, around its box in the room the frame
// leaves it, in the focus's.
FrameLines *MakeLines(QWidget *form, FittedLabel *todaysEntry) {
    auto *lines = new FrameLines(LinesInPixels(), form);
    QPalette palette = lines->palette();
    palette.setColor(QPalette::WindowText, FromBgr(LineColour));
    palette.setColor(QPalette::Highlight, FromBgr(FocusColour));
    lines->setPalette(palette);
    lines->SetFocusRing(todaysEntry, TodaysEntryRing(todaysEntry));
    return lines;
}

#include "calendar.xpm"

} // namespace

double ContrastRatio(const QColor &a, const QColor &b) {
    const auto luminance = [](const QColor &colour) {
        const auto linear = [](double v) {
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
               0.0722 * linear(colour.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

void MakeSelectionReadable(QWidget *widget) {
    widget->setPalette(QPalette()); // the user's, as it is now
    QPalette palette = widget->palette();
    if (ContrastRatio(palette.color(QPalette::Active, QPalette::Highlight),
                      palette.color(QPalette::Active, QPalette::HighlightedText)) >= 4.5)
        return;
    palette.setColor(QPalette::Highlight, FromBgr(FocusColour));
    palette.setColor(QPalette::HighlightedText, FromBgr(FocusTextColour));
    widget->setPalette(palette);
}

// From the image's own lines: read from a file, the image would have every image plugin Qt has
// loaded to tell its format.
QIcon ProgramIcon() { return QIcon(QPixmap(calendar_xpm)); }

int Pixels(double twips) { return static_cast<int>(std::lround(twips / TwipsPerPixel)); }

Form1Controls MakeForm1Look(QWidget *form) {
    layoutScale = DesktopTextScale();
    form->setFixedSize(LayoutPixels(ClientWidth), LayoutPixels(ClientHeight));
    QPalette palette = form->palette();
    palette.setColor(QPalette::Window, FromBgr(WindowColour));
    form->setPalette(palette);
    form->setAutoFillBackground(true);

    // The face asked for by its own name: asking for one that is missing would have the font
    // database look for stand-ins (substitutes, then fallbacks) for every size and weight.
    const QString face = Fonts::JapaneseFace();
    Form1Controls controls{};
    auto *list = new FocusRingList(form);
    controls.List1 = list;
    PlaceAndColour(list, LayoutOf("List1"), face, QPalette::Base, QPalette::Text);
    EntryRows::Fit(list, LayoutOf("List1").points * layoutScale, RowsShown, EntrySample);
    ColourSelection(list);
    list->setSortingEnabled(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    controls.Label1[1] = MakeLabel(form, LayoutOf("Label1_1"), face);
    controls.Label2 = MakeLabel(form, LayoutOf("Label2"), face);
    controls.Label1[0] = MakeLabel(form, LayoutOf("Label1_0"), face);
    FrameLines *lines = MakeLines(form, controls.Label2);
    // The list's frame is its own: above the "Schedule" heading's box and the lines. Today's
    // entry is above the "Today" heading's box, which reaches its top row, and under the lines.
    list->raise();
    controls.Label2->stackUnder(lines);
    const QRect ring = TodaysEntryRing(controls.Label2);
    FitHeading(controls.Label1[0], LineOf("Line2"), LineOf("Line1"), ring.top());
    FitHeading(controls.Label1[1], LineOf("Line8"), LineOf("Line6"), list->geometry().top());
    FitTodaysEntry(controls.Label2, ring);
    return controls;
}
