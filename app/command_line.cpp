#include "app/command_line.h"

#include <cstdio>
#include <cstring>

#include "media/data_folder.h"

namespace {

const char* const Usage =
    "Usage: dwip-this [--help | --version]\n"
    "Plays the presentation: for about two and a half minutes, a logo rising with\n"
    "its music, a main section with the lyrics and a run of photographs, and the\n"
    "credits, all timed by the music. It opens an 800 x 600 window, full screen when\n"
    "the screen offers that mode (it asks otherwise). It ends by itself; Escape or\n"
    "closing the window ends it earlier.\n"
    "\n"
    "The music and pictures come from a data/ folder: the one in the working\n"
    "directory, else the one beside the program, else the installed one\n"
    "(share/dwip-this/data), else one in the XDG data folders (dwip-this/data).\n"
    "\n"
    "  --help     print this text and end\n"
    "  --version  print the version and end\n";

}  // namespace

int AnswerCommandLine(int argc, char** argv) {
    if (argc > 1) {
        const char* first = argv[1];
        if (argc == 2 && std::strcmp(first, "--help") == 0) {
            std::fputs(Usage, stdout);
            return 0;
        }
        if (argc == 2 && std::strcmp(first, "--version") == 0) {
            std::printf("dwip-this %s\n", DWIP_THIS_VERSION);
            return 0;
        }
        if (argc == 2) {
            std::fprintf(stderr, "dwip-this: unknown argument '%s'\n\n%s", first, Usage);
        } else {
            std::fprintf(stderr, "dwip-this: one argument at most, %d given\n\n%s", argc - 1, Usage);
        }
        return 2;
    }
    FindDataFolder("dwip-this");
    return -1;
}
