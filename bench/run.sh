#!/usr/bin/env bash
# Builds and runs every benchmark on a virtual X screen; prints figures only.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh >/dev/null
./build/make-media build/bench-media >/dev/null
echo "== audio clock (10 s of play, dummy driver)"
./build/bench/audio_bench clock
echo "== audio memory"
./build/bench/audio_bench memory 2
./build/bench/audio_bench memory 20
bash bench/make_photo_sets.sh build/bench-media build/bench-photos
for set in bench-media bench-photos/12mp bench-photos/24mp; do
  echo "== start-up: $set"
  xvfb-run -a -s "-screen 0 800x600x24" ./build/bench/startup_bench "$PWD/build/$set"
done
echo "== frames"
xvfb-run -a -s "-screen 0 800x600x24" ./build/bench/frame_bench "$PWD/build/bench-media"
for looks in cuts made; do
  xvfb-run -a -s "-screen 0 800x600x24" ./build/bench/frame_bench "$PWD/build/bench-media" --looks "$looks"
done
echo "== capture (no display)"
env -u DISPLAY ./build/bench/capture_bench "$PWD/build/bench-media"
echo "== the capture beside a Debian slideshow maker (no display)"
bash bench/slideshow_makers.sh build/bench-makers
echo "== dwip-fit's analysis (one core)"
taskset -c 0 ./build/bench/fit_bench "$PWD/build/bench-media"
echo "== dwip-fit's beats against beats known exactly"
[ -e build/bench-songs/area1-game.beats ] || bash bench/module_songs.sh build build/bench-songs
./build/bench/beat_accuracy build/bench-songs
echo "== the same on songs the tracker was not tuned on"
[ -e build/bench-songs-untuned/menu.beats ] || bash bench/module_songs.sh --untuned build build/bench-songs-untuned
./build/bench/beat_accuracy build/bench-songs-untuned | sed -n '/^drum patterns: how/,$p' | tail -n +2
echo "== and on songs no change was looked at before it was made"
[ -e build/bench-songs-unseen/stage1.beats ] || bash bench/module_songs.sh --unseen build build/bench-songs-unseen
./build/bench/beat_accuracy build/bench-songs-unseen | sed -n '/^drum patterns: how/,$p' | tail -n +2
echo "== web build in headless Chromium (beside the frames above)"
bash tools/web.sh --build-only > /dev/null
(cd tests/web && npm ci --no-audit --no-fund --silent)
node bench/web_bench.mjs build-web/site
