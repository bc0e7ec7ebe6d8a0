// The 3D libraries' HQ reader and the movie texture back-ends over movies
// written by the system library's writer, decoded by the counting codec
// stand-in (or the real codec module where its loading is the point).

#include "scene3d/Lumora3DCommon/movie/GVHQCtrlOrg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <latch>
#include <set>
#include <thread>
#include <memory>
#include <vector>

#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"
#include "scene3d/Lumora3DCommon/movie/MovieTexControls.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/LibraryText.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/TextureChannel.h"
#include "scene3d/tests/Lm3dTestSupport.h"
#include "system/tests/FakeGvcodec.h"
#include "system/tests/HqTestMovie.h"

namespace {

// The reader reports errors as Japanese text, and the tests compare the whole wording. A closed
// slot has two wordings: ReadVideoFrame gives kNotOpened, while closing and the size queries give
// kNotOpen.
constexpr char16_t kNotReady[] = u"HQコーデックが初期化されていません";
constexpr char16_t kRange[] = u"インデックスが範囲外です。";
constexpr char16_t kNotOpen[] = u"ビデオがオープンされていません";
constexpr char16_t kNotOpened[] = u"ビデオが開かれていません";

// Opaque, with i, 2i and 3i in the three colour bytes, so frame 5 is 0xFF050A0F. The eight values
// differ from one another, so a single pixel tells which frame was decoded.
uint32_t FramePixel(int i) { return 0xFF000000u | uint32_t(i * 0x010203); }

class MovieReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The codec's state is shared by the whole process. Starting from a fresh one keeps the
        // nDecoderInits counts exact and undoes the nStartup value that one test sets.
        fakecodec::State() = fakecodec::CState();
        std::vector<uint32_t> pixels;
        for (int i = 0; i < 8; ++i) pixels.push_back(FramePixel(i));
        ASSERT_TRUE(hqtest::WriteHqMovie(Path("clip.avi"), 6, 4, pixels));
    }
    std::string Path(const char* pszName) const { return (m_folder.Path() / pszName).string(); }
    CString Movie() const { return CString(Path("clip.avi")); }
    static uint32_t First(const BYTE* p)
    {
        // Copied rather than read through a cast pointer, which keeps clear of alignment and
        // aliasing rules.
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }

    lm3dtest::CTempFolder m_folder {"hqreader"};
};

TEST_F(MovieReaderTest, EveryOperationChecksCodecThenSlotThenOpen)
{
    // Must be built before nStartup changes below: failedStart, built after the change, is the one
    // that is not ready.
    CGVHQCtrlOrg ready(fakecodec::Table());
    CGVHQCtrlOrg notReady;
    const CGVHQCodec codec = fakecodec::Table();
    fakecodec::State().nStartup = 3;
    CGVHQCtrlOrg failedStart(codec);
    EXPECT_FALSE(failedStart.IsReady());
    EXPECT_EQ(failedStart.GetLastError(), u"HQコーデックの初期化に失敗しました");

    // The rows follow the order of the checks. Slot 0 is a good number, yet without a codec it
    // gives kNotReady; slots -1 and 100 lie just outside 0 to 99; slot 7 is in range but holds no
    // movie.
    const struct { const char* what; CGVHQCtrlOrg* reader; int slot; const char16_t* text; const char16_t* readText; } cases[] = {
        {"no codec", &notReady, 0, kNotReady, kNotReady},
        {"codec start failed", &failedStart, 0, kNotReady, kNotReady},
        {"slot -1", &ready, -1, kRange, kRange},
        {"slot 100", &ready, 100, kRange, kRange},
        {"closed slot", &ready, 7, kNotOpen, kNotOpened},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CGVHQCtrlOrg& r = *c.reader;
        // Compares addresses, which works because the table stores the constant itself. The closed
        // slot skips the open, since opening a valid slot with a good movie would succeed and the
        // slot would no longer be closed.
        if (c.text != kNotOpen) {
            EXPECT_EQ(r.OpenReadVideoFile(c.slot, Movie().GetString()), 0);
            EXPECT_EQ(r.GetLastError(), c.text);
        }
        EXPECT_EQ(r.ReadVideoFrame(c.slot, 0), nullptr);
        EXPECT_EQ(r.GetLastError(), c.readText);
        EXPECT_EQ(r.CloseReadVideoFile(c.slot), 0);
        EXPECT_EQ(r.GetLastError(), c.text);
        // A failed query answers plain zero, so only the error text tells a caller why.
        EXPECT_EQ(r.GetReadVideoFreams(c.slot), 0u);
        EXPECT_EQ(r.GetReadVideoWidth(c.slot), 0u);
        EXPECT_EQ(r.GetReadVideoHeight(c.slot), 0u);
        EXPECT_EQ(r.GetReadVideoFps(c.slot), 0.0);
        EXPECT_EQ(r.GetLastError(), c.text);
    }
}

