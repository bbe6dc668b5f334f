/*
 * Makes a music file holding a sine tone in the format asked for. SineFrames computes samples that
 * reach the disk through libsndfile, or through WriteMp3 for a variable bit rate. The tagged MP3s
 * start as plain tone files, which are read back and rewritten with a tag built here in memory.
 * AAC and Apple Lossless take a detour: a temporary WAV is written next to the target, and the
 * ffmpeg program, which has to be installed, converts it.
 */
#include "tests/support/audio_fixture.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tools/make_media/mp3_writer.h"

namespace {

// Samples are interleaved, with the same value in each channel: half a second at 44100 Hz in
// stereo is 22050 frames and 44100 samples. The amplitude has to stay within 1, where the peak is
// 32767, the largest short.
std::vector<short> SineFrames(const Tone& tone) {
    const long frames = static_cast<long>(tone.rate * tone.seconds);
    std::vector<short> samples(static_cast<size_t>(frames * tone.channels));
    for (long i = 0; i < frames; ++i) {
        const double value = tone.amplitude * std::sin(2.0 * M_PI * tone.hz * i / tone.rate);
        for (int c = 0; c < tone.channels; ++c) {
            samples[static_cast<size_t>(i * tone.channels + c)] = static_cast<short>(std::lround(value * 32767.0));
        }
    }
    return samples;
}

bool WriteWithSndfile(const std::string& path, const Tone& tone, int format) {
    SF_INFO info{};
    info.samplerate = tone.rate;
    info.channels = tone.channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) {
        return false;
    }
    const std::vector<short> samples = SineFrames(tone);
    const sf_count_t frames = static_cast<sf_count_t>(samples.size() / static_cast<size_t>(tone.channels));
    // In blocks: libvorbis's encoder overruns on a whole minute handed over at once.
    bool written = true;
    // `at` and `block` count frames, so the offset into the samples is multiplied by the channels.
    // 10000 frames go out as 4096, 4096 and 1808.
    for (sf_count_t at = 0; at < frames && written; at += 4096) {
        const sf_count_t block = std::min<sf_count_t>(4096, frames - at);
        written = sf_writef_short(file, samples.data() + at * tone.channels, block) == block;
    }
    // sf_close comes first in the condition, so the file is closed even after a failed write.
    return sf_close(file) == 0 && written;
}

void BigEndian32(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += static_cast<char>((value >> shift) & 0xFF);
    }
}

void LittleEndian32(std::string& out, uint32_t value) {
    for (int shift = 0; shift <= 24; shift += 8) {
        out += static_cast<char>((value >> shift) & 0xFF);
    }
}

// An ID3v2.3 tag with one attached picture of about 1 MB, full of bytes that
// look like the start of an MPEG frame.
std::string Id3TagWithCover() {
    std::string picture = "\xFF\xD8\xFF\xE0";
    while (picture.size() < 1024 * 1024) {
        picture += "\xFF\xFB\x90\x64 cover art ";
    }
    // The length is given because the literal holds zero bytes, at which a plain C string would
    // end. It covers the text encoding, the MIME type, picture type 3 (front cover) and an empty
    // description.
    std::string frame = std::string("\0image/jpeg\0\x03\0", 14) + picture;
    std::string body = "APIC";
    BigEndian32(body, static_cast<uint32_t>(frame.size()));
    body += std::string("\0\0", 2) + frame;
    std::string tag = std::string("ID3\x03\0\0", 6);
    // The size leaves out the tag's own ten-byte header. The body is 1,048,603 bytes, written
    // below as 00 40 00 1B: 64 times 16384, plus 27. The frame's size above is a plain 32-bit
    // number, as ID3v2.3 has it.
    const uint32_t size = static_cast<uint32_t>(body.size());
    for (int shift = 21; shift >= 0; shift -= 7) {  // sync-safe: seven bits a byte
        tag += static_cast<char>((size >> shift) & 0x7F);
    }
    return tag + body;
}

// An APEv2 tag with one item, header and footer.
std::string ApeTag() {
    std::string item;
    LittleEndian32(item, 5);
    LittleEndian32(item, 0);
    item += std::string("Title\0Dwip!", 11);
    auto block = [&item](uint32_t flags) {
        std::string b = "APETAGEX";
        LittleEndian32(b, 2000);
        // The size counts the item and the footer but not the header: 19 + 32 = 51.
        LittleEndian32(b, static_cast<uint32_t>(item.size() + 32));
        LittleEndian32(b, 1);
        LittleEndian32(b, flags);
        return b + std::string(8, '\0');
    };
    // The top bit says that the tag has a header; the extra bit in the first value marks that
    // block as the header itself.
    return block(0xA0000000u) + item + block(0x80000000u);
}

}  // namespace

bool WriteToneMusic(const std::string& path, const Tone& tone, MusicFormat format) {
    switch (format) {
    case MusicFormat::Mp3:
        return WriteToneMp3(path, tone);
    case MusicFormat::Mp3Vbr: {
        Mp3Settings settings;
        settings.rate = tone.rate;
        settings.channels = tone.channels;
        settings.vbr = true;
        settings.quality = 2;
        std::string error;
        const std::vector<short> samples = SineFrames(tone);
        return WriteMp3(path, settings, static_cast<long>(samples.size() / static_cast<size_t>(tone.channels)),
                        [&](long start, int count, short* left, short* right) {
                            for (int i = 0; i < count; ++i) {
                                const size_t at = static_cast<size_t>((start + i) * tone.channels);
                                left[i] = samples[at];
                                // `right` may be null, and then there is one channel to fill. In
                                // stereo, `channels - 1` picks the second sample of the frame.
                                if (right) {
                                    right[i] = samples[at + static_cast<size_t>(tone.channels - 1)];
                                }
                            }
                        },
                        &error);
    }
    case MusicFormat::Mp3WithCover:
    case MusicFormat::Mp3WithApeTag: {
        if (!WriteToneMp3(path, tone)) {
            return false;
        }
        const std::string mp3 = ReadFile(path);
        WriteFile(path, format == MusicFormat::Mp3WithCover ? Id3TagWithCover() + mp3 : mp3 + ApeTag());
        return true;
    }
    case MusicFormat::Wav:
        return WriteWithSndfile(path, tone, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    case MusicFormat::Aiff:
        return WriteWithSndfile(path, tone, SF_FORMAT_AIFF | SF_FORMAT_PCM_24);
    case MusicFormat::Flac:
        return WriteWithSndfile(path, tone, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
    case MusicFormat::Vorbis:
        return WriteWithSndfile(path, tone, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    case MusicFormat::Opus:
        return WriteWithSndfile(path, tone, SF_FORMAT_OGG | SF_FORMAT_OPUS);
    case MusicFormat::Aac:
    case MusicFormat::Alac: {
        // FFmpeg's own program, as a maker would make such a file.
        const std::string wav = path + ".wav";
        if (!WriteWithSndfile(wav, tone, SF_FORMAT_WAV | SF_FORMAT_PCM_16)) {
            return false;
        }
        const std::string codec = format == MusicFormat::Aac ? "aac" : "alac";
        // -nostdin keeps ffmpeg from reading the terminal, -y lets it replace an existing file,
        // and -f mp4 sets the container whatever the path's extension.
        const bool made = std::system(("ffmpeg -nostdin -v error -y -i '" + wav + "' -c:a " + codec + " -f mp4 '" +
                                       path + "'")
                                          .c_str()) == 0;
        // The temporary WAV is removed whether or not ffmpeg succeeded.
        std::remove(wav.c_str());
        return made;
    }
    }
    return false;
}
