#!/usr/bin/env bash
# Installs what building and testing QUARTZLOOM needs on Debian 12, and fetches the
# editing component's sources into the build tree. Safe to run again: it only adds
# what is missing.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${QL_BUILD_DIR:-$here/build}
export DEBIAN_FRONTEND=noninteractive

need_update=0
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
  need_update=1
fi

# Source packages: the same URIs, suites and components as the machine's own deb
# entries, so that apt fetches scite's source from whatever mirror the machine uses.
srcfile=/etc/apt/sources.list.d/quartzloom-src.sources
if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
  {
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] || continue
      # Each deb stanza again with Types: deb-src; other stanzas are left out.
      awk 'BEGIN { RS = ""; ORS = "\n\n" }
           /(^|\n)Types:[^\n]*(^|[ \t])deb([ \t]|\n|$)/ {
             sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' "$f"
    done
    if [ -f /etc/apt/sources.list ]; then
      # One-line entries become one stanza each.
      awk '$1 == "deb" {
             opts = ""; i = 2
             if ($2 ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
             uri = $i; suite = $(i + 1); comps = ""
             for (j = i + 2; j <= NF; j++) comps = comps (comps ? " " : "") $j
             printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\n", uri, suite, comps
             if ($0 ~ /signed-by=/) { m = $0; sub(/.*signed-by=/, "", m); sub(/[] ].*/, "", m)
               printf "Signed-By: %s\n", m }
             printf "\n" }' /etc/apt/sources.list
    fi
  } > "$srcfile.tmp"
  if grep -q '^URIs:' "$srcfile.tmp"; then
    mv "$srcfile.tmp" "$srcfile"
    need_update=1
  else
    rm -f "$srcfile.tmp"
    echo "setup: the machine has no deb entries to derive source entries from" >&2
    exit 1
  fi
fi

pkgs=(cmake make g++ clang libclang-rt-14-dev g++-mingw-w64-i686 mingw-w64-i686-dev
      wine wine32:i386 wine64 fonts-wine xvfb unifont
      googletest libgtest-dev python3 python3-fonttools xfonts-base dpkg-dev)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ] || [ $need_update = 1 ]; then
  apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The editing component: Debian's scite 5.3.3-1 carries Scintilla 5.3.3 and Lexilla.
"$here/scripts/fetch-component.sh" "$build/third"
