#include "system/output/KwOutputInterfaceVacBase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "board/core/EngineManager.h"
#include "board/core/KwMio.h"
#include "board/core/MioBase.h"
#include "board/core/MioSession.h"
#include "board/front/KwVac.h"
#include "board/tests/BoardLogFixture.h"
#include "board/tests/PrivateRoot.h"
#include "outside/vboard/VbFaults.h"
#include "outside/vboard/VbPool.h"
#include "platform/tests/TestRegex.h"
#include "raster/KWFrameBuffer.h"
#include "system/base/Render3DService.h"
#include "system/tests/OutputInterfaceTestSupport.h"

namespace {

// A renderer that writes down its board-output calls.
class CBoardRender : public CLumora3DRender {
public:
    // Static, because OpenBoard makes the renderer through Create and a failed open has deleted it
    // again before the test can look. SetUp has to reset these members, or one test's calls would
    // appear in the next one's list.
    static inline std::vector<std::string> s_calls;
    // The answer of Init. A test sets it to 0 to make the open fail late, after the renderer has
    // been created and connected.
    static inline int s_nInit = 1;
    static inline int s_nReleased = 0;

    // The comma operator records the call first and then yields the answer, so a failing Init is
    // recorded too.
    int Init() override { return Log("Init()"), s_nInit; }
    // Overrides without a Log call leave no trace, so the exact call lists in the tests say
    // nothing about them. Adding a Log to one changes those lists wherever the board part makes
    // the call.
    void SetMode_RequestDraw(int) override {}
    void SetMode_RequestStep(int) override {}
    int Load3DScene(const char16_t*) override { return 0; }
    int Remove3DScene(int) override { return 1; }
    int Play() override { return 1; }
    int Pause() override { return Log("Pause()"), 1; }
    int Play3DMotion(int) override { return 1; }
    int Pause3DMotion(int n) override { return Log("Pause3DMotion(%d)", n), 1; }
    int Take3DMotion(int) override { return 1; }
    int CheckEnd3DMotion(int) override { return 1; }
    int CheckEnd3DSceneMotion(int) override { return 1; }
    int CheckStillEnd3DMotion(int) override { return 1; }
    void StepMotionFrame(int) override {}
    int ChangeCurrentTargetChannel(int n) override { return Log("ChangeCurrentTargetChannel(%d)", n), 1; }
    int MakeTargetChannel(int n) override { return Log("MakeTargetChannel(%d)", n), 1; }
    void SetMioInitCommand(const char16_t* psz) override { Log("SetMioInitCommand(%s)", kw::Utf16ToUtf8(psz).c_str()); }
    int InstanceMIO2Render(int n) override { return Log("InstanceMIO2Render(%d)", n), 1; }
    // Writes a word for the pointer, since an address differs from run to run and could not be
    // compared.
    void SetCKwMio(CKwVac* p) override { Log("SetCKwMio(%s)", p ? "front" : "null"); }
    // "link" appears only if the object already has its m_pOutput when it is handed over, so the
    // expected text also checks that the board part fills it in before this call.
    int InstanceSHDRender(CTR57Simple* p, int b, float f, int n) override
    {
        return Log("InstanceSHDRender(%s,%d,%.2f,%d)", p && p->m_pOutput ? "link" : "null", b, double(f), n), 1;
    }
    int InstanceHDRender(CTR57Simple* p, int b, float f, int n) override
    {
        return Log("InstanceHDRender(%s,%d,%.2f,%d)", p && p->m_pOutput ? "link" : "null", b, double(f), n), 1;
    }
    void PlayMIO2(int n) override { Log("PlayMIO2(%d)", n); }
    int ConnectChannel(int a, int b, int c) override { return Log("ConnectChannel(%d,%d,%d)", a, b, c), 1; }
    void StopSceneRendering() override { Log("StopSceneRendering()"); }

