// Capture of a board input through the engine: the device and value
// checks, the state each step needs and leaves, and the frozen picture
// copied out without the board.

#include "system/playout/KwVideo.h"

#include <gtest/gtest.h>

#include <string>

#include "system/tests/KwVideoScriptOutput.h"
#include "system/tests/OutputInterfaceTestSupport.h"

namespace {

using V = CKwVideo;
using outputtest::CLogLines;
using namespace kwvideotest;

// The capture members noted with their lines; a freeze fills its picture.
class CCaptureOutput : public CScriptOutput {
public:
    using CScriptOutput::CScriptOutput;
    // The comma expression notes the call first and then returns 1, which the engine turns into
    // SUCCESS_KWVIDEO in the steps below.
    int CaptureStart(int o, int i, CKWFrameBuffer*) override { return Note(Call("CaptureStart", o, i)), 1; }
    int CaptureEnd(int o, int i) override { return Note(Call("CaptureEnd", o, i)), 1; }
    int CaptureLine(int o, int i) override { return Note(Call("CaptureLine", o, i)), 1; }
    int CaptureFreeze(int o, int i, CKWFrameBuffer* p, int bField) override
    {
        p->CreateFrameBuffer(4, 2, 0);
        p->ClearCol(0xFF336699);
        // The suffix keeps bField visible: 0 is noted as "(1,5)frame" and 1 as "(1,5)field".
        return Note(Call("CaptureFreeze", o, i) + (bField ? "field" : "frame")), 1;
    }
    int CaptureUnFreeze(int o, int i) override { return Note(Call("CaptureUnFreeze", o, i)), 1; }
    int CaptureImage(int o, int i, CKWFrameBuffer*) override { return Note(Call("CaptureImage", o, i)), 1; }

private:
    // The text has no spaces, and the expectations must spell it the same way.
    static std::string Call(const char* s, int o, int i) { return std::string(s) + "(" + std::to_string(o) + "," + std::to_string(i) + ")"; }
};

class KwVideoCapture : public CStageTest<CCaptureOutput> {};

} // namespace

TEST_F(KwVideoCapture, OnlyABoardCaptures)
{
    Attach(V::deviceWindow);
    // Both lines are valid here, so the refusal comes from the device alone.
    EXPECT_EQ(m_video.CaptureStart(V::lineOA, V::line1), ERROR_KWVIDEO_INVALID_DEVICE);
    // The refused start left no capture behind, so there is nothing to end.
    EXPECT_EQ(m_video.CaptureEnd(), ERROR_KWVIDEO_BAT_CAPTURE_STATUS);
    EXPECT_FALSE(m_pOut->Called("CaptureStart(1,1)"));
}

TEST_F(KwVideoCapture, StepsNeedTheirStates)
{
    Attach(V::deviceBoard);
    EXPECT_EQ(m_video.CaptureStart(V::lineOA, V::lineInNon), ERROR_KWVIDEO_INVALID_VALUE);
    EXPECT_EQ(m_video.CaptureStart(static_cast<V::OutputLine>(3), V::line1), ERROR_KWVIDEO_INVALID_VALUE);
    EXPECT_EQ(m_video.CaptureFreeze(0), ERROR_KWVIDEO_BAT_CAPTURE_STATUS);
    // An ended out play does not keep a capture from starting.
    m_video.SetOutStatusNow(V::statusOutEnd);
    EXPECT_EQ(m_video.CaptureStart(V::lineOA, V::line2), SUCCESS_KWVIDEO);
    m_video.SetOutStatusNow(V::statusOutClear);
    EXPECT_TRUE(m_pOut->Called("CaptureStart(1,2)"));
    // A running capture refuses a second start even with the same lines.
    EXPECT_EQ(m_video.CaptureStart(V::lineOA, V::line2), ERROR_KWVIDEO_BAT_CAPTURE_STATUS);
    EXPECT_EQ(m_video.OAEffectSet(), ERROR_KWVIDEO_BAT_CAPTURE_STATUS) << "the stages wait for the capture";
    // A running capture is not enough here: the picture must be frozen first.
    EXPECT_EQ(m_video.CaptureUnFreeze(), ERROR_KWVIDEO_BAT_CAPTURE_STATUS);

    // The input line is passed on unchecked.
    EXPECT_EQ(m_video.CaptureLine(static_cast<V::InputLine>(5)), SUCCESS_KWVIDEO);
    EXPECT_TRUE(m_pOut->Called("CaptureLine(1,5)"));
    CKWFrameBuffer live;
    EXPECT_EQ(m_video.CaptureImage(&live), SUCCESS_KWVIDEO);
    EXPECT_TRUE(m_pOut->Called("CaptureImage(1,5)"));

    // A frozen frame is copied out without the board.
    EXPECT_EQ(m_video.CaptureFreeze(0), SUCCESS_KWVIDEO);
    EXPECT_TRUE(m_pOut->Called("CaptureFreeze(1,5)frame"));
    // Frozen, the engine refuses another freeze, even of the other kind, and a change of line.
    EXPECT_EQ(m_video.CaptureFreeze(1), ERROR_KWVIDEO_BAT_CAPTURE_STATUS);
    EXPECT_EQ(m_video.CaptureLine(V::line1), ERROR_KWVIDEO_BAT_CAPTURE_STATUS);
    // The live CaptureImage(1,5) is already noted. Without the reset the check that the board is
    // left alone would fail.
    m_pOut->Reset();
    CKWFrameBuffer frozen;
    EXPECT_EQ(m_video.CaptureImage(&frozen), SUCCESS_KWVIDEO);
    EXPECT_FALSE(m_pOut->Called("CaptureImage(1,5)"));
    ASSERT_EQ(frozen.GetWidth(), 4);
    // Index 7 is the last pixel of the 4 by 2 picture, so the copy is complete.
    EXPECT_EQ(frozen.GetBufferDWord()[7], 0xFF336699u);
    EXPECT_EQ(m_video.CaptureImage(nullptr), ERROR_KWVIDEO_INVALID_VALUE);

    // This leads back to the running capture, from which a freeze works again.
    EXPECT_EQ(m_video.CaptureUnFreeze(), SUCCESS_KWVIDEO);
    EXPECT_EQ(m_video.CaptureFreeze(1), SUCCESS_KWVIDEO);
    EXPECT_TRUE(m_pOut->Called("CaptureFreeze(1,5)field"));
    // The end is accepted straight from the frozen state, with no unfreeze before it.
    EXPECT_EQ(m_video.CaptureEnd(), SUCCESS_KWVIDEO);
    EXPECT_TRUE(m_pOut->Called("CaptureEnd(1,5)"));
    EXPECT_EQ(m_video.CaptureEnd(), ERROR_KWVIDEO_BAT_CAPTURE_STATUS);
    EXPECT_EQ(m_video.OAEffectSet(), ERROR_KWVIDEO_BAT_OA_STATUS) << "no capture: the stage's own check";
}
