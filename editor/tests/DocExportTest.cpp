// The document's export commands with the real engine: the output
// program's line for known dialog states (the program stood in for by the
// fake tool, the dialogs by scripted fakes, the file manager by a
// recorder), the placement picture's name at a fixed time, the picture
// embedding report and the graph tool.
#include "editor/document/CptDrawDoc.h"

#include <QApplication>

#include <gtest/gtest.h>

#include "editor/app/CptDrawAppMain.h"
#include "editor/export/ExportMovieDialog.h"
#include "editor/export/ExportPixDialog.h"
#include "editor/tests/AppTestSupport.h"
#include "editor/tests/DocTestSupport.h"
#include "editor/tests/KitTestSupport.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawBox.h"
#include "engine/objects/DrawInfo.h"
#include "engine/scenestore/CashCollection.h"
#include "engine/scenestore/Csv.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/qt/ShowInFolder.h"
#include "platform/tests/BuiltBeside.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// 09:05:03 on 2 March 2024.
class CFixedClock : public IKwClock {
public:
    // The structure is zeroed first so that the fields not set here, such as the milliseconds,
    // hold zero and not leftovers of the caller. With a constant time, a name built from it can be
    // compared as plain text.
    void GetLocalTime(SYSTEMTIME* p) override
    {
        *p = SYSTEMTIME{};
        p->wYear = 2024;
        p->wMonth = 3;
        p->wDay = 2;
        p->wHour = 9;
        p->wMinute = 5;
        p->wSecond = 3;
    }
    // Time stands still under this clock and Sleep returns at once, so a wait costs nothing. The
    // frequency is 1 and not 0 so that dividing a counter by it stays defined.
    DWORD GetTickCount() override { return 0; }
    int64_t QueryPerformanceCounter() override { return 0; }
    int64_t QueryPerformanceFrequency() override { return 1; }
    void Sleep(DWORD) override {}
};

