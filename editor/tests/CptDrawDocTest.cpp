// The caption document with the real engine: titles and paths through new,
// open and save, undo and redo over whole snapshots, the image-cache sweep
// across open documents, and the save pipeline with its boxes, log lines
// and the close after a save.

#include "editor/document/CptDrawDoc.h"

#include <filesystem>

#include <QApplication>
#include <QFileDialog>

#include <gtest/gtest.h>

#include "editor/app/CptDrawAppMain.h"
#include "editor/controls/CptDrawFileDialog.h"
#include "editor/tests/AppTestSupport.h"
#include "editor/tests/DocTestSupport.h"
#include "editor/tests/KitTestSupport.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/DrawInfo.h"
#include "engine/scenestore/CashCollection.h"
#include "platform/File.h"
#include "platform/FontSetup.h"
#include "platform/MessageBox.h"
#include "platform/MessageTarget.h"

#include <fstream>
#include <string>

namespace {

// A valid caption from the test data, opened by the tests that need a document with content and a
// path of its own.
const std::string kSample = std::string(KW_DOC_TEST_DATA_DIR) + "/captions/sample.qvo";

// Each test calls Start() itself instead of relying on SetUp(), because the INI lines differ per
// test and must be on disk before the application object exists. Loops that need several settings
// close all documents, reset m_pApp and call Start() again.
class CptDrawDocTest : public CAppTest {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(KwFontSetup(KW_DOC_TEST_DATA_DIR)); }
    void SetUp() override
    {
        CAppTest::SetUp();
        EnsureKitApplication();
        ForgetEngineDefaults();
    }
    void TearDown() override
    {
        // The hook goes first because its lambda holds a pointer to this fixture. Documents are
        // closed while the application that owns their manager still exists, and the message box
        // host is cleared before m_host is destroyed with the fixture. m_pApp may be null here,
        // since the looping tests reset it themselves.
        KwSetFileDialogShownHook(nullptr);
        if (m_pApp) m_pApp->m_pDocManager->CloseAllDocuments();
        m_pApp.reset();
        KwSetMessageBoxHost(nullptr);
        CAppTest::TearDown();
    }
    // The application with the engine INI lines given, a main frame and
    // the caption template with recording views.
    void Start(const std::u16string& strIni = u"")
    {
        WriteIni(strIni);
        m_pApp = std::make_unique<CTestApp>();
        StartApp(*m_pApp);
        KwSetMessageBoxHost(&m_host);
        m_pApp->m_pMainWnd = new CMDIFrameWndEx;   // the application deletes it
        // Every document made from this template gets a CHintView, which is what makes the
        // unchecked cast in View() valid.
        m_pApp->AddDocTemplate(new CMultiDocTemplate(
            129, [] { return new CCptDrawDoc; }, [] { return new CMDIChildWndEx; },
            [] { return new CHintView; }));
    }
    CCptDrawDoc* Open(const std::string& strPath)
    {
        // Gives null when the framework refuses the file, so callers check the result before using
        // it.
        return dynamic_cast<CCptDrawDoc*>(m_pApp->OpenDocumentFile(CString(strPath.c_str()).GetString()));
    }
    CCptDrawDoc* New()
    {
        return dynamic_cast<CCptDrawDoc*>(m_pApp->m_pDocManager->GetTemplates().front()->OpenDocumentFile(nullptr));
    }
    static CHintView* View(CCptDrawDoc* pDoc) { return static_cast<CHintView*>(pDoc->GetViews().front()); }
    // Serialises the whole caption through the engine into memory. Two documents, or two moments
    // of one document, are taken as equal when these bytes are equal, which covers layers and
    // settings without comparing them one by one.
    static std::string Text(CCptDrawDoc* pDoc)
    {
        CMemFile file(8192);
        EXPECT_NE(pDoc->GetCommand()->SaveFile(&file), 0);
        return Bytes(&file);
    }
    std::string Path(const char* pszName) const { return m_strRoot + "/" + pszName; }
    size_t DocumentCount() const { return m_pApp->m_pDocManager->GetDocuments().size(); }
    // The save dialog picks strPath, or is cancelled when it is empty; the
    // name it proposed is kept.
    void AnswerSaveDialog(const std::string& strPath)
    {
        // The path is captured by value, because the hook outlives this call: it stays in force
        // for each later save dialog until another answer or TearDown() replaces it.
        KwSetFileDialogShownHook([this, strPath](CCptDrawFileDialog& dlg) {
            const QStringList files = dlg.GetFileDialog().selectedFiles();
            m_strProposed = files.isEmpty() ? QString() : QFileInfo(files.front()).fileName();
            if (strPath.empty()) {
                dlg.GetFileDialog().reject();
                return;
            }
            dlg.GetFileDialog().selectFile(QString::fromStdString(strPath));
            // QFileDialog declares accept() protected while QDialog has it public. The call goes
            // through the base class and still runs the file dialog's own override, as accept() is
            // virtual.
            static_cast<QDialog&>(dlg.GetFileDialog()).accept();
        });
    }

