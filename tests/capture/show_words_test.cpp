// The show's words in the capture's stills: a caption over the lower part of
// the frame only, a title that rises to the middle, a text slide, and the
// same share of the frame at any size.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/audio_fixture.h"
#include "tests/support/picture_fixture.h"

namespace {

// At 90 a channel this stays below the 200 that Lettered asks for, so a bare photo counts no
// letters.
const Rgb Grey{90, 90, 90};

struct Still {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    // No bounds are checked: x and y must lie inside a still that was read. In a 320-wide one, (5,
    // 2) starts at byte (2 * 320 + 5) * 3 = 1935.
    Rgb At(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
        return Rgb{rgb[i], rgb[i + 1], rgb[i + 2]};
    }
    // Where the letters (near white, on grey or black) are.
    bool Lettered(int x, int y) const {
        const Rgb c = At(x, y);
        // All three channels must pass, so the dimmer blended rims of letters are not counted.
        return c.r > 200 && c.g > 200 && c.b > 200;
    }
    struct Box {
        // -1 means no letter was found; check count before using the rows.
        int top = -1, bottom = -1, count = 0;
    };
    // Rows are scanned from the top, so the first hit fixes top and the last one leaves bottom,
    // which is inclusive: letters on rows 10 to 14 give a difference of 4. count is in pixels, not
    // characters.
    Box Letters() const {
        Box box;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (Lettered(x, y)) {
                    box.top = box.top < 0 ? y : box.top;
                    box.bottom = y;
                    ++box.count;
                }
            }
        }
        return box;
    }
};

// Each test writes show.toml with Show, then calls Capture, which draws whatever that file holds
// at the time; a second Show replaces the first.
class ShowWordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = MakeTempDir();
        ASSERT_FALSE(dir.empty());
        Tone tone;
        // Longer than the show, which ends at 16 s.
        tone.seconds = 20.0;
        ASSERT_TRUE(WriteToneMusic(dir + "/song.wav", tone, MusicFormat::Wav));
        ASSERT_TRUE(WriteSolidPicture(dir + "/grey.jpg", Grey, 64, 48));
    }

    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }

    // A show: `logo` and `photo` keys added to a logo-less opening (to 5 s),
    // one grey photo filling the frame (5 s to 15 s), and one credits slide.
    void Show(const std::string& logo, const std::string& photo, const std::string& slide) {
        // The arguments are spliced in by position, so logo and photo must be empty or end in a
        // newline, or the next table header would join their last line.
        WriteFile(dir + "/show.toml", "music = \"song.wav\"\n[logo]\npicture = \"\"\nfreeze = 4\nend = 5\n" + logo +
                                          "[main]\nbackground = \"\"\nlyrics = \"\"\nend = 15\n"
                                          "[[main.photos]]\npicture = \"grey.jpg\"\nfrom = 5\nto = 15\nfit = \"fill\"\n" +
                                          photo + "[credits]\nend = 16\n[[credits.slides]]\nfrom = 15\nto = 16\n" +
                                          slide);
    }

    Still Capture(const std::string& at, const std::string& size = "320x240") {
        // Running inside dir lets the show's relative file names resolve.
        const std::string command = "cd '" + dir + "' && env -u DISPLAY '" CAPTURE_PROGRAM
                                    "' --show show.toml --size " + size + " --at " + at +
                                    " --overwrite still.png >/dev/null 2>capture.err";
        const int raw = std::system(command.c_str());
        // system() gives a wait status, not an exit code, so it is unpacked before the comparison
        // with 0.
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << ReadFile(dir + "/capture.err");
        Still still;
        if (!ReadPng(dir + "/still.png", &still.rgb, &still.width, &still.height)) {
            ADD_FAILURE() << "no still at " << at;
        }
        return still;
    }

    std::string dir;
};

TEST_F(ShowWordsTest, ACaptionChangesTheLowerPartOfTheFrameOnly) {
    Show("", "", "picture = \"grey.jpg\"\n");
    const Still plain = Capture("8");
    Show("", "caption = \"Été 2007 – plage\"\n", "picture = \"grey.jpg\"\n");
    const Still captioned = Capture("8");
    // At is used on both stills with one pair of coordinates, so a size mismatch must stop the
    // test here.
    ASSERT_EQ(plain.rgb.size(), captioned.rgb.size());
    int changed = 0;
    // Starts below the last row; with no change at all it would stay there and pass the last
    // check, so changed is tested too.
    int highest = captioned.height;
    for (int y = 0; y < captioned.height; ++y) {
        for (int x = 0; x < captioned.width; ++x) {
            if (ColourDistance(plain.At(x, y), captioned.At(x, y)) > 6) {
                ++changed;
                highest = std::min(highest, y);
            }
        }
    }
    EXPECT_GT(captioned.Letters().count, 100) << "white letters";
    EXPECT_GT(changed, 300);
    // In 240 rows, every change must lie below row 180.
    EXPECT_GT(highest, captioned.height * 3 / 4) << "a change above the lower quarter, at row " << highest;
}

// Rising with the logo's clock, the title is lower before the freeze than
// at rest, where it stands in the middle of the frame.
TEST_F(ShowWordsTest, ATitleRisesToTheMiddleAndATextSlideShowsItsLines) {
    // The doubled backslash leaves \n for the TOML reader, which turns it into the line break
    // between the two lines.
    Show("title = \"Summer 2007\"\n", "", "text = \"Photos: Anna\\nMusic: Olek\"\n");
    const Still rising = Capture("1");
    // Between the freeze at 4 s and the opening's end at 5 s.
    const Still resting = Capture("4.5");
    const Still::Box before = rising.Letters();
    const Still::Box rest = resting.Letters();
    ASSERT_GT(rest.count, 100);
    const int middle = (rest.top + rest.bottom) / 2;
    // For 240 rows, within 12 of row 120.
    EXPECT_NEAR(middle, resting.height / 2, resting.height / 20);
    // With no letters in view yet, top would be -1 and the comparison meaningless.
    if (before.count > 0) {
        EXPECT_GT(before.top, rest.top) << "lower while rising";
    }
    const Still slide = Capture("15.5");
    const Still::Box lines = slide.Letters();
    ASSERT_GT(lines.count, 100);
    EXPECT_NEAR((lines.top + lines.bottom) / 2, slide.height / 2, slide.height / 20);
    EXPECT_GT(lines.bottom - lines.top, rest.bottom - rest.top) << "two lines stand taller than one";
}

TEST_F(ShowWordsTest, ACaptionIsTheSameShareOfASmallFrameAndOfAVideoFrame) {
    Show("", "caption = \"Summer\"\n", "picture = \"grey.jpg\"\n");
    const Still small = Capture("8", "800x600");
    const Still video = Capture("8", "1920x1080");
    const Still::Box a = small.Letters();
    const Still::Box b = video.Letters();
    ASSERT_GT(a.count, 100);
    ASSERT_GT(b.count, 100);
    // Heights are compared as shares: 30 rows of 600 is 0.05, matched by 54 of 1080, give or take
    // a tenth.
    const double shareA = static_cast<double>(a.bottom - a.top) / small.height;
    const double shareB = static_cast<double>(b.bottom - b.top) / video.height;
    EXPECT_NEAR(shareA, shareB, 0.1 * shareA);
    EXPECT_NEAR(static_cast<double>(a.bottom) / small.height, static_cast<double>(b.bottom) / video.height, 0.02);
}

}  // namespace
