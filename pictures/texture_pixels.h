// What a picture's pixels become on their way to a texture when the show
// blends it or draws a blurred copy of it behind it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Colours multiplied by their alpha, in place: so a transparent pixel lends
// nothing to its neighbours when a picture is reduced, or when a blended
// texture is filtered.
void PremultiplyRows(uint8_t* rgba, size_t pixels);

// A small, soft, opaque copy of a picture (RGBA, the same row order): each
// pixel the average of its part of the picture (over black where it is
// transparent), at most `longest` pixels on the longer side, then blurred
// again so that, enlarged to the screen with linear filtering, no pixel's
// edge shows.
struct SmallPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};
SmallPicture BlurredCopy(const uint8_t* rgba, int width, int height, int longest = 48);
