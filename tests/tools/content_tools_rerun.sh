#!/bin/sh
# The content tools write the shipped files byte for byte: run them on a copy
# of the resource folder and compare.
set -eu
source_dir="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$source_dir/content/Resources" "$work/Resources"
python3 "$source_dir/tools/make_levels.py" --out "$work/Resources" >/dev/null
python3 "$source_dir/tools/make_characters.py" --out "$work/Resources" >/dev/null
python3 "$source_dir/tools/make_adverts.py" --out "$work/Resources" >/dev/null
python3 "$source_dir/tools/make_art.py" --out "$work/Resources" >/dev/null
diff -r "$source_dir/content/Resources" "$work/Resources"
echo "content tools: the shipped files are what the tools write"
