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

# The packages the program needs, from debian-packages.txt; a Japanese font of any package will
# do. Only where Debian's package tools are there.
if command -v dpkg-query >/dev/null && [ -e "$folder/debian-packages.txt" ]; then
    missing=()
    while read -r package _; do
        case $package in '' | '#'*) continue ;; esac
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' &&
            continue
        if [[ $package == fonts-* ]] && command -v fc-list >/dev/null &&
            [ -n "$(fc-list :lang=ja family)" ]; then
            continue
        fi
        missing+=("$package")
    done <"$folder/debian-packages.txt"
    if [ ${#missing[@]} -gt 0 ]; then
        echo "The program needs packages that are not installed. Add them with:"
        echo "    sudo apt-get install ${missing[*]}"
    fi
fi
[ "${1:-}" = --folder-only ] && exit 0

menu=${XDG_DATA_HOME:-$HOME/.local/share}/applications
mkdir -p "$menu"
cp "$folder/season-schedule.desktop" "$menu/season-schedule.desktop"
echo "Added to the menu: $menu/season-schedule.desktop"
