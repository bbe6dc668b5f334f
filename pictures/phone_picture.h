// The pictures today's phones and messengers send: WebP (libwebp) and the
// HEIF family, HEIC and AVIF (libheif), decoded whole and upright (HEIF
// carries its turn in the container, which libheif applies). Built where
// the libraries are: the native programs.
#pragma once

#include <cstring>
#include <string>
#include <string_view>

#include "pictures/picture_pixels.h"

inline bool IsWebp(std::string_view bytes) {
    return bytes.size() >= 12 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WEBP";
}

// An ISO media file whose brand is HEIC's or AVIF's.
inline bool IsHeif(std::string_view bytes) {
    if (bytes.size() < 12 || bytes.substr(4, 4) != "ftyp") {
        return false;
    }
    const std::string_view brand = bytes.substr(8, 4);
    for (const char* known : {"heic", "heix", "heim", "heis", "hevc", "hevx", "mif1", "msf1", "avif", "avis"}) {
        if (brand == known) {
            return true;
        }
    }
    return false;
}

// Whether the header reads and names a size a picture may have; `problem`
// tells what is wrong, in the words the decode would use.
bool CheckWebpHeader(std::string_view bytes, std::string* problem);
bool CheckHeifHeader(std::string_view bytes, std::string* problem);

// The size shown, upright, from the header alone; false when it does not read.
bool WebpSize(std::string_view bytes, int* width, int* height);
bool HeifSize(std::string_view bytes, int* width, int* height);

// False with `problem` set when there is nothing to show.
bool DecodeWebp(std::string_view bytes, Pixels* picture, std::string* problem);
bool DecodeHeif(std::string_view bytes, Pixels* picture, std::string* problem);