TEST_F(MovieReaderTest, TheCodecComesOnlyFromTheGivenFolder)
{
    CGVHQCtrlOrg reader;
    // The test's folder holds the clip but no codec module, so the load returns 0 and the reader
    // stays unready.
    EXPECT_EQ(reader.LoadCodecLibrary(CString(m_folder.Path().string().c_str())), 0);
    EXPECT_EQ(reader.OpenReadVideoFile(0, Movie().GetString()), 0);
    EXPECT_EQ(reader.GetLastError(), kNotReady);

    // The folder as the library's entry gives it, with a trailing separator.
    EXPECT_EQ(reader.LoadCodecLibrary(CString(KW_GVCODEC_DIR)), 1);
    ASSERT_EQ(reader.OpenReadVideoFile(0, Movie().GetString()), 1);
    EXPECT_EQ(reader.GetReadVideoWidth(0), 6u);
    reader.Cleanup();
    EXPECT_FALSE(reader.IsReady());
    // Slot 0 was open until Cleanup, but the missing codec is reported before the slot is looked
    // at.
    EXPECT_EQ(reader.GetReadVideoWidth(0), 0u);
    EXPECT_EQ(reader.GetLastError(), kNotReady);
}

TEST_F(MovieReaderTest, OneFileAtOneFrameIsDecodedOnceForAllSlots)
{
    // The decoder count tells a decode from a copy: a read answered from the cache leaves
    // nDecoderInits as it was.
    CGVHQCtrlOrg reader(fakecodec::Table());
    // The second slot names the file in other letters: the same file.
    std::string strUpper = Path("CLIP.AVI");
    ASSERT_EQ(reader.OpenReadVideoFile(0, Movie().GetString()), 1);
    ASSERT_EQ(reader.OpenReadVideoFile(1, CString(strUpper).GetString()), 1);
    auto& s = fakecodec::State();

    const BYTE* a5 = reader.ReadVideoFrame(0, 5);
    ASSERT_NE(a5, nullptr);
    EXPECT_EQ(First(a5), FramePixel(5));
    EXPECT_EQ(s.nDecoderInits, 1);

    const BYTE* b5 = reader.ReadVideoFrame(1, 5);
    ASSERT_NE(b5, nullptr);
    // Each slot has pixels of its own, so the addresses differ while all 96 bytes (6 x 4 pixels of
    // 4 bytes) agree.
    EXPECT_NE(b5, a5);
    EXPECT_EQ(std::memcmp(a5, b5, 6 * 4 * 4), 0);
    EXPECT_EQ(s.nDecoderInits, 1) << "the second slot copies the cached frame";

    const BYTE* b6 = reader.ReadVideoFrame(1, 6);
    ASSERT_NE(b6, nullptr);
    EXPECT_EQ(First(b6), FramePixel(6));
    EXPECT_EQ(s.nDecoderInits, 2);
    EXPECT_EQ(reader.GetCachedFrame(), 6);
    // The cache refers to the pixels of the slot that read last and keeps no copy. That is why
    // closing this slot has to empty it: otherwise a later read of frame 6 on slot 0 would take
    // its pixels from a closed slot.
    EXPECT_EQ(reader.GetCachedPixels(), b6);

    // Closing the slot the cache points at empties it: frame 6 on the
    // first slot decodes again.
    EXPECT_EQ(reader.CloseReadVideoFile(1), 1);
    EXPECT_EQ(reader.GetCachedPixels(), nullptr);
    EXPECT_EQ(reader.GetCachedFrame(), -1);
    EXPECT_EQ(First(reader.ReadVideoFrame(0, 6)), FramePixel(6));
    EXPECT_EQ(s.nDecoderInits, 3);
}

