/*
 * Draws single frames of the main section at chosen music positions, then checks pixels, recorded
 * translations and GL calls, and the latches. Setup paints each picture a solid colour, so a pixel
 * tells which layer is in front: photograph over lyrics over background. A test sets position,
 * spectrum or textures first, starts recording if calls matter, and draws last. Latches shared by
 * the scenes pass control on: true holds a scene back, false lets it draw. The closing tests zero
 * a picture's texture and look at what shows behind it.
 */
#include <tuple>

#include "palette.h"
#include "scenes/scene_chain.h"

namespace {

using namespace palette;

class MainSectionTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        PaintTextureSet();
        // While this latch is true MainSectionScene returns 0 and draws nothing.
        MainSectionLatch = false;
    }

    // One main-section frame at a position, as the frame loop would draw it.
    static Colour FrameAt(double position) {
        // A frame at or past 21727784 sets the latch, so it is opened again for each call;
        // otherwise the next frame of the same test would return 0. CreditsLatch is left as the
        // test had it.
        MainSectionLatch = false;
        SetPosition(position);
        EXPECT_EQ(MainSectionScene(), 1);
        return Centre();
    }
};

struct Boundary {
    float position;
    Colour expected;
    std::string what;
};

// Every start of the photo schedule selects its own row; the largest value
// below it still selects the row before (or nothing before the first).
std::vector<Boundary> ScheduleBoundaries() {
    // The 46 entries must ascend: row 1, the alternating rows 2 to 38, rows 39 to 45, and the end
    // of the last row. The loop below takes the colour expected just before a start from the entry
    // ahead of it.
    std::vector<std::tuple<float, Colour, std::string>> rows;
    rows.emplace_back(3235176.0f, FlipA, "row 1");
    // Dwip2 shows for 50000 bytes, then Dwip1 for 100000. At k = 18 row 38 starts at 6855176, and
    // no Dwip1 row follows, because row 39 takes over at 6905176.
    for (int k = 0; k <= 18; ++k) {
        rows.emplace_back(4155176.0f + 150000.0f * k, FlipB, "row " + std::to_string(2 + 2 * k));
        if (k < 18) {
            rows.emplace_back(4205176.0f + 150000.0f * k, FlipA, "row " + std::to_string(3 + 2 * k));
        }
    }
    rows.emplace_back(6905176.0f, Nerd, "row 39");
    rows.emplace_back(8005176.0f, Demoscene, "row 40");
    rows.emplace_back(9005176.0f, Tuvrel, "row 41");
    rows.emplace_back(14005176.0f, Ass, "row 42");
    rows.emplace_back(16005176.0f, Vacation1, "row 43");
    rows.emplace_back(20505176.0f, Vacation2, "row 44");
    rows.emplace_back(21505176.0f, Vacation3, "row 45");
    rows.emplace_back(21805176.0f, Background, "after the last row");
    std::vector<Boundary> cases;
    Colour before = Background;
    std::string beforeWhat = "before the first row";
    for (const auto& [start, colour, what] : rows) {
        // The step down depends on the size of the float: 3235175.75 below row 1, which
        // SetPosition floors to 3235175, but 20505174 below row 44, since floats above 16777216
        // lie 2 apart. Both still fall in the earlier row.
        cases.push_back({std::nextafter(start, 0.0f), before, "below the start of " + what + ": " + beforeWhat});
        cases.push_back({start, colour, what});
        before = colour;
        beforeWhat = what;
    }
    return cases;
}

TEST_F(MainSectionTest, EachBoundaryOfThePhotoScheduleSelectsTheLaterRow) {
    const auto cases = ScheduleBoundaries();
    // Two cases for each start, so a row dropped from the table above cannot pass unnoticed.
    ASSERT_EQ(cases.size(), 2u * 46);
    for (const Boundary& c : cases) {
        EXPECT_EQ(FrameAt(c.position), c.expected) << c.what << " at " << std::fixed << c.position;
    }
}

TEST_F(MainSectionTest, BackgroundStandsAtRestWithASilentSpectrum) {
    StartGlRecording();
    // This position is past the last row: the photo layer is still moved into place but draws
    // nothing, and the lyrics have alpha 0, so the background is all that shows.
    FrameAt(21805176.0f);
    const auto t = Translations();
    ASSERT_EQ(t.size(), 3u);  // background, lyrics, photo layer
    EXPECT_EQ(t[0].x, 0.0f);
    EXPECT_EQ(t[0].y, 0.0f);
    EXPECT_EQ(t[0].z, -1.8f);
    // It just overfills the view: both edges are covered.
    EXPECT_EQ(Pixel(0, 300), Background);
    EXPECT_EQ(Pixel(799, 300), Background);
    EXPECT_EQ(Pixel(400, 0), Background);
}

