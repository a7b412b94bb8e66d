#!/bin/sh
# Builds the utility and its release zip again from the same sources in a fresh folder and compares
# the executable, the zip and the zip's checksum file byte for byte with those of the build under test:
# build paths and build time must leave no trace in them.
# reproducible.sh SOURCE_DIR BUILD_DIR SCRATCH
set -eu
source_dir=$1 build_dir=$2 scratch=$3
zip=TidewarUpdate-1.3.3.zip
rm -rf "$scratch" "$scratch.ref"
cmake --install "$build_dir" --prefix "$scratch.ref" >"$scratch.log" 2>&1
cmake --preset win32 -S "$source_dir" -B "$scratch" -DBUILD_TESTING=OFF -DCMAKE_INSTALL_PREFIX="$scratch/release" \
  >>"$scratch.log" 2>&1
cmake --build "$scratch" --target release >>"$scratch.log" 2>&1
status=0
for file in TidewarUpdate.exe "$zip" "$zip.sha256"; do
  if cmp "$scratch.ref/$file" "$scratch/release/$file"; then
    echo "identical: $file  $(sha256sum "$scratch.ref/$file" | cut -c1-64) (first build)"
    echo "           $file  $(sha256sum "$scratch/release/$file" | cut -c1-64) (second build)"
  else
    echo "the second build's $file differs"
    status=1
  fi
done
# The zip holds exactly the executable, the read-me, the build record and their checksums, and the
# checksums hold.
listing=$(unzip -Z1 "$scratch/release/$zip" | tr '\n' ' ')
[ "$listing" = "TidewarUpdate.exe ReadMePatch.txt BUILD-RECORD.txt SHA256SUMS " ] || { echo "zip holds: $listing"; status=1; }
# The build record names the toolchain and every payload, and no path of either build.
record=$scratch/release/BUILD-RECORD.txt
for field in "compiler:     i686-w64-mingw32-g++" "binutils:     GNU ld" "CMake:        [0-9]" "signed with:  " \
  "^[0-9a-f]\{64\}  102-Tidewar.exe$" "^[0-9a-f]\{64\}  137-"; do
  grep -q "$field" "$record" || { echo "BUILD-RECORD.txt lacks $field"; status=1; }
done
[ "$(grep -c '^[0-9a-f]\{64\}  1[0-3][0-9]-' "$record")" = 25 ] || { echo "BUILD-RECORD.txt does not list the 25 payloads"; status=1; }
grep -n -e "$scratch" -e "$build_dir" -e "$source_dir" "$record" && { echo "BUILD-RECORD.txt names a path"; status=1; }
payloads=$(sed -n 's/^TIDEWAR_PAYLOADS_IN_USE:INTERNAL=//p' "$build_dir/CMakeCache.txt")
(cd "$payloads" && grep '^[0-9a-f]\{64\}  1' "$record" | sha256sum -c --quiet -) ||
  { echo "BUILD-RECORD.txt's payload checksums do not hold for $payloads"; status=1; }
grep -q "BUILD-RECORD.txt" "$scratch/release/SHA256SUMS" || { echo "SHA256SUMS does not cover the build record"; status=1; }
# The checksum beside the zip holds, and names the zip alone.
(cd "$scratch/release" && sha256sum -c "$zip.sha256") || status=1
[ "$(cut -d' ' -f3- "$scratch/release/$zip.sha256")" = "$zip" ] || { echo "$zip.sha256 lists: $(cat "$scratch/release/$zip.sha256")"; status=1; }
mkdir "$scratch/unzipped"
(cd "$scratch/unzipped" && unzip -q "../release/$zip" && sha256sum -c SHA256SUMS) || status=1
[ $status -eq 0 ] && rm -rf "$scratch" "$scratch.ref" "$scratch.log"
exit $status