    // Keeps a copy of the creation data, so tests can read it after the open has returned. SetUp
    // does not reset it: it holds the data of the latest creation.
    static CLumora3DRender* Create(const RenderCreateInfo* p)
    {
        s_info = *p;
        return new CBoardRender;
    }
    // Matches the new in Create. The count lets a test see that a failed open released the
    // renderer by itself, before the fixture's Close could.
    static int Release(CLumora3DRender* p)
    {
        ++s_nReleased;
        delete p;
        return 1;
    }
    static inline RenderCreateInfo s_info {};

private:
    static void Log(const char* pszFormat, ...)
    {
        char sz[256];
        va_list args;
        va_start(args, pszFormat);
        std::vsnprintf(sz, sizeof sz, pszFormat, args);
        va_end(args);
        s_calls.push_back(sz);
    }
};

// Sleeps return at once; each is noted with the board part's lines
// written before it.
class CLineClock : public CNoSleepClock {
public:
    explicit CLineClock(outputtest::CLogLines& log) : m_log(log) {}
    // The base call comes first and keeps the plain list m_sleeps; m_after adds which line was the
    // latest at that moment. A pause made before the first line, or right after the log was
    // cleared, is filed under the empty string.
    void Sleep(DWORD ms) override
    {
        CNoSleepClock::Sleep(ms);
        m_after.push_back({LastLine(), ms});
        // A board frame passes with every pause of the frame wait.
        if (m_pFrames && ms == 5) ++*m_pFrames;
    }
    // While null, frames stand still and a frame wait runs into its time limit. When set, it
    // points into an open board's session, so it must be null again before that board is closed.
    std::atomic<uint64_t>* m_pFrames = nullptr;
    // The pauses made after the line, in order.
    std::vector<DWORD> After(const std::string& strLine) const
    {
        std::vector<DWORD> out;
        for (const auto& [line, ms] : m_after)
            if (line == strLine) out.push_back(ms);
        return out;
    }

private:
    std::string LastLine() const
    {
        const std::vector<std::string> lines = m_log.Of("CKwOIVacBase");
        return lines.empty() ? std::string() : lines.back();
    }
    outputtest::CLogLines& m_log;
    std::vector<std::pair<std::string, DWORD>> m_after;
};

class VacBase : public CBoardLogTest {
protected:
    void SetUp() override
    {
        CBoardLogTest::SetUp();
        KwSetClock(&m_lineClock);
        m_root.Open();
        UseMachineFile("[Machine]\nCardCount=1\n[Card0]\nGenlock=unlocked\n");
        CBoardRender::s_calls.clear();
        CBoardRender::s_nInit = 1;
        CBoardRender::s_nReleased = 0;
        KwSetLumora3DRenderLibrary(&CBoardRender::Create, &CBoardRender::Release);
    }
    void TearDown() override
    {
        // Closes while the recording library is still registered, because the renderer came from
        // its Create and is to be deleted by its Release.
        Close();
        KwSetLumora3DRenderLibrary(nullptr, nullptr);
        m_root.Close();
        CBoardLogTest::TearDown();
    }
    // The window handles are plain numbers, not real windows. They differ so that a test can see
    // which one reached which field of the creation data.
    int64_t Open(uint32_t dwFormat, uint32_t dwMulti = 0, int nBuffers = 4, bool b3D = false)
    {
        return m_part.OpenBoard(dwFormat, dwMulti, reinterpret_cast<HWND>(intptr_t(1)),
                                reinterpret_cast<HWND>(intptr_t(2)), &m_pRender, nBuffers, b3D);
    }
    void Close()
    {
        // The renderer goes first, since it was handed the front and the link object that
        // CloseBoard deletes. Clearing the pointer lets TearDown call this again after a test has
        // closed by itself.
        if (m_pRender) ReleaseLumora3DRender(m_pRender);
        m_pRender = nullptr;
        m_part.CloseBoard();
    }
    std::vector<std::string> Lines() { return m_log.Of("CKwOIVacBase"); }
    // The lines without the pointers, which differ per run.
    std::vector<std::string> Texts()
    {
        std::vector<std::string> out;
        for (std::string s : Lines()) {
            const size_t p = s.find("0x");
            // 18 characters are "0x" and the 16 digits of a pointer, so "InstanceHDRender(0x...,
            // FALSE" becomes "InstanceHDRender(0xP, FALSE". Lines without "Instance" keep their
            // hexadecimal numbers.
            if (s.find("Instance") != std::string::npos && p != std::string::npos) s.replace(p, 18, "0xP");
            out.push_back(s);
        }
        return out;
    }

    CPrivateRoot m_root;
    // The part follows these variables rather than a value taken at construction: a test that
    // changes m_nLevel on an open board changes what the next call logs.
    int m_nLevel = 3, m_nFlush = 0;
    // Declared before the clock, which keeps a reference to it; members are built in this order
    // and destroyed in reverse.
    outputtest::CLogLines m_log;
    CLineClock m_lineClock {m_log};
    CKwOutputInterfaceVacBase m_part {m_nLevel, m_nFlush};
    CLumora3DRender* m_pRender = nullptr;
    // The factory in force when the fixture is built. Tests that replace the global one put this
    // back.
    KwVacNewMioFn m_pfnNewMio = g_pfnKwVacNewMio;
};

} // namespace

// The two records are declared apart but must keep the same size; a field added to only one of
// them stops the build here.
static_assert(sizeof(DVE_KEY_RECORD) == sizeof(VYR_3DDVE_INFO));

// Pins the whole sequence of an open, log lines and renderer calls alike, so a step added, dropped
// or moved in OpenBoard has to be changed here too. Format 0x41 gives frame mode 2, and the four
// buffers asked for become two.
TEST_F(VacBase, ProgressiveHdSetUpTracesEveryStep)
{
    ASSERT_EQ(Open(0x41), 0);
    EXPECT_EQ(m_part.GetFrameMode(), 2);
    EXPECT_EQ(m_part.GetBufferCount(), 2);
    EXPECT_EQ(m_part.IsFxCard(), 0);
    ASSERT_NE(m_part.GetRenderOutput(), nullptr);
    EXPECT_EQ(m_part.GetRenderOutput()->m_pOutput, m_part.GetVac());
    const std::vector<std::string> expected = {
        "0| new CKwVac()",
        "0| CKwVac::Initialize(1,6)",
        "0| CKwVac::SetStreamingCount(2)",
        "0| CKwVac::Set3DPBufMode(true)",
        "0| CKwVac::Set3DPBufFrameMode(true)",
        "0| CKwVac::Setup(0x01,0x01)",
        "0| CKwVac::SetBufferMax(0,2)",
        "0| CKwVac::SetRenderSize(0, 1920, 1080)",
        "0| CKwVac::SetRenderMode(0, 1)",
        "0| CreateLumora3DRender(&render_info)",
        "0| CLumora3DRender::InstanceHDRender(0xP, FALSE, 0.75, 0)",
        "0| CLumora3DRender::MakeTargetChannel(0)",
        "0| CLumora3DRender::ConnectChannel(0,0,0)",
        "0| CLumora3DRender::Init()",
        "0| CLumora3DRender::PlayMIO2(0)",
        "0| CKwVac::SetComposeLayer(0,{0,1,0,0})",
        "0| CKwVac::Stop(0)",
        "0| Disable FX Card",
    };
    EXPECT_EQ(Texts(), expected);
    // The board's own waits inside Initialize and Setup come before ours.
    EXPECT_EQ(m_lineClock.After("0| CKwVac::Initialize(1,6)").back(), 34u);
    EXPECT_EQ(m_lineClock.After("0| CKwVac::Setup(0x01,0x01)").back(), 34u);
    EXPECT_EQ(m_lineClock.After("0| CKwVac::Stop(0)"), (std::vector<DWORD> {66}));
    const RenderCreateInfo& info = CBoardRender::s_info;
    EXPECT_EQ(info.hMainWnd, reinterpret_cast<HWND>(intptr_t(1)));
    EXPECT_EQ(info.hCaptureWnd, reinterpret_cast<HWND>(intptr_t(2)));
    EXPECT_EQ(info.hRenderCtrlWnd, reinterpret_cast<HWND>(intptr_t(2)));
    EXPECT_EQ(info.antiAliasing, 4);
    EXPECT_EQ(info.vramLimiter, 248832000);
    EXPECT_EQ(info.loadThreadCount, 4);
    EXPECT_EQ(info.texLoadBufferSize, 0x20000000);
    EXPECT_EQ(info.aspect, 0.0f);
    // Once started, the output is halted again: the channel is selected, its scene rendering
    // stopped, and scene and motions paused. The closing ChangeCurrentTargetChannel(0) leaves
    // channel 0 selected whatever channel was halted last.
    const std::vector<std::string> calls = {
        "InstanceHDRender(link,0,0.75,0)", "MakeTargetChannel(0)", "ConnectChannel(0,0,0)", "Init()", "PlayMIO2(0)",
        "ChangeCurrentTargetChannel(0)", "StopSceneRendering()", "Pause()", "Pause3DMotion(-1)",
        "ChangeCurrentTargetChannel(0)",
    };
    EXPECT_EQ(CBoardRender::s_calls, calls);
    // A second open changes nothing.
    m_log.Clear();
    // Format 0x2002 would give frame mode 1 on a closed part. The answer 10, the same front, the
    // mode still 2 and the empty log show that the open stops before touching anything.
    CKwVac* pVac = m_part.GetVac();
    EXPECT_EQ(Open(0x2002), 10);
    EXPECT_EQ(m_part.GetVac(), pVac);
    EXPECT_EQ(m_part.GetFrameMode(), 2);
    EXPECT_TRUE(Lines().empty());
    Close();
    EXPECT_EQ(Lines(), (std::vector<std::string> {"0|  delete CKwVac()", "0|  delete CTR57Simple()"}));
    EXPECT_EQ(m_part.GetVac(), nullptr);
}

