
/*
 * Exercises CTextureChannel through its life: taking a source, stepping its time, writing and
 * reading its record, turning frames into OpenGL textures and picking a movie control. A test
 * typically describes a source with Header, hands it to SetSource, then looks at return values and
 * the channel's public fields. Saved and Loaded carry a channel through a stream, so record sizes
 * can be checked by number. The texture tests run on GlChannelTest, which supplies the context.
 * The fake movie controls are reached through one global log, so a MovieMakerScope has to enclose
 * the channel that uses them.
 */
#include "scene3d/Lumora3DCommon/scenegraph/rendering/TextureChannel.h"

#include <gtest/gtest.h>

#include <GL/glext.h>

#include <malloc.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "Lm3dTestSupport.h"
#include "platform/MemFile.h"
#include "platform/Sanitizers.h"
#include "platform/gl/KwGLTestContext.h"
#include "scene3d/Lumora3DCommon/ChunkCtrl.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/tests/Lm3dSilentMovie.h"

namespace {

VYR3D_TEXTURE_HEADER Header(int nKind, int nCount, int w, int h, int nBits = 32)
{
    VYR3D_TEXTURE_HEADER header {};
    header.nDataKind = nKind;
    header.nCount = nCount;
    header.nWidth = w;
    header.nHeight = h;
    header.nBits = nBits;
    header.nLoopCount = 1;
    return header;
}

std::string Saved(const CTextureChannel& channel)
{
    CChunkCtrl stream;
    stream.CreateMemory();
    channel.Save(&stream);
    // Seeking to the end gives the length; the stream has to be rewound before the read, which
    // would otherwise start past the last byte.
    const uint64_t n = stream.Seek(0, CChunkCtrl::end);
    std::string bytes(n, '\0');
    stream.Seek(0, CChunkCtrl::begin);
    stream.Read(bytes.data(), static_cast<UINT>(n));
    return bytes;
}

// Loads bytes as a record of nLeft bytes; the position reached is left in
// *pnPosition.
uint64_t Loaded(CTextureChannel& channel, const std::string& bytes, uint64_t nLeft, uint64_t* pnPosition = nullptr)
{
    CMemFile file(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<UINT>(bytes.size()));
    CChunkCtrl stream;
    stream.AttachFile(&file);
    // nLeft is passed apart from the size of bytes, so a test can claim a record shorter than the
    // stream behind it, such as 211 of 212 bytes.
    const uint64_t n = channel.Load(&stream, nLeft);
    if (pnPosition) *pnPosition = stream.GetPosition();
    return n;
}

std::vector<uint8_t> Frame(int w, int h, uint8_t value)
{
    return std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, value);
}

// The texture bound to GL_TEXTURE_2D, read back as BGRA.
std::vector<uint8_t> BoundPixels(int w, int h)
{
    std::vector<uint8_t> v(static_cast<size_t>(w) * h * 4);
    // Rows of four-byte pixels are already multiples of 4, so this alignment adds no padding and w
    // * h * 4 bytes hold the whole picture.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, v.data());
    return v;
}

class GlChannelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running; without a context, its GL calls
        // and the extension loading would have nothing to work on.
        ASSERT_TRUE(m_gl.IsValid());
        LoadGlExtensions();
    }
    // Lives as long as the fixture, so a channel local to a test body still has its context when
    // it is destroyed.
    CKwGLTestContext m_gl {8, 8};
};

// Three fake movie controls; the maker counts what it is asked to do.
struct CMakerLog {
    int nMade = 0, nReleased = 0;
    std::vector<CMovieTexInterface*> closed;
    lm3dtest::CSilentMovie cells[3];
    CMovieTexInterface* Control(int i) { return &cells[i]; }
};
// The maker's lambdas capture nothing and reach the log through this pointer, without a null
// check. Scopes must not be nested: an inner one would replace the pointer and clear it on
// leaving.
CMakerLog* s_pMakerLog = nullptr;

