// The engine's commands beside the stages: the output-file settings and
// passes, the background on a window and on the file device, the render
// mode, the picture reads and direct puts with their stage guards, the
// switches and the numbered debug commands.

#include "system/playout/KwVideo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/MessageTarget.h"
#include "system/output/NextPictureMessage.h"
#include "system/tests/KwVideoScriptOutput.h"
#include "system/tests/OutputInterfaceTestSupport.h"

namespace {

using V = CKwVideo;
using outputtest::CLogLines;
using namespace kwvideotest;

class KwVideoCommand : public CStageTest<CScriptOutput> {
protected:
    // An on-air play held in its first frame until Release.
    void HoldPlay()
    {
        CKWFrameBuffer picture(8, 4, 0);
        m_video.Load(u"A.TGA", 1, 8, picture);
        // The stages go in this order, set, effect, play, and the wait lets the preparation finish
        // before the play is asked for.
        ASSERT_EQ(m_video.OASet(), SUCCESS_KWVIDEO);
        ASSERT_EQ(m_video.OAEffectSet(), SUCCESS_KWVIDEO);
        ASSERT_TRUE(m_video.WaitIdle());
        // Hold and gate must be in place before OAPlay, or the play could run past its first frame
        // unheld.
        m_pOut->Hold({1});
        m_pOut->bGate = true;
        ASSERT_EQ(m_video.OAPlay(0), SUCCESS_KWVIDEO);
        // After this the play is surely running, so the guards under test do not depend on timing.
        // The caller has to call Release before it waits for idle.
        ASSERT_TRUE(m_pOut->WaitHold(1));
    }

};

} // namespace

TEST_F(KwVideoCommand, OutputFileSettingsAndPasses)
{
    Attach(V::deviceFile);
    m_video.SetOutputFile(u"/nonexistent-kw/x.xyz", 0x100, 7, 1, 2, 3, 4, 720, 480);
    // The option text comes from the engine's own function, so the test checks that it is passed
    // on and not how it is worded.
    const std::string strOption = kw::Utf16ToUtf8(V::GetTextOutputFileOption(0x100).GetString());
    EXPECT_TRUE(HasLine("0|SetOutputFile(/nonexistent-kw/x.xyz," + strOption + ",7,1,2,3,4,720,480)"));

    // The limits are inclusive: 99 hours and 59 for the rest. Every refused row breaks one part
    // alone.
    const struct { int64_t h, m, s, f, want; } codes[] = {
        {99, 59, 59, 59, SUCCESS_KWVIDEO}, {100, 0, 0, 0, ERROR_KWVIDEO_INVALID_VALUE},
        {0, 0, 0, 60, ERROR_KWVIDEO_INVALID_VALUE}, {0, 60, 0, 0, ERROR_KWVIDEO_INVALID_VALUE},
        {-1, 0, 0, 0, ERROR_KWVIDEO_INVALID_VALUE},
    };
    for (const auto& c : codes)
        EXPECT_EQ(m_video.SetOutputFileTimeCode(c.h, c.m, c.s, c.f), c.want) << c.h << ":" << c.m << ":" << c.f;
    // Refused commands are logged with "1|", accepted ones with "0|".
    EXPECT_TRUE(HasLine("1|SetOutputFileTimeCode(100,0,0,0) ERROR_KWVIDEO_INVALID_VALUE"));

    // The counting pass measures; the writing pass takes it as its target.
    // No writer takes the extension: both passes are refused at their
    // start, the counting pass before it counts anything.
    EXPECT_EQ(m_video.StartOutputFile(FALSE), ERROR_KWVIDEO_FILE_SAVE_FAIL);
    EXPECT_TRUE(HasLine("1|StartOutputFile(FALSE) ERROR_KWVIDEO_FILE_SAVE_FAIL"));
    EXPECT_EQ(m_video.FileTarget(), 0);
    // The refused pass counted nothing, so the count is set by hand.
    m_video.SetOutputFileCounter(270);
    m_video.AppendOutputFileStillWait(30);
    // The still wait adds to the counter, 270 + 30, and to the hold below, which already stood at
    // 2.
    EXPECT_EQ(m_video.GetOutputFileCounter(), 300);
    EXPECT_EQ(m_video.FileHold(), 2 + 30);
    EXPECT_EQ(m_video.StartOutputFile(TRUE), ERROR_KWVIDEO_FILE_SAVE_FAIL);
    // Even the refused start has taken the counter as the target and set the counter back to 0.
    // The next counting pass clears the target again.
    EXPECT_EQ(m_video.FileTarget(), 300);
    EXPECT_EQ(m_video.GetOutputFileCounter(), 0);
    EXPECT_TRUE(HasLine("1|StartOutputFile(TRUE) ERROR_KWVIDEO_FILE_SAVE_FAIL"));
    EXPECT_EQ(m_video.StartOutputFile(FALSE), ERROR_KWVIDEO_FILE_SAVE_FAIL);
    EXPECT_EQ(m_video.FileTarget(), 0);
    // Ending succeeds although no pass got going.
    EXPECT_EQ(m_video.EndOutputFile(), SUCCESS_KWVIDEO);
}

