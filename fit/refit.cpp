#include "fit/refit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "base/music_time.h"
#include "fit/fitted_show.h"
#include "show/show.h"
#include "show/show_file.h"
#include "show/show_schema.h"

namespace {

std::string Seconds(double value) {
    char text[32];
    // Less than a millisecond is no move, whichever its sign.
    std::snprintf(text, sizeof text, "%+.3f s", std::abs(value) < 0.0005 ? 0.0 : value);
    return text;
}

// The file's lines, each with its own ending ("\n", "\r\n" or none).
struct Line {
    std::string text;
    std::string ending;
};

std::vector<Line> Lines(std::string_view text) {
    std::vector<Line> lines;
    size_t from = 0;
    while (from < text.size()) {
        const size_t newline = text.find('\n', from);
        std::string_view line = text.substr(from, newline == std::string_view::npos ? std::string_view::npos
                                                                                    : newline - from);
        std::string ending = newline == std::string_view::npos ? "" : "\n";
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
            ending = "\r" + ending;
        }
        lines.push_back({std::string(line), ending});
        from = newline == std::string_view::npos ? text.size() : newline + 1;
    }
    return lines;
}

// The byte where a column (characters from 1) of a UTF-8 line starts.
size_t ByteOfColumn(const std::string& line, int column) {
    size_t byte = 0;
    for (int c = 1; c < column && byte < line.size(); ++c) {
        ++byte;
        while (byte < line.size() && (static_cast<unsigned char>(line[byte]) & 0xC0) == 0x80) {
            ++byte;
        }
    }
    return byte;
}

// "beat N" in a comment: where it stands and its number. False when there
// is none, or its number is not one a song can have.
bool BeatNamed(const std::string& comment, size_t* at, size_t* length, long* number) {
    for (size_t found = comment.find("beat "); found != std::string::npos; found = comment.find("beat ", found + 1)) {
        size_t i = found + 5;
        const bool negative = i < comment.size() && comment[i] == '-';
        i += negative ? 1 : 0;
        const size_t digits = i;
        long value = 0;
        while (i < comment.size() && comment[i] >= '0' && comment[i] <= '9' && i - digits < 7) {
            value = value * 10 + (comment[i] - '0');
            ++i;
        }
        if (i == digits || (i < comment.size() && comment[i] >= '0' && comment[i] <= '9')) {
            continue;  // no digits, or more than a song has beats
        }
        // The bar that follows ("beat 64, bar 17.2") is renumbered with it.
        size_t end = i;
        if (comment.compare(end, 6, ", bar ") == 0) {
            size_t j = end + 6;
            j += j < comment.size() && comment[j] == '-' ? 1 : 0;
            const size_t barDigits = j;
            while (j < comment.size() && ((comment[j] >= '0' && comment[j] <= '9') || comment[j] == '.')) {
                ++j;
            }
            end = j > barDigits ? j : end;
        }
        *at = found;
        *length = end - found;
        *number = negative ? -value : value;
        return true;
    }
    return false;
}

