#include "app/command_line.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "media/data_folder.h"
#include "media/show_check.h"
#include "media/show_file.h"

namespace {

const char* const Usage =
    "Usage: dwip-this [--show FILE]\n"
    "  or:  dwip-this --check FILE | --print-show | --help | --version\n"
    "Plays the presentation: for about two and a half minutes, a logo rising with\n"
    "its music, a main section with the lyrics and a run of photographs, and the\n"
    "credits, all timed by the music. It opens an 800 x 600 window, full screen when\n"
    "the screen offers that mode (it asks otherwise). It ends by itself; Escape or\n"
    "closing the window ends it earlier.\n"
    "\n"
    "The show played is the one in FILE (--show), else show.toml in the working\n"
    "directory, else the built-in one, whose music and pictures come from a data/\n"
    "folder: the one in the working directory, else the one beside the program,\n"
    "else the installed one (share/dwip-this/data), else one in the XDG data\n"
    "folders (dwip-this/data).\n"
    "\n"
    "  --show FILE   play the show in FILE (TOML; its files are found relative to it)\n"
    "  --check FILE  check the show in FILE and every file it names; print each\n"
    "                problem as FILE:LINE:COLUMN: what is wrong (status 1), or a\n"
    "                summary (status 0)\n"
    "  --print-show  print the built-in show as a show file to start from\n"
    "  --help        print this text and end\n"
    "  --version     print the version and end\n";

int Refuse(const std::string& why) {
    std::fprintf(stderr, "dwip-this: %s\n\n%s", why.c_str(), Usage);
    return 2;
}

int Check(const std::string& file) {
    const CheckedShow checked = CheckShowFile(file);
    const std::vector<std::string> messages = checked.Messages();
    for (const std::string& message : messages) {
        std::printf("%s\n", message.c_str());
    }
    if (!messages.empty()) {
        std::printf("%zu problem%s\n", messages.size(), messages.size() == 1 ? "" : "s");
        return 1;
    }
    std::printf("%s\n", ShowSummary(checked).c_str());
    return 0;
}

}  // namespace

int AnswerCommandLine(int argc, char** argv) {
    std::string show;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool alone = argc == 2;
        if (arg == "--help" && alone) {
            std::fputs(Usage, stdout);
            return 0;
        }
        if (arg == "--version" && alone) {
            std::printf("dwip-this %s\n", DWIP_THIS_VERSION);
            return 0;
        }
        if (arg == "--print-show" && alone) {
            std::fputs(ShowText(BuiltInShow()).c_str(), stdout);
            return 0;
        }
        if ((arg == "--check" || arg == "--show") && argc == 3 && i == 1) {
            if (arg == "--check") {
                return Check(argv[2]);
            }
            show = argv[2];
            break;
        }
        if (arg == "--check" || arg == "--show") {
            return Refuse(argc == 2 ? arg + " needs a show file" : arg + " FILE goes alone");
        }
        return Refuse("unknown argument '" + arg + "'");
    }
    std::string problem;
    if (!UseShow(show, &problem)) {
        MessageBoxA(nullptr, problem.c_str(), "ERROR", MB_OK | MB_ICONEXCLAMATION);
        return 1;
    }
    if (CurrentShow().folder.empty()) {
        FindDataFolder("dwip-this");  // the built-in show's files
    }
    return -1;
}
