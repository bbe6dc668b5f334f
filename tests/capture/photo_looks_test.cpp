// What fill, motion, transitions, the blurred backdrop and blending look
// like: stills of small shows from the capture, read pixel by pixel.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "pictures/png_encoder.h"
#include "tests/support/audio_fixture.h"
#include "tests/support/mp3_fixture.h"
#include "tests/support/picture_fixture.h"

namespace {

struct Rgba {
    uint8_t r, g, b, a;
};

const Rgb Black{0, 0, 0};
const Rgb Red{220, 30, 30};
const Rgb Blue{30, 30, 220};
const Rgb Grey{100, 100, 100};

class PhotoLooksTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = MakeTempDir();
        ASSERT_FALSE(dir.empty());
        Tone tone;
        tone.seconds = 20.0;
        ASSERT_TRUE(WriteToneMusic(dir + "/song.wav", tone, MusicFormat::Wav));
        ASSERT_TRUE(WriteSolidPicture(dir + "/red.jpg", Red, 128, 64));
        ASSERT_TRUE(WriteSolidPicture(dir + "/blue.jpg", Blue, 64, 128));
        ASSERT_TRUE(WriteSolidPicture(dir + "/grey.jpg", Grey, 64, 64));
    }

    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }

    // Pixels from the top down, RGBA.
    void WritePng(const std::string& name, const std::vector<Rgba>& pixels, int width, int height) {
        std::string error;
        const EncodedPng png =
            EncodePng(reinterpret_cast<const uint8_t*>(pixels.data()), width, height, 4, "", &error);
        ASSERT_TRUE(png.bytes) << error;
        WriteFile(dir + "/" + name, std::string(static_cast<const char*>(png.bytes.get()), png.size));
    }

    // A show of these photo rows between a logo-less opening (to 5 s) and
    // the credits (from 15 s), over `main` (its background, its backdrop).
    void Show(const std::string& rows, const std::string& main = "background = \"\"\n") {
        WriteFile(dir + "/show.toml", "music = \"song.wav\"\n[logo]\npicture = \"\"\nfreeze = 4\nend = 5\n[main]\n" +
                                          main + "lyrics = \"\"\nend = 15\n" + rows +
                                          "[credits]\nend = 16\n[[credits.slides]]\npicture = \"grey.jpg\"\n"
                                          "from = 15\nto = 16\n");
    }

    // The still at `at` seconds of `size` ("" for the show's own), RGB rows
    // from the top down; empty when there is none.
    std::vector<uint8_t> StillOfSize(const std::string& at, const std::string& size, int* width, int* height) {
        const std::string command = "cd '" + dir + "' && env -u DISPLAY '" CAPTURE_PROGRAM "' --show show.toml" +
                                    (size.empty() ? "" : " --size " + size) + " --at " + at +
                                    " --overwrite still.png >/dev/null 2>capture.err";
        const int raw = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << ReadFile(dir + "/capture.err");
        std::vector<uint8_t> rgb;
        if (!ReadPng(dir + "/still.png", &rgb, width, height)) {
            rgb.clear();
        }
        return rgb;
    }

    // The still at `at` seconds of that size, black where there is none.
    std::vector<uint8_t> StillSized(const std::string& at, int width, int height) {
        int madeWidth = 0;
        int madeHeight = 0;
        std::vector<uint8_t> rgb =
            StillOfSize(at, std::to_string(width) + "x" + std::to_string(height), &madeWidth, &madeHeight);
        if (madeWidth != width || madeHeight != height) {
            ADD_FAILURE() << "no " << width << " x " << height << " still at " << at;
            rgb.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, 0);
        }
        return rgb;
    }

    // The 160 x 120 still at `at` seconds.
    std::vector<uint8_t> Still(const std::string& at) { return StillSized(at, 160, 120); }

    // The show made 16:9, and its 320 x 180 still at `at` seconds.
    std::vector<uint8_t> WideStill(const std::string& at) {
        WriteFile(dir + "/show.toml", "aspect = \"16:9\"\n" + ReadFile(dir + "/show.toml"));
        return StillSized(at, 320, 180);
    }

    static Rgb WideAt(const std::vector<uint8_t>& rgb, int x, int y) { return At(rgb, x, y, 320); }

    static Rgb At(const std::vector<uint8_t>& rgb, int x, int y, int width = 160) {
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
        return Rgb{rgb[i], rgb[i + 1], rgb[i + 2]};
    }

    std::string dir;
};

