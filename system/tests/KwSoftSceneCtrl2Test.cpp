// The caption output object over the software scene and render controls
// of the render library 2's outputs: a stood-by still caption's wipe in
// is built and played through them frame by frame, its change ends on
// the frame the library's countdown gives, and a 3D caption is marked
// for the library. And a long roll stepping in real time on the renderer's
// own thread keeps its time from the take, however long it stood by.

#include "system/output/soft/KwSoftSceneCtrl2.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "system/output/OutputCapto.h"
#include "system/output/Plumo3DMain.h"
#include "system/output/Plumo3DRenderCtrl.h"
#include "system/output/Plumo3DSceneCtrl.h"
#include "platform/VirtualClock.h"
#include "system/output/soft/KwSoftRender2.h"
#include "system/output/soft/KwSoftRenderCtrl2.h"
#include "system/output/soft/KwSoftSceneChange.h"
#include "system/tests/FakeLumora3DRender2.h"
#include "system/tests/StoreTreeSupport.h"

using namespace ovrin::plumo;

namespace {

constexpr int kWidth = 96, kHeight = 54;
constexpr DWORD kRed = 0xFFFF0000, kBlue = 0xFF0000FF;

class SoftSceneCtrl2 : public CStoreTreeTest {
protected:
    void SetUp() override
    {
        CStoreTreeTest::SetUp();
        WritePicture(Path(u"A001-HD.tga"), kWidth, kHeight, kRed, kBlue);
        m_capto->m_nOutputWidth = kWidth;
        m_capto->m_nOutputHeight = kHeight;
        m_capto->m_pMain = &m_main;
        m_capto->m_pRenderCtrl = &m_renderCtrl;
        m_capto->m_pSceneCtrl = &m_sceneCtrl;
        m_capto->m_pCommon = m_sceneCtrl.GetCommonClass();
        m_capto->SetLog(0, false);
    }
    void TearDown() override
    {
        m_capto.reset();
        CStoreTreeTest::TearDown();
    }
    std::u16string Path(const std::u16string& name) const { return m_strFolder + name; }
    // One frame as a renderer draws it.
    std::vector<uint32_t> Frame()
    {
        std::vector<uint32_t> frame(size_t(kWidth) * kHeight);
        m_soft.StepFrame();
        m_render.DrawFrame(frame.data());
        m_soft.FrameDrawn();
        return frame;
    }

    const std::u16string m_strFolder = u"C:\\store\\a\\001\\";
    render2test::CFakeRender2 m_renderer;
    CPlumo3D_Main m_main {&m_renderer};
    CKwSoftRenderCtrl2 m_render {kWidth, kHeight};
    CKwSoftSceneCtrl2 m_soft;
    CPlumo3D_RenderCtrl m_renderCtrl {&m_render};
    CPlumo3D_SceneCtrl m_sceneCtrl {&m_soft};
    std::unique_ptr<COutputCapto> m_capto = std::make_unique<COutputCapto>();
};

TEST_F(SoftSceneCtrl2, AStoodByWipeInPlaysFrameByFrameAndEndsWhenTheLibrarysCountdownDoes)
{
    constexpr int kFrames = 8;
    VYR_EVENT_INFO event = Event("A001.tga", 2);
    event.InEffect.Type = 5;   // wipe
    event.InEffect.Pattern = 1;
    event.InEffect.Speed = kFrames;
    ASSERT_EQ(m_capto->Load(&event, Path(u"A001.tga").c_str()), SUCCESS);
    EXPECT_FALSE(m_soft.TakeNeedsLibrary());
    m_capto->Play(true, nullptr);
    EXPECT_FALSE(m_render.TakeNeedsLibrary());

    int nOrder, nInType, nInDir, nInDelay, nInFrames, nOutType, nOutDir, nOutDelay, nOutFrames;
    ASSERT_TRUE(COutputCapto::ConvertInEffectInfo(&event.InEffect, nOrder, nInType, nInDir, nInDelay, nInFrames,
                                                  nOutType, nOutDir, nOutDelay, nOutFrames, false));
    // The caption as its scene shows it: red left, blue right.
    std::vector<uint32_t> caption(size_t(kWidth) * kHeight);
    ASSERT_EQ(m_soft.DoCapture(reinterpret_cast<uint8_t*>(caption.data()), kWidth, kHeight, -1, 1), 1);
    EXPECT_EQ(caption[size_t(kHeight / 2) * kWidth + 2], kRed);
    EXPECT_EQ(caption[size_t(kHeight / 2) * kWidth + kWidth - 3], kBlue);

    for (int n = 0; n <= kFrames; ++n) {
        EXPECT_FALSE(m_capto->IsChange()) << n;
        std::vector<uint32_t> want(caption.size(), 0u);
        KwSoftDrawSceneChange(caption.data(), want.data(), kWidth, kHeight, nInType, nInDir,
                              KwSoftSceneChangeProgress(kFrames - n, kFrames));
        EXPECT_EQ(Frame(), want) << "frame " << n;
        // The change ends once its countdown has run out.
        if (n == kFrames - 1) { EXPECT_TRUE(m_capto->IsChange()); }
        if (n >= kFrames - 1) break;
    }
    EXPECT_TRUE(m_capto->IsChange());
    m_capto->StopChange(nullptr);
    EXPECT_EQ(Frame(), caption);
    // Held after its effect with nothing left that moves, the caption is
    // marked still, as on the library.
    EXPECT_FALSE(m_soft.IsStill());
    EXPECT_EQ(m_capto->Step(), COutputCapto::PlayStatus::Wait);
    EXPECT_TRUE(m_soft.IsStill());
}

TEST_F(SoftSceneCtrl2, A3DCaptionIsMarkedForTheLibrary)
{
    WritePicture(Path(u"B001-HD.tga"), kWidth, kHeight, kRed, kBlue);
    WriteFile(Local(Path(u"B001.lm3d")), std::string(64, '\0'));
    VYR_EVENT_INFO event = Event("B001.lm3d", 2);
    m_capto->Load(&event, Path(u"B001.lm3d").c_str());
    EXPECT_TRUE(m_soft.TakeNeedsLibrary());
    EXPECT_FALSE(m_soft.TakeNeedsLibrary());
}

} // namespace

