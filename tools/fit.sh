#!/usr/bin/env bash
# Installs what is missing, builds, and fits a show to your music: dwip-fit
# runs in the folder you run this from, so the show it writes and the files
# it names are where you are. Arguments are dwip-fit's (tools/fit.sh --help).
set -euo pipefail
caller=$PWD
cd "$(dirname "$0")/.."

# Help is answered at once, before anything is installed or built.
for arg in "$@"; do
  case "$arg" in
    --help|-h) cat fit/usage.txt; exit 0 ;;
  esac
done

root=$PWD
bash tools/build.sh fit dwip-fit
cd "$caller"
exec "$root/build/fit/dwip-fit" "$@"
