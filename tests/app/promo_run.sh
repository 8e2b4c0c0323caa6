#!/usr/bin/env bash
# pelk against the local stand-in back end on the shipped ports, paced to real time so that the
# replies arrive while the game plays: the boot reads the cross-promotion document and the
# bundle manifest, the main menu's first visit loads the promotion bundle, the shop and back
# shows the promotion at the second decision, and a tap on its "Download" button opens the
# address. Bounded: the stand-in stops by itself, pelk is interrupted.
# Usage: promo_run.sh PELK PELK_BACKEND SOURCE_DIR WORK_DIR
set -uo pipefail
pelk=$1
standin=$2
source=$3
work=$4

rm -rf "$work"
mkdir -p "$work/data"
cp "$source/tests/fixtures/profile/no_tutorial.prefs.json" "$work/data/profile.prefs.json"

. "$(dirname "$0")/standin.sh"
start_standin "$standin" "$work/standin.log" --seconds 40

"$pelk" --headless --seed 5 --data-dir "$work/data" \
  --input "$source/tests/fixtures/input/promo_run.txt" 2>"$work/pelk.log" &
pid=$!
# Until the address was opened, at most 30 s.
for _ in $(seq 300); do
  grep -q "Platform: opening" "$work/pelk.log" 2>/dev/null && break
  sleep 0.1
done
sleep 0.5
kill -INT "$pid"
wait "$pid"
status=$?
stop_standin

fail() {
  echo "FAIL: $1"
  echo "--- pelk"; cat "$work/pelk.log"
  echo "--- stand-in"; cat "$work/standin.log"
  exit 1
}
[ "$status" -eq 130 ] || fail "pelk should end on the interrupt with status 130, not $status"
grep -q "GET /bundles/manifest.json on port 18080" "$work/standin.log" ||
  fail "the bundle manifest was not asked for"
grep -q "GET /bundles/promo_pelk on port 18080" "$work/standin.log" ||
  fail "the promotion bundle was not asked for"
# The lines in their order, one per line of the pattern.
expected=(
  "BundleLoader: loaded the manifest of http://127.0.0.1:18080/bundles"
  "[CrossPromoPopup]Success!"
  "[UI]DisplayPanel MainMenu = True"
  "[CrossPromoPopup]PromoPopup was loaded successfully in "
  "[CrossPromoPopup]Bundle load complete, ready to show? True"
  "[UI]DisplayPanel Shop = True"
  "[UI]DisplayPanel MainMenu = True"
  "Platform: opening https://example.org/pelk-promo"
)
at=0
for line in "${expected[@]}"; do
  next=$(tail -n +"$((at + 1))" "$work/pelk.log" | grep -n -F -m1 -- "$line" | cut -d: -f1)
  [ -n "$next" ] || fail "missing, or out of order: $line"
  at=$((at + next))
done
grep -q "PromoPopup was loaded successfully in [0-9.]* seconds" "$work/pelk.log" ||
  fail "the load time is not in seconds"
[ "$(grep -c -F "Platform: opening" "$work/pelk.log")" -eq 1 ] || fail "the address opened more than once"
grep -q -F "[CrossPromoPopup]PopupInstance loaded failed validation checks." "$work/pelk.log" &&
  fail "the promotion failed its checks"
echo "promotion run ok"
