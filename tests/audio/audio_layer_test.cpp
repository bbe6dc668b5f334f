// The audio layer playing real MP3 files under SDL's dummy driver, which
// plays in real time into nothing, and its disk driver, which records.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "audio/bass.h"
#include "mp3_decoder.h"
#include "audio/spectrum.h"
#include "tests/support/audio_fixture.h"
#include "tests/support/real_time.h"

namespace {

double Now() {
    // The steady clock does not jump when the system's time is set, so differences between two
    // calls can be held against the music's position.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void Sleep(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// Gives each test an empty folder and the silent driver, and shuts the audio layer down
// afterwards. A test calls BASS_Init itself, since the device and the driver are part of what is
// tried; one that wants another driver must set the variable before that call.
class AudioLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = MakeTempDir();
        ASSERT_FALSE(dir.empty());
        // Set again for each test, because a test that chose the disk driver or a missing one
        // leaves its choice in the process's environment.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }

    void TearDown() override {
        // Comes before the folder is removed, so that streams still open let go of their files
        // first. The result is ignored: some tests have freed the layer already, or never got it
        // started.
        BASS_Free();
        std::system(("rm -rf " + dir).c_str());
    }

    // A failed write is only recorded and the path is returned all the same, because a fatal
    // assertion cannot be used in a function that returns a value.
    std::string Fixture(const std::string& name, const Tone& tone) {
        const std::string path = dir + "/" + name;
        EXPECT_TRUE(WriteToneMp3(path, tone));
        return path;
    }

    HSTREAM Play(const std::string& path) {
        HSTREAM stream = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, BASS_STREAM_PRESCAN);
        EXPECT_NE(stream, 0u);
        // TRUE starts from the beginning; the pause tests pass FALSE to go on from where the
        // stream stood.
        EXPECT_TRUE(BASS_ChannelPlay(stream, TRUE));
        return stream;
    }

    // Bytes per second of position over a stretch of wall time.
    double MeasureRate(HSTREAM stream, double seconds) {
        // Lets playback settle, so that the start of the device is not part of the measurement.
        Sleep(0.2);
        const QWORD p0 = BASS_ChannelGetPosition(stream);
        const double t0 = Now();
        Sleep(seconds);
        const QWORD p1 = BASS_ChannelGetPosition(stream);
        const double t1 = Now();
        // The position is read before the clock at both ends, so the small delay between the two
        // readings largely cancels. Music at its right speed gives about 44100 frames of 4 bytes,
        // 176400 a second.
        return static_cast<double>(p1 - p0) / (t1 - t0);
    }

    std::string dir;
};

// The rate and channel count are those of the file written, not of the data read back. The name
// becomes the end of the test's name, so it may hold only letters, digits and underscores.
struct FormatCase {
    const char* name;
    int rate;
    int channels;
    MusicFormat format;
};

class DecodeChannelFormatTest : public AudioLayerTest, public ::testing::WithParamInterface<FormatCase> {};

// Positions and sample data count 44.1 kHz 16-bit stereo bytes, whatever the
// file's own rate, channels and format, so one second is 176400 bytes.
TEST_P(DecodeChannelFormatTest, OneSecondOfMusicIs176400BytesAndTheToneKeepsItsBin) {
    // Device 0 is enough here: the channel is only decoded, and nothing is heard.
    ASSERT_TRUE(BASS_Init(0, 44100, 0, nullptr, nullptr));
    Tone tone;
    tone.rate = GetParam().rate;
    tone.channels = GetParam().channels;
    tone.seconds = 1.0;
    tone.hz = 344.53125;  // bin 4 at 44.1 kHz
    // The name has no extension, so the format has to be recognised from the file's content.
    const std::string path = dir + "/tone";
    ASSERT_TRUE(WriteToneMusic(path, tone, GetParam().format));
    const HSTREAM channel = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, BASS_STREAM_DECODE | BASS_STREAM_PRESCAN);
    ASSERT_NE(channel, 0u);

    // Half a second in, at frame 22050, so that the window of 512 frames lies well inside the
    // one-second tone.
    ASSERT_TRUE(BASS_ChannelSetPosition(channel, 176400 / 2));
    float bins[256];
    // The result counts the music used up, 512 frames of 4 bytes or 2048, and not the 1024 bytes
    // of the 256 floats written.
    EXPECT_EQ(BASS_ChannelGetData(channel, bins, BASS_DATA_FFT512), 512u * 4);
    // A bin is 44100 / 512 = 86.1328125 Hz wide, and four of them make the tone's 344.53125 Hz.
    // For a file at another rate this holds only if it is converted to 44.1 kHz before the
    // spectrum is taken.
    EXPECT_EQ(std::max_element(bins, bins + 256) - bins, 4);
    EXPECT_NEAR(bins[4], 0.9, 0.12);

    // The spectrum has moved the position on, so the channel is sent back to count the whole file.
    ASSERT_TRUE(BASS_ChannelSetPosition(channel, 0));
    std::vector<char> pcm(4096 * 4);
    QWORD total = 0;
    for (;;) {
        const DWORD got = BASS_ChannelGetData(channel, pcm.data(), static_cast<DWORD>(pcm.size()));
        // The end of the data is told by -1, not by a count of 0.
        if (got == static_cast<DWORD>(-1)) {
            break;
        }
        ASSERT_EQ(got % 4, 0u);
        total += got;
        // Stops a stream that keeps giving data once it has passed two seconds, since the loop has
        // no other limit.
        ASSERT_LT(total, 2u * 176400) << "the data never ends";
    }
    // Resampling and codec delays may shift the length a little: 16 bytes allow four frames either
    // way.
    EXPECT_NEAR(static_cast<double>(total), 176400.0, 16.0);
    EXPECT_EQ(BASS_ChannelGetPosition(channel), total);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, DecodeChannelFormatTest,
    ::testing::Values(FormatCase{"mp3_44100_stereo", 44100, 2, MusicFormat::Mp3},
                      FormatCase{"mp3_48000_mono", 48000, 1, MusicFormat::Mp3},
                      FormatCase{"mp3_22050_stereo", 22050, 2, MusicFormat::Mp3},
                      FormatCase{"mp3_8000_mono", 8000, 1, MusicFormat::Mp3},  // MPEG 2.5
                      FormatCase{"mp3_vbr", 44100, 2, MusicFormat::Mp3Vbr},
                      FormatCase{"mp3_with_cover", 44100, 2, MusicFormat::Mp3WithCover},
                      FormatCase{"mp3_with_ape_tag", 32000, 2, MusicFormat::Mp3WithApeTag},
                      FormatCase{"wav_48000_stereo", 48000, 2, MusicFormat::Wav},
                      FormatCase{"aiff_44100_mono", 44100, 1, MusicFormat::Aiff},
                      FormatCase{"flac_96000_stereo", 96000, 2, MusicFormat::Flac},
                      FormatCase{"vorbis_44100_stereo", 44100, 2, MusicFormat::Vorbis},
                      FormatCase{"opus_48000_stereo", 48000, 2, MusicFormat::Opus},
                      FormatCase{"m4a_aac_48000_stereo", 48000, 2, MusicFormat::Aac},
                      FormatCase{"m4a_aac_22050_mono", 22050, 1, MusicFormat::Aac},
                      FormatCase{"m4a_alac_44100_stereo", 44100, 2, MusicFormat::Alac}),
    [](const auto& info) { return std::string(info.param.name); });

