// What a music file's own tags say: ID3 for MP3 (through libmpg123), the
// Vorbis comments, FLAC and RIFF tags that libsndfile reads, and MPEG-4's
// (through libavformat).
#include <mpg123.h>
#include <sndfile.h>

#include "audio/av_decoder.h"
#include "audio/music_decoder.h"
#include "audio/music_pcm.h"
#include "base/file_kind.h"

namespace {

std::string Text(const mpg123_string* text) {
    return text && text->p && text->fill > 1 ? std::string(text->p, text->fill - 1) : "";
}

MusicTags Id3Tags(const std::string& path) {
    MusicTags tags;
    mpg123_handle* handle = mpg123_new(nullptr, nullptr);
    if (!handle) {
        return tags;
    }
    if (mpg123_open(handle, path.c_str()) == MPG123_OK) {
        // The tags are read with the first frame.
        off_t frame = 0;
        unsigned char* audio = nullptr;
        size_t bytes = 0;
        mpg123_decode_frame(handle, &frame, &audio, &bytes);
        mpg123_id3v1* v1 = nullptr;
        mpg123_id3v2* v2 = nullptr;
        if (mpg123_id3(handle, &v1, &v2) == MPG123_OK) {
            if (v2) {
                tags.title = Text(v2->title);
                tags.artist = Text(v2->artist);
            }
            if (v1 && tags.title.empty() && tags.artist.empty()) {
                // ID3v1 is Latin-1 in fixed fields: only its ASCII is kept as is.
                const auto field = [](const char* text, size_t size) {
                    std::string out;
                    for (size_t i = 0; i < size && text[i]; ++i) {
                        out += static_cast<unsigned char>(text[i]) < 0x80 ? text[i] : '?';
                    }
                    return out.substr(0, out.find_last_not_of(' ') + 1);
                };
                tags.title = field(v1->title, sizeof v1->title);
                tags.artist = field(v1->artist, sizeof v1->artist);
            }
        }
        mpg123_close(handle);
    }
    mpg123_delete(handle);
    return tags;
}

}  // namespace

MusicTags ReadMusicTags(const std::string& path) {
    if (!NotARegularFile(path).empty()) {
        return {};
    }
    SF_INFO info{};
    if (SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info)) {
        MusicTags tags;
        const char* title = sf_get_string(file, SF_STR_TITLE);
        const char* artist = sf_get_string(file, SF_STR_ARTIST);
        tags.title = title ? title : "";
        tags.artist = artist ? artist : "";
        sf_close(file);
        return tags;
    }
    if (IsMpeg4File(path)) {
        MusicTags tags;
        ReadMpeg4Tags(path, &tags.title, &tags.artist);
        return tags;
    }
    return Id3Tags(path);
}
