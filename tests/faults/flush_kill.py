#!/usr/bin/env python3
"""Runs a command and kills the process that begins the nth flush of a file to the disk (fsync or
fdatasync, counted in each thread on its own), before that call can run:

    flush_kill.py N RESULT -- COMMAND...

The command and every process it starts are traced, and stopped by a seccomp filter at their flushes only.
RESULT gets "killed PID" or "no flush N". Exits with the command's exit code."""

import os
import signal
import sys

import ptrace_calls as pc

OPTIONS = (pc.O_TRACEFORK | pc.O_TRACEVFORK | pc.O_TRACECLONE | pc.O_TRACEEXEC | pc.O_TRACESECCOMP
           | pc.O_EXITKILL)


def main():
    n, result = int(sys.argv[1]), sys.argv[2]
    argv = sys.argv[sys.argv.index("--") + 1:]
    root = pc.spawn_traced(argv, os.environ, {"fsync": 1, "fdatasync": 1}, (0, 1, 2))
    _, status = os.waitpid(root, pc.WALL)
    if not os.WIFSTOPPED(status) or not pc.set_options(root, OPTIONS):
        with open(result, "w") as f:
            f.write("cannot trace here\n")
        return 126
    pc.resume(root)
    seen, flushes, killed, exit_code = {root}, {}, None, 1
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
            flushes[pid] = flushes.get(pid, 0) + 1
            if flushes[pid] == n and killed is None:
                # Resumed with the kill pending, the thread skips the call and its process ends.
                os.kill(pid, signal.SIGKILL)
                killed = pid
            pc.resume(pid)
        elif event or stop == signal.SIGTRAP or not pc.is_signal_stop(pid):
            pc.resume(pid)
        else:
            pc.resume(pid, stop)   # a signal for the program: handed on
    with open(result, "w") as f:
        f.write("killed %d\n" % killed if killed is not None else "no flush %d\n" % n)
    return exit_code


if __name__ == "__main__":
    sys.exit(main())
