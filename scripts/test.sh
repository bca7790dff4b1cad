#!/usr/bin/env bash
# Builds everything and runs every test: a bounded fuzz run of the file readers, the unit and
# window tests under AddressSanitizer + UndefinedBehaviorSanitizer, then the unit, window,
# end-to-end and packaging tests of the normal build (CTest).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh \
    cmake ninja-build g++ clang libclang-rt-14-dev libgtest-dev libbenchmark-dev \
    qt6-base-dev qt6-base-private-dev qt6-qpa-plugins qt6-wayland qt6-tools-dev qt6-l10n-tools \
    qt6-translations-l10n libgl-dev libx11-dev libicu-dev libfontconfig-dev desktop-file-utils xdg-utils \
    fonts-ipafont-gothic fonts-noto-cjk fonts-vlgothic fonts-takao-gothic \
    xvfb openbox xdotool x11-utils wmctrl imagemagick faketime weston \
    dbus at-spi2-core python3 python3-pyatspi \
    orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng \
    xfwm4 fluxbox icewm metacity

werror=OFF
[ -n "${CI:-}" ] && werror=ON
fuzz_seconds=${FUZZ_SECONDS:-60}

echo "== Fuzzing the file readers for ${fuzz_seconds} s"
cmake --preset fuzz -DSCHEDULE_WERROR=$werror >/dev/null
cmake --build --preset fuzz
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus"
# A finding stays in build/fuzz/findings (the log shows it as bytes and base64 too, but only up
# to 256 bytes); add it to tests/fuzz/corpus once mended. The fuzzer runs in the work folder,
# where the target makes its own files.
findings=$PWD/build/fuzz/findings
mkdir -p "$findings"
(cd "$work" && "$OLDPWD/build/fuzz/tests/fuzz/schedule_fuzz" -max_total_time="$fuzz_seconds" \
    -max_len=4096 -artifact_prefix="$findings/" -print_final_stats=1 corpus \
    "$OLDPWD/tests/fuzz/corpus" >log 2>&1) ||
    { tail -n 40 "$work/log"; echo "The finding is kept in $findings"; exit 1; }
tail -n 6 "$work/log"

echo "== Sanitizer build and test"
cmake --preset sanitize -DSCHEDULE_WERROR=$werror >/dev/null
cmake --build --preset sanitize
ctest --preset sanitize -LE e2e

echo "== Build and test"
cmake --preset default -DSCHEDULE_WERROR=$werror >/dev/null
cmake --build --preset default
ctest --preset default
