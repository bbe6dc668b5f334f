// The clock every scene is timed by, and the spectrum that shakes the
// background: taken from the music stream once per frame.
#pragma once

#include <cstdint>

#include "audio/bass.h"
#include "base/music_time.h"

// The stream the clock reads: the playing music, or a decoding one.
extern HSTREAM MusicStream;
// Where the music stands this frame, exactly: every moment of the show is
// compared with it.
extern MusicTime MusicNow;
// The same in single precision, and the slow clock derived from it, that
// positions and motions are computed from.
extern float MusicPosition;
extern float SlowClock;
extern float SpectrumBuffer[256];

// The stream's position into the clock, then its spectrum into
// SpectrumBuffer, as every frame is drawn with.
void SampleMusic();
// The slow clock at a moment of the music.
float SlowClockAt(MusicTime time);
// The clock alone, at a moment of the music.
void SetMusicClock(MusicTime time);
// A position as the audio library reports it (an error, all ones, as the
// farthest moment there is).
MusicTime PositionToTime(QWORD position);
// The clock at 0 and the spectrum silent, as at load.
void ResetMusicClock();
