// The maker's folder of photos: its picture files in the order they
// were taken (EXIF's date, then the name), and the files that stand for a
// part of the show rather than a photo.
#pragma once

#include <string>
#include <vector>

struct FolderPhoto {
    std::string path;   // as found: the folder's path joined with the name
    std::string name;
    std::string taken;  // "YYYY:MM:DD HH:MM:SS" from EXIF, or "" when it has none
    float aspect = 0.0f;  // its width over its height, upright; 0 when unknown
    std::string description;  // the words EXIF gives it (UTF-8, one line), or ""
};

struct PhotoFolder {
    std::vector<FolderPhoto> photos;  // in order
    // logo.*, background.* and lyrics.* are those parts of the show; "" when absent.
    std::string logo, background, lyrics;
    std::vector<std::string> skipped;  // "NAME: why", for files that are not pictures
};

// Why a file whose name is not UTF-8 cannot be in a show (which is UTF-8 text).
inline const char* const NotNameable = "its name is not UTF-8 text, which a show file cannot hold: rename it";

// False with `problem` set when the folder cannot be read.
bool ReadPhotoFolder(const std::string& folder, PhotoFolder* out, std::string* problem);

// When a picture was taken, from its EXIF data ("" when it says nothing).
std::string DateTaken(const std::string& path);
