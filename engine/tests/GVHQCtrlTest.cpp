// The engine's HQ movie class with the real codec module: which module it
// binds from which folder, and movies written here that it reads back
// exactly and that FFmpeg's own libraries read as Ut Video.

#include "engine/scenestore/GVHQCtrl.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/Ffmpeg.h"

#include "raster/KWFrameBuffer.h"
#include "system/tests/AviTestSupport.h"

using namespace avitest;

namespace {

// Points kw::ProgramFolder() at a folder for the life of the object.
class CProgramDir {
public:
    explicit CProgramDir(const std::string& strFolder)
    {
        if (const char* psz = std::getenv("KW_PROGRAM_DIR")) m_strOld = psz, m_bHad = true;
        ::setenv("KW_PROGRAM_DIR", strFolder.c_str(), 1);
    }
    ~CProgramDir()
    {
        if (m_bHad) ::setenv("KW_PROGRAM_DIR", m_strOld.c_str(), 1);
        else ::unsetenv("KW_PROGRAM_DIR");
    }

private:
    std::string m_strOld;
    bool m_bHad = false;
};

// Only the program's folder is looked in; the second name is tried only
// when the first cannot be loaded, and a module short of one entry point
// is refused whole.
TEST(GVHQCtrl, BindsTheModuleOfTheProgramFolder)
{
    CTempFolder temp;
    ASSERT_TRUE(temp.Made());
    const struct { const char* what; const char* gvcodec2; const char* gvcodec; bool bReady; } cases[] = {
        {"no module", nullptr, nullptr, false},
        {"the module", KW_GVCODEC_PATH, nullptr, true},
        {"only the older name", nullptr, KW_GVCODEC_PATH, true},
        {"a module short of an entry point", KW_PARTIAL_GVCODEC_PATH, nullptr, false},
        {"a short module before a whole one", KW_PARTIAL_GVCODEC_PATH, KW_GVCODEC_PATH, false},
    };
    int nCase = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = temp / std::to_string(nCase++).c_str();
        std::filesystem::create_directory(folder);
        if (c.gvcodec2) std::filesystem::create_symlink(c.gvcodec2, folder + "/libgvcodec2.so");
        if (c.gvcodec) std::filesystem::create_symlink(c.gvcodec, folder + "/libgvcodec.so");
        const CProgramDir dir(folder);
        CGVHQCtrl hq;
        EXPECT_EQ(hq.GetGVHQInit(), c.bReady);
        EXPECT_EQ(hq.GetWriteVideoFrameRate(), 60000u);
        EXPECT_EQ(hq.OpenReadVideoFile(0, CString(temp / "none.avi")), 0);
        EXPECT_EQ(hq.GetLastError().str(),
                  c.bReady ? u"ファイルのオープンに失敗しました" : u"HQコーデックが初期化されていません");
    }
}

uint32_t SourcePixel(uint32_t x, uint32_t y, uint32_t i)
{
    const uint32_t b = (x + i) & 0xFF, g = y & 0xFF, r = (x ^ y) & 0xFF, a = (x / 4 + y / 4 + i * 8) & 0xFF;
    return b | g << 8 | r << 16 | a << 24;
}

