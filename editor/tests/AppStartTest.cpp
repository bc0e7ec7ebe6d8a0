// The editor's start: the second start's hand-over, open requests and the
// modal guard, the document manager's reopen rules, and the crash marker
// and timers that start-up and shut-down leave behind.

#include "editor/app/CptDrawAppMain.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <QApplication>
#include <QFileDialog>
#include <QLabel>

#include <gtest/gtest.h>

#include "editor/app/AppMenus.h"
#include "editor/app/AppStatics.h"
#include "editor/app/AppStrings.h"
#include "editor/controls/CptDrawFileDialog.h"
#include "editor/app/FrameDocView.h"
#include "editor/app/NeighbourSeams.h"
#include "editor/export/PrintSetup2Dialog.h"
#include "editor/tests/AppTestSupport.h"
#include "editor/tests/DialogTestSupport.h"
#include "editor/tests/KitTestSupport.h"
#include "platform/Clock.h"
#include "platform/CommandLine.h"
#include "platform/ComputerName.h"
#include "platform/Process.h"
#include "platform/Registry.h"
#include "platform/ShellFiles.h"
#include "platform/WinPath.h"
#include "platform/qt/QtTranslations.h"
#include "platform/qt/Resources.h"
#include "platform/tests/BuiltBeside.h"

namespace {

// Counts the sleeps instead of sleeping.
class CSleepRecorder : public IKwClock {
public:
    // Time stands still at zero here; only the requested waits are of interest.
    void GetLocalTime(SYSTEMTIME* pTime) override { *pTime = SYSTEMTIME{}; }
    DWORD GetTickCount() override { return 0; }
    int64_t QueryPerformanceCounter() override { return 0; }
    // One and not zero, so that a caller may divide by the frequency.
    int64_t QueryPerformanceFrequency() override { return 1; }
    void Sleep(DWORD dwMilliseconds) override { m_sleeps.push_back(dwMilliseconds); }
    std::vector<DWORD> m_sleeps;
};

// A caption that records how often it was read.
class CRecDoc : public CCptDrawDoc {
public:
    BOOL OnOpenDocument(const char16_t* pszPath) override
    {
        // Recorded before the base class reads, so an attempt that fails counts as well.
        m_reads.push_back(pszPath);
        return CCptDrawDoc::OnOpenDocument(pszPath);
    }
    std::vector<CString> m_reads;
};

// Stands in for the document manager: it notes the paths in the order they arrive and opens
// nothing, hence the null result.
class CRecDocManager : public CDocManagerCptDraw {
public:
    CDocument* OpenDocumentFile(const char16_t* pszFileName, BOOL) override
    {
        m_opened.push_back(pszFileName);
        return nullptr;
    }
    std::vector<CString> m_opened;
};

class AppStart : public CAppTest {
protected:
    void SetUp() override
    {
        // The base comes first because the application's settings objects read the private folders
        // when they are built.
        CAppTest::SetUp();
        EnsureKitApplication();
        // Starts with an empty command line; a test that needs arguments sets its own.
        KwSetProcessArguments(0, nullptr);
        m_app = std::make_unique<CCptDrawAppMain>();
        // The process id makes the name private, for example CptBoardTest4711, so the lock and
        // window property do not meet those of a running editor or a parallel test run.
        m_app->m_strInstanceName.Format(u"CptBoardTest%d", static_cast<int>(::getpid()));
    }
    void TearDown() override
    {
        // The application goes first, while the log hook that points to this fixture is still set.
        m_app.reset();
        CAppTest::TearDown();
    }
    std::string MakeFile(const std::string& strName) const
    {
        const std::string strPath = m_strRoot + "/" + strName;
        // The header line of an empty draw file: the caption document
        // refuses a file the engine cannot read.
        std::ofstream(strPath) << "QVO4,2,0,2,0,0,0,0,0,,2,0,0,9000,0,1,\"\",\"\",0,0,0,0,0,0,0,0,0\r\n";
        return strPath;
    }
    // Gives m_app a main window and a document type whose documents are CRecDoc, which is what
    // lets the tests cast an opened document and count its reads. It acts on the current m_app, so
    // it must be called again after m_app is replaced.
    void UseTemplate()
    {
        m_app->m_pMainWnd = new CMainFrame;
        m_app->AddDocTemplate(new CMultiDocTemplate(
            IDR_CPTDRAWTYPE, [] { return new CRecDoc; }, [] { return new CChildFrame; },
            [] { return new CCptDrawView; }));
    }
    std::unique_ptr<CCptDrawAppMain> m_app;
};

CString U(const std::string& s) { return CString(s.c_str()); }

}  // namespace