// Reads the whole file once through Mp3Decoder as the reference, then compares what the channel
// gives after jumps forward and back. Samples must be equal and not merely close, which shows that
// a seek lands on the exact frame and carries nothing over from the place before it.
TEST_F(AudioLayerTest, ADecodeChannelReadsWhatTheDecoderGivesFromAnyPosition) {
    ASSERT_TRUE(BASS_Init(0, 44100, 0, nullptr, nullptr));
    Tone tone;
    tone.seconds = 2.0;
    tone.hz = 523.0;
    const std::string path = Fixture("tone.mp3", tone);
    Mp3Decoder decoder;
    ASSERT_TRUE(decoder.Open(path, true));
    std::vector<int16_t> decoded(static_cast<size_t>(decoder.LengthFrames()) * 2);
    size_t got = 0;
    while (got < decoded.size()) {
        // Read counts frames while `got` counts samples, two to a frame; hence the halving here
        // and the doubling below.
        const size_t n = decoder.Read(&decoded[got], (decoded.size() - got) / 2);
        // A read of nothing before the announced length would otherwise repeat this loop for ever.
        ASSERT_GT(n, 0u);
        got += n * 2;
    }

    const HSTREAM channel = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, BASS_STREAM_DECODE | BASS_STREAM_PRESCAN);
    ASSERT_NE(channel, 0u);
    EXPECT_FALSE(BASS_ChannelPlay(channel, TRUE)) << "a decoding channel is never played";
    // The two seconds hold frames 0 to 88199. The list takes places in the middle, the first
    // frame, the very last one, and frame 87900, which leaves fewer frames than the buffer takes.
    for (QWORD frame : {70000ull, 0ull, 1234ull, 88199ull, 44100ull * 2 - 300}) {
        ASSERT_TRUE(BASS_ChannelSetPosition(channel, frame * 4 + 3)) << frame;  // rounded down to a whole frame
        EXPECT_EQ(BASS_ChannelGetPosition(channel), frame * 4);
        int16_t pcm[1024 * 2];
        const DWORD bytes = BASS_ChannelGetData(channel, pcm, sizeof(pcm));
        // What is left may be less than the buffer: 1024 frames from frame 70000, 300 from 87900,
        // and a single one from 88199.
        const size_t frames = std::min<size_t>(1024, static_cast<size_t>(44100 * 2 - frame));
        ASSERT_EQ(bytes, frames * 4) << frame;
        EXPECT_TRUE(std::equal(pcm, pcm + frames * 2, decoded.begin() + static_cast<long>(frame * 2))) << frame;
        EXPECT_EQ(BASS_ChannelGetPosition(channel), frame * 4 + bytes);
    }
    EXPECT_FALSE(BASS_ChannelSetPosition(channel, 3ull * 176400)) << "past the end";
}

