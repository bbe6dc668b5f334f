#include "app/frame_timer.h"
#include "shell_fixture.h"

namespace {

using Entries = std::vector<std::string>;

// The calls of the loop and of shutdown, without window creation and start-up.
Entries LoopCalls() {
    // FindCall gives -1 for a call that was not logged; the loop would then start at 0 and return
    // the whole log, so a failed start shows up as a mismatch.
    const int start = FindCall("ResetPresentation");
    Entries calls;
    for (int i = start + 1; i < static_cast<int>(CallLog().size()); ++i) {
        const std::string& entry = CallLog()[i];
        // Timer readings and matrix mode changes are dropped to keep the expected lists short;
        // ExpectTimerReadAfterEverySwap checks the readings on the full log.
        if (entry != "QueryPerformanceCounter" && entry.rfind("glMatrixMode", 0) != 0) {
            calls.push_back(entry);
        }
    }
    return calls;
}

// The order is part of the expectation: music and graphics are released while the GL context still
// exists, the context goes before its window, and the texture set comes last.
const Entries Shutdown = {"ReleaseMusic", "ReleaseGraphics",
                          "ChangeDisplaySettingsA null 0", "ShowCursor TRUE", "wglMakeCurrent null null",
                          "wglDeleteContext", "ReleaseDC", "DestroyWindow", "UnregisterClassA OpenGL instance",
                          "ReleaseTextureSet"};

// Every swap is followed at once by one reading of the frame timer.
void ExpectTimerReadAfterEverySwap(int swaps) {
    int seen = 0;
    for (int i = 0; i < static_cast<int>(CallLog().size()); ++i) {
        if (CallLog()[i] == "SwapBuffers dc") {
            ++seen;
            // Stops this helper before it reads past the log when a swap is the final entry.
            ASSERT_LT(i + 1, static_cast<int>(CallLog().size()));
            EXPECT_EQ(CallLog()[i + 1], "QueryPerformanceCounter");
        }
    }
    EXPECT_EQ(seen, swaps);
}

// Takes the first list by value, so shared lists such as Shutdown stay unchanged and calls can be
// nested.
Entries Then(Entries first, const Entries& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

TEST_F(ShellTest, StartsTheMusicAfterTheWindowAndEndsWhenTheChainRunsDry) {
    // Two frames are drawn. On the third pass the logo gives 0, the other two scenes are asked and
    // give 0 as well, and the loop ends without sampling or swapping.
    Presentation().logoReturns = {1, 1};
    const int status = WinMain(nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(status, 0);
    // The pictures start decoding first, for the window's 600 pixels, while the window is made.
    EXPECT_EQ(CallLog().front(), "StartPictureDecoding 600 in the order of need");
    EXPECT_GT(FindCall("StartMusic"), FindCall("PrepareGraphics"));
    // The music is tied to the program's window; the scenes start from their beginning.
    EXPECT_EQ(FindCall("ResetPresentation"), FindCall("StartMusic window") + 1);
    const Entries frame = {"OpeningLogoScene", "SampleMusic", "SwapBuffers dc"};
    EXPECT_EQ(LoopCalls(), Then(Then(Then(frame, frame), {"OpeningLogoScene", "MainSectionScene", "CreditsScene"}),
                                Shutdown));
}

TEST_F(ShellTest, BeforeEachFrameThePicturesDueAtItsPositionAreUploaded) {
    Presentation().logoReturns = {1, 1};
    // Uploads are logged only on request, so the other tests can leave them out of their lists.
    Presentation().logUploads = true;
    // NoMessage lets one frame render before the key arrives. The position goes from 0 to 1000
    // with that frame and stays there through the pass that handles the key.
    Script.queue = {Message(NoMessage), Message(WM_KEYDOWN, 'A')};
    WinMain(nullptr, nullptr, nullptr, 0);
    // A pass that handles a message uploads nothing; one that renders, first of all.
    const Entries expected = {"UploadPictures 0",       "OpeningLogoScene",       "SampleMusic",
                              "SwapBuffers dc",         "PeekMessageA 0x100",     "TranslateMessage 0x100",
                              "DispatchMessageA 0x100", "UploadPictures 1000",    "OpeningLogoScene",
                              "SampleMusic",            "SwapBuffers dc",         "UploadPictures 2000",
                              "OpeningLogoScene",       "MainSectionScene",       "CreditsScene"};
    EXPECT_EQ(LoopCalls(), Then(expected, Shutdown));
}

TEST_F(ShellTest, KeysReachTheMakersControlsWithShiftAndEveryFrameIsFramedByThem) {
    Presentation().logoReturns = {1, 1};
    Presentation().logPreview = true;
    Script.queue = {Message(NoMessage), Message(WM_KEYDOWN, VK_SHIFT), Message(WM_KEYDOWN, VK_RIGHT),
                    Message(WM_KEYUP, VK_SHIFT), Message(WM_KEYDOWN, VK_SPACE)};
    WinMain(nullptr, nullptr, nullptr, 0);
    // The controls start once the music and the scenes have; a key reaches
    // them after the window has seen it, Shift as it is held then.
    EXPECT_EQ(FindCall("StartPreview 600"), FindCall("ResetPresentation") + 1);
    EXPECT_EQ(FindCall("StopPreview") + 1, FindCall("ReleaseMusic"));
    // Keys 16, 39 and 32 are Shift, Right and Space. Shift already counts as held for its own
    // key-down, its key-up sends nothing to the controls, and Space therefore arrives without it.
    // The final pass has a BeforePreviewFrame but no AfterPreviewFrame, because the chain ended
    // before a swap.
    const Entries expected = {"StartPreview 600",       "BeforePreviewFrame",     "OpeningLogoScene",
                              "SampleMusic",            "SwapBuffers dc",         "AfterPreviewFrame",
                              "PeekMessageA 0x100",     "TranslateMessage 0x100", "DispatchMessageA 0x100",
                              "PreviewKey 16 shift",
                              "PeekMessageA 0x100",     "TranslateMessage 0x100", "DispatchMessageA 0x100",
                              "PreviewKey 39 shift",    "PeekMessageA 0x101",     "TranslateMessage 0x101",
                              "DispatchMessageA 0x101", "PeekMessageA 0x100",     "TranslateMessage 0x100",
                              "DispatchMessageA 0x100", "PreviewKey 32",          "BeforePreviewFrame",
                              "OpeningLogoScene",       "SampleMusic",            "SwapBuffers dc",
                              "AfterPreviewFrame",      "BeforePreviewFrame",     "OpeningLogoScene",
                              "MainSectionScene",       "CreditsScene",           "StopPreview"};
    EXPECT_EQ(LoopCalls(), Then(expected, Shutdown));
}

TEST_F(ShellTest, ReadsTheTimerOnceAfterEverySwap) {
    Presentation().logoReturns = {1, 1, 1};
    WinMain(nullptr, nullptr, nullptr, 0);
    ExpectTimerReadAfterEverySwap(3);
}

TEST_F(ShellTest, ASceneThatDrawsKeepsTheLaterOnesFromBeingCalled) {
    Presentation().logoReturns = {0, 0};
    Presentation().mainReturns = {1, 0};
    // The first frame stops at the main section, so this 1 is still unused when the second frame
    // reaches the credits.
    Presentation().creditsReturns = {1};
    WinMain(nullptr, nullptr, nullptr, 0);
    const Entries expected = {"OpeningLogoScene", "MainSectionScene", "SampleMusic", "SwapBuffers dc",
                              "OpeningLogoScene", "MainSectionScene", "CreditsScene", "SampleMusic", "SwapBuffers dc",
                              "OpeningLogoScene", "MainSectionScene", "CreditsScene"};
    EXPECT_EQ(LoopCalls(), Then(expected, Shutdown));
}

TEST_F(ShellTest, APassThatHandlesAMessageRendersNothing) {
    // Both messages are taken in separate passes before the first scene call, although a frame is
    // ready to be drawn.
    Script.queue = {Message(WM_KEYDOWN, 'A'), Message(WM_KEYUP, 'A')};
    Presentation().logoReturns = {1};
    WinMain(nullptr, nullptr, nullptr, 0);
    const Entries expected = {"PeekMessageA 0x100",  "TranslateMessage 0x100", "DispatchMessageA 0x100",
                              "PeekMessageA 0x101",  "TranslateMessage 0x101", "DispatchMessageA 0x101",
                              "OpeningLogoScene",    "SampleMusic",            "SwapBuffers dc",
                              "OpeningLogoScene",    "MainSectionScene",       "CreditsScene"};
    EXPECT_EQ(LoopCalls(), Then(expected, Shutdown));
}

TEST_F(ShellTest, CloseRequestEndsTheLoopWithStatusZero) {
    // Closing goes through the default window procedure, which leads to a posted quit message,
    // 0x12. The next pass takes it without translating or dispatching it, and none of the three
    // scripted frames is drawn.
    Script.queue = {Message(WM_SYSCOMMAND, SC_CLOSE)};
    Presentation().logoReturns = {1, 1, 1};
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 0);
    const Entries expected = {"PeekMessageA 0x112", "TranslateMessage 0x112", "DispatchMessageA 0x112",
                              "DefWindowProcA 0x112 0xf060", "PostQuitMessage 0", "PeekMessageA 0x12"};
    EXPECT_EQ(LoopCalls(), Then(expected, Shutdown));
}

TEST_F(ShellTest, AQuitMessageCarriesItsCode) {
    Presentation().logoReturns = {1, 1, 1};
    OnCall() = [](const std::string& call) {
        // The count includes the swap being logged, so the quit message is queued once, during the
        // first swap. Its 3 becomes the exit status.
        if (call == "SwapBuffers dc" && CountCalls("SwapBuffers") == 1) {
            Script.queue.push_back(Message(WM_QUIT, 3));
        }
    };
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 3);
    EXPECT_EQ(CountCalls("SwapBuffers"), 1);
    EXPECT_GT(FindCall("PeekMessageA 0x12"), FindCall("SwapBuffers"));
}

// A stop asked for while the program starts (Ctrl+C before its window is
// up) ends it there with the stop's code: before the window, nothing is
// made; while the window is being made, no sound is started.
TEST_F(ShellTest, AQuitMessageWaitingBeforeTheWindowEndsTheStartThere) {
    Script.queue = {Message(WM_QUIT, 130)};
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 130);
    // Decoding has started before the message is looked at, so the texture set is released even
    // though no window was made.
    EXPECT_EQ(CallLog(), (Entries{"StartPictureDecoding 600 in the order of need", "PeekMessageA 0x12",
                                  "ReleaseTextureSet"}));
}

