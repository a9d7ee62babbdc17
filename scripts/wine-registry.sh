#!/usr/bin/env bash
# Keeps the file-type keys of the test prefix's registry across the Wine tests: every
# fresh copy of the program registers the .nfo and .diz file types at its first start,
# and the keys are put back as they were found once the tests are done.
# Usage: wine-registry.sh keep|restore <folder for the saved keys>
set -u
action=$1
folder=$2
export WINEDEBUG=${WINEDEBUG:--all}
export WINEPREFIX=${WINEPREFIX:?WINEPREFIX is set by scripts/test.sh}
keys=(
  'HKEY_CLASSES_ROOT\.nfo'
  'HKEY_CLASSES_ROOT\.diz'
  'HKEY_CLASSES_ROOT\QUARTZLOOM.NfoFile'
  'HKEY_CLASSES_ROOT\QUARTZLOOM.DizFile'
  'HKEY_CLASSES_ROOT\QUARTZLOOM.File'
  'HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Explorer\FileExts\.nfo'
  'HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Explorer\FileExts\.diz'
)
windows_path() { printf 'Z:%s' "$1" | tr '/' '\\'; }
mkdir -p "$folder"
for i in "${!keys[@]}"; do
  saved=$folder/key$i.reg
  case "$action" in
    keep)
      rm -f "$saved"
      # A key that is not there is kept as no file.
      wine reg export "${keys[$i]}" "$(windows_path "$saved")" /y >/dev/null 2>&1 || rm -f "$saved"
      ;;
    restore)
      wine reg delete "${keys[$i]}" /f >/dev/null 2>&1
      if [ -f "$saved" ]; then
        wine reg import "$(windows_path "$saved")" >/dev/null 2>&1 || { echo "could not put back ${keys[$i]}" >&2; exit 1; }
      fi
      ;;
    *) echo "usage: $0 keep|restore <folder>" >&2; exit 2 ;;
  esac
done
