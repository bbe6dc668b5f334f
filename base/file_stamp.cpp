/*
 * Takes a file's size and last change from the system's own call, and gives a default stamp, with
 * exists false, when that call fails.
 */
#include "base/file_stamp.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

FileStamp StampOfFile(const std::string& path) {
#ifdef _WIN32
    // stat() on Windows keeps whole seconds; the file system keeps 100 ns.
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) {
        return FileStamp{};
    }
    const unsigned long long ticks =
        (static_cast<unsigned long long>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
    // The size comes in two 32-bit halves. The high one is widened before the shift, so halves 1
    // and 0 give 4294967296 bytes.
    const unsigned long long size = (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return FileStamp{true, static_cast<long long>(size), static_cast<long long>(ticks) * 100};
#else
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        return FileStamp{};
    }
    return FileStamp{true, static_cast<long long>(info.st_size),
                     static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec};
#endif
}
