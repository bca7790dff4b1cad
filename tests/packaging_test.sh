#!/usr/bin/env bash
# The installed folder and the archive: a reinstall keeps the user's schedule, a fresh folder gets
# the sample, the menu entry points into the folder, and the archive carries no schedule of its own.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

fresh="$work/fresh folder"
cmake --install "$build" --prefix "$fresh" >/dev/null
cmp -s "$fresh/nittei.txt" "$fresh/nittei.txt.sample" || fail "a fresh folder has no sample schedule"
grep -qxF "Exec=\"$fresh/season-schedule\"" "$fresh/season-schedule.desktop" || fail "Exec: $(grep Exec "$fresh/season-schedule.desktop")"
grep -qxF "Icon=$fresh/calendar.xpm" "$fresh/season-schedule.desktop" || fail "Icon does not point into the folder"
[ -x "$fresh/season-schedule" ] || fail "no executable"

mine="$work/mine"
mkdir -p "$mine"
printf 'my own\r\n' >"$mine/nittei.txt"
printf ' 15 \r\n 30 \r\n' >"$mine/ichi.txt"
cmake --install "$build" --prefix "$mine" >/dev/null
[ "$(cat "$mine/nittei.txt")" = $'my own\r' ] || fail "the reinstall replaced the user's schedule"
[ "$(cat "$mine/ichi.txt")" = $' 15 \r\n 30 \r' ] || fail "the reinstall touched the saved place"

(cd "$build" && cpack -B "$work/package" >/dev/null)
listing=$(tar tzf "$work"/package/*.tar.gz)
grep -q '/season-schedule$' <<<"$listing" || fail "the archive has no executable"
grep -q '/nittei.txt$' <<<"$listing" && fail "the archive would overwrite a schedule when unpacked"
echo "packaging: 6 checks passed"
