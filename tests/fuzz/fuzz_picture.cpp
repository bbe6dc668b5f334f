// libFuzzer target: a picture file loaded as the texture set loads it (the
// format chosen by its contents, EXIF orientation, reduction for the screen).
// Built once a format: fuzz_jpeg_picture, fuzz_png_picture, fuzz_webp_picture
// and fuzz_heif_picture, each keeping its inputs in its own format by writing
// that format's marks over the mutated bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "pictures/phone_picture.h"
#include "pictures/picture_decoder.h"

namespace {

// `mark` written at `offset`, as far as the input reaches.
void Mark(std::string& bytes, size_t offset, const std::string& mark) {
    if (offset < bytes.size()) {
        bytes.replace(offset, std::min(bytes.size() - offset, mark.size()), mark);
    }
}

void KeepFormat(std::string& bytes) {
#if defined(FUZZ_JPEG)
    Mark(bytes, 0, std::string("\xFF\xD8\xFF", 3));
#elif defined(FUZZ_WEBP)
    Mark(bytes, 0, "RIFF");
    Mark(bytes, 8, "WEBP");
#elif defined(FUZZ_HEIF)
    // A mutated brand becomes HEIC's; the seeds' own (AVIF's too) stay.
    Mark(bytes, 4, "ftyp");
    if (bytes.size() >= 12 && !IsHeif(bytes)) {
        Mark(bytes, 8, "heic");
    }
#else
    Mark(bytes, 0, "\x89PNG\r\n\x1a\n");
#endif
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A header mutated to claim thousands of pixels a side would have every
    // run fill and average hundreds of megabytes that a 64 KB input cannot
    // hold: buffers past 256 KB are refused, as memory that cannot be had is,
    // and that path is fuzzed instead (pictures up to 256 x 256 decode).
    PixelAllocationCeiling = 256 * 1024;
    if (size < 1) {
        return 0;
    }
    // The last byte picks how large the picture is shown: as the logo
    // (tall), a photograph, or a thumbnail.
    const ScreenArea areas[] = {{819, 2048}, {363, 363}, {64, 48}};
    const ScreenArea area = areas[data[size - 1] % 3];
    std::string bytes(reinterpret_cast<const char*>(data), size - 1);
    KeepFormat(bytes);
    DecodePictureData(bytes, area);
    return 0;
}
