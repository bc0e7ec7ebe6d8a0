// The HQ codec module: lossless round trips through its own encoder and
// decoder, refusals of records and codes, malformed frames, its exported
// names, and Ut Video files that FFmpeg's own tools read.

#include "outside/gvcodec/gvcodec.h"

#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <latch>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Ffmpeg.h"

#include "platform/Process.h"
#include "platform/tests/RunProgramSupport.h"

namespace {

constexpr uint8_t kGuard = 0xA5;

// A picture of w × h pixels whose rows lie nStride bytes apart; the bytes
// between rows and after the last one are a guard that no call may touch.
struct CTestPicture {
    int32_t w = 0, h = 0, nStride = 0;
    std::vector<uint8_t> bytes;
    CTestPicture(int32_t nW, int32_t nH, int32_t nPad = 0) : w(nW), h(nH), nStride(nW * 4 + nPad)
    {
        bytes.assign(size_t(nStride) * size_t(h) + 64, kGuard);
    }
    uint8_t* Pixel(int32_t x, int32_t y) { return bytes.data() + size_t(nStride) * size_t(y) + size_t(x) * 4; }
    GVC_Picture Record()
    {
        GVC_Picture p {};
        p.dwSize = sizeof p;
        p.pPlane[0] = bytes.data();
        p.nStride[0] = nStride;
        return p;
    }
    bool SamePixels(CTestPicture& o)
    {
        for (int32_t y = 0; y < h; ++y)
            if (std::memcmp(Pixel(0, y), o.Pixel(0, y), size_t(w) * 4) != 0) return false;
        return true;
    }
    bool GuardIntact() const
    {
        for (size_t i = 0; i < bytes.size(); ++i) {
            const size_t nRow = i / size_t(nStride), nCol = i % size_t(nStride);
            if ((nRow >= size_t(h) || nCol >= size_t(w) * 4) && bytes[i] != kGuard) return false;
        }
        return true;
    }
};

enum class EContent { BarsKeyRamp, Transparent, Noise };

void Fill(CTestPicture& pic, EContent content, uint32_t nSeed = 1)
{
    static const uint8_t s_bars[8][3] = {{235, 235, 235}, {16, 235, 235}, {235, 235, 16}, {16, 235, 16},
                                         {235, 16, 235},  {16, 16, 235},  {235, 16, 16},  {16, 16, 16}};
    for (int32_t y = 0; y < pic.h; ++y) {
        for (int32_t x = 0; x < pic.w; ++x) {
            uint8_t* p = pic.Pixel(x, y);
            switch (content) {
            case EContent::BarsKeyRamp: {
                const uint8_t* bar = s_bars[size_t(x) * 8 / size_t(pic.w)];
                p[0] = bar[0], p[1] = bar[1], p[2] = bar[2];
                p[3] = uint8_t(pic.w > 1 ? x * 255 / (pic.w - 1) : 255);
                break;
            }
            case EContent::Transparent: p[0] = p[1] = p[2] = p[3] = 0; break;
            case EContent::Noise:
                for (int c = 0; c < 4; ++c) {
                    nSeed = nSeed * 214013 + 2531011;
                    p[c] = uint8_t(nSeed >> 16);
                }
                break;
            }
        }
    }
}

// The records of one stream, as the reader and the writer fill them.
struct CStream {
    GVC_VideoFormat format {};
    GVC_EncoderSettings encoder {};
    std::array<uint8_t, 16> decoder {};
    GVC_StreamInfo info {};

