#include "scenes/frame_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numeric>

#include "gl.h"
#include "media/music_clock.h"
#include "scenes/scene_chain.h"
#include "scenes/scenes.h"
#include "show/show.h"

bool ParseFrameRate(const std::string& text, FrameRate* rate) {
    long long frames = 0;
    long long seconds = 0;
    int used = 0;
    FrameRate parsed;
    if (std::sscanf(text.c_str(), "%lld/%lld%n", &frames, &seconds, &used) == 2 &&
        used == static_cast<int>(text.size())) {
        if (seconds < 1 || seconds > 1000000 || frames < 1 || frames > 240000000) {
            return false;
        }
        parsed = FrameRate(frames, seconds);
    } else {
        // Whole, or decimals to the thousandth.
        const size_t dot = text.find('.');
        const std::string whole = text.substr(0, dot);
        const std::string decimals = dot == std::string::npos ? "" : text.substr(dot + 1);
        const auto digits = [](const std::string& s) {
            return s.find_first_not_of("0123456789") == std::string::npos;
        };
        if (whole.empty() || whole.size() > 3 || decimals.size() > 3 || !digits(whole) || !digits(decimals) ||
            (dot != std::string::npos && decimals.empty())) {
            return false;
        }
        // At most three digits each: no overflow.
        const int64_t thousandths = std::atoll(whole.c_str()) * 1000 + std::atoll((decimals + "000").substr(0, 3).c_str());
        parsed = FrameRate(thousandths, 1000);
        // 23.976, 29.97, 47.952, 59.94, 119.88: the NTSC rates, n x 1000/1001.
        const int64_t n = (thousandths * 1001 + 500000) / 1000000;
        if (n > 0 && thousandths % 1000 != 0 && thousandths == (n * 1000000 + 500) / 1001) {
            parsed = FrameRate(n * 1000, 1001);
        }
    }
    if (parsed.PerSecond() < 1.0 || parsed.PerSecond() > 240.0) {
        return false;
    }
    const int64_t common = std::gcd(parsed.frames, parsed.seconds);
    *rate = FrameRate(parsed.frames / common, parsed.seconds / common);
    return true;
}

std::string FormatFrameRate(FrameRate rate) {
    if (rate.seconds == 1) {
        return std::to_string(rate.frames);
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", rate.PerSecond());
    std::string shown = text;
    shown.erase(shown.find_last_not_of('0') + 1);
    return shown;
}

MusicTime FramePosition(int64_t frame, FrameRate rate) {
    return MusicTime::Frames(frame * MusicSampleRate * rate.seconds / rate.frames);
}

int64_t FrameAt(double seconds, FrameRate rate) {
    // A moment given in decimals lands on its frame despite rounding.
    return static_cast<int64_t>(std::floor(seconds * rate.PerSecond() + 1e-6));
}

int64_t FramesBefore(MusicTime time, FrameRate rate) {
    int64_t frame = static_cast<int64_t>(time.seconds() * rate.PerSecond());
    while (FramePosition(frame, rate) < time) {
        ++frame;
    }
    while (frame > 0 && FramePosition(frame - 1, rate) >= time) {
        --frame;
    }
    return frame;
}

namespace {

// The first frame after frame n at which a scene may change its state: the
// scenes compare the music's moment only with the logo's freeze and the
// three ends, so between two of those a frame that changed nothing is
// followed by frames that change nothing.
int64_t NextChangeAfter(int64_t n, FrameRate rate) {
    const MusicTime now = FramePosition(n, rate);
    int64_t next = INT64_MAX;
    for (MusicTime moment : {CurrentShow().logo.freeze, OpeningLogoEnd, MainSectionEnd, CreditsEnd}) {
        if (moment > now) {
            next = std::min(next, FramesBefore(moment, rate));
        }
    }
    return std::max(next, n + 1);
}

}  // namespace

bool SkipFrames(int64_t first, int64_t end, FrameRate rate) {
    // The scenes run as usual, but nothing they draw reaches a pixel; frames
    // that cannot change their state are passed over, so that a jump costs
    // the same to any moment.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 0, 0);
    bool running = true;
    for (int64_t n = first; n < end && running;) {
        const SceneState before = SaveSceneState();
        SetMusicClock(FramePosition(n, rate));
        running = RunSceneChain();
        n = SaveSceneState() == before ? NextChangeAfter(n, rate) : n + 1;
    }
    if (running && end > first) {
        SetMusicClock(FramePosition(end - 1, rate));
    }
    glDisable(GL_SCISSOR_TEST);
    return running;
}

bool ReplayScenesTo(MusicTime time, FrameRate rate) {
    ResetPresentation();
    // As a fresh context has it: the credits change it, the others rely on it.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    return SkipFrames(0, FramesBefore(time, rate), rate);
}
