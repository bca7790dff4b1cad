#pragma once

// What a screen reader reads of the window: a window (frame) named by its caption, with its
// labels and list but not its decorative lines, and refreshing offered as the action of today's
// entry. Call once, after the application exists.
void InstallAccessibility();
