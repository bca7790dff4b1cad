#!/usr/bin/python3
"""Start-up time (from exec until the window is mapped), resident memory once shown and peak
resident memory until then, for the program, for the program with the largest schedule it reads
(a single entry of 16 MiB less a line end, as today's entry), and for a floor (a bare Qt 6
Widgets window with a list of the sample's rows), measured alternately in one run under a
virtual X server. Usage: startup.py BUILD_DIR [RUNS] [WINDOW_MANAGER]

Without a window manager a window is mapped as the program asks; with one (openbox, say), the
manager maps its frame once it has framed it, which the timer then sees."""

import atexit
import glob
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

build, runs = sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 15
window_manager = sys.argv[3] if len(sys.argv) > 3 else None
root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
timer = os.path.join(build, "bench", "map_timer")

read_end, write_end = os.pipe()
xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                         "-nolisten", "tcp"], pass_fds=[write_end], stderr=subprocess.DEVNULL)
os.close(write_end)
atexit.register(xvfb.terminate)  # also when a step below fails
with os.fdopen(read_end) as display:
    os.environ["DISPLAY"] = ":" + display.readline().strip()
if window_manager:
    manager = subprocess.Popen([window_manager], stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    atexit.register(manager.terminate)
    time.sleep(2)  # until it manages the screen

# The program and the floor run on 6 April 2009, when the program lists every one of the sample's
# 183 entries, under the same faked clock, so that the floor pays for the same preloaded library.
folder = tempfile.mkdtemp(prefix="season-schedule-bench-")
shutil.copy(os.path.join(build, "window", "season-schedule"), folder)
shutil.copy(os.path.join(root, "examples", "nittei.txt"), folder)
with open(os.path.join(folder, "ichi.txt"), "wb") as file:
    file.write(b" 1500 \r\n 3000 \r\n")
rows = os.path.join(folder, "rows.txt")
with open(os.path.join(root, "examples", "nittei.txt"), "rb") as source, open(rows, "w") as out:
    out.write(source.read().decode("utf-8"))
largest = os.path.join(folder, "largest")
os.mkdir(largest)
shutil.copy(os.path.join(build, "window", "season-schedule"), largest)
with open(os.path.join(largest, "nittei.txt"), "wb") as file:
    file.write(b"A" * (16 * 1024 * 1024 - 2) + b"\r\n")

faketime = (glob.glob("/usr/lib/*/faketime/libfaketime.so.1") +
            glob.glob("/usr/lib/faketime/libfaketime.so.1"))[0]
environment = dict(os.environ, NO_FAKE_STAT="1", FAKETIME="@2009-04-06 12:00:00",
                   LD_PRELOAD=faketime, QT_QPA_PLATFORM="xcb")
environment.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
subjects = {
    "program": ([os.path.join(folder, "season-schedule")], environment),
    "largest": ([os.path.join(largest, "season-schedule")],
                dict(environment, FAKETIME="@2009-04-07 12:00:00")),
    "floor": ([os.path.join(build, "bench", "floor_window"), rows], environment),
}


def measure(command, env):
    output = subprocess.run([timer] + command, env=env, capture_output=True, text=True,
                            check=True, timeout=60).stdout.split()
    return float(output[0]), int(output[1]), int(output[2])


results = {name: [] for name in subjects}
for name, (command, env) in subjects.items():  # warm the caches once
    measure(command, env)
for _ in range(runs):
    for name, (command, env) in subjects.items():
        results[name].append(measure(command, env))

shutil.rmtree(folder)

medians = {name: [statistics.median(value[i] for value in values) for i in range(3)]
           for name, values in results.items()}
print(f"{'':8} {'start-up ms':>12} {'resident KiB':>13} {'peak KiB':>10}   "
      f"(medians of {runs} runs each)")
for name, (time_ms, rss, peak) in medians.items():
    print(f"{name:8} {time_ms:12.1f} {rss:13.0f} {peak:10.0f}")
for name in ("program", "largest"):
    print(f"{name + '/floor':14} {medians[name][0] / medians['floor'][0]:6.2f} "
          f"{medians[name][1] / medians['floor'][1]:13.2f} "
          f"{medians[name][2] / medians['floor'][2]:10.2f}")
