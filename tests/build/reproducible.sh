#!/bin/sh
# Builds the utility again from the same sources in a fresh folder and compares it byte for byte with the
# one under test: build paths and build time must leave no trace in the executable.
set -eu
source_dir=$1 reference=$2 scratch=$3
rm -rf "$scratch"
cmake --preset win32 -S "$source_dir" -B "$scratch" >"$scratch.log" 2>&1
cmake --build "$scratch" --target TidewarUpdate >>"$scratch.log" 2>&1
if cmp "$reference" "$scratch/TidewarUpdate.exe"; then
  echo "identical: $reference"
  rm -rf "$scratch" "$scratch.log"
else
  echo "the second build differs from $reference"
  exit 1
fi
