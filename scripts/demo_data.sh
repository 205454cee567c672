#!/usr/bin/env bash
# Makes the demo's data directory: a copy of demo/ (demo-en/ under an English locale), made once
# (default build/demo-data, or build/demo-data-en), with today's and tomorrow's demo items added
# where they are missing. A later run keeps everything the user changed in it. Prints the
# directory.
# Usage: scripts/demo_data.sh [data directory]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
language=$(bash "$root/scripts/language.sh")
if [ "$language" = en ]; then source=$root/demo-en default=$root/build/demo-data-en
else source=$root/demo default=$root/build/demo-data; fi
data=${1:-$default}
if [ ! -d "$data" ]; then
  rm -rf "$data.new"
  mkdir -p "$data.new"
  cp -R "$source/." "$data.new"
  mv "$data.new" "$data"
fi
bash "$root/scripts/demo_schedule.sh" "$data" "$language"
echo "$data"
