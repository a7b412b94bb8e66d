#!/bin/sh
# A DLL planted beside the utility and in its current folder, under the names that the system loads on
# the program's behalf once it runs (the theme library and the common controls, seen with
# WINEDEBUG=+loaddll), is not loaded. Wine would prefer its own builtin copy anyway, so the names are set
# to "native first", as Windows treats every DLL it finds: the control run shows that a program without
# the restriction then does load the planted copy.
# dll_planting.sh WINE_RUN GUIDRIVER UTILITY PLANTED_DLL PROBE SCRATCH
set -u
wine_run=$1 guidriver=$2 utility=$3 planted=$4 probe=$5 scratch=$6
names="uxtheme comctl32"
fail() { echo "FAIL: $*"; exit 1; }

rm -rf "$scratch"
mkdir -p "$scratch/app" "$scratch/cwd"
cp "$utility" "$scratch/app/TidewarUpdate.exe"
cp "$probe" "$scratch/app/dll_probe.exe"
for name in $names; do
  cp "$planted" "$scratch/app/$name.dll"
  cp "$planted" "$scratch/cwd/$name.dll"
done
overrides="mscoree,mshtml=;$(echo $names | tr ' ' ',')=n,b"
app_win=$(winepath -w "$scratch/app")
cwd_win=$(winepath -w "$scratch/cwd")

# The utility with no game registered: it opens its window and shows its error box, which the driver
# answers, so the window, the list box and the box are all drawn.
"$wine_run" reg delete 'HKLM\SOFTWARE\Microsoft\DirectPlay\Applications\Tidewar' /f >/dev/null 2>&1
WINEDLLOVERRIDES=$overrides WINEDEBUG=+loaddll "$wine_run" "$guidriver" --cwd "$cwd_win" -- \
  "$app_win\\TidewarUpdate.exe" >"$scratch/run.txt" 2>"$scratch/loaddll.txt"
cat "$scratch/run.txt"
grep -q "Can't find the game Tidewar" "$scratch/run.txt" || fail "the utility did not show its box"
grep -q "^exit: 0 " "$scratch/run.txt" || fail "the utility did not end with 0"

# Nothing was mapped from the plant folders, and no planted code ran.
loaded=$(sed -n 's/.*Loaded L"\(.*\)" at .*/\1/p' "$scratch/loaddll.txt" | sed 's#\\\\#/#g' | sort -u)
scratch_win=$(winepath -w "$scratch" | tr '\\' '/')
planted_loads=$(echo "$loaded" | grep -iF "$scratch_win/" | grep -iv '/TidewarUpdate.exe$' || true)
[ -z "$planted_loads" ] || fail "planted DLLs were mapped: $planted_loads"
markers=$(ls "$scratch/app" "$scratch/cwd" | grep '\.loaded$' || true)
[ -z "$markers" ] || fail "planted DLL code ran: $markers"

# The names are really loaded for the utility, from the system's folders.
for name in $names; do
  echo "$loaded" | grep -i "/$name.dll\$" | sed "s/^/loaded for the utility: /"
  echo "$loaded" | grep -qi "^C:/windows/.*/$name.dll\$" || fail "$name.dll was not loaded from the system"
done

# Control: the same names, loaded by a program that keeps the default search, come from the plants.
for name in $names; do
  (cd "$scratch/cwd" && WINEDLLOVERRIDES=$overrides "$wine_run" "$scratch/app/dll_probe.exe" "$name.dll") \
    >"$scratch/probe-$name.txt" 2>&1
  cat "$scratch/probe-$name.txt"
done
for name in $names; do
  [ -e "$scratch/app/$name.dll.loaded" ] || fail "control: the planted $name.dll was not loaded by the probe"
done
echo "planted DLLs not loaded"
