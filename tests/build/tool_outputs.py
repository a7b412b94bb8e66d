#!/usr/bin/env python3
"""zgf and zgpack never destroy what they did not make: an output that is a device node or a pipe is written
where it is and never removed, an existing archive survives a disk that fills while its replacement is
written (only the new file beside it goes), a link keeps pointing where it did; "--" ends the options, so a
name may begin with "-"; two files of one name make no archive, and zgf check reports an archive with two
entries of one name; every sub-command answers --help. The device nodes and the small disk need root.

tool_outputs.py ZGF ZGPACK SCRATCH"""
import os
import random
import shutil
import stat
import subprocess
import sys
import threading

zgf, zgpack, scratch = (os.path.abspath(a) for a in sys.argv[1:4])
shutil.rmtree(scratch, ignore_errors=True)
os.makedirs(scratch)
os.chdir(scratch)
root = os.geteuid() == 0
failures = []
NOSPC = os.strerror(28)


def run(tool, *args, stdout=subprocess.PIPE):
    return subprocess.run([tool] + list(args), stdout=stdout, stderr=subprocess.PIPE, timeout=120)


def expect(label, condition, detail=""):
    print(f"{'ok  ' if condition else 'FAIL'} {label}" + (f": {detail}" if detail and not condition else ""))
    if not condition:
        failures.append(label)


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def read(path):
    with open(path, "rb") as f:
        return f.read()


write("a.txt", b"first\n")
os.mkdir("other")
write("other/A.TXT", b"second\n")
write("-dash.txt", b"dash\n")
write("big.bin", random.Random(25).randbytes(3 << 20))   # 3 MB that does not pack
subprocess.run([zgpack, "pack", "a.txt", "a.zgp"], check=True)
subprocess.run([zgpack, "pack", "big.bin", "big.zgp"], check=True)

# Each writing command with the output last: what it writes into a node that takes everything.
WRITERS = [
    ("zgf create", lambda out: run(zgf, "create", out, "a.txt")),
    ("zgpack pack", lambda out: run(zgpack, "pack", "a.txt", out)),
    ("zgpack unpack", lambda out: run(zgpack, "unpack", "a.zgp", out)),
]

if root:
    os.mkdir("nodes")
    for name, minor, code in (("full", 7, 1), ("null", 3, 0)):
        node = os.path.join("nodes", name)
        os.mknod(node, 0o600 | stat.S_IFCHR, os.makedev(1, minor))
        for label, writer in WRITERS:
            result = writer(node)
            info = os.lstat(node)
            kept = stat.S_ISCHR(info.st_mode) and info.st_rdev == os.makedev(1, minor)
            expect(f"{label} into a private {name} device: exit {code}, the node kept",
                   result.returncode == code and kept,
                   f"exit {result.returncode}, {result.stderr.decode().strip()!r}, node kept {kept}")
            if name == "full":
                expect(f"{label} into a full device says why", NOSPC in result.stderr.decode(), result.stderr.decode())
    expect("nothing was left beside the device nodes", sorted(os.listdir("nodes")) == ["full", "null"],
           str(os.listdir("nodes")))
else:
    print("skip device nodes: needs root (mknod)")

# A pipe is written in place: its reader gets the bytes, and the pipe stays a pipe.
os.mkfifo("pipe")
got = {}
reader = threading.Thread(target=lambda: got.setdefault("bytes", read("pipe")), daemon=True)
reader.start()
result = run(zgf, "create", "pipe", "a.txt")
reader.join(60)
subprocess.run([zgf, "create", "expected.zgf", "a.txt"], check=True)
expect("zgf create into a pipe writes the archive through it",
       result.returncode == 0 and got.get("bytes") == read("expected.zgf") and stat.S_ISFIFO(os.lstat("pipe").st_mode),
       result.stderr.decode())

# A link to an archive keeps pointing at it, and the archive it leads to is the new one.
write("real.zgf", b"old bytes")
os.symlink("real.zgf", "link.zgf")
result = run(zgf, "create", "link.zgf", "a.txt")
expect("zgf create through a link replaces the file it leads to, the link stays",
       result.returncode == 0 and os.path.islink("link.zgf") and read("real.zgf") == read("expected.zgf"))

