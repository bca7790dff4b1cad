/*
 * Picks the window's corner: unchanged where one available area holds the whole frame; otherwise,
 * against the nearest area (least distance, then most overlap), kept where too large yet
 * reachable, else clamped inside it.
 */
#include "screen_placement.h"

#include <algorithm>
#include <cstdint>
#include <tuple>

namespace {

bool IsReachable(const QRect &frame, int titleBarHeight, const QRect &area) {
    const QRect titleBar(frame.topLeft(), QSize(frame.width(), titleBarHeight));
    const QRect shown = titleBar.intersected(area);
    // Multiplying the width by three keeps the check in integers: a frame 900 pixels wide needs
    // 300 pixels of its title bar on the area.
    return shown.height() >= titleBarHeight && shown.width() * 3 >= frame.width();
}

// How far apart two rectangles are (squared; 0 when they overlap), and how much they overlap.
std::tuple<std::int64_t, std::int64_t> Apartness(const QRect &frame, const QRect &area) {
    const std::int64_t dx = std::max({0, area.left() - frame.right(), frame.left() - area.right()});
    const std::int64_t dy = std::max({0, area.top() - frame.bottom(), frame.top() - area.bottom()});
    const QRect overlap = frame.intersected(area);
    // Overlap is negated so that comparing the tuples ranks a larger overlap first when both
    // distances are 0.
    return {dx * dx + dy * dy, -std::int64_t{overlap.width()} * overlap.height()};
}

int Clamp(int start, int length, int areaStart, int areaLength) {
    // If length exceeds areaLength, max wins and the start goes to areaStart, the area's top-left
    // corner.
    return std::max(areaStart, std::min(start, areaStart + areaLength - length));
}

} // namespace

QPoint ShownPlace(const QRect &frame, int titleBarHeight, const QList<QRect> &availableAreas) {
    if (availableAreas.isEmpty())
        return frame.topLeft();
    for (const QRect &area : availableAreas)
        if (area.contains(frame))
            return frame.topLeft();
    const QRect &nearest = *std::min_element(
        availableAreas.begin(), availableAreas.end(),
        [&](const QRect &a, const QRect &b) { return Apartness(frame, a) < Apartness(frame, b); });
    const bool fits = frame.width() <= nearest.width() && frame.height() <= nearest.height();
    if (!fits && std::any_of(availableAreas.begin(), availableAreas.end(), [&](const QRect &area) {
            return IsReachable(frame, titleBarHeight, area);
        }))
        return frame.topLeft();
    return {Clamp(frame.x(), frame.width(), nearest.x(), nearest.width()),
            Clamp(frame.y(), frame.height(), nearest.y(), nearest.height())};
}