// Fixture that holds the app, the message box host and the record of shown paths. A test calls
// Start to get a document, installs a dialog hook, sends a command with Run, then looks at the
// boxes, the tool's log and m_shown.
class DocExport : public CAppTest {
protected:
    // Prepares the surroundings but starts no app, so a test can still change m_strTemp or the
    // settings before it calls Start.
    void SetUp() override
    {
        CAppTest::SetUp();
        EnsureKitApplication();
        ForgetEngineDefaults();
        // The log lies in the program folder, where ToolLines reads it. Exit code 0 is the
        // default; tests that need the tool to succeed set 99 for the movie export or 1 for the
        // graph tool.
        SaveEnv("KW_FAKE_TOOL_LOG", m_strProgram + "/fake_tool.log");
        SaveEnv("KW_FAKE_TOOL_EXIT", "0");
        // The hook keeps each path it is given and answers with m_bDesktopShows as it stands at
        // the moment of the call, so a test can change the answer between two runs.
        KwSetShowFileInFolderHook([this](const CString& s) {
            m_shown.push_back(s);
            return m_bDesktopShows;
        });
        // Only the path is chosen here, no folder is made. Start writes it into the settings, so
        // another value has to be assigned before Start.
        m_strTemp = m_strRoot + "/outtemp";
    }
    // The hooks are global and capture this or locals of the test by reference, so they are taken
    // out before anything they point to goes away.
    void TearDown() override
    {
        CExportPixDialog::SetDoModalHook(nullptr);
        CExportMovieDialog::SetDoModalHook(nullptr);
        KwSetShowFileInFolderHook(nullptr);
        KwSetClock(nullptr);
        // Documents are closed while their app still exists. The app pointer is null when a test
        // was skipped before Start, as happens when the real output program is not built.
        if (m_pApp) m_pApp->m_pDocManager->CloseAllDocuments();
        m_pApp.reset();
        // The host is a member of this fixture, so the global pointer to it must be cleared before
        // the fixture is destroyed.
        KwSetMessageBoxHost(nullptr);
        CAppTest::TearDown();
    }
    // Writes the settings files first and then starts the app. A second call in one test replaces
    // the app, so the graph test closes the first app's documents beforehand.
    CCptDrawDoc* Start(const std::u16string& strEnv = u"")
    {
        WriteIni(u"OutputTempFolder=" + kw::Utf8ToUtf16(m_strTemp) + u"\r\n");
        WriteEnv(strEnv);
        m_pApp = std::make_unique<CTestApp>();
        StartApp(*m_pApp);
        KwSetMessageBoxHost(&m_host);
        m_pApp->m_pMainWnd = new CMDIFrameWndEx;
        // The template gets factories for the document, the frame and the view, so a document can
        // be opened without the application's own start-up. The null path further down asks for a
        // new, untitled document.
        m_pApp->AddDocTemplate(new CMultiDocTemplate(
            129, [] { return new CCptDrawDoc; }, [] { return new CMDIChildWndEx; }, [] { return new CHintView; }));
        auto* pDoc =
            dynamic_cast<CCptDrawDoc*>(m_pApp->m_pDocManager->GetTemplates().front()->OpenDocumentFile(nullptr));
        // A function that returns a value cannot use the fatal ASSERT form, so a document of the
        // wrong type is recorded as a failure and null is still returned.
        EXPECT_NE(pDoc, nullptr);
        return pDoc;
    }
    // Puts the fake tool into the program folder under the name the command looks for. Creating a
    // link that already exists throws, so call it once per name in a test. Not calling it at all
    // is how a test gets a failed launch.
    void AddTool(const char* pszName)
    {
        std::filesystem::create_symlink(kwtest::BuiltBeside("editor_fake_tool"), m_strProgram + "/" + pszName);
    }
    // A log that was never written gives an empty vector, because the first getline fails. Tests
    // use that to show that no tool was started.
    std::vector<std::string> ToolLines() const
    {
        std::vector<std::string> lines;
        std::ifstream in(m_strProgram + "/fake_tool.log");
        for (std::string s; std::getline(in, s);) lines.push_back(s);
        return lines;
    }
    // Keeps only the entries whose source is "Command", in the order they were logged, so that
    // back() is the latest command.
    std::vector<std::u16string> Journal() const
    {
        std::vector<std::u16string> out;
        for (const auto& l : m_log)
            if (l.source == u"Command") out.push_back(l.message);
        return out;
    }
    // Sends the command by the same route as a menu choice. The result is dropped, so an ID that
    // nobody handles shows only through the expectations that follow.
    static void Run(CCptDrawDoc* pDoc, UINT nID) { pDoc->OnCmdMsg(nID, CN_COMMAND, nullptr); }
    // A caption titled "road" and the real output program in the program
    // folder; the export's dialog answers Targa stills of 16:9 pixels into
    // the folder, with still frames after the caption.
    CCptDrawDoc* StartForStills()
    {
        CCptDrawDoc* pDoc = Start();
        pDoc->GetLayerCtrl()->SetTitle(u"road");
        // Links the real program in place of the fake one. A link to a file that does not exist is
        // created without an error, so callers check first that the program was built.
        std::filesystem::create_symlink(kwtest::BuiltBeside("CptOutput"), m_strProgram + "/CptOutput");
        return pDoc;
    }
    static void AnswerStills(const std::string& strFolder, int nWidth, int nBottomBlank)
    {
        // Captures by value because the hook runs after this function has returned; references to
        // its parameters would dangle by then.
        CExportMovieDialog::SetDoModalHook([=](CExportMovieDialog& dlg) {
            dlg.m_strFolder = CString(strFolder.c_str());
            dlg.m_nFileFormat = 0;
            dlg.m_nOutputForm = 0;
            dlg.m_nSizeMode = 1;
            dlg.m_nWidth = nWidth;
            // Integer arithmetic, multiplied before it is divided: a width of 320 gives 180 and
            // 160 gives 90.
            dlg.m_nHeight = nWidth * 9 / 16;
            dlg.m_nBottomBlank = nBottomBlank;
            return IDOK;
        });
    }
    static std::string Text(CCptDrawDoc* pDoc) { return CaptionText(pDoc); }

