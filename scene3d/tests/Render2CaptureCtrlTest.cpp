// The capture entry end to end on Mesa: a scene file loaded by a scene
// control, composed by a render control and captured into a caller's
// buffer through the running render loop, against the scene control's
// own capture; cropping, an empty composition, the ignored draw switch,
// the wait while other outputs keep the loop busy, the inner lock around
// the request, and the scene control's keyed capture.

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/gl/KwGLTestContext.h"
#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"
#include "scene3d/Lumora3DRender2/Render2Module.h"
#include "scene3d/Lumora3DRender2/Vyr3DR2_OutputKinds.h"
#include "scene3d/Lumora3DRender2/VyrFrameCtrl.h"
#include "platform/CodePage.h"
#include "scene3d/tests/Lm3dModelFixtures.h"
#include "scene3d/tests/Lm3dTestSupport.h"
#include "scene3d/tests/R2SceneCtrlSupport.h"
#include "scene3d/tests/Render2CtrlFakes.h"

namespace {

// A renderer of the given size with its threads running.
struct CSizedRenderer {
    CSizedRenderer(int w, int h, int nAntiAliasing = 0) : info(r2scene::Info())
    {
        info.width = w;
        info.height = h;
        info.antiAliasing = nAntiAliasing;
        p = dynamic_cast<CLumora3DRender2_Main*>(CreateLumora3DRender2(&info));
        if (p) p->InitOpenGL(nullptr);
    }
    ~CSizedRenderer()
    {
        if (p) p->DestroyOpenGL();
        ReleaseLumora3DRender2(p);
    }
    bool Frame() { return r2scene::TwoMoreFrames(p); }
    RENDER2_INFO info;
    CLumora3DRender2_Main* p = nullptr;
};

// One running renderer per size and sampling, for the cases of a test:
// its start (the movie players' textures made, the shaders compiled) is
// most of a short case's time. Each case brings its own scene, render and
// output controls, whose textures and passes are what the cases compare.
class CSharedRenderers {
public:
    CSizedRenderer& For(int w, int h, int nAntiAliasing)
    {
        for (const auto& p : m_renderers)
            if (p->info.width == w && p->info.height == h && p->info.antiAliasing == nAntiAliasing) return *p;
        m_renderers.push_back(std::make_unique<CSizedRenderer>(w, h, nAntiAliasing));
        return *m_renderers.back();
    }

private:
    std::vector<std::unique_ptr<CSizedRenderer>> m_renderers;
};

// A scene control showing a picture, through a render control, into a
// capture entry.
struct CChain {
    explicit CChain(CSizedRenderer& r) : r(r)
    {
        pScene = dynamic_cast<CVyr3DR2_SceneCtrl_Entry*>(r.p->CreateSceneCtrl());
        pRender = r.p->CreateRenderCtrl();
        pCapture = r.p->CreateCaptureCtrl();
        if (!pScene || !pRender || !pCapture) return;
        pScene->Init();
        pRender->Init();
        pCapture->Init();
        pRender->AttachScene(pScene, 0);
    }
    ~CChain()
    {
        if (pCapture) {
            pCapture->Release();
            r.p->ReleaseOutputCtrl(pCapture);
        }
        if (pRender) {
            pRender->Release();
            r.p->ReleaseRenderCtrl(pRender);
        }
        if (pScene) {
            pScene->Release();
            r.p->ReleaseSceneCtrl(pScene);
        }
    }
    bool IsValid() const { return pScene && pRender && pCapture; }
    CSizedRenderer& r;
    CVyr3DR2_SceneCtrl_Entry* pScene = nullptr;
    CVyr3DR2_RenderCtrl* pRender = nullptr;
    CVyr3DR2_CaptureCtrl* pCapture = nullptr;
};

// A scene file of one 2D effect over the whole picture: 4 x 2 texels of
// distinct colours, texel row 0 at the top.
constexpr uint8_t kTexels[2][4][4] = {
    {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}},
    {{0, 255, 255, 255}, {255, 0, 255, 255}, {128, 64, 32, 255}, {32, 64, 128, 255}},
};
std::u16string WriteSceneFile(const lm3dtest::CTempFolder& folder)
{
    const std::u16string strPath = folder.Wide() + u"/picture.l3d";
    CLumora3DCommon* pWriter = CreateLumora3DCommon(1);
    if (!pWriter) return {};
    pWriter->MakeNewScene();
    const int nEffect = pWriter->AddObject(pWriter->GetLayer(0), u"Object_Plain_2DEffect", u"picture");
    std::vector<uint8_t> pixels;
    for (const auto& row : kTexels)
        for (const auto& t : row) pixels.insert(pixels.end(), {t[2], t[1], t[0], t[3]});
    VYR3D_TEXTURE_HEADER header {};
    header.nBits = 32;
    header.nCount = 1;
    header.nWidth = 4;
    header.nHeight = 2;
    header.fTexRect[2] = header.fTexRect[3] = 1.0f;
    header.nLoopCount = 1;
    header.nNearest = 1;
    pWriter->SetTexture(nEffect, &header, pixels.data(), MemReleaseMode_Copy);
    pWriter->Set2DEffectBoundingBox(nEffect, -960, -540, 960, 540);
    const int bSaved = pWriter->Save3DScene(strPath.c_str());
    ReleaseLumora3DCommon(pWriter);
    return bSaved ? strPath : std::u16string();
}

