#!/usr/bin/env bash
# CPU time of calendar imports that a careless expansion would spend minutes on: three yearly
# rules with lists of months, days, hours, minutes and seconds (tens of millions of starts a
# year each), a daily series over 170 years, and a file of a few KB of ordinary events. Each is
# imported into an empty data directory; the figure is user + system CPU of korvex (and
# korvex-ics), with the starts the import looked at from its report.
# Usage: bench/ics_import_cost.sh (KORVEX=path/to/korvex to measure another build).
set -euo pipefail
cd "$(dirname "$0")/.."
korvex=$(realpath "${KORVEX:-build/korvex}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work" <<'PY'
import sys
d = sys.argv[1]
def cal(events): return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//EN\r\n" + events + "END:VCALENDAR\r\n"
def ev(uid, lines): return "BEGIN:VEVENT\r\nUID:" + uid + "\r\n" + lines + "END:VEVENT\r\n"
l = lambda a, b: ",".join(str(i) for i in range(a, b + 1))
rule = f"RRULE:FREQ=YEARLY;BYMONTH={l(1,12)};BYMONTHDAY={l(1,31)};BYHOUR={l(0,23)};BYMINUTE={l(0,59)};BYSECOND={l(0,59)}\r\n"
open(d + "/dense.ics", "w").write(cal("".join(ev(f"d{i}", f"DTSTART:{s}\r\n{rule}SUMMARY:dense {i}\r\n")
                                             for i, s in enumerate(["19900101T000000Z", "20270601T000000Z", "19450101T000000"]))))
open(d + "/daily.ics", "w").write(cal(ev("daily", "DTSTART;VALUE=DATE:19400101\r\nRRULE:FREQ=DAILY;UNTIL=21101231\r\nSUMMARY:every day\r\n")))
open(d + "/plain.ics", "w").write(cal("".join(ev(f"p{i}", f"DTSTART:2027{1 + i % 12:02d}{1 + i % 28:02d}T{8 + i % 10:02d}0000Z\r\nSUMMARY:meeting {i}\r\n")
                                             for i in range(60))))
PY

printf '%-10s %8s %6s %14s\n' file bytes cpu_s starts_looked_at
for name in dense daily plain; do
  dir="$work/$name.d"
  mkdir -p "$dir"
  printf '*** Switch ***\n' >"$dir/KV_DATA.DAT"
  /usr/bin/time -f '%U %S' -o "$work/time" \
    env -C "$dir" TZ=UTC "$korvex" --import-ics "$work/$name.ics" --clock "2026-12-20 09:00:00" >"$work/out" || true
  read -r user system <"$work/time"
  looked=$(sed -n 's/^looked at \([0-9]*\) start.*/\1/p' "$work/out")
  printf '%-10s %8s %6.2f %14s\n' "$name" "$(stat -c %s "$work/$name.ics")" "$(awk -v u="$user" -v s="$system" 'BEGIN { print u + s }')" "${looked:--}"
done
