#include "pictures/picture_upload.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "gl.h"
#include "base/log.h"
#include "base/music_time.h"
#include "pictures/picture_loader.h"
#include "show/show.h"
#include "pictures/texture_set.h"
#include "pictures/texture_pixels.h"

namespace {

// Most of a frame at 60 Hz stays with the frame.
const double UploadBudgetSeconds = 0.002;
// About 256 KB a band: a fraction of a millisecond each.
const size_t BandBytes = 256 * 1024;

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void ReportPicture(int i, const std::string& problem) {
    LogWarning(PicturePath(CurrentShow(), i) + ": " + problem);
}

// The picture whose texture is being filled, band by band.
struct Upload {
    int picture = -1;
    DecodedPicture pixels;
    GLuint texture = 0;
    int rows = 0;  // uploaded so far
    bool premultiply = false;  // band by band, as each is uploaded
};

GLint MaxSide = 0;
std::vector<bool> Settled;  // uploaded, or never to be
// The pictures in the order the show first needs them.
std::vector<int> NeedOrder;
Upload Current;

// The blurred copy the backdrop draws behind picture i: small, so made and
// uploaded at once.
void MakeBackdrop(int i, const DecodedPicture& picture) {
    const SmallPicture small = BlurredCopy(picture.pixels.data(), picture.width, picture.height);
    if (small.width == 0 || static_cast<size_t>(i) >= BackdropTextures.size()) {
        return;
    }
    GLuint& texture = BackdropTextures[static_cast<size_t>(i)];
    if (texture == 0) {
        glGenTextures(1, &texture);
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, small.width, small.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 small.rgba.data());
}

// Starts picture i's texture, or settles it with nothing to show: what is
// wrong with it is told on standard error.
void Begin(int i, DecodedPicture picture) {
    Settled[i] = true;
    if (picture.width == 0 && picture.problem.empty()) {
        return;  // not decoded: the program is stopping
    }
    if (picture.width == 0) {
        ReportPicture(i, picture.problem + "; not shown");
        return;
    }
    if (picture.width > MaxSide || picture.height > MaxSide) {
        ReportPicture(i, std::to_string(picture.width) + " x " + std::to_string(picture.height) +
                             " pixels is more than a texture can hold (at most " + std::to_string(MaxSide) +
                             " on a side); not shown");
        return;
    }
    if (!picture.problem.empty()) {
        ReportPicture(i, picture.problem + "; shown as far as it decodes");
    }
    Settled[i] = false;
    const ShowPicture& use = CurrentShow().pictures[static_cast<size_t>(i)];
    if (use.backdrop) {
        MakeBackdrop(i, picture);
    }
    Current = Upload{i, std::move(picture), 0, 0};
    Current.premultiply = use.blended && Current.pixels.transparent;
    glGenTextures(1, &Current.texture);
    glBindTexture(GL_TEXTURE_2D, Current.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // Opaque pictures keep no alpha; every picture arrives as RGBA, which
    // the driver takes fastest.
    const GLint internalFormat = Current.pixels.transparent ? GL_RGBA : GL_RGB;
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, Current.pixels.width, Current.pixels.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
}

// Fills the current texture band by band until it is whole or `deadline`
// (seconds) has passed; a whole picture becomes its texture.
void Continue(double deadline) {
    if (Current.picture < 0) {
        return;
    }
    DecodedPicture& pixels = Current.pixels;
    const size_t rowBytes = static_cast<size_t>(pixels.width) * 4;
    const int band = static_cast<int>(std::max<size_t>(1, BandBytes / rowBytes));
    glBindTexture(GL_TEXTURE_2D, Current.texture);
    while (Current.rows < pixels.height && Now() < deadline) {
        const int rows = std::min(band, pixels.height - Current.rows);
        uint8_t* first = pixels.pixels.data() + rowBytes * static_cast<size_t>(Current.rows);
        if (Current.premultiply) {
            PremultiplyRows(first, static_cast<size_t>(pixels.width) * static_cast<size_t>(rows));
        }
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, Current.rows, pixels.width, rows, GL_RGBA, GL_UNSIGNED_BYTE,
                        first);
        Current.rows += rows;
    }
    if (Current.rows == pixels.height) {
        PictureTextures[static_cast<size_t>(Current.picture)] = Current.texture;
        if (pixels.aspect > 0.0f) {
            PictureAspects[static_cast<size_t>(Current.picture)] = pixels.aspect;
        }
        if (static_cast<size_t>(Current.picture) < PictureTransparency.size()) {
            PictureTransparency[static_cast<size_t>(Current.picture)] = pixels.transparent;
        }
        Settled[Current.picture] = true;
        Current = Upload{};
    }
}

// Picture i uploaded whole now, waiting for its decoding if need be.
void Finish(int i) {
    if (Current.picture >= 0 && Current.picture != i) {
        Continue(HUGE_VAL);
    }
    if (Current.picture != i) {
        Begin(i, TakeDecodedPicture(i));
    }
    Continue(HUGE_VAL);
}

}  // namespace