class MovieMakerScope {
public:
    explicit MovieMakerScope(CMakerLog& log)
    {
        s_pMakerLog = &log;
        const LM3D_MOVIE_TEX_MAKER maker {
            [](CTextureChannel*, CMovieTexInterface* ap[kMovieTexControls]) {
                ++s_pMakerLog->nMade;
                for (int i = 0; i < kMovieTexControls; ++i) ap[i] = s_pMakerLog->Control(i);
            },
            [](CMovieTexInterface* p) { s_pMakerLog->closed.push_back(p); },
            [](CMovieTexInterface* ap[kMovieTexControls]) {
                ++s_pMakerLog->nReleased;
                for (int i = 0; i < kMovieTexControls; ++i) ap[i] = nullptr;
            },
        };
        SetMovieTexMaker(&maker);
    }
    ~MovieMakerScope()
    {
        // The reverse of the constructor's order: the maker goes first, so no callback is left
        // installed once the pointer is null.
        SetMovieTexMaker(nullptr);
        s_pMakerLog = nullptr;
    }
};

} // namespace

TEST(Lm3dTextureChannel, TakingASourceCopiesBorrowsOrAdopts)
{
    CTextureChannel channel;
    std::u16string name = u"C:\\movie\\clip.avi";
    VYR3D_TEXTURE_HEADER header = Header(kTexKindFile, 1, 0, 0);
    header.nLoopCount = 3;
    channel.m_time.nTime = 40;
    ASSERT_EQ(channel.SetSource(&header, name.data(), MemReleaseMode_Copy), 1);
    // Changing the caller's buffer after the call tells a copy from a borrowed pointer: the
    // channel must still read C.
    name[0] = u'X';
    EXPECT_EQ(std::u16string(static_cast<const char16_t*>(channel.m_pData)), u"C:\\movie\\clip.avi");
    EXPECT_EQ(channel.m_info.nWidth, 2 * 17 + 4);       // the byte length takes the width field
    // Taking a source starts playback afresh: the header's loop count of 3 arrives in the
    // override, and the time set to 40 above is back at 0.
    EXPECT_EQ(channel.m_time.nLoopOverride, 3);
    EXPECT_EQ(channel.m_time.nTime, 0);

    std::vector<uint8_t> pixels = Frame(2, 2, 7);
    const VYR3D_TEXTURE_HEADER borrowed = Header(kTexKindFrames, 1, 2, 2);
    ASSERT_EQ(channel.SetSource(&borrowed, pixels.data(), MemReleaseMode_Borrow), 1);
    EXPECT_EQ(channel.m_pData, pixels.data());

    // Adopted data is the channel's to free, through the library's heap
    // (the sanitizers catch any other).
    void* pAdopted = Lumora3DCommonMalloc(16);
    std::memset(pAdopted, 1, 16);
    VYR3D_TEXTURE_HEADER frames = Header(kTexKindFrames, 1, 2, 2);
    ASSERT_EQ(channel.SetSource(&frames, pAdopted, MemReleaseMode_Free), 1);
    EXPECT_EQ(channel.m_pData, pAdopted);
    // 7 is none of the modes used above. The call still answers 1, but afterwards the channel
    // holds neither the adopted block nor the new pointer.
    ASSERT_EQ(channel.SetSource(&frames, pixels.data(), 7), 1);
    EXPECT_EQ(channel.m_pData, nullptr);
}

TEST(Lm3dTextureChannel, FailedFrameCopyKeepsTheOldSource)
{
    if (kw::kAddressSanitizer) GTEST_SKIP() << "the sanitizer's allocator refuses the size by aborting";
    CTextureChannel channel;
    std::vector<uint8_t> a = Frame(2, 2, 1), b = Frame(2, 2, 2);
    void* frames[2] = {a.data(), b.data()};
    VYR3D_TEXTURE_HEADER small = Header(kTexKindFramePointers, 2, 2, 2);
    ASSERT_EQ(channel.SetSource(&small, frames, MemReleaseMode_Copy), 1);
    void* pKept = channel.m_pData;
    // At four bytes a pixel one such frame is 2^62 bytes, which does not wrap in a 64-bit size but
    // cannot be allocated.
    VYR3D_TEXTURE_HEADER huge = Header(kTexKindFramePointers, 2, 1 << 30, 1 << 30);
    EXPECT_EQ(channel.SetSource(&huge, frames, MemReleaseMode_Copy), 0);
    EXPECT_EQ(channel.m_pData, pKept);
    EXPECT_EQ(channel.m_info.nWidth, 2);
    EXPECT_EQ(static_cast<uint8_t**>(channel.m_pData)[1][0], 2);
}

