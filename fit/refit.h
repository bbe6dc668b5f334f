// A fitted show moved to other music: every moment whose comment names its
// beat goes to the same beat of the new music (the photos' beats spread
// over it when they would not fit it or would leave most of it to the
// credits), the music's end to the new end; everything else in the file
// stays as the maker left it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "fit/beat_grid.h"

struct RefitShow {
    std::string text;
    std::vector<std::string> moved;     // "line 23: from 0:31.875 -> 0:27.321 (-4.554 s), beat 64, bar 17"
    // "line 40: beat 212 is not in the new music, ...", or when the show is
    // unreadable its own problems as "LINE:COLUMN: what is wrong".
    std::vector<std::string> problems;
    size_t kept = 0;                    // moments without a beat, left where they were
    // What was spread, when the show did not fit the new music or would have
    // left most of it to the credits; "" when every beat stayed its own.
    std::string spread;
    // Where the logo's end would come earlier in the new music than the
    // opening may be short, what moved every beat by whole bars; "" else.
    std::string opening;
    bool unreadable = false;            // the show itself has problems: nothing is moved
};

// `musicNamed` is the new music as the show names it.
RefitShow Refit(std::string_view text, const BeatGrid& grid, double musicSeconds, const std::string& musicNamed,
                const std::string& header);