// BGRA of texel (x, y).
std::vector<int> Texel(int x, int y)
{
    const uint8_t* t = kTexels[y][x];
    return {t[2], t[1], t[0], t[3]};
}
std::vector<int> At(const std::vector<uint8_t>& px, int w, int x, int y)
{
    const uint8_t* p = &px[(size_t(y) * w + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}
int MaxDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    int n = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) n = std::max(n, std::abs(int(a[i]) - int(b[i])));
    return n;
}

TEST(Render2Capture, AFullHDCaptureOfASceneFileMatchesTheSceneControlsOwn)
{
    lm3dtest::CTempFolder folder("r2capture");
    const std::u16string strPath = WriteSceneFile(folder);
    ASSERT_FALSE(strPath.empty());
    CSizedRenderer r(1920, 1080);
    ASSERT_NE(r.p, nullptr);
    CChain chain(r);
    ASSERT_TRUE(chain.IsValid());
    ASSERT_EQ(chain.pCapture->AttachRender(chain.pRender, 0), 1);
    ASSERT_EQ(chain.pScene->Load3DScene(strPath.c_str()), 1);
    ASSERT_TRUE(r.Frame());

    std::vector<uint8_t> captured(size_t(8294400), 7);
    ASSERT_EQ(captured.size(), size_t(1920) * 1080 * 4);
    chain.pCapture->Capture(captured.data(), 1920, 1080);
    std::vector<uint8_t> own(captured.size(), 9);
    ASSERT_EQ(chain.pScene->DoCapture(own.data(), 1920, 1080, -1, 0), 1);

    // Top line first: the first pixel shows texel (0, 0), the last (3, 1).
    EXPECT_EQ(At(captured, 1920, 0, 0), Texel(0, 0));
    EXPECT_EQ(At(captured, 1920, 1919, 0), Texel(3, 0));
    EXPECT_EQ(At(captured, 1920, 0, 1079), Texel(0, 1));
    EXPECT_EQ(At(captured, 1920, 1919, 1079), Texel(3, 1));
    EXPECT_EQ(At(captured, 1920, 700, 300), Texel(1, 0));
    EXPECT_LE(MaxDifference(captured, own), 1);
    if (::testing::Test::HasFailure()) {
        CKwGLTestContext::SavePng("r2capture_entry.png", captured, 1920, 1080);
        CKwGLTestContext::SavePng("r2capture_scene.png", own, 1920, 1080);
    }
}

// Mesh scenes (a figure, a model brought in) as the capture entry shows
// them, single-sampled and multisampled: the scene control's own capture
// reads the same picture.
TEST(Render2Capture, MeshScenesCaptureAsTheCaptureEntryShowsThem)
{
    lm3dtest::CTempFolder folder("r2capture-mesh");
    lm3dtest::WriteText(folder.Path() / "quad.fbx", lm3dtest::FbxText({}, 1, 2, 1, 100.0));
    const std::u16string strModel = folder.Wide() + u"/quad.fbx";
    struct Scene {
        const char* pszName;
        const char16_t* pszType;
    } scenes[] = {{"figure", u"Object_Plain_Mesh_Figure_Rect"}, {"model", u"Object_Plain_Import"}};
    CSharedRenderers renderers;
    for (const Scene& sc : scenes) {
        const std::u16string strPath = folder.Wide() + u"/" + kw::Utf8ToUtf16(sc.pszName) + u".l3d";
        {
            CLumora3DCommon* pWriter = CreateLumora3DCommon(1);
            ASSERT_NE(pWriter, nullptr);
            pWriter->MakeNewScene();
            const int nObject = pWriter->AddObject(pWriter->GetLayer(0), sc.pszType, u"object");
            ASSERT_NE(nObject, 0);
            if (std::u16string(sc.pszType) == u"Object_Plain_Mesh_Figure_Rect") {
                float size[2] = {600.0f, 400.0f};
                VYR3D_OBJECT_BUILDINFO info {};
                info.nDataSize = sizeof size;
                ASSERT_EQ(pWriter->SetBuild3DInfo(nObject, &info, size), 1);
            } else {
                pWriter->SetFilePath_ImportObject(nObject, strModel.c_str());
                pWriter->SetSizeAdjust_ImportObject(nObject, static_cast<VYR3D_ImportSizeAdjust>(2));
            }
            ASSERT_EQ(pWriter->Save3DScene(strPath.c_str()), 1);
            ReleaseLumora3DCommon(pWriter);
        }
        for (int nAntiAliasing : {0, 4}) {
            SCOPED_TRACE(std::string(sc.pszName) + " anti-aliasing " + std::to_string(nAntiAliasing));
            constexpr int w = 192, h = 108;
            CSizedRenderer& r = renderers.For(w, h, nAntiAliasing);
            ASSERT_NE(r.p, nullptr);
            CChain chain(r);
            ASSERT_TRUE(chain.IsValid());
            ASSERT_EQ(chain.pCapture->AttachRender(chain.pRender, 0), 1);
            ASSERT_EQ(chain.pScene->Load3DScene(strPath.c_str()), 1);
            ASSERT_TRUE(r.Frame());
            std::vector<uint8_t> captured(size_t(w) * h * 4, 7);
            chain.pCapture->Capture(captured.data(), w, h);
            std::vector<uint8_t> own(captured.size(), 9);
            ASSERT_EQ(chain.pScene->DoCapture(own.data(), w, h, -1, 0), 1);
            size_t nShown = 0;
            for (size_t i = 3; i < captured.size(); i += 4) nShown += captured[i] != 0;
            EXPECT_GT(nShown, size_t(20));
            EXPECT_LE(MaxDifference(captured, own), 1);
            if (::testing::Test::HasFailure()) {
                CKwGLTestContext::SavePng(std::string("r2capture_mesh_entry_") + sc.pszName + ".png", captured, w, h);
                CKwGLTestContext::SavePng(std::string("r2capture_mesh_scene_") + sc.pszName + ".png", own, w, h);
            }
        }
    }
}

