#pragma once
// A stand-in for the HQ codec library whose frames are known byte for byte:
// a frame is its picture's first pixel, the picture's width and height
// (three 32-bit words) and then filler up to a fixed length, and decoding
// fills the picture with that pixel. Each entry point can be made to fail,
// and decoder instances are counted.

#include <cstdint>
#include <cstring>

#include "outside/gvcodec/GVHQCodec.h"

namespace fakecodec {

struct CState {
    uint32_t cbFrame = 100;      // length of every coded frame (at least 12)
    uint32_t dwAnswerCodec = 0;  // what the encoder query puts in dwCodec
    int32_t nStartup = 0, nEncoderQuery = 0, nEncode = 0, nStreamInfo = 0, nDecode = 0;
    int nFailEncodeAt = -1;      // the encode call (from 0) that fails
    int nEncodes = 0;
    int nDecoderInits = 0, nDecoderCloses = 0;
    int nStartups = 0, nCleanups = 0;
    uint32_t dwLastDecodeCodec = 0;
    GVC_VideoFormat lastFormat {};        // as the last encoder query saw them
    GVC_EncoderSettings lastSettings {};
};

inline CState& State()
{
    static CState s;
    return s;
}

struct CHandle {
    int32_t w = 0, h = 0;
};

inline void Put(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }
inline uint32_t Get(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline int32_t Startup(uint32_t)
{
    ++State().nStartups;
    return State().nStartup;
}
inline int32_t Cleanup()
{
    ++State().nCleanups;
    return 0;
}
inline int32_t DecoderQuery(uint32_t, const GVC_StreamInfo* p)
{
    return p->pFormat->dwPixelFormat == GVC_PIXEL_FORMAT_BGRA ? 0 : GVC_ERR_PIXEL_FORMAT;
}
inline int32_t GetStreamInfo(uint32_t dwCodec, const GVC_CompressedFrame* f, GVC_StreamInfo* p)
{
    State().dwLastDecodeCodec = dwCodec;
    if (State().nStreamInfo) return State().nStreamInfo;
    if (f->dwLength < 12 || f->dwLength > f->dwCapacity) return GVC_ERR_DATA;
    p->pFormat->nWidth = int32_t(Get(f->pData + 4));
    p->pFormat->nHeight = int32_t(Get(f->pData + 8));
    return 0;
}
inline int32_t DecoderInit(uint32_t, const GVC_StreamInfo* p, GVC_VideoDecoder** pp)
{
    ++State().nDecoderInits;
    *pp = reinterpret_cast<GVC_VideoDecoder*>(new CHandle {p->pFormat->nWidth, p->pFormat->nHeight});
    return 0;
}
inline int32_t DecodeFrame(GVC_VideoDecoder* d, const GVC_CompressedFrame* f, GVC_Picture* pic, GVC_DecodeResult*)
{
    if (State().nDecode) return State().nDecode;
    const CHandle* h = reinterpret_cast<CHandle*>(d);
    const uint32_t dwPixel = Get(f->pData);
    for (int32_t y = 0; y < h->h; ++y)
        for (int32_t x = 0; x < h->w; ++x) Put(pic->pPlane[0] + size_t(y) * size_t(pic->nStride[0]) + size_t(x) * 4, dwPixel);
    return 0;
}
inline int32_t DecoderClose(GVC_VideoDecoder* d)
{
    ++State().nDecoderCloses;
    delete reinterpret_cast<CHandle*>(d);
    return 0;
}
inline int32_t EncoderQuery(uint32_t, GVC_StreamInfo* p)
{
    State().lastFormat = *p->pFormat;
    State().lastSettings = *static_cast<const GVC_EncoderSettings*>(p->pSettings);
    if (State().nEncoderQuery) return State().nEncoderQuery;
    p->dwCodec = State().dwAnswerCodec;
    return 0;
}
inline int32_t MaxFrameSize(uint32_t, const GVC_StreamInfo*, uint32_t* pdw)
{
    *pdw = State().cbFrame + 16;
    return 0;
}
inline int32_t EncoderInit(uint32_t, const GVC_StreamInfo* p, GVC_VideoEncoder** pp)
{
    *pp = reinterpret_cast<GVC_VideoEncoder*>(new CHandle {p->pFormat->nWidth, p->pFormat->nHeight});
    return 0;
}
inline int32_t EncodeFrame(GVC_VideoEncoder* e, const GVC_Picture* pic, const void*, GVC_CompressedFrame* f)
{
    if (State().nFailEncodeAt == State().nEncodes++ || State().nEncode) return State().nEncode ? State().nEncode : 9;
    const CHandle* h = reinterpret_cast<CHandle*>(e);
    std::memset(f->pData, 0x5A, State().cbFrame);
    Put(f->pData, Get(pic->pPlane[0]));
    Put(f->pData + 4, uint32_t(h->w));
    Put(f->pData + 8, uint32_t(h->h));
    f->dwLength = State().cbFrame;
    return 0;
}
inline int32_t EncoderClose(GVC_VideoEncoder* e)
{
    delete reinterpret_cast<CHandle*>(e);
    return 0;
}

// A fresh state and the full table.
inline CGVHQCodec Table()
{
    State() = CState();
    CGVHQCodec c;
    c.GVC_Startup = Startup;
    c.GVC_Cleanup = Cleanup;
    c.GVC_VideoDecoder_Query = DecoderQuery;
    c.GVC_VideoDecoder_GetStreamInfo = GetStreamInfo;
    c.GVC_VideoDecoder_Init = DecoderInit;
    c.GVC_VideoDecoder_DecodeFrame = DecodeFrame;
    c.GVC_VideoDecoder_Close = DecoderClose;
    c.GVC_VideoEncoder_Query = EncoderQuery;
    c.GVC_VideoEncoder_GetMaxFrameSize = MaxFrameSize;
    c.GVC_VideoEncoder_Init = EncoderInit;
    c.GVC_VideoEncoder_EncodeFrame = EncodeFrame;
    c.GVC_VideoEncoder_Close = EncoderClose;
    return c;
}

} // namespace fakecodec
