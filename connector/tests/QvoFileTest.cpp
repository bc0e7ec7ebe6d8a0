/*
 * Checks the connector's caption file code from two sides. The first fixture installs a fake
 * render library that records its calls and log lines, so a test can set the library's answers and
 * then compare exact calls, messages and lock counts. The second installs the real library with a
 * small scene item on disk and compares the connector's picture with the one the library draws
 * itself. Both fixtures initialize the connector after the library is in place, and release their
 * host objects before the base fixture counts the live ones. Two plain tests cover the canvas code
 * and the pixel row conversions without any library.
 */
#include "connector/QvoFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include <sys/wait.h>
#include <unistd.h>

#include "connector/QvoFileBinding.h"
#include "connector/tests/TestHost.h"
#include "platform/Clock.h"
#include "platform/File.h"
#include "platform/CString.h"
#include "platform/WinPath.h"
#include "raster/ImgFile.h"
#include "raster/KWFrameBuffer.h"
#include "system/base/VyrFiles.h"

using namespace kwtest;
using namespace OVRINCaptoConnector;

namespace {

// A clock whose every read moves on by a step, so that a wait runs out
// in a few hundred calls without real time passing.
class CSteppingClock : public IKwClock {
public:
    explicit CSteppingClock(DWORD dwStart, DWORD dwStep) : m_dwNow(dwStart), m_dwStep(dwStep) {}
    // The third field of SYSTEMTIME is the day of the week and the fourth the day of the month, so
    // this is 30 December 2026, which the new file names show as 20261230.
    void GetLocalTime(SYSTEMTIME* p) override { *p = SYSTEMTIME{2026, 12, 3, 30, 9, 0, 0, 0}; }
    // The step is added before the value is returned, so the first read already gives the start
    // plus one step.
    DWORD GetTickCount() override { return m_dwNow += m_dwStep; }
    // Reading this counter does not move the clock, unlike GetTickCount.
    int64_t QueryPerformanceCounter() override { return m_dwNow; }
    int64_t QueryPerformanceFrequency() override { return 1000; }
    // Moves the time on by the requested pause instead of waiting, and counts the pauses so that a
    // test can compare them with the tries made.
    void Sleep(DWORD dw) override { m_dwNow += dw; ++m_nSleeps; }
    DWORD m_dwNow, m_dwStep;
    int m_nSleeps = 0;
};


class QvoFileTest : public CConnectorTest {
protected:
    // The order matters: the library file must be in its folder before Initialize loads it, and
    // Fake() finds only a library that is already loaded.
    void SetUp() override
    {
        CConnectorTest::SetUp();
        InstallFake(g_pszFakeChanged);
        ASSERT_EQ(CQvoFile::Initialize(), 1);
        m_pFake = Fake();
        ASSERT_NE(m_pFake, nullptr);
        // Throws away what Initialize logged, so that each test compares only its own lines.
        TakeFakeLines();
        m_pFactory = new CTestFactory;
        m_pSetting = new CTestSettingSuite;
    }
    // The suite and the factory go first because the base TearDown expects no live host objects.
    // Finalize comes before the base clears the binding and closes its own handle on the fake.
    void TearDown() override
    {
        m_pSetting->Release();
        m_pFactory->Release();
        CQvoFile::Finalize();
        CConnectorTest::TearDown();
    }
    // Takes the lines logged since the last call and cuts the source position from the error
    // lines, so that the expected texts survive edits that move code. Taking also empties the
    // fake's list, so every check starts afresh.
    std::vector<std::string> Lines()
    {
        std::vector<std::string> out;
        for (const auto& s : TakeFakeLines()) out.push_back(WithoutPosition(s));
        return out;
    }
    // A destination picture at the clip rate given, with its alpha plane.
    CTestPix* NewDest(int w, int h, int32_t nNum = 30, int32_t nDen = 1)
    {
        CVideoFormat f;
        f.nWidth = w;
        f.nHeight = h;
        f.nRateNum = nNum;
        f.nRateDen = nDen;
        auto* pInfo = new CTestVideoInfo(f);
        auto* pPix = new CTestPix(pInfo, true);
        // The picture took its own reference in its constructor, so dropping this one leaves the
        // picture as the holder of the description.
        pInfo->Release();
        return pPix;
    }

    CFakeVyrState* m_pFake = nullptr;
    CTestFactory* m_pFactory = nullptr;
    CTestSettingSuite* m_pSetting = nullptr;
};

}  // namespace

