#include "system/playout/KwVideoLayerVac.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "board/tests/BoardLogFixture.h"
#include "board/tests/PrivateRoot.h"
#include "platform/CodePage.h"
#include "platform/VirtualClock.h"
#include "raster/ImgFile.h"
#include "raster/KWFrameBuffer.h"
#include "system/output/KwOutputInterfaceVac.h"
#include "system/playout/KwVideoBase.h"
#include "system/tests/CaptionTimersTestSupport.h"
#include "system/tests/OutputInterfaceTestSupport.h"

namespace {

using Layer = CKwVideoLayer;
using Lines = std::vector<std::string>;

class CLayerRender : public outputtest::TLastChannelRender<CLayerRender> {
public:
    int SetLayerGroupNo(int, int) override { return ++nGroupCalls, 1; }
    // With nMotion set: a motion present (1), at its last take and
    // running (2) or done (3); else the recording answers.
    int CheckEnd3DMotion(int n) override { return nMotion ? 1 : CChannelRender::CheckEnd3DMotion(n); }
    int CheckEnd3DSceneMotion(int n) override { return nMotion ? nMotion >= 2 : CChannelRender::CheckEnd3DSceneMotion(n); }
    int CheckStillEnd3DMotion(int n) override { return nMotion ? nMotion == 3 : CChannelRender::CheckStillEnd3DMotion(n); }
    // The rendered picture is blue.
    int DoCapture(void* p, int w, int h, int, int, int) override
    {
        std::fill_n(static_cast<DWORD*>(p), size_t(w) * size_t(h), DWORD(0xFF0000FF));
        return 1;
    }
    int nGroupCalls = 0;
    int nMotion = 0;
};

// The board output with its renderer operations recorded; a roll goes to
// the renderer when bScrollAnswer says so.
class CRecordingVac : public CKwOutputInterfaceVac {
public:
    using CKwOutputInterfaceVac::CKwOutputInterfaceVac;
    int bScrollAnswer = 1;
    int nScrolls = 0, nDves = 0;
    int nDveSpeed = -1;
    int SetScroll(VYR_SCROLL_INFO_W*, CKWFrameBuffer*, CKWFrameBuffer*) override { return ++nScrolls, bScrollAnswer; }
    int SetDve(VYR_EVENT_EFFECT_W* p, int, CKWFrameBuffer*, RECT) override
    {
        ++nDves;
        nDveSpeed = p->Speed;
        return 1;
    }
};

// Sleeps return at once; those of the test's own thread are noted after
// the last board line (the board's threads sleep too).
class CNotedClock : public CNoSleepClock {
public:
    explicit CNotedClock(outputtest::CLogLines& log) : m_log(log) {}
    void Sleep(DWORD ms) override
    {
        if (std::this_thread::get_id() != m_owner) return;
        CNoSleepClock::Sleep(ms);
        m_after.push_back({m_log.LastOf("CKwOIVacBase"), ms});
    }
    // The pauses made straight after the first line that contains what.
    std::vector<DWORD> After(const std::string& what) const
    {
        std::vector<DWORD> out;
        std::string first;
        for (const auto& [line, ms] : m_after) {
            if (line.find(what) == std::string::npos) continue;
            if (first.empty()) first = line;
            if (line == first) out.push_back(ms);
        }
        return out;
    }
    DWORD Total() const
    {
        return std::accumulate(m_sleeps.begin(), m_sleeps.end(), DWORD(0));
    }
    void Reset()
    {
        m_sleeps.clear();
        m_after.clear();
    }

private:
    outputtest::CLogLines& m_log;
    const std::thread::id m_owner = std::this_thread::get_id();
    std::vector<std::pair<std::string, DWORD>> m_after;
};

void Touch(const std::filesystem::path& path)
{
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) std::fclose(f);
}

CKWFrameBuffer Picture(int nWidth, int nHeight, DWORD dwColour)
{
    CKWFrameBuffer fb(nWidth, nHeight, 1);
    fb.ClearCol(dwColour);
    return fb;
}

