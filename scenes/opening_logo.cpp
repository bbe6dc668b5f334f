#include "gl.h"
#include "media/music_clock.h"
#include "show/show.h"
#include "scenes/scenes.h"
#include "scenes/draw_picture.h"
#include "scenes/show_words.h"
#include "scenes/view.h"

bool OpeningLogoLatch = false;
bool LogoRising = true;
float LogoFrozenClock = 0.0f;
MusicTime OpeningLogoEnd = MusicTime::Bytes(3235176);

namespace {

// The title rises as the logo does and comes to rest in the middle of the
// frame when the logo stops.
void DrawTitle(const Show::LogoPart& logo) {
    const float clock = LogoRising ? SlowClock : LogoFrozenClock;
    const float now = clock / logo.riseDivisor + logo.riseOffset;
    const float rest = SlowClockAt(logo.freeze) / logo.riseDivisor + logo.riseOffset;
    const float below = (rest - now) / FrameAt(LogoDistance, ViewAspect()).Height();
    DrawWords(logo.title, WordsPlace::Title, 1.0f, below);
}

}  // namespace

int OpeningLogoScene() {
    if (OpeningLogoLatch) {
        return 0;
    }
    const auto& logo = CurrentShow().logo;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();

    // The freeze runs first, so the scene never ends while still rising.
    if (MusicNow >= logo.freeze) {
        if (LogoRising) {
            LogoRising = false;
            LogoFrozenClock = SlowClock;
        }
        glTranslatef(0.0f, LogoFrozenClock / logo.riseDivisor + logo.riseOffset, -LogoDistance);
    }
    if (LogoRising) {
        glTranslatef(0.0f, SlowClock / logo.riseDivisor + logo.riseOffset, -LogoDistance);
    }

    // A tall quad: only a band of it is in view at a time.
    DrawPicture(logo.picture);
    if (!logo.title.empty()) {
        DrawTitle(logo);
    }

    if (MusicNow >= OpeningLogoEnd) {
        OpeningLogoLatch = true;
        MainSectionLatch = false;
    }
    return 1;
}
