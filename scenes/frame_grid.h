// Frames at exact moments of the music: frame n at `fps` frames a second is
// drawn with the music clock at n / fps seconds. The capture renders on this
// grid, and the player stands on it when paused, so that both show the same
// frame for the same moment.
#pragma once

#include <cstdint>

// Bytes of 44.1 kHz 16-bit stereo music at frame n: whole sample frames.
uint64_t FramePosition(int64_t frame, int fps);
// The frame on screen at `seconds` of music.
int64_t FrameAt(double seconds, int fps);
// The frames that come before `bytes` of music: the first at or past it.
int64_t FramesBefore(uint64_t bytes, int fps);

// Runs the scenes through frames [first, end) without drawing anything, so
// that their latches and the logo's frozen clock stand as they would after
// showing them. False when the presentation ends before `end`.
bool SkipFrames(int64_t first, int64_t end, int fps);

// Every scene's state as if the presentation had played on the grid from its
// start up to `bytes` of music (the music clock is left at the last frame
// before it). False when it ends before.
bool ReplayScenesTo(uint64_t bytes, int fps);
