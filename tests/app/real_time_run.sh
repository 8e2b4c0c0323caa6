#!/usr/bin/env bash
# pelk with no frame budget plays in real time until interrupted: over four
# seconds of wall time a run (the test build's scene "run") makes at most 240 frames (60 a second)
# and a bounded number of log lines, and an interrupt quits it cleanly. The
# lower bound only asks for one progress line (a second of play), since a
# loaded machine may spend much of the window booting.
# Usage: real_time_run.sh PELK DATA_DIR
set -uo pipefail
pelk=$1
data=$2
rm -rf "$data"
log=$(mktemp)
trap 'rm -f "$log"' EXIT

"$pelk" --scene run --data-dir "$data" 2>"$log" &
pid=$!
sleep 4
kill -INT "$pid"
wait "$pid"
status=$?

last=$(grep -o 'Frame [0-9]*:' "$log" | tail -1 | tr -dc '0-9')
lines=$(wc -l <"$log")
echo "exit status $status, last progress line at frame ${last:-none}, $lines log lines"
if [ "$status" -ne 130 ]; then
  echo "FAIL: an interrupt should end the run with status 130"
  exit 1
fi
if [ -z "$last" ] || [ "$last" -lt 59 ] || [ "$last" -gt 240 ]; then
  echo "FAIL: four seconds of real time should make between 60 and 240 frames"
  cat "$log"
  exit 1
fi
if [ "$lines" -gt 200 ]; then
  echo "FAIL: too many log lines for four seconds"
  exit 1
fi
echo "real-time run ok"
