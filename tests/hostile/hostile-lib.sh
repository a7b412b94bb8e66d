# The bench of the hostile-folder tests, sourced by their scripts: a stand-in installation in a Wine prefix
# of its own (cmake/with-prefix), the real utility driven by guidriver.exe, a canary outside the game folder
# watched by inotifywait, and the checks of what a player, and the owner of the canary, find afterwards (the
# installation and the verdicts are the benches' judge's, tests/judge). Bash. Sourced with the script's
# arguments: --build WIN32_BUILD --source SOURCE --judge JUDGE [--slice K/N].
slice=1/1
while [ $# -gt 0 ]; do
  case $1 in
    --slice) slice=$2; shift 2 ;;
    --build) tw_build=$2; shift 2 ;;
    --source) tw_source=$2; shift 2 ;;
    --judge) judge=$2; shift 2 ;;
    *) echo "unknown argument $1"; exit 2 ;;
  esac
done

# in_slice INDEX: whether case INDEX (from 1) is this run's: slice K/N tries cases K, K+N, ...
in_slice() {
  [ $((($1 - 1) % ${slice#*/})) -eq $((${slice%/*} - 1)) ]
}
tw_root=$tw_source
. "$tw_root/tools/session-lib.sh"
tw_wine_env "${WINEPREFIX:?WINEPREFIX is not set: run through cmake/with-prefix}"
# The stand-in Notepad ends at once: no case here needs the read-me's wait, and each run would pay 500 ms.
export TIDEWAR_NOTEPAD_MS=0

publisher_key='SOFTWARE\Fernhill Vivozivevuv\Tidewar'
lobby_key='HKLM\SOFTWARE\Microsoft\DirectPlay\Applications\Tidewar'
completion='Tidewar is now updated!\nTo Exit click on the X in the upper right corner.'
payloads=$tw_source/payloads
# A command that Wine's programs are run under (runuser, for another user), and that user, who then owns
# the game folder.
run_as=()
game_owner=""

# bench_init NAME: the case folders under the prefix's C: drive: Game (the game folder), outside (the canary's
# folder, watched), away (where a swap puts what it moves, not watched) and logs.
bench_init() {
  root=$WINEPREFIX/drive_c/tidewar-$1
  root_win="C:\\tidewar-$1"
  rm -rf "$root"
  mkdir -p "$root/away" "$root/logs" "$root/notepad"
  # The canary's folder lies outside the build tree as well, reached through a link where the file system is
  # the same one (a hard link to the canary needs that): a search through the tree by other work on the
  # machine, which follows no link, would read it and look like the update's doing.
  local apart
  apart=/var/tmp/tidewar-outside-$(printf %s "$root" | sha256sum | cut -c1-16)
  rm -rf "$apart"
  mkdir -p "$apart"
  if [ "$(stat -c %d "$apart")" = "$(stat -c %d "$root")" ]; then
    ln -s "$apart" "$root/outside"
  else
    rmdir "$apart"
    mkdir "$root/outside"
  fi
  game=$root/Game
  game_win=$root_win\\Game
  cp "$tw_build/TidewarUpdate.exe" "$root/TidewarUpdate.exe"
  cp "$tw_build/tests/standin-notepad/notepad.exe" "$root/notepad/"
  runs=0
  tried=0
  passed=0
  failures=()
  command -v inotifywait >/dev/null || { echo "skipped: no inotifywait (inotify-tools)"; exit 77; }
  [ -x "${judge:-}" ] || { echo "no judge at ${judge:-} (--judge)"; exit 1; }
}

wine_quiet() {
  "${run_as[@]}" wine "$@" </dev/null >>"$root/logs/wine.log" 2>&1
}

# register GAME_WIN: the lobby registration of a game folder and an empty publisher's key.
register() {
  wine_quiet reg add "$lobby_key" /v CurrentDirectory /t REG_SZ /d "$1\\" /f
  wine_quiet reg add "$lobby_key" /v File /t REG_SZ /d Tidewar.exe /f
  wine_quiet reg add "HKLM\\$publisher_key" /f
}

# ---- the installation ----

# The files the edition's rows write: its targets, the queued ones among them, and the archives rebuilt.
catalogue_targets() {
  awk -v edition="$1" '$1 ~ /^[0-9]+$/ && NF == 6 {
      us = ($1 >= 102 && $1 <= 119); intl = ($1 == 112 || ($1 >= 113 && $1 <= 119) || ($1 >= 124 && $1 <= 130) || $1 == 137)
      if ((edition == "us" && us) || (edition == "intl" && intl)) print $3 }' "$payloads/catalogue.txt" | awk '!seen[$0]++'
}

# make_socket PATH: a Unix socket at PATH, bound at a short name (a socket's path has room for 107 bytes)
# and moved there.
make_socket() {
  local short=/tmp/tw-socket-$$
  rm -f "$short"
  python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$short" && mv "$short" "$1"
}

# make_template EDITION DIR: the judge's installation of the oldest release of the edition (us: 1.0.0, intl:
# 2.0.5): an old file under each name the update replaces, and archives with an entry the update replaces.
make_template() {
  rm -rf "$2"
  "$judge" install "$([ "$1" = us ] && echo 1.0.0 || echo 2.0.5)" "$2" 20000
}

# lay_out TEMPLATE: the game folder as the template, whatever the last case left (a planted link included).
lay_out() {
  rm -rf "$game" "$root/RealGame"
  cp -a "$1" "$game"
  if [ -n "$game_owner" ]; then chown -R "$game_owner" "$game"; fi
}

# state DIR: the judge's snapshot of DIR, one line per entry: its kind, size, digests and name.
state() {
  "$judge" snapshot "$1"
}

# archive_digest FILE: the digest of an archive's entries' names and bytes ("-": not a whole, valid archive).
archive_digest() {
  "$judge" entries "$1"
}

# ---- a run ----

# run_utility LABEL: runs the utility to its end; sets report to the driver's report. A run of which the
# driver saw nothing at all (no log line, no box: seen once on a loaded machine) is run once more.
run_utility() {
  local attempt
  for attempt in 1 2; do
    runs=$((runs + 1))
    report=$root/logs/report-$runs-$1.txt
    "${run_as[@]}" wine "$tw_build/tests/guidriver.exe" --cwd "$root_win" --path-prepend "$root_win\\notepad" \
      --notepad-ms 20 --timeout 120000 --reg-clear "$publisher_key" --reg-show "$publisher_key" -- \
      "$root_win\\TidewarUpdate.exe" </dev/null 2>&1 | tr -d '\r' >"$report"
    grep -qE '^(log|box): ' "$report" && return 0
    # Said aloud, never passed over in silence: the report stays for a look at what Wine printed.
    echo "note: the driver saw nothing of run $runs ($1); its report: $report"
  done
}

# boxes: the text of each box of the last run, one a line (new lines as \n).
boxes() {
  sed -n 's/^box: ([^)]*) \[[^]]*\] [a-z-]*\( error-icon\)\{0,1\} //p' "$report"
}

completed() {
  [ "$(boxes)" = "$completion" ] && grep -q '^exit: 0 ' "$report"
}

# A failure a player can read: one box with the error icon, and no completion.
clear_error() {
  [ "$(grep -c '^box: ' "$report")" = 1 ] && grep -q '^box: .* error-icon ' "$report" && ! completed
}

# ---- the canary and the watch outside ----

# canary_make NAME BYTES-FROM: the canary outside/NAME, a copy of a file or the word canary; its fingerprint is
# taken once it has been read (a first read may move its access time).
canary_make() {
  canary=$root/outside/$1
  if [ -n "${2:-}" ]; then cp "$2" "$canary"; else echo "canary of $1" >"$canary"; fi
  cat "$canary" >/dev/null
}

canary_print() {
  [ -f "$canary" ] && [ ! -L "$canary" ] || { echo "canary gone"; return; }
  echo "$(stat -c 'inode %i size %s mode %a owner %u:%g modified %y' "$canary") $(sha256sum <"$canary" | cut -c1-16)"
}

# watch_start: every read, write (an open for writing included), creation, move and removal in the canary's
# folder and of the canary itself (read through a hard link in the game folder, its folder's watch sees
# nothing), recorded until watch_stop; and the canary's fingerprint. Attribute events are left to the
# fingerprint: a hard link's name replaced in the game folder changes the canary's link count, soundly. The
# same watch sees the folder logs/marks, where watch_stop leaves its mark.
watch_start() {
  canary_before=$(canary_print)
  watch_log=$root/logs/watch-$((runs + 1)).txt
  : >"$watch_log"
  mkdir -p "$root/logs/marks"
  inotifywait -m -r --format '%e %w%f' -e access,modify,close_write,move,create,delete,delete_self,move_self \
    "$root/outside" "$canary" "$root/logs/marks" >"$watch_log" 2>"$watch_log.err" &
  watch_pid=$!
  watch_ready "$watch_log.err"
}

# watch_ready ERRORS: waits until the inotifywait whose errors go to ERRORS watches.
watch_ready() {
  local _
  for _ in $(seq 1 200); do
    grep -q 'Watches established' "$1" 2>/dev/null && return 0
    sleep 0.02
  done
  echo "inotifywait did not start (errors: $1)"
  return 1
}

# watch_stop: ends the watch once it has written every event of the run: one watch queues its events in the
# order they happen, so the event of a mark made now comes after them all. The mark's own lines go.
watch_stop() {
  local mark=$root/logs/marks/end-$runs _
  : >"$mark"
  for _ in $(seq 1 500); do
    grep -qF " $mark" "$watch_log" && break
    sleep 0.01
  done
  kill "$watch_pid" 2>/dev/null
  wait "$watch_pid" 2>/dev/null
  watch_pid=""
  grep -vF " $root/logs/marks/" "$watch_log" >"$watch_log.run" || true
  mv "$watch_log.run" "$watch_log"
}

# ---- checks: each adds lines to problems ----

outside_problems() {
  if [ -s "$watch_log" ]; then
    problems+=("outside the game folder: $(head -n 4 "$watch_log" | tr '\n' ';')")
  fi
  local now
  now=$(canary_print)
  [ "$now" = "$canary_before" ] || problems+=("canary $canary_before, now $now")
}

# link_problems SKIP: no file of the game folder but those named in SKIP (planted things the run may leave
# alone) is a link, a directory or shares its inode.
link_problems() {
  local path name
  for path in "$game"/*; do
    name=${path##*/}
    case " $1 " in *" $name "*) continue ;; esac
    if [ -L "$path" ] || [ -d "$path" ] || [ "$(stat -c %h "$path")" != 1 ]; then
      problems+=("$name is a link, a directory or shares its inode")
    fi
  done
}

# final_problems REFERENCE SKIP: the game folder is the state of an undisturbed update (the snapshot file
# REFERENCE; the names in SKIP left out).
final_problems() {
  local got
  # shellcheck disable=SC2086 # SKIP is a list of names
  got=$("$judge" same "$1" "$game" $2) ||
    problems+=("the game folder differs from an undisturbed update: $(head -n 6 <<<"$got" | tr '\n' ';')")
}

# old_program_problems TEMPLATE: the old program is still the game's executable (so the next run knows the
# old release and does every row again).
old_program_problems() {
  cmp -s "$1/Tidewar.exe" "$game/Tidewar.exe" || problems+=("Tidewar.exe is not the old release")
}

# old_release_problems TEMPLATE [SKIP]: a run that failed left the old release byte for byte, as the judge
# sees it: every file of TEMPLATE as it was, and nothing beside them but the names in SKIP (what the case
# put there itself).
old_release_problems() {
  local got before=$root/logs/old-release.snapshot
  "$judge" snapshot "$1" >"$before" || { problems+=("no snapshot of $1"); return; }
  # shellcheck disable=SC2086 # SKIP is a list of names
  got=$("$judge" same "$before" "$game" ${2:-}) ||
    problems+=("the game folder is not the old release: $(head -n 6 <<<"$got" | tr '\n' ';')")
}

# rerun_completes LABEL: a plain rerun ends with the completion box.
rerun_completes() {
  run_utility "rerun-$1"
  completed || problems+=("the rerun ended with: $(boxes)")
}

# after_error_problems LABEL: a run that ended with one clear error, its planted thing removed since, left
# the old release and no link, and a plain rerun completes over the state of an undisturbed update.
after_error_problems() {
  old_release_problems "$template"
  link_problems ""
  rerun_completes "$1"
  final_problems "$reference" ""
}

# neither_problems WANTED: the run ended with neither the completion nor WANTED (an error's words).
neither_problems() {
  outcome="boxes: $(boxes | tr '\n' ' ' | cut -c1-36)"
  problems+=("neither the completion nor $1: $(boxes | tr '\n' ' ')")
}

# stop_swapper: ends the watcher and the reader of its events that a script's start_swapper started.
stop_swapper() {
  kill "$swapper_pid" 2>/dev/null
  wait "$swapper_pid" "$reader_pid" 2>/dev/null
}

# record LABEL: one row of the table, from problems.
record() {
  tried=$((tried + 1))
  local verdict=ok
  if [ ${#problems[@]} -eq 0 ]; then
    passed=$((passed + 1))
  else
    verdict=FAILED
    failures+=("$1: $(printf '%s | ' "${problems[@]}")")
  fi
  printf '%-58s %-44s %s\n' "$1" "$outcome" "$verdict"
}

finish() {
  local f
  for f in "${failures[@]}"; do echo "FAILED $f"; done
  echo "$1: $passed of $tried cases passed"
  [ "$passed" = "$tried" ] && [ "$tried" -gt 0 ]
}

# installation EDITION: the edition's template installation ($template) registered as the game, and the
# state an undisturbed update of it leaves ($reference).
installation() {
  template=$root/logs/template
  make_template "$1" "$template"
  if [ -n "$game_owner" ]; then chown -R "$game_owner" "$root"; fi
  register "$game_win"
  reference_state "$template"
}

# reference_state TEMPLATE: the snapshot ($reference, a file) of the game folder after an undisturbed update
# of the template.
reference_state() {
  lay_out "$1"
  run_utility reference
  completed || { echo "the undisturbed update did not complete: $(boxes)"; exit 1; }
  reference=$root/logs/reference.snapshot
  "$judge" snapshot "$game" >"$reference"
}