TEST_F(KwVideoCommand, BackgroundByDevice)
{
    // Before a connect the setting is only stored.
    {
        // A separate engine that is not attached, because the fixture's own is attached further
        // down.
        CKwVideo idle;
        uint32_t dwColor = 0xFF00FF00;
        EXPECT_EQ(idle.SetBackground(V::modeColor, &dwColor), SUCCESS_KWVIDEO);
        // Without a device the mode is kept as given; the window below turns the same setting into
        // modeImage.
        EXPECT_EQ(idle.GetBackground(), V::modeColor);
    }
    // A window takes a colour as a picture, whatever the stages do.
    Attach(V::deviceWindow);
    // The held play would make the file device refuse this call, as the next test shows; a window
    // accepts it.
    HoldPlay();
    uint32_t dwColor = 0xFF204060;
    EXPECT_EQ(m_video.SetBackground(V::modeColor, &dwColor), SUCCESS_KWVIDEO);
    EXPECT_EQ(m_video.GetBackground(), V::modeImage);
    const CKWFrameBuffer& bg = m_video.Background();
    ASSERT_EQ(bg.GetWidth(), 100);
    ASSERT_EQ(bg.GetHeight(), 100);
    EXPECT_EQ(bg.GetBufferDWord()[0], dwColor);
    // The first and the last pixel together show that the whole picture was filled.
    EXPECT_EQ(bg.GetBufferDWord()[100 * 100 - 1], dwColor);
    // Without the release the play would stay in its frame and the wait could not succeed.
    m_pOut->Release();
    EXPECT_TRUE(m_video.WaitIdle());
}

