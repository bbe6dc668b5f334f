// Show files: a show written as TOML, read into the show model with every
// problem placed at its line and column, and the model written back out.
// Both follow the table of keys (show_schema.h).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "show/show.h"
#include "show/show_schema.h"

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
    MusicTime time;
    ShowPlace place;
    std::string what;
};

// A value written in the file: which key of which row, and where it stands
// (its first character, and the column just past its last, on its line).
struct ShowValue {
    const ShowKey* key;
    size_t row;
    ShowPlace place;
    int endColumn;
};

struct ShowReading {
    Show show;
    std::vector<ShowProblem> problems;  // in the order of the file
    // Where the file names the music, each picture (its first mention), and
    // each moment, for the checks of the files themselves.
    ShowPlace musicPlace;
    std::vector<ShowPlace> picturePlaces;
    std::vector<bool> picturesKept;  // named by the built-in show, not the file
    std::vector<ShowMoment> moments;
    // Every value the file writes, in the order of the file.
    std::vector<ShowValue> values;
};

// Reads a show from its text; the files it names are relative to `folder`.
// Keys it leaves out keep the built-in show's values.
ShowReading ReadShowText(std::string_view text, const std::string& folder);
// The same for a file, which is refused when it cannot be read or is larger
// than LargestShowFile.
ShowReading ReadShowFile(const std::string& path);
// The folder a show file's names are relative to: "." for a bare name.
std::string ShowFolder(const std::string& path);

// How a show is written out.
struct ShowWriting {
    // Comment lines at the top, each starting with "#".
    std::string header;
    // Every key (false: only those unlike their default, and those needed).
    bool everyKey = true;
    // Decimals of the times written (ExactDecimals: to the byte).
    int timeDecimals = ExactDecimals;
    // A comment after a key's value ("" for none): key, row.
    std::function<std::string(const ShowKey&, size_t)> comment;
};
std::string WriteShow(const Show& show, const ShowWriting& how);
// The show as a file that reads back as the same show.
std::string ShowText(const Show& show);

// Text as a TOML basic string: quoted, with backslashes, quotes and control
// characters escaped.
std::string Quoted(std::string_view text);

// Problems in the order of the file: by line, then column.
void SortByPlace(std::vector<ShowProblem>* problems);

// "FILE:LINE:COLUMN: what is wrong".
std::string FormatProblem(const std::string& file, const ShowProblem& problem);
