// How the timed photos are seen at a moment: which rows show, how each
// moves through its span, and how one takes over from the one before.
// Arithmetic only: drawing is the photo layer's.
#pragma once

#include <vector>

#include "base/music_time.h"
#include "show/show.h"

// A change to a row's quad and how much of it shows.
struct Look {
    float opacity = 1.0f;
    float scale = 1.0f;        // about the quad's centre
    float squash = 1.0f;       // its width alone, as a card turned edge-on
    float shiftX = 0.0f;       // in widths of its unscaled quad
    float shiftY = 0.0f;       // in heights of its unscaled quad
    float frameShiftX = 0.0f;  // in widths of the frame
};

// The rows a moment shows: the one whose span holds it, or the two a
// transition under way mixes (either may be missing: -1).
struct PhotoMoment {
    bool mixing = false;
    int outgoing = -1;
    int incoming = -1;
    float progress = 0.0f;  // through the transition, 0 to 1
};

// A transition is centred on its row's start; the row before it is the one
// shown just before that start.
PhotoMoment PhotosAt(const std::vector<PhotoRow>& rows, MusicTime p);

// The row's motion at p, eased in and out between its `from` and `to`,
// held at either end outside them.
Look MotionLook(const PhotoRow& row, MusicTime p);

// The two rows' looks at `progress` through the incoming row's transition,
// and which is drawn last.
void TransitionLooks(Transition transition, float progress, Look* outgoing, Look* incoming, bool* outgoingOnTop);

// A motion and a transition's look together.
Look Together(const Look& motion, const Look& transition);
