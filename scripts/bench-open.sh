#!/usr/bin/env bash
# Prints how long QUARTZLOOM takes to show a 50 MB code page 437 file, a 50 MB UTF-16
# file and a 50 MB mix of the real documents under Wine, and the peak memory of the process.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/build.sh" >/dev/null
dir=$here/build/bench
python3 "$here/bench/wine/make_bench_files.py" "$dir" "$here/../shared/corpus"
. "$here/scripts/wine-env.sh"
trap ql_wine_cleanup EXIT
for f in cp437-50mb.nfo utf16-50mb.nfo mix-50mb.nfo; do
  "$here/scripts/wine-run.sh" "$here/build/win/bench/open_bench.exe" "$here/build/win/QUARTZLOOM.exe" "$dir/$f"
done
