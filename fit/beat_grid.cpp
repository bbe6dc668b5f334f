#include "fit/beat_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <utility>

#include "base/music_time.h"
#include "fit/beat_path.h"
#include "fit/beat_phase.h"
#include "fit/curve_statistics.h"

namespace {

constexpr double HopSeconds = static_cast<double>(OnsetHop) / AnalysisRate;
// The tempi a beat may have, slowest and fastest.
constexpr double SlowestBpm = 50.0;
constexpr double FastestBpm = 200.0;
// How far an onset may stand from the grid and still mark its beat.
constexpr double OnsetReach = 0.030;
// Beats either side that shape the tempo at a beat: a glide is followed,
// a single late or early onset is not.
constexpr double TempoWindowBeats = 8.0;
// Two peaks of the onsets' recurrence this close are both the beat's
// candidates; a tempo this close to aubio's is the one it found.
constexpr double NearlyAsHigh = 0.9;
constexpr double TrackerAgrees = 0.04;

// The onset curve with its slow level taken away: what stands out is an onset.
std::vector<float> Peaks(const std::vector<float>& onset) {
    const long half = static_cast<long>(0.2 / HopSeconds);
    std::vector<double> sums(onset.size() + 1, 0.0);
    for (size_t i = 0; i < onset.size(); ++i) {
        sums[i + 1] = sums[i] + onset[i];
    }
    std::vector<float> out(onset.size());
    const long n = static_cast<long>(onset.size());
    for (long i = 0; i < n; ++i) {
        const long from = std::max(0L, i - half);
        const long to = std::min(n, i + half + 1);
        const double mean = (sums[static_cast<size_t>(to)] - sums[static_cast<size_t>(from)]) / static_cast<double>(to - from);
        out[static_cast<size_t>(i)] = static_cast<float>(std::max(0.0, onset[static_cast<size_t>(i)] - mean));
    }
    return out;
}

// The steps where the music sounds: louder than a thousandth of its loud
// passages (a fade's last tail and the silence after it are not).
std::vector<bool> Audible(const std::vector<float>& level) {
    const float loud = static_cast<float>(Percentile(std::vector<double>(level.begin(), level.end()), 90));
    std::vector<bool> audible(level.size());
    for (size_t i = 0; i < level.size(); ++i) {
        audible[i] = level[i] > 1e-3f * loud;
    }
    return audible;
}

// The curve's step nearest a moment.
long StepAt(double seconds) {
    return std::lround((seconds * AnalysisRate + 512.0) / OnsetHop - 1.0);
}

struct Onset {
    double seconds = 0.0;
    float strength = 0.0f;
};

// The strongest onset within `reach` of a moment, placed between steps by a parabola.
Onset OnsetNear(const std::vector<float>& curve, double seconds, double reach) {
    const long centre = StepAt(seconds);
    const long span = std::max(1L, std::lround(reach / HopSeconds));
    long best = -1;
    for (long i = centre - span; i <= centre + span; ++i) {
        if (i >= 0 && i < static_cast<long>(curve.size()) && (best < 0 || curve[static_cast<size_t>(i)] > curve[static_cast<size_t>(best)])) {
            best = i;
        }
    }
    if (best < 0) {
        return {};
    }
    double offset = 0.0;
    if (best > 0 && best + 1 < static_cast<long>(curve.size())) {
        const double a = curve[static_cast<size_t>(best - 1)];
        const double b = curve[static_cast<size_t>(best)];
        const double c = curve[static_cast<size_t>(best + 1)];
        const double bend = a - 2.0 * b + c;
        if (bend < 0.0) {
            offset = std::clamp(0.5 * (a - c) / bend, -0.5, 0.5);
        }
    }
    return {OnsetSeconds(static_cast<double>(best) + offset), curve[static_cast<size_t>(best)]};
}

// A message with up to three numbers in it.
std::string Format(const char* format, double a, double b = 0.0, double c = 0.0) {
    char text[256];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

// The curve's autocorrelation from lag `shortest - 1` to `longest + 1` (in
// steps; 0 below), each lag's sum over the steps it spans.
std::vector<double> Autocorrelation(const std::vector<float>& peaks, long shortest, long longest) {
    const long n = static_cast<long>(peaks.size());
    std::vector<double> acf(static_cast<size_t>(longest + 2), 0.0);
    for (long lag = std::max(0L, shortest - 1); lag <= longest + 1 && lag < n; ++lag) {
        double sum = 0.0;
        for (long i = lag; i < n; ++i) {
            sum += static_cast<double>(peaks[static_cast<size_t>(i)]) * peaks[static_cast<size_t>(i - lag)];
        }
        acf[static_cast<size_t>(lag)] = sum / static_cast<double>(n - lag);
    }
    return acf;
}

// Whether the autocorrelation peaks at `lag` (at least its neighbours).
bool IsPeak(const std::vector<double>& acf, long lag) {
    const double at = acf[static_cast<size_t>(lag)];
    return at >= acf[static_cast<size_t>(lag - 1)] && at >= acf[static_cast<size_t>(lag + 1)];
}

// The lag within a peak of the autocorrelation, to a fraction of a step.
double PeakLag(const std::vector<double>& acf, long best) {
    const double a = acf[static_cast<size_t>(best - 1)];
    const double b = acf[static_cast<size_t>(best)];
    const double c = acf[static_cast<size_t>(best + 1)];
    const double bend = a - 2.0 * b + c;
    return best + (bend < 0.0 ? std::clamp(0.5 * (a - c) / bend, -0.5, 0.5) : 0.0);
}

// The lag, in steps, at which the curve's peaks recur most: the highest
// peak of their autocorrelation over the tempi a beat may have. Where
// another peak is nearly as high (dense even notes recur at 2 and at 3 of
// them alike) and aubio's tracker, which hears the music its own way, is at
// that one, it is taken.
double BestLag(const std::vector<float>& peaks, double trackerBpm, std::string* why) {
    const long shortest = static_cast<long>(60.0 / 260.0 / HopSeconds);
    const long longest = static_cast<long>(60.0 / 40.0 / HopSeconds);
    const long n = static_cast<long>(peaks.size());
    const std::vector<double> acf = Autocorrelation(peaks, shortest, longest);
    // Each peak, mildly weighted towards the tempi most music has (centred
    // on 120); its octave is chosen afterwards, from the pulses themselves.
    std::vector<std::pair<long, double>> candidates;
    long best = -1;
    double bestScore = 0.0;
    for (long lag = shortest; lag <= longest && lag + 1 < n; ++lag) {
        if (!IsPeak(acf, lag)) {
            continue;
        }
        const double bpm = 60.0 / (lag * HopSeconds);
        const double octaves = std::log2(bpm / 120.0);
        const double score = acf[static_cast<size_t>(lag)] * std::exp(-0.5 * octaves * octaves);
        candidates.emplace_back(lag, score);
        if (score > bestScore) {
            bestScore = score;
            best = lag;
        }
    }
    const auto trackerIsAt = [&](long lag) {
        return trackerBpm > 0.0 && std::abs(60.0 / (PeakLag(acf, lag) * HopSeconds) / trackerBpm - 1.0) < TrackerAgrees;
    };
    if (best >= 0 && !trackerIsAt(best)) {
        for (const auto& [lag, score] : candidates) {
            if (score >= NearlyAsHigh * bestScore && trackerIsAt(lag)) {
                best = lag;
                *why = "of two pulses that recur about as much, the one aubio's tracker follows";
                break;
            }
        }
    }
    return best < 0 ? 0.0 : PeakLag(acf, best);
}

// How clearly the onsets recur over `count` steps from `first`: the
// autocorrelation of the curve, its mean taken away (1 at no lag), at its
// highest over the lags of a beat. Onsets at random give about 0.
double WindowClarity(const std::vector<float>& curve, size_t first, size_t count) {
    const long shortest = static_cast<long>(60.0 / FastestBpm / HopSeconds);
    const long longest = static_cast<long>(60.0 / SlowestBpm / HopSeconds);
    const long n = static_cast<long>(count);
    const double mean = std::accumulate(curve.begin() + static_cast<long>(first), curve.begin() + static_cast<long>(first + count), 0.0) / static_cast<double>(n);
    std::vector<double> centred(count);
    double variance = 0.0;
    for (size_t i = 0; i < count; ++i) {
        centred[i] = curve[first + i] - mean;
        variance += centred[i] * centred[i];
    }
    if (variance <= 1e-12 * static_cast<double>(n)) {
        return -1.0;  // silence
    }
    const auto at = [&](long lag) {
        double sum = 0.0;
        for (long i = lag; i < n; ++i) {
            sum += centred[static_cast<size_t>(i)] * centred[static_cast<size_t>(i - lag)];
        }
        return sum / variance * static_cast<double>(n) / static_cast<double>(n - lag);
    };
    double best = 0.0;
    for (long lag = shortest; lag <= longest; ++lag) {
        best = std::max(best, at(lag));
    }
    return std::clamp(best, 0.0, 1.0);
}

// The pulse's clarity through the song: the median over windows of sixteen
// seconds (a tempo that glides still pulses within each; noise's chance
// recurrences average out), silence left out.
double PulseClarity(const std::vector<float>& peaks) {
    const size_t window = static_cast<size_t>(16.0 / HopSeconds);
    std::vector<double> clarities;
    for (size_t first = 0; first + window <= peaks.size(); first += window / 2) {
        const double clarity = WindowClarity(peaks, first, window);
        if (clarity >= 0.0) {
            clarities.push_back(clarity);
        }
    }
    if (clarities.empty() && peaks.size() > window / 2) {
        clarities.push_back(std::max(0.0, WindowClarity(peaks, 0, peaks.size())));
    }
    return Median(clarities);
}

// The flux against the loudness it comes from: a steady sound's spectrum
// hardly changes, whatever patterns its rounding makes.
double OnsetShare(const MusicAnalysis& music) {
    const double flux = std::accumulate(music.onset.begin(), music.onset.end(), 0.0);
    const double level = std::accumulate(music.level.begin(), music.level.end(), 0.0);
    return level > 0.0 ? flux / level : 0.0;
}

// Pulses at `period` through the strongest phase: their mean strength at the
// even and the odd ones, and at the points halfway between.
struct Pulses {
    double even = 0.0;
    double odd = 0.0;
    double between = 0.0;
};

Pulses PulsesAt(const std::vector<float>& peaks, double period) {
    const double length = static_cast<double>(peaks.size()) * HopSeconds;
    const int phases = 24;
    double bestSum = -1.0;
    Pulses best;
    for (int p = 0; p < phases; ++p) {
        const double phase = period * p / phases;
        Pulses pulses;
        int count = 0;
        double sum = 0.0;
        for (double t = phase; t + period < length; t += period) {
            const double at = OnsetNear(peaks, t, 0.012).strength;
            (count % 2 == 0 ? pulses.even : pulses.odd) += at;
            pulses.between += OnsetNear(peaks, t + period / 2.0, 0.012).strength;
            sum += at;
            ++count;
        }
        if (count >= 4 && sum > bestSum) {
            bestSum = sum;
            pulses.even /= (count + 1) / 2;
            pulses.odd /= count / 2;
            pulses.between /= count;
            best = pulses;
        }
    }
    return best;
}

// The beat's octave: the finest level of pulses of even strength, within the
// tempi a beat has; a level whose every other pulse is weak is the beat and
// its off-beats, and the beat is the strong ones.
double ChooseBeatPeriod(const std::vector<float>& peaks, double period, std::string* why) {
    // Finer while the points between are about as strong as the pulses.
    for (int i = 0; i < 3 && 60.0 / (period / 2.0) <= FastestBpm; ++i) {
        const Pulses at = PulsesAt(peaks, period);
        const double pulse = (at.even + at.odd) / 2.0;
        // A beat slower than 95 BPM is rarer than one twice as fast: there,
        // pulses between a little under half as strong make the finer level the beat.
        const double asStrong = 60.0 / period < 95.0 ? 0.45 : 0.6;
        if (pulse <= 0.0 || at.between < asStrong * pulse) {
            break;
        }
        period /= 2.0;
        *why = "halved: the onsets between the pulses were as strong as the pulses";
    }
    // Coarser while every other pulse is weak, or the tempo too fast for a beat.
    for (int i = 0; i < 3 && 60.0 / (period * 2.0) >= SlowestBpm; ++i) {
        const Pulses at = PulsesAt(peaks, period);
        const double strong = std::max(at.even, at.odd);
        // A beat slower than 80 BPM is rare: counting one takes weak pulses weaker still.
        const double weak = 60.0 / (period * 2.0) < 80.0 ? 0.3 : 0.5;
        const bool uneven = strong > 0.0 && std::min(at.even, at.odd) < weak * strong;
        if (!uneven && 60.0 / period <= FastestBpm) {
            break;
        }
        period *= 2.0;
        *why = uneven ? "doubled: every other pulse was an off-beat, weaker than the beats"
                      : "doubled: faster than a beat is counted";
    }
    while (60.0 / period < SlowestBpm) {
        period /= 2.0;
    }
    return period;
}

// The beat against the bar. Beyond the beat, the onsets recur most at the
// bar (or a pair of them); a period that does not divide it evenly, where
// 2/3 of it would, is the pulse of a 3+3+2 rhythm across the bar, not the beat.
double FitBeatToBar(const std::vector<float>& peaks, double period, std::string* why) {
    const double beat = period * 2.0 / 3.0;
    const long shortest = static_cast<long>(1.5 * period / HopSeconds);
    const long longest = static_cast<long>(std::min(5.0, 6.5 * period) / HopSeconds);
    if (longest + 1 >= static_cast<long>(peaks.size()) || shortest < 2 || 60.0 / beat > FastestBpm) {
        return period;
    }
    const std::vector<double> acf = Autocorrelation(peaks, shortest, longest);
    long bar = -1;
    for (long lag = shortest; lag <= longest; ++lag) {
        if (IsPeak(acf, lag) && (bar < 0 || acf[static_cast<size_t>(lag)] > acf[static_cast<size_t>(bar)])) {
            bar = lag;
        }
    }
    if (bar < 0) {
        return period;
    }
    const double seconds = PeakLag(acf, bar) * HopSeconds;
    const auto offWhole = [&](double of) { return std::abs(seconds / of - std::round(seconds / of)); };
    if (offWhole(period) < 0.15 || offWhole(beat) >= 0.05) {
        return period;
    }
    *why = Format("2/3 of the pulse: the onsets recur most at %.2f s, %.0f of these beats", seconds,
                  std::round(seconds / beat));
    return beat;
}

// What sounds in every band at once, each band in its own spread: a kick
// or a snare, not a bass note (low alone), a chord (middle) or a hat (top).
std::vector<float> Struck(const std::vector<float>& lowPeaks, const MusicAnalysis& music) {
    const std::vector<float> low = InSpreadUnits(lowPeaks);
    const std::vector<float> mid = InSpreadUnits(Peaks(music.midOnset));
    const std::vector<float> high = InSpreadUnits(Peaks(music.highOnset));
    std::vector<float> struck(low.size());
    for (size_t i = 0; i < struck.size(); ++i) {
        struck[i] = std::min({low[i], mid[i], high[i]});
    }
    return struck;
}

// A line through the points near `k`, weighted by their nearness and by their own weights.
bool LocalFit(const std::vector<double>& ks, const std::vector<double>& ts, const std::vector<double>& ws, double k,
              double window, double* at, double* slope) {
    double sw = 0.0, sk = 0.0, st = 0.0, skk = 0.0, skt = 0.0;
    int used = 0;
    for (size_t i = 0; i < ks.size(); ++i) {
        const double d = std::abs(ks[i] - k) / window;
        if (d >= 1.0 || ws[i] <= 0.0) {
            continue;
        }
        const double w = ws[i] * std::pow(1.0 - d * d * d, 3.0);
        sw += w;
        sk += w * ks[i];
        st += w * ts[i];
        skk += w * ks[i] * ks[i];
        skt += w * ks[i] * ts[i];
        ++used;
    }
    const double det = sw * skk - sk * sk;
    if (used < 2 || det <= 1e-12 * sw * sw) {
        return false;
    }
    *slope = (sw * skt - sk * st) / det;
    *at = (st - *slope * sk) / sw + *slope * k;
    return true;
}

// The beats' stretches: a new one begins where the path jumped to a new
// phase (an interval an eighth away from those around it) or where the
// tempo steps (the four intervals after a beat differ from the four before
// by over 5 %, most there).
std::vector<int> Stretches(const std::vector<double>& beats) {
    const size_t n = beats.size();
    std::vector<double> interval(n, 0.0);
    for (size_t i = 1; i < n; ++i) {
        interval[i] = beats[i] - beats[i - 1];
    }
    const auto medianOf = [&](size_t from, size_t to) {
        std::vector<double> values(interval.begin() + static_cast<long>(std::max<size_t>(1, from)),
                                   interval.begin() + static_cast<long>(std::min(n, to)));
        return values.empty() ? 0.0 : Median(values);
    };
    std::vector<double> step(n, 0.0);
    for (size_t i = 5; i + 4 <= n; ++i) {
        step[i] = std::abs(std::log(medianOf(i, i + 4) / medianOf(i - 4, i)));
    }
    std::vector<int> stretch(n, 0);
    for (size_t i = 1; i < n; ++i) {
        const double typical = medianOf(i > 8 ? i - 8 : 1, i + 9);
        const bool jump = std::abs(interval[i] - typical) > 0.125 * typical;
        const bool tempoStep = step[i] > 0.05 && step[i] >= step[i - 1] && (i + 1 >= n || step[i] > step[i + 1]);
        stretch[i] = stretch[i - 1] + (jump || tempoStep ? 1 : 0);
    }
    return stretch;
}

// The harmony's onsets on the onset curve's steps: how much louder each
// pitch class is than in the window before (on a log scale, against their
// level), placed a chroma step before the later window's middle, where it
// lines up with the notes' onsets.
std::vector<float> HarmonyOnsets(const MusicAnalysis& music) {
    std::vector<float> flux(music.onset.size(), 0.0f);
    for (size_t c = 1; c < music.chroma.size(); ++c) {
        double level = 1e-9;
        for (size_t k = 0; k < 12; ++k) {
            level += (music.chroma[c][k] + music.chroma[c - 1][k]) / 24.0;
        }
        double rise = 0.0;
        for (size_t k = 0; k < 12; ++k) {
            rise += std::max(0.0, std::log1p(music.chroma[c][k] / level) - std::log1p(music.chroma[c - 1][k] / level));
        }
        const long step = StepAt(ChromaSeconds(c) - static_cast<double>(ChromaHop) / AnalysisRate);
        if (step >= 0 && step < static_cast<long>(flux.size())) {
            flux[static_cast<size_t>(step)] = static_cast<float>(rise);
        }
    }
    return flux;
}

// A cue for each beat of where bars begin, and how much it says there (0 to 1).
struct BarCue {
    std::vector<double> value;
    std::vector<double> weight;
};

// The bass's accent on each beat, where the bass plays: an intro or a break
// without it says nothing of the bar, and would only blur the contrast.
BarCue BassAccents(const std::vector<float>& low, const std::vector<double>& beats) {
    BarCue cue;
    for (double t : beats) {
        cue.value.push_back(OnsetNear(low, t, 0.02).strength);
    }
    const double loud = Percentile(cue.value, 90);
    // One loud accent (the first kick after a silence) must not outweigh the pattern.
    for (double& accent : cue.value) {
        accent = std::min(accent, 1.5 * loud);
    }
    cue.weight.assign(cue.value.size(), 0.0);
    for (size_t i = 0; i < cue.value.size(); ++i) {
        for (size_t j = (i >= 4 ? i - 4 : 0); j < std::min(cue.value.size(), i + 5); ++j) {
            cue.weight[i] = cue.value[j] > 0.1 * loud ? 1.0 : cue.weight[i];
        }
    }
    return cue;
}

// How far the harmony moves at each beat: the pitch classes heard through
// the beat against those through the beat before (one less their cosine).
BarCue HarmonyChanges(const std::vector<std::array<float, 12>>& chroma, const std::vector<double>& beats) {
    BarCue cue;
    cue.value.assign(beats.size(), 0.0);
    cue.weight.assign(beats.size(), 0.0);
    std::array<double, 12> before{};
    bool beforeHeard = false;
    size_t step = 0;
    for (size_t i = 0; i < beats.size(); ++i) {
        const double end = i + 1 < beats.size() ? beats[i + 1] : beats[i] + (i > 0 ? beats[i] - beats[i - 1] : 0.5);
        std::array<double, 12> classes{};
        while (step < chroma.size() && ChromaSeconds(step) < beats[i]) {
            ++step;
        }
        for (size_t s = step; s < chroma.size() && ChromaSeconds(s) < end; ++s) {
            for (size_t c = 0; c < 12; ++c) {
                classes[c] += chroma[s][c];
            }
        }
        double norm = 0.0;
        for (double v : classes) {
            norm += v * v;
        }
        norm = std::sqrt(norm);
        const bool heard = norm > 1e-6;
        if (heard && beforeHeard) {
            double dot = 0.0;
            for (size_t c = 0; c < 12; ++c) {
                dot += classes[c] / norm * before[c];
            }
            cue.value[i] = 1.0 - dot;
            cue.weight[i] = 1.0;
        }
        if (heard) {
            for (size_t c = 0; c < 12; ++c) {
                before[c] = classes[c] / norm;
            }
        }
        beforeHeard = heard;
    }
    return cue;
}

// How much the beats at `place` of every `meter` stand out from the rest, in
// the cue's spread over the beats where it is heard; 0 where it cannot say.
double Contrast(const BarCue& cue, int meter, int place) {
    double sum = 0.0, squares = 0.0, on = 0.0, off = 0.0;
    double n = 0.0, nOn = 0.0, nOff = 0.0;
    for (size_t i = 0; i < cue.value.size(); ++i) {
        const double w = cue.weight[i];
        const double v = cue.value[i];
        sum += w * v;
        squares += w * v * v;
        n += w;
        if (static_cast<int>(i % static_cast<size_t>(meter)) == place) {
            on += w * v;
            nOn += w;
        } else {
            off += w * v;
            nOff += w;
        }
    }
    if (nOn < 2.0 || nOff < 2.0) {
        return 0.0;
    }
    const double mean = sum / n;
    const double spread = std::sqrt(std::max(0.0, squares / n - mean * mean));
    return spread > 0.0 ? (on / nOn - off / nOff) / spread : 0.0;
}

// The bar: for bars of 3 and of 4 beats and each place of the downbeat, how
// much the beats there stand out in the bass's accents and in the harmony's
// changes, each in its own spread, together.
void FindBars(const std::vector<float>& low, const std::vector<std::array<float, 12>>& chroma, BeatGrid* grid) {
    const BarCue bass = BassAccents(low, grid->beats);
    const BarCue harmony = HarmonyChanges(chroma, grid->beats);
    double best = 0.0;
    double runnerUp = 0.0;
    int bestMeter = 4;
    int bestPlace = 0;
    for (int meter : {4, 3}) {
        double meterBest = 0.0;
        int meterPlace = 0;
        for (int place = 0; place < meter; ++place) {
            const double contrast = Contrast(bass, meter, place) + Contrast(harmony, meter, place);
            if (contrast > meterBest) {
                meterBest = contrast;
                meterPlace = place;
            }
        }
        if (meterBest > best) {
            runnerUp = best;
            best = meterBest;
            bestMeter = meter;
            bestPlace = meterPlace;
        } else {
            runnerUp = std::max(runnerUp, meterBest);
        }
    }
    grid->beatsPerBar = bestMeter;
    grid->meterClear = best >= 0.8 && best >= 1.25 * runnerUp;
    // Beat 0 is the first downbeat; without a clear meter, the first beat.
    grid->firstNumber = grid->meterClear ? -bestPlace : 0;
    if (!grid->meterClear) {
        grid->warnings.push_back("the bar is unclear (no beat of every 3 or 4 stands out in the bass or the harmony): "
                                 "photos change on beats, not whole bars");
    }
}

// Where no beat is found: a steady 120 BPM without bars, so that the photos
// are at least spread evenly.
void EvenGrid(double seconds, const std::string& why, BeatGrid* grid) {
    grid->beats.clear();
    for (double t = 0.0; t < seconds; t += 0.5) {
        grid->beats.push_back(t);
    }
    grid->bpm = 120.0;
    grid->meterClear = false;
    grid->confidence = 0.0;
    grid->firstNumber = 0;
    grid->octave = "no beat: an even 120 BPM";
    grid->warnings.push_back(why + ": the photos are spread evenly instead, on a steady 120 BPM");
}

}  // namespace

long BeatGrid::IndexOf(int number) const {
    const long index = static_cast<long>(number) - firstNumber;
    return index >= 0 && index < static_cast<long>(beats.size()) ? index : -1;
}

bool BeatGrid::IsDownbeat(size_t index) const {
    const int number = Number(index);
    return ((number % beatsPerBar) + beatsPerBar) % beatsPerBar == 0;
}

std::string BeatGrid::Bar(size_t index) const {
    if (!meterClear) {
        return "";
    }
    const int number = Number(index);
    const int inBar = ((number % beatsPerBar) + beatsPerBar) % beatsPerBar;
    const int bar = (number - inBar) / beatsPerBar + 1;
    return "bar " + std::to_string(bar) + (inBar == 0 ? "" : "." + std::to_string(inBar + 1));
}

std::string BeatLabels(const BeatGrid& grid) {
    const int perBar = grid.meterClear ? grid.beatsPerBar : 4;
    std::string text;
    for (size_t i = 0; i < grid.beats.size(); ++i) {
        const int number = grid.Number(i);
        const int inBar = ((number % perBar) + perBar) % perBar;
        const int bar = (number - inBar) / perBar + 1;
        char line[96];
        std::snprintf(line, sizeof line, "%.6f\t%.6f\t%d.%d\n", grid.beats[i], grid.beats[i], bar, inBar + 1);
        text += line;
    }
    return text;
}

std::string ClockTime(double seconds) {
    return FormatSeconds(seconds, 3);
}

BeatGrid FitBeatGrid(const MusicAnalysis& music, bool halfABeatLater) {
    BeatGrid grid;
    grid.trackerBpm = music.trackerBpm;
    const std::vector<float> peaks = Peaks(music.onset);
    grid.pulseClarity = PulseClarity(peaks);
    // Measured on 45 tracks of game music: pulse clarity 0.10 to 0.88, the
    // flux 0.11 to 0.22 of the loudness; white noise 0.04; the flux of a
    // steady tone 0.001 of its loudness, of a swelling drone 0.01.
    if (OnsetShare(music) < 0.03 || grid.pulseClarity < 0.075) {
        EvenGrid(music.seconds, Format("no steady beat (pulse clarity %.2f)", grid.pulseClarity), &grid);
        return grid;
    }
    const std::vector<float> lowPeaks = Peaks(music.lowOnset);
    std::string why = "the onsets' autocorrelation and its octave agree";
    const double lag = BestLag(peaks, music.trackerBpm, &why);
    if (lag <= 0.0 || music.detections.size() < 4) {
        EvenGrid(music.seconds, "no steady beat was found", &grid);
        return grid;
    }
    grid.onsetBpm = 60.0 / (lag * HopSeconds);
    const double period = FitBeatToBar(peaks, ChooseBeatPeriod(peaks, lag * HopSeconds, &why), &why);
    const double chosenBpm = 60.0 / period;

    // One path through the whole song over both bands' onsets: first at the
    // chosen period, then at the period that path keeps, so a glide is followed.
    // Each voice in units of its spread: the whole sound's onsets; the
    // bass's at half weight (the kicks and bass mark the beat where the rest
    // is busy); the harmony's at half weight (they mark the beat where the
    // drums' loudest hits fall between beats).
    std::vector<float> strength = InSpreadUnits(peaks);
    const std::vector<float> bass = InSpreadUnits(lowPeaks);
    const std::vector<float> harmony = InSpreadUnits(Peaks(HarmonyOnsets(music)));
    for (size_t i = 0; i < strength.size(); ++i) {
        strength[i] += 0.5f * bass[i] + 0.5f * harmony[i];
    }
    const double periodSteps = period / HopSeconds;
    std::vector<long> path = BeatPath(strength, std::vector<double>(strength.size(), periodSteps));
    path = BeatPath(strength, PathPeriods(path, strength.size(), periodSteps));
    std::vector<double> fitted;
    for (long step : path) {
        fitted.push_back(std::max(0.0, OnsetSeconds(static_cast<double>(step))));
    }

    // Judged where the music sounds: the path runs on through a silence
    // (a song's long fade to nothing), whose beats would say nothing.
    const auto audible = Audible(music.level);
    std::vector<double> medianStrength;
    for (double t : fitted) {
        const long step = StepAt(t);
        if (step >= 0 && step < static_cast<long>(audible.size()) && audible[static_cast<size_t>(step)]) {
            medianStrength.push_back(OnsetNear(peaks, t, OnsetReach).strength);
        }
    }
    const double typical = Median(medianStrength);
    // The beats must stand out from the rest of the music: a steady sound
    // with an onset or two gives a grid that nothing carries.
    std::vector<double> everywhere;
    for (size_t i = 0; i < peaks.size() && i < audible.size(); ++i) {
        if (audible[i]) {
            everywhere.push_back(peaks[i]);
        }
    }
    const double background = Percentile(std::move(everywhere), 75);
    if (typical <= 1e-6 || typical < 2.0 * background || medianStrength.size() < 8) {
        EvenGrid(music.seconds, "no steady beat was found", &grid);
        return grid;
    }
    // The path runs through the silence before and after the music: the
    // grid starts and ends where onsets carry it.
    const auto carried = [&](double t) { return OnsetNear(peaks, t, OnsetReach).strength >= 0.3 * typical; };
    size_t first = 0;
    while (first + 1 < fitted.size() && !carried(fitted[first])) {
        ++first;
    }
    size_t last = fitted.size();
    while (last > first + 1 && !carried(fitted[last - 1])) {
        --last;
    }
    fitted = std::vector<double>(fitted.begin() + static_cast<long>(first), fitted.begin() + static_cast<long>(last));
    const auto sound = [&](double t) { return OnsetNear(peaks, t, OnsetReach).strength; };
    fitted = KeepPhase(fitted, Stretches(fitted), sound);
    const std::vector<float> struck = Struck(lowPeaks, music);
    fitted = OnStruckBeats(fitted, sound, [&](double t) { return OnsetNear(struck, t, OnsetReach).strength; });
    if (halfABeatLater && fitted.size() >= 2) {
        fitted = HalfABeatLater(fitted);
    }

    // Each beat onto its onset, then one smooth tempo through them all.
    std::vector<double> rk, rt, rw;
    for (size_t i = 0; i < fitted.size(); ++i) {
        const Onset onset = OnsetNear(peaks, fitted[i], OnsetReach);
        if (onset.strength >= 0.3 * typical) {
            rk.push_back(static_cast<double>(i));
            rt.push_back(onset.seconds);
            rw.push_back(1.0);
        }
    }
    // The tempo is smoothed within stretches only: across a jump of phase
    // or tempo (after a break) each side keeps its own.
    const std::vector<int> stretch = Stretches(fitted);
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<double> smooth(fitted.size());
        for (size_t i = 0; i < fitted.size(); ++i) {
            std::vector<double> same(rw);
            for (size_t j = 0; j < rk.size(); ++j) {
                same[j] = stretch[static_cast<size_t>(rk[j])] == stretch[i] ? rw[j] : 0.0;
            }
            double at = 0.0, slope = 0.0;
            smooth[i] = LocalFit(rk, rt, same, static_cast<double>(i), TempoWindowBeats, &at, &slope) ? at : fitted[i];
        }
        fitted = smooth;
        for (size_t j = 0; j < rk.size(); ++j) {
            if (std::abs(rt[j] - fitted[static_cast<size_t>(rk[j])]) > 0.015) {
                rw[j] = 0.0;
            }
        }
    }
    grid.beats = fitted;
    // Measured on 44 songs whose beats are known: of the eleven whose beats'
    // onsets were under 1.3 times their off-beats', three were counted on the
    // off-beats; of the other 33, one.
    grid.phaseContrast = PhaseContrast(fitted, sound);
    const double phaseSureness = std::clamp((grid.phaseContrast - 1.0) / 0.5, 0.3, 1.0);
    grid.confidence = fitted.empty() ? 0.0
                                     : phaseSureness * static_cast<double>(rk.size()) / static_cast<double>(fitted.size());
    if (grid.phaseContrast < UnsurePhaseContrast) {
        grid.warnings.push_back(Format("the off-beats are about as strong as the beats (the beats' onsets %.2f times "
                                       "theirs): the grid may stand between the beats; hear it with --labels, and "
                                       "if it does, run again ",
                                       grid.phaseContrast) +
                                (halfABeatLater ? "without --half-beat" : "with --half-beat"));
    }

