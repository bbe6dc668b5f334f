// Music time as the clock counts it: bytes of 44.1 kHz 16-bit stereo,
// whatever the file's own format.
#pragma once

inline constexpr double MusicBytesPerSecond = 176400.0;
