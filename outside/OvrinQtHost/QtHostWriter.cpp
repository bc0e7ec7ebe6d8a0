/*
 * Encodes ARGB frames into a QuickTime file through FFmpeg. Open builds the muxer, encoder, frame
 * and, for H.264, a colour converter; Write feeds one frame and passes finished packets on; Finish
 * flushes the encoder and closes the file. The header flag is set only at the end of a successful
 * Open, and Write and Finish refuse to work without it. An Open that fails midway leaves its
 * objects for the next Open or the destructor to free.
 */
#include "outside/OvrinQtHost/QtHostWriter.h"

#include <cstring>

#include "platform/Ffmpeg.h"
#include "outside/OvrinQtHost/QtHostProtocol.h"

CQtHostWriter::~CQtHostWriter()
{
    if (m_bHeader) Finish();
    Free();
}

bool CQtHostWriter::Open(const std::string& strPath, int nWidth, int nHeight, bool b60p, uint32_t dwCodec,
                         const std::string& strTimeCode)
{
    Free();
    if (!qthost::IsServedSize(nWidth, nHeight) || !KwLoadFfmpeg()) return false;
    AVCodecID eCodec = AV_CODEC_ID_NONE;
    AVPixelFormat eFormat = AV_PIX_FMT_NONE;
    if (dwCodec == 0x726C6520) eCodec = AV_CODEC_ID_QTRLE, eFormat = AV_PIX_FMT_ARGB; // "rle "
    else if (dwCodec == 0x61766331) eCodec = AV_CODEC_ID_H264, eFormat = AV_PIX_FMT_YUV420P; // "avc1"
    else return false;
    if (Ffmpeg().avformat_alloc_output_context2(&m_pFormat, nullptr, "mov", strPath.c_str()) < 0) return false;
    const AVCodec* pCodec = Ffmpeg().avcodec_find_encoder(eCodec);
    if (!pCodec) return false;
    m_pStream = Ffmpeg().avformat_new_stream(m_pFormat, nullptr);
    m_pContext = Ffmpeg().avcodec_alloc_context3(pCodec);
    if (!m_pStream || !m_pContext) return false;
    const AVRational rate = b60p ? AVRational {60000, 1001} : AVRational {30000, 1001};
    m_pContext->width = nWidth, m_pContext->height = nHeight;
    m_pContext->pix_fmt = eFormat;
    // One tick is one frame, 1001/30000 s at the lower rate, so timestamps simply count 0, 1, 2.
    m_pContext->time_base = AVRational {rate.den, rate.num};
    m_pContext->framerate = rate;
    // Has to be set before the encoder is opened: the codec's setup data then goes to the
    // container's header, by way of the parameters copied below.
    if (m_pFormat->oformat->flags & AVFMT_GLOBALHEADER) m_pContext->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (Ffmpeg().avcodec_open2(m_pContext, pCodec, nullptr) < 0 ||
        Ffmpeg().avcodec_parameters_from_context(m_pStream->codecpar, m_pContext) < 0)
        return false;
    m_pStream->time_base = m_pContext->time_base;
    m_pStream->avg_frame_rate = m_pStream->r_frame_rate = rate;
    // The QuickTime writer makes its time code track from this.
    if (!strTimeCode.empty() && Ffmpeg().av_dict_set(&m_pStream->metadata, "timecode", strTimeCode.c_str(), 0) < 0)
        return false;
    m_pFrame = Ffmpeg().av_frame_alloc();
    m_pPacket = Ffmpeg().av_packet_alloc();
    if (!m_pFrame || !m_pPacket) return false;
    m_pFrame->width = nWidth, m_pFrame->height = nHeight, m_pFrame->format = eFormat;
    if (Ffmpeg().av_frame_get_buffer(m_pFrame, 0) < 0) return false;
    if (eFormat != AV_PIX_FMT_ARGB) {
        m_pScale = Ffmpeg().sws_getContext(nWidth, nHeight, AV_PIX_FMT_ARGB, nWidth, nHeight, eFormat, SWS_BICUBIC,
                                           nullptr, nullptr, nullptr);
        if (!m_pScale) return false;
    }
    // The header comes last because it is written from the stream's parameters, rate and time code
    // set above.
    if (Ffmpeg().avio_open(&m_pFormat->pb, strPath.c_str(), AVIO_FLAG_WRITE) < 0 ||
        Ffmpeg().avformat_write_header(m_pFormat, nullptr) < 0)
        return false;
    m_bHeader = true;
    m_nNext = 0;
    return true;
}

