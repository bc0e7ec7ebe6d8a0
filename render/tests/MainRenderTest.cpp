#include "render/MainRender.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#include "platform/CodePage.h"
#include "platform/DebugOutput.h"
#include "platform/MessageTarget.h"
#include "platform/Registry.h"
#include "platform/VirtualClock.h"
#include "platform/tests/FilesTestSupport.h"
#include "engine/drawfile/QvoFile.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerStep.h"
#include "engine/objects/CptDrawBox.h"
#include "engine/objects/CptDrawMovie.h"
#include "raster/ImgFile.h"
#include "render/QvoObject.h"
#include "render/VyrRenderLibrary.h"
#include "render/VyrRenderLog.h"
#include "system/base/Render3DService.h"
#include "system/output/soft/KwSoftRender.h"
#include "system/tests/CompositedDifference.h"
#include "system/tests/OutputInterfaceTestSupport.h"

namespace {

CString U(const std::string& s) { return CString(kw::Utf8ToUtf16(s).c_str()); }

// Scene roots taken off a recording scene, shared by the four channels'
// scenes as the library's roots are: what a root held while detached.
struct CHeldRoot {
    std::map<int, CLumora3DRecorder::Object> objects;
    std::map<int, int> layers;
    std::vector<CLumora3DRecorder::Texture> textures;
    int nScene = 0;
};
std::map<uintptr_t, CHeldRoot> g_roots;
uintptr_t g_nNextRoot = 0x1000;

// A recording scene whose roots can be detached and attached again; the
// pages of a frame table are copied out and freed as they come (the
// recorder frees only the table).
class CPoolScene : public CLumora3DRecorder {
public:
    std::vector<std::vector<std::vector<uint8_t>>> pageSets;

    CVyr3DScene* DetachScene() override
    {
        if (nScene == 0) return nullptr;
        const uintptr_t key = g_nNextRoot += 0x10;
        g_roots[key] = {objects, layers, std::move(textures), nScene};
        objects.clear(), layers.clear(), textures.clear(), nScene = 0;
        return reinterpret_cast<CVyr3DScene*>(key);
    }
    int AttachCurrentScene(void* pRoot) override
    {
        Remove3DScene();
        auto it = g_roots.find(reinterpret_cast<uintptr_t>(pRoot));
        if (it == g_roots.end()) return 0;
        objects = it->second.objects, layers = it->second.layers;
        textures = std::move(it->second.textures), nScene = it->second.nScene;
        g_roots.erase(it);
        return 1;
    }
    int SetTexture(int nId, VYR3D_TEXTURE_HEADER* h, void* p, MemReleaseMode m) override
    {
        const int n = CLumora3DRecorder::SetTexture(nId, h, p, m);
        if (n && h->nDataKind == 3 && m == MemReleaseMode_Free) {
            auto** pages = static_cast<void**>(p);
            std::vector<std::vector<uint8_t>> set;
            const size_t nBytes = size_t(h->nWidth) * size_t(h->nHeight) * 4;
            for (int i = 0; i < h->nCount; ++i) {
                const auto* b = static_cast<const uint8_t*>(pages[i]);
                set.emplace_back(b, b + nBytes);
                Lumora3DCommonFree(pages[i]);
                pages[i] = nullptr;
            }
            pageSets.push_back(std::move(set));
        }
        return n;
    }
    int Count(const std::string& strPrefix) const
    {
        return int(std::count_if(received.begin(), received.end(),
                                 [&](const std::string& s) { return s.rfind(strPrefix, 0) == 0; }));
    }
};

// The channel renderer of the tests with the pool scenes, and its motion
// answered by the test without a line per step.
class CPoolRender : public outputtest::TLastChannelRender<CPoolRender> {
public:
    static inline RenderCreateInfo s_info{};
    static CLumora3DRender* CreateRecording(const RenderCreateInfo* pInfo)
    {
        s_info = *pInfo;
        return Create(pInfo);
    }

    CPoolScene pool[4];
    int nRewinds = 0, nSteps = 0, nTakes = 0, nResumes = 0;
    int bEnd = 1, bLast = 1, bStill = 1;

    CLumora3DCommon* Get3DCommon() override { return &pool[nChannel]; }
    void StepMotionFrame(int) override { ++nSteps; }
    int CheckEnd3DMotion(int) override { return bEnd; }
    int CheckLastTake(int) override { return bLast; }
    int CheckStillEnd3DMotion(int) override { return bStill; }
    int ReSet3DMotionAndTake() override { return ++nRewinds, 1; }
    int Take3DMotion(int) override { return ++nTakes, 1; }
    int Play3DMotion(int) override { return ++nResumes, 1; }
    int Builds() const
    {
        int n = 0;
        for (const CPoolScene& s : pool) n += s.Count("AddObject(");
        return n;
    }
};

class MainRenderTest : public CTempRootTest {
protected:
    void SetUp() override
    {
        CTempRootTest::SetUp();
        KwSetDebugOutputSink([this](const std::string& s) {
            std::lock_guard lock(m_cs);
            m_lines.push_back(s);
        });
        VyrLogInit(u"?", 0);
        VyrRenderLibrary().m_nPlugInType = 0;
        VyrRenderLibrary().m_bManualTake = 0;
        g_roots.clear();
    }
    void TearDown() override
    {
        m_render.Finalize();
        KwSetLumora3DRenderLibrary(nullptr, nullptr);
        KwSetDebugOutputSink({});
        for (CQvoObject* p : m_captions) delete p;
        EXPECT_TRUE(g_roots.empty()) << "roots left: " << g_roots.size();
        CTempRootTest::TearDown();
    }
    CPoolRender& UseRecorder(int nPool = 10)
    {
        KwSetLumora3DRenderLibrary(&CPoolRender::CreateRecording, &CPoolRender::Release);
        KwKeepOutputsOnSoftRenderer(false);
        m_render.Initialize(nPool);
        EXPECT_EQ(m_render.Initialize3D(), 0);
        return *CPoolRender::s_pLast;
    }
    void UseSoftware()
    {
        KwSetLumora3DRenderLibrary(nullptr, nullptr);
        m_render.Initialize(10);
        ASSERT_EQ(m_render.Initialize3D(), 0);
    }
    CQvoObject* Caption(int nInType = 0, int w = 64, int h = 36, DWORD dwColour = 0xFF336699)
    {
        auto* p = new CQvoObject;
        m_captions.push_back(p);
        p->m_pMainRender = &m_render;
        p->m_strPath = U(m_strRoot + "/c" + std::to_string(m_captions.size()) + ".qvo");
        p->m_bLoaded = 1;
        p->m_stillImage.CreateFrameBuffer(w, h, 1);
        p->m_stillImage.ClearCol(dwColour);
        p->m_info.nWidth = w, p->m_info.nHeight = h;
        p->m_eventInfo.InEffect.Type = nInType;
        return p;
    }
    std::vector<std::string> Lines(const std::string& strPart)
    {
        std::lock_guard lock(m_cs);
        std::vector<std::string> out;
        for (const auto& s : m_lines)
            if (s.find(strPart) != std::string::npos) out.push_back(s.substr(24, s.size() - 26));
        return out;
    }
    // The caption's scene of the part on a channel, as the frame requests do.
    int Show(CQvoObject* p, int nPart = 0, int nTotal = 100)
    {
        m_render.SwitchRender(p);
        int c = -1;
        for (int i = 0; i < 4; ++i)
            if (m_render.m_pOwner[i] == p && m_render.m_nPart[i] == nPart) c = i;
        if (c < 0) {
            if (m_render.m_pOwner[m_render.m_nCurrent] != nullptr) m_render.ClearRender();
            EXPECT_EQ(m_render.SetRender(p, nPart, nTotal), 0);
        }
        return m_render.m_nCurrent;
    }
    int PoolEntryOf(CQvoObject* p, int nPart) const
    {
        for (size_t i = 0; i < m_render.m_poolOwner.size(); ++i)
            if (m_render.m_poolOwner[i] == p && m_render.m_poolPart[i] == nPart) return int(i);
        return -1;
    }

