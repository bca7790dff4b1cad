#pragma once

// Where the window goes on the screens it has now.
//
// A saved place is kept exactly while a user can still reach the window: on the available area
// of one screen, its title bar shows its whole height over at least a third of the window's
// width. Otherwise (a monitor since unplugged, a smaller screen) the window is moved fully onto
// the available area of the screen nearest to the saved place.

#include <QList>
#include <QPoint>
#include <QRect>

// `frame` is the window's outer rectangle, frame included, at the saved place; gives its corner.
[[nodiscard]] QPoint ReachablePlace(const QRect &frame, int titleBarHeight,
                                    const QList<QRect> &availableAreas);
