#!/usr/bin/env bash
# Fails on an include that goes up the layer order of src/ (README.md, "Layout"): a file
# may include its own folder and the folders below it, never one above it or a peer.
# Platform-free files (outside win32/) include no win32/ header and no windows.h.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

# Low to high; folders on one line are peers and do not include one another.
layers=(
  "resources"
  "common"
  "component"
  "language"
  "schemes"
  "settings"
  "recent"
  "shell"
  "viewer"
  "fileinfo options"
  "app"
)
declare -A rank
for i in "${!layers[@]}"; do
  for folder in ${layers[$i]}; do rank[$folder]=$i; done
done

bad=0
while IFS= read -r file; do
  rel=${file#"$here"/src/}
  own=${rel%%/*}
  if [ -z "${rank[$own]+x}" ]; then
    echo "check-layers: src/$rel lies in a folder the layer order does not name" >&2
    bad=1
    continue
  fi
  platform_free=1
  case "$rel" in */win32/*|resources/*|component/lexers/*) platform_free=0 ;; esac
  while IFS= read -r line; do
    number=${line%%:*}
    target=$(sed -E 's/^[^"<]*["<]([^">]*)[">].*/\1/' <<<"${line#*:}")
    if [ $platform_free = 1 ]; then
      case "$target" in
        windows.h|*/win32/*)
          echo "check-layers: src/$rel:$number: the platform-free core includes $target" >&2
          bad=1 ;;
      esac
    fi
    folder=${target%%/*}
    [ "$folder" = "$target" ] && continue          # a third-party or system header
    [ -z "${rank[$folder]+x}" ] && continue
    [ "$folder" = "$own" ] && continue
    if [ "${rank[$folder]}" -ge "${rank[$own]}" ]; then
      echo "check-layers: src/$rel:$number: $own/ includes $target, which is not below it" >&2
      bad=1
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include' "$file" || true)
done < <(find "$here/src" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.cxx' -o -name '*.rc' \) | sort)

if [ $bad != 0 ]; then
  echo "check-layers: includes go up the layer order" >&2
  exit 1
fi
echo "check-layers: every include goes down the layer order"
