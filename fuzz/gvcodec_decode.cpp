// Compressed frames of HQ, HQX and Ut Video movies as the movie reader
// hands them to the codec library: stream information, query, one decoder,
// one frame. The first byte picks the code; for Ut Video, whose frames
// carry no size, the next two give the picture size the AVI headers would.

#include <cstdint>
#include <cstring>
#include <vector>

#include "outside/gvcodec/gvcodec.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    GVC_Startup(0x10000);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    static const uint32_t s_codes[] = {GVC_CODEC_HQ, GVC_CODEC_HQX, GVC_CODEC_ULRA};
    if (cb < 3 || cb > (1u << 24)) return 0;
    const uint32_t dwCodec = s_codes[pData[0] % 3];
    const bool bUtVideo = dwCodec == GVC_CODEC_ULRA;

    GVC_VideoFormat format {};
    format.dwSize = sizeof format;
    format.dwPixelFormat = GVC_PIXEL_FORMAT_BGRA;
    format.nWidth = bUtVideo ? 1 + pData[1] % 96 : 0;
    format.nHeight = bUtVideo ? 1 + pData[2] % 96 : 0;
    uint8_t settings[16] {};
    const uint32_t dwSettingsSize = dwCodec == GVC_CODEC_HQX ? GVC_DECODER_SETTINGS_HQX : GVC_DECODER_SETTINGS_HQ;
    std::memcpy(settings, &dwSettingsSize, 4);
    GVC_StreamInfo info {};
    info.dwSize = sizeof info;
    info.pFormat = &format;
    info.pSettings = settings;

    std::vector<uint8_t> block(pData + 3, pData + cb);
    GVC_CompressedFrame frame {};
    frame.dwSize = sizeof frame;
    frame.pData = block.data();
    frame.dwLength = static_cast<uint32_t>(block.size());
    frame.dwCapacity = static_cast<uint32_t>(block.size());
    if (GVC_VideoDecoder_GetStreamInfo(dwCodec, &frame, &info) != GVC_OK) return 0;
    if (GVC_VideoDecoder_Query(dwCodec, &info) != GVC_OK) return 0;
    GVC_VideoDecoder* pDecoder = nullptr;
    if (GVC_VideoDecoder_Init(dwCodec, &info, &pDecoder) != GVC_OK) return 0;

    // The picture the reader would hand over, at the size the stream gave.
    const size_t nStride = static_cast<size_t>(format.nWidth) * 4;
    std::vector<uint8_t> pixels(nStride * static_cast<size_t>(format.nHeight));
    GVC_Picture picture {};
    picture.dwSize = sizeof picture;
    picture.pPlane[0] = pixels.data();
    picture.nStride[0] = static_cast<int32_t>(nStride);
    GVC_DecodeResult result {};
    result.dwSize = sizeof result;
    GVC_VideoDecoder_DecodeFrame(pDecoder, &frame, &picture, &result);
    GVC_VideoDecoder_Close(pDecoder);
    return 0;
}
