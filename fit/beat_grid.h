// The music's beats as a grid: a tempo and its octave from the onsets'
// recurrence, the beats one path through the song's onsets (its tempo
// allowed to glide or step), its bars found from the bass's accents and the
// harmony's changes, and every beat numbered from the first downbeat, so
// that "beat 64" is the same musical beat in any run and in any song.
#pragma once

#include <string>
#include <vector>

#include "fit/music_analysis.h"

struct BeatGrid {
    std::vector<double> beats;  // seconds, rising
    int firstNumber = 0;        // the number of beats[0]; beat 0 is the first downbeat
    int beatsPerBar = 4;        // as counted; only trusted when meterClear
    bool meterClear = false;
    double bpm = 0.0;           // the median tempo
    // 0 to 1: the share of beats an onset stands on, less where the
    // off-beats are about as strong as the beats.
    double confidence = 0.0;
    // The onsets on the beats over those half a beat later: near 1, the
    // music hardly tells its beats from its off-beats.
    double phaseContrast = 0.0;
    // 0 to 1: how clearly the onsets recur at a beat's length (their
    // autocorrelation there); noise and drones stay near 0.
    double pulseClarity = 0.0;
    // The two opinions on the tempo and the one taken, for the report.
    double trackerBpm = 0.0;
    double onsetBpm = 0.0;
    std::string octave;  // which octave was chosen, and why
    std::vector<std::string> warnings;

    int Number(size_t index) const { return firstNumber + static_cast<int>(index); }
    // The index of beat number `number`; -1 when the grid does not reach it.
    long IndexOf(int number) const;
    bool IsDownbeat(size_t index) const;
    // "bar 17" for a downbeat and "bar 17.3" within it; "" when the meter is unclear.
    std::string Bar(size_t index) const;
};

// With `halfABeatLater`, the beats found are moved half a beat on: the
// maker's answer where the grid stands between the beats they hear.
BeatGrid FitBeatGrid(const MusicAnalysis& music, bool halfABeatLater = false);

// The beats as a label track, the text audio editors import (Audacity's):
// a line a beat, "START<tab>END<tab>BAR.BEAT" in seconds, so that a maker can
// hear the grid against the music. Bars of four where the meter is unclear.
std::string BeatLabels(const BeatGrid& grid);

// "0:03.250": a moment as the reports print it.
std::string ClockTime(double seconds);
