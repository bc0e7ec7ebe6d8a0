// The window layer object on a window output with a recording renderer:
// the objects each effect places in the plane scenes, the order of the
// renderer's request modes around an attachment, movies and their sound,
// the output-file waits, blank and key-composite steps. The renderer's
// motion always reports its end; a capture of an attachment reads the
// picture the test gave it. Every test ends with the render lock free.

#include "system/playout/KwVideoLayerWnd.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "platform/tests/RunProgramSupport.h"
#include "system/base/Render3DService.h"
#include "system/output/KwOutputInterfaceWnd.h"
#include "system/output/soft/KwSoftRender.h"
#include "system/playout/KwVideoBase.h"
#include "system/tests/AviTestSupport.h"
#include "system/tests/CaptionTimersTestSupport.h"
#include "system/tests/OutputInterfaceTestSupport.h"
#include "system/tests/VyrTestClock.h"

namespace {

using outputtest::CChannelRender;
using outputtest::CLogLines;
using Layer = CKwVideoLayer;
using Strings = std::vector<std::string>;

constexpr int kW = 720, kH = 486;   // output format 5

// Scene object: building-area attachments answer 2 for scene 12 and 3 for
// 13, as the renderer's do; stored scenes exist where the test says; movie
// texture paths are kept.
class CPlaneScenes : public CLumora3DRecorder {
public:
    std::set<int> stored;
    Strings moviePaths;
    int AttachScene_CurrentFromTemp(int nIndex, int nGroup, int n1, int n2, int nFlags) override
    {
        CLumora3DRecorder::AttachScene_CurrentFromTemp(nIndex, nGroup, n1, n2, nFlags);
        return nIndex - 10;
    }
    CVyr3DScene* GetStoredScene(int n) override
    {
        return stored.count(n) ? reinterpret_cast<CVyr3DScene*>(this) : nullptr;
    }
    int SetTexture(int nId, VYR3D_TEXTURE_HEADER* h, void* p, MemReleaseMode m) override
    {
        if (h && p && h->nDataKind == 1) moviePaths.push_back(kw::Utf16ToUtf8(static_cast<const char16_t*>(p)));
        return CLumora3DRecorder::SetTexture(nId, h, p, m);
    }
    int Load3DSceneFromMemFile(CMemFile* pFile) override
    {
        const int nAnswer = CLumora3DRecorder::Load3DSceneFromMemFile(pFile);
        if (nAnswer) captiontimerstest::AddTimerPlaneOnLoad(*this);
        return nAnswer;
    }
};

class CLayerRender : public outputtest::TLastChannelRender<CLayerRender> {
public:
    CPlaneScenes scene;
    std::map<int, CKWFrameBuffer> shown;   // what a capture of an attachment reads

    CLumora3DCommon* Get3DCommon() override { return &scene; }
    int DetachAttachScene2(int nScene, int, int, int, int, int, int) override { return nScene - 10; }
    int DoCapture(void* p, int w, int h, int nGroup, int, int) override
    {
        auto* pOut = static_cast<DWORD*>(p);
        auto it = shown.find(nGroup);
        const bool bFits = it != shown.end() && int(it->second.GetWidth()) == w && int(it->second.GetHeight()) == h;
        for (size_t i = 0; i < size_t(w) * size_t(h); ++i) pOut[i] = bFits ? it->second.GetBufferDWord()[i] : 0;
        return 1;
    }
    int SetChannelTextureFrame(int c, int k, int f) override
    {
        switches.Note();
        return CChannelRender::SetChannelTextureFrame(c, k, f);
    }
    captiontimerstest::CThreadSwitches switches;
};

class CLayerOutput : public CKwOutputInterfaceWnd {
public:
    using CKwOutputInterfaceWnd::CKwOutputInterfaceWnd;
    int LockCount() const { return m_nLockCount; }
};

// A picture of the output size, one colour in a rectangle, clear elsewhere.
CKWFrameBuffer Picture(DWORD dwColour, int x0, int y0, int x1, int y1)
{
    CKWFrameBuffer fb(kW, kH, 1);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) fb.GetBufferDWord()[size_t(y) * kW + size_t(x)] = dwColour;
    return fb;
}
DWORD At(CKWFrameBuffer* p, int x, int y) { return p->GetBufferDWord()[size_t(y) * kW + size_t(x)]; }

constexpr DWORD kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kGreen = 0xFF00FF00, kYellow = 0xFFFFFF00;

VYR_LAYER_STEP_INFO Step(int nWait, int nValue, int nLayer1, int nStart1, int nEnd1, int nLayer2 = 0,
                         int nStart2 = 0, int nEnd2 = 0)
{
    VYR_LAYER_STEP_INFO s{};
    s.TakeType = int16_t(nWait);
    s.TakeWait = int16_t(nValue);
    s.Plane1LayerNo = int16_t(nLayer1);
    s.Plane1StartState = int16_t(nStart1);
    s.Plane1EndState = int16_t(nEnd1);
    s.Plane2LayerNo = int16_t(nLayer2);
    s.Plane2StartState = int16_t(nStart2);
    s.Plane2EndState = int16_t(nEnd2);
    return s;
}

// One 2D-effect object as the scene object was told it.
struct CEffect {
    int nScene, nType, nDir;
    float fSpeed;
    int nDelay;
};

class WndLayer : public ::testing::Test {
protected:
    void SetUp() override { KwSetLumora3DRenderLibrary(&CLayerRender::Create, &CLayerRender::Release); }
    void TearDown() override
    {
        CKwVideoLayer::SetThreadMessagePump(nullptr);
        if (m_out) {
            EXPECT_EQ(m_out->LockCount(), 0);
            m_out->Close();
        }
        m_out.reset();
        KwSetLumora3DRenderLibrary(nullptr, nullptr);
    }

