#!/usr/bin/env bash
# Installs what is missing, builds everything (the optimised build that ./run.sh
# starts, and the sanitizer build), runs every test under the sanitizers (the
# window's tests on a virtual display, under xvfb-run), then builds the fuzz
# targets with clang and runs each for a few seconds on its seeds.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup
cmake --preset release >/dev/null
cmake --build --preset release
cmake --preset dev >/dev/null
cmake --build --preset dev
ctest --preset dev -LE window
xvfb-run -a -s "-screen 0 1280x720x24" ctest --preset dev -L window
scripts/fuzz
