#include "scenes/photo_looks.h"

#include <algorithm>
#include <cmath>

namespace {

float Clamped(float x) {
    return std::clamp(x, 0.0f, 1.0f);
}

float Smooth(float x) {
    return x * x * (3.0f - 2.0f * x);
}

MusicTime HalfOf(float seconds) {
    return MusicTime::Seconds(static_cast<double>(seconds) / 2.0).FrameStart();
}

}  // namespace

PhotoMoment PhotosAt(const std::vector<PhotoRow>& rows, MusicTime p) {
    PhotoMoment moment;
    for (size_t i = 0; i < rows.size(); ++i) {
        const PhotoRow& row = rows[i];
        if (row.transition == Transition::Cut || !(row.transitionSeconds > 0.0f)) {
            continue;
        }
        const MusicTime half = HalfOf(row.transitionSeconds);
        if (half <= MusicTime{} || p < row.start - half || row.start + half <= p) {
            continue;
        }
        moment.mixing = true;
        moment.incoming = static_cast<int>(i);
        moment.progress = Clamped(static_cast<float>((p - (row.start - half)).bytes()) /
                                  static_cast<float>((half + half).bytes()));
        const MusicTime before = row.start - MusicTime::Bytes(1);
        for (size_t j = 0; j < rows.size(); ++j) {
            if (j != i && rows[j].start <= before && before < rows[j].end) {
                moment.outgoing = static_cast<int>(j);
            }
        }
        return moment;
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].start <= p && p < rows[i].end) {
            moment.incoming = static_cast<int>(i);
            return moment;
        }
    }
    return moment;
}

Look MotionLook(const PhotoRow& row, MusicTime p) {
    Look look;
    if (row.motion == Motion::None || row.end <= row.start) {
        return look;
    }
    const float through = Clamped(static_cast<float>((p - row.start).bytes()) /
                                  static_cast<float>((row.end - row.start).bytes()));
    // Half eased, half steady: it starts and ends softly but never stands still.
    const float e = 0.5f * through + 0.5f * Smooth(through);
    const float a = row.motionAmount;
    switch (row.motion) {
    case Motion::ZoomIn: look.scale = 1.0f + a * e; break;
    case Motion::ZoomOut: look.scale = 1.0f + a * (1.0f - e); break;
    // Enlarged by a, it may glide a/2 either way before an edge would show.
    case Motion::PanLeft: look.scale = 1.0f + a; look.shiftX = a * (0.5f - e); break;
    case Motion::PanRight: look.scale = 1.0f + a; look.shiftX = a * (e - 0.5f); break;
    case Motion::PanUp: look.scale = 1.0f + a; look.shiftY = a * (e - 0.5f); break;
    case Motion::PanDown: look.scale = 1.0f + a; look.shiftY = a * (0.5f - e); break;
    case Motion::None: break;
    }
    return look;
}

void TransitionLooks(Transition transition, float progress, Look* outgoing, Look* incoming, bool* outgoingOnTop) {
    const float q = Clamped(progress);
    const float e = Smooth(q);
    *outgoing = Look{};
    *incoming = Look{};
    *outgoingOnTop = false;
    switch (transition) {
    case Transition::Cut:
        break;  // never under way: PhotosAt mixes no cut
    case Transition::Crossfade:
        // The incoming over the outgoing: half and half at the middle, and
        // the outgoing gone by the end even where the incoming leaves it bare.
        incoming->opacity = q;
        outgoing->opacity = std::min(1.0f, 2.0f * (1.0f - q));
        break;
    case Transition::SlideLeft:
        outgoing->frameShiftX = -e;
        incoming->frameShiftX = 1.0f - e;
        break;
    case Transition::SlideRight:
        outgoing->frameShiftX = e;
        incoming->frameShiftX = e - 1.0f;
        break;
    case Transition::Zoom:
        // The outgoing rushes at the viewer and fades; the incoming grows
        // into place behind it.
        outgoing->scale = 1.0f + 0.5f * e;
        outgoing->opacity = 1.0f - e;
        incoming->scale = 0.8f + 0.2f * e;
        incoming->opacity = std::min(1.0f, 2.0f * q);
        *outgoingOnTop = true;
        break;
    case Transition::Flip: {
        // A card turned about its upright axis: the outgoing to its edge, then the incoming from it.
        const float turn = std::cos(static_cast<float>(M_PI) * e);
        outgoing->squash = std::max(0.0f, turn);
        incoming->squash = std::max(0.0f, -turn);
        outgoing->opacity = turn > 0.0f ? 1.0f : 0.0f;
        incoming->opacity = turn < 0.0f ? 1.0f : 0.0f;
        break;
    }
    }
}

Look Together(const Look& motion, const Look& transition) {
    Look look = motion;
    look.opacity *= transition.opacity;
    look.scale *= transition.scale;
    look.squash *= transition.squash;
    look.frameShiftX += transition.frameShiftX;
    return look;
}
