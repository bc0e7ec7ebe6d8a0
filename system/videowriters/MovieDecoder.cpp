/*
 * Fetches single frames of a movie by number, mixing forward decoding with seeks. Open builds a
 * separate state and hands it over only when every step has succeeded, so a failed Open leaves the
 * decoder closed. DecodeFrame seeks unless the wanted frame is the next one due, DecodeTo runs the
 * decoder up to it, and Convert writes the pixels. These steps share the next frame's number and
 * the drained flag, which decide whether a seek is needed.
 */
#include "system/videowriters/MovieDecoder.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/Ffmpeg.h"

struct CMovieDecoder::CImpl {
    AVFormatContext* pFormat = nullptr;
    AVCodecContext* pCodec = nullptr;
    AVFrame* pFrame = nullptr;
    AVPacket* pPacket = nullptr;
    SwsContext* pSws = nullptr;
    int nStream = -1;
    int nWidth = 0, nHeight = 0, nFrames = 0;
    AVRational rate{0, 1};
    AVRational timeBase{0, 1};
    int64_t nStart = 0;
    int nNext = -1;       // the frame the decoder gives next without a seek; -1: unknown
    bool bDrained = false; // the end was sent; only a seek makes it decode again

    // Open may drop the state after any step; these functions accept pointers that are still null.
    ~CImpl()
    {
        Ffmpeg().sws_freeContext(pSws);
        Ffmpeg().av_packet_free(&pPacket);
        Ffmpeg().av_frame_free(&pFrame);
        Ffmpeg().avcodec_free_context(&pCodec);
        Ffmpeg().avformat_close_input(&pFormat);
    }

    // Turns a time stamp into a frame number. With a time base of 1/1000 and 30 frames a second,
    // frame 1 is stamped 33, which gives 0.99 and rounds to 1; truncation would give 0. A frame
    // without a stamp takes the expected number, or 0 when none is known.
    int FrameIndex(const AVFrame* pFrm) const
    {
        const int64_t ts = pFrm->best_effort_timestamp;
        if (ts == AV_NOPTS_VALUE) return nNext < 0 ? 0 : nNext;
        const double d = double(ts - nStart) * av_q2d(timeBase) * av_q2d(rate);
        return int(std::llround(d));
    }

    bool Seek(int nFrame)
    {
        // The frame number is converted from frame lengths to stream ticks: at 25 frames a second
        // and a time base of 1/12800, frame 50 is 25600 ticks after the start.
        const int64_t ts = nStart + Ffmpeg().av_rescale_q(nFrame, av_inv_q(rate), timeBase);
        // Lands on a key frame at or before the target; if that is refused, the stream's start is
        // tried, from where decoding forward can still reach the frame.
        if (Ffmpeg().av_seek_frame(pFormat, nStream, ts, AVSEEK_FLAG_BACKWARD) < 0 &&
            Ffmpeg().av_seek_frame(pFormat, nStream, nStart, AVSEEK_FLAG_BACKWARD) < 0)
            return false;
        // Drops the pictures and references of the old position, and lets a decoder that was sent
        // the end accept packets again.
        Ffmpeg().avcodec_flush_buffers(pCodec);
        bDrained = false;
        // The key frame's number is not known until it has been decoded.
        nNext = -1;
        return true;
    }

    // Decodes forward to the first frame at or after nFrame.
    bool DecodeTo(int nFrame)
    {
        for (;;) {
            int r = Ffmpeg().avcodec_receive_frame(pCodec, pFrame);
            if (r == 0) {
                const int nIndex = FrameIndex(pFrame);
                nNext = nIndex + 1;
                // A later frame is accepted too, so a gap in the time stamps gives the next
                // picture instead of running to the end.
                if (nIndex >= nFrame) return true;
                Ffmpeg().av_frame_unref(pFrame);
                continue;
            }
            // Only EAGAIN before the end calls for another packet. Any other result stops here,
            // and the flag makes the next DecodeFrame seek first.
            if (r != AVERROR(EAGAIN) || bDrained) {
                bDrained = true;
                return false;
            }
            r = Ffmpeg().av_read_frame(pFormat, pPacket);
            if (r < 0) {
                // The empty packet makes the decoder give out the frames it held back for
                // reordering; the loop goes on to collect them.
                Ffmpeg().avcodec_send_packet(pCodec, nullptr);
                bDrained = true;
                continue;
            }
            if (pPacket->stream_index == nStream) Ffmpeg().avcodec_send_packet(pCodec, pPacket);
            Ffmpeg().av_packet_unref(pPacket);
        }
    }

    bool Convert(uint8_t* pDst)
    {
        // The picture size can change within a stream, while the caller's buffer fits the size
        // found at opening, so such a frame is refused before anything is written.
        if (pFrame->width != nWidth || pFrame->height != nHeight) return false;
        const auto fmt = static_cast<AVPixelFormat>(pFrame->format);
        // The scaler is kept between frames and rebuilt only when the pixel format changes.
        pSws = Ffmpeg().sws_getCachedContext(pSws, nWidth, nHeight, fmt, nWidth, nHeight, AV_PIX_FMT_BGRA, SWS_POINT,
                                             nullptr, nullptr, nullptr);
        if (!pSws) return false;
        uint8_t* planes[4] = {pDst, nullptr, nullptr, nullptr};
        int strides[4] = {nWidth * 4, 0, 0, 0};
        if (Ffmpeg().sws_scale(pSws, pFrame->data, pFrame->linesize, 0, nHeight, planes, strides) != nHeight)
            return false;
        const AVPixFmtDescriptor* pDesc = Ffmpeg().av_pix_fmt_desc_get(fmt);
        if (!pDesc || !(pDesc->flags & AV_PIX_FMT_FLAG_ALPHA)) {
            const size_t cb = size_t(nWidth) * size_t(nHeight) * 4;
            // The fourth byte of each pixel, at 3, 7, 11 and so on, is made opaque.
            for (size_t i = 3; i < cb; i += 4) pDst[i] = 0xFF;
        }
        return true;
    }
};

