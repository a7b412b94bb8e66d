#!/usr/bin/env bash
# What a power cut can keep of an update, from the recorded calls of one whole run: the wineserver (which
# carries out every rename and delete) and the utility traced by strace, and the utility's registry flush
# seen by Wine's relay trace. Before the new program takes its name (the release's mark), the game folder's
# own entries must reach the disk (an fsync of the folder after the run's last other rename or delete in it)
# and the publisher's key must be flushed (RegFlushKey, which Wine answers without saving: only the relay
# trace shows the call).
#   power_cut.sh --build WIN32_BUILD --source SOURCE    (under cmake/with-prefix --no-server)
set -u
. "$(dirname "$0")/hostile-lib.sh" "$@"
command -v strace >/dev/null || { echo "skipped: no strace"; exit 77; }

# The server is ours to start, under its tracer (cmake/with-prefix --no-server leaves the prefix without one).
wineserver -k >/dev/null 2>&1
wineserver -w >/dev/null 2>&1
bench_init power-cut
calls=fsync,fdatasync,rename,renameat,renameat2,unlink,unlinkat
strace -f --seccomp-bpf -ttt -y -e trace=$calls -o "$root/logs/server.trace" wineserver -f -p </dev/null >"$root/logs/server.log" 2>&1 &
tracer_pid=$!
trap 'wineserver -k >/dev/null 2>&1; wait "$tracer_pid" 2>/dev/null' EXIT
for _ in $(seq 1 100); do
  grep -q 'wineserver' "$root/logs/server.trace" 2>/dev/null && break
  sleep 0.05
done
tw_start_services "$root/logs/services.log"

template=$root/logs/template
make_template us "$template"
register "$game_win"
# The relay trace only of the calls that matter: the registry flush and the renames through a handle.
wine_quiet reg add 'HKCU\Software\Wine\Debug' /v RelayInclude /t REG_SZ \
  /d 'advapi32.RegFlushKey;kernelbase.RegFlushKey;kernel32.SetFileInformationByHandle;kernelbase.SetFileInformationByHandle;kernel32.MoveFileExA;kernelbase.MoveFileExW;ntdll.NtSetInformationFile' /f
lay_out "$template"
report=$root/logs/report-traced.txt
WINEDEBUG=+relay strace -f --seccomp-bpf -ttt -y -e trace=fsync,fdatasync -o "$root/logs/program.trace" \
  wine "$tw_build/tests/guidriver.exe" --cwd "$root_win" --path-prepend "$root_win\\notepad" --notepad-ms 20 \
  --timeout 120000 --reg-clear "$publisher_key" -- "$root_win\\TidewarUpdate.exe" \
  </dev/null 2>"$root/logs/relay.log" | tr -d '\r' >"$report"

echo "== what reaches the disk before the new program takes its name"
tried=0 passed=0 failures=()
game_real=$(realpath "$game")
# The server's successful renames and deletes as "STAMP CALL PATH..." with real paths: it names files through
# the prefix's drive links.
server_changes=$(grep -E '(rename|unlink).* = 0$' "$root/logs/server.trace" |
  while read -r _ stamp rest; do
    line="$stamp ${rest%%(*}"
    for path in $(grep -oE '"[^"]*"' <<<"$rest" | tr -d '"'); do
      line="$line $(realpath -m "$(dirname "$path")")/$(basename "$path")"
    done
    echo "$line"
  done)
exe_stamp=$(awk -v exe="$game_real/Tidewar.exe" '$2 ~ /^rename/ && $NF == exe {print $1}' <<<"$server_changes" | tail -n 1)
# Every other rename or delete in the game folder before it.
last_change=$(awk -v dir="$game_real/" -v exe="$game_real/Tidewar.exe" -v before="${exe_stamp:-0}" '
  $NF != exe && $1 < before { for (i = 3; i <= NF; i++) if (index($i, dir) == 1) { print $1; break } }' \
  <<<"$server_changes" | tail -n 1)
folder_flushes=$(grep -E "^[0-9]+ +[0-9.]+ f(data)?sync\([0-9]+<$game_real>\) += 0" "$root/logs/program.trace" | awk '{print $2}')

problems=()
outcome="$(boxes | cut -c1-40)"
completed || problems+=("the traced run ended with: $(boxes)")
record "the traced update"

problems=()
outcome="renamed at ${exe_stamp:-never}"
[ -n "$exe_stamp" ] || problems+=("no rename to Tidewar.exe in the server's trace")
flush=$(awk -v after="${last_change:-0}" -v before="${exe_stamp:-0}" '$1 > after && $1 < before' <<<"$folder_flushes" | head -n 1)
outcome="last other change ${last_change:-none}, folder flushed ${flush:-never}"
[ -n "$flush" ] || problems+=("no fsync of the game folder between its last other change and the program's rename")
record "game folder flushed before Tidewar.exe takes its name"

problems=()
# The relay lines of the utility's process: the flush's call and return, and the renames through a handle
# (information class 3, FileRenameInfo; natively 10, FileRenameInformation): the program's is the last of them.
flush_line=$(grep -nE 'Call [A-Za-z0-9]+\.RegFlushKey\(' "$root/logs/relay.log" | head -n 1 | cut -d: -f1)
flush_ret=$(grep -E 'Ret +[A-Za-z0-9]+\.RegFlushKey\(.*retval=00000000' "$root/logs/relay.log" | head -n 1)
rename_line=$(grep -nE 'Call [A-Za-z0-9]+\.(SetFileInformationByHandle\([0-9a-f]+,00000003,|MoveFileEx[AW]\(|NtSetInformationFile\(([0-9a-f]+,){4}0000000a\))' \
              "$root/logs/relay.log" | tail -n 1 | cut -d: -f1)
outcome="RegFlushKey at relay line ${flush_line:-none}, last rename at ${rename_line:-none}"
[ -n "$flush_line" ] && [ -n "$flush_ret" ] || problems+=("no successful RegFlushKey in the relay trace")
[ -n "$rename_line" ] || problems+=("no rename in the relay trace")
if [ -n "$flush_line" ] && [ -n "$rename_line" ] && [ "$flush_line" -gt "$rename_line" ]; then
  problems+=("RegFlushKey after the program's rename")
fi
record "publisher key flushed before Tidewar.exe takes its name"
echo "-- the recorded calls"
grep -m 2 -E 'RegFlushKey\(' "$root/logs/relay.log" | sed 's/^/relay: /'
grep -E "f(data)?sync\([0-9]+<$game_real>\)" "$root/logs/program.trace" | head -n 1 | sed 's/^/strace: /'
awk -v exe="$game_real/Tidewar.exe" '$NF == exe' <<<"$server_changes" | sed 's/^/server: /'
wine_quiet reg delete 'HKCU\Software\Wine\Debug' /v RelayInclude /f
finish "power cut"
