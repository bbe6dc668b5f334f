// dwip-fit's command line.
#pragma once

#include <string>

struct FitOptions {
    std::string music;
    std::string photos;
    std::string refit;
    std::string out;     // "" until given
    std::string labels;  // the beats as a label track, "" for none
    int beats = 0;
    int bars = 0;
    bool overwrite = false;
    bool plain = false;
    bool halfBeat = false;  // the grid half a beat later than found
    std::string aspect = "16:9";  // the frame's shape the show asks for
    bool aspectGiven = false;
    std::string title;  // the opening's words, when given
    bool titleGiven = false;
    bool captions = true;  // the photos' EXIF descriptions as captions
    bool help = false;
    bool version = false;
};

// False with `error` set when the arguments make no sense.
bool ParseFitOptions(int argc, char** argv, FitOptions* options, std::string* error);
const char* FitUsage();
