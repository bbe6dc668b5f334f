// The browser reads the show with its page: there are no files on a disk to
// watch, and R says how to read it again.
#include <cstdio>

#include "app/show_reload.h"

void StartShowWatch(int) {}

void StopShowWatch() {}

void ReloadShowNow() {
    std::fprintf(stderr, "dwip-this: the page reads the show when it loads: reload the page to read it again\n");
}

void ApplyShowReading() {}

std::string ShowReadingProblem() {
    return "";
}
