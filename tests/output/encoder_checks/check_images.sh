#!/bin/sh
# Every xbm and pbm output opens in ImageMagick to exactly the expected
# pixels, each frame of a multi-image PBM on its own.
# Usage: check_images.sh TOOL CONVERT
set -eu
tool=$1 convert=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/pagebits-images-XXXXXX")
trap 'rm -rf "$work"' EXIT
# PAGEBITS_RUNNER runs a cross-built tool (Wine for the Windows build).
${PAGEBITS_RUNNER:-} "$tool" "$work"
cd "$work"
failures=0 checked=0

while read -r kind file index expected; do
  [ "$kind" = image ] || continue
  checked=$((checked + 1))
  # Plain PBM: "P1", width, height, then one digit a pixel, 1 for black.
  if ! plain=$("$convert" "$file[$index]" -compress none pbm:- | grep -v '^#' | tr '\n' ' '); then
    echo "FAIL: ImageMagick cannot read $file[$index]" >&2
    failures=$((failures + 1))
    continue
  fi
  # shellcheck disable=SC2086
  set -- $plain
  magic=$1 width=$2 height=$3
  shift 3
  pixels=$(printf '%s' "$*" | tr -d ' ')
  got=$(printf '%s %s\n%s\n' "$width" "$height" "$pixels")
  if [ "$magic" != P1 ] || [ "$got" != "$(cat "$expected")" ]; then
    echo "FAIL: $file[$index] shows other pixels than $expected" >&2
    failures=$((failures + 1))
  fi
done < outputs.txt

# A frame past the last is not there.
if "$convert" "images/9x5.pbm[3]" pbm:- > /dev/null 2>&1; then
  echo "FAIL: images/9x5.pbm holds more than its three frames" >&2
  failures=$((failures + 1))
fi

[ "$checked" -gt 0 ] || { echo "FAIL: the tool listed no images" >&2; exit 1; }
echo "checked $checked images, $failures failures"
[ "$failures" -eq 0 ]
