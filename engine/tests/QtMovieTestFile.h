#pragma once
// Writes small QuickTime movies for the movie host's tests and benchmark:
// qtrle with 32-bit ARGB pixels, one picture per frame from a callback
// that gives each pixel as a CKWFrameBuffer value (0xAARRGGBB).

#include <cstdint>
#include <functional>
#include <string>

#include "platform/Ffmpeg.h"

namespace qttest {

inline bool WriteQtrleMovie(const std::string& strPath, int w, int h, int nFrames,
                            const std::function<uint32_t(int x, int y, int nFrame)>& fnPixel)
{
    if (!KwLoadFfmpeg()) return false;
    AVFormatContext* pFormat = nullptr;
    if (Ffmpeg().avformat_alloc_output_context2(&pFormat, nullptr, "mov", strPath.c_str()) < 0) return false;
    const AVCodec* pCodec = Ffmpeg().avcodec_find_encoder(AV_CODEC_ID_QTRLE);
    AVStream* pStream = Ffmpeg().avformat_new_stream(pFormat, nullptr);
    AVCodecContext* pContext = Ffmpeg().avcodec_alloc_context3(pCodec);
    pContext->width = w, pContext->height = h;
    pContext->pix_fmt = AV_PIX_FMT_ARGB;
    pContext->time_base = AVRational{1, 30};
    pContext->framerate = AVRational{30, 1};
    pContext->gop_size = 4;
    bool bOk = Ffmpeg().avcodec_open2(pContext, pCodec, nullptr) >= 0 &&
               Ffmpeg().avcodec_parameters_from_context(pStream->codecpar, pContext) >= 0;
    pStream->time_base = pContext->time_base;
    bOk = bOk && Ffmpeg().avio_open(&pFormat->pb, strPath.c_str(), AVIO_FLAG_WRITE) >= 0 &&
          Ffmpeg().avformat_write_header(pFormat, nullptr) >= 0;
    AVFrame* pFrame = Ffmpeg().av_frame_alloc();
    AVPacket* pPacket = Ffmpeg().av_packet_alloc();
    pFrame->width = w, pFrame->height = h, pFrame->format = AV_PIX_FMT_ARGB;
    bOk = bOk && Ffmpeg().av_frame_get_buffer(pFrame, 0) >= 0;
    auto drain = [&] {
        while (Ffmpeg().avcodec_receive_packet(pContext, pPacket) == 0) {
            pPacket->duration = 1; // without it the container cuts the last frame
            Ffmpeg().av_packet_rescale_ts(pPacket, pContext->time_base, pStream->time_base);
            pPacket->stream_index = pStream->index;
            if (Ffmpeg().av_interleaved_write_frame(pFormat, pPacket) < 0) bOk = false;
        }
    };
    for (int i = 0; bOk && i < nFrames; ++i) {
        bOk = Ffmpeg().av_frame_make_writable(pFrame) >= 0;
        for (int y = 0; bOk && y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t v = fnPixel(x, y, i);
                uint8_t* p = pFrame->data[0] + y * pFrame->linesize[0] + x * 4;
                p[0] = uint8_t(v >> 24), p[1] = uint8_t(v >> 16), p[2] = uint8_t(v >> 8), p[3] = uint8_t(v);
            }
        pFrame->pts = i;
        bOk = bOk && Ffmpeg().avcodec_send_frame(pContext, pFrame) >= 0;
        drain();
    }
    Ffmpeg().avcodec_send_frame(pContext, nullptr);
    drain();
    if (bOk) bOk = Ffmpeg().av_write_trailer(pFormat) >= 0;
    Ffmpeg().av_packet_free(&pPacket);
    Ffmpeg().av_frame_free(&pFrame);
    Ffmpeg().avcodec_free_context(&pContext);
    if (pFormat->pb) Ffmpeg().avio_closep(&pFormat->pb);
    Ffmpeg().avformat_free_context(pFormat);
    return bOk;
}

} // namespace qttest
