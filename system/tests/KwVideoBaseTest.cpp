/*
 * Checks the log gate of the video base class, the texts for its status and result codes, and the
 * unpacking of a packed option value. The log tests create a line collector before the video and
 * then compare what arrived, with the level set through SetLog deciding which lines pass. The text
 * and option tests call static functions on literal values and need no video object.
 */
#include "system/playout/KwVideoBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "system/playout/KwVideo.h"
#include "system/tests/FakeKwVideo.h"
#include "system/tests/OutputInterfaceTestSupport.h"

namespace {

// The engine's operations as far as these tests need: none.
using CTestVideo = CFakeKwVideo;

TEST(KwVideoBase, SetLogAcceptsOnlyLevelsZeroToThree)
{
    outputtest::CLogLines lines;
    CTestVideo video;
    EXPECT_EQ(video.SetLog(3, 1), 1);
    EXPECT_EQ(video.SetLogLevel(4), 0);
    // A bad level refuses the call as a whole: level 3 stays, and so does the flush flag of 1,
    // although 0 was passed with it.
    EXPECT_EQ(video.SetLog(-1, 0), 0);
    EXPECT_EQ(video.GetLogLevel(), 3);
    // The refused SetLog left the flush flag too.
    video.AddGlobalLog(0, u"x");
    ASSERT_EQ(lines.Lines().size(), 1u);
    EXPECT_EQ(lines.Lines()[0].flush, 1);
    EXPECT_EQ(video.SetLogLevel(0), 1);
    EXPECT_EQ(video.GetLogLevel(), 0);
}

TEST(KwVideoBase, GatedLinesAndReturnedCodes)
{
    outputtest::CLogLines lines;
    CTestVideo video;
    video.SetLog(1, 0);
    video.AddGlobalLogL2(2, u"hidden");
    video.AddGlobalLogL3Format(2, u"hidden %d", 1);
    // The first argument is the level the line needs and the second is its type. The code is
    // returned even when the line is held back, so a caller can return it directly at any log
    // level.
    EXPECT_EQ(video.ReturnAddLog(2, 1, ERROR_KWVIDEO_BAT_OA_STATUS, u"OAPlay(1)"), ERROR_KWVIDEO_BAT_OA_STATUS);
    EXPECT_TRUE(lines.Lines().empty());

    video.SetLog(2, 0);
    video.AddGlobalLogL2Format(0, u"NextLoad(%d)", 7);
    // A code without a name is logged as ERROR_OTHER, but the returned value keeps the number.
    EXPECT_EQ(video.ReturnAddLogFormat(2, 1, 0x100004, u"OATake(%s)", u"takeOK"), 0x100004);
    video.ReturnAddLog(2, 0, SUCCESS_KWVIDEO, u"OASet()");
    CKwVideoBase::AddGlobalLogConst(2, u"Connect()", ERROR_KWVIDEO_NO_SUPPORT, 0);
    int nThreadLevel = 1;
    // The static forms are given the level by the caller, not by a video object: with 1, the L1
    // line passes and the L2 line is dropped.
    CKwVideoBase::AddGlobalLogL1Format(nThreadLevel, 0, 0, u"thread %d", 1);
    CKwVideoBase::AddGlobalLogL2(nThreadLevel, 0, u"hidden", 0);
    EXPECT_EQ(lines.Of("CKwVideo"), (std::vector<std::string>{
                                         "0|NextLoad(7)",
                                         "1|OATake(takeOK) ERROR_OTHER",
                                         "0|OASet() SUCCESS_KWVIDEO",
                                         "2|Connect() ERROR_KWVIDEO_NO_SUPPORT",
                                         "0|thread 1",
                                     }));
}

TEST(KwVideoBase, EnumerationTexts)
{
    // Unnamed OA status values such as 4 and 10 give statusOther, while the other enumerations
    // fall back to "other". Result texts begin with a space because they are appended straight to
    // the logged call.
    const struct { const char16_t* got; const char16_t* want; } cases[] = {
        {CKwVideoBase::GetTextOAStatus(4), u"statusOther"},
        {CKwVideoBase::GetTextOAStatus(10), u"statusOther"},
        {CKwVideoBase::GetTextOAStatus(18), u"statusOACancel"},
        {CKwVideoBase::GetTextOAStatus(16), u"statusOAWait"},
        {CKwVideoBase::GetTextOutStatus(6), u"statusOutCancel"},
        {CKwVideoBase::GetTextOutStatus(7), u"other"},
        {CKwVideoBase::GetTextNextStatus(4), u"statusLoadError"},
        {CKwVideoBase::GetTextCaptureStatus(3), u"statusCapFrameFreeze"},
        {CKwVideoBase::GetTextOutputLine(2), u"lineNext"},
        {CKwVideoBase::GetTextInputLine(4), u"line4"},
        {CKwVideoBase::GetTextInputLine(5), u"other"},
        {CKwVideoBase::GetTextTakeMode(3), u"takePause"},
        {CKwVideoBase::GetResultText(0x100004), u" ERROR_OTHER"},
        {CKwVideoBase::GetResultText(ERROR_KWVIDEO_INVALID_MULTI), u" ERROR_KWVIDEO_INVALID_MULTI"},
        {CKwVideoBase::GetResultText(19), u" ERROR_KWVIDEO_NOT_MATROX_AVI"},
        {CKwVideoBase::GetResultText(20), u" ERROR_OTHER"},
    };
    // Wrapped as strings because comparing the bare pointers would compare addresses.
    for (const auto& c : cases) EXPECT_EQ(std::u16string(c.got), std::u16string(c.want));
}

TEST(KwVideo, SplietMultiOptionFields)
{
    const struct { DWORD dw; int mode, line, layer, lines, layers; } cases[] = {
        {0x12340, 0, 1, 1, 1, 1},      // mode 0: the rest is not read
        {0x40211, 1, 2, 3, 0, 4},      // lines field 0 is refused as 0
        {0x44331, 1, 4, 4, 4, 4},
        {0x54441, 1, 0, 0, 4, 0},      // index 4 and count 5 are out of range
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dw);
        // None of the expected values is -1, so an output left unwritten would show.
        int m = -1, a = -1, b = -1, l = -1, y = -1;
        CKwVideo::SplietMultiOption(c.dw, m, a, b, l, y);
        EXPECT_EQ(m, c.mode);
        EXPECT_EQ(a, c.line);
        EXPECT_EQ(b, c.layer);
        EXPECT_EQ(l, c.lines);
        EXPECT_EQ(y, c.layers);
    }
}

} // namespace
