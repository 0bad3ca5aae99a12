#!/usr/bin/env bash
# The built program end to end on an X display with the simulated receiver:
# the window shows, a click on START opens the receiver (its names join the
# caption) and buffers stream, the close box ends the program with exit code 0
# and no error report.
set -euo pipefail
source "$(dirname "$0")/../tools/end_to_end.sh"
exe=$1 xdrive=$2 sim=$3
e2e_begin "$sim"   # the clicks are real input on a display of its own

launch "$dir/p"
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

close_cleanly "$win"
echo "ended cleanly"
