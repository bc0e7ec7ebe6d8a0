#include "system/output/KwOutputInterfaceVac.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "board/core/KwfbCs.h"
#include "board/tests/BoardLogFixture.h"
#include "board/tests/PrivateRoot.h"
#include "raster/KWFrameBuffer.h"
#include "system/base/Render3DService.h"
#include "system/tests/OutputInterfaceTestSupport.h"

namespace {

class CTimerVacRender : public outputtest::CChannelRender {
public:
    static CLumora3DRender* Create(const RenderCreateInfo*) { return new CTimerVacRender; }
    static int Release(CLumora3DRender* p) { delete p; return 1; }
};

class CTestVac : public CKwOutputInterfaceVac {
public:
    using CKwOutputInterfaceVac::CKwOutputInterfaceVac;
    CKWFrameBuffer& OnAir() { return m_fbOAImage; }
};

using Vac = CKwOutputInterfaceVac;

class TimerVac : public CBoardLogTest {
protected:
    void SetUp() override
    {
        CBoardLogTest::SetUp();
        m_root.Open();
        UseMachineFile("[Machine]\nCardCount=1\n[Card0]\nGenlock=unlocked\n");
        KwSetLumora3DRenderLibrary(&CTimerVacRender::Create, &CTimerVacRender::Release);
        m_strFolder = std::filesystem::temp_directory_path() / ("kwtimervac-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_strFolder);
        ::setenv("KW_PROGRAM_DIR", (m_strFolder.string() + "/").c_str(), 1);
        ASSERT_EQ(m_out.Open(0x41, 0, reinterpret_cast<HWND>(intptr_t(1)), reinterpret_cast<HWND>(intptr_t(2)),
                             reinterpret_cast<HWND>(intptr_t(3)), nullptr),
                  0);
        m_log.Clear();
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
    // The board calls written since the last look, without the counters.
    std::vector<std::string> Calls()
    {
        std::vector<std::string> out;
        for (const std::string& s : m_log.Of("CKwOIVacBase"))
            if (s.find("FrmCnt=") == std::string::npos) out.push_back(s);
        m_log.Clear();
        return out;
    }
    static CKWFrameBuffer Picture(int w, int h, DWORD dwColour)
    {
        CKWFrameBuffer fb(w, h, 1);
        fb.ClearCol(dwColour);
        return fb;
    }
    DWORD PlanePixel(int nPlane, int x, int y)
    {
        CKWFrameBuffer fb(m_out.GetOutputWidth(), m_out.GetOutputHeight(), 1);
        m_out.GetVac()->GetGfbOut(0, nPlane, &fb);
        return fb.GetBufferDWord()[size_t(y) * fb.GetWidth() + size_t(x)];
    }

    CPrivateRoot m_root;
    int m_nLevel = 3, m_nFlush = 0;
    outputtest::CLogLines m_log;
    CTestVac m_out {m_nLevel, m_nFlush};
    std::filesystem::path m_strFolder;
};

} // namespace

// The worker's start puts plane 3 into the compose order, first with the
// timer layer mode set and fourth otherwise; its end takes it out.
TEST_F(TimerVac, ThreadStartAndEndSwitchTheTimerPlane)
{
    const struct {
        int nMode;
        const char* on;
        const char* off;
    } cases[] = {
        {0, "0| CKwVac::SetComposeLayer(0,{0,1,0,4})", "0| CKwVac::SetComposeLayer(0,{0,1,0,0})"},
        {1, "0| CKwVac::SetComposeLayer(0,{4,1,0,0})", "0| CKwVac::SetComposeLayer(0,{0,1,0,0})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nMode);
        const int32_t codes[4] = {0, 1, 0, 0};
        m_out.SetComposeLayer(0, codes);
        Calls();
        m_out.SetTimerLayerMode(c.nMode);
        Vac::OnTimerThreadStart(&m_out);
        EXPECT_EQ(Calls(), (std::vector<std::string> {"0| CKwVac::ScreenClear(0,3)", c.on}));
        Vac::OnTimerThreadEnd(&m_out);
        EXPECT_EQ(Calls(), (std::vector<std::string> {c.off, "0| CKwVac::ScreenClear(0,3)"}));
    }
}

// Where a draw puts the timer's picture, by mode.
TEST_F(TimerVac, DrawModes)
{
    CKWFrameBuffer pic = Picture(16, 8, 0xFF00FF00);
    void* pUser = nullptr;
    Vac::OnTimerPrepared(&m_out, &pUser, &pic, {0, 0});
    ASSERT_NE(pUser, nullptr);
    auto* pPlane = static_cast<CKwfbCs*>(pUser);
    EXPECT_EQ(pPlane->GetWidth(), 16u);
    EXPECT_EQ(pPlane->GetBufferDWord()[0], 0u);
    const struct {
        int nMode;
        DWORD dwColour;
        DWORD plane3, user, timer;   // at the timer's place afterwards
    } cases[] = {
        {0, 0xFF00FF00, 0xFF00FF00, 0, 0},
        {3, 0x00000000, 0x00000000, 0, 0},   // the cleared picture erases the timer
        {1, 0xFF0000FF, 0x00000000, 0xFF0000FF, 0},
        {2, 0xFFFF0000, 0x00000000, 0xFF0000FF, 0xFFFF0000},
        {7, 0xFF123456, 0x00000000, 0xFF0000FF, 0xFFFF0000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nMode);
        pic.ClearCol(c.dwColour);
        Vac::OnTimerDraw(&m_out, &pUser, &pic, {100, 50}, c.nMode);
        EXPECT_EQ(PlanePixel(3, 100, 50), c.plane3);
        EXPECT_EQ(PlanePixel(3, 99, 50), 0u);
        EXPECT_EQ(pPlane->GetBufferDWord()[0], c.user);
        EXPECT_EQ(m_out.GetTimerImage()->GetBufferDWord()[50 * m_out.GetOutputWidth() + 100], c.timer);
    }
    Vac::OnTimerRemoved(&m_out, &pUser);
    EXPECT_EQ(pUser, nullptr);
}

// The in effect is board slide 9901 into plane 3. A line that stands (play
// mode 3) is played for it and scrubbed back afterwards; a slide the board
// refuses is neither waited for nor cleared.
TEST_F(TimerVac, InEffectSlides)
{
    CKWFrameBuffer pic = Picture(64, 32, 0xFF00FF00);
    void* pUser = nullptr;
    Vac::OnTimerPrepared(&m_out, &pUser, &pic, {0, 0});
    const int nMode = m_out.GetVac()->GetPlayMode(0);
    Calls();

    // Outside the picture: nothing of the slide can be shown.
    Vac::OnTimerInEffect(&m_out, &pUser, &pic, {m_out.GetOutputWidth(), 0}, 2, 1, 3);
    std::vector<std::string> calls = Calls();
    ASSERT_EQ(calls.size(), 2u) << ::testing::PrintToString(calls);
    EXPECT_NE(calls[0].find("CKwVac::SetSlideAll(0,3,"), std::string::npos) << calls[0];
    EXPECT_NE(calls[1].find(",9901,2,1,3,0,0,1920,0,64,32,0,0,0,0) Error!"), std::string::npos) << calls[1];

    Vac::OnTimerInEffect(&m_out, &pUser, &pic, {100, 50}, 2, 1, 3);
    calls = Calls();
    std::vector<std::string> played;
    for (const std::string& s : calls)
        if (s.find("SetSlideAll") == std::string::npos) played.push_back(s);
    if (nMode == 3)
        EXPECT_EQ(played, (std::vector<std::string> {"0| CKwVac::Play(0,0)", "0| CKwVac::SlideClearNo(0,9901)",
                                                     "0| CKwVac::Scrub(0,0)"}));
    else
        EXPECT_EQ(played, (std::vector<std::string> {"0| CKwVac::SlideClearNo(0,9901)"}));
    EXPECT_EQ(nMode, 3) << "the line should stand after the set-up";
    Vac::OnTimerRemoved(&m_out, &pUser);
}

TEST_F(TimerVac, OutEffectSlidesFromTheTimerPicture)
{
    CKWFrameBuffer pic = Picture(64, 32, 0xFF00FF00);
    void* pUser = nullptr;
    Vac::OnTimerPrepared(&m_out, &pUser, &pic, {0, 0});
    Vac::OnTimerOutEffect(&m_out, &pUser, &pic, {100, 50}, 2, 1, 3);
    EXPECT_EQ(m_out.GetTimerImage()->GetBufferDWord()[50 * m_out.GetOutputWidth() + 100], 0xFF00FF00u);
    const std::vector<std::string> calls = Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "0| CKwVac::SlideClearNo(0,9902)"), calls.end())
        << ::testing::PrintToString(calls);
    Vac::OnTimerRemoved(&m_out, &pUser);
}

TEST_F(TimerVac, CounterClockIsTheLinesBoardClock)
{
    EXPECT_EQ(Vac::OnTimerCounterClock(&m_out), m_out.GetVac()->GetTimeClockMili(0));
    int nLevel = 0, nFlush = 0;
    CKwOutputInterfaceVac closed(nLevel, nFlush);
    EXPECT_EQ(Vac::OnTimerCounterClock(&closed), 0u);
    void* pUser = nullptr;
    CKWFrameBuffer pic = Picture(8, 8, 0xFFFFFFFF);
    Vac::OnTimerPrepared(&closed, &pUser, &pic, {0, 0});   // without a board: nothing
    EXPECT_EQ(pUser, nullptr);
}
