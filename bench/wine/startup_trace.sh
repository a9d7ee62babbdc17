#!/usr/bin/env bash
# Prints figures, not a test: where a small file's start goes. Builds QUARTZLOOM with its
# start-up marks compiled in (build/trace, never shipped), starts it with the file several
# times under Wine through open_bench, and prints for each mark the median time since the
# process was started and since the mark before, and the end (the whole text in the viewer).
#
# Usage: bench/wine/startup_trace.sh [file] (default: the 19 KB release file of the corpus);
# QL_BENCH_ROUNDS (default 15) sets the starts.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
rounds=${QL_BENCH_ROUNDS:-15}
file=${1:-$(cd "$here/../shared/corpus" && pwd)/sceners-ucf2000.nfo}
trace=$here/build/trace
cmake -S "$here" -B "$trace" -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-i686.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-DQL_STARTUP_TRACE >/dev/null
cmake --build "$trace" -j6 --target QUARTZLOOM open_bench >"$trace/build.log" 2>&1 \
  || { cat "$trace/build.log" >&2; exit 1; }
. "$here/scripts/wine-env.sh"
trap ql_wine_cleanup EXIT
out=$trace/runs
rm -rf "$out"
mkdir -p "$out"
for i in $(seq "$rounds"); do
  export QL_STARTUP_TRACE_FILE="Z:$(printf '%s' "$out/marks-$i.tsv" | tr '/' '\\')"
  "$here/scripts/wine-run.sh" "$trace/bench/open_bench.exe" "$trace/QUARTZLOOM.exe" "$file" \
    | tr -d '\r' | grep '^ticks' > "$out/ticks-$i.tsv" || true
done
python3 - "$out" "$rounds" <<'PY'
import os, statistics, sys
out, rounds = sys.argv[1], int(sys.argv[2])
steps, since_start = [], {}
for i in range(1, rounds + 1):
    try:
        start, end, freq = map(int, open(os.path.join(out, "ticks-%d.tsv" % i)).read().split()[1:4])
        marks = [l.rstrip("\n").split("\t") for l in open(os.path.join(out, "marks-%d.tsv" % i)) if l.strip()]
    except (OSError, ValueError):
        continue
    marks.append(["whole text seen by the driver", str(end)])
    seen = set()
    for name, tick in marks:
        if name in seen:
            continue
        seen.add(name)
        if name not in steps:
            steps.append(name)
        since_start.setdefault(name, []).append(1000.0 * (int(tick) - start) / freq)
print("median ms over %d starts: since process start, since the mark before" % len(since_start.get(steps[0], [])))
before = 0.0
for name in steps:
    m = statistics.median(since_start[name])
    print("  %-34s %8.1f %8.1f" % (name, m, m - before))
    before = m
PY
