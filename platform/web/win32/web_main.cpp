// Start-up code: the page calls main, which calls WinMain as the C runtime
// does on Windows, and tells the page when the program is over (its exit
// status is what a process would have ended with).
#include <windows.h>

#include <emscripten.h>

#include <cmath>

#include "app/preview.h"
#include "media/music_bytes.h"
#include "media/show.h"

EM_JS(void, WebProgramEnded, (int status), { Module["page"].ended(status); });

// The moment the page's address asks to start at (#t=83.5 or #t=1:23.5), in
// seconds; -1 for none, NaN for one that is not a time.
EM_JS(double, WebStartSeconds, (), {
    const match = /(?:^#|&)t=([^&]*)/.exec(location.hash);
    if (!match) return -1;
    const text = decodeURIComponent(match[1]);
    if (!/^([0-9]+:)?[0-9]+([.][0-9]*)?$/.test(text)) return NaN;
    return text.split(":").reduce((seconds, part) => seconds * 60 + parseFloat(part), 0);
});

int main() {
    const double seconds = WebStartSeconds();
    const double bytes = std::round(seconds * MusicBytesPerSecond);
    if (seconds >= 0.0 && bytes < CurrentShow().credits.end) {
        StartPosition = static_cast<uint64_t>(bytes);
    } else if (seconds != -1.0) {
        emscripten_log(EM_LOG_WARN, "dwip-this: the address's t= is not a moment of the show; it starts at its start");
    }
    char commandLine[] = "";
    const int status = WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWNORMAL);
    WebProgramEnded(status);
    return status;
}
