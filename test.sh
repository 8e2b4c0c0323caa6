#!/usr/bin/env bash
# Installs what is missing, builds everything with the sanitizers and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup
cmake --preset dev >/dev/null
cmake --build --preset dev
ctest --preset dev
# The optimised build is what ./run.sh starts; it must build warning-free too.
cmake --preset release >/dev/null
cmake --build --preset release
