#include "outside/gvcodec/gvcodec.h"

// Every entry point checks each record it is handed (its size field, its
// pointers, lengths against capacities, picture sizes against
// GVC_MAX_SIDE and GVC_MAX_PIXELS) before it touches FFmpeg; after that the records are
// trusted except for what the frame itself says, which FFmpeg parses and
// which is checked again against the stream's size once decoded. Frame
// bytes are copied into a padded packet, since FFmpeg's parsers read a
// little past the end of their input. Only exact loops of our own touch
// the caller's rows (libswscale writes into a buffer of ours), so nothing
// is read or written past them. No exception leaves an entry point.

#include <atomic>
#include <cstring>
#include <new>

#include "platform/Ffmpeg.h"

namespace {

std::atomic<int32_t> s_nStartCount {0};

bool IsStarted() { return s_nStartCount.load() > 0; }

enum class EStream { None, HQ, HQX, ULRA };

EStream DecoderStream(uint32_t dwCodec)
{
    switch (dwCodec) {
    case GVC_CODEC_HQ:
    case GVC_CODEC_HQ_LOWER: return EStream::HQ;
    case GVC_CODEC_HQX:
    case GVC_CODEC_HQX_LOWER: return EStream::HQX;
    case GVC_CODEC_ULRA: return EStream::ULRA;
    default: return EStream::None;
    }
}

bool IsEncoderCodec(uint32_t dwCodec) { return dwCodec == GVC_CODEC_HQX || dwCodec == GVC_CODEC_HQX_LOWER; }

// Reads a record's leading size without assuming the caller aligned it.
uint32_t RecordSize(const void* p)
{
    uint32_t dw = 0;
    std::memcpy(&dw, p, sizeof dw);
    return dw;
}

bool SizeInRange(int32_t nWidth, int32_t nHeight)
{
    return nWidth >= 1 && nWidth <= GVC_MAX_SIDE && nHeight >= 1 && nHeight <= GVC_MAX_SIDE &&
           int64_t(nWidth) * nHeight <= GVC_MAX_PIXELS;
}

bool DecoderSettingsSizeFits(EStream stream, uint32_t dwSize)
{
    switch (stream) {
    case EStream::HQ: return dwSize == GVC_DECODER_SETTINGS_HQ;
    case EStream::HQX: return dwSize == GVC_DECODER_SETTINGS_HQX;
    case EStream::ULRA: return dwSize == GVC_DECODER_SETTINGS_HQ || dwSize == GVC_DECODER_SETTINGS_HQX;
    default: return false;
    }
}

// The stream-info record, its format record and its decoder settings.
int32_t CheckDecoderInfo(EStream stream, const GVC_StreamInfo* pInfo, GVC_VideoFormat** ppFormat)
{
    if (stream == EStream::None) return GVC_ERR_CODEC;
    if (!pInfo) return GVC_ERR_ARGUMENT;
    if (RecordSize(pInfo) != sizeof(GVC_StreamInfo)) return GVC_ERR_RECORD_SIZE;
    GVC_VideoFormat* pFormat = pInfo->pFormat;
    const void* pSettings = pInfo->pSettings;
    if (!pFormat || !pSettings) return GVC_ERR_ARGUMENT;
    if (RecordSize(pFormat) != sizeof(GVC_VideoFormat)) return GVC_ERR_RECORD_SIZE;
    if (!DecoderSettingsSizeFits(stream, RecordSize(pSettings))) return GVC_ERR_RECORD_SIZE;
    *ppFormat = pFormat;
    return GVC_OK;
}

int32_t CheckEncoderInfo(uint32_t dwCodec, const GVC_StreamInfo* pInfo, GVC_VideoFormat** ppFormat)
{
    if (!IsEncoderCodec(dwCodec)) return GVC_ERR_CODEC;
    if (!pInfo) return GVC_ERR_ARGUMENT;
    if (RecordSize(pInfo) != sizeof(GVC_StreamInfo)) return GVC_ERR_RECORD_SIZE;
    GVC_VideoFormat* pFormat = pInfo->pFormat;
    const void* pSettings = pInfo->pSettings;
    if (!pFormat || !pSettings) return GVC_ERR_ARGUMENT;
    if (RecordSize(pFormat) != sizeof(GVC_VideoFormat) || RecordSize(pSettings) != sizeof(GVC_EncoderSettings))
        return GVC_ERR_RECORD_SIZE;
    GVC_EncoderSettings settings;
    std::memcpy(&settings, pSettings, sizeof settings);
    if (settings.dwId != GVC_ENCODER_SETTINGS_ID) return GVC_ERR_ARGUMENT;
    if (pFormat->dwPixelFormat != GVC_PIXEL_FORMAT_BGRA) return GVC_ERR_PIXEL_FORMAT;
    if (!SizeInRange(pFormat->nWidth, pFormat->nHeight)) return GVC_ERR_PICTURE_SIZE;
    *ppFormat = pFormat;
    return GVC_OK;
}

// The compressed-frame record a decoder reads from.
int32_t CheckInputFrame(const GVC_CompressedFrame* pFrame)
{
    if (!pFrame) return GVC_ERR_ARGUMENT;
    if (RecordSize(pFrame) != sizeof(GVC_CompressedFrame)) return GVC_ERR_RECORD_SIZE;
    if (!pFrame->pData) return GVC_ERR_ARGUMENT;
    if (pFrame->dwLength == 0) return GVC_ERR_DATA;
    if (pFrame->dwLength > pFrame->dwCapacity ||
        pFrame->dwLength > static_cast<uint32_t>(INT32_MAX - AV_INPUT_BUFFER_PADDING_SIZE))
        return GVC_ERR_CAPACITY;
    return GVC_OK;
}

int32_t CheckPicture(const GVC_Picture* pPicture, int32_t nWidth)
{
    if (!pPicture) return GVC_ERR_ARGUMENT;
    if (RecordSize(pPicture) != sizeof(GVC_Picture)) return GVC_ERR_RECORD_SIZE;
    if (!pPicture->pPlane[0]) return GVC_ERR_ARGUMENT;
    if (pPicture->nStride[0] < nWidth * 4) return GVC_ERR_PICTURE_SIZE;
    return GVC_OK;
}

// The module's one colour rule: YUV follows BT.709 from 1280 pixels wide
// and BT.601 below, in limited range; RGB is full range. RGBA streams
// need no conversion at all: their planes are rearranged exactly.
void SetColourRule(SwsContext* pSws, int32_t nWidth)
{
    const int* pCoefficients = Ffmpeg().sws_getCoefficients(nWidth >= 1280 ? SWS_CS_ITU709 : SWS_CS_ITU601);
    Ffmpeg().sws_setColorspaceDetails(pSws, pCoefficients, 0, pCoefficients, 1, 0, 1 << 16, 1 << 16);
}

// A converter between one source and one destination form at one size.
SwsContext* MakeConverter(SwsContext* pOld, int32_t nWidth, int32_t nHeight, AVPixelFormat src, AVPixelFormat dst)
{
    const int nFlags = SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT | SWS_FULL_CHR_H_INP;
    SwsContext* pSws = Ffmpeg().sws_getCachedContext(pOld, nWidth, nHeight, src, nWidth, nHeight, dst, nFlags,
                                                     nullptr, nullptr, nullptr);
    if (pSws) SetColourRule(pSws, nWidth);
    return pSws;
}

AVFrame* MakeFrame(int32_t nWidth, int32_t nHeight, AVPixelFormat fmt)
{
    AVFrame* p = Ffmpeg().av_frame_alloc();
    if (!p) return nullptr;
    p->width = nWidth;
    p->height = nHeight;
    p->format = fmt;
    if (Ffmpeg().av_frame_get_buffer(p, 0) < 0) Ffmpeg().av_frame_free(&p);
    return p;
}

} // namespace

