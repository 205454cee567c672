#!/usr/bin/env bash
# The Debian package: cpack builds it from the build tree, dpkg-deb unpacks it into a temporary
# root, and the unpacked programs work from there: kv --version, korvex --agenda on a copy of
# the demo, korvex --export-ics through the helper in lib/korvex. The package's layout, its
# dependencies and the version in its manual pages are checked as well.
# Usage: deb_package_test.sh BUILD_DIR SOURCE_DIR VERSION
set -u
build=$1 source=$2 version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"; echo "FAIL: cpack could not build the package"; exit 1
fi
deb=$(ls "$work"/out/*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || { echo "FAIL: cpack made no .deb"; exit 1; }
root=$work/root
dpkg-deb -x "$deb" "$root" || { echo "FAIL: dpkg-deb -x $deb"; exit 1; }

for path in usr/bin/korvex usr/bin/kv usr/share/man/man1/korvex.1 usr/share/man/man1/kv.1 \
            usr/share/man/man5/korvex-files.5 usr/share/applications/korvex.desktop \
            usr/share/icons/hicolor/64x64/apps/korvex.png usr/share/doc/korvex/copyright; do
  [ -e "$root/$path" ] || fail "the package has no /$path"
done
[ -e "$root/usr/bin/korvex-ics" ] && fail "korvex-ics is installed in bin; it belongs in lib/korvex"
[ -e "$root/usr/bin/korvex-window" ] && fail "korvex-window is installed in bin; it belongs in lib/korvex"
if [ -f "$build/korvex-window" ] && [ ! -x "$root/usr/lib/korvex/korvex-window" ]; then
  fail "the package has no /usr/lib/korvex/korvex-window"
fi
grep -q '^Exec=kv --window$' "$root/usr/share/applications/korvex.desktop" || fail "the desktop entry does not start kv --window"
for page in man1/korvex.1 man1/kv.1 man5/korvex-files.5; do
  head -3 "$root/usr/share/man/$page" | grep -q "^\.TH .*\"Korvex $version\"" || fail "$page does not carry the version $version"
  grep -q '@[A-Z_]*@' "$root/usr/share/man/$page" && fail "$page has an unfilled @...@ field"
done

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for wanted in unifont xfonts-shinonome libc6; do
  grep -q "\b$wanted\b" <<<"$depends" || fail "the package does not depend on $wanted"
done
[ -f "$build/korvex-ics" ] && { grep -q 'libical' <<<"$depends" || fail "korvex-ics is packaged, but libical is no dependency"; }
[ -f "$build/korvex-window" ] && { grep -q 'libsdl2' <<<"$depends" || fail "korvex-window is packaged, but SDL is no dependency"; }
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"

out=$("$root/usr/bin/kv" --version) || fail "kv --version failed"
[ "$out" = "kv (Korvex) $version" ] || fail "kv --version printed '$out'"

data=$work/data
cp -r "$source/demo" "$data"
clock="2027-01-04 09:00:00"
# An item on the agenda's day, written in the demo schedule's own form.
printf '2027/01/04 10:30 package test item\n' >>"$data/KV_SCHED.DAT"
agenda=$(cd "$data" && "$root/usr/bin/korvex" --agenda --clock "$clock") || fail "korvex --agenda failed"
grep -q '^2027/01/04 10:30 package test item$' <<<"$agenda" || fail "the agenda does not list the day's item: $agenda"

if [ -f "$build/korvex-ics" ]; then
  (cd "$data" && "$root/usr/bin/korvex" --export-ics "$work/out.ics" >"$work/export.log" 2>&1) ||
    { cat "$work/export.log"; fail "korvex --export-ics failed from the unpacked package"; }
  grep -q '^BEGIN:VCALENDAR' "$work/out.ics" 2>/dev/null || fail "the export wrote no calendar"
  grep -q 'package test item' "$work/out.ics" 2>/dev/null || fail "the export does not hold the schedule's item"
fi
[ $failed = 0 ] && echo "the package $(basename "$deb") unpacks and runs"
exit $failed
