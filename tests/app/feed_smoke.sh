#!/usr/bin/env bash
# The built program's TCP text feed end to end with the simulated receiver:
# "-tcp -run" starts the receiver at the first tick (5 s after launch) and opens
# port 31003; a client reads list lines ended by CR LF; the close box then ends
# the program, with the client still connected, with exit code 0 and no error
# report.
set -euo pipefail
source "$(dirname "$0")/../tools/end_to_end.sh"
exe=$1 xdrive=$2 sim=$3
# The port is fixed: another program holding it (a second test run, say) is
# no fault of this one.
if port_taken; then echo "port 31003 is taken by another program: skipped"; exit 77; fi
e2e_begin "$sim"
launch "$dir/p" -tcp -run

connect_feed "$pid" "$dir/p/stderr"

# Eight buffers of 0.512 s of the traffic scene.
timeout 4 cat <&3 >"$dir/feed" || true
complete_lines "$dir/feed" >"$dir/whole"
lines=$(wc -l <"$dir/whole")
echo "feed: $lines lines, $(wc -c <"$dir/feed") bytes"
[ "$lines" -ge 5 ] || { echo "too few feed lines"; exit 1; }

# Every line a list line (kind, time, [delta]) or the UVD reply line that
# follows one, each ended by CR LF.
list=$'^.{3}[0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3}\\.[0-9]{3} \\[[ 0-9]{5}\\] .*\r$'
uvd=$'^.{3} {25}UVD \\{.*\r$'
nocr=$(LC_ALL=C grep -cv $'\r$' "$dir/whole" || true)
other=$(LC_ALL=C grep -Evc -e "$list" -e "$uvd" "$dir/whole" || true)
listed=$(LC_ALL=C grep -Ec -e "$list" "$dir/whole" || true)
[ "$nocr" -eq 0 ] || { echo "$nocr line(s) without CR LF"; exit 1; }
[ "$other" -eq 0 ] || { echo "$other line(s) of no feed form:"; LC_ALL=C grep -Ev -e "$list" -e "$uvd" "$dir/whole" | head -3; exit 1; }
[ "$listed" -ge 1 ] || { echo "no list line"; exit 1; }
head -n 2 "$dir/whole" | cut -c1-60

close_cleanly "$win"
echo "ended cleanly"
