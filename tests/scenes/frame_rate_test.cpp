// Frame rates as a video maker writes them, and the grid they give.
#include <gtest/gtest.h>

#include "scenes/frame_grid.h"

namespace {

// The expected fraction is frames over seconds, and shown is the text the rate is written back as.
// Rows that are not valid leave these unused.
struct RateCase {
    const char* text;
    bool valid;
    int64_t frames, seconds;
    const char* shown;
};

TEST(FrameRate, IsReadAsItsExactFraction) {
    // Familiar decimals stand for fractions over 1001, so 29.97 is 30000/1001, while 29.971 is
    // taken literally as 29971/1000.
    const RateCase cases[] = {
        {"60", true, 60, 1, "60"},
        {"1", true, 1, 1, "1"},
        {"240", true, 240, 1, "240"},
        {"29.97", true, 30000, 1001, "29.97"},
        {"23.976", true, 24000, 1001, "23.976"},
        {"59.94", true, 60000, 1001, "59.94"},
        {"119.88", true, 120000, 1001, "119.88"},
        {"30000/1001", true, 30000, 1001, "29.97"},
        {"50/2", true, 25, 1, "25"},
        {"12.5", true, 25, 2, "12.5"},
        {"25.000", true, 25, 1, "25"},
        {"29.971", true, 29971, 1000, "29.971"},
        {"0", false, 0, 0, ""},
        {"0.5", false, 0, 0, ""},
        {"241", false, 0, 0, ""},
        {"30/0", false, 0, 0, ""},
        {"-30", false, 0, 0, ""},
        {"30.", false, 0, 0, ""},
        {".5", false, 0, 0, ""},
        {"29.9701", false, 0, 0, ""},
        {"30fps", false, 0, 0, ""},
        {"", false, 0, 0, ""},
        {"99999999999999999999/1", false, 0, 0, ""},
    };
    for (const RateCase& c : cases) {
        // A value no row produces, so a refused text that still wrote to the rate would show.
        FrameRate rate(7, 3);
        EXPECT_EQ(ParseFrameRate(c.text, &rate), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(rate, FrameRate(c.frames, c.seconds)) << c.text;
            EXPECT_EQ(FormatFrameRate(rate), c.shown) << c.text;
        } else {
            EXPECT_EQ(rate, FrameRate(7, 3)) << c.text << ": left as it was";
        }
    }
}

// Frame n stands at n x 1001/30000 s, on whole samples; the frame before a
// moment is found from either side of it.
TEST(FrameRate, FramesOfAFractionalRateStandAtTheirMoments) {
    const FrameRate ntsc(30000, 1001);
    EXPECT_EQ(FramePosition(30000, ntsc), MusicTime::Frames(44100 * 1001));
    // 706 x 1001/30000 s at 44100 samples a second is 1038857.82 samples, rounded down.
    EXPECT_EQ(FramePosition(706, ntsc), MusicTime::Frames(1038857));
    // The result counts the frames standing earlier: frames 0 to 705 make 706. A frame exactly at
    // the moment is not counted, as the next line shows.
    EXPECT_EQ(FramesBefore(MusicTime::Bytes(4155176), ntsc), 706);
    EXPECT_EQ(FramesBefore(FramePosition(706, ntsc), ntsc), 706);
    // 23.5 s x 30000/1001 is about 704.3, so frame 704 is showing.
    EXPECT_EQ(FrameAt(23.5, ntsc), 704);
    EXPECT_NEAR(ntsc.Seconds(30000), 1001.0, 1e-9);
}

}  // namespace