bool CQtHostWriter::Write(const uint8_t* pArgb)
{
    // The encoder may still hold a reference to the last frame's pixels; this gives the frame a
    // buffer of its own before they are overwritten.
    if (!m_bHeader || Ffmpeg().av_frame_make_writable(m_pFrame) < 0) return false;
    const int w = m_pContext->width, h = m_pContext->height;
    if (m_pScale) {
        const uint8_t* src[1] = {pArgb};
        const int stride[1] = {w * 4};
        Ffmpeg().sws_scale(m_pScale, src, stride, 0, h, m_pFrame->data, m_pFrame->linesize);
    } else {
        // Rows are copied one by one because FFmpeg may pad a line beyond width * 4 bytes.
        for (int y = 0; y < h; ++y)
            std::memcpy(m_pFrame->data[0] + ptrdiff_t(y) * m_pFrame->linesize[0], pArgb + size_t(y) * size_t(w) * 4,
                        size_t(w) * 4);
    }
    m_pFrame->pts = m_nNext++;
    return Ffmpeg().avcodec_send_frame(m_pContext, m_pFrame) >= 0 && Drain();
}

bool CQtHostWriter::Finish()
{
    if (!m_bHeader) return false;
    m_bHeader = false;
    // A null frame tells the encoder that no more input follows, so Drain also gets the frames it
    // was holding back.
    Ffmpeg().avcodec_send_frame(m_pContext, nullptr);
    // When draining fails no trailer is written, yet the file is still closed and everything freed
    // below.
    bool bOk = Drain() && Ffmpeg().av_write_trailer(m_pFormat) >= 0;
    // What the file's buffer still holds is written at its close: a full
    // disk may show only there.
    if (m_pFormat->pb && Ffmpeg().avio_closep(&m_pFormat->pb) < 0) bOk = false;
    Free();
    return bOk;
}

bool CQtHostWriter::Drain()
{
    bool bOk = true;
    // An encoder that wants more input also ends this loop, so a frame that yields no packet yet
    // is no failure. After a failed write the loop goes on emptying the encoder.
    while (Ffmpeg().avcodec_receive_packet(m_pContext, m_pPacket) == 0) {
        // Each frame lasts one tick, so the container keeps the last one.
        m_pPacket->duration = 1;
        // Writing the header may have changed the stream's time base: at 1/30000, frame 2 of a
        // 30000/1001 movie moves from tick 2 to 2002.
        Ffmpeg().av_packet_rescale_ts(m_pPacket, m_pContext->time_base, m_pStream->time_base);
        m_pPacket->stream_index = m_pStream->index;
        if (Ffmpeg().av_interleaved_write_frame(m_pFormat, m_pPacket) < 0) bOk = false;
    }
    return bOk;
}

void CQtHostWriter::Free()
{
    m_bHeader = false;
    // Nothing else is allocated before the format context, so a writer never opened returns here
    // without an FFmpeg call.
    if (!m_pFormat && !m_pContext) return;
    if (m_pScale) Ffmpeg().sws_freeContext(m_pScale);
    m_pScale = nullptr;
    Ffmpeg().av_packet_free(&m_pPacket);
    Ffmpeg().av_frame_free(&m_pFrame);
    Ffmpeg().avcodec_free_context(&m_pContext);
    if (m_pFormat && m_pFormat->pb) Ffmpeg().avio_closep(&m_pFormat->pb);
    if (m_pFormat) Ffmpeg().avformat_free_context(m_pFormat);
    m_pFormat = nullptr;
    // The stream belongs to the format context and went with it, so the pointer is only cleared.
    m_pStream = nullptr;
}
