// The input capture dialog over a scripted output video object, and the
// main frame's two roads into the output engine: the still capture
// (35906) placing what was grabbed, and the preview dialogs by the
// preview monitor mode.

#include "editor/export/CaptureDialog.h"

#include <gtest/gtest.h>

#include <QFileDialog>

#include <filesystem>
#include <fstream>

#include "editor/controls/CptDrawFileDialog.h"
#include "editor/export/PreviewDialog.h"
#include "editor/tests/FakeVideoPort.h"
#include "editor/tests/FrameTestSupport.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/MessageBox.h"

namespace {

using Calls = std::vector<std::string>;

// Stands in for the message box: it keeps the text and answers OK at once, so a failing save does
// not wait for a user.
class CRecordingBoxes : public IKwMessageBoxHost {
public:
    int Show(const CString& strText, const CString&, UINT) override
    {
        m_texts.push_back(strText.str());
        return IDOK;
    }
    std::vector<std::u16string> m_texts;
};

// 09:05 on 2 March 2024.
class CCaptureClock : public IKwClock {
public:
    // The fixed time makes the name of an embedded grab predictable. The other methods return
    // constants, and Sleep returns at once.
    void GetLocalTime(SYSTEMTIME* p) override
    {
        *p = SYSTEMTIME{};
        p->wYear = 2024, p->wMonth = 3, p->wDay = 2, p->wHour = 9, p->wMinute = 5, p->wSecond = 3;
    }
    DWORD GetTickCount() override { return 0; }
    int64_t QueryPerformanceCounter() override { return 0; }
    int64_t QueryPerformanceFrequency() override { return 1; }
    void Sleep(DWORD) override {}
};

// Runs the capture dialog and the main frame against a fake video port. Tests either build the
// dialog directly through Make, or go through the frame with a hook taking the place of the modal
// loop.
class Capture : public CFrameTest<> {
protected:
    void SetUp() override
    {
        CFrameTest::SetUp();
        KwSetMessageBoxHost(&m_boxes);
        // The remembered choices are shared by all dialogs of the process, so they go back to
        // their defaults before each test.
        CCaptureDialog::Remembered() = CCaptureDialog::CRemembered();
    }
    void TearDown() override
    {
        // These hooks and hosts are global, and the lambdas in them refer to the fixture or to a
        // test's locals, so they are cleared before the base class tears the rest down.
        KwSetFileDialogShownHook(nullptr);
        CCaptureDialog::SetDoModalHook(nullptr);
        CPreviewDialog::SetDoModalHook(nullptr);
        CPreviewTakeDialog::SetDoModalHook(nullptr);
        KwSetClock(nullptr);
        KwSetMessageBoxHost(nullptr);
        CFrameTest::TearDown();
    }
    // The file dialog answers with the path, counting its showings.
    void AnswerFileDialog(const std::string& strPath)
    {
        // The path is captured by value because the hook runs long after this call has returned. A
        // second call replaces the hook, as the blocked folder test does.
        KwSetFileDialogShownHook([this, strPath](CCptDrawFileDialog& dlg) {
            ++m_nFileDialogs;
            dlg.GetFileDialog().selectFile(QString::fromStdString(strPath));
            // QFileDialog declares accept() as protected while QDialog has it public, so the call
            // goes through the base class.
            static_cast<QDialog&>(dlg.GetFileDialog()).accept();
        });
    }
    void Make(CCaptureDialog& dlg)
    {
        // The port is set before the controls are created. The one millisecond retry wait keeps
        // the failing save short. A failed ASSERT here leaves Make only, not the calling test.
        dlg.m_pVideo = &m_video;
        dlg.m_dwSaveRetryMs = 1;
        ASSERT_TRUE(dlg.CreateDlg(nullptr));
    }
    static bool Checked(const CCaptureDialog& dlg, UINT nID)
    {
        return static_cast<CButton*>(dlg.Item(nID))->GetCheck() == BST_CHECKED;
    }
    // Picks the messages logged by the source "Command", in their order, so back() is the latest
    // command.
    std::vector<std::u16string> Commands() const
    {
        std::vector<std::u16string> out;
        for (const auto& l : m_log)
            if (l.source == u"Command") out.push_back(l.message);
        return out;
    }

