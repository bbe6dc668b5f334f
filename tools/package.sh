#!/usr/bin/env bash
# Installs what is missing and builds the Debian package into dist/ (or
# $DIST), from a copy of the sources: nothing is written into this tree but
# the .deb. lintian checks it and fails the build on any error or warning
# (debian/dwip-this.lintian-overrides gives the reason for each one let by).
#   tools/package.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
DIST=${DIST:-$PWD/dist}

version=$(sed -n 's/^project(DwipThis VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
packaged=$(dpkg-parsechangelog -S Version)
if [ "$version" != "$packaged" ]; then
  echo "The package's version ($packaged, debian/changelog) is not the program's ($version, CMakeLists.txt)." >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source_copy=$work/dwip-this-$version
mkdir "$source_copy"
# What git tracks, and new files not ignored: no build folders, no data/.
git ls-files -z --cached --others --exclude-standard | tar --null -T - -cf - | tar -xf - -C "$source_copy"
(cd "$source_copy" && dpkg-buildpackage -us -uc -b -j"$(nproc)" > "$work/build.log" 2>&1) || {
  tail -n 40 "$work/build.log" >&2
  echo "Building the package failed; the end of its log is above." >&2
  exit 1
}
deb=$work/dwip-this_${version}_$(dpkg --print-architecture).deb
lintian --fail-on error,warning --info "$deb"
mkdir -p "$DIST"
cp "$deb" "$DIST/"
echo "$DIST/$(basename "$deb")"
