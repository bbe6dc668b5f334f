// dwip-capture: the presentation rendered to a video, an image sequence, a
// still or a contact sheet, frame-exact, with no display and no sound device.
#include <cstdio>

#include "base/log.h"
#include "capture/capture.h"
#include "show/data_folder.h"
#include "show/frame_shape.h"
#include "show/show_check.h"

namespace {

int Run(int argc, char** argv) {
    CaptureOptions options;
    std::string error;
    if (!ParseCaptureOptions(argc, argv, &options, &error)) {
        LogError(error);
        std::fprintf(stderr, "\n%s", CaptureUsage());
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
        FindDataFolder();
    }
    SizeForShape(&options, FrameAspect(CurrentShow()));
    return RunCapture(options);
}

}  // namespace

int main(int argc, char** argv) {
    SetLogName("dwip-capture");
    return TellingExceptions([&] { return Run(argc, argv); });
}
