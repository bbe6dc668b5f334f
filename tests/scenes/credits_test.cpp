/*
 * Puts the credits scene at chosen music positions, counted in bytes, and checks from pixels and
 * recorded GL calls which slide shows, how it is drawn and when the scene ends. FrameAt sets the
 * position, runs the scene once and reads the centre pixel. The scene's state is global:
 * CreditsLatch keeps it from drawing and is set by the end frame, and CreditsEnd holds the end
 * position, which the parameterised test changes and must restore.
 */
#include "palette.h"

namespace {

using namespace palette;

class CreditsTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        PaintTextureSet();
        // Starts from a mode the scene does not use, so that a change to GL_REPLACE, or the lack
        // of one, can be seen.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    }

    // Clears the latch on every call, so the scene draws even if an earlier frame ended it.
    // Afterwards the latch tells whether this frame was the end. The position is a double because
    // a float cannot hold odd values this large.
    static Colour FrameAt(double position) {
        CreditsLatch = false;
        SetPosition(position);
        EXPECT_EQ(CreditsScene(), 1);
        return Centre();
    }

    static GLint EnvMode() {
        GLint mode = 0;
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
        return mode;
    }
};

TEST_F(CreditsTest, EachSlideBoundarySelectsTheLaterSlide) {
    // Between 2^24 and 2^25 a float holds only even whole numbers; these are all even, so they are
    // exact.
    const float starts[] = {21727784.0f, 22397784.0f, 22997784.0f, 23597784.0f, 24197784.0f, 24797784.0f};
    Colour before = Black;
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(FrameAt(Below(starts[i])), before) << "below slide " << i + 1;
        EXPECT_EQ(FrameAt(starts[i]), Credits[i]) << "slide " << i + 1;
        before = Credits[i];
    }
    EXPECT_EQ(FrameAt(Below(25468056.0f)), Credits[5]);
    EXPECT_FALSE(CreditsLatch);
    EXPECT_EQ(FrameAt(25468056.0f), Black) << "the end frame shows no slide";
    EXPECT_TRUE(CreditsLatch);
}

TEST_F(CreditsTest, SlidesFillTheWholeViewFromTheWideQuad) {
    StartGlRecording();
    FrameAt(22000000.0f);
    const auto t = Translations();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].x, -0.35f);
    EXPECT_EQ(t[0].y, 0.0f);
    EXPECT_EQ(t[0].z, -2.41f);
    for (const auto& corner : {std::pair{0, 0}, {799, 0}, {0, 599}, {799, 599}}) {
        EXPECT_EQ(Pixel(corner.first, corner.second), Credits[0]);
    }
    // 1.7 as a float, written with nine significant digits, reads 1.70000005, so the text has to
    // match the recorder's format.
    EXPECT_NE(std::find(GlCalls().begin(), GlCalls().end(), "glVertex3f 1.70000005 1 0"), GlCalls().end());
}

TEST_F(CreditsTest, DrawsTexelsAsTheyAreEvenUnderAColour) {
    glColor4f(0.5f, 0.0f, 0.0f, 1.0f);  // would darken a modulated texture
    EXPECT_EQ(FrameAt(22000000.0f), Credits[0]);
    EXPECT_EQ(EnvMode(), GL_REPLACE);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

TEST_F(CreditsTest, WaitingOrEndedTheSceneMakesNoGlCallAndLeavesTheTextureModeAlone) {
    CreditsLatch = true;
    StartGlRecording();
    EXPECT_EQ(CreditsScene(), 0);
    EXPECT_TRUE(GlCalls().empty());
    EXPECT_EQ(EnvMode(), GL_MODULATE);

    FrameAt(25468056.0f);
    // The end frame has left GL_REPLACE behind. Putting the mode back before recording starts
    // keeps this call out of the record.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    StartGlRecording();
    EXPECT_EQ(CreditsScene(), 0);
    EXPECT_TRUE(GlCalls().empty());
    EXPECT_EQ(EnvMode(), GL_MODULATE);
}

TEST_F(CreditsTest, AFirstCallPastTheEndDrawsOnlyTheClearedScreenAndEnds) {
    StartGlRecording();
    EXPECT_EQ(FrameAt(30000000.0f), Black);
    EXPECT_EQ(CountDraws(), 0);
    EXPECT_TRUE(CreditsLatch);
}

TEST_F(CreditsTest, OnlyThePositionEndsTheScene) {
    // Music that stopped short: the slide stays as long as the position does.
    for (int frame = 0; frame < 5; ++frame) {
        EXPECT_EQ(FrameAt(24000000.0f), Credits[3]);
        EXPECT_FALSE(CreditsLatch);
    }
}

TEST_F(CreditsTest, TheEndIs25468056Bytes) {
    EXPECT_EQ(CreditsEnd, MusicTime::Bytes(25468056));
    // The closest float below the end, as floats step by two here.
    FrameAt(25468054.0f);
    EXPECT_FALSE(CreditsLatch);
    FrameAt(25468056.0f);
    EXPECT_TRUE(CreditsLatch);
}

struct EndCase {
    int64_t end;
    int64_t position;
    bool ends;
};

class CreditsEndTest : public CreditsTest, public ::testing::WithParamInterface<EndCase> {
protected:
    void TearDown() override {
        // The end is global, so without this the later tests would run with the last case's value.
        CreditsEnd = MusicTime::Bytes(25468056);
        CreditsTest::TearDown();
    }
};

// Every byte counts, past the 2^24 bytes a single-precision position holds
// exactly: an end one byte on from the position has not come yet.
TEST_P(CreditsEndTest, ThePositionIsComparedWithTheEndToTheByte) {
    CreditsEnd = MusicTime::Bytes(GetParam().end);
    FrameAt(static_cast<double>(GetParam().position));
    EXPECT_EQ(CreditsLatch, GetParam().ends) << "end " << GetParam().end << ", position " << GetParam().position;
}

INSTANTIATE_TEST_SUITE_P(
    Ends, CreditsEndTest,
    ::testing::Values(EndCase{25468057, 25468056, false},  // as single precision both are 25468056: it would end
                      EndCase{25468056, 25468055, false}, EndCase{25468055, 25468056, true},
                      EndCase{25468056, 25468056, true}),
    [](const auto& info) { return "case_" + std::to_string(info.index); });

}  // namespace