TEST(Render2Capture, CropsEmptyCompositionAndTheIgnoredSwitch)
{
    CSizedRenderer r(r2scene::kWidth, r2scene::kHeight);
    ASSERT_NE(r.p, nullptr);
    CChain chain(r);
    ASSERT_TRUE(chain.IsValid());
    constexpr float kRed[4] = {1, 0, 0, 1}, kBlue[4] = {0, 0, 1, 1};
    r2scene::BuildWorkRoot(chain.pScene, {{0, 0, new r2scene::CFlat(kRed, kBlue)}});
    chain.pScene->MakeMesh3DScene();
    chain.pScene->SwapCurrentScene(0);
    constexpr int w = r2scene::kWidth, h = r2scene::kHeight;
    const std::vector<int> red = {0, 0, 255, 255}, blue = {255, 0, 0, 255};

    // Nothing attached: transparent black.
    std::vector<uint8_t> px(size_t(w) * h * 4, 7);
    chain.pCapture->Capture(px.data(), w, h);
    EXPECT_EQ(std::count(px.begin(), px.end(), 0), long(px.size()));

    ASSERT_EQ(chain.pCapture->AttachRender(chain.pRender, 0), 1);
    ASSERT_TRUE(r.Frame());
    // The switch is ignored: the capture is drawn all the same.
    EXPECT_EQ(chain.pCapture->EnableDraw(0), 0);
    std::vector<uint8_t> full(size_t(w) * h * 4, 7);
    chain.pCapture->Capture(full.data(), w, h);
    EXPECT_EQ(At(full, w, 0, 0), red);
    EXPECT_EQ(At(full, w, w - 1, h - 1), blue);

    // A smaller size takes the top left, unscaled.
    constexpr int cw = w / 4, ch = h / 4;
    std::vector<uint8_t> crop(size_t(cw) * ch * 4, 7);
    chain.pCapture->Capture(crop.data(), cw, ch);
    for (int y = 0; y < ch; ++y)
        for (int x = 0; x < cw; ++x) ASSERT_EQ(At(crop, cw, x, y), At(full, w, x, y)) << x << ", " << y;
    // Nothing to fill returns at once.
    chain.pCapture->Capture(nullptr, w, h);
    chain.pCapture->Capture(crop.data(), 0, ch);
    EXPECT_EQ(At(crop, cw, 0, 0), red);
}

