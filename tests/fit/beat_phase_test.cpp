// A passage locked onto the off-beats between passages that mark the beat
// clearly goes back onto their phase; a passage that marks its own phase
// clearly, or runs at another tempo, is left where it is. Where the whole
// sound cannot tell beats from off-beats, the drums struck decide.
#include <gtest/gtest.h>

#include <cmath>

#include "fit/beat_phase.h"

namespace {

constexpr double Period = 0.5;

// Twenty beats on the beat, three short steps across, thirty on the
// off-beats (`period` apart), then twenty on the beat again at `period`.
// With `steadyCrossings`, each way across is five steps in one stretch:
// a short passage at a tempo of its own.
struct Slipped {
    std::vector<double> beats;
    std::vector<int> stretch;
};

Slipped SlippedPath(double period, bool steadyCrossings = false) {
    Slipped path;
    // `count` beats `interval` apart (the first at 0), each its own stretch or all one.
    const auto add = [&path](int count, double interval, bool eachItsOwn) {
        const int stretch = path.stretch.empty() ? 0 : path.stretch.back() + 1;
        for (int k = 0; k < count; ++k) {
            path.beats.push_back(path.beats.empty() ? 0.0 : path.beats.back() + interval);
            path.stretch.push_back(eachItsOwn ? stretch + k : stretch);
        }
    };
    const int steps = steadyCrossings ? 5 : 3;
    add(20, Period, false);
    add(steps, Period * (1.0 - 0.5 / steps), !steadyCrossings);
    add(30, period, false);
    // Back onto the beat the same way.
    add(steps, period * (1.0 + 0.5 / steps), !steadyCrossings);
    add(20, period, false);
    return path;
}

// Onsets on every beat; between beats as strong as `between` in the middle
// stretch of the song (10 to 27 s) and weak elsewhere.
std::function<double(double)> Onsets(double between) {
    return [between](double t) {
        const double beats = t / Period;
        const double fromBeat = std::abs(beats - std::round(beats));
        const bool onBeat = fromBeat < 0.05;
        const bool offBeat = fromBeat > 0.45;
        if (onBeat) {
            return 1.0;
        }
        if (offBeat) {
            return t > 10.0 && t < 27.0 ? between : 0.2;
        }
        return 0.0;
    };
}

double OffBeat(double t) {
    const double beats = t / Period;
    return std::abs(beats - std::round(beats));
}

TEST(KeepPhase, AnUnclearPassageTakesItsClearNeighboursPhase) {
    // Across in short steps, or in a few steady beats at another tempo.
    for (const bool steadyCrossings : {false, true}) {
        const Slipped path = SlippedPath(Period, steadyCrossings);
        const std::vector<double> kept = KeepPhase(path.beats, path.stretch, Onsets(0.95));
        const char* across = steadyCrossings ? "steady crossings" : "short steps";
        ASSERT_GT(kept.size(), 60u) << across;
        for (size_t i = 0; i < kept.size(); ++i) {
            EXPECT_LT(OffBeat(kept[i]), 0.02) << across << ": beat " << i << " at " << kept[i];
            if (i > 0) {
                EXPECT_NEAR(kept[i] - kept[i - 1], Period, 0.02) << across << ": beat " << i;
            }
        }
    }
}

// The off-beat passage begins less than half a beat after the clear one
// ends: moved back, it must not overlap it.
TEST(KeepPhase, TheBeatsStayRisingWhereAPassageMovesBackOntoTheOneBefore) {
    std::vector<double> beats;
    std::vector<int> stretch;
    for (int k = 0; k < 20; ++k) {
        beats.push_back(k * Period);
        stretch.push_back(0);
    }
    for (int k = 0; k < 30; ++k) {
        beats.push_back(beats[19] + 0.45 * Period + k * Period);
        stretch.push_back(1);
    }
    const std::vector<double> kept = KeepPhase(beats, stretch, Onsets(0.95));
    ASSERT_GT(kept.size(), 40u);
    for (size_t i = 1; i < kept.size(); ++i) {
        EXPECT_NEAR(kept[i] - kept[i - 1], Period, 0.05) << "beat " << i << " at " << kept[i];
        EXPECT_LT(OffBeat(kept[i]), 0.06) << "beat " << i << " at " << kept[i];
    }
}

TEST(KeepPhase, APassageClearOnItsOwnPhaseOrAtAnotherTempoStays) {
    // The onsets right on the path's own beats, and weak between them.
    const Slipped own = SlippedPath(Period);
    const auto onItsBeats = [&own](double t) {
        for (double beat : own.beats) {
            if (std::abs(beat - t) < 0.02) {
                return 1.0;
            }
        }
        return 0.1;
    };
    EXPECT_EQ(KeepPhase(own.beats, own.stretch, onItsBeats), own.beats) << "clear on its own phase";
    const Slipped faster = SlippedPath(Period * 1.06);
    EXPECT_EQ(KeepPhase(faster.beats, faster.stretch, Onsets(0.95)), faster.beats) << "at another tempo";
}

// Forty beats `Period` apart, from `first`.
std::vector<double> Grid(double first) {
    std::vector<double> beats;
    for (int k = 0; k < 40; ++k) {
        beats.push_back(first + k * Period);
    }
    return beats;
}

// Onsets of `onBeat` on the true beats (multiples of Period) and `offBeat` halfway between.
std::function<double(double)> Pulse(double onBeat, double offBeat) {
    return [onBeat, offBeat](double t) {
        const double fromBeat = std::abs(t / Period - std::round(t / Period));
        return fromBeat < 0.05 ? onBeat : fromBeat > 0.45 ? offBeat : 0.0;
    };
}

TEST(OnStruckBeats, AnUnsureGridGoesWhereTheDrumsAre) {
    const struct {
        const char* what;
        double first;  // the grid's first beat
        std::function<double(double)> sound, struck;
        double expectedFirst;
    } cases[] = {
        {"on the off-beats, the whole sound even, the drums on the beats", Period / 2, Pulse(1.0, 1.0),
         Pulse(1.0, 0.2), Period},
        {"on the off-beats, chords there louder than the beat", Period / 2, Pulse(1.0, 1.2), Pulse(1.0, 0.2), Period},
        {"on the beats already", 0.0, Pulse(1.0, 1.0), Pulse(1.0, 0.2), 0.0},
        {"on the off-beats, the drums no clearer", Period / 2, Pulse(1.0, 1.0), Pulse(1.0, 1.0), Period / 2},
        {"on the off-beats, the whole sound sure of them", Period / 2, Pulse(0.5, 1.0), Pulse(1.0, 0.2), Period / 2},
    };
    for (const auto& c : cases) {
        const std::vector<double> beats = Grid(c.first);
        const std::vector<double> moved = OnStruckBeats(beats, c.sound, c.struck);
        ASSERT_EQ(moved.size(), beats.size()) << c.what;
        for (size_t i = 0; i < moved.size(); ++i) {
            EXPECT_NEAR(moved[i], c.expectedFirst + static_cast<double>(i) * Period, 1e-9) << c.what << ", beat " << i;
        }
    }
}

}  // namespace