// Rows with frame mode 2 hand the renderer a link object and send no init command; the others use
// InstanceMIO2Render with a command string and have no link object. Frame mode 2 ends with 2
// buffers whether 4 or 6 were asked for, while mode 1 makes 3 out of 6 and mode 0 keeps 4.
TEST_F(VacBase, FormatsChooseModesBuffersAndTheBoardOutput)
{
    const struct {
        uint32_t dwFormat;
        int nBuffers;
        bool b3D;
        int nFrameMode, nCount;
        const char* init;
        const char* setup;
        const char* size;
        const char* output;    // the renderer's first call
        const char* command;   // "" when none
    } cases[] = {
        {0x2002, 6, false, 1, 3, "0| CKwVac::Initialize(1,0)", "0| CKwVac::Setup(0x01,0x01)",
         "0| CKwVac::SetRenderSize(0, 1920, 1080)", "InstanceMIO2Render(1)",
         "SetMioInitCommand(1920 1080 MAIN CVK fsaa4 3 4 S3D0 )"},
        {0x36, 4, false, 0, 4, "0| CKwVac::Initialize(1,0)", "0| CKwVac::Setup(0x02,0x02)",
         "0| CKwVac::SetRenderSize(0, 1920, 1080)", "InstanceMIO2Render(1)",
         "SetMioInitCommand(1920 1080 MAIN CVK fsaa2s 3 4 S3D0 )"},
        {0x87, 6, true, 2, 2, "0| CKwVac::Initialize(1,5)", "0| CKwVac::Setup(0x01,0x01)",
         "0| CKwVac::SetRenderSize(0, 3840, 2160)", "InstanceSHDRender(link,1,0.75,1)", ""},
        {0x07, 4, false, 2, 2, "0| CKwVac::Initialize(1,4)", "0| CKwVac::Setup(0x01,0x01)",
         "0| CKwVac::SetRenderSize(0, 3840, 2160)", "InstanceSHDRender(link,0,0.75,0)", ""},
    };
    for (const auto& c : cases) {
        // The format is printed in decimal when a check fails: 0x87 shows as 135.
        SCOPED_TRACE(c.dwFormat);
        m_log.Clear();
        CBoardRender::s_calls.clear();
        // The front's board library object, made here to reach its pools.
        static CKwMio* s_pMio = nullptr;
        // Static, because the factory is a plain function pointer: only a lambda without captures
        // converts to one, and such a lambda can still reach a static. It is cleared for each row
        // so that a pointer from the closed board before is not taken for the new one.
        s_pMio = nullptr;
        g_pfnKwVacNewMio = [] { return s_pMio = new CKwMio; };
        const int64_t nOpened = Open(c.dwFormat, 0, c.nBuffers, c.b3D);
        // Put back before the ASSERT, which leaves the test on failure and would otherwise leave
        // the replaced factory to the tests that follow.
        g_pfnKwVacNewMio = m_pfnNewMio;
        ASSERT_EQ(nOpened, 0);
        EXPECT_EQ(m_part.GetFrameMode(), c.nFrameMode);
        EXPECT_EQ(m_part.GetBufferCount(), c.nCount);
        const std::vector<std::string> lines = Lines();
        const auto has = [&](const std::string& s) { return std::find(lines.begin(), lines.end(), s) != lines.end(); };
        EXPECT_TRUE(has(c.init));
        EXPECT_TRUE(has(c.setup));
        EXPECT_TRUE(has(c.size));
        EXPECT_TRUE(has("0| CKwVac::SetBufferMax(0," + std::to_string(c.nCount) + ")"));
        ASSERT_FALSE(CBoardRender::s_calls.empty());
        EXPECT_EQ(CBoardRender::s_calls[0], c.output);
        const bool bCommand = *c.command != 0;
        // For a row without a command this counts empty strings. No recorded call is empty, so the
        // count is 0.
        EXPECT_EQ(std::count(CBoardRender::s_calls.begin(), CBoardRender::s_calls.end(), std::string(c.command)),
                  bCommand ? 1 : 0);
        EXPECT_EQ(m_part.GetRenderOutput() != nullptr, !bCommand);
        // The 4K 3D output sets line 1 up as well.
        EXPECT_EQ(has("0| CKwVac::SetComposeLayer(1,{0,21,0,0})"), c.b3D);
        EXPECT_EQ(has("0| CKwVac::SetRenderSize(1, 3840, 2160)"), c.b3D);
        // The surfaces of the 4K frame queue the renderer feeds are all made
        // as the output opens; those of line 1, which it does not feed, are
        // not made at all.
        if (c.nFrameMode == 2) {
            ASSERT_TRUE(s_pMio && s_pMio->m_pBoards[0]);
            CMioBase& board = *s_pMio->m_pBoards[0];
            // The board's surface kind decides which pool feeds the frame queue, so the pool to
            // look at is read from the board and not from the format.
            const auto ePool = board.m_nPBuf2SurfaceKind == 0 ? CEngineManager::kArgbP : CEngineManager::k4224P;
            const auto made = [&](int nLine) {
                CMioSession* pSession = board.GetSession(nLine);
                auto* pPool = pSession ? dynamic_cast<CVbPoolBase*>(pSession->m_pEngineManager->GetSurfacePool(ePool)) : nullptr;
                uint32_t nMaximum = 0;
                if (pPool) pPool->Counts(nullptr, nullptr, &nMaximum);
                return pPool ? std::pair {pPool->Allocated(), nMaximum} : std::pair {0u, 0u};
            };
            const auto [nMade, nMaximum] = made(0);
            EXPECT_GT(nMaximum, 0u);
            EXPECT_EQ(nMade, nMaximum);
            if (c.b3D) EXPECT_EQ(made(1).first, 0u);
        }
        // The part must be closed within the loop, as an open on an already open part answers 10
        // and changes nothing.
        Close();
    }
    EXPECT_EQ(CBoardRender::s_info.antiAliasing, 4);    // 0x00: the default
}

