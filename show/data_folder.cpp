/*
 * Picks the folder that the built-in show's file names are resolved against. FindDataFolder()
 * gathers the program's folder and the environment, has DataFolderPlaces() turn them into a list
 * of candidates, and keeps the first that holds a data folder in the string behind DataRoot().
 * DataPath() puts that string in front of a name, so the search must come first; until then names
 * resolve against the working directory.
 */
#include "show/data_folder.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "base/log.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

// Made on first use: the Windows program looks for its data from a static
// constructor, which may run before this file's own.
std::string& DataRoot() {
    static std::string root;
    return root;
}

// An empty folder stays empty: a slash added to it would turn the working directory into the root.
std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') {
        folder += '/';
    }
    return folder;
}

// The folder of the running program, with its trailing separator; empty if unknown.
std::string ProgramFolder() {
    char path[4096];
#ifdef _WIN32
    const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    const bool known = n > 0 && n < sizeof path;
    const size_t length = known ? n : 0;
#else
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path);
    // readlink() writes no terminating null, so the length must go with the buffer. A full buffer
    // may hold a path cut short and counts as unknown, as does the -1 of a failure.
    const bool known = n > 0 && static_cast<size_t>(n) < sizeof path;
    const size_t length = known ? static_cast<size_t>(n) : 0;
#endif
    const std::string program(path, length);
    const size_t slash = program.find_last_of("/\\");
    return slash == std::string::npos ? "" : program.substr(0, slash + 1);
}

bool IsFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string Shown(const std::string& place) {
    return place.empty() ? "the working directory" : place;
}

}  // namespace

std::vector<std::string> DataFolderPlaces(const std::string& programFolder, const char* xdgDataHome,
                                          const char* home, const char* xdgDataDirs) {
    std::vector<std::string> places{""};
    if (!programFolder.empty()) {
        const std::string folder = WithSlash(programFolder);
        places.push_back(folder);
        // PREFIX/bin/ -> PREFIX/share/dwip-this/
        const size_t end = folder.find_last_not_of("/\\");
        // For /opt/show/bin/ the last character that is no separator is the n, the slash before
        // bin ends the parent, and the place is /opt/show/share/dwip-this/. A bare / or a relative
        // bin/ has no parent here and adds nothing.
        const size_t parentEnd = end == std::string::npos ? end : folder.find_last_of("/\\", end);
        if (parentEnd != std::string::npos) {
            places.push_back(folder.substr(0, parentEnd + 1) + "share/dwip-this/");
        }
    }
#ifdef _WIN32
    // Installed on Windows is unpacked: the data is beside the program.
    (void)xdgDataHome, (void)home, (void)xdgDataDirs;
#else
    // A relative XDG_DATA_HOME is passed over for HOME, as if it were unset.
    if (xdgDataHome && *xdgDataHome == '/') {
        places.push_back(WithSlash(xdgDataHome) + "dwip-this/");
    } else if (home && *home) {
        places.push_back(WithSlash(home) + ".local/share/dwip-this/");
    }
    const std::string dirs = xdgDataDirs && *xdgDataDirs ? xdgDataDirs : "/usr/local/share/:/usr/share/";
    size_t from = 0;
    while (from <= dirs.size()) {
        // With no colon left, the entry ends at the string's end; from then becomes the size plus
        // 1, which ends the loop.
        const size_t colon = std::min(dirs.find(':', from), dirs.size());
        const std::string dir = dirs.substr(from, colon - from);
        // Relative entries are invalid there and ignored.
        if (!dir.empty() && dir[0] == '/') {
            places.push_back(WithSlash(dir) + "dwip-this/");
        }
        from = colon + 1;
    }
#endif
    // Each place once, where it first comes.
    std::vector<std::string> unique;
    // A program in /usr/bin/ gives /usr/share/dwip-this/ twice, from its prefix and from the
    // default XDG list.
    for (const std::string& place : places) {
        bool seen = false;
        for (const std::string& earlier : unique) {
            seen = seen || earlier == place;
        }
        if (!seen) {
            unique.push_back(place);
        }
    }
    return unique;
}

bool FindDataFolder() {
    const std::vector<std::string> places = DataFolderPlaces(ProgramFolder(), std::getenv("XDG_DATA_HOME"),
                                                             std::getenv("HOME"), std::getenv("XDG_DATA_DIRS"));
    for (const std::string& place : places) {
        if (IsFolder(place + "data")) {
            DataRoot() = place;
            return true;
        }
    }
    DataRoot().clear();
    LogError("no data/ folder with the show's music and pictures was found; looked in");
    for (const std::string& place : places) {
        LogBare("  " + Shown(place));
    }
    return false;
}

std::string DataPath(const char* path) {
    return DataRoot() + path;
}
