#!/usr/bin/env bash
# The built program against bad input, one case per run, each ending with the
# close box, exit code 0 and, unless the case expects one, no error report:
#   settings   a settings file of unreadable values: the program starts with
#              the defaults of those keys (saved back at the close exactly as a
#              run without a file saves them) and shows no error
#   library    no receiver library: "-tcp -run" starts nothing, the caption
#              gains no receiver and the port is never opened
#   port       port 31003 held by another listener: START reports the listen
#              failure and the program still closes
#   recording  a recording of three transfers without a loop: the read ends,
#              the window stays responsive, the close ends the program
#   unreadable a settings file its user may not read: the program starts with
#              the defaults and no report; the close reports once that the file
#              cannot be written (the box waits for its OK) and leaves the file
#              as it was
#   readonly   the same with a settings file its user may read but not write
#              (mode 0444): the rename of a new file over it would need only
#              the folder's permission, yet the file stays byte for byte
set -euo pipefail
source "$(dirname "$0")/../tools/end_to_end.sh"
case=$1 exe=$2 xdrive=$3 sim=$4
e2e_begin "$sim"
# The settings without the folder of the run.
values() { settings_values "$1" | grep -v '^\[dadid\]\.lastdir='; }

case $case in
settings)
  launch "$dir/plain"
  close_cleanly "$win"
  values "$dir/plain/veltrax.ini" | grep -qx '\[sdr\]\.threshold=20' ||
    { echo "no default threshold saved at the close"; exit 1; }
  mkdir -p "$dir/bad"
  printf '%s\n' '[sdr]' 'threshold=twenty' 'gain=loud' 'tuneragc=maybe' 'rtlagc=' \
    'samplerate=fast' 'modea=yes' 'sls=on' '[form]' 'left=xyz' 'top=-' \
    '[dadid]' 'ytspan=wide' 'contrast=??' 'threshold=1e9x' 'contrastz=0x' 'thresholdz=--1' \
    'left=' 'top=abc' >"$dir/bad/veltrax.ini"
  launch "$dir/bad"
  sleep 1
  close_cleanly "$win"
  if ! diff <(values "$dir/plain/veltrax.ini") <(values "$dir/bad/veltrax.ini"); then
    echo "unreadable values did not fall back to the defaults"; exit 1
  fi
  echo "defaults taken for $(grep -c = "$dir/bad/veltrax.ini") keys"
  ;;
library)
  export VELTRAX_RTLSDR_LIB=/nonexistent/librtlsdr.so.0
  launch "$dir/p" -tcp -run
  # START comes at the first tick, 5 s after the launch; 8 s are well past it.
  for _ in $(seq 80); do
    if ss -Hltnp "sport = :31003" 2>/dev/null | grep -q "pid=$pid,"; then
      echo "the port was opened without a receiver"; exit 1
    fi
    sleep 0.1
  done
  title=$("$xdrive" title "$win")
  case "$title" in *" - Veltrax - "*) echo "caption shows a receiver: $title"; exit 1 ;; esac
  close_cleanly "$win"
  echo "caption stayed: $title"
  ;;
port)
  python3 -c 'import socket,sys,time
s = socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
try:
    s.bind(("", 31003)); s.listen(1)
except OSError:
    sys.exit(3)
print("held", flush=True); time.sleep(60)' >"$dir/holder" &
  holder=$!
  for _ in $(seq 50); do grep -q held "$dir/holder" 2>/dev/null && break; kill -0 "$holder" 2>/dev/null || break; sleep 0.1; done
  grep -q held "$dir/holder" || { echo "port 31003 is in use by another program: skipped"; exit 77; }
  launch "$dir/p" -tcp -run
  for _ in $(seq 150); do grep -q "veltrax: error" "$dir/p/stderr" && break; sleep 0.1; done
  grep -q "veltrax: error: Socket error on call listen, port 31003" "$dir/p/stderr" ||
    { cat "$dir/p/stderr"; echo "the taken port was not reported"; exit 1; }
  close_window "$win"
  kill "$holder"; holder=
  ;;
recording)
  head -c $((3 * 8192)) /dev/urandom >"$dir/three.iq"
  export VELTRAX_SIM_IQ=$dir/three.iq
  unset VELTRAX_SIM_LOOP
  launch "$dir/p" -run
  wait_started
  sleep 2   # the three transfers last 6 ms; the read has long ended
  for _ in 1 2 3; do
    "$xdrive" title "$win" >/dev/null || { echo "the window is gone"; exit 1; }
    kill -0 "$pid" 2>/dev/null || { echo "the program ended with the recording"; exit 1; }
    sleep 0.3
  done
  close_cleanly "$win"
  ;;
unreadable | readonly)
  mode=0; [ "$case" = unreadable ] || mode=444
  mkdir -p "$dir/p"
  printf '[sdr]\nthreshold=77\n; kept by hand\n' >"$dir/before"
  cp "$dir/before" "$dir/p/veltrax.ini"
  chmod "$mode" "$dir/p/veltrax.ini"
  if [ "$(id -u)" -eq 0 ]; then
    # Root reads every file: the program runs as "nobody", in a folder it may write.
    command -v setpriv >/dev/null || { echo "no setpriv: skipped"; exit 77; }
    chmod 755 "$dir"; chmod 777 "$dir/p"
    exe_as() { setpriv --reuid=65534 --regid=65534 --clear-groups env HOME=/tmp "$@"; }
  else
    exe_as() { "$@"; }
  fi
  cp "$exe" "$dir/p/veltrax"
  exe_as "$dir/p/veltrax" 2>"$dir/p/stderr" &
  pid=$! run_dir=$dir/p
  win=$("$xdrive" wait-title "veltrax - " 15000) || { cat "$dir/p/stderr"; exit 1; }
  sleep 1
  if grep -q "veltrax: error" "$dir/p/stderr"; then cat "$dir/p/stderr"; echo "reported at the start"; exit 1; fi
  "$xdrive" close "$win"
  box=$("$xdrive" wait-exact "veltrax" 10000) || { cat "$dir/p/stderr"; echo "no box at the close"; exit 1; }
  "$xdrive" close "$box"
  wait_exit
  reports=$(grep -c "veltrax: error" "$dir/p/stderr" || true)
  grep -qx "veltrax: error: Unable to write to $dir/p/veltrax.ini" "$dir/p/stderr" ||
    { echo "the report does not name the file"; exit 1; }
  [ "$reports" -eq 1 ] || { echo "$reports reports, one expected"; exit 1; }
  [ "$(stat -c %a "$dir/p/veltrax.ini")" = "$mode" ] || { echo "the file's mode changed"; exit 1; }
  chmod u+r "$dir/p/veltrax.ini"
  cmp -s "$dir/before" "$dir/p/veltrax.ini" || { echo "the file was changed"; exit 1; }
  ls "$dir/p" | grep -q tmp && { echo "a temporary file was left"; exit 1; }
  echo "the $case file stayed as it was"
  ;;
*) echo "unknown case $case"; exit 2 ;;
esac
echo "ended cleanly"
