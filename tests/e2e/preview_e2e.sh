#!/usr/bin/env bash
# The maker's controls on a real screen: a show started at 42 s and paused,
# then sent across every scene border while paused, shows on screen exactly
# the frame the capture writes for that moment (within one grey level: the
# player draws through GLX on the X screen, the capture through EGL with no
# display), a made show's crossfade at its middle too; a paused show stands
# still and resumes where it stood; a show
# file edited while it plays is on screen within a second at the same moment,
# a save that changes nothing leaves it be, and a broken edit keeps the last
# good show and names the problem.
# usage: preview_e2e.sh PROGRAM CAPTURE MEDIA_DIR
set -uo pipefail
PROGRAM=$1 CAPTURE=$2 MEDIA=$3
. "$(dirname "$0")/../support/x_session.sh"
fail() { echo "FAIL: $*"; [ -f "${ERR:-}" ] && sed 's/^/  stderr: /' "$ERR"; exit 1; }

WORK=$(mktemp -d)
trap 'stop_screen; rm -rf "$WORK"' EXIT
ln -s "$MEDIA" "$WORK/data"
start_screen 800x600
TITLE="KX 2007 Zandrel - Dwip This"

# play ARGS...: starts the player in $WORK with its standard error in $ERR.
play() {
  ERR="$WORK/err.$RANDOM"
  (cd "$WORK" && exec env SDL_AUDIODRIVER=dummy "$PROGRAM" "$@" >/dev/null 2>"$ERR") &
  PROGRAM_PID=$!
  WINDOW=$(wait_window "$TITLE" 20) || WINDOW=$(xwininfo -root -tree | grep -F "\"$TITLE " | awk 'NR == 1 {print $1}')
  [ -n "$WINDOW" ] || fail "no window"
}

# title: the window's title now.
title() { xwininfo -root -tree | grep -o "\"$TITLE[^\"]*\"" | awk 'NR == 1' | tr -d '"'; }

# await PATTERN [SECONDS]: waits for a line of standard error matching PATTERN and prints it.
await() {
  local line
  for _ in $(seq $((${2:-10} * 20))); do
    line=$(grep -E "$1" "$ERR" | tail -n 1)
    [ -n "$line" ] && { echo "$line"; return 0; }
    sleep 0.05
  done
  fail "no line matching '$1' on standard error"
}

# press KEY [COUNT]: presses the key, waits until the program has told of
# every press and its frame is on screen, and prints the seconds of the last.
press() {
  local before lines
  before=$(grep -c "^dwip-this: " "$ERR")
  xdotool key --window "$WINDOW" --repeat "${2:-1}" --delay 60 "$1"
  for _ in $(seq 200); do
    lines=$(grep -c "^dwip-this: " "$ERR")
    [ "$lines" -ge $((before + ${2:-1})) ] && break
    sleep 0.05
  done
  sleep 0.3
  grep "^dwip-this: " "$ERR" | tail -n 1 | grep -o "([0-9.]* s)" | tr -d '(s )'
}

# same_as_still NAME SECONDS [SHOW]: the screen, against the capture's still at
# that moment: at most one grey level apart, but for a few hundred pixels.
# Those are the lyrics' alpha test at a knife edge: at 42.050 s one glyph row
# (147x2 pixels) is cut on one side and not the other. A frame out of step,
# a caption or a photo missing, a crossfade at another stage differ in
# thousands.
EDGE_PIXELS=480
same_as_still() {
  import -window root "$WORK/$1.png" || fail "no screenshot $1"
  (cd "$WORK" && "$CAPTURE" ${3:+--show "$3"} --size 800x600 --at "$2" "$WORK/$1-still.png" 2>/dev/null) ||
    fail "no still at $2 s"
  local most apart difference=$WORK/$1-difference.png
  convert "$WORK/$1.png" "$WORK/$1-still.png" -compose difference -composite "$difference"
  most=$(convert "$difference" -format "%[fx:round(maxima*255)]" info:)
  # Pixels with a channel more than one grey level apart.
  apart=$(convert "$difference" -separate -evaluate-sequence max -threshold 0.6% -format "%[fx:round(mean*w*h)]" info:)
  [ "$most" -le 1 ] || [ "$apart" -le "$EDGE_PIXELS" ] ||
    fail "$1: the screen at $2 s differs from the capture's still in $apart pixels, by up to $most grey levels"
  echo "$1: the screen at $2 s is the capture's still ($apart pixels more than one grey level apart, by up to $most)"
}

# --- The built-in show over the sample media --------------------------------
play --start 42
await "at 0:42.000 \(42.000000 s\), the start asked for" >/dev/null
AT=$(press space)
await "paused at" >/dev/null
title | grep -qF " — $(awk -v s="$AT" 'BEGIN { printf "%d:%04.1f", s / 60, int((s - 60 * int(s / 60)) * 10) / 10 }') (paused)" ||
  fail "the title says '$(title)' for the show paused at $AT s"
same_as_still paused "$AT"

# Paused for 3 s: neither the picture nor the moment moves.
sleep 3
import -window root "$WORK/later.png"
[ "$(compare -metric AE "$WORK/paused.png" "$WORK/later.png" /dev/null 2>&1)" = 0 ] || fail "the paused picture moved"
title | grep -q "(paused)" || fail "no longer paused after 3 s: $(title)"

