#!/usr/bin/env bash
# The built program end to end on an X display with the simulated receiver:
# the window shows, a click on START opens the receiver (its names join the
# caption) and buffers stream, the close box ends the program with exit code 0
# and no error report.
set -euo pipefail
exe=$1 xdrive=$2 sim=$3
if [ -z "${DISPLAY:-}" ]; then echo "no X display: run under xvfb-run"; exit 77; fi

dir=$(mktemp -d)
trap '[ -n "${pid:-}" ] && kill "$pid" 2>/dev/null; rm -rf "$dir"' EXIT
cp "$exe" "$dir/veltrax"   # settings and logs go next to the executable
VELTRAX_RTLSDR_LIB=$sim "$dir/veltrax" 2>"$dir/stderr" &
pid=$!

win=$("$xdrive" wait-title "veltrax - " 15000 "$pid")
opened=" - Rafael R820T - Veltrax - Simulated RTL2832U"
title=
# A click that comes before the window takes input is lost: click again until
# the caption shows the receiver, never a second time once it does.
for attempt in 1 2 3 4 5; do
  sleep 1
  title=$("$xdrive" title "$win")
  case "$title" in *"$opened") break ;; esac
  "$xdrive" click "$win" 333 153   # the middle of START (295, 130, 76 x 46)
  for _ in $(seq 50); do
    title=$("$xdrive" title "$win")
    case "$title" in *"$opened") break 2 ;; esac
    sleep 0.1
  done
done
echo "caption: $title"
case "$title" in *"$opened") ;; *) echo "START did not open the receiver"; exit 1 ;; esac
sleep 1.5                        # three buffers of 0.512 s

"$xdrive" close "$win"
rc=0
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then echo "still running 10 s after the close"; exit 1; fi
wait "$pid" || rc=$?
pid=
cat "$dir/stderr"
[ "$rc" -eq 0 ] || { echo "exit code $rc"; exit 1; }
if grep -q "veltrax: error" "$dir/stderr"; then echo "an error was reported"; exit 1; fi
echo "ended cleanly"