TEST_F(MainSectionTest, BinsOneAndFourPushTheBackgroundRightAndUp) {
    for (int bin = 0; bin < 256; ++bin) {
        SpectrumBuffer[bin] = 0.9f;  // no bin but 1 and 4 may count
    }
    // Set after the loop, which would otherwise overwrite both bins with 0.9.
    SpectrumBuffer[1] = 0.125f;
    SpectrumBuffer[4] = 0.75f;
    StartGlRecording();
    FrameAt(21805176.0f);
    const auto t = Translations();
    ASSERT_GE(t.size(), 1u);
    // Gives 0.1 to the right and 0.375 up. Exact equality holds only while the scene multiplies
    // the same floats in the same way.
    EXPECT_EQ(t[0].x, 0.125f * 0.8f);
    EXPECT_EQ(t[0].y, 0.75f * 0.5f);
    EXPECT_EQ(t[0].z, -1.8f);
    // Pushed right: black along the left edge; pushed up past 0.254: black along the bottom.
    EXPECT_EQ(Pixel(2, 300), Black);
    EXPECT_EQ(Pixel(799, 300), Background);
    EXPECT_EQ(Pixel(400, 2), Black);
    EXPECT_EQ(Pixel(400, 599), Background);
}

TEST_F(MainSectionTest, LyricsRiseWithTheSlowClock) {
    for (float position : {3235176.0f, 12000000.0f, 21727784.0f}) {
        StartGlRecording();
        FrameAt(position);
        const auto t = Translations();
        ASSERT_GE(t.size(), 2u);
        EXPECT_EQ(t[1].x, 0.0f);
        // SlowClock is the position divided by 200000. At 12000000 it is 60, which puts the sheet
        // at 60 / 46 - 2, about -0.70; by 21727784 it has risen to about 0.36.
        EXPECT_EQ(t[1].y, SlowClock / 46.0f - 2.0f);
        EXPECT_EQ(t[1].z, -1.65f);
    }
    EXPECT_NEAR(3235176.0f / 200000.0f / 46.0f - 2.0f, -1.6484f, 1e-4);
}

TEST_F(MainSectionTest, AlphaBetweenTheReferencesShowsUnderPointFourButNotUnderPointSix) {
    // Half-transparent lyrics and photographs: alpha 0.5.
    PictureTextureOf("Lyrics.png") = Solid(Lyrics, 128);
    // 128 / 255 is about 0.502, which passes a reference of 0.4 and fails 0.6. A texel that passes
    // keeps its pure colour, so the expectations below need no blended values.
    PictureTextureOf("Dwip1.png") = Solid(FlipA, 128);
    PictureTextureOf("Nerd.jpg") = Solid(Nerd, 128);
    PictureTextureOf("DwipTuvrel.png") = Solid(Tuvrel, 128);
    PictureTextureOf("DwipVacation3.jpg") = Solid(Vacation3, 128);
    EXPECT_EQ(FrameAt(21805176.0f), Lyrics) << "no photograph: the lyrics show at 0.4";
    EXPECT_EQ(FrameAt(3235176.0f), FlipA) << "row 1 keeps the lyrics' 0.4";
    EXPECT_EQ(FrameAt(6905176.0f), Nerd) << "row 39 keeps the lyrics' 0.4";
    // The sheet has not yet risen to the centre here: the background shows.
    EXPECT_EQ(FrameAt(9005176.0f), Background) << "row 41 sets 0.6: the photograph is cut away";
    // The lyrics are drawn before row 45 raises the reference, so they pass at 0.4 and only the
    // photograph is cut away. The sheet now stands near 0.34 and covers the centre.
    EXPECT_EQ(FrameAt(21505176.0f), Lyrics) << "row 45 sets 0.6";
    // The next frame draws its lyrics with 0.4 again.
    EXPECT_EQ(FrameAt(21805176.0f), Lyrics);
    GLfloat reference = 0.0f;
    glGetFloatv(GL_ALPHA_TEST_REF, &reference);
    EXPECT_FLOAT_EQ(reference, 0.4f);
}

TEST_F(MainSectionTest, LyricsCutAwayBelowTheReferenceShowTheBackground) {
    PictureTextureOf("Lyrics.png") = Solid(Lyrics, 90);  // alpha 0.35
    EXPECT_EQ(FrameAt(21805176.0f), Background);
}

