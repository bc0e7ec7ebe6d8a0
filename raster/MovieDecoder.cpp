/*
 * Decodes a movie's picture by frame number and its sound by sample number through FFmpeg. Open
 * and OpenAudio build separate demuxers and decoders, so seeks in one do not disturb the other;
 * Open closes both first, so OpenAudio has to come after it. A picture request seeks if it does
 * not follow the last one, decodes forward to the wanted frame, converts it into the caller's
 * memory and releases it. A sound request copies from the decoded block it holds and fetches
 * further blocks until the range is covered.
 */
#include "raster/MovieDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/Ffmpeg.h"

namespace {

// The next decoded frame of stream nStream into pFrame, reading and
// sending packets as the decoder asks; false once the decoder has given
// its last frame (bDrained) or a call failed.
bool ReceiveFrame(AVFormatContext* pFormat, AVCodecContext* pCodec, AVPacket* pPacket, AVFrame* pFrame, int nStream,
                  bool& bDrained)
{
    for (;;) {
        // The decoder is asked first because one packet can give several frames, and it is sure to
        // take new input once it has answered EAGAIN.
        int r = Ffmpeg().avcodec_receive_frame(pCodec, pFrame);
        if (r == 0) return true;
        if (r != AVERROR(EAGAIN) || bDrained) {
            bDrained = true;
            return false;
        }
        r = Ffmpeg().av_read_frame(pFormat, pPacket);
        if (r < 0) {
            // An empty packet starts the draining: the decoder still gives the frames it held
            // back, and the loop goes on to collect them.
            Ffmpeg().avcodec_send_packet(pCodec, nullptr);
            bDrained = true;
            continue;
        }
        // Packets of other streams are dropped here, but they need the unref below as well,
        // because av_read_frame hands over a reference on success.
        if (pPacket->stream_index == nStream) Ffmpeg().avcodec_send_packet(pCodec, pPacket);
        Ffmpeg().av_packet_unref(pPacket);
    }
}

// What the picture and the sound reader share: one stream of one file
// and its decoder.
struct CStreamDecoder {
    AVFormatContext* pFormat = nullptr;
    AVCodecContext* pCodec = nullptr;
    AVFrame* pFrame = nullptr;
    AVPacket* pPacket = nullptr;
    int nStream = -1;
    AVRational timeBase {0, 1};
    // Where the stream's timestamps begin. Seeks add it and index calculations subtract it, so
    // frame 0 and sample 0 mean the start of the stream even when its timestamps do not begin at
    // 0.
    int64_t nStart = 0;
    bool bDrained = false; // the end was sent; only a seek makes it decode again

    CStreamDecoder() = default;
    CStreamDecoder(const CStreamDecoder&) = delete;
    CStreamDecoder& operator=(const CStreamDecoder&) = delete;
    ~CStreamDecoder()
    {
        Ffmpeg().av_packet_free(&pPacket);
        Ffmpeg().av_frame_free(&pFrame);
        Ffmpeg().avcodec_free_context(&pCodec);
        Ffmpeg().avformat_close_input(&pFormat);
    }

    // To the key frame at or before ts (the stream's start when the
    // container cannot seek there).
    bool SeekTo(int64_t ts)
    {
        if (Ffmpeg().av_seek_frame(pFormat, nStream, ts, AVSEEK_FLAG_BACKWARD) < 0 &&
            Ffmpeg().av_seek_frame(pFormat, nStream, nStart, AVSEEK_FLAG_BACKWARD) < 0)
            return false;
        // Frames the decoder still holds belong to the old position and must not come out after
        // the jump. The flush also ends a drain, so packets are accepted again.
        Ffmpeg().avcodec_flush_buffers(pCodec);
        bDrained = false;
        return true;
    }

    bool Receive() { return ReceiveFrame(pFormat, pCodec, pPacket, pFrame, nStream, bDrained); }
};

} // namespace

// The picture side. After DecodeTo succeeds, pFrame holds the wanted picture until the caller
// releases it; Scale, Convert, ConvertYuv and HasAlpha read it there and must be called in
// between.
struct CMovieDecoder::CImpl : CStreamDecoder {
    SwsContext* pSws = nullptr;
    int nWidth = 0, nHeight = 0, nFrames = 0;
    AVRational rate{0, 1};
    CMovieDecoder::EFieldOrder eFieldOrder = CMovieDecoder::kProgressive;
    int nNext = -1;       // the frame the decoder gives next without a seek; -1: unknown

