#!/usr/bin/python3
"""The built program, driven from outside as a user would: in a real X server with a window
manager, with the date set by libfaketime, its files in a fresh folder beside a copy of the
executable, and what it shows read through the accessibility interface (AT-SPI).

Arguments: the executable, the sample schedule, the folder of the sample in other encodings, and
optionally the tests to run. It runs itself in a D-Bus session of its own, with a home folder of
its own.
"""

import glob
import os
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import threading
import time
import unittest

import pyatspi

EXECUTABLE = None
SAMPLE = None    # the sample schedule, UTF-8
FIXTURES = None  # the sample saved by other tools in other encodings
SCRIPTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts")
CAPTION = "Today's Vandro 2009"
# Debian puts it under the machine's multiarch folder.
FAKETIME_LIBRARY = (glob.glob("/usr/lib/*/faketime/libfaketime.so.1") +
                    glob.glob("/usr/lib/faketime/libfaketime.so.1"))[0]


def wait_for(what, condition, timeout=15.0, interval=0.1):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(interval)
    raise AssertionError(f"timed out waiting for {what}")


class signal_ignored:
    """Within it, a signal is ignored, and so in the programs started then (as nohup does)."""

    def __init__(self, number):
        self.number = number

    def __enter__(self):
        self.saved = signal.signal(self.number, signal.SIG_IGN)

    def __exit__(self, *_):
        signal.signal(self.number, self.saved)


def home_folders(home):
    """The environment that makes `home` the home folder, with the XDG folders in it."""
    return {"HOME": home, "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
            "XDG_STATE_HOME": os.path.join(home, ".local", "state")}


def related(node, relation):
    """The accessible objects `node` stands in `relation` to."""
    return [target.getTarget(i) for target in node.getRelationSet()
            if target.getRelationType() == relation for i in range(target.getNTargets())]


