#!/usr/bin/env bash
# Makes the demo's data directory: a copy of demo/, made once (default build/demo-data), with
# today's and tomorrow's demo items added where they are missing. A later run keeps everything
# the user changed in it. Prints the directory.
# Usage: scripts/demo_data.sh [data directory]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
data=${1:-$root/build/demo-data}
if [ ! -d "$data" ]; then
  rm -rf "$data.new"
  mkdir -p "$data.new"
  cp -R "$root/demo/." "$data.new"
  mv "$data.new" "$data"
fi
bash "$root/scripts/demo_schedule.sh" "$data"
echo "$data"
