// Where the show's data/ folder is, wherever the program was installed.
#pragma once

#include <string>
#include <vector>

// The places looked in for data/, in order: the working directory (""), the
// program's own folder, the data folder of the prefix it is installed in
// (PREFIX/share/dwip-this/ for PREFIX/bin/), then the XDG data folders'
// dwip-this/. Each ends in a slash, but the working directory's.
std::vector<std::string> DataFolderPlaces(const std::string& programFolder, const char* xdgDataHome,
                                          const char* home, const char* xdgDataDirs);

// Looks in those places for this process and makes DataPath() resolve in
// the first that has data/. When none has, the working directory stays the
// place, and standard error gets the places looked in, under the program's name.
bool FindDataFolder();

// A path of the show's (data/...), as the program opens and names it.
std::string DataPath(const char* path);
