#!/usr/bin/env bash
# Real music with exact beats for bench/beat_accuracy: the tracker modules of
# Debian game packages, fetched with apt-get download, rendered by
# module_beats into OUT_DIR as NAME.wav and NAME.beats. Pieces shorter than
# 20 s (jingles) are left out, and files named like modules that are not.
# By default the songs the tracker was tuned on (tecnoballz-data: MOD;
# pingus-data: IT and S3M); `--untuned` takes others, kept apart so that
# no change is tuned to them (bomberclone-data, njam-data, ri-li-data: XM,
# MOD and S3M); `--unseen` a third set, measured only after a change is
# made (circuslinux-data, freedroid-data, penguin-command, solarwolf,
# pachi-data: MOD, S3M and XM).
# usage: bench/module_songs.sh [--untuned | --unseen] BUILD_DIR OUT_DIR
set -euo pipefail
packages=(tecnoballz-data pingus-data)
case "${1:-}" in
  --untuned) packages=(bomberclone-data njam-data ri-li-data); shift ;;
  --unseen) packages=(circuslinux-data freedroid-data penguin-command solarwolf pachi-data); shift ;;
esac
[ $# -eq 2 ] || { echo "usage: bench/module_songs.sh [--untuned | --unseen] BUILD_DIR OUT_DIR" >&2; exit 2; }
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
work=$(mktemp -d)
chmod 755 "$work"  # apt fetches as its own user
trap 'rm -rf "$work"' EXIT
(cd "$work" && apt-get download "${packages[@]}" > /dev/null)
for deb in "$work"/*.deb; do
  dpkg -x "$deb" "$work/root"
done
find "$work/root" -type f \( -iname '*.mod' -o -iname '*.it' -o -iname '*.s3m' -o -iname '*.xm' \) -size +15k |
  sort | while read -r module; do
    "$build/bench/module_beats" "$module" "$out" 150 || true  # says which and why
  done
# Jingles say little of a beat tracker.
for wav in "$out"/*.wav; do
  frames=$(( $(stat -c %s "$wav") / 2 ))
  if [ "$frames" -lt $((20 * 44100)) ]; then
    rm -f "$wav" "${wav%.wav}.beats"
  fi
done
