// A colour for every picture, so that a pixel tells which one is on screen:
// far enough apart to be told after H.264 and the browser's filtering.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

#include "show/show.h"

struct PictureColour {
    uint8_t r, g, b;
};

// In the built-in show's order of pictures.
inline constexpr PictureColour PictureColours[] = {
    {200, 40, 40},   // qorlogo.jpg
    {208, 80, 80},   // VekCreds.jpg
    {80, 208, 80},   // JubCreds.jpg
    {176, 176, 176}, // SnurfelsCreds.jpg
    {96, 16, 16},    // QuillackCreds.jpg
    {16, 96, 16},    // ZephruntCreds.jpg
    {64, 64, 64},    // SluttBilde.jpg
    {224, 32, 128},  // Dwip1.png
    {32, 224, 128},  // Dwip2.png
    {48, 16, 112},   // DwipTuvrel.png
    {112, 48, 16},   // Nerd.jpg
    {240, 240, 16},  // Lyrics.png
    {16, 96, 160},   // KX07.jpg
    {16, 112, 48},   // Demoscene.jpg
    {32, 144, 144},  // DwipVacation1.jpg
    {144, 32, 144},  // DwipVacation2.jpg
    {80, 80, 208},   // DwipVacation3.jpg
    {144, 144, 32},  // Ass.jpg
};

// The built-in show's picture with that file name ("Nerd.jpg"): its index.
inline int BuiltInPicture(const std::string& name) {
    static const Show show = BuiltInShow();
    for (size_t i = 0; i < show.pictures.size(); ++i) {
        if (FileName(show.pictures[i].file) == name) {
            return static_cast<int>(i);
        }
    }
    std::abort();  // a test names a picture the show does not have
}

inline PictureColour ColourOf(const std::string& name) {
    return PictureColours[BuiltInPicture(name)];
}
