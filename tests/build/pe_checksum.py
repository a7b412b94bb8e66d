#!/usr/bin/env python3
"""The PE checksum in the executable's header against pefile's own computation: the built executable as
the build left it, then copies changed so that the sum of their words lands on the edges of the
end-around carry (exactly 0xFFFF, exactly 0x10000) or their length changes from odd to even or back,
each given its checksum by
cmake/pe-checksum.

pe_checksum.py SOURCE_DIR EXE SCRATCH
pe_checksum.py --check EXE      one file alone: prints both figures, exit code 1 when they differ"""
import os
import shutil
import struct
import subprocess
import sys

try:
    import pefile
except ImportError:
    sys.path.append("/usr/lib/python3/dist-packages")   # Debian's python3-pefile beside another Python
    import pefile

def header_and_pefile(path):
    pe = pefile.PE(path, fast_load=True)
    return pe.OPTIONAL_HEADER.CheckSum, pe.generate_checksum()


if sys.argv[1] == "--check":
    header, computed = header_and_pefile(sys.argv[2])
    print(f"PE checksum 0x{header:08X}, pefile 0x{computed:08X}")
    sys.exit(header != computed)

source, exe, scratch = sys.argv[1:4]
shutil.rmtree(scratch, ignore_errors=True)
os.makedirs(scratch)


def checksum_field(data):
    return struct.unpack_from("<I", data, 60)[0] + 24 + 64


def folded_word_sum(data):
    """The 16-bit end-around-carry sum of the words, the checksum field left out (before the length)."""
    field = checksum_field(data)
    padded = data + b"\0" * (len(data) % 2)
    total = 0
    for (word,) in struct.iter_unpack("<H", padded):
        total += word
    # The field's two words are left out.
    total -= sum(struct.unpack_from("<HH", padded, field))
    while total >> 16:
        total = (total & 0xFFFF) + (total >> 16)
    return total


failures = 0
original = open(exe, "rb").read()
base = folded_word_sum(original)
# A zero byte completes an odd last word without changing the sum, so the words after it start even.
even = b"\0" * (len(original) % 2)
# Each case: name and the bytes appended to the executable (an overlay the loader ignores).
cases = [
    ("as built", None),
    ("length changed by one byte", b"\x5a"),
    ("words sum to 0xFFFF", even + struct.pack("<H", 0xFFFF - base)),
    ("words sum to 0x10000", even + struct.pack("<HH", 0xFFFF - base, 1)),
    ("0xFFFF, then an odd 0xFF byte", even + struct.pack("<H", 0xFFFF - base) + b"\xff"),
]
for name, tail in cases:
    path = exe
    if tail is not None:
        path = os.path.join(scratch, name.replace(" ", "-").replace(",", "") + ".exe")
        with open(path, "wb") as f:
            f.write(original + tail)
        subprocess.run([os.path.join(source, "cmake", "pe-checksum"), path], check=True)
    header, computed = header_and_pefile(path)
    words = folded_word_sum(open(path, "rb").read())
    verdict = "ok" if header == computed else "FAIL"
    print(f"{name:32} word sum 0x{words:04X}  header 0x{header:08X}  pefile 0x{computed:08X}  {verdict}")
    failures += header != computed

if failures:
    sys.exit(1)
shutil.rmtree(scratch, ignore_errors=True)