// The renderer as a capture entry sees it, passed through, except that
// the inner lock's release first calls a hook: still under the lock, so
// the frame count it reads cannot move.
class CHookedOwner : public CRenderMain_Interface {
public:
    CHookedOwner(CRenderMain_Interface* pOwner, std::function<void()> beforeUnlock)
        : m_p(pOwner), m_beforeUnlock(std::move(beforeUnlock))
    {
    }
    void Reqest_MakeMesh() override { m_p->Reqest_MakeMesh(); }
    unsigned int GetOutputProgram() override { return m_p->GetOutputProgram(); }
    unsigned int GetInterlaceProgram() override { return m_p->GetInterlaceProgram(); }
    unsigned int GetInterlaceProgram2() override { return m_p->GetInterlaceProgram2(); }
    unsigned int GetSceneChangeProgram() override { return m_p->GetSceneChangeProgram(); }
    uint64_t GetFrameCount() override { return m_p->GetFrameCount(); }
    int GetWidth() override { return m_p->GetWidth(); }
    int GetHeight() override { return m_p->GetHeight(); }
    void SyncRenderLock_inner() override { m_p->SyncRenderLock_inner(); }
    void SyncRenderUnlock_inner() override
    {
        m_beforeUnlock();
        m_p->SyncRenderUnlock_inner();
    }
    void WakeRender() override { m_p->WakeRender(); }
    CKwEvent* GetFrameEvent() override { return m_p->GetFrameEvent(); }
    CKwEvent* GetOddFrameEvent() override { return m_p->GetOddFrameEvent(); }
    CKwEvent* GetMakeWaitEvent() override { return m_p->GetMakeWaitEvent(); }
    CErrorRecoder* GetErrorRecoder() override { return m_p->GetErrorRecoder(); }
    void CreatePlayers_MPlayer() override { m_p->CreatePlayers_MPlayer(); }
    void DestroyPlayers_MPlayer() override { m_p->DestroyPlayers_MPlayer(); }
    void InitGL_MPlayer() override { m_p->InitGL_MPlayer(); }
    void ReleaseGL_MPlayer() override { m_p->ReleaseGL_MPlayer(); }
    void makeMesh_Mplayer() override { m_p->makeMesh_Mplayer(); }
    void destroyMesh_MPlayer() override { m_p->destroyMesh_MPlayer(); }
    int setTextureHeader_MPlayer(CVyr3DScene* pRoot, CVyr3DR2_SceneCtrl_Entry* pCtrl) override
    {
        return m_p->setTextureHeader_MPlayer(pRoot, pCtrl);
    }
    void removeTextureHeader_MPlayer(CVyr3DScene* pRoot) override { m_p->removeTextureHeader_MPlayer(pRoot); }
    void ResumeLoad_MPlayer() override { m_p->ResumeLoad_MPlayer(); }
    int UpdateFrame_MPlayer(CVyr3DScene* pRoot) override { return m_p->UpdateFrame_MPlayer(pRoot); }
    void GetInfo_MPlayer(CVyr3DScene* pRoot, MPLAYER_TEXTURE_INFO* pTable) override
    {
        m_p->GetInfo_MPlayer(pRoot, pTable);
    }
    void Play_MPlayer(CVyr3DScene* pRoot) override { m_p->Play_MPlayer(pRoot); }
    void Restart_MPlayer(CVyr3DScene* pRoot) override { m_p->Restart_MPlayer(pRoot); }
    void SetMuteOthers_MPlayer(int bMute, CVyr3DScene* pRoot) override { m_p->SetMuteOthers_MPlayer(bMute, pRoot); }
    unsigned int GetSceneChangeProgramOf(int n) override { return m_p->GetSceneChangeProgramOf(n); }
    unsigned int GetOutputProgramOf(int nFormat, int bKey) override { return m_p->GetOutputProgramOf(nFormat, bKey); }
    unsigned int GetOutputProgramFor(int nFormat, int bKey, int nLayers, int bHlg, int bProgressive) override
    {
        return m_p->GetOutputProgramFor(nFormat, bKey, nLayers, bHlg, bProgressive);
    }

private:
    CRenderMain_Interface* m_p;
    std::function<void()> m_beforeUnlock;
};

// A capture entry that notes the frames its request was stored after
// (read under the inner lock it is stored under, so no frame is in
// progress) and the frame that served it.
class CNotingCapture : public Vyr3DR2_CaptureCtrl_Entry {
public:
    explicit CNotingCapture(CRenderMain_Interface* pOwner)
        : Vyr3DR2_CaptureCtrl_Entry(pOwner), m_hooked(pOwner, [this] {
              if (m_pCaptureBuffer.load() && nStoredAfter < 0) nStoredAfter = int64_t(m_pOwner->GetFrameCount());
          })
    {
        m_pOwner = &m_hooked;
    }
    void PutFrame(const std::atomic<uint8_t>* pStop, int nPass) override
    {
        if (IsDrawEnabled()) nServedIn = int64_t(m_pOwner->GetFrameCount());
        Vyr3DR2_CaptureCtrl_Entry::PutFrame(pStop, nPass);
    }
    std::atomic<int64_t> nStoredAfter {-1};
    std::atomic<int64_t> nServedIn {-1};

private:
    CHookedOwner m_hooked;
};

// An output drawn every frame, so the loop never waits.
class CBusyHW : public Vyr3DR2_HWCtrl_Entry {
public:
    using Vyr3DR2_HWCtrl_Entry::Vyr3DR2_HWCtrl_Entry;
    int IsDrawEnabled() override { return 1; }
    int GetPassCount() override { return 1; }
    int Draw(int nPass) override { return CVyr3DR2_OutputCtrl_Entry::Draw(nPass); }
};

