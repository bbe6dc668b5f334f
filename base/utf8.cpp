/*
 * One strict decoder serves both entry points: it judges the sequence at a position, and the
 * caller moves on by the length it hands back. The check stops at the first failure, while the
 * conversion writes U+FFFD and carries on.
 */
#include "base/utf8.h"

namespace {

// The character that starts at `i`, and how many bytes it takes; false for
// an ill-formed sequence (then one byte is taken).
bool NextCharacter(std::string_view text, size_t i, char32_t* code, size_t* length) {
    // Needs `i` inside the text. The length starts at 1, so every failure below skips one byte and
    // the caller's loop still advances.
    const unsigned char c = static_cast<unsigned char>(text[i]);
    *length = 1;
    size_t extra = 0;
    if (c < 0x80) {
        *code = c;
        return true;
    } else if ((c & 0xE0) == 0xC0) {
        extra = 1;
        *code = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        *code = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        *code = c & 0x07;
    } else {
        return false;
    }
    if (i + extra >= text.size()) {
        return false;
    }
    for (size_t k = 1; k <= extra; ++k) {
        const unsigned char next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) {
            return false;
        }
        *code = (*code << 6) | (next & 0x3F);
    }
    // The least code each length may carry, by `extra`: C0 80 decodes to 0, below 0x80, so it is
    // refused as overlong.
    const char32_t least[] = {0, 0x80, 0x800, 0x10000};
    if (*code < least[extra] || *code > 0x10FFFF || (*code >= 0xD800 && *code <= 0xDFFF)) {
        return false;
    }
    *length = extra + 1;
    return true;
}

}  // namespace

bool IsUtf8(std::string_view text) {
    char32_t code = 0;
    size_t length = 0;
    for (size_t i = 0; i < text.size(); i += length) {
        if (!NextCharacter(text, i, &code, &length)) {
            return false;
        }
    }
    return true;
}

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    char32_t code = 0;
    size_t length = 0;
    for (size_t i = 0; i < text.size(); i += length) {
        // E2 82 41 gives U+FFFD twice, then "A".
        out.push_back(NextCharacter(text, i, &code, &length) ? code : 0xFFFD);
    }
    return out;
}
