// The window output's caption effect families: the scenes they prepare,
// exchange and empty (a recording renderer, read through the output's own
// trace of its 3D calls), what each family places, and frames of a
// file-mode output on the software renderer compared with compositions
// made here.

#include "system/output/KwOutputInterfaceWnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "platform/tests/RunProgramSupport.h"
#include "raster/ImgFile.h"
#include "raster/KWTargaImage.h"
#include "system/base/Render3DService.h"
#include "system/output/soft/KwSoftRender.h"
#include "system/tests/AviTestSupport.h"
#include "system/output/OutputTextureMemory.h"
#include "system/tests/OutputInterfaceTestSupport.h"
#include "system/tests/StoreTreeSupport.h"
#include "system/tests/VyrTestClock.h"

namespace {

using outputtest::CChannelRender;
using outputtest::CLogLines;

// The motion queries answer from fields; captures fill the picture with
// one colour; the end of a repeating texture is reported after nDoneAfter
// frames of the output's counter (-1 never).
class CFxRender : public outputtest::TLastChannelRender<CFxRender> {
public:
    int DoCapture(void* p, int w, int h, int, int, int) override
    {
        if (!nCapture) return 0;
        std::fill_n(static_cast<DWORD*>(p), size_t(w) * size_t(h), DWORD(0xFF336699));
        return 1;
    }
    int CheckEnd3DMotion(int) override { return nMotionSet; }
    int CheckEnd3DSceneMotion(int) override { return nLastTake; }
    int CheckStillEnd3DMotion(int) override
    {
        if (nDoneAfter >= 0 && pCounter) return *pCounter >= nDoneAfter ? 1 : 0;
        return nDone;
    }
    int FinishRepeatAnimTexture(int n) override { return finished.push_back(n), 1; }

