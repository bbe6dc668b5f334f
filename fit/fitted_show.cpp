#include "fit/fitted_show.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>

#include "base/music_time.h"
#include "fit/curve_statistics.h"
#include "show/frame_shape.h"
#include "show/show.h"
#include "show/show_file.h"
#include "show/show_schema.h"

namespace {

// Each credits picture shows for this many bars (of 4 beats, where the bar is unclear).
constexpr int CreditsBars = 2;

// A file as the show names it: relative to the show's folder.
std::string Named(const std::string& path, const FitRequest& request) {
    return path.empty() ? "" : NamedFromShow(request.showFile, path);
}

// The show being written, each moment on its beat with the beat named.
class FittedText {
public:
    explicit FittedText(const BeatGrid& beats) : grid(beats), show(BuiltInShow()) { show.pictures.clear(); }

    int Picture(const std::string& file) {
        if (file.empty()) {
            return NoPicture;
        }
        show.pictures.push_back(ShowPicture{file, DrawnBy::PhotoSchedule, UnitQuad, 3.0f});
        return static_cast<int>(show.pictures.size() - 1);
    }

    void Comment(ShowTable table, const char* key, size_t row, std::string text) {
        comments[{FindKey(table, key), row}] = std::move(text);
    }

    void OnBeat(ShowTable table, const char* key, size_t row, size_t beat) {
        *FindKey(table, key)->time(show, row) = FittedMoment(grid.beats[beat]);
        Comment(table, key, row, BeatComment(grid, beat));
    }

    void AtEnd(ShowTable table, const char* key, size_t row, double end) {
        *FindKey(table, key)->time(show, row) = FittedMoment(end);
        Comment(table, key, row, "the music's end");
    }

    std::string Write(const std::string& header) const {
        ShowWriting how;
        how.header = header;
        how.everyKey = false;
        how.timeDecimals = FittedTimeDecimals;
        how.comment = [this](const ShowKey& key, size_t row) {
            const auto found = comments.find({&key, row});
            return found == comments.end() ? std::string() : found->second;
        };
        return WriteShow(show, how);
    }

    const BeatGrid& grid;
    Show show;

private:
    std::map<std::pair<const ShowKey*, size_t>, std::string> comments;
};

// Half a beat at the music's usual tempo, to the millisecond.
float CrossfadeSeconds(const BeatGrid& grid) {
    std::vector<double> periods;
    for (size_t i = 1; i < grid.beats.size(); ++i) {
        periods.push_back(grid.beats[i] - grid.beats[i - 1]);
    }
    if (periods.empty()) {
        return 0.25f;
    }
    const double half = std::clamp(Median(periods) / 2.0, 0.1, 1.0);
    return static_cast<float>(std::round(half * 1000.0) / 1000.0);
}

// A photo as a made slideshow shows it: filling the frame or whole over its
// blurred backdrop (MadeFit); each moving unlike the one before; each but
// the first cross-fading in, centred on its beat.
void MadeLook(PhotoRow* row, const FolderPhoto& photo, size_t index, float crossfade, float frameAspect) {
    row->fit = MadeFit(photo.aspect, frameAspect);
    static const Motion filling[] = {Motion::ZoomIn, Motion::PanLeft, Motion::ZoomOut, Motion::PanRight,
                                     Motion::ZoomIn, Motion::PanUp,   Motion::ZoomOut, Motion::PanDown};
    static const Motion whole[] = {Motion::ZoomIn, Motion::ZoomOut};
    row->motion = row->fit == Fit::Fill ? filling[index % 8] : whole[index % 2];
    if (index > 0) {
        row->transition = Transition::Crossfade;
        row->transitionSeconds = crossfade;
    }
}

// The beats a unit (a bar, or a beat) spans, and its name.
struct Unit {
    int beats;
    const char* name;
};

}  // namespace

Fit MadeFit(float photoAspect, float frameAspect) {
    if (!(photoAspect > 0.0f) || !(frameAspect > 0.0f)) {
        return Fit::Fill;
    }
    // The share of the photo a fill keeps; a hair under 3/4 for rounding.
    const float kept = std::min(photoAspect, frameAspect) / std::max(photoAspect, frameAspect);
    return kept >= 0.749f ? Fit::Fill : Fit::Whole;
}

