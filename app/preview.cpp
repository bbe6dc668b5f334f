#include "app/preview.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/render_window.h"
#include "app/show_reload.h"
#include "app/window_title.h"
#include "media/music_bytes.h"
#include "media/music_clock.h"
#include "media/picture_upload.h"
#include "media/show.h"
#include "scenes/frame_grid.h"
#include "scenes/scene_chain.h"

uint64_t StartPosition = 0;

namespace {

// The grid a paused show stands on: the capture's own rate.
const int GridFps = 60;
const double SeekSeconds = 5.0;
const double ShortSeekSeconds = 1.0;
const uint64_t BytesPerSampleFrame = 4;

bool Paused = false;
bool TitleShown = false;  // the title names the moment from now on
std::string ShownTitle;
SceneState PausedState{};

// "1:23.4" with `decimals` places.
std::string Moment(uint64_t bytes, int decimals) {
    const double seconds = static_cast<double>(bytes) / MusicBytesPerSecond;
    const double unit = std::pow(10.0, decimals);
    const double rounded = std::floor(seconds * unit + 1e-6) / unit;
    const long minutes = static_cast<long>(rounded / 60.0);
    char text[48];
    std::snprintf(text, sizeof text, "%ld:%0*.*f", minutes, decimals + 3, decimals,
                  rounded - 60.0 * static_cast<double>(minutes));
    return text;
}

// Names a moment for standard error: as the show file writes it, and in the
// seconds the capture's --at takes.
std::string Told(uint64_t bytes) {
    // Rounded up to the microsecond, so that the capture's --at lands on this very frame.
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.6f",
                  std::max(0.0, std::ceil(static_cast<double>(bytes) / MusicBytesPerSecond * 1e6 - 1e-3) / 1e6));
    return Moment(bytes, 3) + " (" + seconds + " s)";
}

uint64_t Position() {
    const QWORD position = BASS_ChannelGetPosition(MusicStream);
    return position == static_cast<QWORD>(-1) ? 0 : position;
}

// The last moment a seek may reach: the frame before the show's end, so
// that a maker who goes too far still sees its last frame.
uint64_t LastPosition() {
    const double end = CurrentShow().credits.end;
    const int64_t frames = FramesBefore(static_cast<uint64_t>(std::max(0.0, end)), GridFps);
    return FramePosition(std::max<int64_t>(0, frames - 1), GridFps);
}

// The grid frame at or before `bytes`.
int64_t GridFrame(uint64_t bytes) {
    return FramesBefore(bytes + 1, GridFps) - 1;
}

void UpdateTitle() {
    if (!TitleShown) {
        return;
    }
    std::string title = std::string(WindowTitleText) + " \u2014 " + Moment(Position(), 1);
    if (Paused) {
        title += " (paused)";
    }
    const std::string problem = ShowReadingProblem();
    if (!problem.empty()) {
        title += " \u2014 " + problem;
    }
    if (title != ShownTitle) {
        ShownTitle = title;
        SetWindowTitle(title);
    }
}

// The music, the pictures due and every scene's state at `bytes`, and the
// frame's clock and spectrum sampled there.
void Place(uint64_t bytes) {
    BASS_ChannelSetPosition(MusicStream, bytes);
    UploadPicturesDueBy(BytesToPosition(bytes));
    ReplayScenesTo(bytes, GridFps);
    PausedState = SaveSceneState();
    SampleMusic();
}

// The music and every scene's state at `bytes` (on the grid while paused).
void GoTo(int64_t target, const char* how) {
    uint64_t bytes = static_cast<uint64_t>(std::clamp<int64_t>(target, 0, static_cast<int64_t>(LastPosition())));
    bytes -= bytes % BytesPerSampleFrame;
    if (Paused) {
        bytes = FramePosition(GridFrame(bytes), GridFps);
        // Music started again meanwhile pauses too.
        BASS_ChannelPause(MusicStream);
    }
    Place(bytes);
    std::fprintf(stderr, "dwip-this: at %s, %s%s\n", Told(bytes).c_str(), how, Paused ? ", paused" : "");
    UpdateTitle();
}

void TogglePause() {
    if (Paused) {
        Paused = false;
        BASS_ChannelPlay(MusicStream, FALSE);
        std::fprintf(stderr, "dwip-this: playing from %s\n", Told(Position()).c_str());
        return;
    }
    // It stands on the frame of the grid being heard, as the capture has it.
    BASS_ChannelPause(MusicStream);
    Paused = true;
    const uint64_t at = FramePosition(GridFrame(Position()), GridFps);
    Place(at);
    std::fprintf(stderr, "dwip-this: paused at %s\n", Told(at).c_str());
}

int64_t Seconds(double s) {
    return static_cast<int64_t>(std::llround(s * MusicBytesPerSecond / BytesPerSampleFrame)) *
           static_cast<int64_t>(BytesPerSampleFrame);
}

}  // namespace

uint64_t PreviewPosition() {
    return Position();
}

void GoToMoment(uint64_t bytes, const char* how) {
    GoTo(static_cast<int64_t>(bytes), how);
}

void StartPreview(int pictureHeight) {
    TitleShown = !CurrentShow().folder.empty();
    if (StartPosition > 0) {
        GoTo(static_cast<int64_t>(StartPosition), "the start asked for");
    }
    UpdateTitle();
    StartShowWatch(pictureHeight);
}

void StopPreview() {
    StopShowWatch();
}

bool PreviewKey(unsigned key, bool shift) {
    const int64_t here = static_cast<int64_t>(Position());
    const int64_t step = Seconds(shift ? ShortSeekSeconds : SeekSeconds);
    const int64_t frame = GridFrame(Position());
    switch (key) {
    case VK_SPACE:
        TitleShown = true;
        TogglePause();
        break;
    case VK_LEFT:
        TitleShown = true;
        GoTo(here - step, shift ? "1 s back" : "5 s back");
        break;
    case VK_RIGHT:
        TitleShown = true;
        GoTo(here + step, shift ? "1 s on" : "5 s on");
        break;
    case VK_OEM_COMMA:
    case VK_OEM_PERIOD:
        if (!Paused) {
            return false;
        }
        TitleShown = true;
        GoTo(static_cast<int64_t>(FramePosition(std::max<int64_t>(0, frame + (key == VK_OEM_COMMA ? -1 : 1)), GridFps)),
             key == VK_OEM_COMMA ? "a frame back" : "a frame on");
        break;
    case VK_HOME:
        TitleShown = true;
        GoTo(0, "the start");
        break;
    case 'R':
        TitleShown = true;
        ReloadShowNow();
        break;
    default:
        return false;
    }
    UpdateTitle();
    return true;
}

void BeforePreviewFrame() {
    ApplyShowReading();
    if (Paused) {
        RestoreSceneState(PausedState);
    }
}

void AfterPreviewFrame() {
    UpdateTitle();
}
