#!/usr/bin/env bash
# The whole game from its input file, offline, played headless and in a window: both fronts
# write the same game log (the window's own lines and the data directory's name aside).
# Without a display it is skipped (status 77).
# Usage: window_whole_game.sh PELK SOURCE_DIR WORK_DIR
set -uo pipefail
pelk=$1
source=$2
work=$3
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "no display: skipped"
  exit 77
fi
rm -rf "$work"
mkdir -p "$work/headless" "$work/window"
for front in headless window; do
  cp "$source/tests/fixtures/profile/whole_game.prefs.json" "$work/$front/profile.prefs.json"
done
common=(--offline --seed 13 --seconds 200 --input "$source/tests/fixtures/input/whole_game.txt")

"$pelk" --headless "${common[@]}" --data-dir "$work/headless" >"$work/headless.log" 2>&1 || {
  echo "FAIL: the headless run failed"; cat "$work/headless.log"; exit 1; }
"$pelk" "${common[@]}" --data-dir "$work/window" >"$work/window.log" 2>&1 || {
  echo "FAIL: the window run failed"; cat "$work/window.log"; exit 1; }

game_lines() { grep -v '^\[Log\] Window: ' "$1" | sed "s#$work/[a-z]*#DATA#g"; }
if ! diff <(game_lines "$work/headless.log") <(game_lines "$work/window.log") >"$work/diff.txt"; then
  echo "FAIL: the game logs differ between the fronts:"
  head -40 "$work/diff.txt"
  exit 1
fi
grep -q "OnItemPurchased called for item: Character_pelkline" "$work/window.log" || {
  echo "FAIL: the input file did not reach the shop in the window"; exit 1; }
echo "window whole game ok: $(grep -c . "$work/window.log") log lines alike"