TEST_F(VacBase, TwoLinesOfTwoLayersWireFourChannels)
{
    // Mode 1, lines 2 (bits 12-15), layers per line 2 (bits 16-19).
    ASSERT_EQ(Open(0x22, 0x22001), 0);
    const std::vector<std::string> calls = {
        "InstanceMIO2Render(3)",
        "SetCKwMio(front)",
        "SetMioInitCommand(1920 1080 MAIN CVK fsaa2 3 4 S3D0 )",
        "MakeTargetChannel(0)", "ConnectChannel(0,0,0)", "MakeTargetChannel(1)", "ConnectChannel(0,1,1)",
        "MakeTargetChannel(2)", "ConnectChannel(1,2,2)", "MakeTargetChannel(3)", "ConnectChannel(1,3,3)",
        "Init()", "PlayMIO2(0)", "PlayMIO2(1)",
        "ChangeCurrentTargetChannel(0)", "StopSceneRendering()", "Pause()", "Pause3DMotion(-1)",
        "ChangeCurrentTargetChannel(1)", "StopSceneRendering()", "Pause()", "Pause3DMotion(-1)",
        "ChangeCurrentTargetChannel(0)",
    };
    EXPECT_EQ(CBoardRender::s_calls, calls);
    const std::vector<std::string> lines = Lines();
    // The number before the bar is not simply the line: SetBufferMax(1,4) is written with 0 and
    // SetRenderSize(1, ...) with 1. An expected string has to carry the prefix its call really
    // writes.
    for (const char* s : {"0| CKwVac::SetBufferMax(1,4)", "1| CKwVac::SetRenderSize(1, 1920, 1080)",
                          "0| CKwVac::SetRenderMode(1, 1)", "0| CKwVac::SetComposeLayer(1,{0,1,0,0})",
                          "1| CKwVac::Stop(1)", "0| CLumora3DRender::PlayMIO2(1)"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), s), lines.end()) << s;
    EXPECT_EQ(CBoardRender::s_info.antiAliasing, 2);
}

TEST_F(VacBase, FailedSetUpsLeaveNoBoard)
{
    // The renderer does not start: the board part gives everything back.
    CBoardRender::s_nInit = 0;
    // Answer 9 comes after the renderer was made, so the open has to undo more than the board. The
    // release count is already 1 here, before the fixture's Close has run.
    EXPECT_EQ(Open(0x41), 9);
    EXPECT_EQ(m_part.GetVac(), nullptr);
    EXPECT_EQ(m_part.GetRenderOutput(), nullptr);
    EXPECT_EQ(CBoardRender::s_nReleased, 1);
    EXPECT_EQ(Lines().back(), "2| CLumora3DRender::Init() Error!");

    // No renderer at all.
    m_log.Clear();
    // Both sources of a renderer are taken away. The answer is then 0xFFFFFF instead of 9, and the
    // log ends with the trace line of the attempt, with no error line after it.
    KwSetLumora3DRenderLibrary(nullptr, nullptr);
    KwSetSoftOutputRenderer(nullptr);
    EXPECT_EQ(Open(0x41), 0xFFFFFF);
    EXPECT_EQ(m_part.GetVac(), nullptr);
    EXPECT_EQ(Lines().back(), "0| CreateLumora3DRender(&render_info)");

    // No board.
    m_log.Clear();
    // The variable is removed again before the open, so it is VbLoadMachine that has to pick it
    // up. Removing it at once keeps it from later tests.
    setenv("KW_VBOARD", "none", 1);
    VbLoadMachine("");
    unsetenv("KW_VBOARD");
    // Level 2 drops the trace lines and keeps the errors. The answer 9 is the same as for a
    // renderer that does not start, so the error line is what tells the two apart.
    m_nLevel = 2;
    EXPECT_EQ(Open(0x41), 9);
    EXPECT_EQ(m_part.GetVac(), nullptr);
    EXPECT_EQ(Lines(), (std::vector<std::string> {"2| CKwVac::Initialize() Error!"}));
}

