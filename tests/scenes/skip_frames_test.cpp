// A jump to a moment passes over the frames that cannot change the scenes'
// state: it must leave every scene exactly as playing each frame would.
#include "scene_fixture.h"
#include "scenes/frame_grid.h"
#include "show/show.h"

namespace {

class SkipFramesTest : public SceneTest {};

// The built-in show, and shows whose moments fall together or between frames.
TEST_F(SkipFramesTest, LeavesTheScenesAsPlayingEveryFrameWould) {
    std::vector<Show> shows{BuiltInShow()};
    Show together = BuiltInShow();
    together.logo.freeze = together.logo.end = MusicTime::Seconds(5.0);
    together.main.end = MusicTime::Seconds(5.0) + MusicTime::Bytes(4);
    together.credits.end = MusicTime::Seconds(9.0);
    shows.push_back(together);
    Show late = BuiltInShow();
    late.logo.freeze = MusicTime::Seconds(7.3) + MusicTime::Bytes(1);  // after the logo's end
    late.logo.end = MusicTime::Seconds(6.1);
    late.main.end = MusicTime::Seconds(8.0) - MusicTime::Bytes(2);
    late.credits.end = MusicTime::Seconds(11.0);
    shows.push_back(late);
    for (const FrameRate rate : {FrameRate(60, 1), FrameRate(30000, 1001), FrameRate(7, 1)}) {
        for (size_t s = 0; s < shows.size(); ++s) {
            SetCurrentShow(shows[s]);
            const int64_t last = FramesBefore(shows[s].credits.end, rate) + 3;
            // Every frame played in turn, the state before each kept.
            ResetPresentation();
            std::vector<SceneState> before;
            std::vector<bool> running;
            bool on = true;
            for (int64_t n = 0; n <= last; ++n) {
                before.push_back(SaveSceneState());
                running.push_back(on);
                if (on) {
                    SetMusicClock(FramePosition(n, rate));
                    on = RunSceneChain() != 0;
                }
            }
            for (int64_t target = 0; target <= last; target += std::max<int64_t>(1, last / 97)) {
                ResetPresentation();
                const bool ran = SkipFrames(0, target, rate);
                const size_t t = static_cast<size_t>(target);
                EXPECT_TRUE(SaveSceneState() == before[t]) << "show " << s << ", frame " << target;
                EXPECT_EQ(ran, running[t]) << "show " << s << ", frame " << target;
                if (ran && target > 0) {
                    EXPECT_EQ(MusicNow, FramePosition(target - 1, rate)) << "the clock at the frame before";
                }
            }
        }
    }
    SetCurrentShow(BuiltInShow());
}

}  // namespace
