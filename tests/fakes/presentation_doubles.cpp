/*
 * Answers the shell's calls into graphics, music, scenes and preview without drawing or playing
 * anything. What the doubles return or leave out of the log comes from one shared
 * PresentationScript, while MusicNow carries the position that SampleMusic moves on. A test calls
 * ResetPresentationDoubles first and fills the script afterwards, because the reset replaces the
 * whole script.
 */
#include "presentation_doubles.h"

#include <string>

#include "gl.h"
#include "app/preview.h"
#include "app/render_window.h"
#include "call_log.h"
#include "media/graphics_setup.h"
#include "media/music.h"
#include "pictures/picture_loader.h"
#include "pictures/picture_upload.h"
#include "show/show.h"
#include "pictures/texture_set.h"
#include "scenes/scene_chain.h"
#include "scenes/scenes.h"

PresentationScript& Presentation() {
    static PresentationScript script;
    return script;
}

namespace {

// Takes the answer off the front, so a queue of 2, 1 gives 2, then 1, then 0 on each later call.
// The empty check comes first because front() on an empty deque is undefined.
int Next(std::deque<int>& returns) {
    if (returns.empty()) {
        return 0;
    }
    const int value = returns.front();
    returns.pop_front();
    return value;
}

// GLAPIENTRY has to match the calling convention of the epoxy pointer that this function is
// assigned to.
void GLAPIENTRY LogViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    LogCall("glViewport " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(width) + " " +
            std::to_string(height));
}

void GLAPIENTRY LogMatrixMode(GLenum mode) {
    LogCall("glMatrixMode " + std::to_string(mode));
}

}  // namespace

void ResetPresentationDoubles() {
    // A fresh script drops returns left over from an earlier test; the call log itself is not
    // cleared here.
    Presentation() = PresentationScript{};
    MusicNow = MusicTime{};
    epoxy_glViewport = LogViewport;
    epoxy_glMatrixMode = LogMatrixMode;
}

// The clock the loop reads: each sample moves it on by 1000 bytes.
MusicTime MusicNow;

void StartPictureDecoding(int pictureHeight, const std::vector<MusicTime>& moments, const std::vector<bool>&) {
    LogCall("StartPictureDecoding " + std::to_string(pictureHeight) +
            (moments == FirstMoments(CurrentShow()) ? " in the order of need" : " other"));
}

void UploadPictures(MusicTime position) {
    if (Presentation().logUploads) {
        LogCall("UploadPictures " + std::to_string(position.bytes()));
    }
}

bool PrepareGraphics(int pictureHeight) {
    LogCall("PrepareGraphics " + std::to_string(pictureHeight));
    return Presentation().prepareGraphicsResult;
}

void ReleaseGraphics() {
    LogCall("ReleaseGraphics");
}

// The words' textures: none are made where no scene draws.
void ForgetWords() {}

void ReleaseTextureSet() {
    LogCall("ReleaseTextureSet");
}

void StartMusic(HWND window) {
    // Without the null check, a null argument would equal a WindowHandle that is still null and be
    // logged as the window.
    LogCall(std::string("StartMusic ") + (window != nullptr && window == WindowHandle ? "window" : "other"));
}

void SampleMusic() {
    // Logged before the clock moves, so an OnCall hook still sees the old position.
    LogCall("SampleMusic");
    MusicNow = MusicNow + MusicTime::Bytes(1000);
}

void ReleaseMusic() {
    LogCall("ReleaseMusic");
}

void ResetPresentation() {
    LogCall("ResetPresentation");
}

int OpeningLogoScene() {
    LogCall("OpeningLogoScene");
    return Next(Presentation().logoReturns);
}

int MainSectionScene() {
    LogCall("MainSectionScene");
    return Next(Presentation().mainReturns);
}

int CreditsScene() {
    LogCall("CreditsScene");
    return Next(Presentation().creditsReturns);
}

MusicTime StartPosition;

void StartPreview(int pictureHeight) {
    if (Presentation().logPreview) {
        LogCall("StartPreview " + std::to_string(pictureHeight));
    }
}

void StopPreview() {
    if (Presentation().logPreview) {
        LogCall("StopPreview");
    }
}

bool PreviewKey(unsigned key, bool shift) {
    if (Presentation().logPreview) {
        LogCall("PreviewKey " + std::to_string(key) + (shift ? " shift" : ""));
    }
    // The key is reported as not taken, whether or not it was logged.
    return false;
}

void BeforePreviewFrame() {
    if (Presentation().logPreview) {
        LogCall("BeforePreviewFrame");
    }
}

void AfterPreviewFrame() {
    if (Presentation().logPreview) {
        LogCall("AfterPreviewFrame");
    }
}
