"""Stopping a program at a few of its system calls only: a seccomp filter hands just those calls to the
tracer (ptrace), so the rest of the program runs at full speed. A tracer attached from outside (strace -p)
stops it at every call it makes instead."""

import ctypes
import os
import struct

_libc = ctypes.CDLL(None, use_errno=True)
_libc.ptrace.restype = ctypes.c_long
_libc.ptrace.argtypes = [ctypes.c_long, ctypes.c_long, ctypes.c_void_p, ctypes.c_void_p]
_libc.prctl.argtypes = [ctypes.c_int, ctypes.c_ulong, ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong]

PTRACE_TRACEME, PTRACE_CONT = 0, 7
PTRACE_SETOPTIONS, PTRACE_GETSIGINFO, PTRACE_GET_SYSCALL_INFO = 0x4200, 0x4202, 0x420E
PTRACE_SYSCALL = 24
O_TRACESYSGOOD, O_TRACEFORK, O_TRACEVFORK, O_TRACECLONE, O_TRACEEXEC = 1, 1 << 1, 1 << 2, 1 << 3, 1 << 4
O_TRACESECCOMP, O_EXITKILL = 1 << 7, 1 << 20
EVENT_SECCOMP = 7
INFO_EXIT, INFO_SECCOMP = 2, 3
WALL = 0x40000000
AT_FDCWD = 0xFFFFFF9C

I386, X86_64 = 0x40000003, 0xC000003E
# name: (i386 number, x86_64 number)
NUMBERS = {"fsync": (118, 74), "fdatasync": (148, 75), "write": (4, 1), "pwrite64": (181, 18),
           "rename": (38, 82), "renameat": (302, 264), "renameat2": (353, 316), "unlink": (10, 87),
           "unlinkat": (301, 263)}

_PR_SET_NO_NEW_PRIVS, _PR_SET_SECCOMP, _SECCOMP_MODE_FILTER = 38, 22, 2
_RET_ALLOW, _RET_TRACE = 0x7FFF0000, 0x7FF00000


def filter_program(calls, least_count=None):
    """BPF that hands each call in calls (name -> a small number, the tracer's event data) to the tracer, on
    both x86 personalities, and lets every other call run. With least_count, only calls whose third
    argument (a write's byte count) is at least that."""
    load, jump_eq, jump_ge, ret = 0x20, 0x15, 0x35, 0x06
    code, labels = [], {}

    def op(opcode, k, true=None, false=None):
        code.append((opcode, k, true, false))

    op(load, 4)                                # seccomp_data.arch
    op(jump_eq, I386, "i386")
    op(jump_eq, X86_64, "x86_64")
    op(ret, _RET_ALLOW)
    for personality, arch in enumerate(("i386", "x86_64")):
        labels[arch] = len(code)
        op(load, 0)                            # seccomp_data.nr
        for name in sorted(calls):
            op(jump_eq, NUMBERS[name][personality], ("traced", calls[name]))
        op(ret, _RET_ALLOW)
    for data in sorted(set(calls.values())):
        labels[("traced", data)] = len(code)
        if least_count is not None:
            op(load, 32)                       # the low half of seccomp_data.args[2]
            op(jump_ge, least_count, None, "allow")
        op(ret, _RET_TRACE | data)
    labels["allow"] = len(code)
    op(ret, _RET_ALLOW)
    # Jumps go forward only, counted from the next instruction.
    return b"".join(struct.pack("<HBBI", opcode, 0 if true is None else labels[true] - i - 1,
                                0 if false is None else labels[false] - i - 1, k)
                    for i, (opcode, k, true, false) in enumerate(code))


def spawn_traced(argv, env, calls, fds, least_count=None):
    """Starts argv traced by this thread (the one that calls this): it stops after its exec, before any of
    its own code runs, with the filter for calls (and least_count) in place. fds: (stdin, stdout, stderr).
    Returns the pid."""
    # The child makes system calls only between the fork and the exec: everything is made before.
    code = filter_program(calls, least_count)
    program = ctypes.create_string_buffer(code)
    fprog = ctypes.create_string_buffer(struct.pack("<HxxxxxxQ", len(code) // 8, ctypes.addressof(program)))
    pid = os.fork()
    if pid == 0:
        try:
            for target, fd in enumerate(fds):
                if fd != target:
                    os.dup2(fd, target)
            if (_libc.prctl(_PR_SET_NO_NEW_PRIVS, 1, None, 0, 0) != 0
                    or _libc.ptrace(PTRACE_TRACEME, 0, None, None) != 0
                    or _libc.prctl(_PR_SET_SECCOMP, _SECCOMP_MODE_FILTER, fprog, 0, 0) != 0):
                os._exit(126)
            os.execvpe(argv[0], argv, env)
        finally:
            os._exit(127)
    return pid


def set_options(pid, options):
    return _libc.ptrace(PTRACE_SETOPTIONS, pid, None, options) == 0


def resume(pid, signal_number=0, to_call_end=False):
    """Lets a stopped tracee go on (handing it signal_number), or run to the end of its call and stop again."""
    _libc.ptrace(PTRACE_SYSCALL if to_call_end else PTRACE_CONT, pid, None, signal_number)


def is_signal_stop(pid):
    """Whether the stop hands the tracee a signal (rather than stopping its group)."""
    return _libc.ptrace(PTRACE_GETSIGINFO, pid, None, ctypes.create_string_buffer(128)) == 0


def syscall_info(pid):
    """(op, fields) of a stopped call: at the filter, fields are (number, six arguments) and arch; at its end,
    (return value,)."""
    buffer = ctypes.create_string_buffer(88)
    _libc.ptrace(PTRACE_GET_SYSCALL_INFO, pid, ctypes.c_void_p(88), buffer)
    op, arch = struct.unpack_from("<B3xI", buffer.raw)
    if op == INFO_SECCOMP:
        return op, struct.unpack_from("<Q6Q", buffer.raw, 24), arch
    if op == INFO_EXIT:
        return op, struct.unpack_from("<q", buffer.raw, 24), arch
    return op, None, arch


def call_name(number, arch):
    personality = 0 if arch == I386 else 1
    for name, numbers in NUMBERS.items():
        if numbers[personality] == number:
            return name
    return None


def read_string(pid, address):
    try:
        with open("/proc/%d/mem" % pid, "rb", buffering=0) as memory:
            data = os.pread(memory.fileno(), 4096, address)
    except OSError:
        return ""
    return data.split(b"\0", 1)[0].decode("latin-1")
