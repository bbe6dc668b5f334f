#!/usr/bin/env bash
# The Windows program as a user runs it, under Wine on X screens of its own.
# usage: windows_e2e.sh CASE PROGRAM.exe MEDIA_DIR CAPTURE_PROGRAM
# CASE prefix makes the Wine prefix the other cases share (once per machine).
set -uo pipefail
CASE=$1 PROGRAM=$2 MEDIA=$3 CAPTURE=$4
. "$(dirname "$0")/../support/x_session.sh"

TITLE="KX 2007 Zandrel - Dwip This"
export WINEPREFIX=${DWIP_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/dwip-this-windows/wineprefix-tests}
# No debugging output, and none of the runtimes Wine offers to download.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

if [ "$CASE" = prefix ]; then
  if [ ! -f "$WINEPREFIX/unmanaged" ]; then
    mkdir -p "$(dirname "$WINEPREFIX")"
    rm -rf "$WINEPREFIX.part"
    WINEPREFIX="$WINEPREFIX.part" wineboot -i >/dev/null 2>&1 || fail "wineboot failed"
    # The test screens have no window manager: Wine is told so, or it waits two
    # seconds for one whenever a window closes.
    WINEPREFIX="$WINEPREFIX.part" wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 ||
      fail "could not set up the prefix"
    WINEPREFIX="$WINEPREFIX.part" wineserver -w
    touch "$WINEPREFIX.part/unmanaged"
    rm -rf "$WINEPREFIX" && mv "$WINEPREFIX.part" "$WINEPREFIX"
  fi
  echo "PASS: Wine prefix in $WINEPREFIX"
  exit 0
fi
[ -f "$WINEPREFIX/unmanaged" ] || fail "no Wine prefix: run the prefix case first"

WORK=$(mktemp -d)
# Each case on a copy of its own: Wine keeps the screen's modes of its last run in the prefix.
cp -a "$WINEPREFIX" "$WORK/prefix" || fail "could not copy the Wine prefix"
export WINEPREFIX=$WORK/prefix
mkdir "$WORK/data"
for f in "$MEDIA"/*; do ln -s "$f" "$WORK/data/"; done
SOUND="$WORK/sound.raw"

finish() {
  stop_screen
  wineserver -k 2>/dev/null
  [ -n "${KEEP_WORK:-}" ] && echo "work folder kept: $WORK" || rm -rf "$WORK"
}

# screen WxH: a screen of its own, and the work folder cleared away when the case ends.
screen() {
  start_screen "$1"
  trap finish EXIT
}

# start_program: the program under Wine in the work folder; SDL's disk driver
# writes the music as it is played, so the file's length is its position. Ctrl+C
# is not ignored, as it is for a script's background jobs but not in a terminal.
start_program() {
  (cd "$WORK" && exec env --default-signal=INT SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=sound.raw wine "$PROGRAM" \
     >"$WORK/out" 2>"$WORK/err") &
  PROGRAM_PID=$!
}

# messages: what the program wrote to standard error, its Windows line ends made Unix ones.
messages() { tr -d '\r' <"$WORK/err"; }

main_window() {
  wait_window "$TITLE" 60 || fail "no window titled '$TITLE'; stderr: $(cat "$WORK/err")"
}

# answer BOX KEY: waits for the message box titled BOX and presses KEY in it.
answer() {
  local box
  box=$(wait_window "$1" 60) || fail "no box titled '$1'; stderr: $(cat "$WORK/err")"
  sleep 0.5
  xdotool key --window "$box" "$2"
  for _ in $(seq 50); do xwininfo -id "$box" >/dev/null 2>&1 || return 0; sleep 0.1; done
  fail "the box '$1' stayed after $2"
}

size() { stat -c %s "$SOUND" 2>/dev/null || echo 0; }
# position: bytes of music played so far (the sample music sounds from its first byte).
MUSIC_START=""
position() {
  if [ -z "$MUSIC_START" ]; then
    local first
    first=$(od -An -v -tx1 -w4 "$SOUND" 2>/dev/null | grep -n -v -m1 '00 00 00 00' | cut -d: -f1)
    [ -n "$first" ] || { echo 0; return; }
    MUSIC_START=$(( (first - 1) * 4 ))
  fi
  echo $(( $(size) - MUSIC_START ))
}

# shot NAME BYTES: a screenshot once the music has played that many bytes;
# SHOT_AT is when it had (before the screenshot, whose time varies with load).
shot() {
  for _ in $(seq 3000); do
    [ "$(position)" -ge "$2" ] && break
    kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended before $1; stderr: $(cat "$WORK/err")"
    sleep 0.02
  done
  SHOT_AT=$(date +%s.%N)
  import -window root "$WORK/$1.png" || fail "no screenshot $1"
}

# mean_colour FILE X Y W H: the region's mean colour as "R G B", 0 to 255.
mean_colour() {
  convert "$1" -crop "$4x$5+$2+$3" +repage -resize 1x1\! -depth 8 \
    -format "%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]" info:
}

# colour_is RGB CONDITION: CONDITION in awk over r, g, b.
colour_is() {
  echo "$1" | awk "{ r = \$1; g = \$2; b = \$3; exit !($2) }"
}

# expect_colour FILE X Y W H CONDITION
# expect_letters FILE X Y W H WHAT: near-white letters in the region.
expect_letters() {
  local share
  share=$(convert "$1" -crop "$4x$5+$2+$3" +repage -fuzz 12% -fill white -opaque white -fill black +opaque white \
    -colorspace gray -format "%[fx:mean]" info:)
  awk -v s="$share" 'BEGIN { exit !(s > 0.01) }' || fail "${1##*/}: no letters in region $4x$5+$2+$3 ($6)"
}

