#include "play_clock.h"

#include <algorithm>
#include <cmath>

namespace {
// An output's report is good for this long if the next one is late.
const double ReportReachSeconds = 0.1;
// How far reports may run ahead of the time that passed: a new stream that
// starts sooner than its nominal latency (60 ms), far less than a
// catching-up server's jump. It is counted over all reports, not each alone:
// a server catching up in many small steps would otherwise carry the clock
// ahead a little at each.
const double AheadSeconds = 0.06;
// What was taken of that is given back as time passes: more than a sound
// card's clock drifts against the system's.
const double AheadReturnedPerSecond = 0.001;
}  // namespace

PlayClock::PlayClock(double rate, double latencyFrames) : rate(rate), latency(latencyFrames) {}

void PlayClock::Anchor(double now, double frame, double reach) {
    anchorFrame = frame;
    anchorTime = now;
    limit = reach;
    anchored = true;
}

void PlayClock::Restart(double heard, double handedFrom, double now) {
    handed = handedFrom;
    ahead = 0.0;
    lastHeard = heard;
    if (freeRunning) {
        Anchor(now, heard, HUGE_VAL);
    } else {
        anchorFrame = heard;
        anchorTime = 0.0;
        limit = heard;
        anchored = false;
    }
}

void PlayClock::Handed(double now, int64_t musicFrames, int64_t bufferFrames) {
    const double before = handed;
    handed += static_cast<double>(musicFrames);
    freeRunning = false;
    ahead = 0.0;
    // What was handed now starts playing once the device has played out what
    // it already holds; until the next buffer the clock may run one buffer on.
    Anchor(now, before - latency, std::min(handed, before - latency + static_cast<double>(bufferFrames)));
}

bool PlayClock::Report(double now, double frame) {
    if (anchored) {
        const double passed = now - anchorTime;
        const double lead = std::max(0.0, ahead - passed * AheadReturnedPerSecond);
        const double gain = (frame - anchorFrame) / rate - passed;
        if (lead + gain > AheadSeconds) {
            return false;
        }
        ahead = std::max(0.0, lead + gain);
    }
    freeRunning = false;
    Anchor(now, frame, frame + rate * ReportReachSeconds);
    return true;
}

void PlayClock::FreeRun(double now) {
    // On from the last thing the output said, as if it had gone on playing:
    // the time it took to notice it had stopped is not lost.
    if (anchored) {
        limit = HUGE_VAL;
    } else {
        Anchor(now, lastHeard, HUGE_VAL);
    }
    freeRunning = true;
    Heard(now);
}

double PlayClock::Heard(double now) {
    if (!anchored) {
        return lastHeard;
    }
    double frame = anchorFrame + (now - anchorTime) * rate;
    frame = std::min(frame, limit);
    frame = std::max(frame, lastHeard);
    lastHeard = frame;
    return frame;
}
