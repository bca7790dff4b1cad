#pragma once

// What a screen reader reads of the window: a window (frame) named by its caption, with its
// labels and list but not its decorative lines; "Today" and "Schedule" as headings that label
// today's entry and the list; today's entry whole, with refreshing as its action. Call once,
// after the application exists.
void InstallAccessibility();