TEST_F(KwVideoCommand, StageGuardsOfTheFileDevice)
{
    Attach(V::deviceFile);
    HoldPlay();
    uint32_t dwColor = 0xFF204060;
    CKWFrameBuffer picture;
    EXPECT_EQ(m_video.SetBackground(V::modeColor, &dwColor), ERROR_KWVIDEO_BAT_OA_STATUS);
    // The refused call has not changed the mode.
    EXPECT_EQ(m_video.GetBackground(), V::modeLinear);
    EXPECT_EQ(m_video.Set3DRenderMode(V::modeRenderSkip), ERROR_KWVIDEO_BAT_OA_STATUS);
    EXPECT_EQ(m_video.GetOutputImage(0, &picture), ERROR_KWVIDEO_BAT_OA_STATUS);
    m_pOut->Release();
    ASSERT_TRUE(m_video.WaitIdle());
    // The stage is back in its wait state, so the same calls are now judged by their values.
    EXPECT_EQ(m_video.OACheckStatus(), V::statusOAWait);

    EXPECT_EQ(m_video.Set3DRenderMode(static_cast<V::TDRenderMode>(3)), ERROR_KWVIDEO_INVALID_VALUE);
    EXPECT_EQ(m_video.Set3DRenderMode(V::modeRenderSkip), SUCCESS_KWVIDEO);
    EXPECT_EQ(m_video.Get3DRenderMode(), V::modeRenderSkip);
    EXPECT_EQ(m_video.SetBackground(V::modeColor, &dwColor), SUCCESS_KWVIDEO);
    EXPECT_EQ(m_video.GetBackground(), V::modeColor);

    // An ended out play still holds the output.
    m_video.SetOutStatusNow(V::statusOutEnd);
    EXPECT_EQ(m_video.GetOutputImage(0, &picture), ERROR_KWVIDEO_BAT_OUT_STATUS);
    EXPECT_EQ(m_video.DirectDraw(1, &picture), ERROR_KWVIDEO_BAT_OUT_STATUS);
    EXPECT_TRUE(HasLine("1|GetOutputImage( 0, pfb ) ERROR_KWVIDEO_BAT_OUT_STATUS"));
    // The two stages are blocked one at a time, so each error code can be traced to its own guard.
    m_video.SetOutStatusNow(V::statusOutClear);
    m_video.SetCaptureStatusNow(V::statusCapPlay);
    EXPECT_EQ(m_video.GetOutputImage(0, &picture), ERROR_KWVIDEO_BAT_CAPTURE_STATUS);
    m_video.SetCaptureStatusNow(V::statusCapNon);

    // pOA tells the script which picture to note as "oa" when it is put.
    m_pOut->pOA = &picture;
    EXPECT_EQ(m_video.DirectDraw(1, &picture), SUCCESS_KWVIDEO);
    EXPECT_TRUE(m_pOut->Called("InstantPut(1,oa)"));
    // With all stages free, the null picture is what gets refused.
    EXPECT_EQ(m_video.GetOutputImage(0, nullptr), ERROR_KWVIDEO_INVALID_VALUE);
    EXPECT_EQ(m_video.GetOutputImage(0, &picture), SUCCESS_KWVIDEO);
    EXPECT_TRUE(HasLine("0|GetOutputImage( 0, pfb ) End"));
}

TEST_F(KwVideoCommand, SwitchesAndDebugCommands)
{
    Attach(V::deviceFile);
    CKwOutputInterface* pIf = m_video.GetOutputInterface();
    EXPECT_EQ(m_video.SetEnableNextImageLoaded(2), SUCCESS_KWVIDEO);
    EXPECT_TRUE(HasLine("0|SetEnableNextImageLoaded(TRUE)"));
    // The interface sees 0 although the log says TRUE: the value 2 switches on something in the
    // engine alone. The value 3 reaches the interface as 1.
    EXPECT_EQ(pIf->GetEnableNextImageLoaded(), 0);
    EXPECT_EQ(m_video.SetEnableNextImageLoaded(3), SUCCESS_KWVIDEO);
    EXPECT_EQ(pIf->GetEnableNextImageLoaded(), 1);
    // The engine keeps the full number and not just on or off.
    EXPECT_EQ(m_video.GetEnablenextImageLoaded(), 3);
    EXPECT_EQ(m_video.SetEnableMovieAudio(1, 0), SUCCESS_KWVIDEO);
    EXPECT_EQ(m_video.GetEnableMovieAudio(), 1);
    EXPECT_EQ(pIf->GetEnableMovieAudio(), 1);

    int32_t n = 75;
    // Arguments of a debug command go by pointer; the code decides how they are read, as a number
    // here and as text for 9802.
    EXPECT_EQ(m_video.CommandDebug(9800, &n, nullptr, nullptr), SUCCESS_KWVIDEO);
    EXPECT_EQ(m_video.FileExtended(0), 75);
    EXPECT_TRUE(HasLine("0|SetQuality(75)"));
    EXPECT_EQ(m_video.CommandDebug(9802, const_cast<char16_t*>(u"/a/b.wav"), nullptr, nullptr), SUCCESS_KWVIDEO);
    EXPECT_TRUE(HasLine("0|SetAudio(1, /a/b.wav)"));
    n = 9;
    EXPECT_EQ(m_video.CommandDebug(9995, &n, nullptr, nullptr), SUCCESS_KWVIDEO);
    EXPECT_EQ(pIf->GetDebugValue(), 9);
    n = 5;
    EXPECT_EQ(m_video.CommandDebug(9996, &n, nullptr, nullptr), SUCCESS_KWVIDEO);
    // Any type of on or off is wanted here, so the 5 is stored as 1 in the engine and in the
    // interface.
    EXPECT_EQ(m_video.GetNextLoadLoopCnt(), 1);
    EXPECT_EQ(pIf->GetNextLoadLoop(), 1);
    EXPECT_TRUE(HasLine("0|SetAutoCtrl( TRUE )"));
    // A code without a meaning goes to the output thread and back.
    EXPECT_EQ(m_video.CommandDebug(1234, &n, nullptr, nullptr), SUCCESS_KWVIDEO);
    EXPECT_EQ(m_video.CommandDebug(9800, nullptr, nullptr, nullptr), SUCCESS_KWVIDEO) << "no argument: nothing";
}