    CMainRender m_render;
    std::vector<CQvoObject*> m_captions;
    std::mutex m_cs;
    std::vector<std::string> m_lines;
};

TEST_F(MainRenderTest, InitializeCreatesTheRendererWithItsRecordAndEmptiesEveryStoredScene)
{
    CPoolRender& r = UseRecorder(3);
    const RenderCreateInfo& info = CPoolRender::s_info;
    EXPECT_FLOAT_EQ(info.aspect, 16.0f / 9.0f);
    EXPECT_EQ(info.antiAliasing, 4);
    EXPECT_EQ(info.loadThreadCount, 4);
    EXPECT_EQ(info.vramLimiter, 248832000);
    EXPECT_EQ(info.texLoadBufferSize, 134217728);
    EXPECT_EQ(info.bg.a, 0.0f);
    EXPECT_EQ(info.shdQueueDepth, 0);
    const std::vector<std::string> calls = r.Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "SetMode_RequestStep(1)@3"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Remove3DScene(0)@2"), 1);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(r.pool[c].Count("SwapCurrentScene("), 3) << c;
        EXPECT_EQ(r.pool[c].Count("Remove3DScene("), 4) << c;
    }
    EXPECT_EQ(m_render.m_bInit3D, 1);
    EXPECT_EQ(m_render.m_poolOwner.size(), 3u);
    m_render.Finalize();
    EXPECT_EQ(m_render.m_pRender, nullptr);
    EXPECT_EQ(m_render.m_bInit3D, 0);
}

TEST_F(MainRenderTest, NoRendererAnswersThreeOnceAndNeverRetries)
{
    KwSetLumora3DRenderLibrary(nullptr, nullptr);
    KwSetSoftOutputRenderer(nullptr);
    m_render.Initialize(10);
    EXPECT_EQ(m_render.Initialize3D(), 3);
    EXPECT_EQ(m_render.m_bInit3D, 1);
    EXPECT_EQ(Lines("CreateLumora3DRender").size(), 1u);
    EXPECT_EQ(m_render.CalcInEffect(Caption()), -1);
    CKwSoftRender::Register();
}

TEST_F(MainRenderTest, FifthCaptionEvictsTheOldestAndGoingBackRestoresWithoutBuilding)
{
    CPoolRender& r = UseRecorder();
    CQvoObject* caps[5];
    for (int i = 0; i < 5; ++i) caps[i] = Caption();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Show(caps[i]), i);
    EXPECT_EQ(Show(caps[4]), 0);
    EXPECT_EQ(PoolEntryOf(caps[0], 0), 0);
    EXPECT_NE(m_render.m_poolScene[0], nullptr);
    const std::string strEvict = "CMainRender::SwitchRender() RenderChannelClear=0," + kw::Utf16ToUtf8(caps[0]->m_strPath.GetString());
    EXPECT_EQ(Lines("RenderChannelClear").front(), strEvict);
    const int nBuilt = r.Builds();
    // caps[1] is now the oldest and gives its channel.
    EXPECT_EQ(Show(caps[0]), 1);
    EXPECT_EQ(r.Builds(), nBuilt);
    EXPECT_EQ(m_render.m_pOwner[1], caps[0]);
    EXPECT_EQ(m_render.m_poolScene[0], nullptr);
    EXPECT_EQ(PoolEntryOf(caps[1], 0), 1);
}

TEST_F(MainRenderTest, FullPoolReplacesInRotation)
{
    UseRecorder(10);
    std::vector<CQvoObject*> caps;
    for (int i = 0; i < 15; ++i) caps.push_back(Caption());
    for (CQvoObject* p : caps) Show(p);
    // Eleven evictions into ten entries: the eleventh replaced entry 0.
    EXPECT_EQ(m_render.m_nPoolPosition, 0);
    EXPECT_EQ(m_render.m_poolOwner[0], caps[10]);
    EXPECT_EQ(PoolEntryOf(caps[0], 0), -1);
    EXPECT_EQ(Lines("temporary full restore"), std::vector<std::string>{"CMainRender::SwitchRender temporary full restore 0"});
}

TEST_F(MainRenderTest, StepRenderRewindsOnALowerStepAndTakesAtTheTakePositions)
{
    CPoolRender& r = UseRecorder();
    CQvoObject* p = Caption(2);
    p->m_eventInfo.InEffect.Speed = 20;
    Show(p);
    r.bEnd = 0;
    EXPECT_EQ(m_render.StepRender(p, 0, 5), 0);
    EXPECT_EQ(r.nRewinds, 1);
    EXPECT_EQ(r.nSteps, 5);    // the first pass after the rewind stands
    EXPECT_EQ(m_render.StepRender(p, 0, 8), 0);
    EXPECT_EQ(r.nRewinds, 1);
    EXPECT_EQ(r.nSteps, 8);
    EXPECT_EQ(m_render.StepRender(p, 0, 2), 0);
    EXPECT_EQ(r.nRewinds, 2);
    EXPECT_EQ(r.nSteps, 10);

    // Take positions of the in-effect; past the 100 positions none is read.
    for (int i = 0; i < CQvoObject::kMaxTakes; ++i) p->m_nTakePos[i] = 3 + i;
    EXPECT_EQ(m_render.StepRender(p, 0, 150), 0);
    EXPECT_EQ(r.nTakes, 100);
    EXPECT_EQ(m_render.m_nTakeCount[m_render.m_nCurrent], 100);
    const auto tt = Lines("TT Step=");
    ASSERT_EQ(tt.size(), 100u);
    EXPECT_EQ(tt.front(), "TT Step=2 Take3DMotion=0");

    // The out-effect takes when a take ends and another follows, unless
    // takes are manual.
    r.bEnd = 1, r.bLast = 0;
    const int nTakes = r.nTakes;
    EXPECT_EQ(m_render.StepRender(p, 1, 153), 0);
    EXPECT_EQ(r.nTakes, nTakes + 3);
    EXPECT_EQ(Lines("ST Step=").size(), 3u);
    m_render.m_bManualTake = 1;
    EXPECT_EQ(m_render.StepRender(p, 1, 160), 0);
    EXPECT_EQ(r.nTakes, nTakes + 3);

    // A new take position sends the caption's channel back to the start.
    p->m_nTakeMark[0] = 0;
    p->m_bRateConverted = 1;
    EXPECT_EQ(p->SetImageTake(0, 40), 0);
    EXPECT_EQ(m_render.m_nMotionStep[m_render.m_nCurrent], -1);
}

TEST_F(MainRenderTest, CalcInEffectCountsStepsToTheLastTakeAndGivesUpOnAMotionWithoutEnd)
{
    CPoolRender& r = UseRecorder();
    CQvoObject* p = Caption(2);
    p->m_eventInfo.InEffect.Speed = 20;
    p->m_n3DState = 1;
    EXPECT_EQ(m_render.CalcInEffect(p), 1);
    EXPECT_EQ(p->m_n3DState, 2);
    EXPECT_EQ(PoolEntryOf(p, 0), 0);
    p->m_bMovie = 1;
    p->m_n3DState = 1;
    r.bEnd = 0;
    EXPECT_EQ(m_render.CalcInEffect(p), -1);
    EXPECT_EQ(r.nSteps, 2 + 1 + CMainRender::kMaxInEffectSteps);
    EXPECT_EQ(p->m_n3DState, 1);
    EXPECT_EQ(Lines("no end after").size(), 1u);
    EXPECT_EQ(m_render.m_pOwner[m_render.m_nCurrent], nullptr);
}

TEST_F(MainRenderTest, OutSceneOfAnotherTotalIsRebuiltAfterA3DInEffect)
{
    CPoolRender& r = UseRecorder();
    CQvoObject* p = Caption(2);
    p->m_eventInfo.InEffect.Speed = 20;
    p->m_eventInfo.OutEffect.Type = 3;
    p->m_eventInfo.OutEffect.Speed = 20;
    p->m_info.nInLength = p->m_info.nOutLength = 20;
    p->m_n3DState = 1;
    Show(p, 1, 100);
    EXPECT_EQ(Lines("MakeSceneOut(").size(), 2u);   // entry and exit
    EXPECT_GE(PoolEntryOf(p, 0), 0);                // the in scene it was captured from
    m_render.ClearRender();
    Show(p, 1, 100);
    EXPECT_EQ(Lines("MakeSceneOut(").size(), 2u);
    m_render.ClearRender();
    const int nBuilt = r.Builds();
    Show(p, 1, 120);
    EXPECT_EQ(Lines("MakeSceneOut(").size(), 4u);
    EXPECT_GT(r.Builds(), nBuilt);
}

TEST_F(MainRenderTest, DeleteSceneLeavesNoTraceInChannelsPoolOrStills)
{
    UseRecorder();
    CQvoObject* p = Caption(2);
    CQvoObject* q = Caption(2);
    p->m_eventInfo.InEffect.Speed = q->m_eventInfo.InEffect.Speed = 20;
    p->m_eventInfo.OutEffect.Type = 3;
    p->m_eventInfo.OutEffect.Speed = 20;
    Show(p, 0);
    m_render.ClearRender();
    Show(q, 0);
    Show(p, 1);
    m_render.m_pStillOwner[5] = p;
    m_render.m_stillFrames[5][0].CreateFrameBuffer(4, 4, 1);
    ASSERT_GE(PoolEntryOf(p, 0), 0);
    EXPECT_EQ(m_render.DeleteScene(p), 0);
    for (int c = 0; c < 4; ++c) EXPECT_NE(m_render.m_pOwner[c], p);
    EXPECT_EQ(PoolEntryOf(p, 0), -1);
    EXPECT_EQ(m_render.m_pStillOwner[5], nullptr);
    EXPECT_TRUE(m_render.m_stillFrames[5][0].IsBuffer());
    // Its pool root went while another caption's scene stayed where it was.
    EXPECT_EQ(g_roots.size(), 0u);
    EXPECT_EQ(m_render.DeleteScene(nullptr), 1);

    // Released from the current channel of another caption: its scene is
    // held aside and comes back.
    CPoolRender& r = *CPoolRender::s_pLast;
    Show(p, 0);
    m_render.ClearRender();
    const int c = Show(q, 0);
    const size_t nObjects = r.pool[c].objects.size();
    EXPECT_EQ(m_render.DeleteScene(p), 0);
    EXPECT_EQ(r.pool[c].objects.size(), nObjects);
    EXPECT_EQ(m_render.m_pOwner[c], q);
}

// ---- the builders ----

struct EFFECT_CASE {
    int nPart, nKind, nDir, nPattern, nSpeed;
    std::string strInfo;   // Set2DEffectInfo(id,type,direction,0)'s tail
    int nSpeedCalls, nDelay;
};

