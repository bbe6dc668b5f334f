// The beats as one path through the whole song: the chain of onsets whose
// spacing keeps nearest the beat's period, found by dynamic programming, so
// that the phase holds through weak passages and is found again after a
// break, whatever the tracker made of them.
#pragma once

#include <cstddef>
#include <vector>

// `strength` per onset step; `period` per step, in steps: the beat's length
// around that moment. The steps the beats fall on, rising; empty when the
// curve is empty.
std::vector<long> BeatPath(const std::vector<float>& strength, const std::vector<double>& period);

// The period the path itself keeps around each step: the median of its
// intervals over eight beats either side (a glide is followed), in steps.
std::vector<double> PathPeriods(const std::vector<long>& beats, size_t steps, double fallback);
