// Music time: the one parser every written time goes through (show files,
// --start, --at, the page's #t=), and the one formatter.
#include <gtest/gtest.h>

#include "base/music_time.h"

namespace {

struct TimeCase {
    const char* text;
    // The music runs at 176400 bytes a second, so 83.5 s is 14729400. A time between two bytes
    // takes the nearer one: 15.053849 s is 2655498.96 bytes and becomes 2655499.
    int64_t bytes;  // -1: refused
};

class ParseMusicTimeTest : public ::testing::TestWithParam<TimeCase> {};

TEST_P(ParseMusicTimeTest, ReadsSecondsAndMinutesToTheByte) {
    // No accepted time gives -1, so a parser that returned true without filling in the time would
    // fail the comparison below.
    MusicTime time = MusicTime::Bytes(-1);
    const bool read = ParseMusicTime(GetParam().text, &time);
    if (GetParam().bytes < 0) {
        EXPECT_FALSE(read) << GetParam().text;
    } else {
        ASSERT_TRUE(read) << GetParam().text;
        EXPECT_EQ(time.bytes(), GetParam().bytes) << GetParam().text;
    }
}

// The refused times mark the edges: seconds after a colon stay below 60 (1:75), while alone they
// may pass it (83.5); 1439:59.9 is in and 24 hours is out; a colon needs digits before and after
// it.
INSTANTIATE_TEST_SUITE_P(
    Times, ParseMusicTimeTest,
    ::testing::Values(TimeCase{"83.5", 14729400}, TimeCase{"1:23.5", 14729400}, TimeCase{"0:18.34", 3235176},
                      TimeCase{"0:15.053849", 2655499}, TimeCase{"2:03.173379", 21727784}, TimeCase{"0", 0},
                      TimeCase{".5", 88200}, TimeCase{"0:.5", 88200}, TimeCase{"5.", 882000},
                      TimeCase{"10:00", 105840000}, TimeCase{"1439:59.9", 15240942360},
                      TimeCase{"1:75", -1}, TimeCase{"-1", -1}, TimeCase{"1:2:3", -1}, TimeCase{"", -1},
                      TimeCase{"1.2.3", -1}, TimeCase{"12s", -1}, TimeCase{" 12", -1}, TimeCase{"12 ", -1},
                      TimeCase{"24:00:00", -1}, TimeCase{"1440:00", -1}, TimeCase{"86400", -1}, TimeCase{":30", -1},
                      TimeCase{"1:", -1}, TimeCase{".", -1}, TimeCase{"1e3", -1}, TimeCase{"0x10", -1},
                      TimeCase{"+5", -1}, TimeCase{"9999999999999", -1}),
    [](const auto& info) { return "case_" + std::to_string(info.index); });

TEST(FormatMusicTime, WritesWhatReadsBackToTheSameByte) {
    // 176399 and 10583999 are one byte short of a second and of a minute: rounded up to 0:01 or
    // 1:00 they would read back a byte late. A byte lasts about 5.7 microseconds, so six decimals
    // tell neighbours apart.
    for (int64_t bytes : {0LL, 1LL, 2655499LL, 3235176LL, 21727784LL, 25468056LL, 176399LL, 10583999LL}) {
        const std::string written = FormatMusicTime(MusicTime::Bytes(bytes));
        MusicTime back;
        ASSERT_TRUE(ParseMusicTime(written, &back)) << written;
        EXPECT_EQ(back.bytes(), bytes) << written;
    }
    EXPECT_EQ(FormatMusicTime(MusicTime::Bytes(3235176)), "0:18.34");
    EXPECT_EQ(FormatMusicTime(MusicTime::Seconds(83.5)), "1:23.5");
    EXPECT_EQ(FormatMusicTime(MusicTime::Seconds(60)), "1:00");
    // A time written to the millisecond reads back as written, not as the
    // microseconds of the byte it stands for (1:37.932999).
    for (const char* written : {"1:37.933", "2:02.894", "0:05.758", "2:10.659"}) {
        MusicTime time;
        ASSERT_TRUE(ParseMusicTime(written, &time)) << written;
        EXPECT_EQ(FormatMusicTime(time), written);
    }
}

struct FormatCase {
    double seconds;
    int decimals;
    TimeRounding rounding;
    const char* text;
};

class FormatSecondsTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatSecondsTest, CutsToItsDecimalsWithoutEverShowingSixtySeconds) {
    EXPECT_EQ(FormatSeconds(GetParam().seconds, GetParam().decimals, GetParam().rounding), GetParam().text);
}

// A carry has to reach the minutes: 59.96 to one decimal is 60.0, written 1:00.0. A fixed number
// of decimals keeps its zeros (0:03.250) where ExactDecimals drops them (1:00), a negative time
// shows as zero, and minutes run on past an hour (62:05).
INSTANTIATE_TEST_SUITE_P(
    Moments, FormatSecondsTest,
    ::testing::Values(FormatCase{83.46, 1, TimeRounding::Down, "1:23.4"}, FormatCase{83.46, 1, TimeRounding::Nearest, "1:23.5"},
                      FormatCase{59.96, 1, TimeRounding::Nearest, "1:00.0"}, FormatCase{59.96, 1, TimeRounding::Down, "0:59.9"},
                      FormatCase{59.9999996, ExactDecimals, TimeRounding::Nearest, "1:00"},
                      FormatCase{3.25, 3, TimeRounding::Nearest, "0:03.250"}, FormatCase{-2.0, 1, TimeRounding::Nearest, "0:00.0"},
                      FormatCase{3725.0, 0, TimeRounding::Nearest, "62:05"}),
    [](const auto& info) { return "case_" + std::to_string(info.index); });

}  // namespace
