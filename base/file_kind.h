// What stands at a path the user named, before it is opened: opening a named
// pipe would wait for a writer forever, and a folder or a device is no file
// to read a picture, music or a show from.
#pragma once

#include <string>

// "" for a regular file (links followed); else what is there, in a few
// words: "missing", "a folder", "a named pipe (FIFO)", "a device", ...
std::string NotARegularFile(const std::string& path);
