// The board output: the init command, the board failures with their box,
// the two fields of a board frame, and the board loop's buses and depths
// handing frames to a front handed in.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "board/front/KwVac.h"
#include "outside/vboard/VirtualMachine.h"
#include "platform/MessageBox.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/Lumora3DRender/BoardCalls.h"
#include "scene3d/Lumora3DRender/BoardOutput.h"
#include "scene3d/Lumora3DRender/Lumora3DRenderExports.h"
#include "scene3d/Lumora3DRender/RenderModule.h"
#include "scene3d/Lumora3DRender/Vyr3DRender.h"

#include <GL/gl.h>

#include "platform/gl/KwGLTestContext.h"
#include "platform/tests/TestThreadSettleClock.h"
#include "scene3d/tests/RenBoardCallsForTest.h"

namespace {

struct BOARD_FRAME {
    int nChannel = 0;
    int w = 0, h = 0;
    std::vector<uint8_t> pixels;
};

class CBoardObserver {
public:
    CBoardObserver()
    {
        XMIO2_Output::SetFrameObserverForTest([this](int nChannel, const uint8_t* p, int w, int h) {
            BOARD_FRAME f;
            f.nChannel = nChannel;
            f.w = w;
            f.h = h;
            f.pixels.assign(p, p + size_t(w) * h * 4);
            std::lock_guard lock(m_cs);
            m_frames.push_back(std::move(f));
            m_cv.notify_all();
        });
    }
    ~CBoardObserver() { XMIO2_Output::SetFrameObserverForTest(nullptr); }
    std::vector<BOARD_FRAME> Frames()
    {
        std::lock_guard lock(m_cs);
        return m_frames;
    }
    bool WaitFor(size_t n)
    {
        std::unique_lock lock(m_cs);
        return m_cv.wait_for(lock, std::chrono::seconds(60), [&] { return m_frames.size() >= n; });
    }

private:
    std::mutex m_cs;
    std::condition_variable m_cv;
    std::vector<BOARD_FRAME> m_frames;
};

class CBoxHost : public IKwMessageBoxHost {
public:
    int Show(const CString& strText, const CString& strCaption, UINT) override
    {
        boxes.emplace_back(strText.GetString(), strCaption.GetString());
        return IDOK;
    }
    std::vector<std::pair<std::u16string, std::u16string>> boxes;
};

// A clean module and no front before and after each test.
class CBoardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CTestThreadSettleClock::Get().Install();
        XMIO2_Output::ResetForTest();
        RenBoardFront() = nullptr;
        RenSetBoardCalls(RenBoardCallsForTest());
    }
    void TearDown() override
    {
        XMIO2_Output::ResetForTest();
        RenBoardFront() = nullptr;
        RenSetBoardCalls(nullptr);
        KwGLSetPresenter(reinterpret_cast<HWND>(0x5401), 1, 1, {});
        CTestThreadSettleClock::Get().Uninstall();
    }
    CVyr3DRender* MakeBoardRenderer(const char* pszCommand, int nFlags)
    {
        KwGLSetPresenter(reinterpret_cast<HWND>(0x5401), 64, 64, {});
        RenderCreateInfo info {};
        info.hMainWnd = reinterpret_cast<HWND>(0x5401);
        auto* p = static_cast<CVyr3DRender*>(CreateLumora3DRender(&info));
        p->SetMioInitCommand(pszCommand);
        p->InstanceMIO2Render(nFlags);
        return p;
    }
};

// The renderer closes its board output on its render thread, whose
// settle waits (seconds after a front's delete) go as the test's own do.
void Release(CVyr3DRender* p)
{
    const CTestThreadSettleClock::CSkipEverywhere skip;
    ReleaseLumora3DRender(p);
}

std::array<int, 4> Pixel(const BOARD_FRAME& f, int x, int y)
{
    const size_t i = (size_t(y) * f.w + x) * 4;
    return {f.pixels[i], f.pixels[i + 1], f.pixels[i + 2], f.pixels[i + 3]};
}

} // namespace

