// Music whose beats are known: a drum pattern (kick, snare, hi-hat) rendered
// at a chosen tempo and meter, for the tests and the benchmark of dwip-fit.
#pragma once

#include <string>
#include <vector>

struct DrumPattern {
    double bpm = 120.0;
    double endBpm = 0.0;         // 0: steady; else the tempo glides to this by the end
    int beatsPerBar = 4;         // 4 or 3
    double silentSeconds = 0.0;  // before the first beat
    double seconds = 30.0;       // the whole file
    int rate = 44100;
    double swing = 0.5;          // where the off-beat hat falls in the beat: 0.5 straight, 2/3 swung
    double offbeatLevel = 0.15;  // how loud that hat is (0.3 is the beat's own hat)
    int hatsOnlyBeats = 0;       // an intro of this many beats with the hats alone
    bool chords = false;         // a soft chord a bar (C, A minor, F, G, round again)
    bool tresillo = false;       // 4/4 only: kicks 3 + 3 + 2 eighths apart, no snare, every hat at offbeatLevel
};

// The true beats, in seconds: the first of each bar is a downbeat.
std::vector<double> DrumBeats(const DrumPattern& pattern);

// Mono samples of the pattern at its rate, -1 to 1.
std::vector<float> RenderDrums(const DrumPattern& pattern);

// The pattern as a 16-bit stereo WAV file; false if it could not be written.
// With a title and an artist in its tags, when given.
bool WriteDrumMusic(const std::string& path, const DrumPattern& pattern, const std::string& title = "",
                    const std::string& artist = "");