void UploadStartPictures() {
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &MaxSide);
    const int count = static_cast<int>(CurrentShow().pictures.size());
    Settled.assign(static_cast<size_t>(count), false);
    std::vector<MusicTime> moments(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        moments[static_cast<size_t>(i)] = PictureMoment(i);
    }
    NeedOrder = OrderOfNeed(moments);
    // Every file whose header is wrong is named now, in load order.
    for (int i = 0; i < count; ++i) {
        const std::string problem = PictureFileProblem(i);
        Settled[i] = !problem.empty();
        if (!problem.empty()) {
            ReportPicture(i, problem + "; not shown");
        }
    }
    for (int i = 0; i < count; ++i) {
        if (!Settled[i] && PictureMoment(i) <= MusicTime{}) {
            Finish(i);
        }
    }
}

namespace {

// Every picture due by `position` and shown there uploaded whole; `tell`
// names those that made the frame wait. One due but no longer shown (after a
// jump, or a show read again) follows between frames like those to come.
void UploadDue(MusicTime position, bool tell) {
    const std::vector<bool> shown = PicturesShownNear(CurrentShow(), position);
    for (int i : NeedOrder) {
        if (PictureMoment(i) > position) {
            break;
        }
        if (Settled[i] || !shown[static_cast<size_t>(i)]) {
            continue;
        }
        const double start = Now();
        Finish(i);
        if (tell) {
            char when[64];
            std::snprintf(when, sizeof when, "at %.1f s of music; that frame waited %.0f ms", PictureMoment(i).seconds(),
                          (Now() - start) * 1000.0);
            LogWarning(PicturePath(CurrentShow(), i) + ": not ready when first shown, " + when);
        }
    }
}

}  // namespace

void UploadPicturesDueBy(MusicTime position) {
    UploadDue(position, false);
}

void UploadPictures(MusicTime position) {
    UploadDue(position, true);
    const double deadline = Now() + UploadBudgetSeconds;
    for (int i : NeedOrder) {
        if (Now() >= deadline) {
            break;
        }
        DecodedPicture picture;
        if (!Settled[i] && Current.picture != i && Current.picture < 0 && TryTakeDecodedPicture(i, &picture)) {
            Begin(i, std::move(picture));
        }
        if (Current.picture == i) {
            Continue(deadline);
        }
    }
}

void RestartPictureUploads(const std::vector<bool>& kept) {
    if (Current.texture != 0) {
        glDeleteTextures(1, &Current.texture);
    }
    Current = Upload{};
    const int count = static_cast<int>(CurrentShow().pictures.size());
    Settled.assign(static_cast<size_t>(count), false);
    std::vector<MusicTime> moments(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        moments[static_cast<size_t>(i)] = PictureMoment(i);
        Settled[static_cast<size_t>(i)] = static_cast<size_t>(i) < kept.size() && kept[static_cast<size_t>(i)];
    }
    NeedOrder = OrderOfNeed(moments);
}

void ForgetPictureUploads() {
    Settled.assign(Settled.size(), false);
    Current = Upload{};
    MaxSide = 0;
}
