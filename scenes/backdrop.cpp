#include <algorithm>
#include <cmath>

#include "gl.h"
#include "show/show.h"
#include "scenes/draw_picture.h"
#include "scenes/photo_looks.h"
#include "scenes/scenes.h"
#include "scenes/view.h"

namespace {

// Dimmed, so that the photo in front stands out from its own blur.
const float BackdropBrightness = 0.55f;

void DrawBlurred(const PhotoRow& row, const Quad& cover, float opacity) {
    const GLuint texture = BackdropTexture(row.picture);
    if (texture == 0 || !(opacity > 0.0f)) {
        return;
    }
    const float b = BackdropBrightness;
    DrawShadedPicture(texture, FitPicture(cover, PictureAspect(row.picture), Fit::Fill), Shade{b, b, b, opacity},
                      opacity < 1.0f ? Blending::Straight : Blending::None);
}

// Whether anything of the backdrop shows at this moment: an opaque photo
// filling the frame hides it whole, and the renderer's time goes to what shows.
bool BackdropShows(const std::vector<PhotoRow>& rows, const PhotoMoment& moment) {
    const PhotoRow& incoming = rows[static_cast<size_t>(moment.incoming)];
    if (!moment.mixing) {
        return !CoversTheFrame(incoming);
    }
    // A crossfade draws the outgoing photo whole first: in its first half,
    // and throughout when both cover the frame.
    return !(incoming.transition == Transition::Crossfade && moment.outgoing >= 0 &&
             CoversTheFrame(rows[static_cast<size_t>(moment.outgoing)]) &&
             (moment.progress <= 0.5f || CoversTheFrame(incoming)));
}

}  // namespace

void DrawBackdrop(MusicTime p) {
    const Show::MainPart& section = CurrentShow().main;
    const PhotoMoment moment = PhotosAt(section.photos, p);
    if (moment.incoming < 0 || !BackdropShows(section.photos, moment)) {
        return;
    }
    // The frame at the background's distance, grown by as far as the
    // spectrum may shake it (its bins stay below 1), so no edge comes in.
    const Quad frame = FrameAt(BackgroundDistance, ViewAspect());
    const float marginX = std::fabs(section.shakeX);
    const float marginY = std::fabs(section.shakeY);
    const Quad cover{frame.left - marginX, frame.bottom - marginY, frame.right + marginX, frame.top + marginY};
    const PainterOrder painter;
    const PhotoRow& incoming = section.photos[static_cast<size_t>(moment.incoming)];
    if (moment.mixing) {
        // Whatever the photos do, their blurs cross-fade.
        if (moment.outgoing >= 0) {
            DrawBlurred(section.photos[static_cast<size_t>(moment.outgoing)], cover, 1.0f);
        }
        DrawBlurred(incoming, cover, moment.progress);
    } else {
        DrawBlurred(incoming, cover, 1.0f);
    }
}