std::string BeatComment(const BeatGrid& grid, size_t index) {
    const std::string bar = grid.Bar(index);
    return "beat " + std::to_string(grid.Number(index)) + (bar.empty() ? "" : ", " + bar);
}

MusicTime FittedMoment(double seconds) {
    // To the millisecond: the show reads it back the same, and a maker reads it.
    return MusicTime::Seconds(std::round(seconds * 1000.0) / 1000.0);
}

std::string ShowTimeOf(double seconds) {
    return Quoted(FormatSeconds(FittedMoment(seconds).seconds(), FittedTimeDecimals));
}

std::string FitterLine(const BeatGrid& grid, const std::string& music) {
    char line[256];
    std::snprintf(line, sizeof line, "# Fitted by dwip-fit to %s: %.1f BPM, %s, confidence %.0f%%.",
                  FileName(music).c_str(), grid.bpm,
                  grid.meterClear ? (std::to_string(grid.beatsPerBar) + " beats a bar").c_str() : "bars unclear",
                  grid.confidence * 100.0);
    return line;
}

double RiseDivisor(double freezeSeconds) {
    const Show builtIn = BuiltInShow();
    return builtIn.logo.riseDivisor * freezeSeconds / builtIn.logo.freeze.seconds();
}

std::string NamedFromShow(const std::string& showFile, const std::string& path) {
    namespace fs = std::filesystem;
    // Normal first: a show at ../show.toml is in the parent, not in "photos/..".
    const fs::path folder = fs::absolute(fs::path(showFile)).lexically_normal().parent_path();
    return fs::absolute(fs::path(path)).lexically_normal().lexically_relative(folder).generic_string();
}