    std::unique_ptr<CTestApp> m_pApp;
    CQuietHost m_host;
    QString m_strProposed;
};

// ---- titles, paths and open ----

TEST_F(CptDrawDocTest, TitleFollowsPathAndModifiedFlag)
{
    Start();
    CCptDrawDoc* pDoc = New();
    ASSERT_NE(pDoc, nullptr);
    EXPECT_EQ(pDoc->GetTitle(), CString(u"新規.qvo"));
    // Comparing the whole vector also proves that creating a document sends this hint once and no
    // other.
    EXPECT_EQ(View(pDoc)->m_hints, std::vector<LPARAM>{HINT_DOC_OPENED});
    EXPECT_EQ(pDoc->m_strSnapshotLabel, CString(u"新規"));
    EXPECT_TRUE(Logged(u"Constructor"));

    pDoc->SetModifiedFlag(TRUE);
    // The modified mark is an asterisk followed by a space, and m_strTitleText has to carry the
    // same text as the framework's title.
    EXPECT_EQ(pDoc->GetTitle(), CString(u"新規.qvo* "));
    EXPECT_EQ(pDoc->m_strTitleText, CString(u"新規.qvo* "));

    AnswerSaveDialog(Path("first.qvo"));
    // The document has no path yet, so a plain save takes the save-as route. That shows in the
    // snapshot label checked below, and the title changes from the placeholder with its extension
    // to the bare file stem.
    EXPECT_EQ(pDoc->DoFileSave(), 1);
    EXPECT_EQ(pDoc->GetTitle(), CString(u"first"));
    EXPECT_FALSE(pDoc->IsModified());
    EXPECT_EQ(pDoc->GetPathName(), CString(Path("first.qvo").c_str()));
    EXPECT_EQ(View(pDoc)->m_hints.back(), HINT_DOC_SAVED);
    EXPECT_EQ(pDoc->m_strSnapshotLabel, CString(u"別名保存"));
}

