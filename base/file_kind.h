// What stands at a path the user named, before it is opened: opening a named
// pipe would wait for a writer forever, and a folder or a device is no file
// to read a picture, music or a show from.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// "" for a regular file (links followed); else what is there, in a few
// words: "missing", "a folder", "a named pipe (FIFO)", "a device", ...
std::string NotARegularFile(const std::string& path);

// The places a path may stand for: as written (made absolute) and with its
// links followed. Two names whose places meet name one file.
std::vector<std::filesystem::path> FilePlaces(const std::string& path);

// Whether `a` and `b` name one file, existing (a hard link too) or not yet.
bool SameFile(const std::string& a, const std::string& b);

// The kinds of music file the program plays, as a maker is told them.
extern const char* const MusicFileKinds;
