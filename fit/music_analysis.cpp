/*
 * Turns a music file into the curves and detections that a beat grid is fitted to. ReadMusicMono
 * decodes the file to mono floats, and AnalyseSamples walks them once in steps of 256 frames: a
 * 1024-point spectrum at each step, the tempo tracker at every second and a 4096-point spectrum at
 * every fourth. The aubio objects remember earlier blocks, so blocks must be fed in order and
 * without gaps. OnsetSeconds and ChromaSeconds turn a step's number back into a time and depend on
 * the same window and step sizes.
 */
#include "fit/music_analysis.h"

#include <aubio/aubio.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "audio/music_pcm.h"

namespace {

// aubio's tracker at the window and step it is tuned for.
constexpr int TrackerWindow = 1024;
// Must stay two OnsetHops, as ChromaHop must stay four: the loop in AnalyseSamples counts on both.
constexpr int TrackerHop = 512;
constexpr int OnsetWindow = 1024;
// Bins below 200 Hz, and below 2 kHz, at 1024 points.
constexpr int LowBins = 5;
// A bin is 44100 / 1024, about 43 Hz, wide: bin 5 lies at 215 Hz and bin 47 at 2024 Hz, the first
// of the middle and of the top band.
constexpr int MidBins = 47;
constexpr int ChromaWindow = 4096;

// Each bin's pitch class from 100 Hz to 5 kHz, -1 outside.
std::vector<int> PitchClasses(size_t bins) {
    std::vector<int> classes(bins, -1);
    for (size_t bin = 0; bin < bins; ++bin) {
        const double hz = static_cast<double>(bin) * AnalysisRate / ChromaWindow;
        if (hz >= 100.0 && hz <= 5000.0) {
            // Semitones from middle C, so C is class 0. Bin 41 (441 Hz) is 9 semitones up, class
            // 9. Bin 10 (108 Hz) is 15 down; C++ gives -15 % 12 as -3, and adding 12 makes that 9
            // too.
            const long semitones = std::lround(12.0 * std::log2(hz / 261.6256));
            classes[bin] = static_cast<int>(((semitones % 12) + 12) % 12);
        }
    }
    return classes;
}

template <typename T, void (*Free)(T*)>
struct AubioFree {
    // unique_ptr never calls this for a null pointer, and frees each object on every way out of
    // the function.
    void operator()(T* object) const { Free(object); }
};
template <typename T, void (*Free)(T*)>
using AubioPtr = std::unique_ptr<T, AubioFree<T, Free>>;

}  // namespace

double ChromaSeconds(size_t step) {
    // Step 1 gives 0 s and step 2 about 0.023 s. Step 0 comes out negative, as half of its window
    // and more lies before the music.
    return (static_cast<double>(step + 1) * ChromaHop - ChromaWindow / 2.0) / AnalysisRate;
}

// Step 1 gives 0 s; step 100 gives 25344 / 44100, about 0.575 s. A fractional step is allowed, for
// a peak placed between two steps.
double OnsetSeconds(double step) {
    // A step's window ends at (step + 1) hops; a hard attack shows in its flux
    // once it is inside the window's louder half, half a window before the end.
    return ((step + 1.0) * OnsetHop - OnsetWindow / 2.0) / AnalysisRate;
}

