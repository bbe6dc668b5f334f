#include "fit/beat_path.h"

#include <algorithm>
#include <cmath>

#include "fit/curve_statistics.h"

namespace {

// How dearly an interval away from the period is paid, against onsets of
// unit spread: 10 % off costs about one typical onset.
constexpr double Tightness = 100.0;

}  // namespace

std::vector<long> BeatPath(const std::vector<float>& strength, const std::vector<double>& period) {
    const long n = static_cast<long>(strength.size());
    if (n == 0 || period.size() != strength.size()) {
        return {};
    }
    // The onsets in units of their spread, so the tightness means the same for any music.
    const double spread = Spread(strength);
    const double unit = spread > 0.0 ? 1.0 / spread : 0.0;

    // score[t]: the best path ending with a beat at t; from[t]: its beat before.
    std::vector<double> score(static_cast<size_t>(n));
    std::vector<long> from(static_cast<size_t>(n), -1);
    bool started = false;
    for (long t = 0; t < n; ++t) {
        const double local = strength[static_cast<size_t>(t)] * unit;
        const double tau = period[static_cast<size_t>(t)];
        const long nearest = std::max(1L, std::lround(tau / 2.0));
        const long farthest = std::lround(2.0 * tau);
        double best = -1e300;
        long bestFrom = -1;
        for (long p = t - farthest; p <= t - nearest; ++p) {
            if (p < 0) {
                continue;
            }
            const double ratio = std::log(static_cast<double>(t - p) / tau);
            const double value = score[static_cast<size_t>(p)] - Tightness * ratio * ratio;
            if (value > best) {
                best = value;
                bestFrom = p;
            }
        }
        // Until the music has begun a path may start anywhere.
        if (bestFrom < 0 || (!started && best <= 0.0)) {
            score[static_cast<size_t>(t)] = local;
        } else {
            score[static_cast<size_t>(t)] = local + best;
            from[static_cast<size_t>(t)] = bestFrom;
        }
        started = started || score[static_cast<size_t>(t)] > 0.0;
    }

    // The path ends at the last strong local top of the score in the final
    // beat (a path may not end in the silence after the music).
    const long lastSpan = std::lround(period.back());
    long end = n - 1;
    for (long t = std::max(0L, n - 1 - lastSpan); t < n; ++t) {
        if (score[static_cast<size_t>(t)] > score[static_cast<size_t>(end)]) {
            end = t;
        }
    }
    std::vector<long> beats;
    for (long t = end; t >= 0; t = from[static_cast<size_t>(t)]) {
        beats.push_back(t);
    }
    std::reverse(beats.begin(), beats.end());
    return beats;
}

std::vector<double> PathPeriods(const std::vector<long>& beats, size_t steps, double fallback) {
    std::vector<double> periods(steps, fallback);
    if (beats.size() < 3) {
        return periods;
    }
    const size_t reach = 8;
    std::vector<double> local(beats.size());
    for (size_t i = 0; i < beats.size(); ++i) {
        const size_t first = i >= reach ? i - reach : 0;
        const size_t last = std::min(beats.size() - 1, i + reach);
        std::vector<double> intervals;
        for (size_t j = first + 1; j <= last; ++j) {
            intervals.push_back(static_cast<double>(beats[j] - beats[j - 1]));
        }
        local[i] = Median(intervals);
    }
    // Between beats, the period of the beat before; before the first, the first's.
    size_t next = 0;
    for (size_t t = 0; t < steps; ++t) {
        while (next + 1 < beats.size() && static_cast<long>(t) >= beats[next + 1]) {
            ++next;
        }
        periods[t] = local[next];
    }
    return periods;
}
