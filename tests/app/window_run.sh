#!/usr/bin/env bash
# A scripted Trainyard run played headless and in a window gives the same game log (the front
# changes nothing in the game), and the window writes a screenshot of its last frame.
# Without a display it is skipped (status 77).
# Usage: window_run.sh PELK PROFILE INPUT WORK_DIR
set -uo pipefail
pelk=$1
profile=$2
input=$3
work=$4
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "no display: skipped"
  exit 77
fi
rm -rf "$work"
mkdir -p "$work/headless" "$work/window"
cp "$profile" "$work/headless/profile.prefs.json"
cp "$profile" "$work/window/profile.prefs.json"
common=(--scene run --seed 5 --frames 400 --offline --input "$input")

"$pelk" --headless "${common[@]}" --data-dir "$work/headless" 2>"$work/headless.log" || {
  echo "FAIL: the headless run failed"; cat "$work/headless.log"; exit 1; }
"$pelk" "${common[@]}" --data-dir "$work/window" --screenshot "$work/run.png" 2>"$work/window.log" || {
  echo "FAIL: the window run failed"; cat "$work/window.log"; exit 1; }

# The window's own lines (its screenshot) and the data directory's name are not the game's.
game_lines() { grep -v '^\[Log\] Window: ' "$1" | sed "s#$work/[a-z]*#DATA#g"; }
if ! diff <(game_lines "$work/headless.log") <(game_lines "$work/window.log") >"$work/diff.txt"; then
  echo "FAIL: the game logs differ between the fronts:"
  head -40 "$work/diff.txt"
  exit 1
fi
if ! grep -q 'JumpRight from rail 1 to rail 0' "$work/window.log"; then
  echo "FAIL: the scripted input did not steer the run in the window"
  exit 1
fi
if [ ! -s "$work/run.png" ] || [ "$(head -c 4 "$work/run.png" | tail -c 3)" != "PNG" ]; then
  echo "FAIL: no PNG screenshot at $work/run.png"
  exit 1
fi
echo "window run ok: $(grep -c . "$work/window.log") log lines alike, screenshot $(stat -c %s "$work/run.png") bytes"