    CKwVideoLayerWnd& Open(int bFileMode, uint32_t dwFormat = 0x05)
    {
        m_nTakes = 0;
        m_nStatus = CKwVideoBase::statusOAPlay;
        m_nTake = CKwVideoBase::takeNone;
        m_out = std::make_unique<CLayerOutput>(m_nLevel, m_nFlush);
        m_out->SetFileOutputMode(bFileMode);
        m_out->Open(dwFormat, 0, reinterpret_cast<HWND>(1), reinterpret_cast<HWND>(2), reinterpret_cast<HWND>(3),
                    reinterpret_cast<HWND>(4));
        if (bFileMode) m_out->SetOutputFileCounterPtr(&m_nCounter);
        m_pLayer = dynamic_cast<CKwVideoLayerWnd*>(m_out->GetVideoLayer());
        EXPECT_NE(m_pLayer, nullptr);
        for (int i = 0; i < 2; ++i) {
            m_events[i] = VYR_EVENT_INFO_W{};
            m_events[i].InEffect.Type = 1;
            m_pictures[i] = Picture(kGreen, 0, 0, kW, kH / 2);
            Layer::CPT_CG_LAYER__LAYER_INFO e{};
            e.pLayerData = reinterpret_cast<DATA_LAYER_INFO*>(&m_events[i]);
            e.pImage = &m_pictures[i];
            m_pLayer->SetLayerInfo(i, e);
        }
        m_pLayer->PrepareLayers();
        Mark();
        return *m_pLayer;
    }
    CLayerRender& R() { return *CLayerRender::s_pLast; }
    void Mark()
    {
        m_log.Clear();
        R().scene.calls.clear();
    }
    void SetSteps(const std::vector<VYR_LAYER_STEP_INFO>& steps, int nUnit = 0)
    {
        VYR_LAYER_INFO list{};
        list.LayerStepSize = int16_t(steps.size());
        list.LayerWaitType = int16_t(nUnit);
        for (size_t i = 0; i < steps.size(); ++i) list.Step[i] = steps[i];
        m_pLayer->SetLayerList(&list);
    }
    void SetElement(int nLayer, const std::function<void(Layer::CPT_CG_LAYER__LAYER_INFO&)>& fn)
    {
        Layer::CPT_CG_LAYER__LAYER_INFO e = *m_pLayer->GetLayerInfo(nLayer - 1);
        fn(e);
        m_pLayer->SetLayerInfo(nLayer - 1, e);
    }
    // Every take wait runs fnAtTake (with the take count so far) and is
    // answered with its result: a take, or a cancel.
    void AnswerTakes(std::function<int32_t(int)> fnAtTake)
    {
        m_fnAtTake = std::move(fnAtTake);
        CKwVideoLayer::SetThreadMessagePump([this](const std::function<void(const MSG&)>&) {
            if (m_nStatus == CKwVideoBase::statusOATake && m_nTake == CKwVideoBase::takeNone)
                m_nTake = m_fnAtTake(m_nTakes++);
        });
    }
    int Play(int bFirstTake = 0) { return m_pLayer->Play(&m_nStatus, &m_nTake, bFirstTake, 0, 0); }

    // The traced 3D calls whose names are listed, without their class.
    Strings Seq(const Strings& names)
    {
        Strings out;
        for (const std::string& l : m_log.Of("CKwOIf")) {
            const size_t n = l.find("::");
            if (l.rfind("0| CLumora3D", 0) != 0 || n == std::string::npos) continue;
            const std::string call = l.substr(n + 2);
            for (const std::string& name : names)
                if (call.rfind(name + "(", 0) == 0) out.push_back(call);
        }
        return out;
    }
    // The 2D-effect objects placed since the mark, with the stored scene
    // they were built in (the one exchanged in an odd number of times).
    std::vector<CEffect> Effects()
    {
        std::map<int, int> swaps;
        std::map<int, CEffect> byId;
        std::vector<int> order;
        for (const std::string& c : R().scene.calls) {
            int a = 0, b = 0, d = 0;
            float f = 0;
            if (std::sscanf(c.c_str(), "SwapCurrentScene(%d)", &a) == 1) {
                ++swaps[a];
            } else if (std::sscanf(c.c_str(), "Set2DEffectInfo(%d,%d,%d", &a, &b, &d) == 3) {
                if (byId.count(a) || b == 30 || b == 512) continue;
                int nScene = 0;
                for (const auto& [s, n] : swaps)
                    if (n % 2) nScene = s;
                byId[a] = {nScene, b, d, 0, 0};
                order.push_back(a);
            } else if (std::sscanf(c.c_str(), "Set2DEffectSpeed(%d,%g", &a, &f) == 2 && byId.count(a)) {
                byId[a].fSpeed = f;
            } else if (std::sscanf(c.c_str(), "Set2DEffectFirstDelay(%d,%d", &a, &b) == 2 && byId.count(a)) {
                byId[a].nDelay = b;
            }
        }
        std::vector<CEffect> out;
        for (int id : order) out.push_back(byId[id]);
        return out;
    }

    CVyrTestClock m_clock;
    CLogLines m_log;
    int m_nLevel = 3, m_nFlush = 0;
    int64_t m_nCounter = 0;
    std::unique_ptr<CLayerOutput> m_out;
    CKwVideoLayerWnd* m_pLayer = nullptr;
    VYR_EVENT_INFO_W m_events[2]{};
    CKWFrameBuffer m_pictures[2];
    int32_t m_nStatus = CKwVideoBase::statusOAPlay, m_nTake = 0;
    std::function<int32_t(int)> m_fnAtTake;
    int m_nTakes = 0;
};

// A speed of n frames is told to the renderer as 1920 / 2n a step; a delay
// of n frames as 2n.
float SpeedOf(float fFrames) { return 1920.0f / (2 * fFrames); }