    std::vector<double> periods;
    for (size_t i = 1; i < fitted.size(); ++i) {
        periods.push_back(fitted[i] - fitted[i - 1]);
    }
    grid.bpm = periods.empty() ? chosenBpm : 60.0 / Median(periods);

    // What the two opinions said, and which octave was taken.
    const auto ratioName = [](double of, double to) -> std::string {
        const double r = of / to;
        if (std::abs(r - 2.0) < 0.1) return "double";
        if (std::abs(r - 0.5) < 0.05) return "half";
        if (std::abs(r - 1.0) < 0.05) return "the same";
        if (std::abs(r - 1.5) < 0.08) return "3/2";
        if (std::abs(r - 2.0 / 3.0) < 0.05) return "2/3";
        return Format("%.2f times", r);
    };
    grid.octave = Format("aubio's tracker: %.1f BPM", grid.trackerBpm) + " (" + ratioName(grid.trackerBpm, grid.bpm) +
                  "); the onsets' autocorrelation: " + Format("%.1f BPM", grid.onsetBpm) + " (" +
                  ratioName(grid.onsetBpm, grid.bpm) + "); " + why;
    const std::string trackerSays = ratioName(grid.trackerBpm, grid.bpm);
    if (trackerSays == "double" || trackerSays == "half" || trackerSays == "3/2" || trackerSays == "2/3") {
        grid.warnings.push_back("the beat tracker's tempo is " + trackerSays + " the one counted (" +
                                Format("%.1f against %.1f BPM", grid.trackerBpm, grid.bpm) +
                                "): check the first photos land where you hear the beat");
    }

