// Music measured and read as PCM: a music file as 44.1 kHz 16-bit stereo,
// whatever its own rate and channel count, the one format the position, the
// spectrum and the output count in. What the audio layer offers the show's
// check and the fitter besides playback (bass.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class MusicDecoder;
struct _SDL_AudioStream;

// "" for a file music can be read from; else what stands there instead, in
// a few words ("missing or unreadable", "a folder, not a file", ...).
std::string NotAMusicFile(const std::string& path);

// What is said of a file no decoder takes: the kinds that do play.
std::string UnknownMusic(const std::string& path);

// The music's length in seconds, as the player would play it; -1 with
// `problem` set (what is wrong, in a few words) when it cannot be played.
double MeasureMusic(const std::string& path, std::string* problem);

// What the music's own tags say it is; "" where they say nothing.
struct MusicTags {
    std::string title;
    std::string artist;
};
MusicTags ReadMusicTags(const std::string& path);

class PcmSource {
public:
    static constexpr int Rate = 44100;
    static constexpr int Channels = 2;
    static constexpr int BytesPerFrame = Channels * 2;

    PcmSource();
    ~PcmSource();
    PcmSource(const PcmSource&) = delete;
    PcmSource& operator=(const PcmSource&) = delete;

    // False when the file holds no audio a decoder knows.
    bool Open(const std::string& path, bool prescan);

    // Frames of 44.1 kHz stereo in the whole file, or -1 when unknown.
    int64_t LengthFrames() const { return lengthFrames; }
    // Goes to a frame of 44.1 kHz stereo; false past the end.
    bool Seek(int64_t frame);
    // Up to `frames` frames into `out`; fewer only at the end of the file.
    size_t Read(int16_t* out, size_t frames);

private:
    void FinishConversion();

    std::unique_ptr<MusicDecoder> decoder;
    _SDL_AudioStream* convert = nullptr;
    bool decoderDone = false;
    int64_t lengthFrames = -1;
    int64_t position = 0;  // the next frame Read gives
    std::vector<int16_t> decodeBuffer;
};