struct GVC_VideoDecoder {
    EStream stream = EStream::None;
    int32_t nWidth = 0;
    int32_t nHeight = 0;
    AVCodecContext* pContext = nullptr;
    AVPacket* pPacket = nullptr;
    AVFrame* pDecoded = nullptr;
    AVFrame* pBgra = nullptr;
    SwsContext* pSws = nullptr;

    ~GVC_VideoDecoder()
    {
        Ffmpeg().sws_freeContext(pSws);
        Ffmpeg().av_frame_free(&pBgra);
        Ffmpeg().av_frame_free(&pDecoded);
        Ffmpeg().av_packet_free(&pPacket);
        Ffmpeg().avcodec_free_context(&pContext);
    }

    // The stream's size is known beforehand only for Ut Video, whose frames
    // do not carry it; HQ and HQX frames give their own.
    int32_t Open(EStream s, int32_t nW, int32_t nH)
    {
        stream = s;
        nWidth = nW;
        nHeight = nH;
        const AVCodecID id = s == EStream::HQ    ? AV_CODEC_ID_HQ_HQA
                           : s == EStream::HQX ? AV_CODEC_ID_HQX
                                               : AV_CODEC_ID_UTVIDEO;
        const AVCodec* pCodec = Ffmpeg().avcodec_find_decoder(id);
        if (!pCodec) return GVC_ERR_INTERNAL;
        pContext = Ffmpeg().avcodec_alloc_context3(pCodec);
        pPacket = Ffmpeg().av_packet_alloc();
        pDecoded = Ffmpeg().av_frame_alloc();
        if (!pContext || !pPacket || !pDecoded) return GVC_ERR_MEMORY;
        pContext->thread_count = 1;
        // A frame's header names its own size, and FFmpeg allocates the
        // picture before it finds the data short: a few bytes must not
        // cost more than the stream's picture (or the largest accepted).
        // FFmpeg counts the width rounded up to its row alignment; the
        // exact size is checked once decoded.
        const int64_t nMargin = 128 * int64_t(GVC_MAX_SIDE);
        pContext->max_pixels = (nW > 0 ? int64_t(nW) * nH : GVC_MAX_PIXELS) + nMargin;
        if (s == EStream::ULRA) {
            static const uint8_t s_header[GVC_ULRA_STREAM_HEADER_SIZE] = GVC_ULRA_STREAM_HEADER;
            pContext->codec_tag = GVC_CODEC_ULRA;
            pContext->width = nW;
            pContext->height = nH;
            pContext->extradata =
                static_cast<uint8_t*>(Ffmpeg().av_mallocz(GVC_ULRA_STREAM_HEADER_SIZE + AV_INPUT_BUFFER_PADDING_SIZE));
            if (!pContext->extradata) return GVC_ERR_MEMORY;
            std::memcpy(pContext->extradata, s_header, sizeof s_header);
            pContext->extradata_size = GVC_ULRA_STREAM_HEADER_SIZE;
        }
        if (Ffmpeg().avcodec_open2(pContext, pCodec, nullptr) < 0) return GVC_ERR_INTERNAL;
        return GVC_OK;
    }