TEST(Lm3dTextureChannel, SingleTextureModeAndTime)
{
    // Modes 0 and 1 follow the flag, with 5 counting as 1, while mode 2 stays 2 whether the flag
    // is set or clear.
    const struct { int nMode, bFlag, nAfter; } modes[] = {{0, 1, 1}, {1, 0, 0}, {0, 5, 1}, {2, 1, 2}, {2, 0, 2}};
    for (const auto& m : modes) {
        SCOPED_TRACE(std::to_string(m.nMode) + " <- " + std::to_string(m.bFlag));
        CTextureChannel channel;
        SetTexSingleTexture(channel.m_info, m.nMode);
        channel.SetSingleTextureMode(m.bFlag);
        EXPECT_EQ(channel.m_info.SingleTexture(), m.nAfter);
    }
    // A movie's step of 3 is cut toward zero to an even 2, and -3 becomes -2; the exact flag lets
    // the 3 through. Memory frames are not cut this way, and a frozen source ignores even an exact
    // step.
    const struct { const char* what; int nKind, bFrozen, nDelta, bExact, nTime; } steps[] = {
        {"a movie keeps its time even", kTexKindFile, 0, 3, 0, 2},
        {"a movie stepped exactly", kTexKindFile, 0, 3, 1, 3},
        {"a movie stepped back", kTexKindFile, 0, -3, 0, -2},
        {"frames step by one", kTexKindFrames, 0, 3, 0, 3},
        {"a frozen source stands", kTexKindFrames, 1, 3, 1, 0},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        CTextureChannel channel;
        channel.m_info.nDataKind = s.nKind;
        SetTexFrozen(channel.m_info, s.bFrozen);
        channel.AdvanceTime(s.nDelta, s.bExact);
        EXPECT_EQ(channel.m_time.nTime, s.nTime);
    }
    CTextureChannel channel;
    channel.SetTime(7.9f);
    EXPECT_EQ(channel.m_time.nTime, 7);
    SetTexFrozen(channel.m_info, 1);
    channel.SetTime(20.0f);
    EXPECT_EQ(channel.m_time.nTime, 7);
}

// With a unit loop count of 5 the end is reported once time + 1 reaches 5. At time 3 the sum is 4
// and play goes on; at time 4 it is 5, so the channel is finished while frame 4 is still the
// current one.
TEST(Lm3dTextureChannel, ReportsTheEndOneTimeUnitAhead)
{
    CTextureChannel channel;
    VYR3D_TEXTURE_HEADER header = Header(kTexKindFrames, 10, 0, 0);
    header.nLoopCount = 0;
    header.nUnitLoopCount = 5;
    ASSERT_EQ(channel.SetSource(&header, nullptr, MemReleaseMode_Copy), 1);
    channel.SetTime(3.0f);
    EXPECT_EQ(channel.IsFinished(), 0);
    channel.SetTime(4.0f);
    EXPECT_EQ(channel.CurrentFrame(), 4);
    EXPECT_EQ(channel.IsFinished(), 1);
    // A negative loop override takes the source's loop count.
    channel.m_time.nLoopOverride = -1;
    EXPECT_EQ(channel.IsFinished(), 1);
}

