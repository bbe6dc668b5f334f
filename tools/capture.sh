#!/usr/bin/env bash
# Installs what capturing needs, builds dwip-capture and renders, in the
# folder you run this from, its show.toml, the show --show names, or the
# built-in show, to a video, an image sequence, a still or a contact sheet.
# Needs no display and no sound device. The built-in show's sample media are
# written only where missing, as tools/play.sh does. Arguments are
# dwip-capture's (tools/capture.sh --help).
set -euo pipefail
caller=$PWD
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# Help is answered at once, before anything is installed or built.
builtin=1
[ ! -f "$caller/show.toml" ] || builtin=""
for arg in "$@"; do
  case "$arg" in
    --help|-h) cat capture/usage.txt; exit 0 ;;
    --show|--version) builtin="" ;;
  esac
done

bash tools/build.sh capture dwip-capture make-media
if [ -n "$builtin" ]; then
  bash tools/sample_media.sh "$caller" build/capture
fi
cd "$caller"
exec "$root/build/capture/dwip-capture" "$@"
