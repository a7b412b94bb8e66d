#!/usr/bin/env python3
"""Runs a command and kills the process that begins a given system call, before the call can run:

    call_kill.py RESULT flush N -- COMMAND...         the nth flush of a file to the disk (fsync or
                                                      fdatasync), counted in each thread on its own
    call_kill.py RESULT write FILE BYTES -- COMMAND...  the first large write into FILE once it holds BYTES

The command and every process it starts are traced, and stopped by a seccomp filter at those calls only
(writes of at least 4 KiB: a program's small writes, its requests to the wineserver among them, run on).
RESULT gets "killed PID" or "not killed". Exits with the command's exit code."""

import os
import signal
import sys

import ptrace_calls as pc

OPTIONS = (pc.O_TRACEFORK | pc.O_TRACEVFORK | pc.O_TRACECLONE | pc.O_TRACEEXEC | pc.O_TRACESECCOMP
           | pc.O_EXITKILL)
LARGE_WRITE = 4096


def flush_moment(n):
    flushes = {}

    def reached(pid, fields):
        flushes[pid] = flushes.get(pid, 0) + 1
        return flushes[pid] == n
    return {"fsync": 1, "fdatasync": 1}, None, reached


def write_moment(path, size):
    path = os.path.realpath(path)

    def reached(pid, fields):
        try:
            if os.path.realpath(os.readlink("/proc/%d/fd/%d" % (pid, fields[1] & 0xFFFFFFFF))) != path:
                return False
            return os.stat(path).st_size >= size
        except OSError:
            return False
    return {"write": 1, "pwrite64": 1}, LARGE_WRITE, reached


def main():
    separator = sys.argv.index("--")
    result, kind, arguments, argv = sys.argv[1], sys.argv[2], sys.argv[3:separator], sys.argv[separator + 1:]
    calls, least_count, reached = (flush_moment(int(arguments[0])) if kind == "flush"
                                   else write_moment(arguments[0], int(arguments[1])))
    root = pc.spawn_traced(argv, os.environ, calls, (0, 1, 2), least_count)
    _, status = os.waitpid(root, pc.WALL)
    if not os.WIFSTOPPED(status) or not pc.set_options(root, OPTIONS):
        with open(result, "w") as f:
            f.write("cannot trace here\n")
        return 126
    pc.resume(root)
    seen, killed, exit_code = {root}, None, 1
    while True:
        try:
            pid, status = os.waitpid(-1, pc.WALL)
        except ChildProcessError:
            break   # every traced process has ended
        if os.WIFEXITED(status) or os.WIFSIGNALED(status):
            if pid == root:
                exit_code = os.WEXITSTATUS(status) if os.WIFEXITED(status) else 128 + os.WTERMSIG(status)
            continue
        stop, event = os.WSTOPSIG(status), status >> 16
        if pid not in seen:
            # A new process or thread, attached on its own, stops once before it runs.
            seen.add(pid)
            if stop == signal.SIGSTOP and not event:
                pc.resume(pid)
                continue
        if event == pc.EVENT_SECCOMP:
            if killed is None and reached(pid, pc.syscall_info(pid)[1]):
                # Resumed with the kill pending, the thread skips the call and its process ends.
                os.kill(pid, signal.SIGKILL)
                killed = pid
            pc.resume(pid)
        elif event or stop == signal.SIGTRAP or not pc.is_signal_stop(pid):
            pc.resume(pid)
        else:
            pc.resume(pid, stop)   # a signal for the program: handed on
    with open(result, "w") as f:
        f.write("killed %d\n" % killed if killed is not None else "not killed\n")
    return exit_code


if __name__ == "__main__":
    sys.exit(main())