    ~CImpl() { Ffmpeg().sws_freeContext(pSws); }

    int FrameIndex(const AVFrame* pFrm) const
    {
        const int64_t ts = pFrm->best_effort_timestamp;
        if (ts == AV_NOPTS_VALUE) return nNext < 0 ? 0 : nNext;
        // Ticks become seconds, then frames, rounded so that inexact timestamps land on a whole
        // frame. With a time base of 1/90000 and 30000/1001 frames a second, 3003 ticks past
        // nStart give frame 1.
        const double d = double(ts - nStart) * av_q2d(timeBase) * av_q2d(rate);
        return int(std::llround(d));
    }

    bool Seek(int nFrame)
    {
        if (!SeekTo(nStart + Ffmpeg().av_rescale_q(nFrame, av_inv_q(rate), timeBase))) return false;
        nNext = -1;
        return true;
    }

    // Decodes forward to the first frame at or after nFrame.
    bool DecodeTo(int nFrame)
    {
        while (Receive()) {
            const int nIndex = FrameIndex(pFrame);
            nNext = nIndex + 1;
            // Accepts a later frame where nFrame itself is missing from the stream, so a gap
            // yields the next picture and not a failure.
            if (nIndex >= nFrame) return true;
            Ffmpeg().av_frame_unref(pFrame);
        }
        return false;
    }

    bool HasAlpha() const
    {
        const AVPixFmtDescriptor* pDesc = Ffmpeg().av_pix_fmt_desc_get(static_cast<AVPixelFormat>(pFrame->format));
        return pDesc && (pDesc->flags & AV_PIX_FMT_FLAG_ALPHA);
    }

    bool Scale(AVPixelFormat eTarget, uint8_t* const* ppPlanes, const int* pStrides)
    {
        // The caller's planes are laid out for the size found by Open. A stream that changes size
        // midway is refused, since a smaller frame would be read past its end.
        if (pFrame->width != nWidth || pFrame->height != nHeight) return false;
        const auto fmt = static_cast<AVPixelFormat>(pFrame->format);
        pSws = Ffmpeg().sws_getCachedContext(pSws, nWidth, nHeight, fmt, nWidth, nHeight, eTarget, SWS_POINT, nullptr,
                                             nullptr, nullptr);
        if (!pSws) return false;
        return Ffmpeg().sws_scale(pSws, pFrame->data, pFrame->linesize, 0, nHeight, ppPlanes, pStrides) == nHeight;
    }

    // pDst must hold nWidth * nHeight * 4 bytes, rows without padding. For a format without alpha,
    // byte 3 of each pixel is set to opaque.
    bool Convert(uint8_t* pDst)
    {
        uint8_t* planes[4] = {pDst, nullptr, nullptr, nullptr};
        const int strides[4] = {nWidth * 4, 0, 0, 0};
        if (!Scale(AV_PIX_FMT_BGRA, planes, strides)) return false;
        if (!HasAlpha()) {
            const size_t cb = size_t(nWidth) * size_t(nHeight) * 4;
            for (size_t i = 3; i < cb; i += 4) pDst[i] = 0xFF;
        }
        return true;
    }

    bool ConvertYuv(const CMovieDecoder::CYuvPlanes& yuv)
    {
        const bool bAlpha = HasAlpha();
        if (bAlpha && !yuv.p[3]) return false;
        uint8_t* planes[4];
        int strides[4];
        for (int i = 0; i < 4; ++i) {
            planes[i] = reinterpret_cast<uint8_t*>(yuv.p[i]);
            // nStride counts 16-bit samples while swscale wants bytes: a stride of 1920 becomes
            // 3840.
            strides[i] = yuv.nStride[i] * 2;
        }
        if (!Scale(bAlpha ? AV_PIX_FMT_YUVA422P10LE : AV_PIX_FMT_YUV422P10LE, planes, strides)) return false;
        // An alpha plane supplied for a picture without alpha is filled with 1023, the largest
        // 10-bit value, so that it reads as opaque.
        if (!bAlpha && yuv.p[3])
            for (int y = 0; y < nHeight; ++y) std::fill_n(yuv.p[3] + size_t(y) * size_t(yuv.nStride[3]), nWidth, 1023);
        return true;
    }

