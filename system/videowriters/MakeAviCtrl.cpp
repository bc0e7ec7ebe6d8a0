/*
 * Encodes 24-bit pictures one by one into an AVI held in a temporary file, which becomes the
 * target only at the end. Open checks the sizes and has Start build the muxer, encoder, scaler and
 * buffers. AddFrame fills the shared row buffer, shows it to the hook, then encodes it and writes
 * the packets; Close flushes the encoder and adds the trailer. Every ending passes through
 * Release, which commits or discards the temporary and frees the state, so calls made after a
 * failure find nothing open.
 */
#include "system/videowriters/MakeAviCtrl.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Ffmpeg.h"

#include "platform/CodePage.h"
#include "platform/SafeWrite.h"
#include "raster/KWFrameBuffer.h"

namespace {

// The stream name the Windows AVI interface stored, in its ANSI code page.
const char16_t kStreamName[] = u"AVI出力";
// The quantiser that stands for the compressor's default quality (-1).
constexpr int kQuantiser = 2;
constexpr int kIoBufferSize = 64 * 1024;

} // namespace

struct CMakeAviCtrl::CImpl {
    kw::CTempBeside temp;
    AVFormatContext* pFormat = nullptr;
    AVIOContext* pIo = nullptr;
    AVCodecContext* pCodec = nullptr;
    AVStream* pStream = nullptr;
    SwsContext* pSws = nullptr;
    AVFrame* pFrame = nullptr;
    AVPacket* pPacket = nullptr;
    std::vector<BYTE> bits;     // one 24-bit bottom-up frame
    int nWidth = 0;
    int nHeight = 0;
    bool bHeaderWritten = false;
    bool bIoFailed = false;

    // Also runs on a half-built state when Start gives up early: pointers not yet set are null,
    // which the unguarded free functions accept.
    ~CImpl()
    {
        // The I/O context belongs to this struct, so it is detached before the format context goes
        // and is freed once, below.
        if (pFormat) {
            pFormat->pb = nullptr;
            Ffmpeg().avformat_free_context(pFormat);
        }
        if (pIo) {
            // Freed through the context, because libavformat may have replaced the buffer that
            // Start handed over.
            Ffmpeg().av_freep(&pIo->buffer);
            Ffmpeg().avio_context_free(&pIo);
        }
        Ffmpeg().avcodec_free_context(&pCodec);
        Ffmpeg().sws_freeContext(pSws);
        Ffmpeg().av_frame_free(&pFrame);
        Ffmpeg().av_packet_free(&pPacket);
    }

    // The muxer writes through the temporary's file; a failed write is a
    // failed frame, never a thrown exception inside libavformat.
    static int WritePacket(void* pOpaque, uint8_t* pBuf, int cb)
    {
        CImpl* p = static_cast<CImpl*>(pOpaque);
        try {
            p->temp.m_file.Write(pBuf, static_cast<UINT>(cb));
            return cb;
        } catch (...) {
            // The flag is never cleared, so an error that libavformat buffers or drops still fails
            // the frame or the closing.
            p->bIoFailed = true;
            return AVERROR(EIO);
        }
    }

    static int64_t Seek(void* pOpaque, int64_t nOffset, int nWhence)
    {
        CImpl* p = static_cast<CImpl*>(pOpaque);
        try {
            // libavformat passes AVSEEK_SIZE when it wants the file's length instead of a move.
            if (nWhence & AVSEEK_SIZE) return static_cast<int64_t>(p->temp.m_file.GetLength());
            UINT nFrom = CFile::begin;
            // AVSEEK_FORCE is only a hint that may be combined with the origin, so it is masked
            // off before the comparison.
            switch (nWhence & ~AVSEEK_FORCE) {
            case SEEK_SET: nFrom = CFile::begin; break;
            case SEEK_CUR: nFrom = CFile::current; break;
            case SEEK_END: nFrom = CFile::end; break;
            default: return AVERROR(EINVAL);
            }
            return static_cast<int64_t>(p->temp.m_file.Seek(nOffset, nFrom));
        } catch (...) {
            p->bIoFailed = true;
            return AVERROR(EIO);
        }
    }