TEST_F(MovieReaderTest, AFrameOutsideTheMovieIsRefused)
{
    CGVHQCtrlOrg reader(fakecodec::Table());
    ASSERT_EQ(reader.OpenReadVideoFile(0, Movie().GetString()), 1);
    // The movie has frames 0 to 7, so 8 is the first number past the end.
    for (int n : {-1, 8, 1 << 30}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(reader.ReadVideoFrame(0, n), nullptr);
        EXPECT_EQ(reader.GetLastError(), kRange);
    }
    // The range is checked before any decoder is started, so the three refusals cost no decoder
    // start.
    EXPECT_EQ(fakecodec::State().nDecoderInits, 0);
    EXPECT_NE(reader.ReadVideoFrame(0, 7), nullptr);
}

TEST_F(MovieReaderTest, AFailedOpenLeavesTheSlotFree)
{
    CGVHQCtrlOrg reader(fakecodec::Table());
    {
        // The inner block closes the stream, so the text is written out before the reader opens
        // the file.
        std::ofstream out(Path("text.avi"), std::ios::binary);
        out << "this is no movie at all, only words";
    }
    EXPECT_EQ(reader.OpenReadVideoFile(3, CString(Path("text.avi")).GetString()), 0);
    EXPECT_EQ(reader.GetLastError(), u"フォーマットエラー：AVIチャンクが見つかりませんでした");
    EXPECT_EQ(reader.GetReadVideoFreams(3), 0u);
    ASSERT_EQ(reader.OpenReadVideoFile(3, Movie().GetString()), 1);
    EXPECT_EQ(reader.GetReadVideoFreams(3), 8u);
    // An occupied slot refuses a second open, even of the same file; it has to be closed first.
    EXPECT_EQ(reader.OpenReadVideoFile(3, Movie().GetString()), 0);
    EXPECT_EQ(reader.GetLastError(), u"ビデオが既に開かれています");
}

TEST_F(MovieReaderTest, HqBackEndTakesTheLowestFreeSlotAndReportsTheMovie)
{
    // Declared before the back-ends, which hold a pointer to it, so it is destroyed after them.
    CGVHQCtrlOrg reader(fakecodec::Table());
    CGVHQCtrl never(&reader);
    EXPECT_EQ(never.GetWidth(), 0);
    // A back-end that was never opened passes the reader a slot out of range, so its queries fail
    // there with kRange instead of reading another back-end's slot.
    EXPECT_EQ(reader.GetLastError(), kRange);
    EXPECT_EQ(never.GetFrame(0), nullptr);

    std::vector<std::unique_ptr<CGVHQCtrl>> backs;
    for (int i = 0; i < 100; ++i) {
        backs.push_back(std::make_unique<CGVHQCtrl>(&reader));
        ASSERT_EQ(backs.back()->Open(Movie().GetString()), 1) << i;
        EXPECT_EQ(backs.back()->GetSlot(), i);
    }
    CGVHQCtrl extra(&reader);
    // Plants kRange as the last error. With all 100 slots taken Open must fail and leave that text
    // standing; an open tried on an occupied slot would replace it with the already-open text.
    reader.GetReadVideoWidth(-1);
    EXPECT_EQ(extra.Open(Movie().GetString()), 0);
    EXPECT_EQ(extra.IsOpened(), 0);
    EXPECT_EQ(reader.GetLastError(), kRange) << "the reader was asked to open";

    // A freed slot is the next one taken.
    EXPECT_EQ(backs[41]->Close(), 1);
    EXPECT_EQ(backs[41]->IsOpened(), 0);
    EXPECT_EQ(backs[41]->GetSlot(), -1);
    ASSERT_EQ(extra.Open(Movie().GetString()), 1);
    EXPECT_EQ(extra.GetSlot(), 41);
    EXPECT_EQ(extra.GetFrameCount(), 8);
    EXPECT_EQ(extra.GetWidth(), 6);
    EXPECT_EQ(extra.GetHeight(), 4);
    EXPECT_EQ(extra.GetFps(), 30);
    EXPECT_EQ(First(static_cast<const BYTE*>(extra.GetFrame(3))), FramePixel(3));
    for (auto& p : backs)
        if (p->IsOpened()) p->Close();
    extra.Close();
}

