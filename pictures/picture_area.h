// How many pixels each picture can use: the screen area its quad covers, and
// the size a picture is reduced to for it. Shared by every way of decoding.
#pragma once

#include "show/show.h"

// The most screen pixels a picture can cover, across and down, and how it
// meets them.
struct ScreenArea {
    int width;
    int height;
    PictureShape shape = PictureShape::Stretched;
};

// What a picture's quad covers on screen, in pixels, for a picture area of
// that height: the quad's size in units at its distance, under the 45-degree
// view.
ScreenArea AreaOnScreen(const ShowPicture& picture, int pictureHeight);

// The pixels a picture of `width` x `height` can show in the area: each
// side to the area's when stretched; else in its own shape, as small as
// still covers the area, or fills it across or down (never enlarged).
ScreenArea NeededSize(int width, int height, ScreenArea area);

// The size a picture of `width` x `height` is kept at: as it is when it has
// at most about twice the pixels the area can show, else reduced to those
// (never below them, never enlarged).
void KeptSize(int width, int height, ScreenArea area, int* keptWidth, int* keptHeight);
