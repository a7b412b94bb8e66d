# The set-up every script shares, sourced by tools/test, tools/demo, the bench-* scripts, cmake/wine-session
# and cmake/with-prefix: the package check, a private Xvfb, a Wine prefix, its server and its services.
# POSIX sh. Source it from the repository root, or set tw_root to the repository first.
tw_root=${tw_root:-$PWD}

# tw_setup [PACKAGE...]: tools/setup with the packages one script needs beyond the common ones; skipped when
# TIDEWAR_NO_SETUP=1 says that every package is known to be there.
tw_setup() {
  if [ "${TIDEWAR_NO_SETUP:-0}" = 1 ]; then return 0; fi
  "$tw_root/tools/setup" "$@"
}

# tw_start_xvfb LOG [WIDTHxHEIGHT]: a private Xvfb on a free display number, its screen 1024x768 unless given,
# its output in LOG; exports DISPLAY and sets tw_xvfb_pid. The server picks the number itself and names it
# once it accepts connections (-displayfd), so scripts started at once, here or in other checkouts, never
# share one. TIDEWAR_DISPLAY (":5", say) names a display to use instead: no server is started then.
tw_start_xvfb() {
  tw_xvfb_pid=""
  if [ -n "${TIDEWAR_DISPLAY:-}" ]; then
    DISPLAY=$TIDEWAR_DISPLAY
    export DISPLAY
    return 0
  fi
  tw_number=$1.display
  rm -f "$tw_number"
  # Background servers get every output sent to files, never to ours: ctest and CI read ours to its end.
  Xvfb -displayfd 3 -screen 0 "${2:-1024x768}x24" -nolisten tcp 3>"$tw_number" </dev/null >"$1" 2>&1 &
  tw_xvfb_pid=$!
  for _ in $(seq 1 150); do
    n=$(tr -d ' \n' <"$tw_number" 2>/dev/null)
    if [ -n "$n" ]; then
      DISPLAY=":$n"
      export DISPLAY
      return 0
    fi
    kill -0 "$tw_xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill "$tw_xvfb_pid" >/dev/null 2>&1 || true
  tw_xvfb_pid=""
  echo "Xvfb did not start (log: $1)"
  return 1
}

tw_stop_xvfb() {
  if [ -n "${tw_xvfb_pid:-}" ]; then kill "$tw_xvfb_pid" >/dev/null 2>&1 || true; fi
  tw_xvfb_pid=""
}

# tw_release_size RELEASE: the size of the release's Tidewar.exe, from the release table.
tw_release_size() {
  awk -v release="$1" '$1 == release { print $2 }' "$tw_root/payloads/releases.txt"
}

# tw_wine_env PREFIX: a quiet 32-bit Wine in PREFIX that offers no Mono or Gecko installers.
tw_wine_env() {
  WINEPREFIX=$1 WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  export WINEPREFIX WINEARCH WINEDEBUG WINEDLLOVERRIDES
}

# tw_new_prefix LOG: makes $WINEPREFIX and waits for the server wineboot started to end.
tw_new_prefix() {
  { wineboot -i; wineserver -w; } </dev/null >"$1" 2>&1
}

# tw_unmanaged_windows LOG: Xvfb has no window manager, and managed windows make Wine wait 2 s for each one to
# be withdrawn.
tw_unmanaged_windows() {
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f </dev/null >>"$1" 2>&1
}

# tw_no_crash_dialog LOG: a crash fails its test instead of waiting on a dialog.
tw_no_crash_dialog() {
  wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f </dev/null >>"$1" 2>&1
}

# tw_start_server LOG: a wineserver for $WINEPREFIX that stays until tw_stop_wine, started with its output in
# LOG so that it holds none of our pipes. Fails when one already runs for the prefix.
tw_start_server() {
  wineserver -p </dev/null >"$1" 2>&1
}

# tw_start_services LOG: the prefix's services (the desktop, services.exe and the rest) start with its first
# program and stay: started here with their output in LOG, or they inherit the output of the first program
# run and keep whoever reads it (ctest) waiting for its end.
tw_start_services() {
  wine cmd /c exit </dev/null >>"$1" 2>&1 || true
}

