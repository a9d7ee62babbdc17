#!/usr/bin/env bash
# Fetches Debian's source of scite 5.3.3-1, checks the orig tarball against the pinned
# SHA-256 and unpacks scintilla/ and lexilla/ into the given folder.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
dest=${1:?destination folder}
pin=$(cut -d' ' -f1 "$here/scripts/scite.sha256")
tarball=scite_5.3.3.orig.tar.gz
mkdir -p "$dest"
if [ -f "$dest/scintilla/include/Scintilla.h" ] && [ -f "$dest/lexilla/include/Lexilla.h" ] \
   && [ "$(cat "$dest/.sha256" 2>/dev/null)" = "$pin" ]; then
  exit 0
fi
cache=$dest/download
mkdir -p "$cache"
if [ ! -f "$cache/$tarball" ] || [ "$(sha256sum "$cache/$tarball" | cut -d' ' -f1)" != "$pin" ]; then
  rm -f "$cache"/scite_*
  (cd "$cache" && apt-get source --download-only -qq scite=5.3.3-1 >/dev/null)
fi
got=$(sha256sum "$cache/$tarball" | cut -d' ' -f1)
if [ "$got" != "$pin" ]; then
  echo "fetch-component: $tarball has SHA-256 $got, expected $pin" >&2
  exit 1
fi
rm -rf "$dest/scintilla" "$dest/lexilla"
tar -xzf "$cache/$tarball" -C "$dest" scintilla lexilla
echo "$pin" > "$dest/.sha256"
