/*
 * Turns a frame read back from OpenGL into top-down RGB and writes such pixels as a PNG; the
 * output file is created only once encoding has succeeded.
 */
#include "capture/png_file.h"

#include <cstring>

#include "base/output_file.h"
#include "pictures/png_encoder.h"

std::vector<uint8_t> RgbFromFrame(const std::vector<uint8_t>& rgba, int width, int height) {
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    for (int y = 0; y < height; ++y) {
        // Output row y is input row height - 1 - y: with height 600, row 0 comes from row 599.
        const uint8_t* from = &rgba[static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) * 4];
        uint8_t* to = &rgb[static_cast<size_t>(y) * static_cast<size_t>(width) * 3];
        for (int x = 0; x < width; ++x) {
            std::memcpy(to + x * 3, from + x * 4, 3);
        }
    }
    return rgb;
}

bool WritePng(const std::string& path, const std::vector<uint8_t>& rgb, int width, int height, bool overwrite,
              std::string* error) {
    std::string problem;
    const EncodedPng png = EncodePng(rgb.data(), width, height, 3, "", &problem);
    if (!png.bytes) {
        *error = path + ": PNG encoding failed: " + problem;
        return false;
    }
    // Stops at the first step that fails; the destructor then removes the temporary file.
    OutputFile file;
    return file.Create(path, error) && file.Write(png.bytes.get(), png.size, error) && file.Commit(overwrite, error);
}
