#include "app/preview.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/render_window.h"
#include "app/show_reload.h"
#include "app/window_title.h"
#include "base/log.h"
#include "base/music_time.h"
#include "media/music_clock.h"
#include "pictures/picture_upload.h"
#include "show/show.h"
#include "scenes/frame_grid.h"
#include "scenes/scene_chain.h"

MusicTime StartPosition;

namespace {

// The grid a paused show stands on: the capture's own rate.
const int GridFps = 60;
const double SeekSeconds = 5.0;
const double ShortSeekSeconds = 1.0;

bool Paused = false;
bool TitleShown = false;  // the title names the moment from now on
std::string ShownTitle;
SceneState PausedState{};

// Names a moment for standard error: as the show file writes it, and in the
// seconds the capture's --at takes.
std::string Told(MusicTime time) {
    // Rounded up to the microsecond, so that the capture's --at lands on this very frame.
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.6f", std::max(0.0, std::ceil(time.seconds() * 1e6 - 1e-3) / 1e6));
    return FormatSeconds(time.seconds(), 3, TimeRounding::Down) + " (" + seconds + " s)";
}

MusicTime Position() {
    const QWORD position = BASS_ChannelGetPosition(MusicStream);
    return PositionToTime(position == static_cast<QWORD>(-1) ? 0 : position);
}

// The last moment a seek may reach: the frame before the show's end, so
// that a maker who goes too far still sees its last frame.
MusicTime LastPosition() {
    const int64_t frames = FramesBefore(std::max(MusicTime{}, CurrentShow().credits.end), GridFps);
    return FramePosition(std::max<int64_t>(0, frames - 1), GridFps);
}

// The grid frame at or before `time`.
int64_t GridFrame(MusicTime time) {
    return FramesBefore(time + MusicTime::Bytes(1), GridFps) - 1;
}

void UpdateTitle() {
    if (!TitleShown) {
        return;
    }
    std::string title =
        CurrentShow().name + " \u2014 " + FormatSeconds(Position().seconds(), 1, TimeRounding::Down);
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

// The music, the pictures due and every scene's state at `time`, and the
// frame's clock and spectrum sampled there.
void Place(MusicTime time) {
    BASS_ChannelSetPosition(MusicStream, static_cast<QWORD>(time.bytes()));
    UploadPicturesDueBy(time);
    ReplayScenesTo(time, GridFps);
    PausedState = SaveSceneState();
    SampleMusic();
}

// The music and every scene's state at `target` (on the grid while paused).
void GoTo(MusicTime target, const char* how) {
    MusicTime time = std::clamp(target, MusicTime{}, LastPosition()).FrameStart();
    if (Paused) {
        time = FramePosition(GridFrame(time), GridFps);
        // Music started again meanwhile pauses too.
        BASS_ChannelPause(MusicStream);
    }
    Place(time);
    LogNote("at " + Told(time) + ", " + how + (Paused ? ", paused" : ""));
    UpdateTitle();
}

void TogglePause() {
    if (Paused) {
        Paused = false;
        BASS_ChannelPlay(MusicStream, FALSE);
        LogNote("playing from " + Told(Position()));
        return;
    }
    // It stands on the frame of the grid being heard, as the capture has it.
    BASS_ChannelPause(MusicStream);
    Paused = true;
    const MusicTime at = FramePosition(GridFrame(Position()), GridFps);
    Place(at);
    LogNote("paused at " + Told(at));
}

}  // namespace

MusicTime PreviewPosition() {
    return Position();
}

void GoToMoment(MusicTime time, const char* how) {
    GoTo(time, how);
}

void StartPreview(int pictureHeight) {
    TitleShown = !CurrentShow().folder.empty();
    if (StartPosition > MusicTime{}) {
        GoTo(StartPosition, "the start asked for");
    }
    UpdateTitle();
    StartShowWatch(pictureHeight);
}

void StopPreview() {
    StopShowWatch();
}

bool PreviewKey(unsigned key, bool shift) {
    const MusicTime here = Position();
    const MusicTime step = MusicTime::Seconds(shift ? ShortSeekSeconds : SeekSeconds).FrameStart();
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
        GoTo(FramePosition(std::max<int64_t>(0, frame + (key == VK_OEM_COMMA ? -1 : 1)), GridFps),
             key == VK_OEM_COMMA ? "a frame back" : "a frame on");
        break;
    case VK_HOME:
        TitleShown = true;
        GoTo(MusicTime{}, "the start");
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
