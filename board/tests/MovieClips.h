#pragma once
// Movie and sound files written with FFmpeg for the board's file-reader
// and movie-player tests and benchmark: FFV1 clips of planar 10-bit 4:2:2
// whose line 0 (and line 1) codes the frame number, and PCM WAV files.

#include <cstdint>
#include <algorithm>
#include <functional>
#include <string>

#include "platform/Ffmpeg.h"
#include "platform/tests/FfmpegFileWriter.h"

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
    kwtest::CFfmpegFileWriter writer;
    const bool bOpen = writer.Open(
        strPath, "matroska", AV_CODEC_ID_FFV1,
        [&](AVCodecContext* p) {
            p->width = clip.nWidth, p->height = clip.nHeight;
            p->pix_fmt = AV_PIX_FMT_YUV422P10LE;
            p->time_base = av_inv_q(clip.rate);
            p->framerate = clip.rate;
            p->field_order = clip.eOrder;
            p->thread_count = 4;
        },
        [&](AVFrame* p) { p->width = clip.nWidth, p->height = clip.nHeight, p->format = AV_PIX_FMT_YUV422P10LE; },
        true);
    if (!bOpen) return false;
    for (int i = 0; i < clip.nFrames; ++i) {
        AVFrame* pFrame = writer.Frame();
        if (!pFrame) return false;
        for (int y = 0; y < clip.nHeight; ++y) {
            auto* pY = reinterpret_cast<uint16_t*>(pFrame->data[0] + y * pFrame->linesize[0]);
            auto* pU = reinterpret_cast<uint16_t*>(pFrame->data[1] + y * pFrame->linesize[1]);
            auto* pV = reinterpret_cast<uint16_t*>(pFrame->data[2] + y * pFrame->linesize[2]);
            for (int x = 0; x < clip.nWidth; ++x) pY[x] = y < 2 ? CodedLuma(x, i) : clip.nBody;
            for (int x = 0; x < (clip.nWidth + 1) / 2; ++x) pU[x] = pV[x] = 512;
        }
        if (!writer.Send(i)) return false;
    }
    return writer.Finish();
}

// A 16-bit PCM WAV: sample i of channel c is fnSample(i, c).
inline bool WriteWav(const std::string& strPath, int nRate, int nChannels, int nSamples,
                     const std::function<int16_t(int, int)>& fnSample)
{
    constexpr int kChunk = 1024;
    kwtest::CFfmpegFileWriter writer;
    const bool bOpen = writer.Open(
        strPath, "wav", AV_CODEC_ID_PCM_S16LE,
        [&](AVCodecContext* p) {
            p->sample_rate = nRate;
            p->sample_fmt = AV_SAMPLE_FMT_S16;
            Ffmpeg().av_channel_layout_default(&p->ch_layout, nChannels);
            p->time_base = AVRational {1, nRate};
        },
        [&](AVFrame* p) {
            p->format = AV_SAMPLE_FMT_S16;
            p->ch_layout = writer.Context()->ch_layout;
            p->sample_rate = nRate;
            p->nb_samples = kChunk;
        },
        false);
    if (!bOpen) return false;
    for (int i = 0; i < nSamples; i += kChunk) {
        AVFrame* pFrame = writer.Frame();
        if (!pFrame) return false;
        pFrame->nb_samples = std::min(kChunk, nSamples - i);
        auto* p = reinterpret_cast<int16_t*>(pFrame->data[0]);
        for (int s = 0; s < pFrame->nb_samples; ++s)
            for (int c = 0; c < nChannels; ++c) p[s * nChannels + c] = fnSample(i + s, c);
        if (!writer.Send(i)) return false;
    }
    return writer.Finish();
}

} // namespace movietest
