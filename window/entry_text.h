#pragma once

// A schedule entry as the window shows it: cut to a length a label can lay out quickly, and whole
// in a tooltip that keeps a short entry on one line and wraps only a wide one.

#include <QString>
#include <QStringList>

#include <string_view>

// Far more than a label or a row can show, or a tooltip can hold; laying out a longer text (a
// schedule file may hold a single entry of many megabytes) would stall the window for seconds.
inline constexpr qsizetype ShownEntryLimit = 1000; // UTF-16 units
// What ends an entry that is cut.
inline constexpr QChar ShownEntryEnd = QChar(0x2026); // …

// What today's entry says of itself, to the pointer's tooltip and to a screen reader.
[[nodiscard]] QString RefreshHint();

// The entry on one line (each line end or line separator in it a space), or its first
// ShownEntryLimit units and "…"; a character of two units is never cut.
[[nodiscard]] QString ShownEntry(std::string_view entry);

// A tooltip of `lines`, shown as written (never as markup), in QToolTip's font: each line on one
// line where the widest is at most `widthLimit` logical pixels wide, else all wrapped at that
// width. Plain text only: Japanese fonts have no italics, and a made-up slant reads badly.
// Empty lines are left out; no lines give no tooltip.
[[nodiscard]] QString ToolTipHtml(QStringList lines, int widthLimit);