TEST_F(MainRenderTest, EffectKindsBecomeTypesAndDirections)
{
    const EFFECT_CASE cases[] = {
        {0, 2, 0, 0, 1, ",1,0,0)", 0, 0},      // one frame: no effect
        {0, 2, 3, 0, 21, ",5,2,0)", 1, 0},
        {0, 2, 3, 2, 21, ",3,2,0)", 1, 0},
        {1, 2, 4, 0, 21, ",6,1,0)", 1, 0},
        {0, 5, 9, 0, 21, ",3,4,0)", 1, 0},
        {1, 4, 2, 0, 21, ",8,0,0)", 1, 0},
        {0, 8, 31, 0, 21, ",16,4,0)", 1, 0},
        {1, 8, 31, 0, 21, ",17,4,0)", 1, 0},
        {0, 8, 94, 2, 21, ",31,1,0)", 1, 10},  // variant 2 splits the duration
        {1, 8, 85, 0, 21, ",1,0,0)", 1, 0},
    };
    CPoolRender& r = UseRecorder();
    for (const EFFECT_CASE& e : cases) {
        for (CPoolScene& sc : r.pool) sc.received.clear();
        CQvoObject* p = Caption();
        VYR_EVENT_EFFECT_W& b = e.nPart == 0 ? p->m_eventInfo.InEffect : p->m_eventInfo.OutEffect;
        b.Type = e.nKind, b.Dir = e.nDir, b.Pattern = e.nPattern, b.Speed = e.nSpeed;
        Show(p, e.nPart);
        CPoolScene& s = r.pool[m_render.m_nCurrent];
        const std::string strWhere = std::to_string(e.nKind) + "/" + std::to_string(e.nDir);
        const auto info = std::find_if(s.received.rbegin(), s.received.rend(),
                                       [](const std::string& t) { return t.rfind("Set2DEffectInfo(", 0) == 0; });
        ASSERT_NE(info, s.received.rend()) << strWhere;
        EXPECT_NE(info->find(e.strInfo), std::string::npos) << strWhere << " " << *info;
        EXPECT_EQ(s.Count("Set2DEffectSpeed("), e.nSpeedCalls) << strWhere;
        EXPECT_EQ(s.Count("Set2DEffectFirstDelay("), e.nDelay != 0 ? 1 : 0) << strWhere;
        m_render.DeleteScene(p);
    }
}

TEST_F(MainRenderTest, RevealStartsFromItsRectangleAndOneFrameShowsTheWhole)
{
    const std::vector<float> centre = CMainRender::RevealMatrices(0, 5, 200, 100);
    EXPECT_FLOAT_EQ(centre[0], 0);
    EXPECT_FLOAT_EQ(centre[5], 0);
    EXPECT_FLOAT_EQ(centre[12], 0);
    EXPECT_FLOAT_EQ(centre[13], 0);
    EXPECT_FLOAT_EQ(centre[4 * 16 + 0], 1);    // the last frame is the picture
    const std::vector<float> left = CMainRender::RevealMatrices(1, 3, 200, 100);
    EXPECT_FLOAT_EQ(left[12], -100);           // a line at the left edge
    EXPECT_FLOAT_EQ(left[16 + 0], 0.5f);
    EXPECT_FLOAT_EQ(left[16 + 12], -50);
    const std::vector<float> whole = CMainRender::RevealMatrices(99, 4, 200, 100);
    EXPECT_FLOAT_EQ(whole[0], 1);
    EXPECT_FLOAT_EQ(whole[5], 1);
    const std::vector<float> one = CMainRender::RevealMatrices(0, 1, 200, 100);
    ASSERT_EQ(one.size(), 16u);
    EXPECT_FLOAT_EQ(one[0], 1);
    EXPECT_FLOAT_EQ(one[5], 1);
    EXPECT_FLOAT_EQ(one[12], 0);
    EXPECT_FLOAT_EQ(one[15], 1);

    CPoolRender& r = UseRecorder();
    CQvoObject* p = Caption(7);
    p->m_eventInfo.InEffect.Speed = 1;
    Show(p);
    CPoolScene& s = r.pool[m_render.m_nCurrent];
    ASSERT_EQ(s.Count("Set2DEffect_3DDVEMatriArray("), 1);
    const auto it = std::find_if(s.received.begin(), s.received.end(), [](const std::string& t) {
        return t.rfind("Set2DEffect_3DDVEMatriArray(", 0) == 0;
    });
    EXPECT_NE(it->find(",1,0)"), std::string::npos) << *it;
    EXPECT_EQ(s.Count("Set2DEffectBoundingBox("), 2);
    EXPECT_EQ(s.received.back(), "Set2DEffectBoundingBox(" + it->substr(28, it->find(',') - 28) + ",-960,-540,960,540)");
}

TEST_F(MainRenderTest, OutSlidesLeaveHolesInTheBasePicture)
{
    CPoolRender& r = UseRecorder();
    CQvoObject* p = Caption(0, 64, 36, 0xFF102030);
    p->m_eventInfo.OutEffect.Type = 6;
    VYR_SLIDE_INFO& s = p->m_outSlide[0];
    s.SlideMode = 1, s.Dir = 2, s.SpeedDelay = 10, s.DstX = 10, s.DstY = 5, s.SrcWidth = 20, s.SrcHeight = 10;
    s.SrcX = 10, s.SrcY = 5;
    p->m_nOutSlideCount = 1;
    Show(p, 1);
    CPoolScene& sc = r.pool[m_render.m_nCurrent];
    ASSERT_EQ(sc.textures.size(), 2u);
    const auto& part = sc.textures[0];
    EXPECT_EQ(part.header.nWidth, 20);
    const auto& base = sc.textures[1];
    ASSERT_EQ(base.bytes.size(), 64u * 36 * 4);
    const auto pixel = [&](int x, int y) {
        uint32_t v;
        std::memcpy(&v, base.bytes.data() + (size_t(y) * 64 + size_t(x)) * 4, 4);
        return v;
    };
    EXPECT_EQ(pixel(15, 8), 0u);
    EXPECT_EQ(pixel(29, 14), 0u);
    EXPECT_EQ(pixel(30, 8), 0xFF102030u);
    EXPECT_EQ(pixel(5, 5), 0xFF102030u);
    // The still itself keeps its pixels.
    EXPECT_EQ(p->m_stillImage.GetBufferDWord()[8 * 64 + 15], 0xFF102030u);
    // Slide 2, direction 2: rolled in from the side 3 over 19 frames, its
    // place in the 1920 x 1080 space.
    EXPECT_NE(std::find(sc.received.begin(), sc.received.end(), "Set2DEffectInfo(" + std::to_string(part.nId) + ",5,2,0)"),
              sc.received.end());
}

// ---- media ----

struct SCROLL_CASE {
    int nWidth, nLeadIn;
    int nPages, nLastWidth;
};

TEST_F(MainRenderTest, ScrollPagesByTotalWidthAndLeadIn)
{
    const SCROLL_CASE cases[] = {{1920, 0, 1, 1920}, {1920, 1, 2, 1920}, {2000, 0, 2, 80}};
    CPoolRender& r = UseRecorder();
    for (const SCROLL_CASE& e : cases) {
        CQvoObject* p = Caption(0, 2000, 1080, 0xFF804020);
        std::u16string strName = u"X.SCD";
        std::copy(strName.begin(), strName.end(), p->m_eventInfo.FileName);
        p->m_eventInfo.SizeCode = 2;
        p->m_scrollInfo.RollWidth = e.nWidth;
        p->m_scrollInfo.RollHeight = 1080;
        p->m_scrollInfo.RollStartMode = e.nLeadIn;
        p->m_scrollInfo.RollStep = 40;
        Show(p);
        CPoolScene& s = r.pool[m_render.m_nCurrent];
        ASSERT_EQ(s.textures.size(), 1u) << e.nWidth;
        EXPECT_EQ(s.textures[0].header.nCount, e.nPages);
        EXPECT_EQ(s.textures[0].header.nStartFrame, e.nLastWidth);
        const auto& pages = s.pageSets.back();
        if (e.nLeadIn) { EXPECT_TRUE(std::all_of(pages[0].begin(), pages[0].end(), [](uint8_t b) { return b == 0; })); }
        EXPECT_NE(s.Count("Set2DEffectInfo(" + std::to_string(s.textures[0].nId) + ",256,3,0)"), 0);
        // 40 tenths of a pixel a frame at the HD page.
        EXPECT_EQ(s.Count("Set2DEffectSpeed(" + std::to_string(s.textures[0].nId) + ",4,0)"), 1);
        m_render.DeleteScene(p);
    }
}

TEST_F(MainRenderTest, ZoomDefaultsAndWindows)
{
    VYR_ZOOM_INFO_W z{};
    z.ZoomSpeed = 2;
    z.ZoomStopX = 960;    // end width 0: the rest of the picture right of 960
    const std::vector<float> m = CMainRender::ZoomMatrices(z, 1920, 1080, 0);
    ASSERT_EQ(m.size(), 4u * 16);
    const float* last = m.data() + 3 * 16;
    EXPECT_FLOAT_EQ(last[0], 2);
    EXPECT_FLOAT_EQ(last[5], 1);
    EXPECT_FLOAT_EQ(last[12], -960);
    EXPECT_FLOAT_EQ(last[13], 0);
    // A window that closes to nothing counts as one unit wide (mend).
    VYR_ZOOM_INFO_W line{};
    line.ZoomSpeed = 1;
    line.ZoomStartX = 100, line.ZoomStartW = 10, line.ZoomStopX = 1920;
    const std::vector<float> n = CMainRender::ZoomMatrices(line, 1920, 1080, 0);
    EXPECT_FLOAT_EQ(n[16 + 0], 10.0f);
    EXPECT_TRUE(std::isfinite(n[16 + 12]));
    // Rates: 30 halves the frames, a low one keeps one.
    EXPECT_EQ(CMainRender::ZoomMatrices(z, 1920, 1080, 30).size(), 2u * 16);
    EXPECT_EQ(CMainRender::ZoomMatrices(z, 1920, 1080, 1).size(), 1u * 16);
}

