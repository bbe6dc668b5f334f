// Writes the built-in show's pictures, with each picture's test colour, as
// JSON for the browser tests: the same files, in the same order, as the
// program loads.
#include <cstdio>

#include "show/show.h"
#include "tests/support/picture_colours.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: picture-list OUT.json\n");
        return 2;
    }
    FILE* out = std::fopen(argv[1], "w");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    const Show show = BuiltInShow();
    std::fprintf(out, "{\"music\": \"%s\", \"pictures\": [\n", show.music.c_str());
    for (size_t i = 0; i < show.pictures.size(); ++i) {
        const PictureColour c = PictureColours[i];
        const std::string& path = show.pictures[i].file;
        std::fprintf(out, "  {\"path\": \"%s\", \"name\": \"%s\", \"colour\": [%d, %d, %d]}%s\n", path.c_str(),
                     FileName(path).c_str(), c.r, c.g, c.b, i + 1 < show.pictures.size() ? "," : "");
    }
    std::fprintf(out, "]}\n");
    return std::fclose(out) == 0 ? 0 : 1;
}
