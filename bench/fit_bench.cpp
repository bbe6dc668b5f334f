// dwip-fit's analysis: how long the music takes to decode (the player's own
// decoder, 44.1 kHz mono) and to analyse (aubio's tracker, the onset curves,
// the grid), on one core, against the music's length. Prints figures only.
// usage: fit_bench MEDIA_DIR
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "fit/beat_grid.h"
#include "fit/music_analysis.h"
#include "tests/support/drum_music.h"
#include "tools/make_media/mp3_writer.h"

namespace {

double Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Counts the CPU time of all threads in the process, so a figure above the wall time would show
// that more than one core was at work.
double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Times decoding, analysis and grid one after the other, each stage fed by the one before; the
// total and the CPU time span all three. A file that cannot be read gets its reason printed in
// place of figures, and the remaining measurements still run.
void Measure(const std::string& label, const std::string& path) {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = CpuSeconds();
    std::vector<float> samples;
    std::string problem;
    if (!ReadMusicMono(path, &samples, &problem)) {
        std::printf("%-34s %s\n", label.c_str(), problem.c_str());
        return;
    }
    const double decoded = Since(start);
    const auto analyseStart = std::chrono::steady_clock::now();
    const MusicAnalysis analysis = AnalyseSamples(samples);
    const double analysed = Since(analyseStart);
    const auto gridStart = std::chrono::steady_clock::now();
    const BeatGrid grid = FitBeatGrid(analysis);
    const double gridded = Since(gridStart);
    const double total = Since(start);
    const double cpu = CpuSeconds() - cpuStart;
    // The fraction is the music's length over the total time: 180 s handled in 3 s prints as 1/60.
    std::printf("%-34s %6.1f s of music: decode %5.2f s, aubio and onsets %5.2f s, grid %5.3f s; "
                "total %5.2f s (CPU %5.2f s) = 1/%.0f of its length; %.1f BPM\n",
                label.c_str(), analysis.seconds, decoded, analysed, gridded, total, cpu, analysis.seconds / total,
                grid.bpm);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fit_bench MEDIA_DIR\n");
        return 2;
    }
    const std::string media = argv[1];
    // Three minutes of drums at 128 BPM, as WAV and as MP3.
    const DrumPattern song{128.0, 0.0, 4, 0.0, 180.0};
    // Both files are written into the media folder itself, so it must be writable.
    const std::string wav = media + "/fit-bench-drums.wav";
    const std::string mp3 = media + "/fit-bench-drums.mp3";
    WriteDrumMusic(wav, song);
    const std::vector<float> drums = RenderDrums(song);
    std::string error;
    // The encoder asks for the samples block by block; the callback copies `count` of them from
    // `start` on, the same into both channels.
    WriteMp3(mp3, Mp3Settings{}, static_cast<long>(drums.size()),
             [&](long start, int count, short* left, short* right) {
                 for (int i = 0; i < count; ++i) {
                     // Full scale becomes 26000, which leaves headroom below a short's 32767:
                     // samples up to about 1.26 still fit.
                     left[i] = right[i] = static_cast<short>(std::lround(drums[static_cast<size_t>(start + i)] * 26000.0f));
                 }
             },
             &error);
    Measure("3 min of drums, WAV", wav);
    Measure("3 min of drums, MP3 192 kbps", mp3);
    Measure("the sample show's music (MP3)", media + "/Fast.mp3");
    std::printf("target: the analysis of a 3-minute song in under 1/50 of its length (3.6 s) on one core\n");
    // Only the two files made here are removed; the sample show's music stays.
    unlink(wav.c_str());
    unlink(mp3.c_str());
    return 0;
}