TEST(Lm3dTextureChannel, FramePointerSourceRoundTrips)
{
    CTextureChannel channel;
    std::vector<uint8_t> a = Frame(2, 2, 0x11), b = Frame(2, 2, 0x22);
    void* frames[2] = {a.data(), b.data()};
    VYR3D_TEXTURE_HEADER header = Header(kTexKindFramePointers, 2, 2, 2);
    // The fields no operation reads travel with the record.
    header.fChangeDelay = 2.5f;
    std::memset(header.reserved3, 0x5A, sizeof header.reserved3);
    ASSERT_EQ(channel.SetSource(&header, frames, MemReleaseMode_Copy), 1);
    const std::string bytes = Saved(channel);
    // A 4-byte header size, the 188-byte header, then two frames of 2 x 2 x 4 = 16 bytes, starting
    // at offset 192.
    ASSERT_EQ(bytes.size(), 4u + 188 + 32);
    int32_t nInfo = 0;
    std::memcpy(&nInfo, bytes.data(), 4);
    EXPECT_EQ(nInfo, 188);
    EXPECT_EQ(bytes.substr(192, 16), std::string(16, '\x11'));

    CTextureChannel again;
    EXPECT_EQ(Loaded(again, bytes, bytes.size()), bytes.size());
    EXPECT_EQ(std::memcmp(&again.m_info, &channel.m_info, 188), 0);
    // The record holds plain pixels and no addresses, so loading has to build a new table of frame
    // pointers.
    auto** ppFrames = static_cast<uint8_t**>(again.m_pData);
    ASSERT_NE(ppFrames, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(ppFrames[1], ppFrames[1] + 16), b);
    EXPECT_EQ(Saved(again), bytes);
}

TEST(Lm3dTextureChannel, RecordReaderKeepsWhatItKnowsAndStopsShort)
{
    CTextureChannel names;
    std::u16string name = u"D:\\a.png";
    VYR3D_TEXTURE_HEADER file = Header(kTexKindFile, 1, 0, 0);
    ASSERT_EQ(names.SetSource(&file, name.data(), MemReleaseMode_Copy), 1);
    const std::string named = Saved(names);
    ASSERT_EQ(named.size(), 4u + 188 + 2 * 8 + 4);

    // A longer header than this library's: 188 bytes kept, the rest passed.
    std::string longer = named;
    const int32_t n200 = 200;
    std::memcpy(longer.data(), &n200, 4);
    // The size field now says 200, so 12 filler bytes go in behind the 188 known ones, at 4 + 188
    // = 192. A reader that did not skip them would take 0x7F bytes for the name.
    longer.insert(192, std::string(12, '\x7F'));
    CTextureChannel wide;
    uint64_t nPosition = 0;
    EXPECT_EQ(Loaded(wide, longer, longer.size(), &nPosition), longer.size());
    EXPECT_EQ(nPosition, longer.size());
    char16_t sz[kTexNameUnits];
    EXPECT_EQ(wide.GetFileName(0, sz), 1);
    EXPECT_EQ(std::u16string(sz), name);

    // nCut is how much of the record the stream holds, nLeft how much the reader may take. In the
    // last row all 212 bytes are present but the limit is 211, so the limit must count as well as
    // the end of the stream.
    const struct { const char* what; size_t nCut; uint64_t nLeft; } shorts[] = {
        {"fewer than four bytes", 3, 3},
        {"the name cut off", named.size() - 1, named.size() - 1},
        {"the record ends before its name", named.size(), named.size() - 1},
    };
    for (const auto& s : shorts) {
        SCOPED_TRACE(s.what);
        CTextureChannel channel;
        // The channel starts with a source, so the checks below show that a failed load also
        // clears what was there.
        ASSERT_EQ(channel.SetSource(&file, name.data(), MemReleaseMode_Copy), 1);
        EXPECT_EQ(Loaded(channel, named.substr(0, s.nCut), s.nLeft), 0u);
        EXPECT_EQ(channel.m_pData, nullptr);
        EXPECT_EQ(channel.m_info.nDataKind, 0);
        EXPECT_EQ(channel.m_info.nCount, 0);
    }

    // A header longer than the record: the info stays empty.
    CTextureChannel empty;
    // Four bytes go to the size field, which leaves 96 of the 100, too few for a header of 188.
    EXPECT_EQ(Loaded(empty, named, 100), 4u);
    EXPECT_EQ(empty.m_info.nDataKind, 0);
}

