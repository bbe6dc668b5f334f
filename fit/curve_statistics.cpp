/*
 * Picks ranked values by partly sorting its own copy, and scales curves by a standard deviation
 * summed in one pass.
 */
#include "fit/curve_statistics.h"

#include <algorithm>
#include <cmath>
#include <utility>

double Percentile(std::vector<double> values, int percent) {
    if (values.empty()) {
        return 0.0;
    }
    // Rounds down: four values at 50 percent give rank 2, the third lowest. `percent` must stay
    // under 100.
    const size_t rank = values.size() * static_cast<size_t>(percent) / 100;
    std::nth_element(values.begin(), values.begin() + static_cast<long>(rank), values.end());
    return values[rank];
}

double Median(std::vector<double> values) {
    return Percentile(std::move(values), 50);
}

double Spread(const std::vector<float>& curve) {
    double sum = 0.0, squares = 0.0;
    for (float v : curve) {
        sum += v;
        squares += static_cast<double>(v) * v;
    }
    const double n = std::max<double>(1.0, static_cast<double>(curve.size()));
    const double variance = squares / n - (sum / n) * (sum / n);
    // Rounding can leave a flat curve's variance tiny or below zero; the floor makes both 0.
    return variance > 1e-20 ? std::sqrt(variance) : 0.0;
}

std::vector<float> InSpreadUnits(const std::vector<float>& curve) {
    const double spread = Spread(curve);
    std::vector<float> out(curve.size(), 0.0f);
    if (spread > 0.0) {
        for (size_t i = 0; i < curve.size(); ++i) {
            // The mean is not subtracted, so zeros stay zero.
            out[i] = static_cast<float>(curve[i] / spread);
        }
    }
    return out;
}
