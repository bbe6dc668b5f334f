/*
 * Turns the stream's byte position into the exact, single-precision and slow clock values, which
 * SetMusicClock sets together so that they agree.
 */
#include "media/music_clock.h"

#include <algorithm>
#include <limits>

HSTREAM MusicStream = 0;
MusicTime MusicNow;
float MusicPosition = 0.0f;
float SlowClock = 0.0f;
float SpectrumBuffer[256] = {};

MusicTime PositionToTime(QWORD position) {
    const QWORD farthest = static_cast<QWORD>(std::numeric_limits<int64_t>::max());
    // Cast without the limit, all ones would become -1, a moment before the start.
    return MusicTime::Bytes(static_cast<int64_t>(std::min(position, farthest)));
}

float SlowClockAt(MusicTime time) {
    // Rounded once to the nearest single-precision value.
    return static_cast<float>(time.bytes()) / 200000.0f;
}

void SetMusicClock(MusicTime time) {
    MusicNow = time;
    MusicPosition = static_cast<float>(time.bytes());
    SlowClock = SlowClockAt(time);
}

void SampleMusic() {
    SetMusicClock(PositionToTime(BASS_ChannelGetPosition(MusicStream)));
    // Fetched after the position, because taking data from a decoding stream moves it on. A
    // 512-sample transform gives 256 values.
    BASS_ChannelGetData(MusicStream, SpectrumBuffer, BASS_DATA_FFT512);
}

void ResetMusicClock() {
    SetMusicClock(MusicTime{});
    std::fill(SpectrumBuffer, SpectrumBuffer + 256, 0.0f);
}
