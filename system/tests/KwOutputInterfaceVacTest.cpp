#include "system/output/KwOutputInterfaceVac.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "board/tests/BoardLogFixture.h"
#include "board/tests/PrivateRoot.h"
#include "raster/ImgFile.h"
#include "raster/KWFrameBuffer.h"
#include "system/base/Render3DService.h"
#include "system/tests/OutputInterfaceTestSupport.h"

namespace {

// What the tests' renderer answers: whether a scene is prepared (the
// stored scene 0 and the current scene have handles), what a read-back
// gives, and a severe GL error while a scene is made.
struct CVacRenderSetup {
    bool bPrepared = false;
    int nCapture = 0;           // the read-back's answer; 1 fills the picture
    DWORD dwCapture = 0;
    bool bGlError = false;
};

// A scene object with handles for its scenes while one is prepared.
class CVacScene : public CLumora3DRecorder {
public:
    CVacRenderSetup* pSetup = nullptr;
    // The recorder frees the page table of a mode-2 texture; the pages in
    // it are the scene's too.
    ~CVacScene() override
    {
        for (auto& t : textures)
            if (t.nMode == MemReleaseMode_Free && t.header.nDataKind != 0)
                for (int i = 0; i < t.header.nCount; ++i) Lumora3DCommonFree(static_cast<void* const*>(t.pData)[i]);
    }
    CVyr3DScene* GetRoot() override { return pSetup->bPrepared ? Handle() : nullptr; }
    CVyr3DScene* GetStoredScene(int n) override { return n == 0 && pSetup->bPrepared ? Handle() : nullptr; }

private:
    static CVyr3DScene* Handle()
    {
        static char c;
        return reinterpret_cast<CVyr3DScene*>(&c);
    }
};

// The renderer the board set-up creates: records its calls.
class CVacRender : public outputtest::CChannelRender {
public:
    static inline CVacRender* s_pLast = nullptr;
    static inline CVacRenderSetup s_setup;
    CVacScene stores[4];
    CVacRender()
    {
        for (CVacScene& s : stores) s.pSetup = &s_setup;
    }
    static CLumora3DRender* Create(const RenderCreateInfo*) { return s_pLast = new CVacRender; }
    static int Release(CLumora3DRender* p)
    {
        if (p == s_pLast) s_pLast = nullptr;
        delete p;
        return 1;
    }
    CLumora3DCommon* Get3DCommon() override { return &stores[nChannel]; }
    int MakeMesh3DScene() override
    {
        if (s_setup.bGlError) Ren_OpenGL_AddGlError(0x505);
        return 1;
    }
    int DoCapture(void* p, int nWidth, int nHeight, int, int, int) override
    {
        if (s_setup.nCapture && p)
            std::fill_n(static_cast<DWORD*>(p), size_t(nWidth) * size_t(nHeight), s_setup.dwCapture);
        return s_setup.nCapture;
    }
    CVacScene& Scene() { return stores[0]; }
};

// Multi-channel mode is the engine's setting; the tests set it directly.
class CTestVac : public CKwOutputInterfaceVac {
public:
    using CKwOutputInterfaceVac::CKwOutputInterfaceVac;
    void SetMultiChannel(int b) { m_bMultiChannel = b; }
    CKWFrameBuffer& Next() { return m_fbNextImage; }
};

class VacOutput : public CBoardLogTest {
protected:
    void SetUp() override
    {
        CBoardLogTest::SetUp();
        CVacRender::s_setup = {};
        m_root.Open();
        UseMachineFile("[Machine]\nCardCount=1\n[Card0]\nGenlock=unlocked\n");
        KwSetLumora3DRenderLibrary(&CVacRender::Create, &CVacRender::Release);
        m_strFolder = std::filesystem::temp_directory_path() / ("kwvac-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_strFolder);
        ::setenv("KW_PROGRAM_DIR", (m_strFolder.string() + "/").c_str(), 1);
    }
    void TearDown() override
    {
        m_out.Close();
        ::unsetenv("KW_PROGRAM_DIR");
        std::filesystem::remove_all(m_strFolder);
        KwSetLumora3DRenderLibrary(nullptr, nullptr);
        m_root.Close();
        CBoardLogTest::TearDown();
    }
    int64_t Open(uint32_t dwFormat = 0x41)
    {
        const int64_t n = m_out.Open(dwFormat, 0, reinterpret_cast<HWND>(intptr_t(1)),
                                     reinterpret_cast<HWND>(intptr_t(2)), reinterpret_cast<HWND>(intptr_t(3)),
                                     nullptr);
        return n;
    }
    std::vector<std::string> Lines() { return m_log.Of("CKwOIVacBase"); }
    std::vector<std::string> LinesWith(const std::string& strPart)
    {
        std::vector<std::string> out;
        for (const std::string& s : Lines())
            if (s.find(strPart) != std::string::npos) out.push_back(s);
        return out;
    }
    static CKWFrameBuffer Picture(int nWidth, int nHeight, DWORD dwColour)
    {
        CKWFrameBuffer fb(nWidth, nHeight, 1);
        fb.ClearCol(dwColour);
        return fb;
    }

    CPrivateRoot m_root;
    int m_nLevel = 3, m_nFlush = 0;
    outputtest::CLogLines m_log;
    CTestVac m_out {m_nLevel, m_nFlush};
    std::filesystem::path m_strFolder;
};

} // namespace

TEST_F(VacOutput, OpenRendersEveryChannelPrimesAndClearsThePlanes)
{
    EXPECT_EQ(m_out.GetTakeWaitStatus(), 8);
    ASSERT_EQ(Open(), 0);
    ASSERT_NE(m_out.GetVac(), nullptr);
    ASSERT_NE(CVacRender::s_pLast, nullptr);
    EXPECT_EQ(m_out.GetTimerImage()->GetWidth(), DWORD(m_out.GetOutputWidth()));

    // Progressive HD: frame mode 2, two render rounds per channel.
    const std::vector<std::string> calls = CVacRender::s_pLast->Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "WaitRendering(1,1000)@0"), 2);
    // A paused renderer draws no frame: the rounds wait while it plays, so
    // that each ends at a frame and not at its time-out.
    bool bPlaying = false;
    for (const std::string& call : calls) {
        if (call.rfind("Play()", 0) == 0) bPlaying = true;
        if (call.rfind("Pause()", 0) == 0) bPlaying = false;
        if (call == "WaitRendering(1,1000)@0") { EXPECT_TRUE(bPlaying) << "a warm-up wait while paused"; }
    }

    // After the board set-up: the priming's clear, then planes 0 to 3
    // each shown alone, then the on-air plane set second.
    std::vector<std::string> after;
    bool bSeen = false;
    for (const std::string& line : Lines()) {
        if (bSeen && line.find("FrmCnt=") == std::string::npos) after.push_back(line);
        bSeen = bSeen || line == "0| Disable FX Card";
    }
    // The priming shows its effect (render and show), finds no scene to
    // play (plane 0 cleared) and clears plane 0 at its end.
    const std::vector<std::string> expected = {
        "0| CKwVac::Clear3dBuffer(0)", "0| CKwVac::Clear3dBuffer(0)",
        "0| CKwVac::Clear3dBuffer(0)", "0| CKwVac::Clear3dBuffer(0)",
        "0| CKwVac::ScreenClear(0,0)", "0| CKwVac::ScreenClear(0,0)",
        "0| CKwVac::ScreenClear(0,0)", "0| CKwVac::SetComposeLayer(0,{1,0,0,0})", "0| CKwVac::Scrub(0,0)",
        "0| CKwVac::ScreenClear(0,1)", "0| CKwVac::SetComposeLayer(0,{2,0,0,0})", "0| CKwVac::Scrub(0,0)",
        "0| CKwVac::ScreenClear(0,2)", "0| CKwVac::SetComposeLayer(0,{3,0,0,0})", "0| CKwVac::Scrub(0,0)",
        "0| CKwVac::ScreenClear(0,3)", "0| CKwVac::SetComposeLayer(0,{4,0,0,0})", "0| CKwVac::Scrub(0,0)",
        "0| CKwVac::SetComposeLayer(0,{4,1,0,0})", "0| CKwVac::Scrub(0,0)",
    };
    EXPECT_EQ(after, expected);
    // No warm-up file, no movie call.
    EXPECT_TRUE(LinesWith("Movie").empty());
}

