#!/usr/bin/env bash
# Builds the web page and the WebAssembly module into build-web/ with
# Debian's Emscripten (the packages come from tools/install-deps.sh), and
# the text libraries it draws words with (tools/web/text_libraries.sh).
set -euo pipefail
cd "$(dirname "$0")/../.."
# Debian's emscripten: its JavaScript optimiser finds acorn only there.
export NODE_PATH=/usr/share/nodejs
TEXT_PREFIX=$(bash tools/web/text_libraries.sh)
emcmake cmake -S platform/web -B build-web -DCMAKE_BUILD_TYPE=Release -DTEXT_PREFIX="$TEXT_PREFIX" > /dev/null
cmake --build build-web -j"$(nproc)"
