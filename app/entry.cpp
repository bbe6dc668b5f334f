#include <windows.h>

#include "app/frame_timer.h"
#include "app/preview.h"
#include "app/render_window.h"
#include "media/graphics_setup.h"
#include "media/music.h"
#include "media/music_clock.h"
#include "pictures/picture_loader.h"
#include "pictures/picture_upload.h"
#include "show/frame_shape.h"
#include "show/show.h"
#include "pictures/texture_set.h"
#include "scenes/scene_chain.h"
#include "scenes/show_words.h"

namespace {
// A stop asked for while the program starts (Ctrl+C, the session ending)
// waits in the queue as a quit message: the start goes no further, so the
// program ends at once instead of first making its window and sound.
bool QuitWaiting(MSG& msg) {
    return PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != FALSE;
}
}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    MSG msg{};
    bool done = false;
    // 800 x 600, or the show's own shape.
    const PixelArea window = WindowArea(FrameAspect(CurrentShow()));

    // The pictures decode on the other cores while the window is made, in
    // the order the show needs them.
    StartPictureDecoding(window.height, FirstMoments(CurrentShow()));
    if (QuitWaiting(msg)) {
        ReleaseTextureSet();
        return static_cast<int>(msg.wParam);
    }
    if (!CreateRenderWindow(CurrentShow().name.c_str(), window.width, window.height, 32, FullscreenMode)) {
        return 1;
    }
    if (!QuitWaiting(msg)) {
        StartMusic(WindowHandle);
        ResetPresentation();
        StartPreview(window.height);
    }

    while (!done) {
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                done = true;
            } else {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
                if (msg.message == WM_KEYDOWN) {
                    PreviewKey(static_cast<unsigned>(msg.wParam & 0xFF), KeyTable[VK_SHIFT]);
                }
                // A tap of Escape shorter than a frame must not be lost to its
                // own key-up, which would otherwise be handled first.
                done = KeyTable[VK_ESCAPE];
            }
        } else {
            // What the coming frame may show is made ready first; the rest
            // goes up a little at a time.
            UploadPictures(MusicNow);
            BeforePreviewFrame();
            if ((WindowActive && !RunSceneChain()) || KeyTable[VK_ESCAPE]) {
                // The frame drawn in this pass is never presented.
                done = true;
            } else {
                SampleMusic();
                SwapBuffers(DeviceContext);
                GlobalFrameTimer.Elapsed();
                AfterPreviewFrame();
            }
        }
    }

    StopPreview();
    ReleaseMusic();
    ForgetWords();
    ReleaseGraphics();
    DestroyRenderWindow();
    ReleaseTextureSet();

    // Escape and the end of the presentation are normal ends too; only a quit
    // message carries a code of its own.
    return msg.message == WM_QUIT ? static_cast<int>(msg.wParam) : 0;
}
