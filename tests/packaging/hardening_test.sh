#!/usr/bin/env bash
# Every program of the build is hardened as a distribution builds it: a position-independent
# executable with full RELRO and immediate binding, the checked string and memory calls of
# _FORTIFY_SOURCE in the project's code, and each of the project's own compilation units built with the stack
# protector, stack clash probes and control-flow protection (the flags the compiler records in
# the debug information).
# Usage: hardening_test.sh BUILD_DIR SOURCE_DIR
set -u
build=$1 source=$2
failed=0
fail() { echo "FAIL: $*"; failed=1; }
checked=0
for program in korvex kv korvex-window korvex-ics; do
  elf=$build/$program
  [ -f "$elf" ] || continue
  checked=$((checked + 1))
  readelf -h "$elf" | grep -q 'Type: *DYN' || fail "$program is not position-independent"
  readelf -lW "$elf" | grep -q 'GNU_RELRO' || fail "$program has no RELRO segment"
  readelf -dW "$elf" | grep -Eq '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' || fail "$program binds lazily (partial RELRO)"
  # Each compilation unit: its producer line (the compiler and its flags) comes before its name.
  units=$(readelf --debug-dump=info --dwarf-depth=1 "$elf" 2>/dev/null | awk -v src="$source/src/" '
    /DW_AT_producer/ { producer = $0 }
    /DW_AT_name/ && index($0, src) {
      n++
      for (i = 1; i <= 3; i++) {
        flag = (i == 1 ? "-fstack-protector-strong" : i == 2 ? "-fstack-clash-protection" : "-fcf-protection")
        if (!index(producer, flag)) { print "MISSING " flag " " $NF; bad = 1 }
      }
    }
    END { print "UNITS " n + 0 }')
  if grep -q '^MISSING' <<<"$units"; then
    grep '^MISSING' <<<"$units" | sed "s|^|FAIL: $program: |"
    failed=1
  fi
  count=$(sed -n 's/^UNITS //p' <<<"$units")
  [ "$count" -gt 0 ] || fail "$program has no debug information of the project's sources to check the compiler flags"
  echo "$program: checked, $count compilation units of the project"
done
# _FORTIFY_SOURCE turns the calls whose buffer sizes the compiler knows into their checked
# forms; the C library linked into a static program has such functions of its own, so the
# project's own archives are looked at.
for layer in host data features; do
  archive=$build/libkorvex_$layer.a
  if [ ! -f "$archive" ]; then fail "$archive is missing"; continue; fi
  readelf -sW "$archive" | grep -Eq 'UND __[a-z0-9_]+_chk$' || fail "the $layer layer calls no checked function (_FORTIFY_SOURCE)"
done
[ "$checked" -ge 2 ] || fail "korvex and kv were not found in $build"
exit $failed