std::string Row(const std::string& picture, int from, int to, const std::string& more = "") {
    return "[[main.photos]]\npicture = \"" + picture + "\"\nfrom = " + std::to_string(from) +
           "\nto = " + std::to_string(to) + "\n" + more;
}

// Far away or near, wide or tall, moving or not, a filling photo leaves no
// corner of the frame black.
TEST_F(PhotoLooksTest, FillCoversTheWholeFrameAtAnyDistanceAndThroughItsMotion) {
    Show(Row("red.jpg", 5, 7, "fit = \"fill\"\ndistance = 30\n") +
         Row("blue.jpg", 7, 9, "fit = \"fill\"\ndistance = 2\nx = 1\nmotion = \"pan-left\"\nmotion_amount = 0.3\n") +
         Row("red.jpg", 9, 11, "fit = \"fill\"\nplacement = \"layer\"\nmotion = \"zoom-out\"\n"));
    const struct {
        const char* at;
        Rgb colour;
    } stills[] = {{"6", Red}, {"7.01", Blue}, {"8.99", Blue}, {"9.01", Red}};
    for (const auto& still : stills) {
        const std::vector<uint8_t> rgb = Still(still.at);
        for (const auto& [x, y] : {std::pair{0, 0}, {159, 0}, {0, 119}, {159, 119}, {80, 60}}) {
            EXPECT_LE(ColourDistance(At(rgb, x, y), still.colour), 12) << "at " << still.at << " s, " << x << "," << y;
        }
    }
}

// A 160 x 120 picture, white with a black square a quarter of its width in
// the middle, filling a 160 x 120 frame: the square is 40 pixels wide, and
// zoomed in by half it is 60 by the row's end.
TEST_F(PhotoLooksTest, ZoomInGrowsTheMiddleByTheAskedAmount) {
    std::vector<Rgba> marker(160 * 120, Rgba{255, 255, 255, 255});
    for (int y = 45; y < 75; ++y) {
        for (int x = 60; x < 100; ++x) {
            marker[static_cast<size_t>(y) * 160 + static_cast<size_t>(x)] = Rgba{0, 0, 0, 255};
        }
    }
    WritePng("marker.png", marker, 160, 120);
    Show(Row("marker.png", 5, 9, "fit = \"fill\"\nmotion = \"zoom-in\"\nmotion_amount = 0.5\n"));
    const auto dark = [&](const std::vector<uint8_t>& rgb) {
        int count = 0;
        for (int x = 0; x < 160; ++x) {
            count += At(rgb, x, 60).r < 128 ? 1 : 0;
        }
        return count;
    };
    EXPECT_NEAR(dark(Still("5.05")), 40, 2) << "as it begins";
    EXPECT_NEAR(dark(Still("7")), 50, 3) << "halfway";
    EXPECT_NEAR(dark(Still("8.95")), 60, 2) << "as it ends";
}

// An 8 x 6 picture of four coloured quarters filling the frame, twenty
// times enlarged: each corner of the frame shows its own quarter's colour,
// not a mix with the picture's opposite side.
TEST_F(PhotoLooksTest, AnEnlargedPhotosEdgesKeepTheirOwnColours) {
    const Rgba quarters[] = {{220, 30, 30, 255}, {30, 30, 220, 255}, {30, 200, 30, 255}, {240, 240, 240, 255}};
    std::vector<Rgba> pixels(8 * 6);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 8; ++x) {
            pixels[static_cast<size_t>(y) * 8 + static_cast<size_t>(x)] = quarters[(y < 3 ? 0 : 2) + (x < 4 ? 0 : 1)];
        }
    }
    WritePng("quarters.png", pixels, 8, 6);
    Show(Row("quarters.png", 5, 9, "fit = \"fill\"\n"));
    const std::vector<uint8_t> rgb = Still("6");
    const std::pair<int, int> corners[] = {{0, 0}, {159, 0}, {0, 119}, {159, 119}};
    for (int i = 0; i < 4; ++i) {
        const Rgba& q = quarters[i];
        const Rgb corner = At(rgb, corners[i].first, corners[i].second);
        EXPECT_LE(ColourDistance(corner, Rgb{q.r, q.g, q.b}), 12) << "corner " << i << ": " << corner;
    }
}

