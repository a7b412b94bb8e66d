#!/bin/sh
# Checks the shipped executable's PE image: the hardening flags, the file alignment, the subsystem version,
# the load configuration's dependent-load flag, that it is stripped with its symbols in the file beside it, and
# that nothing in it uses SE handlers (the premise of --no-seh). Prints the figures it checks.
# pe_hardening.sh OBJDUMP EXE SYMBOLS
set -u
objdump=$1 exe=$2 symbols=$3
fail() { echo "FAIL: $*"; status=1; }
status=0

headers=$("$objdump" -p "$exe")
echo "$headers" | sed -n '/^Characteristics/,/^SizeOfStackReserve/p' | grep -E \
  "^Characteristics|stripped|OSystemVersion|SubsystemVersion|^Subsystem|DllCharacteristics|^\s+[A-Z_]+$"
for flag in DYNAMIC_BASE NX_COMPAT NO_SEH TERMINAL_SERVICE_AWARE; do
  echo "$headers" | grep -qE "^\s+$flag$" || fail "DllCharacteristics lack $flag"
done
for field in MajorSubsystemVersion MajorOSystemVersion; do
  echo "$headers" | grep -qE "^$field\s+6$" || fail "$field is not 6"
done
echo "$headers" | grep -q "symbols stripped" || fail "the COFF symbols are not stripped"
# Wine maps an image whose file alignment is its section alignment, and copies any other into memory whole;
# the strip after the link rewrites the file and must keep it.
echo "$headers" | grep -E "^(File|Section)Alignment"
echo "$headers" | grep -qE "^FileAlignment\s+0*1000$" || fail "FileAlignment is not 0x1000"

# The load configuration record, read at its file offset: DependentLoadFlags is the 16-bit field at 54.
sections=$("$objdump" -h "$exe")
image_base=$(echo "$headers" | awk '$1 == "ImageBase" { print $2 }')
load_config=$(echo "$headers" | awk '$1 == "Entry" && $2 == "a" { print $3 }')
offset=""
rva=$((0x${load_config:-0} + 0))
while read -r index name size vma lma file_offset rest; do
  case "$index" in *[!0-9]* | "") continue ;; esac
  start=$((0x$vma - 0x$image_base))
  if [ "$rva" -ge "$start" ] && [ "$rva" -lt $((start + 0x$size)) ]; then
    offset=$((0x$file_offset + rva - start))
  fi
done <<SECTIONS
$sections
SECTIONS
if [ -z "$offset" ] || [ "$((0x$load_config))" -eq 0 ]; then
  fail "no load configuration directory"
else
  flags=$(od -An -tx2 -j $((offset + 54)) -N2 "$exe" | tr -d ' ')
  echo "load configuration at RVA 0x$load_config, DependentLoadFlags 0x$flags"
  [ "$flags" = "0800" ] || fail "DependentLoadFlags is 0x$flags, not LOAD_LIBRARY_SEARCH_SYSTEM32 (0x0800)"
fi

# Stripped, with the symbols beside it under the name that the debug link gives.
echo "$sections" | grep -q " \.debug_" && fail "the executable still carries debug sections"
link=$("$objdump" -s -j .gnu_debuglink "$exe" 2>/dev/null | sed -n 's/^ [0-9a-f]* [0-9a-f ]*  //p' | tr -d '\n')
case "$link" in
  "$(basename "$symbols")"*) echo "debug link: $(basename "$symbols")" ;;
  *) fail "no debug link to $(basename "$symbols") (found '$link')" ;;
esac
"$objdump" -h "$symbols" | grep -q " \.debug_info" || fail "$symbols holds no debug information"

# No SE handlers: i686 code registers one by linking a frame into the chain at %fs:0, and the runtime's
# C handlers would be imported by name. C++ unwinding on i686 mingw uses DWARF tables (.eh_frame), not SEH.
"$objdump" -d "$exe" | grep -E "%fs:0x0(,|$)|%fs:0x0\)" >/tmp/pe_hardening.$$ && {
  cat /tmp/pe_hardening.$$; fail "code reaches the SEH chain at %fs:0"; }
rm -f /tmp/pe_hardening.$$
imports=$(echo "$headers" | sed -n '/^The Import Tables/,/^The Resource/p')
echo "$imports" | grep -qiE "_except_handler|__C_specific_handler|_XcptFilter|__CxxFrameHandler" &&
  fail "an SEH handler of the C runtime is imported"
echo "$sections" | grep -qE " \.(pdata|xdata|sxdata) " && fail "the image has SEH tables (.pdata/.xdata/.sxdata)"

echo "imports:"
echo "$imports" | awk '/DLL Name:/ { if (dll) print "  " dll ": " list; dll = $3; list = ""; next }
  dll && NF == 3 && $1 ~ /^[0-9a-f]+$/ { list = list (list ? " " : "") $3 }
  END { if (dll) print "  " dll ": " list }'
echo "size: $(stat -c %s "$exe") bytes, symbols $(stat -c %s "$symbols") bytes"
[ $status -eq 0 ] && echo "PE image checks passed"
exit $status