TEST_F(AppStart, ParseOpenRequestTakesAnExistingSecondArgument)
{
    const std::string strFile = MakeFile("a b.qvo");
    // The second argument only has to exist on disk: a folder is accepted, while an empty or
    // missing path is refused.
    const struct { const char* what; CString line; BOOL result; } cases[] = {
        {"program only", u"CptBoard", FALSE},
        {"empty argument", u"CptBoard \"\"", FALSE},
        {"missing file", U("CptBoard " + m_strRoot + "/none.qvo"), FALSE},
        {"quoted path with blanks", KwQuoteCommandLine({u"CptBoard", U(strFile)}), TRUE},
        {"a folder", KwQuoteCommandLine({u"CptBoard", U(m_strRoot)}), TRUE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Filled with a old value, so that an empty text after success shows it was cleared and
        // not merely left alone.
        CString strPath, strProp = u"old";
        EXPECT_EQ(CCptDrawAppMain::ParseOpenRequest(c.line, strPath, strProp), c.result);
        if (c.result) {
            // Element 0 of the split line is the program and element 1 the path, by now without
            // the quotes.
            EXPECT_EQ(strPath, KwSplitCommandLine(c.line)[1]);
            EXPECT_TRUE(strProp.IsEmpty());
        }
    }
}

TEST_F(AppStart, RequestsDuringAModalDialogOpenInOrderAfterIt)
{
    auto* pManager = new CRecDocManager;
    // The application holds its manager by a plain pointer, so the old one is deleted by hand
    // before the pointer is replaced.
    delete m_app->m_pDocManager;
    m_app->m_pDocManager = pManager;
    const CString a = U(MakeFile("a.qvo")), b = U(MakeFile("b c.qvo"));
    // An entry from before the dialog; the guard must empty the queue on entry, or this would be
    // opened with the new requests.
    m_app->m_arrOpenQueue.push_back(u"stale");
    {
        // The inner block sets the guard's lifetime: its constructor raises m_nBusy to 1, and its
        // destructor lowers it and opens what was queued meanwhile.
        CModalGuard guard(*m_app);
        EXPECT_EQ(m_app->m_nBusy, 1);
        EXPECT_TRUE(m_app->m_arrOpenQueue.empty());
        for (const CString& f : {b, U(m_strRoot + "/missing.qvo"), a})
            m_app->m_arrOpenQueue.push_back(KwQuoteCommandLine({u"CptBoard", f}));
        EXPECT_TRUE(pManager->m_opened.empty());
    }
    EXPECT_EQ(m_app->m_nBusy, 0);
    // Queued were b, a missing file and a. The missing one is skipped and the rest keep their
    // order of arrival, not that of the alphabet.
    EXPECT_EQ(pManager->m_opened, (std::vector<CString>{b, a}));
}

TEST_F(AppStart, AnOpenCaptionIsReopenedOnlyWhenItsEditsMayGo)
{
    // The read count includes the first opening: 2 means that the file was read again, 1 that the
    // open document was left as it was.
    const struct { const char* what; bool modified; int answer; size_t reads; } cases[] = {
        {"unmodified is re-read", false, IDYES, 2},
        {"modified and No keeps the edits", true, IDNO, 1},
        {"modified and Yes re-reads", true, IDYES, 2},
    };
    const CString strFile = U(MakeFile("one.qvo"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new application for each case, so the document count starts from nothing.
        m_app = std::make_unique<CCptDrawAppMain>();
        UseTemplate();
        auto* pDoc = dynamic_cast<CRecDoc*>(m_app->OpenDocumentFile(strFile.GetString()));
        ASSERT_NE(pDoc, nullptr);
        pDoc->SetModifiedFlag(c.modified);
        // Set up after the first opening, so it collects only questions asked by the second. An
        // unmodified caption must ask none.
        CMsgBoxAnswerer answerer(c.answer);
        CDocument* pAgain = m_app->OpenDocumentFile(strFile.GetString());
        EXPECT_EQ(m_app->m_pDocManager->GetDocuments().size(), 1u);
        // After No the call gives null although the caption stays open, as the document count of 1
        // shows.
        EXPECT_EQ(pAgain, c.answer == IDYES ? pDoc : nullptr);
        EXPECT_EQ(pDoc->m_reads.size(), c.reads);
        EXPECT_EQ(answerer.m_texts.size(), c.modified ? 1u : 0u);
    }
}

TEST_F(AppStart, OpenIntoActiveReplacesTheActiveCaption)
{
    UseTemplate();
    m_app->GetDocManagerCptDraw()->m_bOpenIntoActive = 1;
    const CString a = U(MakeFile("a.qvo")), b = U(MakeFile("b.qvo"));
    m_app->m_pMainWnd->show();
    auto* pDoc = dynamic_cast<CRecDoc*>(m_app->OpenDocumentFile(a.GetString()));
    ASSERT_NE(pDoc, nullptr);
    // Showing and activating windows goes through the event loop; the first caption must be the
    // active one before the second path is opened.
    QApplication::processEvents();
    // The same document object comes back with another path: the caption is reused, not closed and
    // replaced.
    EXPECT_EQ(m_app->OpenDocumentFile(b.GetString()), pDoc);
    EXPECT_EQ(m_app->m_pDocManager->GetDocuments().size(), 1u);
    EXPECT_EQ(pDoc->GetPathName(), b);
}

TEST_F(AppStart, ASecondStartHandsItsCommandLineToTheRunningEditor)
{
    std::vector<MSG> received;
    // Plays the running editor's window. Its handler does nothing, because the test fetches the
    // posted message from the queue itself.
    HWND hRunning = KwCreateMessageTarget(u"Fake", nullptr, [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; },
                                          KWMT_TOPLEVEL);
    ASSERT_NE(hRunning, nullptr);
    // A second start recognises the window by a property named after the instance, not by the
    // title "Fake".
    SetProp(hRunning, m_app->m_strInstanceName.GetString(), 1);
    CKwNamedMutex held;
    // Holding the lock under the instance name is what makes the start below the second one.
    ASSERT_TRUE(held.CreateMutex(TRUE, m_app->m_strInstanceName.GetString()));
    // The blank in the path shows whether the line is quoted again when it is handed over.
    char szProgram[] = "CptBoard", szFile[] = "/tmp/x y.qvo";
    char* argv[] = {szProgram, szFile};
    KwSetProcessArguments(2, argv);

    EXPECT_FALSE(m_app->CheckSingleInstance());
    MSG msg{};
    ASSERT_TRUE(PeekMessage(&msg, hRunning, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_ACTIVATE_INSTANCE);
    // The message carries no text, only the flag 1. The command line travels through the profile,
    // where it is read back below.
    EXPECT_EQ(msg.wParam, 1u);
    EXPECT_EQ(msg.lParam, 0);
    EXPECT_FALSE(PeekMessage(&msg, hRunning, 0, 0, PM_REMOVE));
    // Read from the fixed base key, which both starts know whatever profile name the INI selects.
    CKwAppProfile plain(u"Software\\Korrin\\CptBoard");
    EXPECT_EQ(plain.GetProfileString(u"Restart", u"CommandLine", u""), CString(u"CptBoard \"/tmp/x y.qvo\""));
    DestroyWindow(hRunning);
}

TEST_F(AppStart, ASecondStartWithoutTheWindowRetriesOnceThenSaysSo)
{
    CKwNamedMutex held;
    ASSERT_TRUE(held.CreateMutex(TRUE, m_app->m_strInstanceName.GetString()));
    CSleepRecorder clock;
    // The recorder replaces the process-wide clock only around the call. It is a local object, so
    // it must be taken out again before the test ends.
    KwSetClock(&clock);
    CMsgBoxAnswerer answerer(IDOK);
    EXPECT_FALSE(m_app->CheckSingleInstance());
    KwSetClock(nullptr);
    // One wait of a second and then the message: the window is looked for twice and no more.
    EXPECT_EQ(clock.m_sleeps, (std::vector<DWORD>{1000}));
    EXPECT_EQ(answerer.m_texts, (std::vector<std::u16string>{u"既に作画が起動しています。\n"}));

    // With the lock released the same application object succeeds, so an earlier refusal does not
    // stick.
    held.Close();
    EXPECT_TRUE(m_app->CheckSingleInstance());
}

namespace {

// Before start-up: the profile selected as start-up will select it.
void SelectProfile(CCptDrawAppMain& app)
{
    // Each step feeds the next: reading the INI gives the registry name, and the key is built from
    // that name.
    app.m_CptDrawIni.Initial();
    app.m_strRegName = app.m_CptDrawIni.GetRegName();
    app.SetRegistryKeyName();
}

// Reads the crash marker, which lies under the base key and not in the selected profile. The key
// is switched there and back, or later profile calls would go to the wrong place. The default of
// -1 tells a missing marker from a 0 or 1.
int EndFlag(CCptDrawAppMain& app)
{
    app.SetBaseRegistryKey();
    const int n = static_cast<int>(app.GetProfileInt(u"", u"EndFlag", -1));
    app.SetRegistryKeyName();
    return n;
}

}  // namespace

TEST_F(AppStart, StartUpSetsTheTimerAndChecksTheToolBarSection)
{
    // The interval is in seconds and the timer in milliseconds: 60 gives 60000, and 0 creates no
    // timer at all. A tool bar section stays only if its stored count is the expected 19.
    const struct { const char* what; int interval; UINT timer; WORD items; bool kept; } cases[] = {
        {"backup every minute, tool bar whole", 60, 60000, 19, true},
        {"no backup, tool bar of another build", 0, 0, 18, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_log.clear();
        // InitInstance and ExitInstance span a whole run, so each case gets its own application
        // and needs the private instance name again.
        m_app = std::make_unique<CCptDrawAppMain>();
        m_app->m_strInstanceName.Format(u"CptBoardTest%d", static_cast<int>(::getpid()));
        SelectProfile(*m_app);
        m_app->WriteProfileInt(u"", u"Ver", CCptDrawApp::PROFILE_VERSION);   // an old profile is reset anyway
        m_app->WriteProfileInt(u"", u"VerWin", CCptDrawApp::PROFILE_VERSION);
        m_app->WriteProfileInt(u"Backup", u"Interval", c.interval);
        const CString strSection = m_app->m_strRegSection + u"\\MFCToolBar-59392";
        // The count is stored low byte first: the bytes 18, 0 are reported as 18 in the log line
        // below.
        const BYTE items[4] = {static_cast<BYTE>(c.items), 0, 1, 2};
        m_app->WriteProfileBinary(strSection.GetString(), u"OriginalItems", items, 4);

        ASSERT_TRUE(m_app->InitInstance());
        EXPECT_EQ(m_app->m_nBackupTimerMs, c.timer);
        EXPECT_EQ(m_app->m_pBackupTimer != nullptr, c.timer != 0);
        BYTE* pData = nullptr;
        UINT nBytes = 0;
        EXPECT_EQ(m_app->GetProfileBinary(strSection.GetString(), u"OriginalItems", &pData, &nBytes) != FALSE, c.kept);
        // The caller owns the buffer; it stays null when the section was removed, which delete[]
        // accepts.
        delete[] pData;
        EXPECT_EQ(Logged(u"レジストリから [MFCToolBar-59392] を削除しました"), !c.kept);
        EXPECT_EQ(Logged(u"レジストリ [MFCToolBar-59392/OriginalItems] の数値は 18 で、期待される値 19 と異なっています"),
                  !c.kept);
        // The marker is 1 for as long as the editor runs and goes back to 0 only on an orderly
        // exit.
        EXPECT_EQ(EndFlag(*m_app), 1);
        m_app->ExitInstance();
        EXPECT_EQ(EndFlag(*m_app), 0);
    }
}

TEST_F(AppStart, ALeftoverCrashMarkerCleansLocksAndOffersTheBackup)
{
    SelectProfile(*m_app);
    m_app->SetBaseRegistryKey();
    // The state after a run that never reached ExitInstance: the marker is still 1.
    m_app->WriteProfileInt(u"", u"EndFlag", 1);
    m_app->SetRegistryKeyName();
    const std::string strBackup = kw::LocalPath(GetBackupFilePath());
    std::filesystem::create_directories(std::filesystem::path(strBackup).parent_path());
    std::ofstream(strBackup) << "x";
    const std::string strLockList = kw::LocalPath(m_app->GetLockListPath());
    std::filesystem::create_directories(std::filesystem::path(strLockList).parent_path());
    // The list names no locks; the test only looks at whether the file is removed.
    WriteUtf16File(strLockList, u"");

    CMsgBoxAnswerer answerer(IDCANCEL);
    ASSERT_TRUE(m_app->InitInstance());
    EXPECT_FALSE(std::filesystem::exists(strLockList));
    EXPECT_EQ(answerer.m_texts,
              (std::vector<std::u16string>{u"前回の起動時に作画が正常に終了されませんでした。\nバックアップを開きます。"}));
    // Set again for the present run, so a crash from here on would be noticed at the next start
    // too.
    EXPECT_EQ(EndFlag(*m_app), 1);
    m_app->ExitInstance();
    EXPECT_EQ(EndFlag(*m_app), 0);
    // An orderly exit also takes the backup away, so the next start has none to offer.
    EXPECT_FALSE(std::filesystem::exists(strBackup));
}

TEST_F(AppStart, AStartThatStopsEarlyLeavesTheRunningEditorsMarker)
{
    SelectProfile(*m_app);
    m_app->SetBaseRegistryKey();
    m_app->WriteProfileInt(u"", u"EndFlag", 1);
    m_app->SetRegistryKeyName();
    CKwNamedMutex held;
    ASSERT_TRUE(held.CreateMutex(TRUE, m_app->m_strInstanceName.GetString()));
    // No pause before the second look for the window, which would otherwise cost this test a real
    // second.
    m_app->m_dwRetryWaitMs = 0;
    CMsgBoxAnswerer answerer(IDOK);
    EXPECT_FALSE(m_app->InitInstance());
    m_app->ExitInstance();
    // The marker belongs to the editor holding the lock. Had the refused start cleared it on its
    // way out, a later crash of that editor would go unnoticed.
    EXPECT_EQ(EndFlag(*m_app), 1);
}

TEST_F(AppStart, StartUpReadsTheTagsTheDialogFoldersAndTheChosenWindowLayout)
{
    // "Tag.ini" where an empty order-system folder puts it; a gap in the
    // numbering closes up and the description is all after the first comma.
    const std::string strTags = kw::LocalPath(u"C:\\Tag.ini");
    std::filesystem::create_directories(std::filesystem::path(strTags).parent_path());
    {
        std::ofstream out(strTags, std::ios::binary);
        // Byte-order mark and then UTF-16LE units, written in binary so that the bytes reach the
        // file unchanged.
        out << "\xFF\xFE"
            << kw::Utf16UnitsToLeBytes(u"[Template]\r\nTag00=天気,天気予報\r\nTag02=ニュース\r\n"
                                       u"[Object]\r\nTag00=名前,説明,余り\r\n");
    }
    const std::string strLayouts = m_strRoot + "/layouts";
    std::filesystem::create_directories(strLayouts);
    WriteIni(u"InitializeWindowPos=3\r\nWindowPosFolder=" + std::u16string(U(strLayouts).GetString()) + u"\r\n");
    WriteEnv(u"SetCptDrawFolderFile=D:\\Caption\r\nSetCptDrawFolder3DObject=D:\\Model\r\n");
    SelectProfile(*m_app);
    m_app->WriteProfileInt(u"", u"InitWndowPos", 5);   // the engine INI's choice wins
    RegisterAppMenus();
    RegisterAppStrings();
    // Start-up redirects the global log path; the old one is put back below, or later tests would
    // log to this test's folder.
    const CString strLogBefore = CVyrLog::m_GlobalLogPath;

    ASSERT_TRUE(m_app->InitInstance());
    // The log goes to the application-data folder, named after the program
    // and the computer.
    EXPECT_EQ(CVyrLog::m_GlobalLogPath,
              kw::RoamingAppDataFolder() + u"\\OVRIN\\CptBoard\\CptBoard_" + KwGetComputerName() + u".log");
    {
        // The path is shared with whatever logs at the same time, so it is changed under the log's
        // own lock.
        std::lock_guard lock(CVyrLog::m_GlobalCS);
        CVyrLog::m_GlobalLogPath = strLogBefore;
    }
    const auto& tmpl = m_app->m_TagIni.m_arrTemplate;
    ASSERT_EQ(tmpl.size(), 2u);
    EXPECT_EQ(tmpl[0].m_strTag, CString(u"天気"));
    EXPECT_EQ(tmpl[0].m_strText, CString(u"天気予報"));
    EXPECT_EQ(tmpl[1].m_strTag, CString(u"ニュース"));
    EXPECT_TRUE(tmpl[1].m_strText.IsEmpty());
    ASSERT_EQ(m_app->m_TagIni.m_arrObject.size(), 1u);
    EXPECT_EQ(m_app->m_TagIni.m_arrObject[0].m_strText, CString(u"説明,余り"));
    // The log names the entry by its number in the file, 2, although it sits at position 1 of the
    // closed-up array.
    EXPECT_TRUE(Logged(u"Template index=2, tag=ニュース, text="));

    EXPECT_EQ(CptDrawFileDialogState().strFolders[KWFOLDER_QVO], CString(u"D:\\Caption"));
    EXPECT_EQ(CptDrawFileDialogState().strFolders[KWFOLDER_MODEL], CString(u"D:\\Model"));
    // The INI's 3 leads to the file numbered 02; the profile's 5 must not have been used.
    EXPECT_TRUE(Logged((u"LoadWindowPosFile( " + std::u16string(U(strLayouts).GetString()) +
                        u"\\WindowPosRegist02.ini )").c_str()));
    ASSERT_NE(m_app->GetContextMenuManager(), nullptr);
    EXPECT_EQ(m_app->GetContextMenuManager()->GetMenuByName(u"編集"), 131u);
    m_app->ExitInstance();
    // Menus and dialog folders are process-wide, so they are emptied here to keep them out of the
    // tests that follow.
    for (UINT nMenu : {128, 129, 130, 131, 144, 145, 146, 147, 148, 155, 156, 157, 158, 159, 174}) KwAddMenu(nMenu, {});
    for (CString& strFolder : CptDrawFileDialogState().strFolders) strFolder.Empty();
}

TEST_F(AppStart, ARealSecondStartHandsOverAndEndsWithoutAWindow)
{
    // The running editor: the program's own lock name and a target with the
    // property a second start looks for.
    CKwNamedMutex held;
    // The child process uses the program's default instance name, so the private name of the
    // fixture would not be seen by it.
    ASSERT_TRUE(held.CreateMutex(TRUE, u"CptBoard"));
    HWND hRunning = KwCreateMessageTarget(u"Fake", nullptr, [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; },
                                          KWMT_TOPLEVEL);
    ASSERT_NE(hRunning, nullptr);
    SetProp(hRunning, u"CptBoard", 1);
    const CString strFile = U(MakeFile("second start.qvo"));

    CKwProcess second;
    // The child inherits this process's environment and with it the private folders, so the
    // profile it writes can be read back below.
    ASSERT_TRUE(second.CreateProcess(CString(kwtest::BuiltBeside("CptBoard").c_str()), {u"CptBoard", strFile}));
    // The wait is bounded: a child that went on to open its window would fail the test after a
    // minute and not hang it.
    ASSERT_EQ(second.WaitForSingleObject(60000), WAIT_OBJECT_0);
    // Starts from a value other than 0, so the 0 expected below must come from the call.
    DWORD dwExit = STILL_ACTIVE;
    ASSERT_TRUE(second.GetExitCodeProcess(&dwExit));
    EXPECT_EQ(dwExit, 0u);
    MSG msg{};
    ASSERT_TRUE(PeekMessage(&msg, hRunning, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_ACTIVATE_INSTANCE);
    EXPECT_EQ(msg.wParam, 1u);
    CKwAppProfile plain(u"Software\\Korrin\\CptBoard");
    EXPECT_EQ(KwSplitCommandLine(plain.GetProfileString(u"Restart", u"CommandLine", u"")).back(), strFile);
    DestroyWindow(hRunning);
}

TEST_F(AppStart, AWindowLayoutSwitchStartsTheProgramAgainWithoutArguments)
{
    // A stand-in program that reports its argument count through a FIFO,
    // read with a bounded wait.
    const std::string strFifo = m_strRoot + "/restart.fifo";
    ASSERT_EQ(::mkfifo(strFifo.c_str(), 0600), 0);
    // The script lies in the program folder under the instance name, which is the path that the
    // restart builds.
    const std::string strFake = m_strProgram + "/" + kw::Utf16ToUtf8(m_app->m_strInstanceName.GetString());
    std::ofstream(strFake) << "#!/bin/sh\necho \"$#\" > '" << strFifo << "'\n";
    std::filesystem::permissions(strFake, std::filesystem::perms::owner_all);
    // Opened before the script can run. Without O_NONBLOCK this open would wait for a writer, and
    // with a reader in place the script's own open does not block.
    const int fd = ::open(strFifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0);

    SelectProfile(*m_app);
    ASSERT_TRUE(m_app->InitInstance());
    // Turning this off before the exit is what asks for the restart.
    m_app->m_bSaveAtExit = 0;
    m_app->ExitInstance();
    EXPECT_EQ(m_app->m_strRestartProgram, kw::ProgramFolder() + m_app->m_strInstanceName);
    pollfd pfd{fd, POLLIN, 0};
    ASSERT_EQ(::poll(&pfd, 1, 30000), 1);
    char sz[8] = {};
    // One byte less than the buffer, so the text stays terminated by the zero it was filled with.
    EXPECT_GT(::read(fd, sz, sizeof sz - 1), 0);
    EXPECT_STREQ(sz, "0\n");
    ::close(fd);
}

// Qt's own dialogs (file, print, print preview) speak the editor's
// language once the program has loaded Qt's translation.
TEST(QtTranslations, StockDialogsSpeakJapanese)
{
    EnsureKitApplication();
    ASSERT_TRUE(KwInstallQtTranslations());
    // A second call reports success again, so the order in which callers ask does not matter.
    EXPECT_TRUE(KwInstallQtTranslations());
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("キャンセル"));
    QFileDialog dlg;
    // Only Qt's own dialog has the label looked up below; a native one would not contain it.
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    auto* pLookIn = dlg.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    ASSERT_NE(pLookIn, nullptr);
    EXPECT_NE(pLookIn->text(), QStringLiteral("Look in:"));
}

// 印刷設定 is enabled: its dialog is built.
TEST_F(AppStart, PrintSetUpIsEnabled)
{
    CCmdUI ui;
    ui.m_nID = 32836;
    // Asks for the command's state only, so no dialog opens here. TRUE means that a handler for
    // the command was found.
    EXPECT_TRUE(m_app->OnCmdMsg(32836, CN_UPDATE_COMMAND_UI, &ui));
    EXPECT_TRUE(ui.m_bEnabled);
}
