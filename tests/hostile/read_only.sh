#!/usr/bin/env bash
# A copy of the game from a CD keeps every file read-only, which Windows refuses to replace or delete. As
# root Wine ignores the attribute (mode 0444 is written anyway), so the update runs here as an ordinary user
# (nobody, through runuser) in a prefix of that user's, where Wine honours it: an installation whose every
# file is read-only, and one with a read-only leftover of the run's own kind at a side-file name, must update
# completely, as an undisturbed update of writable files does, and leave nothing read-only behind it.
#   read_only.sh --build WIN32_BUILD --source SOURCE    (under cmake/with-prefix, run as root)
set -u
[ "$(id -u)" = 0 ] || { echo "skipped: runs as root, to run the update as another user"; exit 77; }
command -v runuser >/dev/null && id nobody >/dev/null 2>&1 || { echo "skipped: no runuser or no user nobody"; exit 77; }
. "$(dirname "$0")/hostile-lib.sh" "$@"

# The user's own prefix: a full copy of the session's pristine one (a hard-linked copy would hand the
# pristine prefix's files to the user), owned by the user; its own server, ended with it.
user_prefix=$WINEPREFIX-nobody
rm -rf "$user_prefix"
cp -a "$(cat "$TIDEWAR_WINE_SESSION/pristine-prefix")" "$user_prefix"
# The server's folder the prefix names is root's; without the name the user's server makes its own.
rm -f "$user_prefix/tidewar-shared" "$user_prefix/wineserver"
WINEPREFIX=$user_prefix
export WINEPREFIX
bench_init read-only
chown -R nobody "$user_prefix"
run_as=(runuser -u nobody -- env HOME="$root")
game_owner=nobody
trap 'WINEPREFIX=$user_prefix "${run_as[@]}" wineserver -k >/dev/null 2>&1; rm -rf "$user_prefix"' EXIT
"${run_as[@]}" wineserver -p </dev/null >"$root/logs/server.log" 2>&1
"${run_as[@]}" wine cmd /c exit </dev/null >>"$root/logs/services.log" 2>&1

installation us

echo "== read-only files of a CD copy, the update run as an ordinary user"
cases=("every file of the installation read-only" "a read-only leftover at Tidewar.exe~")
for label in "${cases[@]}"; do
  problems=()
  lay_out "$template"
  case $label in
    every*) chmod 0444 "$game"/* ;;
    *) echo "partial" >"$game/Tidewar.exe~"; chown nobody "$game/Tidewar.exe~"; chmod 0444 "$game/Tidewar.exe~" ;;
  esac
  # The mode binds this user (as it does not bind root): else the case would show nothing.
  echo probe >"$root/logs/read-only-probe"
  chown nobody "$root/logs/read-only-probe"
  chmod 0444 "$root/logs/read-only-probe"
  if "${run_as[@]}" sh -c "printf x >>'$root/logs/read-only-probe'" 2>/dev/null; then
    problems+=("the user can write a read-only file here: the case shows nothing")
  fi
  run_utility "$label"
  if completed; then
    outcome="completed"
  else
    outcome="boxes: $(boxes | tr '\n' ' ' | cut -c1-36)"
    problems+=("the update ended with: $(boxes | tr '\n' ' ')")
  fi
  final_problems "$reference" ""
  left=$(find "$game" -maxdepth 1 -type f ! -perm -u=w -printf '%f ')
  [ -z "$left" ] || problems+=("read-only afterwards: $left")
  record "$label"
done
finish "read-only"
