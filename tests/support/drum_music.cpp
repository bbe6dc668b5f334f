/*
 * Renders a drum track whose beat times can be known beforehand. DrumBeats works them out from the
 * tempo, the silence at the start and the length, and RenderDrums places its hits by the same
 * function, so a caller can compare against the exact times. Hits and chords are added into one
 * mono buffer, which is squeezed below full scale at the end. WriteDrumMusic copies that into two
 * channels and saves a 16-bit WAV.
 */
#include "tests/support/drum_music.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr double Pi = 3.14159265358979323846;

// A fixed noise, so every run renders the same file.
struct Noise {
    uint32_t state = 0x12345678u;
    float Next() {
        state = state * 1664525u + 1013904223u;
        // The upper 24 bits, 0 to 16,777,215, fit a float exactly. Dividing by 8,388,608 and
        // taking off 1 gives -1 up to just below 1.
        return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
    }
};

void AddKick(std::vector<float>& out, size_t at, int rate, float level) {
    double phase = 0.0;
    for (size_t i = 0; i < static_cast<size_t>(rate * 0.25) && at + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double frequency = 50.0 + 90.0 * std::exp(-t / 0.03);
        // The pitch falls from 140 Hz towards 50 Hz, so the phase is summed sample by sample;
        // multiplying the changing frequency by the time would give a different sweep.
        phase += 2.0 * Pi * frequency / rate;
        out[at + i] += level * static_cast<float>(std::sin(phase) * std::exp(-t / 0.12));
    }
}

void AddSnare(std::vector<float>& out, size_t at, int rate, float level, Noise& noise) {
    for (size_t i = 0; i < static_cast<size_t>(rate * 0.2) && at + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double body = 0.4 * std::sin(2.0 * Pi * 185.0 * t) * std::exp(-t / 0.05);
        const double rattle = 0.6 * noise.Next() * std::exp(-t / 0.07);
        out[at + i] += level * static_cast<float>(body + rattle);
    }
}

void AddHat(std::vector<float>& out, size_t at, int rate, float level, Noise& noise) {
    float previous = 0.0f;
    for (size_t i = 0; i < static_cast<size_t>(rate * 0.05) && at + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const float white = noise.Next();
        // Subtracting the previous sample thins out the low end of the noise. The difference can
        // come close to 2, so it is halved.
        out[at + i] += level * static_cast<float>((white - previous) * 0.5 * std::exp(-t / 0.012));
        previous = white;
    }
}

// Seconds from the first beat to beat `k`, the tempo gliding linearly in
// beats from `bpm` to `endBpm` over `beats` beats.
double BeatTime(double bpm, double endBpm, double beats, double k) {
    if (endBpm <= 0.0 || endBpm == bpm || beats <= 0.0) {
        return k * 60.0 / bpm;
    }
    // The period changes by a fixed step per beat.
    const double first = 60.0 / bpm;
    // From 120 to 60 over 10 beats, the period starts at 0.5 s and grows by 0.05 s a beat, so
    // beats 1 and 2 fall at 0.5 and 1.05 s. The term k(k - 1)/2 adds up the steps of the gaps
    // already passed.
    const double step = (60.0 / endBpm - first) / beats;
    return k * first + step * k * (k - 1.0) / 2.0;
}

// A triad held from `from` to `to`, its notes' frequencies given, faded in and out.
void AddChord(std::vector<float>& out, double from, double to, int rate, const double (&notes)[3]) {
    const size_t first = static_cast<size_t>(from * rate);
    const size_t last = std::min(out.size(), static_cast<size_t>(to * rate));
    for (size_t i = first; i < last; ++i) {
        const double t = static_cast<double>(i - first) / rate;
        const double fade = std::min({1.0, t / 0.02, (to - from - t) / 0.02});
        double sum = 0.0;
        for (double hz : notes) {
            sum += std::sin(2.0 * Pi * hz * t);
        }
        out[i] += static_cast<float>(0.06 * fade * sum);
    }
}

}  // namespace

std::vector<double> DrumBeats(const DrumPattern& pattern) {
    const double playing = pattern.seconds - pattern.silentSeconds;
    const double meanBpm = pattern.endBpm > 0.0 ? (pattern.bpm + pattern.endBpm) / 2.0 : pattern.bpm;
    const double beats = playing * meanBpm / 60.0;
    std::vector<double> times;
    for (double k = 0.0;; k += 1.0) {
        const double t = pattern.silentSeconds + BeatTime(pattern.bpm, pattern.endBpm, beats, k);
        // The last 0.3 s take no beat, which leaves room for a kick of 0.25 s. For 30 s at a
        // steady 120 with 2 s of silence, beats run from 2.0 to 29.5, 56 in all.
        if (t > pattern.seconds - 0.3) {
            break;
        }
        times.push_back(t);
    }
    return times;
}