TEST_F(CptDrawDocTest, OpenBindsPathsOrRefusesWithTheEngineText)
{
    Start();
    std::ofstream(Path("old.lay")) << "x";
    std::ofstream(Path("bad.qvo")) << "this is no draw file\r\n";

    // A file that does not exist opens as an empty caption bound to it.
    CCptDrawDoc* pMissing = Open(Path("missing.qvo"));
    ASSERT_NE(pMissing, nullptr);
    EXPECT_EQ(pMissing->GetPathName(), CString(Path("missing.qvo").c_str()));
    // Both copies of the path must agree after an open; a test further down expects both to be
    // emptied together.
    EXPECT_EQ(pMissing->m_strSavedPath2, pMissing->GetPathName());
    EXPECT_EQ(pMissing->GetTitle(), CString(u"missing"));
    EXPECT_EQ(pMissing->m_strSnapshotLabel, CString(u"開く"));
    EXPECT_EQ(pMissing->GetLayerCtrl()->GetLayerCount(), 1);

    // An old layout file is opened but saves under a new name.
    CCptDrawDoc* pDoc = Open(kSample);
    ASSERT_NE(pDoc, nullptr);
    // Only the path is set here; the content stays that of the sample. The .lay extension makes
    // the document drop the path and fall back to the untitled name, so the next save has to ask
    // for a file instead of writing over the old layout.
    pDoc->SetPathName(CString(Path("old.lay").c_str()));
    EXPECT_TRUE(pDoc->GetPathName().IsEmpty());
    EXPECT_TRUE(pDoc->m_strSavedPath2.IsEmpty());
    EXPECT_EQ(pDoc->GetTitle(), CString(u"新規.qvo"));
    AnswerSaveDialog("");
    EXPECT_EQ(pDoc->DoFileSave(), 0);
    // The log line proves that the save went to the dialog, since a return of 0 alone could also
    // come from a failed write.
    EXPECT_TRUE(Logged(u"DoSaveQvoDlg( 1 )"));

    // A refused file changes nothing of the document it was opened into.
    CCptDrawDoc* pSample = Open(kSample);
    ASSERT_NE(pSample, nullptr);
    const std::string before = Text(pSample);
    const CString strPath = pSample->GetPathName(), strTitle = pSample->GetTitle();
    const size_t nUndo = pSample->m_undoFiles.size();
    const size_t nDocs = DocumentCount();
    // Calling OnOpenDocument() directly keeps the document alive after the refusal, so its text,
    // path, title and undo list can be compared with the values taken above.
    EXPECT_FALSE(pSample->OnOpenDocument(CString(Path("bad.qvo").c_str()).GetString()));
    ASSERT_FALSE(m_pApp->m_boxes.empty());
    EXPECT_FALSE(m_pApp->m_boxes.back().IsEmpty());
    // The box has to show the engine's own message for the failure, not a general one.
    EXPECT_EQ(m_pApp->m_boxes.back(), pSample->GetCommand()->GetErrorMessage());
    EXPECT_EQ(Text(pSample), before);
    EXPECT_EQ(pSample->GetPathName(), strPath);
    EXPECT_EQ(pSample->GetTitle(), strTitle);
    EXPECT_EQ(pSample->m_undoFiles.size(), nUndo);

    // Through the framework the refused file's window is discarded.
    EXPECT_EQ(Open(Path("bad.qvo")), nullptr);
    EXPECT_EQ(DocumentCount(), nDocs);
}

// ---- undo snapshots ----