// At level 3 a call writes its trace line before it is made, and a failure adds an error line; at
// level 2 only the error line is left. The board's answer is passed on at either level.
TEST_F(VacBase, LoggedCallsTraceAndReportFailures)
{
    ASSERT_EQ(Open(0x41), 0);
    const struct {
        int nLevel;
        bool bFail;
        std::vector<std::string> lines;
    } cases[] = {
        {3, false, {"0| CKwVac::Play(0,0)"}},
        {2, false, {}},
        {3, true, {"0| CKwVac::Play(5,0)", "1| CKwVac::Play(5,0) Error!"}},
        {2, true, {"1| CKwVac::Play(5,0) Error!"}},
    };
    for (const auto& c : cases) {
        m_nLevel = c.nLevel;
        m_log.Clear();
        // Channel 5 does not exist: the board answers false.
        EXPECT_EQ(m_part.Play(c.bFail ? 5 : 0, 0), !c.bFail);
        EXPECT_EQ(Lines(), c.lines) << c.nLevel << c.bFail;
    }
    m_nLevel = 3;
    m_log.Clear();
    m_part.SlideEnable(1, 9000, true);
    // TRUE is logged with a blank after it, which makes it as wide as FALSE. The expected strings
    // have to keep that blank.
    const int32_t codes[4] = {1, 21, 0, 0};
    EXPECT_TRUE(m_part.SetComposeLayer(0, codes));
    m_part.GetPlayMode(0);
    m_part.SetInternalSuperModeKey(0, false, 1);
    const std::vector<std::string> lines = Lines();
    // GetPlayMode forwards without a line; the key mode is not shown.
    EXPECT_EQ(lines, (std::vector<std::string> {"0| CKwVac::SlideEnable(1,9000,TRUE )",
                                                "0| CKwVac::SetComposeLayer(0,{1,21,0,0})",
                                                "0| CKwVac::SetInternalSuperModeKey(0,FALSE)"}));

    // The whole-line members write both lines only at the trace level.
    m_nLevel = 2;
    m_log.Clear();
    EXPECT_FALSE(m_part.Roll3Set(9, 0, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 0, 0));
    EXPECT_TRUE(Lines().empty());
    m_nLevel = 3;
    EXPECT_FALSE(m_part.Roll3Set(9, 0, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 0, 0));
    ASSERT_EQ(Lines().size(), 2u);
    // A null pointer is written as 0x and 16 zeros, and this error line has two blanks after the
    // bar where that of Play has one.
    EXPECT_EQ(Lines()[1], "1|  CKwVac::Roll3Set(9,0,0,0,0,0,0,0,0x0000000000000000,0,0,0,0) Error!");
    m_log.Clear();
    EXPECT_FALSE(m_part.MovieSetLoop(9, 0, u"a.avi", 1, 2, 3, 4));
    // The call gives seven arguments and the line shows nine: the last two, both 0, are not passed
    // here.
    EXPECT_EQ(Lines()[0], "0| CKwVac::MovieSetLoop(9,0,a.avi,1,2,3,4,0,0)");
}

// With no board open the calls neither log nor wait. WaitFrames(5) in particular must return at
// once and not pause until its time limit.
TEST_F(VacBase, WithoutABoardCallsAnswerTheFrontsFailValueSilently)
{
    EXPECT_FALSE(m_part.Play(0, 0));
    EXPECT_EQ(m_part.Clear3dBuffer(0), 0);
    EXPECT_EQ(m_part.SetBackground(0, 1, 0, nullptr, 0), 0);
    m_part.WaitFrames(5);
    m_part.LogBoardCounters();
    EXPECT_TRUE(Lines().empty());
    EXPECT_TRUE(m_lineClock.m_sleeps.empty());
}

TEST_F(VacBase, FrameWaitsReadOnceOrGiveUpOnAStoppedCounter)
{
    ASSERT_EQ(Open(0x41), 0);
    m_lineClock.m_sleeps.clear();
    // A count of zero or less returns before the first pause. The counter stands still here, so a
    // wait that did begin would use up its whole time limit.
    m_part.WaitFrames(0);
    m_part.WaitFrames(-3);
    EXPECT_TRUE(m_lineClock.m_sleeps.empty());
    m_log.Clear();
    // The board's clock does not run here: the counter never moves.
    m_part.WaitFrames(2);
    // The parentheses make 40 elements of value 5, one for each 5 ms pause in the 200 ms limit.
    // Braces would make a list of the two numbers 40 and 5.
    EXPECT_EQ(m_lineClock.m_sleeps, std::vector<DWORD>(200 / 5, 5));
    EXPECT_EQ(Lines(), (std::vector<std::string> {"0| CKwVac::GetSystemFrameCounter() TimeOut"}));
}

TEST_F(VacBase, AFrameWaitEndsWhenTheCounterHasMovedOnByTheCount)
{
    // The front's board library object, made here to reach channel 0's
    // counter.
    static CKwMio* s_pMio = nullptr;
    g_pfnKwVacNewMio = [] { return s_pMio = new CKwMio; };
    const int64_t nResult = Open(0x41);
    g_pfnKwVacNewMio = m_pfnNewMio;
    ASSERT_EQ(nResult, 0);
    ASSERT_NE(s_pMio, nullptr);
    CMioSession* pSession = s_pMio->m_pBoards[0]->GetSession(0);
    ASSERT_NE(pSession, nullptr);
    pSession->m_nFrameCounter = 40;
    // From here each 5 ms pause moves the board's counter on by one, in place of a running board
    // clock. Starting at 40, the three expected pauses leave it at 43, one pause more than the two
    // frames asked for.
    m_lineClock.m_pFrames = &pSession->m_nFrameCounter;
    m_lineClock.m_sleeps.clear();
    m_log.Clear();
    m_part.WaitFrames(2);
    // Unhooked before the part is closed, since the counter belongs to the board's session and
    // closing may pause as well.
    m_lineClock.m_pFrames = nullptr;
    // Reads of 40 and 41 go on waiting; the read of 42 ends the wait.
    EXPECT_EQ(m_lineClock.m_sleeps, (std::vector<DWORD> {5, 5, 5}));
    EXPECT_TRUE(Lines().empty());
}

