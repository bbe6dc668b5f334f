#!/usr/bin/env bash
# Installs what is missing and builds the Debian package into dist/ (or
# $DIST), from a copy of the sources in ~/.cache/dwip-this-package (through
# ccache: a second build compiles only what changed): nothing is written into
# this tree but the .deb. lintian checks it and fails the build on any error
# or warning (debian/dwip-this.lintian-overrides gives the reason for each one
# let by).
# It packs what git has committed: a tree with changes not committed is
# refused, unless --allow-dirty packs the tracked files as they are now.
# Files git does not track (photos, videos, builds) are never packed.
#   tools/package.sh [--allow-dirty]
set -euo pipefail
cd "$(dirname "$0")/.."
dirty_ok=""
case "${1:-}" in
  --allow-dirty) dirty_ok=1 ;;
  "") ;;
  *) echo "usage: tools/package.sh [--allow-dirty]" >&2; exit 2 ;;
esac
bash tools/install-deps.sh package
changes=$(git status --porcelain --untracked-files=no)
if [ -n "$changes" ] && [ -z "$dirty_ok" ]; then
  echo "The tree has changes not committed (git status): commit them, or give --allow-dirty to package them as they are." >&2
  exit 1
fi
DIST=${DIST:-$PWD/dist}

version=$(sed -n 's/^project(DwipThis VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
packaged=$(dpkg-parsechangelog -S Version)
if [ "$version" != "$packaged" ]; then
  echo "The package's version ($packaged, debian/changelog) is not the program's ($version, CMakeLists.txt)." >&2
  exit 1
fi

# Built in the same folder every time, through ccache: the compiler sees the
# same paths and flags, so a second run compiles only what changed. One
# package build at a time uses it.
work=${XDG_CACHE_HOME:-$HOME/.cache}/dwip-this-package
mkdir -p "$work"
exec 9>"$work/lock"
if ! flock -n 9; then
  echo "Another package build is using $work; waiting for it to end ..." >&2
  flock 9
fi
source_copy=$work/dwip-this-$version
# What a build leaves beside its sources; a failed run's are cleared too.
remove_outputs() { rm -f "$work"/*.deb "$work"/*.buildinfo "$work"/*.changes; }
rm -rf "$source_copy"
remove_outputs
mkdir "$source_copy"
# What git has committed (or, allowed, the tracked files as they are).
if [ -z "$changes" ]; then
  git archive HEAD | tar -xf - -C "$source_copy"
else
  git ls-files -z --cached | tar --null -T - -cf - | tar -xf - -C "$source_copy"
fi
echo "Building the package (compiling and checking take a few minutes, less when built before; the log: $work/build.log) ..." >&2
# debhelper gives the build a home of its own: ccache is told where its cache is.
cache_dir=$(ccache --get-config cache_dir)
(cd "$source_copy" && PATH=/usr/lib/ccache:$PATH CCACHE_DIR=$cache_dir CCACHE_BASEDIR=$work \
   dpkg-buildpackage -us -uc -b -j"$(nproc)" > "$work/build.log" 2>&1) || {
  tail -n 40 "$work/build.log" >&2
  echo "Building the package failed; the end of its log is above." >&2
  exit 1
}
rm -rf "$source_copy"
deb=$work/dwip-this_${version}_$(dpkg --print-architecture).deb
echo "Checking it with lintian ..." >&2
lintian --fail-on error,warning --info "$deb"
mkdir -p "$DIST"
cp "$deb" "$DIST/"
remove_outputs
echo "$DIST/$(basename "$deb")"