TEST_F(MainRenderTest, AnimeFramesAreLoadedRetriedAndNamedLiterally)
{
    const auto write = [&](const std::string& strName, DWORD dwColour) {
        CKWFrameBuffer fb(8, 4, 1);
        fb.ClearCol(dwColour);
        CImgFile img;
        ASSERT_EQ(img.SaveImage(&fb, U(m_strRoot + "/" + strName).GetString()), 0);
    };
    std::filesystem::create_directories(m_strRoot + "/50%s%n");
    write("50%s%n/f0007.tga", 0xFF0000FF);
    write("50%s%n/f0008.tga", 0xFF00FF00);
    CPoolRender& r = UseRecorder();
    CQvoObject* p = Caption(0, 64, 36);
    std::u16string strName = u"A.AND";
    std::copy(strName.begin(), strName.end(), p->m_eventInfo.FileName);
    VYR_ANIME_INFO_W& a = p->m_animeInfo[0];
    const std::u16string strPattern = kw::Utf8ToUtf16(m_strRoot + "/50%s%n/f%04d.tga");
    std::copy(strPattern.begin(), strPattern.end(), a.FilePath);
    a.StartNo = 7, a.SceneCnt = 2, a.AnimeWidth = 32, a.AnimeHeight = 18, a.AnimeX = 16, a.AnimeY = 9;
    a.AnimeWait = 3, a.StartWait = 4;
    p->m_nAnimeCount = 1;
    Show(p);
    CPoolScene& s = r.pool[m_render.m_nCurrent];
    ASSERT_EQ(s.pageSets.size(), 1u);
    ASSERT_EQ(s.pageSets[0].size(), 2u);
    EXPECT_EQ(s.pageSets[0][1][1], 0xFF);   // green of the second frame
    EXPECT_EQ(s.textures[0].header.nStep, 8);
    const std::string strId = std::to_string(s.textures[0].nId);
    EXPECT_EQ(s.Count("Set2DEffectBoundingBox(" + strId + ",-480,-270,480,270)"), 1);
    EXPECT_EQ(s.Count("Set2DEffectFirstDelay(" + strId + ",8,0)"), 1);
    m_render.DeleteScene(p);

    // A frame that reads only at the second try is used; one that never
    // reads ends the build with 16.
    CKwVirtualClock clock;
    KwSetClock(&clock);
    std::ofstream(m_strRoot + "/50%s%n/f0008.tga", std::ios::binary) << "not yet";
    std::atomic<int> nResult{-1};
    std::thread worker(KwClockThreadBody([&] {
        m_render.SwitchRender(p);
        nResult = m_render.SetRender(p, 0, 100);
    }));
    // The first read has failed once the worker sleeps; the file is whole
    // before its second.
    EXPECT_TRUE(clock.RunFor(100)) << clock.GetStallReport();
    write("50%s%n/f0008.tga", 0xFF00FF00);
    EXPECT_TRUE(clock.RunUntil([&] { return nResult.load() != -1; }, 10000)) << clock.GetStallReport();
    worker.join();
    EXPECT_EQ(nResult.load(), 0);
    EXPECT_EQ(clock.Now(), 250u);
    m_render.DeleteScene(p);
    KwSetClock(nullptr);

    CKwVirtualClock clock2;
    KwSetClock(&clock2);
    std::ofstream(m_strRoot + "/50%s%n/f0008.tga", std::ios::binary) << "never";
    nResult = -1;
    std::thread worker2(KwClockThreadBody([&] {
        m_render.SwitchRender(p);
        nResult = m_render.SetRender(p, 0, 100);
    }));
    EXPECT_TRUE(clock2.RunUntil([&] { return nResult.load() != -1; }, 10000)) << clock2.GetStallReport();
    worker2.join();
    EXPECT_EQ(nResult.load(), 16);
    EXPECT_EQ(Lines("Load Error").size(), 1u);
    KwSetClock(nullptr);
    std::filesystem::remove(m_strRoot + "/50%s%n/f0008.tga");
    EXPECT_EQ(m_render.MakeSceneIn(p), 16);
    EXPECT_EQ(Lines(") Not Found").size(), 1u);
}

// The root names a recording scene answers for a loaded scene file.
class CRootsScene : public CPoolScene {
public:
    std::vector<std::u16string> names;
    int Load3DScene(const char16_t*) override { return nScene = 1, 1; }
    int GetUseFilePathNum() override { return int(names.size()); }
    int GetUseFilePath(char16_t (*p)[260]) override
    {
        for (size_t i = 0; i < names.size(); ++i) std::copy(names[i].c_str(), names[i].c_str() + names[i].size() + 1, p[i]);
        return int(names.size());
    }
};

class CRootsRender : public outputtest::TLastChannelRender<CRootsRender> {
public:
    CRootsScene scene;
    CLumora3DCommon* Get3DCommon() override { return &scene; }
};

TEST_F(MainRenderTest, SceneFileOutsideFilesAreReportedOnlyWithAFolder)
{
    KwSetLumora3DRenderLibrary(&CRootsRender::Create, &CRootsRender::Release);
    KwKeepOutputsOnSoftRenderer(false);
    m_render.Initialize(4);
    ASSERT_EQ(m_render.Initialize3D(), 0);
    CRootsScene& s = CRootsRender::s_pLast->scene;
    CQvoObject* p = Caption();
    p->m_bSceneStore = 1;
    std::ofstream(m_strRoot + "/c1.lm3d") << "x";
    std::ofstream(m_strRoot + "/c1.qvo") << "x\n\t\tCUT_OBJECT,1,2,\n";
    std::ofstream(m_strRoot + "/here.avi") << "x";
    s.names = {u"missing.avi", u""};
    EXPECT_EQ(m_render.Load3DSceneOfCaption(p), 0);
    EXPECT_EQ(p->m_bMovie, 1);
    EXPECT_EQ(p->m_bCutObject, 1);
    EXPECT_EQ(s.Count("SetSoundPath("), 99);
    s.names = {kw::Utf8ToUtf16(m_strRoot + "/here.avi"), kw::Utf8ToUtf16(m_strRoot + "/gone.avi")};
    EXPECT_EQ(m_render.Load3DSceneOfCaption(p), 3);
    EXPECT_EQ(Lines("File( ").size(), 1u);
    std::filesystem::remove(m_strRoot + "/c1.lm3d");
    EXPECT_EQ(m_render.Load3DSceneOfCaption(p), 3);
    EXPECT_EQ(Lines("3D Scene( ").size(), 1u);
}

TEST_F(MainRenderTest, CutObjectLinesAreReadInBoundedPieces)
{
    struct CASE {
        std::string strText;
        int nExpected;
    } cases[] = {
        {"", 0},
        {"CUT_OBJECT", 1},
        {"a\r\n\t\t\tCUT_OBJECT,1\r\n", 1},
        {"a\r\n  CUT_OBJECT\r\n", 0},
        {"CUT_OBJEC", 0},
        // A line of 9,999 bytes ends its piece; the rest reads as a line.
        {std::string(9999, 'x') + "CUT_OBJECT\n", 1},
        {std::string(9998, 'x') + "CUT_OBJECT\n", 0},
    };
    for (const CASE& c : cases) {
        std::ofstream(m_strRoot + "/cut.qvo", std::ios::binary | std::ios::trunc) << c.strText;
        EXPECT_EQ(CMainRender::HasCutObject(U(m_strRoot + "/cut.qvo")), c.nExpected) << c.strText.size();
    }
    EXPECT_EQ(CMainRender::HasCutObject(U(m_strRoot + "/none.qvo")), 0);
}

// ---- draw files on the renderer ----

// A 1920 x 1080 draw file of layers made by the function.
template <class Fn>
void WriteDrawFile(const std::string& strPath, int nLayers, Fn&& make)
{
    CQvoFile qvo;
    qvo.SetVideoMode(2);
    CLayerCtrl doc;
    qvo.CreateLayerCtrl(&doc, 0);
    for (int i = 0; i < nLayers; ++i) doc.AddLayer(CString(kw::Utf8ToUtf16("L" + std::to_string(i + 1)).c_str()));
    make(doc);
    ASSERT_EQ(qvo.Save(U(strPath).GetString(), &doc), 1);
}

// A draw file of one layer of the mode, holding the object.
void WriteLayerFile(const std::string& strPath, int nLayerMode, CCptDrawObject* pObject)
{
    WriteDrawFile(strPath, 1, [&](CLayerCtrl& doc) {
        doc.SetTitle(u"Layer");
        doc.GetLayer(0)->SetLayerMode(nLayerMode);
        if (pObject != nullptr) doc.GetLayer(0)->AddObject(pObject);
    });
}

