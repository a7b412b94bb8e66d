#!/bin/sh
# A program outside the platform edge, for its contract tests on both sides: it plants links, moves and
# writes files past the system's sharing rules (as another program on the machine could) and tells what is
# at a name without following a link there. Under Wine it is a Unix process, which does not wait for its
# starter: it ends by writing its status to DONE, replaced in one rename, which the starter waits for.
# outside.sh DONE VERB ARGS...
done_file=$1
verb=$2
shift 2

describe() {
    if [ -L "$1" ]; then
        printf 'link'
    elif [ -d "$1" ]; then
        printf 'dir'
    elif [ -f "$1" ]; then
        printf 'file %s ' "$(stat -c %h "$1")"
        cat "$1"
    elif [ -e "$1" ]; then
        printf 'other'
    else
        printf 'none'
    fi
}

case $verb in
describe) describe "$1" > "$2" ;;     # describe PATH OUT: "none", "dir", "link", "other", "file LINKS BYTES"
symlink) ln -s "$1" "$2" ;;           # symlink TARGET LINK
move) mv -f "$1" "$2" ;;              # move FROM TO
write) printf '%s' "$2" > "$1" ;;     # write PATH TEXT: in place, the file's own data replaced
remove) rm -rf "$1" ;;                # remove PATH
fifo) mkfifo "$1" ;;                  # fifo PATH
socket) python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$1" ;;   # socket PATH
*) false ;;
esac
status=$?
echo $status > "$done_file.new" && mv -f "$done_file.new" "$done_file"
