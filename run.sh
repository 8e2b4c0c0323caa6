#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it in a window (headless,
# with a one-line note, when there is no display). Arguments go to the game.
# The game runs in the caller's folder, so relative paths (--input, --content,
# --data-dir) mean what they mean to the caller; only the build happens in the
# repository.
set -euo pipefail
repo="$(cd "$(dirname "$0")" && pwd)"
(
  cd "$repo"
  scripts/setup
  cmake --preset release >/dev/null
  cmake --build --preset release
)
exec "$repo/build/release/app/pelk" "$@"