# A disk that fills while an existing output is replaced: the old output stays as it was, nothing beside it.
if root:
    os.mkdir("small")
    subprocess.run(["mount", "-t", "tmpfs", "-o", "size=1m", "tmpfs", "small"], check=True)
    try:
        cases = [
            ("zgf create", "small/out.zgf", lambda out: run(zgf, "create", out, "big.bin")),
            ("zgpack pack", "small/out.zgp", lambda out: run(zgpack, "pack", "big.bin", out)),
            ("zgpack unpack", "small/out.bin", lambda out: run(zgpack, "unpack", "big.zgp", out)),
        ]
        for label, out, writer in cases:
            old = b"the existing output\n" * 1000
            write(out, old)
            result = writer(out)
            names = sorted(os.listdir("small"))
            expect(f"{label} on a full disk: exit 1, the existing {os.path.basename(out)} whole, nothing beside it",
                   result.returncode == 1 and read(out) == old and names == [os.path.basename(out)]
                   and NOSPC in result.stderr.decode(),
                   f"exit {result.returncode}, {result.stderr.decode().strip()!r}, {names}")
            os.remove(out)
    finally:
        subprocess.run(["umount", "small"], check=True)
else:
    print("skip the full disk: needs root (a small tmpfs)")

# "--" ends the options: names that begin with "-" as inputs and outputs.
result = run(zgf, "create", "dash.zgf", "--", "-dash.txt", "a.txt")
listing = run(zgf, "list", "--", "dash.zgf").stdout.decode()
expect("zgf create -- takes a file named -dash.txt", result.returncode == 0 and " -dash.txt\n" in listing, listing)
result = run(zgf, "create", "refused.zgf", "-dash.txt")
expect("zgf create without -- refuses -dash.txt as an unknown option, with no archive",
       result.returncode == 2 and not os.path.exists("refused.zgf") and "-dash.txt" in result.stderr.decode())
result = run(zgpack, "pack", "--", "-dash.txt", "-dash.zgp")
back = run(zgpack, "unpack", "--", "-dash.zgp", "-")
expect("zgpack pack and unpack -- take names that begin with -",
       result.returncode == 0 and back.returncode == 0 and back.stdout == b"dash\n")
result = run(zgpack, "unpack", "--", "--force", "-")
expect("zgpack unpack -- reads --force as a file name", result.returncode == 1 and "--force" in result.stderr.decode(),
       result.stderr.decode())

# Two files of one name (the archive's order folds case) make no archive; an archive with two is reported.
result = run(zgf, "create", "two.zgf", "a.txt", "other/A.TXT")
expect("zgf create refuses two files named a.txt and A.TXT, naming both",
       result.returncode == 1 and not os.path.exists("two.zgf") and "other/A.TXT" in result.stderr.decode(),
       result.stderr.decode())
write("b.txt", b"third\n")
subprocess.run([zgf, "create", "pair.zgf", "a.txt", "b.txt"], check=True)
write("twice.zgf", read("pair.zgf").replace(b"b.txt\0", b"a.txt\0"))
result = run(zgf, "check", "twice.zgf")
expect("zgf check reports two entries of one name", result.returncode == 1 and "one name" in result.stderr.decode(),
       result.stderr.decode())

# Every sub-command answers --help on standard output with its own usage.
for tool, command in ((zgf, "list"), (zgf, "check"), (zgf, "extract"), (zgf, "create"), (zgpack, "pack"),
                      (zgpack, "unpack")):
    name = os.path.basename(tool)
    result = run(tool, command, "--help")
    expect(f"{name} {command} --help", result.returncode == 0 and result.stderr == b""
           and result.stdout.decode().startswith(f"usage: {name} {command} "), result.stdout.decode())

if failures:
    print(f"{len(failures)} cases failed")
    sys.exit(1)
shutil.rmtree(scratch, ignore_errors=True)
