// What a file on disk is at one moment, to tell later whether it changed:
// its size and the time of its last change, to the finest step the system
// keeps (two saves within one second differ).
#pragma once

#include <map>
#include <string>

struct FileStamp {
    bool exists = false;
    long long size = 0;
    long long modified = 0;  // nanoseconds since the system's epoch
    bool operator==(const FileStamp& other) const {
        return exists == other.exists && size == other.size && modified == other.modified;
    }
    bool operator!=(const FileStamp& other) const { return !(*this == other); }
};

// Stamps by path.
using FileStamps = std::map<std::string, FileStamp>;

FileStamp StampOfFile(const std::string& path);
