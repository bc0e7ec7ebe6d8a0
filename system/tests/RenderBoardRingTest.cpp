// The 3D render library's board and SHD outputs end to end: the library
// is handed the system library's board calls, its frames go through the
// board front to the virtual board (one card, with one board or, as
// assigned, two), and the lines' output rings are read back.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "board/core/Kw3DPBuf.h"
#include "board/core/KwMio.h"
#include "board/core/MioBase.h"
#include "board/core/MioSession.h"
#include "board/core/MioThread.h"
#include "board/core/MioTpInputOutput.h"
#include "board/front/KwVac.h"
#include "outside/vboard/VbConnectors.h"
#include "outside/vboard/VirtualClock.h"
#include "outside/vboard/VirtualMachine.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/Lumora3DRender/BoardCalls.h"
#include "scene3d/Lumora3DRender/BoardOutput.h"
#include "scene3d/Lumora3DRender/RenderModule.h"
#include "scene3d/Lumora3DRender/ShdOutput.h"
#include "platform/Process.h"
#include "platform/Registry.h"
#include "system/base/Render3DService.h"
#include "system/output/KwOutputInterfaceVacBase.h"
#include "system/output/RenderBoardCalls.h"

#include <GL/gl.h>

#include "platform/gl/KwGLTestContext.h"
#include "platform/tests/TestThreadSettleClock.h"

namespace {

CKwMio*& LastMio()
{
    static CKwMio* s_p = nullptr;
    return s_p;
}
CKwMio* NewWatchedMio() { return LastMio() = new (std::nothrow) CKwMio; }

// The log counter a line's copy thread raises on each of its rounds.
constexpr int kCopyRounds = 9;

// Returns once fnDone holds, asked every 2 ms; false when it does not
// within 20 s.
template <class F>
bool WaitUntil(F&& fnDone)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fnDone()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Returns once every line of the watched card's boards has gone
// through two rounds of its copy thread since the call: the line
// then takes the frames handed to it.
bool WaitForRunningLines()
{
    CKwMio* pMio = LastMio();
    if (!pMio) return false;
    struct LINE {
        CMioThread* pThread;
        uint32_t nFirst;
    };
    std::vector<LINE> lines;
    for (CMioBase* pBoard : pMio->m_pBoards)
        for (int c = 0; pBoard && c < 2; ++c)
            if (CMioSession* pSession = pBoard->GetSession(c))
                if (CMioThread* pThread = pSession->GetMioThread())
                    lines.push_back({pThread, pThread->GetLogCounter()[kCopyRounds]});
    return !lines.empty() && WaitUntil([&] {
        return std::all_of(lines.begin(), lines.end(), [](const LINE& line) {
            return line.pThread->GetLogCounter()[kCopyRounds] - line.nFirst >= 2;
        });
    });
}

// One default card, the render library bound to the system library's
// calls, and the front's board object kept in sight.
class RenderBoardRing : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settle waits of the test's thread go (seconds of a real
        // card's settling in each set-up); the lines must be running
        // before the first frame comes, which WaitForRunningLines waits
        // for instead.
        CTestThreadSettleClock::Get().Install();
        // A machine file that does not exist: the default card.
        setenv("KW_VBOARD", "/nonexistent/kw-render-board-ring.ini", 1);
        VbLoadMachine("");
        unsetenv("KW_VBOARD");
        // The card's clock runs in real time: the line's threads take the
        // frames as a card would.
        VbMachine().Clock(0)->StartRealTime();
        m_pfnNewMioBefore = g_pfnKwVacNewMio;
        g_pfnKwVacNewMio = &NewWatchedMio;
        XMIO2_Output::ResetForTest();
        RenBoardFront() = nullptr;
        RenSetBoardCalls(KwRenderBoardCalls());
    }
    void TearDown() override
    {
        const CTestThreadSettleClock::CSkip skip;
        // A test that stopped at a failed assertion may leave its observer.
        CRender_SHD::SetFrameObserverForTest({});
        XMIO2_Output::ResetForTest();
        RenBoardFront() = nullptr;
        RenSetBoardCalls(nullptr);
        KwSetTR57ImageSink(nullptr);
        g_pfnKwVacNewMio = m_pfnNewMioBefore;
        LastMio() = nullptr;
        VbMachine().Clock(0)->Stop();
        VbLoadMachine("");
        CTestThreadSettleClock::Get().Uninstall();
    }
    static IMvSdiVideoOutputConnector* FillRing()
    {
        CKwMio* pMio = LastMio();
        CMioBase* pBoard = pMio ? pMio->m_pBoards[0] : nullptr;
        CMioSession* pSession = pBoard ? pBoard->GetSession(0) : nullptr;
        if (!pSession) return nullptr;
        IMvSdiVideoOutputConnector* pFill = nullptr;
        if (pSession->m_pInputOutput->GetSdiOutputConnectorByBit(pSession->m_nFillOutput, &pFill) != MV_NOERROR)
            return nullptr;
        return pFill;
    }
    // The connector a board's on-air line composes onto, as its assigned
    // port list names it: a 4K board's line leaves on its 4K fill.
    // Line 1 (the next line) likewise.
    static IMvSdiVideoOutputConnector* LineFillRing(int nBoard, int nLine = 0)
    {
        CKwMio* pMio = LastMio();
        CMioBase* pBoard = pMio ? pMio->m_pBoards[nBoard] : nullptr;
        CMioSession* pSession = pBoard ? pBoard->GetSession(nLine) : nullptr;
        if (!pSession || !pSession->m_bPortLists) return nullptr;
        for (const OUTPUT_PORT_ST& rec : pSession->m_outputPorts) {
            if (rec.primary != (nLine == 0)) continue;
            IMvSdiVideoOutputConnector* pFill = nullptr;
            const int32_t nBit = pSession->m_b4K ? rec.uhdFill : rec.fill;
            if (pSession->m_pInputOutput->GetSdiOutputConnectorByBit(uint32_t(nBit), &pFill) != MV_NOERROR) break;
            return pFill;
        }
        return nullptr;
    }
    // The card's unit now.
    static uint64_t UnitNow()
    {
        CVirtualClock* pClock = VbMachine().Clock(0);
        uint64_t nNow = 0;
        pClock->GetTime(&nNow);
        uint32_t nNum = 60000, nDen = 1001;
        pClock->GetUnitRate(&nNum, &nDen);
        return CVirtualClock::UnitAt(nNow, nNum, nDen);
    }
    // The first picture of the ring from unit nFirst on whose pixel (x, y)
    // is not black, within nUnits units; null when none came. The ring keeps
    // only its last few units, so a caller that drew for a while reaches
    // past the units drawn (a picture stays shown until the next).
    static std::shared_ptr<const CVbPicture> FirstShown(IMvSdiVideoOutputConnector* pFill, uint64_t nFirst, int x, int y,
                                                        int nUnits)
    {
        uint32_t nNum = 60000, nDen = 1001;
        VbMachine().Clock(0)->GetUnitRate(&nNum, &nDen);
        for (uint64_t u = nFirst; u < nFirst + uint64_t(nUnits); ++u) {
            CVbOutputFrame frame;
            if (VbGetOutputFrame(pFill, CVirtualClock::UnitStart(u, nNum, nDen), &frame, 200) != MV_NOERROR) continue;
            const CVbPicture* p = frame.pPicture.get();
            if (p && uint32_t(x) < p->nWidth && uint32_t(y) < p->nHeight && (p->Row(uint32_t(y))[x] & 0xFFFFFFu))
                return frame.pPicture;
        }
        return nullptr;
    }

    // The first picture of the ring from unit nFirst on whose pixel (x, y)
    // passes the test, within nUnits units; null when none came.
    template <class F>
    static std::shared_ptr<const CVbPicture> FirstShownWhere(IMvSdiVideoOutputConnector* pFill, uint64_t nFirst, int x,
                                                             int y, int nUnits, F&& fnPasses)
    {
        uint32_t nNum = 60000, nDen = 1001;
        VbMachine().Clock(0)->GetUnitRate(&nNum, &nDen);
        for (uint64_t u = nFirst; u < nFirst + uint64_t(nUnits); ++u) {
            CVbOutputFrame frame;
            if (VbGetOutputFrame(pFill, CVirtualClock::UnitStart(u, nNum, nDen), &frame, 200) != MV_NOERROR) continue;
            const CVbPicture* p = frame.pPicture.get();
            if (p && uint32_t(x) < p->nWidth && uint32_t(y) < p->nHeight && fnPasses(p->Row(uint32_t(y))[x]))
                return frame.pPicture;
        }
        return nullptr;
    }

    // The board output's delete, without its settle waits.
    static void DeleteOutput()
    {
        const CTestThreadSettleClock::CSkip skip;
        XMIO2_Output::Delete();
    }

    KwVacNewMioFn m_pfnNewMioBefore = nullptr;
};

} // namespace

