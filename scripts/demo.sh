#!/usr/bin/env bash
# Sets up, builds and starts the demo menu in this terminal. The demo runs on its own copy of
# demo/ (demo-en/ under an English locale), made once under build/demo-data (build/demo-data-en);
# what you change in the menu stays there from one run to the next, and the checked-in files are
# never written.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --run
bash scripts/build.sh -DKORVEX_TESTS=OFF
data=$(bash scripts/demo_data.sh)
# kv runs the menu and, after each choice, the program chosen; the menu then comes back.
kv=$PWD/build/kv
cd "$data" && exec "$kv"
