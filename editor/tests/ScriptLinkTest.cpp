/*
 * Drives the editor's script window and its link to a separately loaded script library, using a
 * fake library that writes the calls it gets to a log file. A test copies a library into the
 * program folder, makes the frame, opens the window with a frame command and then sends scripts or
 * menu commands to the window itself. Results are read back from the log, the window's text boxes
 * and the recorded message boxes. The library has to be in place before the frame is made, and
 * several tests delete the log midway so that only the calls after that point are compared.
 */
#include "editor/script/CptDrawScriptCtrlWrapper.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QUrl>

#include <dirent.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "editor/app/AppMenus.h"
#include "editor/app/CptDrawAppMain.h"
#include "editor/controls/InputBoxes.h"
#include "editor/document/CptDrawDoc.h"
#include "editor/frame/ChildFrame.h"
#include "editor/frame/CommandNameTable.h"
#include "editor/frame/MainFrame.h"
#include "editor/script/ScriptDialog.h"
#include "editor/tests/AppTestSupport.h"
#include "editor/tests/DialogTestSupport.h"
#include "editor/tests/DocTestSupport.h"
#include "editor/tests/KitTestSupport.h"
#include "editor/tests/ModalBoxFinder.h"
#include "editor/view/CptDrawView.h"
#include "platform/FontSetup.h"
#include "platform/MessageBox.h"
#include "platform/qt/QtMessagePump.h"
#include "platform/tests/BuiltBeside.h"

namespace {

// This command goes to the frame and opens the window; the three below go to the window.
constexpr UINT ID_SCRIPT_RUN = 38145;
constexpr UINT ID_SCRIPT_EXEC = 38146, ID_SCRIPT_AUTO_START = 38147, ID_SCRIPT_AUTO_STOP = 38148;
// The same text is expected whether the library is absent or only partly usable.
constexpr const char16_t* kUnboundText = u"スクリプト初期化失敗\nPythonがインストールされていません。";

// Full is a fake that binds. Partial is a second fake that is found under the right name but must
// leave the link unbound.
enum class ELibrary { None, Full, Partial };

// Threads of this process with the name.
int ThreadsNamed(const std::string& strName)
{
    // Linux lists one folder per thread here, with the thread's name in "comm". The kernel keeps
    // at most 15 characters of a name; "kw-script-serve" has exactly 15, and a longer one would
    // never match.
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        // A thread that ends between the listing and this read leaves s empty, so it is not
        // counted.
        std::ifstream in(entry.path() / "comm");
        std::string s;
        std::getline(in, s);
        if (s == strName) ++n;
    }
    return n;
}