TEST(BoardCommand, TheEightWordsAsOneTable)
{
    struct {
        const char* pszCommand;
        int nStandardBefore;
        int w, h, nStandard, nSamples;
        bool bNicest, bCvk;
        int nStereo;
        bool bNext;
    } cases[] = {
        {nullptr, 0, 1920, 1080, 0, 4, false, true, 2, false},
        {"1280 720 MAIN ---- ---- 3 4 S3D0", 0, 1280, 720, 1, 0, false, false, 0, false},
        {"1920 1080 mAiN cvk fsaa8s 3 4 s3d1", 1, 1920, 1080, 0, 8, true, true, 1, false},
        {"720 243 MAIN CVK fsaa2 3 4 S3D3", 0, 1440, 486, 2, 2, false, true, 3, false},
        {"1920 540 MAIN CVK fsaa2q 3 4 S3D3", 2, 3840, 1080, 0, 2, true, true, 3, false},
        {"1280 720 MAIN CVK fsaa16 3 4 S3D3", 0, 2560, 720, 1, 16, false, true, 3, false},
        // Words only at their exact length; another height keeps the standard.
        {"1920 1000 MAIN CVKX fsaa44 3 4 S3D33", 1, 1280, 720, 1, 0, false, false, 0, false},
        {"1920 1080 next CVK fsaa4 3 4 S3D0", 0, 1920, 1080, 0, 4, false, true, 0, true},
    };
    for (const auto& c : cases) {
        const MIO2_INIT_COMMAND m = ParseMioInitCommand(c.pszCommand, c.nStandardBefore);
        const std::string s = c.pszCommand ? c.pszCommand : "(default)";
        EXPECT_EQ(m.nWidth, c.w) << s;
        EXPECT_EQ(m.nHeight, c.h) << s;
        EXPECT_EQ(m.nStandard, c.nStandard) << s;
        EXPECT_EQ(m.nSamples, c.nSamples) << s;
        EXPECT_EQ(m.bNicest, c.bNicest) << s;
        EXPECT_EQ(m.bCvk, c.bCvk) << s;
        EXPECT_EQ(m.nStereo, c.nStereo) << s;
        EXPECT_EQ(m.bNextWord, c.bNext) << s;
    }
    EXPECT_EQ(ParseMioInitCommand("1920 1080 MAIN CVK fsaa8s 3 4 S3D0", 0).nFsaa, 9);
    EXPECT_EQ(ParseMioInitCommand("1920 1080 MAIN CVK fsaa2s 3 4 S3D0", 0).nFsaa, 3);
}

TEST_F(CBoardTest, NoCardShowsTheInitialiseErrorBoxAndTheLoopSendsNothing)
{
    setenv("KW_VBOARD", "none", 1);
    VbLoadMachine("");
    unsetenv("KW_VBOARD");
    CBoxHost host;
    KwSetMessageBoxHost(&host);
    CBoardObserver seen;
    CVyr3DRender* p = MakeBoardRenderer(nullptr, 1);
    ASSERT_EQ(p->Init(), 1);
    EXPECT_FALSE(XMIO2_Output::IsInitialised());
    p->PlayMIO2(0);
    // The loop keeps running: it answers a capture.
    std::vector<uint32_t> picture(4 * 4);
    EXPECT_EQ(p->DoCapture(picture.data(), 4, 4, -1, 0, 0), 1);
    Release(p);
    KwSetMessageBoxHost(nullptr);
    VbLoadMachine("");
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].first, u"ERROR Mio Initialize");
    EXPECT_EQ(host.boxes[0].second, u"x.mio2 video out");
    EXPECT_TRUE(seen.Frames().empty());
    EXPECT_EQ(RenBoardFront().load(), nullptr);
}

TEST_F(CBoardTest, TwoPicturesMakeOneFrameWithTheEarlierOnEvenRows)
{
    CKwGLTestContext gl(8, 8);
    ASSERT_TRUE(gl.IsValid());
    LoadGlExtensions();
    CKwVac front;                       // no board: every call fails quietly
    RenBoardFront() = &front;
    CBoardObserver seen;
    ASSERT_EQ(XMIO2_Output::Initialize("1280 720 MAIN ---- ---- 3 4 S3D0", 1), 0);
    XMIO2_Output::SetStarted(true);
    XMIO2_Output::SetActive(true, false);
    for (int k = 0; k < 2; ++k) {
        XMIO2_Output::BindNext();
        glViewport(0, 0, 1280, 720);
        glClearColor(k == 0 ? 1.0f : 0.0f, k == 0 ? 0.0f : 1.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        XMIO2_Output::BeginComposition();
        XMIO2_Output::AfterMain();
        EXPECT_EQ(seen.Frames().size(), size_t(k));
    }
    const std::vector<BOARD_FRAME> frames = seen.Frames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].nChannel, 0);
    ASSERT_EQ(frames[0].w, 1280);
    for (int y : {0, 2, 358, 718}) EXPECT_EQ(Pixel(frames[0], 640, y), (std::array<int, 4> {0, 0, 255, 255})) << y;
    for (int y : {1, 3, 359, 719}) EXPECT_EQ(Pixel(frames[0], 640, y), (std::array<int, 4> {0, 255, 0, 255})) << y;
    XMIO2_Output::Delete();
    // The front handed in is not the module's to delete; the pointer is let go.
    EXPECT_EQ(RenBoardFront().load(), nullptr);
}

