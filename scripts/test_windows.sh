#!/bin/sh
# Cross-builds the Windows programs with MinGW-w64 and runs their test suite
# under Wine: the libraries (once, cached in build/windows-deps), the
# programs, the unit suite, the Win32 windows and both editions end to end in
# Xvfb, and the zip package. x86_64 always; i686 too when Wine can run 32-bit
# programs (wine32, installed here when missing: it needs the i386
# architecture, which this script adds to dpkg and takes away again if the
# installation fails). Installs what is missing; says clearly what it skips
# and why. Both build with warnings as errors.
#
#   sh scripts/test_windows.sh [x86_64|i686|all]
set -eu
cd "$(dirname "$0")/.."

want="${1:-all}"
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 8 ] && jobs=8

skip() { echo "test_windows: SKIPPED $*"; }
now() { date +%s; }
started=$(now)

if [ "$(id -u)" -eq 0 ]; then
  as_root=""
elif command -v sudo >/dev/null 2>&1; then
  as_root="sudo"
else
  as_root="none"
fi

sh scripts/install_deps.sh
for tool in x86_64-w64-mingw32-g++-posix wine wineboot wineserver xdotool Xvfb zip; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    skip "the Windows suite: $tool is missing and could not be installed"
    exit 0
  fi
done

# Wine for 32-bit programs: Debian's wine32, of the i386 architecture.
have_wine32() { dpkg-query -W -f='${Status}' wine32:i386 2>/dev/null | grep -q "install ok installed"; }
install_wine32() {
  [ "$as_root" != none ] || { echo "neither root nor sudo is available"; return 1; }
  added=""
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    echo "test_windows: adding the i386 architecture for wine32" >&2
    $as_root dpkg --add-architecture i386
    added=yes
  fi
  if $as_root apt-get update -qq >&2 &&
    DEBIAN_FRONTEND=noninteractive $as_root apt-get -o DPkg::Lock::Timeout=300 install -y -qq --no-install-recommends \
      wine32:i386 >&2; then
    return 0
  fi
  # Leave dpkg as it was.
  [ -z "$added" ] || $as_root dpkg --remove-architecture i386 >&2 || true
  [ -z "$added" ] || $as_root apt-get update -qq >&2 || true
  echo "apt-get could not install wine32:i386"
  return 1
}

# Whether the i686 programs are tested is settled before the Wine prefix is
# made: a prefix made while wine32 is missing has no 32-bit side (its
# syswow64 stays empty), and every 32-bit program then fails to load kernel32.
i686=no
i686_skip=""
case "$want" in
  all | i686)
    if ! command -v i686-w64-mingw32-g++-posix >/dev/null 2>&1; then
      i686_skip="i686: g++-mingw-w64-i686-posix is not installed"
    elif ! have_wine32 && ! reason=$(install_wine32); then
      i686_skip="i686: Wine cannot run 32-bit programs without wine32 ($reason)"
    else
      i686=yes
    fi
    ;;
esac

# Wine quiet, in a prefix of its own under build/, without the Mono and Gecko
# installers, which would wait for a click. It is made once, and made anew
# when the i686 programs are to run and it has no 32-bit side.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p build
WINEPREFIX="$(pwd)/build/wine-prefix"
export WINEPREFIX
has_32bit_side() { [ -f "$WINEPREFIX/drive_c/windows/syswow64/kernel32.dll" ]; }
if [ -f "$WINEPREFIX/system.reg" ] && [ "$i686" = yes ] && ! has_32bit_side; then
  echo "== Wine prefix $WINEPREFIX has no 32-bit side: made anew"
  wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
fi
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "== Wine prefix $WINEPREFIX"
  wineboot -i >build/wineboot.log 2>&1 || { tail -n 20 build/wineboot.log >&2; exit 1; }
  # Waits for the server that made the prefix to go; its status says nothing
  # about the prefix.
  wineserver -w || true
fi
if [ "$i686" = yes ] && ! has_32bit_side; then
  echo "test_windows: wine32 is installed, yet the Wine prefix $WINEPREFIX has no 32-bit side" >&2
  exit 1
fi

# One wineserver for the whole run: programs starting while a wineserver that
# has just lost its last client shuts down can fail to start.
wineserver -p || echo "test_windows: no persistent wineserver; each program starts its own" >&2
trap 'wineserver -k 2>/dev/null || true' EXIT
# Wine's own services started once, before anything is timed.
wine cmd /c exit >/dev/null 2>&1 </dev/null || true

# The Linux pagebits the Windows output is compared with.
sh scripts/build.sh build/normal -DPAGEBITS_WERROR=ON >build/normal-for-windows.log 2>&1 ||
  { tail -n 40 build/normal-for-windows.log >&2; echo "test_windows: the Linux build failed" >&2; exit 1; }

run_target() {
  triplet="$1"
  dir="build/windows-$triplet"
  target_started=$(now)
  echo "== libraries for $triplet"
  sh scripts/build_windows_deps.sh "$triplet" build
  echo "== build $dir"
  cmake -S . -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="cmake/toolchains/$triplet.cmake" -DPAGEBITS_WERROR=ON \
    -DPAGEBITS_LINUX_PAGEBITS="$(pwd)/build/normal/apps/pagebits" >"$dir.configure.log" 2>&1 ||
    { cat "$dir.configure.log" >&2; exit 1; }
  cmake --build "$dir" -j "$jobs"
  cmake --build "$dir" --target windows_zip
  echo "== test $dir under Wine"
  # A test that fails gets two more tries: in parallel runs Wine now and then
  # fails to start a program ("ShellExecuteEx failed: Internal error"), and a
  # 32-bit program has been seen to crash once; each passed on its rerun. A
  # failure that comes back every time still fails the suite.
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600 --repeat until-pass:3
  echo "== $triplet: $(($(now) - target_started)) s"
}

case "$want" in all | x86_64) run_target x86_64-w64-mingw32 ;; esac
if [ "$i686" = yes ]; then
  run_target i686-w64-mingw32
elif [ -n "$i686_skip" ]; then
  skip "$i686_skip"
fi
echo "== Windows suite: $(($(now) - started)) s"