// Loader threads opening at once: the slot lock keeps two back-ends from
// picking the same free slot, where the second open would fail.
TEST_F(MovieReaderTest, BackEndsOpeningTogetherTakeDistinctSlots)
{
    CGVHQCtrlOrg reader(fakecodec::Table());
    // 8 x 12 makes 96 back-ends, which fits in the 100 slots, so every open can succeed and a
    // failure points to a clash.
    constexpr int kThreads = 8, kEach = 12;
    std::vector<std::unique_ptr<CGVHQCtrl>> backs;
    for (int i = 0; i < kThreads * kEach; ++i) backs.push_back(std::make_unique<CGVHQCtrl>(&reader));
    const CString movie = Movie();
    // Each thread writes only its own twelve elements, so no lock is needed. They are int because
    // neighbouring elements of a vector of bool may share a byte.
    std::vector<int> opened(backs.size());
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // Holds every thread until the last one has arrived, so the opens really overlap.
            start.arrive_and_wait();
            for (int k = 0; k < kEach; ++k) opened[t * kEach + k] = backs[t * kEach + k]->Open(movie.GetString());
        });
    for (std::thread& t : threads) t.join();
    std::set<int> slots;
    for (size_t i = 0; i < backs.size(); ++i) {
        EXPECT_EQ(opened[i], 1) << i;
        slots.insert(backs[i]->GetSlot());
    }
    // A slot handed out twice would leave the set smaller than the list of back-ends.
    EXPECT_EQ(slots.size(), backs.size());
    for (auto& p : backs) p->Close();
}

TEST(MovieTexControls, ChannelsPickTheBackEndByName)
{
    // The maker is global, so it is set before the channels are used and taken away again at the
    // end of the test.
    SetMovieTexMaker(kw::lumora3d::Lm3dMovieTexMaker());
    // Only the ending decides, in any mix of cases. The plain name "avi" has no dot, so it does
    // not count as an AVI file.
    const struct { const char16_t* name; bool hq; } cases[] = {
        {u"MOVIE.AVI", true}, {u"x.Avi", true}, {u"a.mov", false}, {u"a.mp4", false}, {u"a.v", false}, {u"avi", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.name).ToUtf8());
        CTextureChannel channel;
        VYR3D_TEXTURE_HEADER info {};
        info.nDataKind = kTexKindFile;
        ASSERT_EQ(channel.SetSource(&info, const_cast<char16_t*>(c.name), 1), 1);
        CMovieTexInterface* p = channel.ChooseMovieControl();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(dynamic_cast<CGVHQCtrl*>(p) != nullptr, c.hq);
        EXPECT_EQ(dynamic_cast<CQTCtrl*>(p) != nullptr, !c.hq);
        EXPECT_NE(dynamic_cast<CMatroxCtrl*>(channel.m_apMovies[kMovieTexMatrox]), nullptr);
    }
    SetMovieTexMaker(nullptr);
}

TEST(MovieTexControls, TheStandInAcceptsEverythingAndDeliversNothing)
{
    CMatroxCtrl m;
    EXPECT_EQ(m.Open(u"any.file"), 1);
    EXPECT_EQ(m.IsOpened(), 1);
    EXPECT_EQ(m.GetFrame(0), nullptr);
    // The OR of the four numbers is zero only when each of them is zero.
    EXPECT_EQ(m.GetFrameCount() | m.GetWidth() | m.GetHeight() | m.GetFps(), 0);
    EXPECT_EQ(m.Close(), 1);
}

} // namespace

// The library's entry reaches the movie parts: a scene object made binds the
// library's HQ codec from the library's folder and gives channels their
// movie back-ends; the codec clean-up export ends the codec again.
TEST_F(MovieReaderTest, TheLibraryEntryBindsTheCodecAndTheMovieBackEnds)
{
    CGVHQCtrlOrg& reader = kw::lumora3d::GetLumora3DGVHQReader();
    // Drops the codec and the maker that earlier tests may have left in these process-wide
    // objects, so what is found below was bound by CreateLumora3DCommon.
    reader.Cleanup();
    SetMovieTexMaker(nullptr);
    // Has to come before the scene object is made, because the codec is looked for in this folder
    // at that moment.
    Lm3dSetModuleFolderForTest(CString(KW_GVCODEC_DIR).GetString());
    CLumora3DCommon* p = CreateLumora3DCommon(1);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(reader.IsReady());
    EXPECT_EQ(GetMovieTexMaker().pfnMake, kw::lumora3d::Lm3dMovieTexMaker()->pfnMake);
    // Ends the codec while the scene object is still alive; releasing the object afterwards must
    // still succeed.
    GVHQ_Cleanup();
    EXPECT_FALSE(reader.IsReady());
    EXPECT_EQ(ReleaseLumora3DCommon(p), 1);
    Lm3dSetModuleFolderForTest(u"");
    SetMovieTexMaker(nullptr);
}
