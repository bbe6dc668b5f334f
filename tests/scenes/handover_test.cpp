// The three scenes in the order the frame loop calls them, across their
// hand-overs: no frame is left empty, each runs once, and the chain runs dry
// one frame after the credits end.
#include "palette.h"
#include "scenes/photo_looks.h"
#include "scenes/scene_chain.h"

#include <algorithm>

namespace {

using namespace palette;

class HandoverTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        PaintTextureSet();
    }

    // One pass of the program's chain at a position: which scene drew, 0 when none did.
    static int Pass(double position) {
        SetPosition(position);
        return RunSceneChain();
    }
};

TEST_F(HandoverTest, EachSceneDrawsUntilItsEndFrameAndTheNextTakesTheFollowingFrame) {
    EXPECT_EQ(Pass(0.0f), 1);
    EXPECT_EQ(Centre(), Logo);
    EXPECT_EQ(Pass(3235176.0f), 1) << "the logo draws its own end frame";
    EXPECT_EQ(Centre(), Logo);
    EXPECT_EQ(Pass(3240000.0f), 2);
    EXPECT_EQ(Centre(), FlipA);
    EXPECT_EQ(Pass(21727784.0f), 2) << "the main section draws its own end frame";
    EXPECT_EQ(Centre(), Vacation3);
    EXPECT_EQ(Pass(21730000.0f), 3);
    EXPECT_EQ(Centre(), Credits[0]);
    EXPECT_EQ(Pass(25468056.0f), 3) << "the credits draw their end frame, empty";
    EXPECT_EQ(Centre(), Black);
    StartGlRecording();
    EXPECT_EQ(Pass(25500000.0f), 0) << "the chain has run dry";
    EXPECT_TRUE(GlCalls().empty());
}

TEST_F(HandoverTest, AfterALongInactiveStretchEachSceneStillDrawsOnceInOrder) {
    // The window was minimised: the clock ran on while no scene was called.
    EXPECT_EQ(Pass(30000000.0f), 1);
    EXPECT_EQ(Pass(30000000.0f), 2);
    EXPECT_EQ(Pass(30000000.0f), 3);
    EXPECT_EQ(Pass(30000000.0f), 0);
}

TEST_F(HandoverTest, WhileTheLogoRunsTheLaterScenesDrawNothing) {
    for (float position : {0.0f, 1000000.0f, 2655499.0f, 3000000.0f}) {
        SetPosition(position);
        StartGlRecording();
        EXPECT_EQ(MainSectionScene(), 0);
        EXPECT_EQ(CreditsScene(), 0);
        EXPECT_TRUE(GlCalls().empty());
        StopGlRecording();
        EXPECT_EQ(OpeningLogoScene(), 1);
    }
}

TEST_F(HandoverTest, NoSceneEverBlendsOrSetsAColour) {
    StartGlRecording();
    for (float position : {0.0f, 3235176.0f, 5000000.0f, 10000000.0f, 21727784.0f, 23000000.0f, 25468056.0f}) {
        Pass(position);
    }
    for (const auto& call : GlCalls()) {
        EXPECT_EQ(call.rfind("glColor", 0), std::string::npos) << call;
        EXPECT_EQ(call.rfind("glBlendFunc", 0), std::string::npos) << call;
        EXPECT_NE(call, "glEnable 3042") << "GL_BLEND";
    }
}

}  // namespace

