// The shape of a show's frame: the window it opens, the capture's picture
// and the page's canvas. A show that names none keeps the window's shape,
// as the built-in show always has.
#pragma once

#include <string>
#include <string_view>

#include "show/show.h"

// The shape the presentation was made for: its window's and its pictures'.
inline constexpr float BuiltInAspect = 4.0f / 3.0f;

// The widest and narrowest shapes a show may ask for.
inline constexpr float WidestAspect = 4.0f;
inline constexpr float NarrowestAspect = 0.25f;

// "16:9", "4:3" or "2.39:1" as a width over a height. False, with `problem`
// saying why, for anything else or a shape outside those bounds.
bool ParseAspect(std::string_view text, float* aspect, std::string* problem);

// The width over the height of the show's frame; 0 when it names none.
float FrameAspect(const Show& show);

struct PixelArea {
    int x, y, width, height;
};

// The nearest even number of pixels, at least 2: video frames and equal bars
// need even sides.
int EvenPixels(double pixels);

// The window a show opens in: 800 x 600 for 4:3 (or no shape), else 720
// pixels high (1280 x 720 for 16:9) and at most 1920 wide, in even pixels.
PixelArea WindowArea(float aspect);

// The largest area of that shape centred in a surface of that size, in even
// pixels so that the bars beside it are equal; the whole surface for 0.
PixelArea CentredFrame(int width, int height, float aspect);

// The shape of a frame no window shapes (a capture's, the page's canvas):
// the show's, or 4:3.
float UnboundFrameAspect(const Show& show);
