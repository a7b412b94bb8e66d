#!/usr/bin/env bash
# The file an administrator names with /log FILE, planted by a user without administrator rights who can
# write its folder: a symlink or a hard link to another user's file, a dangling symlink, a FIFO, a socket, a
# directory; and a read-only file, a full disk and /log given twice. A planted name is a usage error (exit
# code 1) found before anything is touched: nothing outside is read, written or created, the game folder
# and the registry stay as they were. A read-only file (which root writes under Wine) and a full disk leave
# the update's outcome as it is. The runs are unattended (/quiet), so the exit code is what a script sees.
#   log_file.sh --build WIN32_BUILD --source SOURCE
set -u
. "$(dirname "$0")/hostile-lib.sh" "$@"

bench_init log-file
installation us
template_state=$(state "$template")
logs=$root/logfolder
logs_win=$root_win\\logfolder
full=$root/full
cleanup() { mountpoint -q "$full" && umount "$full"; }
trap cleanup EXIT

# quiet_run ARGS...: the utility unattended with the given switches; sets code.
quiet_run() {
  runs=$((runs + 1))
  wine_quiet reg delete "HKLM\\$publisher_key" /va /f
  "${run_as[@]}" wine "$root_win\\TidewarUpdate.exe" /quiet "$@" </dev/null >>"$root/logs/wine.log" 2>&1
  code=$?
}

publisher_values() {
  wine reg query "HKLM\\$publisher_key" 2>/dev/null | tr -d '\r' | grep -c REG_ || true
}

# plant KIND: what is at logfolder/run.log.
plant() {
  local path=$logs/run.log
  rm -rf "$logs"
  mkdir -p "$logs"
  case $1 in
    new) ;;
    symlink) ln -s "$canary" "$path" ;;
    dangling) ln -s "$root/outside/missing.log" "$path" ;;
    hardlink) ln "$canary" "$path" ;;
    fifo) mkfifo "$path" ;;
    socket) make_socket "$path" ;;
    directory) mkdir "$path" ;;
    read-only) echo "an earlier run" >"$path"; chmod 0444 "$path" ;;
  esac
}

echo "== the /log file planted or unwritable"
for kind in new symlink dangling hardlink fifo socket directory read-only full-disk twice; do
  problems=()
  lay_out "$template"
  rm -f "$root/outside/missing.log"   # what an earlier case's dangling link may have made
  canary_make "other-users-file"
  plant "${kind/full-disk/new}"
  watch_start || exit 1
  expect=1
  case $kind in
    new | read-only) expect=0; quiet_run /log "$logs_win\\run.log" ;;
    full-disk)
      expect=0
      if [ "$(id -u)" != 0 ]; then outcome="skipped: not root"; watch_stop; record "$kind"; continue; fi
      mkdir -p "$full"
      mount -t tmpfs -o size=64k tmpfs "$full"
      dd if=/dev/zero of="$full/filler" bs=4k 2>/dev/null
      quiet_run /log "$root_win\\full\\run.log"
      [ -s "$full/run.log" ] && problems+=("the full disk took log lines")
      umount "$full" ;;
    twice)
      quiet_run /log "$logs_win\\a.log" /log "$logs_win\\b.log"
      [ -e "$logs/b.log" ] && problems+=("the second log file was written") ;;
    *) quiet_run /log "$logs_win\\run.log" ;;
  esac
  watch_stop
  outside_problems
  [ -e "$root/outside/missing.log" ] && problems+=("a file was made where the dangling link leads")
  [ "$code" = "$expect" ] || problems+=("exit code $code, expected $expect")
  if [ "$expect" = 1 ]; then
    [ "$(state "$game")" = "$template_state" ] || problems+=("the game folder changed")
    [ "$(publisher_values)" = 0 ] || problems+=("registry values were written")
    outcome="usage error"
  else
    final_problems "$reference" ""
    [ "$kind" = read-only ] && ! grep -q "Exit code: 0" "$logs/run.log" && problems+=("the read-only log has no record")
    outcome="updated"
  fi
  record "$kind"
done
finish "log file"