TEST_F(MainSectionTest, FrameLeavesTheAlphaTestOffAndTheReferenceAsLastSet) {
    // Row 41 raises the reference to 0.6 and nothing lowers it before the frame ends; the next
    // frame has to set 0.4 itself.
    FrameAt(9005176.0f);
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    GLfloat reference = 0.0f;
    glGetFloatv(GL_ALPHA_TEST_REF, &reference);
    EXPECT_FLOAT_EQ(reference, 0.6f);
    GLint function = 0;
    glGetIntegerv(GL_ALPHA_TEST_FUNC, &function);
    EXPECT_EQ(function, GL_GREATER);
}

TEST_F(MainSectionTest, TheSwayingPictureFollowsTheSineOfTheSlowClock) {
    struct {
        float s;
        float x, y;
    } cases[] = {{static_cast<float>(15 * M_PI), 0.0f, 0.0f},
                 {static_cast<float>(14.5 * M_PI), 1.0f, 0.3f},
                 {static_cast<float>(15.5 * M_PI), -1.0f, -0.3f}};
    for (const auto& c : cases) {
        StartGlRecording();
        // The position only selects row 41 while the clock is passed separately, so the swing can
        // be tested at exact multiples of pi: 14.5 pi gives sine 1 and 15.5 pi gives -1.
        DrawPhotoLayer(At(9005176), c.s);
        const auto t = Translations();
        ASSERT_EQ(t.size(), 1u);
        // The sine is taken in double and then narrowed to float; another order of rounding could
        // break the exact comparisons below.
        const float swing = static_cast<float>(std::sin(static_cast<double>(c.s)));
        EXPECT_EQ(t[0].x, swing * 1.0f);
        EXPECT_EQ(t[0].y, swing * 0.3f);
        EXPECT_EQ(t[0].z, -2.0f);
        EXPECT_NEAR(t[0].x, c.x, 1e-5);
        EXPECT_NEAR(t[0].y, c.y, 1e-5);
    }
    // At the row's first frame it stands near x 0.864, y 0.259.
    StartGlRecording();
    DrawPhotoLayer(At(9005176), 9005176.0f / 200000.0f);
    EXPECT_NEAR(Translations()[0].x, 0.864f, 0.01f);
    EXPECT_NEAR(Translations()[0].y, 0.259f, 0.01f);
}

TEST_F(MainSectionTest, SinglePicturesStandWhereTheirRowsSay) {
    struct {
        float position;
        float x, y, z;
    } rows[] = {{6905176.0f, 0.0f, 0.3f, -4.0f},  {8005176.0f, 0.0f, 0.3f, -4.0f},  {14005176.0f, 0.0f, 0.0f, -3.0f},
                {16005176.0f, 0.0f, 0.3f, -3.0f}, {20505176.0f, 0.0f, 0.3f, -3.0f}, {21505176.0f, 0.0f, 0.3f, -3.0f}};
    // Row 41 is missing from the table because it sways and has no fixed place.
    for (const auto& row : rows) {
        StartGlRecording();
        DrawPhotoLayer(At(row.position), row.position / 200000.0f);
        const auto t = Translations();
        ASSERT_EQ(t.size(), 1u) << row.position;
        EXPECT_EQ(t[0].x, row.x);
        EXPECT_EQ(t[0].y, row.y);
        EXPECT_EQ(t[0].z, row.z);
        // 256 is the depth buffer bit. These pictures stand at -3 or -4, farther away than the
        // background at -1.8, yet have to appear in front of it.
        EXPECT_EQ(GlCalls()[0], "glClear 256") << "own rows clear the depth buffer first";
    }
    // Rows 39 and 40 fill about 60% of the height, raised by 0.3.
    FrameAt(6905176.0f);
    EXPECT_EQ(Pixel(400, 300), Nerd);
    EXPECT_EQ(Pixel(400, 20), Background);
}

TEST_F(MainSectionTest, AlternationRowsDrawWhereThePhotoLayerStands) {
    StartGlRecording();
    DrawPhotoLayer(At(4155176), 20.0f);
    EXPECT_TRUE(Translations().empty());
    EXPECT_EQ(CountDraws(), 1);
    // The bind is the first call, so unlike the rows above this one neither clears depth nor moves
    // the picture. 3553 is GL_TEXTURE_2D.
    EXPECT_EQ(GlCalls()[0], "glBindTexture 3553 " + std::to_string(PictureTextureOf("Dwip2.png")));
    StartGlRecording();
    // The first byte after the schedule and the last byte before it, both checked by the one empty
    // recording.
    DrawPhotoLayer(At(21805176), 109.0f);
    DrawPhotoLayer(At(3235175), 16.0f);
    EXPECT_TRUE(GlCalls().empty()) << "no row: no clear, no alpha change, no drawing";
}

