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

# Source packages for the machine's own suite, so that apt can fetch scite's source.
suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
srcfile=/etc/apt/sources.list.d/quartzloom-src.sources
if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
  cat > "$srcfile" <<SRC
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $suite
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  need_update=1
fi

pkgs=(cmake make g++ clang libclang-rt-14-dev g++-mingw-w64-i686 mingw-w64-i686-dev
      wine wine32:i386 wine64 fonts-wine xvfb x11-utils imagemagick unifont
      googletest libgtest-dev libbenchmark-dev python3 xxd dpkg-dev)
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
