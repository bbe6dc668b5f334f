#include "fit/refit.h"

#include <cmath>
#include <cstdio>
#include <regex>

#include "fit/fitted_show.h"
#include "media/music_bytes.h"
#include "media/show.h"
#include "media/show_file.h"

namespace {

// key = value  # comment
const std::regex Assignment(R"(^(\s*)([A-Za-z_]+)(\s*=\s*)("[^"]*"|[0-9.:]+)(\s*)(#.*)?$)");
const std::regex BeatNamed(R"(beat (-?[0-9]+)(, bar -?[0-9]+(\.[0-9]+)?)?)");

std::string Seconds(double value) {
    char text[32];
    // Less than a millisecond is no move, whichever its sign.
    std::snprintf(text, sizeof text, "%+.3f s", std::abs(value) < 0.0005 ? 0.0 : value);
    return text;
}

}  // namespace

RefitShow Refit(std::string_view text, const BeatGrid& grid, double musicSeconds, const std::string& musicNamed,
                const std::string& header) {
    RefitShow result;
    const double end = std::floor(musicSeconds * 1000.0 - 1.0) / 1000.0;
    std::string out;
    bool inTable = false;
    bool inLogo = false;
    bool headerDone = false;
    double freeze = -1.0;
    size_t lineNumber = 0;
    size_t from = 0;
    while (from <= text.size()) {
        size_t to = text.find('\n', from);
        const bool lastLine = to == std::string_view::npos;
        std::string line(text.substr(from, lastLine ? std::string_view::npos : to - from));
        from = lastLine ? text.size() + 1 : to + 1;
        if (lastLine && line.empty()) {
            break;
        }
        ++lineNumber;
        const auto emit = [&](const std::string& written) { out += written + (lastLine ? "" : "\n"); };

        // The fitter's own first comment names the music: it names the new one.
        if (!headerDone && line.rfind("# Fitted by dwip-fit", 0) == 0) {
            headerDone = true;
            emit(header);
            continue;
        }
        if (!line.empty() && line.find_first_not_of(" \t") != std::string::npos &&
            line[line.find_first_not_of(" \t")] == '[') {
            inTable = true;
            inLogo = line.find("[logo]") != std::string::npos;
        }
        std::smatch parts;
        if (!std::regex_match(line, parts, Assignment)) {
            emit(line);
            continue;
        }
        const std::string key = parts[2];
        const std::string comment = parts[6];
        std::string value = parts[4];
        if (!inTable && key == "music") {
            emit(parts[1].str() + key + parts[3].str() + Quoted(musicNamed) + parts[5].str() + comment);
            continue;
        }
        if (inLogo && key == "rise_divisor" && comment.find("risen by the freeze") != std::string::npos && freeze > 0.0) {
            char divisor[32];
            std::snprintf(divisor, sizeof divisor, "%.6g", RiseDivisor(freeze));
            emit(parts[1].str() + key + parts[3].str() + divisor + parts[5].str() + comment);
            continue;
        }
        if (!value.empty() && value.front() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        double bytes = 0.0;
        if (!ParseShowTime(value, &bytes)) {
            emit(line);
            continue;
        }
        const double before = bytes / MusicBytesPerSecond;
        std::smatch beat;
        double after = 0.0;
        std::string newComment = comment;
        if (std::regex_search(comment, beat, BeatNamed)) {
            const int number = std::stoi(beat[1]);
            const long index = grid.IndexOf(number);
            if (index < 0 || grid.beats[static_cast<size_t>(index)] > end) {
                const int lastNumber = grid.beats.empty() ? 0 : grid.Number(grid.beats.size() - 1);
                result.problems.push_back("line " + std::to_string(lineNumber) + ": beat " + std::to_string(number) +
                                          " is not in the new music, whose beats run from beat " +
                                          std::to_string(grid.firstNumber) + " to beat " + std::to_string(lastNumber));
                emit(line);
                continue;
            }
            after = grid.beats[static_cast<size_t>(index)];
            newComment = comment.substr(0, static_cast<size_t>(beat.position(0))) +
                         BeatComment(grid, static_cast<size_t>(index)) +
                         comment.substr(static_cast<size_t>(beat.position(0) + beat.length(0)));
        } else if (comment.find("the music's end") != std::string::npos) {
            after = end;
        } else {
            ++result.kept;
            emit(line);
            continue;
        }
        if (inLogo && key == "freeze") {
            freeze = after;
        }
        const std::string written = ShowTimeOf(after);
        emit(parts[1].str() + key + parts[3].str() + written + parts[5].str() + newComment);
        result.moved.push_back("line " + std::to_string(lineNumber) + ": " + key + " " +
                               ClockTime(before) + " -> " +
                               written.substr(1, written.size() - 2) + " (" + Seconds(after - before) + ")" +
                               (newComment.size() > 2 ? ", " + newComment.substr(newComment.find('#') + 2) : ""));
    }
    result.text = out;
    return result;
}
