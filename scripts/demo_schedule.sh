#!/usr/bin/env bash
# Writes the demo schedule file with items dated today and tomorrow, so that both schedule
# panels of the demo menu have content on whatever day it starts. The carried-forward items
# ("@") and the event file give content on any day by themselves.
set -euo pipefail
cd "$(dirname "$0")/../demo"
today=$(date +%Y/%m/%d)
tomorrow=$(date -d tomorrow +%Y/%m/%d)
python3 - "$today" "$tomorrow" <<'PY'
import sys
today, tomorrow = sys.argv[1], sys.argv[2]
lines = [
    "*** Korvex schedule ***",
    "",
    "2020/01/01 ***** @パスポートの期限を確かめる[2]",
    f"{today} 10:00 チーム打ち合わせ(第二会議室)",
    f"{today} 15:30 見積書を送る[D]",
    f"{today} 17:45 日報を書く*",
    f"{tomorrow} 09:00 歯医者の予約",
    f"{tomorrow} 14:00 設計レビュー[B]",
]
with open("KV_SCHED.DAT", "wb") as f:
    f.write(("\n".join(lines) + "\n").encode("cp932"))
PY
