/*
 * Writes small pictures from packed 8-bit RGB rows as PNG, JPEG, CMYK JPEG, WebP or HEIC, and
 * reads PNGs back into the same layout. EXIF data is built separately as bare TIFF bytes, either
 * by hand or through libexif, and then handed to a writer or spliced into finished JPEG bytes. The
 * pixel buffers must hold width * height * 3 bytes, as the writers do not check their size.
 */
#include "tests/support/picture_fixture.h"

#include <libexif/exif-data.h>
#include <libheif/heif.h>
#include <spng.h>
#include <webp/encode.h>
#include <turbojpeg.h>

#include <cstddef>
// After <cstddef>: jpeglib.h needs size_t and FILE.
#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <cstdio>
#include <memory>

#include "pictures/png_encoder.h"
#include "tests/support/mp3_fixture.h"

namespace {

// The length test comes first, or the subtraction would wrap round for a text shorter than the
// suffix.
bool EndsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// 8-bit RGB rows, with an eXIf chunk when `exif` is not empty.
bool WritePngPixels(const std::string& path, const std::vector<uint8_t>& rgb, int width, int height,
                    const std::string& exif = "") {
    std::string problem;
    const EncodedPng png = EncodePng(rgb.data(), width, height, 3, exif, &problem);
    std::unique_ptr<FILE, decltype(&std::fclose)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    // Flushing here lets a failed write show in the result; the unique_ptr discards what fclose
    // returns.
    return png.bytes && file && std::fwrite(png.bytes.get(), 1, png.size, file.get()) == png.size &&
           std::fflush(file.get()) == 0;
}

// With an EXIF segment when `exif` (bare TIFF data) is not empty.
bool WriteJpegPixels(const std::string& path, const std::vector<uint8_t>& rgb, int width, int height,
                     const std::string& exif = "") {
    tjhandle jpeg = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // Quality 100 without chroma subsampling keeps the colours close to those given. The pitch of
    // 0 means tightly packed rows, and TurboJPEG allocates `out` itself, hence tjFree.
    const bool encoded =
        jpeg && tjCompress2(jpeg, rgb.data(), width, 0, height, TJPF_RGB, &out, &size, TJSAMP_444, 100, 0) == 0;
    if (encoded) {
        const std::string bytes(reinterpret_cast<char*>(out), size);
        WriteFile(path, exif.empty() ? bytes : WithExifData(bytes, exif));
    }
    tjFree(out);
    if (jpeg) {
        tjDestroy(jpeg);
    }
    return encoded;
}

}  // namespace

// The format follows the file name, case included: "a.png" becomes a PNG, while any other ending,
// even ".PNG", gives a JPEG.
bool WriteSolidPicture(const std::string& path, Rgb colour, int width, int height, const std::string& exif) {
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0; i < rgb.size(); i += 3) {
        rgb[i] = colour.r;
        rgb[i + 1] = colour.g;
        rgb[i + 2] = colour.b;
    }
    return EndsWith(path, ".png") ? WritePngPixels(path, rgb, width, height, exif)
                                  : WriteJpegPixels(path, rgb, width, height, exif);
}

// The outputs are meaningful only when this returns true, since the size is filled in before the
// pixels are decoded. `bytes` has to outlive the decoding because libspng reads from it in place.
bool ReadPng(const std::string& path, std::vector<uint8_t>* rgb, int* width, int* height) {
    const std::string bytes = ReadFile(path);
    std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> png(spng_ctx_new(0), spng_ctx_free);
    if (!png || spng_set_png_buffer(png.get(), bytes.data(), bytes.size()) != 0) {
        return false;
    }
    spng_ihdr header{};
    size_t size = 0;
    // Asking for RGB8 gives three bytes a pixel whatever the file's own colour type, so a 64x32
    // picture takes 6144 bytes.
    if (spng_get_ihdr(png.get(), &header) != 0 || spng_decoded_image_size(png.get(), SPNG_FMT_RGB8, &size) != 0) {
        return false;
    }
    rgb->resize(size);
    *width = static_cast<int>(header.width);
    *height = static_cast<int>(header.height);
    return spng_decode_image(png.get(), rgb->data(), size, SPNG_FMT_RGB8, 0) == 0;
}