    bool Decode(int nFrame)
    {
        // An nFrames of 0 means the length is unknown; then there is no upper check, and a frame
        // past the end fails in DecodeTo.
        if (nFrame < 0 || (nFrames > 0 && nFrame >= nFrames)) return false;
        // Frames asked for in order need no seek. After the end was sent one is needed even for
        // the next frame in order, since bDrained stops further packets from being read.
        if ((nFrame != nNext || bDrained) && !Seek(nFrame)) return false;
        if (!DecodeTo(nFrame)) {
            // The position is no longer known, and -1 makes the next request seek.
            nNext = -1;
            return false;
        }
        return true;
    }
};

// The sound: decoded packets converted to 32-bit interleaved samples at
// the file's rate and channel count, kept one decoded frame at a time so
// that reads in order cost no seek.
struct CMovieDecoder::CAudio : CStreamDecoder {
    SwrContext* pSwr = nullptr;
    int nRate = 0, nChannels = 0;
    int64_t nSamples = 0;
    std::vector<int32_t> held; // interleaved, nChannels a sample
    int64_t nHeldStart = 0;    // sample index of held's first sample
    int64_t nNext = 0;         // sample the next decoded frame is expected to start at

    ~CAudio() { Ffmpeg().swr_free(&pSwr); }

    int64_t HeldEnd() const { return nHeldStart + int64_t(held.size() / size_t(nChannels)); }

    bool Seek(int64_t nSample)
    {
        if (!SeekTo(nStart + Ffmpeg().av_rescale_q(nSample, AVRational {1, nRate}, timeBase))) return false;
        held.clear();
        nHeldStart = nNext = 0;
        return true;
    }

    // The next decoded frame into held; false at the end or on a failure.
    bool NextFrame()
    {
        if (!Receive()) return false;
        const int n = pFrame->nb_samples;
        // The converter is set up for one rate and channel count, so a frame with others counts as
        // a failure. Rates are equal on both sides, so n samples in must also give n out.
        bool bOk = n > 0 && pFrame->ch_layout.nb_channels == nChannels && pFrame->sample_rate == nRate;
        if (bOk) {
            held.resize(size_t(n) * size_t(nChannels));
            uint8_t* out[1] = {reinterpret_cast<uint8_t*>(held.data())};
            bOk = Ffmpeg().swr_convert(pSwr, out, n, const_cast<const uint8_t**>(pFrame->extended_data), n) == n;
        }
        // The timestamp has to be read before the unref below clears it. 2880 ticks of 1/90000
        // past nStart are sample 1536 at 48000 a second; without a timestamp the block is taken to
        // follow the last one.
        const int64_t pts = pFrame->best_effort_timestamp;
        nHeldStart = pts == AV_NOPTS_VALUE ? nNext : Ffmpeg().av_rescale_q(pts - nStart, timeBase, AVRational {1, nRate});
        Ffmpeg().av_frame_unref(pFrame);
        if (!bOk) {
            held.clear();
            return false;
        }
        nNext = HeldEnd();
        return true;
    }
};

CMovieDecoder::CMovieDecoder() = default;
CMovieDecoder::~CMovieDecoder() = default;

void CMovieDecoder::Close()
{
    m_p.reset();
    m_pAudio.reset();
}
bool CMovieDecoder::IsOpen() const { return m_p != nullptr; }
int CMovieDecoder::GetWidth() const { return m_p ? m_p->nWidth : 0; }
int CMovieDecoder::GetHeight() const { return m_p ? m_p->nHeight : 0; }
int CMovieDecoder::GetFrameCount() const { return m_p ? m_p->nFrames : 0; }
double CMovieDecoder::GetFrameRate() const { return m_p ? av_q2d(m_p->rate) : 0; }
void CMovieDecoder::GetFrameRate(int* pNumerator, int* pDenominator) const
{
    if (pNumerator) *pNumerator = m_p ? m_p->rate.num : 0;
    if (pDenominator) *pDenominator = m_p ? m_p->rate.den : 1;
}
CMovieDecoder::EFieldOrder CMovieDecoder::GetFieldOrder() const { return m_p ? m_p->eFieldOrder : kProgressive; }
bool CMovieDecoder::HasAlpha() const
{
    if (!m_p) return false;
    const AVPixFmtDescriptor* pDesc = Ffmpeg().av_pix_fmt_desc_get(m_p->pCodec->pix_fmt);
    return pDesc && (pDesc->flags & AV_PIX_FMT_FLAG_ALPHA);
}
bool CMovieDecoder::HasAudio() const { return m_pAudio != nullptr; }
int CMovieDecoder::GetSampleRate() const { return m_pAudio ? m_pAudio->nRate : 0; }
int CMovieDecoder::GetChannelCount() const { return m_pAudio ? m_pAudio->nChannels : 0; }
int64_t CMovieDecoder::GetSampleCount() const { return m_pAudio ? m_pAudio->nSamples : 0; }