// The photos' beats spread over the new music, the logo's kept, when the
// show would not fit it (a beat it names is not there) or would leave it
// mostly to the credits (they would run more than twice as long, and ten
// seconds longer, than they did): each beat after the logo's end keeps its
// share of the way to the last beat, which goes where the credits keep their
// length. Empty when nothing is spread, or when the new music has too few
// beats for the show's moments (then a problem says so).
std::map<long, long> Spread(const ShowReading& reading, const BeatGrid& grid, double end, const std::set<long>& named,
                            long logoEnd, double lastAt, bool missing, RefitShow* result) {
    const long last = named.empty() ? -1 : *named.rbegin();
    std::map<long, long> spread;
    if (logoEnd < 0 || last <= logoEnd || grid.beats.empty()) {
        return spread;
    }
    const double credits = std::max(0.0, reading.show.credits.end.seconds() - lastAt);
    const long lastIndex = grid.IndexOf(static_cast<int>(last));
    const bool longer = !missing && lastIndex >= 0 &&
                        end - grid.beats[static_cast<size_t>(lastIndex)] > std::max(2.0 * credits, credits + 10.0);
    if (!missing && !longer) {
        return spread;
    }
    // The new last beat: the last one the credits' length still follows.
    long target = -1;
    for (size_t i = 0; i < grid.beats.size() && grid.beats[i] <= end - credits; ++i) {
        target = grid.Number(i);
    }
    if (target <= logoEnd) {
        result->problems.push_back("the new music has no room for the photos after the logo's end (beat " +
                                   std::to_string(logoEnd) + ")");
        return {};
    }
    // Moments on downbeats stay on downbeats where the new music's bars are
    // clear and there are bars enough for them; else each goes to its beat.
    const long bar = grid.meterClear ? grid.beatsPerBar : 0;
    const bool onBars = bar > 0 && logoEnd % bar == 0 && (target - logoEnd) / bar > 0 &&
                        std::all_of(named.begin(), named.end(), [&](long n) { return n <= logoEnd || n % bar == 0; });
    // Each beat after the logo's end at its share of the way, in whole
    // units of `unit` beats; empty, with the two beats named, where two
    // would fall together.
    long clashFrom = 0, clashTo = 0;
    const auto spreadIn = [&](long unit) {
        const long units = (target - logoEnd) / unit;
        std::map<long, long> placed;
        long before = logoEnd;
        for (const long n : named) {
            if (n <= logoEnd) {
                continue;
            }
            placed[n] = logoEnd + unit * std::lround(static_cast<double>(n - logoEnd) * static_cast<double>(units) /
                                                     static_cast<double>(last - logoEnd));
            if (placed[n] <= (before == logoEnd ? logoEnd : placed.at(before))) {
                clashFrom = before;
                clashTo = n;
                return std::map<long, long>{};
            }
            before = n;
        }
        return placed;
    };
    spread = onBars ? spreadIn(bar) : std::map<long, long>{};
    if (spread.empty()) {
        spread = spreadIn(1);
    }
    if (spread.empty()) {
        result->problems.push_back("the new music has too few beats for the show's moments: beats " +
                                   std::to_string(clashFrom) + " and " + std::to_string(clashTo) +
                                   " would fall together");
        return {};
    }
    target = spread.rbegin()->second;
    result->spread = "the photos' beats " + std::to_string(logoEnd) + " to " + std::to_string(last) +
                     " spread over beats " + std::to_string(logoEnd) + " to " + std::to_string(target) +
                     (missing ? ", so that they fit the shorter music" : ", so that they fill the longer music");
    return spread;
}

// Whole bars to move every beat the show names by, so that the logo's end
// comes no earlier in the new music than a fit puts it (LogoSeconds in, or
// the old show's own end where the maker made the opening shorter): music
// that starts on its first downbeat would otherwise have no opening at all.
long OpeningShift(const ShowReading& reading, const BeatGrid& grid, long logoEnd, RefitShow* result) {
    if (logoEnd < 0) {
        return 0;
    }
    // A beat found a hair before the mark is on it, as the fit takes it.
    const double wanted = std::min(LogoSeconds, reading.show.logo.end.seconds()) - 0.02;
    const long bar = grid.meterClear ? grid.beatsPerBar : 4;
    const long first = grid.IndexOf(static_cast<int>(logoEnd));
    const long beats = static_cast<long>(grid.beats.size());
    long moved = first;
    while (moved >= 0 && moved < beats && grid.beats[static_cast<size_t>(moved)] < wanted) {
        moved += bar;
    }
    if (moved == first || moved >= beats) {
        return 0;
    }
    const long bars = (moved - first) / bar;
    result->opening = "the logo's end, beat " + std::to_string(logoEnd) + ", comes at " +
                      ClockTime(grid.beats[static_cast<size_t>(first)]) + " in the new music: every beat named moves " +
                      std::to_string(bars) + (bars == 1 ? " bar" : " bars") +
                      " later, so that the opening lasts until " + ClockTime(grid.beats[static_cast<size_t>(moved)]);
    return moved - first;
}

}  // namespace

