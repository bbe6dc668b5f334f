#include "base/file_kind.h"

#include <sys/stat.h>

#include <cerrno>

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
