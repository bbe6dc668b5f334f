/*
 * Reads the show file again when it or a file it names changes, and swaps the new show in while
 * the old one plays. A thread of ShowWatch does the looking and checking and leaves its result in
 * pending; Apply, called before each frame, picks it up on the frame loop's thread, where the
 * OpenGL context is current. A reading with problems is only reported, one that changes nothing is
 * noted, and the rest go to Replace. The lock covers what both threads touch and is not held
 * during a reading, so frames do not wait for the disk.
 */
#include "app/show_reload.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "app/preview.h"
#include "app/render_window.h"
#include "base/log.h"
#include "base/steady_seconds.h"
#include "gl.h"
#include "media/music.h"
#include "pictures/picture_loader.h"
#include "pictures/picture_upload.h"
#include "show/show.h"
#include "show/show_check.h"
#include "pictures/texture_set.h"
#include "scenes/show_words.h"

namespace {

// Bounds how long an edit can go unnoticed; a request or a stop wakes the thread sooner.
const auto LookEvery = std::chrono::milliseconds(250);
// A change is read once the file has stood still this long: an editor's save
// may come in more than one write.
const auto SettleFor = std::chrono::milliseconds(100);

bool Changed(const FileStamps& stamps) {
    for (const auto& [path, stamp] : stamps) {
        if (StampOfFile(path) != stamp) {
            return true;
        }
    }
    return false;
}

bool SameQuad(const Quad& a, const Quad& b) {
    // Exact comparison is meant: a picture moved by the smallest amount counts as changed and is
    // decoded again.
    return a.left == b.left && a.bottom == b.bottom && a.right == b.right && a.top == b.top;
}

class ShowWatch {
public:
    ShowWatch(std::string showFile, int height) : file(std::move(showFile)), pictureHeight(height) {
        // As the show was first read: an edit made since is seen at the
        // first look.
        applied = ShowStampsInUse;
        watched = applied;
        // Started last, once the stamps are in place, because Watch reads them from its first
        // look.
        thread = std::thread([this] { Watch(); });
    }

    ~ShowWatch() {
        {
            std::lock_guard<std::mutex> guard(lock);
            // Set under the lock so that the thread cannot test its condition, miss the change and
            // then sleep through the notification.
            stopping = true;
        }
        // A reading runs without the lock and does not see stopping, so it is told through this
        // atomic flag. The join then ends soon, and must come before the members go, as the thread
        // uses them.
        cancelReading = true;
        wake.notify_all();
        thread.join();
    }

    void Now() {
        {
            std::lock_guard<std::mutex> guard(lock);
            // Only a flag: several requests during one reading lead to a single further reading,
            // and Apply shows its result on a later frame.
            asked = true;
        }
        wake.notify_all();
    }

    void Apply() {
        std::optional<CheckedShow> reading;
        {
            std::lock_guard<std::mutex> guard(lock);
            // The swap empties pending and holds the lock only for a moment. If two readings
            // finish between frames, the later one has replaced the earlier.
            reading.swap(pending);
        }
        if (!reading) {
            return;
        }
        const std::vector<std::string> messages = reading->Messages();
        if (!messages.empty()) {
            for (const std::string& message : messages) {
                LogBare(message);
            }
            LogWarning(file + ": " + std::to_string(messages.size()) + " problem" + (messages.size() == 1 ? "" : "s") +
                       "; the show plays on as it was");
            // The first message stands in the window's title until a reading without problems
            // clears it. Apply writes it and Problem returns it on the frame loop's thread, so it
            // needs no lock.
            problem = messages.front();
            return;
        }
        problem.clear();
        if (SameAsPlaying(*reading)) {
            LogNote(file + " read again: nothing in the show changed");
            std::lock_guard<std::mutex> guard(lock);
            // The stamps move on although the show stays, so that later comparisons start from the
            // files as they are now.
            applied = reading->stamps;
            return;
        }
        Replace(reading->reading.show, reading->stamps);
    }

