/*
 * Decodes WebP through libwebp and HEIF through libheif into RGBA rows packed without gaps, top
 * row first. Each format has one header step, ReadWebpHeader or OpenHeif, which its check, size
 * and decode functions all go through, so a header the check refuses is refused by the decode in
 * the same words. Sizes pass SizeAllowed before the pixel buffer is resized. Nothing is kept
 * between calls: each HEIF call makes its own context, which must outlive the handle opened from
 * it.
 */
#include "pictures/phone_picture.h"

#include <libheif/heif.h>
#include <webp/decode.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Decoded whole, as a PNG is: beyond this a picture would take more memory
// than the presentation as a whole.
const int64_t MaxPixels = 64ll * 1024 * 1024;

// Both sides come in as 64-bit values, so the product of two int sides cannot overflow. The limit
// itself is allowed: 8192 x 8192 is exactly MaxPixels and passes, 8193 x 8192 does not.
bool SizeAllowed(int64_t width, int64_t height, std::string* problem) {
    if (width <= 0 || height <= 0) {
        *problem = "a picture of no pixels";
        return false;
    }
    if (width * height > MaxPixels) {
        *problem = std::to_string(width) + " x " + std::to_string(height) + " pixels is more than a picture may have";
        return false;
    }
    return true;
}

// Alpha is the fourth byte of each pixel, hence the start at 3 and the step of 4. One value below
// 255 is enough; an empty picture counts as opaque.
bool AnyAlphaBelowOpaque(const Pixels& picture) {
    for (size_t i = 3; i < picture.data.size(); i += 4) {
        if (picture.data[i] != 255) {
            return true;
        }
    }
    return false;
}

using HeifContext = std::unique_ptr<heif_context, decltype(&heif_context_free)>;
using HeifHandle = std::unique_ptr<heif_image_handle, decltype(&heif_image_handle_release)>;
using HeifImage = std::unique_ptr<heif_image, decltype(&heif_image_release)>;

// The primary image of the file in `bytes`, its header read; null with
// `problem` set.
HeifHandle OpenHeif(std::string_view bytes, HeifContext& context, std::string* problem) {
    HeifHandle none(nullptr, heif_image_handle_release);
    if (!context) {
        *problem = "out of memory";
        return none;
    }
    // A build without an AV1 decoder (the Windows one) says what to do rather than fail on decoding.
    const heif_brand brand =
        heif_main_brand(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(std::min<size_t>(bytes.size(), 64)));
    if ((brand == heif_avif || brand == heif_avis) && !heif_have_decoder_for_format(heif_compression_AV1)) {
        *problem = "an AVIF picture, which this build does not read: make it a JPEG";
        return none;
    }
    // libheif keeps pointing into `bytes` instead of copying them, so the caller's buffer must
    // stay in place until the context is freed, decoding included.
    heif_error error = heif_context_read_from_memory_without_copy(context.get(), bytes.data(), bytes.size(), nullptr);
    heif_image_handle* handle = nullptr;
    // The handle is asked for only after a good read, so `error` holds whichever step failed first
    // and one test below serves both.
    if (error.code == heif_error_Ok) {
        error = heif_context_get_primary_image_handle(context.get(), &handle);
    }
    if (error.code != heif_error_Ok) {
        *problem = std::string("damaged HEIF picture: ") + error.message;
        return none;
    }
    // Owned before the size is checked, so that a refused size releases the handle too.
    HeifHandle opened(handle, heif_image_handle_release);
    if (!SizeAllowed(heif_image_handle_get_width(handle), heif_image_handle_get_height(handle), problem)) {
        return none;
    }
    return opened;
}

// The picture's size from its header, when it is a WebP this program would draw.
bool ReadWebpHeader(std::string_view bytes, int* width, int* height, std::string* problem) {
    if (!WebPGetInfo(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), width, height)) {
        *problem = "damaged WebP header";
        return false;
    }
    // Width and height are already written when the size is refused, so callers must go by the
    // result and not by the numbers.
    return SizeAllowed(*width, *height, problem);
}

}  // namespace

bool CheckWebpHeader(std::string_view bytes, std::string* problem) {
    int width = 0;
    int height = 0;
    return ReadWebpHeader(bytes, &width, &height, problem);
}

bool WebpSize(std::string_view bytes, int* width, int* height) {
    // The caller only wants the size, so the reason for a failure is dropped.
    std::string problem;
    return ReadWebpHeader(bytes, width, height, &problem);
}

