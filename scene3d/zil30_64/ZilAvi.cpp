// AVI movies through FFmpeg, as the platform's AVI reader served them: the
// file's first stream of any kind, its rate and scale (the inverted time
// base, which the AVI demuxer takes from the stream header), and one frame
// decoded exactly (a seek to the key frame before it, decoding forward)
// and handed on as the bottom-up 24-bit bitmap that reader gave. Only the
// AVI demuxer is used, over the file opened through CFile: no probing of
// other formats and no other files or protocols reached from the data.
// A frame larger than the file could plausibly code, or than an image
// holds, is refused before its decoder is opened. Everything opened is
// released on every path.
#include "scene3d/zil30_64/ZilReaders.h"

#include "platform/CodePage.h"
#include "platform/Ffmpeg.h"
#include "platform/File.h"

#include <cstring>

namespace zil {

namespace {

constexpr int kIoBuffer = 1 << 16;
// A picture of more pixels than this (8192 x 8192) is not a texture frame.
constexpr int64_t kMaxFramePixels = int64_t{1} << 26;
// The most pixels one byte of a movie file is taken to code (a key frame
// of a flat picture): a header claiming more is refused.
constexpr uint64_t kPixelsPerByte = 65536;

class CAviFile {
public:
    CAviFile() = default;
    CAviFile(const CAviFile&) = delete;
    CAviFile& operator=(const CAviFile&) = delete;
    ~CAviFile()
    {
        if (!m_pFfmpeg) return;
        const CFfmpeg& f = *m_pFfmpeg;
        if (m_pSws) f.sws_freeContext(m_pSws);
        if (m_pPacket) f.av_packet_free(&m_pPacket);
        if (m_pFrame) f.av_frame_free(&m_pFrame);
        if (m_pCodec) f.avcodec_free_context(&m_pCodec);
        if (m_pFormat) f.avformat_close_input(&m_pFormat);
        if (m_pIo) {
            f.av_freep(&m_pIo->buffer);
            f.avio_context_free(&m_pIo);
        }
    }

    bool Open(const char* pszPath);
    // Opens the first stream's decoder; false for a stream without frames.
    bool OpenFrames();
    AVStream* Stream() const { return m_pFormat->streams[0]; }
    float Rate() const
    {
        const AVRational tb = Stream()->time_base;
        return tb.num == 0 ? static_cast<float>(tb.den) : static_cast<float>(tb.den) / static_cast<float>(tb.num);
    }
    int64_t Length() const
    {
        const AVStream* p = Stream();
        if (p->nb_frames > 0) return p->nb_frames;
        return p->duration != AV_NOPTS_VALUE && p->duration > 0 ? p->duration : 0;
    }
    int64_t Start() const { return Stream()->start_time == AV_NOPTS_VALUE ? 0 : Stream()->start_time; }
    bool DecodeFrame(int64_t nPts);
    bool FrameToDib(Bytes& dib);

private:
    static int ReadPacket(void* pOpaque, uint8_t* pBuf, int cb)
    {
        try {
            const UINT n = static_cast<CAviFile*>(pOpaque)->m_file.Read(pBuf, static_cast<UINT>(cb));
            return n == 0 ? AVERROR_EOF : static_cast<int>(n);
        } catch (CFileException* e) {
            e->Delete();
            return AVERROR(EIO);
        }
    }
    static int64_t SeekFile(void* pOpaque, int64_t nOffset, int nWhence)
    {
        CFile& file = static_cast<CAviFile*>(pOpaque)->m_file;
        try {
            if (nWhence & AVSEEK_SIZE) return static_cast<int64_t>(file.GetLength());
            const UINT nFrom = (nWhence & 3) == SEEK_END ? CFile::end : (nWhence & 3) == SEEK_CUR ? CFile::current
                                                                                              : CFile::begin;
            return static_cast<int64_t>(file.Seek(nOffset, nFrom));
        } catch (CFileException* e) {
            e->Delete();
            return -1;
        }
    }
    bool Receive(int64_t nPts, bool& bFound);