namespace {

// What the system library's forwarder is handed on its way to the front.
struct HANDED_TO_FRONT {
    int nOutput = 0;
    bool bPair = false;
    uint32_t nFirstWord = 0, nSecondWord = 0;
};
std::vector<HANDED_TO_FRONT>& Handed()
{
    static std::vector<HANDED_TO_FRONT> s_v;
    return s_v;
}
void WatchAndForward(CKwVac* pFront, int nOutput, void* const* pp)
{
    HANDED_TO_FRONT h;
    h.nOutput = nOutput;
    h.bPair = pp[1] != nullptr;
    std::memcpy(&h.nFirstWord, pp[0], 4);
    if (h.bPair) std::memcpy(&h.nSecondWord, pp[1], 4);
    Handed().push_back(h);
    KwGetTR57DefaultImageSink()(pFront, nOutput, pp);
}

// A front is deleted on every way out of a test: one left behind keeps
// its board's threads running past the machine's end.
struct FRONT_DELETE {
    void operator()(CKwVac* p) const
    {
        const CTestThreadSettleClock::CSkip skip;
        KwRenderBoardCalls()->pfnDelete(p);
    }
};
using FRONT_PTR = std::unique_ptr<CKwVac, FRONT_DELETE>;

// A front on the default card with a 1080 line taking whole frames from
// its 3D queue (the frame queue). The board's mode decides the line's
// size (4: 3840 x 2160 ARGB, the front's set-up staying at 1080); with a
// second board assigned its line (channel 2) takes frames too.
FRONT_PTR MakeLineFront(int w, int h, int nBoardMode = 0, bool bChannelTwo = false)
{
    const REN_BOARD_CALLS* c = KwRenderBoardCalls();
    CKwVac* pFront = c->pfnCreate();
    if (!pFront) return nullptr;
    const int32_t codes[4] = {21, 0, 0, 0};
    if (!c->pfnInitialize(pFront, 1, nBoardMode) || !pFront->Set3DPBufFrameMode(true) || !c->pfnSetup(pFront, 1, 1)) {
        c->pfnDelete(pFront);
        return nullptr;
    }
    for (const int nChannel : {0, 2}) {
        if (nChannel == 2 && !bChannelTwo) break;
        c->pfnSetRenderSize(pFront, nChannel, w, h);
        c->pfnSetOpenGlDirectOutput(pFront, nChannel, true);
        c->pfnSetComposeLayer(pFront, nChannel, codes);
        c->pfnPlay(pFront, nChannel, 0);
    }
    FRONT_PTR pOwned(pFront);
    if (!WaitForRunningLines()) return nullptr;
    return pOwned;
}

// A registry of the test's own in which the card carries two boards: the
// first board's lines on outputs 1 to 4, the second board's on outputs 5
// to 8 (fill, key of the on-air line, then of the next line).
class CTwoBoardsAssigned {
public:
    CTwoBoardsAssigned()
    {
        std::string szFolder = ::testing::TempDir() + "kw-render-board-two-XXXXXX";
        if (!mkdtemp(szFolder.data())) return;
        m_strFolder = szFolder;
        const char* pszOld = std::getenv("XDG_CONFIG_HOME");
        m_bHadOld = pszOld != nullptr;
        if (pszOld) m_strOld = pszOld;
        setenv("XDG_CONFIG_HOME", m_strFolder.c_str(), 1);
        Assign(u"AssignBoardCount", u"2");
        Assign(u"AssignMode1", u"7,7,3,4,5,6,0,0,0,0,0,0");
        Assign(u"AssignMode2", u"7,10,0,0,0,0,3,4,5,6,0,0");
    }
    ~CTwoBoardsAssigned()
    {
        if (m_strFolder.empty()) return;
        if (m_bHadOld) setenv("XDG_CONFIG_HOME", m_strOld.c_str(), 1);
        else unsetenv("XDG_CONFIG_HOME");
        std::error_code ec;
        std::filesystem::remove_all(m_strFolder, ec);
    }
    bool IsValid() const { return !m_strFolder.empty(); }

private:
    static void Assign(const char16_t* pszValue, const std::u16string& text)
    {
        HKEY hKey = nullptr;
        if (RegCreateKeyEx(HKEY_CURRENT_USER, u"SOFTWARE\\OVRIN\\KwMio", 0, nullptr, 0, KEY_WRITE, nullptr, &hKey,
                           nullptr) != ERROR_SUCCESS)
            return;
        RegSetValueEx(hKey, pszValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                      static_cast<DWORD>((text.size() + 1) * 2));
        RegCloseKey(hKey);
    }

