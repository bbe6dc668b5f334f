#include "fit/fitted_show.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "media/music_bytes.h"
#include "media/show.h"
#include "media/show_file.h"

namespace {

// Each credits picture shows for this many bars (of 4 beats, where the bar is unclear).
constexpr int CreditsBars = 2;

// A file as the show names it: relative to the show's folder.
std::string Named(const std::string& path, const FitRequest& request) {
    return path.empty() ? "" : NamedFromShow(request.showFile, path);
}

std::string Comment(const std::string& text) {
    return text.empty() ? "" : "  # " + text;
}

// The beats a unit (a bar, or a beat) spans, and its name.
struct Unit {
    int beats;
    const char* name;
};

}  // namespace

std::string BeatComment(const BeatGrid& grid, size_t index) {
    const std::string bar = grid.Bar(index);
    return "beat " + std::to_string(grid.Number(index)) + (bar.empty() ? "" : ", " + bar);
}

std::string ShowTimeOf(double seconds) {
    // To the millisecond: the show reads it back to the byte, and a maker reads it.
    return Quoted(ClockTime(seconds));
}

std::string FitterLine(const BeatGrid& grid, const std::string& music) {
    char line[256];
    std::snprintf(line, sizeof line, "# Fitted by dwip-fit to %s: %.1f BPM, %s, %.0f%% of beats on an onset.",
                  FileName(music).c_str(), grid.bpm,
                  grid.meterClear ? (std::to_string(grid.beatsPerBar) + " beats a bar").c_str() : "bars unclear",
                  grid.confidence * 100.0);
    return line;
}

double RiseDivisor(double freezeSeconds) {
    const Show builtIn = BuiltInShow();
    return builtIn.logo.riseDivisor * freezeSeconds / (builtIn.logo.freeze / MusicBytesPerSecond);
}

std::string NamedFromShow(const std::string& showFile, const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::absolute(fs::path(showFile)).parent_path();
    return fs::absolute(fs::path(path)).lexically_normal().lexically_relative(folder).generic_string();
}

