// Music does not slip half a beat. Where a passage's own onsets hardly tell
// its beats from its off-beats (a bass on the off-beat, a melody in even
// eighths), the path may lock onto the off-beats there, between passages
// that mark the beat clearly at the same tempo. Such a passage takes the
// phase of its clear neighbour.
#pragma once

#include <functional>
#include <vector>

// Onsets on the beats over those on the off-beats: without off-beat onsets,
// very large where the beats have some, 1 where neither has.
double OnBeatContrast(double onBeats, double offBeats);

// The onsets (`strength` near a moment) on the beats over those halfway to
// the next. Near 1 the music cannot tell its beats from its off-beats, and
// a grid may stand on either.
double PhaseContrast(const std::vector<double>& beats, const std::function<double(double seconds)>& strength);

// The points halfway between beats, and one after the last (at least two beats).
std::vector<double> HalfABeatLater(const std::vector<double>& beats);

// The beats' onsets under this many times the off-beats': the music's whole
// sound cannot tell which are the beats.
inline constexpr double UnsurePhaseContrast = 1.3;

// Where the whole `sound` cannot tell the beats from the off-beats (a bass
// on the beat under chords on the off-beat, a melody in even eighths), the
// beats are where the drums are `struck`: the grid half a beat over when
// they fall between its beats. Both give the onset strength near a moment.
std::vector<double> OnStruckBeats(const std::vector<double>& beats, const std::function<double(double seconds)>& sound,
                                  const std::function<double(double seconds)>& struck);

// `beats` in seconds, rising; `stretch` numbers the runs of even intervals
// (as the grid counts them: a new run at each jump of phase or tempo);
// `strength` the onset strength near a moment. The beats with every unclear
// passage half a beat over, where its clear neighbour's phase says so.
std::vector<double> KeepPhase(const std::vector<double>& beats, const std::vector<int>& stretch,
                              const std::function<double(double seconds)>& strength);