    const std::string& Problem() const { return problem; }

private:
    // Reads the file whenever what it names changes, or when asked.
    void Watch() {
        std::unique_lock<std::mutex> guard(lock);
        while (!stopping) {
            wake.wait_for(guard, LookEvery, [this] { return stopping || asked; });
            if (stopping) {
                break;
            }
            const bool now = asked;
            // Cleared before the reading starts, so a request made during it stays set and makes
            // the next wait return at once.
            asked = false;
            // Copied so that the files can be looked at with the lock released.
            const FileStamps before = watched;
            guard.unlock();
            bool read = now;
            if (!read && Changed(before)) {
                // A stop does not interrupt this sleep, so closing may wait for it to pass.
                std::this_thread::sleep_for(SettleFor);
                read = true;
            }
            if (read) {
                CheckedShow reading =
                    ReadShowSteadily(file, [this](const std::string& path) { return CheckShowFile(path, cancelReading); });
                guard.lock();
                // Only the destructor cancels a reading, so there is nothing to hand over and the
                // loop ends.
                if (reading.cancelled) {
                    break;
                }
                // A reading with problems still watches the good show's files.
                watched = reading.stamps;
                for (const auto& [path, stamp] : applied) {
                    // emplace does not overwrite: a path in both sets keeps the stamp of the new
                    // reading, and only files the new reading lacks are added.
                    watched.emplace(path, stamp);
                }
                pending = std::move(reading);
                // Goes round with the lock held, as wait_for requires; the path without a reading
                // takes it again below.
                continue;
            }
            guard.lock();
        }
    }

    // A save that changed nothing the show plays (a touch, a comment, the
    // same file saved again) leaves it playing undisturbed.
    bool SameAsPlaying(const CheckedShow& reading) {
        const Show& show = reading.reading.show;
        // Comparing both shows as written out by ShowText ignores how the file itself is laid out.
        if (ShowText(show) != ShowText(CurrentShow())) {
            return false;
        }
        std::lock_guard<std::mutex> guard(lock);
        for (const auto& [path, stamp] : reading.stamps) {
            const auto was = applied.find(path);
            // The show file's own stamp is passed over, since its content was compared above. Any
            // other file must have been in use with the same stamp, so an edited picture under the
            // same name counts as a change.
            if (path != file && (was == applied.end() || was->second != stamp)) {
                return false;
            }
        }
        return true;
    }

