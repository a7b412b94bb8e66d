#!/bin/sh
# The configure-time payload check (cmake/CheckPayloads.cmake) run on damaged copies of the stand-ins:
# each case damages one thing and expects the check to stop naming the file and what is wrong; the
# undamaged folder passes, with and without a SHA-256 list beside it.
# check_payloads.sh SOURCE_DIR ZGF SCRATCH
set -u
source_dir=$1 zgf=$2 scratch=$3
status=0
rm -rf "$scratch"
mkdir -p "$scratch"
dir=$scratch/payloads

check() { # expected ("pass" or a text the message must hold), then extra cmake arguments
  local expected=$1
  shift
  cmake -DPAYLOAD_DIR="$dir" -DZGF="$zgf" "$@" -P "$source_dir/cmake/CheckPayloads.cmake" >"$scratch/out" 2>&1
  local result=$?
  if [ "$expected" = pass ]; then
    [ $result -eq 0 ] && return 0
  elif [ $result -ne 0 ] && tr -s ' \n' ' ' <"$scratch/out" | grep -qF -- "$expected"; then
    return 0
  fi
  echo "FAIL: case '$case': expected $expected"
  sed 's/^/    /' "$scratch/out"
  status=1
}
fresh() { rm -rf "$dir"; cp -r "$source_dir/payloads" "$dir"; rm "$dir/CMakeLists.txt" "$dir/catalogue.txt" "$dir/releases.txt"; }
patch_bytes() { printf "$3" | dd of="$dir/$1" bs=1 seek="$2" conv=notrunc status=none; }

case="the stand-ins"; fresh; check pass
case="a file missing"; fresh; rm "$dir/113-FM_049_Border.zgm"; check "113-FM_049_Border.zgm: missing"
case="one byte short"; fresh; truncate -s -1 "$dir/104-English.zgf"; check "104-English.zgf: 49561 bytes, the catalogue says 49562"
case="one byte long"; fresh; printf x >>"$dir/112-ReadMePatch.txt"; check "112-ReadMePatch.txt: 2222 bytes, the catalogue says 2221"
case="no MZ"; fresh; patch_bytes 137-Tidewar.exe 0 'ZM'; check '137-Tidewar.exe: does not begin with "MZ"'
case="broken archive"; fresh; patch_bytes 124-Swedish.zgf 16 '\377\377'; check "124-Swedish.zgf: fails zgf check"
case="no lz77"; fresh; patch_bytes 105-TurnBanner0.zgp 3 '8'; check '105-TurnBanner0.zgp: does not begin with "lz77"'
case="two faults named"; fresh; rm "$dir/130-UK.zgf"; truncate -s 10 "$dir/111-dplayx.dll"
check "111-dplayx.dll: 10 bytes, the catalogue says 214288 130-UK.zgf: missing"

# Pinned by SHA-256: the list as sha256sum writes it passes; a changed byte of the same size does not.
case="SHA-256 list"; fresh; (cd "$dir" && sha256sum -- *) >"$scratch/sums"
check pass -DSHA256_LIST="$scratch/sums"
case="SHA-256 mismatch"; patch_bytes 118-000_NodeMap.zgm 100 'x'
check "118-000_NodeMap.zgm: SHA-256" -DSHA256_LIST="$scratch/sums"
case="SHA-256 list lacks a file"; fresh; grep -v 119-RegionalSeaLines "$scratch/sums" >"$scratch/short"
check "119-RegionalSeaLines.zgm: no SHA-256 in" -DSHA256_LIST="$scratch/short"

[ $status -eq 0 ] && { echo "payload checks behave"; rm -rf "$scratch"; }
exit $status