bool DecodeWebp(std::string_view bytes, Pixels* picture, std::string* problem) {
    int width = 0;
    int height = 0;
    if (!ReadWebpHeader(bytes, &width, &height, problem)) {
        return false;
    }
    // The factors are widened before multiplying. At the largest size allowed this is 256 MB, and
    // the row length of `width * 4` below still fits an int.
    picture->data.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    if (!WebPDecodeRGBAInto(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), picture->data.data(),
                            picture->data.size(), width * 4)) {
        *problem = "damaged WebP picture: it could not be decoded";
        return false;
    }
    // Set only after a successful decode: on failure `data` has been resized while the size fields
    // keep their earlier values.
    picture->width = width;
    picture->height = height;
    picture->transparent = AnyAlphaBelowOpaque(*picture);
    return true;
}

bool CheckHeifHeader(std::string_view bytes, std::string* problem) {
    // Declared before the handle, so it is destroyed after it. A failed allocation leaves it null,
    // which OpenHeif reports.
    HeifContext context(heif_context_alloc(), heif_context_free);
    return OpenHeif(bytes, context, problem) != nullptr;
}

bool HeifSize(std::string_view bytes, int* width, int* height) {
    HeifContext context(heif_context_alloc(), heif_context_free);
    std::string problem;
    const HeifHandle handle = OpenHeif(bytes, context, &problem);
    if (!handle) {
        return false;
    }
    // As shown: libheif gives the size with the file's turn and crop applied.
    *width = heif_image_handle_get_width(handle.get());
    *height = heif_image_handle_get_height(handle.get());
    return true;
}

bool DecodeHeif(std::string_view bytes, Pixels* picture, std::string* problem) {
    HeifContext context(heif_context_alloc(), heif_context_free);
    HeifHandle handle = OpenHeif(bytes, context, problem);
    if (!handle) {
        return false;
    }
    // A grid or overlay is allocated whole at the size it declares, which a
    // damaged file can make gigabytes while its header names a small
    // picture: no side may be longer than the header's.
    const int side = std::max({heif_image_handle_get_ispe_width(handle.get()),
                               heif_image_handle_get_ispe_height(handle.get()),
                               heif_image_handle_get_width(handle.get()), heif_image_handle_get_height(handle.get())});
    // Set between opening and decoding, since the longest side is known only from the handle. The
    // ispe sizes are those before turning and cropping: a 4032 x 3024 picture cropped to 1000 x
    // 1000 still needs its full 4032, and gets a limit of 4033.
    heif_context_set_maximum_image_size_limit(context.get(), side + 1);
    heif_image* decoded = nullptr;
    const heif_error error =
        heif_decode_image(handle.get(), &decoded, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr);
    // Tested before the general error code, which is set for this failure as well and would give
    // it less helpful words.
    if (error.subcode == heif_suberror_Security_limit_exceeded) {
        *problem = "damaged HEIF picture: its parts make a larger picture than its header names";
        return false;
    }
    if (error.code != heif_error_Ok) {
        std::string message = error.message;
        // Cuts trailing blanks and line ends. For a message of nothing else the search gives npos,
        // which plus 1 is 0, so the whole text goes.
        message.erase(message.find_last_not_of(" \n") + 1);
        *problem = "the HEIF picture could not be decoded: " + message;
        return false;
    }
    HeifImage image(decoded, heif_image_release);
    const int width = heif_image_get_width(decoded, heif_channel_interleaved);
    const int height = heif_image_get_height(decoded, heif_channel_interleaved);
    int stride = 0;
    const uint8_t* rows = heif_image_get_plane_readonly(decoded, heif_channel_interleaved, &stride);
    // The decoded image has its own size, which decides how much is copied, so it is checked
    // again. Missing rows leave `problem` as it came in: it must arrive empty for the general
    // words to be used.
    if (!rows || !SizeAllowed(width, height, problem)) {
        *problem = problem->empty() ? "the HEIF picture could not be decoded" : *problem;
        return false;
    }
    picture->data.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (int y = 0; y < height; ++y) {
        // The decoder's rows may be padded, so they are copied one by one. At width 5 and a stride
        // of 32, row 2 is read from byte 64 and written to byte 40.
        std::memcpy(picture->data.data() + static_cast<size_t>(y) * width * 4, rows + static_cast<size_t>(y) * stride,
                    static_cast<size_t>(width) * 4);
    }
    picture->width = width;
    picture->height = height;
    // A file that declares no alpha channel is opaque without a scan of its pixels.
    picture->transparent = heif_image_handle_has_alpha_channel(handle.get()) && AnyAlphaBelowOpaque(*picture);
    return true;
}
