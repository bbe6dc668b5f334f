#include <cmath>

#include "gl.h"
#include "show/show.h"
#include "scenes/draw_picture.h"
#include "scenes/photo_looks.h"
#include "scenes/scenes.h"
#include "scenes/view.h"

namespace {

void DrawOwnRow(const PhotoRow& row, float s) {
    glClear(GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    if (row.alphaReference != NoAlphaReference) {
        glAlphaFunc(GL_GREATER, row.alphaReference);
    }
    const float z = -row.distance;
    if (row.placement == Placement::Sway) {
        const float swing = static_cast<float>(std::sin(static_cast<double>(s)));
        glTranslatef(swing * row.x, swing * row.y, z);
    } else {
        glTranslatef(row.x, row.y, z);
    }
    DrawFittedPicture(row.picture, row.fit);
}

// A row drawn as it always was: still, cut in and out, its alpha tested.
bool DrawnPlainly(const PhotoRow& row) {
    return row.fit != Fit::Fill && row.motion == Motion::None && row.transparency == Transparency::Test;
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
    if (row.fit == Fit::Fill || row.placement == Placement::Layer) {
        glTranslatef(0.0f, 0.0f, -distance);
    } else {
        const float swing = row.placement == Placement::Sway ? static_cast<float>(std::sin(static_cast<double>(s))) : 1.0f;
        glTranslatef(swing * row.x, swing * row.y, -distance);
    }
    const Quad frame = FrameAt(distance, ViewAspect());
    const Quad& slot = row.fit == Fit::Fill ? frame : CurrentShow().pictures[static_cast<size_t>(row.picture)].quad;
    const PlacedPicture placed = FitPicture(slot, PictureAspect(row.picture), row.fit);

    const bool blendedRow = row.transparency == Transparency::Blend;
    const bool blend = look.opacity < 1.0f || (blendedRow && PictureTransparent(row.picture));
    const bool alphaTested = glIsEnabled(GL_ALPHA_TEST) == GL_TRUE;
    if (blend) {
        glEnable(GL_BLEND);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);  // the credits leave it replacing
        const float o = look.opacity;
        if (blendedRow) {
            // Premultiplied colours: the opacity scales all four.
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glColor4f(o, o, o, o);
        } else {
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glColor4f(1.0f, 1.0f, 1.0f, o);
        }
    }
    if (blendedRow && alphaTested) {
        glDisable(GL_ALPHA_TEST);
    }
    DrawTexturedQuad(PictureTexture(row.picture), Looked(placed.quad, look, frame.Width()), placed.s0, placed.t0,
                     placed.s1, placed.t1);
    if (blend) {
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glDisable(GL_BLEND);
    }
    if (blendedRow && alphaTested) {
        glEnable(GL_ALPHA_TEST);
    }
}

// Rows with a look of their own draw over one another in order, not by depth.
class PainterOrder {
public:
    PainterOrder() : depthTested(glIsEnabled(GL_DEPTH_TEST) == GL_TRUE) {
        glDisable(GL_DEPTH_TEST);
    }
    ~PainterOrder() {
        if (depthTested) {
            glEnable(GL_DEPTH_TEST);
        }
    }
    PainterOrder(const PainterOrder&) = delete;
    PainterOrder& operator=(const PainterOrder&) = delete;

private:
    bool depthTested;
};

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
