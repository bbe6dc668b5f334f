#include "scenes/frame_grid.h"

#include <cmath>

#include "gl.h"
#include "media/music_clock.h"
#include "scenes/scene_chain.h"

MusicTime FramePosition(int64_t frame, int fps) {
    return MusicTime::Frames(frame * MusicSampleRate / fps);
}

int64_t FrameAt(double seconds, int fps) {
    // A moment given in decimals lands on its frame despite rounding.
    return static_cast<int64_t>(std::floor(seconds * fps + 1e-6));
}

int64_t FramesBefore(MusicTime time, int fps) {
    int64_t frame = static_cast<int64_t>(time.seconds() * fps);
    while (FramePosition(frame, fps) < time) {
        ++frame;
    }
    while (frame > 0 && FramePosition(frame - 1, fps) >= time) {
        --frame;
    }
    return frame;
}

bool SkipFrames(int64_t first, int64_t end, int fps) {
    // The scenes run as usual, but nothing they draw reaches a pixel.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 0, 0);
    bool running = true;
    for (int64_t n = first; n < end && running; ++n) {
        SetMusicClock(FramePosition(n, fps));
        running = RunSceneChain();
    }
    glDisable(GL_SCISSOR_TEST);
    return running;
}

bool ReplayScenesTo(MusicTime time, int fps) {
    ResetPresentation();
    // As a fresh context has it: the credits change it, the others rely on it.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    return SkipFrames(0, FramesBefore(time, fps), fps);
}
