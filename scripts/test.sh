#!/usr/bin/env bash
# Sets up, builds and runs every test: the unit and end-to-end tests through ctest; the same
# tests again built with AddressSanitizer and UndefinedBehaviorSanitizer (no recovery: the first
# finding ends the program); a build without the SDL window, linked dynamically, as a
# distribution or a machine without SDL builds it; then a bounded fuzzing run of the
# configuration reader.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --test
jobs=$(nproc)
# Tests that drive a real terminal, a pseudo-terminal or an X display pace themselves with short
# waits (a key sent in two pieces, say); they run one at a time after the rest, so that a loaded
# machine cannot make them miss a frame.
real_terminal='WindowUnderXvfb|InTmux|OnPty|TerminalPictures'
# Runs ctest in a build directory, the real-terminal tests last, without the tests that match the
# second argument; prints the number passed.
run_tests() {
  local skipped=${2:-^$}
  (cd "$1" && ctest --output-on-failure -j "$jobs" -E "$real_terminal|$skipped" >ctest-parallel.log 2>&1 &&
    ctest --output-on-failure -R "$real_terminal" -E "$skipped" >ctest-serial.log 2>&1) ||
    { cat "$1"/ctest-parallel.log "$1"/ctest-serial.log 2>/dev/null | grep -E -B2 -A30 'Failed|\*\*\*|ERROR: |runtime error' | head -150 >&2
      echo "tests failed in $1" >&2; return 1; }
  cat "$1"/ctest-parallel.log "$1"/ctest-serial.log | sed -n 's/.* out of \([0-9]*\)$/\1/p' | awk '{ s += $1 } END { print s }'
}

bash scripts/build.sh -DKORVEX_TESTS=ON
total=$(run_tests build)
echo "tests: $total passed"

# The sanitizers: a finding aborts the program that has it, so no exit code of a test hides it.
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVEX_SANITIZE=ON -DKORVEX_SDL=OFF -DKORVEX_TESTS=ON >/dev/null
cmake --build build-sanitize -j "$jobs" >build-sanitize/build.log 2>&1 || { tail -40 build-sanitize/build.log; exit 1; }
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1 UBSAN_OPTIONS=abort_on_error=1:print_stacktrace=1
# Left out here, run above: the sync tests that stop the program they start at its n-th system
# call under a tracer. A sanitized program makes thousands of its runtime's own calls first (the
# kill at every fourth stop takes hours, a stop by number lands elsewhere), and LeakSanitizer
# cannot work under a tracer.
traced='SyncMachines\.(AnItemChangedWhileTheSyncRuns|AScheduleSavedWhileTheSyncRuns|ASyncKilledAnywhere)'
sanitized=$(run_tests build-sanitize "$traced")
unset ASAN_OPTIONS UBSAN_OPTIONS
echo "tests under AddressSanitizer and UndefinedBehaviorSanitizer: $sanitized passed"

# Without SDL and without static linking: every program links, --window says it is missing, and
# no program carries the C++ runtime of its own.
cmake -S . -B build-plain -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVEX_SDL=OFF -DKORVEX_STATIC=OFF -DKORVEX_TESTS=OFF >/dev/null
cmake --build build-plain -j "$jobs" >build-plain/build.log 2>&1 || { tail -40 build-plain/build.log; exit 1; }
for program in korvex kv; do
  readelf -dW "build-plain/$program" | grep -c 'NEEDED.*libstdc++' >/dev/null ||
    { echo "build-plain/$program does not link the C++ runtime dynamically" >&2; exit 1; }
done
set +e
window_message=$(build-plain/korvex --window 2>&1 </dev/null)
window_code=$?
set -e
[ "$window_code" = 2 ] && grep -q "without the SDL window" <<<"$window_message" ||
  { echo "build-plain/korvex --window: exit $window_code, '$window_message'" >&2; exit 1; }
echo "build without SDL, linked dynamically: korvex, kv$( [ -f build-plain/korvex-ics ] && echo ", korvex-ics") built"

if [ -f fuzz/fuzz_configuration.cpp ]; then
  CXX=clang++ cmake -S . -B build-fuzz -DKORVEX_FUZZ=ON -DKORVEX_TESTS=OFF -DKORVEX_SDL=OFF >/dev/null
  cmake --build build-fuzz -j "$jobs" --target fuzz_configuration
  mkdir -p build-fuzz/corpus
  cp -n demo/KV_DATA.DAT build-fuzz/corpus/ 2>/dev/null || true
  build-fuzz/fuzz_configuration -max_total_time="${KORVEX_FUZZ_SECONDS:-60}" -max_len=4096 build-fuzz/corpus 2>build-fuzz/fuzz.log \
    || { tail -40 build-fuzz/fuzz.log; exit 1; }
  echo "fuzz_configuration: $(grep -c . build-fuzz/fuzz.log) log lines, no crash"
fi
echo "tests: $((total + sanitized)) passed (${total} and ${sanitized} under the sanitizers), 0 failed"