class VacLayer : public CBoardLogTest {
protected:
    void SetUp() override
    {
        CBoardLogTest::SetUp();
        KwSetClock(&m_noted);
        m_root.Open();
        UseMachineFile("[Machine]\nCardCount=1\n[Card0]\nGenlock=unlocked\n");
        KwSetLumora3DRenderLibrary(&CLayerRender::Create, &CLayerRender::Release);
        m_folder = std::filesystem::temp_directory_path() / ("kwvaclayer-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override
    {
        m_out.Close();
        std::filesystem::remove_all(m_folder);
        KwSetLumora3DRenderLibrary(nullptr, nullptr);
        m_root.Close();
        KwSetClock(&m_clock);
        CBoardLogTest::TearDown();
    }
    // 0x41: 1920 x 1080; 0x43: 1280 x 720.
    CKwVideoLayerVac& Open(uint32_t dwFormat = 0x41)
    {
        EXPECT_EQ(m_out.Open(dwFormat, 0, reinterpret_cast<HWND>(intptr_t(1)), reinterpret_cast<HWND>(intptr_t(2)),
                             reinterpret_cast<HWND>(intptr_t(3)), nullptr),
                  0);
        auto* p = dynamic_cast<CKwVideoLayerVac*>(m_out.GetVideoLayer());
        EXPECT_NE(p, nullptr);
        W = m_out.GetOutputWidth();
        H = m_out.GetOutputHeight();
        m_picture = Picture(W, H, 0xFFFF0000);
        m_log.Clear();
        m_noted.Reset();
        return *p;
    }
    // Layers 1 and 2 with the picture, cut in and without out effect.
    void SetLayers(CKwVideoLayerVac& layer, int nCount = 2)
    {
        for (int i = 0; i < nCount; ++i) {
            std::memset(&m_events[i], 0, sizeof(m_events[i]));
            m_events[i].InEffect.Type = 1;
            m_elements[i] = Layer::CPT_CG_LAYER__LAYER_INFO {};
            m_elements[i].pImage = &m_picture;
            m_elements[i].pLayerData = reinterpret_cast<DATA_LAYER_INFO*>(&m_events[i]);
            layer.SetLayerInfo(i, m_elements[i]);
        }
    }
    Layer::CPT_CG_LAYER__LAYER_INFO& Element(CKwVideoLayerVac& layer, int n)
    {
        return *const_cast<Layer::CPT_CG_LAYER__LAYER_INFO*>(layer.GetLayerInfo(n - 1));
    }
    void SetCompose(int32_t a, int32_t b, int32_t c, int32_t d)
    {
        const int32_t t[4] = {a, b, c, d};
        m_out.SetComposeLayer(0, t);
    }
    std::vector<int32_t> Compose()
    {
        int32_t t[4] = {};
        m_out.GetComposeLayer(0, t);
        return {t[0], t[1], t[2], t[3]};
    }
    // The pixel in the middle of a graphic buffer source.
    DWORD Middle(int nSource)
    {
        CKWFrameBuffer fb;
        m_out.GetGfbOut(0, nSource - 1, &fb);
        if (!fb.GetBufferDWord()) return 0xDEADBEEF;
        return fb.GetBufferDWord()[size_t(fb.GetWidth()) * (fb.GetHeight() / 2) + fb.GetWidth() / 2];
    }
    void Fill(int nSource, DWORD dwColour)
    {
        CKWFrameBuffer fb = Picture(W, H, dwColour);
        m_out.CopyGfbOut(0, nSource - 1, &fb, 0, 0, W, H, 0, 0, 0);
    }
    Lines Board() { return m_log.Of("CKwOIVacBase"); }
    Lines BoardWith(const std::string& what)
    {
        Lines out;
        for (const std::string& s : Board())
            if (s.find(what) != std::string::npos) out.push_back(s);
        return out;
    }
    // The board calls made (their traces, not the error twins).
    Lines Traces(const std::string& what)
    {
        Lines out;
        for (const std::string& s : BoardWith(what))
            if (s.rfind("0|", 0) == 0) out.push_back(s);
        return out;
    }
    Lines Journal() { return m_log.Of("CKwVideo"); }

    CPrivateRoot m_root;
    int m_nLevel = 3, m_nFlush = 0;
    outputtest::CLogLines m_log;
    CNotedClock m_noted {m_log};
    CRecordingVac m_out {m_nLevel, m_nFlush};
    std::filesystem::path m_folder;
    int W = 0, H = 0;
    CKWFrameBuffer m_picture;
    VYR_EVENT_INFO_W m_events[2];
    Layer::CPT_CG_LAYER__LAYER_INFO m_elements[2];
    int32_t m_nStatus = 0, m_nTake = 0;
};

} // namespace

// A movie layer that cannot play leaves its picture as a still: a missing
// file (named in the journal), or a movie format the output size refuses.
TEST_F(VacLayer, MovieFallsBackToTheLayerPicture)
{
    const struct {
        const char* what;
        uint32_t dwFormat;
        int nMovieFormat;
        bool bExists;
        bool bTried;
    } cases[] = {
        {"missing file", 0x41, 2, false, true},
        {"1920 wide, format 1", 0x41, 1, true, false},
        {"720 high, format 2", 0x43, 2, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CKwVideoLayerVac& layer = Open(c.dwFormat);
        SetLayers(layer, 1);
        const std::filesystem::path movie = m_folder / "clip.avi";
        if (c.bExists) Touch(movie);
        else std::filesystem::remove(movie);
        VYR_MOVIE_INFO_W info {};
        const std::u16string strPath = movie.u16string();
        std::copy(strPath.begin(), strPath.end(), info.MoviePath);
        m_events[0].SizeCode = c.nMovieFormat;
        Element(layer, 1).pMovie = &info;
        SetCompose(0, 0, 2, 0);
        int nResult = -1;
        EXPECT_EQ(layer.PlayAction(0, 1, Element(layer, 1), 1, &m_nStatus, &m_nTake, nResult), Layer::pe_cut);
        EXPECT_EQ(nResult, 0);
        EXPECT_EQ(Middle(2), 0xFFFF0000u);
        EXPECT_EQ(Compose()[2], 2);
        EXPECT_EQ(Traces("MovieSetLoop").size(), c.bTried ? 1u : 0u);
        const Lines journal = Journal();
        const std::string strLine = "1| CKwVideoLayerVac::PlayAction " + movie.string() + " not found";
        EXPECT_EQ(std::count(journal.begin(), journal.end(), strLine), c.bExists ? 0 : 1);
        m_out.Close();
    }
}

// A roll the board would not move stays; a longer one scrolls on the
// board; one stored in pieces goes to the renderer when the 3D source is
// free, and without it leaves the plane's source empty.
TEST_F(VacLayer, RollsOnTheBoardOrTheRenderer)
{
    const struct {
        const char* what;
        int nDir, nWidth, nHeight, nSplit;
        bool b3DTaken;
        int nEffect;
        size_t nRollSets, nScrolls;
        int32_t nSourceAfter;
    } cases[] = {
        {"horizontal, output wide", 0, 1920, 200, 0, false, Layer::pe_cut, 0, 0, 2},
        {"vertical, output high", 1, 400, 1080, 0, false, Layer::pe_cut, 0, 0, 2},
        {"horizontal, wider", 0, 3000, 200, 0, false, Layer::pe_roll, 1, 0, 2},
        {"in pieces", 0, 1920, 200, 3, false, Layer::pe_3d, 0, 1, 21},
        {"in pieces, 3D taken", 0, 1920, 200, 3, true, Layer::pe_cut, 0, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CKwVideoLayerVac& layer = Open();
        SetLayers(layer, 1);
        CKWFrameBuffer roll = Picture(c.nWidth, c.nHeight, 0xFF00FF00);
        VYR_SCROLL_INFO_W info {};
        info.RollDir = c.nDir;
        info.RollStep = 4;
        info.RollSplitCount = int16_t(c.nSplit);
        Element(layer, 1).pImage = &roll;
        Element(layer, 1).pScroll = &info;
        Fill(2, 0xFFFF0000);
        SetCompose(c.b3DTaken ? 21 : 0, 0, 2, 0);
        m_out.nScrolls = 0;
        int nResult = -1;
        EXPECT_EQ(layer.PlayAction(0, 1, Element(layer, 1), 0, &m_nStatus, &m_nTake, nResult), c.nEffect);
        EXPECT_EQ(Traces("Roll3Set").size(), c.nRollSets);
        EXPECT_EQ(size_t(m_out.nScrolls), c.nScrolls);
        EXPECT_EQ(Compose()[2], c.nSourceAfter);
        if (c.b3DTaken) {
            EXPECT_EQ(Middle(2), 0u);
        } else if (c.nSourceAfter == 2) {
            EXPECT_EQ(Middle(2), 0xFFFF0000u);
        }
        if (c.nEffect == Layer::pe_3d) {
            EXPECT_EQ(layer.Get3DAssign(0), 1);
            EXPECT_EQ(CLayerRender::s_pLast->nGroupCalls, 256);
        }
        m_out.Close();
    }
}

// An in DVE without the FX card goes through the renderer with half its
// speed, or, with the 3D source taken, becomes a cut.
TEST_F(VacLayer, InDveWithoutTheFxCard)
{
    for (const bool bTaken : {true, false}) {
        SCOPED_TRACE(bTaken ? "3D taken" : "3D free");
        CKwVideoLayerVac& layer = Open();
        ASSERT_EQ(m_out.IsFxCard(), 0);
        SetLayers(layer, 1);
        m_events[0].InEffect.Type = 7;
        m_events[0].InEffect.Speed = 30;
        SetCompose(bTaken ? 21 : 0, 0, 0, 0);
        const int nEffect = layer.PlayIn(0, 1, Element(layer, 1), 1);
        const std::vector<int32_t> t = Compose();
        const Lines journal = Journal();
        const bool bGroups =
            std::count(journal.begin(), journal.end(), "0|  CLumora3DRender::SetLayerGroupNo( 0-255, 1 )") == 1;
        if (bTaken) {
            EXPECT_EQ(nEffect, Layer::pe_cut);
            EXPECT_EQ(m_events[0].InEffect.Type, 0);
            EXPECT_EQ(m_events[0].InEffect.Speed, 30);
            EXPECT_EQ(t[2], 1);   // the free buffer the plane was given
            EXPECT_EQ(Middle(1), 0xFFFF0000u);
            EXPECT_EQ(m_out.nDves, 0);
            EXPECT_FALSE(bGroups);
        } else {
            EXPECT_EQ(nEffect, Layer::pe_3d);
            EXPECT_EQ(m_events[0].InEffect.Type, 7);
            EXPECT_EQ(m_out.nDveSpeed, 15);
            EXPECT_EQ(t[2], 21);
            EXPECT_EQ(layer.Get3DAssign(0), 1);
            EXPECT_TRUE(bGroups);
            EXPECT_EQ(m_noted.After("SetComposeLayer(0,{0,0,21,0})"), std::vector<DWORD> {66});
        }
        m_out.Close();
    }
}

// Out phases: without out type the picture stays on its source; a cut out
// clears it; a full fade starts 33 ms after it is set and the line is
// given 34 ms more.
TEST_F(VacLayer, OutPhases)
{
    const struct {
        const char* what;
        int nType;
        int nEffect;
        DWORD dwAfter;
        int bPending;
    } cases[] = {
        {"no out type", 0, Layer::pe_cut, 0xFFFF0000u, 0},
        {"cut out", 1, Layer::pe_cut, 0u, 1},
        {"full fade", 4, Layer::pe_fade, 0xFFFF0000u, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CKwVideoLayerVac& layer = Open();
        SetLayers(layer, 1);
        m_events[0].OutEffect.Type = c.nType;
        m_events[0].OutEffect.Speed = 20;
        Fill(2, 0xFFFF0000);
        SetCompose(0, 0, 2, 0);
        EXPECT_EQ(layer.PlayOut(0, 1, Element(layer, 1), 0), c.nEffect);
        EXPECT_EQ(Middle(2), c.dwAfter);
        EXPECT_EQ(Compose()[2], 2);
        EXPECT_EQ(layer.GetOutPending(0), c.bPending);
        if (c.nType == 4) {
            EXPECT_EQ(Traces("FullFadeSet(0,1,0,20,10000)").size(), 1u);
            EXPECT_EQ(m_noted.After("FullFadeSet"), std::vector<DWORD> {33});
            EXPECT_EQ(m_noted.After("FullFadeNowPlay(0,1,-10000)"), std::vector<DWORD> {34});
        }
        m_out.Close();
    }
}

// Taking over the line without a first take: what the compose table holds
// at positions 2 and 1 goes to the planes the first step uses.
TEST_F(VacLayer, BeginPlayTakesOverTheLine)
{
    const struct {
        const char* what;
        int32_t nPos2, nPos1;     // sources shown before
        int nLayer1, nLayer2;     // the first step's layers
        int32_t nNew2, nNew1;     // positions 2 and 1 after
        int nEffect1, nEffect2;
        DWORD dwNew2, dwNew1;     // the pictures then shown there
    } cases[] = {
        {"nothing shown", 0, 0, 1, 2, 0, 0, -1, -1, 0, 0},
        {"one, both planes", 2, 0, 1, 2, 0, 2, -1, 0, 0, 0xFFFF0000},
        {"one, plane 2", 0, 3, 0, 2, 0, 3, -1, 0, 0, 0xFF00FF00},
        {"one, plane 1", 0, 3, 1, 0, 3, 0, 0, -1, 0xFF00FF00, 0},
        {"one, no layer", 2, 0, 0, 0, 0, 0, -1, -1, 0, 0},
        {"both, both planes", 2, 3, 1, 2, 2, 3, 0, 0, 0xFFFF0000, 0xFF00FF00},
        {"both, plane 1", 2, 3, 1, 0, 1, 0, 0, -1, 0xFFFF0000, 0},
        {"both, plane 2", 2, 3, 0, 2, 0, 1, -1, 0, 0, 0xFFFF0000},
        {"both, no layer", 2, 3, 0, 0, 0, 0, -1, -1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CKwVideoLayerVac& layer = Open();
        SetLayers(layer);
        VYR_LAYER_INFO list {};
        list.LayerStepSize = 1;
        list.Step[0].Plane1LayerNo = int16_t(c.nLayer1);
        list.Step[0].Plane2LayerNo = int16_t(c.nLayer2);
        layer.SetLayerList(&list);
        layer.PrepareLayers();
        Fill(1, 0);
        Fill(2, 0xFFFF0000);
        Fill(3, 0xFF00FF00);
        SetCompose(4, c.nPos1, c.nPos2, 0);
        layer.BeginPlay(0);
        const std::vector<int32_t> t = Compose();
        EXPECT_EQ(t[0], 4);
        EXPECT_EQ(t[2], c.nNew2);
        EXPECT_EQ(t[1], c.nNew1);
        EXPECT_EQ(layer.GetPlaneEffect(0), c.nEffect1);
        EXPECT_EQ(layer.GetPlaneEffect(1), c.nEffect2);
        if (c.nNew2) {
            EXPECT_EQ(Middle(c.nNew2), c.dwNew2);
        }
        if (c.nNew1) {
            EXPECT_EQ(Middle(c.nNew1), c.dwNew1);
        }
        // A merge for plane 1 frees the two buffers it came from.
        if (c.nLayer1 && !c.nLayer2 && c.nPos1 && c.nPos2) {
            EXPECT_EQ(Middle(2), 0u);
            EXPECT_EQ(Middle(3), 0u);
        }
        EXPECT_EQ(m_noted.After("SetComposeLayer"), std::vector<DWORD> {33});
        m_out.Close();
    }
}

// Both planes on movie players, ended with their out effects: each plane
// gets a buffer of its own, cleared.
TEST_F(VacLayer, TwoMoviePlanesEndedWithOut)
{
    CKwVideoLayerVac& layer = Open();
    SetLayers(layer);
    Fill(1, 0xFFFF0000);
    Fill(2, 0xFF00FF00);
    SetCompose(0, 12, 11, 0);
    EXPECT_EQ(layer.EndAllPlanes(2, 3, &m_nStatus, &m_nTake), 0);
    EXPECT_EQ(Compose(), (std::vector<int32_t> {0, 2, 1, 0}));
    EXPECT_EQ(Middle(1), 0u);
    EXPECT_EQ(Middle(2), 0u);
    EXPECT_EQ(layer.GetPlaneEffect(0), Layer::pe_slide);
    EXPECT_EQ(layer.GetPlaneEffect(1), Layer::pe_slide);
}

// The end of a play leaves one still in buffer 0 at position 1: a cleared
// one when nothing was shown, else what the planes showed, copied there
// when buffer 0 was in use.
TEST_F(VacLayer, EndPlayLeavesOneStill)
{
    const struct {
        const char* what;
        int32_t nPos2, nPos1;
        DWORD dwStill;
        bool bCopied;
    } cases[] = {
        {"nothing shown", 0, 0, 0, false},
        {"plane 1 on buffer 3", 3, 0, 0xFF00FF00, false},
        {"plane 2 on buffer 1", 0, 1, 0xFFFF0000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CKwVideoLayerVac& layer = Open();
        SetLayers(layer);
        Fill(1, c.nPos1 == 1 ? 0xFFFF0000 : 0xFF0000FF);
        Fill(3, 0xFF00FF00);
        SetCompose(0, c.nPos1, c.nPos2, 0);
        layer.EndPlay();
        EXPECT_EQ(Compose(), (std::vector<int32_t> {0, 1, 0, 0}));
        EXPECT_EQ(Middle(1), c.dwStill);
        EXPECT_EQ(Traces("ScreenCopy(0,0,0,").size(), c.bCopied ? 1u : 0u);
        EXPECT_FALSE(Traces("SlideClearAll(0)").empty());
        m_out.Close();
    }
}

// A blank step for plane 2 merges both planes into plane 1's position and
// leaves plane 2 empty; the plane counts as done for the step.
TEST_F(VacLayer, BlankStepMergesIntoTheOtherPlane)
{
    CKwVideoLayerVac& layer = Open();
    SetLayers(layer);
    VYR_LAYER_INFO list {};
    list.LayerStepSize = 1;
    list.Step[0].Plane1LayerNo = 1;
    list.Step[0].Plane2LayerNo = 9999;
    layer.SetLayerList(&list);
    CKWFrameBuffer left = Picture(W, H, 0);
    CKWFrameBuffer half = Picture(W / 2, H, 0xFF00FF00);
    left.FbCopy(&half, 0, 0, W / 2, H, 0, 0, 0);
    m_out.CopyGfbOut(0, 1, &left, 0, 0, W, H, 0, 0, 0);   // plane 1: the left half, green
    Fill(3, 0xFFFF0000);                                  // plane 2: red
    SetCompose(0, 3, 2, 0);
    const VYR_LAYER_STEP_INFO* pStep = &layer.GetLayerList().Step[0];
    EXPECT_EQ(layer.KeyCompInEffectBlane(pStep, 0, &m_nStatus, &m_nTake), 0);   // plane 1 is no blank
    EXPECT_EQ(layer.KeyCompInEffectBlane(pStep, 1, &m_nStatus, &m_nTake), 0);
    EXPECT_EQ(Compose(), (std::vector<int32_t> {0, 0, 1, 0}));
    CKWFrameBuffer merged;
    m_out.GetGfbOut(0, 0, &merged);
    ASSERT_NE(merged.GetBufferDWord(), nullptr);
    const DWORD* px = merged.GetBufferDWord();
    EXPECT_EQ(px[size_t(W) * (H / 2) + W / 4], 0xFF00FF00u);
    EXPECT_EQ(px[size_t(W) * (H / 2) + 3 * W / 4], 0xFFFF0000u);
    EXPECT_EQ(layer.GetPlaneLayer(1), 9999u);
    EXPECT_EQ(layer.GetPlaneState(1), Layer::ps_clear);
    EXPECT_EQ(layer.GetLayerList().Step[0].Plane2LayerNo, 0);
    EXPECT_EQ(layer.GetPlaneEffect(1), Layer::pe_cut);
    EXPECT_EQ(layer.GetPlaneEffect(0), Layer::pe_none);
}

// The idle queries answer 1 whenever the line does not play; while it
// plays a plane on the renderer waits for its motion's end.
TEST_F(VacLayer, IdleQueries)
{
    CKwVideoLayerVac& layer = Open();
    SetLayers(layer);
    CLayerRender* pRender = CLayerRender::s_pLast;
    ASSERT_NE(pRender, nullptr);
    SetCompose(0, 0, 21, 0);
    layer.PlayIn(0, 1, Element(layer, 1), 0);   // a cut: no 3D assignment yet
    m_events[0].InEffect.Type = 7;
    SetCompose(0, 0, 0, 0);
    ASSERT_EQ(layer.PlayIn(0, 1, Element(layer, 1), 0), Layer::pe_3d);
    pRender->nAnswer = 0;   // the motion is not done
    ASSERT_EQ(m_out.GetPlayMode(0), 2);
    EXPECT_EQ(layer.IsPlaneIdle(0), 0);
    EXPECT_EQ(layer.IsAllIdle(), 0);
    EXPECT_EQ(layer.IsPlaneIdle(1), 1);
    m_out.Stop(0);
    EXPECT_EQ(layer.IsPlaneIdle(0), 1);
    EXPECT_EQ(layer.IsAllIdle(), 1);
}

// Slide items with take points at items 3 and 6 of 8 play as three
// groups of 3, 3 and 2 items, a take between groups.
TEST_F(VacLayer, SlideItemsPlayInGroups)
{
    CKwVideoLayerVac& layer = Open();
    SetLayers(layer, 1);
    VYR_SLIDE_INFO items[8];
    std::memset(items, 0, sizeof(items));
    for (int i = 0; i < 8; ++i) {
        items[i].SlideMode = 1;
        items[i].SpeedDelay = 10;
        items[i].DstX = 10 * i, items[i].SrcWidth = 10, items[i].SrcHeight = 10;
    }
    items[2].ExternalCtrl = items[5].ExternalCtrl = 1;
    SetCompose(0, 0, 2, 0);
    for (int nGroup = 0; nGroup < 3; ++nGroup) {
        SCOPED_TRACE(nGroup);
        m_log.Clear();
        m_nTake = CKwVideoBase::takeOK;
        bool bPlayed = false;
        EXPECT_EQ(layer.PlayNextItems(0, 1, &m_picture, 8, items, nGroup, 0, &m_nStatus, &m_nTake, bPlayed), 0);
        EXPECT_TRUE(bPlayed);
        size_t nSets = 0;
        for (const std::string& s : Traces("SetSlideAll"))
            if (s.find("SetSlideAll(0,1,") != std::string::npos) ++nSets;
        EXPECT_EQ(nSets, nGroup == 2 ? 2u : 3u);
        EXPECT_EQ(Traces("SlideNowPlay(0,1,-10000)").size(), 1u);
        EXPECT_EQ(m_nTake, nGroup > 0 ? 0 : CKwVideoBase::takeOK);   // later groups wait for a take
    }
}

// A board that never reports a started effect ends the wait after 10 s of
// the clock, with a journal line naming the wait (this board has no DVE).
TEST_F(VacLayer, AStalledBoardEndsTheWait)
{
    CKwVideoLayerVac& layer = Open();
    SetLayers(layer, 1);
    SetCompose(0, 0, 2, 0);
    layer.SetPlaneLayer(0, 1);
    layer.SetPlaneEffectForTest(0, Layer::pe_dve);
    EXPECT_EQ(layer.WaitStarted(1, &m_nStatus, &m_nTake), 0);
    EXPECT_EQ(m_out.GetPlayMode(0), 2);
    EXPECT_EQ(m_noted.Total(), 10000u);
    const Lines journal = Journal();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "1| CKwVideoLayerVac::DveStart gave up after 10 s"), 1);
}

// A movie with a sound of its own that the board refuses releases that
// sound again (mutes and the default volume), clears the player and
// leaves the layer picture.
TEST_F(VacLayer, RefusedMovieReleasesItsSound)
{
    CKwVideoLayerVac& layer = Open();
    SetLayers(layer, 1);
    const std::filesystem::path movie = m_folder / "clip.avi";
    Touch(movie);   // no movie the board can read
    Touch(m_folder / "clip.wav");
    m_out.SetEnableMovieAudio(1, 0);
    VYR_MOVIE_INFO_W info {};
    const std::u16string strPath = movie.u16string();
    std::copy(strPath.begin(), strPath.end(), info.MoviePath);
    m_events[0].SizeCode = 2;
    m_events[0].AudioMode = 2;
    Element(layer, 1).pMovie = &info;
    SetCompose(0, 0, 2, 0);
    int nResult = -1;
    EXPECT_EQ(layer.PlayAction(0, 1, Element(layer, 1), 0, &m_nStatus, &m_nTake, nResult), Layer::pe_cut);
    EXPECT_EQ(Traces("MovieSetLoop_Audio(0,0,").size(), 1u);
    EXPECT_NE(Traces("MovieSetLoop_Audio")[0].find("clip.wav"), std::string::npos);
    for (const char* line : {"AudioEnable(0,0,0)", "SetAesEbuOutputMute(0,0,1)", "SetEmbeddedAudioOutputMute(0,1)",
                             "SetEmbeddedAudioOutputInsertAll(0,0)", "SetAudioVolumeDefault(0)", "MovieClear(0,0)"})
        EXPECT_EQ(Traces(line).size(), 1u) << line;
    EXPECT_EQ(Compose()[2], 2);
    EXPECT_EQ(Middle(2), 0xFFFF0000u);
}

// Readying the layers: animation records go to the board with the layer
// picture as background unless they bring their own, frame times halved
// for frame mode 3; a layer whose records the board refuses all loses
// them. Rolls get no animation.
TEST_F(VacLayer, PrepareLayersSetsTheAnimations)
{
    for (const bool bFiles : {true, false}) {
        SCOPED_TRACE(bFiles ? "frames present" : "frames missing");
        CKwVideoLayerVac& layer = Open();
        SetLayers(layer);
        CKWFrameBuffer frame = Picture(8, 8, 0xFF00FF00);
        for (const char* name : {"a0000.tga", "a0001.tga"}) {
            const std::filesystem::path path = m_folder / name;
            if (bFiles) ASSERT_EQ(CImgFile().SaveImage(&frame, path.u16string().c_str()), 0);
            else std::filesystem::remove(path);
        }
        VYR_ANIME_INFO_W anime[2];
        std::memset(anime, 0, sizeof(anime));
        const std::u16string strPattern = (m_folder / "a%04d.tga").u16string();
        for (auto& a : anime) {
            std::copy(strPattern.begin(), strPattern.end(), a.FilePath);
            a.SceneCnt = 2, a.AnimeWidth = 8, a.AnimeHeight = 8, a.LoopCnt = 1, a.StartWait = 9;
        }
        anime[1].CompsMode = 1;
        Element(layer, 1).nAnimeCount = 2, Element(layer, 1).pAnime = anime;
        VYR_SCROLL_INFO_W roll {};
        Element(layer, 2).nAnimeCount = 1, Element(layer, 2).pAnime = anime, Element(layer, 2).pScroll = &roll;
        VYR_EVENT_INFO_W caption {};
        caption.AnimeStartWaitMode = 3;
        layer.SetEventInfo(&caption);
        EXPECT_EQ(layer.PrepareLayers(), 1);
        const Lines sets = Traces("AnimeSetFile(");
        ASSERT_EQ(sets.size(), 2u);
        for (const std::string& line : sets) {
            EXPECT_EQ(line.rfind("0|  CKwVac::AnimeSetFile(0,1,2,8,8,", 0), 0u) << line;
            EXPECT_NE(line.find(",1,4,"), std::string::npos) << line;   // loop count, start halved
            EXPECT_NE(line.find(kw::Utf16ToUtf8(strPattern)), std::string::npos) << line;
        }
        EXPECT_EQ(sets[0].find(",0000000000000000,0,0,1,4,"), std::string::npos);   // the layer picture
        EXPECT_NE(sets[1].find(",0000000000000000,0,0,1,4,"), std::string::npos);   // its own
        EXPECT_EQ(Traces("AnimeEnableAll(0,FALSE)").size(), 1u);
        EXPECT_EQ(layer.GetLayerInfo(0)->nAnimeCount, bFiles ? 2 : 0);
        EXPECT_EQ(layer.GetLayerInfo(0)->pAnime, bFiles ? anime : nullptr);
        EXPECT_EQ(layer.GetLayerInfo(1)->nAnimeCount, 1);
        m_out.Close();
    }
}

// The main road through the state machine: a step of one layer, cut in or
// slid in, ends in one still picture of it in buffer 0 at position 1.
TEST_F(VacLayer, PlayLeavesTheLayerAsTheStill)
{
    for (const int nType : {1, 3}) {
        SCOPED_TRACE(nType);
        CKwVideoLayerVac& layer = Open();
        SetLayers(layer, 1);
        m_events[0].InEffect.Type = nType;
        m_events[0].InEffect.Speed = 10;
        VYR_LAYER_INFO list {};
        list.LayerStepSize = 1;
        list.Step[0].Plane1LayerNo = 1;
        list.Step[0].Plane1StartState = Layer::ps_in_end;
        list.Step[0].Plane1EndState = Layer::ps_in_end;
        layer.SetLayerList(&list);
        layer.PrepareLayers();
        SetCompose(0, 0, 0, 0);
        EXPECT_EQ(layer.Play(&m_nStatus, &m_nTake, 0, 0, 0), 0);
        EXPECT_EQ(Compose(), (std::vector<int32_t> {0, 1, 0, 0}));
        // The slide draws only as the board's frames pass, which they do not here.
        if (nType == 1) {
            EXPECT_EQ(Middle(1), 0xFFFF0000u);
        }
        EXPECT_EQ(Traces("SlideNowPlay(0,1,-10000)").size(), nType == 3 ? 1u : 0u);
        EXPECT_EQ(Traces("SlideClearAll(0)").size(), 1u);
        EXPECT_NE(m_out.GetPlayMode(0), 2);
        m_out.Close();
    }
}

// The standby picture of a movie: a missing file is named in the journal
// and gives no picture.
TEST_F(VacLayer, StandbyMovieImageOfAMissingFile)
{
    CKwVideoLayerVac& layer = Open();
    const std::filesystem::path movie = m_folder / "gone.avi";
    CKWFrameBuffer picture = Picture(8, 8, 0xFF0000FF);
    EXPECT_EQ(layer.MakeStandbyMovieImage(movie.u16string().c_str(), &picture), 0);
    EXPECT_EQ(Journal(), (Lines {"1| CKwVideoLayerVac::MakeStandbyMovieImage " + movie.string() + " not found"}));
    EXPECT_TRUE(Traces("Movie").empty());
    EXPECT_EQ(picture.GetBufferDWord()[0], 0xFF0000FFu);
}

// A layer with the key-composite flag starting its in phase: the planes
// shown so far merge into the other plane, this plane plays its in effect
// keyed over them and stops where the step ends. Without the flag, or for
// another start, nothing happens.
TEST_F(VacLayer, KeyCompositeInPhase)
{
    const struct {
        const char* what;
        int nFlag, nStart;
        bool bActs;
    } cases[] = {
        {"flag", 2, 1, true},
        {"no flag", 0, 1, false},
        {"not an in start", 2, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CKwVideoLayerVac& layer = Open();
        SetLayers(layer);
        m_events[1].GlobalOverlayMode = c.nFlag;
        VYR_LAYER_INFO list {};
        list.LayerStepSize = 1;
        list.Step[0].Plane1LayerNo = 1;
        list.Step[0].Plane2LayerNo = 2;
        list.Step[0].Plane2StartState = int16_t(c.nStart);
        list.Step[0].Plane2EndState = Layer::ps_in_dur;
        layer.SetLayerList(&list);
        layer.PrepareLayers();
        Fill(2, 0xFF00FF00);
        SetCompose(0, 0, 2, 0);
        m_log.Clear();
        const VYR_LAYER_STEP_INFO* pStep = &layer.GetLayerList().Step[0];
        EXPECT_EQ(layer.KeyCompInEffect(pStep, 0, &m_nStatus, &m_nTake), 0);   // plane 1 starts nothing
        EXPECT_EQ(layer.KeyCompInEffect(pStep, 1, &m_nStatus, &m_nTake), 0);
        const Lines journal = Journal();
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "0| CKwVideoLayerVac::KeyCompInEffect(nPlane=1)"),
                  c.bActs ? 1 : 0);
        if (!c.bActs) {
            EXPECT_EQ(Compose(), (std::vector<int32_t> {0, 0, 2, 0}));
            EXPECT_EQ(layer.GetPlaneState(1), Layer::ps_clear);
        } else {
            // A plane whose standby picture shows its in effect only merges:
            // plane 1's picture went to buffer 1.
            EXPECT_EQ(Compose(), (std::vector<int32_t> {0, 0, 1, 0}));
            EXPECT_EQ(Middle(1), 0xFF00FF00u);
            EXPECT_EQ(layer.GetStandbyShown(1), 0);
            EXPECT_EQ(layer.GetPlaneLayer(1), 2u);
            EXPECT_EQ(layer.GetPlaneState(1), Layer::ps_in_dur);
            // Again, without a standby picture: merged onto buffer 2, the
            // layer cut in on the free buffer 1.
            EXPECT_EQ(layer.KeyCompInEffect(pStep, 1, &m_nStatus, &m_nTake), 0);
            EXPECT_EQ(Compose(), (std::vector<int32_t> {0, 1, 2, 0}));
            EXPECT_EQ(Middle(2), 0xFF00FF00u);
            EXPECT_EQ(Middle(1), 0xFFFF0000u);
            EXPECT_EQ(layer.GetPlaneEffect(1), Layer::pe_cut);
            EXPECT_EQ(layer.GetPlaneEffect(0), Layer::pe_none);
        }
        m_out.Close();
    }
}

// Items of a 3D kind while the renderer's source is taken become board
// slides (kind 4, or -4 for kind 11, values 3 and 4 set to 1 and 0); with
// it free the group goes to the renderer.
TEST_F(VacLayer, ThreeDItemsWithoutTheRenderer)
{
    for (const bool bTaken : {true, false}) {
        SCOPED_TRACE(bTaken ? "3D taken" : "3D free");
        CKwVideoLayerVac& layer = Open();
        SetLayers(layer, 1);
        VYR_SLIDE_INFO items[3];
        std::memset(items, 0, sizeof(items));
        const int kinds[3] = {10, 11, 1};
        for (int i = 0; i < 3; ++i) {
            items[i].SlideMode = kinds[i];
            items[i].SpeedMode = 7, items[i].StartDelay = 5;
            items[i].SrcWidth = items[i].SrcHeight = 10;
        }
        SetCompose(bTaken ? 21 : 0, 0, 2, 0);
        bool bPlayed = false;
        EXPECT_EQ(layer.PlayNextItems(0, 1, &m_picture, 3, items, 0, 0, &m_nStatus, &m_nTake, bPlayed), 0);
        EXPECT_TRUE(bPlayed);
        if (bTaken) {
            EXPECT_EQ(items[0].SlideMode, 4);
            EXPECT_EQ(items[1].SlideMode, -4);
            EXPECT_EQ(items[2].SlideMode, 1);
            EXPECT_EQ(items[0].SpeedMode, 1);
            EXPECT_EQ(items[1].StartDelay, 0);
            EXPECT_EQ(items[2].SpeedMode, 7);
            EXPECT_EQ(Compose()[2], 2);
            EXPECT_EQ(Traces("SlideNowPlay(0,1,-10000)").size(), 1u);
        } else {
            EXPECT_EQ(items[0].SlideMode, 10);
            EXPECT_EQ(Compose()[2], 21);
            EXPECT_TRUE(Traces("SlideNowPlay").empty());
            EXPECT_EQ(layer.GetPlaneEffect(0), Layer::pe_slide);
        }
        m_out.Close();
    }
}

// A plane on the renderer, ended while the rest is idle but its motion
// still runs: the rendered picture becomes a still on a free buffer (or,
// with out, a cleared one) and the renderer stops.
namespace {

// A renderer whose scene object makes a timer scene file's plane, with
// the timers' page switches noted.
class CTimerSceneRender : public outputtest::TLastChannelRender<CTimerSceneRender> {
public:
    struct CScene : CLumora3DRecorder {
        int Load3DSceneFromMemFile(CMemFile* pFile) override
        {
            const int nAnswer = CLumora3DRecorder::Load3DSceneFromMemFile(pFile);
            if (nAnswer) captiontimerstest::AddTimerPlaneOnLoad(*this);
            return nAnswer;
        }
    } scene;
    CLumora3DCommon* Get3DCommon() override { return &scene; }
    int SetChannelTextureFrame(int c, int k, int f) override
    {
        switches.Note();
        return CChannelRender::SetChannelTextureFrame(c, k, f);
    }
    captiontimerstest::CThreadSwitches switches;
};

// The fixture's clock for the test's thread; the real time, and real
// sleeps for the other threads, so that the timers' step thread counts
// and keeps its pace. Installed for its own life.
class CRunningClock : public CNotedClock {
public:
    CRunningClock(outputtest::CLogLines& log, IKwClock* pBefore) : CNotedClock(log), m_pBefore(pBefore)
    {
        KwSetClock(this);
    }
    ~CRunningClock() override { KwSetClock(m_pBefore); }
    DWORD GetTickCount() override { return DWORD(GetTickCount64()); }
    uint64_t GetTickCount64() override
    {
        return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count());
    }
    void Sleep(DWORD dwMilliseconds) override
    {
        if (std::this_thread::get_id() == m_test) CNotedClock::Sleep(dwMilliseconds);
        else std::this_thread::sleep_for(std::chrono::milliseconds(dwMilliseconds));
    }

private:
    IKwClock* m_pBefore;
    const std::thread::id m_test = std::this_thread::get_id();
};

} // namespace

// A layer's 3D scene with a timer on the board: the timer counts on a step
// thread while the renderer shows the scene, and once the plane's end has
// stopped the renderer that thread has ended.
TEST_F(VacLayer, ALayersSceneTimersCountWhileTheRendererShowsIt)
{
    KwSetLumora3DRenderLibrary(&CTimerSceneRender::Create, &CTimerSceneRender::Release);
    CRunningClock clock(m_log, &m_noted);
    CKwVideoLayerVac& layer = Open();
    SetLayers(layer, 1);
    const std::filesystem::path scene = m_folder / "Lay01.lm3d";
    std::ofstream(scene, std::ios::binary) << captiontimerstest::kTimerSceneBytes;
    const std::u16string strScene = kw::Utf8ToUtf16(scene.string());
    captiontimerstest::SaveTimerBeside(strScene, 1, true);
    Element(layer, 1).pszScenePath = strScene.c_str();
    SetCompose(0, 0, 0, 0);
    layer.SetPlaneLayer(0, 1);
    int nResult = 0;
    ASSERT_EQ(layer.PlayAction(0, 1, Element(layer, 1), 0, &m_nStatus, &m_nTake, nResult), Layer::pe_3d);
    CTimerSceneRender* pRender = CTimerSceneRender::s_pLast;
    ASSERT_NE(pRender, nullptr);
    EXPECT_TRUE(pRender->switches.Wait()) << "the layer's timer counted while the renderer showed its scene";
    EXPECT_EQ(layer.EndAllPlanes(2, 0, &m_nStatus, &m_nTake), 0);
    EXPECT_GT(pRender->switches.threadsSwitching.load(), 0);
    EXPECT_EQ(pRender->switches.threadsEnded.load(), pRender->switches.threadsSwitching.load())
        << "a step thread ran on after the renderer stopped";
    m_out.Close();
}

TEST_F(VacLayer, EndPlaneOfTheRenderedPlane)
{
    for (const int bOut : {0, 1}) {
        SCOPED_TRACE(bOut);
        CKwVideoLayerVac& layer = Open();
        SetLayers(layer, 1);
        m_events[0].InEffect.Type = 7;
        SetCompose(0, 0, 0, 0);
        ASSERT_EQ(layer.PlayIn(0, 1, Element(layer, 1), 0), Layer::pe_3d);
        ASSERT_EQ(Compose()[2], 21);
        layer.SetPlaneLayer(0, 1);
        CLayerRender* pRender = CLayerRender::s_pLast;
        pRender->nMotion = 2;
        ASSERT_EQ(m_out.GetPlayMode(0), 2);
        ASSERT_EQ(layer.IsAllIdle(), 0);
        const size_t nBefore = pRender->Calls().size();
        EXPECT_EQ(layer.EndPlane(0, 0, bOut, &m_nStatus, &m_nTake), 0);
        EXPECT_EQ(Compose()[2], 1);   // free again once the renderer took over
        EXPECT_EQ(Middle(1), bOut ? 0u : 0xFF0000FFu);
        EXPECT_EQ(layer.Get3DAssign(0), -1);
        EXPECT_EQ(layer.GetPlaneEffect(0), Layer::pe_slide);
        const std::vector<std::string> calls = pRender->Calls();
        std::vector<std::string> stop;
        for (size_t i = nBefore; i < calls.size(); ++i)
            if (calls[i] == "Pause()@0" || calls[i] == "Remove3DScene(1)@0") stop.push_back(calls[i]);
        EXPECT_EQ(stop, (std::vector<std::string> {"Pause()@0", "Remove3DScene(1)@0"}));
        m_out.Close();
    }
}

namespace {

constexpr uint32_t kFieldsNum = 60000, kFieldsDen = 1001;   // 1080i

// The board layer on the virtual clock, the card clock following virtual
// time field by field so that the board's effects run and end.
class VacLayerOnTheClock : public VacLayer {
protected:
    void SetUp() override
    {
        VacLayer::SetUp();
        KwSetClock(&m_virtual);
        m_ticker = std::thread(KwClockThreadBody([this] {
            CVirtualClock* pCard = VbMachine().Clock(0);
            uint64_t nCardTime = 0;
            pCard->GetTime(&nCardTime);
            for (uint64_t nUnit = CVirtualClock::UnitAt(nCardTime, kFieldsNum, kFieldsDen) + 1; !m_bTickerStop;
                 ++nUnit) {
                const uint64_t nTicks = CVirtualClock::UnitStart(nUnit, kFieldsNum, kFieldsDen);
                const uint64_t nMs = (nTicks + 9999) / 10000, nNow = m_virtual.Now();
                if (nMs > nNow) Sleep(DWORD(nMs - nNow));
                pCard->SetTime(std::max(nTicks, m_virtual.Now() * 10000));
            }
            m_bTickerDone = true;
        }));
    }
    void TearDown() override
    {
        m_bTickerStop = true;
        m_virtual.RunUntil([&] { return m_bTickerDone.load(); }, 1000);
        m_ticker.join();
        KwSetClock(&m_noted);
        VacLayer::TearDown();
    }
    // fn on a known thread while the clock runs it to its end; fnStep is
    // asked whenever every thread waits.
    bool Run(const std::function<void()>& fn, const std::function<void()>& fnStep, DWORD dwLimit)
    {
        std::atomic<bool> bDone {false};
        std::thread t(KwClockThreadBody([&] {
            fn();
            bDone = true;
        }));
        const bool bOk = m_virtual.RunUntil(
            [&] {
                fnStep();
                return bDone.load();
            },
            dwLimit);
        EXPECT_TRUE(bOk) << m_virtual.GetStallReport();
        t.join();
        return bOk;
    }

    CKwVirtualClock m_virtual;
    std::atomic<bool> m_bTickerStop {false}, m_bTickerDone {false};
    std::thread m_ticker;
};

} // namespace

// A three-step layered caption on the board: layer 1 slides in on plane 1;
// on the take layer 2 fades in on plane 2 while plane 1 only stays; on the
// next take both fade out. Each step takes about as long as its effects
// (a second each), not the board wait's ten seconds for an effect that did
// not start in it.
TEST_F(VacLayerOnTheClock, StepsWaitOnlyForTheEffectsTheyStart)
{
    VYR_LAYER_INFO list {};
    std::vector<uint64_t> takes;
    int nPlayed = -1;
    const bool bRan = Run(
        [&] {
            CKwVideoLayerVac& layer = Open();
            SetLayers(layer, 2);
            m_events[0].InEffect.Type = 2;
            m_events[0].InEffect.Dir = 1;
            m_events[0].InEffect.Speed = 30;
            m_events[1].InEffect.Type = 4;
            m_events[1].InEffect.Speed = 30;
            for (VYR_EVENT_INFO_W& ev : m_events) {
                ev.OutEffect.Type = 4;
                ev.OutEffect.Speed = 30;
            }
            list.LayerStepSize = 3;
            list.Step[0].Plane1LayerNo = 1;
            list.Step[0].Plane1EndState = Layer::ps_in_end;
            list.Step[1].TakeType = Layer::wait_take;
            list.Step[1].Plane1LayerNo = 1;
            list.Step[1].Plane1EndState = Layer::ps_act_end;
            list.Step[1].Plane2LayerNo = 2;
            list.Step[1].Plane2EndState = Layer::ps_in_end;
            list.Step[2].TakeType = Layer::wait_take;
            list.Step[2].Plane1LayerNo = 1;
            list.Step[2].Plane1EndState = Layer::ps_out_end;
            list.Step[2].Plane2LayerNo = 2;
            list.Step[2].Plane2EndState = Layer::ps_out_end;
            layer.SetLayerList(&list);
            layer.PrepareLayers();
            takes.push_back(m_virtual.Now());
            nPlayed = layer.Play(&m_nStatus, &m_nTake, 0, 0, 0);
            takes.push_back(m_virtual.Now());
            m_out.Close();
        },
        [&] {
            if (m_nStatus == CKwVideoBase::statusOATake && m_nTake == CKwVideoBase::takeNone) {
                takes.push_back(m_virtual.Now());
                m_nTake = CKwVideoBase::takeOK;
            }
        },
        120000);
    ASSERT_TRUE(bRan);
    EXPECT_EQ(nPlayed, 0);
    ASSERT_EQ(takes.size(), 4u);
    // The window device's frames of the same steps (WndLayerSoft): the out
    // step plays the two fades one after the other, as the plane transition
    // table orders (plane 2 comes to it from its in end and passes its
    // action and stay first). The board may add its hand-shake waits, at
    // most 20 frames a step.
    const uint64_t nWindowFrames[3] = {30, 30, 60};
    for (size_t i = 1; i < takes.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i - 1));
        const uint64_t nFrames = (takes[i] - takes[i - 1]) * 30 / 1001;
        EXPECT_GE(nFrames + 1, nWindowFrames[i - 1]);
        EXPECT_LE(nFrames, nWindowFrames[i - 1] + 20);
    }
    for (const std::string& s : Journal()) EXPECT_EQ(s.find("gave up"), std::string::npos) << s;
}
