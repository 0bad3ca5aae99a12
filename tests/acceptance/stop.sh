#!/usr/bin/env bash
# STOP through the built program and a real click, with the list log on: the
# program ends by STOP's own steps, so the settings file is written once (the
# close handlers, which save it twice more, do not run), and the lines still in
# the list reach the list log exactly once, ended by an empty line.
set -euo pipefail
source "$(dirname "$0")/../tools/end_to_end.sh"
exe=$1 xdrive=$2 sim=$3
command -v python3 >/dev/null || { echo "no python3: skipped"; exit 77; }
watcher=
e2e_begin "$sim"
launch "$dir/p" -run
wait_started
"$xdrive" click "$win" 555 159               # "List Log" (525, 146) down
sleep 2

# Every write of the settings file, as the folder sees it (a file written in
# place, or a temporary file renamed over it), one line each.
python3 - "$dir/p" >"$dir/writes" <<'PY' &
import ctypes, os, struct, sys
IN_CLOSE_WRITE, IN_MOVED_TO = 0x8, 0x80
libc = ctypes.CDLL("libc.so.6", use_errno=True)
fd = libc.inotify_init()
if fd < 0 or libc.inotify_add_watch(fd, sys.argv[1].encode(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0:
    sys.exit("inotify: %s" % os.strerror(ctypes.get_errno()))
print("watching", flush=True)
while True:
    data = os.read(fd, 65536)
    at = 0
    while at < len(data):
        _, mask, _, length = struct.unpack_from("iIII", data, at)
        name = data[at + 16:at + 16 + length].rstrip(b"\0")
        at += 16 + length
        if name == b"veltrax.ini":
            print("written", flush=True)
PY
watcher=$!
for _ in $(seq 50); do grep -q watching "$dir/writes" && break; sleep 0.1; done
grep -q watching "$dir/writes" || { echo "no inotify watch"; exit 1; }

"$xdrive" click "$win" 333 153               # STOP
wait_exit
no_error_reported
sleep 0.3
kill "$watcher"; watcher=

saves=$(grep -c written "$dir/writes" || true)
[ "$saves" -eq 1 ] || { echo "the settings were written $saves times, once expected"; exit 1; }
logs=("$dir"/p/veltrax-log-*.txt)
[ "${#logs[@]}" -eq 1 ] && [ -f "${logs[0]}" ] || { echo "list logs: ${logs[*]}"; exit 1; }
python3 - "${logs[0]}" <<'PY'
import re, sys
data = open(sys.argv[1], "rb").read()
if not data.endswith(b"\r\n\r\n"):
    sys.exit("the list log does not end with the list and an empty line")
lines = data[:-4].split(b"\r\n")
groups = [l for l in lines if re.match(rb"^.{3}\d\d:\d\d:\d\d\.\d{3}\.\d{3} \[", l)]
if not groups:
    sys.exit("no list line in the list log")
twice = len(groups) - len(set(groups))
if twice:
    sys.exit("%d list lines written twice" % twice)
print("%d list lines in the log, each once" % len(groups))
PY
echo "STOP saved the settings once"