RefitShow Refit(std::string_view text, const BeatGrid& grid, double musicSeconds, const std::string& musicNamed,
                const std::string& header) {
    RefitShow result;
    const ShowReading reading = ReadShowText(text, ".");
    if (!reading.problems.empty()) {
        for (const ShowProblem& problem : reading.problems) {
            result.problems.push_back(FormatProblem("", problem).substr(1));
        }
        result.unreadable = true;
        return result;
    }
    const double end = std::floor(musicSeconds * 1000.0 - 1.0) / 1000.0;
    std::vector<Line> lines = Lines(text);
    // New values by line, right to left, so that earlier columns stay put.
    std::map<int, std::map<size_t, std::pair<size_t, std::string>>, std::greater<>> edits;
    const auto replace = [&](const ShowValue& value, const std::string& written) {
        const std::string& line = lines[static_cast<size_t>(value.place.line - 1)].text;
        const size_t from = ByteOfColumn(line, value.place.column);
        edits[value.place.line][from] = {ByteOfColumn(line, value.endColumn) - from, written};
    };
    const auto commentOf = [&](const ShowValue& value, size_t* at) {
        const std::string& line = lines[static_cast<size_t>(value.place.line - 1)].text;
        const size_t hash = line.find('#', ByteOfColumn(line, value.endColumn));
        *at = hash;
        return hash == std::string::npos ? std::string() : line.substr(hash);
    };

    // The beats the show names (moved with the opening), and where the logo
    // ends and the last of them stands.
    long logoEnd = -1;
    std::map<long, double> namedAt;  // each beat named, and its moment in the old show
    for (const ShowValue& value : reading.values) {
        size_t from = 0;
        size_t length = 0;
        long number = 0;
        size_t hash = 0;
        if (value.key->type != KeyType::Time || !BeatNamed(commentOf(value, &hash), &from, &length, &number)) {
            continue;
        }
        if (value.key->table == ShowTable::Logo && std::string_view(value.key->name) == "end") {
            logoEnd = number;
        }
        namedAt[number] = value.key->time(const_cast<Show&>(reading.show), value.row)->seconds();
    }
    const long shift = OpeningShift(reading, grid, logoEnd, &result);
    logoEnd += logoEnd >= 0 ? shift : 0;
    std::set<long> named;
    bool missing = false;
    for (const auto& [number, seconds] : namedAt) {
        named.insert(number + shift);
        const long index = grid.IndexOf(static_cast<int>(number + shift));
        missing = missing || index < 0 || grid.beats[static_cast<size_t>(index)] > end;
    }
    const double lastAt = namedAt.empty() ? 0.0 : namedAt.rbegin()->second;
    const std::map<long, long> spread = Spread(reading, grid, end, named, logoEnd, lastAt, missing, &result);

    double freeze = -1.0;
    const ShowValue* riseDivisor = nullptr;
    for (const ShowValue& value : reading.values) {
        const ShowKey& key = *value.key;
        if (key.table == ShowTable::Top && std::string_view(key.name) == "music") {
            replace(value, Quoted(musicNamed));
            continue;
        }
        size_t hash = 0;
        const std::string comment = commentOf(value, &hash);
        if (key.table == ShowTable::Logo && std::string_view(key.name) == "rise_divisor" &&
            comment.find("risen by the freeze") != std::string::npos) {
            riseDivisor = &value;
            continue;
        }
        if (key.type != KeyType::Time) {
            continue;
        }
        const double before = key.time(const_cast<Show&>(reading.show), value.row)->seconds();
        size_t at = 0;
        size_t length = 0;
        long number = 0;
        double after = 0.0;
        std::string newComment = comment;
        const std::string lineName = "line " + std::to_string(value.place.line) + ": ";
        if (BeatNamed(comment, &at, &length, &number)) {
            number += shift;
            const auto moved = spread.find(number);
            number = moved == spread.end() ? number : moved->second;
            const long index = grid.IndexOf(static_cast<int>(number));
            if (index < 0 || grid.beats[static_cast<size_t>(index)] > end) {
                const int lastNumber = grid.beats.empty() ? 0 : grid.Number(grid.beats.size() - 1);
                result.problems.push_back(lineName + "beat " + std::to_string(number) +
                                          " is not in the new music, whose beats run from beat " +
                                          std::to_string(grid.firstNumber) + " to beat " + std::to_string(lastNumber));
                continue;
            }
            after = grid.beats[static_cast<size_t>(index)];
            newComment = comment.substr(0, at) + BeatComment(grid, static_cast<size_t>(index)) +
                         comment.substr(at + length);
        } else if (comment.find("the music's end") != std::string::npos) {
            after = end;
        } else {
            ++result.kept;
            continue;
        }
        if (key.table == ShowTable::Logo && std::string_view(key.name) == "freeze") {
            freeze = after;
        }
        const std::string written = ShowTimeOf(after);
        replace(value, written);
        if (newComment != comment) {
            std::string& line = lines[static_cast<size_t>(value.place.line - 1)].text;
            line = line.substr(0, hash) + newComment;
        }
        result.moved.push_back(lineName + key.name + " " + ClockTime(before) + " -> " +
                               written.substr(1, written.size() - 2) + " (" + Seconds(after - before) + ")" +
                               (newComment.size() > 2 ? ", " + newComment.substr(2) : ""));
    }
    if (riseDivisor && freeze > 0.0) {
        char divisor[32];
        std::snprintf(divisor, sizeof divisor, "%.6g", RiseDivisor(freeze));
        replace(*riseDivisor, divisor);
    }
    for (const auto& [line, changes] : edits) {
        std::string& written = lines[static_cast<size_t>(line - 1)].text;
        for (const auto& [from, change] : changes) {
            written.replace(from, change.first, change.second);
        }
    }
    // The fitter's own first comment names the music: it names the new one.
    if (!lines.empty() && lines.front().text.rfind("# Fitted by dwip-fit", 0) == 0) {
        lines.front().text = header;
    }
    for (const Line& line : lines) {
        result.text += line.text + line.ending;
    }
    return result;
}