# Across every border while paused: into the logo, on into the main section,
# back into the logo, on into the credits, back into the main section.
[ "$(press Home)" = 0.000000 ] || fail "Home did not go to the start"
same_as_still start 0
[ "$(press Right 4)" = 20.000000 ] || fail "four times Right from the start did not reach 20 s"
same_as_still main 20
[ "$(press Left)" = 15.000000 ] || fail "Left from 20 s did not reach 15 s"
same_as_still logo 15
[ "$(press Right 22)" = 125.000000 ] || fail "22 times Right from 15 s did not reach 125 s"
same_as_still credits 125
AT=$(press shift+Left)
[ "$AT" = 124.000000 ] || fail "Shift+Left from 125 s did not reach 124 s"
[ "$(press Left)" = 119.000000 ] || fail "Left from 124 s did not reach 119 s"
same_as_still back-in-main 119
[ "$(press period 3)" = 119.050000 ] || fail "three frames on from 119 s is not 119.05 s"
[ "$(press comma)" = 119.033334 ] || fail "a frame back from 119.05 s is not 119.033 s"
same_as_still stepped 119.033334

# Resumed: on from where it stood, not from where the music was paused.
press space >/dev/null
await "playing from 1:59.033" >/dev/null
sleep 2
NOW=$(title | grep -o "— [0-9]*:[0-9.]*" | tr -d '— ')
awk -v t="$NOW" 'BEGIN { split(t, p, ":"); s = p[1] * 60 + p[2]; exit !(s >= 120.5 && s <= 121.9) }' ||
  fail "2 s after resuming at 1:59.033 the title says $NOW"
xdotool key --window "$WINDOW" Escape
wait_exit "$PROGRAM_PID" 10
[ "$EXIT_STATUS" = 0 ] || fail "Escape ended it with status $EXIT_STATUS"

# --- A maker's show of 30 photos, edited while it plays ---------------------
mkdir -p "$WORK/show/photos"
ln -s "$MEDIA/Fast.mp3" "$WORK/show/song.mp3"
# The background and the lyrics are the built-in show's, in the data/ beside the show.
ln -s "$MEDIA" "$WORK/show/data"
{
  echo 'music = "song.mp3"'
  echo '[main]'
  echo 'end = 52'
  echo '[credits]'
  echo 'end = 55'
  echo '[[credits.slides]]'
  echo 'picture = "photos/p01.jpg"'
  echo 'from = 52'
  echo 'to = 55'
} >"$WORK/show/show.toml"
for n in $(seq -w 1 30); do
  convert -size 320x240 "xc:hsl($((10#$n * 12)),90%,50%)" "$WORK/show/photos/p$n.jpg"
  # Made as dwip-fit makes them: filling the frame, zooming, each crossfading
  # in, with a caption (the player's words are the capture's too).
  printf '[[main.photos]]\npicture = "photos/p%s.jpg"\nfrom = %d\nto = %d\nfit = "fill"\nmotion = "zoom-in"\n' \
    "$n" $((19 + 10#$n)) $((20 + 10#$n)) >>"$WORK/show/show.toml"
  printf 'transition = "crossfade"\ncaption = "Été %s – بحر"\n' "$n" >>"$WORK/show/show.toml"
done
SHOW="$WORK/show/show.toml"
play --show "$SHOW" --start 35.5
await "at 0:35.500" >/dev/null
AT=$(press space)
same_as_still makers "$AT" "$SHOW"
# Into photo 16's second (35 s to 36 s), however long the start took: at its
# start, the middle of its crossfade from photo 15, half one and half the other.
press Home >/dev/null
AT=$(press Right 7)
[ "$AT" = 35.000000 ] || fail "seven times Right from the start did not reach 35 s"
same_as_still photo16 "$AT" "$SHOW"

# Photo 16 starts later: at this moment the background shows.
sed -i 's/^from = 35$/from = 35.9/' "$SHOW"
SAVED=$(date +%s.%N)
await "show.toml read again" 2 >/dev/null
awk -v s="$SAVED" -v e="$(date +%s.%N)" 'BEGIN { exit !(e - s < 1.0) }' || fail "the edit took more than a second to be read"
sleep 0.3
same_as_still edited "$AT" "$SHOW"
[ "$(compare -metric AE "$WORK/photo16.png" "$WORK/edited.png" /dev/null 2>&1)" != 0 ] || fail "the edit changed nothing on screen"

# Saved again unchanged: seen, and nothing replayed or decoded again.
touch "$SHOW"
await "show.toml read again: nothing in the show changed" 2 >/dev/null
sleep 0.3
import -window root "$WORK/touched.png"
[ "$(compare -metric AE "$WORK/edited.png" "$WORK/touched.png" /dev/null 2>&1)" = 0 ] || fail "a touch changed the picture"
[ "$(grep -c "read again: [0-9]* picture" "$ERR")" = 1 ] || fail "a touch read the show in again: $(grep "read again" "$ERR")"

# A broken edit: named, and the last good show stays.
sed -i 's/^from = 35.9$/from = "soon"/' "$SHOW"
await "show.toml:[0-9]+:[0-9]+: .*soon" 2 >/dev/null
await "1 problem; the show plays on as it was" 2 >/dev/null
sleep 0.5
title | grep -qF "(paused) — $SHOW:" || fail "the title does not name the problem: $(title)"
import -window root "$WORK/broken.png"
[ "$(compare -metric AE "$WORK/edited.png" "$WORK/broken.png" /dev/null 2>&1)" = 0 ] || fail "a broken edit changed the picture"
xdotool key --window "$WINDOW" Escape
wait_exit "$PROGRAM_PID" 10
[ "$EXIT_STATUS" = 0 ] || fail "Escape ended it with status $EXIT_STATUS"
echo PASS