TEST(Lm3dTextureChannel, CallersFramesAreWrittenAsEmptySlotsAndNotKept)
{
    CTextureChannel channel;
    std::vector<uint8_t> a = Frame(2, 2, 1), b = Frame(2, 2, 2);
    void* frames[2] = {a.data(), b.data()};
    VYR3D_TEXTURE_HEADER header = Header(kTexKindCallerFrames, 2, 2, 2);
    ASSERT_EQ(channel.SetSource(&header, frames, MemReleaseMode_Copy), 1);
    std::string bytes = Saved(channel);
    // Each frame becomes one 8-byte slot of zeros instead of 16 bytes of pixels, 4 + 188 + 2 x 8 =
    // 208, so no address of the caller's reaches the record.
    ASSERT_EQ(bytes.size(), 4u + 188 + 16);
    EXPECT_EQ(bytes.substr(192), std::string(16, '\0'));
    // These bytes play the part of whatever follows the record: the reader has to stop at 208
    // although nLeft, now 212, would let it go on.
    bytes += "next";
    CTextureChannel again;
    uint64_t nPosition = 0;
    EXPECT_EQ(Loaded(again, bytes, bytes.size(), &nPosition), 208u);
    EXPECT_EQ(nPosition, 208u);
    EXPECT_EQ(again.m_pData, nullptr);
    EXPECT_EQ(again.m_info.nCount, 2);

    // Frames taken without their pixels and the no-data flag: the record
    // carries the header only.
    VYR3D_TEXTURE_HEADER unstored = Header(kTexKindFrames, 2, 2, 2);
    SetTexNoData(unstored, 1);
    ASSERT_EQ(channel.SetSource(&unstored, a.data(), MemReleaseMode_Copy), 1);
    EXPECT_EQ(Saved(channel).size(), 192u);
    // Data promised by the header and not held is not written either.
    const VYR3D_TEXTURE_HEADER promised = Header(kTexKindFrames, 2, 2, 2);
    ASSERT_EQ(channel.SetSource(&promised, nullptr, MemReleaseMode_Copy), 1);
    const std::string none = Saved(channel);
    ASSERT_EQ(none.size(), 192u);
    CTextureChannel read;
    EXPECT_EQ(Loaded(read, none, none.size()), 192u);
}

// Who frees a table of frame pointers: handed over (ownership 2) the
// channel frees the table and every frame, kind 5 as kind 3; a copied
// table of the caller's frames (kind 5, ownership 0) leaves the frames to
// their caller, who may still draw into them. The heap in use tells,
// except under the sanitizers, whose leak check at exit catches a page
// left behind.
TEST(Lm3dTextureChannel, HandedOverPagesAreFreedWithTheirTable)
{
    if (kw::kAddressSanitizer) GTEST_SKIP() << "the sanitizer's heap keeps its own count";
    constexpr int nPages = 4, w = 32, h = 32;
    constexpr size_t nPage = size_t(w) * h * 4;
    // Adds the blocks in use inside the heap to those mapped on their own, so a large allocation
    // served by mmap is counted too.
    const auto inUse = [] {
        const struct mallinfo2 m = mallinfo2();
        return int64_t(m.uordblks + m.hblkhd);
    };
    for (const int nKind : {int(kTexKindFramePointers), int(kTexKindCallerFrames)}) {
        SCOPED_TRACE(nKind);
        const int64_t nBefore = inUse();
        {
            CTextureChannel channel;
            auto** ppTable = static_cast<void**>(Lumora3DCommonMalloc(sizeof(void*) * nPages));
            // The table and its pages come from the library's heap because the channel is to free
            // both. Page k is filled with k, so FramePixels(3) must begin with 3.
            for (int k = 0; k < nPages; ++k) std::memset(ppTable[k] = Lumora3DCommonMalloc(nPage), k, nPage);
            const VYR3D_TEXTURE_HEADER header = Header(nKind, nPages, w, h);
            ASSERT_EQ(channel.SetSource(&header, ppTable, MemReleaseMode_Free), 1);
            EXPECT_EQ(channel.FramePixels(3)[0], 3);
        }
        // A page is 4096 bytes, so four left behind would add 16384. Allowing less than one page
        // tolerates small unrelated changes in the heap.
        EXPECT_LT(inUse() - nBefore, int64_t(nPage)) << "pages left behind";
    }
    // The caller's frames behind a copied table stay the caller's.
    std::vector<uint8_t> a = Frame(w, h, 1), b = Frame(w, h, 2);
    void* frames[2] = {a.data(), b.data()};
    {
        CTextureChannel channel;
        const VYR3D_TEXTURE_HEADER header = Header(kTexKindCallerFrames, 2, w, h);
        ASSERT_EQ(channel.SetSource(&header, frames, MemReleaseMode_Copy), 1);
        // The table is a copy, yet the later write to b shows through the channel: the pointers
        // were copied, the pixels were not.
        EXPECT_NE(channel.m_pData, static_cast<void*>(frames));
        b[0] = 9;
        EXPECT_EQ(channel.FramePixels(1)[0], 9);
    }
    EXPECT_EQ(a[0], 1);
}

