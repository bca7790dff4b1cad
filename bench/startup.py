#!/usr/bin/python3
"""Start-up time (from exec until the window is mapped) and resident memory once shown, for the
program and for a floor (a bare Qt 6 Widgets window with a list of the same rows), measured
alternately in one run under a virtual X server. Usage: startup.py BUILD_DIR [RUNS]"""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile

build, runs = sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 15
root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
timer = os.path.join(build, "bench", "map_timer")

read_end, write_end = os.pipe()
xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                         "-nolisten", "tcp"], pass_fds=[write_end], stderr=subprocess.DEVNULL)
os.close(write_end)
with os.fdopen(read_end) as display:
    os.environ["DISPLAY"] = ":" + display.readline().strip()

# Both run on 6 April 2009, when the program lists every one of the sample's 183 entries, and
# both under the same faked clock, so that the floor pays for the same preloaded library.
folder = tempfile.mkdtemp(prefix="season-schedule-bench-")
shutil.copy(os.path.join(build, "window", "season-schedule"), folder)
shutil.copy(os.path.join(root, "examples", "nittei.txt"), folder)
with open(os.path.join(folder, "ichi.txt"), "wb") as file:
    file.write(b" 1500 \r\n 3000 \r\n")
rows = os.path.join(folder, "rows.txt")
with open(os.path.join(root, "examples", "nittei.txt"), "rb") as source, open(rows, "w") as out:
    out.write(source.read().decode("cp932").replace("\r\n", "\n"))

environment = dict(os.environ, NO_FAKE_STAT="1", FAKETIME="@2009-04-06 12:00:00",
                   LD_PRELOAD="/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1",
                   QT_QPA_PLATFORM="xcb")
environment.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
commands = {
    "program": [os.path.join(folder, "season-schedule")],
    "floor": [os.path.join(build, "bench", "floor_window"), rows],
}


def measure(command):
    output = subprocess.run([timer] + command, env=environment, capture_output=True, text=True,
                            check=True, timeout=60).stdout.split()
    return float(output[0]), int(output[1])


results = {name: [] for name in commands}
for name, command in commands.items():  # warm the caches once
    measure(command)
for _ in range(runs):
    for name, command in commands.items():
        results[name].append(measure(command))

xvfb.terminate()
shutil.rmtree(folder)

medians = {name: (statistics.median(t for t, _ in values),
                  statistics.median(r for _, r in values)) for name, values in results.items()}
print(f"{'':8} {'start-up ms (median)':>22} {'resident KiB (median)':>22}   ({runs} runs each)")
for name, (time_ms, rss) in medians.items():
    print(f"{name:8} {time_ms:22.1f} {rss:22.0f}")
print(f"{'ratio':8} {medians['program'][0] / medians['floor'][0]:22.2f} "
      f"{medians['program'][1] / medians['floor'][1]:22.2f}")
