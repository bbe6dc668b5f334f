// How well dwip-fit's grid finds the beats, against beats known exactly:
// drum patterns rendered here, with what trips trackers up on real music
// (a swing, a break that resumes on another phase, a tempo that steps or
// glides, an intro of hats alone, loud off-beats, 3/4), and optionally real
// songs with a beat list beside them (SONG.beats: one time in seconds a
// line, made by ear or cross-checked). For each: the F-measure at ±70 ms,
// the metrical level found (1 = the beat's, 2 = double time...), the phase
// (the median offset in beats), and the same for aubio's tracker alone.
// Prints figures only.
// usage: beat_accuracy [SONGS_DIR]
#include <dirent.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "fit/beat_grid.h"
#include "fit/curve_statistics.h"
#include "fit/music_analysis.h"
#include "tests/support/drum_music.h"

namespace {

constexpr double Tolerance = 0.070;

// The usual F-measure: each true beat matched by at most one found beat within the tolerance.
double FMeasure(const std::vector<double>& found, const std::vector<double>& truth) {
    if (found.empty() || truth.empty()) {
        return 0.0;
    }
    size_t matched = 0;
    size_t j = 0;
    for (double t : truth) {
        while (j < found.size() && found[j] < t - Tolerance) {
            ++j;
        }
        if (j < found.size() && found[j] <= t + Tolerance) {
            ++matched;
            ++j;
        }
    }
    const double precision = static_cast<double>(matched) / static_cast<double>(found.size());
    const double recall = static_cast<double>(matched) / static_cast<double>(truth.size());
    return precision + recall > 0.0 ? 2.0 * precision * recall / (precision + recall) : 0.0;
}

double MedianInterval(const std::vector<double>& beats) {
    std::vector<double> intervals;
    for (size_t i = 1; i < beats.size(); ++i) {
        intervals.push_back(beats[i] - beats[i - 1]);
    }
    return Median(intervals);
}

// The found beats' offsets from the true beat before them, in beats, their median.
double Phase(const std::vector<double>& found, const std::vector<double>& truth) {
    std::vector<double> offsets;
    for (double t : found) {
        const auto after = std::upper_bound(truth.begin(), truth.end(), t);
        if (after == truth.begin() || after == truth.end()) {
            continue;
        }
        const double before = *(after - 1);
        double offset = (t - before) / (*after - before);
        offsets.push_back(offset > 0.5 ? offset - 1.0 : offset);
    }
    return Median(offsets);
}

struct Score {
    double f = 0.0;
    double anyLevel = 0.0;
    bool bars = false;      // a meter named
    double downbeats = 0.0;  // the share of true downbeats named
    double confidence = 0.0;
    double clarity = 0.0;
    double level = 1.0;  // the true beat's length over the one found
    double phase = 0.0;  // the median offset from the true beats, in beats
    double aubioF = 0.0;
};

// Pearson's correlation of two lists.
double Correlation(const std::vector<double>& a, const std::vector<double>& b) {
    const double n = static_cast<double>(a.size());
    double ma = 0.0, mb = 0.0;
    for (size_t i = 0; i < a.size(); ++i) {
        ma += a[i] / n;
        mb += b[i] / n;
    }
    double ab = 0.0, aa = 0.0, bb = 0.0;
    for (size_t i = 0; i < a.size(); ++i) {
        ab += (a[i] - ma) * (b[i] - mb);
        aa += (a[i] - ma) * (a[i] - ma);
        bb += (b[i] - mb) * (b[i] - mb);
    }
    return aa > 0.0 && bb > 0.0 ? ab / std::sqrt(aa * bb) : 0.0;
}

// The share of true downbeats the grid marks as downbeats, within the tolerance.
double DownbeatsFound(const BeatGrid& grid, const std::vector<double>& downbeats) {
    if (!grid.meterClear || downbeats.empty()) {
        return 0.0;
    }
    size_t found = 0;
    for (double t : downbeats) {
        for (size_t i = 0; i < grid.beats.size(); ++i) {
            if (std::abs(grid.beats[i] - t) <= Tolerance && grid.IsDownbeat(i)) {
                ++found;
                break;
            }
        }
    }
    return static_cast<double>(found) / static_cast<double>(downbeats.size());
}

// The F-measure at the best of the beat's own level, double and half its
// speed (either half): a song's beat may be counted at another level by
// people too, but never on its off-beats.
double AnyLevelF(const std::vector<double>& found, const std::vector<double>& truth) {
    std::vector<double> doubled, halves[2];
    for (size_t i = 0; i < truth.size(); ++i) {
        doubled.push_back(truth[i]);
        if (i + 1 < truth.size()) {
            doubled.push_back((truth[i] + truth[i + 1]) / 2.0);
        }
        halves[i % 2].push_back(truth[i]);
    }
    return std::max({FMeasure(found, truth), FMeasure(found, doubled), FMeasure(found, halves[0]),
                     FMeasure(found, halves[1])});
}

Score Report(const std::string& name, const std::vector<float>& samples, const std::vector<double>& truth,
             const std::vector<double>& downbeats = {}) {
    const MusicAnalysis music = AnalyseSamples(samples);
    const BeatGrid grid = FitBeatGrid(music);
    const double level = MedianInterval(truth) / std::max(1e-9, MedianInterval(grid.beats));
    const double f = FMeasure(grid.beats, truth);
    const double aubioF = FMeasure(music.detections, truth);
    std::printf("%-30s F %.3f (any level %.3f)  level %4.2f  phase %+5.2f  bars of %s, %3.0f %% of downbeats"
                "  confidence %.2f  | aubio alone F %.3f level %4.2f\n",
                name.c_str(), f, AnyLevelF(grid.beats, truth), level, Phase(grid.beats, truth),
                grid.meterClear ? std::to_string(grid.beatsPerBar).c_str() : "?",
                100.0 * DownbeatsFound(grid, downbeats), grid.confidence, aubioF,
                MedianInterval(truth) / std::max(1e-9, MedianInterval(music.detections)));
    if (std::abs(level - 1.0) > 0.05) {
        std::printf("%36s %s\n", "", grid.octave.c_str());
    }
    return {f, AnyLevelF(grid.beats, truth), grid.meterClear, DownbeatsFound(grid, downbeats), grid.confidence,
            grid.pulseClarity, level, Phase(grid.beats, truth), aubioF};
}

// Two patterns one after the other with `gap` seconds of silence between.
std::vector<double> Downbeats(const DrumPattern& p, double offset = 0.0) {
    std::vector<double> beats = DrumBeats(p);
    std::vector<double> downbeats;
    for (size_t k = 0; k < beats.size(); k += static_cast<size_t>(p.beatsPerBar)) {
        downbeats.push_back(offset + beats[k]);
    }
    return downbeats;
}

void Join(const DrumPattern& a, double gap, const DrumPattern& b, std::vector<float>* samples,
          std::vector<double>* truth, std::vector<double>* downbeats) {
    *samples = RenderDrums(a);
    *truth = DrumBeats(a);
    *downbeats = Downbeats(a);
    const double offset = a.seconds + gap;
    samples->resize(static_cast<size_t>(std::llround(offset * a.rate)), 0.0f);
    const std::vector<float> second = RenderDrums(b);
    samples->insert(samples->end(), second.begin(), second.end());
    for (double t : DrumBeats(b)) {
        truth->push_back(offset + t);
    }
    for (double t : Downbeats(b, offset)) {
        downbeats->push_back(t);
    }
}

// A beat list: a time in seconds a line, "downbeat" after it where a bar begins.
void ReadBeats(const std::string& path, std::vector<double>* beats, std::vector<double>* downbeats) {
    std::ifstream in(path);
    beats->clear();
    downbeats->clear();
    std::string line;
    while (std::getline(in, line)) {
        char* end = nullptr;
        const double t = std::strtod(line.c_str(), &end);
        if (end == line.c_str()) {
            continue;
        }
        beats->push_back(t);
        if (line.find("downbeat") != std::string::npos) {
            downbeats->push_back(t);
        }
    }
}

void Summary(const char* what, const std::vector<Score>& scores) {
    double sum = 0.0, anySum = 0.0, aubioSum = 0.0, lowest = 1.0;
    int named = 0, right = 0, otherLevel = 0, offBeats = 0;
    for (const Score& score : scores) {
        sum += score.f;
        anySum += score.anyLevel;
        aubioSum += score.aubioF;
        const bool sameLevel = std::abs(score.level - 1.0) <= 0.05;
        otherLevel += sameLevel ? 0 : 1;
        offBeats += sameLevel && std::abs(score.phase) > 0.35 ? 1 : 0;
        lowest = std::min(lowest, score.f);
        named += score.bars ? 1 : 0;
        right += score.bars && score.downbeats >= 0.9 ? 1 : 0;
    }
    const double n = static_cast<double>(scores.size());
    std::vector<double> anyLevel, confidence, clarity;
    for (const Score& score : scores) {
        anyLevel.push_back(score.anyLevel);
        confidence.push_back(score.confidence);
        clarity.push_back(score.clarity);
    }
    std::printf("%s: mean F %.3f (any level %.3f), lowest %.3f, over %zu (target: mean at least 0.90, none below "
                "0.60); bars named in %d, 90 %% of their downbeats right in %d\n",
                what, sum / n, anySum / n, lowest, scores.size(), named, right);
    std::printf("%s: the errors apart: %d at another metrical level, %d on the off-beats; aubio's tracker alone: mean F "
                "%.3f\n",
                what, otherLevel, offBeats, aubioSum / n);
    std::printf("%s: how well the confidence foretells the F at any level: correlation %+.2f (pulse clarity %+.2f)\n",
                what, Correlation(confidence, anyLevel), Correlation(clarity, anyLevel));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2) {
        std::fprintf(stderr, "usage: beat_accuracy [SONGS_DIR]\n");
        return 2;
    }
    std::vector<Score> scores;
    const auto pattern = [&](const char* name, const DrumPattern& p) {
        scores.push_back(Report(name, RenderDrums(p), DrumBeats(p), Downbeats(p)));
    };
    pattern("steady 128", {128.0, 0.0, 4, 0.0, 60.0});
    pattern("slow 72", {72.0, 0.0, 4, 0.0, 60.0});
    pattern("fast 174", {174.0, 0.0, 4, 0.0, 60.0});
    pattern("3/4 at 140", {140.0, 0.0, 3, 0.0, 60.0});
    DrumPattern swung{100.0, 0.0, 4, 0.0, 60.0};
    swung.swing = 2.0 / 3.0;
    swung.offbeatLevel = 0.3;
    pattern("swung 100", swung);
    DrumPattern offbeats{126.0, 0.0, 4, 0.0, 60.0};
    offbeats.offbeatLevel = 0.6;
    pattern("loud off-beats 126", offbeats);
    DrumPattern intro{124.0, 0.0, 4, 0.0, 60.0};
    intro.hatsOnlyBeats = 32;
    pattern("32 beats of hats first, 124", intro);
    pattern("gliding 100 to 120", {100.0, 120.0, 4, 0.0, 60.0});
    DrumPattern tresillo{120.0, 0.0, 4, 0.0, 60.0};
    tresillo.tresillo = true;
    tresillo.offbeatLevel = 0.05;
    pattern("3+3+2 kicks, faint hats, 120", tresillo);

