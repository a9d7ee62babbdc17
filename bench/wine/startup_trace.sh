#!/usr/bin/env bash
# Prints figures, not a test: where a small file's start goes. Builds QUARTZLOOM with its
# start-up marks compiled in (build/trace, never shipped), starts it with the file several
# times under Wine through open_bench, and prints for each mark the median time since the
# process was started and since the mark before, and the end (the whole text in the viewer),
# and the same for the floor program (bench/wine/floor_window.cpp) started in turn with it.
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
cmake --build "$trace" -j6 --target QUARTZLOOM open_bench floor_window >"$trace/build.log" 2>&1 \
  || { cat "$trace/build.log" >&2; exit 1; }
. "$here/scripts/wine-env.sh"
trap ql_wine_cleanup EXIT
out=$trace/runs
rm -rf "$out"
mkdir -p "$out"
# The viewer and the floor (and QL_TRACE_BEFORE, an earlier build of the viewer with its marks,
# to compare before and after a change) take turns, so that all see the same load of the machine.
programs=(viewer floor)
[ -z "${QL_TRACE_BEFORE:-}" ] || programs+=(before)
for i in $(seq "$rounds"); do
  for program in "${programs[@]}"; do
    export QL_STARTUP_TRACE_FILE="Z:$(printf '%s' "$out/$program-marks-$i.tsv" | tr '/' '\\')"
    case $program in
      viewer) run=("$trace/QUARTZLOOM.exe") ;;
      before) run=("$QL_TRACE_BEFORE") ;;
      floor) run=(--floor "$trace/bench/floor_window.exe") ;;
    esac
    "$here/scripts/wine-run.sh" "$trace/bench/open_bench.exe" "${run[@]}" "$file" \
      | tr -d '\r' | grep '^ticks' > "$out/$program-ticks-$i.tsv" || true
  done
done
for program in "${programs[@]}"; do
echo "$program:"
python3 - "$out" "$rounds" "$program" <<'PY'
import os, statistics, sys
out, rounds, program = sys.argv[1], int(sys.argv[2]), sys.argv[3]
steps, since_start = [], {}
for i in range(1, rounds + 1):
    try:
        start, end, freq = map(int, open(os.path.join(out, "%s-ticks-%d.tsv" % (program, i))).read().split()[1:4])
        marks = [l.rstrip("\n").split("\t") for l in open(os.path.join(out, "%s-marks-%d.tsv" % (program, i))) if l.strip()]
    except (OSError, ValueError):
        continue
    marks.append(["done as the driver saw it", str(end)])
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
done