// Owns one application at a time, which in turn owns the frame. The usual order is UseLibrary,
// MakeFrame, Run(ID_SCRIPT_RUN), RunScript and, where the shutdown matters, CloseFrame.
class ScriptLink : public CAppTest {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(KwFontSetup());
        RegisterAppMenus();   // the window's menu, as the program has it
    }
    void SetUp() override
    {
        CAppTest::SetUp();
        EnsureKitApplication();
        ForgetEngineDefaults();
        m_strLog = m_strRoot + "/script.log";
        // The fake finds its log through this variable, so it is set before any application or
        // library is in use. The base SetUp has to come first because the path is built from
        // m_strRoot.
        SaveEnv("KW_FAKE_SCRIPT_LOG", m_strLog);
        NewApp();
    }
    // The application starts with its own message boxes: ours replace them.
    void NewApp()
    {
        m_app = std::make_unique<CCptDrawAppMain>();
        StartApp(*m_app);
        KwSetMessageBoxHost(&m_boxes);
    }
    void TearDown() override
    {
        // Posted events are delivered while the application and frame still exist. The message box
        // host is removed only after the application is gone, so a box raised during shutdown
        // still reaches m_boxes, and no pointer to m_boxes outlives the fixture.
        DeliverPostedEvents();
        m_app.reset();
        KwSetMessageBoxHost(nullptr);
        CAppTest::TearDown();
    }
    // Both fakes are copied to the same file name, so the later one replaces the earlier. None
    // copies nothing and also removes nothing: a library from an earlier pass stays until the test
    // deletes it.
    void UseLibrary(ELibrary library)
    {
        if (library == ELibrary::None) return;
        std::filesystem::copy_file(kwtest::BuiltBeside(library == ELibrary::Full ? "libeditor_fake_script.so" : "libeditor_fake_script_partial.so"),
                                   m_strProgram + "/libCptDrawScript64.so",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // A frame as the program makes it, with one caption open.
    void MakeFrame()
    {
        m_pFrame = new CMainFrame;   // the application deletes it
        m_app->m_pMainWnd = m_pFrame;
        ASSERT_TRUE(m_pFrame->LoadFrame(IDR_MAINFRAME));
        m_app->AddDocTemplate(new CMultiDocTemplate(
            IDR_CPTDRAWTYPE, [] { return new CCptDrawDoc; }, [] { return new CChildFrame; },
            [] { return new CCptDrawView; }));
        // Opening with a null path makes a new, untitled caption, which is why the first save in a
        // test has no file to go to.
        m_pDoc = dynamic_cast<CCptDrawDoc*>(m_app->m_pDocManager->GetTemplates().front()->OpenDocumentFile(nullptr));
        ASSERT_NE(m_pDoc, nullptr);
    }
    void Run(UINT nID) { m_pFrame->OnCmdMsg(nID, CN_COMMAND, nullptr); }
    // Null until the window is first opened. Closing the window keeps the object, so tests go on
    // using this pointer after close() to see that IsCreated() is false.
    CScriptDialog* Window() { return m_pFrame->m_Script.m_pDialog; }
    // The run is finished when this returns: tests read the log and the output box straight
    // afterwards without waiting.
    void RunScript(const char16_t* pszScript)
    {
        Window()->SetScriptText(pszScript);
        Window()->OnCmdMsg(ID_SCRIPT_EXEC, CN_COMMAND, nullptr);
    }
    // Asks the window the way a menu does before it is shown: the handler for the update code sets
    // the state in ui, and nothing is executed.
    BOOL MenuEnabled(UINT nID)
    {
        CCmdUI ui;
        ui.m_nID = nID;
        Window()->OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &ui);
        return ui.m_bEnabled;
    }
    // A log that does not exist gives no lines, so deleting the file is enough to start counting
    // from zero.
    std::vector<std::string> LogLines() const
    {
        std::vector<std::string> lines;
        std::ifstream in(m_strLog);
        for (std::string s; std::getline(in, s);) lines.push_back(s);
        return lines;
    }
    // Compares whole lines, so "save 0" does not match a longer line that contains it.
    bool Logged(const std::string& strLine) const
    {
        const auto lines = LogLines();
        return std::find(lines.begin(), lines.end(), strLine) != lines.end();
    }
    // The frame goes as the program ends.
    void CloseFrame()
    {
        // Destroying the application also deletes the frame, so the raw pointer has to be cleared
        // with it.
        m_app.reset();
        m_pFrame = nullptr;
    }

    std::unique_ptr<CCptDrawAppMain> m_app;
    CMainFrame* m_pFrame = nullptr;
    CCptDrawDoc* m_pDoc = nullptr;
    CRecordedBoxes m_boxes;
    std::string m_strLog;
    CKwQtMessagePump m_pump;   // the program's delivery of posted and sent messages
};

} // namespace