    std::string m_strFolder, m_strOld;
    bool m_bHadOld = false;
};

void ShdFrame(CRender_SHD& shd, float r)
{
    shd.BeginFrame(0);
    glViewport(0, 0, shd.m_nWidth, shd.m_nHeight);
    glClearColor(r, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    shd.EndFrame(1);
}

} // namespace

// Two passes of the board loop make one board frame: the earlier picture
// on the even rows of the line's frame, the later on the odd rows.
TEST_F(RenderBoardRing, ABoardLoopFrameOfTwoFieldsReachesTheFillRing)
{
    CKwGLTestContext gl(8, 8);
    ASSERT_TRUE(gl.IsValid());
    LoadGlExtensions();
    const FRONT_PTR pFrontOwned = MakeLineFront(1920, 1080);
    CKwVac* pFront = pFrontOwned.get();
    ASSERT_NE(pFront, nullptr);
    RenBoardFront() = pFront;
    ASSERT_EQ(XMIO2_Output::Initialize("1920 1080 MAIN ---- ---- 3 4 S3D0", 1), 0);
    ASSERT_FALSE(XMIO2_Output::OwnFront());
    IMvSdiVideoOutputConnector* pFill = FillRing();
    ASSERT_NE(pFill, nullptr);
    XMIO2_Output::SetStarted(true);
    XMIO2_Output::SetActive(true, false);
    const uint64_t nStart = UnitNow();
    for (int k = 0; k < 2; ++k) {
        XMIO2_Output::BindNext();
        glViewport(0, 0, 1920, 1080);
        glClearColor(k == 0 ? 1.0f : 0.0f, k == 0 ? 0.0f : 1.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        XMIO2_Output::BeginComposition();
        XMIO2_Output::AfterMain();
    }
    const std::shared_ptr<const CVbPicture> pShown = FirstShown(pFill, nStart, 960, 540, int(UnitNow() - nStart) + 240);
    DeleteOutput();
    EXPECT_EQ(RenBoardFront().load(), nullptr);
    ASSERT_TRUE(pShown);
    ASSERT_EQ(pShown->nWidth, 1920u);
    ASSERT_EQ(pShown->nHeight, 1080u);
    for (uint32_t y : {0u, 2u, 540u, 1078u}) EXPECT_EQ(pShown->Row(y)[960] & 0xFFFFFFu, 0xFF0000u) << y;
    for (uint32_t y : {1u, 3u, 541u, 1079u}) EXPECT_EQ(pShown->Row(y)[960] & 0xFFFFFFu, 0x00FF00u) << y;
}

// The board output's own front, made through the system library's calls,
// puts the board loop's frames on the line.
TEST_F(RenderBoardRing, TheBoardOutputsOwnFrontPutsItsFramesOnTheFillRing)
{
    CKwGLTestContext gl(8, 8);
    ASSERT_TRUE(gl.IsValid());
    LoadGlExtensions();
    ASSERT_EQ(XMIO2_Output::Initialize("1920 1080 MAIN ---- ---- 3 4 S3D0", 1), 0);
    ASSERT_TRUE(XMIO2_Output::OwnFront());
    CKwVac* pFront = RenBoardFront().load();
    ASSERT_NE(pFront, nullptr);
    const REN_BOARD_CALLS* c = KwRenderBoardCalls();
    const int32_t codes[4] = {21, 0, 0, 0};
    ASSERT_TRUE(c->pfnSetComposeLayer(pFront, 0, codes));
    ASSERT_TRUE(c->pfnPlay(pFront, 0, 0));
    ASSERT_TRUE(WaitForRunningLines());
    IMvSdiVideoOutputConnector* pFill = FillRing();
    ASSERT_NE(pFill, nullptr);
    // The own front takes one field per image handed, and the line shows a
    // field pair only when both fields are there at its frame: a first
    // field whose second has not come within the frame goes, a second
    // without its first too. A board loop slower than the line, as the
    // test's is on a loaded machine, so never shows anything; its four
    // fields are therefore queued while the line reads no 3D layer, once
    // the plane picture the queue was filled with at its start has gone.
    CKw3DPBuf* pQueue = LastMio()->m_pBoards[0]->GetSession(0)->GetMioThread()->Get3DPBuf();
    ASSERT_NE(pQueue, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return pQueue->GetFilledCount() == 0; }));
    const int32_t none[4] = {0, 0, 0, 0};
    ASSERT_TRUE(c->pfnSetComposeLayer(pFront, 0, none));
    ASSERT_TRUE(WaitForRunningLines());
    const uint32_t nQueuedBefore = pQueue->GetCounter();
    XMIO2_Output::SetStarted(true);
    XMIO2_Output::SetActive(true, false);
    for (int k = 0; k < 8; ++k) {
        XMIO2_Output::BindNext();
        glViewport(0, 0, 1920, 1080);
        glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        XMIO2_Output::BeginComposition();
        XMIO2_Output::AfterMain();
    }
    ASSERT_TRUE(WaitUntil([&] { return pQueue->GetCounter() - nQueuedBefore >= 4; }));
    EXPECT_EQ(pQueue->GetFilledCount(), 4);
    const uint64_t nStart = UnitNow();
    ASSERT_TRUE(c->pfnSetComposeLayer(pFront, 0, codes));
    const std::shared_ptr<const CVbPicture> pShown = FirstShown(pFill, nStart, 960, 540, 240);
    DeleteOutput();
    EXPECT_EQ(RenBoardFront().load(), nullptr);
    ASSERT_TRUE(pShown);
    EXPECT_EQ(pShown->Row(540)[960] & 0xFFFFFFu, 0xFF0000u);
}

