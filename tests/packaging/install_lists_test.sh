#!/usr/bin/env bash
# tools/install-deps.sh --list against what each job may and may not bring:
# playing, capturing and fitting never install a sound server, a browser, a
# cross compiler or test tools; the package's list holds debian/control's
# Build-Depends; the tests' list holds every other job's.
# usage: install_lists_test.sh SOURCE_DIR
set -uo pipefail
SOURCE=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
list() { bash "$SOURCE/tools/install-deps.sh" --list "$1" || fail "no list for $1"; }

NEVER_FOR_USERS="pulseaudio pipewire pipewire-pulse wireplumber dbus chromium emscripten nodejs npm"
NEVER_FOR_USERS+=" g++-mingw-w64-x86-64-posix wine googletest libgtest-dev clang lintian xvfb xdotool gdb"
# purpose | must hold | must not hold
TABLE="
play    | cmake libsdl2-dev libgl1-mesa-dri libpulse-dev | $NEVER_FOR_USERS
capture | cmake libavformat-dev libgl1-mesa-dri          | $NEVER_FOR_USERS
fit     | cmake libaubio-dev                             | $NEVER_FOR_USERS
web     | emscripten nodejs libsdl2-dev                  | pulseaudio pipewire chromium wine googletest lintian
windows | g++-mingw-w64-x86-64-posix wine zip imagemagick | pulseaudio chromium emscripten googletest lintian
package | debhelper lintian help2man git                 | pulseaudio chromium emscripten wine googletest
fuzz    | clang libclang-rt-14-dev                       | pulseaudio chromium wine lintian
bench   | mjpegtools sox dvdauthor ffmpeg                | pulseaudio chromium wine lintian libavcodec-extra
test    | googletest xvfb pulseaudio pipewire chromium npm ffmpeg | -
"
while IFS='|' read -r purpose have never; do
  purpose=$(echo $purpose)
  [ -n "$purpose" ] || continue
  packages=" $(list "$purpose" | tr '\n' ' ') "
  [ "$packages" != "  " ] || fail "no list for $purpose"
  for pkg in $have; do
    [[ $packages == *" $pkg "* ]] || fail "$purpose does not install $pkg: $packages"
  done
  for pkg in $never; do
    [ "$pkg" = - ] && continue
    [[ $packages != *" $pkg "* ]] || fail "$purpose installs $pkg"
  done
done <<<"$TABLE"

packages=" $(list package | tr '\n' ' ') "
for pkg in $(sed -n '/^Build-Depends:/,/^[A-Z]/p' "$SOURCE/debian/control" | sed -e 's/^Build-Depends://' -e '/^[A-Z]/d' |
             tr ',' '\n' | sed -e 's/(.*)//' -e 's/ //g' | sed '/^$/d'); do
  [ "$pkg" = debhelper-compat ] && pkg=debhelper
  [[ $packages == *" $pkg "* ]] || fail "the package's build needs $pkg (debian/control), its list lacks it"
done

everything=" $(list test | tr '\n' ' ') "
for purpose in build play capture fit web windows package fuzz bench; do
  for pkg in $(list "$purpose"); do
    [[ $everything == *" $pkg "* ]] || fail "the tests do not install $pkg, which $purpose needs"
  done
done

bash "$SOURCE/tools/install-deps.sh" --list nothing 2>/dev/null && fail "an unknown purpose was listed"
echo "PASS"
