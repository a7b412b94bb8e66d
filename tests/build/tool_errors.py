#!/usr/bin/env python3
"""zgf and zgpack on inputs and outputs the system refuses: a directory, a read error, a full disk and a
pipe whose reader has gone. Each must end with exit code 1 and one line on standard error that names the
file (or stream) and the system's reason, and leave no output file behind, nor remove a folder it was
given as the output.

tool_errors.py ZGF ZGPACK SOURCE_DIR SCRATCH"""
import os
import shutil
import subprocess
import sys

zgf, zgpack, source, scratch = (os.path.abspath(a) for a in sys.argv[1:5])
shutil.rmtree(scratch, ignore_errors=True)
os.makedirs(scratch)
os.chdir(scratch)
os.mkdir("folder")
archive = os.path.join(source, "payloads", "103-Fonts.zgf")   # lists 10 lines, 670,999 bytes
plain = os.path.join(source, "payloads", "112-ReadMePatch.txt")
subprocess.run([zgpack, "pack", archive, "fonts.zgp"], check=True)

# /proc/self/mem opens but fails its first read at offset 0 with EIO.
READ_ERROR = "/proc/self/mem"
NOSPC, EPIPE, EISDIR, EIO = (os.strerror(e) for e in (28, 32, 21, 5))

# (tool, arguments, standard input, standard output, expected line on standard error, file that must
# not exist afterwards); standard output "full" is /dev/full, "closed" a pipe closed at its reading end.
CASES = [
    (zgf, ["list", "folder"], None, None, f"zgf: can't read folder: {EISDIR}", None),
    (zgf, ["check", "folder"], None, None, f"zgf: can't read folder: {EISDIR}", None),
    (zgf, ["extract", "folder", "out"], None, None, f"zgf: can't read folder: {EISDIR}", None),
    (zgf, ["list", "-"], "folder", None, f"zgf: can't read standard input: {EISDIR}", None),
    (zgf, ["create", "new.zgf", "folder"], None, None, f"zgf: can't read folder: {EISDIR}", "new.zgf"),
    (zgf, ["create", "folder", plain], None, None, f"zgf: can't write folder: {EISDIR}", None),
    (zgf, ["list", READ_ERROR], None, None, f"zgf: can't read {READ_ERROR}: {EIO}", None),
    (zgf, ["list", "-"], READ_ERROR, None, f"zgf: can't read standard input: {EIO}", None),
    (zgf, ["list", archive], None, "full", f"zgf: can't write standard output: {NOSPC}", None),
    (zgf, ["list", archive], None, "closed", f"zgf: can't write standard output: {EPIPE}", None),
    (zgf, ["create", "-", plain], None, "full", f"zgf: can't write standard output: {NOSPC}", None),
    (zgf, ["create", "-", plain], None, "closed", f"zgf: can't write standard output: {EPIPE}", None),
    (zgf, ["--version"], None, "full", f"zgf: can't write standard output: {NOSPC}", None),
    (zgf, ["--help"], None, "closed", f"zgf: can't write standard output: {EPIPE}", None),
    (zgpack, ["pack", "folder", "out"], None, None, f"zgpack: can't read folder: {EISDIR}", "out"),
    (zgpack, ["unpack", "folder", "out"], None, None, f"zgpack: can't read folder: {EISDIR}", "out"),
    (zgpack, ["pack", "-", "out"], "folder", None, f"zgpack: can't read standard input: {EISDIR}", "out"),
    (zgpack, ["pack", plain, "folder"], None, None, f"zgpack: can't write folder: {EISDIR}", None),
    (zgpack, ["unpack", "fonts.zgp", "folder"], None, None, f"zgpack: can't create folder: {EISDIR}", None),
    (zgpack, ["pack", READ_ERROR, "out"], None, None, f"zgpack: can't read {READ_ERROR}: {EIO}", "out"),
    (zgpack, ["unpack", "fonts.zgp", "-"], None, "full", f"zgpack: can't write standard output: {NOSPC}", None),
    (zgpack, ["unpack", "fonts.zgp", "-"], None, "closed", f"zgpack: can't write standard output: {EPIPE}", None),
    (zgpack, ["pack", archive, "-"], None, "full", f"zgpack: can't write standard output: {NOSPC}", None),
    (zgpack, ["pack", archive, "-"], None, "closed", f"zgpack: can't write standard output: {EPIPE}", None),
    (zgpack, ["--version"], None, "closed", f"zgpack: can't write standard output: {EPIPE}", None),
]

failures = 0
print(f"{'command':58} {'exit':>4}  standard error")
for tool, args, stdin_path, stdout_kind, expected, absent in CASES:
    stdin = os.open(stdin_path, os.O_RDONLY) if stdin_path else subprocess.DEVNULL
    closed_reader = None
    if stdout_kind == "full":
        stdout = open("/dev/full", "wb")
    elif stdout_kind == "closed":
        closed_reader, stdout = os.pipe()
        os.close(closed_reader)
    else:
        stdout = subprocess.DEVNULL
    run = subprocess.run([tool] + args, stdin=stdin, stdout=stdout, stderr=subprocess.PIPE, timeout=60)
    for stream in (stdin, stdout):
        if isinstance(stream, int) and stream > 2:
            os.close(stream)
        elif hasattr(stream, "close"):
            stream.close()
    err = run.stderr.decode(errors="replace")
    shown = " ".join([os.path.basename(tool)] + [os.path.basename(a) if a.startswith(source) else a for a in args])
    if stdin_path:
        shown += f" <{stdin_path}"
    if stdout_kind:
        shown += " >/dev/full" if stdout_kind == "full" else " | (closed)"
    print(f"{shown:58} {run.returncode:>4}  {err.strip()}")
    problems = []
    if run.returncode != 1:
        problems.append(f"exit code {run.returncode}, wanted 1")
    if not err.startswith(expected) or err.count("\n") != 1:
        problems.append(f"wanted one line beginning {expected!r}")
    if not os.path.isdir("folder"):
        problems.append("the folder named as the output was removed")
        os.makedirs("folder", exist_ok=True)
    if absent and os.path.exists(absent):
        problems.append(f"{absent} was left behind")
        os.remove(absent)
    for problem in problems:
        print(f"  FAIL: {problem}")
    failures += len(problems) > 0

if failures:
    print(f"{failures} of {len(CASES)} cases failed")
    sys.exit(1)
print(f"all {len(CASES)} cases report the system's reason with exit code 1")
shutil.rmtree(scratch, ignore_errors=True)
