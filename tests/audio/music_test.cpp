// Starting, sampling and releasing the music, with its messages.
#include <gtest/gtest.h>

#include <limits>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "media/music.h"
#include "tests/fakes/call_log.h"
#include "tests/fakes/recorded_message_box.h"
#include "tests/support/audio_fixture.h"

namespace {

// Waits in real time while the music clock runs. sleep_for may overrun but does not return early,
// so the tests that sleep during playback check a range of positions instead of one value.
void Sleep(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// Picks the message boxes out of the shared call log, oldest first, so comparing the result checks
// number, order and wording together.
std::vector<std::string> Boxes() {
    std::vector<std::string> boxes;
    for (const auto& entry : CallLog()) {
        // rfind with start 0 can match only at the beginning, so this is a prefix test. The prefix
        // is 12 characters long with its space, which is what substr(12) cuts off.
        if (entry.rfind("MessageBoxA ", 0) == 0) {
            boxes.push_back(entry.substr(12));
        }
    }
    return boxes;
}

// The library's own words, then what really failed.
const std::string InitFailed =
    "ERROR|Bass init failed! Remembered the bass.dll file?\n\nNo sound device: no audio driver no-such-driver: Audio "
    "target 'no-such-driver' not available. The show plays on without sound.|0x30";
// In the failure table this is directly followed by PlayFailed: after a failed load the start
// still goes on to the play step, and that reports too.
const std::string LoadFailed = "ERROR|Bass file loading failed!|0x30";
const std::string PlayFailed = "ERROR|Music failed to play!|0x30";

class MusicTest : public ::testing::Test {
protected:
    void SetUp() override {
        CallLog().clear();
        MusicStream = 0;
        // StartMusic clears this flag, so it has to be set again for the next test's start to do
        // anything.
        MusicStartPending = true;
        MusicPosition = 0.0f;
        SlowClock = 0.0f;
        std::fill(SpectrumBuffer, SpectrumBuffer + 256, 0.0f);
        // Set anew for every test because the failure cases put another driver in the same
        // process-wide variable.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        dir = MakeTempDir();
        ASSERT_FALSE(dir.empty());
        ASSERT_EQ(mkdir((dir + "/data").c_str(), 0755), 0);
        // The music is opened by the relative path data/Fast.mp3, so the working directory decides
        // which file a test plays.
        ASSERT_EQ(chdir(dir.c_str()), 0);
    }

    void TearDown() override {
        // A global that one test raises; putting it back keeps later tests from waiting at their
        // boxes.
        HoldBoxesOpenSeconds = 0.0;
        ReleaseMusic();
        // Leaves the temporary directory before it is deleted, so the process does not keep a
        // removed working directory.
        chdir("/");
        std::system(("rm -rf " + dir).c_str());
    }

    void WriteMusic(double seconds = 3.0) {
        Tone tone;
        tone.seconds = seconds;
        // This is 44100 / 512, the width of one spectrum bin, so the tone falls in bin 1.
        tone.hz = 86.1328125;
        ASSERT_TRUE(WriteToneMp3("data/Fast.mp3", tone));
    }

    std::string dir;
};

TEST_F(MusicTest, FirstFrameSeesEverythingAtZero) {
    WriteMusic();
    StartMusic(nullptr);
    // SetUp does not reset MusicNow, so after another test in the same process this zero has to
    // come from the music code itself.
    EXPECT_EQ(MusicNow, MusicTime{});
    EXPECT_EQ(MusicPosition, 0.0f);
    EXPECT_EQ(SlowClock, 0.0f);
    for (float bin : SpectrumBuffer) {
        EXPECT_EQ(bin, 0.0f);
    }
}

TEST_F(MusicTest, StartsOnceAndSamplesTheClockAndTheSpectrum) {
    WriteMusic();
    StartMusic(nullptr);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_FALSE(MusicStartPending);
    EXPECT_NE(MusicStream, 0u);
    const HSTREAM stream = MusicStream;
    // With the pending flag already cleared, a second call must keep the running stream and not
    // open another.
    StartMusic(nullptr);
    EXPECT_EQ(MusicStream, stream);

    Sleep(0.5);
    SampleMusic();
    // One second of music is 176400 bytes, so half a second is 88200. The limits are 52920 and
    // 141120.
    EXPECT_GT(MusicPosition, 0.3f * 176400);
    EXPECT_LT(MusicPosition, 0.8f * 176400);
    EXPECT_EQ(SlowClock, MusicPosition / 200000.0f);
    // An 86 Hz sine: bin 1 stands out.
    EXPECT_GT(SpectrumBuffer[1], 0.5f);
    EXPECT_GT(SpectrumBuffer[1], 10 * SpectrumBuffer[10]);
}

struct FailureCase {
    const char* name;
    const char* driver;
    const char* contents;  // nullptr: no file
    std::vector<std::string> boxes;
};

class MusicFailureTest : public MusicTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(MusicFailureTest, ShowsItsMessagesInOrderAndTheClockStillRuns) {
    const FailureCase& c = GetParam();
    // Replaces the driver chosen in SetUp, and must come before StartMusic, which opens the
    // device.
    setenv("SDL_AUDIODRIVER", c.driver, 1);
    if (c.contents) {
        WriteFile("data/Fast.mp3", c.contents);
    } else if (std::string(c.name) == "no_device") {
        // This row needs a good file so that only the init message appears. It is chosen by its
        // name, so renaming the row would leave the file missing and add the two other messages.
        WriteMusic();
    }
    StartMusic(nullptr);
    EXPECT_EQ(Boxes(), c.boxes);
    // A failed start also counts as done, so the messages are not shown again on the next call.
    EXPECT_FALSE(MusicStartPending);
    SampleMusic();
    const float first = MusicPosition;
    Sleep(0.3);
    SampleMusic();
    // Only the difference between two samples is checked, because the clock was already running
    // before the first. For 0.3 seconds it is 52920 bytes, between 35280 and 88200.
    EXPECT_GT(MusicPosition - first, 0.2f * 176400);
    EXPECT_LT(MusicPosition - first, 0.5f * 176400);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, MusicFailureTest,
    ::testing::Values(FailureCase{"missing", "dummy", nullptr, {LoadFailed, PlayFailed}},
                      FailureCase{"empty", "dummy", "", {LoadFailed, PlayFailed}},
                      FailureCase{"not_mp3", "dummy", "<html>not music</html>", {LoadFailed, PlayFailed}},
                      FailureCase{"no_device", "no-such-driver", nullptr, {InitFailed}},
                      FailureCase{"no_device_no_file", "no-such-driver", "", {InitFailed, LoadFailed, PlayFailed}}),
    [](const auto& info) { return std::string(info.param.name); });

// A user who cannot find the music still sees the whole show: the silent
// clock starts once the boxes are closed.
TEST_F(MusicTest, TheSilentClockStartsAfterTheBoxesAreClosed) {
    HoldBoxesOpenSeconds = 0.6;
    StartMusic(nullptr);
    ASSERT_EQ(Boxes(), (std::vector<std::string>{LoadFailed, PlayFailed}));
    SampleMusic();
    // A clock started before the boxes would already stand at 105840 bytes or more after 0.6
    // seconds, far over this limit of 8820.
    EXPECT_LT(MusicPosition, 0.05f * 176400) << "the time the boxes were up is not lost";
}

struct MusicFileCase {
    const char* name;
    int rate;
    int channels;
    MusicFormat format;
};

class MusicFileTest : public MusicTest, public ::testing::WithParamInterface<MusicFileCase> {};

// Whatever a maker gives as data/Fast.mp3, the timeline keeps the time of the
// music and the background follows the same bins.
TEST_P(MusicFileTest, AfterTwoSecondsThePositionIsTwoSecondsAndTheToneIsInItsBin) {
    Tone tone;
    tone.rate = GetParam().rate;
    tone.channels = GetParam().channels;
    // Longer than the two seconds waited below, so the music is still playing when it is sampled.
    tone.seconds = 4.0;
    tone.hz = 344.53125;  // bin 4
    // The name stays Fast.mp3 even for wav, flac or m4a contents, so the format has to be
    // recognised from the data and not from the extension.
    ASSERT_TRUE(WriteToneMusic("data/Fast.mp3", tone, GetParam().format));
    StartMusic(nullptr);
    EXPECT_TRUE(Boxes().empty());
    Sleep(2.0);
    SampleMusic();
    // The expected count is 2 * 176400 for every row, whatever the file's own rate and channels.
    // The 3 percent allows 10584 bytes, about 0.06 seconds, either way.
    EXPECT_NEAR(MusicPosition, 352800.0f, 352800.0f * 0.03f);
    EXPECT_EQ(std::max_element(SpectrumBuffer, SpectrumBuffer + 256) - SpectrumBuffer, 4);
}

INSTANTIATE_TEST_SUITE_P(
    Files, MusicFileTest,
    ::testing::Values(MusicFileCase{"mp3_48000_mono", 48000, 1, MusicFormat::Mp3},
                      MusicFileCase{"mp3_22050_stereo", 22050, 2, MusicFormat::Mp3},
                      MusicFileCase{"mp3_32000_mono", 32000, 1, MusicFormat::Mp3},
                      MusicFileCase{"mp3_vbr", 44100, 2, MusicFormat::Mp3Vbr},
                      MusicFileCase{"mp3_with_cover", 44100, 2, MusicFormat::Mp3WithCover},
                      MusicFileCase{"ogg_vorbis", 44100, 2, MusicFormat::Vorbis},
                      MusicFileCase{"wav", 48000, 2, MusicFormat::Wav},
                      MusicFileCase{"flac", 44100, 2, MusicFormat::Flac},
                      MusicFileCase{"m4a", 44100, 2, MusicFormat::Aac}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MusicTest, ATruncatedFilePlaysWhatItHasWithoutAMessageThenItsPositionStops) {
    WriteMusic(2.0);
    const std::string whole = ReadFile("data/Fast.mp3");
    // A quarter of a two-second file holds roughly half a second, near 88200 bytes, so playback is
    // over well before the one-second wait ends.
    WriteFile("data/Fast.mp3", whole.substr(0, whole.size() / 4));
    StartMusic(nullptr);
    EXPECT_TRUE(Boxes().empty());
    Sleep(1.0);
    SampleMusic();
    const float end = MusicPosition;
    EXPECT_GT(end, 0.3f * 176400);
    EXPECT_LT(end, 0.7f * 176400);
    Sleep(0.2);
    SampleMusic();
    // Exact equality is right here: once the stream has ended the position stands still, and the
    // silent clock does not take over.
    EXPECT_EQ(MusicPosition, end);
}

TEST_F(MusicTest, WithoutAStreamTheSpectrumIsZero) {
    StartMusic(nullptr);
    // Filled after StartMusic, so the zeros found below can only have been written by SampleMusic.
    std::fill(SpectrumBuffer, SpectrumBuffer + 256, 9.0f);
    SampleMusic();
    for (float bin : SpectrumBuffer) {
        EXPECT_EQ(bin, 0.0f);
    }
}

struct ConversionCase {
    uint64_t reported;
    int64_t bytes;
};

class PositionConversionTest : public ::testing::TestWithParam<ConversionCase> {};

// The clock keeps every byte; a count past what it holds (an error is all
// ones) is the farthest moment, so that every scene has ended by then.
TEST_P(PositionConversionTest, ReportedCountsBecomeMusicTimeExactly) {
    EXPECT_EQ(PositionToTime(GetParam().reported).bytes(), GetParam().bytes);
}

const int64_t Farthest = std::numeric_limits<int64_t>::max();

// The row (1 << 63) - 1 is the largest count that fits and converts as itself; 1 << 63 is the
// first that does not and is held at the same value. Test names come from the reported count, so
// each row needs a different one.
INSTANTIATE_TEST_SUITE_P(
    Counts, PositionConversionTest,
    ::testing::Values(ConversionCase{0, 0}, ConversionCase{200000, 200000},
                      ConversionCase{21727785, 21727785},  // odd and above 2^24: still exact
                      ConversionCase{(1ull << 63) - 1, Farthest}, ConversionCase{1ull << 63, Farthest},
                      ConversionCase{~0ull, Farthest}),
    [](const auto& info) { return "count_" + std::to_string(info.param.reported); });

struct SlowClockCase {
    int64_t bytes;
    float position;
    float slowClock;
};

class SlowClockTest : public ::testing::TestWithParam<SlowClockCase> {};

// The slow clock is the stored single-precision position over 200000, not
// the byte count's own quotient.
TEST_P(SlowClockTest, IsTheStoredPositionOverTwoHundredThousand) {
    SetMusicClock(MusicTime::Bytes(GetParam().bytes));
    EXPECT_EQ(MusicNow.bytes(), GetParam().bytes);
    // These compare floats exactly, on purpose: a result that is off by one rounding step must
    // fail.
    EXPECT_EQ(MusicPosition, GetParam().position);
    EXPECT_EQ(SlowClock, GetParam().slowClock);
}

// From 2^24 to 2^25 a float holds only even whole numbers, so 21727784 is stored unchanged while
// 16777217 is not.
INSTANTIATE_TEST_SUITE_P(
    Positions, SlowClockTest,
    ::testing::Values(SlowClockCase{0, 0.0f, 0.0f}, SlowClockCase{200000, 200000.0f, 1.0f},
                      SlowClockCase{1000000, 1000000.0f, 5.0f},
                      // Stored as 16777216: 83.886078 where 16777217 / 200000 would give 83.886085.
                      SlowClockCase{16777217, 16777216.0f, 83.88607788085938f},
                      SlowClockCase{21727784, 21727784.0f, 108.63892f}),
    [](const auto& info) { return "bytes_" + std::to_string(info.param.bytes); });

TEST(SlowClock, ResetPutsTheClockAndSpectrumBackToZero) {
    SetMusicClock(MusicTime::Bytes(5000000));
    SpectrumBuffer[1] = 0.5f;
    // The last bin is set as well, so a reset that stops short of the end of the buffer is caught.
    SpectrumBuffer[255] = 0.25f;
    ResetMusicClock();
    EXPECT_EQ(MusicNow, MusicTime{});
    EXPECT_EQ(MusicPosition, 0.0f);
    EXPECT_EQ(SlowClock, 0.0f);
    EXPECT_EQ(std::count(SpectrumBuffer, SpectrumBuffer + 256, 0.0f), 256);
}

}  // namespace