// 30 frames of HD written through the real module come back exactly
// through the reader and through FFmpeg's Ut Video decoder.
TEST(GVHQCtrl, RoundTripThroughTheModuleAndFfmpeg)
{
    constexpr int32_t w = 1920, h = 1080, nFrames = 30;
    CTempFolder temp(true);
    ASSERT_TRUE(temp.Made());
    const std::string path = temp / "movie.avi";
    std::vector<CKWFrameBuffer> sources;
    sources.reserve(nFrames);
    for (int32_t i = 0; i < nFrames; ++i) {
        sources.emplace_back(w, h, 1);
        DWORD* p = sources.back().GetBufferDWord();
        // A row repeats every 1024 pixels (the key's x / 4 wraps there).
        for (int32_t y = 0; y < h; ++y) {
            DWORD* pRow = p + size_t(y) * w;
            const int32_t nPeriod = std::min(w, 1024);
            for (int32_t x = 0; x < nPeriod; ++x) pRow[x] = SourcePixel(uint32_t(x), uint32_t(y), uint32_t(i));
            for (int32_t x = nPeriod; x < w; x += nPeriod)
                std::memcpy(pRow + x, pRow, size_t(std::min(nPeriod, w - x)) * sizeof(DWORD));
        }
    }
    {
        CGVHQCtrl writer;
        ASSERT_TRUE(writer.GetGVHQInit());
        ASSERT_EQ(writer.OpenWriteVideoFile(CString(path), CSize(w, h), nFrames, GVC_CODEC_HQX, -1, -1, 30000, 1001, 2,
                                            1000000000),
                  1);
        for (CKWFrameBuffer& fb : sources) ASSERT_EQ(writer.AddWriteVideoFile(&fb), 1) << writer.GetLastError().ToUtf8();
        ASSERT_EQ(writer.CloseWriteVideoFile(), 1);
    }
    const std::vector<uint8_t> bytes = ReadAll(path);
    const std::vector<CChunk> chunks = Chunks(bytes);
    EXPECT_EQ(Id(bytes, Find(chunks, "strh")[0].Data() + 4), "ULRA");
    EXPECT_EQ(Find(chunks, "strf")[0].size, 56u);

    CGVHQCtrl reader;
    EXPECT_TRUE(reader.CheckVideoCodecIsGVHQ(CString(path)));
    ASSERT_EQ(reader.OpenReadVideoFile(0, CString(path)), 1);
    EXPECT_EQ(reader.GetReadVideoFreams(0), uint32_t(nFrames));
    EXPECT_EQ(reader.GetFmtCodeStr(reader.GetReadVideoCodec(0)).str(), u"ULRA");
    for (int32_t i = 0; i < nFrames; ++i) {
        const CKWFrameBuffer* p = reader.ReadVideoFrame(0, i);
        ASSERT_NE(p, nullptr) << reader.GetLastError().ToUtf8();
        ASSERT_EQ(std::memcmp(p->GetBufferByte(), sources[size_t(i)].GetBufferByte(), size_t(w) * h * 4), 0) << i;
    }

    ASSERT_NE(KwLoadFfmpeg(), nullptr);
    Ffmpeg().av_log_set_level(AV_LOG_QUIET);
    AVFormatContext* pFormat = nullptr;
    ASSERT_EQ(Ffmpeg().avformat_open_input(&pFormat, path.c_str(), nullptr, nullptr), 0);
    ASSERT_GE(Ffmpeg().avformat_find_stream_info(pFormat, nullptr), 0);
    ASSERT_EQ(pFormat->nb_streams, 1u);
    const AVStream* pStream = pFormat->streams[0];
    EXPECT_EQ(pStream->codecpar->codec_id, AV_CODEC_ID_UTVIDEO);
    EXPECT_EQ(pStream->codecpar->width, w);
    EXPECT_EQ(pStream->codecpar->height, h);
    EXPECT_EQ(pStream->time_base.num, 1001);
    EXPECT_EQ(pStream->time_base.den, 30000);
    const AVCodec* pCodec = Ffmpeg().avcodec_find_decoder(AV_CODEC_ID_UTVIDEO);
    AVCodecContext* pContext = Ffmpeg().avcodec_alloc_context3(pCodec);
    ASSERT_GE(Ffmpeg().avcodec_parameters_to_context(pContext, pStream->codecpar), 0);
    ASSERT_GE(Ffmpeg().avcodec_open2(pContext, pCodec, nullptr), 0);
    AVPacket* pPacket = Ffmpeg().av_packet_alloc();
    AVFrame* pFrame = Ffmpeg().av_frame_alloc();
    // The planes G, B, R, A laid back into B, G, R, A bytes by FFmpeg's own
    // scaler (a copy at one size, exact), so that whole frames compare at
    // once: this file builds unoptimised, and a pixel-by-pixel loop over
    // the planes was most of the case's time.
    SwsContext* pToBgra = nullptr;
    CKWFrameBuffer packed(w, h, 1);
    int32_t nDecoded = 0;
    bool bAllKeys = true, bSame = true;
    while (Ffmpeg().av_read_frame(pFormat, pPacket) >= 0) {
        bAllKeys = bAllKeys && (pPacket->flags & AV_PKT_FLAG_KEY);
        EXPECT_GE(Ffmpeg().avcodec_send_packet(pContext, pPacket), 0);
        Ffmpeg().av_packet_unref(pPacket);
        while (Ffmpeg().avcodec_receive_frame(pContext, pFrame) == 0) {
            EXPECT_EQ(pFrame->format, AV_PIX_FMT_GBRAP);
            pToBgra = Ffmpeg().sws_getCachedContext(pToBgra, w, h, AVPixelFormat(pFrame->format), w, h, AV_PIX_FMT_BGRA,
                                                    SWS_POINT, nullptr, nullptr, nullptr);
            ASSERT_NE(pToBgra, nullptr);
            uint8_t* aOut[4] = {packed.GetBufferByte(), nullptr, nullptr, nullptr};
            const int aPitch[4] = {w * 4, 0, 0, 0};
            ASSERT_EQ(Ffmpeg().sws_scale(pToBgra, pFrame->data, pFrame->linesize, 0, h, aOut, aPitch), h);
            const CKWFrameBuffer& source = sources[size_t(std::min(nDecoded, nFrames - 1))];
            bSame = bSame && std::memcmp(packed.GetBufferByte(), source.GetBufferByte(), size_t(w) * h * 4) == 0;
            ++nDecoded;
        }
    }
    Ffmpeg().sws_freeContext(pToBgra);
    EXPECT_EQ(nDecoded, nFrames);
    EXPECT_TRUE(bAllKeys);
    EXPECT_TRUE(bSame);
    Ffmpeg().av_frame_free(&pFrame);
    Ffmpeg().av_packet_free(&pPacket);
    Ffmpeg().avcodec_free_context(&pContext);
    Ffmpeg().avformat_close_input(&pFormat);
}

} // namespace
