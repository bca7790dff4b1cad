#pragma once

// Where the window stands: put at the place ichi.txt saved (within reach of the screens it has
// now), saved there again, and what the end of the desktop session saved, so that the close that
// follows it neither saves again nor holds the logout up.

#include "folder.h"
#include "position_file.h"

#include <QMargins>

#include <functional>
#include <optional>

class QWidget;

class WindowPlace {
public:
    WindowPlace(QWidget *window, const schedule::Folder &folder);

    // Moves the window to `position` (nothing: it keeps its place), or fully onto the nearest
    // screen where too little of it could be reached there. Before the window manager framed the
    // window its frame is guessed, and the place is judged again once it is known (Moved).
    void MoveTo(std::optional<schedule::WindowPosition> position);
    // The window moved: by the window manager framing it, or the session went on after its end
    // was saved.
    void Moved();

    // Saves the window's outer corner in ichi.txt; fails as SaveWindowPosition does. Where the
    // platform cannot tell the window's place (Wayland), the saved place stays as it is.
    void Save();

    // What the save as the desktop session ends did: the close that follows, while the window has
    // not moved, does nothing more.
    void SavedAtSessionEnd(bool saved) { atClose_ = saved ? Close::Nothing : Close::Failed; }

    // What the close of the window does.
    enum class Close {
        Save,    // saves, as every close does
        Nothing, // the session's end saved the place, and the window has not moved since
        Failed,  // the session's end failed to save, was told so, and the window has not moved
    };
    [[nodiscard]] Close AtClose() const { return atClose_; }

private:
    [[nodiscard]] schedule::WindowPosition Current() const;
    [[nodiscard]] bool FrameKnown() const;
    [[nodiscard]] QMargins FrameMargins() const;

    QWidget *window_;
    const schedule::Folder &folder_;
    // The saved place of the first refresh, judged before the window manager framed the window;
    // judged again against the real frame once it is known.
    std::optional<schedule::WindowPosition> placeToCheck_;
    Close atClose_ = Close::Save;
};
