#pragma once
// The twelve entry points of the HQ codec library, bound by name from the
// library file beside the program (or handed in whole, for tests).

#include "outside/gvcodec/gvcodec.h"

struct CGVHQCodec {
    decltype(&::GVC_Startup) GVC_Startup = nullptr;
    decltype(&::GVC_Cleanup) GVC_Cleanup = nullptr;
    decltype(&::GVC_VideoDecoder_Query) GVC_VideoDecoder_Query = nullptr;
    decltype(&::GVC_VideoDecoder_GetStreamInfo) GVC_VideoDecoder_GetStreamInfo = nullptr;
    decltype(&::GVC_VideoDecoder_Init) GVC_VideoDecoder_Init = nullptr;
    decltype(&::GVC_VideoDecoder_DecodeFrame) GVC_VideoDecoder_DecodeFrame = nullptr;
    decltype(&::GVC_VideoDecoder_Close) GVC_VideoDecoder_Close = nullptr;
    decltype(&::GVC_VideoEncoder_Query) GVC_VideoEncoder_Query = nullptr;
    decltype(&::GVC_VideoEncoder_GetMaxFrameSize) GVC_VideoEncoder_GetMaxFrameSize = nullptr;
    decltype(&::GVC_VideoEncoder_Init) GVC_VideoEncoder_Init = nullptr;
    decltype(&::GVC_VideoEncoder_EncodeFrame) GVC_VideoEncoder_EncodeFrame = nullptr;
    decltype(&::GVC_VideoEncoder_Close) GVC_VideoEncoder_Close = nullptr;

    bool IsComplete() const;
    // The entry points of a codec library linked into the program itself
    // (tools and benchmarks; the libraries bind by name). Emitted only
    // where used, so nothing else needs the library at link time.
    static CGVHQCodec Linked();
};

inline CGVHQCodec CGVHQCodec::Linked()
{
    CGVHQCodec c;
    c.GVC_Startup = ::GVC_Startup;
    c.GVC_Cleanup = ::GVC_Cleanup;
    c.GVC_VideoDecoder_Query = ::GVC_VideoDecoder_Query;
    c.GVC_VideoDecoder_GetStreamInfo = ::GVC_VideoDecoder_GetStreamInfo;
    c.GVC_VideoDecoder_Init = ::GVC_VideoDecoder_Init;
    c.GVC_VideoDecoder_DecodeFrame = ::GVC_VideoDecoder_DecodeFrame;
    c.GVC_VideoDecoder_Close = ::GVC_VideoDecoder_Close;
    c.GVC_VideoEncoder_Query = ::GVC_VideoEncoder_Query;
    c.GVC_VideoEncoder_GetMaxFrameSize = ::GVC_VideoEncoder_GetMaxFrameSize;
    c.GVC_VideoEncoder_Init = ::GVC_VideoEncoder_Init;
    c.GVC_VideoEncoder_EncodeFrame = ::GVC_VideoEncoder_EncodeFrame;
    c.GVC_VideoEncoder_Close = ::GVC_VideoEncoder_Close;
    return c;
}