    // Decodes one checked frame into pDecoded. Every codec here codes each
    // picture on its own, so one packet gives one picture at once.
    int32_t Decode(const GVC_CompressedFrame& frame)
    {
        Ffmpeg().av_packet_unref(pPacket);
        if (Ffmpeg().av_new_packet(pPacket, static_cast<int>(frame.dwLength)) < 0) return GVC_ERR_MEMORY;
        std::memcpy(pPacket->data, frame.pData, frame.dwLength);
        pPacket->flags |= AV_PKT_FLAG_KEY;
        Ffmpeg().av_frame_unref(pDecoded);
        if (Ffmpeg().avcodec_send_packet(pContext, pPacket) < 0) return GVC_ERR_DATA;
        if (Ffmpeg().avcodec_receive_frame(pContext, pDecoded) < 0) return GVC_ERR_DATA;
        if (pDecoded->width <= 0 || pDecoded->height <= 0 || !pDecoded->data[0]) return GVC_ERR_DATA;
        return GVC_OK;
    }

    int32_t WritePicture(const GVC_Picture& picture)
    {
        const AVPixelFormat src = static_cast<AVPixelFormat>(pDecoded->format);
        if (src == AV_PIX_FMT_GBRAP) {
            InterleaveRows(picture);
            return GVC_OK;
        }
        pSws = MakeConverter(pSws, nWidth, nHeight, src, AV_PIX_FMT_BGRA);
        if (!pBgra) pBgra = MakeFrame(nWidth, nHeight, AV_PIX_FMT_BGRA);
        if (!pSws || !pBgra) return GVC_ERR_INTERNAL;
        if (Ffmpeg().sws_scale(pSws, pDecoded->data, pDecoded->linesize, 0, nHeight, pBgra->data, pBgra->linesize) !=
            nHeight)
            return GVC_ERR_INTERNAL;
        const AVPixFmtDescriptor* pDesc = Ffmpeg().av_pix_fmt_desc_get(src);
        const bool bAlpha = pDesc && (pDesc->flags & AV_PIX_FMT_FLAG_ALPHA);
        const size_t cbRow = size_t(nWidth) * 4;
        for (int32_t y = 0; y < nHeight; ++y) {
            uint8_t* pDst = picture.pPlane[0] + size_t(picture.nStride[0]) * size_t(y);
            const uint8_t* pSrc = pBgra->data[0] + size_t(pBgra->linesize[0]) * size_t(y);
            std::memcpy(pDst, pSrc, cbRow);
            if (!bAlpha)
                for (size_t x = 3; x < cbRow; x += 4) pDst[x] = 255;
        }
        return GVC_OK;
    }