    // Builds everything for one movie. An early return leaves the pieces made so far in the
    // members; Open answers it with Release(false), which removes the temporary and frees them.
    bool Start(const CString& strPath, int nRate)
    {
        if (kw::CreateTempBeside(strPath, temp) != 0) return false;
        const AVCodec* pEncoder = Ffmpeg().avcodec_find_encoder(AV_CODEC_ID_MSMPEG4V2);
        const AVOutputFormat* pAvi = Ffmpeg().av_guess_format("avi", nullptr, nullptr);
        if (!pEncoder || !pAvi) return false;
        if (Ffmpeg().avformat_alloc_output_context2(&pFormat, pAvi, nullptr, nullptr) < 0 || !pFormat) return false;
        uint8_t* pBuffer = static_cast<uint8_t*>(Ffmpeg().av_malloc(kIoBufferSize));
        if (!pBuffer) return false;
        // The 1 makes the context writable. It keeps this pointer for the callbacks, so the struct
        // must not move while the movie is open; the owner holds it on the heap.
        pIo = Ffmpeg().avio_alloc_context(pBuffer, kIoBufferSize, 1, this, nullptr, &CImpl::WritePacket, &CImpl::Seek);
        if (!pIo) {
            // No context took the buffer over, so it has to be freed here.
            Ffmpeg().av_free(pBuffer);
            return false;
        }
        pFormat->pb = pIo;
        // The custom flag tells libavformat that pb is the caller's to close; the bit-exact flag
        // keeps build-dependent data, such as version strings, out of the file.
        pFormat->flags |= AVFMT_FLAG_CUSTOM_IO | AVFMT_FLAG_BITEXACT;

        pCodec = Ffmpeg().avcodec_alloc_context3(pEncoder);
        if (!pCodec) return false;
        pCodec->codec_tag = MKTAG('m', 'p', '4', '2');
        pCodec->width = nWidth;
        pCodec->height = nHeight;
        pCodec->pix_fmt = AV_PIX_FMT_YUV420P;
        // One tick per frame, so a frame's index serves as its time stamp: at rate 30, index 45
        // lies at 1.5 seconds.
        pCodec->time_base = AVRational{1, nRate};
        pCodec->framerate = AVRational{nRate, 1};
        pCodec->gop_size = 0;   // every frame intra coded
        pCodec->max_b_frames = 0;
        pCodec->thread_count = 1;
        pCodec->flags |= AV_CODEC_FLAG_QSCALE | AV_CODEC_FLAG_BITEXACT;
        // libavcodec counts quality in lambda units: FF_QP2LAMBDA is 118, so quantiser 2 becomes
        // 236. It takes effect as a fixed quantiser through AV_CODEC_FLAG_QSCALE.
        pCodec->global_quality = FF_QP2LAMBDA * kQuantiser;
        if (Ffmpeg().avcodec_open2(pCodec, pEncoder, nullptr) < 0) return false;

        pStream = Ffmpeg().avformat_new_stream(pFormat, nullptr);
        if (!pStream) return false;
        if (Ffmpeg().avcodec_parameters_from_context(pStream->codecpar, pCodec) < 0) return false;
        pStream->codecpar->codec_tag = MKTAG('m', 'p', '4', '2');
        pStream->time_base = AVRational{1, nRate};
        pStream->avg_frame_rate = AVRational{nRate, 1};
        pStream->r_frame_rate = AVRational{nRate, 1};
        const std::string strName = kw::Utf16ToCp932(kStreamName);
        if (Ffmpeg().av_dict_set(&pStream->metadata, "title", strName.c_str(), 0) < 0) return false;
        if (Ffmpeg().avformat_write_header(pFormat, nullptr) < 0) return false;
        // Release calls Finish only when this is set, as libavformat allows a trailer only after a
        // successful header.
        bHeaderWritten = true;
        // The muxer may have chosen its own time base; frames are counted in
        // the stream's.
        pFrame = Ffmpeg().av_frame_alloc();
        pPacket = Ffmpeg().av_packet_alloc();
        if (!pFrame || !pPacket) return false;
        pFrame->format = AV_PIX_FMT_YUV420P;
        pFrame->width = nWidth;
        pFrame->height = nHeight;
        if (Ffmpeg().av_frame_get_buffer(pFrame, 0) < 0) return false;
        // Source and target sizes are equal, so this changes only the pixel format.
        pSws = Ffmpeg().sws_getContext(nWidth, nHeight, AV_PIX_FMT_BGR24, nWidth, nHeight, AV_PIX_FMT_YUV420P,
                                       SWS_BILINEAR | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr, nullptr, nullptr);
        if (!pSws) return false;
        // Sized once for all frames: 640 x 480 takes 921600 bytes. AddFrame and Encode rely on
        // this exact size.
        bits.assign(static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight) * 3, 0);
        return true;
    }

    // Writes every packet the encoder has ready; false on any failure.
    bool Drain()
    {
        for (;;) {
            const int r = Ffmpeg().avcodec_receive_packet(pCodec, pPacket);
            // EAGAIN means that the encoder wants another frame, EOF that it is empty after the
            // final flush; either way nothing is left to write now.
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
            if (r < 0) return false;
            pPacket->flags |= AV_PKT_FLAG_KEY;
            pPacket->stream_index = pStream->index;
            // Packets come out counted in frames, but the muxer expects the stream's own time
            // base.
            Ffmpeg().av_packet_rescale_ts(pPacket, pCodec->time_base, pStream->time_base);
            const int w = Ffmpeg().av_write_frame(pFormat, pPacket);
            // av_write_frame leaves the packet with the caller, so it is released before the
            // result is tested; otherwise a failed write would leak it.
            Ffmpeg().av_packet_unref(pPacket);
            if (w < 0 || bIoFailed) return false;
        }
    }

    bool Encode(int nIndex)
    {
        // The encoder may still hold a reference to the last picture's planes; this gives the
        // frame its own copy before they are overwritten.
        if (Ffmpeg().av_frame_make_writable(pFrame) < 0) return false;
        // Bottom-up rows: start at the last row and walk backwards.
        const int nStride = nWidth * 3;
        // For 640 x 480 the stride is 1920 and the top row starts at 479 * 1920 = 919680; the
        // negative stride then leads down the picture.
        const uint8_t* src[1] = {bits.data() + static_cast<size_t>(nHeight - 1) * static_cast<size_t>(nStride)};
        const int srcStride[1] = {-nStride};
        Ffmpeg().sws_scale(pSws, src, srcStride, 0, nHeight, pFrame->data, pFrame->linesize);
        pFrame->pts = nIndex;
        pFrame->pict_type = AV_PICTURE_TYPE_I;
        pFrame->key_frame = 1;
        // With a fixed quantiser the encoder takes the quality from each frame, so it is repeated
        // here.
        pFrame->quality = pCodec->global_quality;
        if (Ffmpeg().avcodec_send_frame(pCodec, pFrame) < 0) return false;
        if (!Drain()) return false;
        // Pushes the buffered bytes to the temporary now, so that a full disk fails this frame and
        // not a later one. The flush returns nothing; the errors are read from the flag and the
        // context.
        Ffmpeg().avio_flush(pIo);
        return !bIoFailed && pIo->error >= 0;
    }

    // The null frame puts the encoder into draining, after which it takes no more pictures, so
    // this can run only once per movie. The trailer goes last, when every packet is in the file.
    bool Finish()
    {
        if (Ffmpeg().avcodec_send_frame(pCodec, nullptr) < 0 || !Drain()) return false;
        if (Ffmpeg().av_write_trailer(pFormat) < 0) return false;
        Ffmpeg().avio_flush(pIo);
        return !bIoFailed && pIo->error >= 0;
    }
};

