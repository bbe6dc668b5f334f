/*
 * Reads a show file, checks the music, pictures and font it names, and makes it the current show
 * if nothing is wrong. CheckReading() does the checking for both a file and a text in memory,
 * gathering problems, which stop a show, and notes, which do not. It also stamps each file before
 * reading it, and ReadShowSteadily() compares those stamps afterwards to read again when something
 * changed meanwhile. UseShow() ties these together at the end and records the file and stamps in
 * use.
 */
#include "show/show_check.h"

#include <sys/stat.h>

#include "base/file_kind.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "base/log.h"
#include "text/text_picture.h"
#include "pictures/picture_decoder.h"
#include "audio/music_pcm.h"

namespace {

// True for a folder as well as a file.
bool Exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

}  // namespace

// Holds the problems alone, so an empty list means the show can be used; the notes stay apart. For
// a cancelled check an empty list proves nothing.
std::vector<std::string> CheckedShow::Messages() const {
    std::vector<std::string> messages;
    for (const ShowProblem& problem : reading.problems) {
        messages.push_back(FormatProblem(file, problem));
    }
    return messages;
}

namespace {

// The font read as a font, and every character of the show's words that
// it lacks noted once, with what draws it instead.
void CheckWords(CheckedShow* checked, std::vector<ShowProblem>* found) {
    ShowReading& reading = checked->reading;
    const Show& show = reading.show;
    std::string font = FontFilePath(show);
    for (const ShowValue& value : reading.values) {
        if (!font.empty() && value.key->table == ShowTable::Top && std::string_view(value.key->name) == "font") {
            // Stamped before it is read, so that a change during the reading shows. emplace()
            // keeps an earlier stamp if the same file already has one.
            checked->stamps.emplace(font, StampOfFile(font));
            std::string wrong = NotARegularFile(font);
            wrong = wrong.empty() ? NotAFont(font) : wrong;
            if (!wrong.empty()) {
                found->push_back({value.place, "the font " + font + ": " + wrong});
                // Characters cannot be looked up in a font that does not read, so the words are
                // left unchecked.
                return;
            }
        }
    }
    const std::string fallback = DefaultFontFile();
    std::vector<char32_t> noted;
    for (const ShowValue& value : reading.values) {
        // The show's name only titles the window, the page and a video; it is not drawn with the
        // font.
        if (value.key->type != KeyType::Text || std::string_view(value.key->name) == "name") {
            continue;
        }
        // The key's accessor takes a Show it may change; here the text is only read, and the
        // object behind the reference is not const.
        const std::string& words = *value.key->text(const_cast<Show&>(show), value.row);
        const std::vector<char32_t> lacked = CharactersNotIn(words, font);
        // With no font named, the first lookup already stands for the fallback, so each lacking
        // character ends as a box. With one named, a character it lacks is drawn with DejaVu Sans
        // if that has it, and as a box if not.
        const std::vector<char32_t> fallbackLacks = font.empty() ? lacked : CharactersNotIn(words, fallback);
        for (char32_t c : lacked) {
            if (std::find(noted.begin(), noted.end(), c) != noted.end()) {
                continue;
            }
            // Kept across all the words, so a character used in ten captions is noted once, at the
            // first.
            noted.push_back(c);
            const bool fallbackHasIt = std::find(fallbackLacks.begin(), fallbackLacks.end(), c) == fallbackLacks.end();
            checked->notes.push_back(FormatProblem(
                checked->file, {value.place, NameOfCharacter(c) + " is not in " + (font.empty() ? "DejaVu Sans" : font) +
                                                 (fallbackHasIt   ? ": drawn with DejaVu Sans"
                                                  : font.empty() ? ": drawn as a box (a `font` that has it draws it)"
                                                                 : ": drawn as a box")}));
        }
    }
}

// Every file `reading` names checked, as the player will open it.
const std::atomic<bool> NeverCancelled{false};

// Problems found here collect in a list of their own and join the reading's only at the end. A
// cancelled check returns without them, so callers must look at cancelled before they rely on the
// problems.
CheckedShow CheckReading(ShowReading read, const std::string& path, const std::atomic<bool>& cancel) {
    CheckedShow checked;
    checked.file = path;
    checked.reading = std::move(read);
    // Taken after the move, so that it refers to the reading inside the result.
    ShowReading& reading = checked.reading;
    // A reading with problems that still has pictures goes on, so the maker gets the faults of the
    // file and of what it names in one go.
    if (!reading.problems.empty() && reading.show.pictures.empty()) {
        return checked;  // the file itself could not be read
    }
    const Show& show = reading.show;
    std::vector<ShowProblem> found;
    std::string problem;
    const std::string music = MusicFilePath(show);
    if (cancel) {
        checked.cancelled = true;
        return checked;
    }
    // The stamp comes before the measuring: taken after it, a change made in between would go
    // unnoticed.
    checked.stamps[music] = StampOfFile(music);
    checked.musicSeconds = MeasureMusic(music, &problem);
    // A negative length means failure, and then there is no end to hold the moments against. A
    // moment exactly at the end passes.
    if (checked.musicSeconds < 0.0) {
        found.push_back({reading.musicPlace, "the music " + music + ": " + problem});
    } else {
        const MusicTime musicEnd = MusicTime::Seconds(checked.musicSeconds);
        for (const ShowMoment& moment : reading.moments) {
            if (moment.time > musicEnd) {
                found.push_back({moment.place, moment.what + " " + FormatMusicTime(moment.time) +
                                                   " is after the music's end, " + FormatMusicTime(musicEnd)});
            }
        }
    }
    for (size_t i = 0; i < show.pictures.size(); ++i) {
        // Asked before each picture, so a cancelled check ends after at most one more file.
        if (cancel) {
            checked.cancelled = true;
            return checked;
        }
        const std::string picture = PicturePath(show, static_cast<int>(i));
        checked.stamps.emplace(picture, StampOfFile(picture));
        std::string wrong = CheckPictureFile(picture);
        if (wrong.empty()) {
            continue;
        }
        if (!Exists(picture)) {
            wrong = "missing";
        }
        // picturesKept may be shorter than the list of pictures, and a picture beyond it counts as
        // not kept; picturePlaces must have an entry for each.
        const bool kept = i < reading.picturesKept.size() && reading.picturesKept[i];
        found.push_back({reading.picturePlaces[i], "the picture " + picture + (kept ? " (the built-in show's, which this file keeps)" : "") + ": " + wrong});
    }
    CheckWords(&checked, &found);
    reading.problems.insert(reading.problems.end(), found.begin(), found.end());
    // Puts the problems in the order of the file's lines, whichever check found them.
    SortByPlace(&reading.problems);
    return checked;
}

}  // namespace

