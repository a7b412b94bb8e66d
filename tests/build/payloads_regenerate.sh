#!/bin/sh
# Regenerates the stand-in payloads with tools/make-payloads into a scratch folder and compares them
# byte for byte with the committed payloads/, so that the files can never drift from their generator.
# payloads_regenerate.sh SOURCE_DIR SCRATCH
set -u
source_dir=$1 scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch"
if ! TIDEWAR_PAYLOAD_TOOLS_BUILD="$scratch/tools" "$source_dir/tools/make-payloads" "$scratch/payloads" \
     >"$scratch/make.log" 2>&1; then
  cat "$scratch/make.log"
  echo "FAIL: tools/make-payloads failed"
  exit 1
fi
status=0
for file in "$source_dir"/payloads/*; do
  name=$(basename "$file")
  case "$name" in CMakeLists.txt | catalogue.txt | releases.txt) continue ;; esac   # the tables, not payloads
  cmp "$file" "$scratch/payloads/$name" || { echo "FAIL: $name differs from what tools/make-payloads writes"; status=1; }
done
extra=$(cd "$scratch/payloads" && for f in *; do [ -e "$source_dir/payloads/$f" ] || echo "$f"; done)
[ -z "$extra" ] || { echo "FAIL: tools/make-payloads writes files that payloads/ lacks: $extra"; status=1; }
[ $status -eq 0 ] && { echo "the 25 stand-ins match their generator"; rm -rf "$scratch"; }
exit $status
