// Text the program writes into a show file must be UTF-8: names and tags
// from other sources (EXIF, ID3v1, a folder's name) may be in an older
// character set that cannot be told apart from it reliably. The words it
// draws are read as characters from the same form.
#pragma once

#include <string>
#include <string_view>

// Whether `text` is well-formed UTF-8 (no overlong forms, no surrogates).
bool IsUtf8(std::string_view text);

// The characters of `text`, each ill-formed sequence as U+FFFD.
std::u32string DecodeUtf8(std::string_view text);