// The SHD output's ring of six places reaches the line four frames late:
// nothing leaves before the first place was filled, and the first picture
// on the fill ring is the first frame drawn.
TEST_F(RenderBoardRing, ShdFramesReachTheFillRingInOrderAndNothingBeforeTheFirstFill)
{
    CKwGLTestContext gl(8, 8);
    ASSERT_TRUE(gl.IsValid());
    LoadGlExtensions();
    Handed().clear();
    KwSetTR57ImageSink(&WatchAndForward);
    const FRONT_PTR pFrontOwned = MakeLineFront(1920, 1080);
    CKwVac* pFront = pFrontOwned.get();
    ASSERT_NE(pFront, nullptr);
    IMvSdiVideoOutputConnector* pFill = FillRing();
    ASSERT_NE(pFill, nullptr);
    CTR57Simple link(pFront);
    {
        CRender_SHD shd(&link);
        shd.m_nWidth = 1920;
        shd.m_nHeight = 1080;
        ASSERT_TRUE(shd.Create(0));
        const uint64_t nStart = UnitNow();
        std::shared_ptr<const CVbPicture> pShown;
        for (int k = 0; k < 8; ++k) {
            ShdFrame(shd, float(100 + 10 * k) / 255.0f);
            EXPECT_EQ(Handed().size(), size_t(std::max(0, k - 3))) << k;
            // The ring keeps only its last few units: on a slow machine the
            // first frame has left it by the time all eight are drawn, so it
            // is looked for as soon as it was handed.
            if (k == 4) pShown = FirstShown(pFill, nStart, 960, 540, int(UnitNow() - nStart) + 240);
        }
        shd.Destroy();
        ASSERT_TRUE(pShown);
        EXPECT_EQ(pShown->Row(540)[960] & 0xFFFFFFu, 100u << 16);
    }
    for (const HANDED_TO_FRONT& h : Handed()) {
        EXPECT_EQ(h.nOutput, 0);
        EXPECT_FALSE(h.bPair);
    }
}

