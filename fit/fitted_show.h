// A show written from the music's beats and a folder of photos: the logo
// until the first downbeat after a few seconds, the photos changing on beats
// (whole bars where the bar is clear) to fill the main section, the credits'
// pictures, the end at the music's end. Every moment on a beat says which
// in a comment, for the maker and for --refit.
#pragma once

#include <string>
#include <vector>

#include "base/music_time.h"
#include "fit/beat_grid.h"
#include "fit/photo_folder.h"
#include "show/show.h"

// The logo shows at least this long before the first photo.
inline constexpr double LogoSeconds = 4.0;

struct FitRequest {
    std::string music;     // the music's path, as given
    std::string showFile;  // where the show is written; files are named relative to its folder
    PhotoFolder folder;
    std::vector<FolderPhoto> credits;  // the pictures of the folder's credits/, in order
    int beatsPerPhoto = 0;             // asked for; 0: as many as fill the main section
    int barsPerPhoto = 0;
    // Photos still, whole and cut on their beats, over black: no fill,
    // motion, crossfades or blurred backdrop.
    bool plain = false;
    std::string aspect;    // the frame's shape, as written ("16:9"); "" for none
    std::string title;     // the words that rise in the opening; "" for none
    bool captions = true;  // each photo's EXIF description as its caption
    std::string musicCredit;  // a last credits slide's words, naming the music; "" for none
};

struct FittedShow {
    std::string text;
    std::vector<std::string> notes;  // what the maker should know: photos left out, and why
    size_t photosShown = 0;
};

FittedShow FitShow(const BeatGrid& grid, double musicSeconds, const FitRequest& request);

// How a made show fits a photo of `photoAspect` (width over height; 0 when
// unknown) into a frame of `frameAspect`: filling it where that crops at
// most a quarter of the photo (a 4:3 photo in a 16:9 frame), else whole and
// as large as the frame holds it, over its blurred copy (a square, a
// portrait or a panorama would lose heads or ends of the view).
Fit MadeFit(float photoAspect, float frameAspect);

// "beat 64, bar 17", as a moment's comment says it.
std::string BeatComment(const BeatGrid& grid, size_t index);

// Fitted moments are written to the millisecond.
inline constexpr int FittedTimeDecimals = 3;
// A moment in seconds as the fitted show holds it, and writes it: "0:05.625".
MusicTime FittedMoment(double seconds);
std::string ShowTimeOf(double seconds);

// The show's first line: the music it was fitted to and what was found in it.
std::string FitterLine(const BeatGrid& grid, const std::string& music);

// The logo's rise divisor that has it risen by `freezeSeconds` as far as the
// built-in logo rises by its own freeze.
double RiseDivisor(double freezeSeconds);

// A file as a show at `showFile` names it: relative to the show's folder.
std::string NamedFromShow(const std::string& showFile, const std::string& path);
