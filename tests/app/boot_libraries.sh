#!/usr/bin/env bash
# A headless start maps neither the window front's libraries (SDL2, OpenGL, the sound and
# display systems under them) nor libcurl and libcrypto: the window front is a module loaded
# for a window, libcurl is loaded on the first transfer, libcrypto on the first digest or strong
# random draw. Each costs a start a large share of its time.
# Usage: boot_libraries.sh PELK WORK_DIR
set -uo pipefail
pelk=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
LD_DEBUG=files LD_DEBUG_OUTPUT="$work/loader" "$pelk" --headless --frames 1 --quiet \
  --data-dir "$work/data" >"$work/run.log" 2>&1 || {
  echo "FAIL: pelk --headless --frames 1 failed"; cat "$work/run.log"; exit 1; }
loaded=$(cat "$work"/loader.* 2>/dev/null | grep -o 'file=[^ ]*' | sort -u)
if [ -z "$loaded" ]; then
  echo "FAIL: the loader wrote no list of the files it mapped"
  exit 1
fi
unwanted=$(grep -E 'libSDL2|libGL|libOpenGL|libX11|libwayland|libpulse|libasound|libcurl|libcrypto|pelk_window' <<<"$loaded")
if [ -n "$unwanted" ]; then
  echo "FAIL: a headless start maps what only a window, a transfer or a digest needs:"
  echo "$unwanted"
  exit 1
fi
echo "headless start maps $(wc -l <<<"$loaded") libraries, none of the window's, libcurl or libcrypto"
