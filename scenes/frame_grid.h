// Frames at exact moments of the music: frame n at `fps` frames a second is
// drawn with the music clock at n / fps seconds. The capture renders on this
// grid, and the player stands on it when paused, so that both show the same
// frame for the same moment.
#pragma once

#include <cstdint>

#include "base/music_time.h"

// The moment of frame n: on whole sample frames.
MusicTime FramePosition(int64_t frame, int fps);
// The frame on screen at `seconds` of music.
int64_t FrameAt(double seconds, int fps);
// The frames that come before `time`: the first at or past it.
int64_t FramesBefore(MusicTime time, int fps);

// Runs the scenes through frames [first, end) without drawing anything, so
// that their latches and the logo's frozen clock stand as they would after
// showing them. False when the presentation ends before `end`.
bool SkipFrames(int64_t first, int64_t end, int fps);

// Every scene's state as if the presentation had played on the grid from its
// start up to `time` (the music clock is left at the last frame before it).
// False when it ends before.
bool ReplayScenesTo(MusicTime time, int fps);
