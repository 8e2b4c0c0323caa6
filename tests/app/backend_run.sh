#!/usr/bin/env bash
# pelk with the shipped netter definitions asks the back end for its version and the generic
# configuration at start. Online, the local stand-in on the shipped ports answers both; offline
# (nothing listening) every attempt is refused and the game plays on. Bounded: the stand-in stops
# by itself, pelk is interrupted after a few seconds.
# Usage: backend_run.sh PELK PELK_BACKEND SOURCE_DIR WORK_DIR online|offline
set -uo pipefail
. "$(dirname "$0")/standin.sh"
own_network "$@"
pelk=$1
standin=$2
source=$3
work=$4
mode=$5

rm -rf "$work"
mkdir -p "$work/content/Resources" "$work/content/Scenes"
cp "$source/content/Resources/DuskNetterDefinitions.json" "$source/content/Resources/BuildSettings.json" \
  "$work/content/Resources/"
cat >"$work/content/Scenes/backend.json" <<'SCENE'
{"$objects": [{"name": "GenericConfig", "components": [{"$class": "CR1GenericConfig"}]}]}
SCENE

[ "$mode" = online ] && start_standin "$standin" "$work/standin.log" --seconds 20

"$pelk" --content "$work/content" --scene backend --data-dir "$work/data" 2>"$work/pelk.log" &
pid=$!
sleep 3
kill -INT "$pid"
wait "$pid"
status=$?
stop_standin

fail() {
  echo "FAIL: $1"
  echo "--- pelk"; cat "$work/pelk.log"
  [ -f "$work/standin.log" ] && { echo "--- stand-in"; cat "$work/standin.log"; }
  exit 1
}
[ "$status" -eq 130 ] || fail "pelk should end on the interrupt with status 130, not $status"
grep -q "Initialization complete, DuskNetter count = 1" "$work/pelk.log" || fail "no netter manager"
if [ "$mode" = online ]; then
  grep -q "GET /required-client-version/android on port 1808[0-2]" "$work/standin.log" ||
    fail "the version lookup did not reach the stand-in"
  grep -q "POST /api on port 1808[0-2]" "$work/standin.log" ||
    fail "the generic configuration request did not reach the stand-in"
  grep -q "Minimum Client Version for platform 'android' is 1.0.0" "$work/pelk.log" ||
    fail "the version lookup was not answered"
  grep -q "Could not get generic config" "$work/pelk.log" && fail "the configuration was not answered"
else
  grep -q "Could not get required client version from dusknet!" "$work/pelk.log" ||
    fail "the version lookup should fail offline"
  grep -q "Could not get generic config from server" "$work/pelk.log" ||
    fail "the configuration request should hear back with the network error"
fi
echo "backend run ($mode) ok"
