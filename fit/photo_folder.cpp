#include "fit/photo_folder.h"

#include <libexif/exif-data.h>
#include <libexif/exif-loader.h>
#include <spng.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string_view>

#include "base/utf8.h"
#include "pictures/picture_decoder.h"
#include "show/show.h"

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

struct ExifFacts {
    std::string taken;
    std::string description;
};

// The words a photographer gave the photo: trimmed; none for what cameras
// write on their own, and none that is not UTF-8 (an old camera's own
// character set would be guessed wrong).
// An ASCII entry's text, trimmed of spaces and what follows a NUL.
std::string TextOf(ExifData* data, ExifTag tag) {
    ExifEntry* entry = exif_data_get_entry(data, tag);
    if (!entry || !entry->data || entry->size == 0) {
        return "";
    }
    std::string text(reinterpret_cast<const char*>(entry->data), entry->size);
    text = text.substr(0, text.find('\0'));
    const size_t first = text.find_first_not_of(" \t\r\n");
    const size_t last = text.find_last_not_of(" \t\r\n");
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

std::string Upper(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

// What cameras and their software write as a description on their own:
// "OLYMPUS DIGITAL CAMERA", "KONICA MINOLTA DIGITAL CAMERA", "SONY DSC",
// placeholders.
bool CamerasOwn(const std::string& text) {
    const std::string upper = Upper(text);
    for (const char* own : {"DIGITAL CAMERA", "DIGITAL STILL CAMERA", "DSC"}) {
        const std::string tail = own;
        if (upper.size() >= tail.size() && upper.compare(upper.size() - tail.size(), tail.size(), tail) == 0) {
            return true;
        }
    }
    for (const char* own : {"DCIM", "DEFAULT", "EXIF_JPEG_PICTURE", "DIGITAL IMAGE", "IMAGE", "PICTURE"}) {
        if (upper == own) {
            return true;
        }
    }
    return false;
}

std::string DescriptionIn(ExifData* data) {
    std::string text = TextOf(data, EXIF_TAG_IMAGE_DESCRIPTION);
    if (text.empty() || CamerasOwn(text)) {
        return "";
    }
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20) {
            c = ' ';  // a caption is one line unless the show says otherwise
        }
    }
    return IsUtf8(text) ? text : "";
}

// "2024:05:03 10:00:00", as cameras write it (some with other separators):
// anything else is no date, to sort by or to put in a show's comment.
// Cameras without a clock write zeros.
bool IsExifDate(const std::string& value) {
    if (value.size() < 19 || value[0] < '1' || value[0] > '9') {
        return false;
    }
    for (size_t i = 0; i < 19; ++i) {
        const bool separator = i == 4 || i == 7 || i == 10 || i == 13 || i == 16;
        const char c = value[i];
        const bool fits = separator ? std::string_view(":-/. T").find(c) != std::string_view::npos
                                    : std::isdigit(static_cast<unsigned char>(c)) != 0;
        if (!fits) {
            return false;
        }
    }
    return true;
}

ExifFacts FactsIn(ExifData* data) {
    ExifFacts facts;
    if (!data) {
        return facts;
    }
    facts.description = DescriptionIn(data);
    std::string& taken = facts.taken;
    for (ExifTag tag : {EXIF_TAG_DATE_TIME_ORIGINAL, EXIF_TAG_DATE_TIME_DIGITIZED, EXIF_TAG_DATE_TIME}) {
        if (ExifEntry* entry = exif_data_get_entry(data, tag)) {
            char value[64] = {};
            exif_entry_get_value(entry, value, sizeof value);
            if (IsExifDate(value)) {
                taken.assign(value, 19);
                break;
            }
        }
    }
    exif_data_unref(data);
    return facts;
}

// A PNG's eXIf chunk, read up to its first image data.
ExifFacts PngFacts(const std::string& path) {
    std::unique_ptr<FILE, decltype(&std::fclose)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) {
        return {};
    }
    std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> png(spng_ctx_new(0), spng_ctx_free);
    spng_exif exif{};
    if (!png || spng_set_png_file(png.get(), file.get()) != 0 || spng_get_exif(png.get(), &exif) != 0 || !exif.data) {
        return {};
    }
    // libexif wants the header a JPEG's segment has before the bare TIFF data.
    std::string prefixed("Exif\0\0", 6);
    prefixed.append(exif.data, exif.length);
    return FactsIn(exif_data_new_from_data(reinterpret_cast<const unsigned char*>(prefixed.data()),
                                          static_cast<unsigned>(prefixed.size())));
}

