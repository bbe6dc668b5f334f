/*
 * Works out where a picture goes on its quad and which part of its texture shows, then draws it
 * plain or shaded. FitPicture only computes; the drawing functions pass its result to
 * DrawTexturedQuad.
 */
#include "scenes/draw_picture.h"

PlacedPicture FitPicture(const Quad& quad, float pictureAspect, Fit fit) {
    // How much wider than the quad the picture is, shape for shape.
    const float wider = pictureAspect / (quad.Width() / quad.Height());
    // The negated test also catches NaN, so a picture without a usable shape is stretched instead
    // of giving broken coordinates.
    if (fit == Fit::Stretch || wider == 1.0f || !(wider > 0.0f)) {
        return {quad};
    }
    if (fit == Fit::Crop || fit == Fit::Fill) {
        // The middle of the longer side.
        const float s = wider > 1.0f ? 0.5f / wider : 0.5f;
        const float t = wider > 1.0f ? 0.5f : 0.5f * wider;
        return {quad, 0.5f - s, 0.5f - t, 0.5f + s, 0.5f + t};
    }
    const float cx = (quad.left + quad.right) / 2.0f;
    const float cy = (quad.bottom + quad.top) / 2.0f;
    // The same picture shown whole keeps the width of 4 and shrinks to a height of 2.
    const float halfWidth = quad.Width() / 2.0f * (wider > 1.0f ? 1.0f : wider);
    const float halfHeight = quad.Height() / 2.0f * (wider > 1.0f ? 1.0f / wider : 1.0f);
    return {Quad{cx - halfWidth, cy - halfHeight, cx + halfWidth, cy + halfHeight}};
}

void DrawFittedPicture(int picture, Fit fit) {
    const PlacedPicture placed =
        FitPicture(CurrentShow().pictures[static_cast<size_t>(picture)].quad, PictureAspect(picture), fit);
    SampleEdgesFor(PictureTexture(picture), fit);
    DrawTexturedQuad(PictureTexture(picture), placed.quad, placed.s0, placed.t0, placed.s1, placed.t1);
}

void SampleEdgesFor(GLuint texture, Fit fit) {
    if (texture == 0) {
        return;
    }
    const GLint wrap = fit == Fit::Stretch ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

Quad FrameAt(float distance, float aspect) {
    // At FrameFillingDistance the half height is 1, and it grows in proportion to the distance.
    const float halfHeight = distance / FrameFillingDistance;
    const float halfWidth = halfHeight * aspect;
    return Quad{-halfWidth, -halfHeight, halfWidth, halfHeight};
}

void DrawShadedPicture(GLuint texture, const PlacedPicture& placed, const Shade& shade, Blending blending) {
    if (blending != Blending::None) {
        glEnable(GL_BLEND);
        // Premultiplied colours already carry their alpha, so multiplying by it again would darken
        // them.
        glBlendFunc(blending == Blending::Premultiplied ? GL_ONE : GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);  // the credits leave it replacing
    glColor4f(shade.r, shade.g, shade.b, shade.a);
    DrawTexturedQuad(texture, placed.quad, placed.s0, placed.t0, placed.s1, placed.t1);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glDisable(GL_BLEND);
}
