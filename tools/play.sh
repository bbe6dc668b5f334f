#!/usr/bin/env bash
# Installs what playing needs (no sound server, no test tools), builds the
# player and plays in the folder you run this from: its show.toml, or the
# show --show names, or the built-in show. The built-in show's sample media
# are written only where they are missing from the data/ it plays: the
# clone's own when run there, else one beside the program; a data/ of yours
# elsewhere is never written to. Arguments are dwip-this's (--help).
set -euo pipefail
caller=$PWD
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
window=1 builtin=1
[ ! -f "$caller/show.toml" ] || builtin=""
for arg in "$@"; do
  case "$arg" in
    --check|--files|--print-show|--help|--version) window="" builtin="" ;;
    --show) builtin="" ;;
  esac
done
if [ -n "$window" ] && [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${SDL_VIDEODRIVER:-}" ]; then
  echo "No display found (neither DISPLAY nor WAYLAND_DISPLAY is set): the presentation needs a screen to play on." >&2
  echo "To render it to a video instead, with no display and no sound device: tools/capture.sh presentation.mp4" >&2
  exit 1
fi
bash tools/build.sh play dwip-this make-media
if [ -n "$builtin" ]; then
  bash tools/sample_media.sh "$caller" build
fi
cd "$caller"
exec "$root/build/dwip-this" "$@"
