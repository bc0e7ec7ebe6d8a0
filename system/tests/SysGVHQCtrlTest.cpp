// The system library's HQ movie class: the codec taken from the stream
// header alone, the frame walk, the padded standard indexes and a save
// that fails leaving the target as it was.

#include "system/videowriters/GVHQCtrl.h"

#include <filesystem>

#include "raster/KWFrameBuffer.h"
#include "system/tests/AviTestSupport.h"
#include "system/tests/FakeGvcodec.h"

using namespace avitest;

namespace {

using HQ = kw::syslib::CGVHQCtrl;

std::string Frame(uint32_t dwPixel) { return U32(dwPixel) + U32(8) + U32(6) + std::string(5, 'x'); }

// The text in rest lands behind the first RIFF form and outside its size, which is where a further
// AVIX form belongs.
std::string Movie(const std::string& headers, const std::string& movi, const std::string& rest = "")
{
    return List("RIFF", "AVI ", headers + List("LIST", "movi", movi)) + rest;
}

// Counts the entries directly in the folder. A result of 1 after a save means that the movie
// stands there alone, with no temporary beside it.
size_t FilesIn(const std::string& folder)
{
    size_t n = 0;
    for (auto it = std::filesystem::directory_iterator(folder); it != std::filesystem::directory_iterator(); ++it) ++n;
    return n;
}

TEST(SysGVHQCtrl, CodecFromTheHandlerAndTheFrameWalk)
{
    const struct {
        const char* what;
        std::string bytes;
        // With 0 the open must be refused and pixels is not looked at. With 1 the length of pixels
        // is the expected frame count and each value the expected colour of that frame, in walking
        // order.
        int nResult;
        std::vector<uint32_t> pixels;
    } cases[] = {
        {"handler 0 with CHQX in the bitmap header",
         Movie(Headers(8, 6, 1, "\0\0\0\0", "CHQX"), Chunk("00dc", Frame(7))), 0, {}},
        {"ULRA of our codec", Movie(Headers(8, 6, 1, "ULRA", "\0\0\0\0"), Chunk("00dc", Frame(7))), 1, {7}},
        {"a first chunk of another id is frame 0",
         Movie(Headers(8, 6, 3, "chqx", "chqx"), Chunk("01wb", Frame(1)) + Chunk("00dc", Frame(2)) + Chunk("00db", Frame(3))),
         1, {1, 2, 3}},
        {"JUNK between frames skipped, count lowered",
         Movie(Headers(8, 6, 9, "cuvc", "cuvc"), Chunk("00dc", Frame(1)) + Chunk("JUNK", "ab") + Chunk("00dc", Frame(2))),
         1, {1, 2}},
        {"later forms walked alike",
         Movie(Headers(8, 6, 4, "CUVC", "CUVC"), Chunk("00dc", Frame(1)),
               List("RIFF", "AVIX", List("LIST", "movi", Chunk("00dc", Frame(2)) + Chunk("ix00", "....") +
                                                            Chunk("JUNK", "..") + Chunk("00db", Frame(3))))),
         1, {1, 2, 3}},
    };
    CTempFolder temp;
    ASSERT_TRUE(temp.Made());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = temp / "in.avi";
        // The same file name serves each case; the reader lives inside the loop body, so it is
        // gone before the next case writes over the file.
        WriteAll(path, c.bytes);
        HQ reader(fakecodec::Table());
        EXPECT_EQ(reader.OpenReadVideoFile(0, CString(path)), c.nResult);
        if (!c.nResult) {
            EXPECT_EQ(reader.GetLastError().str(), u"フォーマットエラー：未対応のコーデックです");
            continue;
        }
        // The count must come from the frames found, not from the headers: the JUNK case announces
        // 9 and holds 2. It is asserted first because the loop below reads that many frames.
        ASSERT_EQ(reader.GetReadVideoFreams(0), c.pixels.size());
        CKWFrameBuffer fb(8, 6, 1);
        for (size_t i = 0; i < c.pixels.size(); ++i) {
            ASSERT_TRUE(reader.ReadVideoFrame(0, int(i), &fb)) << i;
            // Index 47 is the last pixel of the 8 by 6 picture, so a picture filled only in part
            // would show here.
            EXPECT_EQ(fb.GetBufferDWord()[47], c.pixels[i]) << i;
        }
        EXPECT_EQ(reader.CloseReadVideoFile(0), 1);
    }
}

