/*
 * Checks a show file against the files it names, and puts a show without problems into use.
 * CheckShowFile reads the file, measures the music, compares every recorded moment with its
 * length, tries each picture and merges what it finds with the reader's own problems, in file
 * order. UseShow prints them all and switches shows only when there are none, so a faulty file
 * leaves the current show untouched.
 */
#include "media/show_check.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "media/music_bytes.h"
#include "media/picture_decoder.h"
#include "music_decoder.h"

namespace {

// The music's length in seconds; -1 with `problem` set when it cannot be read.
double MeasureMusic(const std::string& path, std::string* problem) {
    struct stat info;
    // A folder can also be opened by some calls, so anything but a regular file is turned away
    // before a decoder sees it.
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        *problem = "missing or unreadable";
        return -1.0;
    }
    const std::unique_ptr<MusicDecoder> decoder = OpenMusicDecoder(path, true);
    if (!decoder) {
        *problem = "not music this program can play (MP3, Ogg Vorbis, Opus, FLAC, WAV or AIFF)";
        return -1.0;
    }
    // Also keeps the division below from a zero rate.
    if (decoder->LengthFrames() <= 0 || decoder->Rate() <= 0) {
        *problem = "holds no sound";
        return -1.0;
    }
    return static_cast<double>(decoder->LengthFrames()) / static_cast<double>(decoder->Rate());
}

bool Exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

}  // namespace

std::vector<std::string> CheckedShow::Messages() const {
    std::vector<std::string> messages;
    for (const ShowProblem& problem : reading.problems) {
        messages.push_back(FormatProblem(file, problem));
    }
    return messages;
}

CheckedShow CheckShowFile(const std::string& path) {
    CheckedShow checked;
    checked.file = path;
    checked.reading = ReadShowFile(path);
    ShowReading& reading = checked.reading;
    // The reader empties the picture list before parsing, so problems with no pictures mean it
    // stopped early, and checking music and pictures would only add noise.
    if (!reading.problems.empty() && reading.show.pictures.empty()) {
        return checked;  // the file itself could not be read
    }
    const Show& show = reading.show;
    std::vector<ShowProblem> found;
    std::string problem;
    const std::string music = MusicFilePath(show);
    checked.musicSeconds = MeasureMusic(music, &problem);
    if (checked.musicSeconds < 0.0) {
        found.push_back({reading.musicPlace, "the music " + music + ": " + problem});
    } else {
        const double musicBytes = checked.musicSeconds * MusicBytesPerSecond;
        for (const ShowMoment& moment : reading.moments) {
            // Times are rounded to whole bytes of music, so one placed exactly at the end can lie
            // up to half a byte beyond the measured length.
            if (moment.bytes > musicBytes + 0.5) {
                found.push_back({moment.place, moment.what + " " + FormatShowTime(moment.bytes) +
                                                   " is after the music's end, " + FormatShowTime(musicBytes)});
            }
        }
    }
    for (size_t i = 0; i < show.pictures.size(); ++i) {
        const std::string picture = PicturePath(show, static_cast<int>(i));
        std::string wrong = CheckPictureFile(picture);
        if (wrong.empty()) {
            continue;
        }
        // A file that is not there gets this plain word in place of the decoder's message.
        if (!Exists(picture)) {
            wrong = "missing";
        }
        // `picturesKept` and `picturePlaces` run parallel to `pictures`. The note tells the reader
        // of the message why a picture is named that the file never mentions.
        const bool kept = i < reading.picturesKept.size() && reading.picturesKept[i];
        found.push_back({reading.picturePlaces[i], "the picture " + picture + (kept ? " (the built-in show's, which this file keeps)" : "") + ": " + wrong});
    }
    reading.problems.insert(reading.problems.end(), found.begin(), found.end());
    SortByPlace(&reading.problems);
    return checked;
}

std::string ShowSummary(const CheckedShow& checked) {
    const Show& show = checked.reading.show;
    return checked.file + ": " + std::to_string(show.pictures.size()) + " pictures, " +
           std::to_string(show.main.photos.size()) + " photo rows, " + std::to_string(show.credits.slides.size()) +
           " slides, ends at " + FormatShowTime(show.credits.end) + "; music " +
           FormatShowTime(checked.musicSeconds * MusicBytesPerSecond) + " (" + MusicFilePath(show) + ")";
}

std::string ShowFileInUse;

bool UseShow(const std::string& path, std::string* firstProblem) {
    std::string file = path;
    // With no path given, a show.toml in the working directory is used if there is one; otherwise
    // the current show stays and that counts as success.
    if (file.empty()) {
        if (!Exists("show.toml")) {
            return true;  // the built-in show, over the data folder found
        }
        file = "show.toml";
    }
    const CheckedShow checked = CheckShowFile(file);
    const std::vector<std::string> messages = checked.Messages();
    if (!messages.empty()) {
        for (const std::string& message : messages) {
            std::fprintf(stderr, "%s\n", message.c_str());
        }
        *firstProblem = messages.front();
        // The caller gets one message and a count of the rest: three problems give the first and
        // "(2 more on standard error)".
        if (messages.size() > 1) {
            *firstProblem += "\n\n(" + std::to_string(messages.size() - 1) + " more on standard error)";
        }
        return false;
    }
    SetCurrentShow(checked.reading.show);
    ShowFileInUse = file;
    return true;
}
