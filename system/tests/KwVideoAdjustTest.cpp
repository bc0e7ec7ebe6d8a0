// The adjustments of the caption on air: the standby move of a prepared
// still and its preview-only form, the roll speed change while a roll runs,
// and the video memory count.

#include "system/playout/KwVideo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "system/tests/KwVideoScriptOutput.h"
#include "system/tests/OutputInterfaceTestSupport.h"

namespace {

using V = CKwVideo;
using outputtest::CLogLines;
using namespace kwvideotest;

class CAdjustOutput : public CScriptOutput {
public:
    using CScriptOutput::CScriptOutput;
    // The comma operator records the call first and then returns 1 as the answer.
    int ChangeScrollSpeed(int n) override { return Note("ChangeScrollSpeed(" + std::to_string(n) + ")"), 1; }
};

// Column x of row 0 holds 0xFF000000 + x + 1.
CKWFrameBuffer Columns(int w, int h)
{
    // No pixel is 0 and each column has its own value, so a moved picture shows how far it went,
    // and vacated pixels can be told apart by their 0. The rows are alike, so a vertical move
    // would show only at the edges.
    CKWFrameBuffer fb(w, h, 1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) fb.GetBufferDWord()[size_t(y) * size_t(w) + size_t(x)] = 0xFF000000u + DWORD(x + 1);
    return fb;
}

class KwVideoAdjust : public CStageTest<CAdjustOutput> {
protected:
    void SetUp() override
    {
        Attach(V::deviceWindow);
    }
    // The memory query is static and outlives the fixture, so a stub left in place would reach
    // later tests.
    void TearDown() override
    {
        CStageTest::TearDown();
        V::SetVramQuery(nullptr);
    }
    // Takes a picture through load, set and effect preparation, waiting for the work to finish
    // before the status is checked. The output's record is reset last, so a test sees just the
    // calls it causes itself. The returned reference is to the engine's own slot data, not a copy.
    DATA_INFO& Ready(const char16_t* pszName, int nInType)
    {
        m_video.Load(pszName, nInType, 8, m_picture);
        EXPECT_EQ(m_video.OASet(), SUCCESS_KWVIDEO);
        EXPECT_EQ(m_video.OAEffectSet(), SUCCESS_KWVIDEO);
        EXPECT_TRUE(m_video.WaitIdle());
        EXPECT_EQ(m_video.OACheckStatus(), V::statusOAEffSet);
        m_pOut->pOA = m_video.OAImage();
        m_pOut->Reset();
        return m_video.OAData();
    }

    CKWFrameBuffer m_picture = Columns(20, 3);
};

} // namespace

TEST_F(KwVideoAdjust, StandbyMoveShiftsAPreparedStill)
{
    DATA_INFO& d = Ready(u"A.TGA", 2);
    *d.imageSub = Columns(20, 3);
    EXPECT_EQ(m_video.OAStandbyChangePos(POINT{10, 0}), SUCCESS_KWVIDEO);
    EXPECT_EQ(m_video.OACheckStatus(), V::statusOAEffSet);
    EXPECT_TRUE(m_pOut->Called("OAClear(0)")) << "the effect is prepared again";
    for (const CKWFrameBuffer* p : {d.imageOA, d.imageSub}) {
        ASSERT_EQ(p->GetWidth(), 20);
        // Looks at the third row. After a move by 10, column 10 holds what column 0 held,
        // 0xFF000001, and columns 0 to 9 are cleared.
        const DWORD* row = p->GetBufferDWord() + 20 * 2;
        for (int x = 0; x < 10; ++x) EXPECT_EQ(row[x], 0u) << x;
        for (int x = 10; x < 20; ++x) EXPECT_EQ(row[x], 0xFF000000u + DWORD(x - 10 + 1)) << x;
    }
    EXPECT_TRUE(HasLine("0|OAStandbyChangePos(POINT(x=10,y=0)) End"));

    // The preview form puts a moved copy on the next line, and only when
    // the next line is shown; the slot keeps its pictures.
    const CKWFrameBuffer before = *d.imageOA;
    // Drops the calls made by the real move, so that PutNextImage can only come from the preview
    // form.
    m_pOut->Reset();
    m_video.SetNextPreviewMode(0);
    EXPECT_EQ(m_video.OAStandbyChangePosPrv(POINT{-5, 1}), SUCCESS_KWVIDEO);
    EXPECT_FALSE(m_pOut->Called("PutNextImage(other)"));
    m_video.SetNextPreviewMode(1);
    EXPECT_EQ(m_video.OAStandbyChangePosPrv(POINT{-5, 1}), SUCCESS_KWVIDEO);
    EXPECT_TRUE(m_pOut->Called("PutNextImage(other)"));
    // 60 is the whole picture, 20 by 3.
    EXPECT_TRUE(std::equal(before.GetBufferDWord(), before.GetBufferDWord() + 60, d.imageOA->GetBufferDWord()));
}