TEST(QvoFileCanvas, CodesByWidthWithTheAnamorphicCorrections)
{
    // At ratio 1.0 the upper width limits are 720, 864, 1280, 1920 and 4096 for codes 0, 1, 3, 2
    // and 4, and wider pictures get 5; the codes do not rise with the width. An anamorphic ratio
    // moves a picture to another code: 1280 at 1.5 gets 2, as a 1920 wide one does, while at 1.501
    // it falls back to 3, the code of its plain width. 720 gets 1 at 1.2 and at 1.422, but stays
    // at 0 for 0.9.
    const struct { int w, h; double ratio; unsigned code; } cases[] = {
        {720, 486, 1.0, 0},   {721, 486, 1.0, 1},   {864, 486, 1.0, 1},   {865, 486, 1.0, 3},
        {1280, 720, 1.0, 3},  {1281, 720, 1.0, 2},  {1920, 1080, 1.0, 2}, {1921, 1080, 1.0, 4},
        {4096, 2160, 1.0, 4}, {4097, 2160, 1.0, 5}, {720, 480, 1.2, 1},   {720, 576, 1.422, 1},
        {1280, 1080, 1.5, 2}, {1280, 1080, 1.501, 3}, {720, 486, 0.9, 0}, {720, 486, 1.2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " " + std::to_string(c.ratio));
        EXPECT_EQ(CQvoFile::CanvasFormatCode(c.w, c.h, c.ratio), c.code);
    }
}

TEST_F(QvoFileTest, NewFileNamesCountFromZeroAndEmptyFilesMakeEveryMissingFolder)
{
    KwSetClock(nullptr);
    CSteppingClock clock(0, 1);
    KwSetClock(&clock);
    // The name joins the clock's date with a number of four digits that goes up with each call, so
    // two names asked for on the same day differ.
    EXPECT_EQ(qvofile::MakeNewFileName(), u"20261230-0000.qvo");
    EXPECT_EQ(qvofile::MakeNewFileName(), u"20261230-0001.qvo");
    // The clock is a local object, so it has to be taken out before the test returns and its
    // storage ends.
    KwSetClock(nullptr);

    std::filesystem::create_directories(DriveC() + "/Captions");
    EXPECT_EQ(qvofile::CreateEmptyFile(u"C:\\Captions\\A.qvo", 1920, 1080, 1.0), edius::S_OK);
    EXPECT_EQ(qvofile::CreateEmptyFile(u"C:\\Captions\\New\\B.qvo", 1280, 1080, 1.5), edius::S_OK);
    EXPECT_TRUE(std::filesystem::is_directory(DriveC() + "/Captions/New"));
    // Both files ask for canvas code 2: the first by its width of 1920, the second because 1280 at
    // ratio 1.5 counts as the same canvas.
    EXPECT_EQ(m_pFake->calls, (std::vector<std::string>{"Make 2", "Make 2"}));
    EXPECT_TRUE(Lines().empty());

    // Every missing folder of the path is made.
    EXPECT_EQ(qvofile::CreateEmptyFile(u"C:\\Missing\\Parent\\C.qvo", 720, 486, 1.0), edius::S_OK);
    EXPECT_TRUE(std::filesystem::is_directory(DriveC() + "/Missing/Parent"));
    EXPECT_TRUE(Lines().empty());

    // A file where a folder must go, or no folder at all, makes nothing.
    std::ofstream(DriveC() + "/Blocked") << "x";
    const struct { const char* what; const char16_t* path; } refused[] = {
        {"a file in the way", u"C:\\Blocked\\Sub\\D.qvo"},
        {"no folder", u"E.qvo"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        // The log line carries the same result in decimal: -2147467259 is E_FAIL, 0x80004005, read
        // as a signed number.
        EXPECT_EQ(qvofile::CreateEmptyFile(c.path, 720, 486, 1.0), edius::E_FAIL);
        EXPECT_EQ(Lines(), std::vector<std::string>{"[ERROR]qvofile::CreateEmptyFile > CreateDirectory() Error. End = "
                                                    "-2147467259."});
    }
    // The third call belongs to C.qvo. Both refused paths stopped at the folder step and never
    // reached the library.
    EXPECT_EQ(m_pFake->calls.size(), 3u);
}

TEST_F(QvoFileTest, OpenTakesTheProjectRateAndFieldOrder)
{
    // The second number of the call is the project rate as a whole number, rounded and not cut:
    // 30000/1001 is about 29.97 and gives 30, 60000/1001 gives 60. The last number is the field
    // order in the library's terms, where project orders 2, 0 and 1 become 0, 1 and 2. Order 3 and
    // a zero denominator are refused before the library is called.
    const struct { int32_t num, den, order; int result; const char* call; const char* line; } cases[] = {
        {30000, 1001, 2, 1, "Open 0 30 0", nullptr},
        {60000, 1001, 0, 1, "Open 0 60 1", nullptr},
        {25, 1, 1, 1, "Open 0 25 2", nullptr},
        {30, 1, 3, 0, nullptr, "[ERROR]CQvoFile::Open > GetFieldOrder returned 3."},
        {30, 0, 2, 0, nullptr, "[ERROR]CQvoFile::Open > GetFrameRate return 0 as denominator. Num = 30."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.num) + "/" + std::to_string(c.den) + " order " + std::to_string(c.order));
        m_pSetting->project.nRateNum = c.num;
        m_pSetting->project.nRateDen = c.den;
        m_pSetting->project.nFieldOrder = c.order;
        m_pFake->calls.clear();
        // A new object for each case, since opening twice on one object would add the line about
        // multiple files.
        CQvoFile file;
        EXPECT_EQ(file.Open(u"C:\\A.qvo", m_pSetting), c.result);
        // The path is kept only when the open succeeds; after a refusal it reads as empty.
        EXPECT_EQ(file.GetFileFullPathForCopy(), c.result ? u"C:\\A.qvo" : u"");
        EXPECT_EQ(m_pFake->calls, c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{});
        EXPECT_EQ(Lines(), c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{});
    }
}

