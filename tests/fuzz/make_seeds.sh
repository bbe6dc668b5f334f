#!/usr/bin/env bash
# Seed corpora for the fuzz targets, made from the sample media generator's
# pictures and music, and show files: small files of every kind the program reads.
#   make_seeds.sh MAKE_MEDIA OUT_DIR PLAYER
set -euo pipefail
MAKE_MEDIA=$1 OUT=$2 PLAYER=$3
# Show files: the built-in show and a maker's, written each time (they cost nothing).
mkdir -p "$OUT/show"
"$PLAYER" --print-show > "$OUT/show/built_in.toml"
cat > "$OUT/show/own.toml" <<'SHOW'
music = "song.ogg"
[logo]
picture = "logo.jpg"
freeze = 15.5
end = "0:18.34"
[main]
background = "back.jpg"
lyrics = ""
end = "2:03.173"
[[main.photos]]
picture = "photos/p01.jpg"
from = "0:18.34"
to = 20
placement = "sway"
fit = "contain"
x = 0.5
alpha = 0.6
[credits]
end = "2:24.377"
[[credits.slides]]
picture = "names.jpg"
from = "2:03.173"
to = "2:06.971"
SHOW
# Made once for these kinds; a list that grows makes them again.
KINDS="jpeg png webp heif music m4a"
[ "$(cat "$OUT/done" 2>/dev/null)" = "$KINDS" ] && exit 0
media=$(mktemp -d)
trap 'rm -rf "$media"' EXIT
"$MAKE_MEDIA" "$media" >/dev/null
mkdir -p "$OUT/jpeg" "$OUT/png" "$OUT/webp" "$OUT/heif" "$OUT/music"

small="-resize 64x48!"
convert "$media/Nerd.jpg" $small -quality 85 "$OUT/jpeg/baseline.jpg"
convert "$media/KX07.jpg" $small -interlace JPEG -quality 85 "$OUT/jpeg/progressive.jpg"
convert "$media/Ass.jpg" $small -colorspace Gray -quality 85 "$OUT/jpeg/grey.jpg"
convert "$media/VekCreds.jpg" $small -colorspace CMYK -quality 85 "$OUT/jpeg/ycck.jpg"
convert "$media/qorlogo.jpg" -resize 32x80! -sampling-factor 1x1 -quality 95 "$OUT/jpeg/tall_444.jpg"

convert "$media/Dwip1.png" $small "$OUT/png/rgba.png"
convert "$media/Dwip2.png" $small "png8:$OUT/png/palette.png"
convert "$media/Lyrics.png" $small -colorspace Gray -define png:color-type=0 "$OUT/png/grey.png"
convert "$media/DwipTuvrel.png" $small -depth 16 "png64:$OUT/png/deep.png"
convert "$media/Dwip1.png" $small -interlace PNG "$OUT/png/interlaced.png"

convert "$media/Nerd.jpg" $small -quality 80 "$OUT/webp/lossy.webp"
convert "$media/Dwip1.png" $small -quality 80 "$OUT/webp/lossy_alpha.webp"
convert "$media/Dwip2.png" $small -define webp:lossless=true "$OUT/webp/lossless_alpha.webp"
convert "$media/Nerd.jpg" "$media/Ass.jpg" $small -loop 0 "$OUT/webp/animated.webp"

convert "$media/Nerd.jpg" $small -quality 60 "$OUT/heif/photo.heic"
convert "$media/Dwip1.png" $small -quality 60 "$OUT/heif/alpha.heic"
convert "$media/KX07.jpg" $small -colorspace Gray -quality 60 "$OUT/heif/grey.heic"
convert "$media/Dwip2.png" $small -quality 60 "$OUT/heif/alpha.avif"

cut() { ffmpeg -v error -y -t 0.25 -i "$media/Fast.mp3" "$@"; }
ffmpeg -v error -y -t 0.3 -i "$media/Fast.mp3" -c copy "$OUT/music/cbr.mp3"
cut -ar 22050 -ac 1 -c:a libmp3lame -q:a 6 "$OUT/music/vbr_mono.mp3"
cut -ar 22050 -ac 1 "$OUT/music/mono.wav"
cut -ar 48000 -c:a pcm_s24be "$OUT/music/stereo.aiff"
cut -c:a flac "$OUT/music/stereo.flac"
cut -c:a libvorbis "$OUT/music/stereo.ogg"
cut -ar 48000 -c:a libopus "$OUT/music/stereo.opus"
cut -c:a aac "$OUT/music/stereo_aac.m4a"
cut -ar 22050 -ac 1 -c:a alac "$OUT/music/mono_alac.m4a"
echo "$KINDS" > "$OUT/done"
