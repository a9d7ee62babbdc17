#!/usr/bin/env bash
# Builds QUARTZLOOM and opens a file in it under Wine (the built-in sample when no
# file is given). Installs what is missing first.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
"$here/scripts/build.sh"
file=${1:-$here/build/win/generated/sample.nfo}
file=$(cd "$(dirname "$file")" && pwd)/$(basename "$file")
. "$here/scripts/wine-env.sh"
trap ql_wine_cleanup EXIT
echo "QUARTZLOOM: showing $file on display $DISPLAY"
wine "$here/build/win/QUARTZLOOM.exe" "Z:$(printf '%s' "$file" | tr '/' '\\')"