TEST_F(QvoFileTest, ASecondOpenLetsTheFirstCaptionGo)
{
    {
        CQvoFile file;
        ASSERT_EQ(file.Open(u"C:\\A.qvo", m_pSetting), 1);
        ASSERT_EQ(file.Open(u"C:\\B.qvo", m_pSetting), 1);
        // Opening over an open caption is allowed and logged as information, not as an error.
        EXPECT_EQ(Lines(), std::vector<std::string>{"[INFO]CQvoFile::Open > m_hQvoHandle != NULL. (Multiple files open.)"});
        // The first caption is unlocked and closed once each, during the second Open and not
        // later.
        EXPECT_EQ(m_pFake->nUnlockCalls, 1);
        EXPECT_EQ(m_pFake->nCloseCalls, 1);
        EXPECT_EQ(file.GetFileFullPathForCopy(), u"C:\\B.qvo");
    }
    // Leaving the block destroys the object, which lets the second caption go in the same way, so
    // both counts rise to 2.
    EXPECT_EQ(m_pFake->nUnlockCalls, 2);
    EXPECT_EQ(m_pFake->nCloseCalls, 2);
}

TEST_F(QvoFileTest, TheDescriptionCarriesSizeAspectAndTheFixedTotal)
{
    // The length is the in part plus the out part: 30 + 20 gives 50, and 10 - 30 gives -20, which
    // is reported as 0. Only the 720 x 486 picture gets a pixel aspect other than 1:1, namely
    // 648:720, which is 0.9.
    const struct { int w, h, in, out; int32_t aspectNum, aspectDen; int length; } cases[] = {
        {720, 486, 30, 20, 648, 720, 50},
        {1920, 1080, 0, 0, 1, 1, 0},
        {721, 486, 10, -30, 1, 1, 0},  // a negative sum is no length
    };
    CQvoFile file;
    ASSERT_EQ(file.Open(u"C:\\A.qvo", m_pSetting), 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.w);
        m_pFake->nWidth = c.w;
        m_pFake->nHeight = c.h;
        m_pFake->nInLength = c.in;
        m_pFake->nOutLength = c.out;
        edius::ICtsVideoInfo* pInfo = nullptr;
        // Starts at -1 so that an expected length of 0 proves the call wrote it.
        int nLength = -1;
        ASSERT_EQ(file.ReadVideoInfo(m_pFactory, m_pSetting, &pInfo, &nLength, u"ignored"), 1);
        ASSERT_NE(pInfo, nullptr);
        const CVideoFormat& f = static_cast<CTestVideoInfo*>(pInfo)->m;
        EXPECT_EQ(f.nWidth, c.w);
        EXPECT_EQ(f.nHeight, c.h);
        EXPECT_EQ(f.nAspectNum, c.aspectNum);
        EXPECT_EQ(f.nAspectDen, c.aspectDen);
        EXPECT_EQ(f.nCompression, 0x32595559u);
        EXPECT_EQ(f.nDepth, 8);
        // The total is the same for every case, whatever the caption's own length; that length
        // comes back separately in nLength.
        EXPECT_EQ(f.nTotalFrames, 16777216);
        EXPECT_EQ(f.strFormat, u"QVO File");
        EXPECT_EQ(nLength, c.length);
        // A count of 0 shows that the caller held the only reference, so the file object kept
        // none.
        EXPECT_EQ(pInfo->Release(), 0u);
    }
    // Each lock taken to read the sizes has been given back.
    EXPECT_EQ(m_pFake->nUnlockCalls, m_pFake->nLockCalls);

    edius::ICtsVideoInfo* pInfo = nullptr;
    int nLength = -1;
    // Without a setting suite the call fails, yet it still sets the length to 0.
    EXPECT_EQ(file.ReadVideoInfo(m_pFactory, nullptr, &pInfo, &nLength, u""), 0);
    EXPECT_EQ(nLength, 0);
}

