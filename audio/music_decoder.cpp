#include "music_decoder.h"

#include <cstring>
#include <fstream>

#include "base/file_kind.h"
#include "av_decoder.h"
#include "mp3_decoder.h"
#include "sndfile_decoder.h"

namespace {

enum class Container { Named, Mpeg4, Other };

// Containers that say what they are near their start. Anything else goes to
// the MP3 decoder, which looks past tags for MPEG frames.
Container ContainerOf(const std::string& path) {
    char head[8] = {};
    std::ifstream file(path, std::ios::binary);
    if (!file.read(head, sizeof(head))) {
        return Container::Other;
    }
    for (const char* magic : {"RIFF", "RIFX", "RF64", "FORM", "fLaC", "OggS", "caff"}) {
        if (std::memcmp(head, magic, 4) == 0) {
            return Container::Named;
        }
    }
    // An MPEG-4 file opens with a box of its type: M4A, MP4, MOV, 3GP.
    return std::memcmp(head + 4, "ftyp", 4) == 0 ? Container::Mpeg4 : Container::Other;
}

}  // namespace

bool IsMpeg4File(const std::string& path) {
    return ContainerOf(path) == Container::Mpeg4;
}

std::unique_ptr<MusicDecoder> OpenMusicDecoder(const std::string& path, bool prescan) {
    if (!NotARegularFile(path).empty()) {
        return nullptr;  // a named pipe would hold the program up forever
    }
    switch (ContainerOf(path)) {
    case Container::Named: {
        auto other = std::make_unique<SndfileDecoder>();
        return other->Open(path) ? std::move(other) : nullptr;
    }
    case Container::Mpeg4: {
        auto mpeg4 = std::make_unique<AvDecoder>();
        return mpeg4->Open(path) ? std::move(mpeg4) : nullptr;
    }
    case Container::Other:
        break;
    }
    auto mp3 = std::make_unique<Mp3Decoder>();
    return mp3->Open(path, prescan) ? std::move(mp3) : nullptr;
}
