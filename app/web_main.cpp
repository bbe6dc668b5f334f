// Start-up code: the page calls main, which calls WinMain as the C runtime
// does on Windows, and tells the page when the program is over (its exit
// status is what a process would have ended with).
#include <windows.h>

#include <emscripten.h>

#include <string>

#include "app/preview.h"
#include "base/log.h"
#include "base/music_time.h"
#include "show/show.h"

EM_JS(void, WebProgramEnded, (int status), { Module["page"].ended(status); });

// What the page's address asks to start at (#t=83.5 or #t=1:23.5), as
// written; "" for nothing, which the program's own time parser reads.
EM_JS(void, WebStartText, (char* out, int bytes), {
    const match = /(?:^#|&)t=([^&]*)/.exec(location.hash);
    let text = "";
    try {
        text = match ? decodeURIComponent(match[1]) || " " : "";
    } catch (e) {
        text = " ";
    }
    stringToUTF8(text, out, bytes);
});

int main() {
    char asked[256] = {};
    WebStartText(asked, sizeof asked);
    const std::string text = asked;
    MusicTime start;
    if (!text.empty() && ParseMusicTime(text, &start) && start < CurrentShow().credits.end) {
        StartPosition = start;
    } else if (!text.empty()) {
        LogWarning("the address's t= is not a moment of the show; it starts at its start");
    }
    char commandLine[] = "";
    const int status = WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWNORMAL);
    WebProgramEnded(status);
    return status;
}
