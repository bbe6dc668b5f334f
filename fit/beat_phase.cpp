#include "fit/beat_phase.h"

#include <algorithm>
#include <cmath>

#include "fit/curve_statistics.h"

namespace {

// A passage this short is the path's way across from one phase to another;
// one that gives its phase to another is at least twice as long.
constexpr size_t ShortestPassage = 4;
constexpr size_t ShortestAnchor = 8;
// Onsets on the beats against those half a beat later: at most this much
// stronger and the passage cannot tell; at least the clear one's and it can.
constexpr double Unclear = 1.25;
constexpr double Clear = 1.5;
// Two passages at one tempo: their periods within this share of each other.
constexpr double SameTempo = 0.03;
// Struck sounds on the off-beats this many times those on the beats move
// an unsure grid half a beat.
constexpr double StruckOffBeats = 1.2;

struct Passage {
    size_t first = 0;  // index of its first beat
    size_t last = 0;   // and of its last
    double period = 0.0;
    double contrast = 0.0;  // its beats' onsets over its off-beats'
};

bool AtOneTempo(const Passage& a, const Passage& b) {
    return std::abs(a.period / b.period - 1.0) <= SameTempo;
}

std::vector<Passage> Passages(const std::vector<double>& beats, const std::vector<int>& stretch,
                              const std::function<double(double)>& strength) {
    std::vector<Passage> passages;
    size_t from = 0;
    for (size_t i = 1; i <= beats.size(); ++i) {
        if (i < beats.size() && stretch[i] == stretch[from]) {
            continue;
        }
        if (i - from >= ShortestPassage) {
            Passage passage{from, i - 1, 0.0, 0.0};
            std::vector<double> intervals;
            for (size_t k = from + 1; k < i; ++k) {
                intervals.push_back(beats[k] - beats[k - 1]);
            }
            passage.period = Median(intervals);
            double on = 0.0, off = 0.0;
            for (size_t k = from; k < i; ++k) {
                on += strength(beats[k]);
                off += strength(beats[k] + passage.period / 2.0);
            }
            passage.contrast = OnBeatContrast(on, off);
            passages.push_back(passage);
        }
        from = i;
    }
    // A short passage at another tempo between two at one tempo is the
    // path's way across from one phase to the other, not a passage of its own.
    for (size_t i = 1; i + 1 < passages.size();) {
        if (passages[i].last + 1 - passages[i].first < ShortestAnchor && !AtOneTempo(passages[i], passages[i - 1]) &&
            !AtOneTempo(passages[i], passages[i + 1]) && AtOneTempo(passages[i - 1], passages[i + 1])) {
            passages.erase(passages.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    return passages;
}

// How far `b` starts from where `a`'s beats, carried on, would fall: in
// beats, -0.5 to 0.5.
double PhaseAfter(const std::vector<double>& beats, const Passage& a, const Passage& b) {
    const double beatsBetween = (beats[b.first] - beats[a.last]) / a.period;
    return beatsBetween - std::round(beatsBetween);
}

}  // namespace

double PhaseContrast(const std::vector<double>& beats, const std::function<double(double)>& strength) {
    double on = 0.0, off = 0.0;
    for (size_t i = 0; i + 1 < beats.size(); ++i) {
        on += strength(beats[i]);
        off += strength((beats[i] + beats[i + 1]) / 2.0);
    }
    return OnBeatContrast(on, off);
}

std::vector<double> OnStruckBeats(const std::vector<double>& beats, const std::function<double(double)>& sound,
                                  const std::function<double(double)>& struck) {
    if (beats.size() < 4 || PhaseContrast(beats, sound) >= UnsurePhaseContrast) {
        return beats;
    }
    std::vector<double> later = HalfABeatLater(beats);
    return PhaseContrast(later, struck) >= StruckOffBeats * PhaseContrast(beats, struck) ? later : beats;
}

std::vector<double> HalfABeatLater(const std::vector<double>& beats) {
    std::vector<double> later;
    for (size_t i = 0; i + 1 < beats.size(); ++i) {
        later.push_back((beats[i] + beats[i + 1]) / 2.0);
    }
    later.push_back(beats.back() + (beats.back() - beats[beats.size() - 2]) / 2.0);
    return later;
}

double OnBeatContrast(double onBeats, double offBeats) {
    return offBeats > 0.0 ? onBeats / offBeats : (onBeats > 0.0 ? 1e9 : 1.0);
}

std::vector<double> KeepPhase(const std::vector<double>& beats, const std::vector<int>& stretch,
                              const std::function<double(double)>& strength) {
    if (beats.size() != stretch.size()) {
        return beats;
    }
    std::vector<Passage> passages = Passages(beats, stretch, strength);
    if (passages.size() < 2) {
        return beats;
    }
    // Each passage's shift, in seconds; a passage shifted takes its place
    // as a clear one for the next.
    std::vector<double> shift(passages.size(), 0.0);
    const auto settle = [&](size_t clear, size_t unclear) {
        const Passage& a = passages[clear];
        const Passage& b = passages[unclear];
        if (shift[unclear] != 0.0 || a.last + 1 - a.first < ShortestAnchor ||
            !AtOneTempo(a, b) || a.contrast < Clear ||
            b.contrast > Unclear) {
            return;
        }
        const double phase = clear < unclear ? PhaseAfter(beats, a, b) : -PhaseAfter(beats, b, a);
        if (std::abs(phase) < 0.35) {
            return;
        }
        shift[unclear] = (phase > 0.0 ? -0.5 : 0.5) * b.period;
        passages[unclear].contrast = a.contrast;
    };
    // From each clear passage outward, both ways, as far as one tempo goes.
    for (size_t i = 1; i < passages.size(); ++i) {
        settle(i - 1, i);
    }
    for (size_t i = passages.size() - 1; i > 0; --i) {
        settle(i, i - 1);
    }

    // The passages shifted; the beats before the first and after the last
    // with them; those between two passages, where either moved, spread
    // evenly anew between them.
    std::vector<double> kept;
    for (size_t k = 0; k < passages.front().first; ++k) {
        kept.push_back(beats[k] + shift.front());
    }
    for (size_t p = 0; p < passages.size(); ++p) {
        const Passage& passage = passages[p];
        if (p > 0) {
            const size_t gapFirst = passages[p - 1].last + 1;
            if (shift[p - 1] == 0.0 && shift[p] == 0.0) {
                kept.insert(kept.end(), beats.begin() + static_cast<long>(gapFirst),
                            beats.begin() + static_cast<long>(passage.first));
            } else {
                const double from = kept.back();
                const double to = beats[passage.first] + shift[p];
                const long count = std::max(1L, std::lround((to - from) / passage.period));
                for (long k = 1; k < count; ++k) {
                    kept.push_back(from + (to - from) * static_cast<double>(k) / static_cast<double>(count));
                }
            }
        }
        for (size_t k = passage.first; k <= passage.last; ++k) {
            // A passage moved back onto the one before it loses the beats it would overlap.
            if (kept.empty() || beats[k] + shift[p] > kept.back() + passage.period / 2.0) {
                kept.push_back(beats[k] + shift[p]);
            }
        }
    }
    for (size_t k = passages.back().last + 1; k < beats.size(); ++k) {
        kept.push_back(beats[k] + shift.back());
    }
    // A shift at the very start may put the first beat before the music.
    kept.erase(std::remove_if(kept.begin(), kept.end(), [](double t) { return t < 0.0; }), kept.end());
    return kept;
}
