#!/usr/bin/env bash
# The game folder renamed away while the elevated update runs and something else put at its name, by a
# watcher on the Linux side that acts on the run's own changes: a link to a stand-in system folder with a
# dplayx.dll of its own, a link to a copy of the game, or another real folder. Under Wine a Unix rename
# ignores the handle the run holds the folder by, so only its checks stand between the run and the other
# folder. Each case passes when nothing in the other folder was created, written, moved or removed, the
# real folder holds only old or new files and nothing beside them, the run completed or named the folder in
# one clear error, and a rerun in the restored folder completes. Last, a rename of the folder from the
# Windows side while the run holds it is refused. With --slice K/N, N runs side by side share the cases out:
# this one tries cases K, K+N, ..., and the last slice the rename from the Windows side.
#   folder_swap.sh [--slice K/N] --build WIN32_BUILD --source SOURCE
set -u
. "$(dirname "$0")/hostile-lib.sh" "$@"

bench_init "folder-swap-${slice%/*}"
installation us
template_state=$root/logs/template.snapshot
state "$template" >"$template_state"
moved_box='The game folder '

# The points of the run at which the folder is swapped: an inotify event and name in the game folder.
points=(
  "OPEN:Tidewar.exe the-first-open-of-the-executable"
  "CREATE:Tidewar.exe~ the-first-side-file"
  "MOVED_TO:Fonts.zgf a-commit"
  "CREATE:Maps.tmp the-temporary-archive"
  "DELETE:TurnBanner4.zgp~ the-last-delete-row"
)
kinds="system copy folder"