TEST_F(ShellTest, AQuitMessageWhileTheWindowIsMadeStartsNoSoundAndTearsTheWindowDown) {
    OnCall() = [](const std::string& call) {
        // Compared by prefix, because the logged entry may carry arguments after the name.
        if (call.rfind("CreateWindowExA", 0) == 0) {
            Script.queue.push_back(Message(WM_QUIT, 130));
        }
    };
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 130);
    EXPECT_GE(FindCall("PrepareGraphics"), 0) << "the window was made whole";
    EXPECT_EQ(FindCall("StartMusic"), -1);
    EXPECT_EQ(FindCall("OpeningLogoScene"), -1);
    const Entries& log = CallLog();
    // Guards the iterator arithmetic below, which would start before the log if it were shorter.
    ASSERT_GE(log.size(), Shutdown.size() + 1);
    // The tail is compared directly, since ResetPresentation, where LoopCalls begins, comes after
    // StartMusic. The full teardown is expected, ReleaseMusic included, though no music was
    // started.
    EXPECT_EQ(Entries(log.end() - static_cast<long>(Shutdown.size()) - 1, log.end()),
              Then({"PeekMessageA 0x12"}, Shutdown));
}

TEST_F(ShellTest, InactiveWindowCallsNoSceneButStillSamplesSwapsAndReadsTheTimer) {
    // While inactive the loop must not take the missing scene calls for the end of the show: it
    // goes on for two frames. After reactivation the scenes are asked again, and having no
    // scripted returns they end the loop.
    Script.queue = {Message(WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 1)), Message(NoMessage), Message(NoMessage),
                    Message(WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0))};
    WinMain(nullptr, nullptr, nullptr, 0);
    const Entries expected = {"PeekMessageA 0x6",  "TranslateMessage 0x6", "DispatchMessageA 0x6",
                              "SampleMusic",       "SwapBuffers dc",       "SampleMusic",
                              "SwapBuffers dc",    "PeekMessageA 0x6",     "TranslateMessage 0x6",
                              "DispatchMessageA 0x6", "OpeningLogoScene",  "MainSectionScene",
                              "CreditsScene"};
    EXPECT_EQ(LoopCalls(), Then(expected, Shutdown));
    ExpectTimerReadAfterEverySwap(2);
}

