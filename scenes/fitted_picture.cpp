#include "scenes/draw_picture.h"

void DrawFittedPicture(int picture, Fit fit) {
    const Quad& quad = CurrentShow().pictures[static_cast<size_t>(picture)].quad;
    // How much wider than the quad the picture is, shape for shape.
    const float wider = PictureAspect(picture) / (quad.Width() / quad.Height());
    if (fit == Fit::Stretch || wider == 1.0f || !(wider > 0.0f)) {
        DrawTexturedQuad(PictureTexture(picture), quad);
        return;
    }
    if (fit == Fit::Crop) {
        // The middle of the longer side.
        const float s = wider > 1.0f ? 0.5f / wider : 0.5f;
        const float t = wider > 1.0f ? 0.5f : 0.5f * wider;
        DrawTexturedQuad(PictureTexture(picture), quad, 0.5f - s, 0.5f - t, 0.5f + s, 0.5f + t);
        return;
    }
    const float cx = (quad.left + quad.right) / 2.0f;
    const float cy = (quad.bottom + quad.top) / 2.0f;
    const float halfWidth = quad.Width() / 2.0f * (wider > 1.0f ? 1.0f : wider);
    const float halfHeight = quad.Height() / 2.0f * (wider > 1.0f ? 1.0f / wider : 1.0f);
    DrawTexturedQuad(PictureTexture(picture), Quad{cx - halfWidth, cy - halfHeight, cx + halfWidth, cy + halfHeight});
}
