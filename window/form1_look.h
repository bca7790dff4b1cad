#pragma once

// How Form1 looks: its size and colour, its controls placed, coloured and in their fonts as laid
// out in twips, and its frame lines; the headings' and today's entry's text fitted between the
// lines. What the window does is form1.h's.

#include <array>

class FittedLabel;
class FocusRingList;
class QColor;
class QIcon;
class QWidget;

// Positions and sizes are laid out in twips, 15 to a logical pixel; Qt scales pixels for the
// screen's density from there. The window's own layout also grows with the desktop's text size.
inline constexpr int TwipsPerPixel = 15;

// Twips in logical pixels, as a place on the screen is.
[[nodiscard]] int Pixels(double twips);

// The controls MakeForm1Look makes; the window owns them.
struct Form1Controls {
    FocusRingList *List1;
    std::array<FittedLabel *, 2> Label1; // 0: "Today", 1: "Schedule"
    FittedLabel *Label2;                 // today's entry
};

// The program's icon, a calendar page of 32 x 32 pixels, also the window's.
[[nodiscard]] QIcon ProgramIcon();

// The contrast ratio of two colours, from 1 to 21, as WCAG reckons it from their relative
// luminance.
[[nodiscard]] double ContrastRatio(const QColor &a, const QColor &b);

// Gives `widget` (a popup of the window's, in the user's palette) the window's own colours for
// its selected item where the user's leave that item's text less than 4.5 : 1 to read (Qt's own
// default does: white on #308CC6, 3.7 : 1), and the user's palette back where it reads well.
void MakeSelectionReadable(QWidget *widget);

// Gives `form` its size and colour, and its controls and lines, made in the layout's order.
[[nodiscard]] Form1Controls MakeForm1Look(QWidget *form);
