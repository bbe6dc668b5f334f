#!/usr/bin/env bash
# The presentation as a Windows program, cross-built on Debian:
#   tools/windows.sh            installs what is missing, builds and writes build-windows/dwip-this-windows.zip
#   tools/windows.sh --play     ... and plays it under Wine (needs a display)
#   tools/windows.sh --build-only   the executable alone, no zip
# The libraries are built for Windows from Debian's own source packages, at
# the versions this machine's native packages have, into a cache outside the
# work tree (${XDG_CACHE_HOME:-~/.cache}/dwip-this-windows): the first run takes
# about six minutes on two cores, later ones seconds.
set -eEuo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
MODE=${1:-zip}
case "$MODE" in
  zip|--play|--build-only) ;;
  -h|--help) sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
  *) echo "usage: tools/windows.sh [--play|--build-only]" >&2; exit 2 ;;
esac

bash tools/install-deps.sh windows

# The source packages, each at the version of the native package built from it.
# libsndfile comes after the codecs it reads Ogg Vorbis, FLAC and Opus with.
SOURCES=(zlib:zlib1g-dev libspng:libspng-dev libjpeg-turbo:libturbojpeg0-dev libexif:libexif-dev
         mpg123:libmpg123-dev libogg:libogg-dev libvorbis:libvorbis-dev flac:libflac-dev opus:libopus-dev
         libsndfile:libsndfile1-dev libsdl2:libsdl2-dev ffmpeg:libswscale-dev freetype:libfreetype-dev
         harfbuzz:libharfbuzz-dev libwebp:libwebp-dev libde265:libde265-dev libheif:libheif-dev)
. tools/debian_sources.sh
pins=()
for entry in "${SOURCES[@]}"; do
  pins+=("$(pin_of "$entry")")
done
CACHE=${XDG_CACHE_HOME:-$HOME/.cache}/dwip-this-windows
SOURCES_CACHE=$CACHE
# Raise when a library's recipe below changes.
RECIPES=3
KEY=$(printf '%s\n' "${pins[@]}" "$RECIPES" | sha256sum | cut -c1-12)
PREFIX=$CACHE/prefix-$KEY
mkdir -p "$CACHE"

HOST=x86_64-w64-mingw32
# Not exported: the cross compilers reach CMake through its toolchain file and
# the other builds through their own arguments, never the native build/ below.
CC=$HOST-gcc-posix CXX=$HOST-g++-posix AR=$HOST-ar
JOBS=$(nproc)
CMAKE_CROSS=(-DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64.cmake" -DCMAKE_INSTALL_PREFIX="$PREFIX"
             -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DWINDOWS_PREFIX="$PREFIX")
# The libraries through Ninja: their hundreds of configure checks each run a
# build of their own, a third quicker than through make.
CMAKE_LIBRARY=(-G Ninja "${CMAKE_CROSS[@]}")

# built NAME: whether NAME is in the prefix already; done NAME marks it.
built() { [ -f "$PREFIX/.done-$1" ]; }
done_with() { touch "$PREFIX/.done-$1"; }

# A step that fails ends the script here (every step stands on its own line,
# so none hides in a list that `set -e` lets through): the library is named,
# its log shown, and no marker says it was built.
LIBRARY="" LOG=/dev/null
failed_library() {
  [ -n "$LIBRARY" ] || return 0
  echo "Building $LIBRARY for Windows failed; the end of its log ($LOG):" >&2
  tail -n 25 "$LOG" >&2
  LIBRARY=""
}
trap failed_library ERR

