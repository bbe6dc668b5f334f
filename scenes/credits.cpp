/*
 * Draws one frame of the credits from the slides whose time span holds MusicNow, pictures first
 * and words after. It returns 0 without drawing while CreditsLatch is set; the main section clears
 * that latch when it ends.
 */
#include "gl.h"
#include "media/music_clock.h"
#include "show/show.h"
#include "scenes/draw_picture.h"
#include "scenes/scenes.h"
#include "scenes/show_words.h"

bool CreditsLatch = true;
MusicTime CreditsEnd = MusicTime::Bytes(25468056);

int CreditsScene() {
    if (CreditsLatch) {
        return 0;
    }
    // Texels as they are, not modulated by the current colour.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glTranslatef(-0.35f, 0.0f, -CreditsDistance);

    for (const Slide& slide : CurrentShow().credits.slides) {
        if (slide.start <= MusicNow && MusicNow < slide.end) {
            DrawPicture(slide.picture);
        }
    }
    // Words over every picture shown.
    for (const Slide& slide : CurrentShow().credits.slides) {
        if (slide.start <= MusicNow && MusicNow < slide.end) {
            DrawWords(slide.text, WordsPlace::Middle, 1.0f);
        }
    }

    // The frame that reaches the end is still drawn and returns 1; the next call returns 0.
    if (MusicNow >= CreditsEnd) {
        CreditsLatch = true;
    }
    return 1;
}
