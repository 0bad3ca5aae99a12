# Sourced by the end-to-end scripts: the program's TCP feed and its end.
#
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

# close_cleanly WINDOW
#   Closes the window as its close box does and expects the program ($pid) to
#   end within 10 s with exit code 0 and no error report in "$dir/stderr".
#   Clears pid (the EXIT trap then has nothing to kill) and closes the feed.
close_cleanly() {
  local win=$1 rc=0
  "$xdrive" close "$win"
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then echo "still running 10 s after the close"; exit 1; fi
  wait "$pid" || rc=$?
  pid=
  exec 3<&- 2>/dev/null || true
  cat "$dir/stderr"
  [ "$rc" -eq 0 ] || { echo "exit code $rc"; exit 1; }
  if grep -q "veltrax: error" "$dir/stderr"; then echo "an error was reported"; exit 1; fi
}
