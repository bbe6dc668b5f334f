#include "pictures/jpeg_picture.h"

#include <turbojpeg.h>

#include <memory>

namespace {

// Beyond these a JPEG is not decoded at all: no camera makes such pictures,
// and a damaged header must not decide what is allocated.
const int64_t MaxClaimedPixels = 512ll * 1024 * 1024;
const int64_t MaxDecodedPixels = 64ll * 1024 * 1024;
// A progressive JPEG keeps every coefficient of the whole picture while its
// scans arrive, however small it is decoded: beyond this it is refused, so
// that one photo cannot take the memory of the machine (a 50-megapixel
// camera's 4:2:0 picture needs 143 MB).
const int64_t MaxCoefficientBytes = 256ll * 1024 * 1024;

// Whether the frame header is a progressive one (SOF2, SOF6, SOF10, SOF14),
// found by walking the segments before it.
bool IsProgressive(std::string_view bytes) {
    const auto at = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
    size_t i = 2;  // after the start of image
    while (i + 4 <= bytes.size() && at(i) == 0xFF) {
        const uint8_t marker = at(i + 1);
        if (marker == 0xFF) {
            ++i;  // fill byte
            continue;
        }
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            return marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
        }
        i += 2 + (static_cast<size_t>(at(i + 2)) << 8 | at(i + 3));
    }
    return false;
}

// What the decoder holds for a progressive picture: 64 coefficients of two
// bytes for each 8 x 8 block of every component, the colour ones as sampled.
int64_t CoefficientBytes(int width, int height, int subsampling, int colourspace) {
    const int64_t blocks = ((width + 7) / 8) * static_cast<int64_t>((height + 7) / 8);
    double planes = 3.0;  // unknown sampling: counted whole
    switch (subsampling) {
    case TJSAMP_GRAY: planes = 1.0; break;
    case TJSAMP_422:
    case TJSAMP_440: planes = 2.0; break;
    case TJSAMP_420:
    case TJSAMP_411: planes = 1.5; break;
    default: break;
    }
    if (colourspace == TJCS_CMYK || colourspace == TJCS_YCCK) {
        planes = 4.0;
    }
    return static_cast<int64_t>(static_cast<double>(blocks) * 128.0 * planes);
}

struct TurboJpeg {
    tjhandle handle = tjInitDecompress();
    ~TurboJpeg() {
        if (handle) {
            tjDestroy(handle);
        }
    }
};

// The smallest size the decoder makes (1/8, 1/4, 3/8, 1/2 ... 7/8 of the
// picture, or all of it) that still covers the area: the less it decodes,
// the less memory it fills.
tjscalingfactor ScaleFor(int width, int height, ScreenArea shown) {
    const ScreenArea area = NeededSize(width, height, shown);
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    tjscalingfactor best{1, 1};
    for (int i = 0; factors && i < count; ++i) {
        const tjscalingfactor f = factors[i];
        const bool smaller = f.num * best.denom < best.num * f.denom;
        if (f.num <= f.denom && smaller && TJSCALED(width, f) >= area.width && TJSCALED(height, f) >= area.height) {
            best = f;
        }
    }
    return best;
}

// CMYK as stored by print software (Adobe's inverted convention, which every
// browser assumes): 255 is no ink.
void CmykToRgba(Pixels& picture) {
    for (size_t i = 0; i < picture.data.size(); i += 4) {
        uint8_t* p = &picture.data[i];
        const int k = p[3];
        for (int c = 0; c < 3; ++c) {
            p[c] = static_cast<uint8_t>(p[c] * k / 255);
        }
        p[3] = 255;
    }
}

// The header's size and colour space; false with `problem` set when it
// cannot be read or claims more than a picture may have.
bool ReadHeader(TurboJpeg& jpeg, std::string_view bytes, int* width, int* height, int* colourspace,
                std::string* problem) {
    int subsampling = 0;
    if (!jpeg.handle || tjDecompressHeader3(jpeg.handle, reinterpret_cast<const unsigned char*>(bytes.data()),
                                            bytes.size(), width, height, &subsampling, colourspace) != 0) {
        *problem = std::string("damaged JPEG header: ") + tjGetErrorStr2(jpeg.handle);
        return false;
    }
    if (static_cast<int64_t>(*width) * *height > MaxClaimedPixels) {
        *problem = std::to_string(*width) + " x " + std::to_string(*height) + " pixels is more than a picture may have";
        return false;
    }
    const int64_t held = CoefficientBytes(*width, *height, subsampling, *colourspace);
    if (held > MaxCoefficientBytes && IsProgressive(bytes)) {
        *problem = "a progressive JPEG of " + std::to_string(*width) + " x " + std::to_string(*height) + " pixels needs " +
                   std::to_string(held / (1024 * 1024)) + " MB to decode, more than " +
                   std::to_string(MaxCoefficientBytes / (1024 * 1024)) +
                   " MB; save it as a baseline (not progressive) JPEG, or smaller";
        return false;
    }
    return true;
}

}  // namespace

bool CheckJpegHeader(std::string_view bytes, std::string* problem) {
    TurboJpeg jpeg;
    int width = 0;
    int height = 0;
    int colourspace = 0;
    return ReadHeader(jpeg, bytes, &width, &height, &colourspace, problem);
}

bool DecodeJpeg(std::string_view bytes, ScreenArea area, Pixels* picture, std::string* problem) {
    TurboJpeg jpeg;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    int width = 0;
    int height = 0;
    int colourspace = 0;
    if (!ReadHeader(jpeg, bytes, &width, &height, &colourspace, problem)) {
        return false;
    }
    const tjscalingfactor factor = ScaleFor(width, height, area);
    picture->width = TJSCALED(width, factor);
    picture->height = TJSCALED(height, factor);
    if (static_cast<int64_t>(picture->width) * picture->height > MaxDecodedPixels) {
        *problem = std::to_string(width) + " x " + std::to_string(height) + " pixels is more than a picture may have";
        return false;
    }
    const bool cmyk = colourspace == TJCS_CMYK || colourspace == TJCS_YCCK;
    picture->transparent = false;
    picture->data.assign(static_cast<size_t>(picture->width) * picture->height * 4, 0);
    // Four bytes a pixel upload fastest. At most 500 progressive scans: a
    // crafted file cannot make decoding endless.
    const int result = tjDecompress2(jpeg.handle, data, bytes.size(), picture->data.data(), picture->width, 0,
                                     picture->height, cmyk ? TJPF_CMYK : TJPF_RGBA, TJFLAG_LIMITSCANS);
    if (result != 0) {
        const std::string why = tjGetErrorStr2(jpeg.handle);
        if (tjGetErrorCode(jpeg.handle) != TJERR_WARNING) {
            *problem = "could not be decoded: " + why;
            return false;
        }
        // A warning: the data was cut short or damaged, and what decoded is there.
        *problem = "truncated or damaged (" + why + ")";
    }
    if (cmyk) {
        CmykToRgba(*picture);
    }
    return true;
}