// The next preview is a hand-over: the window's view gets its own copy
// of the next picture, however often it is drawn.
TEST_F(KwVideoCommand, NextPreviewHandsTheNextPictureToTheWindow)
{
    int nPictures = 0, nWidth = 0;
    // The window procedure runs inside pump and writes to the local counters by reference, so the
    // window must be destroyed before they go.
    HWND hWnd = KwCreateMessageTarget(u"KwTestNextPv", u"", [&](HWND, UINT nMsg, WPARAM wParam, LPARAM) {
        if (nMsg == KwNextPictureMessage()) {
            const auto* p = reinterpret_cast<const CKWFrameBuffer*>(wParam);
            ++nPictures;
            nWidth = int(p->GetWidth());
            // The message carries the ownership: the receiver gets a plain pointer in wParam and
            // has to delete it.
            delete p;
        }
        return LRESULT(0);
    });
    const auto pump = [&] {
        // Handles just this window's messages until none is left. The last argument removes each
        // one from the queue; otherwise the loop would see the same message again.
        MSG msg;
        while (PeekMessage(&msg, hWnd, 0, 0, 1)) DispatchMessage(&msg);
    };
    m_video.DrawNextPv(hWnd);
    pump();
    EXPECT_EQ(nPictures, 0) << "no interface: nothing";
    Attach(V::deviceFile);
    // This pointer stays the interface's property and must not be deleted here.
    CKWFrameBuffer* pNext = m_video.GetOutputInterface()->GetNextImage();
    ASSERT_TRUE(pNext && pNext->GetBufferDWord());
    m_video.DrawNextPv(hWnd);
    m_video.DrawNextPv(hWnd);
    pump();
    // Two draws give two messages, each with its own copy, so both can be deleted without harm to
    // the original.
    EXPECT_EQ(nPictures, 2);
    EXPECT_EQ(nWidth, int(pNext->GetWidth()));
    EXPECT_TRUE(pNext->GetBufferDWord()) << "the interface keeps its own";
    DestroyWindow(hWnd);
}

TEST_F(KwVideoCommand, FileCommandsOnAWindowDoNothing)
{
    Attach(V::deviceWindow);
    int32_t n = 75;
    // The result is SUCCESS_KWVIDEO although nothing is set, so just the value and the log can
    // show that the command was ignored.
    EXPECT_EQ(m_video.CommandDebug(9800, &n, nullptr, nullptr), SUCCESS_KWVIDEO);
    EXPECT_EQ(m_video.CommandDebug(9801, const_cast<char16_t*>(u"/a/b.wav"), nullptr, nullptr), SUCCESS_KWVIDEO);
    EXPECT_EQ(m_video.FileExtended(0), 0);
    EXPECT_FALSE(HasLine("0|SetQuality(75)"));
    EXPECT_FALSE(HasLine("0|SetAudio(0, /a/b.wav)"));
}