# build_library NAME: one library, its source fetched already.
build_library() {
  local name=$1 pin
  for pin in "${pins[@]}"; do
    [ "${pin%%=*}" = "$name" ] && break
  done
  fetch "$pin"
  echo "Building $name $BUILT_VERSION for Windows ..."
  local work=$CACHE/build/$name
  rm -rf "$work"
  mkdir -p "$work"
  LIBRARY=$name LOG=$CACHE/build/$name.log
  : >"$LOG"
  case "$name" in
    zlib)
      cmake -S "$SRC" -B "$work" "${CMAKE_LIBRARY[@]}" >>"$LOG" 2>&1
      cmake --build "$work" -j"$JOBS" --target zlibstatic >>"$LOG" 2>&1
      cp "$work/libzlibstatic.a" "$PREFIX/lib/libz.a"
      cp "$SRC/zlib.h" "$work/zconf.h" "$PREFIX/include/" ;;
    libspng)
      # One C file; its CMake list cannot build the static library alone.
      "$CC" -O2 -DSPNG_STATIC -I"$PREFIX/include" -c "$SRC/spng/spng.c" -o "$work/spng.o" >>"$LOG" 2>&1
      "$AR" rcs "$PREFIX/lib/libspng.a" "$work/spng.o"
      cp "$SRC/spng/spng.h" "$PREFIX/include/" ;;
    libjpeg-turbo)
      cmake -S "$SRC" -B "$work" "${CMAKE_LIBRARY[@]}" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF \
        -DWITH_TURBOJPEG=ON >>"$LOG" 2>&1
      cmake --build "$work" -j"$JOBS" >>"$LOG" 2>&1
      cmake --install "$work" >>"$LOG" 2>&1 ;;
    libexif)
      # Its C files alone: the source package has no configure script, and
      # the library needs nothing a small config header cannot say.
      mkdir -p "$work/libexif" "$PREFIX/include/libexif"
      printf '#define GETTEXT_PACKAGE "libexif-12"\n#define HAVE_LOCALTIME_S 1\n' >"$work/config.h"
      printf '#include <stdint.h>\n' >"$work/libexif/_stdint.h"
      local file objects=()
      for file in "$SRC"/libexif/*.c "$SRC"/libexif/*/*.c; do
        objects+=("$work/$(basename "${file%.c}").o")
        "$CC" -O2 -I"$work" -I"$SRC" -c "$file" -o "${objects[-1]}" >>"$LOG" 2>&1
      done
      "$AR" rcs "$PREFIX/lib/libexif.a" "${objects[@]}"
      cp "$SRC"/libexif/*.h "$work/libexif/_stdint.h" "$PREFIX/include/libexif/" ;;
    mpg123)
      # The decoding library alone, with nothing of this machine's audio.
      (cd "$work" && CC=$CC AR=$AR PKG_CONFIG_LIBDIR=/nonexistent "$SRC/configure" -q --host=$HOST \
         --prefix="$PREFIX" --disable-shared --enable-static --enable-modules=no --with-audio=dummy \
         --with-default-audio=dummy --with-cpu=x86-64) >>"$LOG" 2>&1
      make -C "$work" -s -j"$JOBS" src/libmpg123/libmpg123.la >>"$LOG" 2>&1
      cp "$work/src/libmpg123/.libs/libmpg123.a" "$PREFIX/lib/"
      cp "$work/src/libmpg123/mpg123.h" "$SRC/src/libmpg123/fmt123.h" "$PREFIX/include/" ;;
    libogg)
      cmake -S "$SRC" -B "$work" "${CMAKE_LIBRARY[@]}" -DINSTALL_DOCS=OFF >>"$LOG" 2>&1
      cmake --build "$work" -j"$JOBS" >>"$LOG" 2>&1
      cmake --install "$work" >>"$LOG" 2>&1 ;;
    libvorbis)
      cmake -S "$SRC" -B "$work" "${CMAKE_LIBRARY[@]}" -DCMAKE_PREFIX_PATH="$PREFIX" >>"$LOG" 2>&1
      cmake --build "$work" -j"$JOBS" >>"$LOG" 2>&1
      cmake --install "$work" >>"$LOG" 2>&1 ;;
    flac)
      cmake -S "$SRC" -B "$work" "${CMAKE_LIBRARY[@]}" -DCMAKE_PREFIX_PATH="$PREFIX" -DBUILD_CXXLIBS=OFF \
        -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF -DBUILD_DOCS=OFF -DINSTALL_MANPAGES=OFF \
        -DWITH_STACK_PROTECTOR=OFF >>"$LOG" 2>&1
      cmake --build "$work" -j"$JOBS" >>"$LOG" 2>&1
      cmake --install "$work" >>"$LOG" 2>&1 ;;
    opus)
      # Its release's CMake list lacks a file it includes; its configure script is whole.
      # No fortified string calls: they need a library the program does not link.
      (cd "$work" && CC=$CC AR=$AR CPPFLAGS=-D_FORTIFY_SOURCE=0 PKG_CONFIG_LIBDIR=/nonexistent "$SRC/configure" -q --host=$HOST \
         --prefix="$PREFIX" --disable-shared --enable-static --disable-doc --disable-extra-programs \
         --disable-stack-protector) >>"$LOG" 2>&1
      make -C "$work" -s -j"$JOBS" >>"$LOG" 2>&1
      make -C "$work" -s install >>"$LOG" 2>&1 ;;
    libsndfile)
      # FLAC is linked statically: its calls are not a DLL's imports.
      cmake -S "$SRC" -B "$work" "${CMAKE_LIBRARY[@]}" -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_C_FLAGS=-DFLAC__NO_DLL \
        -DENABLE_EXTERNAL_LIBS=ON -DENABLE_MPEG=OFF \
        -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF -DENABLE_CPACK=OFF -DINSTALL_PKGCONFIG_MODULE=OFF \
        >>"$LOG" 2>&1
      cmake --build "$work" -j"$JOBS" >>"$LOG" 2>&1
      cmake --install "$work" >>"$LOG" 2>&1 ;;
    libsdl2)
      # Audio is all the program asks of SDL on Windows (the video part
      # stays: SDL's table of its own calls names it; its renderers go).
      cmake -S "$SRC" -B "$work" "${CMAKE_LIBRARY[@]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_RENDER=OFF \
        -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_HIDAPI=OFF -DSDL_POWER=OFF -DSDL_LOCALE=OFF \
        -DSDL_MISC=OFF >>"$LOG" 2>&1
      cmake --build "$work" -j"$JOBS" >>"$LOG" 2>&1
      cmake --install "$work" >>"$LOG" 2>&1 ;;
    freetype)
      # Outlines are all the program draws: no PNG, bzip2, Brotli or HarfBuzz inside it; the zlib
      # built above, not a copy of its own whose names would clash with it.
      cmake -S "$SRC" -B "$work" "${CMAKE_LIBRARY[@]}" -DCMAKE_PREFIX_PATH="$PREFIX" -DFT_REQUIRE_ZLIB=ON \
        -DZLIB_LIBRARY="$PREFIX/lib/libz.a" -DZLIB_INCLUDE_DIR="$PREFIX/include" -DFT_DISABLE_BZIP2=ON \
        -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON >>"$LOG" 2>&1
      cmake --build "$work" -j"$JOBS" >>"$LOG" 2>&1
      cmake --install "$work" >>"$LOG" 2>&1 ;;
    harfbuzz)
      # Its one-file form, with FreeType's glyph functions (hb-ft).
      "$CXX" -O2 -std=c++11 -fno-exceptions -fno-rtti -DHAVE_FREETYPE -I"$PREFIX/include/freetype2" \
        -c "$SRC/src/harfbuzz.cc" -o "$work/harfbuzz.o" >>"$LOG" 2>&1
      "$AR" rcs "$PREFIX/lib/libharfbuzz.a" "$work/harfbuzz.o"
      mkdir -p "$PREFIX/include/harfbuzz"
      cp "$SRC"/src/hb.h "$SRC"/src/hb-*.h "$PREFIX/include/harfbuzz/" ;;
    libwebp)
      # The decoder library alone, none of its tools.
      cmake -S "$SRC" -B "$work" "${CMAKE_LIBRARY[@]}" -DWEBP_BUILD_ANIM_UTILS=OFF -DWEBP_BUILD_CWEBP=OFF \
        -DWEBP_BUILD_DWEBP=OFF -DWEBP_BUILD_GIF2WEBP=OFF -DWEBP_BUILD_IMG2WEBP=OFF -DWEBP_BUILD_VWEBP=OFF \
        -DWEBP_BUILD_WEBPINFO=OFF -DWEBP_BUILD_LIBWEBPMUX=OFF -DWEBP_BUILD_WEBPMUX=OFF -DWEBP_BUILD_EXTRAS=OFF \
        >>"$LOG" 2>&1
      cmake --build "$work" -j"$JOBS" >>"$LOG" 2>&1
      cmake --install "$work" >>"$LOG" 2>&1 ;;
    libde265)
      # HEVC decoding for libheif; no player or encoder.
      cmake -S "$SRC" -B "$work" "${CMAKE_LIBRARY[@]}" -DENABLE_SDL=OFF -DENABLE_DECODER=OFF -DENABLE_ENCODER=OFF \
        >>"$LOG" 2>&1
      cmake --build "$work" -j"$JOBS" >>"$LOG" 2>&1
      cmake --install "$work" >>"$LOG" 2>&1 ;;
    libheif)
      # HEIC through libde265, built in (a static program loads no plugins);
      # no AVIF decoder is built for Windows, and no encoder.
      PKG_CONFIG_LIBDIR="$PREFIX/lib/pkgconfig" cmake -S "$SRC" -B "$work" "${CMAKE_LIBRARY[@]}" \
        -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_C_FLAGS=-DLIBDE265_STATIC_BUILD -DCMAKE_CXX_FLAGS=-DLIBDE265_STATIC_BUILD \
        -DENABLE_PLUGIN_LOADING=OFF -DWITH_LIBDE265=ON -DWITH_X265=OFF -DWITH_DAV1D=OFF -DWITH_AOM_ENCODER=OFF \
        -DWITH_AOM_DECODER=OFF -DWITH_SvtEnc=OFF -DWITH_RAV1E=OFF -DWITH_EXAMPLES=OFF -DWITH_GDK_PIXBUF=OFF \
        -DBUILD_TESTING=OFF >>"$LOG" 2>&1
      grep -q "libde265 (HEIC decoder): found (built-in)" "$LOG"
      cmake --build "$work" -j"$JOBS" >>"$LOG" 2>&1
      cmake --install "$work" >>"$LOG" 2>&1 ;;
    ffmpeg)
      # The scaler, and M4A's demuxer and decoders (AAC, Apple Lossless)
      # with the converter to 16-bit samples; nothing else, without assembly.
      (cd "$work" && "$SRC/configure" --prefix="$PREFIX" --enable-cross-compile --cross-prefix=$HOST- \
         --cc="$CC" --arch=x86_64 --target-os=mingw32 --disable-everything --disable-programs --disable-doc \
         --disable-network --disable-autodetect --disable-avdevice --disable-postproc --disable-avfilter \
         --enable-swscale --enable-swresample --enable-protocol=file --enable-demuxer=mov \
         --enable-decoder=aac,alac --disable-x86asm \
         --disable-debug --enable-static --disable-shared) >>"$LOG" 2>&1
      make -C "$work" -s -j"$JOBS" >>"$LOG" 2>&1
      make -C "$work" -s install >>"$LOG" 2>&1 ;;
  esac
  done_with "$name"
  LIBRARY=""
}

# build_chain NAME...: those not built yet, in turn. (Never on the right of
# || or &&: a failing step must end the chain.)
build_chain() {
  local name
  for name in "$@"; do
    built "$name" && continue
    build_library "$name"
  done
}

# The sound libraries, which need none of the others and none of them.
SOUND_LIBRARIES=" mpg123 libogg libvorbis flac opus libsndfile libsdl2 "

# Two chains, the sound libraries and the rest, each in SOURCES' order,
# built side by side: one's configure scripts and single-file compiles run
# while the other compiles on every core. Each names its own failure.
build_libraries() {
  mkdir -p "$PREFIX/lib" "$PREFIX/include"
  local started=$SECONDS pin name first second failed=0 sound=() rest=()
  # Every source first, one download at a time.
  for pin in "${pins[@]}"; do
    name=${pin%%=*}
    if [[ $SOUND_LIBRARIES == *" $name "* ]]; then
      sound+=("$name")
    else
      rest+=("$name")
    fi
    built "$name" && continue
    fetch "$pin"
  done
  build_chain "${rest[@]}" &
  first=$!
  build_chain "${sound[@]}" &
  second=$!
  wait "$first" || failed=1
  wait "$second" || failed=1
  [ "$failed" = 0 ] || exit 1
  [ $((SECONDS - started)) -gt 0 ] && echo "Libraries for Windows built in $((SECONDS - started)) s into $PREFIX"
  return 0
}

# add_licences FOLDER: the project's licence, the list of what is linked,
# each library's Debian copyright file with the licence texts they refer to,
# and the exact source versions with what the LGPL asks of a static link.
add_licences() {
  local pin licences=$1/licences built_versions=()
  cp LICENSE "$1/LICENSE.txt"
  cp THIRD-PARTY.md "$1/THIRD-PARTY.md"
  mkdir -p "$licences"
  for pin in "${pins[@]}"; do
    fetch "$pin"
    cp "$SRC/debian/copyright" "$licences/${pin%%=*}.txt"
    built_versions+=("${pin%%=*} $BUILT_VERSION")
  done
  cp /usr/share/doc/g++-mingw-w64-x86-64-posix/copyright "$licences/gcc-mingw-w64.txt"
  cp /usr/share/doc/mingw-w64-x86-64-dev/copyright "$licences/mingw-w64.txt"
  cp /usr/share/doc/libkissfft-dev/copyright "$licences/kissfft.txt"
  cp /usr/share/doc/libtomlplusplus-dev/copyright "$licences/tomlplusplus.txt"
  cp /usr/share/doc/fonts-dejavu-core/copyright "$licences/fonts-dejavu.txt"
  local text
  for text in LGPL-2.1 LGPL-3 GPL-3 BSD Apache-2.0; do
    cp "/usr/share/common-licenses/$text" "$licences/$text.txt"
  done
  {
    sed 's/$/\r/' platform/windows/SOURCES.txt
    printf '  %s\r\n' "${built_versions[@]}"
  } >"$1/SOURCES.txt"
}

build_libraries

# The sample show, for the zip and for the executable's icon (made from its
# logo), from the native tree, configured with the native compilers whatever
# this shell's CC and CXX say; a tree an earlier run tied to the cross
# compilers is configured anew. Written once: make-media keeps what exists.
if grep -qs "^CMAKE_C_COMPILER:.*mingw" build/CMakeCache.txt; then
  rm -rf build/CMakeCache.txt build/CMakeFiles
fi
env -u CC -u CXX -u AR -u RANLIB cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target make-media -j"$JOBS" >/dev/null
SAMPLE=$ROOT/build-windows/sample
mkdir -p build-windows
./build/make-media "$SAMPLE" >/dev/null
ICON=$ROOT/build-windows/dwip-this.ico
if [ ! -f "$ICON" ] || [ "$SAMPLE/qorlogo.jpg" -nt "$ICON" ]; then
  sh tools/package/make_icon.sh "$SAMPLE/qorlogo.jpg" build-windows/icon.png
  convert build-windows/icon.png -define icon:auto-resize=256,48,32,16 "$ICON"
fi

# Through ccache, with paths taken from the tree's root: the same sources in
# another clone (the script's own test builds one) compile only once.
cmake -S platform/windows -B build-windows "${CMAKE_CROSS[@]}" -DPROGRAM_ICON="$ICON" \
  -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
CCACHE_BASEDIR=$ROOT cmake --build build-windows -j"$JOBS"
EXE=$ROOT/build-windows/dwip-this.exe
[ "$MODE" = --build-only ] && exit 0

# The zip: the program, the sample media, the licences, and a word for
# whoever receives it.
PACKAGE=$ROOT/build-windows/package
rm -rf "$PACKAGE" && mkdir -p "$PACKAGE"
cp "$EXE" "$PACKAGE/"
cp -r "$SAMPLE" "$PACKAGE/data"
# The words' font, found beside the program.
mkdir -p "$PACKAGE/fonts"
cp /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "$PACKAGE/fonts/"
cp platform/windows/README.txt "$PACKAGE/README.txt"
add_licences "$PACKAGE"
rm -f build-windows/dwip-this-windows.zip
(cd "$PACKAGE" && zip -q -r -X ../dwip-this-windows.zip dwip-this.exe README.txt LICENSE.txt THIRD-PARTY.md SOURCES.txt \
  licences data fonts)
echo "Wrote build-windows/dwip-this-windows.zip"

if [ "$MODE" = --play ]; then
  if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: Wine needs a screen to play on." >&2
    exit 1
  fi
  # Its own prefix, made on the first play without the runtimes Wine would offer to download.
  export WINEPREFIX=${WINEPREFIX:-$CACHE/wineprefix} WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES="mscoree,mshtml="
  cd "$PACKAGE" && exec wine "$PACKAGE/dwip-this.exe"
fi
