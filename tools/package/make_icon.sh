#!/bin/sh
# The program's icon from the show's logo: its middle band, where the title
# stands, on a square of the logo's own colour there.
#   make_icon.sh LOGO ICON.png
set -eu
band=$(mktemp --suffix=.png)
trap 'rm -f "$band"' EXIT
convert "$1" -gravity center -crop 100%x17%+0+0 +repage -resize 256x256 "$band"
colour=$(convert "$band" -format '%[pixel:p{0,0}]' info:)
convert "$band" -background "$colour" -gravity center -extent 256x256 "$2"
