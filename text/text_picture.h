// Text made into a picture: shaped by HarfBuzz (Arabic joined and run right
// to left, accents on their letters, kerning), drawn by FreeType, white with
// a soft dark shadow that keeps it readable on any photo. Laid out once for a
// size of frame; the scenes draw the picture as they draw photos.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TextLayout {
    float size = 32.0f;    // the letters' em size, in pixels
    int maxWidth = 800;    // lines wrap to stay within this width, in pixels
    int maxHeight = 600;   // a text taller than this is drawn smaller until it fits
};

struct TextPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // premultiplied by alpha, top row first
    float size = 0.0f;          // the size the letters were drawn at
    int lines = 0;
    int glyphs = 0;             // after shaping: Arabic letters joined, marks placed
    // Characters that neither the font nor the fallback has (drawn as boxes),
    // and whether the fallback font drew any.
    std::vector<char32_t> missing;
    bool fallbackUsed = false;
};

// DejaVu Sans: beside the program (its own "fonts" folder), else where
// Debian's fonts-dejavu-core puts it.
std::string DefaultFontFile();

// "" when FreeType reads `path` as a font; else what is wrong, in a few words.
std::string NotAFont(const std::string& path);

// The characters of `utf8` that `fontFile` has no glyph for.
std::vector<char32_t> CharactersNotIn(const std::string& utf8, const std::string& fontFile);

// `utf8` laid out in centred lines ("\n" starts a new one) and drawn with
// `fontFile` ("" for the default font), falling back to the default font for
// characters it lacks. Empty (0 by 0) when there is nothing to draw or the
// font cannot be read.
TextPicture DrawText(const std::string& utf8, const std::string& fontFile, const TextLayout& layout);

// The words the check and the log name a character with: "U+0645 'م'".
std::string NameOfCharacter(char32_t c);