TEST(Render2Capture, WithOtherOutputsRunningACaptureTakesAtMostTwoFrames)
{
    CNotingCapture* pNoting = nullptr;
    R2_ENTRY_MAKERS m;
    m.capture = [&](CRenderMain_Interface* pOwner) { return pNoting = new CNotingCapture(pOwner); };
    m.hw = [](CRenderMain_Interface* pOwner) { return new CBusyHW(pOwner); };
    Ren2SetEntryMakersForTest(m);
    {
        CSizedRenderer r(r2scene::kWidth, r2scene::kHeight);
        ASSERT_NE(r.p, nullptr);
        CVyr3DR2_HWCtrl* pHW = r.p->CreateHWCtrl();
        CChain chain(r);
        ASSERT_TRUE(chain.IsValid());
        ASSERT_NE(pNoting, nullptr);
        chain.pCapture->AttachRender(chain.pRender, 0);
        for (int i = 0; i < 20; ++i) {
            std::vector<uint8_t> px(size_t(r2scene::kWidth) * r2scene::kHeight * 4);
            // Frames completed when the request was stored: the next to
            // begin is number n, and the capture is served in it or the
            // one after. Counted from the store, not from the call: the
            // caller may wait any time for the lock.
            pNoting->nStoredAfter = -1;
            pNoting->nServedIn = -1;
            chain.pCapture->Capture(px.data(), r2scene::kWidth, r2scene::kHeight);
            const int64_t n = pNoting->nStoredAfter;
            ASSERT_GE(n, 0);
            EXPECT_GE(pNoting->nServedIn, n);
            EXPECT_LE(pNoting->nServedIn, n + 1);
        }
        r.p->ReleaseOutputCtrl(pHW);
    }
    Ren2SetEntryMakersForTest(R2_ENTRY_MAKERS {});
}

TEST(Render2Capture, RequestIsStoredOnlyBetweenFrames)
{
    CKwGLTestContext gl(8, 4);
    ASSERT_TRUE(gl.IsValid());
    r2test::CFakeOwner owner;
    Vyr3DR2_CaptureCtrl_Entry entry(&owner);
    EXPECT_EQ(entry.IsDrawEnabled(), 0);
    EXPECT_EQ(entry.Draw(0), 0);
    std::vector<uint8_t> px(4 * 4 * 4, 7);
    // A frame in progress holds the inner lock.
    owner.lockInner.Lock();
    std::atomic<bool> bReturned {false};
    std::thread caller([&] {
        entry.Capture(px.data(), 4, 4);
        bReturned = true;
    });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (owner.lockInner.GetWaiters() == 0 && !entry.IsDrawEnabled() && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
    EXPECT_EQ(owner.lockInner.GetWaiters(), 1);
    EXPECT_EQ(entry.IsDrawEnabled(), 0);
    const int nWakes = owner.nWakes;
    owner.lockInner.Unlock();
    while (!entry.IsDrawEnabled() && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    ASSERT_EQ(entry.IsDrawEnabled(), 1);
    // The render loop's next frame: the draw and the read into the buffer.
    glViewport(0, 0, 8, 4);
    EXPECT_EQ(entry.Draw(0), 1);
    EXPECT_FALSE(bReturned);
    entry.PutFrame(nullptr, 0);
    caller.join();
    EXPECT_GE(owner.nWakes, nWakes + 1);
    EXPECT_EQ(entry.IsDrawEnabled(), 0);
    EXPECT_EQ(std::count(px.begin(), px.end(), 0), long(px.size()));
}

TEST(Render2Capture, SceneControlsKeyedCaptureUnpremultiplies)
{
    CSizedRenderer r(r2scene::kWidth, r2scene::kHeight);
    ASSERT_NE(r.p, nullptr);
    CVyr3DR2_SceneCtrl_Entry* p = dynamic_cast<CVyr3DR2_SceneCtrl_Entry*>(r.p->CreateSceneCtrl());
    ASSERT_NE(p, nullptr);
    p->Init();
    // A premultiplied colour at half alpha, drawn as it stands.
    constexpr float kHalf[4] = {0.4f, 0.2f, 0.1f, 0.5f};
    r2scene::BuildWorkRoot(p, {{0, 0, new r2scene::CFlat(kHalf, kHalf)}});
    p->MakeMesh3DScene();
    p->SwapCurrentScene(0);
    ASSERT_TRUE(r.Frame());
    const struct {
        int nKey;
        std::vector<int> bgra;
    } cases[] = {
        {0, {26, 51, 102, 128}},
        {1, {51, 102, 204, 128}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nKey);
        std::vector<uint8_t> px(size_t(r2scene::kWidth) * r2scene::kHeight * 4, 7);
        ASSERT_EQ(p->DoCapture(px.data(), r2scene::kWidth, r2scene::kHeight, -1, c.nKey), 1);
        const std::vector<int> got = At(px, r2scene::kWidth, 5, 5);
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k], c.bgra[k], 1) << k;
    }
    p->Release();
    r.p->ReleaseSceneCtrl(p);
}

// A band whose place the test moves: at step k its left edge is k / 64 of
// the way across, so every step gives another picture.
class CMovingBand : public r2scene::CFlat {
public:
    // With a depth, the band is drawn depth-tested at that z.
    explicit CMovingBand(const float (&rgba)[4], float fDepth = 2.0f) : CFlat(rgba, rgba), m_fDepth(fDepth)
    {
        for (int i = 0; i < 4; ++i) m_rgba[i] = rgba[i];
    }
    int Draw(int nPass, DrawContext*) override
    {
        if (nPass != 0) return 0;
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_CULL_FACE);
        const bool bDepth = m_fDepth < 1.0f;
        if (bDepth) {
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LESS);
        } else {
            glDisable(GL_DEPTH_TEST);
        }
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        const float x = -1.0f + float(nStep.load() % 64) / 32.0f, z = bDepth ? m_fDepth : 0.0f;
        glColor4fv(m_rgba);
        glBegin(GL_QUADS);
        glVertex3f(x, -0.5f, z);
        glVertex3f(x + 0.5f, -0.5f, z);
        glVertex3f(x + 0.5f, 0.75f, z);
        glVertex3f(x, 0.75f, z);
        glEnd();
        glPopMatrix();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopAttrib();
        return 1;
    }
    std::atomic<int> nStep {0};

