// The three scenes in the order a frame offers them the turn.
#pragma once

using SceneEntry = int (*)();

extern const SceneEntry SceneChain[3];

// Offers the frame to each scene in turn: which one drew it (1 to 3), or 0
// when every scene has passed (the presentation is over).
int RunSceneChain();

// Every scene's state and the music clock as at load, with the scenes' ends
// from the current show, so that a program, test or benchmark can run the
// presentation again from its start.
void ResetPresentation();

// What the scenes carry from frame to frame: which one has the turn, and the
// logo's rise. Put back, the next frame is drawn as the first was.
struct SceneState {
    bool openingLogoLatch;
    bool logoRising;
    float logoFrozenClock;
    bool mainSectionLatch;
    bool creditsLatch;
};
inline bool operator==(const SceneState& a, const SceneState& b) {
    return a.openingLogoLatch == b.openingLogoLatch && a.logoRising == b.logoRising &&
           a.logoFrozenClock == b.logoFrozenClock && a.mainSectionLatch == b.mainSectionLatch &&
           a.creditsLatch == b.creditsLatch;
}
SceneState SaveSceneState();
void RestoreSceneState(const SceneState& state);
