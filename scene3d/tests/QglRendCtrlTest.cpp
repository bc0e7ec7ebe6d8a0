// The rendering controller object: its exports, construction values,
// release texts, extra windows and off-screen render targets.
#include "scene3d/QGLSys4_6_64/render/QglRendCtrl.h"

#include "scene3d/tests/QglTestSupport.h"

#include <vector>

#include "platform/MessageTarget.h"
#include "platform/gl/KwGLTestContext.h"

namespace {

class QglRendCtrlTest : public qgltest::CQglRootFixture {};

// A performance counter of 1000 ticks a second that the test moves.
class CCounterClock : public qgltest::CFixedClock {
public:
    int64_t QueryPerformanceCounter() override { return m_nNow; }
    int64_t QueryPerformanceFrequency() override { return 1000; }
    // In ticks, which at 1000 a second are milliseconds.
    int64_t m_nNow = 0;
};

// The texts for a controller that holds no plug-ins. Each loaded video or stream plug-in would add
// a line of its own in between.
const char* const s_releaseTexts =
    "Release started\nVIN plugin Release\nVINTXC Release\nOUT plugin Release\nCTRL plugin Release\n"
    "PLGCAM plugin Release\nRDC Release\nSHADER Release\nFX Release\nRelease Finish\n";
// Kept apart from the release texts because it goes to the debug output alone and not to the log
// file. It also appears when the pointer is null and nothing is released.
const char* const s_deleteLine = "qglDeleteRender ++++++++++++++++++++++++++++++++++++++++\n\n";

// A controller that owns the context of a test pbuffer, as start-up would
// have left it.
struct CStarted {
    CStarted() : gl(32, 16)
    {
        p = static_cast<CqglRendCtrl*>(qglGetRender());
        p->m_hDC = gl.Surface();
        p->m_hRC = KwGLCreateContext(gl.Surface(), gl.Context());
        p->m_nWidth = 32;
        p->m_nHeight = 16;
    }
    // The body runs before the members are destroyed, so the surface in gl still exists while the
    // controller releases its context.
    ~CStarted() { qglDeleteRender(p); }
    CKwGLTestContext gl;
    CqglRendCtrl* p = nullptr;
};

} // namespace

TEST_F(QglRendCtrlTest, ConstructionValuesAndReleaseOfANeverStartedController)
{
    qglDeleteRender(nullptr);
    EXPECT_EQ(m_debugger, s_deleteLine);
    CqglVirtualRender* pRender = qglGetRender();
    ASSERT_NE(pRender, nullptr);
    auto* p = static_cast<CqglRendCtrl*>(pRender);
    // Creation makes the controller the most recent one, and its deletion at the end of the test
    // clears that again.
    EXPECT_EQ(QglMostRecentRender(), p);
    EXPECT_EQ(p->m_fFadeLevel, 1.0f);
    EXPECT_EQ(p->m_viewScale[0], 1.0f);
    EXPECT_EQ(p->m_viewScale[2], 1.0f);
    EXPECT_EQ(p->m_nFrameLimit, 60);
    EXPECT_EQ(p->m_hRecordFile, -1);
    EXPECT_EQ(p->m_nPlaybackMode, 1);
    EXPECT_EQ(p->m_bExtensions, 1);
    EXPECT_EQ(p->m_fEyeSeparation, 0.65f);
    EXPECT_EQ(p->m_fConvergence, 50.0f);
    EXPECT_EQ(pRender->GetDefControl(), &p->m_defControl);
    EXPECT_EQ(pRender->ReservedCheck1(nullptr), -1);
    EXPECT_EQ(pRender->ReservedCheck6(p), 0);
    // The log path on drive d: is mapped to the folder d below the test root, which has to exist
    // before the file can be opened there.
    std::filesystem::create_directories(Root() / "d");
    EXPECT_EQ(pRender->SetLogFile("d:\\release.log"), 0);
    // Discards earlier text, so that the comparison after the deletion covers the release only.
    m_debugger.clear();
    qglDeleteRender(pRender);
    EXPECT_EQ(Read(Root() / "d" / "release.log"), s_releaseTexts);
    EXPECT_EQ(m_debugger, std::string(s_releaseTexts) + s_deleteLine);
    EXPECT_EQ(QglMostRecentRender(), nullptr);
}