TEST(Lm3dTextureChannel, FileListNamesStayInsideTheData)
{
    // A record's list may hold fewer entries than its count says.
    TextureSourceInfo info {};
    info.nDataKind = kTexKindFileList;
    info.nCount = 3;
    // 520 bytes are one entry of 260 UTF-16 units, while the count says 3. Entry 1 would begin at
    // byte 520, just where the data ends, so names 1 and 2 are refused rather than read from
    // beyond it.
    info.nWidth = 520;
    std::string bytes(4, '\0');
    const int32_t n188 = 188;
    std::memcpy(bytes.data(), &n188, 4);
    bytes.append(reinterpret_cast<const char*>(static_cast<VYR3D_TEXTURE_HEADER*>(&info)), 188);
    std::u16string entry = u"F:\\one.png";
    entry.resize(260, u'\0');
    bytes.append(reinterpret_cast<const char*>(entry.data()), 520);
    CTextureChannel channel;
    ASSERT_EQ(Loaded(channel, bytes, bytes.size()), bytes.size());
    char16_t sz[kTexNameUnits];
    EXPECT_EQ(channel.GetFileName(0, sz), 1);
    EXPECT_EQ(std::u16string(sz), u"F:\\one.png");
    EXPECT_EQ(channel.GetFileName(1, sz), 0);
    EXPECT_EQ(channel.GetFileName(2, sz), 0);
}

TEST_F(GlChannelTest, FramesInMemoryBecomeTexturesAsTheirBytesArrive)
{
    std::vector<uint8_t> block;
    for (uint8_t v : {10, 20, 30}) {
        const std::vector<uint8_t> f = Frame(4, 4, v);
        block.insert(block.end(), f.begin(), f.end());
    }
    CTextureChannel channel;
    VYR3D_TEXTURE_HEADER header = Header(kTexKindFrames, 3, 4, 4);
    ASSERT_EQ(channel.SetSource(&header, block.data(), MemReleaseMode_Borrow), 1);
    // Frames are 4 x 4 x 4 = 64 bytes, so frame 2 starts at offset 128, beyond the 64 given here.
    // The list already has three slots, with 0 marking the one still to be made.
    EXPECT_EQ(channel.MakeTextures(64), 1);
    ASSERT_EQ(channel.m_textures.size(), 3u);
    EXPECT_NE(channel.m_textures[0], 0u);
    EXPECT_NE(channel.m_textures[1], 0u);
    EXPECT_EQ(channel.m_textures[2], 0u);
    glBindTexture(GL_TEXTURE_2D, channel.m_textures[0]);
    EXPECT_EQ(BoundPixels(4, 4), Frame(4, 4, 10));
    channel.SetTime(2.0f);
    EXPECT_EQ(channel.BindCurrentFrame(), 0);          // frame 2 has no texture yet

    // Per-frame textures: the draw binds the frame's own.
    ASSERT_EQ(channel.MakeTextures(), 1);
    channel.SetTime(2.0f);
    ASSERT_EQ(channel.BindCurrentFrame(), 1);
    GLint nBound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &nBound);
    EXPECT_EQ(static_cast<GLuint>(nBound), channel.m_textures[2]);
    EXPECT_EQ(BoundPixels(4, 4), Frame(4, 4, 30));
    EXPECT_EQ(channel.ReleaseTextures(), 1);
    EXPECT_TRUE(channel.m_textures.empty());
}

