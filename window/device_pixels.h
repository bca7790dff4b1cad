#pragma once

// Drawing in device pixels, so that a line is as sharp and as thick on every side at any scale:
// the window's frame lines and its focus rings.

#include <QtGlobal>

#include <algorithm>
#include <cmath>

// The device pixel where logical pixel `v` begins, at `ratio` device pixels to a logical one.
[[nodiscard]] inline int DevicePixel(qreal v, qreal ratio) {
    return static_cast<int>(std::lround(v * ratio));
}

// A line's thickness: one device pixel below a scale of 2, a whole number of them above.
[[nodiscard]] inline int LineThickness(qreal ratio) {
    return std::max(1, static_cast<int>(std::floor(ratio)));
}