    // Planes G, B, R, A into B, G, R, A pixels: an exact rearrangement
    // (libswscale passes RGB through YUV here and would lose bits).
    void InterleaveRows(const GVC_Picture& picture)
    {
        // Locals: the byte stores could otherwise alias the members.
        const int32_t w = nWidth, h = nHeight;
        for (int32_t y = 0; y < h; ++y) {
            uint8_t* __restrict pDst = picture.pPlane[0] + size_t(picture.nStride[0]) * size_t(y);
            const uint8_t* __restrict pG = pDecoded->data[0] + size_t(pDecoded->linesize[0]) * size_t(y);
            const uint8_t* __restrict pB = pDecoded->data[1] + size_t(pDecoded->linesize[1]) * size_t(y);
            const uint8_t* __restrict pR = pDecoded->data[2] + size_t(pDecoded->linesize[2]) * size_t(y);
            const uint8_t* __restrict pA = pDecoded->data[3] + size_t(pDecoded->linesize[3]) * size_t(y);
            for (int32_t x = 0; x < w; ++x) {
                pDst[4 * x + 0] = pB[x];
                pDst[4 * x + 1] = pG[x];
                pDst[4 * x + 2] = pR[x];
                pDst[4 * x + 3] = pA[x];
            }
        }
    }
};

namespace {

// FFmpeg's own bound for one Ut Video picture of one slice (the packet it
// allocates): per plane the code lengths, the slice end and one byte per
// sample, then the frame information.
uint64_t FfmpegUlraBound(int32_t nWidth, int32_t nHeight)
{
    return (256 + 4 + uint64_t(nWidth) * uint64_t(nHeight)) * 4 + 4;
}

} // namespace

struct GVC_VideoEncoder {
    int32_t nWidth = 0;
    int32_t nHeight = 0;
    int64_t nPts = 0;
    AVCodecContext* pContext = nullptr;
    AVPacket* pPacket = nullptr;
    AVFrame* pPlanar = nullptr;

    ~GVC_VideoEncoder()
    {
        Ffmpeg().av_frame_free(&pPlanar);
        Ffmpeg().av_packet_free(&pPacket);
        Ffmpeg().avcodec_free_context(&pContext);
    }

    int32_t Open(int32_t nW, int32_t nH)
    {
        nWidth = nW;
        nHeight = nH;
        const AVCodec* pCodec = Ffmpeg().avcodec_find_encoder(AV_CODEC_ID_UTVIDEO);
        if (!pCodec) return GVC_ERR_INTERNAL;
        pContext = Ffmpeg().avcodec_alloc_context3(pCodec);
        pPacket = Ffmpeg().av_packet_alloc();
        pPlanar = MakeFrame(nW, nH, AV_PIX_FMT_GBRAP);
        if (!pContext || !pPacket || !pPlanar) return GVC_ERR_MEMORY;
        pContext->width = nW;
        pContext->height = nH;
        pContext->pix_fmt = AV_PIX_FMT_GBRAP;
        pContext->time_base = AVRational {1, 25};
        pContext->thread_count = 1;
        // One slice keeps the stream header a constant that readers of the
        // files can be given without asking the encoder.
        pContext->slices = 1;
        if (Ffmpeg().avcodec_open2(pContext, pCodec, nullptr) < 0) return GVC_ERR_INTERNAL;
        static const uint8_t s_header[GVC_ULRA_STREAM_HEADER_SIZE] = GVC_ULRA_STREAM_HEADER;
        if (pContext->codec_tag != GVC_CODEC_ULRA || pContext->extradata_size != GVC_ULRA_STREAM_HEADER_SIZE ||
            std::memcmp(pContext->extradata, s_header, sizeof s_header) != 0)
            return GVC_ERR_INTERNAL;
        return GVC_OK;
    }

