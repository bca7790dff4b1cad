#!/usr/bin/env bash
# The installed folder and the archive: installing only copies files (DESTDIR works, the manifest
# lists everything in the folder), set-up.sh gives a fresh folder the sample and a menu entry
# that points into the folder whatever its name, a reinstall keeps the user's files, and the
# archive carries no schedule of its own.
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A home of its own: set-up.sh must not touch the user's menu, and with a fault it could.
export HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share"
mkdir "$HOME"
fail() { echo "FAIL: $*" >&2; exit 1; }
checks=0
pass() { checks=$((checks + 1)); }

# Installs under the prefix $1 with the build's own install script, whose list of installed files
# (install_manifest.txt) goes into the test's folder instead of the build tree.
install_to() {
    local script
    script=$(<"$build/cmake_install.cmake")
    script=${script//"\"$build/\${CMAKE_INSTALL_MANIFEST}\""/"\"$work/\${CMAKE_INSTALL_MANIFEST}\""}
    [[ $script == *"$work/"* ]] || fail "the install script writes its manifest elsewhere"
    printf '%s\n' "$script" >"$work/cmake_install.cmake"
    cmake -DCMAKE_INSTALL_PREFIX="$1" -P "$work/cmake_install.cmake" >/dev/null
}

# Every file in $1 is listed in the manifest under the prefix $2, and nothing else is.
check_manifest() {
    local listed found
    listed=$(sed "s|/\./|/|" "$work/install_manifest.txt" | sort)
    found=$(cd "$1" && find . -type f | sed "s|^\.|$2|" | sort)
    [ "$listed" = "$found" ] || fail "manifest and folder differ: $(diff <(echo "$listed") <(echo "$found"))"
}

fresh="$work/fresh folder"
install_to "$fresh"
[ -x "$fresh/season-schedule" ] || fail "no executable"
[ -e "$fresh/nittei.txt" ] && fail "installing wrote a schedule; only set-up.sh should"
check_manifest "$fresh" "$fresh"
pass

# The prefix lies in the test's folder too, so that an install that ignores DESTDIR writes
# nowhere else.
stage="$work/stage"
prefix="$work/prefix"
DESTDIR="$stage" install_to "$prefix"
[ -e "$prefix" ] && fail "a DESTDIR install wrote outside DESTDIR"
[ -x "$stage$prefix/season-schedule" ] || fail "DESTDIR: no executable"
check_manifest "$stage$prefix" "$prefix"
pass

"$fresh/set-up.sh" --folder-only
cmp -s "$fresh/nittei.txt" "$fresh/nittei.txt.sample" || fail "set-up.sh gave no sample schedule"
grep -qxF "Exec=\"$fresh/season-schedule\"" "$fresh/season-schedule.desktop" ||
    fail "Exec: $(grep Exec "$fresh/season-schedule.desktop")"
grep -qxF "Icon=$fresh/calendar.xpm" "$fresh/season-schedule.desktop" || fail "Icon does not point into the folder"
pass

# A folder name with every character a desktop entry treats specially (copied there, as CMake
# takes a backslash in a prefix for a separator).
odd="$work/it's \"odd\" \$HOME \`x\` a\\b 100% & more"
cp -a "$fresh" "$odd"
rm "$odd/season-schedule.desktop"
"$odd/set-up.sh" --folder-only
expected_exec="Exec=\"$work/it's \\\\\"odd\\\\\" \\\\\$HOME \\\\\`x\\\\\` a\\\\\\\\b 100%% & more/season-schedule\""
grep -qxF "$expected_exec" "$odd/season-schedule.desktop" ||
    fail "Exec for an odd folder: $(grep Exec "$odd/season-schedule.desktop"), expected $expected_exec"
grep -qxF "Icon=$work/it's \"odd\" \$HOME \`x\` a\\\\b 100% & more/calendar.xpm" "$odd/season-schedule.desktop" ||
    fail "Icon for an odd folder: $(grep Icon "$odd/season-schedule.desktop")"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$odd/season-schedule.desktop" || fail "the menu entry does not validate"
fi
pass

# The packages the program needs: listed in the folder, and the missing ones named in one line.
grep -q '^qt6-wayland ' "$fresh/debian-packages.txt" || fail "no package list in the folder"
printf 'no-such-package-here  # missing\nbash  # there\nalso-missing\n' >>"$fresh/debian-packages.txt"
advice=$("$fresh/set-up.sh" --folder-only)
grep -qxF "    sudo apt-get install no-such-package-here also-missing" <<<"$advice" ||
    fail "set-up.sh did not name the missing packages: $advice"
pass

mine="$work/mine"
mkdir -p "$mine"
printf 'my own\r\n' >"$mine/nittei.txt"
printf ' 15 \r\n 30 \r\n' >"$mine/ichi.txt"
install_to "$mine"
"$mine/set-up.sh" --folder-only
[ "$(cat "$mine/nittei.txt")" = $'my own\r' ] || fail "the reinstall replaced the user's schedule"
[ "$(cat "$mine/ichi.txt")" = $' 15 \r\n 30 \r' ] || fail "the reinstall touched the saved place"
pass

# CPack's own install writes its manifest into the build tree: what was there is put back.
manifest="$build/install_manifest.txt"
[ -e "$manifest" ] && cp -p "$manifest" "$work/manifest-before"
(cd "$build" && cpack -B "$work/package" >/dev/null)
if [ -e "$work/manifest-before" ]; then cp -p "$work/manifest-before" "$manifest"; else rm -f "$manifest"; fi
listing=$(tar tzf "$work"/package/*.tar.gz)
grep -q '/season-schedule$' <<<"$listing" || fail "the archive has no executable"
grep -q '/debian-packages.txt$' <<<"$listing" || fail "the archive has no package list"
grep -q '/nittei.txt$' <<<"$listing" && fail "the archive would overwrite a schedule when unpacked"
pass

[ -z "$(ls -A "$HOME")" ] || fail "--folder-only wrote into the home folder: $(find "$HOME")"
[ -e "$work/manifest-before" ] || [ ! -e "$manifest" ] || fail "the test wrote into the build tree"
echo "packaging: $checks groups of checks passed"