TEST_F(KwVideoAdjust, StandbyMoveRefusalsAndOtherKinds)
{
    // A roll is not moved.
    DATA_INFO& d = Ready(u"R.SCD", 0);
    const CKWFrameBuffer before = *d.imageOA;
    // For a roll the move reports success yet does nothing: the picture is unchanged and no call
    // reaches the output.
    EXPECT_EQ(m_video.OAStandbyChangePos(POINT{10, 0}), SUCCESS_KWVIDEO);
    EXPECT_TRUE(std::equal(before.GetBufferDWord(), before.GetBufferDWord() + 60, d.imageOA->GetBufferDWord()));
    EXPECT_TRUE(m_pOut->Calls().empty());
    // A speed change needs a roll that is running; this one is just prepared. The refusal is
    // logged after the entry line, with type 1 in place of 0.
    EXPECT_EQ(m_video.OAScrollChangeSpeed(5), ERROR_KWVIDEO_BAT_OA_STATUS);
    EXPECT_TRUE(HasLine("0|OAScrollChange(5)"));
    EXPECT_TRUE(HasLine("1|OAScrollChangeSpeed(5) ERROR_KWVIDEO_BAT_OA_STATUS"));

    // Set but not prepared; an ended out play still on the output.
    m_video.OAClear();
    m_video.Load(u"A.TGA", 2, 8, m_picture);
    ASSERT_EQ(m_video.OASet(), SUCCESS_KWVIDEO);
    // OASet alone is not enough for a move, which also needs the effect prepared by OAEffectSet.
    EXPECT_EQ(m_video.OAStandbyChangePos(POINT{10, 0}), ERROR_KWVIDEO_BAT_OA_STATUS);
    EXPECT_EQ(m_video.OAStandbyChangePosPrv(POINT{10, 0}), ERROR_KWVIDEO_BAT_OA_STATUS);
    m_video.OAClear();
    Ready(u"A.TGA", 2);
    // The slot itself is ready here, so the refusal comes from the output status and carries a
    // different code.
    m_video.SetOutStatusNow(V::statusOutEnd);
    EXPECT_EQ(m_video.OAStandbyChangePos(POINT{10, 0}), ERROR_KWVIDEO_BAT_OUT_STATUS);
    m_video.SetOutStatusNow(V::statusOutClear);
}

TEST_F(KwVideoAdjust, RollSpeedChangesWhileItRolls)
{
    Ready(u"R.SCD", 0);
    m_pOut->Script("CheckScroll", {1, 1, 1});
    // The hold stops the run at a known point, so the status and the speed change are checked in
    // mid-roll without depending on timing. Release must come before WaitIdle, or the held run
    // could not finish.
    m_pOut->Hold({2});
    m_pOut->bGate = true;
    ASSERT_EQ(m_video.OAPlay(0), SUCCESS_KWVIDEO);
    ASSERT_TRUE(m_pOut->WaitHold(2));
    ASSERT_EQ(m_video.OACheckStatus(), V::statusOAAction);
    EXPECT_EQ(m_video.OAScrollChangeSpeed(-3), SUCCESS_KWVIDEO);
    EXPECT_TRUE(m_pOut->Called("ChangeScrollSpeed(-3)"));
    EXPECT_TRUE(HasLine("0|OAScrollChangeSpeed(-3) End"));
    m_pOut->Release();
    EXPECT_TRUE(m_video.WaitIdle());
}

TEST_F(KwVideoAdjust, VideoMemoryCount)
{
    // The figures agree with a query in kilobytes: 1920 x 1080 x 4 bytes is 8100 KB, and 20000 /
    // 8100 leaves room for 2 of the 10 pictures asked for.
    V::SetVramQuery([] { return 20000; });
    EXPECT_EQ(m_video.CheckVideoMemory(1920, 1080, 10), 2);
    EXPECT_TRUE(HasLine("0|CheckVideoMemory(1920,1080,10) = 2"));
    // Enough memory: the renderer answers.
    EXPECT_EQ(m_video.CheckVideoMemory(16, 16, 2), 0);
    V::SetVramQuery([] { return 0; });
    EXPECT_EQ(m_video.CheckVideoMemory(1920, 1080, 10), 0);

    // This engine was never attached to an output, and the count is then -1, distinct from 0.
    CKwVideo idle;
    EXPECT_EQ(idle.CheckVideoMemory(1920, 1080, 1), -1);
}