MusicAnalysis AnalyseSamples(const std::vector<float>& samples, const AnalysisProgress& progress) {
    MusicAnalysis result;
    result.seconds = static_cast<double>(samples.size()) / AnalysisRate;

    AubioPtr<aubio_tempo_t, del_aubio_tempo> tempo(new_aubio_tempo("default", TrackerWindow, TrackerHop, AnalysisRate));
    AubioPtr<aubio_pvoc_t, del_aubio_pvoc> pvoc(new_aubio_pvoc(OnsetWindow, OnsetHop));
    AubioPtr<aubio_specdesc_t, del_aubio_specdesc> flux(new_aubio_specdesc("specflux", OnsetWindow));
    AubioPtr<fvec_t, del_fvec> block(new_fvec(OnsetHop));
    AubioPtr<fvec_t, del_fvec> trackerBlock(new_fvec(TrackerHop));
    AubioPtr<fvec_t, del_fvec> beat(new_fvec(2));
    AubioPtr<fvec_t, del_fvec> fluxOut(new_fvec(1));
    AubioPtr<cvec_t, del_cvec> spectrum(new_cvec(OnsetWindow));
    AubioPtr<aubio_pvoc_t, del_aubio_pvoc> chromaPvoc(new_aubio_pvoc(ChromaWindow, ChromaHop));
    AubioPtr<fvec_t, del_fvec> chromaBlock(new_fvec(ChromaHop));
    AubioPtr<cvec_t, del_cvec> chromaSpectrum(new_cvec(ChromaWindow));
    const std::vector<int> pitchClass = PitchClasses(chromaSpectrum->length);

    // A last piece shorter than 256 frames is left out of the curves, though `seconds` counts it.
    const size_t steps = samples.size() / OnsetHop;
    result.onset.reserve(steps);
    result.lowOnset.reserve(steps);
    result.midOnset.reserve(steps);
    result.highOnset.reserve(steps);
    result.level.reserve(steps);
    std::vector<float> levelBefore(spectrum->length, 0.0f);
    // At least 1, since fewer than 100 steps would otherwise mean a remainder by zero below.
    const size_t stepsPerReport = std::max<size_t>(1, steps / 100);
    for (size_t step = 0; step < steps; ++step) {
        std::copy_n(samples.data() + step * OnsetHop, OnsetHop, block->data);
        aubio_pvoc_do(pvoc.get(), block.get(), spectrum.get());
        aubio_specdesc_do(flux.get(), spectrum.get(), fluxOut.get());
        result.onset.push_back(fluxOut->data[0]);
        // Each band's rise on a log scale, so a quiet band counts too; and
        // the whole magnitude.
        float bands[3] = {0.0f, 0.0f, 0.0f};
        float whole = 0.0f;
        for (uint_t bin = 0; bin < spectrum->length; ++bin) {
            const float level = std::log1p(10.0f * spectrum->norm[bin]);
            // Only rises are added; a bin that falls adds nothing, so a fading note cannot hide a
            // new one in its band.
            bands[bin < LowBins ? 0 : bin < MidBins ? 1 : 2] += std::max(0.0f, level - levelBefore[bin]);
            levelBefore[bin] = level;
            whole += spectrum->norm[bin];
        }
        result.lowOnset.push_back(bands[0]);
        result.midOnset.push_back(bands[1]);
        result.highOnset.push_back(bands[2]);
        result.level.push_back(whole);

        // The chroma takes four steps at a time.
        if (step % 4 == 3) {
            // At step 3 this takes frames 0 to 1023, so chroma entry k covers onset steps 4k to 4k
            // + 3. Up to three steps left at the end give no entry.
            std::copy_n(samples.data() + (step - 3) * OnsetHop, ChromaHop, chromaBlock->data);
            aubio_pvoc_do(chromaPvoc.get(), chromaBlock.get(), chromaSpectrum.get());
            std::array<float, 12> classes{};
            for (uint_t bin = 0; bin < chromaSpectrum->length; ++bin) {
                if (pitchClass[bin] >= 0) {
                    classes[static_cast<size_t>(pitchClass[bin])] += chromaSpectrum->norm[bin];
                }
            }
            result.chroma.push_back(classes);
        }
        // The tracker takes two steps at a time.
        if (step % 2 == 1) {
            std::copy_n(samples.data() + (step - 1) * OnsetHop, TrackerHop, trackerBlock->data);
            aubio_tempo_do(tempo.get(), trackerBlock.get(), beat.get());
            if (beat->data[0] != 0.0f) {
                result.detections.push_back(aubio_tempo_get_last_s(tempo.get()));
            }
        }
        if (progress && step % stepsPerReport == 0) {
            progress(static_cast<double>(step) / static_cast<double>(steps));
        }
    }
    // Read after the last block, so they are the tracker's final opinion.
    result.trackerBpm = aubio_tempo_get_bpm(tempo.get());
    result.trackerConfidence = aubio_tempo_get_confidence(tempo.get());
    if (progress) {
        progress(1.0);
    }
    return result;
}

bool ReadMusicMono(const std::string& path, std::vector<float>* samples, std::string* problem) {
    *problem = NotAMusicFile(path);
    if (!problem->empty()) {
        return false;
    }
    PcmSource source;
    if (!source.Open(path, true)) {
        *problem = UnknownMusic(path);
        return false;
    }
    samples->clear();
    if (source.LengthFrames() > 0) {
        samples->reserve(static_cast<size_t>(source.LengthFrames()));
    }
    std::vector<int16_t> buffer(4096 * PcmSource::Channels);
    for (;;) {
        const size_t got = source.Read(buffer.data(), 4096);
        for (size_t i = 0; i < got; ++i) {
            // Two 16-bit channels summed and divided by 65536 are their mean on a scale from -1 to
            // 1: 16384 in both gives 0.5. The sum is made in int and cannot overflow.
            samples->push_back((buffer[2 * i] + buffer[2 * i + 1]) / 65536.0f);
        }
        // A short read is taken as the end of the music.
        if (got < 4096) {
            break;
        }
    }
    if (samples->empty()) {
        *problem = "holds no sound";
        return false;
    }
    return true;
}