expect_colour() {
  local rgb
  rgb=$(mean_colour "$@")
  colour_is "$rgb" "$6" || fail "${1##*/}: region $4x$5+$2+$3 is rgb($rgb), expected $6"
}

# start_from_console: the program started from a Windows console (cmd), as
# Ctrl+C can reach only a program that shares one; Wine hands the console's
# Ctrl+C to it as SIGINT.
start_from_console() {
  (cd "$WORK" && exec env --default-signal=INT SDL_AUDIODRIVER=dummy WINEDEBUG="$WINEDEBUG" wine cmd /c "Z:${PROGRAM//\//\\}" \
     >"$WORK/out" 2>"$WORK/err") &
  PROGRAM_PID=$!
}

# program_process: the pid of the program itself under this case's prefix.
program_process() {
  local pid
  for pid in $(pgrep -x dwip-this.exe); do
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" && { echo "$pid"; return 0; }
  done
  return 1
}

LOGO="b > 40 && b > g && r < 120"
# The first flip frame: a red disc where the logo's colours are never red.
FLIP="r > 150 && g < 100 && b < 100"
BLUE="b > 150 && r < 100 && g < 100"
trap finish EXIT

case $CASE in
fullscreen)
  screen 800x600
  start_program
  id=$(main_window) || exit 1
  expect_eq "$(geometry "$id")" "0 0 800 600" "full-screen window on an 800x600 screen"
  shot logo 882000
  expect_colour "$WORK/logo.png" 0 0 800 600 "$LOGO"
  # The first flip frame at its moment (3235176 bytes, 18.3 s), not before.
  shot before-flip 3135176
  expect_colour "$WORK/before-flip.png" 380 470 40 40 "!($FLIP)"
  shot flip 3255176
  expect_colour "$WORK/flip.png" 380 470 40 40 "$FLIP"
  # A still photograph ("Nerd", from 6905176 bytes) against the Linux capture of the same
  # moment, framed as it is drawn (the background behind it shakes with the spectrum).
  shot photograph 7408800
  (cd "$WORK" && "$CAPTURE" --at 42.0 linux.png >/dev/null 2>&1) || fail "the capture of the same moment failed"
  for f in photograph linux; do convert "$WORK/$f.png" -crop 370x370+215+60 +repage "$WORK/$f-photo.png"; done
  difference=$(compare -metric MAE "$WORK/photograph-photo.png" "$WORK/linux-photo.png" null: 2>&1 |
                 sed 's/.*(\(.*\)).*/\1/')
  awk -v d="$difference" 'BEGIN { exit !(d < 0.01) }' ||
    fail "the photograph at 42 s differs from the Linux capture's still by $difference (mean, 0 to 1)"
  xdotool key --window "$id" Escape
  wait_exit "$PROGRAM_PID" 10
  expect_eq "$EXIT_STATUS" 0 "exit status after Escape"
  ;;
