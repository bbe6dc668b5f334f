/*
 * Turns a shape written as width:height into a number and works out pixel areas from it.
 * ParseAspect() does the reading and FrameAspect() applies it to a show, giving 0 when there is no
 * usable shape. WindowArea(), CentredFrame() and UnboundFrameAspect() each give that 0 a meaning
 * of their own.
 */
#include "show/frame_shape.h"

#include <algorithm>
#include <cmath>

#include "base/decimal.h"

namespace {
// A positive number with its point, if any, between digits.
bool PositiveNumber(std::string_view text, double* value) {
    return !text.empty() && text.front() != '.' && text.back() != '.' && ParseDecimal(text, true, value) &&
           *value > 0.0;
}
}  // namespace

// 405 gives 406, as lround() takes 202.5 away from zero.
int EvenPixels(double pixels) {
    return std::max(2, static_cast<int>(std::lround(pixels / 2.0)) * 2);
}

bool ParseAspect(std::string_view text, float* aspect, std::string* problem) {
    const size_t colon = text.find(':');
    double width = 0.0;
    double height = 0.0;
    if (colon == std::string_view::npos || !PositiveNumber(text.substr(0, colon), &width) ||
        !PositiveNumber(text.substr(colon + 1), &height)) {
        *problem = "must be a shape written width:height, such as \"16:9\" or \"4:3\"";
        return false;
    }
    // The bounds themselves pass, so 4:1 and 1:4 are accepted.
    const double shape = width / height;
    if (shape > WidestAspect || shape < NarrowestAspect) {
        *problem = "must be a shape between 1:4 and 4:1";
        return false;
    }
    *aspect = static_cast<float>(shape);
    return true;
}

float FrameAspect(const Show& show) {
    float aspect = 0.0f;
    std::string problem;
    return !show.aspect.empty() && ParseAspect(show.aspect, &aspect, &problem) ? aspect : 0.0f;
}

PixelArea WindowArea(float aspect) {
    // Without this case 4:3 would open at 960 x 720 by the rule below.
    if (aspect <= 0.0f || std::fabs(aspect - BuiltInAspect) < 1e-4f) {
        return {0, 0, 800, 600};
    }
    const int widest = 1920;
    const int height = 720;
    // A 4:1 shape would be 2880 wide, so the width is held at 1920 and the height becomes 480.
    if (height * aspect > widest) {
        return {0, 0, widest, EvenPixels(widest / aspect)};
    }
    return {0, 0, EvenPixels(height * aspect), height};
}

PixelArea CentredFrame(int width, int height, float aspect) {
    if (aspect <= 0.0f) {
        return {0, 0, width, height};
    }
    // Rounded down, and to even pixels; the margin keeps 600 * 4 / 3 at 800
    // where the float's product falls a hair below it.
    const auto down = [](double pixels) { return static_cast<int>(std::floor(pixels + 1e-3)) / 2 * 2; };
    const int frameWidth = std::min(width / 2 * 2, down(height * static_cast<double>(aspect)));
    // The height follows from the width already limited to the surface: 16:9 in 800 x 600 wants
    // 1066, gets 800, and comes to 450 high with bars of 75.
    const int frameHeight = std::min(height / 2 * 2, down(frameWidth / static_cast<double>(aspect)));
    return {(width - frameWidth) / 2, (height - frameHeight) / 2, frameWidth, frameHeight};
}

float UnboundFrameAspect(const Show& show) {
    const float aspect = FrameAspect(show);
    return aspect > 0.0f ? aspect : BuiltInAspect;
}
