#!/usr/bin/env bash
# Puts the web page together: the page and the module from WEB_BUILD and
# exactly the files the show names, at their places relative to it, in SITE
# (made anew). Without SHOW, the built-in show's files, relative to the
# working folder (its data/). A show that names a file outside its folder or
# a hidden one is refused before anything is written.
#   tools/web/site.sh PLAYER WEB_BUILD SITE [SHOW]
set -euo pipefail
[ $# -ge 3 ] && [ $# -le 4 ] || { echo "usage: tools/web/site.sh PLAYER WEB_BUILD SITE [SHOW]" >&2; exit 2; }
player=$1 web_build=$2 site=$3 show=${4:-}
if [ -n "$show" ]; then
  folder=$(cd "$(dirname "$show")" && pwd -P)
  listed=$("$player" --files "$show")
else
  folder=$(pwd -P)
  listed=$("$player" --files)
fi
mapfile -t files <<<"$listed"
for file in "${files[@]}"; do
  case "$file" in
    /*|*\\*) echo "tools/web.sh: the show names $file by a path of this computer: name it relative to the show's folder ($folder)" >&2; exit 1 ;;
  esac
  # Where the name leads, links not followed: a link the maker put in the
  # folder is theirs to publish.
  real=$(realpath -m -s "$folder/$file")
  case "$real" in
    "$folder"/*) ;;
    *) echo "tools/web.sh: the show names $file, outside its folder ($folder): move it into that folder to publish it" >&2; exit 1 ;;
  esac
  if grep -qE '(^|/)\.([^./]|\.[^/])' <<<"$file"; then
    echo "tools/web.sh: the show names $file, a hidden file the page does not publish: rename it" >&2; exit 1
  fi
done
rm -rf "$site"
mkdir -p "$site"
cp "$web_build"/index.html "$web_build"/page.js "$web_build"/dwip-this.js "$web_build"/dwip-this.wasm "$site/"
for file in "${files[@]}"; do
  mkdir -p "$site/$(dirname "$file")"
  cp -L "$folder/$file" "$site/$file"
done
[ -z "$show" ] || cp "$show" "$site/show.toml"
echo "The page and the ${#files[@]} files of the show are in $site/"