// Direct output comes on for mode 2 only with format 0x200000, not with 0x300000, and the keyer
// for modes 5 and 6. Every row makes the same four pauses, whatever it switches.
TEST_F(VacBase, BackgroundModesSwitchDirectOutputAndKeyer)
{
    ASSERT_EQ(Open(0x41), 0);
    CKwVac& vac = *m_part.GetVac();
    const struct {
        int nMode;
        uint32_t dwFormat;
        bool bDirect, bSuper;
        int nInput;
        std::vector<DWORD> sleeps;
    } cases[] = {
        {2, 0x300000, false, false, 1, {100, 100, 66, 66}},
        {2, 0x200000, true, false, 1, {100, 100, 66, 66}},
        {1, 0, false, false, 1, {100, 100, 66, 66}},
        {5, 0, false, true, 1, {100, 100, 66, 66}},
        {6, 0, false, true, 0, {100, 100, 66, 66}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nMode);
        m_lineClock.m_sleeps.clear();
        // Input and keyer are first set to the opposite of the row's values, so a call that leaves
        // them alone shows up. Mode 5 starts with input 0 and the keyer off and must end with
        // input 1 and the keyer on; mode 2 starts with input 0 and must keep it.
        vac.SetLiveInputChannel(0, 1 - c.nInput);
        vac.SetInternalSuperMode(0, !c.bSuper);
        EXPECT_EQ(m_part.SetBackground(0, c.nMode, 0, nullptr, c.dwFormat), 1);
        // Direct output is not preset, so it carries over from the row before: the second row
        // turns it on and the third has to turn it off.
        EXPECT_EQ(vac.GetOpenGlDirectOutput(0), c.bDirect);
        EXPECT_EQ(vac.GetInternalSuperMode(0), c.bSuper);
        // The input changes only for the input backgrounds.
        EXPECT_EQ(vac.GetLiveInputChannel(0), c.nMode >= 4 ? c.nInput : 1 - c.nInput);
        EXPECT_EQ(m_lineClock.m_sleeps, c.sleeps);
    }
}

TEST_F(VacBase, CaptureLinesEndsAndKeys)
{
    ASSERT_EQ(Open(0x41), 0);
    CKwVac& vac = *m_part.GetVac();
    m_lineClock.m_sleeps.clear();
    m_log.Clear();
    // A first argument of 3 does nothing, not even a pause. With 1 there is a single pause of 66
    // ms, and no line is logged.
    m_part.CaptureLine(3, 1);
    EXPECT_TRUE(m_lineClock.m_sleeps.empty());
    m_part.CaptureLine(1, 5);
    EXPECT_EQ(m_lineClock.m_sleeps, (std::vector<DWORD> {66}));
    EXPECT_TRUE(Lines().empty());

    CKWFrameBuffer picture;
    picture.CreateFrameBuffer(16, 8, 1);
    m_log.Clear();
    m_part.CaptureEnd(2, &picture, 5);
    const std::vector<std::string> lines = Lines();
    ASSERT_GE(lines.size(), 2u);
    // The capture ends on background mode 5, so it finishes like that mode in the background test:
    // input 1, then the keyer on. Only the last two lines are pinned; others may come before them.
    EXPECT_EQ(lines[lines.size() - 2], "0| CKwVac::SetLiveInputChannel(0,1)");
    EXPECT_EQ(lines.back(), "0| CKwVac::SetInternalSuperMode(0,TRUE )");
    EXPECT_EQ(vac.GetLiveInputChannel(0), 1);
    EXPECT_TRUE(vac.GetInternalSuperMode(0));
}

// Mode 2 turns the picture into its key: the alpha 0x80 goes into all three colour bytes and the
// alpha becomes 0, giving 0x00808080. Mode 1 keeps the colour and makes it opaque, and mode 0
// changes nothing.
TEST(VacBasePictures, KeyModesAndDoubledLines)
{
    const struct {
        int nMode;
        uint32_t in, out;
    } cases[] = {
        {2, 0x80123456u, 0x00808080u},
        {1, 0x80123456u, 0xFF123456u},
        {0, 0x80123456u, 0x80123456u},
    };
    for (const auto& c : cases) {
        CKWFrameBuffer picture;
        picture.CreateFrameBuffer(3, 2, 1);
        std::fill_n(picture.GetBufferDWord(), 6, c.in);
        CKwOutputInterfaceVacBase::ApplyCaptureKeyMode(&picture, c.nMode);
        EXPECT_EQ(std::vector<uint32_t>(picture.GetBufferDWord(), picture.GetBufferDWord() + 6),
                  std::vector<uint32_t>(6, c.out)) << c.nMode;
    }
    // Each odd row takes a copy of the row above it. Of 1080 rows 540 are copies, and the last,
    // row 1079, holds 1078. Of 5 rows only 1 and 3 are copies, and row 4 keeps its own value. Rows
    // are marked at their first pixel, at y * 2 because the picture is two pixels wide.
    for (const int nHeight : {1080, 5}) {
        CKWFrameBuffer picture;
        picture.CreateFrameBuffer(2, nHeight, 1);
        for (int y = 0; y < nHeight; ++y) picture.GetBufferDWord()[y * 2] = uint32_t(y);
        CKwOutputInterfaceVacBase::DoubleCaptureLines(&picture);
        int nCopied = 0;
        for (int y = 1; y < nHeight; y += 2) nCopied += picture.GetBufferDWord()[y * 2] == uint32_t(y - 1);
        EXPECT_EQ(nCopied, nHeight / 2);
        EXPECT_EQ(picture.GetBufferDWord()[(nHeight - 1) * 2], uint32_t(nHeight - 1 - (nHeight % 2 ? 0 : 1)));
    }
}