    std::unique_ptr<CTestApp> m_pApp;
    CQuietHost m_host;
    std::vector<CString> m_shown;
    // What the recorder tells the export: true if the folder was shown, false if the desktop could
    // not show it.
    bool m_bDesktopShows = true;
    std::string m_strTemp;
};

constexpr UINT kExportPix = 32782, kExportMovie = 32783, kReport = 32817, kEmbedAll = 32820, kGraph = 32834;

// ---- movie export ----

TEST_F(DocExport, TheOutputProgramGetsOneLineForTheDialogsChoices)
{
    CCptDrawDoc* pDoc = Start();
    // A colon in the title is expected back as the full-width one, both in the dialog's preset
    // title and in the file names.
    pDoc->GetLayerCtrl()->SetTitle(u"a:b");
    AddTool("CptOutput");
    // The export takes 99 as success; with the default of 0 it would report a failure and show no
    // file.
    SaveEnv("KW_FAKE_TOOL_EXIT", "99");
    const std::string strOut = m_strRoot + "/out";
    const struct {
        // The form reaches the line renumbered: 0, 1, 2 and 3 become 1, 2, 3 and 0, the third
        // field after the output path. Size mode 1 passes on the dialog's 720 by 480, while mode 0
        // gives 1920 by 1080 whatever the dialog holds.
        int nFormat, nForm, nSizeMode;
        const char* pszLine;  // after the temporary file
        // The shown path is not the one in the line: it has a slash and a lower-case extension,
        // GVHQ is shown as .avi, and MXF as a name ending in _Fill.mxf. Formats 0 and 1 are
        // stills, so the number of the first one is part of the name.
        const char* pszShown;
    } cases[] = {
        {0, 0, 1, "/out\\a：b-00000.TGA,0,0xFF000000,1,1,720,480,0,1,2,3,01:02:03.04,", "/out/a：b-00000.tga"},
        {1, 1, 1, "/out\\a：b-00000.TIF,0,0xFF000000,2,1,720,480,0,1,2,3,01:02:03.04,", "/out/a：b-00000.tif"},
        {2, 2, 0, "/out\\a：b.MOV,0,0xFF000000,3,1,1920,1080,0,1,2,3,01:02:03.04,", "/out/a：b.mov"},
        {3, 3, 1, "/out\\a：b.GVHQ,0,0xFF000000,0,1,720,480,0,1,2,3,01:02:03.04,", "/out/a：b.avi"},
        {4, 0, 0, "/out\\a：b.MXF,0,0xFF000000,1,1,1920,1080,0,1,2,3,01:02:03.04,", "/out/a：b_Fill.mxf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nFormat);
        // The log and the record are emptied for each case, so the exact comparisons below see one
        // line and one path.
        std::filesystem::remove(m_strProgram + "/fake_tool.log");
        m_shown.clear();
        CString strPresetTitle;
        int nPresetW = 0;
        CExportMovieDialog::SetDoModalHook([&](CExportMovieDialog& dlg) {
            // The presets are read before the hook overwrites them. The width must be 1920 on each
            // pass, which also shows that the 720 entered on the pass before is not carried over.
            strPresetTitle = dlg.m_strTitle;
            nPresetW = dlg.m_nWidth;
            dlg.m_strFolder = CString(strOut.c_str());
            dlg.m_nFileFormat = c.nFormat;
            dlg.m_nOutputForm = c.nForm;
            dlg.m_nTopBlank = 1;
            dlg.m_nBottomBlank = 2;
            dlg.m_nWait = 3;
            dlg.m_nSizeMode = c.nSizeMode;
            dlg.m_nWidth = 720;
            dlg.m_nHeight = 480;
            // These come out as two digits each, 01:02:03.04, with the frame after the dot.
            dlg.m_nHour = 1, dlg.m_nMinute = 2, dlg.m_nSecond = 3, dlg.m_nFrame = 4;
            return IDOK;
        });
        Run(pDoc, kExportMovie);
        EXPECT_EQ(strPresetTitle, CString(u"a：b"));
        EXPECT_EQ(nPresetW, 1920);
        // The line starts with a comma because the receiver puts its own path in front of it.
        // Folder and file are joined with a backslash even where the folder itself is written with
        // slashes.
        EXPECT_EQ(ToolLines(), std::vector<std::string>{",3,0," + m_strTemp + "\\temp.dat," + m_strRoot + c.pszLine});
        EXPECT_EQ(m_shown, std::vector<CString>{CString(kw::Utf8ToUtf16(m_strRoot + c.pszShown).c_str())});
        // The temporary file stays after the export. The output folder was not made by the test,
        // so its presence shows that the export creates it.
        EXPECT_TRUE(std::filesystem::exists(m_strTemp + "/temp.dat"));
        EXPECT_TRUE(std::filesystem::is_directory(strOut));
    }
    EXPECT_TRUE(m_pApp->m_boxes.empty());
    EXPECT_FALSE(pDoc->IsModified());
}

TEST_F(DocExport, TheOutputProgramsOutcomeIsReported)
{
    CCptDrawDoc* pDoc = Start();
    const std::string strOut = m_strRoot + "/out/";
    CExportMovieDialog::SetDoModalHook([&](CExportMovieDialog& dlg) {
        dlg.m_strFolder = CString(strOut.c_str());
        return IDOK;
    });
    // No tool has been linked yet, so the launch itself fails.
    Run(pDoc, kExportMovie);
    EXPECT_EQ(m_pApp->m_boxes, std::vector<CString>{u"連番出力ソフトの起動に失敗しました。"});

    AddTool("CptOutput");
    m_pApp->m_boxes.clear();
    Run(pDoc, kExportMovie);
    // A program that says nothing of its failure: the box names the file.
    ASSERT_EQ(m_pApp->m_boxes.size(), 1u);
    // The title is empty, so the file name begins with the hyphen. The folder already ends in a
    // slash and no second one is added.
    EXPECT_EQ(m_pApp->m_boxes[0].str(), kw::Utf8ToUtf16("連番出力に失敗しました。\n\n" + strOut + "-00000.tga"));
    EXPECT_TRUE(m_shown.empty());
    // One line in the log tells this failure from the one before: the program did start and
    // answered 0.
    EXPECT_EQ(ToolLines().size(), 1u);

    // Cancelled: nothing written or started, the queued opens still run.
    std::filesystem::remove(m_strTemp + "/temp.dat");
    m_pApp->m_boxes.clear();
    m_pApp->m_arrOpenQueue.push_back(u"queued.qvo");
    CExportMovieDialog::SetDoModalHook([&](CExportMovieDialog&) {
        // The busy count is raised while the dialog is open and has to be back at zero after a
        // cancel too.
        EXPECT_EQ(m_pApp->m_nBusy, 1);
        return IDCANCEL;
    });
    Run(pDoc, kExportMovie);
    EXPECT_EQ(m_pApp->m_nBusy, 0);
    // The earlier run's file was removed above, so finding one here would mean that the cancelled
    // run had saved it.
    EXPECT_FALSE(std::filesystem::exists(m_strTemp + "/temp.dat"));
    EXPECT_EQ(ToolLines().size(), 1u);
    EXPECT_TRUE(m_pApp->m_boxes.empty());
}

TEST_F(DocExport, AMovieTheDesktopCannotShowIsNamedInABox)
{
    // A desktop without a file manager or a folder handler: the operator
    // is still told where the file went.
    CCptDrawDoc* pDoc = Start();
    const std::string strOut = m_strRoot + "/out/";
    CExportMovieDialog::SetDoModalHook([&](CExportMovieDialog& dlg) {
        dlg.m_strFolder = CString(strOut.c_str());
        dlg.m_nFileFormat = 2;
        return IDOK;
    });
    AddTool("CptOutput");
    SaveEnv("KW_FAKE_TOOL_EXIT", "99");
    m_bDesktopShows = false;
    Run(pDoc, kExportMovie);
    // Fatal, since the next line reads m_shown[0]. The path is recorded even though the hook then
    // answers that it could not be shown.
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_EQ(m_pApp->m_boxes, std::vector<CString>{CString(u"連番出力が完了しました。\n") + m_shown[0]});
    m_bDesktopShows = true;
    m_pApp->m_boxes.clear();
    Run(pDoc, kExportMovie);
    EXPECT_TRUE(m_pApp->m_boxes.empty()) << "the folder shown says it";
}

TEST_F(DocExport, AFailedTemporarySaveStartsNothing)
{
    // A file where the temporary folder should be: nothing can be written.
    std::ofstream(m_strRoot + "/blocker") << "x";
    // Has to come before Start, which writes this path into the settings. No folder can be created
    // below a regular file.
    m_strTemp = m_strRoot + "/blocker/sub";
    CCptDrawDoc* pDoc = Start();
    AddTool("CptOutput");
    CExportMovieDialog::SetDoModalHook([&](CExportMovieDialog& dlg) {
        dlg.m_strFolder = CString((m_strRoot + "/out").c_str());
        return IDOK;
    });
    Run(pDoc, kExportMovie);
    ASSERT_EQ(m_pApp->m_boxes.size(), 1u);
    // Compares only the opening sentence, 17 characters long; what follows it is left open.
    EXPECT_EQ(m_pApp->m_boxes[0].Left(17), CString(u"テンポラリへの保存に失敗しました。"));
    EXPECT_EQ(m_pApp->m_types[0], UINT(MB_OK | MB_ICONERROR));
    EXPECT_TRUE(ToolLines().empty());
    EXPECT_FALSE(pDoc->IsModified());
}

TEST_F(DocExport, LayersTooManyToPlayTogetherAreRefusedBeforeTheOutputStarts)
{
    CCptDrawDoc* pDoc = Start();
    AddTool("CptOutput");
    CExportMovieDialog::SetDoModalHook([&](CExportMovieDialog& dlg) {
        dlg.m_strFolder = CString((m_strRoot + "/out").c_str());
        return IDOK;
    });
    // Three drawing layers, one of them 3D, and no steps: two planes cannot
    // play them, and a still would lose the 3D layer's play.
    CLayerCtrl& doc = *pDoc->GetLayerCtrl();
    while (doc.GetLayerCount() < 3) doc.AddLayer(CString());
    // Each layer gets one rectangle so that none is empty. They span 0 to 80, 100 to 180 and 200
    // to 280 and do not overlap.
    for (int i = 0; i < 3; ++i) {
        auto* p = new CCptDrawRect;
        p->SetLeft(100 * i);
        p->SetTop(100);
        p->SetRight(100 * i + 80);
        p->SetBottom(200);
        doc.GetLayer(i)->AddObject(p);
    }
    doc.GetLayer(2)->SetLayerMode(2);
    doc.SetLayerMode(0);
    Run(pDoc, kExportMovie);
    ASSERT_EQ(m_pApp->m_boxes.size(), 1u);
    EXPECT_EQ(m_pApp->m_boxes[0].Left(9), CString(u"3D・動画レイヤー"));
    // The tool is linked, so an empty log means that the export refused before the launch and not
    // that the launch failed.
    EXPECT_TRUE(ToolLines().empty());
}

TEST_F(DocExport, AFolderWithACommaAndAQuoteStaysOneField)
{
    CCptDrawDoc* pDoc = Start();
    AddTool("CptOutput");
    // Without quoting, the comma would cut this path into two fields and the quote would upset the
    // reading of the rest.
    const std::string strOut = m_strRoot + "/a,b\"c/";
    CExportMovieDialog::SetDoModalHook([&](CExportMovieDialog& dlg) {
        dlg.m_strTitle = u"t";
        dlg.m_strFolder = CString(strOut.c_str());
        dlg.m_nFileFormat = 2;
        dlg.m_nSizeMode = 1;
        dlg.m_nWidth = 640;
        dlg.m_nHeight = 360;
        return IDOK;
    });
    Run(pDoc, kExportMovie);
    const auto lines = ToolLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(strOut));
    // The receiver splits its path and the line as one text.
    CCsv csv(CString(("/prog/CptOutput" + lines[0]).c_str()));
    // The first word is the program path put in front of the line's leading comma. The blanks, the
    // wait and the time were not touched in the dialog and come out as zeros.
    const std::vector<std::u16string> want{u"/prog/CptOutput", u"3", u"0", kw::Utf8ToUtf16(m_strTemp + "\\temp.dat"),
                                           kw::Utf8ToUtf16(strOut + "t.MOV"), u"0", u"0xFF000000", u"1", u"1", u"640",
                                           u"360", u"0", u"0", u"0", u"0", u"00:00:00.00"};
    // GetWord moves on by one field per call, so the order of the list matters: a path split at
    // its comma would shift every word after it.
    for (const auto& strWant : want) EXPECT_EQ(csv.GetWord().str(), strWant);
}

