// The three scenes of the presentation, in the order the frame loop calls them.
#pragma once

#include "base/music_time.h"

extern bool OpeningLogoLatch;
extern bool LogoRising;
extern float LogoFrozenClock;
extern MusicTime OpeningLogoEnd;
extern bool MainSectionLatch;
extern MusicTime MainSectionEnd;
extern bool CreditsLatch;
extern MusicTime CreditsEnd;

int OpeningLogoScene();
int MainSectionScene();
int CreditsScene();

// The blurred copy of the photo p shows (of both, cross-fading, in a
// transition), covering the frame at the background's distance in the
// current matrix.
void DrawBackdrop(MusicTime p);

// Draws the one timed photograph whose span holds moment p, if any; s is the slow clock.
void DrawPhotoLayer(MusicTime p, float s);
// The caption of the photo moment p shows, faded as the photo is (both
// captions, in a transition).
void DrawCaptions(MusicTime p);