TEST_F(ShellTest, EscapeEndsTheLoopWithoutPresentingAnotherFrame) {
    Presentation().logoReturns = {1, 1, 1};
    // One frame is presented before the key. Escape is then acted on right after its dispatch,
    // with two scripted frames left over.
    Script.queue = {Message(NoMessage), Message(WM_KEYDOWN, VK_ESCAPE)};
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 0);
    const Entries expected = {"OpeningLogoScene", "SampleMusic", "SwapBuffers dc", "PeekMessageA 0x100",
                              "TranslateMessage 0x100", "DispatchMessageA 0x100"};
    EXPECT_EQ(LoopCalls(), Then(expected, Shutdown));
}

TEST_F(ShellTest, ATapOfEscapeEndsTheLoopEvenWhenItsKeyUpFollowsAtOnce) {
    Presentation().logoReturns = {1, 1, 1};
    // The key-up is already waiting behind the key-down. A loop that looked at the key's state
    // only after emptying the queue would find it released and miss the tap.
    Script.queue = {Message(WM_KEYDOWN, VK_ESCAPE), Message(WM_KEYUP, VK_ESCAPE)};
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 0);
    EXPECT_EQ(CountCalls("OpeningLogoScene"), 0);
    EXPECT_EQ(CountCalls("SwapBuffers"), 0);
    EXPECT_EQ(CountCalls("ReleaseTextureSet"), 1);
}

