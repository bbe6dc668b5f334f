#!/usr/bin/env bash
# Everything a release publishes, into dist/ (or $DIST), each name carrying
# the version: the Debian package, the Windows zip, the web build as a
# .tar.gz ready for any static host (the page, the module, the sample show and
# the licences), and SHA256SUMS over them. Installs what is missing.
# A release is made of what git has committed: a tree with changes not
# committed is refused (--allow-dirty lets it be, for a try).
#   tools/release.sh [--allow-dirty]
set -euo pipefail
cd "$(dirname "$0")/.."
DIST=${DIST:-$PWD/dist}
mkdir -p "$DIST"
deb=$(DIST=$DIST bash tools/package.sh "$@" | tail -n 1)
# tools/package.sh has checked it against the sources.
version=$(dpkg-deb -f "$deb" Version)

bash tools/windows.sh
cp build-windows/dwip-this-windows.zip "$DIST/dwip-this-$version-windows.zip"

bash tools/build.sh web make-media > /dev/null
bash tools/web/build.sh > /dev/null
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
web=dwip-this-$version-web
mkdir "$stage/$web"
cp build-web/index.html build-web/page.js build-web/dwip-this.js build-web/dwip-this.wasm LICENSE THIRD-PARTY.md \
  "$stage/$web/"
./build/make-media "$stage/$web/data" > /dev/null
# The same bytes from the same sources: sorted, dated by the last commit.
epoch=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
tar -C "$stage" --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$epoch" -cf - "$web" | gzip -n -9 \
  > "$DIST/$web.tar.gz"

cd "$DIST"
sha256sum "$(basename "$deb")" "dwip-this-$version-windows.zip" "$web.tar.gz" > SHA256SUMS
echo "Wrote into $DIST:"
cat SHA256SUMS
