#include "scenes/show_words.h"

#include <map>
#include <tuple>

#include "gl.h"
#include "scenes/draw_picture.h"
#include "scenes/view.h"
#include "show/show.h"
#include "text/text_picture.h"

namespace {

// The sizes of each place's words, as shares of the frame: the same share of
// an 800x600 window and of a 1920x1080 video.
struct PlaceShape {
    float size;       // the letters' em size, of the frame's height
    float maxWidth;   // of the frame's width
    float maxHeight;  // of the frame's height
};

PlaceShape ShapeOf(WordsPlace place) {
    switch (place) {
    case WordsPlace::Title: return {0.11f, 0.9f, 0.5f};
    case WordsPlace::Caption: return {0.055f, 0.9f, 0.24f};
    case WordsPlace::Middle: return {0.07f, 0.85f, 0.85f};
    }
    return {0.05f, 0.9f, 0.5f};
}

struct Laid {
    GLuint texture = 0;
    int width = 0, height = 0;
    long lastUsed = 0;
};

using LaidKey = std::tuple<std::string, int, std::string, int, int>;
std::map<LaidKey, Laid> LaidOut;
long DrawCount = 0;  // every words drawn counts one

// Words not drawn for a while (600 draws of words) are let go once many
// are kept (a show read again after many edits).
void LetGoOfOld() {
    const size_t many = 96;
    if (LaidOut.size() <= many) {
        return;
    }
    for (auto it = LaidOut.begin(); it != LaidOut.end();) {
        if (DrawCount - it->second.lastUsed > 600) {
            glDeleteTextures(1, &it->second.texture);
            it = LaidOut.erase(it);
        } else {
            ++it;
        }
    }
}

Laid& LayOut(const std::string& words, WordsPlace place, int frameWidth, int frameHeight) {
    const std::string font = FontFilePath(CurrentShow());
    const LaidKey key{words, static_cast<int>(place), font, frameWidth, frameHeight};
    auto found = LaidOut.find(key);
    if (found != LaidOut.end()) {
        return found->second;
    }
    LetGoOfOld();
    const PlaceShape shape = ShapeOf(place);
    TextLayout layout;
    layout.size = shape.size * static_cast<float>(frameHeight);
    layout.maxWidth = static_cast<int>(shape.maxWidth * static_cast<float>(frameWidth));
    layout.maxHeight = static_cast<int>(shape.maxHeight * static_cast<float>(frameHeight));
    const TextPicture picture = DrawText(words, font, layout);
    Laid laid;
    if (picture.width > 0 && picture.height > 0) {
        glGenTextures(1, &laid.texture);
        glBindTexture(GL_TEXTURE_2D, laid.texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture.width, picture.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     picture.rgba.data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        laid.width = picture.width;
        laid.height = picture.height;
    }
    return LaidOut.emplace(key, laid).first->second;
}

}  // namespace

void DrawWords(const std::string& words, WordsPlace place, float opacity, float lift) {
    if (words.empty() || !(opacity > 0.0f)) {
        return;
    }
    const int width = ViewWidth(), height = ViewHeight();
    if (width <= 0 || height <= 0) {
        return;
    }
    ++DrawCount;
    Laid& laid = LayOut(words, place, width, height);
    laid.lastUsed = DrawCount;
    if (laid.texture == 0) {
        return;
    }
    // Whole pixels, so that each texel lands on one pixel.
    const int left = (width - laid.width) / 2;
    int bottom = (height - laid.height) / 2;
    if (place == WordsPlace::Caption) {
        bottom = static_cast<int>(0.05f * static_cast<float>(height));
    } else if (place == WordsPlace::Title) {
        bottom -= static_cast<int>(lift * static_cast<float>(height));
    }
    // In the view's own perspective: on a plane one unit away, pixels are
    // an even grid over the frame there.
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -1.0f);
    const Quad frame = FrameAt(1.0f, ViewAspect());
    const auto across = [&](int x) { return frame.left + frame.Width() * static_cast<float>(x) / static_cast<float>(width); };
    const auto up = [&](int y) { return frame.bottom + frame.Height() * static_cast<float>(y) / static_cast<float>(height); };
    const bool alphaTested = glIsEnabled(GL_ALPHA_TEST) == GL_TRUE;
    glDisable(GL_ALPHA_TEST);
    {
        const PainterOrder painter;
        PlacedPicture placed;
        placed.quad = Quad{across(left), up(bottom), across(left + laid.width), up(bottom + laid.height)};
        // The picture's first row is its top.
        placed.t0 = 1.0f;
        placed.t1 = 0.0f;
        DrawShadedPicture(laid.texture, placed, Shade{opacity, opacity, opacity, opacity}, Blending::Premultiplied);
    }
    if (alphaTested) {
        glEnable(GL_ALPHA_TEST);
    }
}

void ForgetWords() {
    for (auto& [key, laid] : LaidOut) {
        if (laid.texture != 0) {
            glDeleteTextures(1, &laid.texture);
        }
    }
    LaidOut.clear();
}
