// FFmpeg's demuxing and decoding calls, reached through a table. On Linux
// the libraries are loaded the first time an M4A is opened: with all they
// depend on, they take some 55 ms to load, which no start of the player
// should pay for music that does not need them. The Windows build links
// them in.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

#define DWIP_AV_CALLS(X)                                                                                          \
    X(avformat_open_input)                                                                                        \
    X(avformat_find_stream_info)                                                                                  \
    X(av_find_best_stream)                                                                                        \
    X(av_read_frame)                                                                                              \
    X(avformat_seek_file)                                                                                         \
    X(avformat_close_input)                                                                                       \
    X(avcodec_alloc_context3)                                                                                     \
    X(avcodec_parameters_to_context)                                                                              \
    X(avcodec_open2)                                                                                              \
    X(avcodec_receive_frame)                                                                                      \
    X(avcodec_send_packet)                                                                                        \
    X(avcodec_flush_buffers)                                                                                      \
    X(avcodec_free_context)                                                                                       \
    X(av_packet_alloc)                                                                                            \
    X(av_packet_free)                                                                                             \
    X(av_packet_unref)                                                                                            \
    X(swr_alloc_set_opts2)                                                                                        \
    X(swr_init)                                                                                                   \
    X(swr_free)                                                                                                   \
    X(swr_get_out_samples)                                                                                        \
    X(swr_convert)

struct AvCalls {
#define DWIP_AV_POINTER(name) decltype(&::name) name;
    DWIP_AV_CALLS(DWIP_AV_POINTER)
#undef DWIP_AV_POINTER
};

// The calls, or null where the libraries cannot be loaded (`problem` then
// says which, in a few words).
const AvCalls* AvLibraries(const char** problem);
