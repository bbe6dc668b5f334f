#!/usr/bin/env bash
# tools/package.sh as a user runs it; the .deb unpacked into a folder of its
# own, its programs run from yet another: they find their installed data,
# give the version of the sources, and render what the build tree renders.
# usage: package_e2e.sh SOURCE_DIR BUILT_CAPTURE SAMPLE_MEDIA VERSION
set -uo pipefail
SOURCE=$1 BUILT_CAPTURE=$2 MEDIA=$3 VERSION=$4
. "$(dirname "$0")/../support/x_session.sh"
WORK=$(mktemp -d)
trap 'stop_screen; rm -rf "$WORK"' EXIT

# A clone with a change not committed is refused before anything is built.
git clone -q "$SOURCE" "$WORK/clone" || fail "could not clone $SOURCE"
echo "a change" >>"$WORK/clone/README.md"
if DIST=$WORK/clone-dist bash "$WORK/clone/tools/package.sh" >"$WORK/refused.log" 2>&1; then
  fail "a tree with changes not committed was packaged"
fi
grep -q "changes not committed" "$WORK/refused.log" || fail "no clear refusal: $(cat "$WORK/refused.log")"
[ ! -e "$WORK/clone-dist" ] || fail "the refused run wrote $WORK/clone-dist"

# These sources as they are, committed or not.
DIST=$WORK/dist bash "$SOURCE/tools/package.sh" --allow-dirty > "$WORK/package.log" 2>&1 ||
  fail "tools/package.sh failed: $(tail -n 30 "$WORK/package.log")"
deb=$WORK/dist/dwip-this_${VERSION}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $deb; $(ls "$WORK/dist")"
[ "$(dpkg-deb -f "$deb" Version)" = "$VERSION" ] || fail "package version $(dpkg-deb -f "$deb" Version), not $VERSION"
dpkg -x "$deb" "$WORK/root"
installed=$WORK/root/usr

[ "$("$installed/bin/dwip-this" --version)" = "dwip-this $VERSION" ] || fail "dwip-this --version"
[ "$("$installed/bin/dwip-capture" --version)" = "dwip-capture $VERSION" ] || fail "dwip-capture --version"
[ "$("$installed/bin/dwip-fit" --version)" = "dwip-fit $VERSION" ] || fail "dwip-fit --version"
for file in share/man/man1/dwip-this.1.gz share/man/man1/dwip-capture.1.gz share/man/man1/dwip-fit.1.gz \
            share/applications/dwip-this.desktop \
            share/icons/hicolor/256x256/apps/dwip-this.png share/dwip-this/data/Fast.mp3 share/doc/dwip-this/copyright; do
  [ -s "$installed/$file" ] || fail "the package has no $file"
done
grep -qx "Exec=dwip-this %f" "$installed/share/applications/dwip-this.desktop" || fail "the menu entry runs something else"
[ "$(identify -format %wx%h "$installed/share/icons/hicolor/256x256/apps/dwip-this.png")" = 256x256 ] ||
  fail "the icon is not 256x256"

# From a folder with no data/ of its own, as from a menu.
mkdir "$WORK/elsewhere" "$WORK/reference"
(cd "$WORK/elsewhere" && env -u DISPLAY -u XDG_DATA_HOME HOME=/nonexistent XDG_DATA_DIRS=/nonexistent \
  "$installed/bin/dwip-capture" --size 320x240 --at 60 still.png > /dev/null 2> "$WORK/installed.err") ||
  fail "the installed capture failed: $(cat "$WORK/installed.err")"
grep -q "not shown\|is missing\|no data/ folder" "$WORK/installed.err" &&
  fail "the installed capture did not find its data: $(cat "$WORK/installed.err")"
# The same moment from the build tree with the sample media.
ln -s "$MEDIA" "$WORK/reference/data"
(cd "$WORK/reference" && env -u DISPLAY "$BUILT_CAPTURE" --size 320x240 --at 60 still.png > /dev/null 2>&1) ||
  fail "the reference still failed"
differing=$(compare -metric AE -fuzz 2% "$WORK/elsewhere/still.png" "$WORK/reference/still.png" null: 2>&1)
[ "$differing" -lt 100 ] 2>/dev/null || fail "the installed show's still differs in $differing pixels from the build's"
# The player as the menu starts it: by its name, from the home folder, with
# no file (a launcher drops the file's field code then).
start_screen 800x600
trap 'stop_screen; rm -rf "$WORK"' EXIT
exec_line=$(sed -n 's/^Exec=//p' "$installed/share/applications/dwip-this.desktop" | sed 's/ %f$//')
(cd / && exec env PATH="$installed/bin:$PATH" SDL_AUDIODRIVER=dummy $exec_line >/dev/null 2>"$WORK/player.err") &
PROGRAM_PID=$!
id=$(wait_window "KX 2007 Zandrel - Dwip This" 30) || fail "the installed player showed no window: $(cat "$WORK/player.err")"
sleep 3
xdotool key --window "$id" Escape
wait_exit "$PROGRAM_PID"
expect_eq "$EXIT_STATUS" 0 "the installed player's exit status after Escape"
grep -q "not shown\|is missing\|no data/ folder\|ERROR" "$WORK/player.err" &&
  fail "the installed player did not find its data: $(cat "$WORK/player.err")"
echo "package ok: $(basename "$deb"), $(du -k "$deb" | cut -f1) KB"
