#!/usr/bin/env bash
# Runs a Windows program under Wine for the test suite: quiet, in the project's own
# prefix, with Unix paths among the arguments handed over as Windows paths.
set -u
exe=$1; shift
export WINEDEBUG=${WINEDEBUG:--all}
export WINEPREFIX=${WINEPREFIX:?WINEPREFIX is set by scripts/test.sh}
args=()
for a in "$@"; do
  case "$a" in
    /*) args+=("Z:$(printf '%s' "$a" | tr '/' '\\')") ;;
    *) args+=("$a") ;;
  esac
done
exec wine "$exe" "${args[@]}"
