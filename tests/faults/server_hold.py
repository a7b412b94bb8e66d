"""A wineserver that waits right after its nth rename or delete in one folder while a callback runs.

The server carries out the utility's renames and deletes. It runs here in the foreground, traced by a
thread of this process (ptrace answers only the thread that traces), and only those calls stop it."""

import os
import signal
import threading
import time

import ptrace_calls as pc

RENAME, DELETE = 1, 2
# The calls handed on, and for each the argument naming the file it makes or removes, and the directory
# descriptor that a relative name is taken from (None: the current folder).
CALLS = {"rename": (RENAME, 1, None), "renameat": (RENAME, 3, 2), "renameat2": (RENAME, 3, 2),
         "unlink": (DELETE, 0, None), "unlinkat": (DELETE, 1, 0)}


class Unavailable(Exception):
    """The server cannot run under the tracer here (no ptrace or seccomp)."""


class HeldServer:
    """The wineserver of env's WINEPREFIX."""

    def __init__(self, env, log_path):
        self.env, self.log_path = env, log_path
        self.lock = threading.Lock()
        self.armed = None      # (kind, n, real folder, callback) while a run is watched
        self.count = 0
        self.held = False      # the nth call came, and its callback ran while the server waited
        self.started = threading.Event()
        self.failure = None
        self.pid = None
        self.thread = threading.Thread(target=self._trace, daemon=True)

    # ---- the test's side ----

    def start(self, wait_s=20.0):
        start_ns = time.time_ns()
        self.thread.start()
        if not self.started.wait(wait_s) or self.failure:
            raise Unavailable(self.failure or "the traced wineserver did not start")
        # Ready once its socket is there: a program started sooner would start a server of its own.
        deadline = time.monotonic() + wait_s
        while time.monotonic() < deadline and self.thread.is_alive():
            try:
                socket_path = os.path.join(os.readlink("/proc/%d/cwd" % self.pid), "socket")
                if os.stat(socket_path).st_mtime_ns >= start_ns - 1_000_000_000:
                    return
            except OSError:
                pass
            time.sleep(0.005)
        raise Unavailable("the traced wineserver did not open its socket (log: %s)" % self.log_path)

    def arm(self, kind, n, folder, callback):
        """Counts the server's successful calls of kind in folder from now on; right after the nth it calls
        callback() while the server waits, then lets it go on."""
        with self.lock:
            self.armed, self.count, self.held = (kind, n, os.path.realpath(folder), callback), 0, False

    def disarm(self):
        """Whether the nth call came and its callback ran."""
        with self.lock:
            self.armed = None
            return self.held

    def stop(self):
        if self.pid is not None and self.thread.is_alive():
            try:
                os.kill(self.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self.thread.join(10)

    # ---- the tracer's side ----

    def _trace(self):
        calls = {name: kind for name, (kind, _, _) in CALLS.items()}
        log = os.open(self.log_path, os.O_WRONLY | os.O_CREAT | os.O_APPEND, 0o644)
        null = os.open(os.devnull, os.O_RDONLY)
        try:
            self.pid = pc.spawn_traced(["wineserver", "-f", "-p"], self.env, calls, (null, log, log))
        finally:
            os.close(log)
            os.close(null)
        _, status = os.waitpid(self.pid, pc.WALL)
        if not os.WIFSTOPPED(status) or not pc.set_options(
                self.pid, pc.O_TRACESYSGOOD | pc.O_TRACEEXEC | pc.O_TRACESECCOMP | pc.O_EXITKILL):
            self.failure = "the wineserver could not be traced or filtered here (status %d)" % status
            self.started.set()
            return
        pc.resume(self.pid)
        self.started.set()
        while True:
            _, status = os.waitpid(self.pid, pc.WALL)
            if os.WIFEXITED(status) or os.WIFSIGNALED(status):
                return
            stop, event = os.WSTOPSIG(status), status >> 16
            if event == pc.EVENT_SECCOMP:
                # To the call's end when it may be the one to wait at, else straight on.
                pc.resume(self.pid, to_call_end=self._watched(pc.syscall_info(self.pid)))
            elif stop == signal.SIGTRAP | 0x80:
                self._call_ended(pc.syscall_info(self.pid))
                pc.resume(self.pid)
            elif event or stop == signal.SIGTRAP or not pc.is_signal_stop(self.pid):
                pc.resume(self.pid)
            else:
                pc.resume(self.pid, stop)   # a signal for the server: handed on

    def _watched(self, info):
        op, fields, arch = info
        name = pc.call_name(fields[0], arch) if op == pc.INFO_SECCOMP else None
        with self.lock:
            if self.armed is None or self.held or name not in CALLS:
                return False
            kind, _, folder, _ = self.armed
        call_kind, path_arg, dir_arg = CALLS[name]
        return call_kind == kind and self._folder_of(fields[1:], path_arg, dir_arg) == folder

    def _call_ended(self, info):
        op, fields, _ = info
        if op != pc.INFO_EXIT or fields[0] != 0:
            return
        with self.lock:
            if self.armed is None or self.held:
                return
            self.count += 1
            if self.count != self.armed[1]:
                return
            callback = self.armed[3]
        # The server waits at the end of the call until the callback returns.
        callback()
        with self.lock:
            self.held = True

    def _folder_of(self, args, path_arg, dir_arg):
        """The real folder of the file a call names."""
        path = pc.read_string(self.pid, args[path_arg])
        if not path.startswith("/"):
            fd = args[dir_arg] & 0xFFFFFFFF if dir_arg is not None else pc.AT_FDCWD
            base = "/proc/%d/cwd" % self.pid if fd == pc.AT_FDCWD else "/proc/%d/fd/%d" % (self.pid, fd)
            try:
                path = os.path.join(os.readlink(base), path)
            except OSError:
                return None
        return os.path.realpath(os.path.dirname(path))