TEST_F(QvoFileTest, TheLockWaitEndsAfterThreeSecondsAcrossTheCounterWrap)
{
    CQvoFile file;
    ASSERT_EQ(file.Open(u"C:\\A.qvo", m_pSetting), 1);
    // The first start stays clear of the wrap. The second leaves 1500 ms before the 32 bit counter
    // returns to 0, so the limit of 3000 ms falls after the wrap and only an unsigned difference
    // measures it correctly.
    const DWORD starts[] = {1000, 0xFFFFFFFFu - 1500};
    for (DWORD dwStart : starts) {
        SCOPED_TRACE(dwStart);
        CSteppingClock clock(dwStart, 1);
        KwSetClock(&clock);
        // The fake gives this answer to every lock try, so only the time limit can end the wait.
        m_pFake->nLockAnswer = VYR_ERR_LOCK_OPEN;
        m_pFake->nLockCalls = 0;
        EXPECT_EQ(file.WaitLock(file.GetQvoHandle()), 0);
        KwSetClock(nullptr);
        // The cast keeps the difference modulo 2^32. From start 0xFFFFFA23 to a clock at 1600 it
        // gives 1600 + 1501 = 3101, not a negative number.
        EXPECT_GE(static_cast<DWORD>(clock.m_dwNow - dwStart), 3000u);
        // The upper bound catches a wait that goes on well past its limit.
        EXPECT_LT(static_cast<DWORD>(clock.m_dwNow - dwStart), 3100u);
        EXPECT_GT(m_pFake->nLockCalls, 1);
        // Every try but the last is followed by a pause.
        EXPECT_EQ(clock.m_nSleeps, m_pFake->nLockCalls - 1);
        EXPECT_EQ(Lines(), std::vector<std::string>{"[ERROR]CQvoFile::WaitLock > QVO_LOCK_TIMEOUT_MS <= diffMS. End = 0"});
    }
    // A clock that has already run past the limit still gets one try.
    CSteppingClock late(0, 5000);
    // Each read adds 5000, so two reads in a row are already further apart than the limit of 3000.
    KwSetClock(&late);
    // VYR_CHANGED is not a failure: the caption counts as locked and WaitLock returns 1.
    m_pFake->nLockAnswer = VYR_CHANGED;
    m_pFake->nLockCalls = 0;
    EXPECT_EQ(file.WaitLock(file.GetQvoHandle()), 1);
    EXPECT_EQ(m_pFake->nLockCalls, 1);
    KwSetClock(nullptr);
}

TEST_F(QvoFileTest, TheRequestKindComesFromBitsSixteenToTwentyThree)
{
    m_pSetting->project.nRateNum = 60;
    m_pSetting->project.nRateDen = 1;
    CQvoFile file;
    ASSERT_EQ(file.Open(u"C:\\A.qvo", m_pSetting), 1);
    // The kind is (flags >> 16) & 0xFF, so 0x02FFFF is kind 2 and 0x01090000 is kind 9. Kind 1
    // asks for a thumbnail, 3, 6, 7 and 8 draw in sequence, and the others listed here draw at
    // random. The total goes from the project rate to the clip rate: 120 frames at 60 become 60 at
    // 30, and 120 at 30 become 240 at 60. The halved 121 is 60.5 and gives 60. The frame number 7
    // is passed on unscaled.
    const struct { uint32_t flags; int32_t projNum, projDen, clipNum, clipDen; int64_t total; const char* call; } cases[] = {
        {0x010000, 60, 1, 30, 1, 120, "Thumbnail"},
        {0x02FFFF, 60, 1, 30, 1, 120, "Random 7 60"},
        {0x030000, 60, 1, 30, 1, 120, "Sequential 7 60"},
        {0x060000, 30000, 1001, 30000, 1001, 100, "Sequential 7 100"},
        {0x070000, 60, 1, 60, 1, 120, "Sequential 7 120"},
        {0x080000, 30, 1, 60, 1, 120, "Sequential 7 240"},
        {0x000000, 60000, 1001, 30000, 1001, 121, "Random 7 60"},  // toward zero
        {0x01090000, 60, 1, 30, 1, 120, "Random 7 60"},             // bits above 23 are not the kind
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        CTestPix* pDest = NewDest(8, 2, c.clipNum, c.clipDen);
        m_pFake->calls.clear();
        // The project rate is handed over with each request, so a case can differ from the rate
        // the caption was opened with.
        EXPECT_EQ(file.GetQvoImage(pDest, 7, c.total, m_pFactory, c.flags, c.projNum, c.projDen), 1);
        EXPECT_EQ(m_pFake->calls, std::vector<std::string>{c.call});
        pDest->Release();
    }
    EXPECT_EQ(m_pFake->nUnlockCalls, m_pFake->nLockCalls);
    EXPECT_TRUE(Lines().empty());
}

