// What dwip-fit hears in the music: its onset curves and aubio's beat
// detections, on the same 44.1 kHz frames the player's position counts.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

inline constexpr int AnalysisRate = 44100;
// The onset curves' step: 256 frames, 5.8 ms.
inline constexpr int OnsetHop = 256;
// The chroma's step: 1024 frames, 23 ms, over a window of 4096 (a semitone
// apart is two bins from 200 Hz up).
inline constexpr int ChromaHop = 1024;

struct MusicAnalysis {
    double seconds = 0.0;
    // Per step of OnsetHop frames: the spectral flux of the whole band, and
    // of the band below 200 Hz (where kicks and bass mark the bar).
    std::vector<float> onset;
    std::vector<float> lowOnset;
    // The flux of the middle (200 Hz to 2 kHz) and the top (above 2 kHz):
    // a drum struck sounds in every band at once, a bass note or a chord in one.
    std::vector<float> midOnset;
    std::vector<float> highOnset;
    // Per step: the spectrum's whole magnitude, what the flux is measured against.
    std::vector<float> level;
    // Per ChromaHop: the energy of each of the twelve pitch classes (C first),
    // 100 Hz to 5 kHz: where the harmony changes, a bar most often begins.
    std::vector<std::array<float, 12>> chroma;
    // aubio's beats, in seconds, with its own tempo and confidence.
    std::vector<double> detections;
    double trackerBpm = 0.0;
    double trackerConfidence = 0.0;
};

// The moment an onset curve's step `i` stands for, in seconds.
double OnsetSeconds(double step);
// The middle of chroma step `i`'s window, in seconds.
double ChromaSeconds(size_t step);

// Called with the share done, 0 to 1.
using AnalysisProgress = std::function<void(double done)>;

// Analyses mono samples at AnalysisRate.
MusicAnalysis AnalyseSamples(const std::vector<float>& samples, const AnalysisProgress& progress = {});

// Decodes a music file through the player's own decoder to 44.1 kHz mono.
// False with `problem` set when it holds no music this program plays.
bool ReadMusicMono(const std::string& path, std::vector<float>* samples, std::string* problem);