TEST_F(ScriptLink, WithoutAUsableLibraryTheWindowOpensAndSaysSo)
{
    // A library of the right name in the current folder is no library.
    const std::filesystem::path here = std::filesystem::current_path() / "libCptDrawScript64.so";
    std::filesystem::copy_file(kwtest::BuiltBeside("libeditor_fake_script.so"), here, std::filesystem::copy_options::overwrite_existing);
    for (ELibrary library : {ELibrary::None, ELibrary::Partial}) {
        SCOPED_TRACE(int(library));
        // Each pass needs an empty log and an empty list of boxes, as the checks below are on the
        // full contents of both.
        std::filesystem::remove(m_strLog);
        m_boxes.m_texts.clear();
        NewApp();
        UseLibrary(library);
        MakeFrame();
        EXPECT_FALSE(m_pFrame->m_Script.IsBound());
        Run(ID_SCRIPT_RUN);
        ASSERT_NE(Window(), nullptr);
        EXPECT_TRUE(Window()->IsCreated());
        EXPECT_TRUE(Window()->isVisible());
        RunScript(u"print x");
        // One message in total for opening the window and running a script, not one for each.
        EXPECT_EQ(m_boxes.m_texts, std::vector<std::u16string>{kUnboundText});
        EXPECT_FALSE(Window()->IsTimerArmed());
        CloseFrame();
        // Not even "Finalize" is logged, unlike with a bound library. This also shows that the
        // full fake in the current folder was never called.
        EXPECT_TRUE(LogLines().empty());
        // Without this the next pass would find the previous library in the program folder. The
        // copy in the current folder goes after the loop, so that it cannot reach other tests.
        std::filesystem::remove(m_strProgram + "/libCptDrawScript64.so");
    }
    std::filesystem::remove(here);
}

TEST_F(ScriptLink, StartRegistersOnceAndEachOpeningRegistersTheWindow)
{
    UseLibrary(ELibrary::Full);
    MakeFrame();
    ASSERT_TRUE(m_pFrame->m_Script.IsBound());
    EXPECT_TRUE(LogLines().empty());   // nothing before the first use
    Run(ID_SCRIPT_RUN);
    // The second command reuses the window object but registers it again, hence the two
    // "RegistScriptWindow" lines expected below.
    CScriptDialog* pFirst = Window();
    Run(ID_SCRIPT_RUN);
    EXPECT_EQ(Window(), pFirst);

    std::vector<const KW_COMMAND_NAME*> rows;
    // Rows with a command number of 0 are left out of what is registered.
    for (const KW_COMMAND_NAME& row : GetCommandNameTable())
        if (row.nID != 0) rows.push_back(&row);
    // The count is fixed here and in the expected line below, so adding or removing a named
    // command means changing both. The log line also carries the first and last row, which catches
    // a shifted table.
    ASSERT_EQ(rows.size(), 977u);
    const std::string strCommands = "RegistCommands 977 " + std::to_string(rows.front()->nID) + " " +
                                    CString(rows.front()->pszName).ToUtf8() + " " +
                                    std::to_string(rows.back()->nID) + " " + CString(rows.back()->pszName).ToUtf8() +
                                    " padded";
    // The order matters as well as the content: initialization first, then the commands, the main
    // window and the engine, and the script window last.
    const std::vector<std::string> expected = {
        "Initialize " + m_app->m_strProfileName.ToUtf8() + " save", strCommands, "RegistMainWindow window",
        "RegistEngineCtrl 0", "RegistScriptWindow window", "RegistScriptWindow window"};
    EXPECT_EQ(LogLines(), expected);

    // A run after the start registers nothing again.
    RunScript(u"print x");
    // The one extra line is the run itself; printing adds nothing to the log.
    EXPECT_EQ(LogLines().size(), expected.size() + 1);
    EXPECT_EQ(ThreadsNamed("kw-script-serve"), 1);

    CloseFrame();
    const auto lines = LogLines();
    // Guards the index below: size() is unsigned, so size() - 2 on a shorter list would wrap to a
    // huge number.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "UnregistScriptWindow");
    EXPECT_EQ(lines.back(), "Finalize");
    // Both threads have to be gone by the time the application is destroyed, not some time later.
    EXPECT_EQ(ThreadsNamed("kw-script-serve"), 0);
    EXPECT_EQ(ThreadsNamed("kw-script-run"), 0);
}

