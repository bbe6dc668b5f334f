#include "capture/frame_timeline.h"

#include <algorithm>

#include "gl.h"
#include "media/music_clock.h"
#include "media/show.h"
#include "scenes/scene_chain.h"
#include "scenes/scenes.h"

int64_t PresentationFrames(int fps) {
    int64_t frame = 0;
    const double end = CurrentShow().credits.end;
    while (static_cast<double>(BytesToPosition(FramePosition(frame, fps))) < end) {
        ++frame;
    }
    // The frame the credits end in is shown too: black.
    return frame + 1;
}

bool DrawFrame(int64_t frame, int fps) {
    const uint64_t position = FramePosition(frame, fps);
    if (MusicStream != 0) {
        BASS_ChannelSetPosition(MusicStream, position);
        SampleMusic();
    } else {
        SetMusicClock(position);
        std::fill(SpectrumBuffer, SpectrumBuffer + 256, 0.0f);
    }
    return RunSceneChain();
}
