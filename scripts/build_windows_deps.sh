#!/bin/sh
# Cross-builds the picture libraries the Windows programs link statically:
# libjpeg-turbo, libpng, libtiff and giflib from Debian's own source packages,
# over zlib from Debian's libz-mingw-w64-dev.
#
#   sh scripts/build_windows_deps.sh [x86_64-w64-mingw32|i686-w64-mingw32] [BUILD_DIR]
#
# The sources are fetched with `apt-get source` through a private apt
# configuration below BUILD_DIR/windows-deps/apt (its own deb-src list for the
# machine's Debian mirror, its own state and cache folders), so the machine's
# apt set-up is never changed. Each library is installed once into
# BUILD_DIR/windows-deps/<triplet>/; a library already there is skipped.
set -eu
cd "$(dirname "$0")/.."

triplet="${1:-x86_64-w64-mingw32}"
build_dir="${2:-build}"
case "$triplet" in
  x86_64-w64-mingw32 | i686-w64-mingw32) ;;
  *)
    echo "build_windows_deps: unknown target '$triplet' (x86_64-w64-mingw32 or i686-w64-mingw32)" >&2
    exit 2
    ;;
esac

mkdir -p "$build_dir/windows-deps"
deps="$(cd "$build_dir/windows-deps" && pwd)"
apt_dir="$deps/apt"
sources="$deps/sources"
prefix="$deps/$triplet"
work="$deps/work/$triplet"
toolchain="$(pwd)/cmake/toolchains/$triplet.cmake"
jobs="${PAGEBITS_JOBS:-$(nproc 2>/dev/null || echo 2)}"
[ "$jobs" -gt 8 ] && jobs=8

say() { echo "build_windows_deps [$triplet]: $*"; }

# The mirror and suite the machine's own apt sources name.
debian_mirror() {
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -r "$file" ] || continue
    uri=$(sed -n -e 's/^deb \(\[[^]]*\] \)\{0,1\}\(http[^ ]*debian\/\{0,1\}\) .*/\2/p' \
      -e 's/^URIs: *\(http[^ ]*debian\/\{0,1\}\)$/\1/p' "$file" | head -n 1)
    if [ -n "$uri" ]; then
      echo "$uri"
      return
    fi
  done
  echo "http://deb.debian.org/debian"
}

apt_private() {
  apt-get -o Dir::Etc::SourceList="$apt_dir/sources.list" -o Dir::Etc::SourceParts="$apt_dir/sources.list.d" \
    -o Dir::State="$apt_dir/state" -o Dir::State::Lists="$apt_dir/state/lists" \
    -o Dir::Cache="$apt_dir/cache" -o Dir::State::status=/var/lib/dpkg/status \
    -o Debug::NoLocking=1 -o APT::Sandbox::User=root "$@"
}

# Fetches and unpacks Debian's source package $1 once; prints its folder.
fetch_source() {
  package="$1"
  found=$(find "$sources" -mindepth 1 -maxdepth 1 -type d -name "$package-*" 2>/dev/null | head -n 1)
  if [ -n "$found" ]; then
    echo "$found"
    return
  fi
  if [ ! -f "$apt_dir/state/lists/.updated" ]; then
    mirror=$(debian_mirror)
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
    say "private apt configuration in $apt_dir: deb-src $mirror $codename main" >&2
    mkdir -p "$apt_dir/sources.list.d" "$apt_dir/state/lists/partial" "$apt_dir/cache/archives/partial"
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror $codename main" \
      >"$apt_dir/sources.list"
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror $codename-updates main" \
      >>"$apt_dir/sources.list"
    apt_private update -qq >&2
    touch "$apt_dir/state/lists/.updated"
  fi
  say "fetching Debian's source package $package" >&2
  mkdir -p "$sources"
  (cd "$sources" && apt_private source -qq "$package" >&2)
  find "$sources" -mindepth 1 -maxdepth 1 -type d -name "$package-*" | head -n 1
}