TEST_F(CptDrawDocTest, UndoAndRedoRestoreTheSnapshotsTaken)
{
    Start();
    CCptDrawDoc* pDoc = Open(kSample);
    ASSERT_NE(pDoc, nullptr);
    std::vector<std::string> states{Text(pDoc)};
    for (const char16_t* pszLayer : {u"A", u"B", u"C"}) {
        pDoc->GetLayerCtrl()->AddLayer(pszLayer);
        // AddUndo() is called after the change. It moves the previous snapshot with its label to
        // the undo list and makes the present state the current snapshot. After A, B and C the
        // list therefore holds the opened state, A and B, while C is current and not listed.
        pDoc->AddUndo(IDS_UNDO_ACTION, 0, pszLayer);
        states.push_back(Text(pDoc));
    }
    ASSERT_EQ(pDoc->m_undoLabels, (std::vector<CString>{u"開く", u"A", u"B"}));
    // Guards the comparisons below: if adding layers did not alter the text, they would pass
    // without any undo taking place.
    ASSERT_NE(states[0], states[3]);

    View(pDoc)->m_hints.clear();
    // The argument counts back from the newest entry, starting at 0. With the opened state, A and
    // B listed, 0 would restore B and 1 restores A. The states passed over go to the redo list
    // with the nearest one last, hence C before B.
    pDoc->Undo(1);
    EXPECT_EQ(Text(pDoc), states[1]);
    EXPECT_EQ(pDoc->m_strSnapshotLabel, CString(u"A"));
    EXPECT_EQ(pDoc->m_redoLabels, (std::vector<CString>{u"C", u"B"}));
    EXPECT_TRUE(pDoc->IsModified());
    EXPECT_EQ(View(pDoc)->m_hints, std::vector<LPARAM>{HINT_AUTOTEXT_APPLIED});

    // Index 0 is the nearest redo step, the last element of the list. B becomes current again and
    // only C is left to redo.
    pDoc->Redo(0);
    EXPECT_EQ(Text(pDoc), states[2]);
    EXPECT_EQ(pDoc->m_redoLabels, std::vector<CString>{u"C"});

    // n equal to the length of the list does nothing.
    pDoc->Undo(static_cast<int>(pDoc->m_undoFiles.size()));
    pDoc->Redo(1);
    EXPECT_EQ(Text(pDoc), states[2]);

    // A change after undos empties the redo list.
    pDoc->AddUndo(IDS_UNDO_ACTION);
    EXPECT_TRUE(pDoc->m_redoFiles.empty());
    EXPECT_EQ(pDoc->m_strSnapshotLabel, CString(u"アクション"));
    // Files, labels and label ids are parallel lists addressed by the same index. Any code that
    // adds or removes an entry must do so in all three.
    EXPECT_EQ(pDoc->m_undoFiles.size(), pDoc->m_undoLabels.size());
    EXPECT_EQ(pDoc->m_undoFiles.size(), pDoc->m_undoLabelIds.size());
}

TEST_F(CptDrawDocTest, TheUndoListKeepsTheNewestFifty)
{
    Start();
    CCptDrawDoc* pDoc = New();
    ASSERT_NE(pDoc, nullptr);
    // The current snapshot is never in the list, so 51 calls push the label of the new document
    // and then 1 to 50. That makes 51 entries for 50 places, the oldest is dropped, and 51 remains
    // as the current label.
    for (int i = 1; i <= 51; ++i) pDoc->AddUndo(IDS_UNDO_ACTION, 0, CString(std::to_string(i).c_str()).GetString());
    ASSERT_EQ(pDoc->m_undoFiles.size(), 50u);
    EXPECT_EQ(pDoc->m_undoLabels.front(), CString(u"1"));   // "新規" was dropped
    EXPECT_EQ(pDoc->m_undoLabels.back(), CString(u"50"));
    EXPECT_EQ(pDoc->m_undoLabelIds.size(), 50u);
}

