#!/usr/bin/env bash
# The built program against the simulated receiver's own record of what it
# sent: with a fixed seed and default settings, "-tcp -run" streams the traffic
# scene for about twelve seconds (over twenty pages), the feed is collected and
# every line is matched, by its sample position, to a group of the truth file;
# the close box then ends the program with exit code 0 and no error report.
set -euo pipefail
source "$(dirname "$0")/../tools/end_to_end.sh"
exe=$1 xdrive=$2 sim=$3 checker=$4
command -v python3 >/dev/null || { echo "no python3: skipped"; exit 77; }
if port_taken; then echo "port 31003 is taken by another program: skipped"; exit 77; fi
e2e_begin "$sim"
VELTRAX_SIM_SEED=4711 VELTRAX_SIM_TRUTH="$dir/truth" launch "$dir/p" -tcp -run

connect_feed "$pid" "$dir/p/stderr"

# 24 buffers of 0.512 s; lines sent before the connection are not seen.
timeout 12 cat <&3 >"$dir/feed" || true
complete_lines "$dir/feed" >"$dir/whole"

close_cleanly "$win"

python3 "$checker" "$dir/truth" "$dir/whole"