TEST_F(QvoFileTest, TheFrameBecomesBgrRowsAndSixteenBitAlpha)
{
    CQvoFile file;
    ASSERT_EQ(file.Open(u"C:\\A.qvo", m_pSetting), 1);
    CTestPix* pDest = NewDest(8, 3);
    ASSERT_EQ(file.GetQvoImage(pDest, 9, 30, m_pFactory, 0x020000, 30, 1), 1);
    ASSERT_EQ(m_pFactory->conversions.size(), 1u);
    const CConversion& c = m_pFactory->conversions[0];
    EXPECT_EQ(c.nSourceKind, 3);
    EXPECT_EQ(c.nSourceA, -1);
    EXPECT_EQ(c.nSourceB, 0);
    EXPECT_FALSE(c.bFlag);
    EXPECT_EQ(c.nTargetKind, 2);
    EXPECT_EQ(c.nTargetA, -1);
    EXPECT_EQ(c.nTargetB, 0);
    // This is the value TestHost.cpp names FOURCC_BGR3: the frame is handed to the host's
    // converter as packed 24 bit colour, without alpha.
    EXPECT_EQ(c.nSourceCompression, 0x33524742u);
    EXPECT_EQ(c.nSourceDepth, 24);
    // The fake draws blue = frame, green = total, red = 32 + row and the
    // alphas 255, 254, 128, 0 across.
    ASSERT_EQ(c.bgr.size(), 8u * 3 * 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 8; ++x) {
            const uint8_t* p = &c.bgr[(y * 8 + x) * 3];
            EXPECT_EQ(p[0], 9);
            EXPECT_EQ(p[1], 30);
            EXPECT_EQ(p[2], 32 + y);
            // Alpha is scaled by 16, except that 255 becomes the full 4096 instead of 4080: 254
            // gives 4064 and 128 gives 2048.
            static const uint16_t alphas[] = {4096, 4064, 2048, 0};
            EXPECT_EQ(pDest->Alpha(x, y), alphas[x % 4]);
        }
    // The alpha plane's padding is the host's.
    EXPECT_EQ(pDest->m_alpha[8], 0xEEEE);
    pDest->Release();
}

TEST_F(QvoFileTest, FailedFrameRequestsUnlockTheCaption)
{
    CQvoFile file;
    ASSERT_EQ(file.Open(u"C:\\A.qvo", m_pSetting), 1);
    // Width 0 and width -8 both end as an empty picture buffer. 40000 x 30000 at 4 bytes a pixel
    // would take 4,800,000,000 bytes, more than 32 bits can count, and has its own message. A zero
    // in either frame rate is refused because the total is scaled by their quotient.
    const struct { int w, h; int32_t projNum, clipDen; const char* line; } cases[] = {
        {0, 4, 30, 1, "[ERROR]CQvoFile::GetQvoImage > vecBGRA.empty(). End = 0"},
        {-8, 4, 30, 1, "[ERROR]CQvoFile::GetQvoImage > vecBGRA.empty(). End = 0"},
        {40000, 30000, 30, 1, "[ERROR]CQvoFile::GetQvoImage > Picture too large. Width = 40000, Height = 30000, End = 0"},
        {8, 2, 0, 1, "[ERROR]CQvoFile::GetQvoImage > Frame rate 0. Project = 0/1, Clip = 30/1, End = 0"},
        {8, 2, 30, 0, "[ERROR]CQvoFile::GetQvoImage > Frame rate 0. Project = 30/1, Clip = 30/0, End = 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        CVideoFormat f;
        f.nWidth = c.w;
        f.nHeight = c.h;
        f.nRateNum = 30;
        f.nRateDen = c.clipDen;
        auto* pInfo = new CTestVideoInfo(f);
        // A picture the plug-in only measures: no buffers behind it.
        auto* pDest = new CTestPix(pInfo, false);
        pInfo->Release();
        // The counts start from 0 for each case, so that the locks of earlier cases do not hide a
        // missing unlock.
        m_pFake->nLockCalls = m_pFake->nUnlockCalls = 0;
        m_pFake->calls.clear();
        EXPECT_EQ(file.GetQvoImage(pDest, 1, 30, m_pFactory, 0x020000, c.projNum, 1), 0);
        EXPECT_EQ(Lines(), std::vector<std::string>{c.line});
        // The refusal comes after the lock is taken, so each of these early exits has to give it
        // back, and none may reach a drawing call.
        EXPECT_EQ(m_pFake->nLockCalls, 1);
        EXPECT_EQ(m_pFake->nUnlockCalls, 1);
        EXPECT_TRUE(m_pFake->calls.empty());
        pDest->Release();
    }
    // Without an alpha plane the caption was already let go.
    CTestPix* pDest = NewDest(8, 2);
    // Emptying the plane makes GetAlphaBuffer fail, although the colour buffer is still there.
    pDest->m_alpha.clear();
    m_pFake->nLockCalls = m_pFake->nUnlockCalls = 0;
    EXPECT_EQ(file.GetQvoImage(pDest, 1, 30, m_pFactory, 0x020000, 30, 1), 0);
    EXPECT_EQ(Lines(), std::vector<std::string>{"[ERROR]CQvoFile::GetQvoImage > GetAlphaBuffer() Error. End = 0"});
    // Exactly one unlock: this late failure must not unlock the caption a second time.
    EXPECT_EQ(m_pFake->nUnlockCalls, 1);
    pDest->Release();
}

TEST_F(QvoFileTest, CopyAndEditorNameWithAndWithoutTheLibrary)
{
    CQvoFile file;
    std::u16string strOut = u"unchanged";
    // With no file open, Copy still reports success, leaves the output string alone and logs only
    // an information line.
    EXPECT_EQ(file.Copy(strOut, u"C:\\Copies"), 1);
    EXPECT_EQ(strOut, u"unchanged");
    EXPECT_EQ(Lines(), std::vector<std::string>{"[INFO]CQvoFile::Copy > m_strFileFullPath_forCopy is empty. (Not open file.)"});
    ASSERT_EQ(file.Open(u"C:\\A.qvo", m_pSetting), 1);
    EXPECT_EQ(file.Copy(strOut, u"C:\\Copies"), 1);
    // The result is the target folder joined with the file name of the caption that is open.
    EXPECT_EQ(strOut, u"C:\\Copies\\A.qvo");

    EXPECT_EQ(CQvoFile::GetCaptoEditorName(), u"FakeEditor");
    m_pFake->nEditorNameAnswer = VYR_ERR_FAILED;
    // When the library's answer is an error, a fixed name is returned in its place, so the caller
    // still gets a name to show.
    EXPECT_EQ(CQvoFile::GetCaptoEditorName(), u"CaptoBoard");
    // The entry points are shared by the whole process. The base TearDown clears the binding, so
    // the missing entries do not last into the next test.
    s_GetCaptoEditorName = nullptr;
    EXPECT_EQ(CQvoFile::GetCaptoEditorName(), u"CaptoBoard");
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "[ERROR]CQvoFile::GetCaptoEditorName > s_GetCaptoEditorName() Error. Ret = 3.",
                           "[ERROR]CQvoFile::GetCaptoEditorName > s_GetCaptoEditorName == NULL.",
                       }));
    // The editor's start and its folders without their entries fail with a
    // line instead of calling through a null pointer.
    s_CallCaptoEditor = nullptr;
    s_GetCaptoEditorBackgroundImagePath = nullptr;
    EXPECT_EQ(CQvoFile::CallCaptoEditor(u"C:\\A.qvo"), 0);
    strOut = u"unchanged";
    EXPECT_EQ(CQvoFile::GetCaptoEditorBackgroundImagePath(strOut), 0);
    // On failure the path is emptied, unlike the output of Copy, which stays as it was.
    EXPECT_TRUE(strOut.empty());
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "[ERROR]CQvoFile::CallCaptoEditor > s_CallCaptoEditor == NULL. End = 0",
                           "[ERROR]CQvoFile::GetCaptoEditorBackgroundImagePath > s_GetCaptoEditorBackgroundImagePath == NULL. End = 0",
                       }));
}

