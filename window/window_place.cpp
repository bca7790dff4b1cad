#include "window_place.h"

#include "form1_look.h"
#include "platform_choice.h"
#include "screen_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>

#include <algorithm>

using schedule::WindowPosition;

namespace {

// A saved place in pixels; places beyond any screen are brought within reach of int first.
int PlacePixels(float twips) {
    constexpr float limit = 1e6f * TwipsPerPixel;
    return Pixels(std::clamp(twips, -limit, limit));
}

} // namespace

WindowPlace::WindowPlace(QWidget *window, const schedule::Folder &folder)
    : window_(window), folder_(folder) {}

void WindowPlace::MoveTo(std::optional<WindowPosition> position) {
    placeToCheck_ = FrameKnown() ? std::nullopt : position;
    if (!position)
        return;
    const QMargins margins = FrameMargins();
    const QRect frame(QPoint(PlacePixels(position->Left), PlacePixels(position->Top)),
                      window_->size().grownBy(margins));
    QList<QRect> areas;
    for (const QScreen *screen : QGuiApplication::screens())
        areas.append(screen->availableGeometry());
    window_->move(ShownPlace(frame, margins.top(), areas));
}

void WindowPlace::Moved() {
    atClose_ = Close::Save;
    if (placeToCheck_ && FrameKnown())
        MoveTo(placeToCheck_);
}

void WindowPlace::Save() {
    if (PlatformKnowsWindowPlaces(QGuiApplication::platformName()))
        schedule::SaveWindowPosition(folder_, Current());
}

// The window's outer corner. Qt's copy of the frame can be out of date where the window manager
// changed the frame without moving the window (openbox's full screen and back): the frame is
// asked of the window system now.
WindowPosition WindowPlace::Current() const {
    QPoint corner = window_->pos();
    if (const QWindow *window = window_->windowHandle(); window && window->isVisible()) {
        const QMargins frame = window->frameMargins();
        corner = window_->geometry().topLeft() - QPoint(frame.left(), frame.top());
    }
    return {static_cast<float>(corner.y() * TwipsPerPixel),
            static_cast<float>(corner.x() * TwipsPerPixel)};
}

// The window manager has framed the window once its outer rectangle differs from the client's.
bool WindowPlace::FrameKnown() const { return window_->frameGeometry() != window_->geometry(); }

// The frame around the client area: as the window manager made it once the window is shown,
// estimated before that from the style's title bar and a thin border.
QMargins WindowPlace::FrameMargins() const {
    const QRect outer = window_->frameGeometry(), inner = window_->geometry();
    if (FrameKnown())
        return {inner.left() - outer.left(), inner.top() - outer.top(),
                outer.right() - inner.right(), outer.bottom() - inner.bottom()};
    constexpr int border = 4;
    return {border, window_->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window_),
            border, border};
}