// Names in the order people count them: "IMG_9" before "IMG_10".
bool NaturalLess(const std::string& a, const std::string& b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (std::isdigit(static_cast<unsigned char>(a[i])) && std::isdigit(static_cast<unsigned char>(b[j]))) {
            size_t ei = i, ej = j;
            while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei]))) ++ei;
            while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej]))) ++ej;
            std::string na = a.substr(i, ei - i), nb = b.substr(j, ej - j);
            na.erase(0, std::min(na.find_first_not_of('0'), na.size()));
            nb.erase(0, std::min(nb.find_first_not_of('0'), nb.size()));
            if (na.size() != nb.size()) return na.size() < nb.size();
            if (na != nb) return na < nb;
            i = ei;
            j = ej;
        } else {
            if (a[i] != b[j]) return a[i] < b[j];
            ++i;
            ++j;
        }
    }
    return a.size() - i < b.size() - j || (a.size() - i == b.size() - j && a < b);
}

}  // namespace

namespace {

ExifFacts FactsOf(const std::string& path) {
    const std::string extension = Lower(std::filesystem::path(path).extension().string());
    if (extension == ".png") {
        return PngFacts(path);
    }
    // The loader reads a JPEG only as far as its EXIF segment.
    ExifLoader* loader = exif_loader_new();
    exif_loader_write_file(loader, path.c_str());
    ExifData* data = exif_loader_get_data(loader);
    exif_loader_unref(loader);
    return FactsIn(data);
}

}  // namespace

std::string DateTaken(const std::string& path) {
    return FactsOf(path).taken;
}

bool ReadPhotoFolder(const std::string& folder, PhotoFolder* out, std::string* problem) {
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error) {
        *problem = folder + ": " + (std::filesystem::exists(folder) ? "cannot be read" : "no such folder");
        return false;
    }
    for (const auto& entry : entries) {
        const std::string name = entry.path().filename().string();
        // A folder of photos inside is named, not searched: the show is
        // this folder's photos, in their order (credits/ has its own part).
        if (entry.is_directory(error) && name.front() != '.' && name != "credits") {
            out->skipped.push_back(name + "/: a folder, whose photos are shown only when --photos names it");
            continue;
        }
        if (!entry.is_regular_file(error)) {
            continue;
        }
        const std::filesystem::path file = entry.path();
        const std::string extension = Lower(file.extension().string());
        if (file.filename().string().front() == '.') {
            continue;  // a system's or an editor's own
        }
        if (!IsUtf8(file.filename().string())) {
            out->skipped.push_back(file.filename().string() + ": " + NotNameable);
            continue;
        }
        if (extension != ".jpg" && extension != ".jpeg" && extension != ".png" && extension != ".webp" &&
            extension != ".heic" && extension != ".heif" && extension != ".avif") {
            out->skipped.push_back(file.filename().string() +
                                   ": not a photo by its name (.jpg, .jpeg, .png, .webp, .heic, .heif or .avif)");
            continue;
        }
        const std::string path = (std::filesystem::path(folder) / file.filename()).string();
        const std::string wrong = CheckPictureFile(path);
        if (!wrong.empty()) {
            out->skipped.push_back(file.filename().string() + ": " + wrong);
            continue;
        }
        const std::string stem = Lower(file.stem().string());
        std::string* part = stem == "logo" ? &out->logo : stem == "background" ? &out->background
                          : stem == "lyrics"                 ? &out->lyrics
                                                             : nullptr;
        if (part) {
            if (part->empty() || file.filename().string() < FileName(*part)) {
                *part = path;
            }
            continue;
        }
        const float aspect = PictureFileAspect(path);
        const ExifFacts facts = FactsOf(path);
        out->photos.push_back({path, file.filename().string(), facts.taken, aspect, facts.description});
    }
    // Dated photos first, oldest first; then the rest; names break ties.
    std::sort(out->photos.begin(), out->photos.end(), [](const FolderPhoto& a, const FolderPhoto& b) {
        if (a.taken.empty() != b.taken.empty()) {
            return !a.taken.empty();
        }
        if (a.taken != b.taken) {
            return a.taken < b.taken;
        }
        return NaturalLess(a.name, b.name);
    });
    std::sort(out->skipped.begin(), out->skipped.end());
    return true;
}