TEST_F(GlChannelTest, MakingTexturesFailsWithoutDataOrADepthItUploads)
{
    // The answer and the textures are separate results: 16 bits leaves two textures behind and
    // still answers 0, while zero frames counts as success with none.
    const struct { const char* what; int nCount, nBits; bool bData; int nResult; size_t nTextures; } cases[] = {
        {"16 bits: textures without pixels", 2, 16, true, 0, 2},
        {"24 bits", 2, 24, true, 1, 2},
        {"no data", 2, 32, false, 0, 0},
        {"no frames: nothing to do", 0, 32, true, 1, 0},
    };
    std::vector<uint8_t> block(2 * 4 * 4 * 4, 9);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTextureChannel channel;
        VYR3D_TEXTURE_HEADER header = Header(kTexKindFrames, c.nCount, 4, 4, c.nBits);
        ASSERT_EQ(channel.SetSource(&header, c.bData ? block.data() : nullptr, MemReleaseMode_Borrow), 1);
        EXPECT_EQ(channel.MakeTextures(), c.nResult);
        EXPECT_EQ(channel.m_textures.size(), c.nTextures);
        // Binding succeeds when there are textures or there are no frames to show. So the 16-bit
        // row binds although making its textures failed, and the row without data, 2 frames and 0
        // textures, answers 0.
        EXPECT_EQ(channel.BindCurrentFrame(), c.nTextures || !c.nCount ? 1 : 0);
        channel.ReleaseTextures();
    }
}

TEST_F(GlChannelTest, SingleTextureIsRefilledOnlyWhenTheFrameChanges)
{
    std::vector<uint8_t> block = Frame(2, 2, 1);
    const std::vector<uint8_t> second = Frame(2, 2, 2);
    block.insert(block.end(), second.begin(), second.end());
    CTextureChannel channel;
    VYR3D_TEXTURE_HEADER header = Header(kTexKindFrames, 2, 2, 2);
    SetTexSingleTexture(header, 1);
    // The block is borrowed, so the test can change pixels under the channel and see when they are
    // uploaded again.
    ASSERT_EQ(channel.SetSource(&header, block.data(), MemReleaseMode_Borrow), 1);
    ASSERT_EQ(channel.MakeTextures(), 1);
    ASSERT_EQ(channel.m_textures.size(), 1u);
    glBindTexture(GL_TEXTURE_2D, channel.m_textures[0]);
    EXPECT_EQ(BoundPixels(2, 2), Frame(2, 2, 1));

    // While frame 0 is current nothing is uploaded, whatever its memory holds.
    std::fill(block.begin(), block.begin() + 16, 0x40);
    ASSERT_EQ(channel.BindCurrentFrame(), 1);
    EXPECT_EQ(BoundPixels(2, 2), Frame(2, 2, 1));
    channel.SetTime(1.0f);
    ASSERT_EQ(channel.BindCurrentFrame(), 1);
    EXPECT_EQ(BoundPixels(2, 2), Frame(2, 2, 2));
    EXPECT_EQ(channel.m_nLastUploaded, 1);

    // Mode 2 refills on every draw.
    SetTexSingleTexture(channel.m_info, 2);
    // Frame 1 is still current, so in mode 1 this change to bytes 16 to 31 would go unseen; mode 2
    // has to pick it up.
    std::fill(block.begin() + 16, block.end(), 0x50);
    ASSERT_EQ(channel.BindCurrentFrame(), 1);
    EXPECT_EQ(BoundPixels(2, 2), Frame(2, 2, 0x50));
    channel.ReleaseTextures();
}

