#!/usr/bin/env bash
# Prints one SHA-256 over every frame of the built-in show with the sample
# media, captured at 60 fps as raw RGB: two trees whose hashes agree draw the
# very same presentation. Run it before and after a change that must not
# change a pixel (a worktree of the old commit gives the other hash).
#   tools/frame_hashes.sh [BUILD_DIR] [WxH...]     (default: build 160x120 800x600)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(160x120 800x600)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$build/make-media" data > /dev/null
for size in "${sizes[@]}"; do
  mkdir frames
  "$build/capture/dwip-capture" --size "$size" frames/f%05d.png > /dev/null 2>&1
  # Pixels, not PNG bytes: an encoder's choice does not count.
  hash=$(ffmpeg -v error -i frames/f%05d.png -f rawvideo -pix_fmt rgb24 - | sha256sum | cut -d' ' -f1)
  echo "$size $(ls frames | wc -l) frames $hash"
  rm -rf frames
done