bool CMovieDecoder::Open(const char* pszPath)
{
    Close();
    if (!KwLoadFfmpeg()) return false;
    Ffmpeg().av_log_set_level(AV_LOG_QUIET);
    // Held in a local until everything has succeeded: an early return frees what was opened so far
    // and leaves the movie closed.
    auto p = std::make_unique<CImpl>();
    if (Ffmpeg().avformat_open_input(&p->pFormat, pszPath, nullptr, nullptr) < 0) return false;
    // The probe decodes frames of the sizes the headers claim: a larger
    // picture than the host serves is refused before it is allocated.
    std::vector<AVDictionary*> probeOptions(p->pFormat->nb_streams, nullptr);
    for (AVDictionary*& pOptions : probeOptions)
        Ffmpeg().av_dict_set_int(&pOptions, "max_pixels", kMaxPixels, 0);
    const int nProbe = Ffmpeg().avformat_find_stream_info(p->pFormat, probeOptions.data());
    for (AVDictionary*& pOptions : probeOptions) Ffmpeg().av_dict_free(&pOptions);
    if (nProbe < 0) return false;
    const AVCodec* pDecoder = nullptr;
    p->nStream = Ffmpeg().av_find_best_stream(p->pFormat, AVMEDIA_TYPE_VIDEO, -1, -1, &pDecoder, 0);
    if (p->nStream < 0 || !pDecoder) return false;
    AVStream* pSt = p->pFormat->streams[p->nStream];
    const AVCodecParameters* pPar = pSt->codecpar;
    if (!IsDecodableSize(pPar->width, pPar->height)) return false;
    p->pCodec = Ffmpeg().avcodec_alloc_context3(pDecoder);
    if (!p->pCodec || Ffmpeg().avcodec_parameters_to_context(p->pCodec, pPar) < 0) return false;
    p->pCodec->max_pixels = kMaxPixels;
    // Frame threads would hold frames back until several packets are in,
    // which costs a fetch of one frame after a seek; slices delay nothing.
    p->pCodec->thread_count = 0;
    p->pCodec->thread_type = FF_THREAD_SLICE;
    if (Ffmpeg().avcodec_open2(p->pCodec, pDecoder, nullptr) < 0) return false;
    p->pFrame = Ffmpeg().av_frame_alloc();
    p->pPacket = Ffmpeg().av_packet_alloc();
    if (!p->pFrame || !p->pPacket) return false;

    p->nWidth = pPar->width;
    p->nHeight = pPar->height;
    p->timeBase = pSt->time_base;
    p->nStart = pSt->start_time == AV_NOPTS_VALUE ? 0 : pSt->start_time;
    // The base rate holds for a constant-rate movie; the average, taken
    // over the container's duration, can miss the last frame's length.
    p->rate = pSt->r_frame_rate.num > 0 && pSt->r_frame_rate.den > 0 ? pSt->r_frame_rate : pSt->avg_frame_rate;
    if (p->rate.num <= 0 || p->rate.den <= 0 || p->timeBase.num <= 0 || p->timeBase.den <= 0) return false;
    // The count comes from the stream's own number, then its duration, then the file's. 900000
    // ticks of 1/90000 at 25 frames a second are 250 frames. When none is known, or the count does
    // not fit an int, nFrames becomes 0.
    int64_t nFrames = pSt->nb_frames;
    if (nFrames <= 0 && pSt->duration != AV_NOPTS_VALUE)
        nFrames = std::llround(double(pSt->duration) * av_q2d(p->timeBase) * av_q2d(p->rate));
    if (nFrames <= 0 && p->pFormat->duration != AV_NOPTS_VALUE)
        nFrames = std::llround(double(p->pFormat->duration) / AV_TIME_BASE * av_q2d(p->rate));
    p->nFrames = nFrames > 0 && nFrames <= 0x7FFFFFFF ? int(nFrames) : 0;
    // Coded order names the field the picture starts with; the display
    // order is what the board's first field takes.
    switch (pPar->field_order) {
    case AV_FIELD_TT:
    case AV_FIELD_TB: p->eFieldOrder = kTopFirst; break;
    case AV_FIELD_BB:
    case AV_FIELD_BT: p->eFieldOrder = kBottomFirst; break;
    default: p->eFieldOrder = kProgressive; break;
    }
    // The decoder stands at the beginning, so a first request for frame 0 is served without a
    // seek.
    p->nNext = 0;
    m_p = std::move(p);
    return true;
}