tw_stop_wine() {
  wineserver -k >/dev/null 2>&1 || true
}

# tw_kill_prefix PREFIX: ends the server of PREFIX and every program of it at once, for a prefix that is
# thrown away (a gentle end takes the server most of a second). A server killed alone leaves the prefix's
# services running for good: they are the processes of Wine's loader started with that WINEPREFIX (the
# scripts that started them may have it too).
tw_kill_prefix() {
  WINEPREFIX=$1 wineserver -k9 >/dev/null 2>&1
  for pid in $(grep -lzxF "WINEPREFIX=$1" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3); do
    exe=$(readlink "/proc/$pid/exe" 2>/dev/null) || continue
    case ${exe##*/} in
      wine*) kill -9 "$pid" 2>/dev/null ;;
    esac
  done
  WINEPREFIX=$1 wineserver -w >/dev/null 2>&1
  return 0
}

# ---- the test bench's prefixes: one pristine prefix made once, a copy of it per session or test ----

# The program files of a prefix, which Wine writes only while it makes or updates the prefix: copies of a
# pristine prefix share them as hard links.
tw_shared_files='-path ./drive_c/windows/* ( -name *.dll -o -name *.exe -o -name *.drv -o -name *.sys
  -o -name *.nls -o -name *.vxd -o -name *.ocx -o -name *.cpl -o -name *.acm -o -name *.tlb -o -name *.ds
  -o -name *.com -o -name *.mod -o -name *.msstyles -o -name *.icm )'

# tw_prefix_key: names the pristine prefix after what it is made from: this Wine (its version and installed
# files; a newer Wine updates a prefix in place, program files included) and this file's set-up commands.
tw_prefix_key() {
  {
    wine --version
    for f in "$(command -v wine)" "$(command -v wineserver)" /usr/share/wine/wine.inf; do
      [ -e "$f" ] && ls -lL --time-style=+%s "$f"
    done
    cat "$tw_root/tools/session-lib.sh"
  } 2>/dev/null | sha256sum | cut -c1-16
}

# tw_shared_manifest PREFIX: size, time and name of each shared file, to see that none was written since.
tw_shared_manifest() {
  # shellcheck disable=SC2086 # the pattern is split into find's words on purpose
  (set -f; cd "$1" && find . -type f $tw_shared_files -printf '%s %T@ %p\n' | LC_ALL=C sort)
}

# tw_pristine_prefix CACHE LOG: sets tw_pristine to the pristine test prefix of this Wine and these set-up
# commands, made under CACHE when it is not there yet (or a shared file of it was written), older ones removed.
tw_pristine_prefix() {
  tw_pristine=$1/$(tw_prefix_key)
  if [ -f "$tw_pristine/tidewar-shared" ] &&
     [ "$(tw_shared_manifest "$tw_pristine")" = "$(cat "$tw_pristine/tidewar-shared")" ]; then
    return 0
  fi
  mkdir -p "$1"
  for old in "$1"/*; do
    [ -e "$old" ] && rm -rf "$old"
  done
  (
    tw_wine_env "$tw_pristine"
    tw_new_prefix "$2"
    tw_no_crash_dialog "$2"
    tw_unmanaged_windows "$2"
    wineserver -w
  ) || return 1
  [ -f "$tw_pristine/system.reg" ] || { echo "wineboot made no prefix (log: $2)"; return 1; }
  tw_shared_manifest "$tw_pristine" >"$tw_pristine/tidewar-shared"
}

# tw_copy_prefix PRISTINE DEST: DEST becomes a prefix of its own, a copy of PRISTINE with its shared files
# hard-linked (copied where links cannot be made) and every other file copied.
tw_copy_prefix() {
  rm -rf "$2"
  if cp -al "$1" "$2" 2>/dev/null; then
    tw_dest=$(cd "$2" && pwd)
    # shellcheck disable=SC2086
    (set -f; cd "$1" && find . -type f ! \( $tw_shared_files \) -print0 |
       xargs -0 cp -p --parents --remove-destination -t "$tw_dest")
  else
    rm -rf "$2"
    cp -a "$1" "$2"
  fi
  rm -f "$2/tidewar-shared"
}
