#pragma once
// Movie and sound files written with FFmpeg for the board's file-reader
// and movie-player tests and benchmark: FFV1 clips of planar 10-bit 4:2:2
// whose line 0 (and line 1) codes the frame number, and PCM WAV files.

#include <cstdint>
#include <algorithm>
#include <functional>
#include <string>

#include "platform/Ffmpeg.h"

namespace movietest {

// The frame-number code of line 0: 32 blocks of 16 pixels, bit 0 first,
// Y 940 for a 1 and 64 for a 0.
inline uint16_t CodedLuma(int x, int nFrame)
{
    const int nBit = x / 16;
    return nBit < 32 && ((uint32_t(nFrame) >> nBit) & 1) ? 940 : 64;
}

// The number coded on a row of 10-bit 4:2:2:4 words (luma in bits 0-9);
// -1 when a block is neither black nor white.
inline int64_t DecodeLine(const uint32_t* pRow)
{
    uint32_t n = 0;
    for (int b = 0; b < 32; ++b) {
        const uint32_t y = pRow[b * 16 + 8] & 0x3FF;
        if (y > 800) n |= 1u << b;
        else if (y > 200) return -1;
    }
    return n;
}

struct CClip {
    int nWidth = 1920, nHeight = 1080, nFrames = 40;
    AVRational rate {30000, 1001};
    AVFieldOrder eOrder = AV_FIELD_TT;
    // Luma of the pixels below line 1 (the picture's body).
    uint16_t nBody = 64;
};

inline bool WriteClip(const std::string& strPath, const CClip& clip)
{
    if (!KwLoadFfmpeg()) return false;
    AVFormatContext* pFormat = nullptr;
    if (Ffmpeg().avformat_alloc_output_context2(&pFormat, nullptr, "matroska", strPath.c_str()) < 0) return false;
    const AVCodec* pCodec = Ffmpeg().avcodec_find_encoder(AV_CODEC_ID_FFV1);
    AVStream* pStream = Ffmpeg().avformat_new_stream(pFormat, nullptr);
    AVCodecContext* pContext = Ffmpeg().avcodec_alloc_context3(pCodec);
    pContext->width = clip.nWidth, pContext->height = clip.nHeight;
    pContext->pix_fmt = AV_PIX_FMT_YUV422P10LE;
    pContext->time_base = av_inv_q(clip.rate);
    pContext->framerate = clip.rate;
    pContext->field_order = clip.eOrder;
    pContext->thread_count = 4;
    bool bOk = Ffmpeg().avcodec_open2(pContext, pCodec, nullptr) >= 0 &&
               Ffmpeg().avcodec_parameters_from_context(pStream->codecpar, pContext) >= 0;
    pStream->time_base = pContext->time_base;
    pStream->avg_frame_rate = pStream->r_frame_rate = clip.rate;
    bOk = bOk && Ffmpeg().avio_open(&pFormat->pb, strPath.c_str(), AVIO_FLAG_WRITE) >= 0 &&
          Ffmpeg().avformat_write_header(pFormat, nullptr) >= 0;
    AVFrame* pFrame = Ffmpeg().av_frame_alloc();
    AVPacket* pPacket = Ffmpeg().av_packet_alloc();
    pFrame->width = clip.nWidth, pFrame->height = clip.nHeight, pFrame->format = AV_PIX_FMT_YUV422P10LE;
    bOk = bOk && Ffmpeg().av_frame_get_buffer(pFrame, 0) >= 0;
    auto drain = [&] {
        while (Ffmpeg().avcodec_receive_packet(pContext, pPacket) == 0) {
            pPacket->duration = 1;
            Ffmpeg().av_packet_rescale_ts(pPacket, pContext->time_base, pStream->time_base);
            pPacket->stream_index = pStream->index;
            if (Ffmpeg().av_interleaved_write_frame(pFormat, pPacket) < 0) bOk = false;
        }
    };
    for (int i = 0; bOk && i < clip.nFrames; ++i) {
        bOk = Ffmpeg().av_frame_make_writable(pFrame) >= 0;
        for (int y = 0; bOk && y < clip.nHeight; ++y) {
            auto* pY = reinterpret_cast<uint16_t*>(pFrame->data[0] + y * pFrame->linesize[0]);
            auto* pU = reinterpret_cast<uint16_t*>(pFrame->data[1] + y * pFrame->linesize[1]);
            auto* pV = reinterpret_cast<uint16_t*>(pFrame->data[2] + y * pFrame->linesize[2]);
            for (int x = 0; x < clip.nWidth; ++x) pY[x] = y < 2 ? CodedLuma(x, i) : clip.nBody;
            for (int x = 0; x < (clip.nWidth + 1) / 2; ++x) pU[x] = pV[x] = 512;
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

// A 16-bit PCM WAV: sample i of channel c is fnSample(i, c).
inline bool WriteWav(const std::string& strPath, int nRate, int nChannels, int nSamples,
                     const std::function<int16_t(int, int)>& fnSample)
{
    if (!KwLoadFfmpeg()) return false;
    AVFormatContext* pFormat = nullptr;
    if (Ffmpeg().avformat_alloc_output_context2(&pFormat, nullptr, "wav", strPath.c_str()) < 0) return false;
    const AVCodec* pCodec = Ffmpeg().avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
    AVStream* pStream = Ffmpeg().avformat_new_stream(pFormat, nullptr);
    AVCodecContext* pContext = Ffmpeg().avcodec_alloc_context3(pCodec);
    pContext->sample_rate = nRate;
    pContext->sample_fmt = AV_SAMPLE_FMT_S16;
    Ffmpeg().av_channel_layout_default(&pContext->ch_layout, nChannels);
    pContext->time_base = AVRational {1, nRate};
    bool bOk = Ffmpeg().avcodec_open2(pContext, pCodec, nullptr) >= 0 &&
               Ffmpeg().avcodec_parameters_from_context(pStream->codecpar, pContext) >= 0;
    pStream->time_base = pContext->time_base;
    bOk = bOk && Ffmpeg().avio_open(&pFormat->pb, strPath.c_str(), AVIO_FLAG_WRITE) >= 0 &&
          Ffmpeg().avformat_write_header(pFormat, nullptr) >= 0;
    AVFrame* pFrame = Ffmpeg().av_frame_alloc();
    AVPacket* pPacket = Ffmpeg().av_packet_alloc();
    constexpr int kChunk = 1024;
    pFrame->format = AV_SAMPLE_FMT_S16;
    pFrame->ch_layout = pContext->ch_layout;
    pFrame->sample_rate = nRate;
    pFrame->nb_samples = kChunk;
    bOk = bOk && Ffmpeg().av_frame_get_buffer(pFrame, 0) >= 0;
    auto drain = [&] {
        while (Ffmpeg().avcodec_receive_packet(pContext, pPacket) == 0) {
            Ffmpeg().av_packet_rescale_ts(pPacket, pContext->time_base, pStream->time_base);
            pPacket->stream_index = pStream->index;
            if (Ffmpeg().av_interleaved_write_frame(pFormat, pPacket) < 0) bOk = false;
        }
    };
    for (int i = 0; bOk && i < nSamples; i += kChunk) {
        bOk = Ffmpeg().av_frame_make_writable(pFrame) >= 0;
        pFrame->nb_samples = std::min(kChunk, nSamples - i);
        auto* p = reinterpret_cast<int16_t*>(pFrame->data[0]);
        for (int s = 0; s < pFrame->nb_samples; ++s)
            for (int c = 0; c < nChannels; ++c) p[s * nChannels + c] = fnSample(i + s, c);
        pFrame->pts = i;
        bOk = bOk && Ffmpeg().avcodec_send_frame(pContext, pFrame) >= 0;
        drain();
    }
    Ffmpeg().avcodec_send_frame(pContext, nullptr);
    drain();
    if (bOk) bOk = Ffmpeg().av_write_trailer(pFormat) >= 0;
    pFrame->ch_layout = AVChannelLayout {};
    Ffmpeg().av_packet_free(&pPacket);
    Ffmpeg().av_frame_free(&pFrame);
    Ffmpeg().avcodec_free_context(&pContext);
    if (pFormat->pb) Ffmpeg().avio_closep(&pFormat->pb);
    Ffmpeg().avformat_free_context(pFormat);
    return bOk;
}

} // namespace movietest
