// A phone's picture for the script tests: 64x32 pixels, the left half red and
// the right half blue, as a HEIC saying it is shown turned by an orientation
// (1 to 8, as EXIF's), or as a WebP.
// usage: phone-picture heic|webp PATH [ORIENTATION]
#include "tests/support/picture_fixture.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: phone-picture heic|webp PATH [ORIENTATION]\n");
        return 2;
    }
    const std::string kind = argv[1];
    const int width = 64;
    const int height = 32;
    std::vector<uint8_t> rgb;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool left = x < width / 2;
            rgb.insert(rgb.end(), {static_cast<uint8_t>(left ? 220 : 40), 40, static_cast<uint8_t>(left ? 40 : 220)});
        }
    }
    bool written = false;
    if (kind == "heic") {
        written = WriteHeic(argv[2], rgb, width, height, argc == 4 ? std::stoi(argv[3]) : 1);
    } else if (kind == "webp" && argc == 3) {
        written = WriteWebp(argv[2], rgb, width, height);
    } else {
        std::fprintf(stderr, "phone-picture: heic with an orientation, or webp without\n");
        return 2;
    }
    if (!written) {
        std::fprintf(stderr, "phone-picture: could not write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