TEST_F(VacOutput, OpenWarmsTheMoviePathWhenTheBlankFileIsThere)
{
    std::FILE* f = std::fopen((m_strFolder / "blank.avi").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("RIFF", f);
    std::fclose(f);
    ASSERT_EQ(Open(), 0);
    // The traces (the board may refuse this stand-in file; the warm-up
    // goes on regardless).
    const std::vector<std::string> movie = LinesWith("0| CKwVac::Movie");
    ASSERT_EQ(movie.size(), 4u);
    EXPECT_NE(movie[0].find("MovieEnable(0,0"), std::string::npos) << movie[0];
    EXPECT_NE(movie[2].find("MovieSetLoop(0,0,"), std::string::npos) << movie[2];
    EXPECT_NE(movie[2].find("blank.avi"), std::string::npos) << movie[2];
    EXPECT_NE(movie[3].find("MovieClear(0,0)"), std::string::npos) << movie[3];
}

TEST_F(VacOutput, InstantPutPlacesPicturesByLine)
{
    ASSERT_EQ(Open(), 0);
    const int W = m_out.GetOutputWidth(), H = m_out.GetOutputHeight();
    CKWFrameBuffer red = Picture(W, H, 0xFFFF0000);

    // (2, p): nothing.
    m_log.Clear();
    EXPECT_EQ(m_out.InstantPut(2, &red), 0);
    EXPECT_TRUE(Lines().empty());

    // (0, p): the on-air plane holds the picture.
    EXPECT_EQ(m_out.InstantPut(0, &red), 1);
    CKWFrameBuffer* pOut = m_out.ReadOutputImage();
    ASSERT_EQ(pOut->GetWidth(), DWORD(W));
    EXPECT_EQ(pOut->GetBufferDWord()[W * (H / 2) + W / 2], 0xFFFF0000u);

    // (1, p) fills the next picture; (1, null) clears it and plane 0 of line 1.
    EXPECT_EQ(m_out.InstantPut(1, &red), 1);
    EXPECT_EQ(m_out.Next().GetBufferDWord()[0], 0xFFFF0000u);
    m_log.Clear();
    EXPECT_EQ(m_out.InstantPut(1, nullptr), 1);
    EXPECT_EQ(m_out.Next().GetBufferDWord()[0], 0u);
    ASSERT_FALSE(LinesWith("ScreenClear").empty());
    EXPECT_NE(LinesWith("ScreenClear")[0].find("ScreenClear(1,0)"), std::string::npos);

    // Multi-channel (1, p): the next picture alone.
    m_out.SetMultiChannel(1);
    m_log.Clear();
    EXPECT_EQ(m_out.InstantPut(1, &red), 1);
    EXPECT_EQ(m_out.Next().GetBufferDWord()[0], 0xFFFF0000u);
    EXPECT_TRUE(Lines().empty());
}

TEST_F(VacOutput, AudioDelayModesAndPauseResumeFollowTheBoard)
{
    ASSERT_EQ(Open(), 0);
    auto* pAudio = static_cast<CVyrAudioCtrlVac*>(m_out.GetAudioCtrl());
    m_out.SetAudioDelayMode(1);
    EXPECT_EQ(pAudio->GetDelayFrames(), m_out.GetBufferCount());
    m_out.SetAudioDelayMode(2);
    EXPECT_EQ(pAudio->GetDelayFrames(), m_out.GetBufferCount());
    m_out.SetAudioDelayMode(0x10000); // read as 16 bits: 0
    EXPECT_EQ(pAudio->GetDelayFrames(), 0);

    // The line is not playing: neither pause nor resume touches it.
    ASSERT_NE(m_out.GetPlayMode(0), 2);
    ASSERT_NE(m_out.GetPlayMode(0), 4);
    m_log.Clear();
    const size_t nCalls = CVacRender::s_pLast->Calls().size();
    EXPECT_EQ(m_out.PauseOutput(), 0);
    EXPECT_EQ(m_out.ResumeOutput(), 0);
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(CVacRender::s_pLast->Calls().size(), nCalls);
}

TEST_F(VacOutput, SubChannelSharesTheBoardAndClosesWithoutIt)
{
    ASSERT_EQ(Open(), 0);
    CTestVac sub {m_nLevel, m_nFlush};
    ASSERT_EQ(sub.OpenMultiChannelSub(0x41, 0, &m_out), 0);
    EXPECT_EQ(sub.GetVac(), m_out.GetVac());
    EXPECT_EQ(sub.Get3DRender(), m_out.Get3DRender());
    EXPECT_EQ(sub.IsSubChannel(), 1);
    CKWFrameBuffer pic = Picture(16, 16, 0xFF00FF00);
    EXPECT_EQ(sub.CaptureImage(0, 0, &pic), 0);
    sub.Close();
    // The owner's board and renderer live on.
    EXPECT_NE(m_out.GetVac(), nullptr);
    EXPECT_NE(CVacRender::s_pLast, nullptr);
    EXPECT_EQ(m_out.InstantPut(0, nullptr), 1);
}

TEST_F(VacOutput, WithoutABoardEveryOperationAnswersNothing)
{
    CKWFrameBuffer pic = Picture(16, 16, 0xFF00FF00);
    EXPECT_EQ(m_out.InstantPut(0, &pic), 0);
    EXPECT_EQ(m_out.OAClear(nullptr, 1), 0);
    EXPECT_EQ(m_out.PauseOutput(), 0);
    EXPECT_EQ(m_out.InitComposeLayer(), 0);
    EXPECT_EQ(m_out.SetBackground(1, 0, nullptr), 0);
}

namespace {
// A 2D effect that never ends on the board.
class CEndlessEffectVac : public CTestVac {
public:
    using CTestVac::CTestVac;
    int Check2DEffect(VYR_EVENT_EFFECT_W* p, int) override
    {
        nType = p->Type, nCode = p->Pattern, nLength = p->Speed;
        ++nPolls;
        return 1;
    }
    int nPolls = 0, nType = 0, nCode = 0, nLength = 0;
};
} // namespace

TEST_F(VacOutput, PrimingThatNeverEndsIsLeftAfterItsBound)
{
    CEndlessEffectVac out {m_nLevel, m_nFlush};
    ASSERT_EQ(out.Open(0x41, 0, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(out.nType, 8);
    EXPECT_EQ(out.nCode, 61);
    EXPECT_EQ(out.nLength, 10);
    EXPECT_EQ(out.nPolls, 101); // 1 s of 10 ms pauses, then the last look
    std::vector<std::string> errors;
    for (const std::string& s : m_log.Of("CKwOIf"))
        if (s.find("priming") != std::string::npos) errors.push_back(s);
    EXPECT_EQ(errors.size(), 1u);
    // The open went on to the planes.
    EXPECT_NE(out.GetTimerImage()->GetBufferByte(), nullptr);
    out.Close();
}

TEST_F(VacOutput, OAClearEmptiesTheOnAirObjectsAndTheScene)
{
    ASSERT_EQ(Open(), 0);
    m_log.Clear();
    const size_t nBefore = CVacRender::s_pLast->Calls().size();
    EXPECT_EQ(m_out.OAClear(nullptr, 1), 1);
    std::vector<std::string> board;
    for (const std::string& s : Lines())
        if (s.rfind("0| ", 0) == 0 && s.find("Anime") == std::string::npos && s.find("Slide") == std::string::npos)
            board.push_back(s);
    EXPECT_EQ(Lines().front(), "0| CKwVac::SlideClearNo(0,9000)");
    EXPECT_EQ(Lines()[1], "0| CKwVac::AnimeClearNo(0,9000)");
    const std::vector<std::string> expected = {
        "0| CKwVac::Roll3Clear(0)",          "0| CKwVac::FullFadeClearNo(0,0)", "0| CKwVac::FullFadeClearNo(0,1)",
        "0| CKwVac::MovieEnable(0,0,FALSE)", "0| CKwVac::MovieClear(0,0)",      "0| CKwVac::Clear3dBuffer(0)",
    };
    EXPECT_EQ(board, expected);
    const std::vector<std::string> calls = CVacRender::s_pLast->Calls();
    std::vector<std::string> render;
    for (auto it = calls.begin() + long(nBefore); it != calls.end(); ++it)
        if (it->rfind("ChangeCurrentTargetChannel", 0) != 0) render.push_back(*it);
    const std::vector<std::string> expectedRender = {"Pause()@0", "Pause3DMotion(-1)@0", "Remove3DScene(1)@0"};
    EXPECT_EQ(render, expectedRender);
}

TEST_F(VacOutput, WaitNextFrameWaitsForRenderedFramesOnlyWhilePlaying)
{
    ASSERT_EQ(Open(), 0); // the open leaves the renderer paused
    struct Case {
        bool bPlay, bRequestDraw, bRendered;
    };
    for (const Case c : {Case {false, false, false}, Case {true, false, true}, Case {true, true, false}}) {
        m_out.Lock3DRender();
        if (c.bPlay) m_out.CKwOutputInterface::Play();
        else m_out.CKwOutputInterface::Pause();
        m_out.SetMode_RequestDraw(c.bRequestDraw);
        m_out.Unlock3DRender();
        const size_t nBefore = CVacRender::s_pLast->Calls().size();
        m_clock.m_sleeps.clear();
        EXPECT_EQ(m_out.WaitNextFrame(0), 0);
        const std::vector<std::string> calls = CVacRender::s_pLast->Calls();
        if (c.bRendered) {
            ASSERT_EQ(calls.size(), nBefore + 1);
            EXPECT_EQ(calls.back(), "WaitRendering(2,200)@0");
            EXPECT_TRUE(m_clock.m_sleeps.empty());
        } else {
            EXPECT_EQ(calls.size(), nBefore);
            EXPECT_EQ(m_clock.m_sleeps, std::vector<DWORD> {10});
        }
    }
}

namespace {
VYR_EVENT_EFFECT_W Effect(int nType, int nCode, int nFrames, int nOption)
{
    VYR_EVENT_EFFECT_W e;
    std::memset(&e, 0, sizeof e);
    e.Type = nType, e.Pattern = nCode, e.Speed = nFrames, e.Dir = nOption;
    return e;
}
} // namespace

TEST_F(VacOutput, SlidesSetTheBoardSlideOfTheirStage)
{
    ASSERT_EQ(Open(), 0);
    CKWFrameBuffer pic = Picture(64, 32, 0xFF0000FF);
    struct Case {
        int nType, nCode, nOption, bOA;
        RECT rc;
        const char* pszArgs; // the SetSlideAll arguments after the source, without the colour and travel
    };
    const Case cases[] = {
        {2, 2, 0, 1, {0, 0, 0, 0}, "0,9000,1,1,10,0,0,0,0,64,32,0,0,"},
        {2, 4, 1, 1, {4, 2, 20, 12}, "0,9000,2,3,10,0,0,4,2,16,10,4,2,"},
        {3, 9, 0, 0, {0, 0, 0, 8}, "0,9001,-3,0,10,0,0,0,0,64,32,0,0,"},
        {5, 1, 0, 1, {0, 0, 10, 10}, "0,9000,4,0,10,0,0,0,0,10,10,0,0,"},
    };
    for (const Case& c : cases) {
        VYR_EVENT_EFFECT_W e = Effect(c.nType, c.nCode, 10, c.nOption);
        m_log.Clear();
        EXPECT_EQ(m_out.SetSlide(&e, c.bOA, &pic, c.rc), 1);
        const std::vector<std::string> set = LinesWith("SetSlideAll");
        ASSERT_FALSE(set.empty()) << c.nType;
        EXPECT_NE(set[0].find(c.pszArgs), std::string::npos) << set[0];
        EXPECT_EQ(set[0].rfind("0|  CKwVac::SetSlideAll(0,0,0x0000000000000000,0,0,0x0000000000000000,1,0,0,0x", 0), 0u) << set[0];
        EXPECT_EQ(m_out.ClearSlide(&e, c.bOA, 0), 1);
    }

    // Type 1 is a plain put; type 6 and above do nothing.
    VYR_EVENT_EFFECT_W put = Effect(1, 0, 0, 0), other = Effect(6, 0, 10, 0);
    EXPECT_EQ(m_out.SetSlide(&put, 1, &pic, RECT {}), 1);
    m_log.Clear();
    EXPECT_EQ(m_out.SetSlide(&other, 1, &pic, RECT {}), 1);
    EXPECT_TRUE(Lines().empty());
}

TEST_F(VacOutput, OnAirFullFadeLeavesThePictureOnPlaneZero)
{
    ASSERT_EQ(Open(), 0);
    const int W = m_out.GetOutputWidth(), H = m_out.GetOutputHeight();
    CKWFrameBuffer old = Picture(W, H, 0xFF00FF00), pic = Picture(W, H, 0xFFFF0000);
    ASSERT_EQ(m_out.InstantPut(0, &old), 1);
    VYR_EVENT_EFFECT_W e = Effect(4, 0, 6, 0);
    m_log.Clear();
    ASSERT_EQ(m_out.SetSlide(&e, 1, &pic, RECT {}), 1);
    EXPECT_EQ(LinesWith("FullFadeSet").size(), 2u);
    EXPECT_FALSE(LinesWith("SetComposeLayer(0,{4,2,1,0})").empty());
    EXPECT_EQ(m_out.PlaySlide(&e, 1), 1);
    EXPECT_EQ(m_out.ClearSlide(&e, 1, 0), 1);
    EXPECT_FALSE(LinesWith("ScreenCopy(0,0,0,1)").empty());
    int32_t codes[4] = {};
    ASSERT_TRUE(m_out.GetComposeLayer(0, codes));
    EXPECT_EQ(codes[1], 1);
    EXPECT_EQ(codes[2], 0);
    EXPECT_EQ(m_out.ReadOutputImage()->GetBufferDWord()[W * (H / 2) + W / 2], 0xFFFF0000u);
}

TEST_F(VacOutput, EffectImagesSetOnlyTheirGroup)
{
    ASSERT_EQ(Open(), 0);
    CKWFrameBuffer pic = Picture(64, 32, 0xFF0000FF);
    VYR_SLIDE_INFO items[4];
    std::memset(items, 0, sizeof items);
    for (int i = 0; i < 4; ++i) {
        items[i].SlideMode = 1;
        items[i].StartDelay = 10 + i; // s4, the duration
        items[i].SrcWidth = 64, items[i].SrcHeight = 32;
    }
    items[0].ExternalCtrl = 1; // group 0 is item 0
    items[2].ExternalCtrl = 1; // group 1 is items 1 and 2
    m_log.Clear();
    EXPECT_EQ(m_out.SetEffectImage(items, 4, 1, 1, &pic, nullptr), 1);
    const std::vector<std::string> set = LinesWith("SetSlideAll");
    ASSERT_EQ(set.size(), 2u);
    EXPECT_NE(set[0].find(",9000,1,0,0,0,11,"), std::string::npos) << set[0];
    EXPECT_NE(set[1].find(",9000,1,0,0,0,12,"), std::string::npos) << set[1];
    EXPECT_FALSE(LinesWith("SlideEnable(0,9000,FALSE)").empty());
    EXPECT_EQ(m_out.ClearEffectImage(items, 4, 1, 0), 1);
}

TEST_F(VacOutput, AnimationWithoutKeyAndItsUnitStart)
{
    ASSERT_EQ(Open(), 0);
    CKWFrameBuffer key = Picture(32, 32, 0xFFFFFFFF);
    VYR_ANIME_INFO_W item;
    std::memset(&item, 0, sizeof item);
    std::u16string path = u"/nowhere/anime_%03d.tga";
    std::copy(path.begin(), path.end(), item.FilePath);
    item.SceneCnt = 5, item.AnimeWidth = 32, item.AnimeHeight = 32, item.AnimeX = 10, item.AnimeY = 20;
    item.LoopCnt = 1, item.StartWait = 7, item.ReadMode = 3, item.CompsMode = 1;
    m_log.Clear();
    m_out.SetAnime(&item, 1, &key, 0, 1);
    const std::vector<std::string> set = LinesWith("AnimeSetFile");
    ASSERT_FALSE(set.empty());
    // No key picture, k4 0, the start halved by the unit flag.
    EXPECT_EQ(set[0], "0|  CKwVac::AnimeSetFile(0,9000,5,32,32,0,0,0000000000000000,10,20,0,0,0000000000000000,10,20,1,"
                      "3,0,0,0,1,1,1,0,0,0,/nowhere/anime_%03d.tga,0,0,0,0,0000000000000000,0,0)");
}

TEST_F(VacOutput, RollStartAndSpeedChange)
{
    ASSERT_EQ(Open(), 0);
    VYR_SCROLL_INFO_W roll;
    std::memset(&roll, 0, sizeof roll);
    roll.RollWait = 3;
    m_clock.m_sleeps.clear();
    EXPECT_EQ(m_out.WaitScrollStart(&roll), 1);
    EXPECT_EQ(m_clock.m_sleeps, std::vector<DWORD> {50}); // 3 x 16.667 truncated
    roll.RollSplitCount = 2; // a divided roll waits in 3D
    m_clock.m_sleeps.clear();
    EXPECT_EQ(m_out.WaitScrollStart(&roll), 1);
    EXPECT_TRUE(m_clock.m_sleeps.empty());

    m_log.Clear();
    m_out.ChangeScrollSpeed(0);
    m_out.ChangeScrollSpeed(4);
    std::vector<std::string> speed;
    for (const std::string& s : m_log.Of("CKwOIf"))
        if (s.find("RollSpeedPixel") != std::string::npos) speed.push_back(s);
    const std::vector<std::string> expected = {"0| CKwVac::Roll3SubRollSpeedPixel(0,0)",
                                               "0| CKwVac::Roll3AddRollSpeedPixel(0,4)"};
    EXPECT_EQ(speed, expected);
}

TEST_F(VacOutput, MoviesWithoutAFileOrFramesEndAtOnce)
{
    ASSERT_EQ(Open(), 0);
    m_log.Clear();
    EXPECT_EQ(m_out.SetMovie((m_strFolder / "missing.avi").u16string().c_str(), 0, 0, nullptr, 1, 0), 1);
    const std::vector<std::string> expected = {"0| CKwVac::MovieEnable(0,0,FALSE)", "0| CKwVac::MovieClear(0,0)"};
    EXPECT_EQ(Lines(), expected);
    m_log.Clear();
    EXPECT_EQ(m_out.PlayMovie(), 1);
    EXPECT_EQ(m_out.ClearMovie(0), 1);
    for (const std::string& s : Lines()) EXPECT_EQ(s.find("Play("), std::string::npos) << s;
}

// ---- The 3D cases ----

namespace {
// The scene calls of the 2D-effect objects, object ids left out.
std::vector<std::string> EffectCalls(const CLumora3DRecorder& scene)
{
    std::vector<std::string> out;
    for (const std::string& s : scene.calls) {
        if (s.rfind("Set2DEffect", 0) != 0 || s.rfind("Set2DEffectBoundingBox", 0) == 0) continue;
        const size_t a = s.find('('), b = s.find(',');
        out.push_back(s.substr(0, a + 1) + (b == std::string::npos ? ")" : s.substr(b + 1)));
    }
    return out;
}
int Centre(CKWFrameBuffer* p) { return int(p->GetBufferDWord()[p->GetWidth() * (p->GetHeight() / 2) + p->GetWidth() / 2]); }
} // namespace

TEST_F(VacOutput, OpenPrimesTheEffectPathAndLeavesTheOutputPictureFree)
{
    // A prepared scene: the priming plays its effect and reads the last
    // frame back into the output picture while the scene still shows it.
    CVacRender::s_setup.bPrepared = true;
    CVacRender::s_setup.nCapture = 1;
    CVacRender::s_setup.dwCapture = 0xFF123456;
    ASSERT_EQ(Open(), 0);
    CVacScene& scene = CVacRender::s_pLast->Scene();
    // Code 61: tens 6 (type 22 on air), units 1 (direction 4), 10 frames.
    const std::vector<std::string> expected = {"Set2DEffectInfo(22,4,0)", "Set2DEffectSpeed(96,0)"};
    EXPECT_EQ(EffectCalls(scene), expected);
    // The scene took its own copy of the output picture.
    ASSERT_EQ(scene.textures.size(), 1u);
    EXPECT_EQ(scene.textures[0].nMode, MemReleaseMode_Copy);
    // The effect went on air through the render output and back to plane 0.
    const std::vector<std::string> compose = LinesWith("SetComposeLayer(0,{");
    const auto it = std::find(compose.begin(), compose.end(), "0| CKwVac::SetComposeLayer(0,{0,21,0,0})");
    ASSERT_NE(it, compose.end());
    ASSERT_NE(it + 1, compose.end());
    EXPECT_EQ(it[1], "0| CKwVac::SetComposeLayer(0,{0,1,0,0})");
    EXPECT_EQ(Centre(m_out.GetNextImage()), 0); // nothing else written
    // The output picture is written again: the scene, removed at close,
    // still finds the pixels it was handed (the recorder checks borrowed ones).
    CKWFrameBuffer red = Picture(m_out.GetOutputWidth(), m_out.GetOutputHeight(), 0xFFFF0000);
    ASSERT_EQ(m_out.InstantPut(0, &red), 1);
    EXPECT_EQ(Centre(m_out.ReadOutputImage()), int(0xFFFF0000));
}

TEST_F(VacOutput, TwoDimensionalEffectsPlanBothPictures)
{
    ASSERT_EQ(Open(), 0);
    CKWFrameBuffer pic = Picture(64, 32, 0xFF0000FF), old = Picture(64, 32, 0xFF00FF00);
    struct Case {
        int nCode, nFrames, nOption, bOA;
        std::vector<std::string> calls;   // speed 1920 / (2 x frames), delays doubled
    };
    const Case cases[] = {
        {61, 5, 0, 1, {"Set2DEffectInfo(22,4,0)", "Set2DEffectSpeed(192,0)"}},
        {61, 5, 1, 1, {"Set2DEffectInfo(22,4,0)", "Set2DEffectSpeed(192,0)",
                       "Set2DEffectInfo(23,4,0)", "Set2DEffectSpeed(192,0)"}},
        // The old picture leaves in 2 frames; the new one enters over 3
        // after a delay of 2.
        {61, 5, 2, 1, {"Set2DEffectInfo(22,4,0)", "Set2DEffectSpeed(320,0)", "Set2DEffectFirstDelay(4,0)",
                       "Set2DEffectInfo(23,4,0)", "Set2DEffectSpeed(480,0)"}},
        // The old picture cut away once the new one is in.
        {61, 5, 3, 1, {"Set2DEffectInfo(22,4,0)", "Set2DEffectSpeed(192,0)",
                       "Set2DEffectInfo(2,4,0)", "Set2DEffectSpeed(1920,0)", "Set2DEffectFirstDelay(10,0)"}},
        // The out stage reads no option.
        {62, 5, 2, 0, {"Set2DEffectInfo(23,3,0)", "Set2DEffectSpeed(192,0)"}},
        // Tens 8: no effect type, a plain picture, and none for the old.
        {81, 5, 1, 1, {"Set2DEffectInfo(30,0,0)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nCode * 10 + c.nOption);
        CVacScene& scene = CVacRender::s_pLast->Scene();
        scene.calls.clear();
        VYR_EVENT_EFFECT_W e = Effect(8, c.nCode, c.nFrames, c.nOption);
        EXPECT_EQ(m_out.Set2DEffect(&e, c.bOA, &pic, &old, RECT {}), 1);
        EXPECT_EQ(EffectCalls(scene), c.calls);
        // Each stage in its stored scene.
        EXPECT_EQ(scene.With("SwapCurrentScene").front(), c.bOA ? "SwapCurrentScene(14)" : "SwapCurrentScene(15)");
    }
    m_out.Close(); // the scenes borrow the pictures
}

TEST_F(VacOutput, Set3DSceneShowsTheEmptySceneOrRemovesWhatItBuilt)
{
    ASSERT_EQ(Open(), 0);
    const std::filesystem::path file = m_strFolder / "scene.lm3d";
    {
        std::FILE* f = std::fopen(file.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("not a scene", f);
        std::fclose(f);
    }
    struct Case {
        const char* what;
        std::u16string path;
        bool bGlError;
        int nResult;
        std::vector<std::string> swaps;   // the scene object's exchanges
        bool bPlaneOne;                   // the read-back on plane 1
    };
    const Case cases[] = {
        {"empty name", u"", false, 1, {"SwapCurrentScene(16)"}, true},
        {"empty name, severe GL error", u"", true, 0, {"SwapCurrentScene(16)", "SwapCurrentScene(16)"}, false},
        {"a file the renderer refuses", file.u16string(), false, 0, {}, false},
        {"no file", (m_strFolder / "none.lm3d").u16string(), false, 0, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CVacRender::s_setup.bGlError = c.bGlError;
        CVacRender::s_setup.nCapture = 1;
        CVacRender::s_setup.dwCapture = 0xFF00FF00;
        CVacScene& scene = CVacRender::s_pLast->Scene();
        scene.calls.clear();
        ASSERT_EQ(m_out.InstantPut(0, nullptr), 1);
        m_out.ScreenClear(0, 1);
        const size_t nRender = CVacRender::s_pLast->Calls().size();
        EXPECT_EQ(m_out.Set3DScene(c.path.c_str(), nullptr, 0, 0), c.nResult);
        EXPECT_EQ(scene.With("SwapCurrentScene"), c.swaps);
        CKWFrameBuffer plane;
        ASSERT_TRUE(m_out.GetGfbOut(0, 1, &plane));
        EXPECT_EQ(Centre(&plane), c.bPlaneOne ? int(0xFF00FF00) : 0);
        // What a failure built is removed; a refused file builds nothing.
        const std::vector<std::string> calls = CVacRender::s_pLast->Calls();
        const bool bRemoved = std::find(calls.begin() + long(nRender), calls.end(), "Remove3DScene(1)@0") != calls.end();
        EXPECT_EQ(bRemoved, c.bGlError);
        EXPECT_EQ(!scene.With("Remove3DScene()").empty(), c.bGlError);
        EXPECT_TRUE(scene.With("AddObject").empty());
        EXPECT_TRUE(scene.With("MakeNewScene").empty());
    }
}

TEST_F(VacOutput, Play3DSceneByTypeAndWithoutAScene)
{
    ASSERT_EQ(Open(), 0);
    const int W = m_out.GetOutputWidth(), H = m_out.GetOutputHeight();
    CKWFrameBuffer onAir = Picture(W, H, 0xFFFF0000), next = Picture(W, H, 0xFF0000FF);
    struct Case {
        bool bPrepared;
        int nType;
        DWORD dwPlaneZero;   // after the play
        bool bMotion;        // the 3D motion and the render output started
    };
    const Case cases[] = {
        {true, 1, 0xFF0000FF, false}, // plane 1 copied to plane 0, nothing moves
        {true, 0, 0xFFFF0000, true},
        {true, 2, 0xFFFF0000, true},
        {true, 5, 0xFFFF0000, false},
        {false, 0, 0, false},         // no scene: plane 0 cleared
        {false, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bPrepared) + "/" + std::to_string(c.nType));
        CVacRender::s_setup.bPrepared = c.bPrepared;
        ASSERT_EQ(m_out.InstantPut(0, &onAir), 1);
        ASSERT_TRUE(m_out.CopyGfbOut(0, 1, &next, 0, 0, W, H, 0, 0, 0));
        ASSERT_EQ(m_out.InitComposeLayer(), 1);
        const size_t nRender = CVacRender::s_pLast->Calls().size();
        EXPECT_EQ(m_out.Play3DScene(c.nType), 1);
        EXPECT_EQ(uint32_t(Centre(m_out.ReadOutputImage())), c.dwPlaneZero);
        const std::vector<std::string> calls = CVacRender::s_pLast->Calls();
        EXPECT_EQ(std::find(calls.begin() + long(nRender), calls.end(), "Play3DMotion(-1)@0") != calls.end(),
                  c.bMotion);
        int32_t codes[4] = {};
        ASSERT_TRUE(m_out.GetComposeLayer(0, codes));
        EXPECT_EQ(codes[1], c.bMotion ? 21 : 1);
    }
    EXPECT_EQ(m_out.Play3DScene(1), 1);
    m_out.Close();
    EXPECT_EQ(m_out.Play3DScene(1), 0); // no board
}

TEST_F(VacOutput, Clear3DSceneKeepsTheLastRenderedFrameOnAir)
{
    CVacRender::s_setup.bPrepared = true;
    ASSERT_EQ(Open(), 0);
    const int W = m_out.GetOutputWidth(), H = m_out.GetOutputHeight();
    CKWFrameBuffer onAir = Picture(W, H, 0xFFFF0000);
    struct Case {
        const char* what;
        int nCapture, bKeep;
        DWORD dwPlaneZero;
        size_t nErrors;
    };
    const Case cases[] = {
        {"the rendered frame stays", 1, 0, 0xFF00FF00, 0},
        {"a failed read-back leaves plane 0", 0, 0, 0xFFFF0000, 1},
        {"keep clears plane 0", 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(m_out.InstantPut(0, &onAir), 1);
        ASSERT_EQ(m_out.Play3DScene(0), 1); // playing, the line on its render output
        CVacRender::s_setup.nCapture = c.nCapture;
        CVacRender::s_setup.dwCapture = 0xFF00FF00;
        m_log.Clear();
        EXPECT_EQ(m_out.Clear3DScene(u"EFFECT", c.bKeep), 1);
        EXPECT_EQ(uint32_t(Centre(m_out.ReadOutputImage())), c.dwPlaneZero);
        int32_t codes[4] = {};
        ASSERT_TRUE(m_out.GetComposeLayer(0, codes));
        EXPECT_EQ(codes[1], 1); // back to plane 0
        EXPECT_EQ(codes[2], 0);
        size_t nErrors = 0;
        for (const std::string& s : m_log.Of("CKwOIf")) nErrors += s.find("read back") != std::string::npos;
        EXPECT_EQ(nErrors, c.nErrors);
    }
}

TEST_F(VacOutput, EffectImagesWithThreeDimensionalItems)
{
    ASSERT_EQ(Open(), 0);
    CKWFrameBuffer pic = Picture(64, 32, 0xFF0000FF);
    VYR_SLIDE_INFO items[2];
    std::memset(items, 0, sizeof items);
    items[0].SlideMode = 1;
    items[1].SlideMode = 12; // drawn in 3D
    for (VYR_SLIDE_INFO& i : items) i.StartDelay = 10, i.SrcWidth = 64, i.SrcHeight = 32;
    CVacScene& scene = CVacRender::s_pLast->Scene();

    // Group 1: nothing placed, not set.
    scene.calls.clear();
    m_log.Clear();
    EXPECT_EQ(m_out.SetEffectImage(items, 2, 1, 1, &pic, nullptr), 0);
    EXPECT_TRUE(scene.calls.empty());
    EXPECT_TRUE(LinesWith("SetSlideAll").empty());

    // On air the items are placed at once in scene 14; the board slides none.
    EXPECT_EQ(m_out.SetEffectImage(items, 2, 0, 1, &pic, nullptr), 1);
    EXPECT_EQ(scene.With("SwapCurrentScene"), std::vector<std::string> {"SwapCurrentScene(14)"});
    EXPECT_FALSE(scene.With("AddObject").empty());
    EXPECT_TRUE(LinesWith("SetSlideAll").empty());
    EXPECT_EQ(m_out.ClearEffectImage(items, 2, 1, 0), 1);

    // The out stage reads plane 0 when set and places the items when played.
    scene.calls.clear();
    EXPECT_EQ(m_out.SetEffectImage(items, 2, 0, 0, &pic, nullptr), 1);
    EXPECT_TRUE(scene.With("AddObject").empty());
    CVacRender::s_setup.bPrepared = true;
    EXPECT_EQ(m_out.PlayEffectImage(items, 2, 0), 1);
    EXPECT_EQ(scene.With("SwapCurrentScene"), std::vector<std::string> {"SwapCurrentScene(15)"});
    EXPECT_FALSE(scene.With("AddObject").empty());
    // The recording renderer: motion set (1) and at its last take, done (3).
    EXPECT_EQ(m_out.CheckEffectImage(items, 2, 0), 0);
    m_log.Clear();
    EXPECT_EQ(m_out.ClearEffectImage(items, 2, 0, 0), 1);
    EXPECT_FALSE(LinesWith("ScreenClear(0,0)").empty());
}

TEST_F(VacOutput, DividedRollsZoomsAndMovesWithoutAnFxCard)
{
    ASSERT_EQ(Open(), 0);
    ASSERT_EQ(m_out.IsFxCard(), 0);
    const int W = m_out.GetOutputWidth(), H = m_out.GetOutputHeight();
    CVacScene& scene = CVacRender::s_pLast->Scene();

    // A roll in two pieces, from the first piece on plane 1.
    CKWFrameBuffer pieces[2] = {Picture(W, H, 0xFF0000FF), Picture(W, H, 0xFF00FF00)};
    VYR_SCROLL_INFO_W roll;
    std::memset(&roll, 0, sizeof roll);
    roll.RollSplitCount = 2, roll.RollDir = 1, roll.RollStep = 4;
    scene.calls.clear();
    m_log.Clear();
    EXPECT_EQ(m_out.SetScroll(&roll, nullptr, pieces), 1);
    EXPECT_TRUE(LinesWith("Roll3Set").empty());
    EXPECT_FALSE(scene.With("Set2DEffectInfo(").empty());
    EXPECT_NE(scene.With("Set2DEffectInfo(").back().find(",256,1,"), std::string::npos);
    CKWFrameBuffer plane;
    ASSERT_TRUE(m_out.GetGfbOut(0, 1, &plane));
    EXPECT_EQ(uint32_t(Centre(&plane)), 0xFF0000FFu);
    CVacRender::s_setup.bPrepared = true;
    EXPECT_EQ(m_out.PlayScroll(&roll), 1);
    EXPECT_EQ(m_out.CheckScroll(&roll), 0);
    EXPECT_EQ(m_out.ClearScroll(&roll, 0), 1);
    int32_t codes[4] = {};
    ASSERT_TRUE(m_out.GetComposeLayer(0, codes));
    EXPECT_EQ(codes[1], 1);

    // A zoom and a move in scene 14; a move without a picture shows a
    // copy of the output picture, which the output writes again.
    VYR_ZOOM_INFO_W zoom;
    std::memset(&zoom, 0, sizeof zoom);
    zoom.ZoomSpeed = 4;
    CKWFrameBuffer pic = Picture(W, H, 0xFFFF0000);
    scene.calls.clear();
    EXPECT_EQ(m_out.SetZoom(&zoom, &pic), 1);
    VYR_EVENT_EFFECT_W dve = Effect(1, 3, 4, 0);
    EXPECT_EQ(m_out.SetDve(&dve, 1, nullptr, RECT {}), 1);
    EXPECT_EQ(scene.With("SwapCurrentScene"), (std::vector<std::string> {"SwapCurrentScene(14)", "SwapCurrentScene(14)"}));
    ASSERT_GE(scene.textures.size(), 2u);
    EXPECT_EQ(scene.textures.back().nMode, MemReleaseMode_Borrow);
    EXPECT_NE(scene.textures.back().pData, m_out.ReadOutputImage()->GetBufferByte());
    EXPECT_EQ(m_out.PlayDve(&dve, 1), 1);
    EXPECT_EQ(m_out.CheckDve(&dve, 1), 0);
    EXPECT_EQ(m_out.ClearDve(&dve, 1, 0), 1);
    m_out.Close(); // the zoom borrows its picture
}

TEST_F(VacOutput, ClearAnimeOnABoardThatNeverEndsTheAnimationReturnsAfterItsBound)
{
    ASSERT_EQ(Open(), 0);
    // Three frames the board loads; its clock is never stepped, so the
    // stopped animation never reaches its end.
    for (int k = 0; k < 3; ++k) {
        CKWFrameBuffer fb(32, 32, 1);
        fb.ClearCol(0xFF000000u | DWORD(k + 1) * 0x40);
        char szName[32];
        std::snprintf(szName, sizeof szName, "anime_%03d.bmp", k);
        CImgFile img;
        ASSERT_EQ(img.SaveImage(&fb, (m_strFolder / szName).u16string().c_str()), 0);
    }
    VYR_ANIME_INFO_W item;
    std::memset(&item, 0, sizeof item);
    const std::u16string path = (m_strFolder / "anime_%03d.bmp").u16string();
    std::copy(path.begin(), path.end(), item.FilePath);
    item.SceneCnt = 3, item.AnimeWidth = 32, item.AnimeHeight = 32, item.LoopCnt = 1, item.CompsMode = 1;
    ASSERT_EQ(m_out.SetAnime(&item, 1, nullptr, 0, 1), 1);
    ASSERT_EQ(m_out.PlayAnime(nullptr), 1);
    ASSERT_EQ(m_out.CheckAnime(), 1);
    m_clock.m_sleeps.clear();
    m_log.Clear();
    EXPECT_EQ(m_out.ClearAnime(0), 1);
    // 15 ms pauses up to the animation's 3 frames and 5 s, then one line.
    const DWORD dwPolled = DWORD(std::count(m_clock.m_sleeps.begin(), m_clock.m_sleeps.end(), DWORD(15)));
    EXPECT_EQ(dwPolled, (DWORD(3 * 16.667) + 5000 + 14) / 15);
    std::vector<std::string> errors;
    for (const std::string& s : m_log.Of("CKwOIf"))
        if (s.rfind("1|", 0) == 0 && s.find("ClearAnime") != std::string::npos) errors.push_back(s);
    EXPECT_EQ(errors.size(), 1u);
    // The clear went on: the board animation is gone.
    EXPECT_FALSE(LinesWith("AnimeClearNo(0,9000)").empty());
    EXPECT_EQ(m_out.CheckAnime(), 0);
}