// The stamp of the last update belongs to the process: a second
// controller's first sixty frames are timed from the first's last update.
TEST(QglFrameRate, SixtyFramesAreTimedOnTheProcessWideStamp)
{
    CCounterClock clock;
    CqglRendCtrl* pA = static_cast<CqglRendCtrl*>(qglGetRender());
    CqglRendCtrl* pB = static_cast<CqglRendCtrl*>(qglGetRender());
    // All frames of a run see the same time. Only the sixtieth frame computes a rate, so the time
    // given for a run that stops short of it has no effect.
    auto Run = [&](CqglRendCtrl* p, int64_t nAt, int nFrames) {
        clock.m_nNow = nAt;
        for (int i = 0; i < nFrames; ++i) p->CountFrameRate();
    };
    Run(pA, 5000, 60);                  // sets the stamp; its rate is of no use
    // The rate is 60 frames over the time since the last update, to one decimal. From 6000 to 7001
    // are 1001 ms, 59.94, so 59.9; to 7501 are 500 ms, so 120; from 8501 to 9493 are 992 ms,
    // 60.48, so 60.5. The 9000 of the 59-frame row is not used, and the clock may go back to 7001
    // after it.
    const struct { const char* what; CqglRendCtrl* p; int64_t nAt; int nFrames; float fFps; int nCounter; } cases[] = {
        {"one second", pA, 6000, 60, 60.0f, 0},
        {"59 frames: no update yet", pA, 9000, 59, 60.0f, 59},
        {"1001 ms rounds to one decimal", pA, 7001, 1, 59.9f, 0},
        {"other controller, from A's stamp", pB, 7501, 60, 120.0f, 0},
        {"A's next, from B's stamp", pA, 8501, 60, 60.0f, 0},
        {"992 ms rounds up to 60.5", pA, 9493, 60, 60.5f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Run(c.p, c.nAt, c.nFrames);
        EXPECT_FLOAT_EQ(c.p->m_fFps, c.fFps);
        // The counter returns to 0 with each update and otherwise holds the frames since the last
        // one, 59 in the second row.
        EXPECT_EQ(c.p->m_nFrameCounter, c.nCounter);
    }
    qglDeleteRender(pA);
    qglDeleteRender(pB);
}

TEST_F(QglRendCtrlTest, RenderTargetPaintsAndAFailedBufferKeepsNoSlot)
{
    CStarted c;
    ASSERT_TRUE(c.gl.IsValid());
    // Eight by four pixels of four bytes each, 128 bytes in all.
    std::vector<uint8_t> pixels(8 * 4 * 4, 0x80);
    QGL_RENDER_TARGET* pTarget = c.p->CreateRenderTarget(8, 4, 1.5f, 4, 2.0f, 3.0f, 0.25f, 0.5f, 1, pixels.data());
    ASSERT_NE(pTarget, nullptr);
    EXPECT_EQ(c.p->m_targets[0], pTarget);
    EXPECT_EQ(KwGLGetCurrentContext(), pTarget->pPBuffer->m_hRC);    // the buffer stays current
    EXPECT_EQ(pTarget->pPBuffer->m_nSamples, 4);
    EXPECT_EQ(pTarget->fScaleY, 3.0f);
    EXPECT_NE(pTarget->nTexture, 0u);
    // The controller's default state on the buffer, then the textured
    // target's viewport.
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 8);
    EXPECT_EQ(viewport[3], 4);
    // With buffer creation failing, the call gives nullptr and the next free slot, 1, stays empty,
    // so no half-made target is left for the release to find.
    QglFailPbufferCreationForTest(1);
    EXPECT_EQ(c.p->CreateRenderTarget(8, 4, 1, 4, 1, 1, 0, 0, 0, nullptr), nullptr);
    QglFailPbufferCreationForTest(0);
    EXPECT_EQ(c.p->m_targets[1], nullptr);
    EXPECT_EQ(c.p->DeleteRenderTarget(pTarget), 0);
    EXPECT_EQ(c.p->m_targets[0], nullptr);
    // The first deletion emptied the slot, so the same pointer is no longer known and is refused.
    EXPECT_EQ(c.p->DeleteRenderTarget(pTarget), -1);
    // Deleting the target makes the controller's own context current again, in place of the
    // buffer's.
    EXPECT_EQ(KwGLGetCurrentContext(), c.p->m_hRC);
}

