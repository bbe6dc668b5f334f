// Why no sound device plays, for the box that says so: what the audio
// layer tried, in a few words. Beside the audio library's own calls
// (bass.h), whose error codes cannot tell it.
#pragma once

#include <string>

// Why the last BASS_Init opened no output; "" when it opened one.
std::string SoundDeviceProblem();
