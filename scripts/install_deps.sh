#!/bin/sh
# Installs the Debian 12 packages pagebits needs to build, run and test,
# skipping those already there. Uses sudo when not run as root.
set -eu

PACKAGES="g++ cmake ninja-build pkg-config libpng-dev libjpeg62-turbo-dev libtiff-dev libgif-dev zlib1g-dev
qt6-base-dev libgl-dev libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-dev xvfb xauth
g++-mingw-w64-x86-64 xdotool libx11-dev gcc-avr avr-libc arduino-core-avr imagemagick qt6-l10n-tools qt6-tools-dev
qt6-translations-l10n
g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix libz-mingw-w64-dev googletest wine wine64 dpkg-dev zip"

missing=""
for package in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $package"
  fi
done

if [ -z "$missing" ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  as_root=""
elif command -v sudo >/dev/null 2>&1; then
  as_root="sudo"
else
  echo "install_deps: these packages are missing and neither root nor sudo is available:$missing" >&2
  exit 1
fi

echo "install_deps: installing$missing"
$as_root apt-get update -qq
# shellcheck disable=SC2086
DEBIAN_FRONTEND=noninteractive $as_root apt-get install -y -qq --no-install-recommends $missing