TEST_F(QglRendCtrlTest, ExtraWindowsAndTheirChannelAssignments)
{
    CStarted c;
    ASSERT_TRUE(c.gl.IsValid());
    const std::u16string strName = lm3dtest::RunName(u"QglRenderWindow");
    HWND hWnd = KwCreateMessageTarget(strName.c_str(), u"", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    ASSERT_NE(hWnd, nullptr);
    KwGLSetPresenter(hWnd, 12, 10, nullptr);
    m_debugger.clear();
    QGL_RENDER_WINDOW* pWindow = c.p->CreateRenderWindow(hWnd, 12, 10, 7, 9);
    ASSERT_NE(pWindow, nullptr);
    EXPECT_EQ(m_debugger, "wglChoosePixelFormatARB() -- OK\nSetPixelFormat() -- OK\n");
    EXPECT_EQ(pWindow->nValueA, 7);
    EXPECT_EQ(pWindow->nValueB, 9);
    ASSERT_NE(pWindow->hRC, nullptr);
    EXPECT_EQ(KwGLGetCurrentContext(), pWindow->hRC);             // the new context stays current
    // Channels 1 to 15 are accepted and stored one lower: 15 goes to slot 14 and 1 to slot 0. 0
    // and 16 are refused, so the array's last slot, 15, stays empty.
    const struct { int n; int result; int slot; } assigns[] = {{0, -1, -1}, {16, -1, -1}, {15, 0, 14}, {1, 0, 0}};
    for (const auto& a : assigns) {
        SCOPED_TRACE(a.n);
        EXPECT_EQ(c.p->AssignChannelWindow(a.n, pWindow), a.result);
        if (a.slot >= 0) {
            EXPECT_EQ(c.p->m_channelWindows[a.slot], pWindow);
        }
    }
    EXPECT_EQ(c.p->m_channelWindows[15], nullptr);
    // A second window stays with the controller until its release.
    QGL_RENDER_WINDOW* pKept = c.p->CreateRenderWindowSimple(hWnd, 12, 10);
    ASSERT_NE(pKept, nullptr);
    EXPECT_EQ(pKept->nValueA, 0);
    // Takes slot 0 over from pWindow, which still holds slot 14. Deleting pWindow must then clear
    // slot 14 and leave slot 0 alone, as the checks below require.
    c.p->AssignFirstChannelWindow(pKept);
    EXPECT_EQ(c.p->DeleteRenderWindow(pWindow), 0);
    EXPECT_EQ(c.p->m_channelWindows[14], nullptr);
    EXPECT_EQ(c.p->m_channelWindows[0], pKept);
    EXPECT_EQ(c.p->DeleteRenderWindow(pWindow), -1);
    // The deleted window's context was the one last made current, so the controller has to return
    // to its own.
    EXPECT_EQ(KwGLGetCurrentContext(), c.p->m_hRC);
    // A failed allocation must come back as nullptr. The switch is turned off again at once, so
    // that later allocations succeed.
    QglFailRenderAllocationForTest(1);
    EXPECT_EQ(c.p->CreateRenderWindowSimple(hWnd, 12, 10), nullptr);
    QglFailRenderAllocationForTest(0);
    KwGLSetPresenter(hWnd, 12, 10, nullptr);
    DestroyWindow(hWnd);
}
