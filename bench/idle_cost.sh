#!/usr/bin/env bash
# Idle cost of the terminal frontend: runs korvex on demo/ in a tmux pane for a while without
# touching it, then reports the CPU time it used (every thread, from /proc/PID/task/*/schedstat)
# and the bytes it wrote to the terminal (through script). With KORVEX_BENCH_PEER set to a
# command line, that full-screen program is measured the same way beside it, in an empty
# directory of its own ({dir} in the command stands for that directory); without it only korvex.
# Usage: [KORVEX_BENCH_PEER="COMMAND"] bench/idle_cost.sh [seconds] (default 20). Needs tmux and script.
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${1:-20}
korvex=${KORVEX:-build/korvex}
peer=${KORVEX_BENCH_PEER:-}
work=$(mktemp -d)
# Each program gets a tmux server of its own: a server that is still going away when the next one
# starts on the same socket fails the start.
trap 'for s in korvex peer; do tmux -L "kvidle-$$-$s" kill-server 2>/dev/null || true; done; rm -rf "$work"' EXIT

descendants() {  # pid: every process below it
  local p
  for p in $(pgrep -P "$1" 2>/dev/null || true); do
    echo "$p"
    descendants "$p"
  done
}

cpu_ns() {  # pids: the run time of all their threads (a process that ends meanwhile takes its time along)
  local p
  for p in "$@"; do cat /proc/"$p"/task/*/schedstat 2>/dev/null || true; done | awk '{ s += $1 } END { printf "%d\n", s }'
}

measure() {  # name, directory, command line (run by sh in that directory)
  local name=$1 dir=$2 command=$3
  local server="kvidle-$$-$name"
  printf 'cd "%s" || exit 1\n%s\n' "$dir" "$command" > "$work/$name.sh"
  tmux -L "$server" new-session -d -x 100 -y 30 \
    "TERM=xterm-256color script -q -f -c 'sh $work/$name.sh' '$work/$name.out' >/dev/null; sleep 5"
  # What is measured is everything script runs (the shell of the command line and what it starts),
  # not script's own copying of the bytes.
  local recorder="" pids=""
  for _ in $(seq 50); do
    recorder=$(pgrep -x -P "$(tmux -L "$server" display -p '#{pane_pid}')" script 2>/dev/null || true)
    [ -n "$recorder" ] && pids=$(descendants "$recorder")
    [ -n "$pids" ] && break
    sleep 0.1
  done
  if [ -z "$pids" ]; then echo "$name: did not start"; return; fi
  sleep 2  # start-up and the first frame are not idle
  local bytes0 t0
  pids=$(descendants "$recorder")
  bytes0=$(stat -c %s "$work/$name.out")
  # shellcheck disable=SC2086
  t0=$(cpu_ns $pids)
  sleep "$secs"
  local t1 bytes1
  pids=$(descendants "$recorder")
  # shellcheck disable=SC2086
  t1=$(cpu_ns $pids)
  bytes1=$(stat -c %s "$work/$name.out")
  awk -v n="$name" -v ns=$((t1 - t0)) -v s="$secs" -v b=$((bytes1 - bytes0)) \
    'BEGIN { printf "%-9s idle %ds: CPU %.1f ms (%.4f%% of a core), %d bytes to the terminal (%.0f B/s)\n", n, s, ns / 1e6, ns / (s * 1e7), b, b / s }'
  # shellcheck disable=SC2086
  kill $pids 2>/dev/null || true
  tmux -L "$server" kill-server 2>/dev/null || true
}

measure korvex "$PWD/demo" "$PWD/$korvex"
if [ -n "$peer" ]; then
  mkdir -p "$work/peer"
  measure peer "$work/peer" "${peer//\{dir\}/$work/peer}"
fi
