#!/usr/bin/env bash
# Sets up, builds and starts the demo menu in this terminal.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
bash scripts/demo_schedule.sh
# kv runs the menu and, after each choice, the program chosen; the menu then comes back.
cd demo && exec ../build/kv