std::string ExifOrientation(int orientation) {
    // Little-endian TIFF: header, then one directory of one entry, tag 0x0112
    // (orientation), type SHORT, one value.
    std::string tiff("II*\0\x08\0\0\0", 8);
    // The explicit lengths keep the zero bytes, at which a plain literal would be cut short.
    tiff += std::string("\x01\0", 2);
    tiff += std::string("\x12\x01\x03\0\x01\0\0\0", 8);
    // The value sits inside the entry itself, low byte first and padded to four bytes.
    tiff += static_cast<char>(orientation);
    tiff += std::string("\0\0\0", 3);
    // A zero offset says no further directory follows; the whole block is 26 bytes.
    tiff += std::string("\0\0\0\0", 4);
    return tiff;
}

namespace {

// EXIF data with one entry made by `fill` in the IFD `ifd`, as bare TIFF data.
template <typename Fill>
std::string ExifWithEntry(ExifIfd ifd, Fill fill) {
    ExifData* data = exif_data_new();
    exif_data_set_byte_order(data, EXIF_BYTE_ORDER_INTEL);
    ExifEntry* entry = exif_entry_new();
    // The entry joins its directory before `fill` runs, because exif_entry_initialize does nothing
    // for an entry without a parent. The directory holds its own reference, so the entry outlives
    // the unref below.
    exif_content_add_entry(data->ifd[ifd], entry);
    fill(entry);
    exif_entry_unref(entry);
    unsigned char* saved = nullptr;
    unsigned int size = 0;
    exif_data_save_data(data, &saved, &size);
    exif_data_unref(data);
    // libexif puts the JPEG segment's "Exif\0\0" first.
    const std::string tiff = size > 6 ? std::string(reinterpret_cast<char*>(saved) + 6, size - 6) : "";
    std::free(saved);
    return tiff;
}

}  // namespace

std::string ExifDateTaken(const std::string& taken) {
    return ExifWithEntry(EXIF_IFD_EXIF, [&](ExifEntry* entry) {
        exif_entry_initialize(entry, EXIF_TAG_DATE_TIME_ORIGINAL);
        // At most size - 1 bytes are copied, which leaves the terminating zero in place.
        std::copy_n(taken.c_str(), std::min<size_t>(taken.size(), entry->size - 1), entry->data);
    });
}

std::string ExifDescription(const std::string& text) {
    return ExifWithEntry(EXIF_IFD_0, [&](ExifEntry* entry) {
        entry->tag = EXIF_TAG_IMAGE_DESCRIPTION;
        entry->format = EXIF_FORMAT_ASCII;
        // The entry is set up by hand so that its size follows the text: "Sea" takes 4 components,
        // the closing zero included.
        entry->components = text.size() + 1;
        entry->size = static_cast<unsigned>(text.size() + 1);
        ExifMem* memory = exif_mem_new_default();
        entry->data = static_cast<unsigned char*>(exif_mem_alloc(memory, entry->size));
        exif_mem_unref(memory);
        std::copy_n(text.c_str(), text.size() + 1, entry->data);
    });
}

std::string WithExifSegment(const std::string& jpeg, int orientation) {
    return WithExifData(jpeg, ExifOrientation(orientation));
}

// Puts an APP1 segment straight after the two-byte start marker, so `jpeg` must be a complete
// JPEG. The big-endian length counts its own two bytes: 26 bytes of TIFF give 26 + 6 + 2 = 34,
// stored as 00 22. It has 16 bits, so `tiff` may be at most 65527 bytes.
std::string WithExifData(const std::string& jpeg, const std::string& tiff) {
    const std::string payload = std::string("Exif\0\0", 6) + tiff;
    const size_t length = payload.size() + 2;
    std::string segment = "\xFF\xE1";
    segment += static_cast<char>(length >> 8);
    segment += static_cast<char>(length & 0xFF);
    return jpeg.substr(0, 2) + segment + payload + jpeg.substr(2);
}

bool WritePngWithExif(const std::string& path, const std::vector<uint8_t>& rgb, int width, int height,
                      int orientation) {
    return WritePngPixels(path, rgb, width, height, ExifOrientation(orientation));
}