TEST_F(GlChannelTest, FileSourcesOpenThroughTheStreamServices)
{
    lm3dtest::CTempFolder folder("texchannel");
    // The temporary stream closes at the end of the statement, so the file exists before the
    // channel looks for it. Its name matters here, not its content.
    std::ofstream(folder.Path() / "img0003.png") << "x";
    const std::u16string strPattern = folder.Wide() + u"/img%04d.png";
    CTextureChannel channel;
    VYR3D_TEXTURE_HEADER header = Header(kTexKindPattern, 10, 0, 0);
    ASSERT_EQ(channel.SetSource(&header, const_cast<char16_t*>(strPattern.c_str()), MemReleaseMode_Copy), 1);
    // No movie service here: the sequence opens nothing and draws without
    // its texture.
    EXPECT_EQ(channel.MakeTextures(), 0);
    // The pattern turns 3 into 0003, which matches the file. The number is set even though
    // MakeTextures answered 0.
    EXPECT_EQ(channel.m_time.nFirstNumber, 3);
    EXPECT_EQ(channel.BindCurrentFrame(), 0);

    const std::u16string strNone = folder.Wide() + u"/none%02d.png";
    ASSERT_EQ(channel.SetSource(&header, const_cast<char16_t*>(strNone.c_str()), MemReleaseMode_Copy), 1);
    channel.MakeTextures();
    // No file fits this pattern, and the number ends at 100 instead of keeping the 3 found for the
    // previous source.
    EXPECT_EQ(channel.m_time.nFirstNumber, 100);
    channel.ReleaseTextures();
}

TEST(Lm3dTextureChannel, MovieControlIsChosenByTheFileName)
{
    CMakerLog log;
    {
        MovieMakerScope scope(log);
        CTextureChannel channel;
        EXPECT_EQ(log.nMade, 1);
        // The kMovieTexGVHQ control needs a single file whose name ends in .avi, in capitals or
        // not. The name "avi" has three units, fewer than the suffix, and a numbered series gets
        // the other control despite its .avi.
        const struct { const char* what; int nKind; const char16_t* name; int nControl; } cases[] = {
            {"an AVI file in capitals", kTexKindFile, u"C:\\clip.AVI", kMovieTexGVHQ},
            {"an AVI file", kTexKindFile, u"x.avi", kMovieTexGVHQ},
            {"another movie", kTexKindFile, u"C:\\clip.mov", kMovieTexQT},
            {"too short to end in .avi", kTexKindFile, u"avi", kMovieTexQT},
            {"a numbered series", kTexKindPattern, u"C:\\seq%03d.avi", kMovieTexQT},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            VYR3D_TEXTURE_HEADER header = Header(c.nKind, 1, 0, 0);
            ASSERT_EQ(channel.SetSource(&header, const_cast<char16_t*>(c.name), MemReleaseMode_Copy), 1);
            EXPECT_EQ(channel.ChooseMovieControl(), log.Control(c.nControl));
        }
        // The numbered series is still the source, so this picks kMovieTexQT, and ReleaseTextures
        // closes that one control.
        channel.m_pMovie = channel.ChooseMovieControl();
        channel.ReleaseTextures();
        ASSERT_EQ(log.closed.size(), 1u);
        EXPECT_EQ(log.closed[0], log.Control(kMovieTexQT));
        const StreamRequest request = channel.MakeRequest();
        EXPECT_EQ(request.pControl, log.Control(kMovieTexQT));
        // The request points at the channel's own time block and lock, so it must not outlive the
        // channel.
        EXPECT_EQ(request.pTimeBlock, &channel.m_time);
        EXPECT_EQ(request.pLock, &channel.m_csLock);
        EXPECT_EQ(request.fSpeed, 1.0f);
    }
    // The channel is declared after the scope and so destroyed before it, while the maker is still
    // installed. The four closes are the one from ReleaseTextures and one for each of the three
    // controls.
    EXPECT_EQ(log.nReleased, 1);
    // Every control is closed, when open, as the channel goes.
    EXPECT_EQ(log.closed.size(), 4u);
}
