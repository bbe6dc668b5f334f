// dwip-fit: a show fitted to the music's beats from a folder of photos, or
// an existing show moved to the same beats of other music.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "base/file_kind.h"
#include "base/log.h"
#include "base/output_file.h"
#include "base/utf8.h"
#include "audio/music_pcm.h"
#include "fit/beat_grid.h"
#include "fit/fitted_show.h"
#include "fit/music_analysis.h"
#include "fit/options.h"
#include "fit/photo_folder.h"
#include "fit/refit.h"
#include "show/show.h"
#include "show/show_check.h"
#include "show/show_file.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The steady clock does not jump when the system's time is set, so a span measured here cannot
// come out negative.
double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Progress on a terminal once the work has taken a second.
struct Progress {
    // Counted from the object's making. AnalyseMusic makes it before decoding, so both the
    // one-second wait and the printed time include the decoding.
    Clock::time_point start = Clock::now();
    bool shown = false;
    // Each call rewrites the same terminal line: \r goes back to its start and no newline is sent.
    // Output sent to a file or a pipe gets nothing.
    void operator()(double done) {
        if (!isatty(fileno(stderr)) || SecondsSince(start) < 1.0) {
            return;
        }
        std::fprintf(stderr, "\rdwip-fit: analysing the music, %3.0f%%", done * 100.0);
        shown = true;
    }
    // Wipes the progress line, from its start to its end, so that the report starts on a clean
    // one. When nothing was shown no escape codes are sent, which keeps them out of a redirected
    // log.
    void Finish() const {
        if (shown) {
            std::fputs("\r\033[K", stderr);
        }
    }
};

// The music analysed into its beat grid, with the report printed.
bool AnalyseMusic(const std::string& path, bool halfBeat, BeatGrid* grid, double* seconds) {
    Progress progress;
    std::vector<float> samples;
    std::string problem;
    // Failing here needs no Finish(): progress is first reported by AnalyseSamples, so no line is
    // on the terminal yet.
    if (!ReadMusicMono(path, &samples, &problem)) {
        LogError(path + ": " + problem);
        return false;
    }
    // The lambda holds `progress` by reference. Handed over directly, the object would be copied
    // into the std::function, `shown` would be set in the copy, and Finish() would leave the line
    // standing.
    const MusicAnalysis analysis = AnalyseSamples(samples, [&](double done) { progress(done); });
    *grid = FitBeatGrid(analysis, halfBeat);
    progress.Finish();
    *seconds = analysis.seconds;
    std::printf("%s: %s long, analysed in %.2f s\n", path.c_str(), ClockTime(analysis.seconds).c_str(),
                SecondsSince(progress.start));
    // Music without beats still counts as analysed: its length and the warnings are printed and
    // the result is true. The test also guards the indexing of `beats` below, where a negative
    // IndexOf(0) is raised to 0 before it becomes a size_t.
    if (!grid->beats.empty()) {
        std::printf("tempo %.1f BPM, %s; beat 0 at %s; confidence %.0f%% (the beats an onset stands on, less where "
                    "the off-beats are as strong); pulse clarity %.2f\n  %s\n",
                    grid->bpm,
                    grid->meterClear ? (std::to_string(grid->beatsPerBar) + " beats a bar").c_str() : "bars unclear",
                    ClockTime(grid->beats[static_cast<size_t>(std::max(0L, grid->IndexOf(0)))]).c_str(),
                    grid->confidence * 100.0, grid->pulseClarity, grid->octave.c_str());
        if (halfBeat) {
            std::printf("  the beats moved half a beat later than found, as --half-beat asks\n");
        }
    }
    for (const std::string& warning : grid->warnings) {
        LogWarning("warning: " + warning);
    }
    return true;
}

// The first of FILE.bak, FILE.bak.2, ... that is free.
std::string FreeBackupName(const std::string& path) {
    std::string name = path + ".bak";
    std::error_code ignored;
    // symlink_status looks at the link itself, so a link to a file that is gone still takes its
    // name. With show.toml.bak and show.toml.bak.2 there, the result is show.toml.bak.3.
    for (int n = 2; fs::exists(fs::symlink_status(name, ignored)); ++n) {
        name = path + ".bak." + std::to_string(n);
    }
    return name;
}

// A show already at `path` is the maker's: it is replaced only when asked.
bool RefusedToReplace(const char* option, const std::string& path, bool overwrite) {
    if (!fs::exists(path) || overwrite) {
        return false;
    }
    LogError(path + " exists: give " + option + " another name, or --overwrite to replace it");
    return true;
}

