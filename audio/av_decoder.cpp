#include "av_decoder.h"

#include <algorithm>
#include <cstring>

#include "av_library.h"
#include "base/log.h"

namespace {

// FFmpeg's calls, once they are loaded; the first M4A that needs them and
// cannot have them says why, once.
const AvCalls* Libraries() {
    const char* missing = nullptr;
    const AvCalls* calls = AvLibraries(&missing);
    static bool told = false;
    if (!calls && !told) {
        told = true;
        LogError(std::string("M4A music needs FFmpeg's libraries, and ") + missing + " could not be loaded");
    }
    // The libraries' own notes (a cover picture's missing time scale) are
    // not the maker's concern; their errors still show.
    av_log_set_level(std::min(av_log_get_level(), AV_LOG_ERROR));
    return calls;
}

}  // namespace

void ReadMpeg4Tags(const std::string& path, std::string* title, std::string* artist) {
    const AvCalls* av = Libraries();
    AVFormatContext* file = nullptr;
    if (!av) {
        return;
    }
    if (av->avformat_open_input(&file, ("file:" + path).c_str(), nullptr, nullptr) < 0) {
        return;
    }
    const auto tag = [&](const char* key) {
        const AVDictionaryEntry* entry = av_dict_get(file->metadata, key, nullptr, 0);
        return entry && entry->value ? std::string(entry->value) : std::string();
    };
    *title = tag("title");
    *artist = tag("artist");
    av->avformat_close_input(&file);
}

AvDecoder::~AvDecoder() {
    if (!av) {
        return;
    }
    av->swr_free(&convert);
    av_channel_layout_uninit(&convertedLayout);
    av_frame_free(&frame);
    av->av_packet_free(&packet);
    av->avcodec_free_context(&codec);
    av->avformat_close_input(&format);
}

bool AvDecoder::Open(const std::string& path) {
    av = Libraries();
    if (!av) {
        return false;
    }
    // Named as a file, so that a colon in the name is never taken for a protocol.
    if (av->avformat_open_input(&format, ("file:" + path).c_str(), nullptr, nullptr) < 0) {
        return false;
    }
    if (av->avformat_find_stream_info(format, nullptr) < 0) {
        return false;
    }
    const AVCodec* decoder = nullptr;
    stream = av->av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (stream < 0 || !decoder) {
        return false;
    }
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        if (static_cast<int>(i) != stream) {
            format->streams[i]->discard = AVDISCARD_ALL;  // cover art, video
        }
    }
    const AVStream* audio = format->streams[stream];
    codec = av->avcodec_alloc_context3(decoder);
    if (!codec || av->avcodec_parameters_to_context(codec, audio->codecpar) < 0 || av->avcodec_open2(codec, decoder, nullptr) < 0 ||
        codec->sample_rate <= 0 || codec->ch_layout.nb_channels <= 0) {
        return false;
    }
    packet = av->av_packet_alloc();
    frame = av_frame_alloc();
    // The first frame says the rate and channels the sound has: HE-AAC's
    // may be twice what its header says.
    if (!packet || !frame || !ReceiveFrame() || frame->sample_rate <= 0) {
        return false;
    }
    rate = frame->sample_rate;
    channels = frame->ch_layout.nb_channels == 1 ? 1 : 2;
    if (audio->duration > 0) {
        lengthFrames = av_rescale_q(audio->duration, audio->time_base, AVRational{1, static_cast<int>(rate)});
    } else if (format->duration > 0) {
        lengthFrames = av_rescale(format->duration, rate, AV_TIME_BASE);
    }
    return TakeFrame();
}

bool AvDecoder::ReceiveFrame() {
    for (;;) {
        const int received = av->avcodec_receive_frame(codec, frame);
        if (received == 0) {
            return true;
        }
        if (received != AVERROR(EAGAIN) || draining) {
            return false;  // the end, or the decoder cannot go on
        }
        if (av->av_read_frame(format, packet) < 0) {
            av->avcodec_send_packet(codec, nullptr);  // what the decoder holds back
            draining = true;
            continue;
        }
        if (packet->stream_index == stream) {
            // A damaged packet is passed over: the music goes on after it.
            av->avcodec_send_packet(codec, packet);
        }
        av->av_packet_unref(packet);
    }
}

