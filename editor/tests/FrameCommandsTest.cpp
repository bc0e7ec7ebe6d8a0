// The frame's own commands on an offscreen frame with real captions: the
// editing modes and settings, cancel, the pane routes on pane states set by
// the test, the periodic backup, and the notifications of a second start, a
// script run and a chosen font.

#include "editor/frame/MainFrame.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "editor/app/AppMenus.h"
#include "editor/app/AppStatics.h"
#include "editor/app/CptDrawAppMain.h"
#include "editor/autotext/AutotextSettingDialog.h"
#include "editor/autotext/AutotextUpdateDialog.h"
#include "editor/autotext/AutotextUpdateSettingDialog.h"
#include "editor/controls/CptDrawListCtrl.h"
#include "editor/controls/InputBoxes.h"
#include "editor/document/CptDrawDoc.h"
#include "editor/frame/ChildFrame.h"
#include "editor/frame/ShortcutAboutDialog.h"
#include "editor/layers/MoveCountSettingDialog.h"
#include "editor/styles/AlignLayerSettingDialog.h"
#include "editor/tests/AppTestSupport.h"
#include "editor/tests/DocTestSupport.h"
#include "editor/tests/DialogTestSupport.h"
#include "editor/tests/DocEditBoxOperator.h"
#include "editor/tests/KitTestSupport.h"
#include "editor/tests/ModalBoxFinder.h"
#include "editor/tools/SafetySettingDialog.h"
#include "editor/view/CptDrawView.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawObject.h"
#include "engine/objects/CptDrawText.h"
#include "engine/objects/DrawInfo.h"
#include "engine/scenestore/Autotext.h"
#include "platform/FontSetup.h"
#include "platform/MessageBox.h"
#include "platform/CodePage.h"
#include "platform/ProfileIni.h"
#include "platform/Registry.h"
#include "platform/CrtNumbers.h"
#include "platform/WinPath.h"

namespace {

// The cancel test draws with this tool and then expects GetTool to give 33281, a different number,
// so the change of tool can be seen.
constexpr UINT ID_TOOL_RECTANGLE = 33288;

// The engine's mode statics as a test found them, put back afterwards.
struct CModeStatics {
    // The initialisers read the statics at construction, so the object has to exist before
    // anything in the test changes a mode.
    int nNewStyle = CCptDrawCommand::GetNewStyleMode();
    int nClick = CCptDrawCommand::GetClickMode();
    int nDragSelect = CLayerCtrl::GetDragSelectMode();
    int nSelectGroup = CLayerCtrl::GetSelectGroupMode();
    int nRelative = CCptDrawCommand::GetRelativePathMode();
    CString strRelative = CCptDrawCommand::GetRelativePathPath();
    int nFormat = CCptDrawCommand::GetDefaultFormat();
    ~CModeStatics()
    {
        CCptDrawCommand::SetNewStyleMode(nNewStyle);
        CCptDrawCommand::SetClickMode(static_cast<unsigned char>(nClick));
        CLayerCtrl::SetDragSelectMode(nDragSelect);
        CLayerCtrl::SetSelectGroupMode(nSelectGroup);
        // Mode and folder go back in one call; the relative path test changes both.
        CCptDrawCommand::SetRelativePath(nRelative, strRelative.GetString());
        CCptDrawCommand::SetDefaultFormat(nFormat);
    }
};

// Gives each test a started application with a loaded frame and one caption template. Tests send
// commands with Run and read the resulting menu state with State, both through the frame's
// OnCmdMsg, so routing is tested along with the handlers. Dialogs are answered by hooks or by
// timers set before the command, because a modal dialog blocks Run until it closes.
class FrameCommands : public CAppTest {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(KwFontSetup()); }
    void SetUp() override
    {
        CAppTest::SetUp();
        EnsureKitApplication();
        ForgetEngineDefaults();
        // Taken after the engine defaults are reset and before the application starts, so whatever
        // the start does to these modes is undone as well.
        m_statics = std::make_unique<CModeStatics>();
        m_app = std::make_unique<CCptDrawAppMain>();
        StartApp(*m_app);
        m_pFrame = new CMainFrame;   // the application deletes it
        m_app->m_pMainWnd = m_pFrame;
        // A failure here ends SetUp and the test body is skipped, but TearDown still runs.
        ASSERT_TRUE(m_pFrame->LoadFrame(IDR_MAINFRAME));
        // The three factories tie document, child frame and view together under one resource id.
        // New opens its captions through the front entry of this template list.
        m_app->AddDocTemplate(new CMultiDocTemplate(
            IDR_CPTDRAWTYPE, [] { return new CCptDrawDoc; }, [] { return new CChildFrame; },
            [] { return new CCptDrawView; }));
    }
    void TearDown() override
    {
        // The hooks are static and would outlive the test, while many of them hold references to
        // its local variables. They are cleared before anything else is taken down.
        CAlignLayerSettingDialog::SetDoModalHook(nullptr);
        CSafetySettingDialog::SetDoModalHook(nullptr);
        CAutotextSettingDialog::SetDoModalHook(nullptr);
        // Events still in the queue may refer to the frame or its windows, so they are delivered
        // while those still exist.
        DeliverPostedEvents();
        // This also deletes the frame, so m_pFrame must not be used from here on. The modes are
        // put back afterwards, which overrides anything the application's shutdown wrote to them.
        m_app.reset();
        m_statics.reset();
        CAppTest::TearDown();
    }
    // Opens an untitled caption, since no path is given. The result is null if opening fails or
    // the document is of another class, so callers check it before use.
    CCptDrawDoc* New()
    {
        return dynamic_cast<CCptDrawDoc*>(m_app->m_pDocManager->GetTemplates().front()->OpenDocumentFile(nullptr));
    }
    // The result of OnCmdMsg is dropped: a command that nothing handles passes silently, and a
    // test has to check an effect to notice it.
    void Run(UINT nID) { m_pFrame->OnCmdMsg(nID, CN_COMMAND, nullptr); }
    // Asks for the menu state as an opening menu would. Fields that no handler sets keep the
    // values CCmdUI starts with.
    CCmdUI State(UINT nID)
    {
        CCmdUI ui;
        ui.m_nID = nID;
        m_pFrame->OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &ui);
        return ui;
    }
    // Needs a document with at least one view; front() on an empty list is undefined.
    static CCptDrawView* ViewOf(CCptDrawDoc* pDoc) { return dynamic_cast<CCptDrawView*>(pDoc->GetViews().front()); }
    // A caption file the document can read: the header line of an empty
    // draw file.
    std::string MakeCaptionFile(const std::string& strName) const
    {
        const std::string strPath = m_strRoot + "/" + strName;
        // The unnamed stream is destroyed at the end of this statement, so the file is flushed and
        // closed before its path is handed out.
        std::ofstream(strPath) << "QVO4,2,0,2,0,0,0,0,0,,2,0,0,9000,0,1,\"\",\"\",0,0,0,0,0,0,0,0,0\r\n";
        return strPath;
    }
    // Copies the whole content but moves the file's own position: first to the start, then to the
    // end of what was read. The document's live snapshot is also passed in here.
    static std::string Bytes(CMemFile& file)
    {
        std::string s(static_cast<size_t>(file.GetLength()), '\0');
        file.SeekToBegin();
        file.Read(s.data(), static_cast<UINT>(s.size()));
        return s;
    }
    static std::string ReadFile(const std::string& strPath)
    {
        // Binary mode keeps line ends as they are, so the result can be compared byte for byte
        // with a snapshot. A file that cannot be opened gives an empty string.
        std::ifstream in(strPath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    size_t LogCount(const std::u16string& strMessage) const
    {
        size_t n = 0;
        // The whole text has to match. The backup's failure line, which goes on with a bracket
        // after the same words, is therefore not counted as a success.
        for (const auto& l : m_log) n += l.message == strMessage ? 1 : 0;
        return n;
    }

    // Declared before the application, so that the reverse order of destruction also drops the
    // application first.
    std::unique_ptr<CModeStatics> m_statics;
    std::unique_ptr<CCptDrawAppMain> m_app;
    // Not owned here: the application deletes the frame, and the pointer dangles after TearDown
    // resets m_app.
    CMainFrame* m_pFrame = nullptr;
};

// Closes the next modal window without a choice, as a cancelled chooser.
void RejectNextModal()
{
    // The zero timer fires inside the event loop that the modal dialog runs, so this must be
    // called before the command that opens it. While no modal QDialog is up it arms itself again,
    // and it stops after the first one it rejects. Use it just where a dialog is sure to come.
    QTimer::singleShot(0, [] {
        if (auto* p = qobject_cast<QDialog*>(QApplication::activeModalWidget())) p->reject();
        else RejectNextModal();
    });
}

}  // namespace