// A file the run reads, and what it is to the run.
struct InputFile {
    // `what` completes the refusal's sentence, as in "--out a.mp3 is the music: name another
    // file".
    std::string what, path;
};

// Even with --overwrite, nothing is written over a file the run reads: the
// show would name itself as its music or a photo.
bool WritesOverWhatItReads(const char* option, const std::string& written, const std::vector<InputFile>& inputs) {
    for (const InputFile& file : inputs) {
        // An empty path stands for something the folder does not have, such as a logo, and is
        // passed over.
        if (!file.path.empty() && SameFile(written, file.path)) {
            LogError(std::string(option) + " " + written + " is " + file.what + ": name another file");
            return true;
        }
    }
    return false;
}

// Writes `text` to `path` whole or not at all; an old file there is kept
// as a backup too, and is never missing meanwhile.
bool WriteWhole(const std::string& path, const std::string& text) {
    std::error_code ignored;
    // An empty backup name means that nothing is at `path` yet. The name is chosen before the new
    // file is created, and Commit gets it to keep the old file under.
    const std::string backup = fs::exists(fs::symlink_status(path, ignored)) ? FreeBackupName(path) : "";
    OutputFile file;
    std::string error;
    // The chain stops at the first step that fails, so Commit is reached only with the text fully
    // written, and `error` tells of the step that failed.
    if (!file.Create(path, &error) || !file.Write(text.data(), text.size(), &error) ||
        !file.Commit(true, &error, backup)) {
        LogError(error);
        return false;
    }
    if (!backup.empty()) {
        std::printf("the old %s is kept as %s\n", path.c_str(), backup.c_str());
    }
    return true;
}

// The show checked as the player will read it at `path`, then written only
// if it passes: its summary, or every problem and nothing written (an old
// file there left as it was).
int CheckedWrite(const std::string& path, const std::string& text) {
    // The check comes before WriteWhole, so a show that fails it leaves no backup behind either.
    // The result is the program's exit status: 0 when written, 1 otherwise.
    const CheckedShow checked = CheckShowText(text, path);
    const std::vector<std::string> problems = checked.Messages();
    if (!problems.empty()) {
        for (const std::string& problem : problems) {
            LogBare(problem);
        }
        LogError("the show would not play as written, so it was not written" +
                 std::string(fs::exists(path) ? " (" + path + " is left as it was)" : ""));
        return 1;
    }
    if (!WriteWhole(path, text)) {
        return 1;
    }
    std::printf("wrote %s\n", ShowSummary(checked).c_str());
    return 0;
}

// The beats as a label track, written as the show is, when asked for.
bool WriteLabels(const FitOptions& options, const BeatGrid& grid) {
    // No labels asked for is a success, so callers can treat false as a failed write.
    if (options.labels.empty()) {
        return true;
    }
    if (!WriteWhole(options.labels, BeatLabels(grid))) {
        return false;
    }
    std::printf("wrote %s: %zu beats\n", options.labels.c_str(), grid.beats.size());
    return true;
}

// The files a fit reads: none is to be written over.
std::vector<InputFile> FitInputs(const FitRequest& request) {
    std::vector<InputFile> inputs{{"the music", request.music},
                                  {"the logo", request.folder.logo},
                                  {"the background", request.folder.background},
                                  {"the lyrics sheet", request.folder.lyrics}};
    for (const FolderPhoto& photo : request.folder.photos) {
        inputs.push_back({"one of the photos", photo.path});
    }
    for (const FolderPhoto& picture : request.credits) {
        inputs.push_back({"one of the credits' pictures", picture.path});
    }
    return inputs;
}

// A show names its files relative to its own folder, in UTF-8 text.
bool NameableFromShow(const std::string& showFile, const std::string& path) {
    // The test is made on the name as the show would hold it, relative to its folder, and not on
    // the path as given.
    if (IsUtf8(NamedFromShow(showFile, path))) {
        return true;
    }
    LogError(path + ": " + NotNameable);
    return false;
}

