// dwip-capture: the presentation rendered to a video, an image sequence, a
// still or a contact sheet, frame-exact, with no display and no sound device.
#include <cstdio>

#include "capture/capture.h"
#include "media/data_folder.h"
#include "media/show_check.h"

int main(int argc, char** argv) {
    CaptureOptions options;
    std::string error;
    if (!ParseCaptureOptions(argc, argv, &options, &error)) {
        std::fprintf(stderr, "dwip-capture: %s\n\n%s", error.c_str(), CaptureUsage());
        return 2;
    }
    if (options.help) {
        std::fputs(CaptureUsage(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("dwip-capture %s\n", DWIP_THIS_VERSION);
        return 0;
    }
    std::string problem;
    if (!UseShow(options.show, &problem)) {
        return 1;  // every problem is on standard error
    }
    if (options.show.empty() && CurrentShow().folder.empty()) {
        FindDataFolder("dwip-capture");
    }
    return RunCapture(options);
}
