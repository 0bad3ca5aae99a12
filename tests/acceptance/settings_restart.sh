#!/usr/bin/env bash
# The built program keeps a user's choices from one run to the next: in a run
# without a settings file the threshold bar, five switches and the explorer's
# contrast, squelch and strip span are changed with real clicks and the
# window is closed; the file then holds the new values. A second run from the
# same folder, closed untouched, writes back exactly the same file: every value
# came back into its control.
set -euo pipefail
source "$(dirname "$0")/../tools/end_to_end.sh"
exe=$1 xdrive=$2 sim=$3
e2e_begin "$sim"

launch "$dir/p"
sleep 1                                       # the window takes input
"$xdrive" click "$win" 140 143                # threshold groove, right of its knob
for at in "485 28" "415 88" "775 58" "625 163" "695 163"; do
  "$xdrive" click "$win" $at                  # Mode S, SLS, second 3K2, UVD only, THR on
done
open_explorer
"$xdrive" click "$explorer" 1085 420          # contrast groove, below its knob
"$xdrive" click "$explorer" 1141 420          # squelch groove, below its knob
"$xdrive" click "$explorer" 1053 560          # strip span groove, above its knob
sleep 0.5
close_cleanly "$win"
settings_values "$dir/p/veltrax.ini" >"$dir/first"

# key default: each of these must have left its default.
changed=0
while read -r key default; do
  value=$(awk -F= -v k="$key" '$1 == k { print $2 }' "$dir/first")
  echo "$key: $default -> $value"
  [ -n "$value" ] && [ "$value" != "$default" ] || changed=1
done <<'KEYS'
[sdr].threshold 20
[sdr].modes 1
[sdr].sls 0
[sdr].3k2 0
[sdr].uvdonly 0
[sdr].throff 0
[dadid].contrast 4
[dadid].threshold 12
[dadid].ytspan 8
KEYS
[ "$changed" -eq 0 ] || { echo "a click did not reach the settings file"; exit 1; }

cp "$dir/p/veltrax.ini" "$dir/saved.ini"
launch "$dir/p"
sleep 1
close_cleanly "$win"
if ! diff "$dir/saved.ini" "$dir/p/veltrax.ini"; then
  echo "the second run did not keep the values"; exit 1
fi
echo "$(grep -c = "$dir/saved.ini") keys kept across the restart"