// Refusals that need no analysis come first, since decoding and analysing the music is the slow
// part. The labels are written before the show is fitted, so they stay even when no show comes of
// it. Returns the exit status.
int FitCommand(const FitOptions& options) {
    FitRequest request;
    request.music = options.music;
    request.showFile = options.out.empty() ? "show.toml" : options.out;
    request.beatsPerPhoto = options.beats;
    request.barsPerPhoto = options.bars;
    request.plain = options.plain;
    request.aspect = options.aspect;
    request.captions = options.captions;
    if (RefusedToReplace("--out", request.showFile, options.overwrite) ||
        (!options.labels.empty() && RefusedToReplace("--labels", options.labels, options.overwrite)) ||
        !NameableFromShow(request.showFile, options.music) || !NameableFromShow(request.showFile, options.photos)) {
        return 1;
    }
    std::string problem;
    if (!ReadPhotoFolder(options.photos, &request.folder, &problem)) {
        LogError(problem);
        return 1;
    }
    const fs::path creditsFolder = fs::path(options.photos) / "credits";
    if (fs::is_directory(creditsFolder)) {
        PhotoFolder credits;
        // Of the credits' folder only the photos and the skipped names are used; a logo or a
        // lyrics sheet found in it plays no part.
        if (ReadPhotoFolder(creditsFolder.string(), &credits, &problem)) {
            request.credits = credits.photos;
            for (const std::string& skipped : credits.skipped) {
                // The prefix makes the warning below name the file's place under the photos
                // folder: "photos/credits/" and then the file.
                request.folder.skipped.push_back("credits/" + skipped);
            }
        }
    }
    std::vector<InputFile> inputs = FitInputs(request);
    if (WritesOverWhatItReads("--out", request.showFile, inputs)) {
        return 1;
    }
    // Added only after --out has been checked, as the show's name would otherwise be compared with
    // itself. From here on it keeps --labels from naming the same file as the show.
    inputs.push_back({"the show (--out)", request.showFile});
    if (!options.labels.empty() && WritesOverWhatItReads("--labels", options.labels, inputs)) {
        return 1;
    }
    for (const std::string& skipped : request.folder.skipped) {
        LogWarning(options.photos + "/" + skipped + "; left out");
    }
    // Without a logo picture, the opening says the folder's name.
    fs::path folder = fs::absolute(fs::path(options.photos)).lexically_normal();
    // A path ending in a slash has an empty filename: "/home/me/photos/" gives "", and its parent
    // path "/home/me/photos" gives "photos". A plain "." normalises to such a path too.
    if (folder.filename().empty()) {
        folder = folder.parent_path();  // given as "photos/"
    }
    // A title given on the command line wins, even an empty one, which asks for no words.
    // Otherwise a logo picture leaves the title empty, and without one the folder's name is used.
    request.title = options.titleGiven ? options.title : request.folder.logo.empty() ? folder.filename().string() : "";
    if (!IsUtf8(request.title)) {
        request.title.clear();  // a folder named in another character set
    }
    // A last credits slide names the music: by its own tags, else by its file's name.
    const MusicTags tags = ReadMusicTags(options.music);
    // Both tags must be UTF-8 and at least one filled. Title "Song" and artist "Band" give "Music:
    // Song", a line break and "Band"; the artist alone gives "Music: Band". Failing that, song.mp3
    // gives "Music: song", and a name that is not UTF-8 leaves the credit empty.
    if (IsUtf8(tags.title) && IsUtf8(tags.artist) && !(tags.title.empty() && tags.artist.empty())) {
        request.musicCredit = "Music: " + tags.title + (tags.title.empty() || tags.artist.empty() ? "" : "\n") + tags.artist;
    } else if (const std::string stem = fs::path(options.music).stem().string(); IsUtf8(stem) && !stem.empty()) {
        request.musicCredit = "Music: " + stem;
    }
    // Tested after the skipped files have been named, so someone whose photos were all left out
    // sees the reasons first.
    if (request.folder.photos.empty()) {
        LogError(options.photos + ": no photos (JPEG, PNG, WebP, HEIC or AVIF)");
        return 1;
    }
    BeatGrid grid;
    double seconds = 0.0;
    if (!AnalyseMusic(options.music, options.halfBeat, &grid, &seconds) || !WriteLabels(options, grid)) {
        return 1;
    }
    const FittedShow fitted = FitShow(grid, seconds, request);
    for (const std::string& note : fitted.notes) {
        LogWarning(note);
    }
    // An empty text means that no show could be made. The notes are logged before this, so
    // whatever they say has been seen.
    if (fitted.text.empty()) {
        return 1;
    }
    std::printf("%zu of %zu photos%s\n", fitted.photosShown, request.folder.photos.size(),
                request.credits.empty() ? "" : (", " + std::to_string(request.credits.size()) + " credits pictures").c_str());
    return CheckedWrite(request.showFile, fitted.text);
}

