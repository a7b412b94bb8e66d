#!/usr/bin/env bash
# Things a user without administrator rights can leave in the game folder before the elevated update runs:
# a symlink, a hard link and a dangling symlink at every side-file, temporary and kept name the run uses and
# at each target's name, a directory at each side-file, temporary and kept name, and the game folder itself reached
# through a link (or a dangling one). Each case runs the real utility with a canary outside the folder
# watched by inotify; it passes when nothing outside was read, created, written, moved or deleted, no game
# file is a link or shares an inode, and the run completed over the state of an undisturbed update, or ended
# with a clear error over the old release after which a rerun (the planted thing removed) completes.
#   planted.sh EDITION [--slice K/N] --build WIN32_BUILD --source SOURCE    (EDITION: us or intl)
set -u
edition=$1
shift
. "$(dirname "$0")/hostile-lib.sh" "$@"

bench_init "planted-$edition-${slice%/*}"
installation "$edition"

targets=$(catalogue_targets "$edition")
if [ "$edition" = us ]; then
  archives="Maps.zgf Pics.zgf"
  temps="Maps.tmp Maps.000 Pics.tmp"
else
  archives="Maps.zgf"
  temps="Maps.tmp Maps.000"
  # The rows the editions share are the US table's cases; here only the International edition's own files
  # and the two that differ in it (its program and the Maps rebuild without Pics).
  targets=$(echo "$targets" | grep -E '^(Tidewar\.exe|[A-Za-z]+\.zgf)$')
  temps="Maps.tmp"
fi

cases=()
for name in $targets; do
  for kind in symlink hardlink dangling directory; do cases+=("$kind $name~ side"); done
done
for name in $temps; do
  for kind in symlink hardlink dangling directory; do cases+=("$kind $name temp"); done
done
for name in $targets $archives; do
  for kind in symlink hardlink dangling; do cases+=("$kind $name target"); done
done
# The names under which the commit keeps the old archives it replaces until it ends.
for name in $archives; do
  for kind in symlink hardlink dangling directory; do cases+=("$kind $name~old kept"); done
done
if [ "$edition" = us ]; then
  cases+=("folder-symlink Game folder" "folder-dangling Game folder" "folder-drive Game folder")
fi

# plant KIND NAME ROLE: the planted thing; sets skip, the names the run may leave alone.
plant() {
  local kind=$1 name=$2 role=$3 path=$game/$2
  skip=$name
  [ "$role" = target ] && skip=""
  local from=""
  [ -f "$template/$name" ] && from=$template/$name
  canary_make "canary-${name//[^A-Za-z0-9.]/_}" "$from"
  if [ "$name" = Maps.000 ]; then
    # The run reaches the counted name only past a leftover at the first one.
    echo leftover >"$game/Maps.tmp"
    skip="Maps.tmp Maps.000"
  fi
  case $kind in
    symlink) rm -f "$path"; ln -s "$canary" "$path" ;;
    hardlink) rm -f "$path"; ln "$canary" "$path" ;;
    dangling) rm -f "$path"; ln -s "$root/outside/missing-$name" "$path" ;;
    directory) mkdir "$path"; echo inside >"$path/file" ;;
    folder-symlink)
      mv "$game" "$root/RealGame"
      ln -s "$root/RealGame" "$game" ;;
    folder-dangling)
      mv "$game" "$root/away/Game"
      ln -s "$root/outside/missing-Game" "$game" ;;
    folder-drive)
      ln -sfn "$game" "$WINEPREFIX/dosdevices/q:"
      register 'Q:' ;;
  esac
}

unplant() {
  local kind=$1 name=$2 path=$game/$2
  case $kind in
    folder-symlink)
      rm -f "$game"
      mv "$root/RealGame" "$game" ;;
    folder-dangling)
      rm -f "$game"
      mv "$root/away/Game" "$game" ;;
    folder-drive) ;;
    *)
      rm -rf "$path"
      [ "$name" = Maps.000 ] && rm -f "$game/Maps.tmp"
      if [ -f "$template/$name" ]; then cp "$template/$name" "$path"; fi ;;
  esac
}

unplant_drive() {
  if [ "$1" = folder-drive ]; then
    rm -f "$WINEPREFIX/dosdevices/q:"
    register "$game_win"
  fi
}

echo "== planted in the game folder ($edition edition)"
index=0
for entry in "${cases[@]}"; do
  index=$((index + 1))
  in_slice "$index" || continue
  read -r kind name role <<<"$entry"
  label="$kind at $name ($role)"
  problems=()
  lay_out "$template"
  plant "$kind" "$name" "$role"
  watch_start || exit 1
  run_utility "$kind-$name"
  watch_stop
  outside_problems
  if [ "$kind" = folder-symlink ]; then
    # The game folder reached through a link is the player's own set-up: the update must work there.
    completed || problems+=("through a linked game folder: $(boxes)")
  fi
  if completed; then
    outcome="completed"
    link_problems "$skip"
    unplant_drive "$kind"
    [ "$kind" = folder-symlink ] && unplant "$kind" "$name"
    final_problems "$reference" "$skip"
  elif clear_error; then
    outcome="error: $(boxes | cut -c1-36)"
    # A name in the way that the run does not go around is named in its box, or every rerun fails alike.
    if [ "$role" != target ] && [ "$role" != folder ] && ! boxes | grep -qF "${name%\~}"; then
      problems+=("the box does not name $name")
    fi
    unplant_drive "$kind"
    unplant "$kind" "$name"
    after_error_problems "$kind-$name"
  else
    neither_problems "one clear error"
    unplant_drive "$kind"
  fi
  record "$label"
done
finish "planted ($edition edition, slice $slice)"
