// The maker's controls over a playing show: start anywhere, pause, seek and
// step, and the moment in the window's title. Every jump puts each scene's
// state where playing from the start would have left it (on the capture's
// frame grid), so a paused frame is the frame the capture writes there.
#pragma once

#include "base/music_time.h"

// Where the show starts, from the command line.
extern MusicTime StartPosition;

// Once the music plays: goes to StartPosition, if it is not the start, and
// watches the show file (pictures are decoded `pictureHeight` pixels high).
void StartPreview(int pictureHeight);
void StopPreview();
// A key went down (virtual-key code, with Shift held or not): true when it
// was one of the controls.
bool PreviewKey(unsigned key, bool shift);
// Before each frame is drawn: a paused show draws the same frame again.
void BeforePreviewFrame();
// After each frame: the title follows the moment and state.
void AfterPreviewFrame();
// Where the music stands.
MusicTime PreviewPosition();
// The music and every scene's state at `time` (on the frame grid while
// paused), told on standard error with `how`.
void GoToMoment(MusicTime time, const char* how);
