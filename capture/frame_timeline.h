// Frames at exact moments of the music: frame n of a capture at `fps` frames
// a second is drawn with the music clock at n / fps seconds, as the player
// would have sampled it there.
#pragma once

#include <cstdint>

#include "scenes/frame_grid.h"

// Frames in the whole presentation: up to the first at or past the credits' end.
int64_t PresentationFrames(FrameRate rate);

// Sets the music clock and spectrum for frame n, from the decoding stream in
// MusicStream (or the silent timeline without one), and runs the scenes.
// False when the presentation is over: nothing was drawn.
bool DrawFrame(int64_t frame, FrameRate rate);