    // The show replaced at the moment it stands at: the pictures whose file,
    // size on screen and texture are as before are kept, the others decoded
    // again in the background.
    void Replace(const Show& show, const FileStamps& stamps) {
        const double began = SteadySeconds();
        const Show& old = CurrentShow();
        std::map<std::string, int> oldIndex;
        for (size_t j = 0; j < old.pictures.size(); ++j) {
            // A file used twice keeps its last index. With a, b, a before, a maps to 2, so only
            // the texture at 2 can be taken over.
            oldIndex[PicturePath(old, static_cast<int>(j))] = static_cast<int>(j);
        }
        std::vector<GLuint> textures(show.pictures.size(), 0);
        std::vector<float> aspects(show.pictures.size(), 1.0f);
        std::vector<bool> transparency(show.pictures.size(), false);
        std::vector<GLuint> backdrops(show.pictures.size(), 0);
        std::vector<bool> kept(show.pictures.size(), false);
        std::vector<bool> used(old.pictures.size(), false);
        int decoded = 0;
        for (size_t i = 0; i < show.pictures.size(); ++i) {
            const std::string path = PicturePath(show, static_cast<int>(i));
            const auto found = oldIndex.find(path);
            const auto stamp = stamps.find(path);
            if (found != oldIndex.end()) {
                const auto j = static_cast<size_t>(found->second);
                const ShowPicture& before = old.pictures[j];
                const ShowPicture& now = show.pictures[i];
                const auto was = applied.find(path);
                // A picture not uploaded yet has texture 0 and cannot be kept. The used test gives
                // each old texture to one new picture at most; two owners would both delete it at
                // a later replacement.
                if (PictureTexture(found->second) != 0 && !used[j] && was != applied.end() && stamp != stamps.end() &&
                    was->second == stamp->second && SameQuad(before.quad, now.quad) && before.distance == now.distance &&
                    before.blended == now.blended && before.backdrop == now.backdrop) {
                    kept[i] = true;
                    used[j] = true;
                    textures[i] = PictureTexture(found->second);
                    aspects[i] = PictureAspect(found->second);
                    transparency[i] = PictureTransparent(found->second);
                    backdrops[i] = BackdropTexture(found->second);
                }
            }
            decoded += kept[i] ? 0 : 1;
        }
        const std::string oldMusic = MusicFilePath(old);
        const auto oldStamp = applied.find(oldMusic);
        const auto newStamp = stamps.find(MusicFilePath(show));
        // A stamp missing on either side counts as a change, so in doubt the music is started
        // again.
        const bool musicChanged = MusicFilePath(show) != oldMusic || oldStamp == applied.end() ||
                                  newStamp == stamps.end() || oldStamp->second != newStamp->second;
        // Taken before anything is replaced, while the old music still tells the moment.
        const MusicTime at = PreviewPosition();
        const bool reshaped = show.aspect != old.aspect;

        // Pictures of the old show still being decoded are dropped, not waited for.
        CancelPictureDecoding();
        for (size_t j = 0; j < old.pictures.size(); ++j) {
            GLuint texture = PictureTexture(static_cast<int>(j));
            if (!used[j] && texture != 0) {
                glDeleteTextures(1, &texture);
            }
            GLuint backdrop = BackdropTexture(static_cast<int>(j));
            if (!used[j] && backdrop != 0) {
                glDeleteTextures(1, &backdrop);
            }
        }
        // All that is needed from old has been read by now, as it may refer to the very show
        // replaced here. ReshapeView and FirstMoments below need the new one in place.
        SetCurrentShow(show);
        if (reshaped) {
            // The window stays; the frame takes the new shape inside it.
            ReshapeView();
        }
        // Laid out again when next drawn: the font may be another, or edited.
        ForgetWords();
        PictureTextures = textures;
        PictureAspects = aspects;
        PictureTransparency = transparency;
        BackdropTextures = backdrops;
        StartPictureDecoding(pictureHeight, FirstMoments(CurrentShow()), kept);
        RestartPictureUploads(kept);
        DecodeInBackground();
        if (musicChanged) {
            ReplaceMusic(WindowHandle, at);
        }
        {
            std::lock_guard<std::mutex> guard(lock);
            applied = stamps;
        }
        LogNote(file + " read again: " + std::to_string(decoded) + " picture" + (decoded == 1 ? "" : "s") +
                " to decode" + (musicChanged ? ", the music started again" : ""));
        // Comes last, as it seeks in the new music and replays the new scenes. GoTo also clamps
        // the moment: at 140 s in a show cut to end at 120 s, it lands on the last frame, about
        // 119.98 s.
        GoToMoment(at, "the show read again");
        LogDetail("the show was replaced in " + std::to_string(static_cast<int>((SteadySeconds() - began) * 1000)) +
                  " ms, its pictures decoding meanwhile");
    }

    const std::string file;
    const int pictureHeight;
    // Written only on the frame loop's thread, which may therefore read it without the lock; the
    // watching thread reads it with the lock held.
    FileStamps applied;  // the files of the show that plays, as they were read; written under the lock
    FileStamps watched;  // under the lock
    std::string problem;
    std::mutex lock;
    std::condition_variable wake;
    bool stopping = false;
    std::atomic<bool> cancelReading{false};  // a stop does not wait for a reading to end
    bool asked = false;
    std::optional<CheckedShow> pending;
    std::thread thread;
};

std::unique_ptr<ShowWatch> Watch;

}  // namespace

void StartShowWatch(int pictureHeight) {
    // No watch is made without a show file, and a second call leaves a running one as it is.
    if (!ShowFileInUse.empty() && !Watch) {
        Watch = std::make_unique<ShowWatch>(ShowFileInUse, pictureHeight);
    }
}

void StopShowWatch() {
    // Runs the destructor, which waits for the thread to end.
    Watch.reset();
}

void ReloadShowNow() {
    if (Watch) {
        Watch->Now();
    } else {
        LogNote("the built-in show has no file to read again");
    }
}

void ApplyShowReading() {
    if (Watch) {
        Watch->Apply();
    }
}

std::string ShowReadingProblem() {
    return Watch ? Watch->Problem() : "";
}