// Format 2 at 3840 x 2160 reads 2560 x 4320 words: the fill plane, then
// the key plane, handed as one pair on board channel 2; the first four
// frames hand nothing. Channel 2 is the front's second board's first
// line: with the card's one board it has none, so the front refuses the
// pair and the first board's line shows nothing of it.
TEST_F(RenderBoardRing, ShdFormatTwoHandsTheFillThenKeyPlanePairOnChannelTwo)
{
    CKwGLTestContext gl(8, 8);
    ASSERT_TRUE(gl.IsValid());
    LoadGlExtensions();
    Handed().clear();
    KwSetTR57ImageSink(&WatchAndForward);
    const FRONT_PTR pFrontOwned = MakeLineFront(1920, 1080);
    CKwVac* pFront = pFrontOwned.get();
    ASSERT_NE(pFront, nullptr);
    IMvSdiVideoOutputConnector* pFill = FillRing();
    ASSERT_NE(pFill, nullptr);
    CTR57Simple link(pFront);
    const uint64_t nStart = UnitNow();
    {
        CRender_SHD shd(&link);
        shd.m_nWidth = 3840;
        shd.m_nHeight = 2160;
        shd.m_nFormat = 2;
        ASSERT_TRUE(shd.Create(0));
        const SHD_READ_SIZE s = ShdReadSize(2, 3840, 2160, false);
        EXPECT_EQ(s.nWidth, 2560);
        EXPECT_EQ(s.nHeight, 4320);
        for (int k = 0; k < 6; ++k) {
            ShdFrame(shd, 0.0f);
            EXPECT_EQ(Handed().size(), size_t(std::max(0, k - 3))) << k;
        }
        shd.Destroy();
    }
    ASSERT_EQ(Handed().size(), 2u);
    for (const HANDED_TO_FRONT& h : Handed()) {
        EXPECT_EQ(h.nOutput, 2);
        ASSERT_TRUE(h.bPair);
        // Opaque black: the fill plane's first word has luma 64, the key
        // plane's the full key 940; both chroma words 512.
        EXPECT_EQ(h.nFirstWord, 512u << 20 | 64u << 10 | 512u);
        EXPECT_EQ(h.nSecondWord, 512u << 20 | 940u << 10 | 512u);
    }
    EXPECT_FALSE(FirstShown(pFill, nStart, 960, 540, 30));
}

// Formats 1 and 3 at 1920 x 1080: format 1's words, one a pixel, reach the
// fill ring as the output read them back; format 3's plane pair goes to
// board channel 2, which a front with the card's one board refuses.
TEST_F(RenderBoardRing, ShdFormatOneReachesTheFillRingAsReadBackAndFormatThreeGoesToChannelTwo)
{
    CKwGLTestContext gl(8, 8);
    ASSERT_TRUE(gl.IsValid());
    LoadGlExtensions();
    const struct {
        int nFormat;
        int nOutput;
        bool bPair;
    } cases[] = {{1, 0, false}, {3, 2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nFormat);
        Handed().clear();
        KwSetTR57ImageSink(&WatchAndForward);
        const FRONT_PTR pFrontOwned = MakeLineFront(1920, 1080);
        CKwVac* pFront = pFrontOwned.get();
        ASSERT_NE(pFront, nullptr);
        IMvSdiVideoOutputConnector* pFill = FillRing();
        ASSERT_NE(pFill, nullptr);
        CTR57Simple link(pFront);
        // The word the line's centre pixel is read from.
        uint32_t nCentre = 0;
        CRender_SHD::SetFrameObserverForTest([&](int, const uint8_t* p, const uint8_t*, size_t n, int) {
            const size_t i = (size_t(540) * 1920 + 960) * 4;
            if (i + 4 <= n) std::memcpy(&nCentre, p + i, 4);
        });
        const uint64_t nStart = UnitNow();
        std::shared_ptr<const CVbPicture> pShown;
        {
            CRender_SHD shd(&link);
            shd.m_nWidth = 1920;
            shd.m_nHeight = 1080;
            shd.m_nFormat = c.nFormat;
            ASSERT_TRUE(shd.Create(0));
            for (int k = 0; k < 6; ++k) {
                ShdFrame(shd, 0.6f);
                if (k == 4 && !c.bPair) pShown = FirstShown(pFill, nStart, 960, 540, int(UnitNow() - nStart) + 240);
            }
            shd.Destroy();
        }
        CRender_SHD::SetFrameObserverForTest({});
        ASSERT_EQ(Handed().size(), 2u);
        for (const HANDED_TO_FRONT& h : Handed()) {
            EXPECT_EQ(h.nOutput, c.nOutput);
            EXPECT_EQ(h.bPair, c.bPair);
        }
        if (c.bPair) {
            EXPECT_FALSE(FirstShown(pFill, nStart, 960, 540, 30));
        } else {
            ASSERT_TRUE(pShown);
            EXPECT_NE(nCentre & 0xFFFFFFu, 0u);
            EXPECT_EQ(pShown->Row(540)[960] & 0xFFFFFFu, nCentre & 0xFFFFFFu);
        }
    }
}