private:
    float m_rgba[4];
    const float m_fDepth;
};

// A board line of the renderer's size in a format the test sets, keeping
// the count of frames handed and the last one.
class CLastFrameLine : public CVyrFrameCtrl {
public:
    CLastFrameLine(int w, int h, int nFormat) : m_w(w), m_h(h), m_nFormat(nFormat) {}
    int GetOutputWidth() override { return m_w; }
    int GetOutputHeight() override { return m_h; }
    int GetOutputDevice() override { return m_nFormat; }
    int GetOutputFieldOrder() override { return 0; }
    int GetOutputOption() override { return 0; }
    int GetOutputImageWidth() override { return m_w; }
    int GetOutputImageHeight() override { return m_h; }
    int GetOutputBufferMax() override { return 4; }
    int64_t OutputBuffer(const unsigned char* p) override
    {
        std::lock_guard lock(m_cs);
        if (p) m_last.assign(p, p + size_t(m_w) * m_h * 4);
        ++m_nFrames;
        return 0;
    }
    bool IsInputEnable(int) override { return false; }
    int GetInputCount() override { return 0; }
    int GetInputWidth() override { return m_w; }
    int GetInputHeight() override { return m_h; }
    int GetInputSingle() override { return 1; }
    int GetInputFieldOrder() override { return 0; }
    int GetInputOption() override { return 0; }
    int GetInputImageWidth() override { return m_w; }
    int GetInputImageHeight() override { return m_h; }
    unsigned char* InputBuffer(int) override { return nullptr; }

    int64_t Frames()
    {
        std::lock_guard lock(m_cs);
        return m_nFrames;
    }
    std::vector<uint8_t> Last()
    {
        std::lock_guard lock(m_cs);
        return m_last;
    }

private:
    const int m_w, m_h, m_nFormat;
    std::mutex m_cs;
    int64_t m_nFrames = 0;
    std::vector<uint8_t> m_last;
};

// An object of the tree that draws nothing (no mesh, effect or import).
class CNothingDrawn : public CVyr3DObject {};