TEST_F(ShellTest, EscapeHeldWhenTheLoopIsEnteredEndsItAfterTheFirstFrameIsDrawnButNotPresented) {
    // Sets the key's state without queueing a message. The loop notices it between drawing and
    // presenting, so one scene call is logged but neither SampleMusic nor a swap follows.
    KeyTable[VK_ESCAPE] = true;
    Presentation().logoReturns = {1, 1, 1};
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 0);
    const Entries expected = {"OpeningLogoScene"};
    EXPECT_EQ(LoopCalls(), Then(expected, Shutdown));
}

TEST_F(ShellTest, EscapeEndsTheLoopEvenWhileTheWindowIsInactive) {
    // An inactive window skips the scenes but still swaps, so the count of 0 swaps shows that
    // Escape ended the loop before another pass rendered.
    Script.queue = {Message(WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 1)), Message(WM_KEYDOWN, VK_ESCAPE)};
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 0);
    EXPECT_EQ(CountCalls("OpeningLogoScene"), 0);
    EXPECT_EQ(CountCalls("SwapBuffers"), 0);
    EXPECT_EQ(CountCalls("ReleaseTextureSet"), 1);
}

TEST_F(ShellTest, FailedCreationEndsWithStatusOneAndNoMusicCall) {
    Script.failing.insert("CreateWindowExA");
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 1);
    EXPECT_EQ(CountCalls("StartMusic"), 0);
    EXPECT_EQ(CountCalls("ReleaseMusic"), 0);
    // Unlike a quit message before the window, which releases the texture set, a failed creation
    // returns 1 without that call.
    EXPECT_EQ(CountCalls("ReleaseTextureSet"), 0);
    // The partial name covers the whole family of glDelete calls.
    EXPECT_EQ(CountCalls("glDelete"), 0);
}

TEST_F(ShellTest, RefusedModeAnsweredNoEndsWithStatusOne) {
    Script.displayChangeResult = DISP_CHANGE_BADMODE;
    // Answering No to the question after a refused display mode counts as a failed start, not as a
    // normal exit with 0.
    Script.yesNoAnswer = IDNO;
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 1);
}

TEST_F(ShellTest, EscapeAfterOtherMessagesStillEndsWithStatusZero) {
    // The last message was a key, whose code must not become the exit status.
    Script.queue = {Message(WM_KEYDOWN, 'Q'), Message(WM_KEYDOWN, VK_ESCAPE)};
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 0);
}

}  // namespace