    int nCapture = 1, nMotionSet = 1, nLastTake = 1, nDone = 1;
    int nDoneAfter = -1;
    const int64_t* pCounter = nullptr;
    std::vector<int> finished;
};

HWND Wnd(intptr_t n) { return reinterpret_cast<HWND>(n); }

VYR_EVENT_EFFECT_W Effect(int nType, int nCode, int nLength, int nOption)
{
    VYR_EVENT_EFFECT_W e{};
    e.Type = nType, e.Pattern = nCode, e.Speed = nLength, e.Dir = nOption;
    return e;
}

CKWFrameBuffer Pattern(int w, int h, uint32_t nSeed)
{
    CKWFrameBuffer fb(w, h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            fb.GetBufferDWord()[size_t(y) * size_t(w) + size_t(x)] =
                0xFF000000u | ((uint32_t(x) * 7 + uint32_t(y) * 131 + nSeed) & 0xFFFFFF);
    return fb;
}

class WndEffects : public ::testing::Test {
protected:
    void SetUp() override { KwSetLumora3DRenderLibrary(&CFxRender::Create, &CFxRender::Release); }
    void TearDown() override
    {
        if (m_out) {
            // Pictures the scene borrowed belong to the test and the output;
            // what happens to them after the checks is not looked at.
            if (CFxRender::s_pLast) ForgetTextures();
            m_out->Close();
        }
        m_out.reset();
        KwSetLumora3DRenderLibrary(nullptr, nullptr);
    }
    CKwOutputInterfaceWnd& Open(int bFileMode, uint32_t dwFormat = 0x02)
    {
        m_out = std::make_unique<CKwOutputInterfaceWnd>(m_nLevel, m_nFlush);
        m_out->SetFileOutputMode(bFileMode);
        EXPECT_EQ(m_out->Open(dwFormat, 0, Wnd(1), Wnd(2), Wnd(3), Wnd(4)), 0);
        // A writing pass: pictures are loaded as textures.
        m_out->SetOutputFileActive(1);
        m_out->SetOutputFileCounterPtr(&m_nCounter);
        Mark();
        return *m_out;
    }
    CFxRender& R() { return *CFxRender::s_pLast; }
    CLumora3DRecorder& Scene() { return R().scenes[0]; }
    void Mark()
    {
        m_log.Clear();
        Scene().calls.clear();
        ForgetTextures();
    }
    // The textures handed over so far, those the scene owns freed.
    void ForgetTextures()
    {
        for (const auto& t : Scene().textures) {
            if (t.nMode != MemReleaseMode_Free) continue;
            // A page table: each page and the table.
            if (t.header.nDataKind != 0 && t.header.nDataKind != 1)
                for (int i = 0; i < t.header.nCount; ++i) Lumora3DCommonFree(static_cast<void* const*>(t.pData)[i]);
            Lumora3DCommonFree(const_cast<void*>(t.pData));
        }
        Scene().textures.clear();
    }
    // The traced 3D calls since the mark whose names are listed, without
    // their class ("Play()", "SwapCurrentScene(14)").
    std::vector<std::string> Seq(const std::vector<std::string>& names)
    {
        std::vector<std::string> out;
        for (const std::string& l : m_log.Of("CKwOIf")) {
            const size_t n = l.find("::");
            if (l.rfind("0| CLumora3D", 0) != 0 || n == std::string::npos) continue;
            const std::string call = l.substr(n + 2);
            for (const std::string& name : names)
                if (call.rfind(name + "(", 0) == 0) out.push_back(call);
        }
        return out;
    }
    // The scene's 2D-effect types of the objects placed since the mark.
    std::vector<std::string> Placed() { return Scene().With("Set2DEffectInfo"); }

    CVyrTestClock m_clock;
    CLogLines m_log;
    int m_nLevel = 3, m_nFlush = 0;
    int64_t m_nCounter = 0;
    std::unique_ptr<CKwOutputInterfaceWnd> m_out;
};

// One family: its set (on-air flag given), play and clear (keep given).
struct CFamily {
    const char* pszName;
    bool bStage;   // the on-air flag chooses the scene
    std::function<int(CKwOutputInterfaceWnd&, int)> set, play;
    std::function<int(CKwOutputInterfaceWnd&, int, int)> clear;
    std::function<int(CKwOutputInterfaceWnd&)> check;
};

std::vector<CFamily> Families(CKWFrameBuffer& pic)
{
    static VYR_EVENT_EFFECT_W e = Effect(2, 1, 8, 0), fx = Effect(8, 71, 8, 0), dve = Effect(7, 3, 4, 0);
    static VYR_SCROLL_INFO_W scroll{};
    static VYR_ZOOM_INFO_W zoom{};
    static VYR_SLIDE_INFO step{};
    scroll.RollStep = 4, scroll.RollWidth = 1920, scroll.RollHeight = 1080;
    zoom.ZoomSpeed = 4, zoom.ZoomStopW = 1920, zoom.ZoomStopH = 1080, zoom.ZoomStartW = 960, zoom.ZoomStartH = 540;
    step.SlideMode = 3, step.SrcWidth = 100, step.SrcHeight = 50;
    CKWFrameBuffer* p = &pic;
    return {
        {"slide", true, [=](auto& o, int oa) { return o.SetSlide(&e, oa, p, RECT{}); },
         [](auto& o, int oa) { return o.PlaySlide(&e, oa); }, [](auto& o, int oa, int k) { return o.ClearSlide(&e, oa, k); },
         [](auto& o) { return o.CheckSlide(&e, 1); }},
        {"effect images", true, [=](auto& o, int oa) { return o.SetEffectImage(&step, 1, 0, oa, p, nullptr); },
         [](auto& o, int oa) { return o.PlayEffectImage(&step, 1, oa); },
         [](auto& o, int oa, int k) { return o.ClearEffectImage(&step, 1, oa, k); }, nullptr},
        {"animation", false, [=](auto& o, int) { return o.SetAnime(nullptr, 0, p, 0, 1); },
         [=](auto& o, int) { return o.PlayAnime(p); }, [](auto& o, int, int k) { return o.ClearAnime(k); },
         [](auto& o) { return o.CheckAnime(); }},
        {"scroll", false, [=](auto& o, int) { return o.SetScroll(&scroll, p, nullptr); },
         [](auto& o, int) { return o.PlayScroll(&scroll); }, [](auto& o, int, int k) { return o.ClearScroll(&scroll, k); },
         [](auto& o) { return o.CheckScroll(&scroll); }},
        {"zoom", false, [=](auto& o, int) { return o.SetZoom(&zoom, p); }, [](auto& o, int) { return o.PlayZoom(); },
         [](auto& o, int, int k) { return o.ClearZoom(k); }, [](auto& o) { return o.CheckZoom(); }},
        {"movie", false, [=](auto& o, int) { return o.SetMovie(u"/nonexistent/m.LIK", 1, 0, p, 0, 0); },
         [](auto& o, int) { return o.PlayMovie(); }, [](auto& o, int, int k) { return o.ClearMovie(k); },
         [](auto& o) { return o.CheckMovie(); }},
        {"composite", false, [](auto& o, int) { return o.SetComp(u"/nonexistent/c.COMP"); },
         [](auto& o, int) { return o.PlayComp(); }, [](auto& o, int, int k) { return o.ClearComp(k); },
         [](auto& o) { return o.CheckComp(); }},
        {"DVE", true, [=](auto& o, int oa) { return o.SetDve(&dve, oa, p, RECT{}); },
         [](auto& o, int oa) { return o.PlayDve(&dve, oa); }, [](auto& o, int oa, int k) { return o.ClearDve(&dve, oa, k); },
         [](auto& o) { return o.CheckDve(&dve, 1); }},
        {"2D effect", true, [=](auto& o, int oa) { return o.Set2DEffect(&fx, oa, p, p, RECT{}); },
         [](auto& o, int oa) { return o.Play2DEffect(&fx, oa); },
         [](auto& o, int oa, int k) { return o.Clear2DEffect(&fx, oa, k); }, [](auto& o) { return o.Check2DEffect(&fx, 1); }},
    };
}

const std::vector<std::string> kSceneCalls = {"SwapCurrentScene", "MakeNewScene", "Remove3DScene"};

// Every family prepares its stage's scene, the play exchanges it in and
// starts the motion, the clear empties the shown and the stored scene.
TEST_F(WndEffects, FamiliesPrepareTheirSceneAndPlayAndClearIt)
{
    CKWFrameBuffer pic = Pattern(1920, 1080, 3);
    Open(0);
    for (const CFamily& f : Families(pic)) {
        for (const int bOA : {1, 0}) {
            if (!f.bStage && !bOA) continue;
            const std::string scene = std::to_string(f.bStage && !bOA ? 15 : 14);
            SCOPED_TRACE(std::string(f.pszName) + (bOA ? " on air" : " out"));
            Mark();
            f.set(*m_out, bOA);
            const std::vector<std::string> set = Seq({"SwapCurrentScene"});
            ASSERT_GE(set.size(), 2u);
            EXPECT_EQ(set.front(), "SwapCurrentScene(" + scene + ")");
            EXPECT_EQ(set.back(), "SwapCurrentScene(" + scene + ")");

            Mark();
            EXPECT_EQ(f.play(*m_out, bOA), 1);
            EXPECT_EQ(Seq({"SetMode_RequestStep", "SetMode_RequestDraw", "Pause3DMotion", "SwapCurrentScene",
                           "InsertLayer", "GetLayer", "MakeMesh3DScene", "Switch3DScene", "Play3DMotion", "Play"}),
                      (std::vector<std::string> {"SetMode_RequestStep(TRUE )", "SetMode_RequestDraw(TRUE )",
                                                 "Pause3DMotion(-1)", "SwapCurrentScene(" + scene + ")",
                                                 "InsertLayer(0,255)", "GetLayer(0)", "MakeMesh3DScene()",
                                                 "Switch3DScene(TRUE )", "Play3DMotion(-1)", "Play()",
                                                 "SetMode_RequestDraw(FALSE)", "SetMode_RequestStep(FALSE)"}));

            Mark();
            EXPECT_EQ(f.clear(*m_out, bOA, 0), 1);
            const std::vector<std::string> clear = Seq({"DoCapture", "SwapCurrentScene", "Remove3DScene"});
            const std::vector<std::string> tail(clear.end() - std::min<size_t>(clear.size(), 3), clear.end());
            EXPECT_EQ(tail, (std::vector<std::string> {"Remove3DScene()", "SwapCurrentScene(" + scene + ")",
                                                       "Remove3DScene()"}));
            // The last frame read back and put as a plain picture.
            ASSERT_FALSE(clear.empty());
            EXPECT_EQ(clear.front().rfind("DoCapture(", 0), 0u) << clear.front();
            EXPECT_EQ(clear[1], "SwapCurrentScene(19)");
            EXPECT_EQ(m_out->ReadOutputImage()->GetBufferDWord()[0], 0xFF336699u);
        }
    }
}

// A keep clear removes the shown scene without reading it back; a failed
// read-back is not put on the output.
TEST_F(WndEffects, KeepClearRemovesAndFailedCaptureIsNotPut)
{
    CKWFrameBuffer pic = Pattern(1920, 1080, 3);
    Open(1);
    struct Case {
        int bKeep, nCapture;
        std::vector<std::string> calls;
    } cases[] = {
        {1, 1, {"Remove3DScene(TRUE )", "Remove3DScene()", "SwapCurrentScene(14)", "Remove3DScene()"}},
        {0, 0, {"DoCapture", "Remove3DScene()", "SwapCurrentScene(14)", "Remove3DScene()"}},
        {0, 1, {"DoCapture", "SwapCurrentScene(19)", "Remove3DScene()", "SwapCurrentScene(19)", "Remove3DScene()",
                "SwapCurrentScene(14)", "Remove3DScene()"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bKeep * 10 + c.nCapture);
        R().nCapture = c.nCapture;
        Mark();
        EXPECT_EQ(m_out->ClearZoom(c.bKeep), 1);
        std::vector<std::string> calls = Seq({"DoCapture", "SwapCurrentScene", "Remove3DScene"});
        for (std::string& s : calls)
            if (s.rfind("DoCapture(", 0) == 0) s = "DoCapture";
        EXPECT_EQ(calls, c.calls);
        // In file mode nothing is drawn on request.
        EXPECT_TRUE(Seq({"DoRequestDraw", "SetMode_RequestDraw"}).empty());
    }
}

// The running and motion checks.
TEST_F(WndEffects, ChecksFollowTheMotion)
{
    CKWFrameBuffer pic = Pattern(64, 32, 3);
    Open(1);
    struct Case {
        int nSet, nLast, nDone;
        int nRunning, nMotion, nEffectImage;
    } cases[] = {
        {0, 0, 0, 1, 1, 1},   // nothing set: not started
        {1, 0, 0, 1, 1, 2},   // before the last take
        {1, 1, 0, 0, 1, 2},   // moving at the last take
        {1, 1, 1, 0, 0, 0},   // done
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nSet * 100 + c.nLast * 10 + c.nDone);
        R().nMotionSet = c.nSet, R().nLastTake = c.nLast, R().nDone = c.nDone;
        for (const CFamily& f : Families(pic)) {
            if (!f.check) continue;
            const std::string name = f.pszName;
            EXPECT_EQ(f.check(*m_out), name == "animation" || name == "movie" ? c.nMotion : c.nRunning) << name;
        }
        EXPECT_EQ(m_out->CheckEffectImage(nullptr, 0, 1), c.nEffectImage);
    }
}

// What a slide places, by type, stage and option.
TEST_F(WndEffects, SlideTypesAndDirections)
{
    CKWFrameBuffer pic = Pattern(1920, 1080, 3);
    Open(1);
    struct Case {
        int nType, nCode, nOption, bOA;
        std::vector<std::string> placed;   // id-less "type,direction"
        std::vector<int> delays;
    } cases[] = {
        {2, 1, 0, 1, {"5,4", "4,4"}, {}},
        {2, 2, 1, 1, {"3,3", "6,3"}, {}},
        {3, 3, 0, 1, {"5,2", "6,2"}, {}},
        {5, 4, 0, 1, {"3,1", "4,1"}, {}},
        {5, 9, 0, 1, {"3,4", "4,4"}, {}},
        {2, 1, 0, 0, {"6,4"}, {}},
        {3, 1, 0, 0, {"6,4"}, {}},
        {5, 1, 0, 0, {"4,4"}, {}},
        {4, 0, 0, 0, {"8,0"}, {}},
        {4, 0, 0, 1, {"7,0", "8,0"}, {}},
        // The old picture held (2) for the length while the new one fades in.
        {4, 0, 2, 1, {"7,0", "2,0"}, {16}},
        {1, 0, 0, 1, {"30,0"}, {}},
        {9, 0, 0, 0, {"30,0"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.nType << " code " << c.nCode << " option " << c.nOption
                                        << " on air " << c.bOA);
        VYR_EVENT_EFFECT_W e = Effect(c.nType, c.nCode, 8, c.nOption);
        Mark();
        EXPECT_EQ(m_out->SetSlide(&e, c.bOA, &pic, RECT{}), 1);
        std::vector<std::string> placed;
        for (const std::string& s : Placed()) {
            int nId, t, d, k;
            ASSERT_EQ(std::sscanf(s.c_str(), "Set2DEffectInfo(%d,%d,%d,%d)", &nId, &t, &d, &k), 4);
            placed.push_back(std::to_string(t) + "," + std::to_string(d));
        }
        EXPECT_EQ(placed, c.placed);
        std::vector<int> delays;
        for (const std::string& s : Scene().With("Set2DEffectFirstDelay")) {
            int nId, n, k;
            ASSERT_EQ(std::sscanf(s.c_str(), "Set2DEffectFirstDelay(%d,%d,%d)", &nId, &n, &k), 3);
            delays.push_back(n);
        }
        EXPECT_EQ(delays, c.delays);
    }
}

// A slide rectangle: none (0 x 0) places the pictures whole at 0, 0; a
// rectangle cuts both pictures, and a part past the picture's edge is
// transparent.
TEST_F(WndEffects, SlideRectangleCutsZeroFilled)
{
    CKWFrameBuffer pic = Pattern(1920, 1080, 3);
    Open(1);
    VYR_EVENT_EFFECT_W e = Effect(3, 1, 8, 0);
    EXPECT_EQ(m_out->SetSlide(&e, 1, &pic, RECT{0, 0, 0, 0}), 1);
    ASSERT_EQ(Scene().textures.size(), 2u);
    EXPECT_EQ(Scene().textures[0].pData, pic.GetBufferDWord());
    EXPECT_EQ(Scene().textures[0].nMode, MemReleaseMode_Borrow);
    for (const std::string& s : Scene().With("Set2DEffectBoundingBox"))
        EXPECT_NE(s.find(",-960,-540,960,540)"), std::string::npos) << s;

    Mark();
    m_out->ReadOutputImage()->ClearCol(0xFF0000FF);
    EXPECT_EQ(m_out->SetSlide(&e, 1, &pic, RECT{1800, 1000, 2000, 1100}), 1);
    ASSERT_EQ(Scene().textures.size(), 2u);
    for (const auto& t : Scene().textures) {
        EXPECT_EQ(t.nMode, MemReleaseMode_Copy);
        ASSERT_EQ(t.header.nWidth, 200);
        ASSERT_EQ(t.header.nHeight, 100);
        const auto at = [&](int x, int y) {
            DWORD v;
            std::memcpy(&v, t.bytes.data() + (size_t(y) * 200 + size_t(x)) * 4, 4);
            return v;
        };
        EXPECT_NE(at(119, 79), 0u);
        EXPECT_EQ(at(120, 0), 0u);
        EXPECT_EQ(at(0, 80), 0u);
        EXPECT_EQ(at(199, 99), 0u);
    }
    EXPECT_EQ(std::memcmp(Scene().textures[0].bytes.data(), &pic.GetBufferDWord()[size_t(1000) * 1920 + 1800], 4), 0);
    for (const std::string& s : Scene().With("Set2DEffectBoundingBox"))
        EXPECT_NE(s.find(",840,-560,1040,-460)"), std::string::npos) << s;
}

// Both lengths and delays of a 2D effect on air, by option.
TEST_F(WndEffects, TwoDEffectLengthsByOption)
{
    CKWFrameBuffer pic = Pattern(64, 32, 3), second = Pattern(64, 32, 9);
    Open(1);
    struct Case {
        int nCode, nLength, nOption;
        std::vector<std::string> placed;   // "type,direction,speed[,delay]" per object
    } cases[] = {
        // Option 2 with length 1: both lengths raised to 1, first delay 1.
        {71, 1, 2, {"7,4,960,2", "8,4,960"}},
        {71, 8, 2, {"7,4,240,8", "8,4,240"}},
        {71, 8, 1, {"7,4,120", "8,4,120"}},
        {71, 8, 0, {"7,4,120"}},
        // The second picture held for the whole length.
        {71, 8, 3, {"7,4,120", "2,4,1920,16"}},
        // An effect code of type 0: the picture placed plain.
        {85, 8, 3, {"30", "2,0,1920,16"}},
        {85, 8, 1, {"30"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.nCode << " length " << c.nLength << " option " << c.nOption);
        VYR_EVENT_EFFECT_W e = Effect(8, c.nCode, c.nLength, c.nOption);
        Mark();
        EXPECT_EQ(m_out->Set2DEffect(&e, 1, &pic, &second, RECT{}), 1);
        std::vector<std::string> placed;
        for (const std::string& s : Scene().calls) {
            int nId, a, b, k;
            float f;
            if (std::sscanf(s.c_str(), "Set2DEffectInfo(%d,%d,%d,%d)", &nId, &a, &b, &k) == 4)
                placed.push_back(a == 30 ? "30" : std::to_string(a) + "," + std::to_string(b));
            else if (std::sscanf(s.c_str(), "Set2DEffectSpeed(%d,%g,%d)", &nId, &f, &k) == 3)
                placed.back() += "," + std::to_string(int(f));
            else if (std::sscanf(s.c_str(), "Set2DEffectFirstDelay(%d,%d,%d)", &nId, &a, &k) == 3)
                placed.back() += "," + std::to_string(a);
        }
        EXPECT_EQ(placed, c.placed);
    }
}

// Effect images with a take group place nothing; animations keep the
// objects whose items end (a11 0) and set the flag from any placed one.
TEST_F(WndEffects, EffectImageGroupAndAnimationObjects)
{
    CKWFrameBuffer pic = Pattern(64, 32, 3);
    Open(1);
    VYR_SLIDE_INFO step{};
    step.SlideMode = 3, step.SrcWidth = 10, step.SrcHeight = 10;
    EXPECT_EQ(m_out->SetEffectImage(&step, 1, 1, 1, &pic, nullptr), 0);
    EXPECT_TRUE(Scene().With("AddObject").empty());
    EXPECT_TRUE(Seq({"SwapCurrentScene"}).empty());

    avitest::CTempFolder temp;
    CKWFrameBuffer frame = Pattern(8, 6, 1);
    for (int n = 0; n < 2; ++n)
        ASSERT_EQ(CKWTargaImage().SaveImage(kw::Utf8ToUtf16(temp / ("f00" + std::to_string(n) + ".tga").c_str()).c_str(), &frame, 0),
                  0);
    VYR_ANIME_INFO_W items[3] = {};
    const std::u16string strFrames = kw::Utf8ToUtf16(temp / "f%03d.tga");
    const std::u16string strMissing = kw::Utf8ToUtf16(temp / "none%03d.tga");
    for (VYR_ANIME_INFO_W& it : items) {
        std::copy(strFrames.begin(), strFrames.end(), it.FilePath);
        it.SceneCnt = 2, it.AnimeWidth = 8, it.AnimeHeight = 6;
    }
    // Item 0 cannot be loaded (id 0); item 2 holds its last frame.
    std::fill(std::begin(items[0].FilePath), std::end(items[0].FilePath), u'\0');
    std::copy(strMissing.begin(), strMissing.end(), items[0].FilePath);
    items[2].EndMode = 1;
    R().nMotionSet = R().nLastTake = R().nDone = 0;
    Mark();
    EXPECT_EQ(m_out->SetAnime(items, 3, &pic, 0, 1), 1);
    EXPECT_EQ(Seq({"SwapCurrentScene"}), (std::vector<std::string> {"SwapCurrentScene(14)", "SwapCurrentScene(14)"}));
    // The picture first, then the two loaded animations.
    const auto objects = Scene().With("AddObject");
    EXPECT_EQ(objects.size(), 3u);
    // An animation on air ends the effect images' check.
    EXPECT_EQ(m_out->CheckEffectImage(nullptr, 0, 1), 0);
    EXPECT_EQ(m_out->CheckEffectImage(nullptr, 0, 0), 1);

    // The recording scene frees a taken page table but not its pages, so
    // they are freed here before the clear removes the scene.
    ForgetTextures();
    // The clear ends only item 1's animation, then waits for the end.
    R().pCounter = &m_nCounter;
    R().nMotionSet = R().nLastTake = 1;
    R().nDoneAfter = 5;
    EXPECT_EQ(m_out->ClearAnime(0), 1);
    ASSERT_EQ(R().finished.size(), 1u);
    EXPECT_NE(R().finished[0], 0);
    EXPECT_EQ(m_nCounter, 5);
    // The on-air clear forgot the animation.
    EXPECT_EQ(m_out->CheckEffectImage(nullptr, 0, 1), 0);
    R().nDoneAfter = -1;
    R().nDone = 0;
    EXPECT_EQ(m_out->CheckEffectImage(nullptr, 0, 1), 2);
    R().finished.clear();
    EXPECT_EQ(m_out->ClearAnime(0), 1);
    EXPECT_TRUE(R().finished.empty());
}

// A renderer that never reports the end of a repeating texture holds the
// clear for ten seconds of frames, with one log line.
TEST_F(WndEffects, RepeatEndWaitIsLimited)
{
    CKWFrameBuffer pic = Pattern(64, 32, 3);
    avitest::CTempFolder temp;
    { std::ofstream(temp / "m.MOV") << "x"; }
    Open(1);
    R().nDone = 0;
    CKWFrameBuffer frame = Pattern(8, 6, 1);
    ASSERT_EQ(CKWTargaImage().SaveImage(kw::Utf8ToUtf16(temp / "a000.tga").c_str(), &frame, 0), 0);
    VYR_ANIME_INFO_W item{};
    const std::u16string strFrames = kw::Utf8ToUtf16(temp / "a%03d.tga");
    std::copy(strFrames.begin(), strFrames.end(), item.FilePath);
    item.SceneCnt = 1, item.AnimeWidth = 8, item.AnimeHeight = 6;
    for (const int bMovie : {0, 1}) {
        SCOPED_TRACE(bMovie);
        m_nCounter = 0;
        if (bMovie)
            EXPECT_EQ(m_out->SetMovie(kw::Utf8ToUtf16(temp / "m.LIK").c_str(), 1, 0, &pic, 0, 0), 1);
        else
            EXPECT_EQ(m_out->SetAnime(&item, 1, &pic, 0, 1), 1);
        ForgetTextures();
        m_log.Clear();
        EXPECT_EQ(bMovie ? m_out->ClearMovie(0) : m_out->ClearAnime(0), 1);
        EXPECT_EQ(m_nCounter, 300);
        int nLines = 0;
        for (const std::string& l : m_log.Of("CKwOIf"))
            if (l.find("did not end") != std::string::npos) ++nLines;
        EXPECT_EQ(nLines, 1);
        // The clear went on.
        EXPECT_FALSE(Seq({"Remove3DScene"}).empty());
    }
}

// The movie texture, its sound and the standby picture.
TEST_F(WndEffects, MovieTextureSoundAndStandby)
{
    CKWFrameBuffer pic = Pattern(64, 32, 3);
    avitest::CTempFolder temp;
    for (const char* psz : {"x.MOV", "x.wav", "y.avi"}) std::ofstream(temp / psz) << "x";
    struct Case {
        uint32_t dwFormat;
        const char* pszLink;
        int bSound, nSecond;
        const char* pszTexture;   // null: the standby picture
        const char* pszSound;
        bool bObject;
    } cases[] = {
        {0x02, "x.LIK", 1, 0, "x.MOV", "x.wav", true},
        {0x02, "x.LIK", 0, 1, "x.MOV", nullptr, false},
        {0x02, "z.LIK", 1, 0, nullptr, nullptr, false},
        {0x02, "y.LIK", 1, 0, nullptr, nullptr, false},
        {0x202, "y.LIK", 0, 0, "y.matrox", nullptr, true},
        {0x302, "y.LIK", 0, 0, "y.avi", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pszLink << " format " << c.dwFormat);
        Open(1, c.dwFormat);
        EXPECT_EQ(m_out->SetMovie(kw::Utf8ToUtf16(temp / c.pszLink).c_str(), 3, c.nSecond, &pic, c.bSound, 0), 1);
        ASSERT_EQ(Scene().textures.size(), 1u);
        const auto& t = Scene().textures[0];
        if (c.pszTexture) {
            EXPECT_EQ(t.header.nDataKind, 1);
            EXPECT_EQ(t.header.nLoopCount, 3);
            EXPECT_EQ(t.header.nBits, 0);
            EXPECT_EQ(t.header.fTexRect[2], 1.0f);
            EXPECT_EQ(t.header.fOpacity, 1.0f);
            EXPECT_EQ(t.nMode, MemReleaseMode_Copy);
            EXPECT_EQ(kw::Utf16ToUtf8(reinterpret_cast<const char16_t*>(t.bytes.data())), temp / c.pszTexture);
            EXPECT_EQ(Placed().size(), 2u);
            EXPECT_NE(Placed().back().find(",512,"), std::string::npos);
        } else {
            ASSERT_EQ(t.header.nWidth, 64);
            EXPECT_EQ(std::memcmp(t.bytes.data(), pic.GetBufferByte(), 64 * 32 * 4), 0);
            EXPECT_EQ(Placed().size(), 1u);
        }
        const auto sounds = Scene().With("SetSoundPath");
        if (c.pszSound) {
            ASSERT_EQ(sounds.size(), 1u);
            EXPECT_EQ(sounds[0], "SetSoundPath(0," + (temp / c.pszSound) + ")");
        } else {
            EXPECT_TRUE(sounds.empty());
        }
        R().finished.clear();
        EXPECT_EQ(m_out->ClearMovie(0), 1);
        EXPECT_EQ(R().finished.size(), c.bObject ? 1u : 0u);
        TearDown();
        SetUp();
    }
}

// 3D scenes: the clears by name and keep, the set with and without a file.
TEST_F(WndEffects, ThreeDSceneClearAndSet)
{
    Open(1);
    Mark();
    DWORD nSlept = m_clock.m_dwSlept;
    EXPECT_EQ(m_out->Clear3DScene(u"EFFECT", 1), 1);
    EXPECT_EQ(Seq({"DoCapture", "SwapCurrentScene", "Remove3DScene", "Pause3DMotion", "Play3DMotion", "Play"}),
              (std::vector<std::string> {"Play3DMotion(-1)", "Play()"}));
    EXPECT_EQ(m_clock.m_dwSlept, nSlept);

    Mark();
    nSlept = m_clock.m_dwSlept;
    EXPECT_EQ(m_out->Clear3DScene(u"", 0), 1);
    EXPECT_GE(m_clock.m_dwSlept, nSlept + 33);
    std::vector<std::string> calls = Seq({"DoCapture", "SwapCurrentScene", "Remove3DScene", "MakeNewScene",
                                          "Switch3DScene", "RemoveLayerGroup"});
    ASSERT_FALSE(calls.empty());
    calls[0] = calls[0].substr(0, 10);
    EXPECT_EQ(calls, (std::vector<std::string> {"DoCapture(", "SwapCurrentScene(19)", "Remove3DScene()",
                                                "MakeNewScene()", "Switch3DScene(FALSE)", "RemoveLayerGroup(99)",
                                                "SwapCurrentScene(16)",
                                                // the captured frame put on air
                                                "SwapCurrentScene(19)", "Remove3DScene()", "MakeNewScene()",
                                                "Switch3DScene(TRUE )", "SwapCurrentScene(19)"}));
    EXPECT_EQ(m_out->ReadOutputImage()->GetBufferDWord()[0], 0xFF336699u);

    Mark();
    EXPECT_EQ(m_out->Clear3DScene(nullptr, 1), 1);
    EXPECT_EQ(Seq({"DoCapture", "SwapCurrentScene", "Remove3DScene", "RemoveLayerGroup"}),
              (std::vector<std::string> {"Remove3DScene()", "RemoveLayerGroup(99)", "SwapCurrentScene(16)"}));

    // A scene file that cannot be read: 0 and what was begun removed.
    Mark();
    EXPECT_EQ(m_out->Set3DScene(u"/nonexistent/a.lm3d", nullptr, 1, 0), 0);
    EXPECT_EQ(Seq({"SwapCurrentScene", "Remove3DScene", "RemoveMesh3DScene", "SetSoundPath"}),
              (std::vector<std::string> {"RemoveMesh3DScene()", "Remove3DScene()"}));
    // Without a file: stored scene 16, the take sounds emptied; a take-0
    // sound becomes the output file's first audio track.
    Scene().answers["IsExistSound"] = 1;
    Scene().answers["GetSoundDelay"] = 9;
    Mark();
    EXPECT_EQ(m_out->Set3DScene(nullptr, nullptr, 0, 0), 1);
    const auto seq = Seq({"SwapCurrentScene", "MakeMesh3DScene", "SetSoundPath"});
    ASSERT_EQ(seq.size(), 101u);
    EXPECT_EQ(seq[0], "SwapCurrentScene(16)");
    EXPECT_EQ(seq[1], "MakeMesh3DScene()");
    EXPECT_EQ(seq[100], "SetSoundPath(98,)");
    Mark();
    EXPECT_EQ(m_out->Set3DScene(u"", nullptr, 1, 0), 1);
    EXPECT_TRUE(Seq({"SetSoundPath"}).empty());

    // Play modes 0 and 1 start the scene; 2 only lets the steps run.
    for (const int nMode : {0, 1, 2}) {
        SCOPED_TRACE(nMode);
        Mark();
        EXPECT_EQ(m_out->Play3DScene(nMode), 1);
        const std::vector<std::string> want =
            nMode == 2 ? std::vector<std::string> {} : std::vector<std::string> {"Switch3DScene(TRUE )", "Play()"};
        EXPECT_EQ(Seq({"Switch3DScene", "Play"}), want);
    }
}

// The scroll's start picture, the zoom and the DVE placements.
TEST_F(WndEffects, ScrollStartPictureAndFailedRoll)
{
    CKWFrameBuffer pic = Pattern(1920, 1080, 3);
    Open(1);
    VYR_SCROLL_INFO_W scroll{};
    for (const int nStart : {0, 1}) {
        scroll.RollStartMode = nStart;
        EXPECT_EQ(m_out->ShowScrollImage(&scroll, &pic), 1);
        EXPECT_EQ(m_out->ReadOutputImage()->GetBufferDWord()[5], nStart ? 0u : pic.GetBufferDWord()[5]);
    }
    EXPECT_EQ(m_out->WaitScrollStart(&scroll), 1);
    // A roll whose pages cannot be had: its answer, the half-built scene
    // emptied; a roll that is built stays.
    scroll.RollDir = 1, scroll.RollWidth = 1920, scroll.RollHeight = 1080;
    for (const bool bFail : {true, false}) {
        SCOPED_TRACE(bFail);
        if (bFail) KwSetOutputTextureAllocator([](size_t) -> void* { return nullptr; }, [](void*) {});
        Mark();
        EXPECT_EQ(m_out->SetScroll(&scroll, &pic, nullptr), bFail ? 0 : 1);
        KwSetOutputTextureAllocator(nullptr, nullptr);
        const std::vector<std::string> removed = bFail ? std::vector<std::string> {"Remove3DScene()"}
                                                       : std::vector<std::string> {};
        EXPECT_EQ(Seq({"Remove3DScene"}), removed);
        EXPECT_EQ(Seq({"SwapCurrentScene", "MakeMesh3DScene"}),
                  (std::vector<std::string> {"SwapCurrentScene(14)", "SwapCurrentScene(14)", "MakeMesh3DScene()"}));
    }
}

// ShowMovieImage puts the movie's first frame (scaled to the output) on air
// inside one scene-update bracket: stored scene 18 ends as it began.
TEST_F(WndEffects, MovieImageFirstFrameInOneBracket)
{
    avitest::CTempFolder temp;
    const std::string raw = [] {
        CKWFrameBuffer fb = Pattern(64, 36, 5);
        return std::string(reinterpret_cast<const char*>(fb.GetBufferByte()), size_t(64) * 36 * 4);
    }();
    { std::ofstream(temp / "frames.raw", std::ios::binary) << raw; }
    const kwtest::CRunResult r = kwtest::RunProgram(
        "/usr/bin/ffmpeg",
        {"ffmpeg", "-v", "error", "-y", "-f", "rawvideo", "-pix_fmt", "bgra", "-s", "64x36", "-r", "30", "-i",
         temp / "frames.raw", "-c:v", "qtrle", "-pix_fmt", "argb", temp / "m.MOV"},
        temp / "ffmpeg.txt");
    ASSERT_TRUE(r.bEnded && r.dwExit == 0);
    CKWFrameBuffer standby = Pattern(1920, 1080, 7);
    Open(1);
    struct Case {
        const char* pszLink;
        int bFlag;
        bool bMovie;
    } cases[] = {{"m.LIK", 1, true}, {"none.LIK", 1, false}, {"m.LIK", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszLink);
        m_out->ReadOutputImage()->ClearCol(0xFF010203);
        Mark();
        EXPECT_EQ(m_out->ShowMovieImage(&standby, kw::Utf8ToUtf16(temp / c.pszLink).c_str(), c.bFlag), 1);
        EXPECT_EQ(Seq({"SwapCurrentScene"}).size() % 2, 0u);
        const auto swaps18 = Seq({"SwapCurrentScene"});
        EXPECT_EQ(std::count(swaps18.begin(), swaps18.end(), "SwapCurrentScene(18)"), c.bFlag ? 2 : 0);
        CKWFrameBuffer* pOut = m_out->ReadOutputImage();
        ASSERT_EQ(pOut->GetWidth(), 1920u);
        if (!c.bFlag) {
            EXPECT_EQ(pOut->GetBufferDWord()[0], 0xFF010203u);
        } else if (c.bMovie) {
            // Scaled 30 times: the centre of the frame's pixel (10, 10).
            CKWFrameBuffer first = Pattern(64, 36, 5);
            const DWORD want = first.GetBufferDWord()[10 * 64 + 10];
            const DWORD got = pOut->GetBufferDWord()[size_t(10 * 30 + 15) * 1920 + size_t(10 * 30 + 15)];
            EXPECT_EQ(got & 0xFFFFFF, want & 0xFFFFFF);
        } else {
            EXPECT_EQ(std::memcmp(pOut->GetBufferByte(), standby.GetBufferByte(), size_t(1920) * 1080 * 4), 0);
        }
    }
}

// ---- Frames of a file-mode output on the software renderer ----

class SoftEffects : public ::testing::Test {
protected:
    void SetUp() override
    {
        KwSetLumora3DRenderLibrary(nullptr, nullptr);
        CKwSoftRender::Register();
        m_out.SetFileOutputMode(1);
        ASSERT_EQ(m_out.Open(0x02, 0, nullptr, nullptr, nullptr, nullptr), 0);
        m_out.SetOutputFileActive(1);
        m_out.SetOutputFileCounterPtr(&m_nCounter);
        m_out.SetOutputFilePath(kw::Utf8ToUtf16(m_temp / "f%04d.tga0").c_str());
    }
    void TearDown() override
    {
        m_out.Close();
        KwSetSoftOutputRenderer(nullptr);
    }
    // n frames written and read back.
    std::vector<CKWFrameBuffer> Frames(int n)
    {
        EXPECT_EQ(m_out.OpenOutputFile(), 0);
        for (int i = 0; i < n; ++i) EXPECT_EQ(m_out.WaitNextFrame(1), 0);
        EXPECT_EQ(m_out.CloseOutputFile(), 0);
        return ReadFrames(n);
    }
    // Frames written for as long as the family's check reports its effect
    // running (at most a limit), read back.
    std::vector<CKWFrameBuffer> FramesWhileRunning(const std::function<int()>& check)
    {
        int n = 0;
        EXPECT_EQ(m_out.OpenOutputFile(), 0);
        for (; n < 40 && check() == 1; ++n) EXPECT_EQ(m_out.WaitNextFrame(1), 0);
        EXPECT_EQ(m_out.CloseOutputFile(), 0);
        return ReadFrames(n);
    }
    std::vector<CKWFrameBuffer> ReadFrames(int n)
    {
        std::vector<CKWFrameBuffer> out;
        for (int i = 0; i < n; ++i) {
            char sz[32];
            std::snprintf(sz, sizeof(sz), "f%04d.tga", i);
            CKWFrameBuffer fb;
            EXPECT_GE(CImgFile::LoadImg(CString((m_temp / sz).c_str()).GetString(), &fb, nullptr), 0) << sz;
            out.push_back(std::move(fb));
        }
        return out;
    }
    // The old picture on air, the slide set and played, n frames written.
    std::vector<CKWFrameBuffer> Slide(CKWFrameBuffer& oldPic, CKWFrameBuffer& newPic, VYR_EVENT_EFFECT_W e, int n)
    {
        EXPECT_EQ(m_out.InstantPut(0, &oldPic), 1);
        EXPECT_EQ(m_out.SetSlide(&e, 1, &newPic, RECT{}), 1);
        EXPECT_EQ(m_out.PlaySlide(&e, 1), 1);
        return Frames(n);
    }
    static DWORD At(const CKWFrameBuffer& fb, int x, int y) { return fb.GetBufferDWord()[size_t(y) * 1920 + size_t(x)]; }
    // The first pixel (x, y) where the frame's colour differs from the
    // composition, or an empty text.
    static std::string Differs(const CKWFrameBuffer& frame, const std::function<DWORD(int, int)>& want)
    {
        if (frame.GetWidth() != 1920 || frame.GetHeight() != 1080) return "size";
        for (int y = 0; y < 1080; ++y)
            for (int x = 0; x < 1920; ++x) {
                const DWORD got = frame.GetBufferDWord()[size_t(y) * 1920 + size_t(x)];
                const DWORD w = want(x, y);
                if ((got & 0xFFFFFF) != (w & 0xFFFFFF) || ((got >> 24) == 0) != ((w >> 24) == 0))
                    return std::to_string(x) + "," + std::to_string(y);
            }
        return "";
    }

    avitest::CTempFolder m_temp;
    int m_nLevel = 0, m_nFlush = 0;
    int64_t m_nCounter = 0;
    CKwOutputInterfaceWnd m_out {m_nLevel, m_nFlush};
};

// Type 2, direction 1, option 0 on air: the new picture rolls in from the
// left (its right part first) while the old one is wiped out towards the
// right; two renderer steps a frame, so a length of 8 is a quarter after
// two frames and whole after eight.
TEST_F(SoftEffects, SlideRollsInWhileTheOldPictureIsWipedOut)
{
    CKWFrameBuffer oldPic = Pattern(1920, 1080, 0x100000), newPic = Pattern(1920, 1080, 0x000200);
    VYR_EVENT_EFFECT_W e = Effect(2, 1, 8, 0);
    const std::vector<CKWFrameBuffer> frames = Slide(oldPic, newPic, e, 9);
    const auto slide = [&](int w) {
        return [&, w](int x, int y) { return x < w ? At(newPic, x + 1920 - w, y) : At(oldPic, x, y); };
    };
    EXPECT_EQ(Differs(frames[1], slide(480)), "");
    EXPECT_EQ(Differs(frames[7], slide(1920)), "");
    EXPECT_EQ(m_out.CheckSlide(&e, 1), 0);
    EXPECT_EQ(m_out.ClearSlide(&e, 1, 0), 1);
}

// The running check follows the motion: a slide placed without a take and
// a roll report running until their last frame and ended after it, each
// written frame showing its step of the motion.
TEST_F(SoftEffects, SlideRunsThroughAllItsFrames)
{
    CKWFrameBuffer oldPic = Pattern(1920, 1080, 0x100000), newPic = Pattern(1920, 1080, 0x000200);
    VYR_EVENT_EFFECT_W e = Effect(2, 1, 8, 0);
    ASSERT_EQ(m_out.InstantPut(0, &oldPic), 1);
    ASSERT_EQ(m_out.SetSlide(&e, 1, &newPic, RECT{}), 1);
    ASSERT_EQ(m_out.PlaySlide(&e, 1), 1);
    const std::vector<CKWFrameBuffer> frames = FramesWhileRunning([&] { return m_out.CheckSlide(&e, 1); });
    ASSERT_EQ(frames.size(), 8u);
    for (size_t i = 0; i < frames.size(); ++i) {
        const int w = int(1920 * (i + 1) / 8);
        EXPECT_EQ(Differs(frames[i], [&](int x, int y) { return x < w ? At(newPic, x + 1920 - w, y) : At(oldPic, x, y); }),
                  "")
            << "slide frame " << i;
    }
    EXPECT_EQ(m_out.CheckSlide(&e, 1), 0);
}

TEST_F(SoftEffects, RollRunsThroughAllItsFrames)
{
    // A roll two screens tall moving 135 rows a frame: the screen is the
    // window of the roll at 135 rows more each frame until its end shows.
    CKWFrameBuffer roll = Pattern(1920, 2160, 0x40);
    VYR_SCROLL_INFO_W scroll{};
    scroll.RollDir = 1, scroll.RollStep = 675;
    ASSERT_EQ(m_out.SetScroll(&scroll, &roll, nullptr), 1);
    ASSERT_EQ(m_out.PlayScroll(&scroll), 1);
    const std::vector<CKWFrameBuffer> frames = FramesWhileRunning([&] { return m_out.CheckScroll(&scroll); });
    ASSERT_EQ(frames.size(), 8u);
    for (size_t i = 0; i < frames.size(); ++i) {
        const int nTop = int(135 * (i + 1));
        EXPECT_EQ(Differs(frames[i], [&](int x, int y) { return roll.GetBufferDWord()[size_t(y + nTop) * 1920 + size_t(x)]; }),
                  "")
            << "roll frame " << i;
    }
    EXPECT_EQ(m_out.CheckScroll(&scroll), 0);
    EXPECT_EQ(m_out.ClearScroll(&scroll, 1), 1);
}

// Type 4 on air with option 2: the old picture is held for the length
// while the new one fades in, then only the new one stays.
TEST_F(SoftEffects, FadeOverTheHeldPicture)
{
    CKWFrameBuffer oldPic = Pattern(1920, 1080, 0x100000), newPic(1920, 1080, 1);
    for (int y = 400; y < 600; ++y)
        for (int x = 300; x < 900; ++x) newPic.GetBufferDWord()[size_t(y) * 1920 + size_t(x)] = 0xFFC02040;
    const std::vector<CKWFrameBuffer> frames = Slide(oldPic, newPic, Effect(4, 0, 8, 2), 10);
    const auto at = At;
    // The held picture lies in the output picture's layer, above the one
    // fading in: it shows whole for the length, then the new one alone.
    for (int i = 0; i < 7; i += 3) EXPECT_EQ(Differs(frames[size_t(i)], [&](int x, int y) { return at(oldPic, x, y); }), "") << i;
    for (int i = 7; i < 10; i += 2) EXPECT_EQ(Differs(frames[size_t(i)], [&](int x, int y) { return at(newPic, x, y); }), "") << i;
}

} // namespace

namespace {

// A composite of two picture parts in the scene store, built into stored
// scenes 12 and 13 and shown on air together.
class SoftComposite : public CStoreTreeTest {
protected:
    void WritePart(const std::u16string& strPart, const CKWFrameBuffer& picture)
    {
        VYR_EVENT_INFO_W event{};
        const std::u16string strName = u"P.TGA";
        std::copy(strName.begin(), strName.end(), event.FileName);
        event.Use = 1;
        event.SizeCode = 2;
        event.InEffect.Type = 1;
        std::filesystem::create_directories(std::filesystem::path(Local(strPart + u".DAT")).parent_path());
        ASSERT_EQ(CVyrFiles::SaveEventInfo((strPart + u".DAT").c_str(), &event), 1);
        CKWFrameBuffer copy(picture);
        ASSERT_EQ(CKWTargaImage().SaveImage((strPart + u"-HD.tga").c_str(), &copy, 0), 0);
    }
};

TEST_F(SoftComposite, TwoPicturePartsComposedOnAir)
{
    WriteEnv(m_strProgram, u"SETQVSFOLDER=D:\\Store\\,,D:\\Sc\\,3\r\n");
    // Each part covers a rectangle of its own; the rest is transparent.
    CKWFrameBuffer back(1920, 1080, 1), front(1920, 1080, 1);
    for (int y = 400; y < 600; ++y)
        for (int x = 300; x < 900; ++x) {
            back.GetBufferDWord()[size_t(y) * 1920 + size_t(x)] = 0xFF204060;
            front.GetBufferDWord()[size_t(y) * 1920 + size_t(x + 800)] = 0xFFC02040;
        }
    WritePart(u"D:\\Store\\A\\005\\A005", back);
    WritePart(u"D:\\Store\\A\\006\\A006", front);
    VYR_COMP_INFO info{};
    info.Store1 = 3, info.Addr1 = 5, info.Store2 = 3, info.Addr2 = 6;
    WriteFile(Local(u"D:\\Sc\\Comp\\X.COMP"), std::string(reinterpret_cast<const char*>(&info), sizeof(info)));

    KwSetLumora3DRenderLibrary(nullptr, nullptr);
    CKwSoftRender::Register();
    avitest::CTempFolder temp;
    int nLevel = 0, nFlush = 0;
    int64_t nCounter = 0;
    CKWFrameBuffer fb;
    {
        CKwOutputInterfaceWnd out(nLevel, nFlush);
        out.SetFileOutputMode(1);
        ASSERT_EQ(out.Open(0x02, 0, nullptr, nullptr, nullptr, nullptr), 0);
        out.SetOutputFileActive(1);
        out.SetOutputFileCounterPtr(&nCounter);
        out.SetOutputFilePath(kw::Utf8ToUtf16(temp / "c%04d.tga0").c_str());
        EXPECT_EQ(out.SetComp(u"D:\\Sc\\Comp\\X.COMP"), 1);
        EXPECT_EQ(out.PlayComp(), 1);
        ASSERT_EQ(out.OpenOutputFile(), 0);
        EXPECT_EQ(out.WaitNextFrame(1), 0);
        EXPECT_EQ(out.CloseOutputFile(), 0);
        EXPECT_EQ(out.ClearComp(1), 1);
        out.Close();
    }
    KwSetSoftOutputRenderer(nullptr);
    ASSERT_GE(CImgFile::LoadImg(CString((temp / "c0000.tga").c_str()).GetString(), &fb, nullptr), 0);
    ASSERT_EQ(fb.GetWidth(), 1920u);
    for (int y = 0; y < 1080; y += 7)
        for (int x = 0; x < 1920; x += 5) {
            const size_t i = size_t(y) * 1920 + size_t(x);
            const DWORD want = back.GetBufferDWord()[i] | front.GetBufferDWord()[i];
            ASSERT_EQ(fb.GetBufferDWord()[i] & 0xFFFFFF, want & 0xFFFFFF) << x << "," << y;
        }
}

} // namespace
