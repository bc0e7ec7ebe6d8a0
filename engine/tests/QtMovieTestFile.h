#pragma once
// Writes small QuickTime movies for the movie host's tests and benchmark:
// qtrle with 32-bit ARGB pixels, one picture per frame from a callback
// that gives each pixel as a CKWFrameBuffer value (0xAARRGGBB).

#include <cstdint>
#include <functional>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace qttest {

inline bool WriteQtrleMovie(const std::string& strPath, int w, int h, int nFrames,
                            const std::function<uint32_t(int x, int y, int nFrame)>& fnPixel)
{
    AVFormatContext* pFormat = nullptr;
    if (avformat_alloc_output_context2(&pFormat, nullptr, "mov", strPath.c_str()) < 0) return false;
    const AVCodec* pCodec = avcodec_find_encoder(AV_CODEC_ID_QTRLE);
    AVStream* pStream = avformat_new_stream(pFormat, nullptr);
    AVCodecContext* pContext = avcodec_alloc_context3(pCodec);
    pContext->width = w, pContext->height = h;
    pContext->pix_fmt = AV_PIX_FMT_ARGB;
    pContext->time_base = AVRational{1, 30};
    pContext->framerate = AVRational{30, 1};
    pContext->gop_size = 4;
    bool bOk = avcodec_open2(pContext, pCodec, nullptr) >= 0 &&
               avcodec_parameters_from_context(pStream->codecpar, pContext) >= 0;
    pStream->time_base = pContext->time_base;
    bOk = bOk && avio_open(&pFormat->pb, strPath.c_str(), AVIO_FLAG_WRITE) >= 0 &&
          avformat_write_header(pFormat, nullptr) >= 0;
    AVFrame* pFrame = av_frame_alloc();
    AVPacket* pPacket = av_packet_alloc();
    pFrame->width = w, pFrame->height = h, pFrame->format = AV_PIX_FMT_ARGB;
    bOk = bOk && av_frame_get_buffer(pFrame, 0) >= 0;
    auto drain = [&] {
        while (avcodec_receive_packet(pContext, pPacket) == 0) {
            pPacket->duration = 1; // without it the container cuts the last frame
            av_packet_rescale_ts(pPacket, pContext->time_base, pStream->time_base);
            pPacket->stream_index = pStream->index;
            if (av_interleaved_write_frame(pFormat, pPacket) < 0) bOk = false;
        }
    };
    for (int i = 0; bOk && i < nFrames; ++i) {
        bOk = av_frame_make_writable(pFrame) >= 0;
        for (int y = 0; bOk && y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t v = fnPixel(x, y, i);
                uint8_t* p = pFrame->data[0] + y * pFrame->linesize[0] + x * 4;
                p[0] = uint8_t(v >> 24), p[1] = uint8_t(v >> 16), p[2] = uint8_t(v >> 8), p[3] = uint8_t(v);
            }
        pFrame->pts = i;
        bOk = bOk && avcodec_send_frame(pContext, pFrame) >= 0;
        drain();
    }
    avcodec_send_frame(pContext, nullptr);
    drain();
    if (bOk) bOk = av_write_trailer(pFormat) >= 0;
    av_packet_free(&pPacket);
    av_frame_free(&pFrame);
    avcodec_free_context(&pContext);
    if (pFormat->pb) avio_closep(&pFormat->pb);
    avformat_free_context(pFormat);
    return bOk;
}

} // namespace qttest
