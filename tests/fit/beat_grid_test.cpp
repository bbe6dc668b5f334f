// The beat grid on drum patterns whose beats are known: every beat found,
// each within 12 ms, the octave and the bar right, beat 0 on the first downbeat.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "fit/beat_grid.h"
#include "fit/music_analysis.h"
#include "tests/support/drum_music.h"

namespace {

struct GridCase {
    const char* name;
    DrumPattern pattern;
    // False where the bass is too short a part of the music to be sure of the
    // bar: then the grid may call it unclear, but a bar it names must be right.
    bool barMustBeFound = true;
};

void PrintTo(const GridCase& c, std::ostream* out) {
    *out << c.name;
}

class BeatGridTest : public ::testing::TestWithParam<GridCase> {};

double Nearest(const std::vector<double>& times, double t) {
    double best = 1e9;
    for (double time : times) {
        best = std::abs(time - t) < std::abs(best) ? time - t : best;
    }
    return best;
}

TEST_P(BeatGridTest, EveryBeatIsOnTheGridNumberedFromTheFirstDownbeat) {
    const DrumPattern& pattern = GetParam().pattern;
    const std::vector<double> truth = DrumBeats(pattern);
    const BeatGrid grid = FitBeatGrid(AnalyseSamples(RenderDrums(pattern)));

    ASSERT_FALSE(grid.beats.empty());
    EXPECT_GT(grid.pulseClarity, 0.5) << "a drum pattern pulses clearly";
    for (size_t i = 0; i < grid.beats.size(); ++i) {
        EXPECT_LT(std::abs(Nearest(truth, grid.beats[i])), 0.012) << "grid beat " << i << " at " << grid.beats[i];
        if (i > 0) {
            EXPECT_GT(grid.beats[i] - grid.beats[i - 1], 0.5 * 60.0 / std::max(pattern.bpm, pattern.endBpm));
        }
    }
    // None skipped: as many beats as the music has, the last one or two aside.
    EXPECT_GE(grid.beats.size() + 2, truth.size());
    EXPECT_LE(grid.beats.size(), truth.size());
    if (GetParam().barMustBeFound) {
        EXPECT_TRUE(grid.meterClear);
    }
    const long zero = grid.IndexOf(0);
    ASSERT_GE(zero, 0);
    EXPECT_LT(std::abs(grid.beats[static_cast<size_t>(zero)] - truth.front()), 0.012);
    if (grid.meterClear) {
        EXPECT_EQ(grid.beatsPerBar, pattern.beatsPerBar);
        EXPECT_EQ(grid.Bar(static_cast<size_t>(zero)), "bar 1");
    }
    if (pattern.endBpm == 0.0) {
        EXPECT_NEAR(grid.bpm, pattern.bpm, pattern.bpm * 0.005);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, BeatGridTest,
    ::testing::Values(GridCase{"At92", {92.0, 0.0, 4, 0.0, 30.0}},
                      // aubio counts this one at half the tempo: the grid does not.
                      GridCase{"At174", {174.0, 0.0, 4, 0.0, 30.0}},
                      // A minute of it: the onsets then recur most at 87 BPM, with the snares between.
                      GridCase{"At174ForAMinute", {174.0, 0.0, 4, 0.0, 60.0}},
                      GridCase{"At128AfterThreeSilentSeconds", {128.0, 0.0, 4, 3.0, 30.0}},
                      GridCase{"At97InThreeFour", {97.0, 0.0, 3, 0.0, 30.0}},
                      GridCase{"GlidingFrom120To132", {120.0, 132.0, 4, 0.0, 40.0}},
                      // The off-beat hat late, as in a shuffle.
                      GridCase{"SwungAt100", {100.0, 0.0, 4, 0.0, 30.0, 44100, 2.0 / 3.0, 0.3}},
                      // Off-beats as loud as the beat's own hats (a tracker locks onto them).
                      GridCase{"LoudOffBeatsAt126", {126.0, 0.0, 4, 0.0, 30.0, 44100, 0.5, 0.6}},
                      // Sixteen beats of hats alone before the drums come in.
                      GridCase{"HatsAloneFirstAt124", {124.0, 0.0, 4, 0.0, 30.0, 44100, 0.5, 0.15, 16}, false},
                      // No drum marks the bar, only the chords that change on it.
                      GridCase{"HatsAndChordsAt112", {112.0, 0.0, 4, 0.0, 30.0, 44100, 0.5, 0.15, 1000, true}},
                      GridCase{"HatsAndChordsInThreeFour", {96.0, 0.0, 3, 0.0, 30.0, 44100, 0.5, 0.15, 1000, true}}),
    [](const ::testing::TestParamInfo<GridCase>& info) { return std::string(info.param.name); });

TEST(BeatGrid, SaysWhereTheTrackerCountedAnotherOctave) {
    const BeatGrid grid = FitBeatGrid(AnalyseSamples(RenderDrums({174.0, 0.0, 4, 0.0, 20.0})));
    ASSERT_NEAR(grid.bpm, 174.0, 1.0);
    // Its tracker's own tempo is half this one: the report names both and the choice.
    EXPECT_NE(grid.octave.find("(half)"), std::string::npos) << grid.octave;
    bool warned = false;
    for (const std::string& warning : grid.warnings) {
        warned = warned || warning.find("half the one counted") != std::string::npos;
    }
    EXPECT_TRUE(warned);
}

TEST(BeatGrid, ASilentStretchIsCountedAcrossAndNamed) {
    const DrumPattern pattern{110.0, 0.0, 4, 0.0, 40.0};
    std::vector<float> samples = RenderDrums(pattern);
    // Five seconds of nothing in the middle, the beat going on after it.
    std::fill(samples.begin() + 15 * 44100, samples.begin() + 20 * 44100, 0.0f);
    const BeatGrid grid = FitBeatGrid(AnalyseSamples(samples));
    const std::vector<double> truth = DrumBeats(pattern);
    ASSERT_GT(grid.beats.size(), 60u);
    for (size_t i = 0; i < grid.beats.size(); ++i) {
        EXPECT_LT(std::abs(Nearest(truth, grid.beats[i])), 0.012) << "grid beat " << i << " at " << grid.beats[i];
    }
    // Numbered on across the gap: beat n is still the music's n-th beat.
    const long late = grid.IndexOf(60);
    ASSERT_GE(late, 0);
    EXPECT_NEAR(grid.beats[static_cast<size_t>(late)], truth[60], 0.012);
    bool named = false;
    for (const std::string& warning : grid.warnings) {
        named = named || warning.rfind("no beat heard from 0:15", 0) == 0;
    }
    EXPECT_TRUE(named) << (grid.warnings.empty() ? "no warning" : grid.warnings.front());
}

// Kicks 3 + 3 + 2 eighths apart over faint hats: the onsets recur most at
// the dotted quarter (80 BPM), which does not divide the bar; the beat is 120.
TEST(BeatGrid, CountsTheBeatUnderAThreeThreeTwoRhythm) {
    DrumPattern pattern{120.0, 0.0, 4, 0.0, 60.0};
    pattern.tresillo = true;
    pattern.offbeatLevel = 0.05;
    const BeatGrid grid = FitBeatGrid(AnalyseSamples(RenderDrums(pattern)));
    const std::vector<double> truth = DrumBeats(pattern);
    EXPECT_NEAR(grid.bpm, 120.0, 1.0) << grid.octave;
    ASSERT_GE(grid.beats.size() + 2, truth.size());
    for (double t : grid.beats) {
        EXPECT_LT(std::abs(Nearest(truth, t)), 0.012) << "grid beat at " << t;
    }
}

// A song whose last minute is silence (a long fade to nothing, a hidden
// track's wait): the beat of the music before it is still found, and the
// grid ends with the music.
TEST(BeatGrid, ALongSilenceAfterTheMusicLeavesItsBeat) {
    const DrumPattern pattern{118.0, 0.0, 4, 0.0, 20.0};
    std::vector<float> samples = RenderDrums(pattern);
    samples.resize(samples.size() + 60 * 44100, 0.0f);
    const BeatGrid grid = FitBeatGrid(AnalyseSamples(samples));
    const std::vector<double> truth = DrumBeats(pattern);
    ASSERT_GT(grid.confidence, 0.0) << (grid.warnings.empty() ? "no warning" : grid.warnings.front());
    EXPECT_NEAR(grid.bpm, 118.0, 1.0);
    ASSERT_GE(grid.beats.size() + 2, truth.size());
    for (double t : grid.beats) {
        EXPECT_LT(std::abs(Nearest(truth, t)), 0.012) << "grid beat at " << t;
    }
}

// Music that stops and comes back on another phase, or at another tempo:
// the grid finds the beat again within two beats and holds it to the end.
TEST(BeatGrid, FindsTheBeatAgainAfterABreakOrATempoStep) {
    struct Join {
        const char* what;
        DrumPattern before;
        double gap;
        DrumPattern after;
    };
    const Join joins[] = {
        {"a 4.3 s break", {110.0, 0.0, 4, 0.0, 20.0}, 4.3, {110.0, 0.0, 4, 0.0, 20.0}},
        {"a step from 120 to 138 BPM", {120.0, 0.0, 4, 0.0, 20.0}, 0.0, {138.0, 0.0, 4, 0.0, 20.0}},
    };
    for (const Join& join : joins) {
        std::vector<float> samples = RenderDrums(join.before);
        const double offset = join.before.seconds + join.gap;
        samples.resize(static_cast<size_t>(offset * 44100.0), 0.0f);
        const std::vector<float> after = RenderDrums(join.after);
        samples.insert(samples.end(), after.begin(), after.end());
        std::vector<double> truth = DrumBeats(join.before);
        const size_t firstAfter = truth.size();
        for (double t : DrumBeats(join.after)) {
            truth.push_back(offset + t);
        }
        const BeatGrid grid = FitBeatGrid(AnalyseSamples(samples));
        // Every true beat before the join and from the third after it is on the grid...
        for (size_t k = 0; k < truth.size(); ++k) {
            if (k + 1 >= firstAfter && k < firstAfter + 2) {
                continue;
            }
            EXPECT_LT(std::abs(Nearest(grid.beats, truth[k])), 0.012) << join.what << ": true beat " << k;
        }
        // ...and no grid beat there stands off the music's beats.
        for (double t : grid.beats) {
            if (t < truth[firstAfter - 2] || t > truth[firstAfter + 1]) {
                EXPECT_LT(std::abs(Nearest(truth, t)), 0.012) << join.what << ": grid beat at " << t;
            }
        }
    }
}

// Off-beats as loud as the beats leave the grid's phase to chance: the
// confidence falls and the warning says so; a plain pattern keeps both clear.
TEST(BeatGrid, OffBeatsAsStrongAsTheBeatsLowerTheConfidenceAndAreNamed) {
    const struct {
        const char* what;
        DrumPattern pattern;
        bool unsure;
    } cases[] = {{"a plain pattern", {120.0, 0.0, 4, 0.0, 30.0}, false},
                 {"loud off-beats", {126.0, 0.0, 4, 0.0, 30.0, 44100, 0.5, 0.6}, true}};
    for (const auto& c : cases) {
        const BeatGrid grid = FitBeatGrid(AnalyseSamples(RenderDrums(c.pattern)));
        bool named = false;
        for (const std::string& warning : grid.warnings) {
            named = named || warning.find("off-beats are about as strong as the beats") != std::string::npos;
        }
        EXPECT_EQ(named, c.unsure) << c.what << ": phase contrast " << grid.phaseContrast;
        if (c.unsure) {
            EXPECT_LT(grid.confidence, 0.5) << c.what;
        } else {
            EXPECT_GT(grid.confidence, 0.9) << c.what;
        }
    }
}

// Sound with no beat in it: a steady tone, white noise, a drone that swells
// and fades. Each gets the even grid, no confidence, and the words.
TEST(BeatGrid, MusicWithoutABeatIsCountedEvenlyAndSaysSo) {
    const double pi = 3.14159265358979;
    const size_t length = 44100 * 20;
    std::vector<float> hum(length), noise(length), drone(length);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> uniform(-0.3f, 0.3f);
    for (size_t i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / 44100.0;
        hum[i] = 0.3f * static_cast<float>(std::sin(2.0 * pi * 220.0 * t));
        noise[i] = uniform(random);
        drone[i] = static_cast<float>((0.2 + 0.15 * std::sin(2.0 * pi * 0.3 * t)) * std::sin(2.0 * pi * 110.0 * t));
    }
    const std::pair<const char*, const std::vector<float>*> cases[] = {
        {"a steady tone", &hum}, {"white noise", &noise}, {"a swelling drone", &drone}};
    for (const auto& [what, samples] : cases) {
        const BeatGrid grid = FitBeatGrid(AnalyseSamples(*samples));
        ASSERT_EQ(grid.beats.size(), 40u) << what << ": " << grid.bpm << " BPM, confidence " << grid.confidence;
        EXPECT_DOUBLE_EQ(grid.beats[39] - grid.beats[38], 0.5) << what;
        EXPECT_FALSE(grid.meterClear) << what;
        EXPECT_EQ(grid.confidence, 0.0) << what;
        ASSERT_FALSE(grid.warnings.empty()) << what;
        EXPECT_NE(grid.warnings.front().find("no steady beat"), std::string::npos) << what << ": " << grid.warnings.front();
    }
}

}  // namespace

// Even eighths and nothing else recur as much every two of them as every
// three: the onsets cannot choose between 150 and 100 BPM, and the tempo
// aubio's tracker follows decides, whichever of the two it is.
TEST(BeatGrid, WhereTwoPulsesRecurAlikeTheTrackersOneIsTaken) {
    std::vector<float> samples(44100 * 30, 0.0f);
    std::mt19937 random(3);
    std::uniform_real_distribution<float> uniform(-0.5f, 0.5f);
    for (size_t start = 0; start + 2000 < samples.size(); start += 44100 / 5) {
        for (size_t i = 0; i < 2000; ++i) {
            samples[start + i] = uniform(random) * std::exp(-static_cast<float>(i) / 300.0f);
        }
    }
    const MusicAnalysis music = AnalyseSamples(samples);
    for (double tracker : {150.0, 100.0}) {
        MusicAnalysis heard = music;
        heard.trackerBpm = tracker;
        const BeatGrid grid = FitBeatGrid(heard);
        EXPECT_NEAR(grid.bpm, tracker, 1.0) << grid.octave;
    }
}
