#!/usr/bin/env bash
# Special files a user without administrator rights can leave in the game folder: a FIFO and a Unix socket
# at every side-file, temporary and target name the US edition's run opens, and every alternative side name
# of one target taken (English.zgf~ and English.zgf~000 to ~999, as directories or as dangling links). A
# special file at a side or temporary name is gone around and the run completes; at a target, which Wine
# can neither replace nor remove, the run stops with one clear error over the old release, its log naming
# the file; with every side name taken it stops so, its log saying which names are taken. Never a hang:
# each run has the driver's time limit. A rerun without the planted thing completes.
#   special.sh [--slice K/N] --build WIN32_BUILD --source SOURCE
set -u
. "$(dirname "$0")/hostile-lib.sh" "$@"

bench_init "special-${slice%/*}"
installation us
targets=$(catalogue_targets us)

cases=()
for name in $targets; do
  for kind in fifo socket; do cases+=("$kind $name~ side"); done
done
for name in Maps.tmp Pics.tmp; do
  for kind in fifo socket; do cases+=("$kind $name temp"); done
done
for name in $targets Maps.zgf Pics.zgf; do
  for kind in fifo socket; do cases+=("$kind $name target"); done
done
cases+=("directories English.zgf all-taken" "dangling English.zgf all-taken")

# plant KIND NAME ROLE: the special file, or every side name of NAME taken.
plant() {
  local kind=$1 name=$2 path=$game/$2 i
  case $kind in
    fifo) rm -f "$path"; mkfifo "$path" ;;
    socket) rm -f "$path"; make_socket "$path" ;;
    directories) for i in "" $(seq -f '%03g' 0 999); do mkdir "$path~$i"; done ;;
    dangling) for i in "" $(seq -f '%03g' 0 999); do ln -s "$root/outside/missing" "$path~$i"; done ;;
  esac
}

unplant() {
  local kind=$1 name=$2
  case $kind in
    fifo | socket)
      rm -f "${game:?}/$name"
      if [ -f "$template/$name" ]; then cp "$template/$name" "$game/$name"; fi ;;
    *) rm -rf "${game:?}/$name"~* ;;
  esac
}

# The last line of the window before the box.
last_log_line() {
  sed -n 's/^log: //p' "$report" | tail -n 1
}

echo "== special files in the game folder (US edition)"
index=0
for entry in "${cases[@]}"; do
  index=$((index + 1))
  in_slice "$index" || continue
  read -r kind name role <<<"$entry"
  label="$kind at $name ($role)"
  [ "$role" = all-taken ] && label="$name~ to $name~999 taken ($kind)"
  problems=()
  lay_out "$template"
  canary_make "canary"
  plant "$kind" "$name" "$role"
  watch_start || exit 1
  run_utility "$kind-$name"
  watch_stop
  outside_problems
  grep -q '(timed out' "$report" && problems+=("the run hung")
  if completed; then
    outcome="completed"
    [ "$role" = side ] || [ "$role" = temp ] || problems+=("completed over a $kind at $name")
    link_problems "$name"
    final_problems "$reference" "$name"
  elif clear_error; then
    outcome="error: $(boxes | cut -c1-36)"
    case $role in
      side | temp) problems+=("a $kind at a $role name stopped the run") ;;
      all-taken)
        [ "$(last_log_line)" = "$name~ to $name~999 are all taken" ] ||
          problems+=("the log ends with: $(last_log_line)") ;;
      target)
        # The executable's name holding a special file is no game there: the lookup says so.
        [ "$name" = Tidewar.exe ] || last_log_line | grep -qF "$name" ||
          problems+=("the log does not name $name: $(last_log_line)") ;;
    esac
    unplant "$kind" "$name"
    after_error_problems "$kind-$name"
  else
    neither_problems "one clear error"
  fi
  unplant "$kind" "$name"
  record "$label"
done
finish "special files (slice $slice)"
