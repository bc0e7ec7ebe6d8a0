/*
 * Checks how a texture source turns a time into a frame number, when it counts as played out,
 * which file name belongs to a frame and how many bytes its data takes. The tests fill a
 * TextureSourceInfo through Source, change the fields a case needs and compare plain numbers,
 * mostly from tables. No state passes between tests, but the name and length tests reuse one info,
 * so the data kind must be set before each group of checks.
 */
#include "scene3d/Lumora3DCommon/scenegraph/rendering/TextureSource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Fields not set here stay zero, so a test sets only what it varies. nHold goes into nStep, the
// time units each frame is shown: with hold 2, time 9 gives frame 9 / 2 = 4.
TextureSourceInfo Source(int nCount, int nLoop, int nHold)
{
    TextureSourceInfo info {};
    info.nBits = 32;
    info.nCount = nCount;
    info.nLoopCount = nLoop;
    info.nStep = nHold;
    return info;
}

std::u16string Name(const TextureSourceInfo& info, const void* pData, int n, int* pResult)
{
    char16_t sz[kTexNameUnits];
    *pResult = info.GetFileName(pData, n, sz);
    // The string is built up to the first zero unit of a buffer that starts uninitialised, so
    // GetFileName must terminate it even when it reports 0.
    return sz;
}

} // namespace

