#!/usr/bin/env bash
# Installs what PURPOSE needs (tools/install-deps.sh), then configures and
# builds TARGETs (every target without any) into build/.
#   tools/build.sh [PURPOSE [TARGET...]]       (default: test, everything)
set -euo pipefail
cd "$(dirname "$0")/.."
purpose=${1:-test}
[ $# -gt 0 ] && shift
bash tools/install-deps.sh "$purpose"
# The tests are built where googletest is installed (tools/test.sh installs it).
testing=()
[ "$purpose" != test ] || testing=(-DBUILD_TESTING=ON)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${testing[@]}" > /dev/null
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build build -j"$(nproc)" "${targets[@]}"
