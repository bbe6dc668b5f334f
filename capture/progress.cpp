/*
 * Prints how many frames are done, the average rate since construction and the time left at that
 * rate. FrameDone decides on each call whether a line is due; Close comes after the last one.
 */
#include "capture/progress.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

#include "base/music_time.h"

namespace {
double Seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

Progress::Progress(int64_t totalFrames) : total(totalFrames), terminal(isatty(STDERR_FILENO) != 0), start(Seconds()) {}

void Progress::FrameDone(int64_t done) {
    const double now = Seconds();
    const int tenth = total > 0 ? static_cast<int>(done * 10 / total) : 0;
    // On a terminal at most four redraws a second, plus the last frame; elsewhere 250 frames give
    // lines at 25, 50 and so on.
    if (terminal ? (now - lastDrawn < 0.25 && done < total) : tenth <= lastTenth) {
        return;
    }
    lastDrawn = now;
    lastTenth = tenth;
    const double elapsed = now - start;
    const double fps = elapsed > 0.0 ? done / elapsed : 0.0;
    const std::string left = FormatSeconds(fps > 0.0 ? (total - done) / fps : 0.0, 1);
    const int percent = total > 0 ? static_cast<int>(done * 100 / total) : 0;
    // The trailing spaces cover the end of a longer earlier line.
    std::fprintf(stderr, "%sframe %lld of %lld, %d%%, %.0f frames/s, %s left%s", terminal ? "\r" : "",
                 static_cast<long long>(done), static_cast<long long>(total), percent, fps, left.c_str(),
                 terminal ? "   " : "\n");
    std::fflush(stderr);
    drawn = true;
}

void Progress::Close() {
    if (terminal && drawn) {
        std::fputc('\n', stderr);
        drawn = false;
    }
}
