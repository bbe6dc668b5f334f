/*
 * Turns the command line into CaptureOptions and judges whether the output name suits what is to
 * be written. ParseCaptureOptions reads the arguments in one pass, then refuses combinations that
 * contradict each other, and last derives the mode from the options and the % patterns in the
 * name. SizeForShape and CheckOutputName rely on that mode, so they come after it.
 */
#include "capture/options.h"

#include <strings.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <regex>

#include "base/music_time.h"
#include "show/frame_shape.h"

namespace {

// The text lives in usage.txt, which tools/capture.sh prints too.
const char* const Usage =
#include "capture_usage.inc"
    ;

// Accepts a whole decimal number from low to high, both included. The end pointer rejects empty
// text and trailing characters such as "12x". errno is cleared beforehand because strtol sets it
// on overflow but does not reset it, and the range is checked before narrowing to int.
bool ParseInt(const char* text, int low, int high, int* value) {
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || parsed < low || parsed > high) {
        return false;
    }
    *value = static_cast<int>(parsed);
    return true;
}

// Music time as the show file writes it: seconds, or minutes and seconds.
bool ParseSeconds(const char* text, double* value) {
    MusicTime time;
    if (!ParseMusicTime(text, &time)) {
        return false;
    }
    *value = time.seconds();
    return true;
}

// The whole text must match, so "640x480" passes and "640x480p" does not. Five digits at most keep
// atoi within an int; it reads from the start of each group and stops at the first character that
// is no digit.
bool ParseSize(const char* text, int* width, int* height) {
    static const std::regex size("([0-9]{1,5})[xX]([0-9]{1,5})");
    std::cmatch match;
    if (!std::regex_match(text, match, size)) {
        return false;
    }
    *width = std::atoi(match[1].first);
    *height = std::atoi(match[2].first);
    return true;
}

// Ignores case, so "clip.MP4" ends with ".mp4". The length test keeps the pointer from starting
// before the text.
bool EndsWith(const std::string& text, const char* suffix) {
    const size_t n = std::strlen(suffix);
    return text.size() >= n && strcasecmp(text.c_str() + text.size() - n, suffix) == 0;
}

// One conversion of the form %d or %0Nd; any other % must be %%.
int CountFramePatterns(const std::string& name, bool* otherConversion) {
    // The alternatives are tried in order: an escaped percent sign, a frame number, any other
    // character, and a % that ends the name. "shot_%05d.png" holds one pattern, while
    // "shot_%s.png" holds none and sets otherConversion.
    static const std::regex conversion("%(%|0?[0-9]{0,2}d|.|$)");
    int patterns = 0;
    *otherConversion = false;
    // Each search resumes after the previous match, so "%%d" is an escaped percent sign and a
    // plain d, not a pattern.
    for (auto it = std::sregex_iterator(name.begin(), name.end(), conversion); it != std::sregex_iterator(); ++it) {
        const std::string found = it->str();
        if (found == "%%") {
            continue;
        }
        if (found.back() == 'd') {
            ++patterns;
        } else {
            *otherConversion = true;
        }
    }
    return patterns;
}

}  // namespace

const char* CaptureUsage() {
    return Usage;
}

