#!/usr/bin/env bash
# Idle cost of the window frontend beside the terminal frontend, in one run: korvex --window on
# an X server of its own (Xvfb) and korvex in a tmux pane, each on its own copy of demo/, both
# left alone over the same seconds. Reports the CPU time each used (all its threads, from
# /proc/PID/task/*/schedstat, in nanoseconds) as a share of one core.
# Usage: bench/window_idle_cost.sh [seconds] (default 60). Needs Xvfb and tmux.
# Target: the window costs no more than the terminal (an idle menu: at most 0.02% of a core).
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${1:-60}
korvex=$PWD/build/korvex
work=$(mktemp -d)
display=""
xvfb=""
window=""
cleanup() {
  [ -n "$window" ] && kill "$window" 2>/dev/null || true
  tmux -L kvwinidle kill-server 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

cp -R demo "$work/window"
cp -R demo "$work/terminal"
for n in $(seq 91 120); do
  [ -e "/tmp/.X$n-lock" ] && continue
  display=":$n"
  break
done
Xvfb "$display" -screen 0 1400x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 1
(cd "$work/window" && DISPLAY=$display exec "$korvex" --window >/dev/null 2>&1) &
window=$!
tmux -L kvwinidle new-session -d -x 100 -y 30 "cd '$work/terminal' && TERM=xterm-256color exec '$korvex'"
terminal=$(tmux -L kvwinidle display -p '#{pane_pid}')

cpu_ns() {  # pid: the run time of all its threads
  cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%d\n", s }'
}

sleep 3  # start-up and the first frames are not idle
for pid in "$window" "$terminal"; do
  [ -d "/proc/$pid" ] || { echo "a frontend did not start (pid $pid)"; exit 1; }
done
w0=$(cpu_ns "$window")
t0=$(cpu_ns "$terminal")
sleep "$secs"
w1=$(cpu_ns "$window")
t1=$(cpu_ns "$terminal")
report() {  # name, ns
  awk -v n="$1" -v ns="$2" -v s="$secs" \
    'BEGIN { printf "%-8s idle %ds: CPU %.1f ms (%.4f%% of a core)\n", n, s, ns / 1e6, ns / (s * 1e7) }'
}
report window $((w1 - w0))
report terminal $((t1 - t0))
