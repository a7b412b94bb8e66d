#!/bin/sh
# The sizes the next run knows the new releases by (payloads/releases.txt), against their executables in the
# catalogue (cmake/KnownReleases.cmake), on copies of the sources: one real configure of the win32 build with
# a catalogue whose US executable differs stops with the line that says what to change; then the check alone
# on a table of changed copies.
# release_sizes.sh SOURCE_DIR SCRATCH
set -u
source_dir=$1 scratch=$2
. "$(dirname "$0")/copies.sh"
status=0
rm -rf "$scratch"
mkdir -p "$scratch"
tree=$scratch/tree

fresh() { copy_sources "$source_dir" "$tree"; }
catalogue_size() { sed -i "s/^\($1 .* packed  \)[0-9]*/\1$2/" "$tree/payloads/catalogue.txt"; }
known_size() { sed -i "s/^\($1 *\)[0-9]*/\1$2/" "$tree/payloads/releases.txt"; }
expect() { # case, expected ("pass" or a text the output must hold), output file, exit status
  flat=$(tr -s ' \n' ' ' <"$3")
  if [ "$2" = pass ] && [ "$4" -eq 0 ]; then
    echo "ok: $1"
  elif [ "$2" != pass ] && [ "$4" -ne 0 ] && printf '%s' "$flat" | grep -qF -- "$2"; then
    echo "ok: $1: $(printf '%s' "$flat" | grep -oF -- "$2" | head -n 1)"
  else
    echo "FAIL: $1: expected $2"
    sed 's/^/    /' "$3"
    status=1
  fi
}

# The configure step itself, as a maintainer would meet it.
fresh
catalogue_size 102 467700
cmake -S "$tree" -B "$scratch/configure" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$tree/cmake/mingw-i686.cmake" \
  -DBUILD_TESTING=OFF >"$scratch/out" 2>&1
result=$?
expect "configure, US executable 467700 bytes" \
  'payloads/catalogue.txt gives 102-Tidewar.exe, the executable of "1.3.3", 467700 bytes, but payloads/releases.txt knows "1.3.3" by 467691: change the size of "1.3.3" in payloads/releases.txt to 467700' \
  "$scratch/out" $result
grep -q "Payloads in" "$scratch/out" && { echo "FAIL: the payload folder was checked before the release sizes"; status=1; }

# The check alone: case | changes | expected.
check() {
  cmake -P "$tree/cmake/KnownReleases.cmake" >"$scratch/out" 2>&1
  expect "$1" "$2" "$scratch/out" $?
}
fresh; check "the sources as they are" pass
fresh; catalogue_size 137 471041; check "International executable one byte longer" \
  'gives 137-Tidewar.exe, the executable of "2.2.3", 471041 bytes, but payloads/releases.txt knows "2.2.3" by 471040'
fresh; known_size 1.3.3 467000; check "table changed, catalogue not" \
  'knows "1.3.3" by 467000: change the size of "1.3.3" in payloads/releases.txt to 467691'
fresh; catalogue_size 102 500000; catalogue_size 137 500001; check "both, each named" \
  '"1.3.3", 500000 bytes, but payloads/releases.txt knows "1.3.3" by 467691'
grep -q '"2.2.3", 500001 bytes' "$scratch/out" || { echo "FAIL: the second mismatch was not named"; status=1; }
fresh; catalogue_size 102 470000; known_size 1.3.3 470000; check "both changed together" pass
fresh; sed -i '/^2\.2\.3 /d' "$tree/payloads/releases.txt"; check "release missing from the table" \
  'payloads/releases.txt names 0 releases of the International edition that this update makes'
fresh; sed -i 's/^\(1\.3\.3 .*\)102$/\1111/' "$tree/payloads/releases.txt"; check "made release with another payload" \
  'the executable of "1.3.3" is payload 111, which is dplayx.dll, not Tidewar.exe'

[ $status -eq 0 ] && rm -rf "$scratch"
exit $status
