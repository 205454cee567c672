#!/usr/bin/env bash
# Adds the demo's items for today and tomorrow to the schedule file of a demo data directory
# (default build/demo-data), so that both schedule panels have content on whatever day the demo
# starts. Only items that are missing are added, each before the first later item; every other
# line of the file (the user's own items included) stays as it is. The carried-forward items
# ("@") and the event file give content on any day by themselves.
# Usage: scripts/demo_schedule.sh [data directory] [ja|en]
set -euo pipefail
dir=${1:-$(cd "$(dirname "$0")/.." && pwd)/build/demo-data}
language=${2:-ja}
today=$(date +%Y/%m/%d)
tomorrow=$(date -d tomorrow +%Y/%m/%d)
python3 - "$dir/KV_SCHED.DAT" "$today" "$tomorrow" "$language" <<'PY'
import os, sys
path, today, tomorrow, language = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]
demo = {
    "ja": [
        f"{today} 10:00 チーム打ち合わせ(第二会議室)",
        f"{today} 15:30 見積書を送る[D]",
        f"{today} 17:45 日報を書く*",
        f"{tomorrow} 09:00 歯医者の予約",
        f"{tomorrow} 14:00 設計レビュー[B]",
    ],
    "en": [
        f"{today} 10:00 Team meeting (room 2)",
        f"{today} 15:30 Send the estimate[D]",
        f"{today} 17:45 Write the daily report*",
        f"{tomorrow} 09:00 Dentist appointment",
        f"{tomorrow} 14:00 Design review[B]",
    ],
}[language]
try:
    with open(path, "rb") as f:
        data = f.read()
except FileNotFoundError:
    data = "*** Korvex schedule ***\n\n".encode("cp932")
lines = data.split(b"\n")
if lines and lines[-1] == b"":
    lines.pop()

def is_record(line):
    return len(line) >= 17 and line[4:5] == b"/" and line[7:8] == b"/" and line[:4].isdigit()

added = False
for item in (d.encode("cp932") for d in demo):
    if item in (l.rstrip(b"\r") for l in lines):
        continue
    at = next((i for i, l in enumerate(lines) if is_record(l) and l[:16] > item[:16]), len(lines))
    lines.insert(at, item)
    added = True
if added:
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(b"\n".join(lines) + b"\n")
    os.replace(tmp, path)
PY
