/*
 * Turns the command line into FitOptions in two passes: a loop takes the arguments in order, then
 * the combinations are checked. The first fault ends the parsing with false and a sentence in
 * `error`; what was stored before it stays in `options`, so they are to be used only after true.
 * An option given twice keeps its last value.
 */
#include "fit/options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "show/frame_shape.h"

namespace {

// The text lives in usage.txt, which tools/fit.sh prints too.
const char* const Usage =
#include "fit_usage.inc"
    ;

// The whole text must be one number: "8" passes, while "", "8x", "0" and "1001" do not. errno is
// cleared first because strtol sets it on overflow but never resets it. On false `value` is
// untouched.
bool ParseCount(const char* text, int* value) {
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || parsed < 1 || parsed > 1000) {
        return false;
    }
    *value = static_cast<int>(parsed);
    return true;
}

}  // namespace

const char* FitUsage() {
    return Usage;
}

bool ParseFitOptions(int argc, char** argv, FitOptions* options, std::string* error) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Moves `i` on, so the loop does not read the value as an option. The next argument is
        // taken as it stands, even when it begins with a dash.
        const auto value = [&](std::string* out) {
            if (i + 1 >= argc) {
                *error = arg + " needs a value";
                return false;
            }
            *out = argv[++i];
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            options->help = true;
        } else if (arg == "--version") {
            options->version = true;
        } else if (arg == "--overwrite") {
            options->overwrite = true;
        } else if (arg == "--plain") {
            options->plain = true;
        } else if (arg == "--half-beat") {
            options->halfBeat = true;
        } else if (arg == "--music") {
            if (!value(&options->music)) return false;
        } else if (arg == "--photos") {
            if (!value(&options->photos)) return false;
        } else if (arg == "--refit") {
            if (!value(&options->refit)) return false;
        } else if (arg == "--out") {
            if (!value(&options->out)) return false;
        } else if (arg == "--title") {
            if (!value(&options->title)) return false;
            // Tells an empty --title, which asks for no words, from none given.
            options->titleGiven = true;
        } else if (arg == "--captions") {
            std::string text;
            if (!value(&text)) return false;
            if (text != "exif" && text != "none") {
                *error = "--captions takes exif or none, not \"" + text + "\"";
                return false;
            }
            options->captions = text == "exif";
        } else if (arg == "--aspect") {
            if (!value(&options->aspect)) return false;
            // The number is parsed only to check the text; the option keeps the shape as written.
            float aspect = 0.0f;
            std::string problem;
            if (!ParseAspect(options->aspect, &aspect, &problem)) {
                *error = "--aspect " + problem + ", not \"" + options->aspect + "\"";
                return false;
            }
            options->aspectGiven = true;
        } else if (arg == "--labels") {
            if (!value(&options->labels)) return false;
        } else if (arg == "--beats" || arg == "--bars") {
            std::string text;
            if (!value(&text)) return false;
            // Counts start at 1, which leaves 0 to mean not asked for in the checks below.
            if (!ParseCount(text.c_str(), arg == "--beats" ? &options->beats : &options->bars)) {
                *error = arg + " takes a whole number from 1 to 1000, not \"" + text + "\"";
                return false;
            }
        } else {
            *error = "unknown argument \"" + arg + "\"";
            return false;
        }
    }
    // Help and version need no music or photos, so the checks on combinations are skipped; a
    // faulty argument has already failed.
    if (options->help || options->version) {
        return true;
    }
    if (options->music.empty()) {
        *error = "--music is needed";
        return false;
    }
    // Equal means both missing or both given. Past this point exactly one is set, and Run chooses
    // its command by that.
    if (options->refit.empty() == options->photos.empty()) {
        *error = options->refit.empty() ? "--photos DIR (or --refit SHOW) is needed"
                                        : "--photos and --refit do not go together";
        return false;
    }
    if (options->beats > 0 && options->bars > 0) {
        *error = "--beats and --bars do not go together";
        return false;
    }
    // A refit reads neither the shape nor, below, the counts, so they are refused rather than
    // passed over in silence.
    if (!options->refit.empty() && options->aspectGiven) {
        *error = "--refit keeps the show's own shape: --aspect does not apply";
        return false;
    }
    if (!options->refit.empty() && (options->beats > 0 || options->bars > 0)) {
        *error = "--refit keeps the show's own rows: --beats and --bars do not apply";
        return false;
    }
    return true;
}
