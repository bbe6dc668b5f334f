#include "gl.h"
#include "media/music_clock.h"
#include "show/frame_shape.h"
#include "show/show.h"
#include "scenes/scenes.h"
#include "scenes/draw_picture.h"
#include "scenes/view.h"

namespace {
// The background is made for a 4:3 frame; in a wider frame of the show's own
// it is enlarged as much as covers the width (the built-in show's view keeps
// whatever shape its window has).
void DrawBackground(int picture) {
    const float widened = FrameAspect(CurrentShow()) > 0.0f ? ViewAspect() / BuiltInAspect : 1.0f;
    if (widened <= 1.0f || picture == NoPicture) {
        DrawPicture(picture);
        return;
    }
    const Quad& quad = CurrentShow().pictures[static_cast<size_t>(picture)].quad;
    DrawTexturedQuad(PictureTexture(picture), Quad{quad.left * widened, quad.bottom * widened, quad.right * widened,
                                                   quad.top * widened});
}
}  // namespace

bool MainSectionLatch = true;
MusicTime MainSectionEnd = MusicTime::Bytes(21727784);

int MainSectionScene() {
    if (MainSectionLatch) {
        return 0;
    }
    const auto& section = CurrentShow().main;
    if (MainSectionEnd <= MusicNow) {
        MainSectionLatch = true;
        CreditsLatch = false;
    }

    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();

    // Background, pushed right and up by two bins of the spectrum.
    glTranslatef(SpectrumBuffer[1] * section.shakeX, SpectrumBuffer[4] * section.shakeY, -BackgroundDistance);
    DrawBackground(section.background);
    if (section.background == NoPicture && section.backdrop == Backdrop::Blur) {
        DrawBackdrop(MusicNow);
    }

    // Lyrics sheet, rising slowly; its clear parts let the background through.
    glClear(GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glTranslatef(0.0f, SlowClock / section.lyricsScrollDivisor + section.lyricsScrollOffset, -LyricsDistance);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, section.lyricsAlphaReference);
    DrawPicture(section.lyrics);

    glClear(GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -PhotoLayerDistance);
    DrawPhotoLayer(MusicNow, SlowClock);
    DrawCaptions(MusicNow);

    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glDisable(GL_ALPHA_TEST);
    return 1;
}