std::vector<float> RenderDrums(const DrumPattern& pattern) {
    std::vector<float> out(static_cast<size_t>(pattern.seconds * pattern.rate), 0.0f);
    // One generator serves snares and hats in the order they are rendered, so adding or removing a
    // hit changes the noise of those after it.
    Noise noise;
    const std::vector<double> beats = DrumBeats(pattern);
    for (size_t k = 0; k < beats.size(); ++k) {
        const size_t at = static_cast<size_t>(std::llround(beats[k] * pattern.rate));
        const int inBar = static_cast<int>(k % static_cast<size_t>(pattern.beatsPerBar));
        // The last beat has no successor, so it borrows the gap before it, or half a second when
        // it stands alone.
        const double next = k + 1 < beats.size() ? beats[k + 1] : beats[k] + (k > 0 ? beats[k] - beats[k - 1] : 0.5);
        if (static_cast<int>(k) < pattern.hatsOnlyBeats) {
            // The intro: hats alone.
        } else if (pattern.tresillo) {
            // Kicks on the bar's first, fourth and seventh eighths.
            const double beat = next - beats[k];
            // A beat takes the kicks that fall inside it. On the bar's second beat inBar is 1, so
            // the 3 gives 1.5 - 1, a kick halfway to the next beat.
            for (const double eighths : {0.0, 3.0, 6.0}) {
                const double t = beats[k] + (eighths / 2.0 - inBar) * beat;
                // The small margin leaves a kick that lands on the next beat to that beat, so
                // rounding cannot add it twice.
                if (t >= beats[k] && t < beats[k] + beat - 1e-6) {
                    AddKick(out, static_cast<size_t>(std::llround(t * pattern.rate)), pattern.rate, 0.9f);
                }
            }
        } else if (inBar == 0) {
            AddKick(out, at, pattern.rate, 0.9f);
        } else if (pattern.beatsPerBar == 4 && inBar == 2) {
            AddKick(out, at, pattern.rate, 0.5f);
        } else {
            AddSnare(out, at, pattern.rate, pattern.beatsPerBar == 4 ? 0.5f : 0.35f, noise);
        }
        AddHat(out, at, pattern.rate, pattern.tresillo ? static_cast<float>(pattern.offbeatLevel) : 0.3f, noise);
        // The off-beat hat, halfway to the next beat (later when swung).
        const double offbeat = beats[k] + pattern.swing * (next - beats[k]);
        AddHat(out, static_cast<size_t>(std::llround(offbeat * pattern.rate)), pattern.rate,
               static_cast<float>(pattern.offbeatLevel), noise);
    }
    if (pattern.chords) {
        static const double progression[4][3] = {
            {261.63, 329.63, 392.00}, {220.00, 261.63, 329.63}, {174.61, 220.00, 261.63}, {196.00, 246.94, 293.66}};
        const size_t perBar = static_cast<size_t>(pattern.beatsPerBar);
        for (size_t k = 0; k < beats.size(); k += perBar) {
            // A chord lasts until the next bar's first beat, and the last one until the end of the
            // track.
            const double end = k + perBar < beats.size() ? beats[k + perBar] : pattern.seconds;
            AddChord(out, beats[k], end, pattern.rate, progression[(k / perBar) % 4]);
        }
    }
    for (float& sample : out) {
        // A kick of 0.9, a hat of 0.3 and a chord of 0.18 can add up to 1.38, which tanh brings to
        // about 0.88, while quiet samples hardly change.
        sample = std::tanh(sample);
    }
    return out;
}

bool WriteDrumMusic(const std::string& path, const DrumPattern& pattern, const std::string& title,
                    const std::string& artist) {
    const std::vector<float> mono = RenderDrums(pattern);
    std::vector<float> stereo(mono.size() * 2);
    for (size_t i = 0; i < mono.size(); ++i) {
        stereo[2 * i] = stereo[2 * i + 1] = 0.8f * mono[i];
    }
    SF_INFO info{};
    info.samplerate = pattern.rate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) {
        return false;
    }
    if (!title.empty()) {
        sf_set_string(file, SF_STR_TITLE, title.c_str());
    }
    if (!artist.empty()) {
        sf_set_string(file, SF_STR_ARTIST, artist.c_str());
    }
    // libsndfile counts frames here, so the number is the mono length and not that of the stereo
    // buffer.
    const sf_count_t written = sf_writef_float(file, stereo.data(), static_cast<sf_count_t>(mono.size()));
    return sf_close(file) == 0 && written == static_cast<sf_count_t>(mono.size());
}
