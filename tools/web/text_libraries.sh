#!/usr/bin/env bash
# FreeType and HarfBuzz for the browser: built with Emscripten from Debian's
# source packages, at the versions of this machine's own, into a cache
# outside the work tree (${XDG_CACHE_HOME:-~/.cache}/dwip-this-web). Prints
# the prefix they are in. The first run takes a minute or two, later ones
# nothing.
set -euo pipefail
cd "$(dirname "$0")/../.."
. tools/debian_sources.sh
# The sources are those the Windows build fetches too.
SOURCES_CACHE=${XDG_CACHE_HOME:-$HOME/.cache}/dwip-this-windows
CACHE=${XDG_CACHE_HOME:-$HOME/.cache}/dwip-this-web
pins=("$(pin_of freetype:libfreetype-dev)" "$(pin_of harfbuzz:libharfbuzz-dev)")
# Raise when a recipe below changes.
RECIPES=1
PREFIX=$CACHE/prefix-$(printf '%s\n' "${pins[@]}" "$RECIPES" "$(emcc -dumpversion)" | sha256sum | cut -c1-12)
if [ -f "$PREFIX/.done" ]; then
  echo "$PREFIX"
  exit 0
fi
export NODE_PATH=/usr/share/nodejs
mkdir -p "$CACHE/build" "$PREFIX/lib" "$PREFIX/include/harfbuzz"
LOG=$CACHE/build/log
: >"$LOG"
trap 'echo "Building the text libraries for the browser failed; the end of $LOG:" >&2; tail -n 25 "$LOG" >&2' ERR
fetch "${pins[0]}"
rm -rf "$CACHE/build/freetype"
# Outlines are all the program draws: no PNG, zlib, bzip2, Brotli or HarfBuzz inside it.
emcmake cmake -S "$SRC" -B "$CACHE/build/freetype" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" \
  -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
  -DFT_DISABLE_BROTLI=ON >>"$LOG" 2>&1
cmake --build "$CACHE/build/freetype" -j"$(nproc)" >>"$LOG" 2>&1
cmake --install "$CACHE/build/freetype" >>"$LOG" 2>&1
fetch "${pins[1]}"
# Its one-file form, with FreeType's glyph functions (hb-ft).
em++ -O2 -std=c++11 -fno-exceptions -fno-rtti -DHAVE_FREETYPE -I"$PREFIX/include/freetype2" \
  -c "$SRC/src/harfbuzz.cc" -o "$CACHE/build/harfbuzz.o" >>"$LOG" 2>&1
emar rcs "$PREFIX/lib/libharfbuzz.a" "$CACHE/build/harfbuzz.o"
cp "$SRC"/src/hb.h "$SRC"/src/hb-*.h "$PREFIX/include/harfbuzz/"
touch "$PREFIX/.done"
echo "$PREFIX"
