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

// `beats` in seconds, rising; `stretch` numbers the runs of even intervals
// (as the grid counts them: a new run at each jump of phase or tempo);
// `strength` the onset strength near a moment. The beats with every unclear
// passage half a beat over, where its clear neighbour's phase says so.
std::vector<double> KeepPhase(const std::vector<double>& beats, const std::vector<int>& stretch,
                              const std::function<double(double seconds)>& strength);