    CRecordingBoxes m_boxes;
    // The fake holds a window: the application comes first.
    bool m_bKitApp = (EnsureKitApplication(), true);
    // Declared after m_bKitApp on purpose: members are initialised in declaration order, so the
    // application exists before the fake creates its window.
    CFakeVideoPort m_video;
    int m_nFileDialogs = 0;
};

// The first dialog is destroyed at the end of the inner block, so the second can know the choices
// only from the remembered state. Closing with Cancel stores them too.
TEST_F(Capture, TheChoicesAreKeptFromOneOpeningToTheNext)
{
    {
        CCaptureDialog dlg;
        Make(dlg);
        EXPECT_TRUE(Checked(dlg, IDC_CAPTURE_FILL));
        EXPECT_TRUE(Checked(dlg, IDC_CAPTURE_FRAME));
        EXPECT_FALSE(Checked(dlg, IDC_CAPTURE_SAVE));
        dlg.OnCommand(IDC_CAPTURE_FILLKEY);
        dlg.OnCommand(IDC_CAPTURE_FIELD);
        static_cast<CButton*>(dlg.Item(IDC_CAPTURE_SAVE))->SetCheck(BST_CHECKED);
        // The fill and fill-with-key choices exclude each other: choosing one must clear the
        // other.
        EXPECT_FALSE(Checked(dlg, IDC_CAPTURE_FILL));
        dlg.OnCommand(IDCANCEL);
    }
    CCaptureDialog dlg;
    Make(dlg);
    EXPECT_TRUE(Checked(dlg, IDC_CAPTURE_FILLKEY));
    EXPECT_TRUE(Checked(dlg, IDC_CAPTURE_FIELD));
    EXPECT_TRUE(Checked(dlg, IDC_CAPTURE_SAVE));
}

// The fill choice becomes the CaptureLine value, 1 for fill and 3 for fill with key, and the frame
// or field choice becomes CaptureFreeze 0 or 1. Both are sent ahead of the image request.
TEST_F(Capture, AGrabAsksTheEngineForTheLineAndTheFreezeAndHoldsAFullHdPicture)
{
    AnswerFileDialog(m_strRoot + "/unused.tga");
    const struct {
        UINT nFill, nFrame;
        Calls calls;
    } cases[] = {
        {IDC_CAPTURE_FILL, IDC_CAPTURE_FRAME, {"CaptureLine 1", "CaptureFreeze 0", "CaptureImage"}},
        {IDC_CAPTURE_FILLKEY, IDC_CAPTURE_FIELD, {"CaptureLine 3", "CaptureFreeze 1", "CaptureImage"}},
    };
    for (const auto& c : cases) {
        CCaptureDialog dlg;
        Make(dlg);
        // A stale path is planted so that the empty check below proves that an unsaved grab clears
        // it.
        dlg.m_strLastPath = u"/old.tga";
        dlg.OnCommand(c.nFill);
        dlg.OnCommand(c.nFrame);
        // Drops whatever calls creating the dialog made, so the list holds those of the grab
        // alone.
        m_video.Clear();
        dlg.OnCapture();
        EXPECT_EQ(m_video.m_calls, c.calls);
        // Unsaved: no file dialog, and the frame will embed the picture.
        EXPECT_EQ(m_nFileDialogs, 0);
        EXPECT_TRUE(dlg.m_strLastPath.IsEmpty());
        EXPECT_EQ(m_video.m_nCaptureWidth, 1920);
        EXPECT_EQ(m_video.m_nCaptureHeight, 1080);
        // Read IsBuffer with care: in these tests false goes with a picture being held and true
        // with none.
        EXPECT_FALSE(dlg.m_fbImage.IsBuffer());
    }

    // An engine that refuses the grab leaves no picture to place.
    CCaptureDialog dlg;
    Make(dlg);
    // The fake now answers the grab with 16, which the dialog must take as a refusal.
    m_video.m_nCaptureAnswer = 16;
    dlg.OnCapture();
    EXPECT_TRUE(dlg.m_fbImage.IsBuffer());
}

TEST_F(Capture, ASavedGrabIsATargaFileAndAFolderThatRefusesLeavesNoPicture)
{
    const std::string strFolder = m_strRoot + "/grabs";
    std::filesystem::create_directories(strFolder);
    AnswerFileDialog(strFolder + "/one.tga");
    CCaptureDialog dlg;
    Make(dlg);
    static_cast<CButton*>(dlg.Item(IDC_CAPTURE_SAVE))->SetCheck(BST_CHECKED);
    dlg.OnCapture();
    EXPECT_EQ(m_nFileDialogs, 1);
    EXPECT_EQ(dlg.m_strLastPath, CString(kw::Utf8ToUtf16(strFolder + "/one.tga")));
    EXPECT_TRUE(std::filesystem::exists(strFolder + "/one.tga"));
    // The remembered folder keeps its trailing slash and drops the file name.
    EXPECT_EQ(CCaptureDialog::Remembered().strFolder, CString(kw::Utf8ToUtf16(strFolder + "/")));
    EXPECT_FALSE(dlg.m_fbImage.IsBuffer());
    EXPECT_TRUE(m_boxes.m_texts.empty());

    // A folder that cannot be written (a file stands in its place): three
    // tries, the message, no picture.
    std::ofstream(m_strRoot + "/blocker") << "x";
    AnswerFileDialog(m_strRoot + "/blocker/two.tga");
    // The same dialog still holds the first picture, so this also checks that a failed save drops
    // it. The chosen path stays in m_strLastPath all the same.
    dlg.OnCapture();
    EXPECT_EQ(dlg.m_strLastPath, CString(kw::Utf8ToUtf16(m_strRoot + "/blocker/two.tga")));
    EXPECT_EQ(m_boxes.m_texts, std::vector<std::u16string>{u"画像の保存に失敗しました。"});
    EXPECT_TRUE(dlg.m_fbImage.IsBuffer());
}

TEST_F(Capture, TheStillCaptureCommandPlacesTheGrabEmbeddedOrLinked)
{
    StartWith(u"CaptureFrameMode=0\r\nCaptureDefaultMode=1\r\n");
    NewFrame();
    CCptDrawDoc& doc = OpenCaption();
    // Static because TearDown takes the clock out only after the test body has ended; a local
    // would be gone by then.
    static CCaptureClock clock;
    KwSetClock(&clock);
    const std::string strSaved = m_strRoot + "/grab.tga";
    bool bSaved = false;
    int nOpenings = 0;
    // Replaces the modal loop, so it must create the controls itself. It returns IDCANCEL, yet the
    // frame places the picture: placing depends on what the dialog holds, not on how it was
    // closed. bSaved is captured by reference, so the test switches between embedded and linked by
    // changing it.
    CCaptureDialog::SetDoModalHook([&](CCaptureDialog& dlg) {
        EXPECT_TRUE(dlg.CreateDlg(nullptr));
        // The first use took the capture settings: a field, saved.
        if (++nOpenings == 1) {
            EXPECT_TRUE(static_cast<CButton*>(dlg.Item(IDC_CAPTURE_FIELD))->GetCheck() == BST_CHECKED);
            EXPECT_TRUE(static_cast<CButton*>(dlg.Item(IDC_CAPTURE_SAVE))->GetCheck() == BST_CHECKED);
        }
        static_cast<CButton*>(dlg.Item(IDC_CAPTURE_SAVE))->SetCheck(bSaved ? BST_CHECKED : BST_UNCHECKED);
        dlg.OnCapture();
        return IDCANCEL;
    });
    AnswerFileDialog(strSaved);

    // Only with board output and a connected engine.
    m_frame->m_pKwVideo = &m_video;
    // The command is sent three times with one condition added each time: first no output mode
    // chosen, then mode 2 without a connection, then both in place.
    m_frame->OnCmdMsg(35906, CN_COMMAND, nullptr);
    EXPECT_EQ(m_video.Actions(), Calls{});
    m_frame->m_nOutputMode = 2;
    m_video.m_bConnected = FALSE;
    m_frame->OnCmdMsg(35906, CN_COMMAND, nullptr);
    EXPECT_EQ(m_video.Actions(), Calls{});

    m_video.m_bConnected = TRUE;
    m_log.clear();
    m_frame->OnCmdMsg(35906, CN_COMMAND, nullptr);
    // CaptureStart and CaptureEnd bracket the three calls of the grab, so the engine is released
    // even though the dialog returned Cancel.
    EXPECT_EQ(m_video.Actions(),
              (Calls{"CaptureStart 1 1", "CaptureLine 1", "CaptureFreeze 1", "CaptureImage", "CaptureEnd"}));
    auto commands = Commands();
    ASSERT_FALSE(commands.empty());
    EXPECT_NE(commands.back().find(u"AddNewPixEmb( (0.000000,0.000000)"), std::u16string::npos);
    // The name is built from the clock as year, month, day, hour and minute: 2 March 2024, 09:05
    // gives cap20240302_0905, and the seconds are left out.
    EXPECT_NE(commands.back().find(u"cap20240302_0905, 0 )"), std::u16string::npos) << kw::Utf16ToUtf8(commands.back());

    bSaved = true;
    m_log.clear();
    m_frame->OnCmdMsg(35906, CN_COMMAND, nullptr);
    commands = Commands();
    ASSERT_FALSE(commands.empty());
    // A saved grab is placed by its file path with AddNewPix, where the unsaved one went in
    // through AddNewPixEmb.
    EXPECT_NE(commands.back().find(u"AddNewPix( (0.000000,0.000000), " + kw::Utf8ToUtf16(strSaved)),
              std::u16string::npos)
        << kw::Utf16ToUtf8(commands.back());

    // A refused grab places nothing.
    bSaved = false;
    m_video.m_nCaptureAnswer = 16;
    m_log.clear();
    m_frame->OnCmdMsg(35906, CN_COMMAND, nullptr);
    EXPECT_TRUE(Commands().empty());
    (void)doc;
}

TEST_F(Capture, ThePreviewCommandOpensTheDialogOfTheMonitorMode)
{
    StartWith(u"");
    NewFrame();
    OpenCaption();
    m_frame->m_pKwVideo = &m_video;
    int nPreview = 0, nTake = 0;
    // Both hooks count their openings and check that the frame passed its video port on; returning
    // IDCANCEL ends the dialog at once.
    CPreviewDialog::SetDoModalHook([&](CPreviewDialog& dlg) {
        ++nPreview;
        EXPECT_EQ(dlg.m_pVideo, &m_video);
        EXPECT_EQ(dlg.m_pVideoWnd, &m_video.m_window);
        EXPECT_EQ(dlg.m_crDialogBrush, RGB(104, 104, 104));
        return IDCANCEL;
    });
    CPreviewTakeDialog::SetDoModalHook([&](CPreviewTakeDialog& dlg) {
        ++nTake;
        EXPECT_EQ(dlg.m_pVideo, &m_video);
        return IDCANCEL;
    });
    // Not connected and one attempt fails: nothing opens.
    m_frame->m_nPreviewMonitorMode = 1;
    m_video.m_bConnected = FALSE;
    m_video.m_bConnectWorks = FALSE;
    m_frame->ShowDrawPreview(0, 0);
    // One connection attempt and no more: a frame that retried would make this count 2.
    EXPECT_EQ(std::count(m_video.m_calls.begin(), m_video.m_calls.end(), "Connect"), 1);
    EXPECT_EQ(nPreview, 0);
    // Connected at the attempt: the dialog opens, whatever SaveBefore gave.
    m_video.m_bConnectWorks = TRUE;
    m_frame->ShowDrawPreview(0, 0);
    EXPECT_EQ(nPreview, 1);
    // Mode 2 leads to the other dialog, and the unchanged nPreview shows that the first one stayed
    // closed.
    m_frame->m_nPreviewMonitorMode = 2;
    m_frame->ShowDrawPreview(0, 0);
    EXPECT_EQ(nTake, 1);
    EXPECT_EQ(nPreview, 1);
}

}  // namespace