namespace {

// The real render library at the install folder, and a scene-store item
// of a 64 x 36 still that wipes in over 60 frames.
class RealLibraryTest : public CConnectorTest {
protected:
    // The scene item is written in three parts that share the base name W001: the record, the
    // still and an empty caption file. The connector is initialized before the record is saved.
    void SetUp() override
    {
        CConnectorTest::SetUp();
        InstallReal();
        CVyrFiles::SetRetry(0, 0);
        ASSERT_EQ(CQvoFile::Initialize(), 1);
        m_pFactory = new CTestFactory;
        m_pSetting = new CTestSettingSuite;
        m_pSetting->project.nRateNum = 60;
        m_pSetting->project.nRateDen = 1;
        m_pSetting->project.nFieldOrder = 2;
        const std::string strFolder = DriveC() + "/Caption/";
        std::filesystem::create_directories(strFolder);
        // The structure is zeroed because the two copies below bring no terminator; the zeros
        // after the copied characters end the strings.
        VYR_EVENT_INFO_W info{};
        const std::u16string strTitle = u"Wipe", strStill = u"W001-HD.tga";
        std::copy(strTitle.begin(), strTitle.end(), info.Title);
        std::copy(strStill.begin(), strStill.end(), info.FileName);
        info.SizeCode = 2;
        info.AnimeStartWaitMode = 2;
        info.InEffect.Type = 2;
        info.InEffect.Speed = 60;
        ASSERT_EQ(CVyrFiles::SaveEventInfo(u"C:\\Caption\\W001.dat", &info), 1);
        CKWFrameBuffer fb(64, 36, 1);
        // One flat colour over the whole still, so differences in alpha within a frame come from
        // the wipe and not from the picture.
        fb.ClearCol(0xFF204060);
        CImgFile img;
        const std::string strTga = strFolder + "W001-HD.tga";
        // The path is widened byte by byte, which is correct only for plain ASCII folders. Success
        // is 0 here, while SaveEventInfo above reports it as 1.
        ASSERT_EQ(img.SaveImage(&fb, std::u16string(strTga.begin(), strTga.end()).c_str()), 0);
        // The temporary stream creates the file and closes it at the end of the statement, leaving
        // it empty.
        std::ofstream(strFolder + "W001.qvo", std::ios::binary);
    }
    // As in the other fixture, the host objects go before the base counts them, and here Finalize
    // itself must also report success.
    void TearDown() override
    {
        m_pSetting->Release();
        m_pFactory->Release();
        EXPECT_EQ(CQvoFile::Finalize(), 1);
        CConnectorTest::TearDown();
    }
    // The library's log file of the plug-in, as UTF-8.
    std::string LogText()
    {
        std::string out;
        const std::string strFolder = Root() + "/AppData/Roaming/OVRIN/LOG";
        std::error_code ec;
        // With an error code passed in, a missing log folder gives an empty loop and so an empty
        // string, not an exception.
        for (const auto& e : std::filesystem::directory_iterator(strFolder, ec)) {
            if (e.path().filename().string().rfind("OvrinCaptoConnector", 0) != 0) continue;
            std::ifstream in(e.path(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // The log is read as 16 bit units, low byte first. The bytes 41 00 give "A"; a unit
            // with a high byte other than 0 becomes a question mark, and an odd last byte is
            // dropped.
            for (size_t i = 0; i + 1 < bytes.size(); i += 2)
                out.push_back(bytes[i + 1] == 0 ? bytes[i] : '?');
        }
        return out;
    }

    CTestFactory* m_pFactory = nullptr;
    CTestSettingSuite* m_pSetting = nullptr;
};

}  // namespace

TEST_F(RealLibraryTest, AWipeFrameIsTheRenderLibrarysOwnFrame)
{
    EXPECT_NE(LogText().find("[INFO]CQvoFile::Initialize > VyrRender initialization completed."), std::string::npos)
        << LogText();
    CQvoFile file;
    ASSERT_EQ(file.Open(u"C:\\Caption\\W001.qvo", m_pSetting), 1);
    edius::ICtsVideoInfo* pInfo = nullptr;
    int nLength = -1;
    ASSERT_EQ(file.ReadVideoInfo(m_pFactory, m_pSetting, &pInfo, &nLength, u""), 1);
    // The format is copied, not referenced, because the description is released on the next line
    // while the values are still needed.
    const CVideoFormat f = static_cast<CTestVideoInfo*>(pInfo)->m;
    pInfo->Release();
    EXPECT_EQ(f.nWidth, 1920);  // the item's HD canvas
    EXPECT_EQ(f.nHeight, 1080);
    EXPECT_EQ(f.nAspectNum, 1);
    EXPECT_EQ(f.nTotalFrames, 16777216);
    EXPECT_GT(nLength, 0);

    // The clip has the size of the still and the rate of the project, so the total of 120 reaches
    // the library unscaled and the direct call below can use the same numbers.
    CVideoFormat clip;
    clip.nWidth = 64;
    clip.nHeight = 36;
    clip.nRateNum = 60;
    clip.nRateDen = 1;
    auto* pClip = new CTestVideoInfo(clip);
    auto* pDest = new CTestPix(pClip, true);
    pClip->Release();
    ASSERT_EQ(file.GetQvoImage(pDest, 10, 120, m_pFactory, 0x020000, 60, 1), 1);

    std::vector<uint8_t> own(64 * 36 * 4);
    // The library is called directly through its bound entry points, with the same lock and unlock
    // around the drawing that the connector uses. These calls report success as 0.
    ASSERT_EQ(s_LockQvo.load()(file.GetQvoHandle()), 0);
    ASSERT_EQ(s_GetQvoImageRandom.load()(file.GetQvoHandle(), 10, 120, own.data(), 64, 36), 0);
    s_UnlockQvo.load()(file.GetQvoHandle());
    ASSERT_EQ(m_pFactory->conversions.size(), 1u);
    const std::vector<uint8_t>& bgr = m_pFactory->conversions[0].bgr;
    ASSERT_EQ(bgr.size(), 64u * 36 * 3);
    int nCovered = 0, nOpen = 0;
    for (int i = 0; i < 64 * 36; ++i) {
        // Both buffers start with blue, green and red, but the connector's has 3 bytes a pixel and
        // the library's 4, hence the different steps.
        ASSERT_EQ(bgr[i * 3], own[i * 4]) << i;
        ASSERT_EQ(bgr[i * 3 + 1], own[i * 4 + 1]) << i;
        ASSERT_EQ(bgr[i * 3 + 2], own[i * 4 + 2]) << i;
        const uint8_t a = own[i * 4 + 3];
        // The fourth byte went into the alpha plane, so it is checked there with the same scaling,
        // 255 to 4096 and the rest times 16.
        ASSERT_EQ(pDest->Alpha(i % 64, i / 64), a == 255 ? 4096 : a * 16) << i;
        (a == 0 ? nOpen : nCovered)++;
    }
    // Frame 10 of the wipe is part way: some of the caption shows.
    EXPECT_GT(nCovered, 0);
    // A frame that is all covered or all open would also match byte for byte, so both kinds of
    // pixel must occur for the comparison to say something about the wipe.
    EXPECT_GT(nOpen, 0);
    pDest->Release();
}

TEST_F(RealLibraryTest, ACaptionLockedByAnotherProcessTimesOutTheWait)
{
    CQvoFile file;
    ASSERT_EQ(file.Open(u"C:\\Caption\\W001.qvo", m_pSetting), 1);
    // One pipe tells the parent that the files are held, the other tells the child when to let go.
    int toParent[2], toChild[2];
    ASSERT_EQ(::pipe(toParent), 0);
    ASSERT_EQ(::pipe(toChild), 0);
    const pid_t pid = ::fork();
    // The child closes the pipe ends it does not use. Its copy of the parent's write end has to
    // go, or its read below would never see the end of the pipe. It leaves through _exit so that
    // the test framework and the fixture's clean-up run only in the parent.
    if (pid == 0) {
        ::close(toParent[0]);
        ::close(toChild[1]);
        // The caption's writer: both files held open for writing, which
        // no reader's deny-write open gets past.
        CFile record, draw;
        const bool bHeld =
            record.Open(u"C:\\Caption\\W001.dat", CFile::modeReadWrite | CFile::shareDenyNone) &&
            draw.Open(u"C:\\Caption\\W001.qvo", CFile::modeReadWrite | CFile::shareDenyNone);
        char c = bHeld ? 'L' : 'F';
        (void)!::write(toParent[1], &c, 1);
        (void)!::read(toChild[0], &c, 1);  // until the parent lets go
        ::_exit(0);
    }
    ::close(toParent[1]);
    ::close(toChild[0]);
    char c = 0;
    // Blocks until the child has tried both files, so the wait under test cannot start before the
    // lock is in place.
    ASSERT_EQ(::read(toParent[0], &c, 1), 1);
    ASSERT_EQ(c, 'L');
    // The give-up as shipped, after a shorter wait.
    file.SetLockTimeout(QVO_LOCK_TIMEOUT_MS / 10);
    const DWORD dwStart = GetTickCount();
    EXPECT_EQ(file.WaitLock(file.GetQvoHandle()), 0);
    EXPECT_GE(GetTickCount() - dwStart, QVO_LOCK_TIMEOUT_MS / 10);
    ::close(toChild[1]);
    // Closing the parent's write end ends the child's read. Waiting for the child to exit ensures
    // that its files are closed before the lock is tried again.
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(toParent[0]);
    EXPECT_NE(LogText().find("CQvoFile::WaitLock > QVO_LOCK_TIMEOUT_MS <= diffMS. End = 0"), std::string::npos);
    // With the other process gone the lock is had at once.
    EXPECT_EQ(file.WaitLock(file.GetQvoHandle()), 1);
    // A successful WaitLock leaves the caption locked, so the test has to unlock it itself.
    s_UnlockQvo.load()(file.GetQvoHandle());
}

TEST(QvoFileConversion, RowsOfEveryWidthKeepTheirPixelsAndLeaveThePadding)
{
    // The widths lie on and beside 4, 8 and 16, so they cover rows that divide evenly into such
    // groups as well as rows with pixels left over.
    for (int32_t w : {1, 3, 4, 5, 7, 8, 9, 15, 16, 17, 23, 33}) {
        SCOPED_TRACE(w);
        // Both pitches are larger than the pixels need, by 5 and 6 bytes. For w = 3 a colour row
        // takes 14 bytes, of which 9 are pixels, and an alpha row 12, of which 6 are.
        const int32_t h = 3, nPitch = w * 3 + 5, nAlphaPitch = w * 2 + 6;
        std::vector<uint8_t> bgra(static_cast<size_t>(w) * h * 4);
        // Since 37 is odd, the values repeat only after 256 bytes, so a shifted or swapped pixel
        // shows up as a difference.
        for (size_t i = 0; i < bgra.size(); ++i) bgra[i] = static_cast<uint8_t>(i * 37 + 11);
        bgra[3] = 255;
        // Bytes 3 and 7 are the alphas of the first two pixels, which forces the special value 255
        // and the value 0 into every picture. At w = 1 the second pixel is the start of row 1; the
        // smallest buffer is 12 bytes, so index 7 exists.
        bgra[7 % bgra.size()] = 0;
        std::vector<uint8_t> rows(static_cast<size_t>(nPitch) * h, 0xEE), alpha(static_cast<size_t>(nAlphaPitch) * h, 0xEE);
        qvofile::BgraToBgrRows(bgra.data(), w, h, rows.data(), nPitch);
        qvofile::BgraToAlphaPlane(bgra.data(), w, h, alpha.data(), nAlphaPitch);
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                const uint8_t* p = &bgra[(static_cast<size_t>(y) * w + x) * 4];
                for (int c = 0; c < 3; ++c) ASSERT_EQ(rows[y * nPitch + x * 3 + c], p[c]) << x << "," << y;
                uint16_t v = 0;
                // The plane is held as bytes, so the 16 bit value is copied out instead of being
                // read through a cast pointer.
                std::memcpy(&v, &alpha[y * nAlphaPitch + x * 2], 2);
                ASSERT_EQ(v, p[3] == 255 ? 4096 : p[3] * 16) << x << "," << y;
            }
            // The padding must still hold its fill value, which shows that no row was written past
            // its last pixel.
            for (int32_t i = w * 3; i < nPitch; ++i) ASSERT_EQ(rows[y * nPitch + i], 0xEE);
            for (int32_t i = w * 2; i < nAlphaPitch; ++i) ASSERT_EQ(alpha[y * nAlphaPitch + i], 0xEE);
        }
    }
}
