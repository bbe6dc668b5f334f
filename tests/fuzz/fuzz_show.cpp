// libFuzzer target: a show file read, as the player, the capture and
// --check read one, and written back out when it reads without problems.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "show/show_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ShowReading reading = ReadShowText(text, "/nonexistent");
    if (reading.problems.empty()) {
        // What reads cleanly writes out as a show that reads the same.
        const ShowReading again = ReadShowText(ShowText(reading.show), "/nonexistent");
        if (!again.problems.empty() || again.show.main.photos.size() != reading.show.main.photos.size()) {
            __builtin_trap();
        }
    }
    for (const ShowProblem& problem : reading.problems) {
        (void)FormatProblem("show.toml", problem);
    }
    return 0;
}
