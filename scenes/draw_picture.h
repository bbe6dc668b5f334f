// Textured quads facing the viewer.
#pragma once

#include "gl.h"
#include "show/show.h"
#include "pictures/texture_set.h"

// Binds the texture and draws the part of it between `s0..s1` across and
// `t0..t1` up on the quad at z 0. A picture that did not load (texture 0) is
// not drawn at all, so what lies behind it shows, rather than an untextured
// white quad.
inline void DrawTexturedQuad(GLuint texture, const Quad& quad, float s0 = 0.0f, float t0 = 0.0f, float s1 = 1.0f,
                             float t1 = 1.0f) {
    if (texture == 0) {
        return;
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    glBegin(GL_QUADS);
    glTexCoord2f(s0, t0);
    glVertex3f(quad.left, quad.bottom, 0.0f);
    glTexCoord2f(s1, t0);
    glVertex3f(quad.right, quad.bottom, 0.0f);
    glTexCoord2f(s1, t1);
    glVertex3f(quad.right, quad.top, 0.0f);
    glTexCoord2f(s0, t1);
    glVertex3f(quad.left, quad.top, 0.0f);
    glEnd();
}

// A picture of the current show on its own quad, stretched over it; none
// for a show that goes without it.
inline void DrawPicture(int picture) {
    if (picture == NoPicture) {
        return;
    }
    DrawTexturedQuad(PictureTexture(picture), CurrentShow().pictures[static_cast<size_t>(picture)].quad);
}

// A picture fitted to a quad: the quad it is drawn on and the part of its
// texture drawn there.
struct PlacedPicture {
    Quad quad;
    float s0 = 0.0f, t0 = 0.0f, s1 = 1.0f, t1 = 1.0f;
};

// Stretched over the quad, cropped from its centre to fill it (`crop`, and
// `fill` once given the frame as its quad), or whole and centred with the
// rest of the quad left undrawn.
PlacedPicture FitPicture(const Quad& quad, float pictureAspect, Fit fit);

// A photo fitted to its own quad.
void DrawFittedPicture(int picture, Fit fit);

// The part of the plane at `distance` the view sees, centred on its axis,
// for a view of that width over height.
Quad FrameAt(float distance, float aspect);

// An opaque photo of a row that fills the frame: nothing behind it shows.
inline bool CoversTheFrame(const PhotoRow& row) {
    return row.fit == Fit::Fill && !PictureTransparent(row.picture) && PictureTexture(row.picture) != 0;
}