# make_other KIND: the other folder ($other) and what the swap puts at the game folder's name ($prepared: a
# link to it, or the folder itself).
make_other() {
  other=$root/other
  prepared=$root/prepared
  rm -rf "$other" "$prepared" "$root/away"/*
  case $1 in
    system)
      mkdir -p "$other"
      echo "the system's own dplayx" >"$other/dplayx.dll"
      echo "the system's own kernel" >"$other/kernel32.dll"
      ln -s "$other" "$prepared" ;;
    copy)
      cp -a "$template" "$other"
      ln -s "$other" "$prepared" ;;
    folder)
      cp -a "$template" "$other"
      prepared=$other ;;
  esac
  other_before=$(state "$other")
}

# start_swapper TRIGGER: waits for TRIGGER in the game folder, then renames the folder away (to away/RealGame)
# and moves $prepared to its name; the note goes to logs/swapped.
start_swapper() {
  local trigger=$1 fifo=$root/logs/events
  rm -f "$fifo" "$root/logs/swapped" "$root/logs/swapper.err"
  mkfifo "$fifo"
  inotifywait -m --format '%e:%f' -e open,create,moved_to,delete "$game" >"$fifo" 2>"$root/logs/swapper.err" &
  swapper_pid=$!
  (
    while read -r event; do
      case $event in "${trigger%%:*}"*":${trigger#*:}") ;; *) continue ;; esac
      mv "$game" "$root/away/RealGame" && mv -T "$prepared" "$game" && echo swapped >"$root/logs/swapped"
      break
    done
    cat >/dev/null
  ) <"$fifo" &
  reader_pid=$!
  watch_ready "$root/logs/swapper.err"
}

# other_watch_start: every change in the other folder (reads and opens are not changes).
other_watch_start() {
  other_log=$root/logs/other-$((runs + 1)).txt
  : >"$other_log"
  inotifywait -m -r --format '%e %w%f' -e modify,close_write,attrib,move,create,delete,delete_self,move_self \
    "$other" >"$other_log" 2>"$other_log.err" &
  other_pid=$!
  watch_ready "$other_log.err"
}

# restore KIND: the real folder back at its name, the other folder where it was.
restore() {
  [ -e "$root/away/RealGame" ] || return 0
  if [ "$1" = folder ]; then mv -T "$game" "$other"; else rm -f "$game"; fi
  mv -T "$root/away/RealGame" "$game"
}

# torn_problems: each entry of the real folder is the old release's or the new one's, or a queued file as its
# row wrote it (a run stopped between its queue rows and its delete rows leaves them); a side file,
# temporary archive or old file the commit kept aside that the system could not remove or put back (under
# Wine a removal goes by the file's first path, which leads into the other folder) is left to the rerun,
# which must finish it; so is a name a kept file keeps, missing because the swap came between the two
# renames of its file.
torn_problems() {
  local line name
  while read -r line; do
    case $line in
      *" is neither old nor new") name=${line% is neither old nor new} ;;
      *" is gone") name=${line% is gone}; ls "$game" | grep -qxE -- "$name~old([0-9]{3})?" && continue ;;
      *) continue ;;
    esac
    case $name in
      *~ | *~[0-9][0-9][0-9] | *.tmp | *.[0-9][0-9][0-9] | *~old | *~old[0-9][0-9][0-9] | *~del | *~del[0-9][0-9][0-9])
        leftovers=$((leftovers + 1))
        continue ;;
    esac
    problems+=("$line")
  done < <("$judge" old-or-new "$template_state" "$reference" "$game" "$payloads")
}

leftovers=0
echo "== the game folder swapped while the update runs (slice $slice)"
index=0
for entry in "${points[@]}"; do
  read -r trigger point <<<"$entry"
  for kind in $kinds; do
    index=$((index + 1))
    in_slice "$index" || continue
    problems=()
    lay_out "$template"
    make_other "$kind"
    other_watch_start || exit 1
    start_swapper "$trigger" || exit 1
    run_utility "$kind-$point"
    stop_swapper
    sleep 0.2
    kill "$other_pid" 2>/dev/null
    wait "$other_pid" 2>/dev/null
    [ -f "$root/logs/swapped" ] || problems+=("the folder was not swapped")
    restore "$kind"
    # The test's own moves of a real folder are its own.
    [ "$kind" = folder ] && sed -i '/^MOVE_SELF /d' "$other_log"
    [ -s "$other_log" ] && problems+=("in the other folder: $(head -n 4 "$other_log" | tr '\n' ';')")
    [ "$(state "$other")" = "$other_before" ] || problems+=("the other folder changed")
    torn_problems
    if completed; then
      outcome="completed"
      # Swapped in the commit's last instant, the kept old files it could not remove are the rerun's.
      final_problems "$reference" "$(cd "$game" && ls | grep -E '~(old|del)([0-9]{3})?$' | tr '\n' ' ')"
    elif clear_error && boxes | grep -qF "$moved_box"; then
      outcome="error: $(boxes | cut -c1-36)"
      # Swapped inside the commit, what it had put in place cannot be put back through names that lead
      # elsewhere: the old program stays, so the rerun does every row again.
      old_program_problems "$template"
    else
      neither_problems "the folder's error"
    fi
    rerun_completes "$kind-$point"
    final_problems "$reference" ""
    record "$point, $kind"
  done
done

# On Windows (and so under Wine, for a rename made by a Windows program) the held folder cannot be renamed:
# tried while the run waits for Notepad on the read-me.
# The last slice of the sweep tries it.
if [ "${slice%/*}" = "${slice#*/}" ]; then
  problems=()
  lay_out "$template"
  rm -f "$root/notepad/notepad-calls.txt"
  (
    for _ in $(seq 1 1200); do
      [ -f "$root/notepad/notepad-calls.txt" ] && break
      sleep 0.05
    done
    wine_quiet cmd /c move "$game_win" "$root_win\\Renamed"
  ) &
  mover_pid=$!
  # Notepad stays long enough for the rename to be tried while the run waits for it.
  TIDEWAR_NOTEPAD_MS=3000 "${run_as[@]}" wine "$tw_build/tests/guidriver.exe" --cwd "$root_win" \
    --path-prepend "$root_win\\notepad" --notepad-ms 8000 --timeout 120000 --reg-clear "$publisher_key" -- "$root_win\\TidewarUpdate.exe" \
    </dev/null 2>&1 | tr -d '\r' >"$root/logs/report-held.txt"
  wait "$mover_pid"
  report=$root/logs/report-held.txt
  if [ -e "$root/Renamed" ]; then
    problems+=("the held folder was renamed from the Windows side")
    mv -T "$root/Renamed" "$game"
  fi
  completed || problems+=("the run ended with: $(boxes)")
  outcome="rename refused: $([ -d "$game" ] && echo yes || echo no)"
  record "a Windows rename of the held folder"
fi
echo "side files and temporary archives left in the real folder for the rerun to remove: $leftovers"
finish "folder swapped (slice $slice)"
