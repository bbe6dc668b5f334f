// A show file read again while it plays: whenever it or a file it names
// changes on disk (looked at four times a second), or at once when asked.
// A good reading replaces the show at the same moment, with only the changed
// pictures decoded again; one with problems is told on standard error and in
// the title, and the last good show plays on.
#pragma once

#include <string>

// Starts watching the show file in use (nothing for the built-in show);
// pictures are decoded for a picture area `pictureHeight` pixels high.
void StartShowWatch(int pictureHeight);
void StopShowWatch();
// Reads the show file again now (the R key).
void ReloadShowNow();
// Between frames: puts a reading made since the last frame into effect.
void ApplyShowReading();
// What is wrong with the last reading, for the title; "" when it was good.
std::string ShowReadingProblem();
