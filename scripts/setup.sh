#!/usr/bin/env bash
# Installs the Debian packages that one use of Korvex needs and that are missing. Nothing
# installed is ever upgraded, and no recommended extras come along.
#   scripts/setup.sh           what a default cmake configure and build needs: the terminal
#                              program, the window, the calendar helper and the tests' libraries
#   scripts/setup.sh --run     what the terminal demo needs to build and run (scripts/demo.sh)
#   scripts/setup.sh --window  what the terminal program and the SDL window need
#   scripts/setup.sh --test    the default set and what the test command uses (scripts/test.sh)
#   scripts/setup.sh --bench   the default set and the benchmark library
# One package list per purpose; add a package to the list of its purpose.
set -euo pipefail

# To build korvex and kv and run them in a terminal: compiler, build tools, PNG dumps.
build_packages=(cmake g++ make pkg-config libpng-dev zlib1g-dev)
# The terminals' descriptions (terminfo), read when the menu starts in a terminal.
terminal_packages=(ncurses-base)
# The demo's data: its schedule writer.
demo_packages=(python3)
# The pixel-exact window (korvex --window): SDL and the two fonts it draws with.
window_packages=(libsdl2-dev unifont xfonts-shinonome)
# The calendar helper korvex-ics (--export-ics, --import-ics).
calendar_packages=(libical-dev)
# Libraries that the default build links its tests against.
test_library_packages=(libgtest-dev libgmock-dev)
# What the tests drive or read with: a real terminal, an X server and its helpers, an independent
# calendar parser, a CalDAV server and the sync engine of the sync test, the package tools
# (dpkg-shlibdeps), the fuzzer's compiler.
test_tool_packages=(tmux xvfb x11-apps xdotool python3 python3-icalendar radicale vdirsyncer dpkg-dev clang)
# The benchmarks (cmake -DKORVEX_BENCH=ON).
bench_packages=(libbenchmark-dev)

default_set=("${build_packages[@]}" "${terminal_packages[@]}" "${window_packages[@]}" "${calendar_packages[@]}" "${test_library_packages[@]}")
case "${1:-}" in
  --run) wanted=("${build_packages[@]}" "${terminal_packages[@]}" "${demo_packages[@]}") ;;
  --window) wanted=("${build_packages[@]}" "${terminal_packages[@]}" "${window_packages[@]}") ;;
  "") wanted=("${default_set[@]}") ;;
  --test) wanted=("${default_set[@]}" "${test_tool_packages[@]}") ;;
  --bench) wanted=("${default_set[@]}" "${bench_packages[@]}") ;;
  *)
    echo "usage: scripts/setup.sh [--run | --window | --test | --bench]" >&2
    exit 2
    ;;
esac

installed() { [ "$(dpkg-query -W -f '${Status}' "$1" 2>/dev/null)" = "install ok installed" ]; }

install_missing() {
  local need=() pkg
  for pkg in "$@"; do installed "$pkg" || need+=("$pkg"); done
  [ ${#need[@]} -gt 0 ] || return 0
  local sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  echo "setup: installing ${need[*]}"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends --no-upgrade "${need[@]}"
}

install_missing "${wanted[@]}"
# The fuzzer's runtime belongs to the clang that is installed: its package carries clang's major
# version (libclang-rt-14-dev beside clang 14).
if [ "${1:-}" = --test ] && command -v clang >/dev/null; then
  install_missing "libclang-rt-$(clang -dumpversion | cut -d. -f1)-dev"
fi
