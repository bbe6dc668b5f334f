/*
 * Turns the arguments into either an exit status or the settings that playing needs.
 * AnswerCommandLine goes through them once, left to right: a request that stands alone prints its
 * answer and returns at once, while options for playing are only gathered in local variables.
 * After the loop the show is put in use first, since the data folder lookup and the check of the
 * start time both ask CurrentShow. StartPosition and FullscreenMode are set last, so a refused
 * command line leaves them as they were.
 */
#include "app/command_line.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/preview.h"
#include "app/render_window.h"
#include "base/log.h"
#include "show/data_folder.h"
#include "show/show_check.h"
#include "show/show_file.h"

namespace {

// Passed to fputs or as a %s argument, not as a format itself, so a percent sign added here needs
// no escaping. --help sends it to standard output, Refuse to standard error.
const char* const Usage =
    "Usage: dwip-this [--show FILE | FILE] [--start TIME] [--windowed | --fullscreen]\n"
    "  or:  dwip-this --check FILE | --files [FILE] | --print-show | --help | --version\n"
    "Plays the presentation: for about two and a half minutes, a logo rising with\n"
    "its music, a main section with the lyrics and a run of photographs, and the\n"
    "credits, all timed by the music. It opens an 800 x 600 window (a show with an\n"
    "aspect of its own, such as 16:9, opens 720 pixels high), full screen when the\n"
    "screen offers that mode (it asks otherwise). It ends by itself; Escape or\n"
    "closing the window ends it earlier.\n"
    "\n"
    "While it plays: Space pauses and resumes; Left and Right go 5 s back or on\n"
    "(with Shift, 1 s); while paused, comma and period step one frame (1/60 s);\n"
    "Home goes to the start; R reads the show file again (it is also read again\n"
    "whenever it or a file it names changes).\n"
    "\n"
    "The show played is the one in FILE (--show), else show.toml in the working\n"
    "directory, else the built-in one, whose music and pictures come from a data/\n"
    "folder: the one in the working directory, else the one beside the program,\n"
    "else the installed one (share/dwip-this/data), else one in the XDG data\n"
    "folders (dwip-this/data).\n"
    "\n"
    "  --show FILE   play the show in FILE (TOML; its files are found relative to it);\n"
    "                FILE alone does the same (a show opened with the program)\n"
    "  --start TIME  start at TIME of the music (seconds, or minutes:seconds as in\n"
    "                1:23.5), as if the show had played up to there\n"
    "  --windowed    play in a window, without asking for full screen\n"
    "  --fullscreen  play full screen (the default; asks when the screen cannot)\n"
    "  --check FILE  check the show in FILE and every file it names; print each\n"
    "                problem as FILE:LINE:COLUMN: what is wrong (status 1), or a\n"
    "                summary (status 0)\n"
    "  --files [FILE]  check the show in FILE and print the files it names, one a\n"
    "                line, as the show names them (relative to its folder); without\n"
    "                FILE, those of the built-in show (relative to data/'s parent)\n"
    "  --print-show  print the built-in show as a show file to start from\n"
    "  --help        print this text and end\n"
    "  --version     print the version and end\n";

// Status 2 keeps a wrong command line apart from a show with problems, which ends with 1. The
// caller returns this value directly, so arguments after the first fault are not looked at.
int Refuse(const std::string& why) {
    LogError(why);
    std::fprintf(stderr, "\n%s", Usage);
    return 2;
}

// With a problem found, the notes and the summary are left out: one message ends in "1 problem",
// three in "3 problems", both with status 1.
int Check(const std::string& file) {
    const CheckedShow checked = CheckShowFile(file);
    const std::vector<std::string> messages = checked.Messages();
    for (const std::string& message : messages) {
        std::printf("%s\n", Printable(message).c_str());
    }
    if (!messages.empty()) {
        std::printf("%zu problem%s\n", messages.size(), messages.size() == 1 ? "" : "s");
        return 1;
    }
    for (const std::string& note : checked.notes) {
        std::printf("%s\n", Printable(note).c_str());
    }
    std::printf("%s\n", Printable(ShowSummary(checked)).c_str());
    return 0;
}

// What a publisher copies beside the show: each file once, in the order named.
int ListFiles(const Show& show) {
    std::vector<std::string> files{show.music};
    // The font is optional: a show that names none must not yield a blank line in the list.
    if (!show.font.empty()) {
        files.push_back(show.font);
    }
    for (const ShowPicture& picture : show.pictures) {
        files.push_back(picture.file);
    }
    // A name is printed where it first occurs: the search covers only the entries before i, and
    // reaching position i means none of them matched. For {a, b, a} the search at i = 2 stops at
    // 0, so the second a is skipped.
    for (size_t i = 0; i < files.size(); ++i) {
        if (std::find(files.begin(), files.begin() + static_cast<std::ptrdiff_t>(i), files[i]) ==
            files.begin() + static_cast<std::ptrdiff_t>(i)) {
            std::printf("%s\n", Printable(files[i]).c_str());
        }
    }
    return 0;
}

// Problems go out through LogBare instead of printf, and no file is listed then, so the caller
// gets either the whole list or status 1.
int ListFiles(const std::string& file) {
    const CheckedShow checked = CheckShowFile(file);
    const std::vector<std::string> messages = checked.Messages();
    if (!messages.empty()) {
        for (const std::string& message : messages) {
            LogBare(message);
        }
        return 1;
    }
    return ListFiles(checked.reading.show);
}

}  // namespace