// Without --out the show is rewritten in place, and WriteWhole keeps the old one as a backup.
// Returns the exit status, as FitCommand does.
int RefitCommand(const FitOptions& options) {
    const std::string out = options.out.empty() ? options.refit : options.out;
    std::vector<InputFile> inputs{{"the music", options.music}};
    // Naming the refitted show itself as the output needs no --overwrite, since refitting it is
    // what was asked. Another existing file does need it.
    if ((out != options.refit && RefusedToReplace("--out", out, options.overwrite)) ||
        (!options.labels.empty() && RefusedToReplace("--labels", options.labels, options.overwrite)) ||
        !NameableFromShow(out, options.music) || WritesOverWhatItReads("--out", out, inputs)) {
        return 1;
    }
    // Listed after the check of --out, because --out may well be this same show. For --labels it
    // is always forbidden.
    inputs.push_back({"the show being refitted", options.refit});
    inputs.push_back({"the show (--out)", out});
    if (!options.labels.empty() && WritesOverWhatItReads("--labels", options.labels, inputs)) {
        return 1;
    }
    // Asked before opening, because opening a named pipe for reading would wait until something
    // writes to it.
    if (const std::string what = NotARegularFile(options.refit); !what.empty()) {
        LogError(options.refit + ": cannot be read: " + what);
        return 1;
    }
    // Read no further than a show file may go.
    std::ifstream in(options.refit, std::ios::binary);
    // One byte more than is allowed, so that a file of exactly the limit, which leaves the buffer
    // short, can be told from a larger one, which fills it.
    std::string read(LargestShowFile + 1, '\0');
    in.read(read.data(), static_cast<std::streamsize>(read.size()));
    read.resize(static_cast<size_t>(in.gcount()));
    // Reaching the end early sets both the fail and the end-of-file state, which is the normal
    // case here. Only a failure without end of file is a read error.
    if ((!in && !in.eof()) || read.size() > LargestShowFile) {
        LogError(options.refit + ": " + (read.size() > LargestShowFile ? "larger than a show file may be (1 MiB)"
                                                                       : "cannot be read"));
        return 1;
    }
    BeatGrid grid;
    double seconds = 0.0;
    if (!AnalyseMusic(options.music, options.halfBeat, &grid, &seconds) || !WriteLabels(options, grid)) {
        return 1;
    }
    // The music is named relative to where the new show will lie, which may be another folder than
    // that of the old one.
    const RefitShow refit = Refit(read, grid, seconds, NamedFromShow(out, options.music),
                                  FitterLine(grid, options.music));
    // Here the old show itself could not be read, so there are no moves to report. The problems
    // tested further down belong to the refit, and are told after its report.
    if (refit.unreadable) {
        for (const std::string& problem : refit.problems) {
            LogBare(options.refit + ":" + problem);
        }
        LogError(options.refit + " has problems of its own (dwip-this --check names them): it is left as it was");
        return 1;
    }
    for (const std::string& moved : refit.moved) {
        std::printf("%s\n", moved.c_str());
    }
    std::printf("%zu moments moved, %zu without a beat left where they were\n", refit.moved.size(), refit.kept);
    if (!refit.opening.empty()) {
        std::printf("%s\n", refit.opening.c_str());
    }
    if (!refit.spread.empty()) {
        std::printf("%s\n", refit.spread.c_str());
    }
    // The moves have been printed by now, but nothing is written.
    if (!refit.problems.empty()) {
        for (const std::string& problem : refit.problems) {
            LogError(options.refit + ": " + problem);
        }
        LogError(out + " is left as it was");
        return 1;
    }
    return CheckedWrite(out, refit.text);
}

// Exit status 2 is for a wrong command line alone, with the usage on stderr; work that fails gives
// 1. Help that was asked for goes to stdout with status 0, and wins over --version.
int Run(int argc, char** argv) {
    FitOptions options;
    std::string error;
    if (!ParseFitOptions(argc, argv, &options, &error)) {
        LogError(error);
        std::fprintf(stderr, "\n%s", FitUsage());
        return 2;
    }
    if (options.help) {
        std::fputs(FitUsage(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("dwip-fit %s\n", DWIP_THIS_VERSION);
        return 0;
    }
    // ParseFitOptions lets through exactly one of --photos and --refit, so an empty `refit` means
    // that there are photos.
    return options.refit.empty() ? FitCommand(options) : RefitCommand(options);
}

}  // namespace

int main(int argc, char** argv) {
    // Set before anything can log. Several filesystem calls above take no error_code and so throw
    // on failure, which is why Run is called through TellingExceptions.
    SetLogName("dwip-fit");
    return TellingExceptions([&] { return Run(argc, argv); });
}
