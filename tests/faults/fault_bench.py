"""The fault bench: a stand-in 1.0.0 installation, the real utility driven under Wine by guidriver.exe, faults
caused from the Linux side (kills, full disks, immutable files, a second copy, recorded system calls), and
the checks of what a player finds afterwards."""

import ctypes
import os
import shutil
import signal
import struct
import subprocess
import sys
import time

import server_hold

PUBLISHER_KEY = "SOFTWARE\\Fernhill Vivozivevuv\\Tidewar"
LOBBY_KEY = "HKLM\\SOFTWARE\\Microsoft\\DirectPlay\\Applications\\Tidewar"
COMPLETION = "Tidewar is now updated!\nTo Exit click on the X in the upper right corner."
FAILURE = "There was a error copying the files. This update did not compleate."
ALREADY_RUNNING = "The Tidewar update is already running."


class Skip(Exception):
    """The case cannot run on this machine (exit code 77 for ctest)."""


# ---- the installation and the verdicts on it: the benches' judge (tests/judge) ----

def old_installation(bench, maps_bytes=3_000_000):
    """The judge's old 1.0.0 installation in the case's folder template, its Maps.zgf filled with maps_bytes
    more; returns the folder."""
    folder = os.path.join(bench.root_unix, "template")
    shutil.rmtree(folder, ignore_errors=True)
    subprocess.run([bench.judge, "install", "1.0.0", folder, str(maps_bytes)], check=True)
    return folder


def lay_out(game_dir, template, planted=None):
    """The game folder as the template folder, with the files of planted (name -> bytes) put over it."""
    if os.path.isdir(game_dir):
        for name in os.listdir(game_dir):
            path = os.path.join(game_dir, name)
            subprocess.run(["chattr", "-i", path], stderr=subprocess.DEVNULL)
            os.remove(path)
    os.makedirs(game_dir, exist_ok=True)
    for name in os.listdir(template):
        shutil.copyfile(os.path.join(template, name), os.path.join(game_dir, name))
    for name, data in (planted or {}).items():
        with open(os.path.join(game_dir, name), "wb") as f:
            f.write(data)


def snapshot(bench, folder):
    """The judge's snapshot of the folder, as text."""
    return subprocess.run([bench.judge, "snapshot", folder], stdout=subprocess.PIPE, check=True).stdout


def sizes(state):
    """name -> bytes of each entry of a snapshot (kind, size, digests, name: the name comes last)."""
    entries = {}
    for line in state.decode("latin-1").splitlines():
        fields = line.split(" ", 4)
        entries[fields[4]] = int(fields[1])
    return entries


def judged(bench, command, *states_then_args):
    """The judge's problems (its lines) with the snapshots given as files in the case's folder."""
    args = []
    for n, item in enumerate(states_then_args):
        if isinstance(item, bytes):
            path = os.path.join(bench.root_unix, "snapshot-%d.txt" % n)
            with open(path, "wb") as f:
                f.write(item)
            item = path
        args.append(item)
    result = subprocess.run([bench.judge, command, *args], stdout=subprocess.PIPE)
    if result.returncode not in (0, 1):
        raise RuntimeError("judge %s failed with %d" % (command, result.returncode))
    return result.stdout.decode("latin-1").splitlines()


def old_or_new_problems(bench, game_dir, before, final):
    """What breaks the rule that every file is entirely old (snapshot before) or entirely new (final)."""
    return judged(bench, "old-or-new", before, final, game_dir, bench.payload_dir)


def final_problems(bench, game_dir, final):
    """What differs from an uninterrupted update (snapshot final)."""
    return judged(bench, "same", final, game_dir)


def queued_files(bench):
    """The names of the files the queue rows write, which their delete rows remove again."""
    return set(judged(bench, "queued"))


def read(path):
    with open(path, "rb") as f:
        return f.read()


# ---- Wine ----

