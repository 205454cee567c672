#!/usr/bin/env bash
# Idle cost of the terminal frontend: runs korvex on demo/ in a tmux pane for a while without
# touching it, then reports the CPU time it used (from /proc/PID/stat) and the bytes it wrote to
# the terminal (through script). The same for calcurse, an ordinary full-screen terminal program,
# as the figure to compare with.
# Usage: bench/idle_cost.sh [seconds] (default 20). Needs tmux and script; calcurse optional.
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${1:-20}
korvex=${KORVEX:-build/korvex}
tick=$(getconf CLK_TCK)
work=$(mktemp -d)
trap 'tmux -L kvidle kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

measure() {  # name, directory, command...
  local name=$1 dir=$2
  shift 2
  tmux -L kvidle kill-server 2>/dev/null || true
  tmux -L kvidle new-session -d -x 100 -y 30 \
    "cd '$dir' && TERM=xterm-256color script -q -f -c '$*' '$work/$name.out' >/dev/null; sleep 5"
  local pid=""
  for _ in $(seq 50); do
    pid=$(pgrep -n -f "^$1\$|^$*\$" 2>/dev/null || true)
    [ -n "$pid" ] && break
    sleep 0.1
  done
  if [ -z "$pid" ]; then echo "$name: did not start"; return; fi
  sleep 2  # start-up and the first frame are not idle
  local bytes0 t0
  bytes0=$(stat -c %s "$work/$name.out")
  t0=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  sleep "$secs"
  local t1 bytes1
  t1=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  bytes1=$(stat -c %s "$work/$name.out")
  local cpu_ms=$(( (t1 - t0) * 1000 / tick ))
  awk -v n="$name" -v ms="$cpu_ms" -v s="$secs" -v b=$((bytes1 - bytes0)) \
    'BEGIN { printf "%-9s idle %ds: CPU %d ms (%.2f%% of a core), %d bytes to the terminal (%.0f B/s)\n", n, s, ms, ms / (s * 10.0), b, b / s }'
  kill "$pid" 2>/dev/null || true
}

measure korvex "$PWD/demo" "$PWD/$korvex"
if command -v calcurse >/dev/null; then
  mkdir -p "$work/calcurse"
  measure calcurse "$work" "calcurse -D $work/calcurse"
else
  echo "calcurse: not installed"
fi