// The board part's own set-ups against this library, loaded from the
// program's folder, put on air as the 3D output does (the renderer's entry
// second on line 0, the line played), with a channel showing a red
// underlay (the board loop) or background (the SHD loop). 0x2002 (InstanceMIO2Render with its command and the part's
// front): the pictures reach line 0's fill ring. 7 (InstanceSHDRender over
// the part's link): 3840 x 2160 frames are handed on channel 0; the part
// puts the board in its 4K mode, so they show on the line's 4K fill.
TEST_F(RenderBoardRing, TheBoardPartsSetUpsDrawThroughTheLibraryToTheBoard)
{
    ASSERT_TRUE(KwLoadLumora3DRenderLibrary(kw::ProgramFolder()));
    const HWND hMain = reinterpret_cast<HWND>(intptr_t(0x6A01)), hCapture = reinterpret_cast<HWND>(intptr_t(0x6A02));
    KwGLSetPresenter(hMain, 64, 36, {});
    KwGLSetPresenter(hCapture, 64, 36, {});
    struct SHD_SEEN {
        std::mutex cs;
        std::condition_variable cv;
        int nFrames = 0, nChannel = -1;
        size_t nBytes = 0;
    } shd;
    CRender_SHD::SetFrameObserverForTest([&](int nChannel, const uint8_t*, const uint8_t*, size_t n, int) {
        std::lock_guard lock(shd.cs);
        ++shd.nFrames;
        shd.nChannel = nChannel;
        shd.nBytes = n;
        shd.cv.notify_all();
    });
    for (const uint32_t dwFormat : {0x2002u, 7u}) {
        SCOPED_TRACE(dwFormat);
        int nLevel = 0, nFlush = 0;
        CKwOutputInterfaceVacBase part(nLevel, nFlush);
        CLumora3DRender* pRender = nullptr;
        ASSERT_EQ(part.OpenBoard(dwFormat, 0, hMain, hCapture, &pRender, 4, false), 0);
        ASSERT_NE(pRender, nullptr);
        IMvSdiVideoOutputConnector* pFill = FillRing();
        const int32_t codes[4] = {0, 21, 0, 0};
        part.GetVac()->SetComposeLayer(0, codes);
        part.GetVac()->Play(0, 0);
        ASSERT_TRUE(WaitForRunningLines());
        std::vector<uint32_t> red(64 * 36, 0xFFFF0000u);
        pRender->SetBGTexture(red.data(), 64, 36, 32);
        // The SHD loop draws no underlay: its pictures show the background.
        if (dwFormat == 7) pRender->ChangeBGColor(1.0f, 0.0f, 0.0f, 1.0f);
        pRender->Play();
        std::shared_ptr<const CVbPicture> pShown;
        if (dwFormat == 0x2002 && pFill) {
            pShown = FirstShown(pFill, UnitNow(), 960, 540, 600);
        } else {
            {
                std::unique_lock lock(shd.cs);
                shd.cv.wait_for(lock, std::chrono::seconds(30), [&] { return shd.nFrames >= 2; });
            }
            if (IMvSdiVideoOutputConnector* pUhdFill = LineFillRing(0))
                pShown = FirstShown(pUhdFill, UnitNow(), 1920, 1080, 600);
        }
        {
            // The renderer closes its board output on its render thread.
            const CTestThreadSettleClock::CSkipEverywhere skip;
            ReleaseLumora3DRender(pRender);
        }
        part.CloseBoard();
        if (dwFormat == 0x2002) {
            ASSERT_NE(pFill, nullptr);
            ASSERT_TRUE(pShown);
            EXPECT_EQ(pShown->Row(540)[960] & 0xFFFFFFu, 0xFF0000u);
        } else {
            std::lock_guard lock(shd.cs);
            EXPECT_GE(shd.nFrames, 2);
            EXPECT_EQ(shd.nChannel, 0);
            EXPECT_EQ(shd.nBytes, size_t(3840) * 2160 * 4);
            ASSERT_TRUE(pShown);
            EXPECT_EQ(pShown->nWidth, 3840u);
            EXPECT_EQ(pShown->Row(1080)[1920] & 0xFFFFFFu, 0xFF0000u);
        }
    }
    CRender_SHD::SetFrameObserverForTest({});
    KwGLSetPresenter(hMain, 1, 1, {});
    KwGLSetPresenter(hCapture, 1, 1, {});
}


// A board in 4K mode (the front's set-up at 1080 as the board part makes
// it): its on-air line leaves on the card's 4K fill, and the SHD output's
// 3840 x 2160 format-0 frames reach that ring, the first picture drawn
// first and nothing handed before the first place was filled.
TEST_F(RenderBoardRing, ShdFramesOfThe4KPictureReachA4KLinesFillRing)
{
    CKwGLTestContext gl(8, 8);
    ASSERT_TRUE(gl.IsValid());
    LoadGlExtensions();
    Handed().clear();
    KwSetTR57ImageSink(&WatchAndForward);
    const FRONT_PTR pFrontOwned = MakeLineFront(3840, 2160, 4);
    CKwVac* pFront = pFrontOwned.get();
    ASSERT_NE(pFront, nullptr);
    IMvSdiVideoOutputConnector* pFill = LineFillRing(0);
    ASSERT_NE(pFill, nullptr);
    CTR57Simple link(pFront);
    std::shared_ptr<const CVbPicture> pShown;
    {
        CRender_SHD shd(&link);
        ASSERT_EQ(shd.m_nWidth, 3840);
        ASSERT_TRUE(shd.Create(0));
        const uint64_t nStart = UnitNow();
        for (int k = 0; k < 6; ++k) {
            ShdFrame(shd, float(100 + 10 * k) / 255.0f);
            EXPECT_EQ(Handed().size(), size_t(std::max(0, k - 3))) << k;
            if (k == 4) pShown = FirstShown(pFill, nStart, 1920, 1080, int(UnitNow() - nStart) + 240);
        }
        shd.Destroy();
    }
    ASSERT_TRUE(pShown);
    EXPECT_EQ(pShown->nWidth, 3840u);
    EXPECT_EQ(pShown->nHeight, 2160u);
    for (uint32_t y : {0u, 1080u, 2159u}) EXPECT_EQ(pShown->Row(y)[1920] & 0xFFFFFFu, 100u << 16) << y;
    for (const HANDED_TO_FRONT& h : Handed()) EXPECT_EQ(h.nOutput, 0);
}

