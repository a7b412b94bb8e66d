#!/bin/sh
# Which payloads a configure takes (cmake/PayloadFolder.cmake), in one build folder configured again and
# again as a maintainer would: the folder in the environment's TIDEWAR_PAYLOAD_DIR, else the stand-ins,
# said every time and warned about when it changed; nothing of it kept in the cache, not after a failed
# configure nor after a -D; the SHA-256 list from the environment too.
# payload_folder.sh SOURCE_DIR SCRATCH
set -u
source_dir=$1 scratch=$2
. "$(dirname "$0")/copies.sh"
status=0
rm -rf "$scratch"
mkdir -p "$scratch"
build=$scratch/build
real=$scratch/real-payloads
copy_payloads "$source_dir" "$real"
unset TIDEWAR_PAYLOAD_DIR TIDEWAR_PAYLOAD_SHA256

configure() { # case, expected exit ("pass" or "fail"), texts the output must hold...; the environment as set
  name=$1 want=$2
  shift 2
  cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/mingw-i686.cmake" \
    -DBUILD_TESTING=OFF $extra >"$scratch/out" 2>&1
  result=$?
  ok=1
  { [ "$want" = pass ] && [ $result -eq 0 ]; } || { [ "$want" = fail ] && [ $result -ne 0 ]; } || ok=0
  flat=$(tr -s ' \n' ' ' <"$scratch/out")
  for text in "$@"; do
    printf '%s' "$flat" | grep -qF -- "$text" || { ok=0; echo "  missing: $text"; }
  done
  if [ $ok -eq 1 ]; then
    echo "ok: $name: $(grep -m1 -- '-- Payloads:' "$scratch/out" | sed 's/^-- //')"
  else
    echo "FAIL: $name (exit $result)"
    sed 's/^/    /' "$scratch/out"
    status=1
  fi
  extra=""
}
compiled_in() { # the folder the test programs were told, as the build wrote it
  grep -q "TIDEWAR_PAYLOAD_DIR \"Z:$1\"" "$build/payloads/generated/payload_paths.h" ||
    { echo "FAIL: payload_paths.h does not name $1"; status=1; }
}
extra=""

configure "no folder given" pass "Payloads: the stand-ins in $source_dir/payloads (TIDEWAR_PAYLOAD_DIR is not set)"
compiled_in "$source_dir/payloads"
TIDEWAR_PAYLOAD_DIR=$real configure "a folder from the environment" pass \
  "Payloads: the payloads in $real (TIDEWAR_PAYLOAD_DIR)" "its last configure took $source_dir/payloads"
compiled_in "$real"
configure "the environment's folder gone again" pass \
  "This build now carries the stand-ins in $source_dir/payloads" "its last configure took $real"
compiled_in "$source_dir/payloads"

# A folder that fails the check leaves nothing behind for the next configure.
truncate -s -1 "$real/104-English.zgf"
TIDEWAR_PAYLOAD_DIR=$real configure "a folder that fails its check" fail \
  "104-English.zgf: 49561 bytes, the catalogue says 49562"
configure "after the failed one" pass "Payloads: the stand-ins"
compiled_in "$source_dir/payloads"
cp "$source_dir/payloads/104-English.zgf" "$real/"

# The SHA-256 list: from the environment, or beside the folder.
(cd "$real" && sha256sum -- *) >"$scratch/sums"
TIDEWAR_PAYLOAD_DIR=$real TIDEWAR_PAYLOAD_SHA256=$scratch/sums configure "with its SHA-256 list" pass \
  "match the catalogue and $scratch/sums"
# One byte changed, the size kept: only the list can tell.
cp "$scratch/sums" "$real.sha256"
printf x | dd of="$real/118-000_NodeMap.zgm" bs=1 seek=100 conv=notrunc status=none
TIDEWAR_PAYLOAD_DIR=$real configure "a SHA-256 list beside the folder that does not hold" fail \
  "118-000_NodeMap.zgm: SHA-256"
rm "$real.sha256"
cp "$source_dir/payloads/118-000_NodeMap.zgm" "$real/"
TIDEWAR_PAYLOAD_SHA256=$scratch/sums configure "a SHA-256 list without a folder" fail \
  "TIDEWAR_PAYLOAD_SHA256 is set, but TIDEWAR_PAYLOAD_DIR names no payload folder"

TIDEWAR_PAYLOAD_DIR=real-payloads configure "a relative folder" fail \
  "TIDEWAR_PAYLOAD_DIR must be an absolute path, not real-payloads"

# -D would keep the folder in the cache: refused, and the entry removed for the next configure.
extra="-DTIDEWAR_PAYLOAD_DIR=$real"
configure "the folder given with -D" fail "TIDEWAR_PAYLOAD_DIR is read from the environment only" \
  "configure again with \`TIDEWAR_PAYLOAD_DIR=$real cmake ...\`"
grep -q "^TIDEWAR_PAYLOAD_DIR" "$build/CMakeCache.txt" && { echo "FAIL: the -D value stayed in the cache"; status=1; }
configure "the configure after the -D" pass "Payloads: the stand-ins"

[ $status -eq 0 ] && rm -rf "$scratch"
exit $status