CMakeAviCtrl::CMakeAviCtrl() = default;

CMakeAviCtrl::~CMakeAviCtrl() { Release(false); }

void CMakeAviCtrl::Report(int nWritten)
{
    if (!m_progress) return;
    try {
        m_progress(nWritten, m_nLastIndex + 1);
    } catch (...) {
        // A display that fails must not fail the save.
    }
}

// Ends the open movie and tells whether the target was replaced; with nothing open it returns
// true. A commit whose Finish fails falls back to discarding the temporary.
bool CMakeAviCtrl::Release(bool bCommit)
{
    if (!m_pImpl) return true;
    bool bDone = false;
    if (bCommit && m_pImpl->bHeaderWritten) bDone = m_pImpl->Finish();
    if (bDone) {
        bDone = kw::CommitTempFile(m_pImpl->temp) == 0;
    } else {
        kw::DiscardTempFile(m_pImpl->temp);
    }
    // The temporary lives inside the state, so it must be committed or discarded before this. The
    // final report comes after it, when the movie is already closed.
    m_pImpl.reset();
    if (bDone) Report(m_nWritten);
    return bDone;
}

int CMakeAviCtrl::Open(const CString& strPath, const CString& /*strText*/, int nLastIndex, int nWidth, int nHeight,
                       int nRate)
{
    // An unfinished movie is discarded first, even when the new arguments are then refused.
    Release(false);
    // 24-bit rows without padding need a width that is a multiple of 4; the
    // encoder's 4:2:0 planes need even sizes.
    if (nWidth <= 0 || nWidth % 4 != 0 || nHeight <= 0 || nHeight % 2 != 0 || nRate <= 0 || nLastIndex < 0)
        return 0;
    // Must precede the state's creation, whose destructor already calls FFmpeg functions.
    if (!KwLoadFfmpeg()) return 0;
    m_pImpl = std::make_unique<CImpl>();
    m_pImpl->nWidth = nWidth;
    m_pImpl->nHeight = nHeight;
    m_nLastIndex = nLastIndex;
    m_nWritten = 0;
    if (!m_pImpl->Start(strPath, nRate)) {
        Release(false);
        return 0;
    }
    return 1;
}