// Two boards on the card: the HD SHD output with the repeat on hands its
// pictures on channel 0 and, after every second picture, a 1920 x 1080
// frame interlaced from the last two pictures on channel 2, which the
// second board's on-air line shows: the later picture on the even rows,
// the earlier on the odd rows.
TEST_F(RenderBoardRing, HdRepeatFramesReachTheSecondBoardsLineInterlacedFromTwoPictures)
{
    const CTwoBoardsAssigned assigned;
    ASSERT_TRUE(assigned.IsValid());
    CKwGLTestContext gl(8, 8);
    ASSERT_TRUE(gl.IsValid());
    LoadGlExtensions();
    Handed().clear();
    KwSetTR57ImageSink(&WatchAndForward);
    const FRONT_PTR pFrontOwned = MakeLineFront(1920, 1080, 0, true);
    CKwVac* pFront = pFrontOwned.get();
    ASSERT_NE(pFront, nullptr);
    ASSERT_NE(LastMio()->m_pBoards[1], nullptr);
    IMvSdiVideoOutputConnector* pFirst = LineFillRing(0);
    IMvSdiVideoOutputConnector* pSecond = LineFillRing(1);
    ASSERT_NE(pFirst, nullptr);
    ASSERT_NE(pSecond, nullptr);
    ASSERT_NE(pFirst, pSecond);
    CTR57Simple link(pFront);
    const auto red = [](int k) { return uint32_t(40 + 20 * k); };
    std::shared_ptr<const CVbPicture> pOnFirst, pOnSecond;
    {
        CRender_SHD shd(&link, true);
        shd.m_bRepeat = 1;
        ASSERT_TRUE(shd.Create(0));
        const uint64_t nStart = UnitNow();
        for (int k = 0; k < 8; ++k) {
            ShdFrame(shd, float(red(k)) / 255.0f);
            // The first HD frame (of pictures 0 and 1) leaves with picture 4.
            // Each look reaches past the units already gone by.
            if (k == 4) {
                pOnFirst = FirstShown(pFirst, nStart, 960, 540, int(UnitNow() - nStart) + 240);
                pOnSecond = FirstShown(pSecond, nStart, 960, 540, int(UnitNow() - nStart) + 240);
            }
        }
        shd.Destroy();
    }
    // Places read: picture, picture, HD frame, ...; the first eight handed.
    std::vector<int> outputs;
    for (const HANDED_TO_FRONT& h : Handed()) outputs.push_back(h.nOutput);
    EXPECT_EQ(outputs, (std::vector<int> {0, 0, 2, 0, 0, 2, 0, 0}));
    // Pictures 0 and 1 had been handed on channel 0 by then; on a slow
    // machine the first may have left the ring already.
    ASSERT_TRUE(pOnFirst);
    const uint32_t nOnFirst = pOnFirst->Row(540)[960] & 0xFFFFFFu;
    EXPECT_TRUE(nOnFirst == red(0) << 16 || nOnFirst == red(1) << 16) << std::hex << nOnFirst;
    ASSERT_TRUE(pOnSecond);
    ASSERT_EQ(pOnSecond->nWidth, 1920u);
    ASSERT_EQ(pOnSecond->nHeight, 1080u);
    const uint32_t nEven = (pOnSecond->Row(0)[960] >> 16) & 0xFF, nOdd = (pOnSecond->Row(1)[960] >> 16) & 0xFF;
    // The pair of pictures 0 and 1. The HD program takes the second
    // picture on odd rows counted from the top of its quad, which the read
    // back turns into memory rows 0, 2, 4 ...: the later picture there.
    EXPECT_EQ(nEven, red(1));
    EXPECT_EQ(nOdd, red(0));
    for (uint32_t y : {2u, 540u, 1078u}) EXPECT_EQ(pOnSecond->Row(y)[960] & 0xFFFFFFu, nEven << 16) << y;
    for (uint32_t y : {3u, 541u, 1079u}) EXPECT_EQ(pOnSecond->Row(y)[960] & 0xFFFFFFu, nOdd << 16) << y;
}