// The in effects of a layer on a plane: which objects go into the plane's
// scene, and the plane effect that results.
TEST_F(WndLayer, InEffectsPlaceTheirObjects)
{
    const struct {
        const char* what;
        int nPlane, nType, nDirection, nSpeed, nOption;
        std::vector<CEffect> effects;
        int nEffect;
    } cases[] = {
        {"slide, new and old picture", 0, 3, 2, 20, 0, {{12, 5, 3, SpeedOf(20), 0}, {12, 6, 3, SpeedOf(20), 0}}, 1},
        {"slide on plane 2", 1, 3, 4, 20, 0, {{13, 5, 1, SpeedOf(20), 0}, {13, 6, 1, SpeedOf(20), 0}}, 1},
        {"push, option 2", 0, 2, 1, 10, 2, {{12, 3, 4, SpeedOf(10), 0}, {12, 6, 4, SpeedOf(10), 0}}, 1},
        {"wipe", 0, 5, 3, 10, 0, {{12, 3, 2, SpeedOf(10), 0}, {12, 4, 2, SpeedOf(10), 0}}, 1},
        {"full fade", 0, 4, 2, 10, 0, {{12, 7, 0, SpeedOf(10), 0}}, 2},
        // Code 11: entering type 12, leaving 13, direction 4.
        {"2D effect alone", 0, 8, 11, 30, 0, {{12, 12, 4, SpeedOf(30), 0}}, 3},
        {"2D effect, both whole", 0, 8, 11, 30, 1, {{12, 12, 4, SpeedOf(30), 0}, {12, 13, 4, SpeedOf(30), 0}}, 3},
        {"2D effect, halves", 0, 8, 11, 30, 2, {{12, 12, 4, SpeedOf(15), 30}, {12, 13, 4, SpeedOf(15), 0}}, 3},
        {"2D effect, odd halves", 0, 8, 11, 31, 2, {{12, 12, 4, SpeedOf(16), 30}, {12, 13, 4, SpeedOf(15), 0}}, 3},
        {"2D effect, old held", 0, 8, 11, 30, 3, {{12, 12, 4, SpeedOf(30), 0}, {12, 2, 4, 1920.0f, 60}}, 3},
        {"2D effect without a type is a cut", 0, 8, 3, 30, 1, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Open(0);
        m_events[0].InEffect = {0, 0, c.nType, c.nDirection, c.nSpeed, c.nOption, {}, {}};
        SetSteps({c.nPlane == 0 ? Step(0, 0, 1, 1, Layer::ps_in_dur) : Step(0, 0, 0, 0, 0, 1, 1, Layer::ps_in_dur)});
        ASSERT_EQ(Play(), 0);
        const std::vector<CEffect> effects = Effects();
        ASSERT_EQ(effects.size(), c.effects.size());
        for (size_t i = 0; i < effects.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(effects[i].nScene, c.effects[i].nScene);
            EXPECT_EQ(effects[i].nType, c.effects[i].nType);
            EXPECT_EQ(effects[i].nDir, c.effects[i].nDir);
            EXPECT_NEAR(effects[i].fSpeed, c.effects[i].fSpeed, 1e-3);
            EXPECT_EQ(effects[i].nDelay, c.effects[i].nDelay);
        }
        EXPECT_EQ(m_pLayer->GetPlaneEffect(c.nPlane), c.nEffect);
        TearDown();
        SetUp();
    }
}

// An out effect runs on the plane's picture once the layer stays; the 2D
// effect of the renderer takes half the out speed, as a fraction.
TEST_F(WndLayer, OutEffectsPlaceTheirObjects)
{
    const struct {
        const char* what;
        int nType, nDirection, nSpeed;
        std::vector<CEffect> effects;
        int nEffect;
    } cases[] = {
        {"2D effect, odd speed", 8, 11, 31, {{12, 13, 4, SpeedOf(15.5f), 0}}, 3},
        {"slide", 3, 2, 20, {{12, 6, 3, SpeedOf(20), 0}}, 1},
        {"full fade", 4, 1, 20, {{12, 8, 0, SpeedOf(20), 0}}, 2},
        {"cut out", 1, 0, 0, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Open(0);
        m_events[0].OutEffect = {0, 0, c.nType, c.nDirection, c.nSpeed, 0, {}, {}};
        SetSteps({Step(0, 0, 1, 1, Layer::ps_out_dur)});
        ASSERT_EQ(Play(), 0);
        const std::vector<CEffect> effects = Effects();
        ASSERT_EQ(effects.size(), c.effects.size());
        for (size_t i = 0; i < effects.size(); ++i) {
            EXPECT_EQ(effects[i].nScene, c.effects[i].nScene);
            EXPECT_EQ(effects[i].nType, c.effects[i].nType);
            EXPECT_EQ(effects[i].nDir, c.effects[i].nDir);
            EXPECT_NEAR(effects[i].fSpeed, c.effects[i].fSpeed, 1e-3);
        }
        EXPECT_EQ(m_pLayer->GetPlaneEffect(0), c.nEffect);
        EXPECT_EQ(m_pLayer->GetPlaneState(0), Layer::ps_out_dur);
        TearDown();
        SetUp();
    }
}

// Attaching a moving plane to stills: the request modes go on (step, then
// draw), all motion pauses, the scene is attached with the layer-group
// bounds of the compose selection, then motion and play resume and the
// modes go off in the reverse order; file output leaves the modes alone.
// At each take the scenes are as the last change left them: rebuilt from
// the standby stills (not live, a frame pending), a plane attached (live,
// a frame pending), the plane ended (still, no frame pending).
TEST_F(WndLayer, AttachAndEndSwitchModesAndScenes)
{
    const struct {
        const char* what;
        int bFile, nCompose;
        Strings seq;
    } cases[] = {
        {"window", 0, 0,
         {"SetMode_RequestStep(TRUE )", "SetMode_RequestDraw(TRUE )", "Pause3DMotion(-1)",
          "DetachAttachScene2(12,FALSE,-1,2,FALSE,99,-1)", "Play3DMotion(-1)", "Play()",
          "SetMode_RequestDraw(FALSE)", "SetMode_RequestStep(FALSE)"}},
        {"compose selection", 0, 1,
         {"SetMode_RequestStep(TRUE )", "SetMode_RequestDraw(TRUE )", "Pause3DMotion(-1)",
          "DetachAttachScene2(12,FALSE,-1,2,FALSE,-1,99)", "Play3DMotion(-1)", "Play()",
          "SetMode_RequestDraw(FALSE)", "SetMode_RequestStep(FALSE)"}},
        {"file output", 1, 0,
         {"Pause3DMotion(-1)", "DetachAttachScene2(12,FALSE,-1,2,FALSE,99,-1)", "Play3DMotion(-1)", "Play()"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Open(c.bFile);
        m_out->SetTimerLayerMode(c.nCompose);
        m_events[0].InEffect = {0, 0, 3, 2, 20, 0, {}, {}};
        SetSteps({Step(0, 0, 1, 1, Layer::ps_in_dur), Step(1, 0, 1, 0, Layer::ps_in_end),
                  Step(1, 0, 1, 0, Layer::ps_in_end)});
        struct CSnap {
            int bLive, bPending, nEffect;
        };
        std::vector<CSnap> snaps;
        Strings atAttach;
        AnswerTakes([&](int n) {
            snaps.push_back({m_pLayer->GetSceneLive(), m_pLayer->GetFramePending(), m_pLayer->GetPlaneEffect(0)});
            if (n == 1)
                atAttach = Seq({"SetMode_RequestStep", "SetMode_RequestDraw", "Pause3DMotion", "Play3DMotion",
                                "Play", "DetachAttachScene2"});
            return CKwVideoBase::takeOK;
        });
        ASSERT_EQ(Play(1), 0);
        ASSERT_EQ(snaps.size(), 3u);
        EXPECT_EQ(snaps[0].bLive, 0);
        EXPECT_EQ(snaps[0].bPending, 1);
        EXPECT_EQ(snaps[1].bLive, 1);
        EXPECT_EQ(snaps[1].bPending, 1);
        EXPECT_EQ(snaps[1].nEffect, Layer::pe_slide);
        EXPECT_EQ(snaps[2].bLive, 0);
        EXPECT_EQ(snaps[2].bPending, 0);
        EXPECT_EQ(snaps[2].nEffect, Layer::pe_cut);
        // The attachment's part of what happened until then.
        size_t i = 0;
        while (i < atAttach.size() && atAttach[i].rfind("DetachAttachScene2", 0) != 0) ++i;
        const size_t nBefore = c.bFile ? 1 : 3;
        ASSERT_GE(i, nBefore);
        ASSERT_LE(i - nBefore + c.seq.size(), atAttach.size());
        EXPECT_EQ(Strings(atAttach.begin() + long(i - nBefore), atAttach.begin() + long(i - nBefore + c.seq.size())),
                  c.seq);
        TearDown();
        SetUp();
    }
}

// A movie plays as a movie texture of the plane's scene, with the sound
// file beside it when movie sound is on and the caption asks for it; a
// movie that is not there shows the layer picture as a still.
TEST_F(WndLayer, MoviesAndTheirSound)
{
    avitest::CTempFolder folder;
    for (const char* psz : {"m.MOV", "m.AVI", "m.wav"}) std::ofstream(folder / psz) << "x";
    const struct {
        const char* what;
        uint32_t dwFormat;
        const char* pszMovie;
        int bSoundOn, nSoundMode;
        int nEffect;
        const char* pszTexture;   // null: no movie texture
        const char* pszSound;     // null: no sound path
    } cases[] = {
        {"missing movie", 0x05, "none.LIK", 1, 2, 0, nullptr, nullptr},
        {"movie with its sound", 0x05, "m.LIK", 1, 2, 6, "m.MOV", "m.wav"},
        {"caption without sound", 0x05, "m.LIK", 1, 0, 6, "m.MOV", nullptr},
        {"movie sound off", 0x05, "m.LIK", 0, 2, 6, "m.MOV", nullptr},
        {"AVI movies", 0x305, "m.LIK", 1, 2, 6, "m.AVI", "m.wav"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Open(0, c.dwFormat);
        m_out->SetEnableMovieAudio(c.bSoundOn, 0);
        m_events[0].AudioMode = int8_t(c.nSoundMode);
        VYR_MOVIE_INFO_W movie{};
        const std::u16string strPath = kw::Utf8ToUtf16(folder / c.pszMovie);
        strPath.copy(movie.MoviePath, strPath.size());
        movie.MovieLoopCnt = 3;
        SetElement(1, [&](auto& e) { e.pMovie = &movie; });
        SetSteps({Step(0, 0, 1, 1, Layer::ps_act_dur), Step(1, 0, 1, 0, Layer::ps_act_end)});
        int nEffect = -2;
        DWORD dwPixel = 1;
        AnswerTakes([&](int) {
            nEffect = m_pLayer->GetPlaneEffect(0);
            dwPixel = At(m_pLayer->GetPlaneImage(0), 0, 0);
            return CKwVideoBase::takeCancel;
        });
        EXPECT_EQ(Play(), 2);
        EXPECT_EQ(nEffect, c.nEffect);
        EXPECT_EQ(dwPixel, c.nEffect == 0 ? kGreen : 0u);
        const Strings textures = R().scene.moviePaths;
        EXPECT_EQ(textures, c.pszTexture ? Strings{folder / c.pszTexture} : Strings{});
        EXPECT_EQ(R().scene.With("SetSoundPath"),
                  c.pszSound ? Strings{"SetSoundPath(0," + folder / c.pszSound + ")"} : Strings{});
        TearDown();
        SetUp();
    }
}

// A 3D scene stored by the preparation is moved into the plane's scene; one
// that cannot be loaded leaves the layer picture as a still, and the
// render lock is free again either way.
TEST_F(WndLayer, ScenesPreloadedOrCutIn)
{
    for (const bool bStored : {false, true}) {
        SCOPED_TRACE(bStored ? "stored" : "cannot load");
        Open(0);
        m_events[0].Standby = 1;   // loaded when the in effect starts
        SetElement(1, [](auto& e) { e.pszScenePath = u"/nonexistent/s.lm3d"; });
        if (bStored) R().scene.stored = {21};
        SetSteps({Step(0, 0, 1, 1, Layer::ps_act_dur), Step(1, 0, 1, 0, Layer::ps_act_end)});
        int nEffect = -2, nLocks = -1;
        DWORD dwPixel = 1;
        AnswerTakes([&](int) {
            nEffect = m_pLayer->GetPlaneEffect(0);
            dwPixel = At(m_pLayer->GetPlaneImage(0), 0, 0);
            nLocks = m_out->LockCount();
            return CKwVideoBase::takeCancel;
        });
        EXPECT_EQ(Play(), 2);
        EXPECT_EQ(nLocks, 0);
        EXPECT_EQ(nEffect, bStored ? Layer::pe_3d : Layer::pe_cut);
        EXPECT_EQ(dwPixel, bStored ? 0u : kGreen);
        const Strings swaps = Seq({"GetTempSceneHandle", "SwapCurrentScene"});
        bool bMoved = false;
        for (size_t i = 0; i + 2 < swaps.size(); ++i)
            bMoved |= swaps[i] == "GetTempSceneHandle(21)" && swaps[i + 1] == "SwapCurrentScene(21)" &&
                      swaps[i + 2] == "SwapCurrentScene(12)";
        EXPECT_EQ(bMoved, bStored);
        TearDown();
        SetUp();
    }
}

// A layer's 3D scene with a timer: the timer counts on a step thread from
// the scene's attachment while the layer plays, and by the time the play
// has ended every step thread has ended too.
TEST_F(WndLayer, ALayersSceneTimersCountWhileItPlaysAndStopWithThePlay)
{
    const std::string strFolder = kwtest::MakeTestFolder("kwlayertimers.");
    ASSERT_FALSE(strFolder.empty());
    const std::u16string strScene = captiontimerstest::WriteTimerSceneIn(strFolder);
    Open(0);
    m_events[0].Standby = 0;   // loaded as the layer plays
    SetElement(1, [&](auto& e) { e.pszScenePath = strScene.c_str(); });
    SetSteps({Step(0, 0, 1, 1, Layer::ps_act_dur), Step(1, 0, 1, 0, Layer::ps_act_end)});
    bool bCounted = false;
    int nEffect = -2;
    AnswerTakes([&](int) {
        nEffect = m_pLayer->GetPlaneEffect(0);
        bCounted = R().switches.Wait();
        return CKwVideoBase::takeCancel;
    });
    EXPECT_EQ(Play(), 2);
    EXPECT_EQ(nEffect, Layer::pe_3d);
    EXPECT_TRUE(bCounted) << "the layer's timer counted while its scene was on the plane";
    EXPECT_GT(R().switches.threadsSwitching.load(), 0);
    EXPECT_EQ(R().switches.threadsEnded.load(), R().switches.threadsSwitching.load())
        << "a step thread ran on after the play";
    std::filesystem::remove_all(strFolder);
}

// A layer's 3D scene with a timer played to the caption's end, alone or
// on plane B beside a band fading in on plane A (the steps the editor
// files for two layers): the caption stands with its planes on air, not a
// still read back, and the timer counts on; the caption's clear stops it,
// its thread ended.
TEST_F(WndLayer, ALayersTimerCountsOnWhileTheCaptionStandsUntilItsClear)
{
    const struct {
        const char* pszName;
        bool bBand;
    } cases[] = {{"the 3D layer alone", false}, {"beside a band", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        const std::string strFolder = kwtest::MakeTestFolder("kwlayerrest.");
        ASSERT_FALSE(strFolder.empty());
        const std::u16string strScene = captiontimerstest::WriteTimerSceneIn(strFolder);
        Open(0);
        const int nScene = c.bBand ? 2 : 1;
        m_events[nScene - 1].Standby = 0;
        SetElement(nScene, [&](auto& e) { e.pszScenePath = strScene.c_str(); });
        if (c.bBand) {
            m_events[0].InEffect.Type = 4;
            m_events[0].InEffect.Speed = 4;
            SetSteps({Step(0, 0, 1, 1, Layer::ps_act_end, 2, 1, Layer::ps_act_end)}, 1);
        } else {
            SetSteps({Step(0, 0, 1, 1, Layer::ps_act_dur)});
        }
        EXPECT_EQ(Play(), 0);
        const int nSeen = R().switches.Count();
        EXPECT_TRUE(R().switches.Wait(nSeen)) << "the timer counts on at rest";
        EXPECT_GT(R().switches.threadsSwitching.load(), R().switches.threadsEnded.load());
        m_pLayer->StopLayerTimers();
        EXPECT_EQ(R().switches.threadsEnded.load(), R().switches.threadsSwitching.load())
            << "a step thread ran on after the clear";
        m_out->Close();
        m_out.reset();
        std::filesystem::remove_all(strFolder);
    }
}

// The step threads still switching pages when the renderer they draw
// through was released: counted at its release.
std::atomic<int> g_nStepThreadsAtRelease {-1};

int ReleaseNotingStepThreads(CLumora3DRender* p)
{
    if (auto* pRender = dynamic_cast<CLayerRender*>(p))
        g_nStepThreadsAtRelease = pRender->switches.threadsSwitching - pRender->switches.threadsEnded;
    return CLayerRender::Release(p);
}

// Reaches the layer player's own timer calls, as a play makes them.
struct CLayerTimerCalls : CKwVideoLayerWnd {
    using CKwVideoLayer::LoadSceneTimers;
    using CKwVideoLayer::StartSceneTimers;
};

// A play abandoned with a layer's timers counting: the output's close
// stops and joins their step thread before it releases the renderer the
// thread draws through.
TEST_F(WndLayer, CloseStopsALayersTimersBeforeTheRendererGoes)
{
    const std::string strFolder = kwtest::MakeTestFolder("kwlayerclose.");
    ASSERT_FALSE(strFolder.empty());
    const std::u16string strScene = captiontimerstest::WriteTimerSceneIn(strFolder);
    KwSetLumora3DRenderLibrary(&CLayerRender::Create, &ReleaseNotingStepThreads);
    g_nStepThreadsAtRelease = -1;
    Open(0);
    m_out->Lock3DRender();
    ASSERT_TRUE(m_out->Preload3DScene(strScene.c_str()));
    (m_pLayer->*&CLayerTimerCalls::LoadSceneTimers)(1, 0, strScene.c_str());
    (m_pLayer->*&CLayerTimerCalls::StartSceneTimers)(1, 0);
    m_out->Unlock3DRender();
    ASSERT_TRUE(R().switches.Wait()) << "the layer's timer counts on its step thread";
    m_out->Close();
    EXPECT_EQ(g_nStepThreadsAtRelease.load(), 0) << "a step thread outlived the close into the released renderer";
    m_out.reset();
    std::filesystem::remove_all(strFolder);
}

// In file output the waits count the output file's frames: from the take
// for waits 3 and 4, from the wait's own start for wait 2; a value in
// frames with the time unit 1, else in tenths of a second (3 frames each),
// doubled by the file options. Wait 4 moves the take on.
TEST_F(WndLayer, FileOutputWaitsCountFrames)
{
    const struct {
        const char* what;
        int nUnit, nWait, nValue;
        int64_t nOption;
        int64_t nEnd, nTake;
    } cases[] = {
        {"wait 3 in frames", 1, 3, 10, 0, 110, 100},
        {"wait 3 doubled by bit 8", 1, 3, 10, 0x100, 120, 100},
        {"wait 3 not doubled by another rate", 1, 3, 10, 0x200, 110, 100},
        {"wait 3 in tenths", 0, 3, 10, 0, 130, 100},
        {"wait 4 moves the take", 1, 4, 10, 0, 110, 110},
        {"wait 2 from its start", 1, 2, 10, 0, 115, 100},
        {"wait 2 doubled by rate 1", 1, 2, 10, 0x100, 125, 100},
        {"wait 2 not doubled by rate 3", 1, 2, 10, 0x300, 115, 100},
        {"a take", 1, 1, 0, 0, 105, 105},
        {"no wait", 1, 0, 10, 0, 105, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Open(1);
        m_out->SetOutputFileOption(c.nOption);
        SetSteps({Step(c.nWait, c.nValue, 1, 1, Layer::ps_in_dur)}, c.nUnit);
        m_nCounter = 100;
        m_pLayer->OnStartDelayEnd();
        m_nCounter = 105;
        AnswerTakes([](int) { return CKwVideoBase::takeOK; });
        EXPECT_EQ(m_pLayer->WaitStep(&m_pLayer->GetLayerList().Step[0], &m_nStatus, &m_nTake), 0);
        EXPECT_EQ(m_nCounter, c.nEnd);
        EXPECT_EQ(m_pLayer->GetTakeFrame(), c.nTake);
        TearDown();
        SetUp();
    }
}

// A blank layer merges both planes into its plane, which is cleared for
// the next layer; the other plane is emptied.
TEST_F(WndLayer, BlankPlaneTakesBothPictures)
{
    for (const int nPlane : {0, 1}) {
        SCOPED_TRACE(nPlane);
        Open(0);
        SetSteps({nPlane == 0 ? Step(0, 0, 9999, 1, 2) : Step(0, 0, 0, 0, 0, 9999, 1, 2)});
        m_pLayer->BeginPlay(1);
        R().shown[2] = Picture(kRed, 0, 0, kW / 2, kH);
        R().shown[3] = Picture(kBlue, 0, 0, kW, kH);
        EXPECT_EQ(m_pLayer->KeyCompInEffectBlane(&m_pLayer->GetLayerList().Step[0], nPlane, &m_nStatus, &m_nTake), 0);
        CKWFrameBuffer* pKept = m_pLayer->GetPlaneImage(nPlane);
        EXPECT_EQ(At(pKept, 0, 0), kRed);
        EXPECT_EQ(At(pKept, kW - 1, kH - 1), kBlue);
        EXPECT_EQ(At(m_pLayer->GetPlaneImage(1 - nPlane), 0, 0), 0u);
        EXPECT_EQ(m_pLayer->GetPlaneState(nPlane), Layer::ps_clear);
        EXPECT_EQ(m_pLayer->GetPlaneLayer(nPlane), 9999u);
        const VYR_LAYER_STEP_INFO& step = m_pLayer->GetLayerList().Step[0];
        EXPECT_EQ(nPlane == 0 ? step.Plane1LayerNo : step.Plane2LayerNo, 0);
        EXPECT_EQ(m_log.Of("CKwVideo"),
                  Strings{"0| CKwVideoLayerWnd::KeyCompInEffectBlane(nPlane=" + std::to_string(nPlane) + ")"});
        // Any other layer is no blank.
        SetSteps({Step(0, 0, 1, 1, 2, 1, 1, 2)});
        EXPECT_EQ(m_pLayer->KeyCompInEffectBlane(&m_pLayer->GetLayerList().Step[0], nPlane, &m_nStatus, &m_nTake), 0);
        EXPECT_EQ(m_log.Of("CKwVideo").size(), 1u);
        TearDown();
        SetUp();
    }
}

// A key-composite layer plays its in effect over the merged planes; with
// the flag 1 the picture its plane held before comes back over it.
TEST_F(WndLayer, KeyCompositeInEffect)
{
    for (const int nKey : {1, 2}) {
        SCOPED_TRACE(nKey);
        Open(0);
        m_events[0].GlobalOverlayMode = nKey;
        // Plane 2 held a yellow corner; the engine's output shows it.
        CKWFrameBuffer corner = Picture(kYellow, kW / 2, kH / 2, kW, kH);
        m_out->GetOutputImage()->FbCopy(&corner, 0, 0, kW, kH, 0, 0, 0);
        R().shown[2] = Picture(kRed, 0, 0, kW / 2, kH);
        R().shown[3] = Picture(kBlue, 0, 0, kW, kH);
        SetSteps({Step(0, 0, 0, 0, 0, 1, 1, Layer::ps_in_dur), Step(1, 0, 0, 0, 0, 1, 0, Layer::ps_in_dur)});
        DWORD dwTop = 1, dwCorner = 1, dwLeft = 1, dwMerged = 1;
        int nState = -1;
        AnswerTakes([&](int) {
            CKWFrameBuffer* p2 = m_pLayer->GetPlaneImage(1);
            dwTop = At(p2, 0, 0), dwCorner = At(p2, kW - 1, kH - 1), dwLeft = At(p2, 0, kH - 1);
            dwMerged = At(m_pLayer->GetPlaneImage(0), kW - 1, 0);
            nState = m_pLayer->GetPlaneState(1);
            return CKwVideoBase::takeCancel;
        });
        EXPECT_EQ(Play(), 2);
        EXPECT_EQ(dwMerged, kBlue);     // plane 2's picture merged into plane 1
        EXPECT_EQ(dwTop, kGreen);       // the layer's picture cut in
        EXPECT_EQ(dwLeft, 0u);
        EXPECT_EQ(dwCorner, nKey == 1 ? kYellow : 0u);
        EXPECT_EQ(nState, Layer::ps_in_dur);
        EXPECT_EQ(m_log.Of("CKwVideo").size() > 0, true);
        bool bLine = false;
        for (const auto& l : m_log.Of("CKwVideo")) bLine |= l == "0| CKwVideoLayerWnd::KeyCompInEffect(nPlane=1)";
        EXPECT_TRUE(bLine);
        TearDown();
        SetUp();
    }
}

// Both planes starting together are prepared without attaching and then
// built into the renderer at once, stills put as plain images; when only
// one has something to show, that one is attached alone.
TEST_F(WndLayer, BothPlanesStartTogether)
{
    const std::string kFrom12 = "AttachScene_CurrentFromTemp(12,-1,FALSE,FALSE)",
                      kFrom13 = "AttachScene_CurrentFromTemp(13,-1,TRUE ,FALSE)";
    const struct {
        const char* what;
        int nType1, nType2;
        bool bMovie1;
        Strings attach;   // after the rebuild of the play's start
        int bLive;
    } cases[] = {
        {"a still and a slide", 1, 3, false, {kFrom12, kFrom13}, 1},
        {"two stills", 1, 1, false, {kFrom12, kFrom13}, 0},
        {"a movie and a slide", 1, 3, true, {"DetachAttachScene2(13,TRUE ,-1,3,FALSE,99,-1)"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Open(0);
        m_events[0].InEffect.Type = c.nType1;
        m_events[1].InEffect = {0, 0, c.nType2, 2, 20, 0, {}, {}};
        VYR_MOVIE_INFO_W movie{};
        if (c.bMovie1) SetElement(1, [&](auto& e) { e.pMovie = &movie; });
        SetSteps({Step(0, 0, 1, 1, Layer::ps_in_dur, 2, 1, Layer::ps_in_dur),
                  Step(1, 0, 1, 0, Layer::ps_in_dur, 2, 0, Layer::ps_in_dur)});
        Strings seq;
        int bLive = -1;
        AnswerTakes([&](int) {
            seq = Seq({"DetachAttachScene2", "AttachScene_CurrentFromTemp"});
            bLive = m_pLayer->GetSceneLive();
            return CKwVideoBase::takeCancel;
        });
        EXPECT_EQ(Play(), 2);
        ASSERT_GE(seq.size(), 2u);
        // The play's start rebuilt both planes from its pictures first.
        EXPECT_EQ(Strings(seq.begin(), seq.begin() + 2), (Strings{kFrom12, kFrom13}));
        EXPECT_EQ(Strings(seq.begin() + 2, seq.end()), c.attach);
        EXPECT_EQ(bLive, c.bLive);
        TearDown();
        SetUp();
    }
}

// Slide items: group 0 is placed with the action, each later group waits
// for a take that goes to the plane's motion; with both planes the take
// goes to all motion at once.
TEST_F(WndLayer, ItemGroupsPassTheTakeOn)
{
    VYR_SLIDE_INFO items[4]{};
    for (auto& item : items) item.SlideMode = 3, item.SrcWidth = 20, item.SrcHeight = 10, item.SpeedDelay = 5;
    items[1].ExternalCtrl = 1;   // a take point after the second item
    for (const bool bBoth : {false, true}) {
        SCOPED_TRACE(bBoth ? "both planes" : "plane 1");
        Open(0);
        for (int n = 1; n <= 2; ++n) {
            m_events[n - 1].InEffect.Type = 6;
            SetElement(n, [&](auto& e) { e.nSlideInCount = 4, e.pSlideIn = items; });
        }
        SetSteps({bBoth ? Step(0, 0, 1, 1, Layer::ps_act_end, 2, 1, Layer::ps_act_end)
                        : Step(0, 0, 1, 1, Layer::ps_act_end)});
        AnswerTakes([](int) { return CKwVideoBase::takeOK; });
        ASSERT_EQ(Play(), 0);
        EXPECT_EQ(m_nTakes, 1);
        EXPECT_EQ(Seq({"Take3DMotion"}), Strings{bBoth ? "Take3DMotion(-1)" : "Take3DMotion(2)"});
        EXPECT_EQ(m_pLayer->GetPlaneState(0), Layer::ps_act_end);
        TearDown();
        SetUp();
    }
}

// A standby movie picture is the first frame of the movie the connection
// selects (".MOV" here, FFmpeg's), brought to the picture's size; none
// without it.
TEST_F(WndLayer, StandbyMoviePicture)
{
    avitest::CTempFolder folder;
    std::string frames;   // three frames of one BGRA colour
    for (int i = 0; i < 64 * 48 * 3; ++i) frames.append("\xC0\x80\x20\xFF", 4);
    std::ofstream(folder / "frames.raw", std::ios::binary) << frames;
    const kwtest::CRunResult r = kwtest::RunProgram(
        "/usr/bin/ffmpeg", {"ffmpeg", "-v", "error", "-y", "-f", "rawvideo", "-pix_fmt", "bgra", "-s", "64x48", "-r",
                            "30", "-i", folder / "frames.raw", "-c:v", "qtrle", "-pix_fmt", "argb", folder / "m.MOV"},
        folder / "ffmpeg.txt");
    ASSERT_TRUE(r.bEnded && r.dwExit == 0);
    for (const uint32_t dwFormat : {0x305u, 0x05u}) {
        SCOPED_TRACE(dwFormat);
        Open(0, dwFormat);
        CKWFrameBuffer picture = Picture(kRed, 0, 0, kW, kH);
        const std::u16string strPath = kw::Utf8ToUtf16(folder / "m.LIK");
        const int nRead = m_pLayer->MakeStandbyMovieImage(strPath.c_str(), &picture);
        EXPECT_EQ(nRead, dwFormat == 0x05u ? 1 : 0);
        ASSERT_EQ(int(picture.GetWidth()), kW);
        ASSERT_EQ(int(picture.GetHeight()), kH);
        const DWORD dw = At(&picture, kW / 2, kH / 2);
        EXPECT_EQ(dw, nRead ? 0xFF2080C0u : kRed);
        TearDown();
        SetUp();
    }
}

// The end of a play leaves the rendered planes composed, plane 1 over
// plane 2, as the output's still.
TEST_F(WndLayer, EndPlayComposesThePlanes)
{
    Open(0);
    SetSteps({});
    R().shown[2] = Picture(kRed, 0, 0, kW / 2, kH);
    R().shown[3] = Picture(kBlue, 0, 0, kW, kH);
    EXPECT_EQ(Play(), 0);
    EXPECT_EQ(At(m_out->GetOutputImage(), 0, 0), kRed);
    EXPECT_EQ(At(m_out->GetOutputImage(), kW - 1, 0), kBlue);
}

} // namespace

// The three-step layered caption of the board's test (VacLayerOnTheClock)
// through the file output's counting pass with the software renderer: the
// frames each step takes, which the board's steps match.
TEST(WndLayerSoft, LayeredStepsTakeTheirEffectsFrames)
{
    KwSetLumora3DRenderLibrary(nullptr, nullptr);
    CKwSoftRender::Register();
    int nLevel = 0, nFlush = 0;
    int64_t nCounter = 0;
    int32_t nStatus = CKwVideoBase::statusOAPlay, nTake = CKwVideoBase::takeNone;
    std::vector<int64_t> takes;
    {
        CKwOutputInterfaceWnd out(nLevel, nFlush);
        out.SetFileOutputMode(1);
        ASSERT_EQ(out.Open(0x05, 0, nullptr, nullptr, nullptr, nullptr), 0);
        out.SetOutputFileCounterPtr(&nCounter);
        auto* pLayer = dynamic_cast<CKwVideoLayerWnd*>(out.GetVideoLayer());
        ASSERT_NE(pLayer, nullptr);
        VYR_EVENT_INFO_W events[2]{};
        CKWFrameBuffer pictures[2] = {Picture(kGreen, 0, 0, kW, kH / 2), Picture(kRed, 0, kH / 2, kW, kH)};
        events[0].InEffect.Type = 2, events[0].InEffect.Dir = 1, events[0].InEffect.Speed = 30;
        events[1].InEffect.Type = 4, events[1].InEffect.Speed = 30;
        for (int i = 0; i < 2; ++i) {
            events[i].OutEffect.Type = 4, events[i].OutEffect.Speed = 30;
            Layer::CPT_CG_LAYER__LAYER_INFO e{};
            e.pLayerData = reinterpret_cast<DATA_LAYER_INFO*>(&events[i]);
            e.pImage = &pictures[i];
            pLayer->SetLayerInfo(i, e);
        }
        VYR_LAYER_INFO list{};
        list.LayerStepSize = 3;
        list.Step[0] = Step(0, 0, 1, 0, Layer::ps_in_end);
        list.Step[1] = Step(Layer::wait_take, 0, 1, 0, Layer::ps_act_end, 2, 0, Layer::ps_in_end);
        list.Step[2] = Step(Layer::wait_take, 0, 1, 0, Layer::ps_out_end, 2, 0, Layer::ps_out_end);
        pLayer->SetLayerList(&list);
        pLayer->PrepareLayers();
        CKwVideoLayer::SetThreadMessagePump([&](const std::function<void(const MSG&)>&) {
            if (nStatus == CKwVideoBase::statusOATake && nTake == CKwVideoBase::takeNone) {
                takes.push_back(nCounter);
                nTake = CKwVideoBase::takeOK;
            }
        });
        EXPECT_EQ(pLayer->Play(&nStatus, &nTake, 0, 0, 0), 0);
        takes.push_back(nCounter);
        CKwVideoLayer::SetThreadMessagePump(nullptr);
        out.Close();
    }
    KwSetSoftOutputRenderer(nullptr);
    KwSetLumora3DRenderLibrary(nullptr, nullptr);
    ASSERT_EQ(takes.size(), 3u);
    // 30 frames of slide; 30 of fade while plane 1 stays; the two fades out
    // one after the other.
    EXPECT_EQ((std::vector<int64_t>{takes[0], takes[1] - takes[0], takes[2] - takes[1]}),
              (std::vector<int64_t>{30, 30, 60}));
}
