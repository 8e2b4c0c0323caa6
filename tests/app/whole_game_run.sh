#!/usr/bin/env bash
# The whole game from one input file, headless: the boot, a run to its death with the save-me
# offer, the wheel and the results, the shop with a character bought for gold, the language
# switched to German, a second run and the quit from the main menu. Three ways:
#   online   the local stand-in back end on the shipped ports answers from the start;
#   offline  nothing listens there: the catalogue and everything else come from the shipped copies;
#   failing  the stand-in loses every node but the last after a few requests; the requests go
#            on to the node that is left and nothing is lost.
# After each, the profile and device stores on disk are read back.
# Usage: whole_game_run.sh PELK PELK_BACKEND SOURCE_DIR WORK_DIR online|offline|failing
set -uo pipefail
. "$(dirname "$0")/standin.sh"
own_network "$@"
pelk=$1
standin=$2
source=$3
work=$4
mode=$5

rm -rf "$work"
mkdir -p "$work/data"
cp "$source/tests/fixtures/profile/whole_game.prefs.json" "$work/data/profile.prefs.json"

if [ "$mode" != offline ]; then
  # Calls need a session: the game signs in before its first calls go through.
  extra=(--sessions)
  [ "$mode" = failing ] && extra+=(--refuse-after 6)
  start_standin "$standin" "$work/standin.log" --seconds 60 "${extra[@]}"
fi

"$pelk" --headless --seed 13 --seconds 200 --data-dir "$work/data" \
  --input "$source/tests/fixtures/input/whole_game.txt" >"$work/pelk.log" 2>&1
status=$?
stop_standin

fail() {
  echo "FAIL ($mode): $1"
  echo "--- pelk"; cat "$work/pelk.log"
  [ -f "$work/standin.log" ] && { echo "--- stand-in"; cat "$work/standin.log"; }
  exit 1
}
[ "$status" -eq 0 ] || fail "pelk ended with status $status"

# The screens in the order the file plays them, whatever the back end did.
order=(
  "DisplayPanel MainMenu = True"
  "DisplayPanel GameHUD = True"
  "PlayerController: the run ended by"
  "DisplayPanel LifeRestoredPanel = True"
  "DisplayPanel DeathAnimPanel = True"
  "DisplayPanel WheelOfFortune = True"
  "WheelOfFortunePanel: the wheel stopped on"
  "DisplayPanel GameOverPanel = True"
  "Game over screen display count: 1"
  "DisplayPanel MainMenu = True"
  "DisplayPanel Shop = True"
  "OnItemPurchased called for item: Character_pelkline"
  "Character Purchased parameters"
  "DisplayPanel MainMenu = True"
  "DisplayPanel Language = True"
  "DisplayPanel Language = False"
  "DisplayPanel MainMenu = True"
  "Player controller setting character with charstring: char_pelkline"
  "DisplayPanel GameHUD = True"
  "PlayerController: the run ended by"
  "Game over screen display count: 2"
  "DisplayPanel MainMenu = True"
  "DisplayPanel MainMenu = False"
)
at=0
for want in "${order[@]}"; do
  line=$(tail -n +"$((at + 1))" "$work/pelk.log" | grep -n -F -m1 -- "$want" | cut -d: -f1)
  [ -n "$line" ] || fail "no \"$want\" after line $at of the log"
  at=$((at + line))
done
# The last line is the quit: the main menu hidden and nothing after it.
[ "$at" -eq "$(wc -l <"$work/pelk.log")" ] || fail "the game went on after the quit (line $at)"
grep -q "\[Exception\]" "$work/pelk.log" && fail "an exception was logged"

# The first run's account (the metrics block after its results): the rocket fired, coins
# picked up on the way and the flight past the end of the first world. Offline the seeded track
# is the same each time: the swipes ram an enemy and the run ends in another world.
first_run=$(grep -m1 -A8 "\[Metrics\] Runs parameters:" "$work/pelk.log")
value() { sed -n "s/^$1[[:space:]]*: //p" <<<"$first_run"; }
[ "$(value ActivePowerupsUsed)" = 1 ] || fail "the first run used no power-up"
[ "$(value Coins)" -gt 0 ] 2>/dev/null || fail "the first run picked up no coins"
[ "$(value Distance)" -gt 3000 ] 2>/dev/null || fail "the rocket did not carry the first run far"
if [ "$mode" = offline ]; then
  [ -n "$(value World)" ] && [ "$(value World)" != trainyard ] ||
    fail "the seeded first run should end beyond the first world, not in \"$(value World)\""
  grep -q "Checking for completion of achievement: enemies_rammed1, calculated progress = 0.1" \
    "$work/pelk.log" || fail "the seeded first run should ram one enemy"
fi