windowed_yes)
  screen 1024x768
  start_program
  answer Morvane Return
  messages | grep -q "^Morvane: The Requested Fullscreen Mode Is Not Supported By Your Video Card. Use Windowed Mode Instead?$" ||
    fail "the question was not written to stderr: $(cat "$WORK/err")"
  id=$(main_window) || exit 1
  # Wine draws the frame itself and keeps the client area in a child window.
  client=""
  for _ in $(seq 100); do
    client=$(xwininfo -tree -id "$id" | awk '/ child/ { getline; print $1; exit }')
    [ -n "$client" ] && break
    sleep 0.1
  done
  [ -n "$client" ] || fail "no client window inside the frame: $(xwininfo -tree -id "$id")"
  read -r x y width height <<<"$(geometry "$client")"
  expect_eq "${width}x$height" 800x600 "client area of the window"
  read -r _ _ frame_width frame_height <<<"$(geometry "$id")"
  [ "$frame_width" -gt 800 ] && [ "$frame_height" -gt 600 ] || fail "the window has no frame: ${frame_width}x$frame_height"
  shot logo 882000
  expect_colour "$WORK/logo.png" "$x" "$y" 800 600 "$LOGO"
  xdotool key --window "$id" Escape
  wait_exit "$PROGRAM_PID" 10
  expect_eq "$EXIT_STATUS" 0 "exit status after Escape"
  ;;
windowed_no)
  screen 1024x768
  start_program
  answer Morvane n
  answer ERROR Return
  wait_exit "$PROGRAM_PID" 10
  expect_eq "$EXIT_STATUS" 1 "exit status after No"
  messages | grep -q "^ERROR: Program Will Now Close.$" || fail "no closing message on stderr"
  ;;
music_formats)
  # The music as Ogg Vorbis, FLAC, Opus and M4A's AAC, each under the music's
  # own name: it plays with no box, and keeps real time (5 s of music in 5 s).
  screen 800x600
  for codec in libvorbis:ogg flac:flac libopus:opus aac:mp4; do
    format=${codec#*:}
    rm -f "$WORK/data/Fast.mp3" "$SOUND"
    MUSIC_START=""
    ffmpeg -v error -t 12 -i "$MEDIA/Fast.mp3" -c:a "${codec%%:*}" -f "$format" "$WORK/data/Fast.mp3" ||
      fail "ffmpeg could not write $format"
    start_program
    id=$(main_window) || exit 1
    shot "$format-1s" 176400
    from=$SHOT_AT
    shot "$format-6s" 1058400
    took=$(awk -v s="$from" -v n="$SHOT_AT" 'BEGIN { printf "%.2f", n - s }')
    awk -v t="$took" 'BEGIN { exit !(t > 4.5 && t < 5.5) }' || fail "$format: 5 s of music took $took s"
    messages | grep -q "^ERROR" && fail "$format: $(messages)"
    xdotool key --window "$id" Escape
    wait_exit "$PROGRAM_PID" 10
    expect_eq "$EXIT_STATUS" 0 "$format: exit status after Escape"
    echo "$format: 5 s of music in $took s"
  done
  ;;
show)
  # A show file: checked (each problem at its line and column, or a summary),
  # then played as show.toml from the working directory, in a 16:9 frame
  # full screen on a 1280x720 screen: the logo for a second, then the first
  # flip frame filling the frame, its caption below; then a phone's HEIC, turned
  # upright (red above blue), and a WebP (red left of blue). The phone's photo
  # has a name beyond ASCII, which the show's UTF-8 must reach the file by.
  screen 1280x720
  mkdir "$WORK/mine"
  cp "$MEDIA/qorlogo.jpg" "$WORK/mine/logo.jpg"
  # A panorama of one colour: filling the frame, it is that colour to the
  # frame's top and bottom, where the whole panorama would leave bands.
  ffmpeg -v error -f lavfi -i color=c=0xd03020:s=1600x300 -frames:v 1 "$WORK/mine/flip.png" ||
    fail "ffmpeg could not write a photo"
  "$PHONE_PICTURE" heic "$WORK/mine/téléphone.heic" 6 && "$PHONE_PICTURE" webp "$WORK/mine/message.webp" ||
    fail "could not write the phone's pictures"
  printf 'music = "data/Fast.mp3"\n[logo]\nfreez = 1\n' >"$WORK/broken.toml"
  status=0
  (cd "$WORK" && wine "$PROGRAM" --check broken.toml >"$WORK/check.out" 2>/dev/null) || status=$?
  expect_eq "$(tr -d '\r' <"$WORK/check.out")" "$(printf '%s\n' \
    'broken.toml:3:1: unknown key `freez` in [logo]; did you mean `freeze`?' '1 problem')" "--check of a broken show"
  expect_eq "$status" 1 "the status of --check of a broken show"
  cat >"$WORK/show.toml" <<'SHOW'
