#!/usr/bin/env bash
# Installs what is missing, builds the presentation for web browsers and puts
# the page together in build-web/site/: the page, the WebAssembly module, its
# glue and exactly the files the show names (for the built-in show, data/'s,
# where sample media fill in what is missing). Serves that folder on
# http://127.0.0.1:8080/ until stopped. Put build-web/site/ on any static web
# host to share it.
#   tools/web.sh [--show FILE] [--build-only]
# With --show, the show file is checked first; it is placed beside the page
# as show.toml, with each file it names at the same place relative to it. A
# show that names a file outside its own folder is refused.
set -euo pipefail
caller=$PWD
cd "$(dirname "$0")/.."
show="" build_only=""
while [ $# -gt 0 ]; do
  case "$1" in
    --show) [ $# -ge 2 ] || { echo "tools/web.sh: --show needs a show file" >&2; exit 2; }
            case "$2" in /*) show=$2 ;; *) show=$caller/$2 ;; esac; shift 2 ;;
    --build-only) build_only=1; shift ;;
    *) echo "usage: tools/web.sh [--show FILE] [--build-only]" >&2; exit 2 ;;
  esac
done
bash tools/build.sh web dwip-this make-media > /dev/null
if [ -n "$show" ]; then
  ./build/dwip-this --check "$show"
else
  ./build/make-media data
fi
bash tools/web/build.sh
bash tools/web/site.sh ./build/dwip-this build-web build-web/site ${show:+"$show"}
[ -n "$build_only" ] && exit 0
exec node tools/web/serve.mjs build-web/site 8080
