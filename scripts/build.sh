#!/bin/sh
# Configures and builds one build folder: scripts/build.sh DIR [extra cmake options...]
set -eu
cd "$(dirname "$0")/.."
dir="$1"
mkdir -p "$dir"
shift
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >"$dir/configure.log" 2>&1 ||
  { cat "$dir/configure.log" >&2; exit 1; }
cmake --build "$dir" -- -k 0
