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
# The zip holds exactly the executable, the read-me and their checksums, and the checksums hold.
listing=$(unzip -Z1 "$scratch/release/$zip" | tr '\n' ' ')
[ "$listing" = "TidewarUpdate.exe ReadMePatch.txt SHA256SUMS " ] || { echo "zip holds: $listing"; status=1; }
# The checksum beside the zip holds, and names the zip alone.
(cd "$scratch/release" && sha256sum -c "$zip.sha256") || status=1
[ "$(cut -d' ' -f3- "$scratch/release/$zip.sha256")" = "$zip" ] || { echo "$zip.sha256 lists: $(cat "$scratch/release/$zip.sha256")"; status=1; }
mkdir "$scratch/unzipped"
(cd "$scratch/unzipped" && unzip -q "../release/$zip" && sha256sum -c SHA256SUMS) || status=1
[ $status -eq 0 ] && rm -rf "$scratch" "$scratch.ref" "$scratch.log"
exit $status
