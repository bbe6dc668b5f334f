// The maker's show the benchmarks measure the looks with.
#pragma once

#include <cstdio>
#include <string>

// A maker's 60 s show of 20 photos (the sample photos in turn, 3 s each,
// filling the frame, over the blurred backdrop) written as `name`: `made`
// gives each motion and a 1 s crossfade; otherwise each is still and cut.
inline void WriteMakersShow(const std::string& name, bool made) {
    const char* const photos[] = {"Dwip1.png", "Dwip2.png", "DwipTuvrel.png", "Nerd.jpg", "Demoscene.jpg",
                                  "DwipVacation1.jpg", "DwipVacation2.jpg", "DwipVacation3.jpg", "Ass.jpg",
                                  "KX07.jpg"};
    const char* const motions[] = {"zoom-in", "pan-left", "zoom-out", "pan-right"};
    std::string text = "music = \"data/Fast.mp3\"\n[logo]\npicture = \"\"\nfreeze = 0.5\nend = 1\n[main]\n"
                       "background = \"\"\nlyrics = \"\"\nend = 61\n";
    text += "backdrop = \"blur\"\n";
    for (int i = 0; i < 20; ++i) {
        text += "[[main.photos]]\npicture = \"data/" + std::string(photos[i % 10]) + "\"\nfrom = " +
                std::to_string(1 + 3 * i) + "\nto = " + std::to_string(4 + 3 * i) + "\n";
        text += "fit = \"fill\"\n";
        if (made) {
            text += "motion = \"" + std::string(motions[i % 4]) + "\"\n";
            text += i > 0 ? "transition = \"crossfade\"\ntransition_time = 1\n" : "";
        }
    }
    text += "[credits]\nend = 62\n[[credits.slides]]\npicture = \"data/VekCreds.jpg\"\nfrom = 61\nto = 62\n";
    FILE* file = std::fopen(name.c_str(), "w");
    if (file) {
        std::fputs(text.c_str(), file);
        std::fclose(file);
    }
}