// Which draw files of several layers play as their layers' scenes joined,
// each layer with its own In: those whose drawing layers hold a 3D layer
// (the layers the editor files as coming in together), and a layer-step
// caption's first step when one of its layers moves; any other stays one
// picture with the first layer's effect. Layer 0 comes first, joined in
// front.
TEST_F(MainRenderTest, ADrawFileOfLayersThatMovePlaysItsLayersScenesFrontFirst)
{
    enum LayerKind { k2DStill, k2DWipe, k3D, k3DHidden };
    const struct {
        const char* what;
        LayerKind front, back;
        bool bStep;   // a step of both layers, the back one on plane 1
        std::vector<int> parts;
    } cases[] = {
        {"a band over a 3D box", k2DWipe, k3D, false, {0, 1}},
        {"a 3D box over a band", k3D, k2DStill, false, {0, 1}},
        {"two 2D layers", k2DWipe, k2DStill, false, {}},
        {"a band beside a hidden 3D layer", k2DWipe, k3DHidden, false, {}},
        {"a step of a wiping and a still layer", k2DWipe, k2DStill, true, {0, 1}},
        {"a step of two still layers", k2DStill, k2DStill, true, {}},
    };
    CPoolRender& r = UseRecorder();
    int nCase = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string strPath = m_strRoot + "/L" + std::to_string(++nCase) + ".qvo";
        WriteDrawFile(strPath, 2, [&](CLayerCtrl& doc) {
            for (int i = 0; i < 2; ++i) {
                CLayer* pLayer = doc.GetLayer(i);
                auto* pBox = new CCptDrawRect;
                pBox->SetLeft(100 + 400 * i), pBox->SetTop(100), pBox->SetRight(400 + 400 * i), pBox->SetBottom(300);
                pLayer->AddObject(pBox);
                const LayerKind kind = i == 0 ? c.front : c.back;
                if (kind == k3D || kind == k3DHidden) pLayer->SetLayerMode(2);
                if (kind == k3DHidden) pLayer->SetShow(0);
                pLayer->SetInEffectType(kind == k2DWipe ? 2 : 1);
                pLayer->SetInEffectSpeed(kind == k2DWipe ? 20 : 0);
            }
            if (c.bStep) {
                CLayerStep step;
                step.SetPlane(0, 2, 1, 5);
                step.SetLayerID(0, doc.GetLayerID(1).GetString());
                step.SetPlane(1, 1, 1, 5);
                step.SetLayerID(1, doc.GetLayerID(0).GetString());
                doc.AddLayerStep(step);
            }
        });
        for (CPoolScene& scene : r.pool) scene.received.clear();
        CQvoObject obj(30, 0);
        obj.m_pMainRender = &m_render;
        ASSERT_EQ(obj.Open(U(strPath), 0), 0);
        EXPECT_EQ(obj.m_layerParts, c.parts);
        std::vector<std::string> joins;
        for (const CPoolScene& scene : r.pool)
            for (const std::string& strCall : scene.received)
                if (strCall.rfind("AttachScene_CurrentFromTemp(", 0) == 0) joins.push_back(strCall);
        if (c.parts.empty()) {
            EXPECT_TRUE(joins.empty());
        } else {
            // Each layer goes behind the ones before it, at every build of
            // the scene; a 3D layer brings its own light.
            ASSERT_FALSE(joins.empty());
            EXPECT_EQ(joins.size() % 2, 0u);
            const bool b3DFront = c.front == k3D, b3DBack = c.back == k3D;
            EXPECT_EQ(joins[0], "AttachScene_CurrentFromTemp(127,-1,1," + std::to_string(b3DFront) + ",1)");
            EXPECT_EQ(joins[1], "AttachScene_CurrentFromTemp(126,-1,1," + std::to_string(b3DBack) + ",1)");
            EXPECT_NE(obj.m_n3DState, 0) << "the caption plays its scene";
        }
        m_render.DeleteScene(&obj);
    }

    // Without a renderer to play the layers' scene, the layer-step caption
    // opens as one picture, as before.
    m_render.Finalize();
    KwSetLumora3DRenderLibrary(nullptr, nullptr);
    KwSetSoftOutputRenderer(nullptr);
    m_render.Initialize(10);
    EXPECT_EQ(m_render.Initialize3D(), 3);
    CQvoObject still(30, 0);
    still.m_pMainRender = &m_render;
    EXPECT_EQ(still.Open(U(m_strRoot + "/L5.qvo"), 0), 0);
    EXPECT_TRUE(still.m_layerParts.empty());
    EXPECT_EQ(still.m_n3DState, 0);
    CKwSoftRender::Register();
}

// A movie layer's link is its first object's movie, played as the link.
TEST_F(MainRenderTest, ADrawFileMovieLinkTakesTheMovieOfItsFirstObject)
{
    CPoolRender& r = UseRecorder();
    const std::string strClip = m_strRoot + "/clip.mov";
    std::ofstream(strClip) << "movie";
    auto* pMovie = new CCptDrawMovie;
    pMovie->SetMoviePath(U(strClip));
    pMovie->SetMovieLoopCnt(3);
    pMovie->SetMovieEndMode(2);
    WriteLayerFile(m_strRoot + "/M001.qvo", 1, pMovie);
    CQvoObject obj(30, 0);
    obj.m_pMainRender = &m_render;
    ASSERT_EQ(obj.Open(U(m_strRoot + "/M001.qvo"), 0), 0);
    EXPECT_EQ(std::u16string(obj.m_eventInfo.FileName), u"M001.LIK");
    EXPECT_EQ(CString(obj.m_movieInfo.MoviePath), U(strClip));
    EXPECT_EQ(obj.m_movieInfo.MovieLoopCnt, 3);
    EXPECT_EQ(obj.m_movieInfo.MovieEndMode, 2);
    EXPECT_EQ(obj.m_bMovie, 1);
    // The in-effect was measured on the movie object the link made.
    int nMovies = 0;
    for (const CPoolScene& scene : r.pool)
        for (const std::string& strCall : scene.received) nMovies += strCall.find(",Object_Plain_2DEffect,movie)") != std::string::npos;
    EXPECT_EQ(nMovies, 1);
    m_render.DeleteScene(&obj);

    // A movie layer whose first object is no movie links to nothing.
    WriteLayerFile(m_strRoot + "/N001.qvo", 1, nullptr);
    CQvoObject none(30, 0);
    none.m_pMainRender = &m_render;
    EXPECT_EQ(none.Open(U(m_strRoot + "/N001.qvo"), 0), 7);
    EXPECT_EQ(Lines("Movie(  ) Not Found").size(), 1u);
}

// A 3D layer is drawn in the renderer's scene; the software renderer has
// none that holds 3D, and there the layer plays flat.
TEST_F(MainRenderTest, ADrawFile3DLayerTakesTheRenderersSceneOrPlaysFlat)
{
    for (const bool bSoftware : {false, true}) {
        SCOPED_TRACE(bSoftware ? "software" : "recorder");
        CPoolRender* pRecorder = nullptr;
        if (bSoftware) UseSoftware();
        else pRecorder = &UseRecorder();
        const std::string strPath = m_strRoot + (bSoftware ? "/S001.qvo" : "/R001.qvo");
        WriteLayerFile(strPath, 2, nullptr);
        // A caption on the current channel.
        CQvoObject* pShown = Caption(2);
        pShown->m_eventInfo.InEffect.Speed = 11;
        const int nShownOn = Show(pShown);
        CQvoObject obj(30, 0);
        obj.m_pMainRender = &m_render;
        obj.Open(U(strPath), 0);
        CLayer* pLayer = obj.m_document.GetLayerCount() > 0 ? obj.m_document.GetLayer(0) : nullptr;
        ASSERT_NE(pLayer, nullptr);
        if (bSoftware) {
            EXPECT_EQ(pLayer->GetLayerMode(), 0);
            EXPECT_EQ(pLayer->GetInEffectType(), 1);
            EXPECT_EQ(pLayer->GetOutEffectType(), 0);
            EXPECT_EQ(obj.m_document.Get3DCommon(), nullptr);
        } else {
            EXPECT_EQ(pLayer->GetLayerMode(), 2);
            bool bChannelScene = false;
            for (CPoolScene& scene : pRecorder->pool) bChannelScene |= obj.m_document.Get3DCommon() == &scene;
            EXPECT_TRUE(bChannelScene);
            // The scene the document made new was that caption's: it was
            // kept in the pool first.
            EXPECT_NE(m_render.m_pOwner[nShownOn], pShown);
            EXPECT_GE(PoolEntryOf(pShown, 0), 0);
        }
        m_render.DeleteScene(pShown);
        m_render.DeleteScene(&obj);
        m_render.Finalize();
    }
}

// ---- the software renderer ----

TEST_F(MainRenderTest, SoftwareWipeShowsItsColumnsAndAPlainCaptionItsStill)
{
    UseSoftware();
    CQvoObject* plain = Caption(0, 192, 108, 0xFF4080C0);
    Show(plain);
    m_render.StepRender(plain, 0, 0);
    CKWFrameBuffer shot(192, 108, 1);
    ASSERT_EQ(m_render.m_pRender->DoCapture(shot.GetBufferDWord(), 192, 108, -1, 1, 1), 1);
    EXPECT_EQ(std::memcmp(shot.GetBufferDWord(), plain->m_stillImage.GetBufferDWord(), 192 * 108 * 4), 0);

    CQvoObject* wipe = Caption(2, 192, 108, 0xFF4080C0);
    wipe->m_eventInfo.InEffect.Speed = 41;   // 40 frames
    wipe->m_eventInfo.InEffect.Dir = 0;
    Show(wipe);
    // The columns shown, from the first one on; -1 for none.
    const auto columns = [&](int nStep, int& nFirst) {
        m_render.StepRender(wipe, 0, nStep);
        m_render.m_pRender->DoCapture(shot.GetBufferDWord(), 192, 108, -1, 1, 1);
        int n = 0;
        nFirst = -1;
        for (int x = 0; x < 192; ++x)
            if ((shot.GetBufferDWord()[54 * 192 + x] >> 24) != 0) {
                if (nFirst < 0) nFirst = x;
                ++n;
            }
        return n;
    };
    int nFirst = 0;
    EXPECT_EQ(columns(0, nFirst), 0);
    EXPECT_NEAR(columns(10, nFirst), 48, 1);
    EXPECT_EQ(nFirst, 0);   // direction 0 wipes in from the left
    EXPECT_NEAR(columns(20, nFirst), 96, 1);
    EXPECT_EQ(nFirst, 0);
}

// ---- the render library over GL (Mesa's llvmpipe) ----