class Bench:
    """Where things are: the build, the judge and the build's figures, the prefix and its small drive, one
    case's folder."""

    def __init__(self, build_dir, source_dir, judge, rebuild_write_buffer, case, drive=None):
        self.build_dir = build_dir
        self.payload_dir = os.path.join(source_dir, "payloads")
        self.source_dir = source_dir
        self.judge = judge
        self.rebuild_write_buffer = rebuild_write_buffer
        self.drive = drive   # the letter of the small drive that cmake/with-drive made, if any
        # cmake/with-prefix sets up Wine, its prefix and the session's display (tools/session-lib.sh).
        self.prefix = os.environ.get("WINEPREFIX")
        if not self.prefix or not os.path.isdir(self.prefix) or not os.environ.get("DISPLAY"):
            raise Skip("no Wine prefix and display: run through cmake/with-prefix (ctest, tools/test)")
        self.env = dict(os.environ, TIDEWAR_NOTEPAD_MS="0")
        self.guidriver = os.path.join(build_dir, "tests", "guidriver.exe")
        self.root_unix = os.path.join(self.prefix, "drive_c", "tidewar-faults-" + case)
        self.root_win = "C:\\tidewar-faults-" + case
        shutil.rmtree(self.root_unix, ignore_errors=True)
        os.makedirs(self.root_unix)
        # The utility and the stand-in Notepad are copied into the case's own folder: the utility's
        # process is then found by its path, and no other test shares the stand-in's record.
        self.exe_unix = os.path.join(self.root_unix, "TidewarUpdate.exe")
        shutil.copy(os.path.join(build_dir, "TidewarUpdate.exe"), self.exe_unix)
        notepad = os.path.join(self.root_unix, "notepad")
        os.makedirs(notepad)
        shutil.copy(os.path.join(build_dir, "tests", "standin-notepad", "notepad.exe"), notepad)
        self.notepad_win = self.root_win + "\\notepad"
        self.runs = 0
        self.server = None

    def server_pid(self):
        """The wineserver of this prefix: it works in a folder server-DEV-INODE named after the prefix folder."""
        info = os.stat(self.prefix)
        wanted = "server-%x-%x" % (info.st_dev, info.st_ino)
        for pid in os.listdir("/proc"):
            if not pid.isdigit():
                continue
            try:
                with open("/proc/%s/comm" % pid) as f:
                    if not f.read().startswith("wineserver"):
                        continue
                if os.path.basename(os.readlink("/proc/%s/cwd" % pid)) == wanted:
                    return int(pid)
            except OSError:
                continue
        return None

    def hold_server(self):
        """Runs the prefix's server under server_hold (self.server), so that a kill can wait at its calls,
        and starts the prefix's services. cmake/with-prefix --no-server leaves the prefix without a server."""
        log = os.path.join(self.root_unix, "wineserver.log")
        self.server = server_hold.HeldServer(self.env, log)
        try:
            self.server.start()
        except server_hold.Unavailable as reason:
            raise Skip(str(reason))
        self.session("tw_start_services", log)

    def session(self, *command):
        """A routine of the session library (tools/session-lib.sh) with its arguments."""
        script = 'tw_root=$1; shift; . "$tw_root/tools/session-lib.sh"; "$@"'
        subprocess.run(["sh", "-c", script, "sh", self.source_dir, *command], env=self.env, check=True,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def exe_win(self):
        return self.root_win + "\\TidewarUpdate.exe"

    def wine(self, *args):
        with open(os.path.join(self.root_unix, "wine.log"), "ab") as log:
            return subprocess.run(["wine", *args], env=self.env, stdout=log, stderr=log).returncode

    def register(self, game_win):
        """The lobby registration of a game folder, and an empty publisher's key."""
        self.wine("reg", "add", LOBBY_KEY, "/v", "CurrentDirectory", "/t", "REG_SZ", "/d", game_win, "/f")
        self.wine("reg", "add", LOBBY_KEY, "/v", "File", "/t", "REG_SZ", "/d", "Tidewar.exe", "/f")
        self.wine("reg", "add", "HKLM\\" + PUBLISHER_KEY, "/f")

    def unregister(self):
        self.wine("reg", "delete", LOBBY_KEY, "/f")
        self.wine("reg", "delete", "HKLM\\" + PUBLISHER_KEY, "/f")

    def start(self, clear_registry, hold=None, exe_win=None, wrapper=()):
        """Starts guidriver on the utility (under wrapper, a command such as strace); returns (process, report
        path)."""
        self.runs += 1
        report = os.path.join(self.root_unix, "report-%d.txt" % self.runs)
        args = [*wrapper, "wine", self.guidriver, "--cwd", self.root_win, "--path-prepend", self.notepad_win,
                "--notepad-ms", "20", "--timeout", "120000", "--reg-show", PUBLISHER_KEY]
        if clear_registry:
            args += ["--reg-clear", PUBLISHER_KEY]
        if hold:
            args += ["--hold", hold]
        args += ["--", exe_win or self.exe_win()]
        out = open(report, "wb")
        process = subprocess.Popen(args, env=self.env, stdout=out, stderr=subprocess.STDOUT,
                                   stdin=subprocess.DEVNULL)
        out.close()
        return process, report

    def run(self, clear_registry=False, exe_win=None):
        process, report = self.start(clear_registry, exe_win=exe_win)
        process.wait()
        return parse_report(report)

    def utility_pids(self, exe_win=None):
        """The Linux processes of the utility (Wine gives each its Windows path as argv[0])."""
        wanted = (exe_win or self.exe_win()).encode()
        pids = set()
        for pid in os.listdir("/proc"):
            if not pid.isdigit():
                continue
            try:
                with open("/proc/%s/cmdline" % pid, "rb") as f:
                    argv0 = f.read().split(b"\0", 1)[0]
            except OSError:
                continue
            # The same Windows path may run in another prefix at the same time (a test beside this one, or
            # another checkout): only a process of this prefix is ours.
            if argv0 == wanted and self.in_prefix(pid):
                pids.add(int(pid))
        return pids

    def in_prefix(self, pid):
        """Whether the process runs in this bench's prefix (Wine hands WINEPREFIX to its processes)."""
        try:
            with open("/proc/%s/environ" % pid, "rb") as f:
                entries = f.read().split(b"\0")
        except OSError:
            return False
        mine = os.path.realpath(self.prefix)
        return any(entry.startswith(b"WINEPREFIX=")
                   and os.path.realpath(entry[len(b"WINEPREFIX="):].decode("latin-1")) == mine
                   for entry in entries)

    def utility_pid(self, earlier=(), exe_win=None, wait_s=10.0):
        """The utility's process started after the processes in earlier (a copy that is still ending). Its
        first file change comes some 200 ms after its start: a look every 10 ms finds it in time."""
        deadline = time.monotonic() + wait_s
        while time.monotonic() < deadline:
            found = self.utility_pids(exe_win) - set(earlier)
            if found:
                return min(found)
            time.sleep(0.01)
        return None


def parse_report(path):
    """What guidriver printed: the log, the boxes, the registry values, the exit code, the time the program
    ran and whether its window was seen, and the lines it did not write itself (what Wine or the program
    printed), with the report's path."""
    report = {"log": [], "boxes": [], "registry": {}, "exit": None, "ran_ms": None, "window": None, "other": [],
              "path": path}
    with open(path, "r", encoding="latin-1") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("log: "):
                report["log"].append(line[5:].replace("\\n", "\n"))
            elif line.startswith("box: "):
                # box: (T ms, peak K KiB) [caption] owned|no-owner[ error-icon] TEXT
                rest = line.split("] ", 1)[1]
                owner, rest = rest.split(" ", 1)
                icon = rest.startswith("error-icon ")
                text = rest[len("error-icon "):] if icon else rest
                report["boxes"].append({"owned": owner == "owned", "icon": icon, "text": text.replace("\\n", "\n")})
            elif line.startswith("reg: "):
                if line != "reg: none":
                    name, kind, data = line[5:].split(" ")
                    report["registry"][name] = (int(kind), data)
            elif line.startswith("exit: "):
                # exit: CODE after MS ms[ (timed out, killed)]
                fields = line.split()
                report["exit"] = int(fields[1])
                report["ran_ms"] = int(fields[3])
            elif line.startswith("window: "):
                report["window"] = line[len("window: "):]
            elif not line.startswith("notepad: ") and line.strip():
                report["other"].append(line)
    return report


def box_texts(report):
    return [b["text"] for b in report["boxes"]]


def rerun_problems(report, final_registry):
    problems = []
    if box_texts(report) != [COMPLETION] or report["exit"] != 0:
        problems.append("rerun ended with %s, exit %s after %s ms, window %s (%s)" % (
            box_texts(report), report["exit"], report["ran_ms"], report["window"], report["path"]))
        problems += ["rerun printed: " + line for line in report["other"][:10]]
    if report["registry"] != final_registry:
        problems.append("registry %s, expected %s" % (report["registry"], final_registry))
    return problems


# ---- inotify, straight from the C library: every create, rename and write in the game folder ----

IN_MODIFY, IN_MOVED_TO, IN_CREATE, IN_DELETE = 0x2, 0x80, 0x100, 0x200
STRUCTURAL = IN_MOVED_TO | IN_CREATE | IN_DELETE


class Watch:
    def __init__(self, directory):
        self.libc = ctypes.CDLL(None, use_errno=True)
        self.fd = self.libc.inotify_init1(os.O_NONBLOCK | os.O_CLOEXEC)
        if self.fd < 0:
            raise Skip("no inotify")
        mask = IN_MODIFY | STRUCTURAL
        if self.libc.inotify_add_watch(self.fd, directory.encode(), mask) < 0:
            raise Skip("cannot watch %s" % directory)
        self.pending = b""

    def events(self, timeout_s):
        """(mask, name) of the events that arrive within timeout_s."""
        import select
        ready, _, _ = select.select([self.fd], [], [], timeout_s)
        if not ready:
            return []
        try:
            self.pending += os.read(self.fd, 1 << 16)
        except BlockingIOError:
            return []
        found = []
        while len(self.pending) >= 16:
            _, mask, _, length = struct.unpack_from("iIII", self.pending)
            if len(self.pending) < 16 + length:
                break
            name = self.pending[16:16 + length].rstrip(b"\0").decode("latin-1")
            self.pending = self.pending[16 + length:]
            found.append((mask, name))
        return found

    def close(self):
        os.close(self.fd)


def kill_at(bench, game_dir, stop, clear_registry=True):
    """Runs the utility and ends it with SIGKILL at the first event for which stop(event, counts) holds.
    Returns (killed, structural events seen when killed, report)."""
    watch = Watch(game_dir)
    earlier = bench.utility_pids()
    process, report = bench.start(clear_registry)
    pid = bench.utility_pid(earlier)
    counts = {"structural": 0, "modify": {}, "by mask": {}}
    killed = False
    while process.poll() is None and not killed:
        for mask, name in watch.events(0.05):
            if mask & STRUCTURAL:
                counts["structural"] += 1
            for kind in (IN_CREATE, IN_MOVED_TO, IN_DELETE):
                if mask & kind:
                    counts["by mask"][kind] = counts["by mask"].get(kind, 0) + 1
            if mask & IN_MODIFY:
                counts["modify"][name] = counts["modify"].get(name, 0) + 1
            if pid is not None and stop((mask, name), counts):
                try:
                    os.kill(pid, signal.SIGKILL)
                    killed = True
                except ProcessLookupError:
                    pass
                break
    process.wait()
    watch.close()
    return killed, counts["structural"], parse_report(report)


CALL_KILL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "call_kill.py")