TEST_F(ScriptLink, ANeverStartedLinkIsStillFinalized)
{
    UseLibrary(ELibrary::Full);
    MakeFrame();
    CloseFrame();
    // Only binding took place, so there is no "Initialize" to see and no window to unregister, yet
    // the library still gets its closing call.
    EXPECT_EQ(LogLines(), std::vector<std::string>{"Finalize"});
}

TEST_F(ScriptLink, RunsPrintSaveAndHandOutTheCaption)
{
    UseLibrary(ELibrary::Full);
    MakeFrame();
    Run(ID_SCRIPT_RUN);

    // The doubled backslash puts a backslash and an n into the script, so this is one script line
    // that prints two. The output box then holds them with CR LF, which must count as a single
    // break: two blocks, not three.
    RunScript(u"print a\\nb");
    EXPECT_EQ(Window()->GetOutputText(), CString(u"a\r\nb"));
    EXPECT_EQ(Window()->GetOutputBox()->document()->blockCount(), 2);
    // The after-run message: one undo step.
    m_pDoc->SetModifiedFlag(FALSE);
    // The label is still the old one because the after-run message is posted, not sent. It takes
    // effect only when the event loop runs on the next line, which also sets the modified flag
    // cleared above.
    EXPECT_NE(m_pDoc->m_strSnapshotLabel, CString(u"スクリプト実行"));
    QApplication::processEvents();
    EXPECT_EQ(m_pDoc->m_strSnapshotLabel, CString(u"スクリプト実行"));
    EXPECT_TRUE(m_pDoc->IsModified());

    // Never saved: the save refuses, from another thread as well.
    RunScript(u"save 0");
    EXPECT_TRUE(Logged("save 0"));
    const std::string strPath = m_strRoot + "/caption.qvo";
    // Gives the caption a path without writing a file, so the file found further down can only
    // come from the script's save.
    m_pDoc->CDocument::SetPathName(CString(kw::Utf8ToUtf16(strPath).c_str()), FALSE);
    std::filesystem::remove(m_strLog);
    // The log shows the engine pointer as a decimal number, so the expected text is built the same
    // way.
    const std::string strCommand = std::to_string(reinterpret_cast<uintptr_t>(m_pDoc->GetCommand()));
    RunScript(u"save 0\nengine\nrequest 1 0\nrequest 2 0\nrequest 7 42\nprint done");
    // The number after "save" in the log is the result, not the script's argument: the same "save
    // 0" logged 0 before and logs 1 now that there is a path. The request lines likewise show two
    // answer values and not the request's number.
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"Run", "save 1", "engine " + strCommand,
                                                    "request 0 " + strCommand, "request 1 0", "request 42 0"}));
    EXPECT_TRUE(std::filesystem::exists(strPath));
    // The earlier "a" and "b" are gone, so each run starts with an empty output box.
    EXPECT_EQ(Window()->GetOutputText(), CString(u"done"));

    // Without a caption every answer is "nothing".
    m_pDoc->OnCloseDocument();
    // Closing deletes the document, so the pointer may not be used again.
    m_pDoc = nullptr;
    std::filesystem::remove(m_strLog);
    RunScript(u"save 0\nengine\nrequest 1 0\nrequest 2 5");
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"Run", "save 0", "engine 0", "request 0 0", "request 0 0"}));
}

