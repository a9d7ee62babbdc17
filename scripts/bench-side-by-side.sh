#!/usr/bin/env bash
# Prints figures, not a test: under Wine, in one run, the time from process start to the
# whole text in the editor window and the peak working set of QUARTZLOOM, of SciTE 5.3.3's
# single-file Sc1.exe (a general-purpose Scintilla editor, built here from the same Debian
# source as the component, used only as a peer for measurement and never shipped) and of a
# minimal Win32 window program (the floor), for a 50 MB code page 437 file, a 50 MB UTF-16
# file, a 50 MB UTF-8 file, a 50 MB mix of the real documents and a 17 KB release file read
# in place (QUARTZLOOM as a program that has run before: see open_bench); medians
# of several rounds, the ratios QUARTZLOOM / SciTE and QUARTZLOOM / floor, the lexer's
# throughput against a byte-classification loop, a 1 GB file, and the goals met or not; and
# for QUARTZLOOM, which styles a long text only as far as it is shown, the time a jump to the
# end of each 50 MB text takes and the working set after it. For the release file, a second
# run adds the least viewer (bench/wine/least_viewer.cpp: the floor plus the window's visible
# parts, the component with the coloured text among them, and nothing else), which shows
# what the start of any program with those parts costs here against the floor and SciTE.
#
# QL_BENCH_ROUNDS (default 5) sets the rounds; QL_BENCH_1GB=0 leaves out the 1 GB file.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
rounds=${QL_BENCH_ROUNDS:-5}
cross=i686-w64-mingw32
bench=$here/build/bench
peer=$bench/peer
corpus=$(cd "$here/../shared/corpus" && pwd)
release=$corpus/sceners-ucf2000.nfo
mkdir -p "$bench"

echo "building the viewer, the floor program, the least viewer and the measuring driver" >&2
cmake -S "$here" -B "$here/build/win" -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-i686.cmake" \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$here/build/win" -j6 --target QUARTZLOOM open_bench floor_window least_viewer >"$bench/win-build.log" 2>&1 \
  || { cat "$bench/win-build.log" >&2; exit 1; }

# The peer, from the tarball the component build fetched and checked.
"$here/scripts/fetch-component.sh" "$here/build/third" >/dev/null
tarball=$here/build/third/download/scite_5.3.3.orig.tar.gz
pin=$(cut -d' ' -f1 "$here/scripts/scite.sha256")
if [ "$(sha256sum "$tarball" | cut -d' ' -f1)" != "$pin" ]; then
  echo "bench-side-by-side: $tarball does not match scripts/scite.sha256" >&2
  exit 1
fi
sc1=$peer/scite/bin/Sc1.exe
if [ ! -f "$sc1" ] || [ "$(cat "$peer/.sha256" 2>/dev/null)" != "$pin" ]; then
  echo "building the peer Sc1.exe" >&2
  rm -rf "$peer"
  mkdir -p "$peer"
  tar -xzf "$tarball" -C "$peer" scite scintilla lexilla
  tools=(CXX=$cross-g++-posix CC=$cross-gcc-posix AR=$cross-ar RANLIB=$cross-ranlib WINDRES=$cross-windres)
  make -C "$peer/scintilla/win32" -j6 "${tools[@]}" ../bin/libscintilla.a >/dev/null
  make -C "$peer/lexilla/src" -j6 "${tools[@]}" ../bin/liblexilla.a >/dev/null
  make -C "$peer/scite/win32" -j6 "${tools[@]}" ../bin/Sc1.exe >/dev/null 2>&1
  echo "$pin" > "$peer/.sha256"
fi

# The lexer against the classification loop, in a plain optimised native build (the test
# build carries the sanitizers).
echo "building the native lexer benchmark" >&2
cmake -S "$here" -B "$bench/native" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$bench/native" -j6 --target lexer_bench >"$bench/native-build.log" 2>&1 \
  || { cat "$bench/native-build.log" >&2; exit 1; }
"$bench/native/lexer_bench" > "$bench/lexer.txt"

echo "writing the test files" >&2
big=()
[ "${QL_BENCH_1GB:-1}" = 0 ] || big=(--1gb)
python3 "$here/bench/wine/make_bench_files.py" "$bench" "$corpus" "${big[@]}"