// Which file the object's class was compiled into.
std::string ModuleOf(const void* p)
{
    Dl_info info{};
    if (p == nullptr || !::dladdr(*reinterpret_cast<void* const*>(p), &info) || info.dli_fname == nullptr) return {};
    return info.dli_fname;
}

// Output/Renderer in this test's own settings.
void SetOutputRenderer(const char16_t* pszValue)
{
    HKEY h = nullptr;
    DWORD disp = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, u"Software\\OVRIN\\Output", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                             &h, &disp),
              ERROR_SUCCESS);
    const std::u16string str(pszValue);
    RegSetValueEx(h, u"Renderer", 0, REG_SZ, reinterpret_cast<const BYTE*>(str.c_str()),
                  DWORD((str.size() + 1) * sizeof(char16_t)));
    RegCloseKey(h);
}

// Nothing installed and no library beside the program: the caption
// renderer finds the render library beside its own file, and a plain
// caption and a wipe come out of it as out of the software renderer.
class MainRenderGLTest : public MainRenderTest {
protected:
    void SetUp() override
    {
        MainRenderTest::SetUp();
        // No render library beside the program: only the one beside this
        // library's file can be found.
        SaveEnv("KW_PROGRAM_DIR", m_strRoot);
        // Forced: on a software rasteriser "auto" gives 2D work to the
        // software renderer.
        SetOutputRenderer(u"libLumora3DRender.so");
        ASSERT_EQ(VyrRenderLibrary().Initialize(), 0);
        KwKeepOutputsOnSoftRenderer(false);
        m_render.Initialize(10);
        ASSERT_EQ(m_render.Initialize3D(), 0);
        ASSERT_NE(ModuleOf(m_render.m_pRender).find("libLumora3DRender.so"), std::string::npos)
            << ModuleOf(m_render.m_pRender);
    }
    void TearDown() override
    {
        m_render.Finalize();
        {
            std::unique_lock lock(VyrRenderLock());
            VyrRenderLibrary().Finalize(lock);
        }
        MainRenderTest::TearDown();
    }
    // The largest difference of a channel between the capture and a colour.
    int Off(const CKWFrameBuffer& shot, DWORD dwColour) const
    {
        int nWorst = 0;
        for (size_t i = 0; i < size_t(shot.GetWidth()) * shot.GetHeight(); ++i)
            for (int k = 0; k < 32; k += 8)
                nWorst = std::max(nWorst, std::abs(int((shot.GetBufferDWord()[i] >> k) & 0xFF) - int((dwColour >> k) & 0xFF)));
        return nWorst;
    }
};

TEST_F(MainRenderGLTest, RenderLibraryBesideThisLibraryCapturesAPlainCaptionAndAWipe)
{

    CQvoObject* plain = Caption(0, 192, 108, 0xFF4080C0);
    Show(plain);
    m_render.StepRender(plain, 0, 0);
    CKWFrameBuffer shot(192, 108, 1);
    ASSERT_EQ(m_render.m_pRender->DoCapture(shot.GetBufferDWord(), 192, 108, -1, 1, 1), 1);
    EXPECT_LE(Off(shot, 0xFF4080C0), 1);

    CQvoObject* wipe = Caption(2, 192, 108, 0xFF4080C0);
    wipe->m_eventInfo.InEffect.Speed = 41;   // 40 frames
    wipe->m_eventInfo.InEffect.Dir = 0;
    Show(wipe);
    const auto columns = [&](int nStep, int& nFirst) {
        m_render.StepRender(wipe, 0, nStep);
        m_render.m_pRender->DoCapture(shot.GetBufferDWord(), 192, 108, -1, 1, 1);
        int n = 0;
        nFirst = -1;
        for (int x = 0; x < 192; ++x)
            if ((shot.GetBufferDWord()[54 * 192 + x] >> 24) != 0) {
                if (nFirst < 0) nFirst = x;
                ++n;
            }
        return n;
    };
    int nFirst = 0;
    EXPECT_EQ(columns(0, nFirst), 0);
    EXPECT_NEAR(columns(20, nFirst), 96, 1);
    EXPECT_EQ(nFirst, 0);

    // A host's frame of such a wipe, through the frame path.
    CQvoObject* host = Caption(2, 192, 108, 0xFF4080C0);
    host->m_eventInfo.InEffect.Speed = 41;
    host->m_info.nInLength = 40;
    CKWFrameBuffer frame(192, 108, 1);
    ASSERT_EQ(m_render.GetImage(host, 20, 60, frame.GetBufferDWord(), 192, 108, 0, 0, 0, 0), 0);
    int nShown = 0;
    for (int x = 0; x < 192; ++x) nShown += (frame.GetBufferDWord()[54 * 192 + x] >> 24) != 0;
    EXPECT_NEAR(nShown, 96, 1);
}

// The render library's scene roots leave their channel whole: an evicted
// caption comes back from the pool, not built again, with its own picture.
TEST_F(MainRenderGLTest, AnEvictedSceneComesBackFromThePoolWhole)
{
    const DWORD colours[5] = {0xFF2040C0, 0xFF40C020, 0xFFC02040, 0xFF808080, 0xFF10E0E0};
    CQvoObject* caps[5];
    for (int i = 0; i < 5; ++i) caps[i] = Caption(0, 192, 108, colours[i]);
    for (CQvoObject* p : caps) Show(p);
    ASSERT_EQ(PoolEntryOf(caps[0], 0), 0);
    ASSERT_NE(m_render.m_poolScene[0], nullptr);
    Show(caps[0]);
    EXPECT_EQ(m_render.m_poolScene[0], nullptr);
    m_render.StepRender(caps[0], 0, 0);
    CKWFrameBuffer shot(192, 108, 1);
    ASSERT_EQ(m_render.m_pRender->DoCapture(shot.GetBufferDWord(), 192, 108, -1, 1, 1), 1);
    EXPECT_LE(Off(shot, colours[0]), 1);
}

// The renderer choice "auto" (no setting), with the render library beside
// this library and GL a software rasteriser, as on a machine without a
// graphics device.
class MainRenderAutoTest : public MainRenderTest {
protected:
    void SetUp() override
    {
        MainRenderTest::SetUp();
        if (!KwIsSoftwareRasteriser(KwGLRendererName().empty() ? nullptr : KwGLRendererName().c_str()))
            GTEST_SKIP() << "GL is " << KwGLRendererName();
        SaveEnv("KW_PROGRAM_DIR", m_strRoot);
        ASSERT_EQ(VyrRenderLibrary().Initialize(), 0);
        KwKeepOutputsOnSoftRenderer(false);
    }
    void TearDown() override
    {
        m_render.Finalize();
        {
            std::unique_lock lock(VyrRenderLock());
            VyrRenderLibrary().Finalize(lock);
        }
        MainRenderTest::TearDown();
    }
    void Start(const char16_t* pszSetting)
    {
        if (pszSetting) SetOutputRenderer(pszSetting);
        m_render.Initialize(10);
        ASSERT_EQ(m_render.Initialize3D(), 0);
    }
    bool OnLibrary() const { return ModuleOf(m_render.m_pRender).find("libLumora3DRender.so") != std::string::npos; }
    // The picture of the caption at the step, 192 x 108 unless told.
    CKWFrameBuffer Frame(CQvoObject* p, int nStep, int w = 192, int h = 108)
    {
        Show(p);
        m_render.StepRender(p, 0, nStep);
        CKWFrameBuffer shot(w, h, 1);
        EXPECT_EQ(m_render.m_pRender->DoCapture(shot.GetBufferDWord(), w, h, -1, 1, 1), 1);
        return shot;
    }
};

TEST_F(MainRenderAutoTest, A2DCaptionStaysOnTheSoftwareRendererAndAnEffectOnlyGLDrawsGoesToTheLibrary)
{
    Start(nullptr);
    ASSERT_TRUE(KwIsSoftOutputRenderer(m_render.m_pRender));
    CQvoObject* wipe = Caption(5, 192, 108, 0xFF4080C0);
    wipe->m_eventInfo.InEffect.Speed = 41;
    const CKWFrameBuffer before = Frame(wipe, 20);
    EXPECT_TRUE(KwIsSoftOutputRenderer(m_render.m_pRender));

    // Special effect 10: a kind the software path shows as a cut. Its
    // in-effect is measured on the library, which then plays it.
    CQvoObject* special = Caption(8, 192, 108, 0xFF20C040);
    special->m_eventInfo.InEffect.Speed = 41;
    special->m_eventInfo.InEffect.Dir = 10;
    EXPECT_GT(m_render.CalcInEffect(special), 0);
    EXPECT_TRUE(OnLibrary()) << ModuleOf(m_render.m_pRender);
    Show(special);
    EXPECT_TRUE(OnLibrary()) << ModuleOf(m_render.m_pRender);
    EXPECT_EQ(m_render.m_pOwner[m_render.m_nCurrent], special);

    // The 2D caption is still the software renderer's and looks the same;
    // the special one, shown again, is still the library's.
    const CKWFrameBuffer after = Frame(wipe, 20);
    EXPECT_TRUE(KwIsSoftOutputRenderer(m_render.m_pRender));
    Show(special);
    EXPECT_TRUE(OnLibrary()) << ModuleOf(m_render.m_pRender);
    EXPECT_EQ(m_render.m_pOwner[m_render.m_nCurrent], special);
    int nWorst = 0;
    for (size_t i = 0; i < size_t(192) * 108; ++i)
        for (int k = 0; k < 32; k += 8)
            nWorst = std::max(nWorst, std::abs(int((before.GetBufferDWord()[i] >> k) & 0xFF) -
                                               int((after.GetBufferDWord()[i] >> k) & 0xFF)));
    EXPECT_LE(nWorst, 1);
}