bool WriteCmykJpeg(const std::string& path, const std::vector<uint8_t>& rgb, int width, int height) {
    std::unique_ptr<FILE, decltype(&std::fclose)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file) {
        return false;
    }
    jpeg_compress_struct jpeg{};
    jpeg_error_mgr errors{};
    // libjpeg's standard error handler ends the process on a fatal error instead of returning.
    jpeg.err = jpeg_std_error(&errors);
    jpeg_create_compress(&jpeg);
    jpeg_stdio_dest(&jpeg, file.get());
    jpeg.image_width = static_cast<JDIMENSION>(width);
    jpeg.image_height = static_cast<JDIMENSION>(height);
    jpeg.input_components = 4;
    jpeg.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&jpeg);
    jpeg_set_colorspace(&jpeg, JCS_CMYK);
    jpeg_set_quality(&jpeg, 95, TRUE);
    // Set after jpeg_set_colorspace, which sets this flag itself. By convention the Adobe marker
    // goes with inverted inks.
    jpeg.write_Adobe_marker = TRUE;
    jpeg_start_compress(&jpeg, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(width) * 4);
    while (jpeg.next_scanline < jpeg.image_height) {
        const uint8_t* from = &rgb[static_cast<size_t>(jpeg.next_scanline) * width * 3];
        for (int x = 0; x < width; ++x) {
            // Black ink takes what all three share, the others the rest;
            // each stored inverted (255 - ink).
            const int top = std::max({from[x * 3], from[x * 3 + 1], from[x * 3 + 2]});
            for (int c = 0; c < 3; ++c) {
                // For (200, 100, 50) `top` is 200 and the row gets 255, 128, 64 and 200;
                // multiplying each ink by 200 / 255 gives the colour back. Pure black has `top` 0
                // and skips the division, leaving all the work to the black ink.
                row[x * 4 + c] = static_cast<uint8_t>(top ? 255 - (top - from[x * 3 + c]) * 255 / top : 255);
            }
            row[x * 4 + 3] = static_cast<uint8_t>(top);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&jpeg, rows, 1);
    }
    jpeg_finish_compress(&jpeg);
    jpeg_destroy_compress(&jpeg);
    return std::fflush(file.get()) == 0;
}

bool WriteWebp(const std::string& path, const std::vector<uint8_t>& rgb, int width, int height) {
    uint8_t* encoded = nullptr;
    // Lossless, so the pixels come back exactly as given; a size of 0 means the encoding failed.
    const size_t size = WebPEncodeLosslessRGB(rgb.data(), width, height, width * 3, &encoded);
    if (size == 0) {
        return false;
    }
    WriteFile(path, std::string(reinterpret_cast<const char*>(encoded), size));
    WebPFree(encoded);
    return true;
}

bool WriteHeic(const std::string& path, const std::vector<uint8_t>& rgb, int width, int height, int orientation) {
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    heif_image* image = nullptr;
    // Each step runs only if the one before succeeded; the pointers start as null so that the
    // clean-up releases just what was made.
    bool written = heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code == heif_error_Ok &&
                   heif_image_create(width, height, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image).code ==
                       heif_error_Ok &&
                   heif_image_add_plane(image, heif_channel_interleaved, width, height, 8).code == heif_error_Ok;
    if (written) {
        int stride = 0;
        uint8_t* rows = heif_image_get_plane(image, heif_channel_interleaved, &stride);
        // Copied row by row because libheif may pad its rows: `stride` can exceed width * 3.
        for (int y = 0; y < height; ++y) {
            std::memcpy(rows + static_cast<size_t>(y) * stride, rgb.data() + static_cast<size_t>(y) * width * 3,
                        static_cast<size_t>(width) * 3);
        }
        heif_encoder_set_lossy_quality(encoder, 95);
        heif_encoding_options* options = heif_encoding_options_alloc();
        // The cast works because heif_orientation uses EXIF's numbers, 1 to 8. The pixels
        // themselves are handed over unturned.
        options->image_orientation = static_cast<heif_orientation>(orientation);
        written = heif_context_encode_image(context, image, encoder, options, nullptr).code == heif_error_Ok &&
                  heif_context_write_to_file(context, path.c_str()).code == heif_error_Ok;
        heif_encoding_options_free(options);
    }
    if (image) {
        heif_image_release(image);
    }
    if (encoder) {
        heif_encoder_release(encoder);
    }
    heif_context_free(context);
    return written;
}
