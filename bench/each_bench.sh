#!/bin/sh
# pagebits --each over 500 small PNG files: wall time on all the cores this
# process may use against one core (taskset), medians of hyperfine runs.
#   sh bench/each_bench.sh [PAGEBITS]   (default build/normal/apps/pagebits)
# Needs hyperfine and ImageMagick's convert.
set -eu
pagebits="${1:-build/normal/apps/pagebits}"
for tool in hyperfine convert taskset; do
  command -v "$tool" >/dev/null || { echo "each_bench: $tool is missing" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/in" "$work/out"
echo "each_bench: making 500 pictures of 320x240 in $work/in" >&2
convert -size 320x240 plasma:fractal "$work/seed.png"
i=0
while [ $i -lt 500 ]; do
  convert "$work/seed.png" -roll +$((i * 7))+$((i * 3)) "$work/in/p$i.png"
  i=$((i + 1))
done
cores=$(nproc)
hyperfine --warmup 1 --runs 5 --export-json "$work/times.json" \
  -n "one core" "taskset -c 0 $pagebits -q -s 128x64 -d floyd-steinberg --each -o $work/out $work/in/*.png" \
  -n "$cores cores" "$pagebits -q -s 128x64 -d floyd-steinberg --each -o $work/out $work/in/*.png"
python3 - "$work/times.json" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
one, many = results[0]["median"], results[1]["median"]
print(f"each_bench: one core {one:.3f} s, all cores {many:.3f} s (medians): {one / many:.1f}x faster")
PY
