#!/usr/bin/env bash
# Idle terminal output of the menu with the second hand off and on: runs bench/idle_cost.sh on
# demo/ twice, with a copy of the demo configuration that differs only in TM_SECON.
# Usage: bench/idle_clock_cost.sh [seconds] (default 20). Targets: under 40 bytes/s with the
# second hand off, under 100 with it on.
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${1:-20}
trap 'rm -f demo/KV_IDLE.DAT' EXIT
for secon in OFF ON; do
  sed -e "s/^TM_SECON *=.*/TM_SECON = $secon/" demo/KV_DATA.DAT > demo/KV_IDLE.DAT
  echo "TM_SECON = $secon:"
  KORVEX="build/korvex KV_IDLE.DAT" bash bench/idle_cost.sh "$secs" | grep '^korvex'
done
