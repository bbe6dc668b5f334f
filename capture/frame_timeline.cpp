/*
 * Turns frame numbers into music positions and runs the scenes there; counting and drawing share
 * FramePosition, so both agree on where a frame falls.
 */
#include "capture/frame_timeline.h"

#include <algorithm>

#include "gl.h"
#include "media/music_clock.h"
#include "show/show.h"
#include "scenes/scene_chain.h"
#include "scenes/scenes.h"

int64_t PresentationFrames(FrameRate rate) {
    int64_t frame = 0;
    const MusicTime end = CurrentShow().credits.end;
    // If frame 100 is the first at or past the end, the count is 101.
    while (FramePosition(frame, rate) < end) {
        ++frame;
    }
    // The frame the credits end in is shown too: black.
    return frame + 1;
}

bool DrawFrame(int64_t frame, FrameRate rate) {
    const MusicTime position = FramePosition(frame, rate);
    if (MusicStream != 0) {
        BASS_ChannelSetPosition(MusicStream, static_cast<QWORD>(position.bytes()));
        SampleMusic();
    } else {
        SetMusicClock(position);
        // Without a stream there is nothing to analyse, so the spectrum is silent.
        std::fill(SpectrumBuffer, SpectrumBuffer + 256, 0.0f);
    }
    return RunSceneChain();
}