TEST_F(AudioLayerTest, ADecodeChannelsSpectrumAtAPositionNeverDependsOnWhatWasReadBefore) {
    ASSERT_TRUE(BASS_Init(0, 44100, 0, nullptr, nullptr));
    const HSTREAM channel = BASS_StreamCreateFile(FALSE, (std::string(SAMPLE_MEDIA_DIR) + "/Fast.mp3").c_str(), 0, 0,
                                                  BASS_STREAM_DECODE | BASS_STREAM_PRESCAN);
    ASSERT_NE(channel, 0u);
    // Seven steps of 2940 bytes, each a sixtieth of a second, after the thirtieth second. The sum,
    // 5312580, is a whole number of 4-byte frames, so the position is not rounded.
    const QWORD at = 30ull * 176400 + 2940 * 7;
    float first[256];
    float again[256];
    ASSERT_TRUE(BASS_ChannelSetPosition(channel, at));
    BASS_ChannelGetData(channel, first, BASS_DATA_FFT512);
    EXPECT_EQ(BASS_ChannelGetPosition(channel), at + 512 * 4) << "the spectrum takes up its 512 frames";
    std::vector<char> pcm(176400);
    BASS_ChannelGetData(channel, pcm.data(), static_cast<DWORD>(pcm.size()));
    // Each round first reads elsewhere, one step before, a hundred steps later or at the very
    // start, and then comes back. The second read overwrites `again`, so only the spectrum taken
    // at `at` is compared.
    for (QWORD from : {at - 2940, at + 2940 * 100, QWORD{0}}) {
        ASSERT_TRUE(BASS_ChannelSetPosition(channel, from));
        BASS_ChannelGetData(channel, again, BASS_DATA_FFT512);
        ASSERT_TRUE(BASS_ChannelSetPosition(channel, at));
        BASS_ChannelGetData(channel, again, BASS_DATA_FFT512);
        // Compared for equality, without a tolerance: the same place must give the same bits
        // whatever was decoded before.
        EXPECT_TRUE(std::equal(first, first + 256, again)) << "after a read at " << from;
    }
    // Keeps the test from passing on nothing, since silent spectra would be equal whatever the
    // position.
    EXPECT_GT(*std::max_element(first, first + 256), 0.01f) << "the sample music is not silent there";
}

TEST_F(AudioLayerTest, DecodeChannelsNeedNoOutputAndLiveBesideThePlayingStream) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    // The driver does not exist, yet device 0 succeeds; the test further down that asks for device
    // 1 under the same driver gets FALSE.
    EXPECT_TRUE(BASS_Init(0, 44100, 0, nullptr, nullptr)) << "no sound was asked for";
    Tone tone;
    tone.seconds = 1.0;
    const std::string path = Fixture("sine.mp3", tone);
    const HSTREAM playing = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, BASS_STREAM_PRESCAN);
    const HSTREAM first = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, BASS_STREAM_DECODE);
    const HSTREAM second = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, BASS_STREAM_DECODE);
    ASSERT_NE(playing, 0u);
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    EXPECT_NE(first, second);
    // Moves one channel by 1000 frames; the other channel on the same file and the stream that was
    // never started must both stay at 0.
    ASSERT_TRUE(BASS_ChannelSetPosition(first, 4000));
    EXPECT_EQ(BASS_ChannelGetPosition(second), 0u) << "each channel has its own position";
    EXPECT_EQ(BASS_ChannelGetPosition(playing), 0u);
    EXPECT_EQ(BASS_ChannelGetData(first, nullptr, 64), static_cast<DWORD>(-1));
    EXPECT_EQ(BASS_ChannelGetData(first, &tone, 0x40000000 | 64), static_cast<DWORD>(-1)) << "no float data";
    EXPECT_TRUE(BASS_Free());
    // The handle is used on purpose after BASS_Free: it must be answered with the error value,
    // just like an unknown one.
    EXPECT_EQ(BASS_ChannelGetPosition(first), static_cast<QWORD>(-1)) << "freed with everything else";
}

TEST_F(AudioLayerTest, PositionIsSmoothAndNeverDecreases) {
    // The test compares two clocks within milliseconds, which says nothing on a machine that
    // cannot keep real time.
    SKIP_UNLESS_REAL_TIME_IS_MEASURABLE();
    ASSERT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr));
    Tone tone;
    tone.seconds = 3.0;
    const HSTREAM stream = Play(Fixture("sine.mp3", tone));
    Sleep(0.2);
    std::vector<double> deviationsMs;
    QWORD last = BASS_ChannelGetPosition(stream);
    double lastTime = Now();
    for (int i = 0; i < 400; ++i) {
        Sleep(0.002);
        const QWORD p = BASS_ChannelGetPosition(stream);
        const double t = Now();
        ASSERT_GE(p, last) << "position went back at sample " << i;
        // How far the position's step, in seconds of music, differs from the time that passed, in
        // milliseconds. A step of 441 bytes is 2.5 ms of music; if 2 ms went by, the deviation is
        // 0.5.
        deviationsMs.push_back(std::abs(static_cast<double>(p - last) / 176400.0 - (t - lastTime)) * 1000.0);
        last = p;
        lastTime = t;
    }
    std::sort(deviationsMs.begin(), deviationsMs.end());
    // Counting the device's buffers alone would step 23 ms at a time.
    EXPECT_LT(deviationsMs[deviationsMs.size() / 2], 1.0);
    // The median and the ninth decile are judged instead of the largest value, so that a few
    // samples delayed by the system do not fail the test. Going backwards, by contrast, is checked
    // at each sample.
    EXPECT_LT(deviationsMs[deviationsMs.size() * 9 / 10], 5.0);
}

