# shellcheck shell=bash
# Sourced by the scripts that play pelk against the local stand-in back end executable.
#   own_network "$@"                          runs the calling script again in a network of its
#                                             own (see below), where the system allows one
#   start_standin EXECUTABLE LOG [FLAGS...]   starts it, waits (at most 5 s) for its banner
#   stop_standin                              stops it, if one was started
standin_pid=

# The stand-in holds the shipped ports on 127.0.0.1. The ctest lock keeps one such run at a
# time in one build tree, but runs from other build trees on the same machine can meet each
# other's stand-ins there. In a network namespace of its own (a user namespace, so no
# privilege is needed) the loopback host and its ports belong to this run alone. Where the
# system allows no such namespace, the script runs as it is.
own_network() {
  [ -n "${PELK_OWN_NETWORK:-}" ] && return 0
  command -v unshare >/dev/null && command -v ip >/dev/null || return 0
  unshare --user --map-root-user --net ip link set lo up 2>/dev/null || return 0
  PELK_OWN_NETWORK=1 exec unshare --user --map-root-user --net -- \
    bash -c 'ip link set lo up && exec "$@"' own_network "$0" "$@"
}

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
