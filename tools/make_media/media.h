// Writers of the sample media: pictures and music that show the whole
// presentation on a machine that has none of its own.
#pragma once

#include <string>

// Each writes one file at `path`; false with `error` set on failure. A
// picture is named by its file name in data/.
bool WritePicture(const std::string& name, const std::string& path, std::string* error);
bool WriteMusic(const std::string& path, std::string* error);
