// A board line of the virtual board fed by the render library 2's
// hardware output: the line control is the output's frame control, and a
// 1080i line of format 0 receives the rendered frames, with their key, in
// its on-air channel's 3D queue.

#include "system/output/VacLineCtrl.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "board/core/Kw3DPBuf.h"
#include "board/core/KwMio.h"
#include "board/core/MioBase.h"
#include "board/core/MioSession.h"
#include "board/core/MioThread.h"
#include "board/front/KwVac.h"
#include "board/tests/BoardLogFixture.h"
#include "board/tests/PrivateRoot.h"
#include "scene3d/Lumora3DRender2/Lumora3DRender2_Main.h"
#include "scene3d/Lumora3DRender2/Vyr3DR2_OutputCtrl.h"
#include "scene3d/Lumora3DRender2/Vyr3DR2_RenderCtrl.h"
#include "scene3d/Lumora3DRender2/Vyr3DR2_SceneCtrl_Entry.h"
#include "system/output/PlumoVac.h"

using ovrin::plumo::CPlumoVac;
using ovrin::plumo::CVacLineCtrl;

namespace {

// A scene control that paints the whole picture in one half-transparent
// colour whose red tells the renderer frame: 8 x the frame counter once
// un-premultiplied.
class CFrameColourScene : public CVyr3DR2_SceneCtrl_Entry {
public:
    using CVyr3DR2_SceneCtrl_Entry::CVyr3DR2_SceneCtrl_Entry;
    void UpdateFrame() override {}
    void DrawScene(float, float, float, float, float) override
    {
        const uint64_t f = m_pOwner->GetFrameCount();
        // Premultiplied, as scenes draw: the line's output un-premultiplies.
        glClearColor(float(f * 8 % 256) / 255.0f * 0.5f, 0.2f, 0.3f, 0.5f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    void DrawCapture(float, float, float, float, float) override {}
    unsigned int GetFrameTexture() override { return m_nTexture; }
    int RunMakeRemoveMesh(KwGLSurface*, int nWidth, int nHeight) override
    {
        if (!m_nTexture) {
            GLuint n = 0;
            glGenTextures(1, &n);
            glBindTexture(GL_TEXTURE_2D, n);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, nWidth, nHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
            glBindTexture(GL_TEXTURE_2D, 0);
            glFinish();
            m_nTexture = n;
        }
        return 1;
    }

private:
    std::atomic<GLuint> m_nTexture {0};
};

// Eight words of each row of a queued frame.
std::vector<uint32_t> FrameWords(IMvSurface* p, uint32_t* pnRows)
{
    std::vector<uint32_t> words;
    SMvLockSurfaceDescription lock {};
    lock.size = sizeof lock;
    *pnRows = 0;
    if (!p || FAILED(p->Lock(&lock))) return words;
    *pnRows = lock.ulRowCount;
    for (uint32_t y = 0; y < lock.ulRowCount; ++y) {
        const auto* pRow = static_cast<const uint8_t*>(lock.pBuffer) + size_t(y) * lock.ulRowPitchInBytes;
        for (uint32_t x = 0; x < 1920; x += 240) {
            uint32_t v = 0;
            std::memcpy(&v, pRow + size_t(x) * 4, 4);
            words.push_back(v);
        }
    }
    p->Unlock();
    return words;
}

class VacLineRender2 : public CBoardLogTest {
protected:
    void SetUp() override
    {
        CBoardLogTest::SetUp();
        m_root.Open();
        UseMachineFile("[Machine]\nCardCount=1\n[Card0]\nGenlock=unlocked\n");
        ASSERT_TRUE(m_layer.CreateVac());
        g_pfnKwVacNewMio = [] { return s_pMio = new CKwMio; };
        const bool bReady = Front().Initialize(eKwGraphicBoardXmio, 0);
        g_pfnKwVacNewMio = m_pfnNewMio;
        ASSERT_TRUE(bReady);
        // The board set up for 3D output as the output interface does it:
        // the frame queue, one frame of 1920 x 1080 per image.
        Front().Set3DPBufMode(true);
        Front().Set3DPBufFrameMode(true);
        ASSERT_TRUE(Front().Setup(1, 0, u"KW"));
        Front().SetBufferMax(0, 16);
        Front().SetRenderSize(0, 1920, 1080);
        Front().SetRenderMode(0, 1);
        m_line.m_pVac = &m_layer;
        m_line.m_nOaChannel = 0;
        m_line.m_nOutputWidth = m_line.m_nOutputImageWidth = 1920;
        m_line.m_nOutputHeight = m_line.m_nOutputImageHeight = 1080;
        m_line.m_nOutputFieldOrder = 2;
        m_line.m_nOutputDevice = 0;
        m_line.m_nBufferMax = 4;
        m_line.m_bLayerUse[0] = true;
        m_line.SetLog(3, false);
        m_layer.SetLog(3, false);
    }
    void TearDown() override
    {
        for (int n = 0; n < 600 && !VbPoolsWithBuffersOut().empty(); ++n) Clock()->StepUnits(1);
        Front().Relese();
        m_layer.DestroyVac();
        m_root.Close();
        CBoardLogTest::TearDown();
    }
    CKwVac& Front() { return *m_layer.GetVac(); }

    static inline CKwMio* s_pMio = nullptr;
    KwVacNewMioFn m_pfnNewMio = g_pfnKwVacNewMio;
    CPrivateRoot m_root;
    CPlumoVac m_layer;
    CVacLineCtrl m_line;
};

TEST_F(VacLineRender2, AnInterlacedLineReceivesTheRenderedFramesWithTheirKey)
{
    ASSERT_NE(s_pMio, nullptr);
    CMioSession* pSession = s_pMio->m_pBoards[0]->GetSession(0);
    ASSERT_NE(pSession, nullptr);
    CKw3DPBuf2* pQueue = pSession->GetMioThread()->Get3DPBuf2();
    ASSERT_NE(pQueue, nullptr);

    R2_ENTRY_MAKERS makers;
    makers.scene = [](CRenderMain_Interface* pOwner, int n) { return new CFrameColourScene(pOwner, n); };
    Ren2SetEntryMakersForTest(makers);
    RENDER2_INFO info {};
    info.width = 1920;
    info.height = 1080;
    info.texLoadThreadNum = 1;
    info.texLoadStandbyThreadNum = 1;
    info.texLoadBufferSize = int64_t(16) << 20;
    auto* pRender2 = dynamic_cast<CLumora3DRender2_Main*>(CreateLumora3DRender2(&info));
    ASSERT_NE(pRender2, nullptr);
    CVyr3DR2_SceneCtrl* pScene = pRender2->CreateSceneCtrl();
    CVyr3DR2_RenderCtrl* pRender = pRender2->CreateRenderCtrl();
    CVyr3DR2_HWCtrl* pHW = pRender2->CreateHWCtrl();
    Ren2SetEntryMakersForTest(R2_ENTRY_MAKERS {});
    ASSERT_TRUE(pScene && pRender && pHW);
    // As the output manager sets a line up.
    pHW->SetVyrFrameCtrl(&m_line);
    pHW->SetCvk(1);
    pRender->AttachScene(pScene, 0);
    ASSERT_EQ(pHW->AttachRender(pRender, 0), 1);

    // The renderer's threads wait in real time.
    KwSetClock(nullptr);
    pRender2->InitOpenGL(nullptr);
    pRender2->Reqest_MakeMesh();
    pRender->Init();
    pHW->Init();
    const uint32_t nQueued0 = pQueue->GetCounter();
    for (int n = 0; n < 2000 && pQueue->GetCounter() < nQueued0 + 4; ++n) pRender2->GetFrameEvent()->Wait(5);
    pHW->EnableDraw(0);
    const uint64_t nFrames = pRender2->GetFrameCount();
    pHW->Release();
    // The render control goes without its Release, which frees its
    // textures on the make thread outside the render loop's locks.
    pRender2->DestroyOpenGL();
    KwSetClock(&m_clock);
    ASSERT_GE(pQueue->GetCounter(), nQueued0 + 4) << "after " << nFrames << " renderer frames";

    // Each output frame is one queued frame, top line first: every sampled
    // pixel carries the drawn colour with its key (alpha 0.5), and the red
    // of its lines tells the renderer frame of their field: the even lines
    // the older of two frames in turn (field order 2), the odd ones the
    // newer.
    for (int nFrame = 0; nFrame < 2; ++nFrame) {
        SCOPED_TRACE(nFrame);
        IMvSurface* p = nullptr;
        ASSERT_EQ(pQueue->GetImageBuffer(&p), 0);
        uint32_t nRows = 0;
        const std::vector<uint32_t> words = FrameWords(p, &nRows);
        p->SignalReadCompletion();
        p->Release();
        ASSERT_EQ(nRows, 1080u);
        ASSERT_EQ(words.size(), size_t(1080 * 8));
        const auto red = [](uint32_t v) { return int(v >> 16 & 0xFF); };
        const int nEven = red(words[0]), nOdd = red(words[8]);
        EXPECT_NEAR(nOdd - nEven, 8, 2) << "even lines " << nEven << ", odd lines " << nOdd;
        int nWrong = 0;
        for (size_t i = 0; i < words.size(); ++i) {
            const uint32_t v = words[i];
            const int b = int(v & 0xFF), g = int(v >> 8 & 0xFF), a = int(v >> 24);
            const int r = red(v), want = (i / 8) % 2 ? nOdd : nEven;
            nWrong += std::abs(a - 128) > 1 || std::abs(g - 102) > 2 || std::abs(b - 153) > 2 || std::abs(r - want) > 1;
        }
        EXPECT_EQ(nWrong, 0) << std::hex << words[0] << " " << words[8];
    }
    pRender2->ReleaseOutputCtrl(pHW);
    ReleaseLumora3DRender2(pRender2);
}

} // namespace
