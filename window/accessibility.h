#pragma once

// What a screen reader reads of the window: a window (frame) named by its caption, with its
// labels and list but not its decorative lines; "Today" and "Schedule" as headings that label
// today's entry and the list; today's entry whole, with refreshing as its action. Call once,
// after the application exists.
void InstallAccessibility();

// How long the news of a click waits: Orca answers a mouse button by quietly taking the focused
// object under the pointer for its own, and would then take the focus told on that object for no
// news. The news is told after it, on an object made anew.
inline constexpr int AnnounceDelayAfterClick = 300; // milliseconds