TEST_F(CBoardTest, AChannelOnNextOnlyIsHandedByTheNextSendAndDepthOneLiesUnderDepthZero)
{
    CKwVac front;
    CBoardObserver seen;
    CVyr3DRender* p = MakeBoardRenderer("1920 1080 MAIN ---- ---- 3 4 S3D0", 3);
    p->SetCKwMio(&front);
    ASSERT_EQ(p->ConnectChannel(1, 0, 0), 1);
    ASSERT_EQ(p->Init(), 1);
    p->PlayMIO2(0);
    ASSERT_TRUE(seen.WaitFor(2));
    // Bus 1 only: the NEXT buffer leaves, MAIN is never read back.
    for (const BOARD_FRAME& f : seen.Frames()) EXPECT_EQ(f.nChannel, 1);
    Release(p);

    XMIO2_Output::ResetForTest();
    CBoardObserver seenMain;
    p = MakeBoardRenderer("1920 1080 MAIN ---- ---- 3 4 S3D0", 1);
    p->SetCKwMio(&front);
    ASSERT_EQ(p->MakeTargetChannel(1), 1);
    ASSERT_EQ(p->SetChannelOutput(1, 1), 1);
    ASSERT_EQ(p->ConnectChannel(0, 0, 0), 1);
    ASSERT_EQ(p->ConnectChannel(0, 1, 1), 1);
    ASSERT_EQ(p->Init(), 1);
    p->PlayMIO2(0);
    std::vector<uint32_t> green(64 * 36, 0x8000FF00u), red(64 * 36, 0xFFFF0000u);
    ASSERT_EQ(p->ChangeCurrentTargetChannel(0), 1);
    ASSERT_EQ(p->SetBGTexture(green.data(), 64, 36, 32), 1);
    ASSERT_EQ(p->ChangeCurrentTargetChannel(1), 1);
    ASSERT_EQ(p->SetBGTexture(red.data(), 64, 36, 32), 1);
    const size_t nAfter = seenMain.Frames().size();
    ASSERT_TRUE(seenMain.WaitFor(nAfter + 3));
    const BOARD_FRAME f = seenMain.Frames().back();
    EXPECT_EQ(f.nChannel, 0);
    // Green at half over opaque red.
    const auto px = Pixel(f, 960, 540);
    EXPECT_NEAR(px[1], 128, 3);
    EXPECT_NEAR(px[2], 127, 3);
    EXPECT_EQ(px[0], 0);
    Release(p);
}

TEST_F(CBoardTest, AHiddenChannelIsSteppedButLeavesNoPicture)
{
    CKwVac front;
    CBoardObserver seen;
    CVyr3DRender* p = MakeBoardRenderer("1920 1080 MAIN ---- ---- 3 4 S3D0", 1);
    p->SetCKwMio(&front);
    ASSERT_EQ(p->Init(), 1);
    p->PlayMIO2(0);
    std::vector<uint32_t> red(64 * 36, 0xFFFF0000u);
    ASSERT_EQ(p->SetBGTexture(red.data(), 64, 36, 32), 1);
    ASSERT_EQ(p->SetChannelVisible(0, 0), 1);
    p->SetMode_RequestStep(1);
    // The step is taken although the channel is hidden.
    EXPECT_EQ(p->DoRequestStep(1, 10000), 0);
    const size_t n = seen.Frames().size();
    ASSERT_TRUE(seen.WaitFor(n + 2));
    // Its opaque red underlay is not on the board.
    EXPECT_EQ(Pixel(seen.Frames().back(), 960, 540), (std::array<int, 4> {0, 0, 0, 0}));
    Release(p);
}
