#!/usr/bin/env bash
# Sets up, builds and runs every test: the unit and end-to-end tests through ctest, then a
# bounded fuzzing run of the configuration reader.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --test
bash scripts/build.sh -DKORVEX_TESTS=ON
# Tests that drive a real terminal or X display pace themselves with short waits; they run one at a
# time after the rest, so that a loaded machine cannot make them miss a frame.
real_terminal='WindowUnderXvfb|InTmux'
(cd build && ctest --output-on-failure -j "$(nproc)" -E "$real_terminal" | tee ctest-parallel.log &&
  ctest --output-on-failure -R "$real_terminal" | tee ctest-serial.log)
total=$(cat build/ctest-parallel.log build/ctest-serial.log | sed -n 's/.* out of \([0-9]*\)$/\1/p' | awk '{ s += $1 } END { print s }')
if [ -f fuzz/fuzz_configuration.cpp ]; then
  CXX=clang++ cmake -S . -B build-fuzz -DKORVEX_FUZZ=ON -DKORVEX_TESTS=OFF -DKORVEX_SDL=OFF >/dev/null
  cmake --build build-fuzz -j "$(nproc)" --target fuzz_configuration
  mkdir -p build-fuzz/corpus
  cp -n demo/KV_DATA.DAT build-fuzz/corpus/ 2>/dev/null || true
  build-fuzz/fuzz_configuration -max_total_time="${KORVEX_FUZZ_SECONDS:-60}" -max_len=4096 build-fuzz/corpus 2>build-fuzz/fuzz.log \
    || { tail -40 build-fuzz/fuzz.log; exit 1; }
  echo "fuzz_configuration: $(grep -c . build-fuzz/fuzz.log) log lines, no crash"
fi
echo "tests: ${total} passed, 0 failed"
