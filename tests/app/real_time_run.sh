#!/usr/bin/env bash
# pelk with no frame budget plays in real time until interrupted: over four
# seconds of wall time after its first progress line (the test build's scene
# "run" prints one a second of play), a run makes at most 60 frames a second
# and a bounded number of log lines, and an interrupt quits it cleanly. The
# window starts at the first progress line, so a slow boot on a loaded machine
# does not count against the run.
# Usage: real_time_run.sh PELK DATA_DIR
set -uo pipefail
pelk=$1
data=$2
rm -rf "$data"
log=$(mktemp)
trap 'rm -f "$log"' EXIT

frame_now() { grep -o 'Frame [0-9]*:' "$log" | tail -1 | tr -dc '0-9'; }

"$pelk" --scene run --data-dir "$data" 2>"$log" &
pid=$!
first=""
for _ in $(seq 400); do
  first=$(frame_now)
  [ -n "$first" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$first" ]; then
  kill -INT "$pid" 2>/dev/null
  wait "$pid"
  echo "FAIL: no progress line within forty seconds"
  cat "$log"
  exit 1
fi
lines_before=$(wc -l <"$log")
sleep 4
kill -INT "$pid"
wait "$pid"
status=$?

last=$(frame_now)
made=$((last - first))
lines=$(($(wc -l <"$log") - lines_before))
echo "exit status $status, progress lines from frame $first to $last ($made frames), $lines log lines"
if [ "$status" -ne 130 ]; then
  echo "FAIL: an interrupt should end the run with status 130"
  exit 1
fi
# Four seconds at 60 frames a second, give or take the second between progress lines.
if [ "$made" -lt 120 ] || [ "$made" -gt 300 ]; then
  echo "FAIL: four seconds of real time should make between 120 and 300 frames"
  cat "$log"
  exit 1
fi
if [ "$lines" -gt 200 ]; then
  echo "FAIL: too many log lines for four seconds"
  exit 1
fi
echo "real-time run ok"
