#pragma once
// FFmpeg opened on first use. Its libraries and their dependencies are some
// hundred shared objects; linked at start-up they cost every program of the
// system (and every test process) a fifth of a second, though most never
// touch a movie. So no library or program links them: the few files that
// call FFmpeg include this header and call through the table, which the
// first caller fills with dlopen of the sonames these headers were written
// for. Only those files include it.
//
// A movie entry point calls KwLoadFfmpeg() before it makes any FFmpeg
// object and fails as for an unreadable file when it returns null; after
// that (and in the cleanup of what it made) Ffmpeg() is the full table.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

// Every function the system calls, with the library that exports it.
// FFmpeg's inline helpers that call into a library (av_err2str calls
// av_strerror) must not be used: their call would bypass the table.
#define KW_FFMPEG_FUNCTIONS(X)                 \
    X(avutil, av_log_set_level)                \
    X(avutil, av_log_set_callback)             \
    X(avutil, av_log_get_level)                \
    X(avutil, av_log_format_line2)             \
    X(avutil, av_log)                          \
    X(avutil, av_malloc)                       \
    X(avutil, av_mallocz)                      \
    X(avutil, av_free)                         \
    X(avutil, av_freep)                        \
    X(avutil, av_dict_set)                     \
    X(avutil, av_dict_set_int)                 \
    X(avutil, av_dict_free)                    \
    X(avutil, av_frame_alloc)                  \
    X(avutil, av_frame_free)                   \
    X(avutil, av_frame_unref)                  \
    X(avutil, av_frame_get_buffer)             \
    X(avutil, av_frame_make_writable)          \
    X(avutil, av_pix_fmt_desc_get)             \
    X(avutil, av_rescale_q)                    \
    X(avutil, av_channel_layout_default)       \
    X(avcodec, av_packet_alloc)                \
    X(avcodec, av_packet_free)                 \
    X(avcodec, av_packet_unref)                \
    X(avcodec, av_new_packet)                  \
    X(avcodec, av_packet_rescale_ts)           \
    X(avcodec, avcodec_find_decoder)           \
    X(avcodec, avcodec_find_encoder)           \
    X(avcodec, avcodec_alloc_context3)         \
    X(avcodec, avcodec_free_context)           \
    X(avcodec, avcodec_open2)                  \
    X(avcodec, avcodec_parameters_from_context) \
    X(avcodec, avcodec_parameters_to_context)  \
    X(avcodec, avcodec_send_packet)            \
    X(avcodec, avcodec_receive_frame)          \
    X(avcodec, avcodec_send_frame)             \
    X(avcodec, avcodec_receive_packet)         \
    X(avcodec, avcodec_flush_buffers)          \
    X(avformat, avformat_alloc_context)        \
    X(avformat, av_find_input_format)          \
    X(avformat, avformat_open_input)           \
    X(avformat, avformat_find_stream_info)     \
    X(avformat, avformat_close_input)          \
    X(avformat, av_find_best_stream)           \
    X(avformat, av_read_frame)                 \
    X(avformat, av_seek_frame)                 \
    X(avformat, av_guess_format)               \
    X(avformat, avformat_alloc_output_context2) \
    X(avformat, avformat_free_context)         \
    X(avformat, avformat_new_stream)           \
    X(avformat, avformat_write_header)         \
    X(avformat, av_write_frame)                \
    X(avformat, av_interleaved_write_frame)    \
    X(avformat, av_write_trailer)              \
    X(avformat, avio_alloc_context)            \
    X(avformat, avio_context_free)             \
    X(avformat, avio_open)                     \
    X(avformat, avio_closep)                   \
    X(avformat, avio_flush)                    \
    X(swscale, sws_getContext)                 \
    X(swscale, sws_getCachedContext)           \
    X(swscale, sws_freeContext)                \
    X(swscale, sws_scale)                      \
    X(swscale, sws_getCoefficients)            \
    X(swscale, sws_setColorspaceDetails)       \
    X(swresample, swr_alloc_set_opts2)         \
    X(swresample, swr_init)                    \
    X(swresample, swr_free)                    \
    X(swresample, swr_get_out_samples)         \
    X(swresample, swr_convert)

struct CFfmpeg {
#define KW_FFMPEG_ENTRY(lib, name) decltype(&::name) name = nullptr;
    KW_FFMPEG_FUNCTIONS(KW_FFMPEG_ENTRY)
#undef KW_FFMPEG_ENTRY
};

// Opens the libraries once for the process (thread-safe; later calls only
// return the result) and sends FFmpeg's messages to the log sink of
// platform/FfmpegLog.h. Null when a library or a function is missing, which
// is logged once on standard error.
const CFfmpeg* KwLoadFfmpeg();

// The table; its entries are null unless KwLoadFfmpeg() succeeded.
const CFfmpeg& Ffmpeg();

// What KwLoadFfmpeg() does with the build's sonames, for other names (in
// the order avutil, swresample, swscale, avcodec, avformat): fills result
// completely and returns true, or leaves it empty and returns false.
constexpr int kFfmpegLibraries = 5;
bool KwBindFfmpeg(const char* const (&sonames)[kFfmpegLibraries], CFfmpeg& result);
