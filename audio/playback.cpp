#include "playback.h"
#include "sound_device.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "audio_output.h"
#include "base/log.h"
#include "base/steady_seconds.h"

namespace {

std::string OpenProblem;  // why the last start opened no output

// How often the output is looked at, and how often a new one is tried.
const double WatchSeconds = 0.05;
const double RetrySeconds = 1.0;
// An output that has said for this long that it plays what it was never
// given (its server stalled) is replaced.
const double StarvedSeconds = 1.0;
// One that says for this long that it plays ahead of the clock gets the music
// again where the clock stands.
const double AheadResyncSeconds = 0.3;
const char* const PulseKind = "PulseAudio";

std::mutex feeding;  // the stream outputs feed from
DecodedStream* playing = nullptr;
bool holding = false;  // a new output gets silence until the music is placed for it

void Feed(uint8_t* out, int bytes, double now, int64_t streamFrame, double latencyFrames) {
    std::lock_guard<std::mutex> guard(feeding);
    if (playing && !holding) {
        playing->Feed(out, bytes, now, streamFrame, latencyFrames);
    } else {
        std::memset(out, 0, static_cast<size_t>(bytes));
    }
}

bool IsOneOf(const char* name, const char* a, const char* b, const char* c) {
    return std::strcmp(name, a) == 0 || std::strcmp(name, b) == 0 || std::strcmp(name, c) == 0;
}

// The server's own stream where a PulseAudio server (or PipeWire's) runs;
// else SDL's drivers in their order, but never SDL's PulseAudio driver
// (which a server without a sink crashes in) and never a silent one unless
// asked for by name (SDL_AUDIODRIVER). `only`, when given, is the one kind
// to try: the one that played before (PulseAudio or an SDL driver's name).
// `why` gets every reason there is none, one per output tried. `giveUp`
// ends the waits for a sound server.
std::unique_ptr<AudioOutput> OpenBestOutput(const std::string& only, std::string* why,
                                            const std::atomic<bool>& giveUp) {
    const char* wanted = SDL_getenv("SDL_AUDIODRIVER");
    const bool named = wanted && *wanted;
    const bool pulseWanted = !named || std::strcmp(wanted, "pulseaudio") == 0 || std::strcmp(wanted, "pulse") == 0;
    std::string reasons;
    const auto note = [&reasons](const std::string& reason) {
        reasons += (reasons.empty() ? "" : "; ") + reason;
    };
    std::string failed;
    if (pulseWanted && (only.empty() || only == PulseKind)) {
        if (auto pulse = OpenPulseOutput(Feed, &failed, giveUp)) {
            return pulse;
        }
        note(failed);
    }
    if (named && !pulseWanted) {
        if (auto output = OpenSdlOutput(wanted, Feed, &failed)) {
            return output;
        }
        note(failed);
    } else if (!named) {
        for (int i = 0; i < SDL_GetNumAudioDrivers() && !giveUp; ++i) {
            const char* driver = SDL_GetAudioDriver(i);
            if (!IsOneOf(driver, "pulseaudio", "dummy", "disk") && (only.empty() || only == driver)) {
                if (auto output = OpenSdlOutput(driver, Feed, &failed)) {
                    return output;
                }
                note(failed);
            }
        }
    }
    *why = reasons.empty() ? "no sound device" : reasons;
    return nullptr;
}

class Playback {
public:
    ~Playback() {
        {
            std::lock_guard<std::mutex> guard(lock);
            stopping = true;
        }
        wake.notify_all();
        watcher.join();
        output.reset();
    }

    // The first output, then the watch over it. Without one, standard error
    // and SoundDeviceProblem() say why.
    bool Open() {
        std::string why;
        output = OpenBestOutput("", &why, stopping);
        OpenProblem = output ? "" : why;
        if (!output) {
            LogWarning("No sound: " + why + "; the show plays on its own clock and the sound comes when it can.");
        }
        // Later only what played is tried again (and a sound server, which
        // may start late): other drivers that failed now fail every time,
        // some of them loudly.
        retryKind = output ? output->Kind() : PulseKind;
        if (output) {
            output->Start();
        }
        nextTry = SteadySeconds() + RetrySeconds;
        watcher = std::thread([this] {
            Watch();
            // SDL keeps per-thread data (its error text) for threads it did
            // not start until they say they are done.
            SDL_TLSCleanup();
        });
        return output != nullptr;
    }

    bool HasOutput() {
        std::lock_guard<std::mutex> guard(lock);
        return output != nullptr;
    }

