#!/usr/bin/env bash
# Sets up the program in this folder: the sample schedule becomes nittei.txt when there is none
# (an existing schedule is never replaced), season-schedule.desktop is written here pointing into
# this folder, and a copy goes to ~/.local/share/applications so the desktop's menu shows it.
#   set-up.sh [--folder-only]   (--folder-only: leave the desktop's menu alone)
set -euo pipefail
folder=$(cd "$(dirname "$0")" && pwd)
[ -e "$folder/nittei.txt" ] || cp "$folder/nittei.txt.sample" "$folder/nittei.txt"

# A desktop entry's Exec holds the path in double quotes with ", `, $ and \ escaped by a
# backslash; as a string value every backslash is then doubled; % is doubled as field codes ask.
exec_path=$(printf '%s' "$folder/season-schedule" |
    sed -e 's/[\\"`$]/\\&/g' -e 's/\\/\\\\/g' -e 's/%/%%/g')
icon_path=$(printf '%s' "$folder/calendar.xpm" | sed -e 's/\\/\\\\/g')
template=$(<"$folder/season-schedule.desktop.in")
entry=${template//@EXEC@/"\"$exec_path\""}
entry=${entry//@ICON@/"$icon_path"}
printf '%s\n' "$entry" >"$folder/season-schedule.desktop"
[ "${1:-}" = --folder-only ] && exit 0

menu=${XDG_DATA_HOME:-$HOME/.local/share}/applications
mkdir -p "$menu"
cp "$folder/season-schedule.desktop" "$menu/season-schedule.desktop"
echo "Added to the menu: $menu/season-schedule.desktop"
