#!/usr/bin/env bash
# Prints, one NAME=VALUE a line, the environment that shows the program as on the day given
# (YYYY-MM-DD), at the time of day it is now: libfaketime for the program alone.
#   scripts/demo-date-environment.sh YYYY-MM-DD
# Only the date is faked: file times and the monotonic clock (read in the signal handler) stay
# true. Only the program's own process is faked: an editor it opens inherits the variables, but
# libfaketime leaves every other command's clock alone, so the editor lives in today.
set -euo pipefail
day=${1:?usage: demo-date-environment.sh YYYY-MM-DD}
library=$(compgen -G '/usr/lib/*/faketime/libfaketime.so.1' | head -n 1)
[ -n "$library" ] || { echo "libfaketime is not installed (Debian: faketime)" >&2; exit 1; }
printf '%s\n' NO_FAKE_STAT=1 FAKETIME_DONT_FAKE_MONOTONIC=1 FAKETIME_ONLY_CMDS=season-schedule \
    "FAKETIME=@$day $(date +%H:%M:%S)" "LD_PRELOAD=$library"