CheckedShow CheckShowFile(const std::string& path, const std::atomic<bool>& cancel) {
    const FileStamp before = StampOfFile(path);
    CheckedShow checked = CheckReading(ReadShowFile(path), path, cancel);
    // Set after an early return too, so a show file caught in the middle of a save is read again.
    checked.stamps[path] = before;
    return checked;
}

CheckedShow CheckShowFile(const std::string& path) {
    return CheckShowFile(path, NeverCancelled);
}

// Reads until no stamped file has changed since its stamp was taken, at most four times. The last
// result is returned even if unsteady; its older stamps then still differ from the files.
CheckedShow ReadShowSteadily(const std::string& path, const std::function<CheckedShow(const std::string&)>& read,
                             const std::function<FileStamp(const std::string&)>& stamp) {
    // An editor's save takes milliseconds; a file rewritten this often in
    // a row is being written continuously, and is looked at again later.
    const int tries = 4;
    CheckedShow checked;
    for (int attempt = 0; attempt < tries; ++attempt) {
        checked = read(path);
        // A cancelled result is returned as it stands, not tried again.
        if (checked.cancelled) {
            break;
        }
        bool steady = true;
        for (const auto& [file, before] : checked.stamps) {
            steady = steady && stamp(file) == before;
        }
        if (steady) {
            break;
        }
    }
    return checked;
}

// The path serves for the folder and the messages only; the text is not read from it, and it gets
// no stamp of its own.
CheckedShow CheckShowText(const std::string& text, const std::string& path) {
    return CheckReading(ReadShowText(text, ShowFolder(path)), path, NeverCancelled);
}

std::string ShowSummary(const CheckedShow& checked) {
    const Show& show = checked.reading.show;
    return checked.file + ": " + std::to_string(show.pictures.size()) + " pictures, " +
           std::to_string(show.main.photos.size()) + " photo rows, " + std::to_string(show.credits.slides.size()) +
           " slides, ends at " + FormatMusicTime(show.credits.end) + "; music " +
           FormatMusicTime(MusicTime::Seconds(checked.musicSeconds)) + " (" + MusicFilePath(show) + ")";
}

// Empty while the built-in show plays. UseShow() sets this and the stamps together, after the show
// itself.
std::string ShowFileInUse;
FileStamps ShowStampsInUse;

bool UseShow(const std::string& path, std::string* firstProblem) {
    std::string file = path;
    if (file.empty()) {
        // Looked for in the working directory. Only an empty path may fall back to the built-in
        // show; a named file that cannot be read is a problem.
        if (!Exists("show.toml")) {
            return true;  // the built-in show, over the data folder found
        }
        file = "show.toml";
    }
    const CheckedShow checked = ReadShowSteadily(file);
    const std::vector<std::string> messages = checked.Messages();
    // Returns before anything is set, so the show in use stays as it was.
    if (!messages.empty()) {
        for (const std::string& message : messages) {
            LogBare(message);
        }
        *firstProblem = messages.front();
        // Three messages give the first, followed by a count of 2 more.
        if (messages.size() > 1) {
            *firstProblem += "\n\n(" + std::to_string(messages.size() - 1) + " more on standard error)";
        }
        return false;
    }
    for (const std::string& note : checked.notes) {
        LogBare(note);
    }
    SetCurrentShow(checked.reading.show);
    ShowFileInUse = file;
    // These stamps date from before the reading, so comparing them later also finds a change made
    // just after it.
    ShowStampsInUse = checked.stamps;
    return true;
}