TEST_F(MainSectionTest, EndFrameLatchesHandsOverAndStillDrawsAllThreeLayers) {
    CreditsLatch = true;
    StartGlRecording();
    // The end at 21727784 comes before row 45 runs out at 21805176, so the last frame still has
    // its photograph.
    EXPECT_EQ(FrameAt(21727784.0f), Vacation3);
    EXPECT_TRUE(MainSectionLatch);
    EXPECT_FALSE(CreditsLatch);
    EXPECT_EQ(CountDraws(), 3);

    StartGlRecording();
    // Called directly, because FrameAt would open the latch again.
    EXPECT_EQ(MainSectionScene(), 0);
    EXPECT_TRUE(GlCalls().empty());
}

TEST_F(MainSectionTest, JustBelowTheEndNothingIsHandedOver) {
    CreditsLatch = true;
    // Floats of this size lie 2 apart, so this is the nearest one below 21727784.
    FrameAt(21727782.0f);
    EXPECT_FALSE(MainSectionLatch);
    EXPECT_TRUE(CreditsLatch);
}

TEST_F(MainSectionTest, AStalledFramePastTheScheduleEndsWithoutAPhotograph) {
    StartGlRecording();
    // Past both the section's end and the last row, so background and lyrics make up the two
    // draws.
    EXPECT_EQ(FrameAt(22000000.0f), Background);
    EXPECT_TRUE(MainSectionLatch);
    EXPECT_FALSE(CreditsLatch);
    EXPECT_EQ(CountDraws(), 2);
}

}  // namespace

namespace {

using namespace palette;

struct MissingCase {
    const char* name;
    float position;
    const char* picture;  // the file of the picture that did not load
    int x, y;         // a pixel where it would show
    Colour behind;    // what shows there instead
};

class MissingPictureTest : public SceneTest, public ::testing::WithParamInterface<MissingCase> {};

// A picture that did not load is left out: the layer behind it shows, not a
// white quad.
TEST_P(MissingPictureTest, ShowsTheLayerBehind) {
    const MissingCase& c = GetParam();
    PaintTextureSet(255);  // an opaque lyrics sheet
    // Texture name 0 stands for a picture that did not load. It must come after PaintTextureSet,
    // which assigns every texture anew.
    PictureTextureOf(c.picture) = 0;
    // Exactly one latch ends up false, that of the scene the position belongs to. At 16005276 the
    // logo is over, so its latch is true, the main section's is false and the credits' is true.
    // The middle line reads the logo latch just set, so the order matters.
    OpeningLogoLatch = At(c.position) >= OpeningLogoEnd;
    MainSectionLatch = !OpeningLogoLatch || At(c.position) >= MainSectionEnd;
    CreditsLatch = At(c.position) < MainSectionEnd;
    SetPosition(c.position);
    // Without a scene that drew, the pixel would say nothing about this case.
    ASSERT_TRUE(RunSceneChain());
    EXPECT_EQ(Pixel(c.x, c.y), c.behind);
}

// At 16005276 bytes the lyrics cover the whole view and the first holiday
// photograph its middle.
INSTANTIATE_TEST_SUITE_P(
    Pictures, MissingPictureTest,
    ::testing::Values(MissingCase{"logo", 0.0f, "qorlogo.jpg", 400, 300, Black},
                      MissingCase{"flip_frame", 3235276.0f, "Dwip1.png", 400, 300, Background},
                      MissingCase{"photo", 16005276.0f, "DwipVacation1.jpg", 400, 300, Lyrics},
                      MissingCase{"lyrics", 16005276.0f, "Lyrics.png", 20, 20, Background},
                      MissingCase{"credits_slide", 22000000.0f, "VekCreds.jpg", 400, 300, Black}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneTest, ABackgroundThatDidNotLoadLeavesTheClearColourWhereTheLyricsLetItThrough) {
    PaintTextureSet(0);  // a fully transparent lyrics sheet
    PictureTextureOf("KX07.jpg") = 0;
    // Row 1 shows Dwip1 at this position and would cover the centre, so it is removed as well.
    PictureTextureOf("Dwip1.png") = 0;
    MainSectionLatch = false;
    SetPosition(3235176.0f + 100.0f);
    ASSERT_EQ(MainSectionScene(), 1);
    EXPECT_EQ(Centre(), Black);
}

}  // namespace
