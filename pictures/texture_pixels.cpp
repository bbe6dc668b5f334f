/*
 * Prepares RGBA bytes on the CPU, four to a pixel and rows without gaps. One path multiplies
 * colours by alpha in place; the other reduces a picture to a small opaque one by sampling into a
 * float RGB plane, blurring that and rounding back to bytes. The reduction weights by alpha
 * itself, so it expects colours not yet multiplied.
 */
#include "pictures/texture_pixels.h"

#include <algorithm>

void PremultiplyRows(uint8_t* rgba, size_t pixels) {
    for (size_t i = 0; i < pixels; ++i) {
        uint8_t* p = rgba + i * 4;
        for (int c = 0; c < 3; ++c) {
            // Adding 127 rounds to nearest instead of down: 3 at alpha 128 gives 511 / 255 = 2,
            // where plain division gives 1. Alpha itself is left alone, as each channel needs it.
            p[c] = static_cast<uint8_t>((p[c] * p[3] + 127) / 255);
        }
    }
}

namespace {

// Each channel of each pixel the mean of its neighbours within `radius`
// along one axis, the edge pixel repeated beyond the edge.
void BoxBlur(std::vector<float>& plane, int width, int height, int radius, bool across) {
    const int length = across ? width : height;
    const int lines = across ? height : width;
    // Results wait here until the whole line is done, because later pixels still read the
    // unblurred values of earlier ones.
    std::vector<float> line(static_cast<size_t>(length) * 3);
    for (int l = 0; l < lines; ++l) {
        const auto at = [&](int i) -> float* {
            const int x = across ? i : l;
            const int y = across ? l : i;
            return &plane[(static_cast<size_t>(y) * width + x) * 3];
        };
        for (int i = 0; i < length; ++i) {
            float sum[3] = {0, 0, 0};
            for (int k = -radius; k <= radius; ++k) {
                // Clamping repeats the edge pixel, so the divisor is 2 * radius + 1 everywhere and
                // edges don't darken.
                const float* p = at(std::clamp(i + k, 0, length - 1));
                for (int c = 0; c < 3; ++c) {
                    sum[c] += p[c];
                }
            }
            for (int c = 0; c < 3; ++c) {
                line[static_cast<size_t>(i) * 3 + c] = sum[c] / static_cast<float>(2 * radius + 1);
            }
        }
        for (int i = 0; i < length; ++i) {
            std::copy_n(&line[static_cast<size_t>(i) * 3], 3, at(i));
        }
    }
}

}  // namespace

SmallPicture BlurredCopy(const uint8_t* rgba, int width, int height, int longest) {
    SmallPicture small;
    if (width <= 0 || height <= 0 || longest <= 0) {
        return small;
    }
    const double scale = static_cast<double>(longest) / std::max(width, height);
    // 1920 x 1080 with longest 48 gives scale 0.025 and 48 x 27. The lower bound keeps a very thin
    // picture one pixel wide or high; the upper one keeps a small picture from being enlarged.
    small.width = std::clamp(static_cast<int>(width * scale + 0.5), 1, width);
    small.height = std::clamp(static_cast<int>(height * scale + 0.5), 1, height);
    std::vector<float> plane(static_cast<size_t>(small.width) * small.height * 3);
    // Up to 8 x 8 samples spread over each small pixel's part: enough for a
    // blur, and quick on a large picture.
    for (int y = 0; y < small.height; ++y) {
        const int y0 = static_cast<int>(static_cast<int64_t>(y) * height / small.height);
        const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<int64_t>(y + 1) * height / small.height));
        for (int x = 0; x < small.width; ++x) {
            const int x0 = static_cast<int>(static_cast<int64_t>(x) * width / small.width);
            const int x1 = std::max(x0 + 1, static_cast<int>(static_cast<int64_t>(x + 1) * width / small.width));
            // With 1920 columns reduced to 48, a part spans 40 and the step is 5, so 8 columns are
            // read. Parts under 8 wide need the minimum of 1, or the loops would never advance.
            const int stepY = std::max(1, (y1 - y0) / 8);
            const int stepX = std::max(1, (x1 - x0) / 8);
            float sum[3] = {0, 0, 0};
            int count = 0;
            for (int sy = y0; sy < y1; sy += stepY) {
                for (int sx = x0; sx < x1; sx += stepX) {
                    const uint8_t* p = rgba + (static_cast<size_t>(sy) * width + sx) * 4;
                    for (int c = 0; c < 3; ++c) {
                        // The sum is later divided by the sample count, not by total alpha, so
                        // transparent samples pull the mean towards black.
                        sum[c] += static_cast<float>(p[c]) * p[3] / 255.0f;
                    }
                    ++count;
                }
            }
            for (int c = 0; c < 3; ++c) {
                plane[(static_cast<size_t>(y) * small.width + x) * 3 + c] = sum[c] / static_cast<float>(count);
            }
        }
    }
    // Across then down makes a 5 x 5 box; the second pass softens its hard edges and extends the
    // reach to 4 pixels.
    for (int pass = 0; pass < 2; ++pass) {
        BoxBlur(plane, small.width, small.height, 2, true);
        BoxBlur(plane, small.width, small.height, 2, false);
    }
    small.rgba.resize(static_cast<size_t>(small.width) * small.height * 4);
    for (size_t i = 0; i < plane.size() / 3; ++i) {
        for (int c = 0; c < 3; ++c) {
            small.rgba[i * 4 + c] = static_cast<uint8_t>(std::clamp(plane[i * 3 + c] + 0.5f, 0.0f, 255.0f));
        }
        small.rgba[i * 4 + 3] = 255;
    }
    return small;
}