TEST_F(CptDrawDocTest, SelectionChangesAreSkippedOrMergedIntoOneStep)
{
    const struct { const char* what; const char16_t* ini; size_t undo; UINT current; } cases[] = {
        {"switched off", u"EnableSelectUndo=0\r\n", 1, IDS_UNDO_ACTION},
        {"switched on", u"EnableSelectUndo=1\r\n", 2, IDS_UNDO_SELECT_TEXT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start(c.ini);
        CCptDrawDoc* pDoc = New();
        ASSERT_NE(pDoc, nullptr);
        pDoc->AddUndo(IDS_UNDO_ACTION);
        // With the switch off, these three leave the list at its one entry and the ordinary action
        // stays current. With it on, the first pushes that action, giving two entries, and the
        // next two only replace the current selection step, so the last id wins.
        for (UINT nId : {IDS_UNDO_SELECT_OBJECT, IDS_UNDO_SELECT_LAYER, IDS_UNDO_SELECT_TEXT}) pDoc->AddUndo(nId);
        EXPECT_EQ(pDoc->m_undoFiles.size(), c.undo);
        EXPECT_EQ(pDoc->m_nSnapshotLabelId, c.current);
        // An ordinary change after selections adds its own step.
        pDoc->AddUndo(IDS_UNDO_ACTION);
        EXPECT_EQ(pDoc->m_undoFiles.size(), c.undo + 1);
        m_pApp->m_pDocManager->CloseAllDocuments();
        m_pApp.reset();
    }
}

TEST_F(CptDrawDocTest, UndoAcrossAFormatChangeReappliesTheDisplayDefaults)
{
    Start();
    CCptDrawDoc* pDoc = New();
    ASSERT_NE(pDoc, nullptr);
    const int nType = pDoc->GetVideoType();
    pDoc->GetLayerCtrl()->AddLayer(u"A");
    pDoc->AddUndo(IDS_UNDO_ACTION);
    // Both flags are cleared by hand so that a 1 seen later can only come from the undo under
    // test.
    pDoc->m_bOverlayDirty = pDoc->m_bBackgroundDirty = 0;
    pDoc->Undo(0);   // same video type
    EXPECT_EQ(pDoc->m_bOverlayDirty, 0);

    // 1280 x 720 is another video type than the new caption's.
    pDoc->GetLayerCtrl()->SetBaseWidth(nType == 3 ? 1920 : 1280);
    pDoc->GetLayerCtrl()->SetBaseheight(nType == 3 ? 1080 : 720);
    ASSERT_NE(pDoc->GetVideoType(), nType);
    pDoc->AddUndo(IDS_UNDO_ACTION);
    pDoc->Undo(0);
    EXPECT_EQ(pDoc->GetVideoType(), nType);
    EXPECT_EQ(pDoc->m_bOverlayDirty, 1);
    EXPECT_EQ(pDoc->m_bBackgroundDirty, 1);
}

TEST_F(CptDrawDocTest, TheCacheSweepKeepsImagesOfEveryOpenDocument)
{
    Start(u"ImageCashListCheckSize=1\r\n");
    CCptDrawDoc* pOther = New();
    CCptDrawDoc* pDoc = New();
    ASSERT_NE(pDoc, nullptr);
    // The collection is reached through a static accessor and is not owned by this test. It is
    // pointed at a folder of its own and given its old folder back at the end, so the sweep works
    // on nothing but the two images added here.
    CCashCollection& cache = *CDrawInfo::GetCashCollection();
    const CString strOldFolder = cache.GetCashFolder();
    std::filesystem::create_directories(Path("cache"));
    ASSERT_EQ(cache.SetCashFolder(CString(Path("cache").c_str())), 1);
    // 1.2 MB of noise, so no packing brings it under the limit.
    CKWFrameBuffer fb(640, 480, 1);
    uint32_t nSeed = 1;
    // The unsigned seed wraps on overflow, which is well defined and gives the same noise on each
    // run. 640 x 480 pixels of four bytes are 1,228,800 bytes per image.
    for (int i = 0; i < 640 * 480; ++i) fb.GetBufferDWord()[i] = nSeed = nSeed * 214013 + 2531011;
    const CString strKept = cache.AppendImage(&fb, u"kept");
    const CString strFreed = cache.AppendImage(&fb, u"freed");
    ASSERT_FALSE(strKept.IsEmpty());
    ASSERT_FALSE(strFreed.IsEmpty());

    // The other document's history names one image, as a picture fill does.
    const std::string strLine = "QVO4\r\nITEM_FILL,1,0,0," + strKept.ToUtf8() + "\r\n";
    auto pFile = std::make_unique<CMemFile>(8192);
    pFile->Write(strLine.data(), static_cast<UINT>(strLine.size()));
    // The reference is placed in the undo history of the document that does not trigger the sweep.
    // A sweep that looked only at current contents, or only at the calling document, would drop
    // the image. All three parallel lists get an entry to stay in step.
    pOther->m_undoFiles.push_back(std::move(pFile));
    pOther->m_undoLabels.push_back(u"x");
    pOther->m_undoLabelIds.push_back(IDS_UNDO_ACTION);

    // Taking a snapshot is what starts the sweep. The image named in the other history must still
    // be found, with an index of 0 or more, and the unnamed one must be gone.
    pDoc->AddUndo(IDS_UNDO_ACTION);
    EXPECT_GE(cache.Search(strKept), 0);
    EXPECT_LT(cache.Search(strFreed), 0);
    cache.SetCashFolder(strOldFolder);
}

// ---- the save pipeline ----

TEST_F(CptDrawDocTest, SaveAsProposesASafeNameAndCancelChangesNothing)
{
    Start();
    CCptDrawDoc* pDoc = New();
    ASSERT_NE(pDoc, nullptr);
    pDoc->GetLayerCtrl()->SetTitle(u"a:b?");
    pDoc->SetModifiedFlag(TRUE);
    const size_t nUndo = pDoc->m_undoFiles.size();
    AnswerSaveDialog("");
    EXPECT_EQ(pDoc->DoSave(nullptr), 0);
    // Colon and question mark are not allowed in Windows file names, so the proposal carries their
    // full-width forms. The caption's title itself is not what gets changed; only the offered name
    // is.
    EXPECT_EQ(m_strProposed, QStringLiteral("a：b？.qvo"));
    EXPECT_TRUE(Logged(u"DoSaveQvoDlg( 1 ) = Cancel"));
    EXPECT_TRUE(Logged(u"DoFileSaveNew = Cancel"));
    EXPECT_TRUE(pDoc->GetPathName().IsEmpty());
    EXPECT_EQ(pDoc->GetTitle(), CString(u"新規.qvo* "));
    EXPECT_TRUE(pDoc->IsModified());
    EXPECT_EQ(pDoc->m_undoFiles.size(), nUndo);
    EXPECT_EQ(pDoc->DoSave(u"/any/path.qvo"), 0);   // only the framework's save-as reaches the pipeline
}

// A caption without a title is offered under its window's name, never as
// the hidden file ".qvo".
TEST_F(CptDrawDocTest, SaveAsOfAnUntitledCaptionProposesItsWindowName)
{
    Start();
    CCptDrawDoc* pDoc = New();
    ASSERT_NE(pDoc, nullptr);
    // States the precondition: with a title set, the name would be built from that instead, as in
    // the test before.
    ASSERT_TRUE(pDoc->GetLayerCtrl()->GetTitle().IsEmpty());
    AnswerSaveDialog("");
    EXPECT_EQ(pDoc->DoSave(nullptr), 0);
    EXPECT_EQ(m_strProposed, QStringLiteral("新規.qvo"));
}

TEST_F(CptDrawDocTest, AFailedOverwriteKeepsTheCaptionModified)
{
    Start();
    CCptDrawDoc* pDoc = New();
    ASSERT_NE(pDoc, nullptr);
    AnswerSaveDialog(Path("held.qvo"));
    // The first save creates the file and binds the path, so the save under test takes the
    // overwrite route and shows no dialog.
    ASSERT_EQ(pDoc->DoFileSave(), 1);
    pDoc->SetModifiedFlag(TRUE);

    CFile holder;
    // The exclusive handle stays open until holder goes out of scope at the end of the test, so
    // the overwrite cannot open its target.
    ASSERT_TRUE(holder.Open(CString(Path("held.qvo").c_str()).GetString(),
                            CFile::modeRead | CFile::shareExclusive));
    // Without this, lines and hints left by the first, successful save could satisfy the checks
    // below.
    m_log.clear();
    View(pDoc)->m_hints.clear();
    EXPECT_EQ(pDoc->DoFileSave(), 0);
    EXPECT_TRUE(pDoc->IsModified());
    ASSERT_FALSE(m_pApp->m_boxes.empty());
    // The fixed sentence is 15 characters long; the rest of the box text is left open.
    EXPECT_EQ(m_pApp->m_boxes.back().Left(15), CString(u"テロップの保存に失敗しました。"));
    // The snapshot label and the saved hint come even when the write fails. Views must therefore
    // not take the hint as proof of success; the return value and the modified flag tell the
    // outcome.
    EXPECT_EQ(pDoc->m_strSnapshotLabel, CString(u"上書保存"));
    EXPECT_EQ(View(pDoc)->m_hints, std::vector<LPARAM>{HINT_DOC_SAVED});
    for (const char16_t* pszLine : {u"DoFileSaveOverWrite", u"SaveBefore", u"SaveBefore = 1", u"SaveAfter()",
                                    u"SaveAfter() = End", u"DoFileSaveOverWrite = 0"})
        EXPECT_TRUE(Logged(pszLine)) << CString(pszLine).ToUtf8();
}

TEST_F(CptDrawDocTest, AnUntitledCaptionIsNotSavedOverNothing)
{
    Start();
    CCptDrawDoc* pDoc = New();
    ASSERT_NE(pDoc, nullptr);
    pDoc->SetModifiedFlag(TRUE);
    const std::filesystem::path cwd = std::filesystem::current_path();
    // Writing to an empty or relative path would leave a stray file in the working directory,
    // which shows up as a changed number of entries.
    const auto count = [&] {
        return std::distance(std::filesystem::directory_iterator(cwd), std::filesystem::directory_iterator());
    };
    const auto before = count();
    m_log.clear();
    // The overwrite step is called directly, because DoFileSave() would send a document without a
    // path to the dialog.
    EXPECT_EQ(pDoc->DoFileSaveOverWrite(0, 0), 0);
    EXPECT_EQ(count(), before);
    EXPECT_TRUE(pDoc->IsModified());
    EXPECT_TRUE(Logged(u"DoFileSaveOverWrite = 0"));
}

TEST_F(CptDrawDocTest, TheSwitchClosesExactlyTheSavedCaptionsWindow)
{
    // SaveAfterClose, the switch, whether a save command started it, the
    // answer; the documents left, the boxes asked and their style.
    const struct {
        const char* what;
        const char16_t* ini;
        int nSwitch, bByCommand, nAnswer;
        size_t left, boxes;
        UINT style;
    } cases[] = {
        {"3 closes without asking", u"SaveAfterClose=3\r\n", 1, 1, IDYES, 1, 0, 0},
        {"1 asks, Yes first", u"SaveAfterClose=1\r\n", 1, 1, IDYES, 1, 1, MB_YESNO},
        {"2 asks, No first", u"SaveAfterClose=2\r\n", 1, 1, IDNO, 2, 1, MB_YESNO | 0x100},
        {"0 never", u"SaveAfterClose=0\r\n", 1, 1, IDYES, 2, 0, 0},
        {"switch off", u"SaveAfterClose=3\r\n", 0, 1, IDYES, 2, 0, 0},
        {"no save command", u"SaveAfterClose=3\r\n", 1, 0, IDYES, 2, 0, 0},
    };
    int nCase = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start(c.ini);
        m_pApp->m_nSaveAfterClose = c.nSwitch;
        m_pApp->m_nAnswer = c.nAnswer;
        CCptDrawDoc* pSaved = New();
        CCptDrawDoc* pOther = New();
        ASSERT_NE(pOther, nullptr);
        // The neighbour is modified so that a wrong attempt to close it would raise a save
        // question and spoil the box count below.
        pOther->SetModifiedFlag(TRUE);
        pSaved->m_bSaveByCommand = c.bByCommand;
        AnswerSaveDialog(Path("closed") + std::to_string(++nCase) + ".qvo");   // a new file: no overwrite question
        EXPECT_EQ(pSaved->DoFileSave(), 1);
        // Closing happens through posted messages, after DoFileSave() has returned. They are run
        // twice so that work posted during the first round is handled as well.
        RunPosted();
        RunPosted();
        const auto docs = m_pApp->m_pDocManager->GetDocuments();
        EXPECT_EQ(docs.size(), c.left);
        EXPECT_NE(std::find(docs.begin(), docs.end(), pOther), docs.end());
        // This must be a fatal check, since the lines below index the first box and its style.
        ASSERT_EQ(m_pApp->m_boxes.size(), c.boxes);   // none from the modified neighbour
        if (c.boxes != 0) {
            EXPECT_EQ(m_pApp->m_boxes[0], CString(u"このワークスペースを閉じますか？"));
            EXPECT_EQ(m_pApp->m_types[0], c.style);
        }
        // The first save that reaches the close step with the switch on
        // clears the flag, whatever the answer.
        if (c.left == 2) {
            // Read only when both documents are left; in the other cases pSaved has been closed
            // and its pointer is dangling. With the switch on, the flag ends at 0, also in the row
            // where it started at 0.
            EXPECT_EQ(pSaved->m_bSaveByCommand, c.nSwitch == 0 ? 1 : 0);
        }
        m_pApp->m_pDocManager->CloseAllDocuments();
        m_pApp.reset();
    }
}