TEST_F(AudioLayerTest, PositionStopsAtTheEndOfTheFile) {
    ASSERT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr));
    Tone tone;
    tone.seconds = 0.5;
    const HSTREAM stream = Play(Fixture("short.mp3", tone));
    // More than twice the length of the tone, so the end has been reached before the position is
    // read.
    Sleep(1.2);
    const QWORD end = BASS_ChannelGetPosition(stream);
    // Half a second is 22050 frames, or 88200 bytes. Frames of padding added by the encoder would
    // show up as a larger number.
    EXPECT_EQ(end, static_cast<QWORD>(0.5 * 44100) * 4);  // gapless: exactly the samples encoded
    Sleep(0.2);
    EXPECT_EQ(BASS_ChannelGetPosition(stream), end);
}

struct BinCase {
    double hz;
    int bin;
};

class SpectrumOfMusicTest : public AudioLayerTest, public ::testing::WithParamInterface<BinCase> {};

TEST_P(SpectrumOfMusicTest, PeaksInTheBinOfTheSineBeingHeard) {
    ASSERT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr));
    Tone tone;
    tone.hz = GetParam().hz;
    tone.amplitude = 0.99;
    const HSTREAM stream = Play(Fixture("sine.mp3", tone));
    // Well into the sine, whenever a loaded machine gets it there.
    double deadline = Now() + 5.0;
    // Waits for 44100 bytes, a quarter of a second of music, and gives up after five seconds so
    // that a stuck stream fails below instead of hanging.
    while (BASS_ChannelGetPosition(stream) < 176400u / 4 && Now() < deadline) {
        Sleep(0.02);
    }
    // A device starved for a moment is heard, and read, as silence then.
    float bins[256];
    deadline = Now() + 2.0;
    for (;;) {
        ASSERT_NE(BASS_ChannelGetData(stream, bins, BASS_DATA_FFT512), static_cast<DWORD>(-1));
        // Leaves at the first spectrum with something in it, or when the time is up. In the second
        // case the last bins are kept and fail the expectations that follow.
        if (*std::max_element(bins, bins + 256) >= 1e-3f || Now() > deadline) {
            break;
        }
        Sleep(0.05);
    }
    // The peak among the frequencies: the constant part's bin 0 is left out,
    // since a sine in bin 1 leaks into it (through the Hann window, from its
    // negative frequency too) up to its own height, as its phase has it.
    EXPECT_EQ(std::max_element(bins + 1, bins + 256) - bins, GetParam().bin);
    // A sine of nearly full height that falls exactly on a bin reads as about 1 there, which fixes
    // the scale of the spectrum as well as the place of its peak.
    EXPECT_NEAR(bins[GetParam().bin], 1.0, 0.1);
}

// One and four times 44100 / 512 Hz, so each sine sits in the middle of its bin and the peak is
// not shared with a neighbour.
INSTANTIATE_TEST_SUITE_P(Sines, SpectrumOfMusicTest,
                         ::testing::Values(BinCase{86.1328125, 1}, BinCase{344.53125, 4}),
                         [](const auto& info) { return "bin" + std::to_string(info.param.bin); });

TEST_F(AudioLayerTest, SilentMusicGivesAZeroSpectrum) {
    ASSERT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr));
    Tone tone;
    tone.amplitude = 0.0;
    const HSTREAM stream = Play(Fixture("silence.mp3", tone));
    Sleep(0.3);
    float bins[256];
    // Filled with a value that would fail, so a call that leaves the buffer untouched is not taken
    // for silence.
    std::fill(bins, bins + 256, 5.0f);
    BASS_ChannelGetData(stream, bins, BASS_DATA_FFT512);
    EXPECT_LT(*std::max_element(bins, bins + 256), 1e-3f);
}

TEST_F(AudioLayerTest, WhatIsPlayedIsTheDecodedMusic) {
    const std::string recording = dir + "/played.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    // Both variables have to be set before BASS_Init, which opens the device that reads them.
    setenv("SDL_DISKAUDIOFILE", recording.c_str(), 1);
    ASSERT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr));
    Tone tone;
    tone.seconds = 1.0;
    tone.hz = 523.0;
    const std::string path = Fixture("tone.mp3", tone);
    const HSTREAM stream = Play(path);
    const double deadline = Now() + 5.0;
    // One second of music, 176400 bytes, must have been played, but the wait ends after five
    // seconds in any case.
    while (BASS_ChannelGetPosition(stream) < 44100u * 4 && Now() < deadline) {
        Sleep(0.05);
    }
    Sleep(0.2);
    // Closes the device, and with it the recording, before the file is read.
    BASS_Free();
    // SetUp sets only the driver again, so the name of the recording would otherwise stay in the
    // environment for later tests.
    unsetenv("SDL_DISKAUDIOFILE");

    Mp3Decoder decoder;
    ASSERT_TRUE(decoder.Open(path, true));
    std::string decoded(44100 * 4, '\0');
    size_t got = 0;
    while (got < decoded.size()) {
        // The buffer is counted in bytes here, 4 to a frame, and Read takes and returns frames.
        const size_t n = decoder.Read(reinterpret_cast<int16_t*>(&decoded[got]), (decoded.size() - got) / 4);
        if (n == 0) {
            break;
        }
        got += n * 4;
    }
    ASSERT_EQ(got, decoded.size());
    const std::string played = ReadFile(recording);
    // Searched for as one unbroken run of 176400 bytes, because the recording may hold silence
    // before and after it. A dropped, repeated or altered sample anywhere in it makes the search
    // fail.
    const size_t at = played.find(decoded);
    EXPECT_NE(at, std::string::npos) << "the recording does not hold the decoded music";
    // The match has to begin on a frame, otherwise left and right would have changed places or the
    // samples would be split.
    EXPECT_EQ(at % 4, 0u);
}