TEST(Lm3dTextureSource, FramePickedForATime)
{
    // An end frame of 0 sets no early end. Over [2, 8) the first pass shows 0 to 7 and later
    // passes repeat six frames, so time 15 gives 2 + (15 - 8) % 6 = 3. With first frame 3 and
    // delay 5, time 6 gives 3 + (6 - 5) = 4.
    const struct {
        const char* what;
        int nCount, nLoop, nHold, nStart, nEnd, nFirst, nLimit, nDelay, nTime, nFrame;
    } cases[] = {
        {"once, hold 2: time 9", 10, 1, 2, 0, 0, 0, 0, 0, 9, 4},
        {"once, hold 2: the last frame from time 18", 10, 1, 2, 0, 0, 0, 0, 0, 18, 9},
        {"once, hold 2: held long after", 10, 1, 2, 0, 0, 0, 0, 0, 500, 9},
        {"endless over [2, 8): time 8", 10, 0, 1, 2, 8, 0, 0, 0, 8, 2},
        {"endless over [2, 8): time 15", 10, 0, 1, 2, 8, 0, 0, 0, 15, 3},
        {"first frame 3 before the start", 10, 1, 1, 0, 0, 3, 0, 5, 0, 3},
        {"first frame 3 at the start delay", 10, 1, 1, 0, 0, 3, 0, 5, 5, 3},
        {"first frame 3 after the start delay", 10, 1, 1, 0, 0, 3, 0, 5, 6, 4},
        {"frame limit 5 stops at 4", 10, 0, 1, 0, 0, 0, 5, 0, 9, 4},
        {"empty loop span holds the last frame", 10, 0, 1, 8, 8, 0, 0, 0, 12, 9},
        {"inverted loop span plays on to the end", 10, 3, 1, 8, 4, 0, 0, 0, 6, 6},
        {"no frames", 0, 0, 1, 0, 0, 0, 0, 0, 5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TextureSourceInfo info = Source(c.nCount, c.nLoop, c.nHold);
        info.nStartFrame = c.nStart;
        info.nEndFrame = c.nEnd;
        info.nStartCut = c.nFirst;
        info.nUnitLoopCount = c.nLimit;
        info.nStartDelay = c.nDelay;
        // The loop count -1 leaves the source's own count in force; start time 0 and speed 1 leave
        // the time as given.
        EXPECT_EQ(info.SelectFrame(c.nTime, -1, 0, 1.0f, 0), c.nFrame);
    }
}

TEST(Lm3dTextureSource, TwoLoopsPlayTheRangeAgainThenHoldTheLastFrame)
{
    TextureSourceInfo info = Source(10, 5, 1);
    info.nStartFrame = 2;
    info.nEndFrame = 8;
    std::vector<int> frames;
    // The given loop count 2 stands in for the source's 5.
    for (int t = 0; t <= 19; ++t) frames.push_back(info.SelectFrame(t, 2, 0, 1.0f, 0));
    // Eight frames up to 7, six more for the second pass, then 8 and 9: 16 time units in all.
    // After the last pass play runs on past the range's end, and the remaining four times hold
    // frame 9.
    EXPECT_EQ(frames, (std::vector<int> {0, 1, 2, 3, 4, 5, 6, 7, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9, 9, 9}));
}

TEST(Lm3dTextureSource, StartTimeAndSpeedCountUnlessAbsolute)
{
    TextureSourceInfo info = Source(100, 1, 1);
    EXPECT_EQ(info.SelectFrame(15, -1, 10, 2.0f, 0), 10);     // (15 - 10) x 2
    EXPECT_EQ(info.SelectFrame(15, -1, 10, 2.0f, 1), 15);     // absolute: time as it is
    EXPECT_EQ(info.SelectFrame(15, -1, 10, -3.0f, 0), 5);     // a speed below 0 counts as 1
    SetTexStream(info, 1);
    // Frame selection counts a streamed source as one frame, so 15 is cut to 0, while IsFinished
    // counts 256 frames for it.
    EXPECT_EQ(info.SelectFrame(15, -1, 0, 1.0f, 0), 0);       // one frame counted while streaming
}

TEST(Lm3dTextureSource, PlayedOutAtATime)
{
    // The end is the first time past the last frame shown: 10 frames x hold 2 = 20, and twice over
    // [2, 8) is 8 + 6 + 2 = 16. An empty span adds no second pass, so ten frames end at 10 despite
    // the loop count 2.
    const struct {
        const char* what;
        int nCount, nLoop, nHold, nStart, nEnd, nLimit, bFrozen, bStream, nTime, bFinished;
    } cases[] = {
        {"a still at once", 1, 0, 1, 0, 0, 0, 0, 0, 0, 1},
        {"a frozen source at once", 10, 0, 1, 0, 0, 0, 1, 0, 0, 1},
        {"endless never", 10, 0, 1, 0, 0, 0, 0, 0, 100000, 0},
        {"endless with a limit 5: frame 4", 10, 0, 1, 0, 0, 5, 0, 0, 4, 0},
        {"endless with a limit 5: frame 5", 10, 0, 1, 0, 0, 5, 0, 0, 5, 1},
        {"once, hold 2: last frame", 10, 1, 2, 0, 0, 0, 0, 0, 19, 0},
        {"once, hold 2: past the last frame", 10, 1, 2, 0, 0, 0, 0, 0, 20, 1},
        {"twice over [2, 8): second pass", 10, 2, 1, 2, 8, 0, 0, 0, 15, 0},
        {"twice over [2, 8): done", 10, 2, 1, 2, 8, 0, 0, 0, 16, 1},
        {"empty loop span ends", 10, 2, 1, 8, 8, 0, 0, 0, 10, 1},
        {"streamed: 256 frames counted", 10, 1, 1, 0, 0, 0, 0, 1, 255, 0},
        {"streamed: past them", 10, 1, 1, 0, 0, 0, 0, 1, 256, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TextureSourceInfo info = Source(c.nCount, c.nLoop, c.nHold);
        info.nStartFrame = c.nStart;
        info.nEndFrame = c.nEnd;
        info.nUnitLoopCount = c.nLimit;
        SetTexFrozen(info, c.bFrozen);
        SetTexStream(info, c.bStream);
        EXPECT_EQ(info.IsFinished(c.nTime, -1, 0, 1.0f, 0), c.bFinished);
    }
}

TEST(Lm3dTextureSource, FileNamesByKind)
{
    int nResult = -1;
    std::vector<char16_t> list(3 * kTexNameUnits, 0);
    const std::u16string names[] = {u"A:\\one.png", u"B:\\two.png", u"C:\\three.png"};
    // Entry i starts at i x kTexNameUnits whatever the name's length. Only the characters are
    // copied; the zeros already in the list end each name.
    for (int i = 0; i < 3; ++i) std::copy(names[i].begin(), names[i].end(), list.begin() + i * kTexNameUnits);
    TextureSourceInfo info = Source(3, 1, 1);
    info.nDataKind = kTexKindFileList;
    EXPECT_EQ(Name(info, list.data(), 1, &nResult), u"B:\\two.png");
    EXPECT_EQ(nResult, 1);
    // Index 3 equals the frame count and would read past the list's end, so it must be refused.
    EXPECT_EQ(Name(info, list.data(), 3, &nResult), u"");
    EXPECT_EQ(nResult, 0);
    // An entry that fills its 260 units is cut to 259 and terminated.
    std::fill(list.begin(), list.begin() + kTexNameUnits, u'x');
    EXPECT_EQ(Name(info, list.data(), 0, &nResult), std::u16string(kTexNameUnits - 1, u'x'));

    const char16_t szMovie[] = u"D:\\clip.avi";
    info.nDataKind = kTexKindFile;
    EXPECT_EQ(Name(info, szMovie, 0, &nResult), szMovie);
    // The count is still 3 here: a single file has a name for index 0 only.
    EXPECT_EQ(Name(info, szMovie, 1, &nResult), u"");
    EXPECT_EQ(nResult, 0);

    const char16_t szPattern[] = u"E:\\seq\\img%04d.png";
    info.nDataKind = kTexKindPattern;
    EXPECT_EQ(Name(info, szPattern, 2, &nResult), u"E:\\seq\\img0002.png");
    EXPECT_EQ(Name(info, szPattern, 3, &nResult), u"");
    info.nDataKind = kTexKindFrames;
    EXPECT_EQ(Name(info, szPattern, 0, &nResult), u"");
    EXPECT_EQ(nResult, 0);
}

// A pattern from a scene file is never a printf format of its own.
TEST(Lm3dTextureSource, NumberedNamesExpandOneIntegerFieldOnly)
{
    // A doubled percent sign gives one, and a pattern without a field is copied as it is. A
    // refused pattern must leave an empty string, as the name is compared in those cases too. A
    // star would take its width from another argument.
    const struct { const char16_t* pattern; int n; bool bOk; std::u16string name; } cases[] = {
        {u"img%d.tga", 42, true, u"img42.tga"},
        {u"img%05d.tga", 42, true, u"img00042.tga"},
        {u"img%-4d|", 7, true, u"img7   |"},
        {u"img%03x.tga", 255, true, u"img0ff.tga"},
        {u"img%ld.tga", 3, true, u"img3.tga"},
        {u"50%% off %d", 1, true, u"50% off 1"},
        {u"still.png", 9, true, u"still.png"},
        {u"img%s.tga", 1, false, u""},
        {u"img%n.tga", 1, false, u""},
        {u"img%d%d.tga", 1, false, u""},
        {u"img%*d.tga", 1, false, u""},
        {u"img%", 1, false, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern, c.pattern + std::char_traits<char16_t>::length(c.pattern)));
        char16_t sz[kTexNameUnits];
        EXPECT_EQ(FormatNumberedName(c.pattern, c.n, sz), c.bOk);
        EXPECT_EQ(std::u16string(sz), c.name);
    }
    char16_t sz[kTexNameUnits];
    // 250 letters and 20 digits make 270 units; the name is cut to 259, and the call still
    // succeeds.
    const std::u16string strLong = std::u16string(250, u'a') + u"%020d";
    ASSERT_TRUE(FormatNumberedName(strLong.c_str(), 1, sz));
    EXPECT_EQ(std::u16string(sz).size(), size_t(kTexNameUnits - 1));
    ASSERT_TRUE(FormatNumberedName(u"%999999999d", 1, sz));
    EXPECT_EQ(std::u16string(sz).size(), size_t(kTexNameUnits - 1));
}

TEST(Lm3dTextureSource, DataLengthsByKind)
{
    TextureSourceInfo info = Source(3, 1, 1);
    info.nWidth = 4;
    info.nHeight = 2;
    // One 4 x 2 frame at 32 bits is 32 bytes, so three take 96; at 24 bits it is 3 x 24 = 72. A
    // file list takes 260 two-byte units for each name in the source but only 4 bytes in the
    // record.
    const struct { const char* what; int nKind, nBits, bNoData; uint64_t nSource, nRecord; } cases[] = {
        {"frames", kTexKindFrames, 32, 0, 96, 96},
        {"frames, 24 bits", kTexKindFrames, 24, 0, 72, 72},
        {"frames not stored", kTexKindFrames, 32, 1, 0, 0},
        {"frame pointers", kTexKindFramePointers, 32, 0, 96, 96},
        {"file list", kTexKindFileList, 32, 0, 3 * 520, 4},
        {"caller's frames", kTexKindCallerFrames, 32, 0, 24, 24},
        {"name-like by its byte length", kTexKindNameBit | 7, 32, 0, 4, 4},
        {"live video", 6, 32, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        info.nDataKind = c.nKind;
        info.nBits = c.nBits;
        SetTexNoData(info, c.bNoData);
        EXPECT_EQ(TextureSourceLength(info, nullptr), c.nSource);
        EXPECT_EQ(TextureRecordLength(info), c.nRecord);
    }
    info.nDataKind = kTexKindFile;
    SetTexNoData(info, 0);
    // 10 is 4 bytes plus 2 for each of the three characters.
    EXPECT_EQ(TextureSourceLength(info, u"abc"), 10u);
    // Sizes from a file cannot wrap the count.
    info.nDataKind = kTexKindFrames;
    // The loop left 32 bits set, so the product is near 2 to the power 95, far past 64 bits. The
    // length must stop at the limit instead of wrapping to a small number.
    info.nWidth = info.nHeight = 0x7FFFFFFF;
    info.nCount = 0x7FFFFFFF;
    EXPECT_EQ(TextureRecordLength(info), kTexBytesLimit);
}