TEST_F(FrameCommands, ModeCommandsSetToggleAndMarkTheirValues)
{
    // The click flag picks which of the two engine modes a row is about. The click toggle gives 2
    // when the mode was 3 and 3 otherwise, so both 2 and 0 turn into 3; the new style mode
    // switches between 0 and 1.
    const struct { const char* what; UINT nID; int before, after; bool click; } cases[] = {
        {"click toggle from 2", 33168, 2, 3, true},   {"click toggle from 0", 33168, 0, 3, true},
        {"click toggle from 3", 33168, 3, 2, true},   {"click value 0 command", 33169, 3, 2, true},
        {"click value 1 command", 33170, 2, 3, true}, {"new style toggle", 33025, 0, 1, false},
        {"new style value 0", 33026, 1, 0, false},    {"new style value 1", 33027, 0, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set in the engine directly, past the application's m_nClickMode, so the later check on
        // that copy shows that the command itself wrote it.
        if (c.click) CCptDrawCommand::SetClickMode(static_cast<unsigned char>(c.before));
        else CCptDrawCommand::SetNewStyleMode(c.before);
        Run(c.nID);
        EXPECT_EQ(c.click ? int(CCptDrawCommand::GetClickMode()) : CCptDrawCommand::GetNewStyleMode(), c.after);
        if (c.click) {
            EXPECT_EQ(m_app->m_nClickMode, c.after);   // the profile keeps the application's copy
        }
        // The two value commands of a mode have neighbouring ids, 33169 and 33170 or 33026 and
        // 33027, so nValue0 + 1 is the second of the pair.
        const UINT nValue0 = c.click ? 33169 : 33026;
        EXPECT_TRUE(State(nValue0).m_bRadio);
        // One command of the pair is marked, not both. After "click toggle from 2" the mode is 3,
        // so 33169 shows 0 and 33170 shows 1; after "click value 0 command" it is 2 and the marks
        // are the other way round.
        EXPECT_EQ(State(nValue0).m_nCheck, c.after == (c.click ? 3 : 1) ? 0 : 1);
        EXPECT_EQ(State(nValue0 + 1).m_nCheck, c.after == (c.click ? 3 : 1) ? 1 : 0);
    }
    // Any value but 3 counts as "all objects" for the marks.
    CCptDrawCommand::SetClickMode(0);
    EXPECT_EQ(State(33169).m_nCheck, 1);
    EXPECT_EQ(State(33170).m_nCheck, 0);
}

TEST_F(FrameCommands, WorkAreaCommandsSetTheCaptionAndTheApplicationValue)
{
    CCptDrawDoc* pDoc = New();
    ASSERT_NE(pDoc, nullptr);
    // The starting value is fixed because 33164 is a toggle: from 0 it has to arrive at 1, in the
    // caption and in the application's value alike.
    EditorAppState().display.nWorkArea = 0;
    Run(33164);
    EXPECT_EQ(pDoc->m_bWorkAreaMode, 1);
    EXPECT_EQ(EditorAppState().display.nWorkArea, 1);
    // 33166 carries the mark while the mode is on and 33165 while it is off.
    EXPECT_EQ(State(33166).m_nCheck, 1);
    Run(33165);
    EXPECT_EQ(pDoc->m_bWorkAreaMode, 0);
    EXPECT_EQ(EditorAppState().display.nWorkArea, 0);
    EXPECT_EQ(State(33165).m_nCheck, 1);
}

TEST_F(FrameCommands, SafetyRemembersTheFrameSidesTogetherAndTheLinesAlone)
{
    CCptDrawDoc* pDoc = New();
    ASSERT_NE(pDoc, nullptr);
    // Six different fractions, 0.05 to 0.10, so that a value landing at the wrong index is
    // noticed.
    for (int i = 0; i < 6; ++i) pDoc->SetSafeArea(i, 0.05 + 0.01 * i);
    // A change to one of the indexes 0 to 3 makes the application remember all four; a change to
    // index 4 is remembered by itself.
    const struct { const char* what; int index; std::vector<int> remembered; } cases[] = {
        {"only the fifth value", 4, {4}},
        {"the second value", 1, {0, 1, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // -1 marks an entry the command did not write. It is set again for each case: in the
        // second one the caption still holds 0.2 at index 4 from the first, yet the application's
        // entry 4 has to stay -1, because that value did not change this time.
        for (double& d : m_app->m_dSafety) d = -1;
        CSafetySettingDialog::SetDoModalHook([&c, pDoc](CSafetySettingDialog& dlg) {
            // The caption's fractions come in as percent.
            for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(dlg.m_dValue[i], pDoc->GetSafeArea(i) * 100) << i;
            // The dialog works in percent, so 20 typed here has to reach the caption as 0.2.
            dlg.m_dValue[c.index] = 20;
            return IDOK;
        });
        Run(33157);
        EXPECT_DOUBLE_EQ(pDoc->GetSafeArea(c.index), 0.2);
        for (int i = 0; i < 6; ++i) {
            const bool bKept = std::find(c.remembered.begin(), c.remembered.end(), i) != c.remembered.end();
            EXPECT_EQ(m_app->m_dSafety[i], bKept ? pDoc->GetSafeArea(i) : -1) << i;
        }
    }
    // A cancelled dialog changes nothing.
    CSafetySettingDialog::SetDoModalHook([](CSafetySettingDialog& dlg) {
        // If a cancelled value were taken, the caption would read 0.5 here.
        dlg.m_dValue[0] = 50;
        return IDCANCEL;
    });
    const double dBefore = pDoc->GetSafeArea(0);
    Run(33157);
    EXPECT_EQ(pDoc->GetSafeArea(0), dBefore);
}

TEST_F(FrameCommands, AlignValuesOfAStandardCaptionAreKeptAsTheWidescreenPair)
{
    // New captions take this format, so it has to be set before New. The two asserts below confirm
    // that the caption really has width 720 and video type 0.
    CCptDrawCommand::SetDefaultFormat(0);
    CCptDrawDoc* pDoc = New();
    ASSERT_NE(pDoc, nullptr);
    ASSERT_EQ(pDoc->GetCommand()->GetBaseWidth(), 720u);
    ASSERT_EQ(pDoc->GetVideoType(), 0);
    CAlignLayerSettingDialog::SetDoModalHook([](CAlignLayerSettingDialog& dlg) {
        dlg.m_nAlignLayerX = 12;
        dlg.m_nAlignLayerY = 34;
        return IDOK;
    });
    Run(33153);
    EXPECT_EQ(pDoc->m_nAlignLayerX, 12);
    EXPECT_EQ(pDoc->m_nAlignLayerY, 34);
    // The profile is written by this call, so the reads have to come after it.
    m_app->SaveProfile();
    EXPECT_EQ(m_app->GetProfileInt(u"View", u"AlignLayerPosX169", -1), 12u);
    EXPECT_EQ(m_app->GetProfileInt(u"View", u"AlignLayerPosY169", -1), 34u);
    // The default of -1 tells an absent key from a stored 0: the X43 entry has to be there and
    // hold 0, while 12 and 34 went to the 169 pair although the caption is 720 wide.
    EXPECT_EQ(m_app->GetProfileInt(u"View", u"AlignLayerPosX43", -1), 0u);
    // A new caption of the same format starts with them.
    CCptDrawDoc* pSecond = New();
    EXPECT_EQ(pSecond->m_nAlignLayerX, 12);
    EXPECT_EQ(pSecond->m_nAlignLayerY, 34);
}

TEST_F(FrameCommands, ProgrammeAlignValuesGoToTheProfileFileAndTheActiveCaption)
{
    CCptDrawDoc* pDoc = New();
    ASSERT_NE(pDoc, nullptr);
    int nOpened = 0;
    std::pair<int, int> shown;
    CAlignLayerSettingDialog::SetDoModalHook([&](CAlignLayerSettingDialog& dlg) {
        ++nOpened;
        // Records what the dialog was filled with before the answer overwrites it, so reading from
        // the file and writing back to it are checked apart.
        shown = {dlg.m_nAlignLayerX, dlg.m_nAlignLayerY};
        dlg.m_nAlignLayerX = 2;
        dlg.m_nAlignLayerY = 1;
        return IDOK;
    });
    // Without a programme profile the command does nothing.
    EditorAppState().strProgrammeProfile = CString();
    Run(36177);
    EXPECT_EQ(nOpened, 0);

    const std::string strFile = m_strRoot + "/prog.ini";
    {
        std::ofstream out(strFile, std::ios::binary);
        // The file holds 1 and 2 and the dialog answers 2 and 1. A write that did not happen, or
        // one with the axes swapped, would leave the old pair and be noticed.
        out << "[Safety]\r\nFpSetX=1\r\nFpSetY=2\r\n";
    }
    EditorAppState().strProgrammeProfile = CString(kw::Utf8ToUtf16(strFile).c_str());
    Run(36177);
    EXPECT_EQ(nOpened, 1);
    EXPECT_EQ(shown, (std::pair<int, int>{1, 2}));
    // Points into the string held by the application state. It stays usable until that string is
    // assigned again, which happens after the last read below.
    const char16_t* pszFile = EditorAppState().strProgrammeProfile.GetString();
    EXPECT_EQ(GetPrivateProfileInt(u"Safety", u"FpSetX", -1, pszFile), 2u);
    EXPECT_EQ(GetPrivateProfileInt(u"Safety", u"FpSetY", -1, pszFile), 1u);
    EXPECT_EQ(pDoc->m_nAlignLayerX, 2);
    EXPECT_EQ(pDoc->m_nAlignLayerY, 1);

    // Cancel changes neither the file nor the caption.
    CAlignLayerSettingDialog::SetDoModalHook([](CAlignLayerSettingDialog& dlg) {
        dlg.m_nAlignLayerX = 0;
        return IDCANCEL;
    });
    Run(36177);
    EXPECT_EQ(GetPrivateProfileInt(u"Safety", u"FpSetX", -1, pszFile), 2u);
    EXPECT_EQ(pDoc->m_nAlignLayerX, 2);
    // CModeStatics does not cover this value, so the test clears it itself.
    EditorAppState().strProgrammeProfile = CString();
}

TEST_F(FrameCommands, KeysInTheArrowPadStepTheTextAndCtrlZReachesTheFramesUndo)
{
    m_app->InstallKeyFilter();
    CCptDrawDoc* pDoc = New();
    ASSERT_NE(pDoc, nullptr);
    // The new text becomes the active object, which is how the next line gets hold of it.
    ASSERT_EQ(pDoc->GetCommand()->AddNewText(CDblPoint{100, 100}, CDblPoint{300, 160}, 0), 1);
    CCptDrawObject* pText = pDoc->GetCommand()->GetLayerCtrl()->GetOneActiveObject();
    ASSERT_NE(pText, nullptr);
    // Out of text editing: the steps turn the whole text.
    ASSERT_NE(dynamic_cast<CCptDrawText*>(pText), nullptr);
    dynamic_cast<CCptDrawText*>(pText)->SetEdit(0);
    // Puts the state before any turning on record, so the undo steps of the key presses build on
    // it.
    pDoc->AddUndo(IDS_UNDO_TEXT_PROPERTY);
    m_pFrame->show();
    ViewOf(pDoc)->ShowArrowAdjustWindow(0);
    CArrowDialog& pad = m_pFrame->m_dlgArrow;
    ASSERT_TRUE(pad.isVisible());
    // The focus sits on the pad's OK button, so the arrow keys arrive at a child and the pad still
    // has to act on them.
    QApplication::setActiveWindow(&pad);
    pad.m_btOK.setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();

    // Mode 0 on a horizontal text: up turns it by the step.
    QTest::keyClick(&pad.m_btOK, Qt::Key_Up);
    EXPECT_EQ(pText->GetRotationAngle(), 1.0);
    // Control makes the step ten times as large: 1 + 10 = 11.
    QTest::keyClick(&pad.m_btOK, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(pText->GetRotationAngle(), 11.0);
    EXPECT_TRUE(pad.isVisible());
    QTest::keyClick(&pad.m_btOK, Qt::Key_Z, Qt::ControlModifier);
    // The object is looked up again after the undo and the earlier pointer is not relied on. The
    // angle goes back from 11 to 1, not to 0, so each key press is an undo step of its own, and
    // one redo file is waiting.
    pText = pDoc->GetCommand()->GetLayerCtrl()->GetOneActiveObject();
    ASSERT_NE(pText, nullptr);
    EXPECT_EQ(pText->GetRotationAngle(), 1.0);
    EXPECT_EQ(pDoc->m_redoFiles.size(), 1u);
}

TEST_F(FrameCommands, BackupCommandsRestartOrStopTheTimer)
{
    m_app->m_bBackupEnable = 1;
    m_app->m_nBackupInterval = 60;
    // The interval is kept in seconds and the timer in milliseconds, so 60 becomes 60000.
    m_app->SetBackupTimer();
    ASSERT_EQ(m_app->m_nBackupTimerMs, 60000u);

    // The interval box refuses 0: its OK stays without effect.
    {
        QTimer timer;
        bool bRefused = false;
        // Run does not return while the interval box is open, so the box is operated from a timer
        // that its event loop keeps firing.
        QObject::connect(&timer, &QTimer::timeout, [&] {
            QWidget* pHost = QApplication::activeModalWidget();
            if (pHost == nullptr) return;
            CNumberInput* p = dynamic_cast<CNumberInput*>(pHost);
            // The number input may be the modal window itself or a child of it, so both are tried.
            // Until it is running and visible the handler returns and waits for the next tick.
            for (QWidget* w : pHost->findChildren<QWidget*>())
                if (p == nullptr) p = dynamic_cast<CNumberInput*>(w);
            if (p == nullptr || !p->IsModalRunning() || !p->isVisible()) return;
            // Stopped before the box is touched, because the message box below could run an event
            // loop in which this handler would be entered again.
            timer.stop();
            EXPECT_EQ(p->m_strComment, CString(u"定期バックアップ間隔"));
            p->m_edValue.SetWindowText(u"0");
            CMsgBoxAnswerer answerer(IDOK);
            p->OnCommand(IDOK);
            EXPECT_EQ(answerer.m_texts.size(), 1u);
            // The box still being modal after OK is the proof that 0 was refused, with the one
            // message counted above.
            bRefused = p->IsModalRunning();
            // Ends the box; otherwise Run would not come back. The interval then still has to be
            // 60.
            p->EndDialog(IDCANCEL);
        });
        timer.start(0);
        Run(33161);
        EXPECT_TRUE(bRefused);
        EXPECT_EQ(m_app->m_nBackupInterval, 60);
    }
    {
        // This time 5 is entered and accepted. The command stores it and restarts the timer at
        // once with 5000 ms.
        CBoxOperator box({u"5"});
        Run(33161);
        EXPECT_EQ(box.m_nShown, 1);
    }
    EXPECT_EQ(m_app->m_nBackupInterval, 5);
    EXPECT_EQ(m_app->m_nBackupTimerMs, 5000u);

    // The toggle removes the timer object and sets its period to 0 but keeps the interval of 5.
    // That is why switching it on again gives 5000 ms without asking, and the interval command is
    // off in between.
    Run(33160);
    EXPECT_EQ(m_app->m_bBackupEnable, 0);
    EXPECT_EQ(m_app->m_pBackupTimer, nullptr);
    EXPECT_EQ(m_app->m_nBackupTimerMs, 0u);
    EXPECT_FALSE(State(33161).m_bEnabled);
    EXPECT_EQ(State(33160).m_nCheck, 0);
    Run(33160);
    EXPECT_EQ(m_app->m_nBackupTimerMs, 5000u);
    EXPECT_TRUE(State(33161).m_bEnabled);
}

TEST_F(FrameCommands, RelativePathModeNeedsABaseFolder)
{
    CCptDrawCommand::SetRelativePath(0, u"");
    // Armed first because Run blocks in the folder chooser, which comes up here since no base
    // folder is set. Rejecting it has to leave the mode at 0.
    RejectNextModal();
    Run(33162);
    EXPECT_EQ(CCptDrawCommand::GetRelativePathMode(), 0);
    EXPECT_FALSE(State(33163).m_bEnabled);

    // With a base folder kept from before, the mode goes on without asking.
    CCptDrawCommand::SetRelativePathPath(u"D:\\Pictures");
    Run(33162);
    EXPECT_EQ(CCptDrawCommand::GetRelativePathMode(), 1);
    EXPECT_EQ(State(33162).m_nCheck, 1);
    EXPECT_TRUE(State(33163).m_bEnabled);
    Run(33162);
    EXPECT_EQ(CCptDrawCommand::GetRelativePathMode(), 0);
    // Switching the mode off keeps the folder, which is what lets the next switch go through
    // without the chooser.
    EXPECT_EQ(CCptDrawCommand::GetRelativePathPath(), CString(u"D:\\Pictures"));
}

TEST_F(FrameCommands, CancelEndsADragWithoutAnObjectAndTakesTheSelectTool)
{
    CCptDrawDoc* pDoc = New();
    ASSERT_NE(pDoc, nullptr);
    CCptDrawView* pView = ViewOf(pDoc);
    ASSERT_NE(pView, nullptr);
    // Laid out as a shown window would be.
    pView->resize(1000, 800);
    pView->LayoutCanvas(0);
    CLayer* pLayer = pDoc->GetLayerCtrl()->GetLayer(0);
    ASSERT_NE(pLayer, nullptr);
    const size_t nBefore = pLayer->GetObjectsArray().size();
    // Picks the tool, presses at canvas point (40, 40), and moves by way of the middle to (200,
    // 120). The button is left down, and the returned client point is where the caller has to
    // release it.
    const auto drag = [pView] {
        pView->SetTool(ID_TOOL_RECTANGLE);
        const CPoint a = pView->CanvasToClientPoint(40, 40), b = pView->CanvasToClientPoint(200, 120);
        pView->OnLButtonDown(MK_LBUTTON, a);
        pView->OnMouseMove(MK_LBUTTON, CPoint((a.x + b.x) / 2, (a.y + b.y) / 2));
        pView->OnMouseMove(MK_LBUTTON, b);
        return b;
    };
    // The same drag without cancel draws a rectangle: the drag is real.
    CPoint end = drag();
    ASSERT_TRUE(pView->IsDragging());
    pView->OnLButtonUp(0, end);
    ASSERT_EQ(pLayer->GetObjectsArray().size(), nBefore + 1);

    end = drag();
    ASSERT_TRUE(pView->IsDragging());
    // The cancel command is sent to the frame, so the view being dragged in has to be the one the
    // frame regards as active.
    ASSERT_EQ(m_pFrame->GetActiveCptDrawView(), pView);
    Run(33280);
    EXPECT_FALSE(pView->IsDragging());
    EXPECT_EQ(pView->GetTool(), 33281);
    // Cancel also ended the selection of the rectangle drawn first.
    EXPECT_EQ(pDoc->GetLayerCtrl()->GetActiveObjectCnt(), 0);
    // The release that follows a cancelled drag must not finish it: the count stays at the one
    // rectangle from the first drag.
    pView->OnLButtonUp(0, end);
    EXPECT_EQ(pLayer->GetObjectsArray().size(), nBefore + 1);
}

TEST_F(FrameCommands, ObjectPaletteCopyPasteAndTakeInFollowThePaneState)
{
    CCptDrawDoc* pDoc = New();
    ASSERT_NE(pDoc, nullptr);
    CObjectPalettePane& op = m_pFrame->m_wndObjectPalettePane;
    op.m_bPageLoaded = TRUE;
    op.m_strPagePath = u"D:\\Palette\\page1.dat";
    op.m_nSelectedCell = 3;
    // The selected cell 3 maps to slot 7. Copying has to remember the slot, 7, and not the cell,
    // and the filled and locked flags are looked up by slot as well.
    op.m_nCellSlot[3] = 7;
    op.m_bSlotFilled.assign(10, FALSE);
    op.m_bSlotLocked.assign(10, FALSE);
    op.m_bSlotFilled[7] = TRUE;

    // Before the first copy, paste is off and does nothing: no question
    // about the filled cell.
    EXPECT_FALSE(State(37139).m_bEnabled);
    {
        CMsgBoxAnswerer answerer(IDCANCEL);
        Run(37139);
        EXPECT_TRUE(answerer.m_texts.empty());
    }
    // -1 means that nothing has been copied yet.
    EXPECT_EQ(m_pFrame->m_nPaletteCopySlot, -1);
    Run(37138);
    EXPECT_EQ(m_pFrame->m_strPaletteCopyPath, CString(u"D:\\Palette\\page1.dat"));
    EXPECT_EQ(m_pFrame->m_nPaletteCopySlot, 7);
    EXPECT_TRUE(State(37139).m_bEnabled);
    {
        // The slot is filled, so paste asks before overwriting. Cancelling stops it there, and the
        // palette file named above is not needed.
        CMsgBoxAnswerer answerer(IDCANCEL);
        Run(37139);
        EXPECT_EQ(answerer.m_texts, (std::vector<std::u16string>{u"上書きしてもよろしいですか？"}));
    }
    // A read-only page or a locked slot takes nothing.
    op.m_bSlotLocked[7] = TRUE;
    EXPECT_FALSE(State(37139).m_bEnabled);
    EXPECT_FALSE(State(37137).m_bEnabled);
    op.m_bSlotLocked[7] = FALSE;
    EXPECT_TRUE(State(37137).m_bEnabled);

    // Take-in: one selected object of kind 12 is refused silently although
    // the command is on for it; another kind asks about the filled cell.
    CLayerCtrl* pLc = pDoc->GetLayerCtrl();
    // Being enabled and asking are checked apart: kind 12 is enabled but ends without the
    // question, while kind 11 is not enabled at all.
    const struct { const char* what; LONG kind; bool enabled, asked; } cases[] = {
        {"a text", 1, true, true},
        {"kind 12", 12, true, false},
        {"kind 11", 11, false, false},
    };
    // The new rectangle stays selected, which gives the take-in command its one object.
    ASSERT_NE(pDoc->GetCommand()->AddNewRect(CDblPoint{10, 10}, CDblPoint{90, 60}, 0), 0);
    CCptDrawObject* pObject = pLc->GetOneActiveObject();
    ASSERT_NE(pObject, nullptr);
    // The rectangle carries other type numbers during the loop without being such an object, so
    // its own number is kept here and put back at the end.
    const LONG nKind = pObject->GetType();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pObject->SetType(c.kind);
        EXPECT_EQ(State(37121).m_bEnabled != FALSE, c.enabled);
        // Cancel answers the overwrite question, so no case writes to the palette. Where no
        // question is expected the list of texts has to stay empty.
        CMsgBoxAnswerer answerer(IDCANCEL);
        Run(37121);
        EXPECT_EQ(answerer.m_texts.empty(), !c.asked);
    }
    pObject->SetType(nKind);
}

TEST_F(FrameCommands, ObjectPalettePageListsGrowAndShrinkByTab)
{
    CObjectPalettePane& op = m_pFrame->m_wndObjectPalettePane;
    op.m_strListFile[2] = u"D:\\Palette\\third.lst";
    op.m_arrPageList[2] = {u"only"};
    // The one tab refers to list 2. Selecting tab 0 therefore has to act on m_arrPageList[2], not
    // on list 0.
    op.m_tabs = {{2, 0}};
    EXPECT_FALSE(State(37185).m_bEnabled);
    EXPECT_FALSE(State(37153).m_bEnabled);
    EXPECT_TRUE(State(37155).m_bEnabled);
    op.m_nSelectedTab = 0;
    EXPECT_TRUE(State(37185).m_bEnabled);
    EXPECT_FALSE(State(37169).m_bEnabled);
    EXPECT_FALSE(State(37170).m_bEnabled);
    {
        // Cancelling the question keeps the single page; the same command answered with OK below
        // removes it.
        CMsgBoxAnswerer answerer(IDCANCEL);
        Run(37185);
        EXPECT_EQ(answerer.m_texts, (std::vector<std::u16string>{u"削除してもよろしいですか？"}));
        EXPECT_EQ(op.m_arrPageList[2].size(), 1u);
    }
    {
        CMsgBoxAnswerer answerer(IDOK);
        Run(37185);
    }
    EXPECT_TRUE(op.m_arrPageList[2].empty());
}

TEST_F(FrameCommands, StylePaneCopiesItsStyleAndRoutesByWindow)
{
    CStylePane& style = m_pFrame->m_wndStylePane;
    Run(33638);
    EXPECT_FALSE(style.m_bStoredStyle);
    CDrawInfo current;
    // The pane borrows a pointer to a local variable. It is set back to null below, because the
    // pane lives on until TearDown while the variable ends with the test.
    style.m_pCurrentStyle = &current;
    Run(36610);
    EXPECT_TRUE(style.m_bStoredStyle);
    ASSERT_NE(style.m_pStoredStyle, nullptr);
    style.m_pCurrentStyle = nullptr;

    // The style palette's rules read the pane's page.
    CStylePalettePane& sp = m_pFrame->m_wndStylePalettePane;
    // A loaded page with a stored cell is enough for 36882, but 36883 also waits for a copied
    // cell. Locking the cell switches both off and leaves 36897 on.
    sp.m_nSelectedCell = 2;
    sp.m_bPageLoaded = TRUE;
    sp.m_bCellStored[2] = TRUE;
    EXPECT_TRUE(State(36882).m_bEnabled);
    EXPECT_FALSE(State(36883).m_bEnabled);
    sp.m_bCellCopied = TRUE;
    EXPECT_TRUE(State(36883).m_bEnabled);
    sp.m_bCellLocked[2] = TRUE;
    EXPECT_FALSE(State(36882).m_bEnabled);
    EXPECT_FALSE(State(36883).m_bEnabled);
    EXPECT_TRUE(State(36897).m_bEnabled);
    // The pane starts with the engine INI's common list; without one the
    // command is off.
    EXPECT_TRUE(State(36913).m_bEnabled);
    sp.m_strListFile[0].Empty();
    EXPECT_FALSE(State(36913).m_bEnabled);
    sp.m_strListFile[0] = u"D:\\Palette\\first.lst";
    EXPECT_TRUE(State(36913).m_bEnabled);
}

TEST_F(FrameCommands, BackupWritesTheLatestSnapshotWholeAndOnlyWithACaption)
{
    const std::string strBackup = kw::LocalPath(GetBackupFilePath());
    ASSERT_FALSE(strBackup.empty());
    // The folder is made by the test, so a failing write cannot be put down to an absent
    // directory.
    std::filesystem::create_directories(std::filesystem::path(strBackup).parent_path());
    const HWND hFrame = m_pFrame->GetFrameHwnd();

    // The timer message is sent by hand and handled before SendMessage returns, so no test step
    // waits for a real interval. Without a caption it neither writes a file nor logs.
    SendMessage(hFrame, WM_TIMER, BACKUP_TIMER_ID, 0);
    EXPECT_FALSE(std::filesystem::exists(strBackup));
    EXPECT_EQ(LogCount(u"定期バックアップ"), 0u);

    CCptDrawDoc* pDoc = New();
    ASSERT_NE(pDoc, nullptr);
    ASSERT_NE(pDoc->m_pSnapshot, nullptr);
    SendMessage(hFrame, WM_TIMER, BACKUP_TIMER_ID, 0);
    EXPECT_EQ(ReadFile(strBackup), Bytes(*pDoc->m_pSnapshot));
    // An edit later, the next tick replaces it whole.
    pDoc->GetLayerCtrl()->SetTitle(u"二回目");
    // AddUndo takes the new snapshot, and the snapshot is what the tick writes.
    pDoc->AddUndo(IDS_UNDO_ACTION);
    // The bytes are copied before the tick, so the file is compared with the snapshot as it stood
    // then.
    const std::string strSecond = Bytes(*pDoc->m_pSnapshot);
    SendMessage(hFrame, WM_TIMER, BACKUP_TIMER_ID, 0);
    EXPECT_EQ(ReadFile(strBackup), strSecond);
    // Two ticks with a caption give two lines; the first tick without one gave none.
    EXPECT_EQ(LogCount(u"定期バックアップ"), 2u);
    for (const auto& l : m_log)
        if (l.message == u"定期バックアップ") {
            EXPECT_EQ(l.type, 6);
        }
    // Nothing else beside it: no temporary was left.
    size_t nFiles = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(std::filesystem::path(strBackup).parent_path()))
        nFiles += e.path().filename().string().find("backup.qvo") != std::string::npos ? 1 : 0;
    EXPECT_EQ(nFiles, 1u);

    // A backup that cannot be written (a folder in its place) is told in
    // the log, as an error.
    std::filesystem::remove(strBackup);
    // The folder gets a child so that it is not empty: it can then be neither overwritten like a
    // file nor removed by a plain delete.
    std::filesystem::create_directories(strBackup + "/in-the-way");
    SendMessage(hFrame, WM_TIMER, BACKUP_TIMER_ID, 0);
    size_t nFailures = 0;
    for (const auto& l : m_log)
        nFailures += l.level == 2 && l.message.rfind(u"定期バックアップ(", 0) == 0 ? 1 : 0;
    EXPECT_EQ(nFailures, 1u);
}

TEST_F(FrameCommands, ASecondStartsCommandLineOpensNowOrAfterTheModalDialog)
{
    const std::string strFile = MakeCaptionFile("handed over.qvo");
    // The command line is handed over in this profile; the message itself carries no text.
    CKwAppProfile plain(u"Software\\Korrin\\CptBoard");
    const HWND hFrame = m_pFrame->GetFrameHwnd();

    // An empty value is ignored without a line.
    plain.WriteProfileString(u"ReStart", u"CommandLine", u"");
    SendMessage(hFrame, WM_ACTIVATE_INSTANCE, 1, 0);
    EXPECT_TRUE(m_app->m_pDocManager->GetDocuments().empty());
    for (const auto& l : m_log) EXPECT_NE(l.source, u"Restart");

    // The file name contains a space, so it has to be quoted to be read as one argument after the
    // program name.
    const CString strLine = CString(u"CptBoard \"") + CString(strFile.c_str()) + u"\"";
    plain.WriteProfileString(u"ReStart", u"CommandLine", strLine.GetString());
    {
        // While the guard lives the application counts as being in a modal dialog. The line is put
        // in the queue and no document opens; leaving the block opens it, which is why the next
        // check finds one document.
        CModalGuard guard(*m_app);
        SendMessage(hFrame, WM_ACTIVATE_INSTANCE, 1, 0);
        EXPECT_TRUE(m_app->m_pDocManager->GetDocuments().empty());
        EXPECT_EQ(m_app->m_arrOpenQueue, std::vector<CString>{strLine});
    }
    ASSERT_EQ(m_app->m_pDocManager->GetDocuments().size(), 1u);
    EXPECT_EQ(kw::LocalPath(m_app->m_pDocManager->GetDocuments().front()->GetPathName()), strFile);
    bool bLogged = false;
    for (const auto& l : m_log)
        if (l.source == u"Restart" && l.type == 1) bLogged = l.message == u"Commandline = " + std::u16string(strLine.GetString());
    EXPECT_TRUE(bLogged);

    // A caller window handed in from this process becomes the caller.
    m_app->m_pDocManager->CloseAllDocuments();
    // The profile still holds the same line, so the file closed just before is opened again, while
    // the window in the last argument is stored as the caller.
    SendMessage(hFrame, WM_ACTIVATE_INSTANCE, 1, reinterpret_cast<LPARAM>(hFrame));
    EXPECT_EQ(m_app->m_hWndCaller, hFrame);
    EXPECT_EQ(m_app->m_pDocManager->GetDocuments().size(), 1u);
}

TEST_F(FrameCommands, AScriptRunIsOneUndoStep)
{
    CCptDrawDoc* pDoc = New();
    ASSERT_NE(pDoc, nullptr);
    const std::string strBefore = Bytes(*pDoc->m_pSnapshot);
    // The title is changed directly, without an undo step, as a script would leave the caption.
    // The message then has to turn everything since the last snapshot into one step.
    pDoc->GetLayerCtrl()->SetTitle(u"スクリプト後");
    SendMessage(m_pFrame->GetFrameHwnd(), WM_SCRIPT_DONE, 0, 0);
    EXPECT_TRUE(pDoc->IsModified());
    ASSERT_FALSE(pDoc->m_undoLabels.empty());
    EXPECT_EQ(pDoc->m_strSnapshotLabel, CString(u"スクリプト実行"));
    // One undo has to bring back the snapshot from before the title change, byte for byte.
    pDoc->Undo();
    EXPECT_EQ(Bytes(*pDoc->m_pSnapshot), strBefore);
}

TEST_F(FrameCommands, AChosenFontNameIsTakenAndFreedOnce)
{
    const HWND hFrame = m_pFrame->GetFrameHwnd();
    // A null name is accepted and still answered with 1.
    EXPECT_EQ(SendMessage(hFrame, WM_FONT_CHOSEN, 0, 0), 1);
    // Without a caption the name is freed all the same (the sanitizer
    // build sees a leak or a second free).
    EXPECT_EQ(SendMessage(hFrame, WM_FONT_CHOSEN, 0, reinterpret_cast<LPARAM>(new CString(u"IPAゴシック"))), 1);
    ASSERT_NE(New(), nullptr);
    EXPECT_EQ(SendMessage(hFrame, WM_FONT_CHOSEN, 0, reinterpret_cast<LPARAM>(new CString(u"IPAゴシック"))), 1);
}

TEST_F(FrameCommands, RealTimeSettingsListTheNamedLeavesAndAskToApplyWhatWasAccepted)
{
    CCptDrawDoc* pDoc = New();
    ASSERT_NE(pDoc, nullptr);
    CCptDrawCommand* pCmd = pDoc->GetCommand();
    // Two rectangles grouped, one of them unnamed, and a third beside them
    // with the same name: two named leaves.
    ASSERT_NE(pCmd->AddNewRect(CDblPoint{10, 10}, CDblPoint{50, 50}, 0), 0);
    // A freshly added rectangle is the one active object, so the name goes to it. The second
    // rectangle gets none on purpose.
    pCmd->GetLayerCtrl()->GetOneActiveObject()->SetTagName(u"R");
    ASSERT_NE(pCmd->AddNewRect(CDblPoint{60, 10}, CDblPoint{90, 50}, 0), 0);
    ASSERT_NE(pCmd->SelectObjectAll(), 0);
    ASSERT_NE(pCmd->GroupActiveObject(0), 0);
    ASSERT_NE(pCmd->AddNewRect(CDblPoint{10, 60}, CDblPoint{50, 90}, 0), 0);
    pCmd->GetLayerCtrl()->GetOneActiveObject()->SetTagName(u"R");
    // The group and the third grouped again: the named leaves are found at
    // both depths, the groups' own names never.
    ASSERT_NE(pCmd->SelectObjectAll(), 0);
    ASSERT_NE(pCmd->GroupActiveObject(0), 0);
    // The outer group is named so that the list would show a "G" if group names were taken.
    pCmd->GetLayerCtrl()->GetOneActiveObject()->SetTagName(u"G");
    // Gives a clean starting point: the snapshot includes the groups, the modified flag is off,
    // and the number of undo steps is noted for comparison.
    pDoc->AddUndo(IDS_UNDO_ACTION);
    pDoc->SetModifiedFlag(FALSE);
    const size_t nUndo = pDoc->m_undoLabels.size();

    // The cancelled run comes first, because it expects a caption without targets and with no
    // change; the accepted one leaves both behind.
    const struct { const char* what; int answer; bool applied; } cases[] = {
        {"cancelled", IDCANCEL, false},
        {"accepted", IDOK, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        size_t nItems = 0;
        CAutotextSettingDialog::SetDoModalHook([&](CAutotextSettingDialog& dlg) {
            nItems = dlg.m_arrItemName.size();
            EXPECT_EQ(dlg.m_arrItemName.front(), CString(u"テロップタイトル"));
            EXPECT_EQ(dlg.m_arrItemObject.front(), nullptr);
            // The front entry is the caption title and has no object, so the loop starts at 1. The
            // others must be leaves, not groups of type 10.
            for (size_t i = 1; i < dlg.m_arrItemObject.size(); ++i) {
                EXPECT_NE(dlg.m_arrItemObject[i]->GetType(), 10);
                EXPECT_EQ(dlg.m_arrItemName[i], CString(u"R"));
            }
            dlg.m_pAutotext->AddTarget(AUTOTEXT_TARGET_DATA{});
            return c.answer;
        });
        // Answers the question about applying the settings with cancel, so the accepted case shows
        // that they are stored whatever is said to it.
        CMsgBoxAnswerer answerer(IDCANCEL);
        Run(32849);
        // One entry for the title and one for each of the two rectangles named "R".
        EXPECT_EQ(nItems, 3u);
        EXPECT_EQ(pDoc->GetLayerCtrl()->GetAutoText()->GetTargetSize(), c.applied ? 1 : 0);
        EXPECT_EQ(pDoc->IsModified() != FALSE, c.applied);
        EXPECT_EQ(pDoc->m_undoLabels.size(), nUndo + (c.applied ? 1 : 0));
        EXPECT_EQ(answerer.m_texts.size(), c.applied ? 1u : 0u);
        if (c.applied) {
            EXPECT_EQ(pDoc->m_nSnapshotLabelId, IDS_UNDO_ACTION);
            EXPECT_EQ(answerer.m_texts.front(), u"リアルタイム設定を反映させますか？");
        }
    }
}

// The real dialog: additions, edits and deletions all go when it is
// cancelled.
TEST_F(FrameCommands, RealTimeSettingsCancelledLeaveTheCaptionAsItWas)
{
    CCptDrawDoc* pDoc = New();
    ASSERT_NE(pDoc, nullptr);
    CAutotext* pAutotext = pDoc->GetLayerCtrl()->GetAutoText();
    AUTOTEXT_TARGET_DATA target;
    target.strObjectName = u"A";
    target.dwType = 1;
    target.strTemplate = u"x";
    pAutotext->AddTarget(target);
    // The caption is saved as a whole before and after, so a change that no single getter would
    // show is also found.
    CMemFile before(8192);
    ASSERT_NE(pDoc->GetCommand()->SaveFile(&before), 0);
    CAutotextSettingDialog::SetDoModalHook([](CAutotextSettingDialog& dlg) {
        // RunBox shows the real dialog and runs the steps while it is open, so the dialog's own
        // cancel handling is what gets tested.
        return RunBox(dlg, [&dlg] {
            dlg.m_pAutotext->AddTarget(AUTOTEXT_TARGET_DATA{});
            dlg.m_pAutotext->GetTarget(0).strTemplate = u"changed";
            // The target was added behind the list's back. The list is filled again so that row 1
            // exists before it is selected.
            dlg.FillTargetList();
            dlg.m_pAutotext->SetOpenMode(2);
            dlg.m_listTarget.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
            // Deletes the selected row 1, the added target, and takes the count from 2 back to 1.
            // The edited target at index 0 remains, so the cancel has to undo its template too.
            dlg.OnDeleteTarget();
            EXPECT_EQ(dlg.m_pAutotext->GetTargetSize(), 1);
            dlg.EndDialog(IDCANCEL);
        });
    });
    // Has to exist before Run, so that a message box opened by one of the steps is answered and
    // does not block the test.
    CMsgBoxAnswerer answerer(IDOK);
    Run(32849);
    CMemFile after(8192);
    ASSERT_NE(pDoc->GetCommand()->SaveFile(&after), 0);
    EXPECT_EQ(Bytes(after), Bytes(before));
    EXPECT_FALSE(pDoc->IsModified());
}

TEST_F(FrameCommands, TheUpdaterNeedsNoCaptionAndTheUpdateSettingsOne)
{
    int nUpdaters = 0;
    CAutotextUpdateDialog::SetDoModalHook([&](CAutotextUpdateDialog& dlg) {
        EXPECT_EQ(dlg.m_nInterval, 0);
        ++nUpdaters;
        return IDCANCEL;
    });
    int nSettings = 0;
    CAutotextUpdateSettingDialog::SetDoModalHook([&](CAutotextUpdateSettingDialog& dlg) {
        ++nSettings;
        // The mode of the running application: its settings here were
        // never initialised, so the full form.
        EXPECT_EQ(dlg.m_nRealtimeMode, m_app->m_CptSystemIni.GetRealtimeUpdate());
        // Field 0 shows the open flag and field 4 the value 7, both set on the caption below.
        // Fields 1 and 2, changed here to 1 and 20, come back as the "next" flag and its time.
        EXPECT_EQ(dlg.m_nValue[0], 1);
        EXPECT_EQ(dlg.m_nValue[4], 7);
        dlg.m_nValue[1] = 1;
        dlg.m_nValue[2] = 20;
        return IDOK;
    });
    Run(32851);
    EXPECT_EQ(nUpdaters, 1);
    Run(32852);
    EXPECT_EQ(nSettings, 0);

    CCptDrawDoc* pDoc = New();
    ASSERT_NE(pDoc, nullptr);
    CLayerCtrl* pLc = pDoc->GetLayerCtrl();
    pLc->SetAutoTextUpdateOaTime(7);
    pLc->SetAutoTextUpdateOpen(1);
    pDoc->SetModifiedFlag(FALSE);
    const size_t nUndo = pDoc->m_undoLabels.size();
    Run(32852);
    EXPECT_EQ(nSettings, 1);
    ASSERT_EQ(m_app->m_CptSystemIni.GetRealtimeUpdate(), 0);
    EXPECT_EQ(pLc->GetAutoTextUpdateNext(), 1);
    EXPECT_EQ(pLc->GetAutoTextUpdateNextTime(), 20);
    // The fields the dialog did not change have to pass through it with their old values.
    EXPECT_EQ(pLc->GetAutoTextUpdateOpen(), 1);
    EXPECT_EQ(pLc->GetAutoTextUpdateOaTime(), 7);
    EXPECT_TRUE(pDoc->IsModified());
    EXPECT_EQ(pDoc->m_undoLabels.size(), nUndo + 1);
    EXPECT_EQ(pDoc->m_nSnapshotLabelId, IDS_UNDO_ACTION);
    // TearDown does not clear these two hooks, and they refer to counters local to this test.
    CAutotextUpdateDialog::SetDoModalHook(nullptr);
    CAutotextUpdateSettingDialog::SetDoModalHook(nullptr);
}

TEST_F(FrameCommands, TheCaptionMenuOffersTheAutotextSettingsOnlyOutsideRealtimeModeZero)
{
    RegisterAppMenus();
    // Loads a new menu each time, because resetting it can take entries out and an earlier call
    // must not affect the next. GetMenuState gives 0xFFFFFFFF for an id that is not in the menu.
    const auto offered = [this](UINT nID) {
        CMenu menu;
        EXPECT_TRUE(menu.LoadMenu(IDR_CPTDRAWTYPE));
        m_pFrame->OnResetMenu(IDR_CPTDRAWTYPE, &menu);
        return menu.GetMenuState(nID, MF_BYCOMMAND) != 0xFFFFFFFF;
    };
    ASSERT_EQ(m_app->m_CptSystemIni.GetRealtimeUpdate(), 0);
    EXPECT_FALSE(offered(32849));
    for (UINT nID : {32850u, 32851u, 32852u}) EXPECT_TRUE(offered(nID)) << nID;
    // Reads the system settings, after which the mode is no longer 0 and the entry has to be
    // there.
    m_app->m_CptSystemIni.Initial();
    EXPECT_TRUE(offered(32849));
}

TEST_F(FrameCommands, TheShortcutListIsMadeOnceAndTheScriptWindowLoadsOnce)
{
    m_pFrame->SetFrameAccelerators({{FVIRTKEY | FCONTROL, 'N', 57600}, {FVIRTKEY, 46, 33314}});
    Run(36497);
    CShortcutAboutDialog* pList = m_pFrame->m_dlgShortcut;
    ASSERT_NE(pList, nullptr);
    EXPECT_TRUE(pList->isVisible());
    EXPECT_EQ(pList->GetList()->GetItemCount(), 2);
    pList->hide();
    // The table now has one entry instead of two. The same window has to show one row, so the list
    // is filled again on each command and not just when it is made.
    m_pFrame->SetFrameAccelerators({{FVIRTKEY, 46, 33314}});
    Run(36497);
    EXPECT_EQ(m_pFrame->m_dlgShortcut, pList);
    EXPECT_TRUE(pList->isVisible());
    EXPECT_EQ(pList->GetList()->GetItemCount(), 1);

    int nLoads = 0;
    // Takes the place of the script loader and counts its calls. The comma expression raises the
    // counter and then reports success.
    m_pFrame->m_Script.m_fnLoad = [&nLoads] { return ++nLoads, TRUE; };
    Run(38145);
    CScriptDialog* pFirst = m_pFrame->m_Script.m_pDialog;
    Run(38145);
    // The second command finds the dialog already there: it is shown again without another load.
    EXPECT_EQ(nLoads, 1);
    ASSERT_NE(m_pFrame->m_Script.m_pDialog, nullptr);
    EXPECT_EQ(m_pFrame->m_Script.m_pDialog, pFirst);
    EXPECT_EQ(m_pFrame->m_Script.m_pDialog->parentWidget(), static_cast<QWidget*>(m_pFrame->GetMainWindow()));
    EXPECT_TRUE(m_pFrame->m_Script.m_pDialog->isVisible());
}

// The arrow-key move amounts: labels by the direct-input setting, the
// range check of the three fields, and the command that stores them.
TEST_F(FrameCommands, MoveAmountLabelsFollowTheDirectInputSetting)
{
    const struct { const char16_t* ini; std::vector<std::u16string> labels; } cases[] = {
        {u"", {u"通常 : ", u"Ctrlを押しながら : ", u"Altを押しながら : "}},
        {u"TextDirectInput=1\r\n", {u"移動量小 : ", u"移動量中 : ", u"移動量大 : "}},
    };
    for (const auto& c : cases) {
        // The settings file has to be written before Initial reads it. The first case has no entry
        // at all and so covers the default labels.
        WriteIni(c.ini);
        m_app->m_CptDrawIni.Initial();
        CMoveCountSettingDialog dlg;
        dlg.m_nMoveCount = 2;
        dlg.m_nMoveCountCtrl = 20;
        dlg.m_nMoveCountAlt = 60;
        std::vector<std::u16string> labels, values;
        RunBox(dlg, [&] {
            for (int i = 0; i < 3; ++i) {
                labels.push_back(dlg.m_stLabel[i].GetWindowText().str());
                values.push_back(dlg.m_edValue[i].GetWindowText().str());
            }
        });
        EXPECT_EQ(labels, c.labels);
        EXPECT_EQ(values, (std::vector<std::u16string>{u"2", u"20", u"60"}));
    }
}

TEST_F(FrameCommands, MoveAmountsAreWholeNumbersUpTo9999)
{
    // Covers both ends of the range: 0 and 9999 are taken and 10000 is the first value refused. An
    // empty field has a message of its own, so it is not read as 0.
    const struct { const char16_t* typed; int nResult; const char16_t* message; } cases[] = {
        {u"0", IDOK, nullptr},
        {u"9999", IDOK, nullptr},
        {u"10000", IDCANCEL, u"0 から 9999 までの数値を入力してください。"},
        {u"", IDCANCEL, u"数値を入力してください。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.typed).ToUtf8());
        CMsgBoxAnswerer answerer(IDOK);
        CMoveCountSettingDialog dlg;
        bool bFocused = false;
        const int nResult = RunBox(dlg, [&] {
            dlg.m_edValue[1].SetWindowText(c.typed);
            dlg.OnCommand(IDOK);
            bFocused = dlg.m_edValue[1].hasFocus() || dlg.m_edValue[1].GetField()->hasFocus();
        });
        EXPECT_EQ(nResult, c.nResult);
        if (c.message == nullptr) {
            EXPECT_TRUE(answerer.m_texts.empty());
            EXPECT_EQ(dlg.m_nMoveCountCtrl, _wtoi(c.typed));
        } else {
            EXPECT_EQ(answerer.m_texts, std::vector<std::u16string>{c.message});
            // After a refusal the member keeps the 10 it started with; the typed text does not
            // reach it.
            EXPECT_EQ(dlg.m_nMoveCountCtrl, 10);
        }
    }
}

TEST_F(FrameCommands, MoveAmountCommandStoresTheStepsAndTheViewFollows)
{
    CCptDrawDoc* pDoc = New();
    ASSERT_NE(pDoc, nullptr);
    CCptDrawView* pView = ViewOf(pDoc);
    // The cancelled row lists the steps a fresh application has. The accepted row includes a 0, a
    // valid step that must not be mistaken for "not set".
    const struct { const char* what; bool bOk; int nExpected[3]; } cases[] = {
        {"cancelled", false, {1, 10, 40}},
        {"accepted", true, {3, 0, 75}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTimer timer;
        timer.setInterval(0);
        // Fires from the event loop of the modal box opened by Run and does nothing until that box
        // is running and visible.
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* p = FindModalBox<CMoveCountSettingDialog>();
            if (p == nullptr || !p->IsModalRunning() || !p->isVisible()) return;
            for (int i = 0; i < 3; ++i) {
                CString str;
                // In the cancelled case 500 is typed into all three fields, so a value that got
                // through in spite of the cancel would be seen.
                str.Format(u"%d", c.bOk ? c.nExpected[i] : 500);
                p->m_edValue[i].SetWindowText(str);
            }
            p->OnCommand(c.bOk ? IDOK : IDCANCEL);
        });
        timer.start();
        // Taken before the command, because a cancelled box must leave the view as it was, while
        // an accepted one has to reach the open view as well as the application's values.
        const std::vector<int> viewBefore = {pView->m_nMoveSmall, pView->m_nMoveMedium, pView->m_nMoveLarge};
        Run(33154);
        const int* pMove = EditorAppState().display.nMove;
        const std::vector<int> expected(c.nExpected, c.nExpected + 3);
        EXPECT_EQ(std::vector<int>(pMove, pMove + 3), expected);
        EXPECT_EQ((std::vector<int>{pView->m_nMoveSmall, pView->m_nMoveMedium, pView->m_nMoveLarge}),
                  c.bOk ? expected : viewBefore);
    }
}