    static CStream ForEncoder(int32_t w, int32_t h)
    {
        CStream s;
        s.Base(w, h);
        s.format.dwReserved12 = 2;
        s.format.nAspectX = w, s.format.nAspectY = h;
        s.format.nRate = 30000, s.format.nScale = 1001, s.format.nFieldOrder = 2;
        s.encoder.dwSize = sizeof s.encoder;
        s.encoder.dwId = GVC_ENCODER_SETTINGS_ID;
        s.encoder.nQuality1 = 40, s.encoder.nQuality2 = 4;
        s.info.pSettings = &s.encoder;
        return s;
    }
    static CStream ForDecoder(int32_t w, int32_t h, uint32_t dwSettingsSize)
    {
        CStream s;
        s.Base(w, h);
        std::memcpy(s.decoder.data(), &dwSettingsSize, 4);
        s.info.pSettings = s.decoder.data();
        return s;
    }
    // Records point into the object, so copies are re-pointed.
    CStream(const CStream& o) : format(o.format), encoder(o.encoder), decoder(o.decoder), info(o.info)
    {
        Repoint(o);
    }
    CStream& operator=(const CStream&) = delete;

private:
    CStream() = default;
    void Base(int32_t w, int32_t h)
    {
        format.dwSize = sizeof format;
        format.dwPixelFormat = GVC_PIXEL_FORMAT_BGRA;
        format.nWidth = w, format.nHeight = h;
        info.dwSize = sizeof info;
        info.pFormat = &format;
    }
    void Repoint(const CStream& o)
    {
        info.pFormat = &format;
        if (o.info.pSettings == &o.encoder) info.pSettings = &encoder;
        else if (o.info.pSettings == o.decoder.data()) info.pSettings = decoder.data();
    }
};

GVC_CompressedFrame FrameRecord(std::vector<uint8_t>& block, uint32_t dwLength)
{
    GVC_CompressedFrame f {};
    f.dwSize = sizeof f;
    f.pData = block.data();
    f.dwLength = dwLength;
    f.dwCapacity = uint32_t(block.size());
    return f;
}

// Encodes as the writer does: query, bound, one encoder for the frame.
int32_t Encode(CTestPicture& pic, std::vector<uint8_t>& out, uint32_t dwCapacityCut = 0)
{
    CStream s = CStream::ForEncoder(pic.w, pic.h);
    if (int32_t n = GVC_VideoEncoder_Query(GVC_CODEC_HQX, &s.info)) return n;
    if (s.info.dwCodec != GVC_CODEC_ULRA) return -1;
    uint32_t dwMax = 0;
    if (int32_t n = GVC_VideoEncoder_GetMaxFrameSize(GVC_CODEC_HQX, &s.info, &dwMax)) return n;
    out.assign(dwMax, kGuard);
    GVC_CompressedFrame frame = FrameRecord(out, 0);
    frame.dwCapacity -= dwCapacityCut;
    GVC_VideoEncoder* pEncoder = nullptr;
    if (int32_t n = GVC_VideoEncoder_Init(GVC_CODEC_HQX, &s.info, &pEncoder)) return n;
    const GVC_Picture picture = pic.Record();
    const int32_t nResult = GVC_VideoEncoder_EncodeFrame(pEncoder, &picture, nullptr, &frame);
    EXPECT_EQ(GVC_VideoEncoder_Close(pEncoder), GVC_OK);
    if (nResult == GVC_OK) out.resize(frame.dwLength);
    return nResult;
}

// Decodes as the reader does: stream information, query, one decoder.
int32_t Decode(uint32_t dwCodec, std::vector<uint8_t>& data, CTestPicture& pic, uint32_t dwSettingsSize)
{
    CStream s = CStream::ForDecoder(dwCodec == GVC_CODEC_ULRA ? pic.w : 0, dwCodec == GVC_CODEC_ULRA ? pic.h : 0,
                                    dwSettingsSize);
    GVC_CompressedFrame frame = FrameRecord(data, uint32_t(data.size()));
    if (int32_t n = GVC_VideoDecoder_GetStreamInfo(dwCodec, &frame, &s.info)) return n;
    if (int32_t n = GVC_VideoDecoder_Query(dwCodec, &s.info)) return n;
    GVC_VideoDecoder* pDecoder = nullptr;
    if (int32_t n = GVC_VideoDecoder_Init(dwCodec, &s.info, &pDecoder)) return n;
    GVC_Picture picture = pic.Record();
    GVC_DecodeResult result {};
    result.dwSize = sizeof result;
    const int32_t nResult = GVC_VideoDecoder_DecodeFrame(pDecoder, &frame, &picture, &result);
    EXPECT_EQ(GVC_VideoDecoder_Close(pDecoder), GVC_OK);
    return nResult;
}

class Gvcodec : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (KwLoadFfmpeg()) Ffmpeg().av_log_set_level(AV_LOG_QUIET);
    }
    void SetUp() override { ASSERT_EQ(GVC_Startup(GVC_VERSION), GVC_OK); }
    void TearDown() override { EXPECT_EQ(GVC_Cleanup(), GVC_OK); }
};