TEST_F(AudioLayerTest, UnreadableFilesCreateNoStream) {
    ASSERT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr));
    WriteFile(dir + "/empty.mp3", "");
    WriteFile(dir + "/text.mp3", std::string(20000, 'x') + "this is not an MP3 file\n");
    std::string noise(64 * 1024, '\0');
    // A fixed seed gives the same noise in each run, so a failure can be repeated.
    unsigned state = 12345;
    for (char& c : noise) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 24);
    }
    WriteFile(dir + "/noise.mp3", noise);
    for (const char* name : {"missing.mp3", "empty.mp3", "text.mp3", "noise.mp3"}) {
        // The four names cover a file that is not there, one with no bytes, one of plain text and
        // one of noise. Handle 0 is the answer for no stream, so it can be checked without asking
        // for the reason.
        EXPECT_EQ(BASS_StreamCreateFile(FALSE, (dir + "/" + name).c_str(), 0, 0, BASS_STREAM_PRESCAN), 0u) << name;
    }
}

TEST_F(AudioLayerTest, ATruncatedFilePlaysWhatItHasAndStopsThere) {
    ASSERT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr));
    Tone tone;
    tone.seconds = 2.0;
    const std::string whole = ReadFile(Fixture("whole.mp3", tone));
    // A quarter of a two-second file holds about half a second of music. The bounds of 0.3 and 0.7
    // seconds leave room for the file's header and for the frame that is cut through.
    WriteFile(dir + "/cut.mp3", whole.substr(0, whole.size() / 4));
    const HSTREAM stream = BASS_StreamCreateFile(FALSE, (dir + "/cut.mp3").c_str(), 0, 0, BASS_STREAM_PRESCAN);
    ASSERT_NE(stream, 0u);
    ASSERT_TRUE(BASS_ChannelPlay(stream, TRUE));
    // Longer than the music that is left, so the position read next is where playback stopped; the
    // second reading shows that it stays there.
    Sleep(1.2);
    const QWORD end = BASS_ChannelGetPosition(stream);
    EXPECT_GT(end, 0.3 * 176400);
    EXPECT_LT(end, 0.7 * 176400);
    Sleep(0.3);
    EXPECT_EQ(BASS_ChannelGetPosition(stream), end);
}

// Files tools/fuzz.sh found: refused, or read to their end and moved in
// without harm (the sanitized run checks for memory errors and leaks).
struct FoundCase {
    const char* file;
    bool opens;
};

class FuzzFoundTest : public AudioLayerTest, public ::testing::WithParamInterface<FoundCase> {};

TEST_P(FuzzFoundTest, IsRefusedOrReadSafely) {
    ASSERT_TRUE(BASS_Init(0, 44100, 0, nullptr, nullptr));
    const std::string path = std::string(FIXTURE_DIR) + "/fuzz/" + GetParam().file;
    const HSTREAM channel = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, BASS_STREAM_DECODE | BASS_STREAM_PRESCAN);
    // The outcome is fixed for each file: one that begins to open is as much a failure as one that
    // stops opening.
    ASSERT_EQ(channel != 0, GetParam().opens);
    if (!channel) {
        return;
    }
    std::vector<char> pcm(4096 * 4);
    QWORD total = 0;
    // Adds the size asked for and not the size received, so `total` is a count of reads. It stays
    // below the limit only if a read returned -1 within the 10000 tries, which is what the next
    // expectation tests.
    for (int i = 0; i < 10000 && BASS_ChannelGetData(channel, pcm.data(), 4096 * 4) != static_cast<DWORD>(-1); ++i) {
        total += 4096 * 4;
    }
    EXPECT_LT(total, 10000ull * 4096 * 4) << "the data ends";
    EXPECT_FALSE(BASS_ChannelSetPosition(channel, ~0ull)) << "a position past any end is refused";
    float bins[256];
    // The data has run out by now and the seek was refused, but a spectrum must still be given,
    // unlike plain data, which answers -1 at the end.
    EXPECT_NE(BASS_ChannelGetData(channel, bins, BASS_DATA_FFT512), static_cast<DWORD>(-1));
}

INSTANTIATE_TEST_SUITE_P(Files, FuzzFoundTest,
                         ::testing::Values(FoundCase{"ogg_vorbis_damaged_header.ogg", false},
                                           // A rate of 1 Hz: refused, not converted 44100-fold.
                                           FoundCase{"aiff_rate_1hz.aiff", false},
                                           // Its length unknown to the decoder: counted as such.
                                           FoundCase{"ogg_length_unknown.ogg", true}),
                         [](const auto& info) {
                             std::string name = info.param.file;
                             // Cut at the dot, because a test's name may not contain one:
                             // "aiff_rate_1hz.aiff" becomes "aiff_rate_1hz".
                             return name.substr(0, name.find('.'));
                         });

