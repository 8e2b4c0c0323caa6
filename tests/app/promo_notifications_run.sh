#!/usr/bin/env bash
# pelk against the local stand-in back end on the shipped ports, paced to real time so that the
# replies arrive while the game plays, on a profile whose game-over panel has been shown twice,
# along the loop from the main menu through a run and its results back to the menu, then the
# shop and back, and the quit:
#   the boot reads the cross-promotion document and the bundle manifest;
#   the main menu's first visit loads the promotion bundle;
#   the results are the panel's third display, which schedules the reminders on the device;
#   the return from the shop is the second decision, which shows the promotion, and a tap on
#   its "Download" button opens the address;
#   Escape on the main menu quits, and the quit saves the pending reminders.
# Bounded in wall time: pelk is interrupted (and fails) if it has not quit by then, and the
# stand-in stops by itself. Where the system allows, the run has a network of its own.
# Usage: promo_notifications_run.sh PELK PELK_BACKEND SOURCE_DIR WORK_DIR
set -uo pipefail
. "$(dirname "$0")/standin.sh"
own_network "$@"
pelk=$1
standin=$2
source=$3
work=$4

rm -rf "$work"
mkdir -p "$work/data"
cp "$source/tests/fixtures/profile/third_game_over.prefs.json" "$work/data/profile.prefs.json"

start_standin "$standin" "$work/standin.log" --seconds 100

timeout -s INT 80 "$pelk" --headless --seed 5 --data-dir "$work/data" \
  --input "$source/tests/fixtures/input/promo_notifications_run.txt" >"$work/pelk.log" 2>&1
status=$?
stop_standin

log=$work/pelk.log
# To stderr, so that a failure inside $(...) still shows.
fail() {
  {
    echo "FAIL: $1"
    echo "--- pelk"; cat "$log"
    echo "--- stand-in"; cat "$work/standin.log"
  } >&2
  exit 1
}
[ "$status" -ne 124 ] || fail "pelk did not quit within 80 s: the script stopped short"
[ "$status" -eq 0 ] || fail "pelk should quit from the main menu with status 0, not $status"

# The number of the first line at or after line $1 that holds the text $2, or nothing.
find_from() {
  local found
  found=$(tail -n +"$1" "$log" | grep -n -F -m1 -- "$2" | cut -d: -f1)
  [ -n "$found" ] && echo $(($1 + found - 1))
}
# Like find_from, but fails when the text is not there.
need_from() {
  local found
  found=$(find_from "$1" "$2") || fail "no \"$2\" after line $1 of the log"
  echo "$found"
}
count() { grep -c -F -- "$1" "$log"; }

# The boot: the document and the manifest, both before the main menu's first visit.
menu=$(need_from 1 "[UI]DisplayPanel MainMenu = True") || exit 1
for want in "[CrossPromoPopup]Success!" \
  "BundleLoader: loaded the manifest of http://127.0.0.1:18080/bundles"; do
  at=$(need_from 1 "$want") || exit 1
  [ "$at" -lt "$menu" ] || fail "\"$want\" came after the main menu's first visit"
done

# The first visit: its decision is not due yet (the interstitial's path), and the bundle it asks
# for is loaded and checked while the run plays, before the results.
at=$(need_from "$menu" "Old Cross-Promo not shown") || exit 1
play=$(need_from "$menu" "[UI]DisplayPanel Loading = True") || exit 1
[ "$at" -lt "$play" ] || fail "the first visit made no decision before Play"
at=$(need_from "$menu" "[CrossPromoPopup]PromoPopup was loaded successfully in ") || exit 1
sed -n "${at}p" "$log" | grep -q "loaded successfully in [0-9.]* seconds$" ||
  fail "the load time is not in seconds: $(sed -n "${at}p" "$log")"
at=$(need_from "$at" "[CrossPromoPopup]Bundle load complete, ready to show? True") || exit 1

# The results, the panel's third display: one line per reminder, each followed by the device
# stand-in's line for the same id, before the results close.
shown=$(need_from "$at" "Game over screen display count: 3") || exit 1
closed=$(need_from "$shown" "[UI]DisplayPanel GameOverPanel = False") || exit 1
reminders=$(sed -n "${shown},${closed}p" "$log" | awk '
  /\[NotificationMgr\] Creating local notification ID:/ {
    id = $0; sub(/.*ID:/, "", id); sub(/ .*/, "", id)
    if ((getline next_line) <= 0 || index(next_line, "LocalNotifications: scheduled " id " in ") == 0) {
      print "unpaired " id; bad = 1; exit 1
    }
    ids = ids " " id; n++
  }
  END { if (bad) exit 1; print n + 0 ":" ids }') || fail "a reminder without the device's line: $reminders"
made=${reminders%%:*}
ids=" ${reminders#*:} "
for id in 1 2 3 101; do
  [[ "$ids" == *" $id "* ]] || fail "no reminder $id among the ones made:$ids"
done
[ "$(count "[NotificationMgr] Creating local notification ID:")" -eq "$made" ] ||
  fail "reminders were made outside the third display"
[ "$(count "LocalNotifications: scheduled ")" -eq "$made" ] ||
  fail "the device stand-in scheduled other reminders than the $made made"

# Back on the main menu: the return from the results is no decision; the shop and back is the
# second, which shows the promotion, and its "Download" button opens the address once.
back=$(need_from "$closed" "[UI]DisplayPanel MainMenu = True") || exit 1
shop=$(need_from "$back" "[UI]DisplayPanel Shop = True") || exit 1
again=$(need_from "$shop" "[UI]DisplayPanel MainMenu = True") || exit 1
decision=$(need_from "$again" "MainMenu.PostFadeInterstitial called.") || exit 1
opened=$(need_from "$decision" "Platform: opening https://example.org/pelk-promo") || exit 1
[ "$(count "MainMenu.PostFadeInterstitial called.")" -eq 2 ] || fail "not two decisions"
[ "$(count "Old Cross-Promo not shown")" -eq 1 ] || fail "the second decision did not show the promotion"
[ "$(count "Platform: opening")" -eq 1 ] || fail "an address was opened more than once"

# The quit from the main menu saves the reminders made; nothing comes after it.
quit=$(need_from "$opened" "[UI]DisplayPanel MainMenu = False") || exit 1
saved=$(need_from "$quit" "[NotificationMgr] Saved $made notifications") || exit 1
[ "$saved" -eq "$(wc -l <"$log")" ] || fail "the game went on after the quit (line $saved)"

grep -q -F "[CrossPromoPopup]PopupInstance loaded failed validation checks." "$log" &&
  fail "the promotion failed its checks"
grep -q "\[Exception\]" "$log" && fail "an exception was logged"

# The stand-in: the manifest, the document and the promotion bundle, each asked for once.
for want in "GET /bundles/manifest.json on port 18080" \
  "  DuskNetClient.StaticDataAPI.Core.GetStaticDocumentRequest" \
  "GET /bundles/promo_pelk on port 18080"; do
  [ "$(grep -c -x -F -- "$want" "$work/standin.log")" -eq 1 ] ||
    fail "the stand-in did not get \"$want\" once"
done
echo "promotion and notifications run ok: $made reminders"
