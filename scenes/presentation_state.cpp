// The state of a presentation that has not yet begun.
#include "media/music_clock.h"
#include "show/show.h"
#include "scenes/scene_chain.h"
#include "scenes/scenes.h"

void ResetPresentation() {
    const Show& show = CurrentShow();
    OpeningLogoEnd = show.logo.end;
    MainSectionEnd = show.main.end;
    CreditsEnd = show.credits.end;
    // OpeningLogoScene passes once its latch is set and clears MainSectionLatch as it ends, so the
    // logo alone starts unlatched.
    OpeningLogoLatch = false;
    LogoRising = true;
    LogoFrozenClock = 0.0f;
    MainSectionLatch = true;
    CreditsLatch = true;
    ResetMusicClock();
}

SceneState SaveSceneState() {
    return SceneState{OpeningLogoLatch, LogoRising, LogoFrozenClock, MainSectionLatch, CreditsLatch};
}

// The scenes' ends and the music clock are not part of the state; a caller replaying a frame has
// to put the clock back itself.
void RestoreSceneState(const SceneState& state) {
    OpeningLogoLatch = state.openingLogoLatch;
    LogoRising = state.logoRising;
    LogoFrozenClock = state.logoFrozenClock;
    MainSectionLatch = state.mainSectionLatch;
    CreditsLatch = state.creditsLatch;
}