    // Where the beat is unsure: long stretches no onset carries, and a tempo
    // that wanders far from its median.
    size_t from = 0;
    for (size_t i = 0; i <= fitted.size(); ++i) {
        const bool heard = i < fitted.size() && std::find(rk.begin(), rk.end(), static_cast<double>(i)) != rk.end();
        if (heard || i == fitted.size()) {
            if (i > from + 4 && from > 0) {
                grid.warnings.push_back("no beat heard from " + ClockTime(fitted[from]) + " to " +
                                        ClockTime(fitted[std::min(i, fitted.size() - 1)]) +
                                        ": the beats there are counted on as if the tempo held");
            }
            from = i + 1;
        }
    }
    const double median = Median(periods);
    for (size_t i = 0; i + 8 < periods.size(); i += 8) {
        double lo = periods[i], hi = periods[i];
        for (size_t j = i; j < i + 8; ++j) {
            lo = std::min(lo, periods[j]);
            hi = std::max(hi, periods[j]);
        }
        if (hi - lo > 0.08 * median) {
            grid.warnings.push_back("the tempo is free around " + ClockTime(fitted[i]) + " (" +
                                    Format("%.0f to %.0f BPM", 60.0 / hi, 60.0 / lo) +
                                    "): check the photos there land on the beat");
            break;
        }
    }
    if (grid.pulseClarity < 0.25) {
        grid.warnings.push_back(Format("the beat is faint (pulse clarity %.2f): check the photos land where you hear it",
                                       grid.pulseClarity));
    }
    FindBars(lowPeaks, music.chroma, &grid);
    return grid;
}
