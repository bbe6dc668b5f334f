// Frames at exact moments of the music: frame n at `fps` frames a second is
// drawn with the music clock at n / fps seconds. The capture renders on this
// grid, and the player stands on it when paused, so that both show the same
// frame for the same moment.
#pragma once

#include <cstdint>
#include <string>

#include "base/music_time.h"

// Frames a second as a fraction, for the rates video makes use: 30000/1001
// is the 29.97 of NTSC video. A whole number converts to it.
struct FrameRate {
    int64_t frames = 60;
    int64_t seconds = 1;
    FrameRate() = default;
    FrameRate(int fps) : frames(fps) {}  // NOLINT: a whole rate is a rate
    FrameRate(int64_t frames, int64_t seconds) : frames(frames), seconds(seconds) {}
    double PerSecond() const { return static_cast<double>(frames) / static_cast<double>(seconds); }
    // How long `count` frames last.
    double Seconds(int64_t count) const { return static_cast<double>(count) * seconds / frames; }
    bool operator==(const FrameRate&) const = default;
};

// "60", "29.97", "30000/1001": a rate of 1 to 240 frames a second. The
// rates of NTSC video (23.976, 29.97, 59.94, ...) are their exact fractions.
bool ParseFrameRate(const std::string& text, FrameRate* rate);
// As a person writes it: "60", "29.97", "12.5".
std::string FormatFrameRate(FrameRate rate);

// The moment of frame n: on whole sample frames.
MusicTime FramePosition(int64_t frame, FrameRate rate);
// The frame on screen at `seconds` of music.
int64_t FrameAt(double seconds, FrameRate rate);
// The frames that come before `time`: the first at or past it.
int64_t FramesBefore(MusicTime time, FrameRate rate);

// Runs the scenes through frames [first, end) without drawing anything, so
// that their latches and the logo's frozen clock stand as they would after
// showing them. False when the presentation ends before `end`.
bool SkipFrames(int64_t first, int64_t end, FrameRate rate);

// Every scene's state as if the presentation had played on the grid from its
// start up to `time` (the music clock is left at the last frame before it).
// False when it ends before.
bool ReplayScenesTo(MusicTime time, FrameRate rate);
