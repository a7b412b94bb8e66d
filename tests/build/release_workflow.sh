#!/bin/sh
# The release workflow on a copy of the sources whose payloads pass every configure-time check but make
# an update that cannot recognise its own result: the US executable is as long as release "1.0.0"'s, and
# the catalogue and the release table both say so. The workflow must fail at the end-to-end update,
# naming the rerun that found "1.0.0", and leave no zip.
# release_workflow.sh SOURCE_DIR SCRATCH
set -u
source_dir=$1 scratch=$2
. "$(dirname "$0")/copies.sh"
status=0
fail() { echo "FAIL: $*"; status=1; }
# The copy's build folder stays from the last run (the workflow then rebuilds what changed, and its update
# check keeps its pristine Wine prefix); what that run installed and the check's log go.
tree=$scratch/tree
copy_sources_keeping_build "$source_dir" "$tree"
rm -rf "$tree/build/release/release"
rm -f "$tree/build/release/release-update-check/update.log"
payloads=$scratch/payloads
copy_payloads "$source_dir" "$payloads"
size_of() { awk -v release="$1" '$1 == release { print $2 }' "$source_dir/payloads/releases.txt"; }
old=$(size_of 1.0.0) made=$(size_of 1.3.3)
truncate -s "$old" "$payloads/102-Tidewar.exe"   # the stand-in's padding goes; it still begins with "MZ"
sed -i "s/^\(102 .* packed  \)$made/\1$old/" "$tree/payloads/catalogue.txt"
sed -i "s/^\(1\.3\.3 *\)$made/\1$old/" "$tree/payloads/releases.txt"

(cd "$tree" && TIDEWAR_PAYLOAD_DIR=$payloads nice cmake --workflow --preset release) >"$scratch/workflow.log" 2>&1
result=$?
grep -E "^-- Payloads|release-update-check|^\[  (PASSED|FAILED)|Current Version|end-to-end update" "$scratch/workflow.log"
[ $result -ne 0 ] || fail "the workflow succeeded"
grep -q "^-- Payloads: the payloads in $payloads (TIDEWAR_PAYLOAD_DIR)" "$scratch/workflow.log" ||
  fail "the configure did not take the payload folder"
tr -s ' \n' ' ' <"$scratch/workflow.log" | grep -q "The end-to-end update with .*TidewarUpdate.exe failed: no zip made" ||
  fail "the workflow did not fail at the end-to-end update"
grep -q 'Which is: "Current Version: 1.0.0"' "$tree/build/release/release-update-check/update.log" ||
  fail "the failing rerun is not the one that found 1.0.0"
release=$tree/build/release/release
[ -f "$release/TidewarUpdate.exe" ] || fail "no executable was installed to be checked"
for left in TidewarUpdate-1.3.3.zip TidewarUpdate-1.3.3.zip.sha256 SHA256SUMS BUILD-RECORD.txt; do
  [ -e "$release/$left" ] && fail "the failed workflow left $left"
done
if [ $status -eq 0 ]; then
  echo "the workflow stopped before zipping"
else
  tail -n 40 "$scratch/workflow.log"
fi
exit $status
