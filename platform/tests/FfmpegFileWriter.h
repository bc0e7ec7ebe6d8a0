#pragma once
// Test files written with FFmpeg: one stream of one encoder into a
// container, its packets written as the encoder gives them. The caller
// sets the codec context up, fills Frame() for each picture or block of
// samples and sends it; Finish drains the encoder and writes the trailer.

#include <functional>
#include <string>

#include "platform/Ffmpeg.h"

namespace kwtest {

class CFfmpegFileWriter {
public:
    CFfmpegFileWriter() = default;
    CFfmpegFileWriter(const CFfmpegFileWriter&) = delete;
    CFfmpegFileWriter& operator=(const CFfmpegFileWriter&) = delete;
    ~CFfmpegFileWriter() { Free(); }

    // fnSetup fills the context (size, formats, time base); fnFrame the
    // frame's format fields before its buffer is allocated. bOneTick: each
    // packet lasts one time-base tick (without it a container can cut the
    // last video frame).
    bool Open(const std::string& strPath, const char* pszFormat, AVCodecID eCodec,
              const std::function<void(AVCodecContext*)>& fnSetup, const std::function<void(AVFrame*)>& fnFrame,
              bool bOneTick)
    {
        m_bOneTick = bOneTick;
        if (!KwLoadFfmpeg()) return false;
        if (Ffmpeg().avformat_alloc_output_context2(&m_pFormat, nullptr, pszFormat, strPath.c_str()) < 0) return false;
        const AVCodec* pCodec = Ffmpeg().avcodec_find_encoder(eCodec);
        m_pStream = Ffmpeg().avformat_new_stream(m_pFormat, nullptr);
        m_pContext = Ffmpeg().avcodec_alloc_context3(pCodec);
        if (!pCodec || !m_pStream || !m_pContext) return false;
        fnSetup(m_pContext);
        if (Ffmpeg().avcodec_open2(m_pContext, pCodec, nullptr) < 0 ||
            Ffmpeg().avcodec_parameters_from_context(m_pStream->codecpar, m_pContext) < 0)
            return false;
        m_pStream->time_base = m_pContext->time_base;
        if (m_pContext->framerate.num > 0) m_pStream->avg_frame_rate = m_pStream->r_frame_rate = m_pContext->framerate;
        if (Ffmpeg().avio_open(&m_pFormat->pb, strPath.c_str(), AVIO_FLAG_WRITE) < 0 ||
            Ffmpeg().avformat_write_header(m_pFormat, nullptr) < 0)
            return false;
        m_pFrame = Ffmpeg().av_frame_alloc();
        m_pPacket = Ffmpeg().av_packet_alloc();
        if (!m_pFrame || !m_pPacket) return false;
        fnFrame(m_pFrame);
        return Ffmpeg().av_frame_get_buffer(m_pFrame, 0) >= 0;
    }

    AVCodecContext* Context() const { return m_pContext; }
    // Writable when this returns it.
    AVFrame* Frame() { return Ffmpeg().av_frame_make_writable(m_pFrame) >= 0 ? m_pFrame : nullptr; }

    bool Send(int64_t nPts)
    {
        m_pFrame->pts = nPts;
        return Ffmpeg().avcodec_send_frame(m_pContext, m_pFrame) >= 0 && Drain();
    }

    bool Finish()
    {
        Ffmpeg().avcodec_send_frame(m_pContext, nullptr);
        const bool bOk = Drain() && Ffmpeg().av_write_trailer(m_pFormat) >= 0;
        Free();
        return bOk;
    }

private:
    bool Drain()
    {
        bool bOk = true;
        while (Ffmpeg().avcodec_receive_packet(m_pContext, m_pPacket) == 0) {
            if (m_bOneTick) m_pPacket->duration = 1;
            Ffmpeg().av_packet_rescale_ts(m_pPacket, m_pContext->time_base, m_pStream->time_base);
            m_pPacket->stream_index = m_pStream->index;
            if (Ffmpeg().av_interleaved_write_frame(m_pFormat, m_pPacket) < 0) bOk = false;
        }
        return bOk;
    }

    void Free()
    {
        if (!m_pFormat && !m_pContext) return;
        // The frame shares the context's channel layout, which is the
        // context's to free.
        if (m_pFrame) m_pFrame->ch_layout = AVChannelLayout {};
        Ffmpeg().av_packet_free(&m_pPacket);
        Ffmpeg().av_frame_free(&m_pFrame);
        Ffmpeg().avcodec_free_context(&m_pContext);
        if (m_pFormat && m_pFormat->pb) Ffmpeg().avio_closep(&m_pFormat->pb);
        if (m_pFormat) Ffmpeg().avformat_free_context(m_pFormat);
        m_pFormat = nullptr;
    }

    AVFormatContext* m_pFormat = nullptr;
    AVStream* m_pStream = nullptr;
    AVCodecContext* m_pContext = nullptr;
    AVFrame* m_pFrame = nullptr;
    AVPacket* m_pPacket = nullptr;
    bool m_bOneTick = false;
};

} // namespace kwtest
