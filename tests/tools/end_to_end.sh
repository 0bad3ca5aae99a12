# Sourced by the end-to-end scripts: the built program launched from a folder
# of its own, its windows, its TCP feed and its end. The scripts set exe and
# xdrive (and export VELTRAX_RTLSDR_LIB) before they use these.

# e2e_begin SIM
#   The receiver library SIM for the program, a temporary folder in dir, the
#   EXIT trap that ends everything again, and an X server of the script's own.
e2e_begin() {
  export VELTRAX_RTLSDR_LIB=$1
  dir=$(mktemp -d)
  trap e2e_cleanup EXIT
  own_display
}

# own_display
#   Starts an X server of this script's own (Xvfb on the first free display
#   number) and points DISPLAY at it, so that real clicks land on this script's
#   windows whatever else runs beside it. e2e_cleanup stops it.
own_display() {
  command -v Xvfb >/dev/null || { echo "no Xvfb: skipped"; exit 77; }
  local fifo
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 9 -screen 0 2560x1600x24 -nolisten tcp 9>"$fifo" </dev/null >/dev/null 2>&1 &
  xvfb_pid=$!
  local number
  read -r -t 20 number <"$fifo" || true
  rm -f "$fifo"
  [ -n "$number" ] || { echo "Xvfb did not start"; exit 1; }
  export DISPLAY=:$number
}

# e2e_cleanup: the EXIT trap of the scripts; ends what they started (the
# program, a port holder, a feed reader, the X server) and keeps their exit code.
e2e_cleanup() {
  local rc=$?
  set +e
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
  [ -n "${holder:-}" ] && kill "$holder" 2>/dev/null
  [ -n "${reader:-}" ] && kill "$reader" 2>/dev/null
  [ -n "${watcher:-}" ] && kill "$watcher" 2>/dev/null
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
  [ -n "${dir:-}" ] && rm -rf "$dir"
  exit "$rc"
}

# launch FOLDER ARGS...
#   The program copied into FOLDER (its settings and logs go next to the
#   executable) and started there with ARGS, stderr into FOLDER/stderr. Sets
#   pid, win (the main window) and run_dir.
launch() {
  run_dir=$1; shift
  mkdir -p "$run_dir"
  cp "$exe" "$run_dir/veltrax"
  "$run_dir/veltrax" "$@" 2>"$run_dir/stderr" &
  pid=$!
  win=$("$xdrive" wait-title "veltrax - " 15000 "$pid") || { cat "$run_dir/stderr"; exit 1; }
}

# wait_started: START has opened the simulated receiver (the caption shows
# it) within 15 s.
wait_started() {
  for _ in $(seq 150); do
    case "$("$xdrive" title "$win")" in *" - Rafael R820T - Veltrax - Simulated RTL2832U") return 0 ;; esac
    sleep 0.1
  done
  echo "START did not open the receiver: $("$xdrive" title "$win")"; exit 1
}

# open_explorer
#   Clicks "DADID >>" (757, 499, 63 x 21) until the explorer shows and sets
#   explorer to its window. A click before the window takes input is lost; a
#   second one once the explorer shows would close it again.
open_explorer() {
  explorer=
  for _ in 1 2 3 4 5; do
    sleep 1
    explorer=$("$xdrive" wait-title "veltrax - Signals-in-space" 100 "$pid" 2>/dev/null) && return 0
    "$xdrive" click "$win" 788 509
    explorer=$("$xdrive" wait-title "veltrax - Signals-in-space" 3000 "$pid" 2>/dev/null) && return 0
  done
  echo "the explorer did not open"; exit 1
}

# settings_values FILE: the settings as sorted "section.key=value" lines.
settings_values() {
  awk '/^\[/ { s = tolower($0); next } /=/ { print s "." $0 }' "$1" | sort
}

# connect_feed PID STDERR_FILE
#   Waits (20 s at most) until process PID itself listens on port 31003 (another
#   program on the port would make START fail, and its lines are not ours), then
#   opens the feed on file descriptor 3 and keeps it: a probe that closed again
#   could be seen after it, and the window would forget the client.
#   Exits 77 when the port was taken meanwhile, 1 on any other failure.
connect_feed() {
  local pid=$1 stderr_file=$2 listening=
  for _ in $(seq 200); do
    if ss -Hltnp "sport = :31003" 2>/dev/null | grep -q "pid=$pid,"; then listening=1; break; fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$listening" ]; then
    cat "$stderr_file"
    if grep -q "31003.*already in use" "$stderr_file"; then echo "port 31003 was taken meanwhile: skipped"; exit 77; fi
    echo "the program did not listen on port 31003 within 20 s"; exit 1
  fi
  { exec 3<>/dev/tcp/127.0.0.1/31003; } 2>/dev/null || { echo "cannot connect to port 31003"; exit 1; }
}

# complete_lines FILE: the lines of FILE that end with their line break (the
# last one may still have been under way when the feed was cut).
complete_lines() {
  head -n "$(tr -cd '\n' <"$1" | wc -c)" "$1"
}

# port_taken: true when some program listens on port 31003.
port_taken() { ss -Hltn "sport = :31003" 2>/dev/null | grep -q .; }

# close_window WINDOW
#   Closes the window as its close box does and expects the program to end
#   (wait_exit).
close_window() {
  "$xdrive" close "$1"
  wait_exit
}

# wait_exit
#   Expects the program ($pid) to end within 10 s with exit code 0. Clears pid
#   (the EXIT trap then has nothing to kill), closes the feed and shows the
#   program's stderr.
wait_exit() {
  local rc=0
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then cat "${run_dir:-$dir}/stderr"; echo "still running 10 s after the close"; exit 1; fi
  wait "$pid" || rc=$?
  pid=
  { exec 3<&-; } 2>/dev/null || true
  cat "${run_dir:-$dir}/stderr"
  [ "$rc" -eq 0 ] || { echo "exit code $rc"; exit 1; }
}

# no_error_reported: nothing reached the error report in this run.
no_error_reported() {
  if grep -q "veltrax: error" "${run_dir:-$dir}/stderr"; then echo "an error was reported"; exit 1; fi
}

# close_cleanly WINDOW: close_window, and no error report.
close_cleanly() {
  close_window "$1"
  no_error_reported
}