// Help and version return at once, leaving later arguments unread and the output name unchecked.
// The local flags record which options appeared, which the values alone could not tell from
// defaults.
bool ParseCaptureOptions(int argc, char** argv, CaptureOptions* options, std::string* error) {
    bool sizeGiven = false;
    bool fpsGiven = false;
    bool rangeGiven = false;
    bool atGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Has to name each option whose branch below reads value, which is null for the others.
        const bool takesValue =
            arg == "--fps" || arg == "--size" || arg == "--from" || arg == "--to" || arg == "--at" || arg == "--sheet" ||
            arg == "--show";
        if (takesValue && i + 1 >= argc) {
            *error = arg + " needs a value";
            return false;
        }
        const char* value = takesValue ? argv[i + 1] : nullptr;
        bool valid = true;
        if (arg == "--help" || arg == "-h") {
            options->help = true;
            return true;
        } else if (arg == "--version") {
            options->version = true;
            return true;
        } else if (arg == "--overwrite") {
            options->overwrite = true;
        } else if (arg == "--fps") {
            valid = ParseFrameRate(value, &options->fps);
            fpsGiven = true;
        } else if (arg == "--size") {
            valid = ParseSize(value, &options->width, &options->height);
            options->sizeGiven = sizeGiven = true;
        } else if (arg == "--from") {
            valid = ParseSeconds(value, &options->from);
            rangeGiven = true;
        } else if (arg == "--to") {
            valid = ParseSeconds(value, &options->to);
            rangeGiven = true;
        } else if (arg == "--at") {
            valid = ParseSeconds(value, &options->at);
            atGiven = true;
        } else if (arg == "--show") {
            options->show = value;
        } else if (arg == "--sheet") {
            valid = ParseInt(value, 1, 100, &options->sheetTiles);
        } else if (arg.size() > 1 && arg[0] == '-') {
            *error = "unknown option " + arg;
            return false;
        } else if (!options->out.empty()) {
            *error = "more than one output: " + options->out + " and " + arg;
            return false;
        } else {
            // A lone "-" lands here too, as the test for options needs more than one character.
            options->out = arg;
        }
        // Only branches that take a value can clear valid, so value is not null in the message.
        if (!valid) {
            *error = "not a valid value for " + arg + ": " + value;
            return false;
        }
        // Steps over the value just used, so "--fps 30" moves on by two arguments.
        i += takesValue ? 1 : 0;
    }
    if (options->out.empty()) {
        *error = "no output named";
        return false;
    }
    const bool sheet = options->sheetTiles > 0;
    if (atGiven && sheet) {
        *error = "--at and --sheet do not go together";
        return false;
    }
    if ((atGiven || sheet) && rangeGiven) {
        *error = "--from and --to are for videos and image sequences";
        return false;
    }
    if (sheet && fpsGiven) {
        *error = "--fps is not for a contact sheet";
        return false;
    }
    // A negative end skips this test and so leaves the range open. Equal times are refused, as
    // they would hold nothing.
    if (options->to >= 0.0 && options->to <= options->from) {
        *error = "--to must come after --from";
        return false;
    }
    bool otherConversion = false;
    const int patterns = CountFramePatterns(options->out, &otherConversion);
    if (atGiven) {
        options->mode = CaptureOptions::Still;
    } else if (sheet) {
        options->mode = CaptureOptions::Sheet;
        // The size of one tile, not of the sheet. SizeForShape may still fit it to the show's
        // shape.
        if (!sizeGiven) {
            options->width = 320;
            options->height = 240;
        }
    } else {
        // A stray conversion also selects Sequence, so that CheckOutputName refuses "clip%s.mp4"
        // with the message about patterns instead of accepting it as a video.
        options->mode = patterns > 0 || otherConversion ? CaptureOptions::Sequence : CaptureOptions::Video;
    }
    return true;
}

// Fits the size to the show unless the user gave one; an aspect of zero or less leaves the present
// size. It needs the mode, because a sheet's size is that of a small tile.
void SizeForShape(CaptureOptions* options, float aspect) {
    if (options->sizeGiven || aspect <= 0.0f) {
        return;
    }
    if (options->mode != CaptureOptions::Sheet) {
        const PixelArea window = WindowArea(aspect);
        options->width = window.width;
        options->height = window.height;
        return;
    }
    // The shorter side at least 80 pixels: no show is narrower than 1:4.
    const int longer = 320;
    // The longer side stays at 320: an aspect of 2 gives 320 by 160, and 0.5 gives 160 by 320.
    options->width = aspect >= 1.0f ? longer : EvenPixels(longer * aspect);
    options->height = aspect >= 1.0f ? EvenPixels(longer / aspect) : longer;
}

// Returns the complaint, or an empty string when the name fits the mode. The patterns are counted
// again because the options keep just the name.
std::string CheckOutputName(const CaptureOptions& options) {
    bool otherConversion = false;
    const int patterns = CountFramePatterns(options.out, &otherConversion);
    switch (options.mode) {
    case CaptureOptions::Video:
        if (!EndsWith(options.out, ".mp4") && !EndsWith(options.out, ".mkv") && !EndsWith(options.out, ".mov")) {
            return "cannot tell what to write from the name " + options.out +
                   ": a video ends in .mp4, .mkv or .mov, an image sequence holds a %d pattern and ends in .png";
        }
        return "";
    case CaptureOptions::Sequence:
        // Escaped percent signs do not count: "50%%_%04d.png" passes, while "%d_%d.png" has two
        // patterns and fails.
        if (patterns != 1 || otherConversion) {
            return "an image sequence's name holds exactly one frame number pattern such as %05d (and %% for a "
                   "percent sign): " + options.out;
        }
        if (!EndsWith(options.out, ".png")) {
            return "an image sequence is written as PNG frames, so its name ends in .png: " + options.out;
        }
        return "";
    case CaptureOptions::Still:
    case CaptureOptions::Sheet:
        if (patterns > 0 || otherConversion) {
            return "a single picture's name holds no % pattern: " + options.out;
        }
        if (!EndsWith(options.out, ".png")) {
            return "stills and contact sheets are written as PNG, so the name ends in .png: " + options.out;
        }
        return "";
    }
    return "";
}