    // B, G, R, A pixels into planes G, B, R, A, exactly.
    void SplitRows(const GVC_Picture& picture)
    {
        const int32_t w = nWidth, h = nHeight;
        for (int32_t y = 0; y < h; ++y) {
            const uint8_t* __restrict pSrc = picture.pPlane[0] + size_t(picture.nStride[0]) * size_t(y);
            uint8_t* __restrict pG = pPlanar->data[0] + size_t(pPlanar->linesize[0]) * size_t(y);
            uint8_t* __restrict pB = pPlanar->data[1] + size_t(pPlanar->linesize[1]) * size_t(y);
            uint8_t* __restrict pR = pPlanar->data[2] + size_t(pPlanar->linesize[2]) * size_t(y);
            uint8_t* __restrict pA = pPlanar->data[3] + size_t(pPlanar->linesize[3]) * size_t(y);
            for (int32_t x = 0; x < w; ++x) {
                pB[x] = pSrc[4 * x + 0];
                pG[x] = pSrc[4 * x + 1];
                pR[x] = pSrc[4 * x + 2];
                pA[x] = pSrc[4 * x + 3];
            }
        }
    }

    // FFmpeg's Ut Video encoder cuts a frame short, without an error, when
    // planes that barely compress need their 32-bit padding beyond its own
    // bound (only pictures whose area is not a multiple of 4). A frame
    // that fills the bound is therefore decoded once and compared.
    bool DecodesToSource()
    {
        GVC_VideoDecoder check;
        if (check.Open(EStream::ULRA, nWidth, nHeight) != GVC_OK) return false;
        GVC_CompressedFrame frame {sizeof frame, 0, pPacket->data, uint32_t(pPacket->size), uint32_t(pPacket->size)};
        if (check.Decode(frame) != GVC_OK || check.pDecoded->format != AV_PIX_FMT_GBRAP) return false;
        for (int p = 0; p < 4; ++p)
            for (int32_t y = 0; y < nHeight; ++y)
                if (std::memcmp(check.pDecoded->data[p] + size_t(check.pDecoded->linesize[p]) * size_t(y),
                                pPlanar->data[p] + size_t(pPlanar->linesize[p]) * size_t(y), size_t(nWidth)) != 0)
                    return false;
        return true;
    }

    int32_t Encode(const GVC_Picture& picture, GVC_CompressedFrame& frame)
    {
        if (Ffmpeg().av_frame_make_writable(pPlanar) < 0) return GVC_ERR_MEMORY;
        SplitRows(picture);
        pPlanar->pts = nPts++;
        Ffmpeg().av_packet_unref(pPacket);
        if (Ffmpeg().avcodec_send_frame(pContext, pPlanar) < 0) return GVC_ERR_INTERNAL;
        if (Ffmpeg().avcodec_receive_packet(pContext, pPacket) < 0) return GVC_ERR_INTERNAL;
        if (pPacket->size <= 0) return GVC_ERR_INTERNAL;
        if (uint64_t(pPacket->size) >= FfmpegUlraBound(nWidth, nHeight) && !DecodesToSource())
            return GVC_ERR_UNCODABLE;
        if (static_cast<uint32_t>(pPacket->size) > frame.dwCapacity) return GVC_ERR_CAPACITY;
        std::memcpy(frame.pData, pPacket->data, static_cast<size_t>(pPacket->size));
        frame.dwLength = static_cast<uint32_t>(pPacket->size);
        return GVC_OK;
    }
};

namespace {

template <class F>
int32_t Guarded(F&& f) noexcept
{
    try {
        return f();
    } catch (const std::bad_alloc&) {
        return GVC_ERR_MEMORY;
    } catch (...) {
        return GVC_ERR_INTERNAL;
    }
}

} // namespace