TEST_F(CptDrawDocTest, APackageEntryWithoutStoreFolderIsNotSavedUnderANewName)
{
    Start();
    CCptDrawDoc* pDoc = New();
    ASSERT_NE(pDoc, nullptr);
    pDoc->m_nOpenMode = 1;
    m_log.clear();
    EXPECT_EQ(pDoc->DoFileSaveNew(0), 0);
    EXPECT_EQ(m_pApp->m_boxes, std::vector<CString>{u"保存先が指定されていません。"});
    // The refusal comes before the pipeline writes its first log line, so an empty log shows that
    // no later step was entered.
    EXPECT_TRUE(m_log.empty());
}

TEST_F(CptDrawDocTest, ACaptionThatAppliesRealTimeDataOnOpenAsksAtOnce)
{
    Start();
    std::vector<UINT> commands;
    m_pApp->m_pMainWnd->m_cmdTarget.OnCommand(ID_REALTIME_APPLY, [&] { commands.push_back(ID_REALTIME_APPLY); });
    CCptDrawDoc* pDoc = New();
    ASSERT_NE(pDoc, nullptr);
    for (int nMode : {1, 2}) {
        pDoc->GetLayerCtrl()->SetAutoTextUpdateOpen(nMode);
        CStringArray errors;
        const std::string strPath = Path("realtime") + std::to_string(nMode) + ".qvo";
        // Writes through the command object, not the save pipeline, so pDoc keeps no path and can
        // be reused for the second mode.
        ASSERT_EQ(pDoc->GetCommand()->SaveQvo(CString(strPath.c_str()).GetString(), 0, errors), 1);
        CCptDrawDoc* pOpened = Open(strPath);
        ASSERT_NE(pOpened, nullptr);
        EXPECT_EQ(pOpened->GetLayerCtrl()->GetAutoTextUpdateOpen(), nMode);
        RunPosted();
        // The vector is not cleared between rounds: it is empty after mode 1 and holds one entry
        // after mode 2. The command is posted during the open, which is why the messages are run
        // before counting.
        EXPECT_EQ(commands.size(), nMode == 2 ? 1u : 0u);
    }
}

TEST_F(CptDrawDocTest, ASavedCaptionReopensToTheSameText)
{
    Start();
    CCptDrawDoc* pDoc = Open(kSample);
    ASSERT_NE(pDoc, nullptr);
    pDoc->GetLayerCtrl()->AddLayer(u"added");
    pDoc->AddUndo(IDS_UNDO_ACTION);
    AnswerSaveDialog(Path("copy.qvo"));
    ASSERT_EQ(pDoc->DoSave(nullptr), 1);
    CCptDrawDoc* pAgain = New();
    ASSERT_TRUE(pAgain->OnOpenDocument(CString(Path("copy.qvo").c_str()).GetString()));
    // Compares what the engine makes of both documents, so the check covers writing and reading
    // together; a setting lost in either direction shows as a difference.
    EXPECT_EQ(Text(pAgain), Text(pDoc));
}

}  // namespace
