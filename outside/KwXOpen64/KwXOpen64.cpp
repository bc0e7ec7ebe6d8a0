// KwXOpen64: our stand-in for the outside writer library of Matrox AVI and
// XDCAM MXF files (see KwXOpen64Api.h). The vendors' formats are not
// matched byte for byte: format 0 writes an AVI of Ut Video frames with
// key at 30000/1001, format 2 an XDCAM HD 4:2:2 file through FFmpeg's MXF
// muxer (MPEG-2 4:2:2 at 50 Mb/s, 1920 x 1080, top field first, the start
// time code, audio file 1 as 24-bit PCM shifted by the delay in frames).
// One file is open per load of the library.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Ffmpeg.h"
#include "outside/KwXOpen64/KwXOpen64Api.h"

// Exports a C interface over one process-wide CXOpenFile. Callers run XOpenInit,
// OpenWriteVideoFile, a write call for each frame and then CloseWriteVideoFile, with 1 for success
// and 0 for failure. CXOpenFile converts each BGRA picture to the encoder's pixel format, encodes
// it and, when there is sound, pulls the matching stretch from CAudioSource. Both streams reach
// the muxer through Send.
#define KWXOPEN_API extern "C" __attribute__((visibility("default")))

namespace {

// Frames per second as a fraction; the video time base is the same fraction turned over.
constexpr AVRational kRate {30000, 1001};
constexpr int kSampleRate = 48000;
constexpr int kAudioChannels = 2;

// Turns UTF-16 into the UTF-8 that FFmpeg takes for file names. Null gives an empty string, which
// CXOpenFile::Open refuses as a path but takes as "no sound" for the audio file.
std::string Utf8(const char16_t* psz)
{
    std::string out;
    for (; psz && *psz; ++psz) {
        uint32_t c = *psz;
        // A surrogate pair becomes one code point: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200
        // = 0x1F600, written as F0 9F 98 80. Looking at psz[1] stays inside the string, as at
        // worst it is the terminator.
        if (c >= 0xD800 && c < 0xDC00 && psz[1] >= 0xDC00 && psz[1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (uint32_t(psz[1]) - 0xDC00);
            ++psz;
        }
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | c >> 6), out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | c >> 12), out += char(0x80 | (c >> 6 & 0x3F)), out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | c >> 18), out += char(0x80 | (c >> 12 & 0x3F)), out += char(0x80 | (c >> 6 & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Audio file 1, decoded on demand into 48 kHz stereo 32-bit samples.
class CAudioSource {
public:
    ~CAudioSource() { Free(); }
    // On failure the members set so far stay in place for the destructor to free.
    bool Open(const std::string& strPath)
    {
        const CFfmpeg& f = Ffmpeg();
        if (f.avformat_open_input(&m_pFormat, strPath.c_str(), nullptr, nullptr) < 0) return false;
        if (f.avformat_find_stream_info(m_pFormat, nullptr) < 0) return false;
        m_nStream = f.av_find_best_stream(m_pFormat, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        if (m_nStream < 0) return false;
        const AVCodecParameters* pPar = m_pFormat->streams[m_nStream]->codecpar;
        const AVCodec* pCodec = f.avcodec_find_decoder(pPar->codec_id);
        if (!pCodec || !(m_pCodec = f.avcodec_alloc_context3(pCodec)) ||
            f.avcodec_parameters_to_context(m_pCodec, pPar) < 0 || f.avcodec_open2(m_pCodec, pCodec, nullptr) < 0)
            return false;
        AVChannelLayout out;
        f.av_channel_layout_default(&out, kAudioChannels);
        // The input side is taken from the decoder, so this has to follow avcodec_open2. S32 is an
        // interleaved format, which is why Decode passes a single output plane.
        if (f.swr_alloc_set_opts2(&m_pSwr, &out, AV_SAMPLE_FMT_S32, kSampleRate, &m_pCodec->ch_layout,
                                  m_pCodec->sample_fmt, m_pCodec->sample_rate, 0, nullptr) < 0 ||
            f.swr_init(m_pSwr) < 0)
            return false;
        m_pPacket = f.av_packet_alloc();
        m_pFrame = f.av_frame_alloc();
        return m_pPacket && m_pFrame;
    }
    // Fills n samples (both channels), silence past the end.
    void Read(int32_t* pOut, int n)
    {
        while (int(m_fifo.size() / kAudioChannels) < n && !m_bEnd) Decode();
        // Counts single values, not samples: n = 1601 asks for 3202. Whatever the FIFO cannot
        // supply is zeroed below.
        const size_t nHave = std::min(m_fifo.size(), size_t(n) * kAudioChannels);
        if (nHave) std::memcpy(pOut, m_fifo.data(), nHave * sizeof(int32_t));
        std::memset(pOut + nHave, 0, (size_t(n) * kAudioChannels - nHave) * sizeof(int32_t));
        m_fifo.erase(m_fifo.begin(), m_fifo.begin() + ptrdiff_t(nHave));
    }
    // Reads and drops n samples in blocks, so 10000 goes as 4096, 4096 and 1808. Zero or less does
    // nothing, and running past the end only reads silence.
    void Skip(int64_t n)
    {
        std::vector<int32_t> dump(size_t(kAudioChannels) * 4096);
        for (; n > 0; n -= 4096) Read(dump.data(), int(std::min<int64_t>(n, 4096)));
    }

private:
    // Takes one packet per call and may add nothing to the FIFO, for example when the packet
    // belongs to another stream. Read therefore calls it until there is enough or m_bEnd is set.
    void Decode()
    {
        const CFfmpeg& f = Ffmpeg();
        bool bEof = false;
        if (f.av_read_frame(m_pFormat, m_pPacket) < 0) {
            // The first time drains the decoder; nothing more comes after.
            bEof = true;
            if (!m_bDraining) f.avcodec_send_packet(m_pCodec, nullptr);
        } else {
            const bool bOurs = m_pPacket->stream_index == m_nStream;
            if (bOurs) f.avcodec_send_packet(m_pCodec, m_pPacket);
            f.av_packet_unref(m_pPacket);
            if (!bOurs) return;
        }
        bool bAny = false;
        while (f.avcodec_receive_frame(m_pCodec, m_pFrame) == 0) {
            bAny = true;
            // An upper bound that counts samples held back in the resampler. It sizes the buffer,
            // but only the nGot samples really produced go into the FIFO.
            const int nOut = f.swr_get_out_samples(m_pSwr, m_pFrame->nb_samples);
            if (nOut <= 0) continue;
            std::vector<int32_t> buf(size_t(nOut) * kAudioChannels);
            uint8_t* pDst[1] = {reinterpret_cast<uint8_t*>(buf.data())};
            const int nGot = f.swr_convert(m_pSwr, pDst, nOut, const_cast<const uint8_t**>(m_pFrame->extended_data),
                                           m_pFrame->nb_samples);
            if (nGot > 0) m_fifo.insert(m_fifo.end(), buf.begin(), buf.begin() + ptrdiff_t(nGot) * kAudioChannels);
            f.av_frame_unref(m_pFrame);
        }
        if (bEof) {
            // The end takes two calls: the first collects the frames the decoder still held, the
            // second gets none and sets m_bEnd, which stops the loop in Read.
            if (m_bDraining && !bAny) m_bEnd = true;
            m_bDraining = true;
        }
    }
    // Also works after an Open that stopped halfway, as each pointer is tested first.
    void Free()
    {
        const CFfmpeg& f = Ffmpeg();
        if (m_pSwr) f.swr_free(&m_pSwr);
        if (m_pPacket) f.av_packet_free(&m_pPacket);
        if (m_pFrame) f.av_frame_free(&m_pFrame);
        if (m_pCodec) f.avcodec_free_context(&m_pCodec);
        if (m_pFormat) f.avformat_close_input(&m_pFormat);
    }

    AVFormatContext* m_pFormat = nullptr;
    AVCodecContext* m_pCodec = nullptr;
    SwrContext* m_pSwr = nullptr;
    AVPacket* m_pPacket = nullptr;
    AVFrame* m_pFrame = nullptr;
    int m_nStream = -1;
    bool m_bEnd = false, m_bDraining = false;
    // Interleaved values of both channels, decoded but not yet read.
    std::vector<int32_t> m_fifo;
};

// The stream belongs to the format context and goes with it; the codec context is freed on its
// own. A null pCodec in m_audio means the file has no sound.
struct CStream {
    AVStream* pStream = nullptr;
    AVCodecContext* pCodec = nullptr;
};

class CXOpenFile {
public:
    ~CXOpenFile() { Free(); }
    bool Open(const std::string& strPath, int nFormat, int nHours, int nMinutes, int nSeconds, int nFrames,
              const std::string& strAudio, int nDelay);
    bool Write(const uint8_t* pBgra);
    bool Close();
    bool IsOpen() const { return m_bHeader; }

private:
    bool OpenVideo();
    bool OpenAudio();
    bool Send(CStream& s, AVFrame* pFrame);
    void Free();

    int m_nFormat = 0;
    AVFormatContext* m_pFormat = nullptr;
    CStream m_video, m_audio;
    AVFrame* m_pFrame = nullptr;
    AVFrame* m_pAudioFrame = nullptr;
    AVPacket* m_pPacket = nullptr;
    SwsContext* m_pScale = nullptr;
    CAudioSource* m_pSource = nullptr;
    // The next frame's number, the audio samples sent so far (silence included) and the leading
    // silence still to be written.
    int64_t m_nNext = 0, m_nSamples = 0, m_nSilence = 0;
    // Set once the header is written; Write and Close refuse to work without it.
    bool m_bHeader = false;
};

bool CXOpenFile::OpenVideo()
{
    const CFfmpeg& f = Ffmpeg();
    const bool bXdcam = m_nFormat == 2;
    const AVCodec* pCodec = f.avcodec_find_encoder(bXdcam ? AV_CODEC_ID_MPEG2VIDEO : AV_CODEC_ID_UTVIDEO);
    if (!pCodec || !(m_video.pStream = f.avformat_new_stream(m_pFormat, nullptr)) ||
        !(m_video.pCodec = f.avcodec_alloc_context3(pCodec)))
        return false;
    AVCodecContext* c = m_video.pCodec;
    c->width = kKwXOpenFrameWidth, c->height = kKwXOpenFrameHeight;
    // One tick is one frame, so Write can use the frame number as the time stamp.
    c->time_base = AVRational {kRate.den, kRate.num};
    c->framerate = kRate;
    // GBRAP has a plane for the fourth channel of the BGRA input, the key; YUV422P drops it.
    c->pix_fmt = bXdcam ? AV_PIX_FMT_YUV422P : AV_PIX_FMT_GBRAP;
    AVDictionary* pOptions = nullptr;
    if (bXdcam) {
        // XDCAM HD 4:2:2: constant 50 Mb/s, long GOP, interlaced, top first.
        c->bit_rate = c->rc_min_rate = c->rc_max_rate = 50000000;
        c->rc_buffer_size = 17825792;
        c->rc_initial_buffer_occupancy = c->rc_buffer_size;
        c->qmin = 1, c->qmax = 28;
        c->gop_size = 12;
        c->max_b_frames = 2;
        c->flags |= AV_CODEC_FLAG_INTERLACED_DCT | AV_CODEC_FLAG_INTERLACED_ME;
        c->field_order = AV_FIELD_TT;
        c->color_primaries = AVCOL_PRI_BT709, c->color_trc = AVCOL_TRC_BT709, c->colorspace = AVCOL_SPC_BT709;
        c->sample_aspect_ratio = AVRational {1, 1};
        f.av_dict_set(&pOptions, "intra_vlc", "1", 0);
        f.av_dict_set(&pOptions, "non_linear_quant", "1", 0);
    }
    // Has to be set before avcodec_open2, because the encoder prepares its headers there.
    if (m_pFormat->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const int nOpened = f.avcodec_open2(c, pCodec, &pOptions);
    // avcodec_open2 leaves the options it did not use in the dictionary, so it is freed whether or
    // not opening worked.
    f.av_dict_free(&pOptions);
    if (nOpened < 0 || f.avcodec_parameters_from_context(m_video.pStream->codecpar, c) < 0) return false;
    if (bXdcam) m_video.pStream->codecpar->field_order = AV_FIELD_TT;
    m_video.pStream->time_base = c->time_base;
    m_video.pStream->avg_frame_rate = m_video.pStream->r_frame_rate = kRate;
    if (!(m_pFrame = f.av_frame_alloc())) return false;
    m_pFrame->width = c->width, m_pFrame->height = c->height, m_pFrame->format = c->pix_fmt;
    if (f.av_frame_get_buffer(m_pFrame, 0) < 0) return false;
    m_pScale = f.sws_getContext(c->width, c->height, AV_PIX_FMT_BGRA, c->width, c->height, c->pix_fmt, SWS_BICUBIC,
                                nullptr, nullptr, nullptr);
    if (!m_pScale) return false;
    if (bXdcam) {
        // Full-range RGB in, limited-range BT.709 out, to agree with the colour tags set on the
        // encoder. The scaler's own default is the BT.601 matrix.
        const int* pCoef = f.sws_getCoefficients(SWS_CS_ITU709);
        f.sws_setColorspaceDetails(m_pScale, pCoef, 1, pCoef, 0, 0, 1 << 16, 1 << 16);
    }
    return true;
}

bool CXOpenFile::OpenAudio()
{
    const CFfmpeg& f = Ffmpeg();
    const AVCodec* pCodec = f.avcodec_find_encoder(AV_CODEC_ID_PCM_S24LE);
    if (!pCodec || !(m_audio.pStream = f.avformat_new_stream(m_pFormat, nullptr)) ||
        !(m_audio.pCodec = f.avcodec_alloc_context3(pCodec)))
        return false;
    AVCodecContext* c = m_audio.pCodec;
    c->sample_fmt = AV_SAMPLE_FMT_S32;
    c->sample_rate = kSampleRate;
    f.av_channel_layout_default(&c->ch_layout, kAudioChannels);
    c->time_base = AVRational {1, kSampleRate};
    if (f.avcodec_open2(c, pCodec, nullptr) < 0 ||
        f.avcodec_parameters_from_context(m_audio.pStream->codecpar, c) < 0)
        return false;
    m_audio.pStream->time_base = c->time_base;
    return (m_pAudioFrame = f.av_frame_alloc()) != nullptr;
}

bool CXOpenFile::Open(const std::string& strPath, int nFormat, int nHours, int nMinutes, int nSeconds, int nFrames,
                      const std::string& strAudio, int nDelay)
{
    // Drops a file that is still open, without writing its trailer, so callers close first.
    Free();
    if ((nFormat != 0 && nFormat != 2) || strPath.empty() || !KwLoadFfmpeg()) return false;
    const CFfmpeg& f = Ffmpeg();
    m_nFormat = nFormat;
    if (f.avformat_alloc_output_context2(&m_pFormat, nullptr, nFormat == 2 ? "mxf" : "avi", strPath.c_str()) < 0)
        return false;
    if (!OpenVideo()) return Free(), false;
    if (nFormat == 2) {
        char szCode[32];
        std::snprintf(szCode, sizeof(szCode), "%02d:%02d:%02d:%02d", nHours, nMinutes, nSeconds, nFrames);
        f.av_dict_set(&m_pFormat->metadata, "timecode", szCode, 0);
        if (!strAudio.empty()) {
            m_pSource = new CAudioSource;
            // An audio file that cannot be opened fails the whole call; the movie is not written
            // without its sound.
            if (!m_pSource->Open(strAudio) || !OpenAudio()) return Free(), false;
            // The delay is in frames: later sound starts after silence,
            // earlier sound loses its head.
            const int64_t nShift = int64_t(nDelay) * kSampleRate * kRate.den / kRate.num;
            // A delay of 10 frames gives 10 * 48000 * 1001 / 30000 = 16016 samples of silence,
            // which Write uses up. A delay of -10 drops the first 16016 samples here.
            if (nShift > 0) m_nSilence = nShift;
            else m_pSource->Skip(-nShift);
        }
    }
    // The header comes last because the muxer needs all streams and the time code by then.
    if (!(m_pPacket = f.av_packet_alloc()) || f.avio_open(&m_pFormat->pb, strPath.c_str(), AVIO_FLAG_WRITE) < 0 ||
        f.avformat_write_header(m_pFormat, nullptr) < 0)
        return Free(), false;
    m_bHeader = true;
    m_nNext = m_nSamples = 0;
    return true;
}

// A null frame flushes the encoder. One frame can give no packet or several, since B-frames make
// the encoder hold pictures back, so the loop takes whatever is ready.
bool CXOpenFile::Send(CStream& s, AVFrame* pFrame)
{
    const CFfmpeg& f = Ffmpeg();
    if (f.avcodec_send_frame(s.pCodec, pFrame) < 0) return false;
    bool bOk = true;
    while (f.avcodec_receive_packet(s.pCodec, m_pPacket) == 0) {
        // The muxer may change a stream's time base when it writes the header, so the stamps
        // cannot be passed on as they are.
        f.av_packet_rescale_ts(m_pPacket, s.pCodec->time_base, s.pStream->time_base);
        m_pPacket->stream_index = s.pStream->index;
        // This call takes over the packet's data and leaves the packet blank for the next round.
        // After a failure the loop goes on, so the encoder is still emptied.
        if (f.av_interleaved_write_frame(m_pFormat, m_pPacket) < 0) bOk = false;
    }
    return bOk;
}

bool CXOpenFile::Write(const uint8_t* pBgra)
{
    const CFfmpeg& f = Ffmpeg();
    // The encoder may still refer to the previous picture's buffer; this gives the frame a buffer
    // of its own before it is overwritten.
    if (!m_bHeader || !pBgra || f.av_frame_make_writable(m_pFrame) < 0) return false;
    const uint8_t* src[1] = {pBgra};
    const int stride[1] = {kKwXOpenFrameWidth * 4};
    f.sws_scale(m_pScale, src, stride, 0, kKwXOpenFrameHeight, m_pFrame->data, m_pFrame->linesize);
    if (m_nFormat == 2) {
        m_pFrame->interlaced_frame = 1;
        m_pFrame->top_field_first = 1;
    }
    m_pFrame->pts = m_nNext++;
    if (!Send(m_video, m_pFrame)) return false;
    if (!m_audio.pCodec) return true;
    // The sound up to the end of this frame.
    const int64_t nUntil = m_nNext * kSampleRate * kRate.den / kRate.num;
    // A frame lasts 1601.6 samples, so the count is the difference of two running totals: 1601,
    // 1602, 1601, 1602, 1602, or 8008 for five frames. Rounding thus never adds up to a drift.
    const int n = int(nUntil - m_nSamples);
    if (n <= 0) return true;
    // The length changes from frame to frame and the encoder may hold the old buffer, so each
    // block gets a new one. PCM accepts blocks of different lengths.
    f.av_frame_unref(m_pAudioFrame);
    m_pAudioFrame->nb_samples = n;
    m_pAudioFrame->format = AV_SAMPLE_FMT_S32;
    m_pAudioFrame->sample_rate = kSampleRate;
    f.av_channel_layout_default(&m_pAudioFrame->ch_layout, kAudioChannels);
    if (f.av_frame_get_buffer(m_pAudioFrame, 0) < 0) return false;
    auto* p = reinterpret_cast<int32_t*>(m_pAudioFrame->data[0]);
    // The silence can end inside a block: with 500 samples left and n = 1601, 500 zeros are
    // followed by 1101 samples from the source.
    const int nSilent = int(std::min<int64_t>(m_nSilence, n));
    std::memset(p, 0, size_t(nSilent) * kAudioChannels * sizeof(int32_t));
    m_nSilence -= nSilent;
    m_pSource->Read(p + ptrdiff_t(nSilent) * kAudioChannels, n - nSilent);
    m_pAudioFrame->pts = m_nSamples;
    m_nSamples = nUntil;
    return Send(m_audio, m_pAudioFrame);
}

// Flushes both encoders before the trailer, as they may still hold packets. The steps all run even
// if one fails; the result is true only if all succeeded. The object can then be opened again.
bool CXOpenFile::Close()
{
    if (!m_bHeader) return false;
    m_bHeader = false;
    bool bOk = Send(m_video, nullptr);
    if (m_audio.pCodec) bOk = Send(m_audio, nullptr) && bOk;
    bOk = Ffmpeg().av_write_trailer(m_pFormat) >= 0 && bOk;
    Free();
    return bOk;
}

void CXOpenFile::Free()
{
    m_bHeader = false;
    // Stands before the test of m_pFormat, so the source is deleted in either case.
    delete m_pSource;
    m_pSource = nullptr;
    if (!m_pFormat) return;
    const CFfmpeg& f = Ffmpeg();
    if (m_pScale) f.sws_freeContext(m_pScale);
    m_pScale = nullptr;
    f.av_packet_free(&m_pPacket);
    f.av_frame_free(&m_pFrame);
    f.av_frame_free(&m_pAudioFrame);
    f.avcodec_free_context(&m_video.pCodec);
    f.avcodec_free_context(&m_audio.pCodec);
    m_video = {}, m_audio = {};
    // avformat_free_context does not close the output file, so that has to happen first.
    if (m_pFormat->pb) f.avio_closep(&m_pFormat->pb);
    f.avformat_free_context(m_pFormat);
    m_pFormat = nullptr;
    m_nSilence = 0;
}

// Created by the first open and used again for later ones, until XOpenClose deletes it.
CXOpenFile* g_pFile = nullptr;
bool g_bInit = false;

} // namespace

KWXOPEN_API int XOpenInit(int /*nOption*/)
{
    g_bInit = KwLoadFfmpeg() != nullptr;
    return g_bInit ? 1 : 0;
}

// An open file is dropped here without its trailer, so CloseWriteVideoFile has to come first.
// Calling this with nothing open is fine.
KWXOPEN_API int XOpenClose()
{
    delete g_pFile;
    g_pFile = nullptr;
    g_bInit = false;
    return 1;
}

// Needs a successful XOpenInit. The three unnamed values are ignored.
KWXOPEN_API int OpenWriteVideoFile(const char16_t* pszPath, int /*nValue1*/, int /*nValue2*/, int /*nValue3*/,
                                   int nFormat, int nHours, int nMinutes, int nSeconds, int nFrames,
                                   const char16_t* pszAudio1, int nAudioDelay)
{
    if (!g_bInit) return 0;
    if (!g_pFile) g_pFile = new CXOpenFile;
    return g_pFile->Open(Utf8(pszPath), nFormat, nHours, nMinutes, nSeconds, nFrames, Utf8(pszAudio1), nAudioDelay)
               ? 1
               : 0;
}

// Frames are stored in the order of the calls, whatever number is passed. pFrame must hold a full
// picture of kKwXOpenFrameWidth * 4 bytes per row, without padding.
KWXOPEN_API int WriteVideoFrame(const uint8_t* pFrame, int /*nFrameNumber*/, int /*nOption*/)
{
    return g_pFile && g_pFile->IsOpen() && g_pFile->Write(pFrame) ? 1 : 0;
}

// The format was settled when the file was opened, so both write calls do the same work.
KWXOPEN_API int WriteVideoFrameXDCAM(const uint8_t* pFrame, int nFrameNumber, int nOption)
{
    return WriteVideoFrame(pFrame, nFrameNumber, nOption);
}

KWXOPEN_API int CloseWriteVideoFile() { return g_pFile && g_pFile->Close() ? 1 : 0; }
