#pragma once
// A v210 frame read back by FFmpeg's own decoder, for the tests of our
// v210 writers: each pixel's Y and each pixel pair's Cb and Cr, 10 bits.

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/Ffmpeg.h"

struct CV210Decoded {
    int nWidth = 0, nHeight = 0;
    std::vector<uint16_t> y, cb, cr;   // rows of nWidth, nWidth / 2, nWidth / 2
    uint16_t Y(int x, int row) const { return y[size_t(row) * size_t(nWidth) + size_t(x)]; }
    uint16_t Cb(int x, int row) const { return cb[size_t(row) * size_t(nWidth / 2) + size_t(x / 2)]; }
    uint16_t Cr(int x, int row) const { return cr[size_t(row) * size_t(nWidth / 2) + size_t(x / 2)]; }
};

// False when FFmpeg could not decode nBytes of pFrame as a w x h v210
// frame (the decoder cuts a frame into slices of at least four lines).
inline bool KwDecodeV210(const void* pFrame, size_t nBytes, int w, int h, CV210Decoded& out)
{
    const CFfmpeg* f = KwLoadFfmpeg();
    const AVCodec* pCodec = f ? f->avcodec_find_decoder(AV_CODEC_ID_V210) : nullptr;
    if (!pCodec) return false;
    AVCodecContext* pCtx = f->avcodec_alloc_context3(pCodec);
    pCtx->width = w;
    pCtx->height = h;
    AVPacket* pPkt = f->av_packet_alloc();
    AVFrame* pDecoded = f->av_frame_alloc();
    bool bOk = f->avcodec_open2(pCtx, pCodec, nullptr) == 0 && f->av_new_packet(pPkt, int(nBytes)) == 0;
    if (bOk) {
        std::memcpy(pPkt->data, pFrame, nBytes);
        bOk = f->avcodec_send_packet(pCtx, pPkt) == 0 && f->avcodec_receive_frame(pCtx, pDecoded) == 0 &&
              pDecoded->format == AV_PIX_FMT_YUV422P10;
    }
    if (bOk) {
        out.nWidth = w, out.nHeight = h;
        out.y.clear(), out.cb.clear(), out.cr.clear();
        for (int row = 0; row < h; ++row) {
            const auto plane = [&](int i) { return reinterpret_cast<const uint16_t*>(pDecoded->data[i] + row * pDecoded->linesize[i]); };
            out.y.insert(out.y.end(), plane(0), plane(0) + w);
            out.cb.insert(out.cb.end(), plane(1), plane(1) + w / 2);
            out.cr.insert(out.cr.end(), plane(2), plane(2) + w / 2);
        }
    }
    f->av_frame_free(&pDecoded);
    f->av_packet_free(&pPkt);
    f->avcodec_free_context(&pCtx);
    return bOk;
}
