#!/usr/bin/env bash
# tools/windows.sh as a new user runs it, from a fresh clone with no build/:
# a library whose build fails is named, with its log, and left unmarked so
# the next run builds it again; then the default run writes the zip, with the
# native tree configured by the native compilers.
# usage: windows_script_test.sh SOURCE_TREE
set -uo pipefail
SOURCE=$1
fail() { echo "FAIL: $*" >&2; exit 1; }

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
git clone -q "$SOURCE" "$WORK/clone" || fail "could not clone $SOURCE"
CACHE=${XDG_CACHE_HOME:-$HOME/.cache}/dwip-this-windows
ls -d "$CACHE"/prefix-* >/dev/null 2>&1 || fail "no libraries in $CACHE: tools/windows.sh builds them first"

# A cache of its own in which libspng (one C file, quick to build) is to be
# built again from a source made not to compile; every other library is done.
mkdir -p "$WORK/cache/dwip-this-windows/src"
for prefix in "$CACHE"/prefix-*; do
  cp -a "$prefix" "$WORK/cache/dwip-this-windows/"
done
rm -f "$WORK"/cache/dwip-this-windows/prefix-*/.done-libspng
for src in "$CACHE"/src/libspng-*; do
  cp -a "$src" "$WORK/cache/dwip-this-windows/src/"
done
for file in "$WORK"/cache/dwip-this-windows/src/libspng-*/spng/spng.c; do
  echo '#error made not to compile by the test' >>"$file"
done
(cd "$WORK/clone" && XDG_CACHE_HOME=$WORK/cache bash tools/windows.sh --build-only >"$WORK/out" 2>"$WORK/err")
status=$?
[ "$status" -ne 0 ] || fail "a library that did not build gave status 0"
grep -q "^Building libspng for Windows failed" "$WORK/err" || fail "the failed library was not named: $(cat "$WORK/err")"
grep -q "made not to compile by the test" "$WORK/err" || fail "its log was not shown: $(cat "$WORK/err")"
for prefix in "$WORK"/cache/dwip-this-windows/prefix-*; do
  [ ! -e "$prefix/.done-libspng" ] || fail "the failed library was marked as built"
  [ -e "$prefix/.done-zlib" ] || fail "the other libraries' markers were lost"
done
echo "PASS: a failing library is named and left unmarked (status $status)"

# The README's command on the fresh clone, with the libraries already built.
rm -rf "$WORK/cache"
(cd "$WORK/clone" && bash tools/windows.sh >"$WORK/out" 2>"$WORK/err") ||
  fail "tools/windows.sh failed on a fresh clone: $(tail -n 20 "$WORK/err")"
zip=$WORK/clone/build-windows/dwip-this-windows.zip
[ -f "$zip" ] || fail "no zip written"
listing=$(unzip -Z1 "$zip")
for name in dwip-this.exe README.txt data/Fast.mp3 data/qorlogo.jpg LICENSE.txt THIRD-PARTY.md SOURCES.txt \
            licences/LGPL-2.1.txt licences/LGPL-3.txt licences/mpg123.txt licences/libsndfile.txt licences/opus.txt \
            licences/libheif.txt licences/libde265.txt; do
  grep -qx "$name" <<<"$listing" || fail "the zip has no $name: $listing"
done
# The exact source version of each LGPL library linked statically.
sources=$(unzip -p "$zip" SOURCES.txt | tr -d '\r')
for entry in libexif:libexif-dev mpg123:libmpg123-dev libsndfile:libsndfile1-dev ffmpeg:libswscale-dev; do
  version=$(dpkg-query -W -f='${source:Version}' "${entry#*:}")
  grep -qx "  ${entry%%:*} $version" <<<"$sources" || fail "SOURCES.txt does not give ${entry%%:*} $version: $sources"
done
# Where the archive lacks a security update's source, another revision of the
# same release is built (and named): never another release.
for entry in libheif:libheif-dev libde265:libde265-dev; do
  version=$(dpkg-query -W -f='${source:Version}' "${entry#*:}")
  grep -q "^  ${entry%%:*} ${version%-*}-" <<<"$sources" || fail "SOURCES.txt does not give ${entry%%:*} ${version%-*}: $sources"
done
grep -q "^CMAKE_CXX_COMPILER:.*mingw" "$WORK/clone/build/CMakeCache.txt" &&
  fail "the native build/ was configured with the cross compiler"
echo "PASS: tools/windows.sh wrote the zip on a fresh clone"