scores=$(grep -c "High score posted successfully" "$work/pelk.log")
case $mode in
  online | failing)
    grep -q "\[Connectivity\] Connection has come up." "$work/pelk.log" || fail "the link never came up"
    grep -q "CONNECTION: Found, calling cached store data." "$work/pelk.log" ||
      fail "the catalogue was not asked for once the link was up"
    grep -q "Minimum Client Version for platform 'android' is 1.0.0" "$work/pelk.log" ||
      fail "the version lookup was not answered"
    grep -q "^  DuskNetClient.Session.Simple.SimpleSignIn$" "$work/standin.log" ||
      fail "the game never signed in"
    grep -q "unable to restore session validity" "$work/pelk.log" && fail "the sign-in failed"
    grep -q "^  DuskNetClient.Store.Cache.GetStoreDataVersion$" "$work/standin.log" ||
      fail "the catalogue's version was not asked for"
    [ "$scores" -eq 2 ] || fail "both scores should reach the back end, $scores did"
    [ "$(grep -c "^  DuskNetClient.Leaderboards.Standard.SubmitScore$" "$work/standin.log")" -ge 2 ] ||
      fail "the stand-in did not get both scores"
    grep -q "Error posting high-score\|Uncaught WWW Error" "$work/pelk.log" && fail "a request was lost"
    ;;
  offline)
    grep -q "Could not get required client version from dusknet!" "$work/pelk.log" ||
      fail "the version lookup should fail offline"
    grep -q "\[Connectivity\] Connection has come up." "$work/pelk.log" && fail "the link came up offline"
    grep -q "SetStoreFrontData called with store fronts: 10" "$work/pelk.log" ||
      fail "the shipped catalogue was not installed"
    [ "$scores" -eq 0 ] || fail "no score can be posted offline"
    [ "$(grep -c "Error posting high-score" "$work/pelk.log")" -eq 2 ] ||
      fail "each score should fail to post with the network error"
    ;;
esac
if [ "$mode" = failing ]; then
  fault=$(grep -n "only 127.0.0.1:18082 answers" "$work/standin.log" | cut -d: -f1)
  [ -n "$fault" ] || fail "the stand-in never lost its nodes"
  tail -n +"$fault" "$work/standin.log" | grep -q "on port 1808[01]$" &&
    fail "a lost node answered after the fault"
  tail -n +"$fault" "$work/standin.log" | grep -q "^  DuskNetClient.Leaderboards.Standard.SubmitScore$" ||
    fail "no score reached the node that was left"
fi

# The stores on disk: the character bought with gold and worn, the wheel's token spent, two
# runs counted, German chosen on this device.
python3 - "$work/data" "$mode" <<'PY' || fail "the stores on disk do not hold the game's state"
import json, sys
data = sys.argv[1]
profile = json.load(open(f"{data}/profile.prefs.json"))
device = json.load(open(f"{data}/device.prefs.json"))
ints, strings = profile["int"], profile["string"]
checks = [
    (ints.get("UnlockedCharacter_pelkline") == 1, "pelkline is not owned"),
    (ints.get("RefundableCharactersGold") == 10000, "the character's 10000 gold is not recorded"),
    (ints.get("Gold", 0) >= 500000 - 10000 + ints.get("coins_collected_total", 0),
     "the coins picked up were not all kept"),
    (ints.get("Utility_Count_SuperStartRocket") == 0, "the rocket was not spent"),
    (ints.get("distance_highest", 0) > 3000, "the rocket's run is not the highest distance"),
    (json.loads(strings.get("ActiveCharacter", "{}")).get("Character") == "pelkline",
     "pelkline is not the active character"),
    (ints.get("WheelOfFortuneToken") == 0, "the wheel's token was not spent"),
    (ints.get("DeathsTotal") == 2 and ints.get("GameOverDisplayCount") == 2, "two runs not counted"),
    (ints.get("distance_highest", 0) > 0 and ints.get("distance_total", 0) >= ints["distance_highest"],
     "the distances were not kept"),
    (device["string"].get("GameLanguage") == "de", "German is not the device's language"),
]
if sys.argv[2] == "offline":
    # The wheel stops on the skull on the seeded run: the gold is the start, less the
    # character, plus the coins picked up; the one enemy rammed is counted.
    checks += [
        (ints.get("Gold", 0) == 500000 - 10000 + ints.get("coins_collected_total", 0),
         f"gold {ints.get('Gold')} is not the start less the character plus the coins collected"),
        (ints.get("enemies_rammed") == 1, "the enemy rammed is not counted"),
    ]
bad = [why for ok, why in checks if not ok]
for why in bad:
    print(why)
sys.exit(1 if bad else 0)
PY
echo "whole game run ($mode) ok: $(grep -c . "$work/pelk.log") log lines, high scores posted: $scores"