// The coding is lossless, key included; the rows are written at the
// caller's stride and nothing between or after them is touched.
TEST_F(Gvcodec, RoundTripKeepsPixelsAndKey)
{
    const struct { const char* what; int32_t w, h, nPad; EContent content; int32_t nEncode; } cases[] = {
        {"HD bars, key ramp", 1920, 1080, 0, EContent::BarsKeyRamp, GVC_OK},
        {"SD bars, padded rows", 720, 486, 12, EContent::BarsKeyRamp, GVC_OK},
        {"odd size", 721, 487, 4, EContent::BarsKeyRamp, GVC_OK},
        {"fully transparent", 720, 486, 0, EContent::Transparent, GVC_OK},
        {"noise, the largest frame", 258, 130, 0, EContent::Noise, GVC_OK},
        {"one pixel", 1, 1, 0, EContent::Noise, GVC_OK},
        // FFmpeg's encoder would cut this frame short.
        {"noise of an odd area", 257, 129, 0, EContent::Noise, GVC_ERR_UNCODABLE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTestPicture source(c.w, c.h, c.nPad);
        Fill(source, c.content);
        std::vector<uint8_t> coded;
        ASSERT_EQ(Encode(source, coded), c.nEncode);
        if (c.nEncode != GVC_OK) continue;
        uint32_t dwMax = 0;
        CStream s = CStream::ForEncoder(c.w, c.h);
        ASSERT_EQ(GVC_VideoEncoder_GetMaxFrameSize(GVC_CODEC_HQX, &s.info, &dwMax), GVC_OK);
        EXPECT_LE(coded.size(), dwMax);

        for (uint32_t dwSettings : {GVC_DECODER_SETTINGS_HQ, GVC_DECODER_SETTINGS_HQX}) {
            CTestPicture decoded(c.w, c.h, c.nPad + 8);
            ASSERT_EQ(Decode(GVC_CODEC_ULRA, coded, decoded, dwSettings), GVC_OK);
            EXPECT_TRUE(decoded.SamePixels(source));
            EXPECT_TRUE(decoded.GuardIntact());
        }
    }
}

// A block one byte too small fails and keeps every byte of it.
TEST_F(Gvcodec, EncodeNeverWritesPastTheCapacity)
{
    CTestPicture source(721, 487);
    Fill(source, EContent::BarsKeyRamp);
    std::vector<uint8_t> coded;
    ASSERT_EQ(Encode(source, coded), GVC_OK);

    CStream s = CStream::ForEncoder(source.w, source.h);
    GVC_VideoEncoder* pEncoder = nullptr;
    ASSERT_EQ(GVC_VideoEncoder_Init(GVC_CODEC_HQX, &s.info, &pEncoder), GVC_OK);
    std::vector<uint8_t> block(coded.size() + 16, kGuard);
    GVC_CompressedFrame frame = FrameRecord(block, 0);
    frame.dwCapacity = uint32_t(coded.size() - 1);
    const GVC_Picture picture = source.Record();
    EXPECT_EQ(GVC_VideoEncoder_EncodeFrame(pEncoder, &picture, nullptr, &frame), GVC_ERR_CAPACITY);
    EXPECT_EQ(frame.dwLength, 0u);
    EXPECT_EQ(std::count(block.begin(), block.end(), kGuard), std::ptrdiff_t(block.size()));

    frame.dwCapacity = uint32_t(coded.size());
    ASSERT_EQ(GVC_VideoEncoder_EncodeFrame(pEncoder, &picture, nullptr, &frame), GVC_OK);
    EXPECT_EQ(frame.dwLength, coded.size());
    EXPECT_TRUE(std::equal(coded.begin(), coded.end(), block.begin()));
    EXPECT_EQ(block[coded.size()], kGuard);
    EXPECT_EQ(GVC_VideoEncoder_Close(pEncoder), GVC_OK);
}

// Every record, code and version the module does not take is refused.
TEST_F(Gvcodec, RefusesWhatItDoesNotTake)
{
    const CStream enc = CStream::ForEncoder(64, 48);
    const CStream hq = CStream::ForDecoder(64, 48, GVC_DECODER_SETTINGS_HQ);
    const CStream hqx = CStream::ForDecoder(64, 48, GVC_DECODER_SETTINGS_HQX);
    uint32_t dwMax = 0;
    GVC_VideoEncoder* pEncoder = nullptr;
    GVC_VideoDecoder* pDecoder = nullptr;
    using FEdit = std::function<void(CStream&)>;
    const auto EncoderQuery = [](uint32_t dwCodec, FEdit edit) {
        return [=]() {
            CStream s = CStream::ForEncoder(64, 48);
            edit(s);
            return GVC_VideoEncoder_Query(dwCodec, &s.info);
        };
    };
    const auto DecoderQuery = [](uint32_t dwCodec, uint32_t dwSettings, FEdit edit) {
        return [=]() {
            CStream s = CStream::ForDecoder(64, 48, dwSettings);
            edit(s);
            return GVC_VideoDecoder_Query(dwCodec, &s.info);
        };
    };
    const FEdit none = [](CStream&) {};
    const struct { const char* what; std::function<int32_t()> call; int32_t nExpected; } cases[] = {
        {"encoder: accepted request", EncoderQuery(GVC_CODEC_HQX, none), GVC_OK},
        {"encoder: lower-case request", EncoderQuery(GVC_CODEC_HQX_LOWER, none), GVC_OK},
        {"encoder: HQ code", EncoderQuery(GVC_CODEC_HQ, none), GVC_ERR_CODEC},
        {"encoder: its own output code", EncoderQuery(GVC_CODEC_ULRA, none), GVC_ERR_CODEC},
        {"encoder: other pixel format", EncoderQuery(GVC_CODEC_HQX, [](CStream& s) { s.format.dwPixelFormat = 0x10005; }),
         GVC_ERR_PIXEL_FORMAT},
        {"encoder: settings of 14 bytes", EncoderQuery(GVC_CODEC_HQX, [](CStream& s) { s.encoder.dwSize = 14; }),
         GVC_ERR_RECORD_SIZE},
        {"encoder: stream info of 32 bytes", EncoderQuery(GVC_CODEC_HQX, [](CStream& s) { s.info.dwSize = 32; }),
         GVC_ERR_RECORD_SIZE},
        {"encoder: format of 40 bytes", EncoderQuery(GVC_CODEC_HQX, [](CStream& s) { s.format.dwSize = 40; }),
         GVC_ERR_RECORD_SIZE},
        {"encoder: no settings", EncoderQuery(GVC_CODEC_HQX, [](CStream& s) { s.info.pSettings = nullptr; }),
         GVC_ERR_ARGUMENT},
        {"encoder: zero width", EncoderQuery(GVC_CODEC_HQX, [](CStream& s) { s.format.nWidth = 0; }),
         GVC_ERR_PICTURE_SIZE},
        {"encoder: height beyond the largest",
         EncoderQuery(GVC_CODEC_HQX, [](CStream& s) { s.format.nHeight = GVC_MAX_SIDE + 1; }), GVC_ERR_PICTURE_SIZE},
        {"encoder: area beyond the largest", EncoderQuery(GVC_CODEC_HQX, [](CStream& s) {
             s.format.nWidth = GVC_MAX_SIDE, s.format.nHeight = GVC_MAX_PIXELS / GVC_MAX_SIDE + 1;
         }), GVC_ERR_PICTURE_SIZE},
        {"encoder: 8K", EncoderQuery(GVC_CODEC_HQX, [](CStream& s) { s.format.nWidth = 7680, s.format.nHeight = 4320; }),
         GVC_OK},
        {"decoder: HQ accepted", DecoderQuery(GVC_CODEC_HQ_LOWER, 14, none), GVC_OK},
        {"decoder: HQX accepted", DecoderQuery(GVC_CODEC_HQX, 12, none), GVC_OK},
        {"decoder: other pixel format",
         DecoderQuery(GVC_CODEC_HQ, 14, [](CStream& s) { s.format.dwPixelFormat = 0x10004; }), GVC_ERR_PIXEL_FORMAT},
        {"decoder: HQ with HQX settings", DecoderQuery(GVC_CODEC_HQ, 12, none), GVC_ERR_RECORD_SIZE},
        {"decoder: HQX with HQ settings", DecoderQuery(GVC_CODEC_HQX_LOWER, 14, none), GVC_ERR_RECORD_SIZE},
        {"decoder: Ut Video with 16-byte settings", DecoderQuery(GVC_CODEC_ULRA, 16, none), GVC_ERR_RECORD_SIZE},
        {"decoder: unknown code", DecoderQuery(GVC_FOURCC('H', 'Q', 'X', ' '), 12, none), GVC_ERR_CODEC},
        {"decoder: stream info of 24 bytes", DecoderQuery(GVC_CODEC_HQ, 14, [](CStream& s) { s.info.dwSize = 24; }),
         GVC_ERR_RECORD_SIZE},
        {"max size: HQ code", [&] { CStream s = enc; return GVC_VideoEncoder_GetMaxFrameSize(GVC_CODEC_HQ, &s.info, &dwMax); },
         GVC_ERR_CODEC},
        {"encoder init: HQ code", [&] { CStream s = enc; return GVC_VideoEncoder_Init(GVC_CODEC_HQ, &s.info, &pEncoder); },
         GVC_ERR_CODEC},
        {"decoder init: HQX stream with HQ settings",
         [&] { CStream s = hq; return GVC_VideoDecoder_Init(GVC_CODEC_HQX, &s.info, &pDecoder); }, GVC_ERR_RECORD_SIZE},
        {"decoder init: no size", [&] {
             CStream s = hqx;
             s.format.nWidth = 0;
             return GVC_VideoDecoder_Init(GVC_CODEC_HQX, &s.info, &pDecoder);
         }, GVC_ERR_PICTURE_SIZE},
        {"startup: another version", [] { return GVC_Startup(0x10001); }, GVC_ERR_VERSION},
        {"close: no handle", [] { return GVC_VideoDecoder_Close(nullptr); }, GVC_ERR_ARGUMENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.call(), c.nExpected);
    }
    EXPECT_EQ(pEncoder, nullptr);
    EXPECT_EQ(pDecoder, nullptr);
}

// Start-ups are counted; the module refuses work once the last one is
// cleaned up.
TEST(GvcodecStartup, CountsStartupsAndCleanups)
{
    CStream s = CStream::ForEncoder(64, 48);
    EXPECT_EQ(GVC_VideoEncoder_Query(GVC_CODEC_HQX, &s.info), GVC_ERR_NOT_STARTED);
    ASSERT_EQ(GVC_Startup(GVC_VERSION), GVC_OK);
    ASSERT_EQ(GVC_Startup(GVC_VERSION), GVC_OK);
    EXPECT_EQ(GVC_Cleanup(), GVC_OK);
    EXPECT_EQ(GVC_VideoEncoder_Query(GVC_CODEC_HQX, &s.info), GVC_OK);
    EXPECT_EQ(GVC_Cleanup(), GVC_OK);
    EXPECT_EQ(GVC_VideoEncoder_Query(GVC_CODEC_HQX, &s.info), GVC_ERR_NOT_STARTED);
    EXPECT_EQ(GVC_Cleanup(), GVC_ERR_NOT_STARTED);
}

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

std::vector<uint8_t> Random(size_t n, uint32_t nSeed)
{
    std::vector<uint8_t> v(n);
    for (auto& b : v) {
        nSeed = nSeed * 214013 + 2531011;
        b = uint8_t(nSeed >> 16);
    }
    return v;
}

std::vector<uint8_t> Join(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Frames from other machines' files: random and truncated bytes as HQ,
// HQX and Ut Video frames fail at the stream information or the decode,
// and no byte outside the picture changes.
TEST_F(Gvcodec, MalformedFramesFailCleanly)
{
    CTestPicture valid(64, 48);
    Fill(valid, EContent::Noise, 7);
    std::vector<uint8_t> ulra;
    ASSERT_EQ(Encode(valid, ulra), GVC_OK);

    const uint32_t kHQ[] = {GVC_CODEC_HQ, GVC_CODEC_HQ_LOWER};
    const uint32_t kHQX[] = {GVC_CODEC_HQX, GVC_CODEC_HQX_LOWER};
    const std::string sInfoTooLong("INFO\xff\xff\xff\x7f", 8);
    const struct { const char* what; std::vector<uint8_t> data; bool bHQ, bHQX; } cases[] = {
        {"one byte", {0x00}, true, true},
        {"random 7 bytes", Random(7, 1), true, true},
        {"random 64 bytes", Random(64, 2), true, true},
        {"random 64 kB", Random(65536, 3), true, true},
        {"zeros 4 kB", std::vector<uint8_t>(4096, 0), true, true},
        {"INFO longer than the frame", Join(Bytes(sInfoTooLong), Random(32, 4)), true, true},
        {"INFO then nothing", Bytes(std::string("INFO\x04\0\0\0abcd", 12)), true, true},
        {"HQ profile tag, truncated", Join(Bytes(std::string("UVC\x01", 4)), Random(40, 5)), true, false},
        {"HQ profile tag beyond the table", Join(Bytes(std::string("UVC\xff", 4)), Random(400, 6)), true, false},
        {"HQA tag, truncated", Join(Bytes("AVCA"), Bytes(std::string("\x07\x80\x04\x38", 4))), true, false},
        {"HQA tag, huge size", Join(Bytes("AVCA"), Join(Bytes(std::string("\xff\xff\xff\xff", 4)), Random(200, 7))),
         true, false},
        {"HQX header, truncated", Join(Bytes(std::string("HQ\x81\x00\x07\x80\x04\x38", 8)), Random(20, 8)), false,
         true},
        {"HQX header, slices past the end",
         Join(Bytes(std::string("HQ\x81\x00\x07\x80\x04\x38", 8)), std::vector<uint8_t>(60, 0xFF)), false, true},
        {"HQX header, a size beyond the largest",
         Join(Bytes(std::string("HQ\x81\x00\x3f\xff\x3f\xff", 8)), std::vector<uint8_t>(400, 0)), false, true},
        {"HQX header, zero size", Join(Bytes(std::string("HQ\x81\x00\x00\x00\x00\x00", 8)), Random(200, 9)), false,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> data = c.data;
        for (uint32_t dwCodec : kHQ) {
            CTestPicture out(64, 48);
            EXPECT_NE(Decode(dwCodec, data, out, GVC_DECODER_SETTINGS_HQ), GVC_OK);
            EXPECT_TRUE(out.GuardIntact());
        }
        for (uint32_t dwCodec : kHQX) {
            CTestPicture out(64, 48);
            EXPECT_NE(Decode(dwCodec, data, out, GVC_DECODER_SETTINGS_HQX), GVC_OK);
            EXPECT_TRUE(out.GuardIntact());
        }
        // The same bytes through a decoder made for an HD stream.
        for (uint32_t dwCodec : {GVC_CODEC_HQ, GVC_CODEC_HQX}) {
            CStream s = CStream::ForDecoder(1920, 1080, dwCodec == GVC_CODEC_HQ ? 14 : 12);
            GVC_VideoDecoder* pDecoder = nullptr;
            ASSERT_EQ(GVC_VideoDecoder_Init(dwCodec, &s.info, &pDecoder), GVC_OK);
            CTestPicture out(1920, 1080);
            GVC_Picture picture = out.Record();
            GVC_DecodeResult result {};
            result.dwSize = sizeof result;
            GVC_CompressedFrame frame = FrameRecord(data, uint32_t(data.size()));
            EXPECT_NE(GVC_VideoDecoder_DecodeFrame(pDecoder, &frame, &picture, &result), GVC_OK);
            EXPECT_EQ(GVC_VideoDecoder_Close(pDecoder), GVC_OK);
        }
    }
    for (size_t nCut : {size_t(1), size_t(16), ulra.size() / 2, ulra.size() - 4}) {
        SCOPED_TRACE("Ut Video frame cut to " + std::to_string(nCut));
        std::vector<uint8_t> data(ulra.begin(), ulra.begin() + std::ptrdiff_t(nCut));
        CTestPicture out(64, 48);
        EXPECT_NE(Decode(GVC_CODEC_ULRA, data, out, GVC_DECODER_SETTINGS_HQ), GVC_OK);
        EXPECT_TRUE(out.GuardIntact());
    }

    // A length beyond the capacity is refused before a byte is read.
    GVC_CompressedFrame frame = FrameRecord(ulra, uint32_t(ulra.size()) + 1);
    CStream s = CStream::ForDecoder(64, 48, GVC_DECODER_SETTINGS_HQ);
    EXPECT_EQ(GVC_VideoDecoder_GetStreamInfo(GVC_CODEC_HQ, &frame, &s.info), GVC_ERR_CAPACITY);
}

// Handles are independent: two threads code at once, each its own picture.
TEST_F(Gvcodec, TwoHandlesOnTwoThreads)
{
    std::latch start(2);
    int32_t nResults[2] = {-1, -1};
    bool bSame[2] = {false, false};
    auto run = [&](int i) {
        CTestPicture source(320 + 2 * i, 240 + 2 * i);
        Fill(source, EContent::Noise, uint32_t(i + 11));
        start.arrive_and_wait();
        for (int nRound = 0; nRound < 4; ++nRound) {
            std::vector<uint8_t> coded;
            CTestPicture decoded(source.w, source.h);
            nResults[i] = Encode(source, coded);
            if (nResults[i] == GVC_OK) nResults[i] = Decode(GVC_CODEC_ULRA, coded, decoded, 14);
            bSame[i] = nResults[i] == GVC_OK && decoded.SamePixels(source);
            if (!bSame[i]) break;
        }
    };
    std::thread a(run, 0), b(run, 1);
    a.join();
    b.join();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(nResults[i], GVC_OK);
        EXPECT_TRUE(bSame[i]);
    }
}

using kwtest::CRunResult;
using kwtest::RunProgram;

class CTempFolder {
public:
    CTempFolder()
    {
        std::string s = ::testing::TempDir() + "gvcodec.XXXXXX";
        if (::mkdtemp(s.data())) m_path = s;
    }
    ~CTempFolder()
    {
        std::error_code ec;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
    }
    std::string operator/(const char* psz) const { return (m_path / psz).string(); }
    bool Made() const { return !m_path.empty(); }

private:
    std::filesystem::path m_path;
};

// The module answers the twelve entry points by name and exports nothing
// else.
TEST(GvcodecModule, ExportsExactlyTheTwelveEntryPoints)
{
    static const char* const s_names[] = {
        "GVC_Startup", "GVC_Cleanup", "GVC_VideoDecoder_Query", "GVC_VideoDecoder_GetStreamInfo",
        "GVC_VideoDecoder_Init", "GVC_VideoDecoder_DecodeFrame", "GVC_VideoDecoder_Close", "GVC_VideoEncoder_Query",
        "GVC_VideoEncoder_GetMaxFrameSize", "GVC_VideoEncoder_Init", "GVC_VideoEncoder_EncodeFrame",
        "GVC_VideoEncoder_Close",
    };
    void* pModule = ::dlopen(KW_GVCODEC_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(pModule, nullptr) << ::dlerror();
    for (const char* pszName : s_names) EXPECT_NE(::dlsym(pModule, pszName), nullptr) << pszName;
    using FStartup = int32_t (*)(uint32_t);
    const auto pStartup = reinterpret_cast<FStartup>(::dlsym(pModule, "GVC_Startup"));
    ASSERT_NE(pStartup, nullptr);
    EXPECT_EQ(pStartup(0x20000), GVC_ERR_VERSION);
    ::dlclose(pModule);

    CTempFolder temp;
    ASSERT_TRUE(temp.Made());
    const CRunResult r = RunProgram("/usr/bin/nm", {"nm", "-D", "--defined-only", KW_GVCODEC_PATH}, temp / "nm.txt");
    ASSERT_TRUE(r.bEnded);
    ASSERT_EQ(r.dwExit, 0u);
    std::set<std::string> exported;
    std::istringstream lines(r.out);
    for (std::string strLine; std::getline(lines, strLine);) {
        const size_t nAt = strLine.rfind(' ');
        exported.insert(nAt == std::string::npos ? strLine : strLine.substr(nAt + 1));
    }
    EXPECT_EQ(exported, std::set<std::string>(std::begin(s_names), std::end(s_names)));
}

// Frames written here, stored with the stream header the module names,
// make a Ut Video AVI that FFmpeg's own tools read back exactly.
TEST_F(Gvcodec, FfmpegReadsTheUtVideoFrames)
{
    CTempFolder temp;
    ASSERT_TRUE(temp.Made());
    const std::string strAvi = temp / "frames.avi";
    const int32_t w = 721, h = 487, nFrames = 3;
    std::vector<CTestPicture> pictures;
    ASSERT_NE(KwLoadFfmpeg(), nullptr);
    AVFormatContext* pOut = nullptr;
    ASSERT_GE(Ffmpeg().avformat_alloc_output_context2(&pOut, nullptr, "avi", strAvi.c_str()), 0);
    AVStream* pStream = Ffmpeg().avformat_new_stream(pOut, nullptr);
    ASSERT_NE(pStream, nullptr);
    pStream->time_base = AVRational {1001, 30000};
    AVCodecParameters* pPar = pStream->codecpar;
    pPar->codec_type = AVMEDIA_TYPE_VIDEO;
    pPar->codec_id = AV_CODEC_ID_UTVIDEO;
    pPar->codec_tag = GVC_CODEC_ULRA;
    pPar->width = w;
    pPar->height = h;
    static const uint8_t s_header[GVC_ULRA_STREAM_HEADER_SIZE] = GVC_ULRA_STREAM_HEADER;
    pPar->extradata = static_cast<uint8_t*>(Ffmpeg().av_mallocz(sizeof s_header + AV_INPUT_BUFFER_PADDING_SIZE));
    std::memcpy(pPar->extradata, s_header, sizeof s_header);
    pPar->extradata_size = sizeof s_header;
    ASSERT_GE(Ffmpeg().avio_open(&pOut->pb, strAvi.c_str(), AVIO_FLAG_WRITE), 0);
    ASSERT_GE(Ffmpeg().avformat_write_header(pOut, nullptr), 0);
    for (int32_t i = 0; i < nFrames; ++i) {
        pictures.emplace_back(w, h);
        Fill(pictures.back(), i == 1 ? EContent::Transparent : EContent::BarsKeyRamp);
        if (i == 2) std::reverse(pictures.back().bytes.begin(), pictures.back().bytes.end());
        std::vector<uint8_t> coded;
        ASSERT_EQ(Encode(pictures.back(), coded), GVC_OK);
        AVPacket* pPacket = Ffmpeg().av_packet_alloc();
        ASSERT_GE(Ffmpeg().av_new_packet(pPacket, int(coded.size())), 0);
        std::memcpy(pPacket->data, coded.data(), coded.size());
        pPacket->pts = pPacket->dts = i;
        pPacket->flags |= AV_PKT_FLAG_KEY;
        pPacket->stream_index = 0;
        Ffmpeg().av_packet_rescale_ts(pPacket, AVRational {1001, 30000}, pStream->time_base);
        EXPECT_GE(Ffmpeg().av_interleaved_write_frame(pOut, pPacket), 0);
        Ffmpeg().av_packet_free(&pPacket);
    }
    EXPECT_GE(Ffmpeg().av_write_trailer(pOut), 0);
    Ffmpeg().avio_closep(&pOut->pb);
    Ffmpeg().avformat_free_context(pOut);

    const CRunResult probe = RunProgram("/usr/bin/ffprobe",
                                 {"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                                  "stream=codec_name,codec_tag_string,width,height,nb_read_frames", "-of",
                                  "default=noprint_wrappers=1", strAvi},
                                 temp / "probe.txt");
    ASSERT_TRUE(probe.bEnded);
    EXPECT_EQ(probe.dwExit, 0u);
    EXPECT_EQ(probe.out, "codec_name=utvideo\ncodec_tag_string=ULRA\nwidth=721\nheight=487\nnb_read_frames=3\n");

    const std::string strRaw = temp / "frames.bgra";
    const CRunResult decode = RunProgram("/usr/bin/ffmpeg",
                                  {"ffmpeg", "-v", "error", "-nostdin", "-i", strAvi, "-f", "rawvideo", "-pix_fmt",
                                   "bgra", "-y", strRaw},
                                  temp / "ffmpeg.txt");
    ASSERT_TRUE(decode.bEnded);
    EXPECT_EQ(decode.dwExit, 0u);
    std::ifstream raw(strRaw, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(raw)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), size_t(w) * h * 4 * nFrames);
    for (int32_t i = 0; i < nFrames; ++i) {
        SCOPED_TRACE(i);
        CTestPicture& source = pictures[size_t(i)];
        const uint8_t* pFrame = bytes.data() + size_t(w) * h * 4 * size_t(i);
        bool bSame = true;
        for (int32_t y = 0; y < h && bSame; ++y)
            bSame = std::memcmp(pFrame + size_t(w) * 4 * size_t(y), source.Pixel(0, y), size_t(w) * 4) == 0;
        EXPECT_TRUE(bSame);
    }
}

} // namespace
