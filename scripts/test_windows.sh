#!/bin/sh
# Cross-builds the Windows programs with MinGW-w64 and runs their test suite
# under Wine: the libraries (once), the programs, the unit suite, both
# editions end to end in Xvfb, and the zip package. x86_64 always; i686 too
# when Wine can run 32-bit programs (wine32). Installs what is missing; says
# clearly what it skips and why.
#
#   sh scripts/test_windows.sh [x86_64|i686|all]
set -eu
cd "$(dirname "$0")/.."

want="${1:-all}"
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 8 ] && jobs=8

export WINEDEBUG=-all
skip() { echo "test_windows: SKIPPED: $*"; exit 0; }

sh scripts/install_deps.sh
for tool in x86_64-w64-mingw32-g++-posix wine xdotool Xvfb zip; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is missing and could not be installed"
done

# The Linux pagebits the Windows output is compared with.
sh scripts/build.sh build/normal >/dev/null

run_target() {
  triplet="$1"
  dir="build/windows-$triplet"
  echo "== libraries for $triplet"
  sh scripts/build_windows_deps.sh "$triplet" build
  echo "== build $dir"
  cmake -S . -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="cmake/toolchains/$triplet.cmake" \
    -DPAGEBITS_LINUX_PAGEBITS="$(pwd)/build/normal/apps/pagebits" >/dev/null
  cmake --build "$dir" -j "$jobs"
  cmake --build "$dir" --target windows_zip
  echo "== test $dir under Wine"
  WINEDEBUG=-all ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600
}

case "$want" in all | x86_64) run_target x86_64-w64-mingw32 ;; esac
case "$want" in
  all | i686)
    if ! command -v i686-w64-mingw32-g++-posix >/dev/null 2>&1; then
      echo "test_windows: SKIPPED i686: g++-mingw-w64-i686-posix is not installed"
    elif ! dpkg-query -W -f='${Status}' wine32:i386 2>/dev/null | grep -q "install ok installed"; then
      echo "test_windows: SKIPPED i686: wine32 is not installed (needs: dpkg --add-architecture i386; apt-get install wine32)"
    else
      run_target i686-w64-mingw32
    fi
    ;;
esac