// At `from` the two rows are half and half; a quarter of the transition
// before or after, the outgoing or incoming alone, for each way of changing.
TEST_F(PhotoLooksTest, EachTransitionIsCentredOnTheRowsStart) {
    const struct {
        const char* transition;
        // At the middle: the colours at the left and the right of the frame's middle row.
        Rgb left, right;
    } cases[] = {
        {"crossfade", Mix(Red, Blue, 0.5), Mix(Red, Blue, 0.5)},
        {"slide-left", Red, Blue},
        {"slide-right", Blue, Red},
    };
    for (const auto& c : cases) {
        Show(Row("red.jpg", 5, 7, "fit = \"fill\"\n") +
             Row("blue.jpg", 7, 9, std::string("fit = \"fill\"\ntransition = \"") + c.transition +
                                       "\"\ntransition_time = 1\n"));
        const std::vector<uint8_t> middle = Still("7");
        EXPECT_LE(ColourDistance(At(middle, 20, 60), c.left), 14) << c.transition << ": " << At(middle, 20, 60);
        EXPECT_LE(ColourDistance(At(middle, 140, 60), c.right), 14) << c.transition << ": " << At(middle, 140, 60);
        EXPECT_LE(ColourDistance(At(Still("6.45"), 80, 60), Red), 12) << c.transition << " not begun";
        EXPECT_LE(ColourDistance(At(Still("7.55"), 80, 60), Blue), 12) << c.transition << " over";
    }
}

// Beside a wide photo shown whole, its blurred copy, dimmed, fills the frame;
// without the backdrop, black.
TEST_F(PhotoLooksTest, TheBlurredBackdropFillsTheFrameBesideAContainedPhoto) {
    Show(Row("red.jpg", 5, 9, "fit = \"contain\"\n"), "background = \"\"\nbackdrop = \"blur\"\n");
    const std::vector<uint8_t> blurred = Still("6");
    EXPECT_LE(ColourDistance(At(blurred, 80, 60), Red), 12) << "the photo itself";
    const Rgb above = At(blurred, 80, 8);
    EXPECT_LE(ColourDistance(above, Mix(Black, Red, 0.55)), 20) << "its backdrop above it: " << above;
    EXPECT_LE(ColourDistance(At(blurred, 0, 0), Mix(Black, Red, 0.55)), 20) << "to the corner";

    Show(Row("red.jpg", 5, 9, "fit = \"contain\"\n"));
    EXPECT_LE(ColourDistance(At(Still("6"), 80, 8), Black), 6) << "backdrop black, as by default";
}

// A photo whose left half is fully transparent (and white underneath) and
// whose right half is half-transparent red, over a grey background: the left
// shows the grey alone, with no white at the edge; the right, the blend.
TEST_F(PhotoLooksTest, APartlyTransparentPhotoIsBlendedOverWhatLiesBehind) {
    std::vector<Rgba> pixels(64 * 48);
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) {
            pixels[static_cast<size_t>(y) * 64 + static_cast<size_t>(x)] =
                x < 32 ? Rgba{255, 255, 255, 0} : Rgba{200, 0, 0, 128};
        }
    }
    WritePng("glass.png", pixels, 64, 48);
    Show(Row("glass.png", 5, 9, "fit = \"fill\"\n"), "background = \"grey.jpg\"\nshake_x = 0\nshake_y = 0\n");
    const std::vector<uint8_t> rgb = Still("6");
    const Rgb blend = Mix(Grey, Rgb{200, 0, 0}, 128.0 / 255.0);
    EXPECT_LE(ColourDistance(At(rgb, 120, 60), blend), 9) << At(rgb, 120, 60);
    EXPECT_LE(ColourDistance(At(rgb, 40, 60), Grey), 6) << At(rgb, 40, 60);
    for (int x = 70; x < 90; ++x) {
        const Rgb c = At(rgb, x, 60);
        EXPECT_LE(c.g, Grey.g + 3) << "no light fringe where the halves meet, at " << x << ": " << c;
    }
}