TEST(SysGVHQCtrl, StandardIndexesPaddedPastTheirBoundary)
{
    // Frames in one form: index data 24 + 8k, then 1024 - ((24 + 8k) mod
    // 1024) zero bytes, a whole 1024 when aligned.
    const struct { uint32_t nFrames; uint32_t cbIndex; } cases[] = {{125, 2048}, {126, 2048}, {1, 1024}, {253, 3072}};
    // Worked through: 125 frames make 24 + 1000 = 1024 bytes, already aligned, so a whole 1024 is
    // added and 2048 results. 126 frames make 1032, and 1016 more give 2048 again. One frame makes
    // 32 and is padded to 1024; 253 make 2048 and grow to 3072.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nFrames);
        CTempFolder temp;
        const std::string path = temp / "movie.avi";
        {
            HQ hq(fakecodec::Table());
            // The fake codec's state is shared between tests, so it is reset before the open; a
            // failure point set by another test would otherwise still count here.
            fakecodec::State() = fakecodec::CState();
            ASSERT_EQ(hq.OpenWriteVideoFile(CString(path), CSize(64, 48), c.nFrames, GVC_CODEC_HQX, -1, -1, 30000, 1001,
                                            2, 1000000000),
                      1);
            CKWFrameBuffer fb(64, 48, 1);
            for (uint32_t i = 0; i < c.nFrames; ++i) ASSERT_EQ(hq.AddWriteVideoFile(&fb), 1);
            ASSERT_EQ(hq.CloseWriteVideoFile(), 1);
        }
        const std::vector<uint8_t> b = ReadAll(path);
        const std::vector<CChunk> chunks = Chunks(b);
        const std::vector<CChunk> ix00 = Find(chunks, "ix00");
        // One index for the whole movie: the sizes in the table hold only while the frames stay in
        // a single form.
        ASSERT_EQ(ix00.size(), 1u);
        EXPECT_EQ(ix00[0].size, c.cbIndex);
        for (uint64_t i = 24 + 8 * uint64_t(c.nFrames); i < c.cbIndex; ++i) ASSERT_EQ(b[ix00[0].Data() + i], 0) << i;
        const CChunk indx = Find(chunks, "indx")[0];
        // The first entry of the super index follows 24 bytes of header: an 8-byte offset, then
        // the size at 32 and the duration at 36. The size must include the padding, the duration
        // must be the frame count without it.
        EXPECT_EQ(Le32(b, indx.Data() + 32), c.cbIndex);
        EXPECT_EQ(Le32(b, indx.Data() + 36), c.nFrames);
        // The reader of this build takes the file back whole.
        HQ reader(fakecodec::Table());
        ASSERT_EQ(reader.OpenReadVideoFile(0, CString(path)), 1);
        EXPECT_EQ(reader.GetReadVideoFreams(0), c.nFrames);
        EXPECT_EQ(FilesIn(std::filesystem::path(path).parent_path().string()), 1u);
    }
}

// A failed add or a writer dropped while open leaves whatever the target
// held, and no temporary beside it.
TEST(SysGVHQCtrl, FailedSaveKeepsTheTarget)
{
    // Two ways to give up a movie of 10 announced frames after three: with true an add fails and
    // the close reports 0 as well; with false nothing fails and the writer is destroyed without a
    // close.
    for (const bool bFailAdd : {true, false}) {
        SCOPED_TRACE(bFailAdd);
        CTempFolder temp;
        const std::string path = temp / "movie.avi";
        WriteAll(path, "older movie");
        {
            HQ hq(fakecodec::Table());
            fakecodec::State() = fakecodec::CState();
            // The number counts from 0: with 3 the first three adds succeed and the fourth is
            // refused. With -1 no add is meant to fail.
            fakecodec::State().nFailEncodeAt = bFailAdd ? 3 : -1;
            ASSERT_EQ(hq.OpenWriteVideoFile(CString(path), CSize(64, 48), 10, GVC_CODEC_HQX, -1, -1, 30000, 1001, 2,
                                            1000000000),
                      1);
            CKWFrameBuffer fb(64, 48, 1);
            for (int i = 0; i < 3; ++i) ASSERT_EQ(hq.AddWriteVideoFile(&fb), 1);
            if (bFailAdd) {
                EXPECT_EQ(hq.AddWriteVideoFile(&fb), 0);
                EXPECT_EQ(hq.CloseWriteVideoFile(), 0);
            }
        }
        // Read only after the block above has ended, because in the second case it is the writer's
        // destructor that has to clear up.
        const std::vector<uint8_t> kept = ReadAll(path);
        EXPECT_EQ(std::string(kept.begin(), kept.end()), "older movie");
        EXPECT_EQ(FilesIn(std::filesystem::path(path).parent_path().string()), 1u);
    }
}

} // namespace