int CMakeAviCtrl::AddFrame(CKWFrameBuffer* pFrame, int nIndex)
{
    if (!m_pImpl) return 0;
    std::vector<BYTE>& bits = m_pImpl->bits;
    // The sizes are compared before the copy, since CopyBitmap24 fills a buffer that holds exactly
    // one picture of the opened size.
    if (!pFrame || pFrame->GetWidth() != static_cast<DWORD>(m_pImpl->nWidth) ||
        pFrame->GetHeight() != static_cast<DWORD>(m_pImpl->nHeight) || pFrame->CopyBitmap24(bits.data(), nullptr, 0) != 0) {
        Release(false);
        return 0;
    }
    // Rows run bottom-up, so the last six bytes are the top row's two rightmost pixels. The very
    // last byte decides for all six: at 200 they drop by 16, at 100 they rise by 16. The clamp
    // stops wrapping: 250 + 16 gives 255, not 10.
    if (nIndex == m_nLastIndex && bits.size() >= 6) {
        const bool bBright = bits.back() >= 128;
        for (size_t i = bits.size() - 6; i < bits.size(); ++i) {
            const int v = bits[i] + (bBright ? -16 : 16);
            bits[i] = static_cast<BYTE>(std::clamp(v, 0, 255));
        }
    }
    // Called after the marking, so the hook sees exactly the bytes that are encoded.
    OnFrameBits(bits.data(), bits.size(), nIndex);
    if (!m_pImpl->Encode(nIndex)) {
        Release(false);
        return 0;
    }
    ++m_nWritten;
    Report(m_nWritten);
    return 1;
}

int CMakeAviCtrl::Close()
{
    return Release(true) ? 1 : 0;
}