// A 16:9 photo of stripes filling a 16:9 frame at four times the size it
// is shown at: upright stripes on its left half (detail across), lying ones
// on its right (detail down), each 8 pixels wide and so 2 in the 320 x 180
// still. Decoded for a square slot of the frame's height, the upright ones
// blurred to grey; both must keep their black and white.
TEST_F(PhotoLooksTest, AFillingPhotoIsAsSharpAcrossAsDownInAWideFrame) {
    std::vector<Rgba> stripes(1280 * 720);
    for (int y = 0; y < 720; ++y) {
        for (int x = 0; x < 1280; ++x) {
            const bool white = ((x < 640 ? x : y) / 8) % 2 == 0;
            stripes[static_cast<size_t>(y) * 1280 + static_cast<size_t>(x)] =
                white ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 255};
        }
    }
    WritePng("stripes.png", stripes, 1280, 720);
    Show(Row("stripes.png", 5, 15, "fit = \"fill\"\n"));
    const std::vector<uint8_t> rgb = WideStill("10");
    // The darkest and lightest of a run of pixels, across or down.
    const auto range = [&](int x, int y, int dx, int dy) {
        int lo = 255, hi = 0;
        for (int i = 0; i < 16; ++i) {
            const int g = WideAt(rgb, x + i * dx, y + i * dy).g;
            lo = std::min(lo, g);
            hi = std::max(hi, g);
        }
        return std::pair{lo, hi};
    };
    for (const auto& [name, x, y, dx, dy] : {std::tuple{"across", 60, 90, 1, 0}, {"down", 240, 82, 0, 1}}) {
        const auto [lo, hi] = range(x, y, dx, dy);
        EXPECT_LT(lo, 40) << name;
        EXPECT_GT(hi, 215) << name;
    }
}

// A 2:1 photo whole in a 16:9 frame, far away: as large as the frame holds
// it, from edge to edge across, with bands of black above and below.
TEST_F(PhotoLooksTest, AWholePhotoIsAsLargeAsTheFrameHoldsItAtAnyDistance) {
    Show(Row("red.jpg", 5, 15, "fit = \"whole\"\ndistance = 20\n"));
    const std::vector<uint8_t> rgb = WideStill("10");
    for (const auto& [x, y, colour] : {std::tuple{2, 90, Red}, {317, 90, Red}, {160, 14, Red}, {160, 165, Red},
                                       {160, 4, Black}, {160, 175, Black}}) {
        EXPECT_LE(ColourDistance(WideAt(rgb, x, y), colour), 12) << x << "," << y << ": " << WideAt(rgb, x, y);
    }
}

// The frame takes the show's shape: a wide show's default capture is a wide
// picture the photo fills to its corners; a show without a shape keeps the
// 4:3 frame between bars, and a tall one stands between bars in a wide one.
TEST_F(PhotoLooksTest, TheCapturesFrameTakesTheShowsShape) {
    const struct {
        const char* aspect;  // "" for none
        const char* size;    // "" for the default
        int width, height;
        bool barsBeside;  // the corners black, the middle the photo
    } cases[] = {
        {"16:9", "", 1280, 720, false},
        {"", "320x180", 320, 180, true},
        {"16:9", "320x180", 320, 180, false},
        {"9:16", "320x180", 320, 180, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("aspect \"") + c.aspect + "\", size " + c.size);
        const std::string shape = *c.aspect ? std::string("aspect = \"") + c.aspect + "\"\n" : "";
        Show(Row("red.jpg", 5, 15, "fit = \"fill\"\n"));
        WriteFile(dir + "/show.toml", shape + ReadFile(dir + "/show.toml"));
        int width = 0;
        int height = 0;
        const std::vector<uint8_t> rgb = StillOfSize("10", c.size, &width, &height);
        ASSERT_EQ(width, c.width);
        ASSERT_EQ(height, c.height);
        const auto at = [&](int x, int y) {
            const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
            return Rgb{rgb[i], rgb[i + 1], rgb[i + 2]};
        };
        EXPECT_LE(ColourDistance(at(width / 2, height / 2), Red), 12);
        for (const auto& [x, y] : {std::pair{0, 0}, {width - 1, 0}, {0, height - 1}, {width - 1, height - 1}}) {
            EXPECT_LE(ColourDistance(at(x, y), c.barsBeside ? Black : Red), 12) << x << "," << y;
        }
    }
}

}  // namespace