TEST(VacBaseDve, KeyFramesOfTheMoveTypes)
{
    DVE_KEY_RECORD record;
    // The fill pattern shows whether a refused call wrote anything. Type 14 is accepted further
    // down, so 15 is the first value past the range, as -1 is the last before it.
    std::memset(&record, 0x5A, sizeof record);
    const DVE_KEY_RECORD before = record;
    EXPECT_EQ(CKwOutputInterfaceVacBase::MakeDveKeyFrames(&record, 15, 1), 0);
    EXPECT_EQ(CKwOutputInterfaceVacBase::MakeDveKeyFrames(&record, -1, 1), 0);
    EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0);

    // The scales tell the move: type 5 going on air grows from nothing to full size in both
    // directions about the pivot (1, -1), while type 9 going off air shrinks in width only, from 1
    // to 0, with the height left at 1.
    const struct {
        int nType, bOnAir;
        float px, py;
        float s0x, s0y, s1x, s1y;
    } cases[] = {
        {5, 1, +1, -1, 0, 0, 1, 1},
        {9, 0, 0, 0, 1, 1, 0, 1},
        {14, 1, 0, -1, 1, 0, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nType);
        ASSERT_EQ(CKwOutputInterfaceVacBase::MakeDveKeyFrames(&record, c.nType, c.bOnAir), 1);
        EXPECT_EQ(record.count, 2);
        EXPECT_EQ(record.order, 2);
        // The pivot sits unaligned in the packed record: read by value.
        const std::vector<float> pivot = {record.px, record.py, record.pz};
        EXPECT_EQ(pivot, (std::vector<float> {c.px, c.py, 0.0f}));
        const DVE_KEY& k0 = record.keys[0];
        const DVE_KEY& k1 = record.keys[1];
        EXPECT_EQ((std::vector<float> {k0.sx, k0.sy, k0.sz, k0.time}), (std::vector<float> {c.s0x, c.s0y, 1, 0}));
        EXPECT_EQ((std::vector<float> {k1.sx, k1.sy, k1.sz, k1.time}), (std::vector<float> {c.s1x, c.s1y, 1, 1}));
        EXPECT_EQ(k0.sxe, 1.0f);
        // Keys beyond the count are cleared. In the first row this key still held the fill
        // pattern, so a zero here has been written by the call.
        EXPECT_EQ(record.keys[2].sx, 0.0f);
    }
}

TEST(VacBaseDve, KeyMatrixSteps)
{
    DVE_KEY_RECORD record;
    CKwOutputInterfaceVacBase::MakeDveKeyFrames(&record, 5, 1);
    DVE_MATRIX_STEP steps[5];
    // An all-zero key: only the pivot steps.
    DVE_KEY zero {};
    // The pivot is in halves of a 1920 by 1080 frame. Pivot (1, -1) gives a first move of (-960,
    // 540), which brings it to the origin, and a last move back by (960, -540). A scale of 0 on
    // all axes adds no scale step.
    ASSERT_EQ(CKwOutputInterfaceVacBase::PlanDveKeyMatrix(&zero, &record, steps), 2);
    EXPECT_EQ(steps[0].nOp, DVE_MATRIX_STEP::kTranslate);
    EXPECT_EQ(steps[0].x, -960.0f);
    EXPECT_EQ(steps[0].y, 540.0f);
    EXPECT_EQ(steps[1].x, 960.0f);
    EXPECT_EQ(steps[1].y, -540.0f);

    DVE_KEY key {};
    // One non-zero component in each of rotation, move and scale, so that each of the three
    // contributes its step.
    key.rz = 30.0f, key.tx = 0.5f, key.tz = 1.0f, key.sx = 2.0f;
    const struct {
        int16_t order;
        std::vector<int> ops;
    } orders[] = {
        {0, {DVE_MATRIX_STEP::kRotate, DVE_MATRIX_STEP::kTranslate, DVE_MATRIX_STEP::kScale}},
        {1, {DVE_MATRIX_STEP::kTranslate, DVE_MATRIX_STEP::kRotate, DVE_MATRIX_STEP::kScale}},
        {2, {DVE_MATRIX_STEP::kScale, DVE_MATRIX_STEP::kRotate, DVE_MATRIX_STEP::kTranslate}},
        {3, {}},
    };
    // A pivot at the origin needs no moves around it, which leaves just the three steps whose
    // sequence depends on the order value. An unknown order, 3 here, plans none of them.
    record.px = record.py = 0.0f;
    for (const auto& o : orders) {
        record.order = o.order;
        const int n = CKwOutputInterfaceVacBase::PlanDveKeyMatrix(&key, &record, steps);
        std::vector<int> ops;
        for (int i = 0; i < n; ++i) ops.push_back(steps[i].nOp);
        EXPECT_EQ(ops, o.ops) << o.order;
    }
    record.order = 1;
    CKwOutputInterfaceVacBase::PlanDveKeyMatrix(&key, &record, steps);
    // Moves scale with the frame: x by its width, so 0.5 * 1920 = 960, and z by its diagonal, so
    // 1.0 becomes about 2202.9.
    EXPECT_EQ(steps[0].x, 960.0f);
    EXPECT_EQ(steps[0].z, static_cast<float>(std::sqrt(1920.0 * 1920.0 + 1080.0 * 1080.0)));
}

TEST(VacBaseDve, EasingAndTableSteps)
{
    DVE_KEY a, b;
    CKwOutputInterfaceVacBase::InitDveKey(&a);
    CKwOutputInterfaceVacBase::InitDveKey(&b);
    // sxe is the exponent of the time for sx: halfway, 0.5 to the power 2 takes sx from 0 to 0.25
    // instead of 0.5. ty keeps its default exponent and falls evenly from 1 to 0.5. The result's
    // own sxe and time stay 0.
    a.sx = 0.0f, a.sxe = 2.0f, b.time = 1.0f, b.sx = 1.0f, a.ty = 1.0f;
    const DVE_KEY k = CKwOutputInterfaceVacBase::InterpolateDveKey(a, b, 0.5);
    EXPECT_EQ(k.sx, 0.25f);
    EXPECT_EQ(k.ty, 0.5f);
    EXPECT_EQ(k.sxe, 0.0f);
    EXPECT_EQ(k.time, 0.0f);

    DVE_KEY_RECORD record;
    CKwOutputInterfaceVacBase::MakeDveKeyFrames(&record, 0, 1);
    DVE_KEY scratch;
    for (const double t : {0.25, 0.5, 0.75}) {
        const DVE_KEY* p = CKwOutputInterfaceVacBase::DveKeyAt(&record, t, &scratch);
        // Between two keys the result is written to the caller's scratch key; at exactly 0 and 1
        // the record's own key is returned. The pointer therefore lives only as long as whichever
        // of the two it points to. Type 0 going on air widens evenly from 0 to 1, so sx equals the
        // time.
        EXPECT_EQ(p, &scratch);
        EXPECT_EQ(p->sx, float(t));
    }
    EXPECT_EQ(CKwOutputInterfaceVacBase::DveKeyAt(&record, 0.0, &scratch), &record.keys[0]);
    EXPECT_EQ(CKwOutputInterfaceVacBase::DveKeyAt(&record, 1.0, &scratch), &record.keys[1]);
}