namespace {

// When each picture is first on screen: the order the pictures are decoded
// in, and the moment by which each must be ready.
TEST(FirstMoments, AreTheStartsOfTheScenesAndSpansThatFirstShowEachPicture) {
    const std::vector<MusicTime> moments = FirstMoments(BuiltInShow());
    const std::pair<const char*, int64_t> expected[] = {
        {"qorlogo.jpg", 0},
        {"KX07.jpg", 3235176},          {"Lyrics.png", 3235176},
        {"Dwip1.png", 3235176},         {"Dwip2.png", 4155176},
        {"Nerd.jpg", 6905176},          {"Demoscene.jpg", 8005176},
        {"DwipTuvrel.png", 9005176},    {"Ass.jpg", 14005176},
        {"DwipVacation1.jpg", 16005176}, {"DwipVacation2.jpg", 20505176},
        {"DwipVacation3.jpg", 21505176}, {"VekCreds.jpg", 21727784},
        {"JubCreds.jpg", 22397784},     {"SnurfelsCreds.jpg", 22997784},
        {"QuillackCreds.jpg", 23597784}, {"ZephruntCreds.jpg", 24197784},
        {"SluttBilde.jpg", 24797784},
    };
    ASSERT_EQ(moments.size(), std::size(expected));
    for (const auto& [picture, moment] : expected) {
        EXPECT_EQ(moments[static_cast<size_t>(BuiltInPicture(picture))], MusicTime::Bytes(moment)) << picture;
    }
}

// A photo that crossfades in is on screen half the transition before its
// row starts: it must be ready by then.
TEST(FirstMoments, OfAPhotoThatFadesInAreHalfItsTransitionBeforeItsRow) {
    Show show = BuiltInShow();
    PhotoRow& nerd = show.main.photos[38];
    ASSERT_EQ(show.pictures[static_cast<size_t>(nerd.picture)].file, "data/Nerd.jpg");
    nerd.transition = Transition::Crossfade;
    nerd.transitionSeconds = 1.0f;
    EXPECT_EQ(FirstMoments(show)[static_cast<size_t>(nerd.picture)], nerd.start - MusicTime::Seconds(0.5));
    nerd.transition = Transition::Cut;
    EXPECT_EQ(FirstMoments(show)[static_cast<size_t>(nerd.picture)], nerd.start) << "a cut brings nothing in early";
}

// A jump needs before its first frame every picture the scenes may draw
// there: each row the photo layer draws, a crossfade's outgoing one past its
// end included; and nothing long gone or still to come.
TEST(PicturesShownNear, HoldEveryRowThePhotoLayerDrawsAndNothingFarAway) {
    Show show = BuiltInShow();
    for (size_t i = 0; i < show.main.photos.size(); i += 3) {
        show.main.photos[i].transition = Transition::Crossfade;
        show.main.photos[i].transitionSeconds = 3.0f;  // longer than any margin
    }
    int drawn = 0;
    for (MusicTime p = show.logo.end; p < show.main.end; p = p + MusicTime::Seconds(1.0 / 30)) {
        const std::vector<bool> shown = PicturesShownNear(show, p);
        const PhotoMoment moment = PhotosAt(show.main.photos, p);
        for (int row : {moment.outgoing, moment.incoming}) {
            if (row >= 0) {
                ++drawn;
                ASSERT_TRUE(shown[static_cast<size_t>(show.main.photos[static_cast<size_t>(row)].picture)])
                    << "row " << row << " at " << p.seconds() << " s";
            }
        }
        ASSERT_TRUE(shown[static_cast<size_t>(show.main.lyrics)]);
        if (p > show.logo.end + MusicTime::Seconds(1.0)) {
            ASSERT_FALSE(shown[static_cast<size_t>(show.logo.picture)]) << "the logo is over at " << p.seconds() << " s";
        }
    }
    EXPECT_GT(drawn, 1000);
    const std::vector<bool> atStart = PicturesShownNear(show, MusicTime{});
    EXPECT_TRUE(atStart[static_cast<size_t>(show.logo.picture)]);
    EXPECT_EQ(std::count(atStart.begin(), atStart.end(), true), 1) << "nothing but the logo in its first second";
    const std::vector<bool> atEnd = PicturesShownNear(show, show.credits.end);
    for (size_t i = 0; i < atEnd.size(); ++i) {
        const bool lastSlide = static_cast<int>(i) == show.credits.slides.back().picture;
        EXPECT_EQ(atEnd[i], lastSlide) << show.pictures[i].file;
    }
}

}  // namespace
