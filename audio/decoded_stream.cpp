#include "decoded_stream.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// Mono history for the spectrum: far more than is decoded ahead of what is heard.
const size_t HistoryFrames = 16384;
const size_t ChunkFrames = 1024;
// Long enough that stopping or starting the music does not click, short
// enough that nobody hears a fade.
const int FadeFrames = 441;
}  // namespace

bool DecodedStream::Open(const std::string& path, bool prescan) {
    if (!source.Open(path, prescan)) {
        return false;
    }
    chunk.resize(ChunkFrames * PcmSource::Channels);
    history.assign(HistoryFrames, 0.0f);
    clock = PlayClock(PcmSource::Rate, 0.0);
    return true;
}

// Keeps at least `frames` frames decoded beyond what was handed, so the
// spectrum of the frame being heard has its whole window.
void DecodedStream::DecodeAhead(size_t frames) {
    while (!sourceDone && ahead.size() < frames * PcmSource::Channels) {
        const size_t got = source.Read(chunk.data(), ChunkFrames);
        if (got == 0) {
            sourceDone = true;
            break;
        }
        ahead.insert(ahead.end(), chunk.begin(), chunk.begin() + static_cast<long>(got * PcmSource::Channels));
        std::lock_guard<std::mutex> lock(shared);
        for (size_t f = 0; f < got; ++f) {
            history[static_cast<size_t>(decodedFrames) % HistoryFrames] = MonoSample(&chunk[f * PcmSource::Channels]);
            ++decodedFrames;
        }
    }
}

size_t DecodedStream::HandOver(uint8_t* out, size_t frames) {
    DecodeAhead(frames + Spectrum512::Size);
    const size_t got = std::min(frames, ahead.size() / PcmSource::Channels);
    std::memcpy(out, ahead.data(), got * PcmSource::BytesPerFrame);
    ahead.erase(ahead.begin(), ahead.begin() + static_cast<long>(got * PcmSource::Channels));
    int16_t* samples = reinterpret_cast<int16_t*>(out);
    for (size_t f = 0; f < got && fadeInLeft > 0; ++f) {
        const float gain = static_cast<float>(FadeFrames - --fadeInLeft) / FadeFrames;
        for (int c = 0; c < PcmSource::Channels; ++c) {
            int16_t& sample = samples[f * PcmSource::Channels + static_cast<size_t>(c)];
            sample = static_cast<int16_t>(static_cast<float>(sample) * gain);
        }
    }
    return got;
}

void DecodedStream::Feed(uint8_t* out, int len, double now, int64_t streamFrame, double latencyFrames) {
    std::lock_guard<std::mutex> feed(feeding);
    const size_t frames = static_cast<size_t>(len / PcmSource::BytesPerFrame);
    size_t got = 0;
    if (playing && paused) {
        // What follows the music the output still holds, faded out; the
        // clock stands meanwhile.
        got = std::min(frames, fadeTail.size() / PcmSource::Channels - fadeTailHanded);
        std::memcpy(out, fadeTail.data() + fadeTailHanded * PcmSource::Channels, got * PcmSource::BytesPerFrame);
        fadeTailHanded += got;
    } else if (playing) {
        got = HandOver(out, frames);
    }
    std::memset(out + got * PcmSource::BytesPerFrame, 0, static_cast<size_t>(len) - got * PcmSource::BytesPerFrame);
    if (!playing || paused) {
        return;
    }
    std::lock_guard<std::mutex> lock(shared);
    Segment& segment = segments[nextSegment];
    segment = Segment{streamFrame, static_cast<int64_t>(frames), clock.HandedFrames(), static_cast<int64_t>(got)};
    nextSegment = (nextSegment + 1) % SegmentCount;
    segmentsKept = std::min(segmentsKept + 1, SegmentCount);
    if (latencyFrames == ReportsPlayedItself) {
        clock.Count(static_cast<int64_t>(got));
    } else {
        clock.SetLatency(latencyFrames);
        clock.Handed(now, static_cast<int64_t>(got), static_cast<int64_t>(frames));
    }
}

