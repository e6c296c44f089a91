#!/bin/sh
# Every include of a layer's folder names the folder itself or a layer below
# it (docs/architecture.md, "Folders"): the build's arrows point only down.
#
#   sh tests/folder_layers_test.sh SOURCE_DIR
set -eu
cd "$1"

# folder: the folders it may include, besides itself.
layers='
platform:
picture: platform
readers: picture platform
resample: picture platform
steps: resample picture platform
output: picture platform
conversion: steps output readers resample picture platform
editions: conversion steps output readers resample picture platform
studio: editions conversion steps output readers resample picture platform
apps: studio editions conversion steps output readers resample picture platform
'

failures=0
echo "$layers" | while IFS=: read -r folder allowed; do
  [ -n "$folder" ] || continue
  [ -d "$folder" ] || { echo "no folder $folder/"; exit 1; }
  grep -rnoE '#include "[A-Za-z0-9_]+/' "$folder" | while IFS= read -r hit; do
    used=${hit##*#include \"}
    used=${used%/}
    [ "$used" = "$folder" ] && continue
    case " $allowed " in *" $used "*) continue ;; esac
    echo "${hit%%#include*} $folder/ may not include $used/"
    exit 1
  done || exit 1
done || failures=1

# The editions' own library knows no toolkit: only editions/qt and editions/win32 include those.
if grep -rnE '#include "editions/(qt|win32)/' editions --include='*' | grep -vE '^editions/(qt|win32)/'; then
  echo "editions/ may not include its bindings"
  failures=1
fi
[ "$failures" -eq 0 ] && echo "folder_layers: every include points down"
exit "$failures"
