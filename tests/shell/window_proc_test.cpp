/*
 * Feeds messages straight to the window procedure, without a message loop or a created window, and
 * checks what each one leaves behind. The effects show in the return value, the active flag, the
 * key table, the scripted message queue and the call log. A DefWindowProcA entry in the log marks
 * a message that was passed on; its absence shows that the procedure dealt with the message
 * itself.
 */
#include "shell_fixture.h"

#include "show/show.h"

namespace {

LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam = 0) {
    return RenderWindowProc(ScriptedWindow(), message, wParam, lParam);
}

struct ActivationCase {
    const char* name;
    WPARAM wParam;
    bool active;
};

class ActivationTest : public ShellTest, public ::testing::WithParamInterface<ActivationCase> {};

TEST_P(ActivationTest, FollowsTheMinimisedState) {
    // Starting from the opposite value means the message itself has to set the flag.
    WindowActive = !GetParam().active;
    EXPECT_EQ(Send(WM_ACTIVATE, GetParam().wParam), 0);
    EXPECT_EQ(WindowActive, GetParam().active);
    EXPECT_EQ(CountCalls("DefWindowProcA"), 0);
}

// The high word of wParam is the minimised state and the low word the kind of activation. Only the
// high word counts here: losing the focus to another application leaves the show active.
INSTANTIATE_TEST_SUITE_P(Messages, ActivationTest,
                         ::testing::Values(ActivationCase{"minimised", MAKEWPARAM(WA_INACTIVE, 1), false},
                                           ActivationCase{"restored", MAKEWPARAM(WA_ACTIVE, 0), true},
                                           ActivationCase{"other_application", MAKEWPARAM(WA_INACTIVE, 0), true},
                                           ActivationCase{"activated_minimised", MAKEWPARAM(WA_ACTIVE, 1), false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellTest, KeysStayDownThroughAutoRepeatUntilTheirKeyUp) {
    Send(WM_KEYDOWN, VK_ESCAPE);
    // Bit 30 of lParam says the key was already down, which is how Windows marks auto-repeat.
    Send(WM_KEYDOWN, VK_ESCAPE, 1 << 30);
    EXPECT_TRUE(KeyTable[VK_ESCAPE]);
    Send(WM_KEYDOWN, 'A');
    Send(WM_KEYUP, 'A');
    EXPECT_TRUE(KeyTable[VK_ESCAPE]);
    EXPECT_FALSE(KeyTable['A']);
    Send(WM_KEYUP, VK_ESCAPE);
    EXPECT_FALSE(KeyTable[VK_ESCAPE]);
}

TEST_F(ShellTest, KeyCodesOutsideTheTableTouchNothingElse) {
    bool before[256];
    std::memcpy(before, KeyTable, sizeof(before));
    Send(WM_KEYDOWN, 0x1241);
    // Only the low byte picks the entry: 0x1241 lands on 0x41. That entry is then put back, so the
    // comparison finds a change to any other.
    EXPECT_TRUE(KeyTable[0x41]);
    KeyTable[0x41] = false;
    EXPECT_EQ(std::memcmp(before, KeyTable, sizeof(before)), 0);
}

TEST_F(ShellTest, ScreenSaverAndMonitorPowerRequestsAreSwallowed) {
    EXPECT_EQ(Send(WM_SYSCOMMAND, SC_SCREENSAVE), 0);
    EXPECT_EQ(Send(WM_SYSCOMMAND, SC_MONITORPOWER), 0);
    EXPECT_EQ(CountCalls("DefWindowProcA"), 0);
    // The counterpart: a system command that is not swallowed still reaches the default procedure.
    Send(WM_SYSCOMMAND, SC_MINIMIZE);
    EXPECT_EQ(CountCalls("DefWindowProcA 0x112 0xf020"), 1);
}

TEST_F(ShellTest, CloseMessagePostsQuitWithoutDestroyingTheWindow) {
    EXPECT_EQ(Send(WM_CLOSE, 0), 0);
    // The default procedure would destroy the window on this message, so the log must hold the
    // quit request and nothing else.
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"PostQuitMessage 0"}));
    ASSERT_EQ(Script.queue.size(), 1u);
    EXPECT_EQ(Script.queue.front().message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(Script.queue.front().wParam, 0u);
}

TEST_F(ShellTest, SizeMessagesResizeTheViewAndAZeroHeightBecomesOne) {
    Send(WM_SIZE, SIZE_RESTORED, MAKELPARAM(1024, 768));
    // A height of 0 would leave the ratio of width to height undefined, so the view is made 1
    // pixel high.
    Send(WM_SIZE, SIZE_RESTORED, MAKELPARAM(640, 0));
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"glViewport 0 0 1024 768", "glMatrixMode 5889", "glMatrixMode 5888",
                                                   "glViewport 0 0 640 1", "glMatrixMode 5889",
                                                   "glMatrixMode 5888"}));
}

TEST_F(ShellTest, AShowOfItsOwnShapeIsDrawnBetweenBarsAndReshapedWhenItChanges) {
    Show wide = BuiltInShow();
    wide.aspect = "16:9";
    SetCurrentShow(wide);
    // At 16:9 a width of 1280 takes 720 of the 800 rows; the other 80 are split into two bars of
    // 40, hence the viewport's y of 40.
    Send(WM_SIZE, SIZE_RESTORED, MAKELPARAM(1280, 800));
    // The view is reshaped from the size already received, with no new size message. This also
    // puts back the current show, which the fixture does not reset.
    SetCurrentShow(BuiltInShow());
    ReshapeView();
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"glViewport 0 40 1280 720", "glMatrixMode 5889", "glMatrixMode 5888",
                                                   "glViewport 0 0 1280 800", "glMatrixMode 5889",
                                                   "glMatrixMode 5888"}));
}

TEST_F(ShellTest, OtherMessagesGoToTheDefaultProcedureWithTheirArguments) {
    Send(WM_MOVE, 0, MAKELPARAM(5, 6));
    // Alt+F4 arrives as this message, and the default procedure is what turns it into a request to
    // close.
    Send(WM_SYSKEYDOWN, VK_F4, 1 << 29);
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"DefWindowProcA 0x3 0x0", "DefWindowProcA 0x104 0x73"}));
}

}  // namespace
