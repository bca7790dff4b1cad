#pragma once

// Where the window goes on the screens it has now.
//
// A saved place is kept exactly where the whole window stands on the available area of one
// screen. Otherwise the screen it overlaps most (or, overlapping none, the nearest) takes it:
// moved the least that shows it whole there, where it fits (a place saved at another scale, a
// monitor since unplugged, a smaller screen). A window larger than every screen is kept where
// a user can still reach it (its title bar shows its whole height over at least a third of the
// window's width), else put in the screen's top-left corner.

#include <QList>
#include <QPoint>
#include <QRect>

// `frame` is the window's outer rectangle, frame included, at the saved place; gives its corner.
[[nodiscard]] QPoint ShownPlace(const QRect &frame, int titleBarHeight,
                                const QList<QRect> &availableAreas);
