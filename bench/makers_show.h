// The maker's show the benchmarks measure the looks with.
#pragma once

#include <cstdio>
#include <string>

// A maker's 60 s show of 20 photos: the sample photos in turn, 3 s each,
// filling the frame over the blurred backdrop; when made, each with a motion
// and (but the first) a 1 s crossfade centred on its start.
struct MakersRow {
    std::string picture;  // in data/
    int from, to;
    const char* motion;
};

inline MakersRow MakersShowRow(int i) {
    const char* const photos[] = {"Dwip1.png", "Dwip2.png", "DwipTuvrel.png", "Nerd.jpg", "Demoscene.jpg",
                                  "DwipVacation1.jpg", "DwipVacation2.jpg", "DwipVacation3.jpg", "Ass.jpg",
                                  "KX07.jpg"};
    const char* const motions[] = {"zoom-in", "pan-left", "zoom-out", "pan-right"};
    return MakersRow{photos[i % 10], 1 + 3 * i, 4 + 3 * i, motions[i % 4]};
}
const int MakersShowRows = 20;
const float MakersCrossfadeSeconds = 1.0f;

inline bool WriteText(const std::string& name, const std::string& text) {
    FILE* file = std::fopen(name.c_str(), "w");
    if (!file) {
        return false;
    }
    const bool written = std::fputs(text.c_str(), file) >= 0;
    return std::fclose(file) == 0 && written;
}

// The show written as `name`: `made` gives each photo its motion and
// crossfade; otherwise each is still and cut. An `aspect` ("16:9") gives the
// frame that shape; without one it is 4:3.
inline void WriteMakersShow(const std::string& name, bool made, const std::string& aspect = "") {
    std::string text = aspect.empty() ? "" : "aspect = \"" + aspect + "\"\n";
    text += "music = \"data/Fast.mp3\"\n[logo]\npicture = \"\"\nfreeze = 0.5\nend = 1\n[main]\n"
                       "background = \"\"\nlyrics = \"\"\nend = 61\n";
    text += "backdrop = \"blur\"\n";
    for (int i = 0; i < MakersShowRows; ++i) {
        const MakersRow row = MakersShowRow(i);
        text += "[[main.photos]]\npicture = \"data/" + row.picture + "\"\nfrom = " + std::to_string(row.from) +
                "\nto = " + std::to_string(row.to) + "\n";
        text += "fit = \"fill\"\n";
        if (made) {
            text += "motion = \"" + std::string(row.motion) + "\"\n";
            text += i > 0 ? "transition = \"crossfade\"\ntransition_time = " +
                                std::to_string(MakersCrossfadeSeconds) + "\n"
                          : "";
        }
    }
    text += "[credits]\nend = 62\n[[credits.slides]]\npicture = \"data/VekCreds.jpg\"\nfrom = 61\nto = 62\n";
    WriteText(name, text);
}