CMovieDecoder::CMovieDecoder() = default;
CMovieDecoder::~CMovieDecoder() = default;

void CMovieDecoder::Close() { m_p.reset(); }
bool CMovieDecoder::IsOpen() const { return m_p != nullptr; }
int CMovieDecoder::GetWidth() const { return m_p ? m_p->nWidth : 0; }
int CMovieDecoder::GetHeight() const { return m_p ? m_p->nHeight : 0; }
int CMovieDecoder::GetFrameCount() const { return m_p ? m_p->nFrames : 0; }
double CMovieDecoder::GetFrameRate() const { return m_p ? av_q2d(m_p->rate) : 0; }

bool CMovieDecoder::Open(const char* pszPath)
{
    Close();
    if (!KwLoadFfmpeg()) return false;
    Ffmpeg().av_log_set_level(AV_LOG_QUIET);
    auto p = std::make_unique<CImpl>();
    if (Ffmpeg().avformat_open_input(&p->pFormat, pszPath, nullptr, nullptr) < 0) return false;
    // The probe decodes frames of the sizes the headers claim: a larger
    // picture than the host serves is refused before it is allocated.
    std::vector<AVDictionary*> probeOptions(p->pFormat->nb_streams, nullptr);
    for (AVDictionary*& pOptions : probeOptions)
        Ffmpeg().av_dict_set_int(&pOptions, "max_pixels", qthost::kMaxPixels, 0);
    const int nProbe = Ffmpeg().avformat_find_stream_info(p->pFormat, probeOptions.data());
    // FFmpeg leaves the options it did not use in these dictionaries, so they are freed before the
    // result is tested.
    for (AVDictionary*& pOptions : probeOptions) Ffmpeg().av_dict_free(&pOptions);
    if (nProbe < 0) return false;
    const AVCodec* pDecoder = nullptr;
    p->nStream = Ffmpeg().av_find_best_stream(p->pFormat, AVMEDIA_TYPE_VIDEO, -1, -1, &pDecoder, 0);
    if (p->nStream < 0 || !pDecoder) return false;
    AVStream* pSt = p->pFormat->streams[p->nStream];
    const AVCodecParameters* pPar = pSt->codecpar;
    if (!qthost::IsServedSize(pPar->width, pPar->height)) return false;
    p->pCodec = Ffmpeg().avcodec_alloc_context3(pDecoder);
    if (!p->pCodec || Ffmpeg().avcodec_parameters_to_context(p->pCodec, pPar) < 0) return false;
    // The limit is set on the decoder as well, because the coded data can announce a larger size
    // than the headers did.
    p->pCodec->max_pixels = qthost::kMaxPixels;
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
    // Streams need not begin at 0; seeks add this start and frame numbers subtract it.
    p->nStart = pSt->start_time == AV_NOPTS_VALUE ? 0 : pSt->start_time;
    // The base rate holds for a constant-rate movie; the average, taken
    // over the container's duration, can miss the last frame's length.
    p->rate = pSt->r_frame_rate.num > 0 && pSt->r_frame_rate.den > 0 ? pSt->r_frame_rate : pSt->avg_frame_rate;
    if (p->rate.num <= 0 || p->rate.den <= 0 || p->timeBase.num <= 0 || p->timeBase.den <= 0) return false;
    // The count comes from the container, else from the stream's duration, else from the whole
    // file's. A duration of 128000 ticks of 1/12800 second at 25 frames a second gives 250.
    int64_t nFrames = pSt->nb_frames;
    if (nFrames <= 0 && pSt->duration != AV_NOPTS_VALUE)
        nFrames = std::llround(double(pSt->duration) * av_q2d(p->timeBase) * av_q2d(p->rate));
    if (nFrames <= 0 && p->pFormat->duration != AV_NOPTS_VALUE)
        nFrames = std::llround(double(p->pFormat->duration) / AV_TIME_BASE * av_q2d(p->rate));
    // 0 stands for an unknown count, and DecodeFrame then sets no upper limit.
    p->nFrames = nFrames > 0 && nFrames <= 0x7FFFFFFF ? int(nFrames) : 0;
    // The file stands at its beginning, so frame 0 needs no seek.
    p->nNext = 0;
    m_p = std::move(p);
    return true;
}

bool CMovieDecoder::DecodeFrame(int nFrame, uint8_t* pDst)
{
    if (!m_p || nFrame < 0 || (m_p->nFrames > 0 && nFrame >= m_p->nFrames)) return false;
    // After frame 10, frame 11 is decoded straight on, while 10 or 12 needs a seek.
    if ((nFrame != m_p->nNext || m_p->bDrained) && !m_p->Seek(nFrame)) return false;
    if (!m_p->DecodeTo(nFrame)) {
        // No valid request equals -1, so the next call is sure to seek.
        m_p->nNext = -1;
        return false;
    }
    const bool bOk = m_p->Convert(pDst);
    Ffmpeg().av_frame_unref(m_p->pFrame);
    return bOk;
}