// Frames that would be blank leave out the clears, draws and copies whose
// result a texture holds already, a multisampled scene is resolved
// straight into its texture and a single-sample one drawn there, a root
// whose layers hold no drawable object counts as blank, the render
// control draws plain pictures straight into its texture, and the clears that a plain picture covers whole or that
// nothing reads (the depth and stencil after the scene's last layer) are
// left out: the captured pictures of a moving and a still scene over 60
// frames, shown, hidden by the scene's display flag and by the render
// control's, and with nothing on air, single-sampled and with 4 samples,
// of two depth-tested layers (the nearer one drawn first, so that the
// later one shows only over a cleared depth), of an empty root on air (one
// layer without objects, one holding an object that draws nothing), of
// two depth-tested layers with an empty one between, of a band taken out
// of its root and put back, and across a scene change, are byte for byte
// those of the full passes.
TEST(Render2Capture, BlankFramesWithoutTheirPassesCaptureAsWithThem)
{
    constexpr int w = r2scene::kWidth, h = r2scene::kHeight, kFrames = 60;
    // Per frame: the scene's display flag and the render control's, the
    // band out of its root, and a change (a wipe at its end) drawn.
    const auto sceneShown = [](int k) { return !(k >= 10 && k < 22) && !(k >= 40 && k < 42); };
    const auto renderShown = [](int k) { return !(k >= 30 && k < 36) && k != 50; };
    const auto takenOut = [](int k) { return (k >= 24 && k < 28) || (k >= 44 && k < 47); };
    const auto changing = [](int k) { return k >= 52 && k < 56; };
    enum { kBand, kTwoLayers, kLayerBetween, kEmptyRoot, kNothing };
    const struct {
        const char* what;
        bool bMoving;
        int nRoot, nAntiAliasing;
        bool bTakeOut = false, bChange = false;
    } cases[] = {
        {"moving scene", true, kBand, 0},
        {"still scene", false, kBand, 0},
        {"nothing on air", false, kNothing, 0},
        {"moving scene, 4 samples", true, kBand, 4},
        {"still scene, 4 samples", false, kBand, 4},
        {"two depth-tested layers, 4 samples", true, kTwoLayers, 4},
        {"two depth-tested layers, an empty one between", true, kLayerBetween, 0},
        {"empty root on air", false, kEmptyRoot, 0},
        {"empty root on air, 4 samples", false, kEmptyRoot, 4},
        {"band taken out and put back, scene change", true, kBand, 0, true, true},
        {"band taken out and put back, scene change, 4 samples", true, kBand, 4, true, true},
    };
    CSharedRenderers renderers;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::vector<uint8_t>> runs[2];
        int64_t nDrawnIntoTexture[2] = {};
        bool bRootCountedBlank[2] = {};
        for (const bool bShort : {false, true}) {
            Ren2SetShortPassesForTest(bShort);
            CSizedRenderer& r = renderers.For(w, h, c.nAntiAliasing);
            ASSERT_NE(r.p, nullptr);
            CChain chain(r);
            ASSERT_TRUE(chain.IsValid());
            auto* pRenderEntry = dynamic_cast<CVyr3DR2_RenderCtrl_Entry*>(chain.pRender);
            ASSERT_NE(pRenderEntry, nullptr);
            constexpr float kGreen[4] = {0.2f, 0.8f, 0.4f, 1.0f}, kRed[4] = {0.9f, 0.1f, 0.2f, 1.0f};
            CMovingBand* pBand = nullptr;
            CVyr3DLayer* pBandLayer = nullptr;
            if (c.nRoot == kTwoLayers) {
                // Layer 1 is drawn before layer 0.
                pBand = new CMovingBand(kGreen, 0.5f);
                r2scene::BuildWorkRoot(chain.pScene, {{0, 0, pBand}, {1, 0, new CMovingBand(kRed, -0.5f)}});
            } else if (c.nRoot == kLayerBetween) {
                // Layer 2 is drawn first, then the empty layer 1.
                pBand = new CMovingBand(kGreen, 0.5f);
                r2scene::BuildWorkRoot(chain.pScene,
                                       {{0, 0, pBand}, {1, 0, nullptr}, {2, 0, new CMovingBand(kRed, -0.5f)}});
            } else if (c.nRoot == kBand) {
                pBand = new CMovingBand(kGreen);
                pBandLayer = r2scene::BuildWorkRoot(chain.pScene, {{0, 0, pBand}})->GetLayer(0, 0, 0);
            } else if (c.nRoot == kEmptyRoot) {
                r2scene::BuildWorkRoot(chain.pScene, {{0, 0, nullptr}, {1, 0, new CNothingDrawn}});
            }
            if (c.nRoot != kNothing) {
                chain.pScene->MakeMesh3DScene();
                chain.pScene->SwapCurrentScene(0);
            }
            ASSERT_EQ(chain.pCapture->AttachRender(chain.pRender, 0), 1);
            chain.pRender->SetSceneChangeFrame(chain.pScene, 0);
            chain.pRender->SetSceneChangeEffect_Type(chain.pScene, 3);
            bool bOut = false;
            for (int k = 0; k < kFrames; ++k) {
                if (pBand && c.bMoving) pBand->nStep = k;
                if (c.bTakeOut && takenOut(k) != bOut) {
                    bOut = takenOut(k);
                    chain.pScene->mRenderLocker.Lock();
                    if (bOut) pBandLayer->DetachChild(pBand);
                    else pBandLayer->AttachChild(pBand, 0);
                    chain.pScene->mRenderLocker.Unlock();
                }
                // A change of no frames stays at its end until reset.
                if (c.bChange && changing(k)) chain.pRender->StartSceneChange(chain.pScene);
                else chain.pRender->ResetSceneChange(chain.pScene);
                chain.pScene->Disp(sceneShown(k) ? 1 : 0);
                chain.pRender->DsipSwitch(renderShown(k) ? 1 : 0);
                // The loop runs on its own meanwhile: the frame captured
                // is one whose every stage saw the new settings (a stale
                // texture left by a skipped pass would stay in sight).
                ASSERT_TRUE(r.Frame());
                std::vector<uint8_t> px(size_t(w) * h * 4, 7);
                chain.pCapture->Capture(px.data(), w, h);
                runs[bShort].push_back(std::move(px));
            }
            // The last frame shows both flags on.
            chain.pScene->mRenderLocker.Lock();
            bRootCountedBlank[bShort] = chain.pScene->IsFramePictureBlank();
            chain.pScene->mRenderLocker.Unlock();
            nDrawnIntoTexture[bShort] = pRenderEntry->GetDrawsIntoBackTexture();
            chain.pCapture->DetachRender(chain.pRender);
            if (bOut) delete pBand;
        }
        Ren2SetShortPassesForTest(true);
        ASSERT_EQ(runs[0].size(), size_t(kFrames));
        ASSERT_EQ(runs[1].size(), size_t(kFrames));
        int nBlank = 0, nExpectedBlank = 0;
        for (int k = 0; k < kFrames; ++k) {
            SCOPED_TRACE(k);
            EXPECT_TRUE(runs[1][size_t(k)] == runs[0][size_t(k)]);
            nBlank += std::count(runs[0][size_t(k)].begin(), runs[0][size_t(k)].end(), 0) == long(runs[0][size_t(k)].size());
            nExpectedBlank += c.nRoot == kNothing || c.nRoot == kEmptyRoot || !sceneShown(k) || !renderShown(k) ||
                              (c.bTakeOut && takenOut(k));
        }
        // The short paths were taken, and the switch leaves them out.
        EXPECT_EQ(nDrawnIntoTexture[0], 0);
        if (c.nRoot != kNothing && c.nRoot != kEmptyRoot) { EXPECT_GE(nDrawnIntoTexture[1], kFrames / 2); }
        EXPECT_FALSE(bRootCountedBlank[0] && c.nRoot != kNothing);
        EXPECT_EQ(bRootCountedBlank[1], c.nRoot == kNothing || c.nRoot == kEmptyRoot);
        // The schedule crosses from pictures to blank frames and back.
        EXPECT_EQ(nBlank, nExpectedBlank);
        if (c.nRoot != kNothing && c.nRoot != kEmptyRoot) { EXPECT_EQ(nExpectedBlank, 12 + 2 + 6 + 1 + (c.bTakeOut ? 7 : 0)); }
    }
}