def kill_at_call(bench, *moment):
    """Runs the utility and ends it with SIGKILL as it begins a system call, before the call can run: moment
    is ("flush", N), its nth flush of a file to the disk (the moment after a file is whole, before it takes
    its target's name), or ("write", FILE, BYTES), its first large write into FILE once FILE holds BYTES.
    The kill lands in the call itself (call_kill.py), so it lands there every time. Returns (killed,
    report)."""
    result = os.path.join(bench.root_unix, "call-kill.txt")
    if os.path.exists(result):
        os.remove(result)
    wrapper = [sys.executable, CALL_KILL, result, *[str(part) for part in moment], "--"]
    process, report = bench.start(True, wrapper=wrapper)
    process.wait()
    if read_text(result).startswith("cannot trace"):
        raise Skip("cannot trace the utility here")
    return read_text(result).startswith("killed"), parse_report(report)


def read_text(path):
    try:
        return read(path).decode("latin-1")
    except OSError:
        return ""


def record_events(bench, game_dir, clear_registry=True):
    """An uninterrupted run with the list of its events in the game folder."""
    watch = Watch(game_dir)
    process, report = bench.start(clear_registry)
    events = []
    while process.poll() is None:
        events += watch.events(0.05)
    events += watch.events(0.2)
    watch.close()
    return events, parse_report(report)
