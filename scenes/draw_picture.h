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

// Sets how a photo's texture is sampled at its edges for a row fitted so:
// a fitted photo's border texels are its own (wrapped, a magnified photo's
// edge would take colour from its opposite side); a stretched one keeps
// the wrapping it always had, and its frames with it.
void SampleEdgesFor(GLuint texture, Fit fit);

// The part of the plane at `distance` the view sees, centred on its axis,
// for a view of that width over height.
Quad FrameAt(float distance, float aspect);

// The colour a quad's texels are multiplied by, and how it is blended over
// what is drawn: not at all, with straight alpha, or with colours already
// multiplied by their alpha.
struct Shade {
    float r, g, b, a;
};
enum class Blending { None, Straight, Premultiplied };

// The picture drawn shaded and blended so; the colour is left white and
// blending off, as every other drawing expects.
void DrawShadedPicture(GLuint texture, const PlacedPicture& placed, const Shade& shade, Blending blending);

// Quads drawn in this one's lifetime go over one another in the order they
// are drawn, not by depth: the depth test is off, and on again after if it was.
class PainterOrder {
public:
    PainterOrder() : depthTested(glIsEnabled(GL_DEPTH_TEST) == GL_TRUE) { glDisable(GL_DEPTH_TEST); }
    ~PainterOrder() {
        if (depthTested) {
            glEnable(GL_DEPTH_TEST);
        }
    }
    PainterOrder(const PainterOrder&) = delete;
    PainterOrder& operator=(const PainterOrder&) = delete;

private:
    bool depthTested;
};

// An opaque photo of a row that fills the frame: nothing behind it shows.
inline bool CoversTheFrame(const PhotoRow& row) {
    return row.fit == Fit::Fill && !PictureTransparent(row.picture) && PictureTexture(row.picture) != 0;
}