// A board line over blank layers reads back the picture its last pass
// left in the output buffer instead of clearing and drawing it again: over
// 60 steps of a moving and of a still scene, shown and hidden by both
// display flags, and of nothing on air, each step's picture on the line
// (taken once twelve frames more have been handed) is byte for byte that of
// the full passes, in BGRA and in 8-bit YCbCr, single-sampled and with 4
// samples, and the draws left out are not a step's whole frames only.
TEST(Render2Capture, BoardLinesOverBlankLayersHandTheFramesOfTheFullPasses)
{
    constexpr int w = r2scene::kWidth, h = r2scene::kHeight, kSteps = 60;
    const auto sceneShown = [](int k) { return !(k >= 10 && k < 22) && !(k >= 40 && k < 42); };
    const auto renderShown = [](int k) { return !(k >= 30 && k < 36) && k != 50; };
    const struct {
        const char* what;
        bool bMoving, bOnAir;
        int nFormat, nAntiAliasing;
    } cases[] = {
        {"moving scene", true, true, 0, 0},
        {"still scene", false, true, 0, 0},
        {"nothing on air", false, false, 0, 0},
        {"moving scene, YCbCr", true, true, 1, 0},
        {"moving scene, 4 samples", true, true, 0, 4},
    };
    CSharedRenderers renderers;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::vector<uint8_t>> runs[2];
        int64_t nKept[2] = {};
        for (const bool bShort : {false, true}) {
            Ren2SetShortPassesForTest(bShort);
            CSizedRenderer& r = renderers.For(w, h, c.nAntiAliasing);
            ASSERT_NE(r.p, nullptr);
            CChain chain(r);
            ASSERT_TRUE(chain.IsValid());
            CLastFrameLine line(w, h, c.nFormat);
            auto* pHW = dynamic_cast<Vyr3DR2_HWCtrl_Entry*>(r.p->CreateHWCtrl());
            ASSERT_NE(pHW, nullptr);
            pHW->SetVyrFrameCtrl(&line);
            pHW->Init();
            constexpr float kGreen[4] = {0.2f, 0.8f, 0.4f, 1.0f};
            auto* pBand = new CMovingBand(kGreen);
            if (c.bOnAir) {
                r2scene::BuildWorkRoot(chain.pScene, {{0, 0, pBand}});
                chain.pScene->MakeMesh3DScene();
                chain.pScene->SwapCurrentScene(0);
            } else {
                delete pBand;
                pBand = nullptr;
            }
            pHW->AttachRender(chain.pRender, 0);
            for (int k = 0; k < kSteps; ++k) {
                if (pBand && c.bMoving) pBand->nStep = k;
                chain.pScene->Disp(sceneShown(k) ? 1 : 0);
                chain.pRender->DsipSwitch(renderShown(k) ? 1 : 0);
                // A frame may have begun before the change, each is read
                // back two frames before it is handed and a layer shows
                // the frame before's picture too: twelve frames handed
                // from now are well past those still in flight.
                const int64_t nFrom = line.Frames();
                const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                while (line.Frames() < nFrom + 12 && std::chrono::steady_clock::now() < giveUp) {
                    r.p->WakeRender();
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                ASSERT_GE(line.Frames(), nFrom + 4);
                runs[bShort].push_back(line.Last());
            }
            nKept[bShort] = pHW->GetKeptDraws();
            pHW->DetachRender(chain.pRender);
            pHW->Release();
            r.p->ReleaseOutputCtrl(pHW);
        }
        Ren2SetShortPassesForTest(true);
        ASSERT_EQ(runs[0].size(), size_t(kSteps));
        ASSERT_EQ(runs[1].size(), size_t(kSteps));
        for (int k = 0; k < kSteps; ++k) {
            SCOPED_TRACE(k);
            ASSERT_EQ(runs[0][size_t(k)].size(), size_t(w) * h * 4);
            EXPECT_TRUE(runs[1][size_t(k)] == runs[0][size_t(k)]);
        }
        // Blank pictures are seen, and the switch leaves the draws in.
        const int nBlankSteps = c.bOnAir ? 12 + 2 + 6 + 1 : kSteps;
        EXPECT_EQ(nKept[0], 0);
        EXPECT_GE(nKept[1], nBlankSteps);
        // The band moved: pictures of two shown steps differ.
        if (c.bMoving) { EXPECT_FALSE(runs[0][0] == runs[0][1]); }
    }
}

} // namespace