int AnswerCommandLine(int argc, char** argv) {
    std::string show;
    // The flags are needed beside the values: --start 0 leaves start as it was, yet a second
    // --start must still be refused.
    bool showGiven = false;
    MusicTime start;
    bool startGiven = false;
    std::string screen;  // the --windowed or --fullscreen given
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // argc counts the program's name too, so 2 means a single argument. In company, --help,
        // --version and --print-show match no case and end as unknown arguments.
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
        if (arg == "--files" && alone) {
            return ListFiles(BuiltInShow());
        }
        // Requiring i == 1 makes argv[2] the file. For "--windowed --files" argc is 3 as well, but
        // i is 2, and without this test --files would be taken as its own file name.
        if (arg == "--files" && argc == 3 && i == 1) {
            return ListFiles(argv[2]);
        }
        if (arg == "--files") {
            return Refuse("--files [FILE] goes alone");
        }
        if (arg == "--check" && argc == 3 && i == 1) {
            return Check(argv[2]);
        }
        if (arg == "--check") {
            return Refuse(argc == 2 ? "--check needs a show file" : "--check FILE goes alone");
        }
        if (arg == "--show" || arg == "--start") {
            if (i + 1 >= argc) {
                return Refuse(arg == "--show" ? "--show needs a show file" : "--start needs a time");
            }
            // A reference, so that one test and one assignment serve both options. A file named
            // alone sets showGiven too, so a --show after it is refused.
            bool& given = arg == "--show" ? showGiven : startGiven;
            if (given) {
                return Refuse(arg + " is given twice");
            }
            given = true;
            // The next argument is taken whatever it looks like: "--show --windowed" asks for a
            // file called --windowed. Advancing i keeps the loop from reading the value as an
            // option.
            const std::string value = argv[++i];
            if (arg == "--show") {
                show = value;
            } else if (!ParseMusicTime(value, &start)) {
                return Refuse("--start " + value + ": not a time (seconds, or minutes:seconds as in 1:23.5)");
            }
            continue;
        }
        if (arg == "--windowed" || arg == "--fullscreen") {
            if (!screen.empty()) {
                // screen holds the option as it was written, so comparing it with arg tells a
                // repeated option from two that contradict each other.
                return Refuse(screen == arg ? arg + " is given twice" : "--windowed and --fullscreen go apart");
            }
            screen = arg;
            continue;
        }
        // A show file named alone, as a file manager or a drop on the
        // program passes it.
        if (!arg.empty() && arg[0] != '-') {
            if (showGiven) {
                return Refuse("one show at a time: " + show + " and " + arg);
            }
            showGiven = true;
            show = arg;
            continue;
        }
        // An empty argument ends here too, since the test above reads arg[0] only when there is
        // one.
        return Refuse("unknown argument '" + arg + "'");
    }
    std::string problem;
    if (!UseShow(show, &problem)) {
        MessageBoxA(nullptr, problem.c_str(), "ERROR", MB_OK | MB_ICONEXCLAMATION);
        return 1;
    }
    if (CurrentShow().folder.empty()) {
        FindDataFolder();  // the built-in show's files
    }
    // The end is known only once the show is in use, so this check cannot sit in the loop. The end
    // itself is refused: with credits ending at 150 s, 149.9 s passes and 150 s does not.
    if (start >= CurrentShow().credits.end) {
        return Refuse("--start " + FormatMusicTime(start) + " is at or past the end of the show (" +
                      FormatMusicTime(CurrentShow().credits.end) + ")");
    }
    StartPosition = start;
    // With neither option given, screen is empty and the show starts full screen; --fullscreen
    // only spells out that default.
    FullscreenMode = screen != "--windowed";
    return -1;
}
