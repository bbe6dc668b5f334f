#!/usr/bin/env bash
# Writes the built-in show's sample media where a program run in FOLDER
# finds them, for every file missing there: the clone's data/ when FOLDER is
# the clone, else PROGRAM_FOLDER/data (the program looks beside itself). A
# data/ of the user's own in FOLDER is theirs: nothing is written into it.
#   tools/sample_media.sh FOLDER PROGRAM_FOLDER    (run from the clone's root)
set -euo pipefail
folder=$(cd "$1" && pwd -P)
if [ "$folder" = "$(pwd -P)" ]; then
  ./build/make-media data
elif [ ! -d "$folder/data" ]; then
  ./build/make-media "$2/data"
fi
