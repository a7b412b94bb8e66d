#!/usr/bin/env bash
# Things swapped in the game folder while the elevated update runs, by a watcher on the Linux side that acts
# on the run's own changes: the waiting new program (Tidewar.exe~) moved away and a link put at its name once
# the first rebuild begins, and a queued file (which waits beside its name, "FM_049_Border.zgm~", until the
# commit) replaced, once its row has written it, by a symlink to a file outside, a hard link to it, or other
# bytes (written into it, or moved over it). Each case passes
# when the archive holds only what the run wrote or the run refused without "updated" over the old archive,
# nothing outside was read, written, moved or removed, and a rerun (the swapped thing removed) completes.
#   swapped.sh EDITION --build WIN32_BUILD --source SOURCE    (EDITION: us or intl)
set -u
edition=$1
shift
. "$(dirname "$0")/hostile-lib.sh" "$@"

bench_init "swapped-$edition"
installation "$edition"

# swap: KIND NAME TRIGGER ARCHIVE. The watcher waits for TRIGGER (an inotify event and name in the game
# folder), then replaces NAME by what KIND says, and notes whether the rebuild of ARCHIVE had begun by then.
cases=(
  "symlink Tidewar.exe~ CREATE:Maps.tmp -"
  "hardlink Tidewar.exe~ CREATE:Maps.tmp -"
  "symlink FM_049_Border.zgm~ CREATE:FM_052_Border.zgm~ Maps"
  "hardlink FM_049_Border.zgm~ CREATE:FM_052_Border.zgm~ Maps"
  "written FM_049_Border.zgm~ CREATE:FM_052_Border.zgm~ Maps"
  "moved FM_049_Border.zgm~ CREATE:FM_052_Border.zgm~ Maps"
)
if [ "$edition" = us ]; then
  cases+=(
    "symlink TurnBanner0.zgp~ CREATE:TurnBanner1.zgp~ Pics"
    "hardlink TurnBanner0.zgp~ CREATE:TurnBanner1.zgp~ Pics"
    "written TurnBanner0.zgp~ CREATE:TurnBanner1.zgp~ Pics"
    "moved TurnBanner0.zgp~ CREATE:TurnBanner1.zgp~ Pics"
  )
fi

# start_swapper KIND NAME TRIGGER ARCHIVE: the watcher, in the background; its note is $root/logs/swapped.
start_swapper() {
  local kind=$1 name=$2 trigger=$3 archive=$4 fifo=$root/logs/events
  rm -f "$fifo" "$root/logs/swapped" "$root/logs/swapper.err"
  mkfifo "$fifo"
  inotifywait -m --format '%e:%f' -e create,moved_to "$game" >"$fifo" 2>"$root/logs/swapper.err" &
  swapper_pid=$!
  (
    while read -r event; do
      case $event in "${trigger%%:*}"*":${trigger#*:}") ;; *) continue ;; esac
      late=no
      [ "$archive" != - ] && [ -e "$game/$archive.tmp" ] && late=yes
      case $kind in
        symlink | hardlink)
          # Made at its name, never moved there (ln -f renames a new link over the name): a move of one of
          # the canary's names is an event of the canary's own.
          if [ "$name" = Tidewar.exe~ ]; then mv "$game/$name" "$root/away/moved"; else rm -f "$game/$name"; fi
          if [ "$kind" = symlink ]; then ln -s "$canary" "$game/$name"; else ln "$canary" "$game/$name"; fi ;;
        written) cat "$root/away/other" >"$game/$name" ;;
        moved) mv "$root/away/other" "$game/$name" ;;
      esac
      echo "swapped late=$late" >"$root/logs/swapped"
      break
    done
    cat >/dev/null   # the watcher writes on until it is ended
  ) <"$fifo" &
  reader_pid=$!
  watch_ready "$root/logs/swapper.err"
}

echo "== swapped in the game folder while the update runs ($edition edition)"
for entry in "${cases[@]}"; do
  read -r kind name trigger archive <<<"$entry"
  label="$name replaced by a $kind file"
  [ "$name" = Tidewar.exe~ ] && label="the waiting $name moved away, a $kind at its name"
  attempt=0
  while :; do
    attempt=$((attempt + 1))
    problems=()
    lay_out "$template"
    canary_make "secret-of-another-user"
    echo "bytes the run never wrote" >"$root/away/other"
    watch_start || exit 1
    start_swapper "$kind" "$name" "$trigger" "$archive" || exit 1
    run_utility "$kind-$name"
    stop_swapper
    watch_stop
    note=$(cat "$root/logs/swapped" 2>/dev/null || echo "not swapped")
    # A busy machine may let the rebuild begin before the watcher acts: the case is then tried again.
    case $note in "swapped late=no") break ;; esac
    [ $attempt -lt 3 ] || { problems+=("the swap did not land in time: $note"); break; }
    rm -rf "$root/away"/*
  done
  outside_problems
  skip=$name
  if completed; then
    outcome="completed"
    link_problems "$skip"
    final_problems "$reference" "$skip"
  elif clear_error; then
    outcome="error: $(boxes | cut -c1-36)"
    old_release_problems "$template" "$name"
    if [ "$archive" != - ]; then
      [ "$(archive_digest "$game/$archive.zgf")" = "$(archive_digest "$template/$archive.zgf")" ] ||
        problems+=("$archive.zgf is not the old archive")
    fi
    rm -rf "${game:?}/$name"
    rerun_completes "$kind-$name"
    link_problems ""
    final_problems "$reference" ""
  else
    neither_problems "one clear error"
  fi
  record "$label"
  rm -rf "$root/away"/*
done
finish "swapped ($edition edition)"