music = "data/Fast.mp3"
aspect = "16:9"
[logo]
picture = "mine/logo.jpg"
end = 1
[main]
[[main.photos]]
picture = "mine/flip.png"
from = 1
to = 3
placement = "layer"
fit = "fill"
caption = "Été – بحر"
[[main.photos]]
picture = "mine/téléphone.heic"
from = 3
to = 5
placement = "layer"
fit = "fill"
[[main.photos]]
picture = "mine/message.webp"
from = 5
to = 30
placement = "layer"
fit = "fill"
SHOW
  checked=$(cd "$WORK" && wine "$PROGRAM" --check show.toml 2>/dev/null | tr -d '\r')
  expect_eq "${checked%%;*}" "show.toml: 12 pictures, 3 photo rows, 6 slides, ends at 2:24.376735" "--check of a good show"
  start_program
  id=$(main_window) || exit 1
  shot show-2s 352800
  expect_colour "$WORK/show-2s.png" 590 250 100 100 "$FLIP"
  expect_colour "$WORK/show-2s.png" 20 10 1240 60 "$FLIP"
  expect_colour "$WORK/show-2s.png" 0 300 40 100 "$FLIP"
  expect_colour "$WORK/show-2s.png" 1240 300 40 100 "$FLIP"
  expect_letters "$WORK/show-2s.png" 400 588 480 84 "the caption, drawn with the font beside the program"
  shot show-4s 705600
  expect_colour "$WORK/show-4s.png" 590 100 100 100 "$FLIP"
  expect_colour "$WORK/show-4s.png" 590 520 100 100 "$BLUE"
  shot show-6s 1058400
  expect_colour "$WORK/show-6s.png" 200 310 100 100 "$FLIP"
  expect_colour "$WORK/show-6s.png" 980 310 100 100 "$BLUE"
  xdotool key --window "$id" Escape
  wait_exit "$PROGRAM_PID" 10
  expect_eq "$EXIT_STATUS" 0 "exit status after Escape"
  ;;
version)
  # The version it prints, the one Windows shows in its properties, and the icon.
  screen 800x600
  printed=$(cd "$WORK" && wine "$PROGRAM" --version 2>"$WORK/err" | tr -d '\r')
  expect_eq "$printed" "dwip-this $VERSION" "dwip-this.exe --version"
  x86_64-w64-mingw32-windres -i "$PROGRAM" -O rc -o "$WORK/resources.rc" || fail "no resources in $PROGRAM"
  expect_eq "$(sed -n 's/.*VALUE "ProductVersion", "\(.*\)".*/\1/p' "$WORK/resources.rc")" "$VERSION" \
    "the version resource"
  # The icon in its four sizes.
  expect_eq "$(grep -c '/\* RT_ICON \*/' "$WORK/resources.rc")" 4 "icons in the executable"
  ;;
