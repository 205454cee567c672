#!/usr/bin/env bash
# Sets up, builds and starts the demo menu in this terminal.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
if [ -x build/kv ]; then
  PATH="$PWD/build:$PATH" exec build/kv "$PWD/demo/KV_DATA.DAT"
fi
cd demo && exec ../build/korvex