FittedShow FitShow(const BeatGrid& grid, double musicSeconds, const FitRequest& request) {
    FittedShow fitted;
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
    // The credits' start: whole units before the last beat, one stretch a slide.
    const int slideBeats = CreditsBars * (grid.meterClear ? grid.beatsPerBar : 4);
    const auto creditsFrom = [&](size_t slides) {
        long start = last - static_cast<long>(slides) * slideBeats;
        while (logoEnd >= 0 && start > logoEnd && grid.meterClear && !grid.IsDownbeat(static_cast<size_t>(start))) {
            --start;
        }
        return start;
    };
    size_t slides = request.credits.size();
    long creditsStart = creditsFrom(slides);
    // The slide naming the music takes its stretch only where the photos keep
    // most of their room: short music keeps it for the photos.
    if (!request.musicCredit.empty() && creditsFrom(slides + 1) - logoEnd >= (creditsStart - logoEnd) * 3 / 4) {
        creditsStart = creditsFrom(++slides);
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
    // Bars asked for where the bar is unclear are counted as bars of four beats.
    const int barBeats = grid.meterClear ? grid.beatsPerBar : 4;
    if (request.barsPerPhoto > 0 && !grid.meterClear) {
        fitted.notes.push_back("the bar is unclear: --bars " + std::to_string(request.barsPerPhoto) +
                               " is taken as " + std::to_string(request.barsPerPhoto * barBeats) + " beats");
    }
    const int asked = request.barsPerPhoto > 0 ? request.barsPerPhoto * barBeats : request.beatsPerPhoto;
    std::vector<size_t> shown;  // which photo each stretch shows
    if (asked > 0) {
        const size_t fits = static_cast<size_t>(room / asked);
        if (count > fits) {
            fitted.notes.push_back("the music has room for " + std::to_string(fits) + " photos of " +
                                   std::to_string(asked) + " beats each after the logo; the last " +
                                   std::to_string(count - fits) + " are left out");
            count = fits;
        }
        // Music longer than the photos at that pace shows them again, so that
        // it never plays on over an empty screen; the last runs to the credits.
        const size_t stretches = count == 0 ? 0 : std::max(count, fits);
        if (stretches > count) {
            fitted.notes.push_back("the " + std::to_string(count) + " photos of " + std::to_string(asked) +
                                   " beats each fill " + std::to_string(count * static_cast<size_t>(asked)) + " of the " +
                                   std::to_string(room) + " beats after the logo: they are shown again from the first");
        }
        for (size_t i = 0; i < stretches; ++i) {
            starts.push_back(logoEnd + static_cast<long>(i) * asked);
            shown.push_back(i % count);
        }
        if (stretches > 0) {
            starts.push_back(stretches > count ? creditsStart : logoEnd + static_cast<long>(stretches) * asked);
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
            shown.push_back(i);
        }
        if (!shown.empty()) {
            shown.pop_back();  // the last start is the last photo's end
        }
    }
    fitted.photosShown = count;

    // The logo rises as far by its freeze, a bar before its end, as the built-in one does by its own.
    const long freezeIndex = std::max(0L, logoEnd - unit.beats);
    const size_t freezeBeat = static_cast<size_t>(beats[static_cast<size_t>(freezeIndex)] > 1.0 ? freezeIndex : logoEnd);

    FittedText text(grid);
    Show& show = text.show;
    show.music = Named(request.music, request);
    show.aspect = request.aspect;
    show.logo.picture = text.Picture(Named(request.folder.logo, request));
    text.Comment(ShowTable::Logo, "picture", 0,
                 request.folder.logo.empty() ? "none: a logo.jpg or logo.png beside the photos would be here" : "");
    text.OnBeat(ShowTable::Logo, "freeze", 0, freezeBeat);
    text.OnBeat(ShowTable::Logo, "end", 0, static_cast<size_t>(logoEnd));
    show.logo.title = request.title;
    show.logo.riseDivisor = static_cast<float>(RiseDivisor(beats[freezeBeat]));
    text.Comment(ShowTable::Logo, "rise_divisor", 0, "risen by the freeze");

    show.main.background = text.Picture(Named(request.folder.background, request));
    text.Comment(ShowTable::Main, "background", 0,
                 request.folder.background.empty() ? "none: a background.jpg beside the photos would be here" : "");
    show.main.lyrics = text.Picture(Named(request.folder.lyrics, request));
    text.OnBeat(ShowTable::Main, "end", 0, static_cast<size_t>(creditsStart));
    show.main.photos.clear();
    const float crossfade = CrossfadeSeconds(grid);
    const float frameAspect = UnboundFrameAspect(show);
    if (!request.plain) {
        show.main.backdrop = Backdrop::Blur;
    }
    for (size_t i = 0; i < shown.size(); ++i) {
        const FolderPhoto& photo = request.folder.photos[shown[i]];
        PhotoRow row = DefaultPhotoRow();
        row.picture = text.Picture(Named(photo.path, request));
        if (!request.plain) {
            MadeLook(&row, photo, i, crossfade, frameAspect);
        }
        if (request.captions) {
            row.caption = photo.description;
        }
        show.main.photos.push_back(row);
        text.Comment(ShowTable::Photos, "picture", i, photo.taken.empty() ? "" : "taken " + photo.taken);
        text.OnBeat(ShowTable::Photos, "from", i, static_cast<size_t>(starts[i]));
        text.OnBeat(ShowTable::Photos, "to", i, static_cast<size_t>(starts[i + 1]));
    }

    text.AtEnd(ShowTable::Credits, "end", 0, end);
    show.credits.slides.clear();
    for (size_t i = 0; i < slides; ++i) {
        Slide slide = DefaultSlide();
        if (i < request.credits.size()) {
            slide.picture = text.Picture(Named(request.credits[i].path, request));
        } else {
            slide.text = request.musicCredit;  // the slide after the credits' pictures names the music
        }
        show.credits.slides.push_back(slide);
        const long from = creditsStart + static_cast<long>(i) * slideBeats;
        text.OnBeat(ShowTable::Slides, "from", i, static_cast<size_t>(from));
        if (i + 1 < slides) {
            text.OnBeat(ShowTable::Slides, "to", i, static_cast<size_t>(from + slideBeats));
        } else {
            text.AtEnd(ShowTable::Slides, "to", i, end);
        }
    }
    fitted.text = text.Write(FitterLine(grid, request.music) + "\n" +
                             "# A moment with a beat in its comment is on that beat: dwip-fit --refit\n"
                             "# moves it to the same beat of other music. Edit freely.\n\n");
    return fitted;
}
