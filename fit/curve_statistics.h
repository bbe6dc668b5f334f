// The few statistics the beat finding takes of its curves and lists.
#pragma once

#include <vector>

// The value `percent` of the others lie at or below (the value at rank
// size * percent / 100 from the lowest); 0 for none.
double Percentile(std::vector<double> values, int percent);

// The middle value (the upper of two); 0 for none.
double Median(std::vector<double> values);

// The standard deviation of a curve; 0 for an empty or flat one.
double Spread(const std::vector<float>& curve);

// The curve in units of its spread, so that curves of any loudness weigh
// alike; all zero where it is flat.
std::vector<float> InSpreadUnits(const std::vector<float>& curve);