    const CFfmpeg* m_pFfmpeg = nullptr;
    CFile m_file;
    uint64_t m_cbFile = 0;
    AVIOContext* m_pIo = nullptr;
    AVFormatContext* m_pFormat = nullptr;
    AVCodecContext* m_pCodec = nullptr;
    AVFrame* m_pFrame = nullptr;
    AVPacket* m_pPacket = nullptr;
    SwsContext* m_pSws = nullptr;
};

bool CAviFile::Open(const char* pszPath)
{
    const CString strPath(kw::Cp932ToUtf16(pszPath).c_str());
    if (!m_file.Open(strPath.GetString(), CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary)) return false;
    m_pFfmpeg = KwLoadFfmpeg();
    if (!m_pFfmpeg) return false;
    const CFfmpeg& f = *m_pFfmpeg;
    try {
        m_cbFile = m_file.GetLength();
    } catch (CFileException* e) {
        e->Delete();
        return false;
    }
    auto* pBuffer = static_cast<uint8_t*>(f.av_malloc(kIoBuffer));
    if (!pBuffer) return false;
    m_pIo = f.avio_alloc_context(pBuffer, kIoBuffer, 0, this, &ReadPacket, nullptr, &SeekFile);
    if (!m_pIo) {
        f.av_free(pBuffer);
        return false;
    }
    m_pFormat = f.avformat_alloc_context();
    if (!m_pFormat) return false;
    m_pFormat->pb = m_pIo;
    m_pFormat->flags |= AVFMT_FLAG_CUSTOM_IO;
    const AVInputFormat* pAvi = f.av_find_input_format("avi");
    // On failure the context is freed and the pointer cleared.
    if (!pAvi || f.avformat_open_input(&m_pFormat, "", pAvi, nullptr) < 0) return false;
    return m_pFormat->nb_streams > 0;
}

bool CAviFile::OpenFrames()
{
    const CFfmpeg& f = *m_pFfmpeg;
    const AVCodecParameters* pPar = Stream()->codecpar;
    if (pPar->codec_type != AVMEDIA_TYPE_VIDEO || pPar->width <= 0 || pPar->height <= 0) return false;
    const int64_t nPixels = int64_t{pPar->width} * pPar->height;
    if (nPixels > kMaxFramePixels || !PixelsFitData(uint64_t(nPixels), m_cbFile, kPixelsPerByte)) return false;
    const AVCodec* pDecoder = f.avcodec_find_decoder(pPar->codec_id);
    if (!pDecoder) return false;
    m_pCodec = f.avcodec_alloc_context3(pDecoder);
    if (!m_pCodec || f.avcodec_parameters_to_context(m_pCodec, pPar) < 0) return false;
    m_pCodec->max_pixels = kMaxFramePixels;
    m_pCodec->thread_count = 1;
    if (f.avcodec_open2(m_pCodec, pDecoder, nullptr) < 0) return false;
    m_pFrame = f.av_frame_alloc();
    m_pPacket = f.av_packet_alloc();
    return m_pFrame && m_pPacket;
}

// Takes the decoder's frames until one at nPts (found) or past it.
bool CAviFile::Receive(int64_t nPts, bool& bFound)
{
    const CFfmpeg& f = *m_pFfmpeg;
    for (;;) {
        const int n = f.avcodec_receive_frame(m_pCodec, m_pFrame);
        if (n == AVERROR(EAGAIN) || n == AVERROR_EOF) return true;
        if (n < 0) return false;
        const int64_t nAt = m_pFrame->best_effort_timestamp != AV_NOPTS_VALUE ? m_pFrame->best_effort_timestamp
                                                                              : m_pFrame->pts;
        if (nAt == nPts) {
            bFound = true;
            return true;
        }
        f.av_frame_unref(m_pFrame);
        if (nAt > nPts) return false;
    }
}

bool CAviFile::DecodeFrame(int64_t nPts)
{
    const CFfmpeg& f = *m_pFfmpeg;
    if (f.av_seek_frame(m_pFormat, 0, nPts, AVSEEK_FLAG_BACKWARD) < 0) return false;
    f.avcodec_flush_buffers(m_pCodec);
    bool bFound = false;
    while (!bFound) {
        const int n = f.av_read_frame(m_pFormat, m_pPacket);
        if (n < 0) {
            // The end of the file: what the decoder still holds comes out.
            f.avcodec_send_packet(m_pCodec, nullptr);
            return Receive(nPts, bFound) && bFound;
        }
        const bool bOurs = m_pPacket->stream_index == 0;
        const bool bSent = !bOurs || f.avcodec_send_packet(m_pCodec, m_pPacket) >= 0;
        f.av_packet_unref(m_pPacket);
        if (!bSent) return false;
        if (bOurs && !Receive(nPts, bFound)) return false;
    }
    return true;
}

bool CAviFile::FrameToDib(Bytes& dib)
{
    const CFfmpeg& f = *m_pFfmpeg;
    const int w = m_pFrame->width, h = m_pFrame->height;
    if (w <= 0 || h <= 0 || int64_t{w} * h > kMaxFramePixels) return false;
    const size_t cbStride = (static_cast<size_t>(w) * 3 + 3) / 4 * 4;
    dib.assign(40 + cbStride * h, 0);
    const uint32_t header[] = {40, static_cast<uint32_t>(w), static_cast<uint32_t>(h)};
    std::memcpy(dib.data(), header, sizeof header);
    dib[12] = 1, dib[14] = 24;
    m_pSws = f.sws_getCachedContext(m_pSws, w, h, static_cast<AVPixelFormat>(m_pFrame->format), w, h,
                                    AV_PIX_FMT_BGR24, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!m_pSws) return false;
    // Bottom-up rows: the last row of the bitmap first, stepping back.
    uint8_t* pDst[4] = {dib.data() + 40 + cbStride * (h - 1), nullptr, nullptr, nullptr};
    const int nStride[4] = {-static_cast<int>(cbStride), 0, 0, 0};
    return f.sws_scale(m_pSws, m_pFrame->data, m_pFrame->linesize, 0, h, pDst, nStride) == h;
}

} // namespace

int ReadAviFrame(ZilImage* pImage, const char* pszPath, int format, int frame)
{
    CAviFile avi;
    if (!avi.Open(pszPath) || !avi.OpenFrames()) return -1;
    if (frame < 0 || frame >= avi.Length()) return -1;
    Bytes dib;
    if (!avi.DecodeFrame(frame + avi.Start()) || !avi.FrameToDib(dib)) return -1;
    const float fRate = avi.Rate();
    if (DibToImage(pImage, format, dib.data(), dib.size()) != 0) return -1;
    pImage->delayTime = fRate >= 1.0f ? 1000 / static_cast<int>(fRate) : 0;
    return 0;
}

int CountAviFrames(const char* pszPath)
{
    CAviFile avi;
    if (!avi.Open(pszPath) || !avi.OpenFrames()) return -1;
    const int64_t n = avi.Length();
    return n > 0x7FFFFFFF ? -1 : static_cast<int>(n);
}

float AviFrameRate(const char* pszPath)
{
    CAviFile avi;
    if (!avi.Open(pszPath)) return -1.0f;
    return avi.Rate();
}

} // namespace zil
