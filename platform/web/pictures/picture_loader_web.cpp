// The show's pictures as the browser decodes them (createImageBitmap,
// which turns photos upright by their EXIF orientation), while the page
// loads; kept at the size the native program keeps them at, for the same
// screen area, and handed over as the same RGBA rows from the bottom up.
#include "pictures/picture_loader.h"

#include <emscripten.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pictures/picture_area.h"
#include "show/show.h"
#include "show/show_file.h"

// The size of a picture, or 0 with `problem` saying why there is none.
EM_JS(int, WebPictureSize, (const char* path, int* width, int* height, char* problem, int problemBytes), {
    const picture = Module["page"].pictures.get(UTF8ToString(path));
    if (!picture || !picture.bitmap) {
        stringToUTF8(picture ? picture.problem : "missing or unreadable", problem, problemBytes);
        return 0;
    }
    HEAP32[width >> 2] = picture.bitmap.width;
    HEAP32[height >> 2] = picture.bitmap.height;
    return 1;
});

// A picture drawn at `width` x `height` with the browser's best filter, its
// rows from the bottom up into `out`; true when some pixel is not opaque.
EM_JS(int, WebPicturePixels, (const char* path, int width, int height, unsigned char* out), {
    const canvas = new OffscreenCanvas(width, height);
    const context = canvas.getContext("2d", {willReadFrequently: true});
    context.imageSmoothingEnabled = true;
    context.imageSmoothingQuality = "high";
    context.drawImage(Module["page"].pictures.get(UTF8ToString(path)).bitmap, 0, 0, width, height);
    const pixels = context.getImageData(0, 0, width, height).data;
    const row = width * 4;
    let transparent = false;
    for (let y = 0; y < height; y++) {
        HEAPU8.set(pixels.subarray(y * row, (y + 1) * row), out + (height - 1 - y) * row);
    }
    for (let a = 3; a < pixels.length && !transparent; a += 4) {
        transparent = pixels[a] !== 255;
    }
    return transparent ? 1 : 0;
});

// Whether the page has the picture (decoded, or known to fail): false while it is on its way.
EM_JS(int, WebPictureLoaded, (const char* path), {
    const picture = Module["page"].pictures.get(UTF8ToString(path));
    return !picture || picture.loaded ? 1 : 0;
});

// Until the page has the picture: the frame loop waits, as the native one
// waits for a picture still decoding at its moment.
EM_ASYNC_JS(void, WebWaitForPicture, (const char* path), {
    const picture = Module["page"].pictures.get(UTF8ToString(path));
    if (picture) await picture.ready;
});

namespace {
int PictureHeight = 600;
std::vector<MusicTime> Moments;
bool Started = false;
}

// The show file beside the page, when there is one: its problems, one a
// line as FILE:LINE:COLUMN: what is wrong, or "" when it is the show now.
extern "C" EMSCRIPTEN_KEEPALIVE const char* WebUseShow(const char* text) {
    static std::string problems;
    problems.clear();
    const ShowReading reading = ReadShowText(text, ".");
    for (const ShowProblem& problem : reading.problems) {
        problems += FormatProblem("show.toml", problem) + "\n";
    }
    if (problems.empty()) {
        SetCurrentShow(reading.show);
    }
    return problems.c_str();
}

// The files the page loads before the program starts, one a line, in the
// order the show first needs them.
extern "C" EMSCRIPTEN_KEEPALIVE const char* WebPicturePaths() {
    static std::string paths;
    paths.clear();
    const Show& show = CurrentShow();
    for (int i : OrderOfNeed(FirstMoments(show))) {
        paths += (paths.empty() ? "" : "\n") + PicturePath(show, i);
    }
    return paths.c_str();
}

// How many of those (the first) the show opens with: the page offers the
// start once they are in.
extern "C" EMSCRIPTEN_KEEPALIVE int WebPicturesAtStart() {
    const std::vector<MusicTime> moments = FirstMoments(CurrentShow());
    return static_cast<int>(
        std::count_if(moments.begin(), moments.end(), [](MusicTime moment) { return moment <= MusicTime{}; }));
}

// The show's name, the page's title.
extern "C" EMSCRIPTEN_KEEPALIVE const char* WebShowName() {
    return CurrentShow().name.c_str();
}

// The music file the page loads.
extern "C" EMSCRIPTEN_KEEPALIVE const char* WebMusicPath() {
    static std::string path;
    path = MusicFilePath(CurrentShow());
    return path.c_str();
}

// The show's own font, which the page puts where this path leads; "" for none.
extern "C" EMSCRIPTEN_KEEPALIVE const char* WebFontPath() {
    static std::string path;
    path = FontFilePath(CurrentShow());
    return path.c_str();
}

// The page has decoded every picture before the program starts: only the
// reduction to the kept size is left, done when the picture is taken.
void StartPictureDecoding(int pictureHeight, const std::vector<MusicTime>& moments, const std::vector<bool>&) {
    if (!Started) {
        Started = true;
        PictureHeight = pictureHeight;
        Moments = moments;
        Moments.resize(CurrentShow().pictures.size(), MusicTime{});
    }
}

MusicTime PictureMoment(int i) {
    return i >= 0 && static_cast<size_t>(i) < Moments.size() ? Moments[static_cast<size_t>(i)] : MusicTime{};
}

std::string PictureFileProblem(int i) {
    // One still on its way is named, if need be, when it is taken.
    if (!WebPictureLoaded(PicturePath(CurrentShow(), i).c_str())) {
        return "";
    }
    int width = 0;
    int height = 0;
    char problem[256] = {};
    return WebPictureSize(PicturePath(CurrentShow(), i).c_str(), &width, &height, problem, sizeof(problem)) ? ""
                                                                                                      : problem;
}

DecodedPicture TakeDecodedPicture(int i) {
    DecodedPicture picture;
    int width = 0;
    int height = 0;
    char problem[256] = {};
    const std::string file = PicturePath(CurrentShow(), i);
    const char* path = file.c_str();
    if (!WebPictureLoaded(path)) {
        WebWaitForPicture(path);
    }
    if (!WebPictureSize(path, &width, &height, problem, sizeof(problem))) {
        picture.problem = problem;
        return picture;
    }
    picture.aspect = static_cast<float>(width) / static_cast<float>(height > 0 ? height : 1);
    KeptSize(width, height, AreaOnScreen(CurrentShow().pictures[static_cast<size_t>(i)], PictureHeight), &picture.width,
             &picture.height);
    picture.pixels.resize(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 4);
    picture.transparent = WebPicturePixels(path, picture.width, picture.height, picture.pixels.data()) != 0;
    return picture;
}

bool TryTakeDecodedPicture(int i, DecodedPicture* picture) {
    if (!WebPictureLoaded(PicturePath(CurrentShow(), i).c_str())) {
        return false;
    }
    *picture = TakeDecodedPicture(i);
    return true;
}

void DecodeInBackground() {}

void StopPictureDecoding() {
    Started = false;
}
