// A show's frame shape: read from its file, the window it opens and the frame
// centred in a surface of another shape.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "show/frame_shape.h"
#include "show/show_file.h"

namespace {

struct AspectCase {
    const char* text;
    float aspect;  // 0: refused
};

class AspectTextTest : public ::testing::TestWithParam<AspectCase> {};

TEST_P(AspectTextTest, IsAShapeOrRefused) {
    // A starting value that no shape can have exposes a reading that reports success without
    // storing a result.
    float aspect = -1.0f;
    std::string problem;
    const bool read = ParseAspect(GetParam().text, &aspect, &problem);
    if (GetParam().aspect > 0.0f) {
        ASSERT_TRUE(read) << problem;
        EXPECT_NEAR(aspect, GetParam().aspect, 1e-6f);
    } else {
        EXPECT_FALSE(read) << "read as " << aspect;
        EXPECT_FALSE(problem.empty());
    }
}

// The limits themselves are accepted, 4:1 and 1:4, while 4.1:1 and 1:5 lie just outside and are
// refused. Decimals are allowed, but not an exponent, a leading space, a sign, or a point without
// digits after it.
INSTANTIATE_TEST_SUITE_P(Texts, AspectTextTest,
                         ::testing::Values(AspectCase{"16:9", 16.0f / 9.0f}, AspectCase{"4:3", 4.0f / 3.0f},
                                           AspectCase{"2.39:1", 2.39f}, AspectCase{"9:16", 0.5625f},
                                           AspectCase{"4:1", 4.0f}, AspectCase{"1:4", 0.25f}, AspectCase{"", 0},
                                           AspectCase{"16x9", 0}, AspectCase{"16:", 0}, AspectCase{":9", 0},
                                           AspectCase{"16:0", 0}, AspectCase{"0:9", 0}, AspectCase{"-16:9", 0},
                                           AspectCase{"16:9:1", 0}, AspectCase{" 16:9", 0}, AspectCase{"1e3:1", 0},
                                           AspectCase{"1.:1", 0}, AspectCase{"4.1:1", 0}, AspectCase{"1:5", 0}));

TEST(FrameShape, AShowNamesItsShapeOrKeepsTheWindowsAndWritesItBack) {
    // An aspect of 0 stands for no shape of its own, and the area functions tested below take it
    // in the same sense.
    EXPECT_EQ(FrameAspect(BuiltInShow()), 0.0f);
    EXPECT_EQ(ShowText(BuiltInShow()).find("aspect"), std::string::npos) << "the built-in show names no shape";

    const ShowReading wide = ReadShowText("aspect = \"16:9\"\n", ".");
    ASSERT_TRUE(wide.problems.empty()) << wide.problems.front().message;
    EXPECT_NEAR(FrameAspect(wide.show), 16.0f / 9.0f, 1e-6f);
    // The written text is read again, so the shape must survive as the words "16:9" and not as a
    // rounded number.
    const ShowReading again = ReadShowText(ShowText(wide.show), ".");
    ASSERT_TRUE(again.problems.empty());
    EXPECT_EQ(again.show.aspect, "16:9");
}

// Serves both tables below. The window's size depends on the aspect alone, so its rows leave width
// and height at 0.
struct AreaCase {
    int width, height;
    float aspect;
    PixelArea expected;
};

// Comparing field by field makes a failure name the side that is wrong; the caller's trace tells
// which row it was.
void ExpectArea(const PixelArea& area, const PixelArea& expected) {
    EXPECT_EQ(area.x, expected.x);
    EXPECT_EQ(area.y, expected.y);
    EXPECT_EQ(area.width, expected.width);
    EXPECT_EQ(area.height, expected.height);
}

TEST(FrameShape, TheWindowIs800By600For4By3And720HighOtherwise) {
    // Width is 720 times the aspect, so 1.6 gives 1152. For 9:16 that is 405, which becomes the
    // even 406. At 4:1 it would be 2880, so the width stops at 1920 and the height falls to 480.
    const AreaCase cases[] = {
        {0, 0, 0.0f, {0, 0, 800, 600}},          {0, 0, 4.0f / 3.0f, {0, 0, 800, 600}},
        {0, 0, 16.0f / 9.0f, {0, 0, 1280, 720}}, {0, 0, 1.6f, {0, 0, 1152, 720}},
        {0, 0, 0.5625f, {0, 0, 406, 720}},       {0, 0, 21.0f / 9.0f, {0, 0, 1680, 720}},
        {0, 0, 4.0f, {0, 0, 1920, 480}},
    };
    for (const AreaCase& c : cases) {
        SCOPED_TRACE(c.aspect);
        ExpectArea(WindowArea(c.aspect), c.expected);
    }
}

TEST(FrameShape, TheFrameIsTheLargestOfItsShapeCentredInEvenPixels) {
    // The side that fits is kept and the rest is halved: 4:3 in 1280 x 720 is 960 wide, leaving
    // 320, or 160 on each side. Sides round down to even numbers, so 799 x 600 holds 798 x 598;
    // the two spare rows give a y of 1, and the one spare column leaves x at 0.
    const AreaCase cases[] = {
        {800, 600, 0.0f, {0, 0, 800, 600}},            // no shape: the whole surface
        {1024, 600, 0.0f, {0, 0, 1024, 600}},          //
        {800, 600, 4.0f / 3.0f, {0, 0, 800, 600}},     // exactly its shape
        {1280, 720, 4.0f / 3.0f, {160, 0, 960, 720}},  // bars beside
        {800, 600, 16.0f / 9.0f, {0, 75, 800, 450}},   // bars above and below
        {1280, 800, 16.0f / 9.0f, {0, 40, 1280, 720}}, //
        {1000, 601, 4.0f / 3.0f, {100, 0, 800, 600}},  // an odd side rounds down
        {799, 600, 4.0f / 3.0f, {0, 1, 798, 598}},     //
        {1920, 1080, 16.0f / 9.0f, {0, 0, 1920, 1080}},
    };
    for (const AreaCase& c : cases) {
        // The sizes go into the trace because several rows share the same aspect.
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " + std::to_string(c.aspect));
        ExpectArea(CentredFrame(c.width, c.height, c.aspect), c.expected);
    }
}

}  // namespace