TEST_F(ScriptLink, IntervalRunsArmTheTimerUntilStopped)
{
    UseLibrary(ELibrary::Full);
    MakeFrame();
    Run(ID_SCRIPT_RUN);
    Window()->SetScriptText(u"print tick");
    EXPECT_TRUE(MenuEnabled(ID_SCRIPT_AUTO_START));
    EXPECT_FALSE(MenuEnabled(ID_SCRIPT_AUTO_STOP));

    double dMin = 0, dMax = 0;
    CString strComment, strUnit;
    // Set up before the command is sent, because the command opens a modal box and does not return
    // until it is answered. The values are copied out since the box is gone by the time they are
    // checked.
    WhenShown<CNumberInput>([&](CNumberInput& dlg) {
        dMin = dlg.m_dMin;
        dMax = dlg.m_dMax;
        strComment = dlg.m_strComment;
        strUnit = dlg.m_strUnit;
        dlg.m_edValue.SetWindowText(u"5");
        dlg.OnCommand(IDOK);
    });
    std::filesystem::remove(m_strLog);
    Window()->OnCmdMsg(ID_SCRIPT_AUTO_START, CN_COMMAND, nullptr);
    EXPECT_EQ(strComment, CString(u"更新間隔を入力してください。"));
    EXPECT_EQ(strUnit, CString(u"秒"));
    EXPECT_EQ(dMin, 1.0);
    EXPECT_EQ(dMax, 9999.0);
    EXPECT_EQ(LogLines().size(), 1u);   // a run at once
    EXPECT_TRUE(Window()->IsTimerArmed());
    // The typed 5 is in seconds and the timer counts in milliseconds: 5 * 1000.
    EXPECT_EQ(Window()->GetTimerInterval(), 5000);
    EXPECT_FALSE(MenuEnabled(ID_SCRIPT_AUTO_START));
    EXPECT_TRUE(MenuEnabled(ID_SCRIPT_AUTO_STOP));

    // Calls the timer handler directly instead of waiting five seconds. One tick means one more
    // run, and the timer stays armed.
    Window()->OnTimer(200);
    EXPECT_EQ(LogLines().size(), 2u);
    EXPECT_TRUE(Window()->IsTimerArmed());

    // Closed with the mode on: the reopened window shows it stopped, and
    // its next run arms the timer again.
    Window()->close();
    EXPECT_FALSE(Window()->IsCreated());
    Run(ID_SCRIPT_RUN);
    EXPECT_TRUE(MenuEnabled(ID_SCRIPT_AUTO_START));
    EXPECT_FALSE(MenuEnabled(ID_SCRIPT_AUTO_STOP));
    EXPECT_FALSE(Window()->IsTimerArmed());
    // A plain run arms the timer here and no number box opens, so the interval entered earlier is
    // still in use.
    Window()->OnCmdMsg(ID_SCRIPT_EXEC, CN_COMMAND, nullptr);
    EXPECT_TRUE(Window()->IsTimerArmed());

    Window()->OnCmdMsg(ID_SCRIPT_AUTO_STOP, CN_COMMAND, nullptr);
    EXPECT_FALSE(Window()->IsTimerArmed());
    EXPECT_EQ(Window()->m_nIntervalMode, 0);
    EXPECT_TRUE(MenuEnabled(ID_SCRIPT_AUTO_START));
    // After a stop the mode is 0, so the same command that armed the timer above now only runs the
    // script.
    Window()->OnCmdMsg(ID_SCRIPT_EXEC, CN_COMMAND, nullptr);
    EXPECT_FALSE(Window()->IsTimerArmed());
}