. "$here/scripts/wine-env.sh"
trap ql_wine_cleanup EXIT
echo "measuring, $rounds rounds" >&2
"$here/scripts/wine-run.sh" "$here/build/win/bench/open_bench.exe" --rounds "$rounds" \
  --peer "$sc1" --floor "$here/build/win/bench/floor_window.exe" "$here/build/win/QUARTZLOOM.exe" \
  "$bench/cp437-50mb.nfo" "$bench/utf16-50mb.nfo" "$bench/utf8-50mb.nfo" "$bench/mix-50mb.nfo" "$release" \
  | tr -d '\r' > "$bench/side-by-side.tsv" || true
"$here/scripts/wine-run.sh" "$here/build/win/bench/open_bench.exe" --rounds "$rounds" \
  --peer "$sc1" --floor "$here/build/win/bench/floor_window.exe" --least "$here/build/win/bench/least_viewer.exe" \
  "$here/build/win/QUARTZLOOM.exe" "$release" | tr -d '\r' > "$bench/least-viewer.tsv" || true
if [ -f "$bench/cp437-1gb.nfo" ]; then
  "$here/scripts/wine-run.sh" "$here/build/win/bench/open_bench.exe" --rounds 1 --timeout 120 \
    "$here/build/win/QUARTZLOOM.exe" "$bench/cp437-1gb.nfo" | tr -d '\r' >> "$bench/side-by-side.tsv" || true
fi

python3 - "$bench/side-by-side.tsv" "$bench/lexer.txt" "$bench/least-viewer.tsv" <<'PY'
import re, statistics, sys

def release_starts(path):
    # The second run's starts of the release file, by program.
    starts = {}
    for r in (line.rstrip("\n").split("\t") for line in open(path) if line.strip()):
        if r[0] == "result" and r[6] == "1":
            starts.setdefault(r[1], []).append(float(r[4]))
    return {program: statistics.median(ms) for program, ms in starts.items()}

rows = [line.rstrip("\n").split("\t") for line in open(sys.argv[1]) if line.strip()]
results, notes, reasons, jumps = {}, [], {}, {}
for r in rows:
    if r[0] == "jump":
        jumps.setdefault(re.split(r"[\\/]", r[2])[-1], []).append((float(r[4]), float(r[5])))
    elif r[0] == "result":
        program, path, ms, peak, complete, mb = r[1], r[2], float(r[4]), float(r[5]), r[6] == "1", float(r[7])
        name = re.split(r"[\\/]", path)[-1]
        results.setdefault((name, program), []).append((ms, peak, complete, mb))
    elif r[0] == "note":
        notes.append("  %s, %s: %s" % (r[1], re.split(r"[\\/]", r[2])[-1], r[3]))
        reasons[(re.split(r"[\\/]", r[2])[-1], r[1])] = r[3]

def median(name, program, field):
    runs = [x for x in results.get((name, program), []) if x[2]]
    return statistics.median(x[field] for x in runs) if runs else None

def fmt(v, unit):
    return "-" if v is None else ("%.0f %s" % (v, unit) if unit == "ms" else "%.1f %s" % (v, unit))

def ratio(a, b):
    return None if a is None or b is None or b == 0 else a / b

files = []
for name, _ in results:
    if name not in files:
        files.append(name)
print("Medians over the completed starts (time: process start to the whole text in the window;")
print("memory: peak working set read by the measuring process a second after that)")
print("%-22s %-11s %7s %10s %10s %8s" % ("file", "program", "starts", "time", "peak WS", "WS/file"))
for name in files:
    for program in ("QUARTZLOOM", "SciTE", "floor"):
        runs = results.get((name, program))
        if not runs:
            continue
        done = sum(1 for x in runs if x[2])
        t, p = median(name, program, 0), median(name, program, 1)
        mb = runs[0][3]
        print("%-22s %-11s %3d/%-3d %10s %10s %8s" % (name, program, done, len(runs), fmt(t, "ms"), fmt(p, "MB"),
              "-" if p is None or mb < 1 else "%.2fx" % (p / mb)))
print()
print("Ratios of the medians")
for name in files:
    parts = []
    for other in ("SciTE", "floor"):
        rt = ratio(median(name, "QUARTZLOOM", 0), median(name, other, 0))
        rp = ratio(median(name, "QUARTZLOOM", 1), median(name, other, 1))
        if rt is not None:
            parts.append("time QUARTZLOOM/%s %.2f, peak WS QUARTZLOOM/%s %.2f" % (other, rt, other, rp))
    if parts:
        print("  %-22s %s" % (name, "; ".join(parts)))
