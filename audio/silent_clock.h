// The clock of music that cannot be heard (no file, no stream): real time
// from where it was started, paused and placed as the music would be, so
// that the pictures keep their timeline. Shared by the native audio layer
// and the browser's. Times are seconds of the caller's steady clock.
#pragma once

#include <cstdint>

class SilentClock {
public:
    // From the start when restarted or first played; else on from where it paused.
    void Play(bool restart, double now) {
        const double from = held >= 0.0 && !restart ? held : 0.0;
        if (!running || restart || held >= 0.0) {
            running = true;
            start = now - from;
            held = -1.0;
        }
    }
    void Pause(double now) {
        if (running && held < 0.0) {
            held = now - start;
        }
    }
    // A paused clock stands at `seconds`; a running one counts on from there.
    void Place(double seconds, double now) {
        if (held >= 0.0) {
            held = seconds;
        } else if (running) {
            start = now - seconds;
        }
    }
    void Stop() {
        running = false;
        held = -1.0;
    }
    // Whole frames of 44.1 kHz music by `now`: 0 before it first plays.
    int64_t Frames(double now) const {
        const double seconds = !running ? 0.0 : held >= 0.0 ? held : now - start;
        // A whole frame given in seconds comes back as that frame despite rounding.
        return seconds > 0.0 ? static_cast<int64_t>(seconds * 44100.0 + 1e-6) : 0;
    }

private:
    bool running = false;
    double start = 0.0;
    double held = -1.0;  // where a paused clock stands
};