TEST_F(AudioLayerTest, HandleZeroKeepsASilentClockFromThePositionSetAfterThePlayRequest) {
    ASSERT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr));
    EXPECT_EQ(BASS_ChannelGetPosition(0), 0u);
    EXPECT_FALSE(BASS_ChannelSetPosition(0, 0));
    EXPECT_EQ(BASS_ChannelGetPosition(0), 0u) << "no clock before the play request";
    // The call reports failure, as there is no stream behind handle 0, and yet starts the clock
    // that the next lines read.
    EXPECT_FALSE(BASS_ChannelPlay(0, TRUE));
    Sleep(0.4);  // a message box read between the play request and the position
    EXPECT_GT(BASS_ChannelGetPosition(0), 0.3 * 176400);
    // Returns FALSE again but sets the clock back to zero, so the wait before it is not counted as
    // music.
    EXPECT_FALSE(BASS_ChannelSetPosition(0, 0));
    const QWORD p0 = BASS_ChannelGetPosition(0);
    const double t0 = Now();
    EXPECT_LT(p0, 0.05 * 176400) << "the clock starts again from the position set";
    Sleep(0.5);
    const QWORD p1 = BASS_ChannelGetPosition(0);
    const double t1 = Now();
    // The silent clock must run at the speed of real music, within 3 percent, or 5292 bytes a
    // second.
    EXPECT_NEAR(static_cast<double>(p1 - p0) / (t1 - t0), 176400.0, 176400.0 * 0.03);
    EXPECT_EQ(p1 % 4, 0u);
    float bins[256];
    std::fill(bins, bins + 256, 3.0f);
    BASS_ChannelGetData(0, bins, BASS_DATA_FFT512);
    // Exactly zero is expected here, as nothing is decoded; the silent MP3 above is only held to a
    // small limit.
    EXPECT_EQ(*std::max_element(bins, bins + 256), 0.0f);
}

TEST_F(AudioLayerTest, WrongInputsGetErrorResults) {
    EXPECT_EQ(BASS_StreamCreateFile(FALSE, "x.mp3", 0, 0, 0), 0u);  // not initialised
    EXPECT_FALSE(BASS_Free());
    // Tried before the successful start, since afterwards any BASS_Init is refused as a second one
    // and the wrong device would prove nothing.
    EXPECT_FALSE(BASS_Init(7, 44100, 0, nullptr, nullptr));  // no such device
    ASSERT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr));
    EXPECT_FALSE(BASS_Init(1, 44100, 0, nullptr, nullptr));  // already
    Tone tone;
    tone.seconds = 1.0;
    const std::string path = Fixture("sine.mp3", tone);
    EXPECT_EQ(BASS_StreamCreateFile(TRUE, path.c_str(), 0, 0, 0), 0u);  // from memory: not offered
    EXPECT_EQ(BASS_StreamCreateFile(FALSE, nullptr, 0, 0, 0), 0u);
    const HSTREAM stream = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, BASS_STREAM_PRESCAN);
    ASSERT_NE(stream, 0u);
    // Only one stream has been made, so the next number belongs to none.
    const DWORD wrong = stream + 1;
    EXPECT_FALSE(BASS_ChannelPlay(wrong, TRUE));
    EXPECT_FALSE(BASS_ChannelSetPosition(wrong, 0));
    EXPECT_EQ(BASS_ChannelGetPosition(wrong), static_cast<QWORD>(-1));
    float bins[256];
    EXPECT_EQ(BASS_ChannelGetData(wrong, bins, BASS_DATA_FFT512), static_cast<DWORD>(-1));
    EXPECT_EQ(BASS_ChannelGetData(stream, nullptr, BASS_DATA_FFT512), static_cast<DWORD>(-1));
    // Plain data is refused from a stream made for playing, while the same kind of read works on
    // the decoding channels above. Only the spectrum may be asked of a stream being heard.
    EXPECT_EQ(BASS_ChannelGetData(stream, bins, 1024), static_cast<DWORD>(-1));
    EXPECT_FALSE(BASS_ChannelSetPosition(stream, 100ull * 176400));  // past the end
    EXPECT_TRUE(BASS_ChannelSetPosition(stream, 0));
    EXPECT_EQ(BASS_ChannelGetPosition(stream), 0u);  // not playing yet
}

TEST_F(AudioLayerTest, WithoutAnOutputDeviceTheMusicStillKeepsTime) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    // Opening fails, but the layer is left able to create and play streams, and that is what the
    // rest of the test relies on.
    EXPECT_FALSE(BASS_Init(1, 44100, 0, nullptr, nullptr));
    Tone tone;
    const HSTREAM stream = Play(Fixture("sine.mp3", tone));
    ASSERT_NE(stream, 0u);
    EXPECT_NEAR(MeasureRate(stream, 1.0), 176400.0, 176400.0 * 0.03);
}

TEST_F(AudioLayerTest, SeekingStartsThePositionAtTheNewPlace) {
    ASSERT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr));
    Tone tone;
    tone.seconds = 3.0;
    const HSTREAM stream = Play(Fixture("sine.mp3", tone));
    Sleep(0.3);
    ASSERT_TRUE(BASS_ChannelSetPosition(stream, 2 * 176400));
    const QWORD p = BASS_ChannelGetPosition(stream);
    EXPECT_GE(p, 2u * 176400);
    // The stream goes on playing after the jump, so the position may already have moved on, by
    // less than a tenth of a second.
    EXPECT_LT(p, 2u * 176400 + 176400 / 10);
    // TRUE on a stream that is already playing takes it back to the beginning.
    ASSERT_TRUE(BASS_ChannelPlay(stream, TRUE));
    EXPECT_LT(BASS_ChannelGetPosition(stream), 176400u / 10);
}

