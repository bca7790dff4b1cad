#!/usr/bin/env bash
# Builds the program and starts it, with the sample schedule beside it when it has none.
#   scripts/run.sh [YYYY-MM-DD]
# The date shows the window as on that day (the season is 2009). Without a display, the program
# runs in a virtual X server and a screenshot of its window is saved instead. Run it as the user
# who will use the window: it builds and runs as that user, and asks for sudo only to install
# missing packages.
set -euo pipefail
cd "$(dirname "$0")/.."

day=${1:-}
if [ -n "$day" ] && { ! [[ $day =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}$ ]] || ! date -d "$day" >/dev/null 2>&1; }; then
    echo "usage: scripts/run.sh [YYYY-MM-DD]   (not a date: '$day')" >&2
    exit 2
fi

bash scripts/install-deps.sh cmake ninja-build g++ qt6-base-dev qt6-qpa-plugins qt6-wayland \
    qt6-tools-dev qt6-l10n-tools qt6-translations-l10n libgl-dev libicu-dev libfontconfig-dev \
    fonts-ipafont-gothic faketime xdg-utils \
    xvfb xdotool x11-utils imagemagick

cmake --preset app >/dev/null
cmake --build --preset app
folder=build/app/window
program=$folder/season-schedule
[ -e "$folder/nittei.txt" ] || cp examples/nittei.txt "$folder/nittei.txt"

# The day reaches the program only: an editor it opens lives in today.
environment=()
if [ -n "$day" ]; then
    faked=$(bash scripts/demo-date-environment.sh "$day")
    mapfile -t environment <<<"$faked"
fi

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec env "${environment[@]}" "$program"
fi

# No display: show it in a virtual X server and keep a picture of the window. Xvfb picks a free
# display number and writes it to the pipe opened here. This shell holds the pipe's other end too,
# so a read would not see Xvfb die: it is tried in short steps while Xvfb lives.
pid=""
runtime=$(mktemp -d)
exec {displayfd}<> <(:)
Xvfb -displayfd "$displayfd" -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null &
xvfb=$!
# The program is asked to close (it saves its place), and ended after a few seconds if it does not,
# as when it shows a message box on the invisible screen.
stop_program() {
    [ -n "$pid" ] || return 0
    kill "$pid" 2>/dev/null || return 0
    for _ in $(seq 30); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}
# Each step may fail (the program gone already) without skipping the next, despite set -e.
trap 'stop_program; kill $xvfb 2>/dev/null || true; rm -rf "$runtime"' EXIT
number=""
for _ in $(seq 150); do
    read -r -t 0.1 -u "$displayfd" number && break
    kill -0 "$xvfb" 2>/dev/null || break
done
# Closed here, so that neither the program nor an editor it opens inherits it.
exec {displayfd}>&-
[ -n "$number" ] || { echo "The virtual X server did not start." >&2; exit 1; }
export DISPLAY=":$number"
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$runtime}
env "${environment[@]}" "$program" &
pid=$!
# The window of the program's caption that is a normal window: a message box has the same caption.
window_of_kind() {
    local id
    for id in $(xdotool search --all --onlyvisible --pid "$pid" --name "^Today's Vandro 2009\$" \
                2>/dev/null); do
        xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q "_NET_WM_WINDOW_TYPE_$1" &&
            { echo "$id"; return 0; }
    done
    return 0
}
window=""
box=""
for _ in $(seq 100); do
    window=$(window_of_kind NORMAL)
    box=$(window_of_kind DIALOG)
    [ -n "$window$box" ] && break
    kill -0 "$pid" 2>/dev/null || { echo "The program ended before showing its window." >&2; exit 1; }
    sleep 0.1
done
if [ -n "$box" ]; then
    shot=$PWD/build/app/season-schedule-message.png
    import -window "$box" "$shot"
    echo "The program showed a message instead of its window; its picture: $shot" >&2
    exit 1
fi
[ -n "$window" ] || { echo "The program showed no window." >&2; exit 1; }
shot=$PWD/build/app/season-schedule.png
# Taken once the window shows its background colour, not after a fixed wait.
painted=""
for _ in $(seq 50); do
    import -window "$window" "$shot"
    [ "$(convert "$shot" -format '%[pixel:p{2,2}]' info:)" = "srgb(192,255,192)" ] &&
        { painted=yes; break; }
    sleep 0.1
done
[ -n "$painted" ] ||
    { echo "The window never showed its colours; what it showed instead: $shot" >&2; exit 1; }
echo "No display: the window was shown in a virtual X server. Its picture: $shot"
