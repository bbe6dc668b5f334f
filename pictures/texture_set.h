// The textures of the show's pictures and the four blank ones.
#pragma once

#include <vector>

#include "gl.h"

#include "show/show.h"

extern GLuint BlankTexture1;
extern GLuint BlankTexture2;
extern GLuint BlankTexture3;
extern GLuint BlankTexture4;

// The texture of each of the current show's pictures (0 until it is
// uploaded, or when it cannot be shown), and its width over its height as
// the file has it upright.
extern std::vector<GLuint> PictureTextures;
extern std::vector<float> PictureAspects;
// Whether each has an alpha that is not opaque throughout; and the blurred
// copy of each picture the show draws behind it (0 when none is made).
extern std::vector<bool> PictureTransparency;
extern std::vector<GLuint> BackdropTextures;

inline GLuint PictureTexture(int picture) {
    const size_t i = static_cast<size_t>(picture);
    return i < PictureTextures.size() ? PictureTextures[i] : 0;
}

inline float PictureAspect(int picture) {
    const size_t i = static_cast<size_t>(picture);
    return i < PictureAspects.size() ? PictureAspects[i] : 1.0f;
}

inline bool PictureTransparent(int picture) {
    const size_t i = static_cast<size_t>(picture);
    return i < PictureTransparency.size() && PictureTransparency[i];
}

inline GLuint BackdropTexture(int picture) {
    const size_t i = static_cast<size_t>(picture);
    return i < BackdropTextures.size() ? BackdropTextures[i] : 0;
}

// The pictures, decoded for a picture area `pictureHeight` pixels high (those
// due later follow between frames: UploadPictures), and the blank textures;
// a picture that cannot be shown is named on standard error and keeps
// texture 0. Needs the rendering context.
void LoadTextureSet(int pictureHeight);
// Forgets every name: called once the rendering context, and with it every
// texture, is gone.
void ReleaseTextureSet();
