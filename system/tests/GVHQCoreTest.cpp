// The HQ movie reader over files built chunk by chunk, through a codec
// whose frames are known: which chunks count as frames, what a damaged or
// foreign file gives, when a frame is decoded again, and the binding's
// states.

#include "outside/gvcodec/GVHQCore.h"

#include "raster/KWFrameBuffer.h"
#include "system/tests/AviTestSupport.h"
#include "system/tests/FakeGvcodec.h"

using namespace avitest;

namespace {

// A frame of the fake codec: its pixel and the picture size.
std::string Frame(uint32_t dwPixel, uint32_t w = 8, uint32_t h = 6)
{
    // Seventeen bytes: three 32-bit words and five filler bytes. The length is odd, so under the
    // RIFF rules a pad byte follows the chunk's data, and a reader that forgot it would lose its
    // place at the second frame.
    return U32(dwPixel) + U32(w) + U32(h) + std::string(5, 'x');
}

// What comes in rest stands after the first RIFF list and outside its size. The cases put an index
// and a further RIFF form of type AVIX there, so a reader that stops at the end of the first form
// misses those frames.
std::string Movie(const std::string& headers, const std::string& movi, const std::string& rest = "")
{
    return List("RIFF", "AVI ", headers + List("LIST", "movi", movi)) + rest;
}

// Compared whole with GetLastError. The first says the HQ codec has not been initialised, the
// second that no video is open; a slot number outside the table gets the second text too.
const std::u16string kNotReady = u"HQコーデックが初期化されていません";
const std::u16string kNotOpen = u"ビデオがオープンされていません";

// Without a complete, started codec every operation fails alike.
TEST(GVHQCore, NotReadyWithoutACompleteStartedCodec)
{
    // One null entry is enough for the core to refuse the whole table: its row expects no start-up
    // call at all and no error text from the constructor.
    CGVHQCodec partial = fakecodec::Table();
    partial.GVC_VideoDecoder_Close = nullptr;
    // This table is complete. Its row fails only because the fake's start-up returns 1, so here
    // one start-up call is expected, and the constructor leaves a text of its own.
    CGVHQCodec failing = fakecodec::Table();
    const struct { const char* what; CGVHQCodec codec; int32_t nStartup; std::u16string constructed; int nStartups; } cases[] = {
        {"an entry point missing", partial, 0, u"", 0},
        {"start-up refused", failing, 1, u"HQコーデックの初期化に失敗しました", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both tables were made before the loop and the fake keeps one state for the program, so
        // the counts are set back here; otherwise the start-ups counted in one row would show in
        // the next.
        fakecodec::State() = fakecodec::CState();
        fakecodec::State().nStartup = c.nStartup;
        CGVHQCore hq(c.codec);
        EXPECT_FALSE(hq.GetGVHQInit());
        // Has to be read before the first operation, since each refused operation below puts the
        // not-ready text in place of the constructor's.
        EXPECT_EQ(hq.GetLastError().str(), c.constructed);
        EXPECT_EQ(fakecodec::State().nStartups, c.nStartups);
        CKWFrameBuffer fb(8, 6, 1);
        EXPECT_EQ(hq.CheckVideoCodec(u"/nonexistent.avi"), 0u);
        EXPECT_EQ(hq.GetLastError().str(), kNotReady);
        EXPECT_EQ(hq.OpenReadVideoFile(0, u"/nonexistent.avi"), 0);
        EXPECT_EQ(hq.GetLastError().str(), kNotReady);
        // From here on only the return values are checked: 0, false or null according to the
        // method. The text is looked at again after the last call.
        EXPECT_EQ(hq.GetReadVideoFreams(0), 0u);
        EXPECT_FALSE(hq.ReadVideoFrame(0, 0, &fb));
        EXPECT_EQ(hq.ReadVideoFrame(0, 0), nullptr);
        EXPECT_EQ(hq.CloseReadVideoFile(0), 0);
        EXPECT_EQ(hq.OpenWriteVideoFile(u"/nonexistent/x.avi", CSize(8, 6), 1, 0, -1, -1, 30000, 1001, 2, 1000), 0);
        EXPECT_EQ(hq.AddWriteVideoFile(&fb), 0);
        EXPECT_EQ(hq.CloseWriteVideoFile(), 0);
        EXPECT_EQ(hq.GetLastError().str(), kNotReady);
    }
    // Each start-up that succeeded is matched by one clean-up, and only those.
    for (int32_t nStartup : {0, 1}) {
        const CGVHQCodec codec = fakecodec::Table();
        // Set before the core is built, because the constructor makes the start-up call. The core
        // then lives for one line, so the clean-up count is final when it is read. A refused
        // start-up must not be cleaned up, hence 1 for the first pass and 0 for the second.
        fakecodec::State().nStartup = nStartup;
        { CGVHQCore hq(codec); }
        EXPECT_EQ(fakecodec::State().nCleanups, nStartup == 0 ? 1 : 0);
    }
    EXPECT_EQ(CGVHQCore::GetFmtCodeStr(GVC_CODEC_HQX).str(), u"CHQX");
}

// Which chunks become frames, and what each damaged or foreign file gives.
TEST(GVHQCore, OpeningFindsTheFrameChunks)
{
    // The two codes are the stream header's handler and the bitmap header's compression, in that
    // order. One row below leaves the handler zero and has chqx only in the second, and the movie
    // still opens.
    const std::string hq = Headers(8, 6, 3, "CUVC", "CUVC");
    const std::string frames = Chunk("00dc", Frame(10)) + Chunk("00dc", Frame(11)) + Chunk("00dc", Frame(12));
    // One row cuts 30 bytes off this movie. A frame chunk takes 8 header bytes and 17 data bytes,
    // 26 with padding, so the cut removes the third chunk and the end of the second, and only
    // pixel 10 is left.
    const std::string movie = Movie(hq, frames);
    // The number of frames is the smaller of what the main header claims and what is found: 9
    // claimed and 2 present give 2, 5 claimed and 4 present over two forms give 4, 1 claimed and 2
    // present give 1. A failed open expects no pixels and codec 0.
    const struct {
        const char* what;
        std::string bytes;
        int nResult;
        std::u16string text;
        std::vector<uint32_t> pixels;
        uint32_t dwCodec;
    } cases[] = {
        {"three frames", movie, 1, u"", {10, 11, 12}, GVC_CODEC_HQ},
        {"handler 0, chqx in the bitmap header", Movie(Headers(8, 6, 1, "\0\0\0\0", "chqx"), Chunk("00dc", Frame(7))),
         1, u"", {7}, GVC_FOURCC('c', 'h', 'q', 'x')},
        {"the main header claims more frames",
         Movie(Headers(8, 6, 9, "CUVC", "CUVC"), Chunk("00dc", Frame(1)) + Chunk("JUNK", "ab") + Chunk("00dc", Frame(2))),
         1, u"", {1, 2}, GVC_CODEC_HQ},
        {"later forms: 00db counted, ix00 passed over",
         Movie(Headers(8, 6, 5, "CHQX", "CHQX"), Chunk("00dc", Frame(1)) + Chunk("ix00", std::string(32, '\0')),
               Chunk("idx1", "") + List("RIFF", "AVIX",
                                        Chunk("JUNK", "....") +
                                            List("LIST", "movi",
                                                 Chunk("00dc", Frame(2)) + Chunk("ix00", std::string(32, '\0')) +
                                                     Chunk("00db", Frame(3)) + Chunk("00dc", Frame(4))))),
         1, u"", {1, 2, 3, 4}, GVC_CODEC_HQX},
        {"the main header counts only the first form",
         Movie(Headers(8, 6, 1, "CUVC", "CUVC"), Chunk("00dc", Frame(1)),
               List("RIFF", "AVIX", List("LIST", "movi", Chunk("00dc", Frame(2))))),
         1, u"", {1}, GVC_CODEC_HQ},
        {"uncompressed video", Movie(Headers(8, 6, 1, "DIB ", "\0\0\0\0"), Chunk("00db", std::string(192, '\0'))), 0,
         u"フォーマットエラー：未対応のコーデックです", {}, 0},
        {"no AVI form", List("RIFF", "WAVE", ""), 0, u"フォーマットエラー：AVIチャンクが見つかりませんでした", {}, 0},
        {"no strf", List("RIFF", "AVI ", List("LIST", "hdrl", Chunk("avih", std::string(56, '\0')) +
                                                               List("LIST", "strl", Chunk("strh", std::string(56, '\0'))))),
         0, u"フォーマットエラー：strfチャンクが見つかりませんでした", {}, 0},
        {"no movi list", List("RIFF", "AVI ", hq), 0, u"フォーマットエラー：movi Listが見つかりませんでした", {}, 0},
        {"no frame chunk", Movie(hq, Chunk("00wb", "abcd")), 0, u"フォーマットエラー：dc00が見つかりませんでした", {}, 0},
        // Damaged files: nothing past the bytes present is believed.
        {"cut inside the second frame", movie.substr(0, movie.size() - 30), 1, u"", {10}, GVC_CODEC_HQ},
        {"cut inside the bitmap header", movie.substr(0, 192), 0, u"フォーマットエラー：strfチャンクが見つかりませんでした",
         {}, 0},
        {"a frame claiming more than its list",
         Movie(hq, Chunk("00dc", Frame(1)) + "00dc" + U32(0x7FFFFFF0) + Frame(2)), 1, u"", {1}, GVC_CODEC_HQ},
        {"a picture larger than the codec takes", Movie(Headers(16385, 6, 1, "CUVC", "CUVC"), Chunk("00dc", Frame(1))),
         0, u"メモリの確保に失敗しました", {}, 0},
    };
    CTempFolder temp;
    ASSERT_TRUE(temp.Made());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = temp / "in.avi";
        WriteAll(path, c.bytes);
        CGVHQCore reader(fakecodec::Table());
        ASSERT_TRUE(reader.GetGVHQInit());
        EXPECT_EQ(reader.OpenReadVideoFile(0, CString(path)), c.nResult);
        // Read straight after the open. When the open failed, the two queries below find the slot
        // closed and replace this text with the not-open one, which is what the failing rows check
        // next.
        EXPECT_EQ(reader.GetLastError().str(), c.text);
        EXPECT_EQ(reader.GetReadVideoFreams(0), c.pixels.size());
        EXPECT_EQ(reader.GetReadVideoCodec(0), c.dwCodec);
        if (!c.nResult) {
            EXPECT_EQ(reader.GetLastError().str(), kNotOpen);
            continue;
        }
        EXPECT_EQ(reader.GetReadVideoWidth(0), 8u);
        EXPECT_EQ(reader.GetReadVideoHeight(0), 6u);
        // The rate comes from a frame time in whole microseconds: 1000000 / 33367 is about 29.97
        // frames a second.
        EXPECT_NEAR(reader.GetReadVideoFps(0), 1000000.0 / 33367, 1e-9);
        for (size_t i = 0; i < c.pixels.size(); ++i) {
            const CKWFrameBuffer* p = reader.ReadVideoFrame(0, int(i));
            ASSERT_NE(p, nullptr) << i;
            // Index 47 is the last of the 8 x 6 pixels, so the picture must have been filled to
            // its end.
            EXPECT_EQ(p->GetBufferDWord()[47], c.pixels[i]);
        }
        // The reader reports the code as the file spells it, so lower-case chqx stays lower-case
        // in GetReadVideoCodec, while the decoder is handed the one HQX constant for either
        // spelling.
        const bool bHQX = c.dwCodec == GVC_CODEC_HQX || c.dwCodec == GVC_FOURCC('c', 'h', 'q', 'x');
        EXPECT_EQ(fakecodec::State().dwLastDecodeCodec, bHQX ? GVC_CODEC_HQX : GVC_CODEC_HQ);
        EXPECT_EQ(reader.ReadVideoFrame(0, int(c.pixels.size())), nullptr);
        EXPECT_EQ(reader.GetLastError().str(), u"ファイルの読み込みに失敗しました");
        // Each decoder that was started has been closed again, also after the read past the end,
        // so reading leaves no decoder open between frames.
        EXPECT_EQ(fakecodec::State().nDecoderInits, fakecodec::State().nDecoderCloses);
        EXPECT_EQ(reader.CloseReadVideoFile(0), 1);
        EXPECT_EQ(reader.CloseReadVideoFile(0), 0);
        EXPECT_EQ(reader.GetLastError().str(), kNotOpen);
    }
}

// The slot's own buffer keeps its frame; a caller's buffer is always
// decoded into; slots and frames outside the movie touch nothing.
TEST(GVHQCore, DecodesOnlyWhatIsNotAlreadyThere)
{
    CTempFolder temp;
    ASSERT_TRUE(temp.Made());
    const std::string path = temp / "in.avi";
    WriteAll(path, Movie(Headers(8, 6, 2, "CUVC", "CUVC"), Chunk("00dc", Frame(5)) + Chunk("00dc", Frame(6))));
    CGVHQCore reader(fakecodec::Table());
    ASSERT_EQ(reader.OpenReadVideoFile(0, CString(path)), 1);
    // A slot in use is refused, not replaced: the first movie stays open, as its frame count of 2
    // shows afterwards.
    EXPECT_EQ(reader.OpenReadVideoFile(0, CString(path)), 0);
    EXPECT_EQ(reader.GetLastError().str(), u"ビデオが既に開かれています");
    EXPECT_EQ(reader.GetReadVideoFreams(0), 2u);

    CKWFrameBuffer* pOwn = reader.ReadVideoFrame(0, 1);
    ASSERT_NE(pOwn, nullptr);
    EXPECT_EQ(reader.ReadVideoFrame(0, 1), pOwn);
    // Two reads, one decoder: the slot remembers which frame its own buffer holds and returns the
    // same pointer without decoding.
    EXPECT_EQ(fakecodec::State().nDecoderInits, 1);
    CKWFrameBuffer mine(8, 6, 1);
    EXPECT_TRUE(reader.ReadVideoFrame(0, 1, &mine));
    EXPECT_TRUE(reader.ReadVideoFrame(0, 1, &mine));
    // One decode for the slot's buffer and two for the caller's. The core can't know what has
    // happened to a caller's buffer since, so the same frame is decoded into it each time.
    EXPECT_EQ(fakecodec::State().nDecoderInits, 3);
    EXPECT_EQ(mine.GetBufferDWord()[0], 6u);
    EXPECT_NE(reader.ReadVideoFrame(0, 0), nullptr);
    // The slot has one buffer for all its frames. Reading frame 0 overwrote what pOwn points to,
    // so a returned pointer shows its frame only until the slot reads another one.
    EXPECT_EQ(pOwn->GetBufferDWord()[0], 5u);
    EXPECT_EQ(fakecodec::State().nDecoderCloses, 4);

    CKWFrameBuffer small(4, 6, 1);
    // A null target stands for the slot's own buffer, as the loop below chooses the overload by
    // it. Slot 0 has frames 0 and 1, so frame 2 is the first one past the end.
    const struct { const char* what; int nSlot, nFrame; CKWFrameBuffer* pTarget; std::u16string text; } refused[] = {
        {"slot past the table", 100, 0, nullptr, kNotOpen},
        {"negative slot", -1, 0, nullptr, kNotOpen},
        {"slot not open", 1, 0, nullptr, kNotOpen},
        {"negative frame", 0, -1, nullptr, u"ファイルの読み込みに失敗しました"},
        {"frame past the end", 0, 2, nullptr, u"ファイルの読み込みに失敗しました"},
        {"a target of another size", 0, 0, &small, u"フレーム[0]のデコードに失敗しました"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        if (c.pTarget) EXPECT_FALSE(reader.ReadVideoFrame(c.nSlot, c.nFrame, c.pTarget));
        else EXPECT_EQ(reader.ReadVideoFrame(c.nSlot, c.nFrame), nullptr);
        EXPECT_EQ(reader.GetLastError().str(), c.text);
    }
    // Still the four decoders from before the loop. Even the target of the wrong size, whose text
    // speaks of a decode failure, is turned away before a decoder is started.
    EXPECT_EQ(fakecodec::State().nDecoderInits, 4);
}

// The codec's refusals, in the texts of each decoder.
TEST(GVHQCore, CodecFailureTexts)
{
    CTempFolder temp;
    ASSERT_TRUE(temp.Made());
    // pnFail names the field of the fake's state that is made to fail. The same failure gives
    // different texts for HQ and HQX, and the lower-case codes must lead to the same two decoders
    // as the upper-case ones.
    const struct { const char* what; const char* code; int32_t fakecodec::CState::*pnFail; std::u16string text; } cases[] = {
        {"HQ stream information", "CUVC", &fakecodec::CState::nStreamInfo, u"ストリーム情報の取得に失敗しました[9]"},
        {"HQX stream information", "CHQX", &fakecodec::CState::nStreamInfo, u"ストリーム情報の取得に失敗しました"},
        {"HQ decode", "cuvc", &fakecodec::CState::nDecode, u"フレーム[1]のデコードに失敗しました"},
        {"HQX decode", "chqx", &fakecodec::CState::nDecode, u"フレーム[1]のデコードに失敗しました[No=3][9][9]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = temp / "in.avi";
        WriteAll(path, Movie(Headers(8, 6, 2, c.code, c.code), Chunk("00dc", Frame(5)) + Chunk("00dc", Frame(6))));
        CGVHQCore reader(fakecodec::Table());
        ASSERT_EQ(reader.OpenReadVideoFile(3, CString(path)), 1);
        // Set only after the open has succeeded, so that the read is what fails. The value 9 turns
        // up in those texts that quote the codec's result.
        fakecodec::State().*c.pnFail = 9;
        EXPECT_EQ(reader.ReadVideoFrame(3, 1), nullptr);
        EXPECT_EQ(reader.GetLastError().str(), c.text);
        // The decoder is closed on both failing paths, whether the stream information or the
        // decode itself was refused.
        EXPECT_EQ(fakecodec::State().nDecoderInits, fakecodec::State().nDecoderCloses);
    }
}

} // namespace
