// The document's file commands and its open, append, item-string, hand-off,
// tag, picture, slide and logo operations on captions built here with the
// real engine: the boxes they show, the log lines they write, the
// modified flag, the snapshot's label and the hints a recording view
// receives; the movie-management program stood in for by the fake tool.
#include "editor/document/CptDrawDoc.h"

#include <QApplication>
#include <QFileDialog>

#include <gtest/gtest.h>

#include "editor/app/CptDrawAppMain.h"
#include "editor/controls/CptDrawFileDialog.h"
#include "editor/document/ReelhouseHandOff.h"
#include "editor/tests/AppTestSupport.h"
#include "editor/tests/DocTestSupport.h"
#include "editor/tests/DocFileBoxOperator.h"
#include "editor/tests/KitTestSupport.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawAfterEffects.h"
#include "engine/objects/CptDrawLogo.h"
#include "engine/objects/CptDrawPicture.h"
#include "platform/MessageBox.h"
#include "platform/MessageTarget.h"
#include "platform/Process.h"
#include "platform/tests/BuiltBeside.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace {

// SetUp leaves m_pApp empty, so a test calls Start before Open, New or DocumentCount, which use
// the application without checking it. This lets a test pick its own ini and environment text
// before the application is made.
class DocFile : public CAppTest {
protected:
    void SetUp() override
    {
        CAppTest::SetUp();
        EnsureKitApplication();
        ForgetEngineDefaults();
        // The movie-management program, as the fake tool writing its
        // arguments to a log beside it.
        std::filesystem::create_symlink(kwtest::BuiltBeside("editor_fake_tool"), m_strProgram + "/Reelhouse");
        SaveEnv("KW_FAKE_TOOL_LOG", ToolLog());
        // Waits up to 20 seconds for the fake tool to end, so its log is complete by the time a
        // test reads ToolLines. m_nStarted counts the launches.
        SetReelhouseStartedHook([this](CKwProcess& process) {
            ++m_nStarted;
            EXPECT_EQ(process.WaitForSingleObject(20000), WAIT_OBJECT_0);
        });
    }
    void TearDown() override
    {
        // The hooks come off first: they capture the fixture, and one test leaves a dialog hook
        // holding references to its own local variables, which are gone by now. The documents are
        // then closed while the application that owns their manager still exists.
        SetReelhouseStartedHook(nullptr);
        KwSetFileDialogShownHook(nullptr);
        if (m_pApp) m_pApp->m_pDocManager->CloseAllDocuments();
        m_pApp.reset();
        // m_host is a member of the fixture, so the pointer to it is withdrawn before the fixture
        // is destroyed.
        KwSetMessageBoxHost(nullptr);
        CAppTest::TearDown();
    }
    // Can be called again within one test to start over with other settings. The new application
    // is constructed before the old one is destroyed by the assignment, so the looping tests close
    // the old documents themselves beforehand.
    void Start(const std::u16string& strIni = u"", const std::u16string& strEnv = u"")
    {
        // Both files are written before the application is constructed and started, so their
        // settings are there when it starts.
        WriteIni(strIni);
        WriteEnv(strEnv);
        m_pApp = std::make_unique<CTestApp>();
        StartApp(*m_pApp);
        KwSetMessageBoxHost(&m_host);
        m_pApp->m_pMainWnd = new CMDIFrameWndEx;
        // The view is a CHintView, which records the hints it receives; the tests read them
        // through View.
        m_pApp->AddDocTemplate(new CMultiDocTemplate(
            129, [] { return new CCptDrawDoc; }, [] { return new CMDIChildWndEx; }, [] { return new CHintView; }));
    }
    CCptDrawDoc* Open(const std::string& strPath)
    {
        // Gives null when nothing was opened or the document is of another class, so callers
        // assert on the result before using it.
        return dynamic_cast<CCptDrawDoc*>(m_pApp->OpenDocumentFile(CString(strPath.c_str()).GetString()));
    }
    CCptDrawDoc* New()
    {
        // A null path makes the template create an untitled document instead of reading a file.
        return dynamic_cast<CCptDrawDoc*>(m_pApp->m_pDocManager->GetTemplates().front()->OpenDocumentFile(nullptr));
    }
    // The static cast holds because the template in Start makes CHintView objects. The document
    // must have at least one view, since front() on an empty list is undefined.
    static CHintView* View(CCptDrawDoc* pDoc) { return static_cast<CHintView*>(pDoc->GetViews().front()); }
    static std::string Text(CCptDrawDoc* pDoc) { return CaptionText(pDoc); }
    std::string Path(const char* pszName) const { return m_strRoot + "/" + pszName; }
    std::string ToolLog() const { return m_strProgram + "/fake_tool.log"; }
    std::vector<std::string> ToolLines() const
    {
        // One line of the log becomes one entry. An empty argument is an empty line and is kept as
        // "", while a log that does not exist gives an empty vector, which is how a tool that
        // never ran shows up.
        std::vector<std::string> lines;
        std::ifstream in(ToolLog());
        for (std::string s; std::getline(in, s);) lines.push_back(s);
        return lines;
    }
    static std::string ReadAll(const std::string& strPath)
    {
        // Binary mode keeps line ends as they are, so two reads can be compared byte for byte.
        std::ifstream in(strPath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    size_t DocumentCount() const { return m_pApp->m_pDocManager->GetDocuments().size(); }
    // A caption saved at the path holding one rectangle at (x, y).
    void SaveRectCaption(const std::string& strPath, double x, double y)
    {
        // A command object of its own builds the file, so no open document is touched. The
        // rectangle is 100 by 50: from (10, 20) it reaches (110, 70).
        CCptDrawCommand cmd;
        cmd.OpenNew();
        ASSERT_EQ(cmd.AddNewRect({x, y}, {x + 100, y + 50}, 0), 1);
        CStringArray errors;
        // A failed ASSERT here returns from this helper alone; the calling test records the
        // failure but carries on.
        ASSERT_EQ(cmd.SaveQvo(CString(strPath.c_str()).GetString(), 0, errors), 1);
    }
    // A movie clip of the path and rate in the caption's active layer.
    static CCptDrawAfterEffects* AddClip(CCptDrawDoc* pDoc, const CString& strPath, double dRate)
    {
        auto* pClip = new CCptDrawAfterEffects;
        pClip->SetAeImagePath(strPath);
        pClip->SetAeFrameRate(dRate);
        // EXPECT is used because ASSERT returns without a value and so does not compile in a
        // function that returns a pointer.
        EXPECT_NE(pDoc->GetLayerCtrl()->AddObject(pClip), 0);
        return pClip;
    }
    // The open dialog picks strPath, or is cancelled when it is empty; the
    // path it started at is kept.
    void AnswerOpenDialog(const std::string& strPath)
    {
        // strPath is copied into the hook, because the hook outlives this call. It answers every
        // file dialog until another hook replaces it or it is cleared.
        KwSetFileDialogShownHook([this, strPath](CCptDrawFileDialog& dlg) {
            ++m_nOpenDialogs;
            if (strPath.empty()) {
                dlg.GetFileDialog().reject();
                return;
            }
            dlg.GetFileDialog().selectFile(QString::fromStdString(strPath));
            // QFileDialog declares accept() protected, while QDialog has it public. Calling
            // through the base reference compiles and, as the method is virtual, still runs the
            // file dialog's own version.
            static_cast<QDialog&>(dlg.GetFileDialog()).accept();
        });
    }
    // Sends the command straight to the document without asking Enabled first, so a command that
    // is greyed out still reaches its handler here. The return value is dropped; tests judge by
    // the effects.
    void Run(CCptDrawDoc* pDoc, UINT nID) { pDoc->OnCmdMsg(nID, CN_COMMAND, nullptr); }
    static int Enabled(CCptDrawDoc* pDoc, UINT nID)
    {
        CCmdUI ui;
        ui.m_nID = nID;
        // 7 is a marker that neither TRUE nor FALSE equals. If it is still there afterwards, no
        // update handler set the state and the result is -1; otherwise the result is the 0 or 1
        // the handler set.
        ui.m_bEnabled = 7;
        pDoc->OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &ui);
        return ui.m_bEnabled == 7 ? -1 : ui.m_bEnabled;
    }
    // The document's own lines: type and message.
    std::vector<std::pair<int, std::u16string>> DocLines() const
    {
        // Constructor and destructor lines are filtered out, so creating or closing a document
        // does not disturb comparisons with a command's own lines. The level is not carried over;
        // a test that needs it reads m_log.
        std::vector<std::pair<int, std::u16string>> out;
        for (const auto& l : m_log)
            if (l.source == u"Document" && l.message != u"Constructor" && l.message != u"Destructor")
                out.emplace_back(l.type, l.message);
        return out;
    }

    // Members are destroyed in reverse order, so m_host would go before m_pApp. TearDown therefore
    // resets the application explicitly.
    std::unique_ptr<CTestApp> m_pApp;
    CQuietHost m_host;
    int m_nStarted = 0;
    int m_nOpenDialogs = 0;
};

constexpr UINT kNew = 57600, kRefresh = 32853, kOpen = 57601, kAppend = 32777, kSave = 57603, kSaveAs = 57604;

// ---- the file commands ----

TEST_F(DocFile, NewLeavesTheCaptionUntitledAndAsksBeforeDiscardingChanges)
{
    Start();
    const std::string strFile = Path("one.qvo");
    SaveRectCaption(strFile, 10, 10);
    CCptDrawDoc* pDoc = Open(strFile);
    ASSERT_NE(pDoc, nullptr);
    // A second, untouched document supplies the text of an empty caption, which the replaced one
    // must match later.
    const std::string strEmpty = Text(New());

    pDoc->SetModifiedFlag(TRUE);
    const std::string strBefore = Text(pDoc);
    m_pApp->m_nAnswer = IDNO;
    Run(pDoc, kNew);
    ASSERT_EQ(m_pApp->m_boxes.size(), 1u);
    // This question keeps the modified mark after the name, unlike the question asked on closing,
    // which leaves it out.
    EXPECT_EQ(m_pApp->m_boxes[0], CString(u"one*  の内容は変更されています。\n\n破棄しますか？"));
    EXPECT_EQ(m_pApp->m_types[0], MB_YESNO);
    EXPECT_EQ(Text(pDoc), strBefore);

    m_pApp->m_nAnswer = IDYES;
    // Clearing the recorded hints first means the comparison below covers this one run.
    View(pDoc)->m_hints.clear();
    Run(pDoc, kNew);
    EXPECT_EQ(Text(pDoc), strEmpty);
    EXPECT_TRUE(pDoc->GetPathName().IsEmpty());
    EXPECT_TRUE(pDoc->m_strSavedPath2.IsEmpty());
    // The emptied caption still counts as modified, and both stored paths are gone, so a later
    // save has no old file to go to.
    EXPECT_TRUE(pDoc->IsModified());
    EXPECT_EQ(pDoc->GetTitle(), CString(u"新規.qvo* "));
    EXPECT_EQ(pDoc->m_strSnapshotLabel, CString(u"新規"));
    EXPECT_EQ(View(pDoc)->m_hints, std::vector<LPARAM>{HINT_DRAWING_REPLACED});
    EXPECT_EQ(Enabled(pDoc, kNew), TRUE);
}

// The overwrite after a new caption asks for a name and leaves the file
// that was open as it was, for a free caption and a package entry alike.
TEST_F(DocFile, SaveAfterNewAsksForANameAndLeavesTheOpenedFile)
{
    const struct {
        const char* what;
        int nOpenMode;
        const char16_t* pszStoreRoot;
    } cases[] = {{"free caption", 0, u""}, {"package entry", 1, u""}, {"package entry with store", 1, u"/store"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // On the first pass there is no application yet. On later passes its documents must go
        // before Start replaces it.
        if (m_pApp) m_pApp->m_pDocManager->CloseAllDocuments();
        Start();
        const std::string strFile = Path("opened.qvo");
        SaveRectCaption(strFile, 10, 10);
        const std::string strBytes = ReadAll(strFile);
        CCptDrawDoc* pDoc = Open(strFile);
        ASSERT_NE(pDoc, nullptr);
        // The mode and store folder are set by hand after an ordinary open, so the three cases
        // differ in these two fields alone. The new command has to reset both, or the save below
        // would still follow the package rules.
        pDoc->m_nOpenMode = c.nOpenMode;
        pDoc->m_strStoreRoot = c.pszStoreRoot;
        Run(pDoc, kNew);
        EXPECT_EQ(pDoc->m_nOpenMode, 0);
        EXPECT_TRUE(pDoc->m_strStoreRoot.IsEmpty());
        int nAsked = 0;
        // Counts the prompts and cancels them, so the save ends without a name and nothing is
        // written.
        KwSetFileDialogShownHook([&nAsked](CCptDrawFileDialog& dlg) {
            ++nAsked;
            dlg.GetFileDialog().reject();
        });
        Run(pDoc, kSave);
        // The hook holds a reference to nAsked, which dies at the end of this pass, so it is
        // removed here.
        KwSetFileDialogShownHook(nullptr);
        EXPECT_EQ(nAsked, 1);
        EXPECT_TRUE(m_pApp->m_boxes.empty());
        // Comparing the bytes catches a silent overwrite of the opened file, which the path and
        // flag checks below would miss.
        EXPECT_EQ(ReadAll(strFile), strBytes);
        EXPECT_TRUE(pDoc->GetPathName().IsEmpty());
        EXPECT_TRUE(pDoc->IsModified());
    }
}

TEST_F(DocFile, RefreshAsksOnlyForAModifiedCaptionAndRereadsTheFile)
{
    Start();
    const std::string strFile = Path("one.qvo");
    SaveRectCaption(strFile, 10, 10);
    CCptDrawDoc* pDoc = Open(strFile);
    ASSERT_NE(pDoc, nullptr);
    const std::string strOnDisk = Text(pDoc);

    Run(pDoc, kRefresh);
    EXPECT_TRUE(m_pApp->m_boxes.empty());
    // Even without changes the reread is recorded as an undo step, under the label used for
    // opening.
    EXPECT_EQ(pDoc->m_undoLabels.back(), CString(u"開く"));

    ASSERT_EQ(pDoc->GetCommand()->AddNewRect({300, 300}, {400, 400}, 0), 1);
    // The question depends on the modified flag, so the flag is set explicitly along with the
    // added rectangle. With the answer No the rectangle must survive; with Yes the text must equal
    // what was on disk.
    pDoc->SetModifiedFlag(TRUE);
    m_pApp->m_nAnswer = IDNO;
    Run(pDoc, kRefresh);
    EXPECT_EQ(m_pApp->m_boxes.size(), 1u);
    EXPECT_NE(Text(pDoc), strOnDisk);

    m_pApp->m_nAnswer = IDYES;
    Run(pDoc, kRefresh);
    EXPECT_EQ(m_pApp->m_boxes.size(), 2u);
    EXPECT_EQ(Text(pDoc), strOnDisk);
    EXPECT_FALSE(pDoc->IsModified());
    EXPECT_EQ(pDoc->m_strSnapshotLabel, CString(u"開く"));
}

TEST_F(DocFile, UpdateRulesFollowTheOpenModeStoreFolderPathAndSetting)
{
    // The last four numbers are the states Enabled reports for open, append, save and save as.
    // DisableTemplateSave switches off save as for a free caption (third row), yet not for a
    // package entry with a store folder (last row). Plain save follows the path: the one row
    // without a path is the one row with 0.
    struct {
        const char* what;
        const char16_t* pszIni;
        int nOpenMode;
        const char16_t* pszStoreRoot;
        bool bPath;
        int open, append, save, saveAs;
    } cases[] = {
        {"free caption never saved", u"", 0, u"", false, 1, 1, 0, 1},
        {"free caption with a path", u"", 0, u"", true, 1, 1, 1, 1},
        {"template saving switched off", u"DisableTemplateSave=1\r\n", 0, u"", true, 1, 1, 1, 0},
        {"package entry without store folder", u"", 1, u"", true, 0, 0, 1, 0},
        {"package entry with store folder", u"DisableTemplateSave=1\r\n", 1, u"/store", true, 1, 1, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (m_pApp) m_pApp->m_pDocManager->CloseAllDocuments();
        Start(c.pszIni);
        // The test saves no file at entry.qvo; opening that name must still give a document that
        // carries the path, which is what the rows with a path need.
        CCptDrawDoc* pDoc = c.bPath ? Open(Path("entry.qvo")) : New();
        ASSERT_NE(pDoc, nullptr);
        pDoc->m_nOpenMode = c.nOpenMode;
        pDoc->m_strStoreRoot = c.pszStoreRoot;
        EXPECT_EQ(Enabled(pDoc, kOpen), c.open);
        EXPECT_EQ(Enabled(pDoc, kAppend), c.append);
        EXPECT_EQ(Enabled(pDoc, kSave), c.save);
        EXPECT_EQ(Enabled(pDoc, kSaveAs), c.saveAs);
        EXPECT_EQ(Enabled(pDoc, kRefresh), 1);
    }
}

TEST_F(DocFile, APackageEntryTakesNoOtherFileWithoutItsStoreFolder)
{
    Start();
    const std::string strOther = Path("other.qvo");
    SaveRectCaption(strOther, 10, 10);
    CCptDrawDoc* pDoc = Open(Path("entry.qvo"));
    ASSERT_NE(pDoc, nullptr);
    pDoc->m_nOpenMode = 1;
    // The dialog would pick a real file if it appeared, so an unchanged caption below means the
    // commands gave up before asking.
    AnswerOpenDialog(strOther);
    const std::string strBefore = Text(pDoc);
    const size_t nDocs = DocumentCount();

    // Run does not consult the update state, so this checks the refusal inside the handlers
    // themselves and not just the greyed menu entries.
    for (UINT nID : {kOpen, kAppend, kSaveAs}) Run(pDoc, nID);
    EXPECT_EQ(m_nOpenDialogs, 0);
    EXPECT_EQ(DocumentCount(), nDocs);
    EXPECT_EQ(Text(pDoc), strBefore);

    // With a store folder the append takes the file; the manager still
    // opens nothing for a package entry.
    pDoc->m_strStoreRoot = u"/store";
    Run(pDoc, kOpen);
    EXPECT_EQ(m_nOpenDialogs, 0);
    EXPECT_EQ(DocumentCount(), nDocs);
    Run(pDoc, kAppend);
    EXPECT_EQ(m_nOpenDialogs, 1);
    EXPECT_EQ(pDoc->m_strSnapshotLabel, CString(u"テロップの追加"));
    EXPECT_NE(Text(pDoc), strBefore);
    // Appending merges the other file's content but leaves the document's own path alone.
    EXPECT_EQ(pDoc->GetPathName(), CString(Path("entry.qvo").c_str()));
}

TEST_F(DocFile, EachFileCommandLogsItsNameFirst)
{
    Start();
    CCptDrawDoc* pDoc = New();
    ASSERT_NE(pDoc, nullptr);
    // Cancelling keeps the file dialogs from waiting for a user. The caption has no path, so even
    // the plain save may ask for a name.
    AnswerOpenDialog("");
    const struct {
        UINT nID;
        const char16_t* pszLine;
    } cases[] = {
        {kNew, u"OnFileNew"},   {kRefresh, u"OnFileRefresh"}, {kOpen, u"OnFileOpen"},
        {kAppend, u"OnFileAppend"}, {kSave, u"OnFileSave"},   {kSaveAs, u"OnFileSaveAs"},
    };
    for (const auto& c : cases) {
        // Clearing before the command makes front() below the first line this command wrote.
        m_log.clear();
        Run(pDoc, c.nID);
        const auto lines = DocLines();
        ASSERT_FALSE(lines.empty()) << c.nID;
        EXPECT_EQ(lines.front(), std::make_pair(1, std::u16string(c.pszLine)));
        // DocLines drops the level, so the same message is looked up again in the full log to
        // check it.
        for (const auto& l : m_log)
            if (l.message == c.pszLine) { EXPECT_EQ(l.level, 0); }
    }
}

// ---- opening and appending ----

TEST_F(DocFile, AnUnreadableFileLeavesTheCaptionAndStillHandsTheClipOff)
{
    Start();
    std::ofstream(Path("bad.qvo")) << "this is no draw file\r\n";
    CCptDrawDoc* pDoc = New();
    ASSERT_NE(pDoc, nullptr);
    // The clip is there so that the hand-off has something to start the movie program with.
    AddClip(pDoc, u"/clips/a.mov", 29.97);
    const std::string strBefore = Text(pDoc);
    View(pDoc)->m_hints.clear();

    EXPECT_FALSE(pDoc->OpenQvoFile(CString(Path("bad.qvo").c_str()).GetString()));
    ASSERT_EQ(m_pApp->m_boxes.size(), 1u);
    EXPECT_FALSE(m_pApp->m_boxes[0].IsEmpty());
    // The box repeats the engine's own error text, and the check before this one makes sure that
    // text is not empty on both sides.
    EXPECT_EQ(m_pApp->m_boxes[0], pDoc->GetCommand()->GetErrorMessage());
    EXPECT_EQ(Text(pDoc), strBefore);
    // AddClip puts the object straight into the layer without setting the flag, so the caption
    // counts as unmodified before and after the failed open.
    EXPECT_FALSE(pDoc->IsModified());
    EXPECT_TRUE(View(pDoc)->m_hints.empty());
    // The failed open leaves the clip in the caption, and the hand-off runs for it all the same,
    // giving exactly one launch.
    EXPECT_EQ(m_nStarted, 1);

    // A readable one replaces the caption as one step.
    const std::string strGood = Path("good.qvo");
    SaveRectCaption(strGood, 10, 10);
    EXPECT_TRUE(pDoc->OpenQvoFile(CString(strGood.c_str()).GetString()));
    EXPECT_TRUE(pDoc->IsModified());
    EXPECT_EQ(pDoc->m_strSnapshotLabel, CString(u"テロップを開く"));
    // The failed open added no hint, so the single entry comes from this successful one.
    EXPECT_EQ(View(pDoc)->m_hints, std::vector<LPARAM>{HINT_DRAWING_REPLACED});
}

TEST_F(DocFile, AppendInWorkAreaModeLandsHalfTheCaptionFurther)
{
    Start();
    const std::string strFile = Path("rect.qvo");
    SaveRectCaption(strFile, 10, 20);
    // Indexed by the work area flag: rc[0] holds the position in normal mode, rc[1] the one in
    // work area mode.
    tagDBLRECT rc[2];
    for (int bWorkArea : {0, 1}) {
        // A new document for each mode keeps the first appended rectangle out of the second
        // measurement.
        CCptDrawDoc* pDoc = New();
        ASSERT_NE(pDoc, nullptr);
        ASSERT_EQ(pDoc->GetCommand()->GetBaseWidth(), 1920u);
        ASSERT_EQ(pDoc->GetCommand()->GetBaseHeight(), 1080u);
        pDoc->m_bWorkAreaMode = bWorkArea;
        View(pDoc)->m_hints.clear();
        pDoc->AppendQvoFile(CString(strFile.c_str()).GetString());
        EXPECT_TRUE(pDoc->IsModified());
        EXPECT_EQ(pDoc->m_strSnapshotLabel, CString(u"テロップの追加"));
        EXPECT_EQ(View(pDoc)->m_hints, std::vector<LPARAM>{HINT_OBJECTS_ADDED});
        std::vector<CCptDrawObject*> rects;
        pDoc->GetLayerCtrl()->ListUpObjects(4, 0, rects);
        ASSERT_EQ(rects.size(), 1u);
        rc[bWorkArea] = rects[0]->GetBodyRect();
    }
    // Half of the 1920 by 1080 base size is 960 by 540. Comparing the two runs with each other,
    // not with the numbers in the file, leaves out any offset that both share.
    EXPECT_DOUBLE_EQ(rc[1].left - rc[0].left, 960);
    EXPECT_DOUBLE_EQ(rc[1].top - rc[0].top, 540);
}

TEST_F(DocFile, OpeningACaptionInRealTimeModeTwoAppliesItAtOnce)
{
    Start();
    std::vector<UINT> commands;
    // The main window's command target records the apply command in place of a real handler. The
    // list is captured by reference, so it is cleared before each open and counted after it.
    m_pApp->m_pMainWnd->m_cmdTarget.OnCommand(ID_REALTIME_APPLY, [&] { commands.push_back(ID_REALTIME_APPLY); });
    CCptDrawDoc* pDoc = New();
    ASSERT_NE(pDoc, nullptr);
    for (int nMode : {1, 2}) {
        CCptDrawCommand cmd;
        cmd.OpenNew();
        // The mode is stored in the file by a separate command object, so the document learns it
        // from the file it opens and not from an earlier setting.
        cmd.GetLayerCtrl()->SetAutoTextUpdateOpen(nMode);
        CStringArray errors;
        const std::string strPath = Path("realtime") + std::to_string(nMode) + ".qvo";
        ASSERT_EQ(cmd.SaveQvo(CString(strPath.c_str()).GetString(), 0, errors), 1);
        commands.clear();
        pDoc->OpenQvoFile(CString(strPath.c_str()).GetString());
        // The command is counted only after the posted work has run; checking straight after the
        // open would be too early. Mode 1 must give no command and mode 2 exactly one.
        RunPosted();
        EXPECT_EQ(commands.size(), nMode == 2 ? 1u : 0u);
    }
}

// ---- the movie-management hand-off ----

TEST_F(DocFile, TheClipGoesToTheMovieProgramAsSeparateArguments)
{
    Start();
    // The root folder of the movie program. A clip that is no AVI file is
    // named by the AVI file its folder makes.
    WriteUtf16File(m_strProgram + "/Reelhouse.ini", u"[Setting]\r\nRootDir=/movies\r\n");
    // The expected arguments are the full path, the AVI name, three fixed words and the rate. The
    // rate is spelled out for 59.94 alone; 29.97 and 60 pass an empty string. "/clips/a.mov"
    // becomes "clips.avi" after its folder, while "/clips/c.avi" keeps "c.avi". An empty list
    // means the program is not started, as for an AVI file already under /movies. The path with
    // quotes and a space must arrive whole, since a split would show as extra lines.
    const struct {
        const char* what;
        const char16_t* pszClip;
        double dRate;
        std::vector<std::string> args;
    } cases[] = {
        {"MOV at 29.97", u"/clips/a.mov", 29.97,
         {"/clips/a.mov", "clips.avi", "Manual", "Front", "Progressive", ""}},
        {"MOV at 59.94", u"/clips/b.mov", 59.94,
         {"/clips/b.mov", "clips.avi", "Manual", "Front", "Progressive", "59.94"}},
        {"AVI outside the root", u"/clips/c.avi", 29.97,
         {"/clips/c.avi", "c.avi", "Manual", "Front", "Progressive", ""}},
        {"quotes in the path", u"/clips/x\" \"y/f.mov", 60,
         {"/clips/x\" \"y/f.mov", "x\" \"y.avi", "Manual", "Front", "Progressive", ""}},
        {"AVI under the root", u"/movies/d.avi", 29.97, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the last case, which starts nothing, would read the lines left by the case
        // before it.
        std::filesystem::remove(ToolLog());
        m_nStarted = 0;
        CCptDrawDoc* pDoc = New();
        ASSERT_NE(pDoc, nullptr);
        AddClip(pDoc, c.pszClip, c.dRate);
        // Only the first clip of the caption is handed off.
        AddClip(pDoc, u"/clips/second.mov", 29.97);
        pDoc->StartReelhouseForMovie();
        EXPECT_EQ(m_nStarted, c.args.empty() ? 0 : 1);
        EXPECT_EQ(ToolLines(), c.args);
    }
}

// ---- item strings ----

TEST_F(DocFile, ItemStringsFollowTheInputEventSetting)
{
    CLayerCtrl* pCtrl = nullptr;
    for (int nValue = 0; nValue <= 8; ++nValue) {
        SCOPED_TRACE(nValue);
        if (m_pApp) m_pApp->m_pDocManager->CloseAllDocuments();
        // The setting is written to the environment file by Start, so each value needs a restarted
        // application.
        Start(u"", u"SetCptDrawInputEventAuto=" + kw::Utf8ToUtf16(std::to_string(nValue)) + u"\r\n");
        CCptDrawDoc* pDoc = New();
        ASSERT_NE(pDoc, nullptr);
        CCptDrawCommand& cmd = *pDoc->GetCommand();
        pCtrl = pDoc->GetLayerCtrl();
        // Three texts are needed so that the first string, the full list and the joined strings
        // can be told apart.
        for (const char16_t* pszText : {u"AB", u"CD", u"EF"}) {
            ASSERT_EQ(cmd.AddNewText({100, 100}, {400, 200}, 0), 1);
            ASSERT_EQ(cmd.AddActiveTextText(pszText), 1);
        }
        std::vector<CString> all;
        pCtrl->GetItemStringArray(all, 0);
        ASSERT_EQ(all.size(), 3u);
        // Indexed by the setting. 0 and 8 add nothing, 3 and 4 both add the whole list, and 6 and
        // 7 call the same getter with a different argument. Taking the values from the engine's
        // getters tests which one is chosen, not how the strings are built.
        const std::vector<CStringArray> expected{
            {},
            {pCtrl->GetItemFirstString()},
            {pCtrl->GetItemSelectFirstString()},
            all,
            all,
            {pCtrl->GetItemStringAll()},
            {pCtrl->GetItemStringAll2(0)},
            {pCtrl->GetItemStringAll2(1)},
            {},
        };
        // The entry put in beforehand must still come first, which shows that the strings are
        // appended and the caller's array is not cleared.
        CStringArray arr{u"kept"};
        pDoc->GetItemStrings(arr);
        CStringArray want{u"kept"};
        want.insert(want.end(), expected[size_t(nValue)].begin(), expected[size_t(nValue)].end());
        EXPECT_EQ(arr, want);
    }
}

// ---- tags, pictures, slides and logos ----

TEST_F(DocFile, TheTagRenameAsksWithTheListItHasOrThePlainBox)
{
    Start();
    CCptDrawDoc* pDoc = New();
    ASSERT_NE(pDoc, nullptr);
    CCptDrawCommand& cmd = *pDoc->GetCommand();
    ASSERT_EQ(cmd.AddNewRect({10, 10}, {50, 50}, 0), 1);
    ASSERT_EQ(cmd.AddNewRect({100, 10}, {150, 50}, 0), 1);
    ASSERT_EQ(cmd.SelectObjectAll(), 2);
    {
        // With two objects selected no box may appear, although an answer stands ready. The braces
        // end the operator before the next one starts, so two timers never compete for the same
        // box.
        CFileBoxOperator op(u"X");
        Run(pDoc, 33329);
        EXPECT_EQ(op.m_nShown, 0);
    }

    // The new rectangle becomes the one active object, which the single-object lookup on the next
    // line depends on.
    ASSERT_EQ(cmd.AddNewRect({200, 10}, {250, 50}, 0), 1);
    CCptDrawObject* pObject = pDoc->GetLayerCtrl()->GetOneActiveObject();
    ASSERT_NE(pObject, nullptr);
    ASSERT_EQ(cmd.SetActiveObjectName(u"old"), 1);
    {
        // No tag list has been set up by the test yet, so the plain text box is expected. It
        // starts from the present name, and Cancel must leave that name as it was.
        CFileBoxOperator op(std::nullopt);
        Run(pDoc, 33329);
        EXPECT_EQ(op.m_strKind, "text");
        EXPECT_EQ(op.m_strComment, CString(u"オブジェクト名を入力してください。"));
        EXPECT_EQ(op.m_strText, CString(u"old"));
        EXPECT_EQ(pObject->GetTagName(), CString(u"old"));
    }
    pDoc->SetModifiedFlag(FALSE);
    View(pDoc)->m_hints.clear();
    {
        // The application's object tags come before the engine's.
        m_pApp->m_TagIni.m_arrObject = {{u"T1", u"first"}, {u"T2", u"second"}};
        // The same command now brings up the list box, still starting from the old name. The tag
        // pairs arrive as two parallel arrays, names and comments, in the order they were given.
        CFileBoxOperator op(u"T2");
        Run(pDoc, 33329);
        EXPECT_EQ(op.m_strKind, "taglist");
        EXPECT_EQ(op.m_strText, CString(u"old"));
        EXPECT_EQ(op.m_arrNames, (CStringArray{u"T1", u"T2"}));
        EXPECT_EQ(op.m_arrComments, (CStringArray{u"first", u"second"}));
        EXPECT_EQ(pObject->GetTagName(), CString(u"T2"));
        EXPECT_TRUE(pDoc->IsModified());
        EXPECT_EQ(pDoc->m_strSnapshotLabel, CString(u"オブジェクトリネーム"));
        EXPECT_EQ(View(pDoc)->m_hints, std::vector<LPARAM>{HINT_PROPERTIES_CHANGED});
    }
    // The marker value comes back, so no update handler sets this command's state, whatever is
    // selected.
    EXPECT_EQ(Enabled(pDoc, 33329), -1);
}

TEST_F(DocFile, PictureLinkCommandsFollowTheSelectedPicturesFileId)
{
    Start();
    CCptDrawDoc* pDoc = New();
    ASSERT_NE(pDoc, nullptr);
    // The cast confirms that the type number really makes a picture; the path given below names a
    // file the test never creates.
    auto* pPicture = dynamic_cast<CCptDrawPicture*>(pDoc->GetLayerCtrl()->NewObject(9));
    ASSERT_NE(pPicture, nullptr);
    pPicture->SetFilePathOnly(CString(Path("missing.png").c_str()));
    ASSERT_NE(pDoc->GetLayerCtrl()->AddObject(pPicture), 0);
    constexpr UINT kToLink = 33489, kToEmbed = 33490;

    // Nothing selected, then a rectangle: neither command.
    EXPECT_EQ(Enabled(pDoc, kToLink), 0);
    EXPECT_EQ(Enabled(pDoc, kToEmbed), 0);
    ASSERT_EQ(pDoc->GetCommand()->AddNewRect({10, 10}, {50, 50}, 0), 1);
    EXPECT_EQ(Enabled(pDoc, kToLink), 0);
    EXPECT_EQ(Enabled(pDoc, kToEmbed), 0);

    // The file ID decides which direction is offered. While it is empty only the change to
    // embedded is enabled; once it is "id1" only the change to a link is. The two are never
    // enabled together here.
    ASSERT_NE(pDoc->GetCommand()->SelectObject(pPicture, 0), 0);
    EXPECT_EQ(Enabled(pDoc, kToLink), 0);
    EXPECT_EQ(Enabled(pDoc, kToEmbed), 1);
    pPicture->SetFilePathID(u"id1");
    EXPECT_EQ(Enabled(pDoc, kToLink), 1);
    EXPECT_EQ(Enabled(pDoc, kToEmbed), 0);

    // A picture whose file is missing cannot be embedded.
    pPicture->SetFilePathID(CString());
    // The flag is cleared so that the final check shows the refused change did not mark the
    // caption as modified.
    pDoc->SetModifiedFlag(FALSE);
    Run(pDoc, kToEmbed);
    EXPECT_EQ(m_pApp->m_boxes, std::vector<CString>{u"埋め込みに変更できません。"});
    EXPECT_FALSE(pDoc->IsModified());
}

TEST_F(DocFile, LogoEdgeBoxStartsFromTheFirstLogoAndRoundsTheEntry)
{
    Start();
    CCptDrawDoc* pDoc = New();
    ASSERT_NE(pDoc, nullptr);
    // Starting from -1 proves that the call writes both values even when the caption has no logo.
    int nWidth = -1, nPreset = -1;
    pDoc->GetLogoEdgeValues(nWidth, nPreset);
    EXPECT_EQ(nWidth, 0);
    EXPECT_EQ(nPreset, 0);
    {
        // The box opens even without a logo and starts at 0. Cancelling it lets the test read the
        // limits, 0 to 99, without changing anything.
        CFileBoxOperator op(std::nullopt);
        Run(pDoc, 41220);
        EXPECT_EQ(op.m_strKind, "number");
        EXPECT_EQ(op.m_strComment, CString(u"エッジサイズを入力して下さい"));
        EXPECT_EQ(op.m_strUnit, CString(u"Pixel"));
        EXPECT_EQ(op.m_strText, CString(u"0"));
        EXPECT_EQ(op.m_bShowDefault, 1);
        EXPECT_EQ(op.m_nDefault, 0);
        EXPECT_EQ(op.m_dMin, 0);
        EXPECT_EQ(op.m_dMax, 99);
    }

    ASSERT_EQ(pDoc->GetCommand()->AddNewLogo({100, 100}, {600, 200}), 1);
    auto* pLogo = dynamic_cast<CCptDrawLogo*>(pDoc->GetLayerCtrl()->GetOneActiveObject());
    ASSERT_NE(pLogo, nullptr);
    // Entries are rounded to whole pixels with a half going up: 2.5 gives 3 and 2.4 gives 2. Each
    // pass overwrites edge record 0, so its width is 7 when the loop ends.
    const struct {
        const char16_t* pszEntered;
        int nWidth;
    } cases[] = {{u"2.5", 3}, {u"2.4", 2}, {u"7", 7}};
    for (const auto& c : cases) {
        pDoc->SetModifiedFlag(FALSE);
        View(pDoc)->m_hints.clear();
        CFileBoxOperator op(c.pszEntered);
        Run(pDoc, 41220);
        EXPECT_EQ(pLogo->GetDecorate(0).nKind, 1);
        EXPECT_EQ(pLogo->GetDecorate(0).nSizeX, c.nWidth);
        EXPECT_TRUE(pDoc->IsModified());
        EXPECT_EQ(pDoc->m_strSnapshotLabel, CString(u"ロゴエッジサイズ指定"));
        EXPECT_EQ(View(pDoc)->m_hints, std::vector<LPARAM>{HINT_SELECTION_CHANGED});
    }
    // The box shows the sum of the edge records up to the first empty one.
    _KWK_DECORATE second = pLogo->GetDecorate(0);
    second.nSizeX = 4;
    // Record 0 has width 7 and record 1 now has 4. Record 2 stays empty, so the 50 written to
    // record 3 is not reached and the sum is 7 + 4 = 11.
    pLogo->SetDecorate(&second, 1);
    _KWK_DECORATE after = second;
    after.nSizeX = 50;
    pLogo->SetDecorate(&after, 3);
    pDoc->GetLogoEdgeValues(nWidth, nPreset);
    EXPECT_EQ(nWidth, 11);
    EXPECT_EQ(nPreset, 0);

    Run(pDoc, 41221);
    EXPECT_EQ(pDoc->m_strSnapshotLabel, CString(u"ロゴエッジクリア"));
    for (UINT nID = 41216; nID <= 41221; ++nID) EXPECT_EQ(Enabled(pDoc, nID), 1);
}

TEST_F(DocFile, SlideCommandsKeepTheSlidesLabelAndRefusalsLeaveNoStep)
{
    Start();
    CCptDrawDoc* pDoc = New();
    ASSERT_NE(pDoc, nullptr);
    // Taken before the commands run, since the document may already hold steps from its creation.
    const size_t nSteps = pDoc->m_undoLabels.size();
    // Without a slide both commands must do nothing: no extra undo step and no modified flag.
    Run(pDoc, 33521);
    Run(pDoc, 33522);
    EXPECT_EQ(pDoc->m_undoLabels.size(), nSteps);
    EXPECT_FALSE(pDoc->IsModified());

    ASSERT_EQ(pDoc->GetCommand()->AddNewSlide({100, 100}, {400, 300}, 0), 1);
    // Both commands leave the same snapshot label and the same hint, so one loop covers them. Flag
    // and hints are reset on each pass, so the second command cannot pass on the first one's
    // results.
    for (UINT nID : {33521u, 33522u}) {
        pDoc->SetModifiedFlag(FALSE);
        View(pDoc)->m_hints.clear();
        Run(pDoc, nID);
        EXPECT_TRUE(pDoc->IsModified()) << nID;
        EXPECT_EQ(pDoc->m_strSnapshotLabel, CString(u"スライド追加"));
        EXPECT_EQ(View(pDoc)->m_hints, std::vector<LPARAM>{HINT_LAYERS_CHANGED});
        EXPECT_EQ(Enabled(pDoc, nID), -1);
    }
}

TEST_F(DocFile, TheOpenPromptStartsAtTheCaptionsPathAndLogsItsAnswer)
{
    Start();
    CCptDrawDoc* pDoc = Open(Path("here.qvo"));
    ASSERT_NE(pDoc, nullptr);
    // A known text in the output shows that a cancelled prompt leaves the caller's string
    // untouched.
    CString strOut = u"unchanged";
    AnswerOpenDialog("");
    // Opening the document has already written lines; dropping them allows an exact comparison of
    // the prompt's own two.
    m_log.clear();
    EXPECT_FALSE(pDoc->DoOpenQvoDlg(strOut));
    EXPECT_EQ(strOut, CString(u"unchanged"));
    EXPECT_EQ(DocLines(), (std::vector<std::pair<int, std::u16string>>{{0, u"DoOpenQvoDlg()"},
                                                                      {0, u"DoOpenQvoDlg() = Cancel"}}));

    const std::string strChosen = Path("chosen.qvo");
    SaveRectCaption(strChosen, 1, 1);
    QString strStart;
    // Replaces the cancelling hook. The selection has to be read before selectFile changes it,
    // because at this moment it still shows the path the dialog started at.
    KwSetFileDialogShownHook([&](CCptDrawFileDialog& dlg) {
        const QStringList files = dlg.GetFileDialog().selectedFiles();
        strStart = files.isEmpty() ? QString() : files.front();
        dlg.GetFileDialog().selectFile(QString::fromStdString(strChosen));
        static_cast<QDialog&>(dlg.GetFileDialog()).accept();
    });
    m_log.clear();
    EXPECT_TRUE(pDoc->DoOpenQvoDlg(strOut));
    EXPECT_EQ(strOut, CString(strChosen.c_str()));
    EXPECT_EQ(strStart.toStdString(), Path("here.qvo"));
    // On acceptance the last line carries the chosen path between the brackets, where the
    // cancelled prompt logged the word Cancel and no path.
    EXPECT_EQ(DocLines().back().second, u"DoOpenQvoDlg( " + kw::Utf8ToUtf16(strChosen) + u" ) = Ok");
}

} // namespace

// The close question names a saved caption by its path and an untitled one
// by its name without the modified mark; いいえ closes it unsaved.
TEST_F(DocFile, TheCloseQuestionNamesTheCaptionWithoutItsModifiedMark)
{
    Start();
    const std::string strFile = Path("named.qvo");
    SaveRectCaption(strFile, 10, 10);
    // The untitled caption's title would read "新規.qvo* " once modified, so the expected name
    // checks that the mark and the space are gone. The saved one is named by its full path, not by
    // its short title.
    const struct { const char* what; bool bSaved; std::u16string strName; } cases[] = {
        {"untitled", false, u"新規.qvo"},
        {"saved", true, CString(strFile.c_str()).str()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CCptDrawDoc* pDoc = c.bSaved ? Open(strFile) : New();
        ASSERT_NE(pDoc, nullptr);
        pDoc->SetModifiedFlag(TRUE);
        // The boxes collect over the whole test, so they are cleared to make the count of one hold
        // for each case.
        m_pApp->m_boxes.clear();
        m_pApp->m_nAnswer = IDNO;
        // SaveModified returning true means that closing may go ahead, so the answer No discards
        // the changes and does not hold the document open.
        EXPECT_TRUE(pDoc->SaveModified());
        ASSERT_EQ(m_pApp->m_boxes.size(), 1u);
        EXPECT_EQ(m_pApp->m_boxes[0].str(), c.strName + u" への変更を保存しますか?");
    }
}