    int64_t Heard(DecodedStream* stream, double now) {
        if (stream->Paused()) {
            // What a paused stream's output plays is silence; it stands.
            std::lock_guard<std::mutex> guard(lock);
            starvedSince = -1.0;
            aheadSince = -1.0;
            return stream->HeardFrames(now);
        }
        {
            std::lock_guard<std::mutex> guard(lock);
            int64_t frame = 0;
            const bool told = output && output->PlayedFrame(&frame);
            const bool stuck = output && output->Stuck(now);
            const auto played = told && !stuck ? stream->ReportPlayed(now, frame) : DecodedStream::Played::Heard;
            if (stuck || played != DecodedStream::Played::Heard) {
                // What it says is not what is heard now (it stands still,
                // plays past all it was given, or ran ahead of time): time
                // goes on all the same. An output that does not recover is
                // replaced; one that stays ahead gets the music again where
                // the clock stands.
                stream->FreeRun(now);
                double& since = played == DecodedStream::Played::Ahead ? aheadSince : starvedSince;
                if (since < 0.0) {
                    since = now;
                }
            } else if (told) {
                starvedSince = -1.0;
                aheadSince = -1.0;
            }
        }
        return stream->HeardFrames(now);
    }

private:
    void Watch() {
        std::unique_lock<std::mutex> guard(lock);
        while (!stopping) {
            wake.wait_for(guard, std::chrono::duration<double>(WatchSeconds), [this] { return stopping.load(); });
            if (stopping) {
                break;
            }
            const double now = SteadySeconds();
            if (output) {
                std::string problem = output->Problem(now);
                if (problem.empty() && starvedSince >= 0.0 && now - starvedSince > StarvedSeconds) {
                    problem = "the sound stopped playing";
                }
                if (!problem.empty()) {
                    Lose(problem, now, guard);
                } else if (aheadSince >= 0.0 && now - aheadSince > AheadResyncSeconds) {
                    Resync(now);
                }
            } else if (now >= nextTry) {
                nextTry = now + RetrySeconds;
                guard.unlock();
                Reopen();
                guard.lock();
            }
        }
    }

    // The output is let go outside the lock: closing a dead device can take a while.
    void Lose(const std::string& problem, double now, std::unique_lock<std::mutex>& guard) {
        {
            std::lock_guard<std::mutex> feed(feeding);
            if (playing) {
                playing->FreeRun(now);
            }
        }
        LogWarning("Sound lost: " + problem + "; the show goes on and the sound comes back when it can.");
        std::unique_ptr<AudioOutput> lost = std::move(output);
        starvedSince = -1.0;
        aheadSince = -1.0;
        nextTry = now + RetrySeconds;
        guard.unlock();
        lost.reset();
        guard.lock();
    }

    // The music placed where the clock stands, for an output that plays what
    // it is handed from now on: that is heard its latency later, so it starts
    // that far on. Music that ended meanwhile (or cannot be found again) gives
    // silence, rather than the music from where it was. Under the feeding lock.
    static void PlaceMusicAtClock(const AudioOutput& out, double now) {
        if (playing && playing->playing) {
            const int64_t heard = playing->HeardFrames(now);
            if (!playing->Seek(heard + static_cast<int64_t>(out.LatencyFrames()), now, heard)) {
                playing->playing = false;
            }
        }
    }

    // The output plays on ahead of the clock: the music is placed again where
    // the clock stands, as for a new output. Under the lock.
    void Resync(double now) {
        aheadSince = -1.0;
        std::lock_guard<std::mutex> feed(feeding);
        PlaceMusicAtClock(*output, now);
    }

    // A new output, if there is one, takes up the music where the clock stands.
    void Reopen() {
        std::string why;
        {
            std::lock_guard<std::mutex> feed(feeding);
            holding = true;
        }
        auto opened = OpenBestOutput(retryKind, &why, stopping);
        {
            std::lock_guard<std::mutex> feed(feeding);
            holding = false;
            if (opened) {
                PlaceMusicAtClock(*opened, SteadySeconds());
            }
        }
        if (!opened) {
            return;
        }
        opened->Start();
        LogNote("Sound back through " + opened->Name() + ".");
        std::lock_guard<std::mutex> guard(lock);
        output = std::move(opened);
    }

    std::mutex lock;
    std::condition_variable wake;
    std::atomic<bool> stopping{false};  // also ends an opening's waits
    std::unique_ptr<AudioOutput> output;
    double starvedSince = -1.0;  // since when the output plays past what it was given
    double aheadSince = -1.0;    // since when it says it plays ahead of the clock
    double nextTry = 0.0;
    std::string retryKind;
    std::thread watcher;
};

std::unique_ptr<Playback> Current;

}  // namespace

bool StartPlayback() {
    Current = std::make_unique<Playback>();
    return Current->Open();
}

std::string SoundDeviceProblem() {
    return OpenProblem;
}

void StopPlayback() {
    Current.reset();
}

void SetPlayingStream(DecodedStream* stream) {
    std::lock_guard<std::mutex> guard(feeding);
    playing = stream;
}

void PlayStream(DecodedStream* stream, double now) {
    stream->playing = true;
    if (!Current || !Current->HasOutput()) {
        stream->FreeRun(now);
    }
}

int64_t StreamHeardFrames(DecodedStream* stream, double now) {
    return Current ? Current->Heard(stream, now) : stream->HeardFrames(now);
}
