#!/usr/bin/env bash
# Prints how long QUARTZLOOM takes to show a 50 MB code page 437 file and a 50 MB
# UTF-16 file under Wine, and the peak memory of the process.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/build.sh" >/dev/null
dir=$here/build/bench
mkdir -p "$dir"
python3 - "$dir" <<'PY'
import sys, os
d = sys.argv[1]
art = bytes([219, 219, 178, 177, 176, 32, 201, 205, 205, 187, 32]) * 6 + b" www.example.org"
line = art[:78] + b"\r\n"
with open(os.path.join(d, "cp437-50mb.nfo"), "wb") as f:
    f.write(line * (50 * 1024 * 1024 // len(line)))
text = "\u2588\u2588\u2593\u2592\u2591 \u2554\u2550\u2550\u2557 Gr\u00fc\u00dfe aus QUARTZLOOM \u2591\u2592\u2593\u2588\r\n"
unit = text.encode("utf-16-le")
with open(os.path.join(d, "utf16-50mb.nfo"), "wb") as f:
    f.write(b"\xff\xfe" + unit * (50 * 1024 * 1024 // len(unit)))
PY
. "$here/scripts/wine-env.sh"
trap ql_wine_cleanup EXIT
for f in cp437-50mb.nfo utf16-50mb.nfo; do
  "$here/scripts/wine-run.sh" "$here/build/win/bench/open_bench.exe" "$here/build/win/QUARTZLOOM.exe" "$dir/$f"
done
