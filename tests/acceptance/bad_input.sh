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
set -euo pipefail
case=$1 exe=$2 xdrive=$3 sim=$4
if [ -z "${DISPLAY:-}" ]; then echo "no X display: run under xvfb-run"; exit 77; fi

dir=$(mktemp -d)
cleanup() {
  local rc=$?
  set +e
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
  [ -n "${holder:-}" ] && kill "$holder" 2>/dev/null
  rm -rf "$dir"
  exit "$rc"
}
trap cleanup EXIT
opened=" - Rafael R820T - Veltrax - Simulated RTL2832U"

# launch FOLDER ARGS...: the program copied into FOLDER, started there.
launch() {
  local folder=$1; shift
  mkdir -p "$folder"
  cp "$exe" "$folder/veltrax"   # settings and logs go next to the executable
  "$folder/veltrax" "$@" 2>"$folder/stderr" &
  pid=$!
  win=$("$xdrive" wait-title "veltrax - " 15000 "$pid") || { cat "$folder/stderr"; exit 1; }
}

# close FOLDER: the close box, then exit code 0 within 10 s.
close() {
  local folder=$1 rc=0
  "$xdrive" close "$win"
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then echo "still running 10 s after the close"; exit 1; fi
  wait "$pid" || rc=$?
  pid=
  cat "$folder/stderr"
  [ "$rc" -eq 0 ] || { echo "exit code $rc"; exit 1; }
}

no_error() {
  if grep -q "veltrax: error" "$1/stderr"; then echo "an error was reported"; exit 1; fi
}

# settings as "section.key=value" lines, sorted, without the folder of the run.
values() {
  awk '/^\[/ { s = tolower($0); next } /=/ { print s "." $0 }' "$1" | grep -v '^\[dadid\]\.lastdir=' | sort
}

# wait_caption: the caption shows the receiver within 15 s.
wait_caption() {
  for _ in $(seq 150); do
    case "$("$xdrive" title "$win")" in *"$opened") return 0 ;; esac
    sleep 0.1
  done
  echo "START did not open the receiver: $("$xdrive" title "$win")"; exit 1
}

export VELTRAX_RTLSDR_LIB=$sim
case $case in
settings)
  launch "$dir/plain"
  close "$dir/plain"
  no_error "$dir/plain"
  values "$dir/plain/veltrax.ini" | grep -qx '\[sdr\]\.threshold=20' ||
    { echo "no default threshold saved at the close"; exit 1; }
  mkdir -p "$dir/bad"
  printf '%s\n' '[sdr]' 'threshold=twenty' 'gain=loud' 'tuneragc=maybe' 'rtlagc=' \
    'samplerate=fast' 'modea=yes' 'sls=on' '[form]' 'left=xyz' 'top=-' \
    '[dadid]' 'ytspan=wide' 'contrast=??' 'threshold=1e9x' 'contrastz=0x' 'thresholdz=--1' \
    'left=' 'top=abc' >"$dir/bad/veltrax.ini"
  launch "$dir/bad"
  sleep 1
  close "$dir/bad"
  no_error "$dir/bad"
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
  close "$dir/p"
  no_error "$dir/p"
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
  close "$dir/p"
  kill "$holder"; holder=
  ;;
recording)
  head -c $((3 * 8192)) /dev/urandom >"$dir/three.iq"
  export VELTRAX_SIM_IQ=$dir/three.iq
  unset VELTRAX_SIM_LOOP
  launch "$dir/p" -run
  wait_caption
  sleep 2   # the three transfers last 6 ms; the read has long ended
  for _ in 1 2 3; do
    "$xdrive" title "$win" >/dev/null || { echo "the window is gone"; exit 1; }
    kill -0 "$pid" 2>/dev/null || { echo "the program ended with the recording"; exit 1; }
    sleep 0.3
  done
  close "$dir/p"
  no_error "$dir/p"
  ;;
*) echo "unknown case $case"; exit 2 ;;
esac
echo "ended cleanly"