bool CMovieDecoder::OpenAudio(const char* pszPath)
{
    m_pAudio.reset();
    if (!KwLoadFfmpeg()) return false;
    Ffmpeg().av_log_set_level(AV_LOG_QUIET);
    auto p = std::make_unique<CAudio>();
    if (Ffmpeg().avformat_open_input(&p->pFormat, pszPath, nullptr, nullptr) < 0) return false;
    if (Ffmpeg().avformat_find_stream_info(p->pFormat, nullptr) < 0) return false;
    const AVCodec* pDecoder = nullptr;
    p->nStream = Ffmpeg().av_find_best_stream(p->pFormat, AVMEDIA_TYPE_AUDIO, -1, -1, &pDecoder, 0);
    if (p->nStream < 0 || !pDecoder) return false;
    AVStream* pSt = p->pFormat->streams[p->nStream];
    const AVCodecParameters* pPar = pSt->codecpar;
    p->nRate = pPar->sample_rate;
    p->nChannels = pPar->ch_layout.nb_channels;
    if (p->nRate < 1 || p->nRate > kMaxSampleRate || p->nChannels < 1 || p->nChannels > kMaxChannels) return false;
    p->timeBase = pSt->time_base;
    if (p->timeBase.num <= 0 || p->timeBase.den <= 0) return false;
    p->pCodec = Ffmpeg().avcodec_alloc_context3(pDecoder);
    if (!p->pCodec || Ffmpeg().avcodec_parameters_to_context(p->pCodec, pPar) < 0) return false;
    if (Ffmpeg().avcodec_open2(p->pCodec, pDecoder, nullptr) < 0) return false;
    // Opening the decoder may change the values taken from the container. Buffer sizes and sample
    // positions are worked out from nRate and nChannels, so a difference is refused.
    if (p->pCodec->ch_layout.nb_channels != p->nChannels || p->pCodec->sample_rate != p->nRate) return false;
    if (Ffmpeg().swr_alloc_set_opts2(&p->pSwr, &p->pCodec->ch_layout, AV_SAMPLE_FMT_S32, p->nRate,
                                     &p->pCodec->ch_layout, p->pCodec->sample_fmt, p->nRate, 0, nullptr) < 0 ||
        Ffmpeg().swr_init(p->pSwr) < 0)
        return false;
    p->pFrame = Ffmpeg().av_frame_alloc();
    p->pPacket = Ffmpeg().av_packet_alloc();
    if (!p->pFrame || !p->pPacket) return false;
    p->nStart = pSt->start_time == AV_NOPTS_VALUE ? 0 : pSt->start_time;
    // Taken from the stream's duration or, failing that, the file's, which is in microseconds:
    // 2500000 at 48000 samples a second is 120000. It stays 0 when neither is known.
    int64_t nSamples = 0;
    if (pSt->duration != AV_NOPTS_VALUE && pSt->duration > 0)
        nSamples = Ffmpeg().av_rescale_q(pSt->duration, p->timeBase, AVRational {1, p->nRate});
    else if (p->pFormat->duration != AV_NOPTS_VALUE && p->pFormat->duration > 0)
        nSamples = Ffmpeg().av_rescale_q(p->pFormat->duration, AVRational {1, AV_TIME_BASE}, AVRational {1, p->nRate});
    p->nSamples = std::max<int64_t>(nSamples, 0);
    m_pAudio = std::move(p);
    return true;
}

