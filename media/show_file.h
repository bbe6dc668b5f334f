// Show files: a show written as TOML, read into the show model with every
// problem placed at its line and column, and the model written back out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "media/show.h"

// A file larger than this is refused before it is parsed.
inline constexpr size_t LargestShowFile = 1024 * 1024;

struct ShowPlace {
    int line = 1;
    int column = 1;
};

struct ShowProblem {
    ShowPlace place;
    std::string message;
};

// A moment the show names, with what it is (for a message).
struct ShowMoment {
    double bytes;
    ShowPlace place;
    std::string what;
};

struct ShowReading {
    Show show;
    std::vector<ShowProblem> problems;  // in the order of the file
    // Where the file names the music, each picture (its first mention), and
    // each moment (bytes of music), for the checks of the files themselves.
    ShowPlace musicPlace;
    std::vector<ShowPlace> picturePlaces;
    std::vector<bool> picturesKept;  // named by the built-in show, not the file
    std::vector<ShowMoment> moments;
};

// Reads a show from its text; the files it names are relative to `folder`.
// Keys it leaves out keep the built-in show's values.
ShowReading ReadShowText(std::string_view text, const std::string& folder);
// The same for a file, which is refused when it cannot be read or is larger
// than LargestShowFile.
ShowReading ReadShowFile(const std::string& path);

// The show as a file that reads back as the same show.
std::string ShowText(const Show& show);

// Text as a TOML basic string: quoted, with backslashes, quotes and control
// characters escaped.
std::string Quoted(std::string_view text);

// A music time as a show file writes it: "m:ss.s", as precise as it needs.
std::string FormatShowTime(double bytes);
// Reads a time written as seconds ("83.5") or minutes and seconds
// ("1:23.5") into bytes of music; false when it does not parse.
bool ParseShowTime(std::string_view text, double* bytes);

// Problems in the order of the file: by line, then column.
void SortByPlace(std::vector<ShowProblem>* problems);

// "FILE:LINE:COLUMN: what is wrong".
std::string FormatProblem(const std::string& file, const ShowProblem& problem);
