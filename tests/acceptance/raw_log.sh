#!/usr/bin/env bash
# The raw log end to end, through the built program and real clicks:
#
#   raw_log.sh record SET ...  "-tcp -run" on the simulated scene (fixed seed,
#                              its truth kept): "List Log" down, "Raw Log",
#                              "List Log" up; the 20 files and the list log are
#                              checked against the scene and the feed, and the
#                              set is left in SET for the other cases
#   raw_log.sh reload SET ...  the set (7.biw with bytes past its page) loaded
#                              with the explorer's open button, "File data" on,
#                              START: the feed is the recorded pages, over and over
#   raw_log.sh bin SET ...     the same set as 8-bit ".bin" files: converted
#                              while loading, the same feed
#   raw_log.sh short SET ...   the set with 5.biw cut short: the load reports
#                              that file, the files stay as they were, the
#                              program goes on and closes cleanly
#
# Arguments after SET: the program, xdrive, the simulated receiver library
# and raw_log_check.py.
set -euo pipefail
source "$(dirname "$0")/../tools/end_to_end.sh"
case=$1 set=$2 exe=$3 xdrive=$4 sim=$5 checker=$6
command -v python3 >/dev/null || { echo "no python3: skipped"; exit 77; }
command -v perl >/dev/null || { echo "no perl: skipped"; exit 77; }
reader=
e2e_begin "$sim"

# read_feed FILE: the feed (file descriptor 3) into FILE in the background,
# each line behind the wall time it arrived.
read_feed() {
  perl -MTime::HiRes=time -e '$| = 1; while (<STDIN>) { printf "%.6f %s", time, $_ }' <&3 >"$1" &
  reader=$!
}

# stop_reader: the feed reader ended (it ends by itself with the program).
stop_reader() {
  kill "$reader" 2>/dev/null || true
  wait "$reader" 2>/dev/null || true
  reader=
}

# feed_lines FILE: the complete lines of a timed feed without their wall times.
feed_lines() { complete_lines "$1" | cut -d' ' -f2-; }

# replay FOLDER: load the set in FOLDER, "File data" on, START; about 24 pages
# of feed into FOLDER.feed (lines only).
replay() {
  local folder=$1
  # The explorer beside the main window: clicks land on the window on top.
  printf '[dadid]\nleft=900\ntop=10\n' >"$folder/veltrax.ini"
  launch "$folder" -file -tcp
  sleep 6.5                                    # the switches act at the first tick (5 s, then 1 s)
  open_explorer
  "$xdrive" click "$explorer" 1075 485        # open (1060, 470, 31 x 31): DataDir
  sleep 3
  if grep -q "veltrax: error" "$folder/stderr"; then cat "$folder/stderr"; echo "the load failed"; exit 1; fi
  "$xdrive" click "$win" 710 513               # "File data" (680, 495)
  "$xdrive" click "$win" 333 153               # START
  connect_feed "$pid" "$folder/stderr"
  read_feed "$folder.timed"
  sleep 12.5
  close_cleanly "$win"
  stop_reader
  feed_lines "$folder.timed" >"$folder.feed"
}

# copy_set FOLDER: the recorded set into a new program folder. Without one
# (the record case was skipped: the port was taken) this case is skipped too.
copy_set() {
  [ -f "$set/first_page" ] || { echo "no recorded set in $set (the record case makes it): skipped"; exit 77; }
  mkdir -p "$1"
  cp "$set"/*.biw "$1/"
}

if [ "$case" != short ] && port_taken; then
  echo "port 31003 is taken by another program: skipped"; exit 77
fi
case $case in
record)
  rm -rf "$set"
  export VELTRAX_SIM_SEED=4711 VELTRAX_SIM_TRUTH=$dir/truth
  launch "$dir/p" -tcp -run
  connect_feed "$pid" "$dir/p/stderr"
  read_feed "$dir/feed"
  sleep 2
  press=$EPOCHREALTIME
  "$xdrive" click "$win" 555 159               # "List Log" (525, 146) down
  sleep 1
  "$xdrive" click "$win" 188 168               # "Raw Log" (158, 156)
  for _ in $(seq 250); do
    [ "$(stat -c %s "$dir/p/19.biw" 2>/dev/null || echo 0)" = 2048000 ] && break
    sleep 0.1
  done
  sleep 1.5                                    # a page more: nothing follows 19.biw
  release=$EPOCHREALTIME
  "$xdrive" click "$win" 555 159               # "List Log" up
  sleep 1
  close_cleanly "$win"
  sleep 0.2
  stop_reader
  logs=("$dir"/p/veltrax-log-*.txt)
  [ "${#logs[@]}" -eq 1 ] && [ -f "${logs[0]}" ] || { echo "list logs: ${logs[*]}"; exit 1; }
  complete_lines "$dir/feed" >"$dir/feed.whole"
  python3 "$checker" record "$dir/p" "$dir/truth" "$dir/feed.whole" "${logs[0]}" \
    "$press" "$release" "$set"
  ;;
reload)
  copy_set "$dir/p"
  head -c 5000 /dev/urandom >>"$dir/p/7.biw"  # bytes past the page are not read
  replay "$dir/p"
  python3 "$checker" replay "$set" "$dir/p.feed"
  ;;
bin)
  copy_set "$dir/set"
  mkdir -p "$dir/p"
  python3 - "$dir/set" "$dir/p" <<'PY'
import sys
from array import array
src, dst = sys.argv[1], sys.argv[2]
for i in range(20):
    page = array('H')
    page.frombytes(open('%s/%d.biw' % (src, i), 'rb').read())
    if sys.byteorder != 'little':
        page.byteswap()
    if max(page) > 255:
        sys.exit('%d.biw holds a sample above 255' % i)
    open('%s/%d.bin' % (dst, i), 'wb').write(array('B', page).tobytes())
PY
  replay "$dir/p"
  if compgen -G "$dir/p/*.biw" >/dev/null; then echo "the load wrote .biw files"; exit 1; fi
  python3 "$checker" replay "$set" "$dir/p.feed"
  ;;
short)
  copy_set "$dir/p"
  truncate -s 1000 "$dir/p/5.biw"
  sums=$(cd "$dir/p" && md5sum ./*.biw)
  launch "$dir/p"
  open_explorer
  "$xdrive" click "$explorer" 1075 485
  for _ in $(seq 100); do grep -q "veltrax: error" "$dir/p/stderr" && break; sleep 0.1; done
  grep -q "veltrax: error: \"$dir/p/5.biw\" is too short: 1000" "$dir/p/stderr" ||
    { cat "$dir/p/stderr"; echo "the short file was not reported"; exit 1; }
  "$xdrive" title "$explorer" >/dev/null || { echo "the explorer is gone"; exit 1; }
  close_window "$win"
  [ "$(grep -c "veltrax: error" "$dir/p/stderr")" -eq 1 ] || { echo "more than one report"; exit 1; }
  [ "$(cd "$dir/p" && md5sum ./*.biw)" = "$sums" ] || { echo "the files changed"; exit 1; }
  echo "the short file was reported, the set stayed as it was"
  ;;
*) echo "unknown case $case"; exit 2 ;;
esac
