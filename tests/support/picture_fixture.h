// Picture files made at test time: solid colours as JPEG (quality 100, no
// chroma subsampling) or PNG, chosen by the name's extension.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

struct Rgb {
    uint8_t r, g, b;
};

// How far apart two colours are: the sum of their channels' differences.
inline int ColourDistance(Rgb a, Rgb b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// `share` of the way from a to b, rounded.
inline Rgb Mix(Rgb a, Rgb b, double share) {
    const auto channel = [&](int x, int y) { return static_cast<uint8_t>(x + (y - x) * share + 0.5); };
    return Rgb{channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b)};
}

inline std::ostream& operator<<(std::ostream& out, Rgb c) {
    return out << "rgb(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << ")";
}

// False if the encoder or the file failed. `exif`: bare TIFF data for an EXIF
// segment (JPEG) or an eXIf chunk (PNG), none when empty.
bool WriteSolidPicture(const std::string& path, Rgb colour, int width = 64, int height = 64,
                       const std::string& exif = "");

// A PNG file's pixels as 8-bit RGB rows from the top down; false if it does not decode.
bool ReadPng(const std::string& path, std::vector<uint8_t>* rgb, int* width, int* height);

// The EXIF data of a picture stored with that orientation (1 to 8): bare TIFF
// data, as a PNG's eXIf chunk holds it.
std::string ExifOrientation(int orientation);
// EXIF data saying when a picture was taken ("2024:05:03 10:00:00"), made by libexif.
std::string ExifDateTaken(const std::string& taken);
// EXIF data with a photo's description (its ImageDescription), as given.
std::string ExifDescription(const std::string& text);
// A JPEG file with an EXIF segment saying that orientation put after its start.
std::string WithExifSegment(const std::string& jpeg, int orientation);
// The same with any EXIF data (bare TIFF data).
std::string WithExifData(const std::string& jpeg, const std::string& tiff);
// A PNG file of the given pixels with an eXIf chunk.
bool WritePngWithExif(const std::string& path, const std::vector<uint8_t>& rgb, int width, int height,
                      int orientation);
// A lossless WebP of the given RGB pixels.
bool WriteWebp(const std::string& path, const std::vector<uint8_t>& rgb, int width, int height);
// A HEIC (HEVC in HEIF, as phones write it) of the given RGB pixels, stored as
// they are and saying it is to be shown with that orientation (1 to 8, as EXIF's).
bool WriteHeic(const std::string& path, const std::vector<uint8_t>& rgb, int width, int height, int orientation);
// A CMYK JPEG (not YCCK) as print software writes it: an Adobe segment and
// inverted ink, 255 where there is none. Pixels given as RGB.
bool WriteCmykJpeg(const std::string& path, const std::vector<uint8_t>& rgb, int width, int height);