TEST_F(VacBase, MatrixTablesNeedABoardATableAndFourSteps)
{
    DVE_KEY_RECORD record;
    CKwOutputInterfaceVacBase::MakeDveKeyFrames(&record, 0, 1);
    // Eight entries of 16 floats. The fill value -7 shows that none of the refusals, whether no
    // board, too few steps, no table or too many keys, has written the first entry.
    std::vector<float> table(16 * 8, -7.0f);
    EXPECT_EQ(m_part.MakeDveMatrixTable(&record, table.data(), 8), 0);    // no board
    ASSERT_EQ(Open(0x41), 0);
    EXPECT_EQ(m_part.MakeDveMatrixTable(&record, table.data(), 3), 0);
    EXPECT_EQ(m_part.MakeDveMatrixTable(&record, nullptr, 8), 0);
    record.count = 33;
    EXPECT_EQ(m_part.MakeDveMatrixTable(&record, table.data(), 8), 0);
    EXPECT_EQ(table[0], -7.0f);
    record.count = 2;
    // The answer is 1 although the board refuses the operations, so success says that the table
    // was filled, not that the moves are in it.
    ASSERT_EQ(m_part.MakeDveMatrixTable(&record, table.data(), 8), 1);
    // This board refuses every matrix operation: each entry stays identity.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(std::vector<float>(table.begin() + i * 16, table.begin() + i * 16 + 16),
                  (std::vector<float> {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
}

TEST_F(VacBase, CounterLineAndCaptureSequences)
{
    ASSERT_EQ(Open(0x41), 0);
    m_log.Clear();
    m_part.LogBoardCounters();
    const std::vector<std::string> counters = Lines();
    ASSERT_EQ(counters.size(), 1u);
    EXPECT_EQ(counters[0].rfind("0|0_FrmCnt=0x", 0), 0u);
    // The two literals join into one string: the log puts no blank between counter 6 and counter
    // 7.
    EXPECT_NE(counters[0].find("6_UploadProc=0x00000000" "7=0x"), std::string::npos);
    EXPECT_EQ(counters[0].substr(counters[0].size() - 17), "  19=0x00000000  ");

    CKWFrameBuffer picture;
    // Clears both records, runs one step and returns its calls without the prefix up to "::", with
    // pointers cut to P. Where the line itself writes 0x before the pointer, 0xP remains. m_sleeps
    // is left holding that step's pauses for the check that follows.
    const auto run = [&](const auto& step) {
        m_log.Clear();
        m_lineClock.m_sleeps.clear();
        step();
        std::vector<std::string> calls;
        for (const std::string& s : Lines())
            calls.push_back(kwtest::RegexReplace(s.substr(s.find("::") + 2), "[0-9A-F]{16}", "P"));
        return calls;
    };
    EXPECT_EQ(run([&] { m_part.CaptureStart(2, 2, &picture, 4, 8, 4); }),
              (std::vector<std::string> {"GetGfbOut(1,0,P)", "ScreenClear(1,0)", "SetInternalSuperMode(0,FALSE)",
                                         "SetBackgroundBlack(1,FALSE)", "SetLiveInputChannel(1,1)",
                                         "SetInternalSuperModeKey(1,TRUE )"}));
    EXPECT_EQ(m_lineClock.m_sleeps, (std::vector<DWORD> {66, 66}));

    // Line 1 has no input capture: its grab fails and the freeze goes on.
    EXPECT_EQ(run([&] { m_part.CaptureFreeze(2, 0, &picture, 1, 4, 2); }),
              (std::vector<std::string> {"CaptureFrame(1,0xP)", "CaptureFrame(1,0xP) Error!",
                                         "CopyGfbOut(1,0,0xP,0,0,4,2,0,0,0)", "SetBackgroundBlack(1,FALSE)",
                                         "SetInternalSuperModeKey(1,FALSE)"}));
    EXPECT_EQ(m_lineClock.m_sleeps, (std::vector<DWORD> {66, 66, 66}));

    EXPECT_EQ(run([&] { m_part.CaptureUnFreeze(2, 1); }),
              (std::vector<std::string> {"ScreenClear(1,0)", "SetLiveInputChannel(1,0)",
                                         "SetInternalSuperModeKey(1,TRUE )"}));
    EXPECT_EQ(m_lineClock.m_sleeps, (std::vector<DWORD> {66, 66}));
    // A first argument of 0 makes no call and no pause. The pauses were cleared inside run, so the
    // next check covers this step alone.
    EXPECT_TRUE(run([&] { m_part.CaptureUnFreeze(0, 1); }).empty());
    EXPECT_TRUE(m_lineClock.m_sleeps.empty());
}

TEST_F(VacBase, ABoardThatCannotBeSetUpIsGivenBack)
{
    // The board's engine is made at Initialize and again at Setup, which
    // then fails.
    VbInjectFault("engine.create", 100, E_FAIL, 1);
    m_nLevel = 2;
    const int64_t nResult = Open(0x36);
    // Cleared before the checks, so that closing the fixture and the tests after it run without
    // the fault.
    VbClearFaults();
    EXPECT_EQ(nResult, 0xFFFFFF);
    EXPECT_EQ(m_part.GetVac(), nullptr);
    EXPECT_EQ(m_part.GetFrameMode(), 0);
    EXPECT_EQ(m_part.GetBufferCount(), 4);
    EXPECT_EQ(Lines().back(), "2| CKwVac::Setup() Error !");
    // The renderer is made only after Setup has succeeded, so this failure leaves nothing to
    // release on its side.
    EXPECT_TRUE(CBoardRender::s_calls.empty());
}