TEST_F(MainRenderAutoTest, TheSettingForcesEitherRenderer)
{
    const struct {
        const char16_t* setting;
        bool bLibrary;
    } cases[] = {{u"soft", false}, {u"libLumora3DRender.so", true}, {u"auto", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(kw::Utf16ToUtf8(c.setting));
        Start(c.setting);
        EXPECT_EQ(OnLibrary(), c.bLibrary);
        EXPECT_EQ(KwIsSoftOutputRenderer(m_render.m_pRender), !c.bLibrary);
        // "soft" keeps the software renderer even for a caption only GL draws.
        CQvoObject* special = Caption(8, 192, 108, 0xFF20C040);
        special->m_eventInfo.InEffect.Speed = 41;
        special->m_eventInfo.InEffect.Dir = 10;
        Show(special);
        EXPECT_EQ(OnLibrary(), std::u16string_view(c.setting) != u"soft");
        m_render.Finalize();
    }
}

// Every 2D effect kind the software path serves gives, at its first,
// middle and last frame and at frames whose edge falls inside a pixel, the
// picture the library's GL path gives, within 1 a channel as composited;
// the kinds it does not serve go to the library, caption by caption.
TEST_F(MainRenderAutoTest, TheSoftwarePathDrawsEachKindItServesAsTheLibraryDoes)
{
    const struct {
        const char* what;
        int nType, nDir, nPattern;
        bool bSoft;   // whether "auto" keeps it on the software path
    } kinds[] = {
        {"plain", 0, 0, 0, true},
        {"cut", 1, 0, 0, true},
        {"wipe from the left", 5, 1, 0, true},
        {"wipe from the right", 5, 2, 0, true},
        {"wipe from the top", 5, 3, 0, true},
        {"wipe from the bottom", 5, 4, 0, true},
        {"wipe pattern", 2, 4, 2, true},
        {"fade", 4, 0, 0, true},
        {"special fade", 8, 70, 0, true},
        {"special fade from a side", 8, 71, 0, false},
        {"roll from the bottom", 3, 1, 0, true},
        {"roll from the right", 3, 2, 0, true},
        {"roll from the top", 3, 3, 0, true},
        {"roll from the left", 3, 4, 0, true},
        {"push", 2, 3, 1, true},
        {"reveal matrices", 7, 0, 0, false},
        {"reveal from a corner", 7, 5, 0, false},
        {"special 10", 8, 10, 0, false},
        {"special 20", 8, 21, 0, false},
        {"special 60", 8, 63, 0, false},
    };
    const int steps[] = {0, 7, 13, 20, 40};
    // A picture that differs at every pixel, so that a shifted or
    // resampled picture shows.
    const auto picture = [&](int nType) {
        CQvoObject* p = Caption(nType, 192, 108, 0xFF4080C0);
        DWORD* px = p->m_stillImage.GetBufferDWord();
        for (int y = 0; y < 108; ++y)
            for (int x = 0; x < 192; ++x) px[y * 192 + x] = 0xFF000000u | DWORD(x * 5 % 256) << 16 | DWORD(y * 7 % 256) << 8 | DWORD((x + y) % 256);
        return p;
    };
    const auto caption = [&](size_t k) {
        CQvoObject* p = picture(kinds[k].nType);
        p->m_eventInfo.InEffect.Speed = 41;
        p->m_eventInfo.InEffect.Dir = kinds[k].nDir;
        p->m_eventInfo.InEffect.Pattern = kinds[k].nPattern;
        return p;
    };
    // The software path's frames and the library's, each renderer forced;
    // then "auto" given every kind twice over, one after another: each
    // caption is drawn by its own renderer (the software path for the
    // kinds it keeps, the library for the others) with that renderer's
    // picture, while the channels, the pool and the stills of both
    // renderers are passed from caption to caption.
    std::map<std::pair<int, int>, CKWFrameBuffer> soft, gl;
    Start(u"soft");
    for (size_t k = 0; k < std::size(kinds); ++k) {
        CQvoObject* p = caption(k);
        for (int n : steps) soft[{int(k), n}] = Frame(p, n);
    }
    m_render.Finalize();
    Start(u"libLumora3DRender.so");
    for (size_t k = 0; k < std::size(kinds); ++k) {
        SCOPED_TRACE(kinds[k].what);
        CQvoObject* p = caption(k);
        for (int n : steps) {
            SCOPED_TRACE(n);
            gl[{int(k), n}] = Frame(p, n);
            if (!kinds[k].bSoft) continue;
            std::string strWhere;
            EXPECT_LE(KwWorstCompositedDifference(gl[{int(k), n}], soft[{int(k), n}], &strWhere), 1) << strWhere;
        }
    }
    m_render.Finalize();
    SetOutputRenderer(u"");
    Start(nullptr);
    ASSERT_TRUE(KwIsSoftOutputRenderer(m_render.m_pRender));
    std::vector<CQvoObject*> captions;
    for (size_t k = 0; k < std::size(kinds); ++k) captions.push_back(caption(k));
    for (int nRound = 0; nRound < 2; ++nRound)
        for (size_t k = 0; k < std::size(kinds); ++k) {
            SCOPED_TRACE(kinds[k].what);
            SCOPED_TRACE(nRound);
            for (int n : steps) {
                SCOPED_TRACE(n);
                const CKWFrameBuffer shot = Frame(captions[k], n);
                EXPECT_EQ(KwIsSoftOutputRenderer(m_render.m_pRender), kinds[k].bSoft);
                std::string strWhere;
                EXPECT_LE(KwWorstCompositedDifference(shot, (kinds[k].bSoft ? soft : gl)[{int(k), n}], &strWhere), 1)
                    << strWhere;
            }
        }
    m_render.Finalize();
    SetOutputRenderer(u"");
}

} // namespace

namespace {

// The hidden windows run no message loop: a thousand frames stepped and
// captured leave nothing queued for them.
TEST_F(MainRenderTest, HiddenWindowsGetNothingQueuedWhileFramesAreMade)
{
    CVyrRenderLibrary& lib = VyrRenderLibrary();
    ASSERT_EQ(lib.Initialize(), 0);
    UseSoftware();
    ASSERT_NE(m_render.m_hMainWnd, nullptr);
    CQvoObject* p = Caption(3, 192, 108);
    p->m_eventInfo.InEffect.Speed = 1001;
    Show(p);
    CKWFrameBuffer shot(192, 108, 1);
    for (int i = 0; i < 1000; ++i) {
        m_render.StepRender(p, 0, i);
        m_render.m_pRender->DoCapture(shot.GetBufferDWord(), 192, 108, -1, 1, 1);
    }
    int nQueued = 0;
    MSG msg;
    for (HWND h : {lib.m_hWnd1, lib.m_hWnd2})
        while (PeekMessage(&msg, h, 0, 0, PM_REMOVE)) ++nQueued;
    EXPECT_EQ(nQueued, 0);
    m_render.Finalize();
    std::recursive_mutex& cs = VyrRenderLock();
    std::unique_lock lock(cs);
    lib.Finalize(lock);
}

} // namespace

// ---- frames ----