long_ones = [f for f in files if f in jumps and f.endswith("mb.nfo")]
if long_ones:
    print()
    print("QUARTZLOOM styles a long text as far as it is shown: a jump to its end right after the")
    print("measure above, until it is styled there (medians), and the peak working set then")
    for name in long_ones:
        j = jumps[name]
        print("  %-22s %6.0f ms %10.1f MB" % (name, statistics.median(x[0] for x in j),
                                           statistics.median(x[1] for x in j)))
least = release_starts(sys.argv[3])
if least:
    print()
    print("The release file again, with the least viewer in turn (medians): what a start with the")
    print("window's visible parts costs whatever program shows them")
    for program in ("floor", "least viewer", "QUARTZLOOM", "SciTE"):
        print("  %-14s %s" % (program, fmt(least.get(program), "ms")))
    for a, b in (("least viewer", "floor"), ("least viewer", "SciTE"), ("QUARTZLOOM", "least viewer"),
                 ("QUARTZLOOM", "floor"), ("QUARTZLOOM", "SciTE")):
        r = ratio(least.get(a), least.get(b))
        print("  %-30s %s" % ("%s / %s" % (a, b), "-" if r is None else "%.2fx" % r))
if notes:
    print()
    print("Starts that did not show the whole text")
    print("\n".join(notes))

lexer = open(sys.argv[2]).read()
def rates(label):
    # One figure for code page 437 text and one for UTF-8 text.
    m = re.search(label + r"\s+([0-9.]+) MB/s\s+([0-9.]+) MB/s", lexer)
    return (float(m.group(1)), float(m.group(2))) if m else (None, None)
lex, loop = rates("NFO lexer, one pass"), rates("byte classification loop")

def goal(text, value, ok):
    print("  %-64s %-34s %s" % (text, value, "-" if ok is None else ("pass" if ok else "FAIL")))

print()
print("Goals")
for name in [f for f in files if f.endswith("50mb.nfo")]:
    rt = ratio(median(name, "QUARTZLOOM", 0), median(name, "SciTE", 0))
    rp = ratio(median(name, "QUARTZLOOM", 1), median(name, "SciTE", 1))
    goal("50 MB (%s): time at most 0.15x SciTE's" % name, "-" if rt is None else "%.2fx" % rt,
         None if rt is None else rt <= 0.15)
    goal("50 MB (%s): peak working set at most 0.9x SciTE's" % name, "-" if rp is None else "%.2fx" % rp,
         None if rp is None else rp <= 0.9)
small = [f for f in files if not f.endswith("mb.nfo") and not f.endswith("gb.nfo")]
for name in small:
    rf = ratio(median(name, "QUARTZLOOM", 0), median(name, "floor", 0))
    rs = ratio(median(name, "QUARTZLOOM", 0), median(name, "SciTE", 0))
    goal("17 KB (%s): at most 1.25x the floor's start" % name, "-" if rf is None else "%.2fx" % rf,
         None if rf is None else rf <= 1.25)
    goal("17 KB (%s): at most 0.5x SciTE's" % name, "-" if rs is None else "%.2fx" % rs,
         None if rs is None else rs <= 0.5)
for text, l, c in zip(("code page 437", "UTF-8"), lex, loop):
    lr = None if l is None or c is None else l / c
    goal("Lexer, %s text: at least 0.5x the classification loop" % text,
         "-" if lr is None else "%.2fx (%.0f of %.0f MB/s)" % (lr, l, c), None if lr is None else lr >= 0.5)
big = results.get(("cp437-1gb.nfo", "QUARTZLOOM"))
if big:
    ms, peak, complete, mb = big[0]
    goal("A 1 GB file opens under Wine", ("%.1f s, peak WS %.0f MB" % (ms / 1000, peak)) if complete
         else "not shown within %.0f s: %s" % (ms / 1000, reasons.get(("cp437-1gb.nfo", "QUARTZLOOM"), "")), complete)
else:
    goal("A 1 GB file opens under Wine", "not measured (QL_BENCH_1GB=0)", None)
PY