// Music in which every frame says where it is: the left sample counts the
// frame's low 15 bits, the right its high bits plus one (never silence).
void WriteCounterWav(const std::string& path, int frames) {
    std::string data;
    for (int i = 0; i < frames; ++i) {
        // Frame 70000 is written as 4464 on the left, its low 15 bits, and 3 on the right, 70000
        // >> 15 being 2. Fifteen bits keep the left sample from turning negative in 16 bits.
        const int16_t frame[2] = {static_cast<int16_t>(i & 0x7FFF), static_cast<int16_t>((i >> 15) + 1)};
        data.append(reinterpret_cast<const char*>(frame), sizeof frame);
    }
    const auto le32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    const auto le16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    // A plain 44-byte WAV header. The first size counts what follows it, hence 36 and the data;
    // then come the 16-byte format block, 1 for uncompressed samples, two channels, the rate, the
    // bytes per second, 4 bytes per frame and 16 bits per sample.
    const std::string header = "RIFF" + le32(36 + static_cast<uint32_t>(data.size())) + "WAVEfmt " + le32(16) +
                               le16(1) + le16(2) + le32(44100) + le32(44100 * 4) + le16(4) + le16(16) + "data" +
                               le32(static_cast<uint32_t>(data.size()));
    WriteFile(path, header + data);
}

// The runs of consecutive music frames in a recording: where each starts
// (in music frames) and how long it is; silence and faded frames end a run.
std::vector<std::pair<int, int>> CountedRuns(const std::string& recording) {
    std::vector<std::pair<int, int>> runs;
    int expected = -1;
    // A last piece shorter than a frame is left out.
    for (size_t at = 0; at + 4 <= recording.size(); at += 4) {
        int16_t frame[2];
        std::memcpy(frame, recording.data() + at, sizeof frame);
        // Undoes WriteCounterWav: left 4464 and right 3 give (2 << 15) + 4464 = 70000. A right
        // sample of 0 is silence and yields -1, which belongs to no run.
        const int index = frame[1] > 0 && frame[0] >= 0 ? ((frame[1] - 1) << 15) + frame[0] : -1;
        if (index >= 0 && index == expected) {
            // There is a run to lengthen, since `expected` becomes 0 or more only after a frame
            // has opened one.
            ++runs.back().second;
        } else if (index >= 0) {
            runs.emplace_back(index, 1);
        }
        expected = index >= 0 ? index + 1 : -1;
    }
    return runs;
}

bool HasRunFrom(const std::vector<std::pair<int, int>>& runs, int start, int atLeast) {
    // The start must match exactly, while the length is only a minimum, because how long the music
    // ran on depends on timing.
    return std::any_of(runs.begin(), runs.end(), [&](const auto& r) { return r.first == start && r.second >= atLeast; });
}

QWORD WaitForPosition(HSTREAM stream, QWORD bytes) {
    const double deadline = Now() + 5.0;
    while (BASS_ChannelGetPosition(stream) < bytes && Now() < deadline) {
        Sleep(0.01);
    }
    // After five seconds the position is returned even if the goal was not reached, so callers
    // must not take it as reached.
    return BASS_ChannelGetPosition(stream);
}