missing_music)
  rm "$WORK/data/Fast.mp3"
  screen 800x600
  start_program
  answer ERROR Return
  answer ERROR Return
  started=$(date +%s.%N)
  messages | grep -q "^ERROR: Bass file loading failed!$" || fail "no message for the music: $(messages)"
  messages | grep -q "^ERROR: Music failed to play!$" || fail "no message for the play request: $(messages)"
  id=$(main_window) || exit 1
  # The silent clock from the play request: the first flip frame after about 18.3 s.
  flipped=""
  while [ -z "$flipped" ]; do
    elapsed=$(awk -v s="$started" -v n="$(date +%s.%N)" 'BEGIN { printf "%.2f", n - s }')
    awk -v e="$elapsed" 'BEGIN { exit !(e < 22) }' || fail "no flip frame 22 s after the boxes"
    import -window root "$WORK/now.png" 2>/dev/null || continue
    if colour_is "$(mean_colour "$WORK/now.png" 380 470 40 40)" "$FLIP"; then flipped=$elapsed; fi
  done
  awk -v e="$flipped" 'BEGIN { exit !(e > 17.3 && e < 20.0) }' ||
    fail "the first flip frame came $flipped s after the boxes, expected about 18.3"
  xdotool key --window "$id" Escape
  wait_exit "$PROGRAM_PID" 10
  expect_eq "$EXIT_STATUS" 0 "exit status after Escape"
  ;;
ctrl_c)
  # Started from a Windows console (cmd), as Ctrl+C can reach only a program
  # that shares one; Wine hands the console's Ctrl+C to it as SIGINT.
  screen 800x600
  start_from_console
  main_window >/dev/null || exit 1
  sleep 2
  program=$(program_process) || fail "the program's process was not found"
  kill -INT "$program"
  wait_exit "$PROGRAM_PID" 1
  expect_eq "$EXIT_STATUS" 130 "exit status within a second of Ctrl+C"
  [ -z "$(window_id "$TITLE")" ] || fail "the window is still on screen"
  ;;
ctrl_c_early)
  # Ctrl+C the moment the program has installed its handler (Wine's trace of
  # the call, with the handler's address from the program's symbols, says
  # when), before its window: it ends the program all the same. (Before the
  # handler, Wine itself ends the program, as Windows would.)
  handler=$(x86_64-w64-mingw32-nm "$PROGRAM" | awk '/ t _ZN12_GLOBAL__N_17HandlerEm$/ { print toupper($1); exit }')
  [ -n "$handler" ] || fail "no stop handler among the program's symbols"
  screen 800x600
  WINEDEBUG=-all,trace+console start_from_console
  for _ in $(seq 6000); do
    grep -q "SetConsoleCtrlHandler ($handler,1)" "$WORK/err" 2>/dev/null && break
    kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended before it took Ctrl+C: $(messages)"
    sleep 0.005
  done
  grep -q "SetConsoleCtrlHandler ($handler,1)" "$WORK/err" || fail "the program never installed its handler"
  program=$(program_process) || fail "the program's process was not found"
  early=yes
  [ -z "$(window_id "$TITLE")" ] || early=no
  kill -INT "$program"
  # A lost Ctrl+C would leave the show running to its end (145 s); how soon a
  # taken one ends the program is the ctrl_c case's: here the window may
  # still be in the making, and a loaded machine makes Wine slow at that (a
  # full-screen window on a busy machine was seen to take over 5 s).
  wait_exit "$PROGRAM_PID" 20
  [ "$early" = yes ] || fail "the window was there before Ctrl+C could be sent"
  [ "$EXIT_STATUS" != 124 ] ||
    fail "still running 20 s after Ctrl+C at start (window on screen: $([ -n "$(window_id "$TITLE")" ] && echo yes || echo no)); stderr: $(messages | tail -5)"
  expect_eq "$EXIT_STATUS" 130 "exit status after Ctrl+C at start"
  [ -z "$(window_id "$TITLE")" ] || fail "the window is still on screen"
  ;;
*)
  fail "unknown case $CASE"
  ;;
esac
echo "PASS: $CASE"