namespace {

// The columns of a row whose key is set, and the first of them (-1 none).
int KeyedColumns(const CKWFrameBuffer& fb, int y, int* pFirst = nullptr)
{
    const int w = int(fb.GetWidth());
    int n = 0, nFirst = -1;
    for (int x = 0; x < w; ++x)
        if ((fb.GetBufferDWord()[size_t(y) * size_t(w) + size_t(x)] >> 24) != 0) {
            if (nFirst < 0) nFirst = x;
            ++n;
        }
    if (pFirst != nullptr) *pFirst = nFirst;
    return n;
}

bool Same(const CKWFrameBuffer& a, const CKWFrameBuffer& b)
{
    return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() &&
           std::memcmp(a.GetBufferDWord(), b.GetBufferDWord(), size_t(a.GetWidth()) * a.GetHeight() * 4) == 0;
}

class MainRenderImageTest : public MainRenderTest {
protected:
    // A wipe from the left of nIn frames, and an out-wipe of nOut frames.
    CQvoObject* Wipe(int nIn, int nOut = 0, int w = 192, int h = 108)
    {
        CQvoObject* p = Caption(2, w, h, 0xFF4080C0);
        p->m_eventInfo.InEffect.Speed = nIn + 1;
        p->m_eventInfo.InEffect.Dir = 0;
        p->m_info.nInLength = nIn;
        if (nOut > 0) {
            p->m_eventInfo.OutEffect.Type = 2;
            p->m_eventInfo.OutEffect.Speed = nOut + 1;
            p->m_info.nOutLength = nOut;
        }
        return p;
    }
    int Get(CQvoObject* p, int f, int nTotal, CKWFrameBuffer& fb, double dScale = 0, int nFieldOrder = 0,
            int nFieldSelect = 0, int bKeep = 0)
    {
        return m_render.GetImage(p, f, nTotal, fb.GetBufferDWord(), int(fb.GetWidth()), int(fb.GetHeight()), dScale,
                                 nFieldOrder, nFieldSelect, bKeep);
    }
};

TEST_F(MainRenderImageTest, FramesFindTheirPartAndTheirStep)
{
    UseSoftware();
    CQvoObject* p = Wipe(40, 40);
    CKWFrameBuffer a(192, 108, 1), b(192, 108, 1);

    // Past the total is the last frame: the out-wipe's end.
    ASSERT_EQ(Get(p, 100, 100, a), 0);
    ASSERT_EQ(Get(p, 250, 100, b), 0);
    EXPECT_TRUE(Same(a, b));
    EXPECT_EQ(m_render.m_nPart[m_render.m_nCurrent], 1);
    EXPECT_EQ(m_render.m_nLastFrame[m_render.m_nCurrent], 40);

    // A frame of the static part is the still, not a capture.
    const int nCaptures = m_render.m_nCaptures;
    ASSERT_EQ(Get(p, 50, 100, a), 0);
    EXPECT_EQ(m_render.m_nCaptures, nCaptures);
    EXPECT_EQ(std::memcmp(a.GetBufferDWord(), p->m_stillImage.GetBufferDWord(), 192 * 108 * 4), 0);

    // A clip shorter than both effects has no out part: frame 60 of 70 is
    // past the in-effect, so the still, and no out scene is built.
    const size_t nOutBuilt = Lines("MakeSceneOut(").size();
    ASSERT_EQ(Get(p, 20, 70, a), 0);
    EXPECT_EQ(KeyedColumns(a, 54), 96);
    ASSERT_EQ(Get(p, 60, 70, a), 0);
    EXPECT_EQ(m_render.m_nPart[m_render.m_nCurrent], 0);
    EXPECT_EQ(Lines("MakeSceneOut(").size(), nOutBuilt);

    // Every capture's line reaches the debugger output.
    const auto captures = Lines("GetImageCapture inout=");
    ASSERT_FALSE(captures.empty());
}

TEST_F(MainRenderImageTest, AnInEffectEndingInAStillGivesItsLastPictureWithoutStepping)
{
    UseSoftware();
    CQvoObject* p = Wipe(40);
    p->m_n3DState = 2;
    CKWFrameBuffer a(192, 108, 1), b(192, 108, 1);
    ASSERT_EQ(Get(p, 42, 100, a), 0);
    EXPECT_EQ(KeyedColumns(a, 54), 192);
    const int c = m_render.m_nCurrent;
    ASSERT_NE(m_render.m_pStillEnd[c], nullptr);
    const int nCaptures = m_render.m_nCaptures, nStep = m_render.m_nMotionStep[c];
    for (int f : {43, 60, 99}) {
        b.ClearCol(0);
        ASSERT_EQ(Get(p, f, 100, b), 0);
        EXPECT_TRUE(Same(a, b)) << f;
    }
    EXPECT_EQ(m_render.m_nCaptures, nCaptures);
    EXPECT_EQ(m_render.m_nMotionStep[c], nStep);
}

TEST_F(MainRenderImageTest, FramesPassedOnAForwardJumpAreKeptForTheNextRequests)
{
    UseSoftware();
    CQvoObject* p = Wipe(40);
    CKWFrameBuffer fb(192, 108, 1);
    ASSERT_EQ(Get(p, 5, 100, fb, 0, 0, 0, 1), 0);
    const int nBefore = m_render.m_nCaptures;
    ASSERT_EQ(Get(p, 8, 100, fb, 0, 0, 0, 1), 0);
    EXPECT_EQ(m_render.m_nCaptures, nBefore + 3);   // 6, 7 and 8
    const int c = m_render.m_nCurrent;
    EXPECT_EQ(m_render.m_nSlotStep[c][0], 6);
    EXPECT_EQ(m_render.m_nSlotStep[c][1], 7);

    CKWFrameBuffer kept(192, 108, 1), fresh(192, 108, 1);
    ASSERT_EQ(Get(p, 6, 100, kept, 0, 0, 0, 1), 0);
    EXPECT_EQ(m_render.m_nCaptures, nBefore + 3);   // the slot's copy
    EXPECT_EQ(m_render.m_nSlotStep[c][0], -1);
    ASSERT_EQ(Get(p, 6, 100, fresh), 0);             // random: rendered again
    EXPECT_EQ(m_render.m_nCaptures, nBefore + 4);
    EXPECT_TRUE(Same(kept, fresh));
    EXPECT_NEAR(KeyedColumns(kept, 54), 6 * 192 / 40, 1);
    // A random read frees the slots.
    EXPECT_EQ(m_render.m_nSlotStep[c][1], -1);
}

struct PLACE_CASE {
    const char* pszName;
    int nIn;         // 0: a still caption
    int w, h;        // the buffer
    double dScale;
    int nFirst, nKeyed;
};

TEST_F(MainRenderImageTest, ScaledPicturesKeepTheCaptionsAspectAndAreCentred)
{
    UseSoftware();
    const PLACE_CASE cases[] = {
        {"720-wide effect at 1.0", 20, 1920, 1080, 1.0, 240, 1440},
        {"720-wide still at 1.0", 0, 1920, 1080, 1.0, 240, 1440},
        {"720-wide effect at 0", 20, 960, 540, 0, 0, 960},
        {"720-wide still at 0.5", 0, 960, 540, 0.5, 300, 360},
    };
    for (const PLACE_CASE& k : cases) {
        SCOPED_TRACE(k.pszName);
        CQvoObject* p = k.nIn > 0 ? Wipe(k.nIn, 0, 720, 486) : Caption(0, 720, 486, 0xFF4080C0);
        CKWFrameBuffer fb(k.w, k.h, 0);
        fb.ClearCol(0xFFFFFFFF);
        ASSERT_EQ(Get(p, k.nIn, 100, fb, k.dScale), 0);
        int nFirst = -1;
        EXPECT_EQ(KeyedColumns(fb, k.h / 2, &nFirst), k.nKeyed);
        EXPECT_EQ(nFirst, k.nFirst);
        EXPECT_EQ(KeyedColumns(fb, 0), k.nKeyed);
    }
}

TEST_F(MainRenderImageTest, ACaptionWithoutStillGivesSevenAndNoEntry)
{
    UseSoftware();
    CQvoObject* p = Caption();
    p->m_stillImage.DeleteFrameBuffer();
    CKWFrameBuffer fb(64, 36, 0);
    fb.ClearCol(0x12345678);
    EXPECT_EQ(Get(p, 0, 10, fb), 7);
    EXPECT_EQ(Get(p, 0, 10, fb, 1.0, 0, 1), 7);
    EXPECT_EQ(fb.GetBufferDWord()[0], 0x12345678u);
    for (int i = 0; i < CMainRender::kStills; ++i) EXPECT_NE(m_render.m_pStillOwner[i], p);

    // A still at another size is cached by caption and scale; the
    // 25th caption takes the oldest entry.
    CQvoObject* q = Caption(0, 64, 36);
    CKWFrameBuffer half(32, 18, 1);
    ASSERT_EQ(Get(q, 0, 10, half), 0);
    const int nEntry = m_render.m_nCurrentStill;
    EXPECT_EQ(m_render.m_pStillOwner[nEntry], q);
    for (int i = 0; i < CMainRender::kStills; ++i) Get(Caption(0, 64, 36), 0, 10, half);
    EXPECT_EQ(m_render.m_pStillOwner[nEntry], m_captions.back());
}

TEST_F(MainRenderImageTest, AFieldModeFrameTakesItsRowsFromTwoSteps)
{
    UseSoftware();
    CQvoObject* p = Wipe(40);
    p->m_nFieldMode = 1;
    CKWFrameBuffer fb(192, 108, 1);
    // Frame 5 is field step 10; field order 1 lays step 11 on the odd rows.
    ASSERT_EQ(Get(p, 5, 50, fb, 0, 1), 0);
    EXPECT_NEAR(KeyedColumns(fb, 54), 10 * 192 / 40, 1);
    EXPECT_NEAR(KeyedColumns(fb, 55), 11 * 192 / 40, 1);
    // Field order 2 the other way.
    ASSERT_EQ(Get(p, 10, 50, fb, 0, 2), 0);
    EXPECT_NEAR(KeyedColumns(fb, 54), 21 * 192 / 40, 1);
    EXPECT_NEAR(KeyedColumns(fb, 55), 20 * 192 / 40, 1);
    // One field alone: every second row of a double-height picture.
    CKWFrameBuffer field(192, 54, 1);
    ASSERT_EQ(Get(p, 10, 50, field, 0, 1, 2), 0);
    EXPECT_NEAR(KeyedColumns(field, 20), 21 * 192 / 40, 1);
}

// A scroll (a sequence roll) is served by the library: under "auto" the
// software path rolls its first page as GL does but changes pages
// otherwise, so the caption moves the library to the render library.
TEST_F(MainRenderAutoTest, AScrollGoesToTheLibrary)
{
    CQvoObject* p = Caption(0, 1920, 1080, 0xFF000000);
    p->m_strPath = U(m_strRoot + "/R001.qvo");
    const std::u16string strName = u"R001.SCD";
    std::copy(strName.begin(), strName.end(), p->m_eventInfo.FileName);
    p->m_eventInfo.SizeCode = 2;
    p->m_bSceneStore = 1;
    p->m_scrollInfo.RollWidth = 3840;
    p->m_scrollInfo.RollHeight = 1080;
    p->m_scrollInfo.RollStep = 37;
    {
        CKWFrameBuffer whole(3840, 1080, 1);
        whole.ClearCol(0xFF4080C0);
        CImgFile img;
        img.SaveImage(&whole, U(m_strRoot + "/R001-HDHR.TGA").GetString());
        ASSERT_TRUE(std::filesystem::exists(m_strRoot + "/R001-HDHR.TGA"));
    }
    Start(nullptr);
    ASSERT_TRUE(KwIsSoftOutputRenderer(m_render.m_pRender));
    Show(p);
    EXPECT_TRUE(OnLibrary()) << ModuleOf(m_render.m_pRender);
    EXPECT_EQ(m_render.m_pOwner[m_render.m_nCurrent], p);
}

} // namespace