# Configures, builds and installs the CMake project in $2 as library $1, once.
build_library() {
  name="$1"
  source_dir="$2"
  shift 2
  if [ -f "$prefix/.built-$name" ]; then
    say "$name already built in $prefix, skipped"
    return
  fi
  say "building $name from $(basename "$source_dir")"
  rm -rf "$work/$name"
  cmake -S "$source_dir" -B "$work/$name" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DPAGEBITS_WINDOWS_DEPS="$prefix" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_POLICY_DEFAULT_CMP0074=NEW -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF \
    -DZLIB_LIBRARY="/usr/$triplet/lib/libz.a" -DZLIB_INCLUDE_DIR="/usr/$triplet/include" \
    "$@" >"$work/$name.configure.log" 2>&1 || {
    tail -n 30 "$work/$name.configure.log" >&2
    exit 1
  }
  cmake --build "$work/$name" -j "$jobs" >"$work/$name.build.log" 2>&1 || {
    tail -n 30 "$work/$name.build.log" >&2
    exit 1
  }
  cmake --install "$work/$name" >>"$work/$name.build.log" 2>&1
  # The licence notice of the Debian package travels with the library.
  mkdir -p "$prefix/licenses"
  cp "$source_dir/debian/copyright" "$prefix/licenses/$name.txt"
  touch "$prefix/.built-$name"
}

# giflib has no CMake project, and its Makefile builds shared libraries and
# tools too: its library sources are compiled straight into libgif.a.
build_giflib() {
  source_dir="$1"
  if [ -f "$prefix/.built-giflib" ]; then
    say "giflib already built in $prefix, skipped"
    return
  fi
  say "building giflib from $(basename "$source_dir")"
  rm -rf "$work/giflib"
  mkdir -p "$work/giflib" "$prefix/include" "$prefix/lib"
  # The library's units as its Makefile lists them (SOURCES, over continued lines).
  units=$(sed -n '/^SOURCES *=/,/[^\\]$/p' "$source_dir/Makefile" | sed -e 's/^SOURCES *=//' -e 's/\\//g')
  if [ -z "$units" ]; then
    echo "build_windows_deps: no SOURCES list in $source_dir/Makefile" >&2
    exit 1
  fi
  for unit in $units; do
    "$triplet-gcc-posix" -O2 -std=gnu99 -c "$source_dir/$unit" -I"$source_dir" -o "$work/giflib/${unit%.c}.o" \
      >>"$work/giflib.build.log" 2>&1 || {
      tail -n 30 "$work/giflib.build.log" >&2
      exit 1
    }
  done
  rm -f "$prefix/lib/libgif.a"
  "$triplet-ar" rcs "$prefix/lib/libgif.a" "$work/giflib"/*.o
  cp "$source_dir/gif_lib.h" "$prefix/include/"
  mkdir -p "$prefix/licenses"
  cp "$source_dir/debian/copyright" "$prefix/licenses/giflib.txt"
  touch "$prefix/.built-giflib"
}

if [ ! -f "/usr/$triplet/lib/libz.a" ]; then
  echo "build_windows_deps: /usr/$triplet/lib/libz.a is missing: install libz-mingw-w64-dev" >&2
  exit 1
fi
mkdir -p "$prefix/licenses" "$work"
cp /usr/share/doc/libz-mingw-w64-dev/copyright "$prefix/licenses/zlib.txt" 2>/dev/null ||
  cp /usr/share/doc/libz-mingw-w64/copyright "$prefix/licenses/zlib.txt"

jpeg_source=$(fetch_source libjpeg-turbo)
build_library libjpeg-turbo "$jpeg_source" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF \
  -DWITH_SIMD=OFF -DWITH_JPEG8=OFF -DWITH_ARITH_DEC=ON -DWITH_ARITH_ENC=ON

png_source=$(fetch_source libpng1.6)
build_library libpng "$png_source" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DPNG_BUILD_ZLIB=OFF -DSKIP_INSTALL_PROGRAMS=ON

tiff_source=$(fetch_source tiff)
build_library libtiff "$tiff_source" -Dtiff-tools=OFF -Dtiff-tests=OFF -Dtiff-contrib=OFF -Dtiff-docs=OFF \
  -Djpeg=ON -Dzlib=ON -Dold-jpeg=ON -Djbig=OFF -Dlerc=OFF -Dlzma=OFF -Dzstd=OFF -Dwebp=OFF -Dlibdeflate=OFF \
  -Dpixarlog=ON -Dcxx=OFF -DJPEG_INCLUDE_DIR="$prefix/include" -DJPEG_LIBRARY="$prefix/lib/libjpeg.a"

gif_source=$(fetch_source giflib)
build_giflib "$gif_source"

say "done: headers and static libraries in $prefix"
