#!/usr/bin/env bash
# Builds everything and runs every test: native unit tests (with AddressSanitizer and
# UndefinedBehaviorSanitizer), short fuzzer runs, and the Win32 and end-to-end tests
# under Wine on a virtual display, after the check that includes follow the layer order.
# Installs what is missing first.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
"$here/scripts/setup.sh"
"$here/scripts/check-layers.sh"
"$here/scripts/build.sh"
cmake -S "$here" -B "$here/build/native" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQL_FUZZ=ON \
  -DQL_WIN_BUILD_DIR="$here/build/win" >/dev/null
cmake --build "$here/build/native" -j"$jobs"
. "$here/scripts/wine-env.sh"
trap ql_wine_cleanup EXIT
ctest --test-dir "$here/build/native" --output-on-failure -j"$jobs"
