// Music time: a moment of the music as a whole number of bytes of 44.1 kHz
// 16-bit stereo, the unit the audio library's position counts in, whatever
// the file's own format. The show, the clock, the preview, the capture and
// the fitter all count in it; seconds are for people and for analysis.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int64_t MusicSampleRate = 44100;
// One stereo sample frame of 16 bits a channel.
inline constexpr int64_t MusicBytesPerFrame = 4;
inline constexpr double MusicBytesPerSecond = static_cast<double>(MusicSampleRate * MusicBytesPerFrame);

class MusicTime {
public:
    constexpr MusicTime() = default;
    static constexpr MusicTime Bytes(int64_t bytes) { return MusicTime(bytes); }
    static constexpr MusicTime Frames(int64_t frames) { return MusicTime(frames * MusicBytesPerFrame); }
    // Rounded to the nearest byte.
    static MusicTime Seconds(double seconds);

    constexpr int64_t bytes() const { return count; }
    // Whole sample frames up to this moment.
    constexpr int64_t frames() const { return count / MusicBytesPerFrame; }
    constexpr double seconds() const { return static_cast<double>(count) / MusicBytesPerSecond; }
    // On a sample frame's start: at or before this moment.
    constexpr MusicTime FrameStart() const { return Frames(frames()); }

    constexpr auto operator<=>(const MusicTime&) const = default;
    constexpr MusicTime operator+(MusicTime other) const { return MusicTime(count + other.count); }
    constexpr MusicTime operator-(MusicTime other) const { return MusicTime(count - other.count); }

private:
    constexpr explicit MusicTime(int64_t bytes) : count(bytes) {}
    int64_t count = 0;
};

// The longest music any show may name: a day.
inline constexpr double LongestMusicSeconds = 86400.0;

// Reads a time written as seconds ("83.5", ".5") or minutes and seconds
// ("1:23.5"; the seconds below 60), under a day: what show files, --start,
// --at and the page's #t= all take. False when it does not parse.
bool ParseMusicTime(std::string_view text, MusicTime* time);

// How a time is cut to its decimals.
enum class TimeRounding { Nearest, Down };
// "m:ss.fff": `decimals` places (0 to 6), or with ExactDecimals as many as
// bring back the very byte (up to six, trailing zeros dropped).
inline constexpr int ExactDecimals = -1;
std::string FormatSeconds(double seconds, int decimals, TimeRounding rounding = TimeRounding::Nearest);
// A moment as a show file writes it: exact.
std::string FormatMusicTime(MusicTime time);
