#include <cmath>

#include "gl.h"
#include "show/show.h"
#include "scenes/draw_picture.h"
#include "scenes/photo_looks.h"
#include "scenes/scenes.h"
#include "scenes/show_words.h"
#include "scenes/view.h"

namespace {

// How far along its x, y a row stands: all the way, or the sine of the
// slow clock s for a swaying one.
float Swing(const PhotoRow& row, float s) {
    return row.placement == Placement::Sway ? static_cast<float>(std::sin(static_cast<double>(s))) : 1.0f;
}

void DrawOwnRow(const PhotoRow& row, float s) {
    glClear(GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    if (row.alphaReference != NoAlphaReference) {
        glAlphaFunc(GL_GREATER, row.alphaReference);
    }
    const float swing = Swing(row, s);
    glTranslatef(swing * row.x, swing * row.y, -row.distance);
    DrawFittedPicture(row.picture, row.fit);
}

// A row drawn as it always was: still, cut in and out, its alpha tested.
bool DrawnPlainly(const PhotoRow& row) {
    return !FitsTheFrame(row.fit) && row.motion == Motion::None && row.transparency == Transparency::Test;
}

float RowDistance(const PhotoRow& row) {
    return row.placement == Placement::Layer ? PhotoLayerDistance : row.distance;
}

// The row's quad as its look changes it.
Quad Looked(const Quad& quad, const Look& look, float frameWidth) {
    const float cx = (quad.left + quad.right) / 2.0f + look.shiftX * quad.Width() + look.frameShiftX * frameWidth;
    const float cy = (quad.bottom + quad.top) / 2.0f + look.shiftY * quad.Height();
    const float halfWidth = quad.Width() / 2.0f * look.scale * look.squash;
    const float halfHeight = quad.Height() / 2.0f * look.scale;
    return Quad{cx - halfWidth, cy - halfHeight, cx + halfWidth, cy + halfHeight};
}

// A row moved, faded or turned by its look, in painter's order (the caller
// has turned the depth test off). A `fill` row covers the frame at its
// distance, wherever the row stands.
void DrawLooked(const PhotoRow& row, float s, const Look& look) {
    if (!(look.opacity > 0.0f) || !(look.squash > 0.0f)) {
        return;
    }
    const float distance = RowDistance(row);
    glLoadIdentity();
    if (row.alphaReference != NoAlphaReference) {
        glAlphaFunc(GL_GREATER, row.alphaReference);
    }
    if (FitsTheFrame(row.fit) || row.placement == Placement::Layer) {
        glTranslatef(0.0f, 0.0f, -distance);
    } else {
        const float swing = Swing(row, s);
        glTranslatef(swing * row.x, swing * row.y, -distance);
    }
    const Quad frame = FrameAt(distance, ViewAspect());
    const Quad& slot = FitsTheFrame(row.fit) ? frame : CurrentShow().pictures[static_cast<size_t>(row.picture)].quad;
    PlacedPicture shown = FitPicture(slot, PictureAspect(row.picture), row.fit);
    shown.quad = Looked(shown.quad, look, frame.Width());

    SampleEdgesFor(PictureTexture(row.picture), row.fit);
    const bool blendedRow = row.transparency == Transparency::Blend;
    const bool alphaTested = glIsEnabled(GL_ALPHA_TEST) == GL_TRUE;
    if (blendedRow && alphaTested) {
        glDisable(GL_ALPHA_TEST);
    }
    const float o = look.opacity;
    if (o < 1.0f || (blendedRow && PictureTransparent(row.picture))) {
        // Premultiplied colours: the opacity scales all four.
        const Shade shade = blendedRow ? Shade{o, o, o, o} : Shade{1.0f, 1.0f, 1.0f, o};
        DrawShadedPicture(PictureTexture(row.picture), shown, shade,
                          blendedRow ? Blending::Premultiplied : Blending::Straight);
    } else {
        DrawTexturedQuad(PictureTexture(row.picture), shown.quad, shown.s0, shown.t0, shown.s1, shown.t1);
    }
    if (blendedRow && alphaTested) {
        glEnable(GL_ALPHA_TEST);
    }
}

}  // namespace

void DrawPhotoLayer(MusicTime p, float s) {
    const std::vector<PhotoRow>& rows = CurrentShow().main.photos;
    const PhotoMoment moment = PhotosAt(rows, p);
    if (moment.mixing) {
        const PhotoRow& incoming = rows[static_cast<size_t>(moment.incoming)];
        Look out;
        Look in;
        bool outgoingOnTop = false;
        TransitionLooks(incoming.transition, moment.progress, &out, &in, &outgoingOnTop);
        if (incoming.transition == Transition::Crossfade && moment.outgoing >= 0 && CoversTheFrame(incoming) &&
            CoversTheFrame(rows[static_cast<size_t>(moment.outgoing)])) {
            // Nothing shows around either: the incoming blended over the
            // outgoing whole is the true mix of the two.
            out.opacity = 1.0f;
        }
        const PainterOrder painter;
        const auto drawOutgoing = [&] {
            if (moment.outgoing >= 0) {
                const PhotoRow& row = rows[static_cast<size_t>(moment.outgoing)];
                DrawLooked(row, s, Together(MotionLook(row, p), out));
            }
        };
        if (outgoingOnTop) {
            DrawLooked(incoming, s, Together(MotionLook(incoming, p), in));
            drawOutgoing();
        } else {
            drawOutgoing();
            DrawLooked(incoming, s, Together(MotionLook(incoming, p), in));
        }
        return;
    }
    // Every row is tested; a checked show's spans are disjoint, so at most one draws.
    for (const PhotoRow& row : rows) {
        if (row.start <= p && p < row.end) {
            if (!DrawnPlainly(row)) {
                const PainterOrder painter;
                DrawLooked(row, s, MotionLook(row, p));
            } else if (row.placement == Placement::Layer) {
                DrawFittedPicture(row.picture, row.fit);
            } else {
                DrawOwnRow(row, s);
            }
        }
    }
}

void DrawCaptions(MusicTime p) {
    const std::vector<PhotoRow>& rows = CurrentShow().main.photos;
    const PhotoMoment moment = PhotosAt(rows, p);
    if (moment.mixing) {
        if (moment.outgoing >= 0) {
            DrawWords(rows[static_cast<size_t>(moment.outgoing)].caption, WordsPlace::Caption, 1.0f - moment.progress);
        }
        DrawWords(rows[static_cast<size_t>(moment.incoming)].caption, WordsPlace::Caption, moment.progress);
        return;
    }
    for (const PhotoRow& row : rows) {
        if (row.start <= p && p < row.end) {
            DrawWords(row.caption, WordsPlace::Caption, 1.0f);
        }
    }
}