// With the real output program in the program folder: the export's line
// is read, the stills are written, the program answers 99 and the first
// still is shown.
TEST_F(DocExport, TheRealOutputProgramWritesTheStillsThatAreShown)
{
    if (!std::filesystem::exists(kwtest::BuiltBeside("CptOutput"))) GTEST_SKIP() << "the output program is not built";
    CCptDrawDoc* pDoc = StartForStills();
    const std::string strOut = m_strRoot + "/out";
    // Two still frames follow the caption's own, so the numbers run from 00000 to 00002.
    AnswerStills(strOut, 320, 2);
    Run(pDoc, kExportMovie);
    EXPECT_TRUE(m_pApp->m_boxes.empty());
    EXPECT_EQ(m_shown, std::vector<CString>{CString(kw::Utf8ToUtf16(strOut + "/road-00000.tga").c_str())});
    EXPECT_TRUE(std::filesystem::exists(strOut + "/road-00000.tga"));
    EXPECT_TRUE(std::filesystem::exists(strOut + "/road-00002.tga"));
}

// A still the output cannot write (a folder stands where frame 41 goes):
// the box names the first still, as it is on disk, and the output's own
// reason with the frame's file; a folder that cannot be made gives the
// reason why.
TEST_F(DocExport, AFailedOutputNamesTheFileAndTheReason)
{
    if (!std::filesystem::exists(kwtest::BuiltBeside("CptOutput"))) GTEST_SKIP() << "the output program is not built";
    CCptDrawDoc* pDoc = StartForStills();
    const std::string strOut = m_strRoot + "/out";
    // A folder with the still's name keeps a file of that name from being written. The call also
    // makes the output folder itself.
    std::filesystem::create_directories(strOut + "/road-00041.tga");
    // A regular file in the place of a parent folder, so that the second case cannot create its
    // folder.
    std::ofstream(m_strRoot + "/plain") << "x";
    const struct {
        const char* what;
        std::string strFolder;
        std::vector<std::u16string> said;
    } cases[] = {
        {"frame 41 in the way", strOut,
         {kw::Utf8ToUtf16(strOut + "/road-00000.tga"), u"road-00041.tga", u"保存失敗"}},
        {"a file for the folder", m_strRoot + "/plain/sub", {kw::Utf8ToUtf16(m_strRoot + "/plain/sub/road-00000"), u"sub"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_pApp->m_boxes.clear();
        // Fifty still frames at the end carry the numbering past 41; with the two frames of the
        // test before, the blocked name would never be reached.
        AnswerStills(c.strFolder, 160, 50);
        Run(pDoc, kExportMovie);
        ASSERT_EQ(m_pApp->m_boxes.size(), 1u);
        const std::u16string strBox = m_pApp->m_boxes[0].str();
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the box begins with the sentence.
        EXPECT_EQ(strBox.rfind(u"連番出力に失敗しました。", 0), 0u) << kw::Utf16ToUtf8(strBox);
        for (const std::u16string& strSaid : c.said)
            EXPECT_NE(strBox.find(strSaid), std::u16string::npos) << kw::Utf16ToUtf8(strSaid) << " in " << kw::Utf16ToUtf8(strBox);
        // The line for the output program joins folder and file with a backslash, so the export
        // has to turn the path back before it names it to the operator.
        EXPECT_EQ(strBox.find(u'\\'), std::u16string::npos) << "local paths with this system's separator: " << kw::Utf16ToUtf8(strBox);
    }
}

// ---- still export ----

TEST_F(DocExport, APlacedCutOutIsEmbeddedUnderTheTimeItWasMade)
{
    CCptDrawDoc* pDoc = Start();
    CFixedClock clock;
    KwSetClock(&clock);
    // The embedded picture goes into an image cache of the test's own.
    CCashCollection& cache = *CDrawInfo::GetCashCollection();
    // The collection is shared beyond this test, so its folder is remembered here and put back at
    // the end.
    const CString strOldFolder = cache.GetCashFolder();
    std::filesystem::create_directories(m_strRoot + "/cache");
    ASSERT_EQ(cache.SetCashFolder(CString((m_strRoot + "/cache").c_str())), 1);
    // Neither 0 nor 1, so the 0 expected later also proves that the dialog hook ran.
    int bSelection = -1;
    CExportPixDialog::SetDoModalHook([&](CExportPixDialog& dlg) {
        bSelection = dlg.m_bSelection;
        EXPECT_EQ(dlg.m_fbExport.IsBuffer(), FALSE);
        // A filled placement buffer is what makes the export embed a picture. The second half of
        // the test leaves it empty and the caption stays as it was.
        dlg.m_fbPlacement.CreateFrameBuffer(8, 8, 1);
        return IDOK;
    });
    // The flag and the log are cleared so that the checks below see only what the export command
    // does.
    pDoc->SetModifiedFlag(FALSE);
    m_log.clear();
    Run(pDoc, kExportPix);
    EXPECT_EQ(bSelection, 0);
    const auto journal = Journal();
    // Fatal when empty, because back() on an empty vector is undefined.
    ASSERT_FALSE(journal.empty());
    EXPECT_NE(journal.back().find(u"clip20240302_090503, 0 )"), std::u16string::npos) << kw::Utf16ToUtf8(journal.back());
    EXPECT_TRUE(pDoc->IsModified());
    EXPECT_EQ(pDoc->m_strSnapshotLabel, CString(u"静止画追加"));

    // With a selection the dialog is given its rectangle; no placement
    // picture leaves the caption alone.
    ASSERT_EQ(pDoc->GetCommand()->AddNewRect({100, 50}, {300, 150}, 0), 1);
    CExportPixDialog::SetDoModalHook([&](CExportPixDialog& dlg) {
        bSelection = dlg.m_bSelection;
        EXPECT_GT(dlg.m_nSelW, 0);
        EXPECT_GT(dlg.m_nSelH, 0);
        return IDOK;
    });
    // Taken after the rectangle was added, so the comparison covers the export alone.
    const std::string strBefore = Text(pDoc);
    Run(pDoc, kExportPix);
    EXPECT_EQ(bSelection, 1);
    EXPECT_EQ(Text(pDoc), strBefore);
    cache.SetCashFolder(strOldFolder);
}

// ---- the picture report ----

TEST_F(DocExport, TheReportCountsPicturesAndEmbeddingIsOneStep)
{
    CCptDrawDoc* pDoc = Start();
    Run(pDoc, kReport);
    ASSERT_EQ(m_pApp->m_boxes.size(), 1u);
    // A new caption has no pictures, so each count is zero. The whole text is compared, which pins
    // the order of the lines as well.
    EXPECT_EQ(m_pApp->m_boxes[0], CString(u"総数：   0\nリンク正常：   0\nリンク異常(ファイルなし)：   0\n"
                                          u"埋め込み正常(リンクあり・オリジナルあり)：   0\n"
                                          u"埋め込み正常(リンクあり・オリジナルなし)：   0\n"
                                          u"埋め込み正常(埋め込み専用)：   0\n埋め込み異常(オリジナルあり)：   0\n"
                                          u"埋め込み異常(オリジナルなし)：   0\n埋め込み異常(埋め込み専用)：   0\n"));
    EXPECT_EQ(m_pApp->m_types[0], 0xF0u);

    const size_t nSteps = pDoc->m_undoLabels.size();
    m_pApp->m_boxes.clear();
    Run(pDoc, kEmbedAll);
    // One step is recorded and the document is marked as modified even though the report has just
    // counted no pictures to embed.
    EXPECT_EQ(pDoc->m_undoLabels.size(), nSteps + 1);
    EXPECT_EQ(pDoc->m_strSnapshotLabel, CString(u"静止画プロパティ変更"));
    EXPECT_TRUE(pDoc->IsModified());
    EXPECT_EQ(m_pApp->m_boxes.size(), 1u);
}

// ---- the graph tool ----

TEST_F(DocExport, TheGraphToolAppendsWhatItMadeOnlyOnExitOne)
{
    const std::string strGraf = m_strRoot + "/graf.qvo";
    {
        // Builds the file to be appended with a command object of its own, without a document. The
        // block ends before the app starts, so the file is complete by then.
        CCptDrawCommand cmd;
        cmd.OpenNew();
        ASSERT_EQ(cmd.AddNewRect({10, 10}, {60, 60}, 0), 1);
        CStringArray errors;
        ASSERT_EQ(cmd.SaveQvo(CString(strGraf.c_str()).GetString(), 0, errors), 1);
    }
    const std::u16string strFile = u"SetCptDrawGrafFile=" + kw::Utf8ToUtf16(strGraf) + u"\r\n";
    // With mode 0 the command stays enabled but starts no tool.
    CCptDrawDoc* pDoc = Start(u"SetCptDrawGrafMode=0\r\n" + strFile);
    AddTool("CptGraphCreate");
    CCmdUI ui;
    ui.m_nID = kGraph;
    // Neither 0 nor 1, so the 1 expected below must have been set by the update handler.
    ui.m_bEnabled = 7;
    pDoc->OnCmdMsg(kGraph, CN_UPDATE_COMMAND_UI, &ui);
    EXPECT_EQ(ui.m_bEnabled, 1);
    Run(pDoc, kGraph);
    EXPECT_TRUE(ToolLines().empty());

    m_pApp->m_pDocManager->CloseAllDocuments();
    // The mode comes from the settings, so the app is started again with mode 1. The tool linked
    // above is still in the program folder and must not be linked twice.
    pDoc = Start(u"SetCptDrawGrafMode=1\r\n" + strFile);
    const std::string strBefore = Text(pDoc);
    Run(pDoc, kGraph);
    // The tool ran and was given the file's path, but its exit code is still 0, so the caption has
    // to stay unchanged.
    EXPECT_EQ(ToolLines(), std::vector<std::string>{strGraf});
    EXPECT_EQ(Text(pDoc), strBefore);

    SaveEnv("KW_FAKE_TOOL_EXIT", "1");
    // Counted after the run that appended nothing, so the one step expected below belongs to the
    // run with exit code 1.
    const size_t nSteps = pDoc->m_undoLabels.size();
    m_log.clear();
    Run(pDoc, kGraph);
    EXPECT_EQ(pDoc->m_undoLabels.size(), nSteps + 1);
    EXPECT_EQ(pDoc->m_strSnapshotLabel, CString(u"テロップの追加"));
    bool bAppended = false;
    // Looks through all the command entries, so the append may have others logged before or after
    // it.
    for (const auto& l : Journal()) bAppended = bAppended || l.find(u"AppendQvo") != std::u16string::npos;
    EXPECT_TRUE(bAppended);
}

} // namespace
