// A colour for every picture, and textures of those colours in the texture set.
#pragma once

#include "scene_fixture.h"
#include "tests/support/picture_colours.h"

namespace palette {
inline Colour Of(const std::string& name) {
    const PictureColour c = ColourOf(name);
    return Colour{c.r, c.g, c.b};
}
inline const Colour Logo = Of("qorlogo.jpg");
inline const Colour Background = Of("KX07.jpg");
inline const Colour Lyrics = Of("Lyrics.png");
inline const Colour FlipA = Of("Dwip1.png");
inline const Colour FlipB = Of("Dwip2.png");
inline const Colour Nerd = Of("Nerd.jpg");
inline const Colour Demoscene = Of("Demoscene.jpg");
inline const Colour Tuvrel = Of("DwipTuvrel.png");
inline const Colour Ass = Of("Ass.jpg");
inline const Colour Vacation1 = Of("DwipVacation1.jpg");
inline const Colour Vacation2 = Of("DwipVacation2.jpg");
inline const Colour Vacation3 = Of("DwipVacation3.jpg");
inline const Colour Credits[6] = {Of("VekCreds.jpg"),      Of("JubCreds.jpg"),      Of("SnurfelsCreds.jpg"),
                                  Of("QuillackCreds.jpg"), Of("ZephruntCreds.jpg"), Of("SluttBilde.jpg")};
}  // namespace palette

// The texture of a picture of the built-in show, by its file name.
inline GLuint& PictureTextureOf(const std::string& name) {
    const size_t i = static_cast<size_t>(BuiltInPicture(name));
    if (PictureTextures.size() <= i) {
        PictureTextures.resize(CurrentShow().pictures.size(), 0);
        PictureAspects.resize(CurrentShow().pictures.size(), 1.0f);
    }
    return PictureTextures[i];
}

// Opaque pictures everywhere; the lyrics sheet fully transparent unless a test says otherwise.
inline void PaintTextureSet(unsigned char lyricsAlpha = 0) {
    const Show& show = CurrentShow();
    PictureTextures.assign(show.pictures.size(), 0);
    PictureAspects.assign(show.pictures.size(), 1.0f);
    for (size_t i = 0; i < show.pictures.size(); ++i) {
        const std::string name = FileName(show.pictures[i].file);
        const bool lyrics = name == "Lyrics.png";
        PictureTextures[i] = SceneTest::Solid(palette::Of(name), lyrics ? lyricsAlpha : 255);
    }
}
