# shellcheck shell=bash
# Sourced by the scripts that play pelk against the local stand-in back end executable.
#   start_standin EXECUTABLE LOG [FLAGS...]   starts it, waits (at most 5 s) for its banner
#   stop_standin                              stops it, if one was started
standin_pid=

start_standin() {
  local executable=$1 log=$2
  shift 2
  "$executable" "$@" >"$log" 2>&1 &
  standin_pid=$!
  for _ in $(seq 50); do
    grep -q "local stand-in" "$log" 2>/dev/null && break
    sleep 0.1
  done
}

stop_standin() {
  if [ -n "$standin_pid" ]; then
    kill -TERM "$standin_pid" 2>/dev/null
    wait "$standin_pid" 2>/dev/null
  fi
}