extern "C" {

GVC_API int32_t GVC_Startup(uint32_t dwVersion)
{
    if (dwVersion != GVC_VERSION) return GVC_ERR_VERSION;
    s_nStartCount.fetch_add(1);
    return GVC_OK;
}

GVC_API int32_t GVC_Cleanup(void)
{
    int32_t n = s_nStartCount.load();
    while (n > 0)
        if (s_nStartCount.compare_exchange_weak(n, n - 1)) return GVC_OK;
    return GVC_ERR_NOT_STARTED;
}

GVC_API int32_t GVC_VideoDecoder_Query(uint32_t dwCodec, const GVC_StreamInfo* pInfo)
{
    if (!IsStarted()) return GVC_ERR_NOT_STARTED;
    GVC_VideoFormat* pFormat = nullptr;
    if (const int32_t n = CheckDecoderInfo(DecoderStream(dwCodec), pInfo, &pFormat)) return n;
    return pFormat->dwPixelFormat == GVC_PIXEL_FORMAT_BGRA ? GVC_OK : GVC_ERR_PIXEL_FORMAT;
}

GVC_API int32_t GVC_VideoDecoder_GetStreamInfo(uint32_t dwCodec, const GVC_CompressedFrame* pFrame,
                                               GVC_StreamInfo* pInfo)
{
    return Guarded([&]() -> int32_t {
        if (!IsStarted()) return GVC_ERR_NOT_STARTED;
        const EStream stream = DecoderStream(dwCodec);
        GVC_VideoFormat* pFormat = nullptr;
        if (const int32_t n = CheckDecoderInfo(stream, pInfo, &pFormat)) return n;
        if (const int32_t n = CheckInputFrame(pFrame)) return n;
        if (stream == EStream::ULRA)
            return SizeInRange(pFormat->nWidth, pFormat->nHeight) ? GVC_OK : GVC_ERR_PICTURE_SIZE;
        // Decoding the frame is the one way to learn its size that holds for
        // every HQ and HQX variant, and it proves the frame usable.
        if (!KwLoadFfmpeg()) return GVC_ERR_INTERNAL;
        GVC_VideoDecoder probe;
        if (const int32_t n = probe.Open(stream, 0, 0)) return n;
        if (const int32_t n = probe.Decode(*pFrame)) return n;
        if (!SizeInRange(probe.pDecoded->width, probe.pDecoded->height))
            return GVC_ERR_PICTURE_SIZE;
        pFormat->nWidth = probe.pDecoded->width;
        pFormat->nHeight = probe.pDecoded->height;
        return GVC_OK;
    });
}

GVC_API int32_t GVC_VideoDecoder_Init(uint32_t dwCodec, const GVC_StreamInfo* pInfo, GVC_VideoDecoder** ppDecoder)
{
    return Guarded([&]() -> int32_t {
        if (!IsStarted()) return GVC_ERR_NOT_STARTED;
        if (!ppDecoder) return GVC_ERR_ARGUMENT;
        *ppDecoder = nullptr;
        const EStream stream = DecoderStream(dwCodec);
        GVC_VideoFormat* pFormat = nullptr;
        if (const int32_t n = CheckDecoderInfo(stream, pInfo, &pFormat)) return n;
        if (pFormat->dwPixelFormat != GVC_PIXEL_FORMAT_BGRA) return GVC_ERR_PIXEL_FORMAT;
        if (!SizeInRange(pFormat->nWidth, pFormat->nHeight)) return GVC_ERR_PICTURE_SIZE;
        if (!KwLoadFfmpeg()) return GVC_ERR_INTERNAL;
        auto* pDecoder = new (std::nothrow) GVC_VideoDecoder;
        if (!pDecoder) return GVC_ERR_MEMORY;
        if (const int32_t n = pDecoder->Open(stream, pFormat->nWidth, pFormat->nHeight)) {
            delete pDecoder;
            return n;
        }
        *ppDecoder = pDecoder;
        return GVC_OK;
    });
}

GVC_API int32_t GVC_VideoDecoder_DecodeFrame(GVC_VideoDecoder* pDecoder, const GVC_CompressedFrame* pFrame,
                                             GVC_Picture* pPicture, GVC_DecodeResult* pResult)
{
    return Guarded([&]() -> int32_t {
        if (!pDecoder || !pResult) return GVC_ERR_ARGUMENT;
        if (RecordSize(pResult) != sizeof(GVC_DecodeResult)) return GVC_ERR_RECORD_SIZE;
        if (const int32_t n = CheckInputFrame(pFrame)) return n;
        if (const int32_t n = CheckPicture(pPicture, pDecoder->nWidth)) return n;
        if (const int32_t n = pDecoder->Decode(*pFrame)) return n;
        if (pDecoder->pDecoded->width != pDecoder->nWidth || pDecoder->pDecoded->height != pDecoder->nHeight)
            return GVC_ERR_SIZE_MISMATCH;
        return pDecoder->WritePicture(*pPicture);
    });
}

GVC_API int32_t GVC_VideoDecoder_Close(GVC_VideoDecoder* pDecoder)
{
    if (!pDecoder) return GVC_ERR_ARGUMENT;
    delete pDecoder;
    return GVC_OK;
}

GVC_API int32_t GVC_VideoEncoder_Query(uint32_t dwCodec, GVC_StreamInfo* pInfo)
{
    if (!IsStarted()) return GVC_ERR_NOT_STARTED;
    GVC_VideoFormat* pFormat = nullptr;
    if (const int32_t n = CheckEncoderInfo(dwCodec, pInfo, &pFormat)) return n;
    pInfo->dwCodec = GVC_CODEC_ULRA;
    return GVC_OK;
}

GVC_API int32_t GVC_VideoEncoder_GetMaxFrameSize(uint32_t dwCodec, const GVC_StreamInfo* pInfo, uint32_t* pdwMax)
{
    if (!IsStarted()) return GVC_ERR_NOT_STARTED;
    if (!pdwMax) return GVC_ERR_ARGUMENT;
    GVC_VideoFormat* pFormat = nullptr;
    if (const int32_t n = CheckEncoderInfo(dwCodec, pInfo, &pFormat)) return n;
    const uint64_t nMax = FfmpegUlraBound(pFormat->nWidth, pFormat->nHeight);
    if (nMax > UINT32_MAX) return GVC_ERR_PICTURE_SIZE;
    *pdwMax = static_cast<uint32_t>(nMax);
    return GVC_OK;
}

GVC_API int32_t GVC_VideoEncoder_Init(uint32_t dwCodec, const GVC_StreamInfo* pInfo, GVC_VideoEncoder** ppEncoder)
{
    return Guarded([&]() -> int32_t {
        if (!IsStarted()) return GVC_ERR_NOT_STARTED;
        if (!ppEncoder) return GVC_ERR_ARGUMENT;
        *ppEncoder = nullptr;
        GVC_VideoFormat* pFormat = nullptr;
        if (const int32_t n = CheckEncoderInfo(dwCodec, pInfo, &pFormat)) return n;
        if (!KwLoadFfmpeg()) return GVC_ERR_INTERNAL;
        auto* pEncoder = new (std::nothrow) GVC_VideoEncoder;
        if (!pEncoder) return GVC_ERR_MEMORY;
        if (const int32_t n = pEncoder->Open(pFormat->nWidth, pFormat->nHeight)) {
            delete pEncoder;
            return n;
        }
        *ppEncoder = pEncoder;
        return GVC_OK;
    });
}

GVC_API int32_t GVC_VideoEncoder_EncodeFrame(GVC_VideoEncoder* pEncoder, const GVC_Picture* pPicture,
                                             const void* pReserved, GVC_CompressedFrame* pFrame)
{
    return Guarded([&]() -> int32_t {
        if (!pEncoder || pReserved || !pFrame) return GVC_ERR_ARGUMENT;
        if (RecordSize(pFrame) != sizeof(GVC_CompressedFrame)) return GVC_ERR_RECORD_SIZE;
        pFrame->dwLength = 0;
        if (!pFrame->pData) return GVC_ERR_ARGUMENT;
        if (const int32_t n = CheckPicture(pPicture, pEncoder->nWidth)) return n;
        return pEncoder->Encode(*pPicture, *pFrame);
    });
}

GVC_API int32_t GVC_VideoEncoder_Close(GVC_VideoEncoder* pEncoder)
{
    if (!pEncoder) return GVC_ERR_ARGUMENT;
    delete pEncoder;
    return GVC_OK;
}

} // extern "C"