// What is heard after a pause, a resume and a seek is the music from exactly
// the frame the position said; the position stands while paused and goes on
// from where it stood.
TEST_F(AudioLayerTest, PauseResumeAndSeekPlayFromTheExactFrameThePositionSays) {
    SKIP_UNLESS_REAL_TIME_IS_MEASURABLE();
    const std::string recording = dir + "/played.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", recording.c_str(), 1);
    ASSERT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr));
    const std::string path = dir + "/counter.wav";
    // Eight seconds, so that half a second played from the fifth one stays clear of the end.
    WriteCounterWav(path, 44100 * 8);
    const HSTREAM stream = Play(path);
    WaitForPosition(stream, 176400);

    ASSERT_TRUE(BASS_ChannelPause(stream));
    const QWORD held = BASS_ChannelGetPosition(stream);
    Sleep(0.5);
    EXPECT_EQ(BASS_ChannelGetPosition(stream), held) << "the position moved while paused";
    // FALSE resumes; with TRUE the music would start over and the held position would be lost.
    ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
    EXPECT_EQ(BASS_ChannelGetPosition(stream), held) << "resuming jumped";
    const double resumed = Now();
    Sleep(0.5);
    // One buffer of the device either way (SDL's is at most 4096 frames).
    const double ran = static_cast<double>(BASS_ChannelGetPosition(stream) - held) / 176400.0;
    EXPECT_NEAR(ran, Now() - resumed, 4096.0 / 44100.0);

    const QWORD target = 5 * 176400;
    ASSERT_TRUE(BASS_ChannelSetPosition(stream, target));
    EXPECT_EQ(BASS_ChannelGetPosition(stream), target);
    const double sought = Now();
    Sleep(0.5);
    EXPECT_NEAR(static_cast<double>(BASS_ChannelGetPosition(stream) - target) / 176400.0, Now() - sought,
                4096.0 / 44100.0);
    // The recording is complete only once the device is closed, so this must come before it is
    // read.
    BASS_Free();
    unsetenv("SDL_DISKAUDIOFILE");

    const std::string played = ReadFile(recording);
    // The pause is heard as a fade to silence: the frame before the long
    // silence is near zero, not the music cut off mid-wave.
    const std::string silence(44100 / 4 * 4, '\0');
    // The search starts at the second frame, so that stepping back by 4 from the place found
    // cannot go below zero.
    const size_t quiet = played.find(silence, 4);
    ASSERT_NE(quiet, std::string::npos) << "no silence while paused";
    size_t last = quiet - 4;
    while (last > 0 && played.compare(last, 4, std::string(4, '\0')) == 0) {
        last -= 4;
    }
    int16_t before[2];
    std::memcpy(before, played.data() + last, sizeof before);
    // Only the left sample is judged. It carries the large values, 11332 for frame 44100, while
    // the right one never exceeds 11 in this file and would look quiet even without a fade.
    EXPECT_LE(std::abs(before[0]), 100) << "the music stopped at full height: a click";
    const auto runs = CountedRuns(played);
    const int heldFrame = static_cast<int>(held / 4);
    // The resumed music fades in over 441 frames, the last of them whole, and runs on exactly.
    std::string told;
    for (const auto& r : runs) {
        // Short runs are left out of the message: faded frames decode to stray numbers and would
        // bury the runs that matter.
        told += r.second >= 100 ? std::to_string(r.first) + " (" + std::to_string(r.second) + " frames) " : "";
    }
    // The fade covers frames 0 to 440 after the held one, and the last of these is at full height,
    // so the countable run starts at heldFrame + 440. Its 10000 frames are about 0.23 seconds,
    // well within the half second played.
    EXPECT_TRUE(HasRunFrom(runs, heldFrame + 440, 10000)) << "no music from frame " << heldFrame + 440 << ": " << told;
    // After the seek the run must begin at the target itself, frame 220500, with no faded frames
    // before it.
    EXPECT_TRUE(HasRunFrom(runs, static_cast<int>(target / 4), 10000)) << "no music from the sought frame: " << told;
}

TEST_F(AudioLayerTest, WithoutAnOutputAPausedClockStandsAndGoesOnFromThere) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_FALSE(BASS_Init(1, 44100, 0, nullptr, nullptr));
    Tone tone;
    const HSTREAM stream = Play(Fixture("sine.mp3", tone));
    Sleep(0.3);
    ASSERT_TRUE(BASS_ChannelPause(stream));
    const QWORD held = BASS_ChannelGetPosition(stream);
    // Seeks while paused: the clock must take the new place, one second on, without starting to
    // run.
    ASSERT_TRUE(BASS_ChannelSetPosition(stream, held + 176400));
    Sleep(0.3);
    EXPECT_EQ(BASS_ChannelGetPosition(stream), held + 176400) << "a paused stream sent on must stand there";
    ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
    // The tolerance is 5 percent here, wider than above, because the stretch measured is half as
    // long and the same delay weighs twice as much.
    EXPECT_NEAR(MeasureRate(stream, 0.5), 176400.0, 176400.0 * 0.05);
}

}  // namespace

namespace {

// The sample music: long enough for the whole timeline, with a beat in the
// two spectrum bins that shake the background.
TEST(SampleMusic, CoversTheTimelineAndBeatsInBinsOneAndFour) {
    const std::string media = SAMPLE_MEDIA_DIR;
    Mp3Decoder decoder;
    ASSERT_TRUE(decoder.Open(media + "/Fast.mp3", true));
    EXPECT_EQ(decoder.Rate(), 44100);
    EXPECT_EQ(decoder.Channels(), 2);
    // A frame is 4 bytes, so this is 25468056 / 176400, about 144.38 seconds: the moment
    // 2:24.376735 that the table of keys gives for the end of the credits.
    EXPECT_GE(decoder.LengthFrames() * 4, 25468056);
    EXPECT_GE(decoder.LengthFrames(), 150 * 44100);

    // Over twenty seconds of the main section, the strongest value each bin reaches.
    ASSERT_TRUE(decoder.Seek(30 * 44100));
    Spectrum512 spectrum;
    std::vector<int16_t> pcm(512 * 2);
    float mono[512];
    float bins[256];
    float loudest1 = 0.0f;
    float loudest4 = 0.0f;
    // 882000 / 512 rounds down to 1722 windows, laid end to end without overlap.
    for (int window = 0; window < 20 * 44100 / 512; ++window) {
        ASSERT_EQ(decoder.Read(pcm.data(), 512), 512u);
        for (int n = 0; n < 512; ++n) {
            // The mean of both channels scaled to the range from -1 to just under 1: dividing the
            // sum by 65536 does the halving and the division by 32768 at once.
            mono[n] = (pcm[2 * n] + pcm[2 * n + 1]) / 65536.0f;
        }
        spectrum.Compute(mono, bins);
        loudest1 = std::max(loudest1, bins[1]);
        loudest4 = std::max(loudest4, bins[4]);
    }
    // Judged by the strongest window and not the average, since a beat fills these bins only now
    // and then.
    EXPECT_GT(loudest1, 0.15f);
    EXPECT_GT(loudest4, 0.1f);
}

}  // namespace
