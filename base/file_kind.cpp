/*
 * Tells in words what a path leads to, and whether two paths lead to the same place, without
 * opening either. The kind check follows links and turns a failed stat's errno into a phrase. The
 * comparison asks the file system when both paths exist, and otherwise looks for a place common to
 * both lists.
 */
#include "base/file_kind.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

const char* const MusicFileKinds = "MP3, Ogg Vorbis, Opus, FLAC, WAV, AIFF or M4A (AAC or Apple Lossless)";

std::string NotARegularFile(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        switch (errno) {
        case ENOENT: return "missing";
#ifdef ELOOP
        case ELOOP: return "a link that leads round in a loop";
#endif
        case EACCES: return "not allowed to be read";
        case ENAMETOOLONG: return "a name too long for this system";
        case ENOTDIR: return "missing (a part of its path is not a folder)";
        default: return "missing or unreadable";
        }
    }
    if (S_ISREG(info.st_mode)) {
        return "";
    }
    if (S_ISDIR(info.st_mode)) {
        return "a folder, not a file";
    }
    if (S_ISFIFO(info.st_mode)) {
        return "a named pipe (FIFO), not a file";
    }
    if (S_ISCHR(info.st_mode)
#ifdef S_ISBLK
        || S_ISBLK(info.st_mode)
#endif
    ) {
        return "a device, not a file";
    }
    return "not a regular file";
}

std::vector<std::filesystem::path> FilePlaces(const std::string& path) {
    std::error_code error;
    std::vector<std::filesystem::path> places{std::filesystem::absolute(path, error).lexically_normal()};
    // Resolves the part of the path that exists and keeps the rest as written, so a file not yet
    // created still gets a place. On an error only the first place is listed.
    const std::filesystem::path followed = std::filesystem::weakly_canonical(path, error);
    if (!error) {
        places.push_back(followed);
    }
    return places;
}

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    if (std::filesystem::exists(a, error) && std::filesystem::exists(b, error)) {
        return std::filesystem::equivalent(a, b, error) && !error;
    }
    // With either path absent there is no file identity to compare, so one shared place is enough.
    const std::vector<std::filesystem::path> first = FilePlaces(a);
    const std::vector<std::filesystem::path> second = FilePlaces(b);
    return std::any_of(first.begin(), first.end(), [&](const std::filesystem::path& place) {
        return std::find(second.begin(), second.end(), place) != second.end();
    });
}
