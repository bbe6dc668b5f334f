// A show checked whole before it plays: the file itself, then every file it
// names and every moment against the music's length. What the player, the
// capture and --check share.
#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "base/file_stamp.h"
#include "show/show_file.h"

struct CheckedShow {
    ShowReading reading;
    std::string file;             // the show file, as given
    double musicSeconds = -1.0;   // -1: not measured
    // Each file read (the show file, the music, every picture) as it stood
    // just before it was read.
    FileStamps stamps;
    // Given up between two files, as the program stops: incomplete.
    bool cancelled = false;
    // Every problem as "FILE:LINE:COLUMN: what is wrong".
    std::vector<std::string> Messages() const;
    // What is not wrong but drawn otherwise than written (a character the
    // font lacks), in the same form.
    std::vector<std::string> notes;
};

// Reads the show file at `path` and checks every file it names.
CheckedShow CheckShowFile(const std::string& path);
// The same, given up before the next file it names once `cancel` is set.
CheckedShow CheckShowFile(const std::string& path, const std::atomic<bool>& cancel);
// The same for `text`, as it would be were it written at `path`.
CheckedShow CheckShowText(const std::string& text, const std::string& path);

// A reading of `path` during which no file it read changed: the stamps
// taken before each file was read are taken again after the reading, and
// the file read again (a few times at most) while they differ. A file still
// changing after that keeps the stamps from before, so the next look at the
// files reads it again. A cancelled reading is not made again. `read` and
// `stamp` are there for the tests.
CheckedShow ReadShowSteadily(const std::string& path,
                             const std::function<CheckedShow(const std::string&)>& read =
                                 static_cast<CheckedShow (*)(const std::string&)>(CheckShowFile),
                             const std::function<FileStamp(const std::string&)>& stamp = StampOfFile);

// "N pictures, M photo rows, K slides, ends at m:ss.s; music m:ss.s".
std::string ShowSummary(const CheckedShow& checked);

// The show for the player and the capture: the file at `path` when one is
// given, else show.toml in the working directory when there is one, else the
// built-in show. A show with problems is not made current: false, with every
// problem on standard error and the first in `firstProblem`.
bool UseShow(const std::string& path, std::string* firstProblem);
// The show file UseShow made current, as given; "" for the built-in show.
extern std::string ShowFileInUse;
// Its files as UseShow read them, for a watch that starts later.
extern FileStamps ShowStampsInUse;
