#!/usr/bin/env bash
# Installs what is missing, builds the presentation for web browsers into
# build-web/ (the page, the WebAssembly module, its glue and a copy of data/,
# where sample media fill in what is missing) and serves it on
# http://127.0.0.1:8080/ until stopped. Put build-web/ on any static web host
# to share it.
#   tools/web.sh [--show FILE] [--build-only]
# With --show, the show file is checked first, then placed beside the page as
# show.toml with everything in its folder (its music and pictures), so the
# page plays that show.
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
bash tools/build.sh > /dev/null
[ -z "$show" ] || ./build/dwip-this --check "$show"
./build/make-media data
bash tools/web/build.sh
rm -rf build-web/data build-web/show.toml
cp -r data build-web/data
if [ -n "$show" ]; then
  # The show's folder beside the page, its file as show.toml.
  cp -rL "$(dirname "$show")/." build-web/
  cp "$show" build-web/show.toml
fi
[ -n "$build_only" ] && exit 0
exec node tools/web/serve.mjs build-web 8080