// A long roll of two pages stood by as the caption output stands it by
// (paused, shown, held still), left at rest for a while and then taken,
// stepping in real time ("skip when late") on the software renderer's
// thread: it ends its 480 steps of 4 (one page of 1920) 480 frames after
// the take, at 59.94 frames a second, whatever the rest before.
TEST(SoftRender2Roll, ALongRollSteppingInRealTimeEndsItsTimeAfterTheTake)
{
    constexpr int w = 96, h = 54;
    for (const DWORD nRest : {0u, 4700u, 30000u}) {
        SCOPED_TRACE(nRest);
        CKwVirtualClock clock;
        KwSetClock(&clock);
        {
            RENDER2_INFO info{};
            info.width = w, info.height = h;
            CKwSoftRender2 renderer(info);
            auto* p = dynamic_cast<CKwSoftSceneCtrl2*>(renderer.CreateSceneCtrl());
            auto* pRender = renderer.CreateRenderCtrl();
            ASSERT_NE(p, nullptr);
            ASSERT_NE(pRender, nullptr);
            pRender->AttachScene(p, 0);
            CLumora3DCommon& s = *p->GetCommonClass();
            s.MakeNewScene();
            const int nId = s.AddObject(s.GetLayer(0), u"Object_Plain_2DEffect", u"roll");
            std::vector<uint32_t> pages(size_t(2) * w * h);
            std::fill(pages.begin(), pages.begin() + w * h, 0xFFFF0000u);
            std::fill(pages.begin() + w * h, pages.end(), 0xFF00FF00u);
            VYR3D_TEXTURE_HEADER header{};
            header.nBits = 32, header.nCount = 2, header.nWidth = w, header.nHeight = h, header.nLoopCount = 1;
            ASSERT_EQ(s.SetTexture(nId, &header, pages.data(), MemReleaseMode_Copy), 1);
            s.Set2DEffectInfo(nId, VYR3D_2DEffect_Type(256), VYR3D_2DEffect_Direction(1), VYR3D_2DEffect_Take(0));
            s.Set2DEffectSpeed(nId, 4.0f, VYR3D_2DEffect_Take(0));
            p->SetFixedSpeed(1);
            p->Pause3DMotion(-1);
            p->SwapCurrentScene(0);
            p->Disp(1);
            p->SetStillPicture(1);
            renderer.InitOpenGL(nullptr);
            ASSERT_TRUE(clock.RunFor(nRest + 100)) << clock.GetStallReport();
            EXPECT_FALSE(p->CheckStillEnd3DMotion(-1)) << "ended before the take";
            const uint64_t nTake = clock.Now();
            p->Play3DMotion(-1);
            ASSERT_TRUE(clock.RunUntil([&] { return p->CheckStillEnd3DMotion(-1) != 0; }, 20000))
                << clock.GetStallReport();
            const uint64_t nTaken = clock.Now() - nTake;
            EXPECT_GE(nTaken, CKwSoftRender2::FrameDue(479));
            EXPECT_LE(nTaken, CKwSoftRender2::FrameDue(481));
            renderer.ReleaseRenderCtrl(pRender);
            renderer.ReleaseSceneCtrl(p);
            renderer.DestroyOpenGL();
        }
        KwSetClock(nullptr);
    }
}