TEST_F(ScriptLink, ClosingKeepsPlaceIntervalAndScriptForTheNextStart)
{
    MakeFrame();
    Run(ID_SCRIPT_RUN);
    Window()->setGeometry(140, 120, 420, 380);
    Window()->SetScriptText(u"print kept");
    Window()->m_nInterval = 5;
    Window()->close();
    CloseFrame();

    // A new application with the same folders: what the window shows next can only come from saved
    // settings. The interval mode is not among them and starts at 0.
    NewApp();
    MakeFrame();
    Run(ID_SCRIPT_RUN);
    EXPECT_EQ(Window()->geometry(), QRect(140, 120, 420, 380));
    EXPECT_EQ(Window()->GetScriptText(), CString(u"print kept"));
    EXPECT_EQ(Window()->m_nIntervalMode, 0);
    CString strShown;
    WhenShown<CNumberInput>([&](CNumberInput& dlg) {
        strShown = dlg.m_edValue.GetWindowText();
        // Cancelling must leave the mode off, although the kept interval is offered in the box.
        dlg.EndDialog(IDCANCEL);
    });
    Window()->OnCmdMsg(ID_SCRIPT_AUTO_START, CN_COMMAND, nullptr);
    EXPECT_EQ(strShown, CString(u"5"));
    EXPECT_EQ(Window()->m_nIntervalMode, 0);
}

TEST_F(ScriptLink, DroppingFilesLoadsTheFirst)
{
    MakeFrame();
    Run(ID_SCRIPT_RUN);
    const std::string strFirst = m_strRoot + "/first.py", strSecond = m_strRoot + "/second.py";
    // Binary mode keeps the bare LF line ends in the file, so the CR LF read back from the script
    // box shows that loading converts them.
    std::ofstream(strFirst, std::ios::binary) << "print('一')\nx = 1\n";
    std::ofstream(strSecond, std::ios::binary) << "print('second')\n";
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(strFirst)),
                  QUrl::fromLocalFile(QString::fromStdString(strSecond))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Window(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Window(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(Window()->GetScriptText(), CString(u"print('一')\r\nx = 1\r\n"));

    // A file that cannot be opened changes nothing.
    Window()->OnDropFiles({CString(kw::Utf8ToUtf16(m_strRoot + "/missing.py").c_str())});
    EXPECT_EQ(Window()->GetScriptText(), CString(u"print('一')\r\nx = 1\r\n"));
}

TEST_F(ScriptLink, ScriptBoxTakesItsShareOfTheHeight)
{
    struct Case { int nHeight, nDpi, nScript; };
    // The script box gets the larger of three quarters of the height and the height less 200
    // pixels at 96 dpi. For 600 that is 450 against 400, for 1000 it is 800 against 750, and at
    // 800 both give 600. The 200 grows with the dpi: at 120 it is 250, so 1100 gives 850.
    for (const Case& c : {Case{600, 96, 450}, Case{1000, 96, 800}, Case{799, 96, 599}, Case{800, 96, 600},
                          Case{900, 120, 675}, Case{1100, 120, 850}})
        EXPECT_EQ(CScriptDialog::ScriptBoxHeight(c.nHeight, c.nDpi), c.nScript) << c.nHeight << " " << c.nDpi;

    MakeFrame();
    Run(ID_SCRIPT_RUN);
    ASSERT_NE(Window()->GetMenuBar(), nullptr);
    const int nBar = Window()->GetMenuBar()->height();
    // The menu bar takes its height from the window, so it is added to leave exactly 600 for the
    // two boxes, which must fill that without a gap.
    Window()->resize(500, 600 + nBar);
    QApplication::processEvents();
    const int nDpi = int(Window()->screen()->logicalDotsPerInchY());
    EXPECT_EQ(Window()->GetScriptBox()->height(), CScriptDialog::ScriptBoxHeight(600, nDpi));
    EXPECT_EQ(Window()->GetScriptBox()->height() + Window()->GetOutputBox()->height(), 600);
    EXPECT_EQ(Window()->GetOutputBox()->width(), 500);
}

TEST_F(ScriptLink, ServiceRequestsFromManyThreadsAreServedOneAtATime)
{
    UseLibrary(ELibrary::Full);
    MakeFrame();
    Run(ID_SCRIPT_RUN);
    // Opening the window has already logged the registrations, and the comparison below is on the
    // whole log.
    std::filesystem::remove(m_strLog);
    RunScript(u"parallel 8");
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"Run", "parallel 0"}));
}