bool DecodedStream::Seek(int64_t frame, double now, int64_t heard) {
    std::lock_guard<std::mutex> feed(feeding);
    if (!source.Seek(frame)) {
        return false;
    }
    sourceDone = false;
    ahead.clear();
    {
        std::lock_guard<std::mutex> lock(shared);
        decodedFrames = frame;
        std::fill(history.begin(), history.end(), 0.0f);
        clock.Restart(static_cast<double>(heard >= 0 ? heard : frame), static_cast<double>(frame), now);
        heldFrame = frame;
        // What the output still holds from before is not this music.
        segmentsKept = 0;
    }
    if (paused) {
        // Nothing is handed while paused: the spectrum where it stands is
        // decoded now.
        DecodeAhead(Spectrum512::Size);
    }
    return true;
}

void DecodedStream::Pause(double now) {
    if (paused) {
        return;
    }
    const int64_t at = HeardFrames(now);
    std::lock_guard<std::mutex> feed(feeding);
    // The music that follows what the output holds, faded out, is all it
    // gets from now on; a seek while paused leaves it as it is.
    fadeTail.clear();
    fadeTailHanded = 0;
    if (playing) {
        DecodeAhead(FadeFrames);
        const size_t frames = std::min(static_cast<size_t>(FadeFrames), ahead.size() / PcmSource::Channels);
        fadeTail.assign(ahead.begin(), ahead.begin() + static_cast<long>(frames * PcmSource::Channels));
        for (size_t f = 0; f < frames; ++f) {
            const float gain = static_cast<float>(FadeFrames - 1 - static_cast<int>(f)) / FadeFrames;
            for (int c = 0; c < PcmSource::Channels; ++c) {
                int16_t& sample = fadeTail[f * PcmSource::Channels + static_cast<size_t>(c)];
                sample = static_cast<int16_t>(static_cast<float>(sample) * gain);
            }
        }
    }
    std::lock_guard<std::mutex> lock(shared);
    heldFrame = at;
    paused = true;
    fadeInLeft = 0;
    // The output's reports of the silence to come say nothing of the music.
    segmentsKept = 0;
}

void DecodedStream::Resume(double now) {
    if (!paused) {
        return;
    }
    int64_t at = 0;
    {
        std::lock_guard<std::mutex> lock(shared);
        at = heldFrame;
    }
    // Sought while still paused, so nothing but the held frame is handed.
    const bool placed = Seek(at, now);
    std::lock_guard<std::mutex> feed(feeding);
    fadeInLeft = placed ? FadeFrames : 0;
    paused = false;
}

DecodedStream::Played DecodedStream::ReportPlayed(double now, int64_t streamFrame) {
    std::lock_guard<std::mutex> lock(shared);
    // The newest segment that starts at or before the frame being heard.
    for (size_t k = 1; k <= segmentsKept; ++k) {
        const Segment& s = segments[(nextSegment + SegmentCount - k) % SegmentCount];
        if (s.streamStart <= streamFrame) {
            if (k == 1 && streamFrame > s.streamStart + s.streamFrames) {
                return Played::Starved;
            }
            const int64_t into = std::min(streamFrame - s.streamStart, s.musicFrames);
            return clock.Report(now, s.musicStart + static_cast<double>(into)) ? Played::Heard : Played::Ahead;
        }
    }
    // Still playing what was there before the music (re)started: it stands.
    return Played::Heard;
}

void DecodedStream::FreeRun(double now) {
    std::lock_guard<std::mutex> lock(shared);
    clock.FreeRun(now);
}

int64_t DecodedStream::HeardFrames(double now) {
    double frames;
    {
        std::lock_guard<std::mutex> lock(shared);
        frames = paused ? static_cast<double>(heldFrame) : clock.Heard(now);
    }
    int64_t whole = static_cast<int64_t>(std::floor(frames + 1e-6));
    if (source.LengthFrames() >= 0) {
        whole = std::min(whole, source.LengthFrames());
    }
    return whole;
}

void DecodedStream::SpectrumAt(int64_t frame, float* out) {
    std::lock_guard<std::mutex> lock(shared);
    // As far as they are decoded and still remembered; silence beyond.
    for (int n = 0; n < Spectrum512::Size; ++n) {
        const int64_t at = frame + n;
        const bool held = at < decodedFrames && decodedFrames - at <= static_cast<int64_t>(HistoryFrames);
        window[n] = held ? history[static_cast<size_t>(at) % HistoryFrames] : 0.0f;
    }
    spectrum.Compute(window, out);
}