    std::vector<float> samples;
    std::vector<double> truth, downbeats;
    Join({120.0, 0.0, 4, 0.0, 30.0}, 0.0, {138.0, 0.0, 4, 0.0, 30.0}, &samples, &truth, &downbeats);
    scores.push_back(Report("a step from 120 to 138", samples, truth, downbeats));
    Join({110.0, 0.0, 4, 0.0, 25.0}, 4.3, {110.0, 0.0, 4, 0.0, 30.0}, &samples, &truth, &downbeats);
    scores.push_back(Report("a 4.3 s break, back on another phase", samples, truth, downbeats));
    Summary("drum patterns", scores);
    scores.clear();

    if (argc == 2) {
        const std::string dir = argv[1];
        DIR* folder = opendir(dir.c_str());
        std::vector<std::string> names;
        for (dirent* entry = folder ? readdir(folder) : nullptr; entry; entry = readdir(folder)) {
            const std::string name = entry->d_name;
            if (name.size() > 6 && name.compare(name.size() - 6, 6, ".beats") == 0) {
                names.push_back(name.substr(0, name.size() - 6));
            }
        }
        if (folder) {
            closedir(folder);
        }
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            for (const char* ext : {".ogg", ".mp3", ".flac", ".wav", ".opus"}) {
                std::string problem;
                if (ReadMusicMono(dir + "/" + name + ext, &samples, &problem)) {
                    ReadBeats(dir + "/" + name + ".beats", &truth, &downbeats);
                    scores.push_back(Report(name, samples, truth, downbeats));
                    break;
                }
            }
        }
    }
    if (!scores.empty()) {
        Summary("songs", scores);
    }
    return 0;
}