FittedShow FitShow(const BeatGrid& grid, double musicSeconds, const FitRequest& request) {
    FittedShow fitted;
    std::ostringstream out;
    const std::vector<double>& beats = grid.beats;
    const Unit unit = grid.meterClear ? Unit{grid.beatsPerBar, "bar"} : Unit{1, "beat"};
    // The music's own end, a millisecond short so that rounding never passes it.
    const double end = std::floor(musicSeconds * 1000.0 - 1.0) / 1000.0;

    // The last beat that leaves the last picture a moment to show before the end.
    long last = static_cast<long>(beats.size()) - 1;
    while (last >= 0 && beats[static_cast<size_t>(last)] > end - 0.25) {
        --last;
    }
    // The logo's end: the first downbeat after a few seconds.
    long logoEnd = -1;
    for (long i = 0; i <= last; ++i) {
        // A beat found a hair before the mark is on it.
        if (beats[static_cast<size_t>(i)] >= LogoSeconds - 0.02 &&
            (!grid.meterClear || grid.IsDownbeat(static_cast<size_t>(i)))) {
            logoEnd = i;
            break;
        }
    }
    // The credits' start: whole units before the last beat, one stretch a picture.
    const int slideBeats = CreditsBars * (grid.meterClear ? grid.beatsPerBar : 4);
    long creditsStart = last;
    if (!request.credits.empty() && logoEnd >= 0) {
        creditsStart = last - static_cast<long>(request.credits.size()) * slideBeats;
        while (creditsStart > logoEnd && grid.meterClear && !grid.IsDownbeat(static_cast<size_t>(creditsStart))) {
            --creditsStart;
        }
    } else if (logoEnd >= 0) {
        while (creditsStart > logoEnd && grid.meterClear && !grid.IsDownbeat(static_cast<size_t>(creditsStart))) {
            --creditsStart;
        }
    }
    if (logoEnd < 0 || creditsStart <= logoEnd) {
        fitted.notes.push_back("the music is too short for a show: it needs beats after its first " +
                               std::to_string(static_cast<int>(LogoSeconds)) + " seconds");
        return fitted;
    }

    // The photos' stretches, in beats from the logo's end.
    const long room = creditsStart - logoEnd;
    size_t count = request.folder.photos.size();
    std::vector<long> starts;  // beat index of each photo's start; one more for the last one's end
    const int asked = request.barsPerPhoto > 0 ? request.barsPerPhoto * unit.beats : request.beatsPerPhoto;
    if (asked > 0) {
        const size_t fits = static_cast<size_t>(room / asked);
        if (count > fits) {
            fitted.notes.push_back("the music has room for " + std::to_string(fits) + " photos of " +
                                   std::to_string(asked) + " beats each after the logo; the last " +
                                   std::to_string(count - fits) + " are left out");
            count = fits;
        }
        for (size_t i = 0; i <= count; ++i) {
            starts.push_back(logoEnd + static_cast<long>(i) * asked);
        }
    } else {
        // As many units each as fill the section; fewer units than photos: beats.
        long units = room / unit.beats;
        int step = unit.beats;
        if (count > static_cast<size_t>(units)) {
            if (unit.beats > 1) {
                fitted.notes.push_back("more photos than bars: the photos change on beats, not whole bars");
            }
            step = 1;
            units = room;
        }
        if (count > static_cast<size_t>(units)) {
            fitted.notes.push_back("the music has " + std::to_string(units) + " beats after the logo for " +
                                   std::to_string(count) + " photos: the last " +
                                   std::to_string(count - static_cast<size_t>(units)) +
                                   " are left out (from " + request.folder.photos[static_cast<size_t>(units)].name +
                                   "); give longer music or fewer photos");
            count = static_cast<size_t>(units);
        }
        for (size_t i = 0; i <= count && count > 0; ++i) {
            starts.push_back(logoEnd + step * static_cast<long>(i * static_cast<size_t>(units) / count));
        }
    }
    fitted.photosShown = count;

    // The logo rises as far by its freeze, a bar before its end, as the built-in one does by its own.
    const long freezeIndex = std::max(0L, logoEnd - unit.beats);
    const double freeze = beats[static_cast<size_t>(freezeIndex)] > 1.0 ? beats[static_cast<size_t>(freezeIndex)]
                                                                        : beats[static_cast<size_t>(logoEnd)];

    out << FitterLine(grid, request.music) << "\n"
        << "# A moment with a beat in its comment is on that beat: dwip-fit --refit\n"
           "# moves it to the same beat of other music. Edit freely.\n\n";
    out << "music = " << Quoted(Named(request.music, request)) << "\n\n";

    const auto moment = [&](const char* key, size_t index) {
        out << key << " = " << ShowTimeOf(beats[index]) << Comment(BeatComment(grid, index)) << "\n";
    };
    out << "[logo]\npicture = " << Quoted(Named(request.folder.logo, request))
        << Comment(request.folder.logo.empty() ? "none: a logo.jpg or logo.png beside the photos would be here" : "")
        << "\n";
    moment("freeze", static_cast<size_t>(freeze == beats[static_cast<size_t>(freezeIndex)] ? freezeIndex : logoEnd));
    moment("end", static_cast<size_t>(logoEnd));
    char rise[64];
    std::snprintf(rise, sizeof rise, "%.6g", RiseDivisor(freeze));
    out << "rise_divisor = " << rise << "  # risen by the freeze\n\n";

    out << "[main]\nbackground = " << Quoted(Named(request.folder.background, request))
        << Comment(request.folder.background.empty() ? "none: a background.jpg beside the photos would be here" : "")
        << "\nlyrics = " << Quoted(Named(request.folder.lyrics, request)) << "\n";
    moment("end", static_cast<size_t>(creditsStart));
    if (count == 0) {
        out << "photos = []\n";
    }
    for (size_t i = 0; i < count; ++i) {
        out << "\n[[main.photos]]\npicture = " << Quoted(Named(request.folder.photos[i].path, request))
            << Comment(request.folder.photos[i].taken.empty() ? "" : "taken " + request.folder.photos[i].taken) << "\n";
        moment("from", static_cast<size_t>(starts[i]));
        moment("to", static_cast<size_t>(starts[i + 1]));
        out << "fit = \"contain\"\n";
    }

    out << "\n[credits]\nend = " << ShowTimeOf(end) << "  # the music's end\n";
    if (request.credits.empty()) {
        out << "slides = []\n";
    }
    for (size_t i = 0; i < request.credits.size(); ++i) {
        const long from = creditsStart + static_cast<long>(i) * slideBeats;
        out << "\n[[credits.slides]]\npicture = " << Quoted(Named(request.credits[i].path, request)) << "\n";
        moment("from", static_cast<size_t>(from));
        if (i + 1 < request.credits.size()) {
            moment("to", static_cast<size_t>(from + slideBeats));
        } else {
            out << "to = " << ShowTimeOf(end) << "  # the music's end\n";
        }
    }
    fitted.text = out.str();
    return fitted;
}