def x(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


def cp932_lines(entries):
    return "".join(entry + "\r\n" for entry in entries).encode("cp932")


def stop_with_the_module(process):
    """Ends a process when the module's tests end, even when a later step of setting up fails."""
    def stop():
        process.terminate()
        process.wait()
    unittest.addModuleCleanup(stop)


def start_x_server():
    """Starts Xvfb on a free display; gives the process and the display's name."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                               "1280x1024x24", "-nolisten", "tcp"],
                              pass_fds=[write_end], stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as display:
        return server, ":" + display.readline().strip()


def wait_for_window_manager():
    wait_for("the window manager", lambda: "_NET_SUPPORTING_WM_CHECK" in
             subprocess.run(["xprop", "-root"], capture_output=True, text=True).stdout)


class private_display:
    """Within it, DISPLAY names a fresh X server run by the window manager `command`."""

    def __init__(self, command):
        self.command = command

    def __enter__(self):
        self.saved = os.environ["DISPLAY"]
        self.server, os.environ["DISPLAY"] = start_x_server()
        self.manager = subprocess.Popen(self.command, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        try:
            wait_for_window_manager()
        except AssertionError:
            self.__exit__()
            raise

    def __exit__(self, *_):
        for process in (self.manager, self.server):
            process.terminate()
            process.wait()
        os.environ["DISPLAY"] = self.saved


def setUpModule():
    """Xvfb, openbox and the accessibility bus, shared by every case."""
    server, os.environ["DISPLAY"] = start_x_server()
    stop_with_the_module(server)
    stop_with_the_module(subprocess.Popen(["openbox"], stderr=subprocess.DEVNULL))
    wait_for_window_manager()
    stop_with_the_module(subprocess.Popen(
        ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], stderr=subprocess.DEVNULL))
    wait_for("the accessibility bus", lambda: subprocess.run(
        ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
         "org.a11y.Bus.GetAddress"], capture_output=True).returncode == 0)


def users_screen_reader():
    """Whether an Orca of this user runs: the test's own would not start beside it, and must not
    end it (a blind developer would lose speech). Gives the reason to skip, or None."""
    running = subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"],
                             capture_output=True, text=True).stdout.split()
    if running:
        return ("an Orca of this user runs (pid " + ", ".join(running) + "); the screen reader "
                "cases leave it alone: run them as another user, or without it")
    return None


OPEN_JTALK_DICTIONARY = "/var/lib/mecab/dic/open-jtalk/naist-jdic"
OPEN_JTALK_VOICE = "/usr/share/hts-voice/nitech-jp-atr503-m001/nitech_jp_atr503_m001.htsvoice"


def open_jtalk_module(heard=None):
    """speech-dispatcher's generic module driving Open JTalk, as README.md gives it; `heard`: a
    folder each spoken WAV file is also copied to. The module quotes the text ($DATA) for the
    shell itself; each message is spoken from a file of its own, which mktemp makes."""
    keep = f' && cp \\"$w\\" {heard}/$$.wav' if heard else ""
    return ('GenericExecuteSynth "w=$(mktemp --suffix=.wav) && printf %s \\\'$DATA\\\' | open_jtalk'
            f' -x {OPEN_JTALK_DICTIONARY} -m {OPEN_JTALK_VOICE}'
            f' -ow \\"$w\\"{keep} && aplay -q \\"$w\\"; rm -f \\"$w\\""\n'
            'GenericCmdDependency "open_jtalk"\n'
            'GenericLanguage "ja" "ja" "utf-8"\n'
            'AddVoice "ja" "MALE1" "nitech-jp-atr503-m001"\n'
            'DefaultVoice "nitech-jp-atr503-m001"\n')


class ScreenReader:
    """Orca, speaking into a null sound device, with what it says read from its debug output.
    The output goes to a pseudo-terminal, where Python writes each line as it comes. `heard`: a
    folder to speak with Open JTalk instead of espeak-ng, keeping each WAV file there."""

    def __init__(self, root, heard=None):
        self.root = root
        home = os.path.join(root, "home")
        os.makedirs(os.path.join(home, ".config", "speech-dispatcher", "modules"))
        os.makedirs(os.path.join(root, "prefs"))
        os.mkdir(os.path.join(root, "runtime"), mode=0o700)
        with open(os.path.join(home, ".asoundrc"), "w") as file:
            file.write("pcm.!default { type null }\n")
        with open("/etc/speech-dispatcher/speechd.conf") as file:
            settings = file.read()
        module = ('AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"\n'
                  "DefaultModule espeak-ng\n")
        if heard:
            with open(os.path.join(home, ".config", "speech-dispatcher", "modules",
                                   "openjtalk.conf"), "w") as file:
                file.write(open_jtalk_module(heard))
            module = ('AddModule "openjtalk" "sd_generic" "openjtalk.conf"\n'
                      "DefaultModule openjtalk\n")
        with open(os.path.join(home, ".config", "speech-dispatcher", "speechd.conf"), "w") as file:
            file.write(settings + '\nAudioOutputMethod "alsa"\n' + module)
        self.environment = dict(os.environ, **home_folders(home),
                                XDG_RUNTIME_DIR=os.path.join(root, "runtime"))
        self.said = []
        self.lock = threading.Lock()
        reader, writer = os.openpty()
        # Never --replace: it would end every other Orca of the user (see users_screen_reader).
        self.orca = subprocess.Popen(
            ["orca", "-d", "braille", "-u", os.path.join(root, "prefs"),
             "--debug-file", os.ttyname(writer)],
            env=self.environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # Kept open: with no end of the terminal open, reading the other end fails.
        self.writer = writer
        threading.Thread(target=self._read, args=(reader,), daemon=True).start()
        try:
            self.wait_for("Screen reader on")
        except AssertionError:
            self.stop()
            raise

    def _read(self, reader):
        pending = b""
        while True:
            try:
                data = os.read(reader, 65536)
            except OSError:
                break
            if not data:
                break
            *lines, pending = (pending + data).split(b"\n")
            for line in lines:
                text = line.decode(errors="replace")
                if " - SPEECH OUTPUT: " in text:
                    with self.lock:
                        self.said.append(text.split(" - SPEECH OUTPUT: ", 1)[1])
        os.close(reader)

    def mark(self):
        """Where what is said from now on begins."""
        with self.lock:
            return len(self.said)

    def wait_for(self, words, since=0, timeout=60):
        """Waits until something said since `since` holds `words`; gives where what is said
        after it begins."""
        def find():
            with self.lock:
                return next((index + 1 for index in range(since, len(self.said))
                             if words in self.said[index]), None)
        try:
            return wait_for(f"the screen reader to say {words!r}", find, timeout)
        except AssertionError:
            with self.lock:
                raise AssertionError(f"the screen reader did not say {words!r}; it said "
                                     f"{self.said[since:]!r}") from None

    def stop(self):
        if self.orca.poll() is not None:
            return
        # Orca may not end on SIGTERM while it is busy.
        self.orca.terminate()
        try:
            self.orca.wait(timeout=5)
        except subprocess.TimeoutExpired:
            self.orca.kill()
            self.orca.wait()
        os.close(self.writer)
        pid = os.path.join(self.root, "runtime", "speech-dispatcher", "pid",
                           "speech-dispatcher.pid")
        if os.path.exists(pid):
            with open(pid) as file:
                try:
                    os.kill(int(file.read()), signal.SIGTERM)
                except (ValueError, ProcessLookupError):
                    pass


class Program:
    """One copy of the program in a fresh folder, started on a given date and time. The clock
    stands at that moment until the test moves it (set_clock); timers run on the real clock."""

    def __init__(self, schedule=None, position=None, folder_name="program"):
        self.root = tempfile.mkdtemp(prefix="season-schedule-e2e-")
        # A name given as bytes may be no UTF-8 at all, as a folder's name can be.
        self.folder = os.path.join(self.root, os.fsdecode(folder_name))
        os.mkdir(self.folder)
        self.executable = os.path.join(self.folder, "season-schedule")
        shutil.copy(EXECUTABLE, self.executable)
        self.clock = os.path.join(self.root, "clock")
        if schedule is not None:
            self.write("nittei.txt", schedule)
        if position is not None:
            self.write("ichi.txt", position)
        self.process = None
        self.stderr = None

    def path(self, name):
        return os.path.join(self.folder, name)

    def write(self, name, data):
        with open(self.path(name), "wb") as file:
            file.write(data)

    def read(self, name):
        if not os.path.exists(self.path(name)):
            return None
        with open(self.path(name), "rb") as file:
            return file.read()

    def set_clock(self, moment):
        with open(self.clock, "w") as file:
            file.write(moment + "\n")

    def start(self, moment, cwd=None, environment=None):
        self.set_clock(moment)
        base = dict(os.environ, LD_PRELOAD=FAKETIME_LIBRARY, FAKETIME_TIMESTAMP_FILE=self.clock,
                    FAKETIME_NO_CACHE="1", FAKETIME_DONT_FAKE_MONOTONIC="1", NO_FAKE_STAT="1",
                    QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
        base.update(environment or {})
        base = {name: value for name, value in base.items() if value is not None}
        if self.stderr:
            self.stderr.close()
        self.stderr = tempfile.TemporaryFile()
        # Started from another folder: the program must find its files beside itself. An empty
        # one of the test's own, so that a program that looks in the wrong place writes nowhere
        # else.
        if cwd is None:
            cwd = os.path.join(self.root, "elsewhere")
            os.makedirs(cwd, exist_ok=True)
        self.process = subprocess.Popen([self.executable], cwd=cwd, env=base, stderr=self.stderr)
        return self

    def error_output(self):
        self.stderr.seek(0)
        return self.stderr.read().decode(errors="replace")

    def windows(self, name=""):
        """The program's shown windows whose name matches `name` (a regular expression), menus
        and tooltips included; none yet is an empty list."""
        return subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid",
                               str(self.process.pid), "--name", name],
                              capture_output=True, text=True).stdout.split()

    def window(self):
        def find():
            if self.process.poll() is not None:
                raise AssertionError(f"the program ended with {self.process.returncode}")
            found = self.windows("^" + CAPTION + "$")
            return found[0] if found else None
        return wait_for("the window", find)

    def move(self, window, left, top):
        """Moves the window's outer corner to (left, top) as a user would drag it."""
        x("xdotool", "windowmove", "--sync", window, str(left), str(top))
        try:
            wait_for("the move", lambda: self.frame_corner(window) == (left, top))
        except AssertionError as error:
            raise AssertionError(f"{error} to {left}, {top}: the frame's corner stands at "
                                 f"{self.frame_corner(window)}") from None

    def frame_corner(self, window):
        """The outer top-left corner of the window, frame included, in pixels."""
        client_x, client_y = self.client_corner(window)
        extents = x("xprop", "-id", window, "_NET_FRAME_EXTENTS").split("=")[1]
        left, _, top, _ = (int(value) for value in extents.split(","))
        return client_x - left, client_y - top

    def client_geometry(self, window):
        """The client area's corner and size, in pixels."""
        info = x("xwininfo", "-id", window)
        return self.client_corner(window) + (int(info.split("Width:")[1].split()[0]),
                                              int(info.split("Height:")[1].split()[0]))

    def client_corner(self, window):
        info = x("xwininfo", "-id", window)
        return (int(info.split("Absolute upper-left X:")[1].split()[0]),
                int(info.split("Absolute upper-left Y:")[1].split()[0]))

    def double_click(self, window, client_x, client_y):
        corner_x, corner_y = self.client_corner(window)
        x("xdotool", "mousemove", "--sync", str(corner_x + client_x), str(corner_y + client_y),
          "click", "--repeat", "2", "--delay", "60", "1")

    def accessible(self):
        def find():
            desktop = pyatspi.Registry.getDesktop(0)
            for index in range(desktop.childCount):
                application = desktop.getChildAtIndex(index)
                try:
                    if application and application.get_process_id() == self.process.pid:
                        return application
                except Exception:
                    continue
            return None
        return wait_for("the program on the accessibility bus", find)

    def shown(self):
        """What a screen reader reads: the texts (labels and headings), the list's rows and which
        row is selected."""
        application = self.accessible()
        labels, rows, selected = [], [], []

        def walk(node):
            role = node.getRoleName()
            if role in ("label", "heading", "push button"):
                labels.append(node.name)
            if role in ("list", "list box"):
                for index in range(node.childCount):
                    row = node.getChildAtIndex(index)
                    rows.append(row.name)
                    if row.getState().contains(pyatspi.STATE_SELECTED):
                        selected.append(index)
                return
            for index in range(node.childCount):
                walk(node.getChildAtIndex(index))

        walk(application)
        return labels, rows, selected

    def alert_text(self, timeout=15.0):
        """The text of the failure message box the program shows."""
        return self.dialog_text(("Error", "エラー"), timeout, starts=True)

    def dismiss_alert(self):
        """Return on the message box; gives the program's exit status."""
        box = wait_for("the message box window", lambda: self.windows(CAPTION))
        x("xdotool", "windowactivate", "--sync", box[0], "key", "Return")
        return self.process.wait(timeout=15)

    def dialog_text(self, words, timeout=15.0, starts=False):
        """The text of a message box with a label that holds `words` (or starts with one of
        them), as a screen reader reads it."""
        def matches(text):
            return text.startswith(words) if starts else words in text

        def find():
            texts = []

            def walk(node):
                if node.getRoleName() == "label" and node.name:
                    texts.append(node.name)
                for index in range(node.childCount):
                    walk(node.getChildAtIndex(index))

            walk(self.accessible())
            return " ".join(texts) if any(matches(text) for text in texts) else None
        return wait_for(f"a message with {words!r}", find, timeout)

    def key(self, window, *keys):
        x("xdotool", "windowactivate", "--sync", window, "key", "--clearmodifiers", *keys)

    def find(self, role, name=None, root=None):
        """The first accessible node of the program with this role (and name), or None."""
        def walk(node):
            if node is None:  # gone while it was read, as a tooltip goes
                return None
            if node.getRoleName() == role and (name is None or node.name == name):
                return node
            for index in range(node.childCount):
                found = walk(node.getChildAtIndex(index))
                if found:
                    return found
            return None
        return walk(root or self.accessible())

    def tooltip(self):
        """The tooltip showing now, or None: one shown before stays in the tree, not showing."""
        tip = self.find("tool tip")
        try:
            return tip if tip and tip.getState().contains(pyatspi.STATE_SHOWING) else None
        except Exception:  # gone while it was read
            return None

    def close(self, window):
        x("wmctrl", "-i", "-c", window)
        return self.process.wait(timeout=15)

    def close_by_keyboard(self, window):
        x("xdotool", "windowactivate", "--sync", window, "key", "alt+F4")
        return self.process.wait(timeout=15)

    def screenshot_pixel(self, window, points):
        """The colours at client points, from a screenshot of the screen, as "srgb(r,g,b)"."""
        shot = os.path.join(self.root, "shot.png")
        x("import", "-window", "root", shot)
        corner_x, corner_y = self.client_corner(window)
        return [x("convert", shot, "-format",
                  f"%[pixel:p{{{corner_x + px},{corner_y + py}}}]", "info:").strip()
                for px, py in points]

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        if self.stderr:
            self.stderr.close()
        shutil.rmtree(self.root, ignore_errors=True)


class EndToEnd(unittest.TestCase):
    def program(self, schedule="sample", position=b" 1500 \r\n 3000 \r\n", folder_name="program"):
        """A copy of the program; `schedule` None leaves it without nittei.txt."""
        if schedule == "sample":
            with open(SAMPLE, "rb") as file:
                schedule = file.read()
        program = Program(schedule, position, folder_name)
        self.addCleanup(program.stop)
        self.__dict__.setdefault("started", []).append(program)
        return program

    def stop_the_programs(self):
        """Ends every program this test started, so that a failed subtest leaves no window for
        the next one's screen reader to hear."""
        for program in self.__dict__.pop("started", []):
            program.stop()

    def assert_refresh_saves_the_place_and_reads_again(self, program, window, refresh):
        """`refresh` (a double-click, F5, a screen reader's action) saves the window's place,
        then shows the schedule as the file holds it now; the window stays where it is."""
        program.move(window, 330, 240)
        program.write("nittei.txt", cp932_lines(f"changed {day}" for day in range(183)))
        refresh()
        wait_for("the refresh", lambda: "changed 24" in program.shown()[0])
        self.assertEqual(program.read("ichi.txt"), b" 3600 \r\n 4950 \r\n")
        self.assertEqual(program.frame_corner(window), (330, 240))

    def test_start_shows_the_day_at_the_saved_place(self):
        entries = [f"E{day}" for day in range(183)]
        cases = [
            ("before the season", "2009-04-06 12:00:00", "期間外です。", entries[:2], 183),
            ("inside the season", "2009-05-01 12:00:00", "E24", ["E24", "E25"], 159),
            ("last day", "2009-10-06 12:00:00", "E182", ["終了"], 1),
            ("after the season", "2026-12-12 12:00:00", "期間外です。", ["終了"], 1),
        ]
        for name, moment, today, first_rows, row_count in cases:
            with self.subTest(name):
                program = self.program(cp932_lines(entries)).start(moment)
                window = program.window()
                self.assertEqual(program.frame_corner(window), (200, 100))
                self.assertEqual(x("xdotool", "getwindowname", window).strip(), CAPTION)
                labels, rows, selected = program.shown()
                self.assertIn(today, labels)
                self.assertIn("Today", labels)
                self.assertIn("Schedule", labels)
                self.assertEqual(rows[:len(first_rows)], first_rows)
                self.assertEqual(len(rows), row_count)
                self.assertEqual(selected, [0])
                self.assertEqual(program.close(window), 0)

    def test_double_click_saves_the_new_place_and_the_window_stays(self):
        program = self.program().start("2009-05-01 12:00:00")
        window = program.window()
        self.assert_refresh_saves_the_place_and_reads_again(
            program, window, lambda: program.double_click(window, 40, 30))  # today's entry
        self.assertEqual(program.process.poll(), None)

    def test_double_click_after_midnight_moves_to_the_new_day(self):
        program = self.program().start("2009-05-01 23:59:57")
        window = program.window()
        labels, _, _ = program.shown()
        self.assertIn("5/1(金) 札幌戦 18:00 本拠地", labels)
        program.set_clock("2009-05-02 00:00:03")
        program.double_click(window, 40, 30)
        wait_for("the new day", lambda: "5/2(土) 札幌戦 13:00 本拠地" in program.shown()[0])
        self.assertEqual(program.shown()[1][0], "5/2(土) 札幌戦 13:00 本拠地")

    def test_close_saves_the_place_and_the_next_start_uses_it(self):
        closes = [
            ("window manager", lambda program, window: program.close(window)),
            ("keyboard", lambda program, window: program.close_by_keyboard(window)),
        ]
        for name, close in closes:
            with self.subTest(name):
                program = self.program().start("2009-05-01 12:00:00")
                window = program.window()
                program.move(window, 450, 315)
                self.assertEqual(close(program, window), 0)
                self.assertEqual(program.read("ichi.txt"), b" 4725 \r\n 6750 \r\n")
                program.start("2009-05-01 12:00:00")
                self.assertEqual(program.frame_corner(program.window()), (450, 315))

    def test_first_start_without_position_file(self):
        program = self.program(position=None).start("2009-05-01 12:00:00")
        window = program.window()
        self.assertIn("5/1(金) 札幌戦 18:00 本拠地", program.shown()[0])
        corner = program.frame_corner(window)
        self.assertEqual(program.close(window), 0)
        self.assertEqual(program.read("ichi.txt"),
                         f" {corner[1] * 15} \r\n {corner[0] * 15} \r\n".encode())

    def test_failure_shows_a_message_box_and_ends(self):
        cases = [
            ("no schedule file", None, "Error 53"),
            ("367 entries", cp932_lines(f"E{day}" for day in range(367)), "Error 9"),
        ]
        for name, schedule, error in cases:
            with self.subTest(name):
                program = self.program(schedule, None)
                program.start("2009-05-01 12:00:00")
                text = program.alert_text()
                self.assertIn(error, text)
                self.assertIn(program.path("nittei.txt"), text)
                self.assertEqual(program.dismiss_alert(), 1)
                self.assertIsNone(program.read("ichi.txt"))

    def test_a_schedule_that_is_no_plain_file_or_too_large_gives_a_message_at_once(self):
        def fifo(program):
            os.mkfifo(program.path("nittei.txt"))

        def endless(program):  # a device of the test's own, never one of the machine's
            os.mknod(program.path("zero"), 0o666 | stat.S_IFCHR, os.makedev(1, 5))
            os.symlink("zero", program.path("nittei.txt"))

        def huge(program):  # a gibibyte on paper, nothing on disk
            with open(program.path("nittei.txt"), "wb") as file:
                file.truncate(1 << 30)

        cases = [("pipe", fifo, "not a plain file"), ("link to a device", endless,
                  "not a plain file"), ("a gibibyte", huge, "larger than 16 MiB")]
        for name, make, words in cases:
            with self.subTest(name):
                program = self.program(None, b" 1500 \r\n 3000 \r\n")
                try:
                    make(program)
                except PermissionError:  # no root, or a container that forbids devices
                    self.skipTest("this process may not make a device")
                program.start("2009-05-01 12:00:00")
                text = program.alert_text(timeout=5)
                self.assertIn("Error 75", text)
                self.assertIn(words, text)
                self.assertIn(program.path("nittei.txt"), text)
                self.assertEqual(program.dismiss_alert(), 1)

    def test_the_largest_schedule_read_shows_and_closes_promptly(self):
        entry = b"A" * (16 * 1024 * 1024 - 2)
        program = self.program(entry + b"\r\n").start("2009-04-07 12:00:00")
        window = wait_for("the window", program.window, timeout=5)
        labels, rows, _ = program.shown()
        self.assertIn("A" * 1000 + "…", labels)
        self.assertEqual(rows, ["A" * 1000 + "…"])
        started = time.monotonic()
        x("wmctrl", "-i", "-c", window)
        self.assertEqual(program.process.wait(timeout=5), 0)
        self.assertLess(time.monotonic() - started, 5)

    def test_a_folder_name_that_is_not_utf8_still_finds_its_files(self):
        # Started from a folder that holds a schedule and a place of its own, which must not be
        # taken for the program's.
        decoy = tempfile.mkdtemp(prefix="season-schedule-decoy-")
        self.addCleanup(shutil.rmtree, decoy)
        with open(os.path.join(decoy, "nittei.txt"), "wb") as file:
            file.write(cp932_lines(["decoy"] * 183))
        with open(os.path.join(decoy, "ichi.txt"), "wb") as file:
            file.write(b" 0 \r\n 0 \r\n")

        program = self.program(folder_name=b"caf\xe9").start("2009-05-01 12:00:00", cwd=decoy)
        window = program.window()
        self.assertIn("5/1(金) 札幌戦 18:00 本拠地", program.shown()[0])
        self.assertEqual(program.frame_corner(window), (200, 100))
        program.move(window, 330, 240)
        self.assertEqual(program.close(window), 0)
        self.assertEqual(program.read("ichi.txt"), b" 3600 \r\n 4950 \r\n")

        os.remove(program.path("nittei.txt"))
        program.start("2009-05-01 12:00:00", cwd=decoy)
        text = program.alert_text()
        self.assertIn("Error 53", text)
        self.assertIn(os.path.join(program.root, "caf\ufffd", "nittei.txt"), text)
        self.assertEqual(program.dismiss_alert(), 1)
        with open(os.path.join(decoy, "ichi.txt"), "rb") as file:
            self.assertEqual(file.read(), b" 0 \r\n 0 \r\n")

    def test_a_save_removes_leftovers_of_killed_saves_and_nothing_else(self):
        program = self.program()
        leftover = "ichi.txt.season-schedule-Ab12Cd.tmp"
        others = ["ichi.txt.Ab12Cd", "ichi.txt.bak", "notes.txt"]
        for name in [leftover] + others:
            program.write(name, b"x")
            os.utime(program.path(name), (time.time() - 3600, time.time() - 3600))
        program.start("2009-05-01 12:00:00")
        self.assertEqual(program.close(program.window()), 0)
        self.assertFalse(os.path.exists(program.path(leftover)))
        for name in others:
            self.assertTrue(os.path.exists(program.path(name)), name)

    def test_termination_signals_close_the_window_and_save_the_place(self):
        for number in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
            with self.subTest(signal.Signals(number).name):
                program = self.program().start("2009-05-01 12:00:00")
                window = program.window()
                program.move(window, 450, 315)
                program.process.send_signal(number)
                self.assertEqual(program.process.wait(timeout=15), 0)
                self.assertEqual(program.read("ichi.txt"), b" 4725 \r\n 6750 \r\n")

    def test_a_burst_of_termination_signals_is_one_request_to_close(self):
        # A session, a shell and a service manager may all send theirs at once.
        kinds = (signal.SIGTERM, signal.SIGHUP, signal.SIGINT)
        for run in range(3):
            with self.subTest(run=run):
                program = self.program().start("2009-05-01 12:00:00")
                window = program.window()
                program.move(window, 450, 315)
                for number in range(50):
                    program.process.send_signal(kinds[number % 3] if run else signal.SIGTERM)
                self.assertEqual(program.process.wait(timeout=15), 0)
                self.assertEqual(program.read("ichi.txt"), b" 4725 \r\n 6750 \r\n")

    def test_a_signal_after_the_grace_ends_the_program_even_with_a_message_open(self):
        # (Where the grace ends, to the millisecond, the unit test of the grace shows.)
        program = self.program().start("2009-05-01 12:00:00")
        program.window()
        os.remove(program.path("ichi.txt"))
        os.mkdir(program.path("ichi.txt"))  # the save on closing fails and says so
        program.process.send_signal(signal.SIGTERM)
        first = time.monotonic()
        self.assertIn("not a plain file", program.alert_text())
        time.sleep(max(0, first + 2.5 - time.monotonic()))  # past the grace, however busy
        program.process.send_signal(signal.SIGINT)
        self.assertEqual(program.process.wait(timeout=15), -signal.SIGINT)

    def test_a_signal_ignored_from_the_start_stays_ignored(self):
        program = self.program()
        with signal_ignored(signal.SIGTERM):
            program.start("2009-05-01 12:00:00")
        window = program.window()
        program.process.send_signal(signal.SIGTERM)
        # Still there and refreshing; a SIGTERM taken would have closed it at once.
        self.assert_refresh_saves_the_place_and_reads_again(
            program, window, lambda: program.key(window, "F5"))
        self.assertIsNone(program.process.poll())
        program.move(window, 450, 315)
        program.process.send_signal(signal.SIGHUP)
        self.assertEqual(program.process.wait(timeout=15), 0)
        self.assertEqual(program.read("ichi.txt"), b" 4725 \r\n 6750 \r\n")

    def test_a_place_below_the_screen_opens_whole_against_the_real_frame(self):
        # Saved at 1002 pixels, the window runs below this 1024-pixel screen: it opens moved up
        # just far enough that its real frame (openbox's 20-pixel title bar and its border), not
        # a guessed one, ends at the screen's bottom, and that place is what the close saves.
        program = self.program(position=b" 15030 \r\n 3000 \r\n").start("2009-05-01 12:00:00")
        window = program.window()
        _, _, top, bottom = (int(v) for v in x("xprop", "-id", window, "_NET_FRAME_EXTENTS")
                                    .split("=")[1].split(","))
        self.assertEqual(top, 20)
        height = int(x("xdotool", "getwindowgeometry", window)
                     .split("Geometry:")[1].split()[0].split("x")[1])
        shown_top = 1024 - (top + height + bottom)
        wait_for("the window whole on the screen",
                 lambda: program.frame_corner(window) == (200, shown_top))
        self.assertEqual(program.close(window), 0)
        self.assertEqual(program.read("ichi.txt"), f" {shown_top * 15} \r\n 3000 \r\n".encode())

    def test_the_schedule_saved_in_every_encoding_shows_the_same(self):
        # Files of real tools: Windows Notepad's UTF-16 with a byte-order mark and CR LF, nkf's
        # EUC-JP and ISO-2022-JP, code page 932, UTF-16 without a mark, and the UTF-8 sample.
        for name in ("nittei-utf-16le-bom.txt", "nittei-euc-jp.txt", "nittei-iso-2022-jp.txt",
                     "nittei-shift_jis.txt", "nittei-utf-16be.txt", None):
            with self.subTest(name or "UTF-8"):
                with open(os.path.join(FIXTURES, name) if name else SAMPLE, "rb") as file:
                    program = self.program(file.read()).start("2009-07-24 09:00:00")
                window = program.window()
                labels, rows, _ = program.shown()
                self.assertIn("7/24(金) オールスター第1戦, 札幌ドーム", labels)
                self.assertEqual(rows[0], "7/24(金) オールスター第1戦, 札幌ドーム")
                self.assertEqual(rows[-1], "10/6(火) 最終戦 大阪戦 18:00 本拠地")
                self.assertEqual(len(rows), 75)
                self.assertEqual(program.close(window), 0)

    def test_gedits_euc_jp_shows_its_ibm_kanji_and_a_stray_nul_changes_one_character(self):
        # gedit's only EUC-JP is EUC-JP-MS, which writes 髙 and 﨑 in three bytes each.
        with open(os.path.join(FIXTURES, "nittei-euc-jp-ms.txt"), "rb") as file:
            gedit = file.read()
        entry = "5/20(水) 横浜戦 18:00 本拠地（先発 髙橋・山﨑）"
        with open(os.path.join(FIXTURES, "nittei-shift_jis.txt"), "rb") as file:
            shift_jis = file.read()
        with_nul = shift_jis[:1000] + b"\x00" + shift_jis[1000:]
        for name, schedule, today, rows in (("EUC-JP-MS", gedit, entry, 140),
                                            ("a stray NUL", with_nul, "5/20(水) 横浜戦 18:00 本拠地",
                                             140)):
            with self.subTest(name):
                program = self.program(schedule).start("2009-05-20 12:00:00")
                window = program.window()
                labels, shown, _ = program.shown()
                self.assertIn(today, labels)
                self.assertEqual(shown[0], today)
                self.assertEqual(len(shown), rows)
                self.assertEqual(shown[-1], "10/6(火) 最終戦 大阪戦 18:00 本拠地")
                self.assertEqual(program.close(window), 0)

    def test_a_short_euc_jp_file_and_utf8_cut_short_show_their_text(self):
        """Files the first decoder to accept them read as other text: a one-line EUC-JP schedule
        (also valid Shift_JIS), and UTF-8 cut inside its last character (also valid Shift_JIS)."""
        entry = "4/12(日) 大阪戦 13:00 敵地"
        for schedule, shown in ((("7/21(火) 試合なし" + "\r\n").encode("euc_jp"), "7/21(火) 試合なし"),
                                (entry.encode("utf-8")[:-1], entry[:-1] + "\uFFFD")):
            with self.subTest(shown=shown):
                program = self.program(schedule).start("2009-04-07 12:00:00")
                window = program.window()
                today = wait_for("today's entry", lambda: program.find("push button"))
                self.assertEqual(today.name, shown)
                self.assertEqual(program.close(window), 0)

    def test_a_document_that_is_no_text_is_named_as_such(self):
        # A word processor's document saved under the schedule's name.
        program = self.program(b"PK\x03\x04\x14\x00\x00\x00\x08\x00" + b"\x00" * 64).start(
            "2009-05-01 12:00:00")
        text = program.alert_text()
        self.assertIn("Error 75", text)
        self.assertIn(f"The file \"{program.path('nittei.txt')}\" is not text the program can read: "
                      "from line 1 on", text)
        self.assertIn("save it as plain text in UTF-8", text)
        self.assertEqual(program.dismiss_alert(), 1)

    def test_japanese_user_gets_the_message_in_japanese(self):
        # No generated ja_JP locale is needed: Qt takes the language from LANG as it is.
        program = self.program(None, None).start(
            "2009-05-01 12:00:00", environment={"LANG": "ja_JP.UTF-8", "LANGUAGE": None,
                                                "LC_ALL": None, "LC_MESSAGES": None})
        text = program.alert_text()
        self.assertIn("エラー 53", text)
        self.assertIn(f"予定表ファイル「{program.path('nittei.txt')}」が見つかりません。", text)
        self.assertIn(f"プログラムのフォルダー「{program.folder}」", text)
        self.assertEqual(program.dismiss_alert(), 1)

    def test_hovering_shows_the_whole_entry_below_it_until_the_pointer_leaves(self):
        long_entry = "7/24(金) オールスター第1戦 札幌ドーム 18:00 試合開始 雨天中止の場合は翌日に順延"
        entries = [f"E{day}" for day in range(183)]
        entries[24] = long_entry
        for scale, language in ((1, "en_US.UTF-8"), (2, "ja_JP.UTF-8")):
            with self.subTest(scale=scale, language=language):
                program = self.program(cp932_lines(entries)).start(
                    "2009-05-01 12:00:00", environment={
                        "QT_SCALE_FACTOR": str(scale), "LANG": language, "LANGUAGE": None,
                        "LC_ALL": None, "LC_MESSAGES": None})
                window = program.window()
                before = set(program.windows())
                corner_x, corner_y = program.client_corner(window)
                today = wait_for("today's entry", lambda: program.find("push button"))
                pointer_x, pointer_y = corner_x + 100 * scale, corner_y + 30 * scale
                x("xdotool", "mousemove", "--sync", str(pointer_x), str(pointer_y))
                tip = wait_for("the tooltip", lambda: program.tooltip(), timeout=10)
                self.assertIn(long_entry, tip.name)
                shown = self.assert_below(program, before, today, scale)
                # A picture of the tooltip below the entry, to look at.
                shot = os.environ.get("SCHEDULE_E2E_SHOTS")
                if shot:
                    x("import", "-window", "root", "-crop",
                      f"{760 * scale}x{180 * scale}+{corner_x - 10}+{corner_y - 30}",
                      os.path.join(shot, f"tooltip-{scale}.png"))
                # It stays while the pointer moves onto it and rests there, past the seconds
                # after which a tooltip of Qt's own goes.
                tip_x, tip_y, _, _ = program.client_geometry(shown)
                x("xdotool", "mousemove", "--sync", str(tip_x + 20 * scale), str(tip_y + 4 * scale))
                time.sleep(12)
                self.assertIsNotNone(program.tooltip())
                # The first row, the same entry, has a tooltip of its own.
                x("xdotool", "mousemove", "0", "0")
                wait_for("the tooltip to go", lambda: program.tooltip() is None)
                row = program.find("list item", long_entry)
                # The list's box starts 64 pixels down, 8 in; its first row just below that.
                pointer_x, pointer_y = corner_x + 60 * scale, corner_y + 72 * scale
                x("xdotool", "mousemove", "--sync", str(pointer_x), str(pointer_y))
                tip = wait_for("the row's tooltip", lambda: program.tooltip(), timeout=10)
                self.assertEqual(tip.name.strip(), long_entry)
                self.assert_below(program, before, row, scale)
                program.key(window, "Escape")
                wait_for("the tooltip to go with Escape", lambda: program.tooltip() is None)
                x("xdotool", "mousemove", "0", "0")
                self.assertEqual(program.close(window), 0)

    def assert_below(self, program, before, entry, scale):
        """The tooltip's window lies just below the entry, from its left edge, where the entry
        stands as a screen reader is told (in the screen's pixels). Gives the window."""
        shown = wait_for("the tooltip's window", lambda: set(program.windows()) - before).pop()
        tip_x, tip_y, _, _ = program.client_geometry(shown)
        extents = entry.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        self.assertLessEqual(abs(tip_x - extents.x), 2 * scale, (tip_x, extents.x))
        self.assertLessEqual(abs(tip_y - (extents.y + extents.height)), 2 * scale,
                             (tip_y, extents.y, extents.height))
        return shown

    def test_screen_reader_reads_the_window_and_can_refresh(self):
        program = self.program().start("2009-05-01 12:00:00")
        window = program.window()
        application = program.accessible()
        frame = wait_for("the frame", lambda: program.find("frame", CAPTION))
        # In reading order: each heading before what it heads. Today's entry is a button.
        children = [(frame.getChildAtIndex(i).getRoleName(), frame.getChildAtIndex(i).name)
                    for i in range(frame.childCount)]
        self.assertEqual(children, [("heading", "Today"), ("push button", "5/1(金) 札幌戦 18:00 本拠地"),
                                    ("heading", "Schedule"), ("list", "Schedule")])
        self.assertIsNone(program.find("filler", root=application))
        schedule = program.find("list")
        self.assertEqual(schedule.name, "Schedule")
        today = program.find("push button", "5/1(金) 札幌戦 18:00 本拠地")
        self.assertTrue(today.getState().contains(pyatspi.STATE_FOCUSED))
        self.assertIn("F5", today.description)
        # Each heading labels what it heads; today's entry is labelled by its heading.
        for heading, headed in (("Today", today), ("Schedule", schedule)):
            self.assertEqual(related(program.find("heading", heading),
                                     pyatspi.RELATION_LABEL_FOR), [headed])
        self.assertEqual(related(today, pyatspi.RELATION_LABELLED_BY),
                         [program.find("heading", "Today")])
        action = today.queryAction()
        self.assertEqual(action.nActions, 1)
        self.assertIn("reads the schedule again", action.getDescription(0))
        self.assertEqual(action.getKeyBinding(0), "F5")
        self.assert_refresh_saves_the_place_and_reads_again(
            program, window, lambda: action.doAction(0))

    def assert_orca_speaks_todays_entry(self, reader, language, refresh_item, hint):
        """Orca speaks today's entry, with its heading and how to refresh it, as the window opens
        and after every refresh however it is asked for; the menu without the window's name
        after its item, and where the focus goes back when it closes."""
        entry = "Today 5/1(金) 札幌戦 18:00 本拠地"  # heading and entry, as one
        program = self.program().start("2009-05-01 12:00:00", environment={
            "LANG": language, "LANGUAGE": None, "LC_ALL": None, "LC_MESSAGES": None})
        window = program.window()
        reader.wait_for(hint, reader.wait_for(entry))  # no key pressed
        refreshes = [
            ("F5 on today's entry", lambda: program.key(window, "F5")),
            ("a double-click", lambda: program.double_click(window, 40, 30)),
            ("a second double-click", lambda: program.double_click(window, 40, 30)),
            ("Space on today's entry", lambda: program.key(window, "space")),
        ]
        for name, refresh in refreshes:
            with self.subTest(refresh=name):
                since = reader.mark()
                refresh()
                reader.wait_for(hint, reader.wait_for(entry, since))
        for name, refresh in (("F5", lambda: program.key(window, "F5")),
                              ("a double-click", lambda: program.double_click(window, 40, 30))):
            since = reader.mark()
            program.key(window, "Tab")  # the list, and its selected row, today's
            reader.wait_for(entry.removeprefix("Today "), reader.wait_for("List", since))
            since = reader.mark()
            refresh()  # from the list
            reader.wait_for(entry, since)
        # A double-click on a row selects it (only today's entry refreshes): the row is heard,
        # every time, as a click on it is.
        for row in (96, 84, 96):
            since = reader.mark()
            program.double_click(window, 60, row)
            said = "5/3(日) 札幌戦 13:00 本拠地" if row == 96 else "5/2(土) 札幌戦 13:00 本拠地"
            reader.wait_for(said, since)
            time.sleep(1)
            with reader.lock:
                self.assertEqual(sum(said in words for words in reader.said[since:]), 1)
        since = reader.mark()
        program.key(window, "F5")  # from the list: the focus is back on today's entry
        reader.wait_for(entry, since)
        # Flat review reaches the heading above today's entry.
        since = reader.mark()
        program.key(window, "KP_Up", "KP_Home")
        reader.wait_for("Today", since)
        # The menu: its first item is the last thing said; Escape says where the focus is back.
        for focus in ("today's entry", "the list"):
            if focus == "the list":
                since = reader.mark()
                program.key(window, "Tab")
                reader.wait_for(entry.removeprefix("Today "), reader.wait_for("List", since))
            since = reader.mark()
            program.key(window, "shift+F10")
            reader.wait_for(refresh_item, since)
            time.sleep(1.5)
            with reader.lock:
                said = reader.said[since:]
            self.assertIn(refresh_item, said[-1], f"with the focus on {focus}: {said}")
            since = reader.mark()
            x("xdotool", "key", "Escape")
            reader.wait_for(entry if focus == "today's entry" else "5/1(金) 札幌戦 18:00 本拠地",
                            since)
        # F5 in the open menu refreshes.
        program.key(window, "shift+F10")
        since = reader.mark()
        x("xdotool", "key", "F5")
        reader.wait_for(entry, since)
        # Ctrl+F1 shows today's entry whole as a tooltip, which Orca reads.
        since = reader.mark()
        program.key(window, "ctrl+F1")
        reader.wait_for("tool tip 5/1(金) 札幌戦 18:00 本拠地", since)
        self.assertEqual(program.close(window), 0)

    @unittest.skipUnless(shutil.which("orca"), "orca is not installed")
    def test_orca_speaks_todays_entry_on_opening_and_after_every_refresh(self):
        if users_screen_reader():
            self.skipTest(users_screen_reader())
        for language, refresh_item, hint in (
                ("en_US.UTF-8", "Refresh", "Double-click or press F5 to refresh."),
                ("ja_JP.UTF-8", "最新の情報に更新", "ダブルクリックするか F5 キーを押すと、最新の情報に更新します。")):
            with self.subTest(language):
                root = tempfile.mkdtemp(prefix="season-schedule-orca-")
                self.addCleanup(shutil.rmtree, root, ignore_errors=True)
                reader = ScreenReader(root)
                try:
                    self.assert_orca_speaks_todays_entry(reader, language, refresh_item, hint)
                finally:
                    reader.stop()
                    self.stop_the_programs()

    @unittest.skipUnless(shutil.which("orca") and shutil.which("open_jtalk") and
                         shutil.which("aplay") and os.path.exists(OPEN_JTALK_VOICE),
                         "needs orca, open-jtalk, its dictionary and voice (contrib), alsa-utils")
    def test_orca_speaks_the_schedule_in_japanese_through_open_jtalk(self):
        """The steps README.md gives a Japanese user: Orca speaks today's entry through Open JTalk
        as the window opens and after a refresh, each a WAV file of speech."""
        if users_screen_reader():
            self.skipTest(users_screen_reader())
        root = tempfile.mkdtemp(prefix="season-schedule-jtalk-")
        self.addCleanup(shutil.rmtree, root, ignore_errors=True)
        heard = os.path.join(root, "heard")
        os.mkdir(heard)
        reader = ScreenReader(root, heard=heard)
        try:
            program = self.program().start("2009-05-01 12:00:00", environment={
                "LANG": "ja_JP.UTF-8", "LANGUAGE": None, "LC_ALL": None, "LC_MESSAGES": None})
            window = program.window()
            reader.wait_for("5/1(金) 札幌戦 18:00 本拠地")
            wait_for("Open JTalk's speech", lambda: os.listdir(heard), timeout=30)
            spoken = len(os.listdir(heard))
            since = reader.mark()
            program.key(window, "F5")
            reader.wait_for("5/1(金) 札幌戦 18:00 本拠地", since)
            wait_for("Open JTalk's speech after F5", lambda: len(os.listdir(heard)) > spoken,
                     timeout=30)
            # Speech, not silence: a second of 48 kHz 16-bit sound is 96,000 bytes.
            self.assertTrue(any(os.path.getsize(os.path.join(heard, name)) > 96000
                                for name in os.listdir(heard)), os.listdir(heard))
            self.assertEqual(program.close(window), 0)
        finally:
            reader.stop()

    def test_keyboard_refreshes_and_closes(self):
        for keys in ("ctrl+w", "ctrl+q", "ctrl+F4"):
            with self.subTest(keys):
                program = self.program().start("2009-05-01 12:00:00")
                window = program.window()
                self.assert_refresh_saves_the_place_and_reads_again(
                    program, window, lambda: program.key(window, "F5"))
                program.move(window, 450, 315)
                program.key(window, keys)
                self.assertEqual(program.process.wait(timeout=15), 0)
                self.assertEqual(program.read("ichi.txt"), b" 4725 \r\n 6750 \r\n")

    def test_shift_f10_opens_the_menu_below_todays_entry(self):
        program = self.program().start("2009-05-01 12:00:00")
        window = program.window()
        program.move(window, 330, 240)
        program.write("nittei.txt", cp932_lines(f"changed {day}" for day in range(183)))
        windows = set(program.windows())
        program.key(window, "shift+F10")
        menu = wait_for("the menu", lambda: set(program.windows()) - windows).pop()
        client_x, client_y = program.client_corner(window)
        menu_x, menu_y = program.client_corner(menu)
        # Today's entry's box ends 41 pixels down, 8 in.
        self.assertLessEqual(abs(menu_x - (client_x + 8)), 2)
        self.assertLessEqual(abs(menu_y - (client_y + 41)), 2)
        # Its first item is chosen: Return refreshes.
        x("xdotool", "key", "Return")
        wait_for("the refresh", lambda: "changed 24" in program.shown()[0])
        self.assertEqual(program.read("ichi.txt"), b" 3600 \r\n 4950 \r\n")

    def test_menu_opens_the_schedule_in_the_users_application_or_says_it_cannot(self):
        tools = tempfile.mkdtemp(prefix="season-schedule-tools-")
        self.addCleanup(shutil.rmtree, tools)
        opened = os.path.join(tools, "opened")
        # It records the platform Qt would take (the program's own choice must not reach it), the
        # year it lives in (the demo date must not reach it) and the file.
        with open(os.path.join(tools, "xdg-open"), "w") as file:
            file.write(f'#!/bin/sh\nprintf "%s %s %s\\n" "${{QT_QPA_PLATFORM-unset}}" '
                       f'"$(/bin/date +%Y)" "$1" >> "{opened}"\n')
        os.chmod(os.path.join(tools, "xdg-open"), 0o755)
        # The program shown on a day of 2009 as scripts/run.sh shows it.
        demo_date = subprocess.run(["bash", os.path.join(SCRIPTS, "demo-date-environment.sh"),
                                    "2009-05-01"], check=True, capture_output=True, text=True)
        demo_environment = dict(line.split("=", 1) for line in demo_date.stdout.splitlines())
        demo_environment["FAKETIME_TIMESTAMP_FILE"] = None
        for name, path in (("an application", tools + ":/usr/bin:/bin"), ("none", "/nowhere")):
            with self.subTest(name):
                # A folder name that is not UTF-8 reaches the application as its own bytes.
                # In a Wayland session with XWayland, where the program chooses X11 for itself.
                program = self.program(folder_name=b"caf\xe9").start("2009-05-01 12:00:00", environment={
                    "PATH": path, "XDG_CURRENT_DESKTOP": None, "DESKTOP_SESSION": None,
                    "WAYLAND_DISPLAY": f"nowhere-{os.getpid()}", "QT_QPA_PLATFORM": None,
                    **demo_environment})
                window = program.window()
                # 1 May 2009 in the program
                self.assertIn("5/1(金) 札幌戦 18:00 本拠地", program.shown()[0])
                windows = set(program.windows())
                corner_x, corner_y = program.client_corner(window)
                x("xdotool", "mousemove", "--sync", str(corner_x + 150), str(corner_y + 110),
                  "click", "3")
                # The menu is a window of its own; its second item opens the schedule file.
                wait_for("the menu", lambda: set(program.windows()) - windows)
                x("xdotool", "key", "Down", "Down", "Return")
                if name == "an application":
                    def written():
                        if not os.path.exists(opened):
                            return None
                        with open(opened) as file:
                            text = file.read()
                        return text if text.endswith("\n") else None
                    self.assertEqual(wait_for("the application", written),
                                     f"unset {time.strftime('%Y')} file://" +
                                     os.path.join(program.root, "caf%E9", "nittei.txt") + "\n")
                else:
                    text = program.dialog_text("No program to open the schedule file")
                    self.assertIn(os.path.join(program.root, "caf\ufffd", "nittei.txt"), text)
                    x("xdotool", "key", "Return")
                    wait_for("the message to go", lambda: program.find("alert") is None)
                self.assertIsNone(program.process.poll())
                self.assertEqual(program.close(window), 0)

    def test_a_place_that_leaves_a_sliver_on_this_screen_is_moved_onto_it(self):
        # 1257 and 976 pixels: on this 1280 x 1024 screen, 23 pixels of the window show.
        program = self.program(position=b" 14640 \r\n 18855 \r\n").start("2009-05-01 12:00:00")
        window = program.window()
        left, top = program.frame_corner(window)
        client_x, client_y = program.client_corner(window)
        width, height = (int(v) for v in x("xdotool", "getwindowgeometry", window)
                         .split("Geometry:")[1].split()[0].split("x"))
        right, bottom = client_x + width + (client_x - left), client_y + height
        self.assertTrue(0 <= left and 0 <= top and right <= 1280 and bottom <= 1024,
                        (left, top, right, bottom))
        self.assertEqual(program.close(window), 0)

    def test_a_failure_after_the_start_ends_with_status_1(self):
        with self.subTest("refresh without a schedule"):
            program = self.program().start("2009-05-01 12:00:00")
            window = program.window()
            program.move(window, 330, 240)
            os.remove(program.path("nittei.txt"))
            program.double_click(window, 40, 30)
            self.assertIn("Error 53", program.alert_text())
            self.assertEqual(program.dismiss_alert(), 1)
            self.assertEqual(program.read("ichi.txt"), b" 3600 \r\n 4950 \r\n")
        with self.subTest("a close whose save fails"):
            program = self.program().start("2009-05-01 12:00:00")
            window = program.window()
            os.remove(program.path("ichi.txt"))
            os.mkdir(program.path("ichi.txt"))
            x("wmctrl", "-i", "-c", window)
            self.assertIn("not a plain file", program.alert_text())
            self.assertEqual(program.dismiss_alert(), 1)

    def test_a_wayland_session_with_an_x_server_uses_it(self):
        # WAYLAND_DISPLAY names no compositor; Qt is left to choose its platform.
        program = self.program().start("2009-05-01 12:00:00", environment={
            "WAYLAND_DISPLAY": f"nowhere-{os.getpid()}", "QT_QPA_PLATFORM": None})
        window = program.window()
        self.assertEqual(program.frame_corner(window), (200, 100))
        self.assertEqual(program.close(window), 0)

    @unittest.skipUnless(shutil.which("weston"), "weston is not installed")
    def test_a_wayland_session_without_an_x_server(self):
        runtime = tempfile.mkdtemp(prefix="season-schedule-wayland-")
        self.addCleanup(shutil.rmtree, runtime)
        os.chmod(runtime, 0o700)
        weston = subprocess.Popen(["weston", "--backend=headless-backend.so", "--socket=wl-e2e",
                                   "--idle-time=0"], env=dict(os.environ, XDG_RUNTIME_DIR=runtime),
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(weston.wait)
        self.addCleanup(weston.terminate)
        wait_for("weston", lambda: os.path.exists(os.path.join(runtime, "wl-e2e")))
        environment = {"WAYLAND_DISPLAY": "wl-e2e", "XDG_RUNTIME_DIR": runtime, "DISPLAY": None,
                       "QT_QPA_PLATFORM": None}
        program = self.program(position=b" 4500 \r\n 6000 \r\n").start(
            "2009-05-01 12:00:00", environment=environment)
        frame = wait_for("the window", lambda: program.find("frame", CAPTION))
        self.assertTrue(frame.getState().contains(pyatspi.STATE_SHOWING))
        self.assertIn("5/1(金) 札幌戦 18:00 本拠地", program.shown()[0])
        program.process.send_signal(signal.SIGTERM)
        self.assertEqual(program.process.wait(timeout=15), 0)
        self.assertNotIn("Could not", program.error_output())
        # Wayland keeps the window's place from the program: the saved one stays as it was, and
        # a first start there writes none.
        self.assertEqual(program.read("ichi.txt"), b" 4500 \r\n 6000 \r\n")
        os.remove(program.path("ichi.txt"))
        program.start("2009-05-01 12:00:00", environment=environment)
        wait_for("the window", lambda: program.find("frame", CAPTION))
        program.process.send_signal(signal.SIGTERM)
        self.assertEqual(program.process.wait(timeout=15), 0)
        self.assertIsNone(program.read("ichi.txt"))

    def test_the_fixed_size_window_offers_no_maximize(self):
        program = self.program().start("2009-05-01 12:00:00")
        window = program.window()
        actions = wait_for("the allowed actions", lambda: x(
            "xprop", "-id", window, "_NET_WM_ALLOWED_ACTIONS").partition("=")[2])
        self.assertIn("_NET_WM_ACTION_CLOSE", actions)
        self.assertNotIn("MAXIMIZE", actions)
        self.assertEqual(program.close(window), 0)

    def test_maximize_and_full_screen_leave_the_window_as_it_is(self):
        # What each window manager's own menu or a taskbar asks for, sent as a client would.
        for manager in (["openbox"], ["xfwm4", "--compositor=off"], ["fluxbox"], ["icewm"],
                        ["metacity"]):
            if not shutil.which(manager[0]):
                continue
            with self.subTest(manager[0]), private_display(manager):
                program = self.program().start("2009-05-01 12:00:00")
                window = program.window()
                wait_for("the saved place", lambda: program.frame_corner(window) == (200, 100))
                shown = program.client_geometry(window)
                for state in ("maximized_vert,maximized_horz", "fullscreen"):
                    x("wmctrl", "-i", "-r", window, "-b", "add," + state)
                    time.sleep(1)
                    wait_for(f"the window to stay as it was after {state}",
                             lambda: program.client_geometry(window) == shown and
                             program.frame_corner(window) == (200, 100), timeout=5)
                self.assertEqual(program.close(window), 0)
                self.assertEqual(program.read("ichi.txt"), b" 1500 \r\n 3000 \r\n")

    def test_without_a_japanese_font_it_starts_and_says_so(self):
        config = os.path.join(tempfile.mkdtemp(prefix="season-schedule-fonts-"), "fonts.conf")
        self.addCleanup(shutil.rmtree, os.path.dirname(config))
        with open(config, "w") as file:
            file.write('<?xml version="1.0"?><fontconfig><dir>/usr/share/fonts/truetype/dejavu'
                       f'</dir><cachedir>{os.path.dirname(config)}</cachedir></fontconfig>')
        program = self.program().start("2009-05-01 12:00:00",
                                        environment={"FONTCONFIG_FILE": config})
        window = program.window()
        self.assertEqual(program.close(window), 0)
        self.assertEqual(program.error_output().count("no installed font covers Japanese"), 1)

    def test_screenshot_shows_the_colours_and_frame(self):
        program = self.program().start("2009-05-01 12:00:00")
        window = program.window()
        points = [(2, 2), (190, 140), (100, 13), (14, 13)]
        expected = ["srgb(192,255,192)",  # the window
                    "srgb(192,255,255)",  # the list, right of a row's text
                    "srgb(0,0,0)",        # the top frame line
                    "srgb(192,255,192)"]  # its gap for "Today"
        wait_for("the painted window",
                 lambda: program.screenshot_pixel(window, points) == expected)

    def test_the_users_japanese_face_is_the_windows(self):
        """Two fontconfig preferences for Japanese, as the desktop's font settings write them in
        the user's fonts.conf: two different windows, each in the face chosen."""
        shots = []
        for family in ("IPAGothic", "VL Gothic"):
            home = tempfile.mkdtemp(prefix="season-schedule-fonts-")
            self.addCleanup(shutil.rmtree, home, True)
            os.makedirs(os.path.join(home, "fontconfig"))
            with open(os.path.join(home, "fontconfig", "fonts.conf"), "w") as file:
                file.write('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n'
                           "<fontconfig><alias><family>sans-serif</family>"
                           f"<prefer><family>{family}</family></prefer></alias></fontconfig>\n")
            program = self.program().start("2009-05-01 12:00:00",
                                            environment={"XDG_CONFIG_HOME": home})
            window = program.window()
            shot = os.path.join(home, "window.png")
            # The same picture twice: the window at rest, painted.
            previous = None
            for _ in range(50):
                x("import", "-window", window, shot)
                with open(shot, "rb") as file:
                    picture = file.read()
                if picture == previous:
                    break
                previous = picture
                time.sleep(0.2)
            shots.append(picture)
            self.assertEqual(program.close(window), 0)
        self.assertNotEqual(shots[0], shots[1])


def run_in_a_session_of_its_own():
    """Runs this script again in a D-Bus session of its own, with HOME and the XDG folders in a
    temporary folder: what the desktop's programs started here write (the window managers' and
    Orca's settings, the services the bus starts for them, the program's own) stays there."""
    home = tempfile.mkdtemp(prefix="season-schedule-e2e-home-")
    runtime = os.path.join(home, "runtime")
    os.mkdir(runtime, mode=0o700)
    environment = dict(os.environ, SCHEDULE_E2E_HOME=home, XDG_RUNTIME_DIR=runtime,
                       **home_folders(home))
    try:
        return subprocess.run(["dbus-run-session", "--", sys.executable] + sys.argv,
                              env=environment).returncode
    finally:
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    if "SCHEDULE_E2E_HOME" not in os.environ:
        sys.exit(run_in_a_session_of_its_own())
    # Further arguments name the tests to run, as unittest takes them (EndToEnd.test_...).
    EXECUTABLE, SAMPLE, FIXTURES = sys.argv[1:4]
    unittest.main(argv=sys.argv[:1] + sys.argv[4:], verbosity=2)
