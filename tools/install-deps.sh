#!/usr/bin/env bash
# Installs the Debian packages a job needs, and only those: playing never
# brings a sound server, a browser, a cross compiler or test tools.
#   tools/install-deps.sh [PURPOSE...]   installs what is missing (default: test, which is everything)
#   tools/install-deps.sh --list PURPOSE prints the packages of PURPOSE, one a line
# PURPOSE: build play capture fit web windows package fuzz bench test.
# Packages already present are skipped; sudo is used only when not running as root.
set -euo pipefail

# What every program of the project is built with (CMake asks for all of its
# libraries), and the OpenGL driver they draw with.
BUILD=(build-essential cmake pkg-config
  libsdl2-dev libsdl2-ttf-dev fonts-dejavu-core libepoxy-dev libgl-dev libglu1-mesa-dev libgl1-mesa-dri
  libturbojpeg0-dev libspng-dev libexif-dev libwebp-dev libheif-dev libtomlplusplus-dev libfreetype-dev libharfbuzz-dev
  libmpg123-dev libsndfile1-dev libkissfft-dev libmp3lame-dev libpulse-dev
  libavformat-dev libavcodec-dev libswresample-dev libswscale-dev libaubio-dev)
# Each purpose: the build's packages and its own.
declare -A OWN=(
  [build]=""
  [play]=""
  [capture]=""
  [fit]=""
  [web]="emscripten nodejs dpkg-dev curl"
  [windows]="g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-x86-64-dev binutils-mingw-w64-x86-64
             wine wine64 dpkg-dev curl make ninja-build zip unzip imagemagick ccache"
  [package]="debhelper dpkg-dev lintian help2man imagemagick git ccache"
  [fuzz]="clang libclang-rt-14-dev"
  # The slideshow makers bench/slideshow_makers.sh measures against: what dvd-slideshow
  # runs, and PhotoFilmStrip with what its command line needs to encode an MP4.
  [bench]="mjpegtools sox dvdauthor netpbm imagemagick ffmpeg photofilmstrip gir1.2-pango-1.0
           gstreamer1.0-plugins-good gstreamer1.0-plugins-ugly gstreamer1.0-libav"
  [test]="googletest libgtest-dev libopenmpt-dev libjpeg-dev libx11-dev xvfb xauth xdotool x11-utils xfonts-base file gdb
          pulseaudio pulseaudio-utils pipewire pipewire-pulse wireplumber dbus imagemagick ffmpeg chromium npm"
)
# The tests build and run everything the other jobs make.
ALL_PURPOSES=(web windows package fuzz bench test)

packages_of() {
  local purpose=$1
  if [ "$purpose" = test ]; then
    local other
    for other in "${ALL_PURPOSES[@]}"; do
      [ "$other" = test ] || printf '%s\n' ${OWN[$other]}
    done
  fi
  printf '%s\n' "${BUILD[@]}" ${OWN[$purpose]}
}

listing=""
if [ "${1:-}" = --list ]; then
  [ $# -eq 2 ] || { echo "usage: tools/install-deps.sh --list PURPOSE" >&2; exit 2; }
  listing=1
  shift
fi
purposes=("$@")
[ ${#purposes[@]} -gt 0 ] || purposes=(test)
for purpose in "${purposes[@]}"; do
  [ -n "${OWN[$purpose]+set}" ] || { echo "tools/install-deps.sh: no purpose '$purpose' (${!OWN[*]})" >&2; exit 2; }
done
mapfile -t wanted < <(for purpose in "${purposes[@]}"; do packages_of "$purpose"; done | sort -u)
if [ -n "$listing" ]; then
  printf '%s\n' "${wanted[@]}"
  exit 0
fi

# Node.js may come from elsewhere already (NodeSource ships npm with it).
missing=()
for pkg in "${wanted[@]}"; do
  case "$pkg" in
    nodejs) command -v node > /dev/null && continue ;;
    npm) command -v npm > /dev/null && continue ;;
  esac
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

echo "Installing for ${purposes[*]}: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
