#!/usr/bin/python3
"""A PhotoFilmStrip project written with PhotoFilmStrip's own classes, from
rows on standard input ("PICTURE STILL_SECONDS CROSSFADE_SECONDS MOTION", the
motion one of the show's zoom-in, zoom-out, pan-left, pan-right) and one
music file: each photo's 16:9 crop, moved as the show's motion moves it
(grown by 15 % or glided across), faded into from the one before.
usage: photofilmstrip_project.py PROJECT.pfs MUSIC < ROWS"""
import builtins
import sys

from PIL import Image

builtins._ = lambda text: text  # its saving speaks through gettext
from photofilmstrip.core.Aspect import Aspect  # noqa: E402
from photofilmstrip.core.Picture import Picture  # noqa: E402
from photofilmstrip.core.Project import Project  # noqa: E402
from photofilmstrip.core.ProjectFile import ProjectFile  # noqa: E402

GROWN = 1 / 1.15


def crop(width, height):
    """The largest 16:9 box in the photo, centred: what filling the frame shows."""
    if width * 9 > height * 16:
        return (width - height * 16 // 9) // 2, 0, height * 16 // 9, height
    return 0, (height - width * 9 // 16) // 2, width, width * 9 // 16


def boxes(motion, width, height):
    left, top, box_width, box_height = crop(width, height)
    small_width, small_height = int(box_width * GROWN), int(box_height * GROWN)
    middle = (left + (box_width - small_width) // 2, top + (box_height - small_height) // 2, small_width, small_height)
    at_left = (left, middle[1], small_width, small_height)
    at_right = (left + box_width - small_width, middle[1], small_width, small_height)
    whole = (left, top, box_width, box_height)
    return {"zoom-in": (whole, middle), "zoom-out": (middle, whole),
            "pan-left": (at_left, at_right), "pan-right": (at_right, at_left)}[motion]


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.split("\n")[-1])
    project = Project(sys.argv[1])
    project.SetAspect(Aspect.ASPECT_16_9)
    pictures = []
    for line in sys.stdin:
        path, still, crossfade, motion = line.split()
        width, height = Image.open(path).size
        picture = Picture(path)
        picture.SetWidth(width)
        picture.SetHeight(height)
        start, target = boxes(motion, width, height)
        picture.SetStartRect(start)
        picture.SetTargetRect(target)
        picture.SetMovement(Picture.MOVE_LINEAR)
        picture.SetDuration(float(still))
        picture.SetTransition(Picture.TRANS_FADE)
        picture.SetTransitionDuration(float(crossfade))
        pictures.append(picture)
    project.SetPictures(pictures)
    project.SetAudioFiles([sys.argv[2]])
    ProjectFile(project, sys.argv[1]).Save()


main()
