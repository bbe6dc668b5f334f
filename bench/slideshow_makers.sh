#!/usr/bin/env bash
# The capture beside Debian's slideshow makers on the same show (makers_bench):
# PhotoFilmStrip, installed with tools/install-deps.sh bench, and
# dvd-slideshow, a script fetched with `apt-get download` and unpacked into
# OUT_DIR, not installed (its package would swap this machine's FFmpeg
# libraries for their "extra" builds); the tools it runs come with the first.
#   bench/slideshow_makers.sh OUT_DIR    (builds what it runs into build/)
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: bench/slideshow_makers.sh OUT_DIR" >&2; exit 2; }
mkdir -p "$1"
OUT=$(realpath "$1")
cd "$(dirname "$0")/.."
bash tools/install-deps.sh bench
bash tools/build.sh test make-media dwip-capture makers_bench >/dev/null
BUILD=$PWD/build
script=$OUT/dvd-slideshow/usr/bin/dvd-slideshow
if [ ! -f "$script" ]; then
  rm -f "$OUT"/dvd-slideshow_*.deb
  (cd "$OUT" && apt-get download dvd-slideshow >/dev/null)
  dpkg -x "$OUT"/dvd-slideshow_*.deb "$OUT/dvd-slideshow"
fi
"$BUILD/make-media" "$OUT/media" >/dev/null
echo "-- the sample show's pictures (1024x768)"
env -u DISPLAY "$BUILD/bench/makers_bench" "$OUT/media" "$BUILD/capture/dwip-capture" "$script"
# Photos as cameras take them; dvd-slideshow would take hours over them.
bash bench/make_photo_sets.sh "$OUT/media" "$OUT/photos"
echo "-- camera-sized photos (4000x3000; without dvd-slideshow)"
env -u DISPLAY "$BUILD/bench/makers_bench" "$OUT/photos/12mp" "$BUILD/capture/dwip-capture" -
