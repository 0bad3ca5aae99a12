#!/usr/bin/env bash
# Fails when a file of the core library includes a Qt header.
set -euo pipefail
list=$1
bad=0
while IFS= read -r f; do
  [ -n "$f" ] || continue
  if grep -nE '^\s*#\s*include\s*[<"]Q[A-Za-z]*' "$f"; then
    echo "core file includes Qt: $f"
    bad=1
  fi
done < "$list"
[ "$(grep -c . "$list")" -gt 0 ] || { echo "no core files listed"; exit 1; }
exit $bad
