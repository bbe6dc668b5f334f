// The show's words on screen: each text laid out once for the frame's size
// into a texture, and drawn pixel for pixel over whatever the scene drew.
#pragma once

#include <string>

enum class WordsPlace {
    Title,    // large, centred; `lift` lowers it by that share of the frame's height
    Caption,  // over the lower part of the frame
    Middle,   // a credits slide's lines, centred
};

// Draws `words` (UTF-8) with the current show's font at `place`, its
// opacity `opacity` (0 to 1). Blending, depth and alpha test are as before;
// the modelview matrix is left at the words' own plane.
void DrawWords(const std::string& words, WordsPlace place, float opacity, float lift = 0.0f);

// Frees every text's texture (when the context goes, or to lay out anew).
void ForgetWords();
