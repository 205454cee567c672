#!/usr/bin/env bash
# Installs the Debian packages that Korvex needs and that are missing. Nothing installed is ever
# upgraded, and no recommended extras come along.
#   scripts/setup.sh          what a default cmake configure and build needs (the tests included)
#   scripts/setup.sh --run    what the program needs to build and run (the demo command)
#   scripts/setup.sh --test   the default set and the tools that the test command uses
#   scripts/setup.sh --bench  the default set and the benchmark library
# One package list per purpose; add a package on the line of its purpose.
set -euo pipefail

# To build and run: compiler, build tool, PNG, SDL window, the fonts, the demo's schedule writer,
# the terminals' descriptions.
run_packages=(cmake g++ make libpng-dev zlib1g-dev libsdl2-dev unifont xfonts-shinonome python3 ncurses-base)
# Libraries that the default build links its tests against.
test_library_packages=(libgtest-dev libgmock-dev)
# Tools that the test command drives: a real terminal, an X server and its helpers, the fuzzer.
test_tool_packages=(tmux xvfb x11-apps xdotool clang libclang-rt-14-dev)
# The benchmarks (cmake -DKORVEX_BENCH=ON).
bench_packages=(libbenchmark-dev)

wanted=()
case "${1:-}" in
  --run) wanted=("${run_packages[@]}") ;;
  "") wanted=("${run_packages[@]}" "${test_library_packages[@]}") ;;
  --test) wanted=("${run_packages[@]}" "${test_library_packages[@]}" "${test_tool_packages[@]}") ;;
  --bench) wanted=("${run_packages[@]}" "${test_library_packages[@]}" "${bench_packages[@]}") ;;
  *)
    echo "usage: scripts/setup.sh [--run | --test | --bench]" >&2
    exit 2
    ;;
esac

need=()
for pkg in "${wanted[@]}"; do
  [ "$(dpkg-query -W -f '${db:Status-Status}' "$pkg" 2>/dev/null)" = installed ] || need+=("$pkg")
done
# The calendar helper korvex-ics, and the independent parser its tests read the export with.
for pkg in libical-dev pkg-config python3-icalendar; do dpkg -s "$pkg" >/dev/null 2>&1 || need+=("$pkg"); done
if [ ${#need[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  echo "setup: installing ${need[*]}"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends --no-upgrade "${need[@]}"
fi
