// MPEG-4 audio (M4A: AAC or Apple Lossless), as phones and music stores
// give it, decoded by FFmpeg's libraries to 16-bit samples at the file's own
// rate, in one or two channels (more are mixed down to two).
#pragma once

#include <vector>

#include "music_decoder.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

struct AvCalls;
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;

// The title and artist an MPEG-4 file's own tags give; "" where none.
void ReadMpeg4Tags(const std::string& path, std::string* title, std::string* artist);

class AvDecoder : public MusicDecoder {
public:
    AvDecoder() = default;
    ~AvDecoder() override;
    AvDecoder(const AvDecoder&) = delete;
    AvDecoder& operator=(const AvDecoder&) = delete;

    // False when the file holds no audio stream these libraries decode.
    bool Open(const std::string& path);

    long Rate() const override { return rate; }
    int Channels() const override { return channels; }
    int64_t LengthFrames() const override { return lengthFrames; }
    size_t Read(int16_t* out, size_t frames) override;
    bool Seek(int64_t frame) override;

private:
    // Decodes the next frame of sound into `pending`; false at the end.
    bool DecodeMore();
    // The next frame from the decoder into `frame`; false at the end.
    bool ReceiveFrame();
    // `frame` converted and added to `pending`.
    bool TakeFrame();
    // The converter, made for `frame`'s kind of samples.
    bool Converting();

    const AvCalls* av = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwrContext* convert = nullptr;
    int convertedRate = 0;
    int convertedFormat = -1;
    AVChannelLayout convertedLayout{};
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    long rate = 0;
    int channels = 0;
    int64_t lengthFrames = -1;
    bool draining = false;
    // Frames decoded and not yet read: interleaved, `channels` a frame.
    std::vector<int16_t> pending;
    size_t pendingStart = 0;
    // A seek lands at or before its frame: the frames up to it are dropped.
    int64_t seekTarget = -1;
    int64_t skip = 0;
    // The frame the next Read starts with.
    int64_t position = 0;
};
