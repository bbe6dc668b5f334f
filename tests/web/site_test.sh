#!/usr/bin/env bash
# The web page put together from a maker's folder: exactly the files the show
# names, at their places, and nothing else of the folder (its .git, its other
# photos, its build folders); a show naming a file outside its folder or a
# hidden one is refused and the last site stays as it was.
# usage: site_test.sh SOURCE_DIR PLAYER MEDIA_DIR
set -uo pipefail
SOURCE=$1 PLAYER=$2 MEDIA=$3
. "$SOURCE/tests/support/x_session.sh"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

mkdir -p "$WORK/web-build" "$WORK/show/photos" "$WORK/show/.git" "$WORK/show/build" "$WORK/elsewhere"
for file in index.html page.js dwip-this.js dwip-this.wasm; do echo "$file" >"$WORK/web-build/$file"; done
echo "not built" >"$WORK/web-build/CMakeCache.txt"
cp "$MEDIA/Fast.mp3" "$WORK/show/song.mp3"
cp "$MEDIA/Nerd.jpg" "$WORK/show/photos/a.jpg"
cp "$MEDIA/Nerd.jpg" "$WORK/show/photos/not-named.jpg"
cp "$MEDIA/Nerd.jpg" "$WORK/elsewhere/b.jpg"
cp "$MEDIA/Nerd.jpg" "$WORK/show/.hidden.jpg"
echo "[core]" >"$WORK/show/.git/config"
echo "private" >"$WORK/show/build/notes.txt"
# A link the maker made to a photo kept elsewhere is theirs to publish.
ln -s "$WORK/elsewhere/b.jpg" "$WORK/show/photos/linked.jpg"

# show_with PICTURE...: a show file of the song and one photo row per picture.
show_with() {
  local file=$WORK/show/show.toml from=20
  printf 'name = "Summer \xc3\xa0 the lake"\nmusic = "song.mp3"\n[logo]\npicture = ""\n' >"$file"
  printf '[main]\nbackground = ""\nlyrics = ""\nend = 30\n' >>"$file"
  for picture in "$@"; do
    printf '[[main.photos]]\npicture = "%s"\nfrom = %d\nto = %d\n' "$picture" "$from" $((from + 2)) >>"$file"
    from=$((from + 2))
  done
  printf '[credits]\nslides = []\nend = 40\n' >>"$file"
}

site_files() { (cd "$WORK/site" && find . -type f | sort | tr '\n' ' '); }

show_with photos/a.jpg photos/linked.jpg photos/a.jpg
(cd "$WORK" && bash "$SOURCE/tools/web/site.sh" "$PLAYER" web-build site show/show.toml) >"$WORK/out" 2>&1 ||
  fail "a show in its own folder was refused: $(cat "$WORK/out")"
expect_eq "$(site_files)" \
  "./dwip-this.js ./dwip-this.wasm ./index.html ./page.js ./photos/a.jpg ./photos/linked.jpg ./show.toml ./song.mp3 " \
  "the site's files"
cmp -s "$WORK/site/photos/linked.jpg" "$WORK/elsewhere/b.jpg" || fail "the linked photo was not copied as a file"
cmp -s "$WORK/site/show.toml" "$WORK/show/show.toml" || fail "show.toml is not the show"

# Refusals: each names the file, and the site stays as the good run left it.
for case in "../elsewhere/b.jpg:outside its folder" "$WORK/elsewhere/b.jpg:by a path of this computer" \
            ".hidden.jpg:a hidden file" "photos/../.hidden.jpg:a hidden file"; do
  picture=${case%%:*} why=${case#*:}
  show_with photos/a.jpg "$picture"
  if (cd "$WORK" && bash "$SOURCE/tools/web/site.sh" "$PLAYER" web-build site show/show.toml) >"$WORK/out" 2>&1; then
    fail "a show naming $picture was published"
  fi
  grep -qF "names $picture, $why" "$WORK/out" || grep -qF "names $picture $why" "$WORK/out" ||
    fail "no clear refusal for $picture: $(cat "$WORK/out")"
  expect_eq "$(site_files)" \
    "./dwip-this.js ./dwip-this.wasm ./index.html ./page.js ./photos/a.jpg ./photos/linked.jpg ./show.toml ./song.mp3 " \
    "the site after refusing $picture"
done

# The built-in show: data/'s files from the working folder, no more.
mkdir "$WORK/builtin"
cp -r "$MEDIA" "$WORK/builtin/data"
echo "mine" >"$WORK/builtin/data/my-notes.txt"
(cd "$WORK/builtin" && bash "$SOURCE/tools/web/site.sh" "$PLAYER" ../web-build ../site) >"$WORK/out" 2>&1 ||
  fail "the built-in show was refused: $(cat "$WORK/out")"
[ -f "$WORK/site/data/Fast.mp3" ] && [ -f "$WORK/site/data/Lyrics.png" ] || fail "the built-in show's files are missing"
[ ! -e "$WORK/site/data/my-notes.txt" ] || fail "a file the show does not name was published"
[ ! -e "$WORK/site/show.toml" ] || fail "a show file beside the built-in show's page"
echo "PASS"