bool AvDecoder::Converting() {
    const bool same = convert && frame->sample_rate == convertedRate && frame->format == convertedFormat &&
                      av_channel_layout_compare(&frame->ch_layout, &convertedLayout) == 0;
    if (same) {
        return true;
    }
    av->swr_free(&convert);
    AVChannelLayout out{};
    av_channel_layout_default(&out, channels);
    const bool made = av->swr_alloc_set_opts2(&convert, &out, AV_SAMPLE_FMT_S16, static_cast<int>(rate), &frame->ch_layout,
                                          static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0,
                                          nullptr) == 0 &&
                      av->swr_init(convert) == 0;
    av_channel_layout_uninit(&out);
    av_channel_layout_uninit(&convertedLayout);
    av_channel_layout_copy(&convertedLayout, &frame->ch_layout);
    convertedRate = frame->sample_rate;
    convertedFormat = frame->format;
    return made;
}

bool AvDecoder::DecodeMore() {
    return ReceiveFrame() && TakeFrame();
}

bool AvDecoder::TakeFrame() {
    if (!Converting()) {
        av_frame_unref(frame);
        return false;
    }
    if (seekTarget >= 0) {
        const int64_t at = frame->best_effort_timestamp;
        if (at != AV_NOPTS_VALUE) {
            const AVRational base = format->streams[stream]->time_base;
            skip = std::max<int64_t>(0, seekTarget - av_rescale_q(at, base, AVRational{1, static_cast<int>(rate)}));
        }
        seekTarget = -1;
    }
    if (pendingStart > 0) {
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(pendingStart));
        pendingStart = 0;
    }
    const size_t before = pending.size();
    const int room = av->swr_get_out_samples(convert, frame->nb_samples);
    pending.resize(before + static_cast<size_t>(std::max(room, 0)) * static_cast<size_t>(channels));
    uint8_t* into = reinterpret_cast<uint8_t*>(pending.data() + before);
    const int made = av->swr_convert(convert, &into, room, const_cast<const uint8_t**>(frame->extended_data),
                                 frame->nb_samples);
    av_frame_unref(frame);
    pending.resize(before + static_cast<size_t>(std::max(made, 0)) * static_cast<size_t>(channels));
    const int64_t available = static_cast<int64_t>(pending.size() - pendingStart) / channels;
    const int64_t dropped = std::min(skip, available);
    pendingStart += static_cast<size_t>(dropped) * static_cast<size_t>(channels);
    skip -= dropped;
    return true;
}

size_t AvDecoder::Read(int16_t* out, size_t frames) {
    if (!codec) {
        return 0;
    }
    // The last packet is padded out to a whole one; the file's length ends the music.
    if (lengthFrames >= 0) {
        frames = static_cast<size_t>(std::clamp<int64_t>(lengthFrames - position, 0, static_cast<int64_t>(frames)));
    }
    const size_t wanted = frames * static_cast<size_t>(channels);
    while (pending.size() - pendingStart < wanted && DecodeMore()) {
    }
    const size_t samples = std::min(wanted, pending.size() - pendingStart);
    std::memcpy(out, pending.data() + pendingStart, samples * sizeof(int16_t));
    pendingStart += samples;
    position += static_cast<int64_t>(samples / static_cast<size_t>(channels));
    return samples / static_cast<size_t>(channels);
}

bool AvDecoder::Seek(int64_t target) {
    if (!codec || target < 0) {
        return false;
    }
    // A lossy decoder needs the packets before a place to make its sound
    // whole: it starts a little earlier, and what comes before is dropped.
    const AVStream* audio = format->streams[stream];
    const int64_t preroll = std::max<int64_t>(2 * std::max(codec->frame_size, 1024), audio->codecpar->seek_preroll);
    const int64_t from = av_rescale_q(target - preroll, AVRational{1, static_cast<int>(rate)}, audio->time_base);
    if (av->avformat_seek_file(format, stream, INT64_MIN, from, from, 0) < 0) {
        return false;
    }
    av->avcodec_flush_buffers(codec);
    av->swr_free(&convert);  // nothing of the old place left in it
    draining = false;
    pending.clear();
    pendingStart = 0;
    skip = 0;
    seekTarget = target;
    position = target;
    return true;
}