// With a second board its line takes frames of 32-bit pixels, and the
// v210 plane pair is no such frame: the pair is handed with its own size,
// the board refuses it, and the line shows nothing read from the pair's
// address.
TEST_F(RenderBoardRing, AV210PlanePairIsRefusedByTheSecondBoardsFrameQueue)
{
    const CTwoBoardsAssigned assigned;
    ASSERT_TRUE(assigned.IsValid());
    CKwGLTestContext gl(8, 8);
    ASSERT_TRUE(gl.IsValid());
    LoadGlExtensions();
    Handed().clear();
    KwSetTR57ImageSink(&WatchAndForward);
    const FRONT_PTR pFrontOwned = MakeLineFront(1920, 1080, 0, true);
    CKwVac* pFront = pFrontOwned.get();
    ASSERT_NE(pFront, nullptr);
    IMvSdiVideoOutputConnector* pSecond = LineFillRing(1);
    ASSERT_NE(pSecond, nullptr);
    CMioSession* pSession = LastMio()->m_pBoards[1]->GetSession(0);
    ASSERT_NE(pSession, nullptr);
    CKw3DPBuf2* pQueue = pSession->GetMioThread()->Get3DPBuf2();
    ASSERT_NE(pQueue, nullptr);
    const uint32_t nQueuedBefore = pQueue->GetCounter();
    CTR57Simple link(pFront);
    const uint64_t nStart = UnitNow();
    {
        CRender_SHD shd(&link);
        shd.m_nFormat = 2;
        ASSERT_TRUE(shd.Create(0));
        for (int k = 0; k < 6; ++k) ShdFrame(shd, 1.0f);
        shd.Destroy();
    }
    ASSERT_EQ(Handed().size(), 2u);
    for (const HANDED_TO_FRONT& h : Handed()) {
        EXPECT_EQ(h.nOutput, 2);
        EXPECT_TRUE(h.bPair);
    }
    EXPECT_EQ(pQueue->GetCounter(), nQueuedBefore);
    EXPECT_FALSE(FirstShown(pSecond, nStart, 960, 540, 30));
}

// The board part's 0x2002 set-up of two lines of two layers each: channels
// 0 and 1 on the on-air bus at depths 0 and 1, channels 2 and 3 on the
// next bus. The on-air line shows channel 0's half green over channel 1's
// red (depth 1 lies under depth 0), the next line channel 3's blue,
// composed into NEXT and handed on the board's line 1.
TEST_F(RenderBoardRing, TheNextBusReachesLineOneAndTheDeeperChannelLiesUnder)
{
    ASSERT_TRUE(KwLoadLumora3DRenderLibrary(kw::ProgramFolder()));
    const HWND hMain = reinterpret_cast<HWND>(intptr_t(0x6A03)), hCapture = reinterpret_cast<HWND>(intptr_t(0x6A04));
    KwGLSetPresenter(hMain, 64, 36, {});
    KwGLSetPresenter(hCapture, 64, 36, {});
    int nLevel = 0, nFlush = 0;
    CKwOutputInterfaceVacBase part(nLevel, nFlush);
    CLumora3DRender* pRender = nullptr;
    // Mode 1, two lines (bits 12-15), two layers (bits 16-19).
    ASSERT_EQ(part.OpenBoard(0x2002, 0x22001, hMain, hCapture, &pRender, 4, false), 0);
    ASSERT_NE(pRender, nullptr);
    IMvSdiVideoOutputConnector* pOnAir = LineFillRing(0, 0);
    IMvSdiVideoOutputConnector* pNext = LineFillRing(0, 1);
    const int32_t codes[4] = {0, 21, 0, 0};
    for (const int nLine : {0, 1}) {
        part.GetVac()->SetComposeLayer(nLine, codes);
        part.GetVac()->Play(nLine, 0);
    }
    ASSERT_TRUE(WaitForRunningLines());
    const struct {
        int nChannel;
        uint32_t nPixel;
    } underlays[] = {{0, 0x8000FF00u}, {1, 0xFFFF0000u}, {3, 0xFF0000FFu}};
    for (const auto& u : underlays) {
        std::vector<uint32_t> pixels(64 * 36, u.nPixel);
        pRender->ChangeCurrentTargetChannel(u.nChannel);
        pRender->SetBGTexture(pixels.data(), 64, 36, 32);
        pRender->Play();
    }
    const auto near = [](uint32_t n, uint32_t nWant) { return n + 3 >= nWant && n <= nWant + 3; };
    const auto halfGreenOverRed = [&](uint32_t p) {
        return near((p >> 16) & 0xFF, 127) && near((p >> 8) & 0xFF, 128) && (p & 0xFF) == 0;
    };
    std::shared_ptr<const CVbPicture> pShownOnAir, pShownNext;
    if (pOnAir && pNext) {
        pShownOnAir = FirstShownWhere(pOnAir, UnitNow(), 960, 540, 600, halfGreenOverRed);
        pShownNext = FirstShownWhere(pNext, UnitNow(), 960, 540, 600,
                                     [](uint32_t p) { return (p & 0xFFFFFFu) == 0x0000FFu; });
    }
    {
        // The renderer closes its board output on its render thread.
        const CTestThreadSettleClock::CSkipEverywhere skip;
        ReleaseLumora3DRender(pRender);
    }
    part.CloseBoard();
    KwGLSetPresenter(hMain, 1, 1, {});
    KwGLSetPresenter(hCapture, 1, 1, {});
    ASSERT_NE(pOnAir, nullptr);
    ASSERT_NE(pNext, nullptr);
    ASSERT_NE(pOnAir, pNext);
    EXPECT_TRUE(pShownOnAir);
    EXPECT_TRUE(pShownNext);
}
