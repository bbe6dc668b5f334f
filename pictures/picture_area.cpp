/*
 * Works out how many pixels a picture deserves: AreaOnScreen turns its quad into screen pixels,
 * NeededSize fits the picture's own size to that area, and KeptSize decides whether reducing to it
 * pays.
 */
#include "pictures/picture_area.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

ScreenArea AreaOnScreen(const ShowPicture& picture, int pictureHeight) {
    // The 45-degree view is 2 * distance * tan(22.5 degrees) units high: about 8.28 at distance
    // 10, so 1080 pixels give about 130 per unit. The distance must not be zero.
    const double pixelsPerUnit = pictureHeight / (2.0 * picture.distance * std::tan(M_PI / 8.0));
    return ScreenArea{static_cast<int>(std::ceil(picture.quad.Width() * picture.across * pixelsPerUnit)),
                      static_cast<int>(std::ceil(picture.quad.Height() * pixelsPerUnit)), picture.shape};
}

ScreenArea NeededSize(int width, int height, ScreenArea area) {
    if (area.shape == PictureShape::Stretched || width <= 0 || height <= 0) {
        return {std::min(width, area.width), std::min(height, area.height)};
    }
    // One factor for both sides: the picture keeps its shape on screen.
    const double across = static_cast<double>(area.width) / width;
    const double down = static_cast<double>(area.height) / height;
    // For 4000 x 3000 in 1000 x 1000 the factors are 0.25 and 0.333: covering takes the larger,
    // giving 1334 x 1000, otherwise the smaller gives 1000 x 750.
    const double factor =
        std::min(1.0, area.shape == PictureShape::Covering ? std::max(across, down) : std::min(across, down));
    // The tiny subtraction keeps a rounding error just above a whole number from adding a pixel; a
    // very thin picture keeps at least one.
    return {std::max(1, static_cast<int>(std::ceil(width * factor - 1e-9))),
            std::max(1, static_cast<int>(std::ceil(height * factor - 1e-9)))};
}

void KeptSize(int width, int height, ScreenArea area, int* keptWidth, int* keptHeight) {
    // With 1000 x 1000 needed, 2000 x 1000 is kept whole, being exactly twice the pixels; 2001 x
    // 1000 is reduced.
    const ScreenArea needed = NeededSize(width, height, area);
    const int reducedWidth = needed.width;
    const int reducedHeight = needed.height;
    // Less than that is not worth a filter pass.
    const bool reduce = static_cast<int64_t>(width) * height > 2ll * reducedWidth * reducedHeight;
    *keptWidth = reduce ? reducedWidth : width;
    *keptHeight = reduce ? reducedHeight : height;
}