bool CMovieDecoder::DecodeFrame(int nFrame, uint8_t* pDst)
{
    if (!m_p || !m_p->Decode(nFrame)) return false;
    const bool bOk = m_p->Convert(pDst);
    Ffmpeg().av_frame_unref(m_p->pFrame);
    return bOk;
}

bool CMovieDecoder::DecodeFrameYuv(int nFrame, const CYuvPlanes& planes)
{
    if (!m_p || !m_p->Decode(nFrame)) return false;
    const bool bOk = m_p->ConvertYuv(planes);
    Ffmpeg().av_frame_unref(m_p->pFrame);
    return bOk;
}

bool CMovieDecoder::DecodeFrameYuv(int nFrame, std::vector<uint16_t>& storage, CYuvPlanes* pPlanes)
{
    if (!m_p || !pPlanes || !m_p->Decode(nFrame)) return false;
    const size_t w = size_t(m_p->nWidth), h = size_t(m_p->nHeight), cw = (w + 1) / 2;
    const bool bAlpha = m_p->HasAlpha();
    // The planes lie one after another, with the chroma width rounded up. For 5 by 2 pixels cw is
    // 3, the planes start at 0, 10, 16 and 22, and the total is 22 samples, or 32 with alpha. The
    // pointers in pPlanes hold until storage is next resized.
    storage.resize(w * h + 2 * cw * h + (bAlpha ? w * h : 0));
    CYuvPlanes& yuv = *pPlanes;
    yuv.p[0] = storage.data();
    yuv.p[1] = yuv.p[0] + w * h;
    yuv.p[2] = yuv.p[1] + cw * h;
    yuv.p[3] = bAlpha ? yuv.p[2] + cw * h : nullptr;
    yuv.nStride[0] = yuv.nStride[3] = int(w);
    yuv.nStride[1] = yuv.nStride[2] = int(cw);
    const bool bOk = m_p->ConvertYuv(yuv);
    Ffmpeg().av_frame_unref(m_p->pFrame);
    return bOk;
}

// pDst receives nSamples stereo pairs, so it must hold nSamples * 2 values whatever the file's
// channel count.
bool CMovieDecoder::DecodeAudio(int64_t nStart, uint32_t nSamples, int32_t* pDst)
{
    if (!m_pAudio || nStart < 0) return false;
    CAudio& a = *m_pAudio;
    const int64_t nEnd = nStart + nSamples;
    // Held sound before the start, or a start beyond the next frame's,
    // is reached by a seek; reads in order decode forward.
    if (nStart < a.nHeldStart || (nStart > a.nNext && !a.bDrained)) {
        if (!a.Seek(nStart)) return false;
    }
    // Silence goes in first, so gaps between blocks and samples past the end of the stream stay 0.
    std::fill_n(pDst, size_t(nSamples) * 2, 0);
    int64_t nDone = nStart;
    for (;;) {
        // With blocks of 1024, a request for 100 samples from 1000 copies 1000 to 1023 out of the
        // first block, sets nDone to 1024 and takes 1024 to 1099 from the next one.
        const int64_t nFrom = std::max(nDone, a.nHeldStart), nTo = std::min(nEnd, a.HeldEnd());
        for (int64_t i = nFrom; i < nTo; ++i) {
            const int32_t* pIn = a.held.data() + size_t(i - a.nHeldStart) * size_t(a.nChannels);
            int32_t* pOut = pDst + size_t(i - nStart) * 2;
            pOut[0] = pIn[0];
            // Mono goes to both outputs; with more than two channels the first two are kept.
            pOut[1] = pIn[a.nChannels > 1 ? 1 : 0];
        }
        if (nTo > nDone) nDone = nTo;
        if (nDone >= nEnd || a.HeldEnd() >= nEnd) return true;
        // At the end of the stream bDrained is set and the rest of the request counts as silence;
        // a block that cannot be converted before then fails the call.
        if (!a.NextFrame()) return a.bDrained;
        if (a.nHeldStart >= nEnd) return true;
    }
}
