#!/usr/bin/env bash
# The feed's server of the built program ("-tcp -run") against peers that open
# far more connections than it needs, one case per run:
#   flood      1,100 idle connections with the usual soft limit of 1,024
#              descriptors: the program raises its limit, keeps only the newest
#              connections, stays responsive, the next client gets the feed and
#              the close box ends it cleanly
#   exhausted  its descriptors run out (its soft limit lowered from outside):
#              the failed accept is reported once, the program does not spin,
#              and once descriptors are free again the next client gets the feed
set -euo pipefail
source "$(dirname "$0")/../tools/end_to_end.sh"
case=$1 exe=$2 xdrive=$3 sim=$4
command -v python3 >/dev/null || { echo "no python3: skipped"; exit 77; }
command -v prlimit >/dev/null || { echo "no prlimit: skipped"; exit 77; }
if port_taken; then echo "port 31003 is taken by another program: skipped"; exit 77; fi
e2e_begin "$sim"

# open_idle COUNT: COUNT connections to the port, held open (they never read)
# until the file $dir/release appears; prints "open N" once they are made.
open_idle() {
  python3 - "$1" "$dir/release" <<'PY' &
import os, resource, socket, sys, time
count, release = int(sys.argv[1]), sys.argv[2]
soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
held = []
for _ in range(count):
    s = socket.socket()
    s.settimeout(10)
    try:
        s.connect(("127.0.0.1", 31003))
    except OSError:
        break
    held.append(s)
print("open", len(held), flush=True)
while not os.path.exists(release):
    time.sleep(0.05)
# An orderly end: a socket closed with lines unread would be reset instead.
for s in held:
    s.shutdown(socket.SHUT_WR)
time.sleep(1)
PY
  holder=$!
}

# wait_open FILE: the holder's "open N" line (20 s at most).
wait_open() {
  for _ in $(seq 200); do grep -q "^open" "$1" 2>/dev/null && return 0; sleep 0.1; done
  echo "the connections were not made"; exit 1
}

# feed_line: a new client receives a whole feed line within 10 s.
feed_line() {
  timeout 10 python3 - <<'PY' || { cat "$run_dir/stderr"; echo "the next client got no feed"; exit 1; }
import socket, sys
s = socket.create_connection(("127.0.0.1", 31003), timeout=10)
data = b""
while b"\r\n" not in data:
    chunk = s.recv(4096)
    if not chunk:
        sys.exit("closed")
    data += chunk
s.shutdown(socket.SHUT_WR)
while s.recv(65536):
    pass
PY
}

# connections: the program's established connections on the port.
connections() { ss -Htnp state established "( sport = :31003 )" 2>/dev/null | grep -c "pid=$pid," || true; }

# cpu_ticks: the program's user and system time in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }

responsive() {
  "$xdrive" title "$win" >/dev/null || { echo "the window is gone"; exit 1; }
  kill -0 "$pid" 2>/dev/null || { echo "the program ended"; exit 1; }
}

case $case in
flood)
  hard=$(ulimit -Hn)
  [ "$hard" = unlimited ] || [ "$hard" -gt 2048 ] || { echo "hard limit $hard: skipped"; exit 77; }
  ulimit -Sn 1024
  launch "$dir/p" -tcp -run
  connect_feed "$pid" "$dir/p/stderr"
  limits=$(grep "Max open files" "/proc/$pid/limits")
  read -r soft_now hard_now < <(awk '{ print $4, $5 }' <<<"$limits")
  [ "$soft_now" = "$hard_now" ] || { echo "the soft limit stayed: $limits"; exit 1; }
  open_idle 1100 >"$dir/opened"
  wait_open "$dir/opened"
  sleep 1
  responsive
  held=$(connections)
  [ "$held" -le 16 ] || { echo "$held connections kept"; exit 1; }
  feed_line
  touch "$dir/release"; wait "$holder" || true; holder=
  responsive
  close_cleanly "$win"
  echo "$(cat "$dir/opened") connections, $held kept; the next client got the feed"
  ;;
exhausted)
  launch "$dir/p" -tcp -run
  connect_feed "$pid" "$dir/p/stderr"
  sleep 0.5
  # The limit that leaves exactly four free descriptor numbers below it
  # (numbers may have gaps, and an inherited one may lie far above).
  limit=$(ls "/proc/$pid/fd" | sort -n | awk '{ used[$1] = 1 }
    END { free = 0; for (n = 0; free < 4; ++n) if (!(n in used)) ++free; print n }')
  soft_before=$(awk '/Max open files/ { print $4 }' "/proc/$pid/limits")
  prlimit --pid "$pid" --nofile="$limit":
  open_idle 12 >"$dir/opened"
  wait_open "$dir/opened"
  before=$(cpu_ticks)
  sleep 3.5   # three retries of the paused accept
  spent=$(( $(cpu_ticks) - before ))
  responsive
  reports=$(grep -c "veltrax: error: Socket error on call accept, port 31003: " "$dir/p/stderr" || true)
  [ "$reports" -eq 1 ] || {
    cat "$dir/p/stderr"; ls -l "/proc/$pid/fd"; grep "Max open files" "/proc/$pid/limits"
    echo "$reports accept reports, one expected (limit $limit)"; exit 1
  }
  # 3.5 s of a spinning core would be 350 ticks; decoding takes a few.
  [ "$spent" -lt 175 ] || { echo "$spent ticks of CPU in 3.5 s: the server spins"; exit 1; }
  touch "$dir/release"; wait "$holder" || true; holder=
  prlimit --pid "$pid" --nofile="$soft_before":
  sleep 1.5   # the next try of the accept
  feed_line
  grep "veltrax: error" "$dir/p/stderr" | grep -v "on call accept" && { echo "a further error"; exit 1; }
  close_window "$win"
  echo "one report, $spent ticks of CPU while exhausted; the next client got the feed"
  ;;
*) echo "unknown case $case"; exit 2 ;;
esac
