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
winfile="Z:$(printf '%s' "$file" | tr '/' '\\')"
if [ -n "$ql_server_was_up" ]; then
  # A QUARTZLOOM started earlier may be running in this prefix: a second start hands the
  # file to its window and ends (with "ReuseWindow" off it opens a window of its own).
  echo "QUARTZLOOM: the project's Wine server is already up; starting QUARTZLOOM again with $file on display $DISPLAY"
  set +e
  wine "$here/build/win/QUARTZLOOM.exe" "$winfile"
  rc=$?
  set -e
  echo "QUARTZLOOM: that start ended with code $rc (with a QUARTZLOOM window already open and \"ReuseWindow\" on, that window now shows the file)"
  exit $rc
fi
echo "QUARTZLOOM: showing $file on display $DISPLAY"
wine "$here/build/win/QUARTZLOOM.exe" "$winfile"
