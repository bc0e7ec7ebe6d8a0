// The frame's links to other programs on an offscreen frame with real
// captions: the movie program's report, the tag block and the tag
// commands, the log-off request, the caption path for the render library,
// the window-layout commands with their restart, and dropped files.

#include "editor/frame/MainFrame.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QTimer>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "editor/app/AppStatics.h"
#include "editor/app/CptDrawAppMain.h"
#include "editor/app/TagSelect.h"
#include "editor/app/WindowPosFile.h"
#include "editor/controls/InputBoxes.h"
#include "editor/document/CptDrawDoc.h"
#include "editor/frame/ChildFrame.h"
#include "editor/frame/FrameKeyboard.h"
#include "editor/tests/AppTestSupport.h"
#include "editor/tests/DocTestSupport.h"
#include "editor/tests/FakeToolSupport.h"
#include "editor/tests/KitTestSupport.h"
#include "editor/view/CptDrawView.h"
#include "engine/drawfile/QvoFile.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawAfterEffects.h"
#include "engine/objects/CptDrawMovie.h"
#include "engine/primitives/KWRound.h"
#include "platform/ComputerName.h"
#include "platform/FontSetup.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "platform/Registry.h"
#include "platform/SharedMemory.h"

namespace {

// The package pane as the links see it.
class CFakePackagePane : public CPackagePane {
public:
    // Returns whatever the test put in m_strSelected; an empty string plays the part of no single
    // selected entry.
    CString GetSelectedEntryPath() const override { return m_strSelected; }
    void OnNext() override { ++m_nNext; }
    CString m_strSelected;
    int m_nNext = 0;
};

// The override is how frame code reaches the fake pane, so tests steer package behaviour by
// setting fields of m_fakePane.
class CLinksFrame : public CMainFrame {
public:
    CPackagePane* GetPackagePane() override { return &m_fakePane; }
    CFakePackagePane m_fakePane;
};

CString U(const std::string& s) { return CString(s.c_str()); }

// Builds an application with one frame and one caption template for each test. A test calls Start
// first, then New for each caption, and RunPosted when work has been queued rather than done at
// once.
class FrameLinks : public CAppTest {
protected:
    // Fonts are set up once for the whole suite, not for each test.
    static void SetUpTestSuite() { ASSERT_TRUE(KwFontSetup(KW_DOC_TEST_DATA_DIR)); }
    void SetUp() override
    {
        CAppTest::SetUp();
        EnsureKitApplication();
        ForgetEngineDefaults();
        // The host is a member of the fixture, so TearDown has to unregister it before the fixture
        // goes away.
        KwSetMessageBoxHost(&m_host);
    }
    void TearDown() override
    {
        // The order matters: documents close while their application is still alive, queued events
        // then run, and only after that is the application destroyed. The null check covers a test
        // that ended before Start.
        if (m_app) m_app->m_pDocManager->CloseAllDocuments();
        DeliverPostedEvents();
        m_app.reset();
        KwSetMessageBoxHost(nullptr);
        CAppTest::TearDown();
    }
    // The application with the engine INI lines given, the frame and the
    // caption template with canvas views.
    void Start(const std::u16string& strIni = u"")
    {
        // The INI has to be on disk before StartApp, because the settings are read while the
        // application starts.
        WriteIni(strIni);
        // When a test calls Start again, the new application is constructed before the assignment
        // destroys the old one, and m_pFrame is then replaced below.
        m_app = std::make_unique<CTestApp>();
        StartApp(*m_app);
        m_pFrame = new CLinksFrame;   // the application deletes it
        m_app->m_pMainWnd = m_pFrame;
        m_app->AddDocTemplate(new CMultiDocTemplate(
            129, [] { return new CCptDrawDoc; }, [] { return new CChildFrame; }, [] { return new CCptDrawView; }));
        // No start waits, so a command that launches the tag program returns without delay.
        m_pFrame->m_dwTagMentStartWaitMs[0] = m_pFrame->m_dwTagMentStartWaitMs[1] = 0;
    }
    CCptDrawDoc* New()
    {
        // Opening a null path makes a new, untitled caption. A failed open or another document
        // type gives null, which is why callers assert the result.
        return dynamic_cast<CCptDrawDoc*>(m_app->m_pDocManager->GetTemplates().front()->OpenDocumentFile(nullptr));
    }
    size_t DocumentCount() const { return m_app->m_pDocManager->GetDocuments().size(); }
    HWND Frame() const { return m_pFrame->GetFrameHwnd(); }
    // Queued calls and the messages posted to the frame's target.
    static void RunPosted()
    {
        // Several rounds, because a Qt event may post a message and a dispatched message may queue
        // further Qt events; one pass could leave the follow-up work undone.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            MSG msg{};
            while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
        }
    }
    // The framework's own path: the caption keeps its path across its
    // SetPathName.
    static void SetPath(CCptDrawDoc* pDoc, const CString& strPath)
    {
        // The qualified call skips the virtual dispatch, so an override in CCptDrawDoc does not
        // run. FALSE keeps the path out of the recent file list.
        static_cast<CDocument*>(pDoc)->CDocument::SetPathName(strPath, FALSE);
    }
    std::vector<std::u16string> LogLines(const std::u16string& strPrefix) const
    {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. A longer prefix narrows the result: adding " (" picks the detail line and drops
        // the bare entry line.
        std::vector<std::u16string> lines;
        for (const auto& l : m_log)
            if (l.message.rfind(strPrefix, 0) == 0) lines.push_back(l.message);
        return lines;
    }
    std::string WritePng(const std::string& strName) const
    {
        const std::string strPath = m_strRoot + "/" + strName;
        // A real, decodable picture. The format is named explicitly, so the case or form of the
        // file's extension has no influence on the bytes written.
        QImage image(8, 6, QImage::Format_ARGB32);
        image.fill(Qt::red);
        EXPECT_TRUE(image.save(QString::fromStdString(strPath), "PNG"));
        return strPath;
    }
    static int ObjectCount(CCptDrawDoc* pDoc)
    {
        int n = 0;
        CLayerCtrl* pLc = pDoc->GetLayerCtrl();
        for (int i = 0; i < pLc->GetLayerCount(); ++i) n += static_cast<int>(pLc->GetLayer(i)->GetObjectsArray().size());
        return n;
    }

    // Declared ahead of m_app, so it is destroyed after it and outlives any message box the
    // application still raises.
    CQuietHost m_host;
    std::unique_ptr<CTestApp> m_app;
    // Not owned here; it becomes invalid as soon as m_app is reset.
    CLinksFrame* m_pFrame = nullptr;
};

// ---- The movie program's report ----

// The record the movie program leaves in its mapping.
void WriteReelhouseRecord(CKwSharedMemory& mapping, WPARAM w, LPARAM l, const std::u16string& strIn,
                          const std::u16string& strOut, int32_t nStatus)
{
    // The mapping's name is built from the message parameters, lParam first: w = 7 and l = 9 give
    // ReelhouseMsg0000000900000007. The values must match those sent with the message, or the
    // frame will not find the record.
    CString strName;
    strName.Format(u"ReelhouseMsg%08x%08x", static_cast<uint32_t>(l), static_cast<uint32_t>(w));
    // The size is 2048 bytes for the input path, 2048 for the output path and 4 for the status.
    // The caller owns the mapping, which must stay alive until the message has been handled.
    ASSERT_TRUE(mapping.CreateFileMapping(strName.GetString(), 4100));
    auto* p = static_cast<BYTE*>(mapping.MapViewOfFile(FILE_MAP_ALL_ACCESS, 0, 4100));
    ASSERT_NE(p, nullptr);
    // Two bytes per UTF-16 unit and no terminator, so the text ends only because the rest of the
    // field is zero. Each path must stay below 1024 units to leave room for that zero.
    std::memcpy(p, strIn.c_str(), strIn.size() * 2);
    std::memcpy(p + 2048, strOut.c_str(), strOut.size() * 2);
    std::memcpy(p + 4096, &nStatus, 4);
    mapping.UnmapViewOfFile(p);
}

}  // namespace

TEST_F(FrameLinks, AMovieReportWithoutItsMappingLogsNothingAndChangesNothing)
{
    Start();
    CCptDrawDoc* pDoc = New();
    ASSERT_NE(pDoc, nullptr);
    m_log.clear();
    // No mapping was made for these two values, so the report is read as empty paths with status
    // 0, and that is what the second log line shows.
    EXPECT_EQ(SendMessage(Frame(), WM_REELHOUSE_MESSAGE, 0x12, 0x34), 0);
    EXPECT_EQ(LogLines(u"OnOvrinPlumoReelhouseFrom"),
              (std::vector<std::u16string>{u"OnOvrinPlumoReelhouseFrom",
                                           u"OnOvrinPlumoReelhouseFrom ( input= output= status=0"}));
    EXPECT_FALSE(pDoc->IsModified());
    EXPECT_TRUE(LogLines(u"AddNewMovie").empty());
}

TEST_F(FrameLinks, ANewMovieIsAddedUnlessAnEffectClipUsesItsSource)
{
    // Status 1 offers a new movie. It is left out when an effect clip in the caption already uses
    // the report's input path, and the last case shows that this comparison ignores letter case.
    const struct { const char* what; const char16_t* clip; bool added; } cases[] = {
        {"no effect clip", nullptr, true},
        {"a clip of another source", u"C:\\AE\\other.avi", true},
        {"a clip of the same source in another case", u"c:\\ae\\CLIP.AVI", false},
    };
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CCptDrawDoc* pDoc = New();
        ASSERT_NE(pDoc, nullptr);
        if (c.clip != nullptr) {
            // Handed over to the layer control as a raw pointer; the test does not delete it.
            auto* pClip = new CCptDrawAfterEffects;
            pClip->SetAeImagePath(c.clip);
            pDoc->GetLayerCtrl()->AddObject(pClip);
        }
        // Lives inside the loop body because each case uses the same parameters and so the same
        // mapping name; the previous mapping has to go before the next is created.
        CKwSharedMemory mapping;
        WriteReelhouseRecord(mapping, 7, 9, u"C:\\AE\\Clip.avi", u"D:\\out\\new.avi", 1);
        m_log.clear();
        SendMessage(Frame(), WM_REELHOUSE_MESSAGE, 7, 9);
        EXPECT_EQ(LogLines(u"OnOvrinPlumoReelhouseFrom ("),
                  std::vector<std::u16string>{
                      u"OnOvrinPlumoReelhouseFrom ( input=C:\\AE\\Clip.avi output=D:\\out\\new.avi status=1"});
        // The engine is asked for the movie at the caption's origin.
        const std::vector<std::u16string> asked = LogLines(u"AddNewMovie(");
        // The log shows the request made to the engine, so the check does not need a playable
        // movie file at the output path.
        EXPECT_EQ(asked.size(), c.added ? 1u : 0u);
        if (!asked.empty()) {
            EXPECT_EQ(asked.front(), u"AddNewMovie( (0.000000,0.000000), D:\\out\\new.avi )");
        }
    }
}

TEST_F(FrameLinks, AReplacedMovieChangesEveryCaptionWithBothUndoSteps)
{
    Start();
    // Two captions, because a replacement has to reach every open document and not just the active
    // one.
    CCptDrawDoc* pDocs[2] = {New(), New()};
    for (CCptDrawDoc* pDoc : pDocs) {
        ASSERT_NE(pDoc, nullptr);
        auto* pClip = new CCptDrawAfterEffects;
        pClip->SetAeImagePath(u"C:\\AE\\Clip.avi");
        pDoc->GetLayerCtrl()->AddObject(pClip);
        // A movie object that already shows the output file gives each caption something to
        // reload, besides the clip whose path changes.
        auto* pMovie = new CCptDrawMovie;
        pMovie->SetMoviePath(u"D:\\out\\new.avi");
        pDoc->GetLayerCtrl()->AddObject(pMovie);
    }
    CKwSharedMemory mapping;
    // The input path differs from the clip's path in letter case only, so the match must ignore
    // case here too.
    WriteReelhouseRecord(mapping, 1, 2, u"c:\\ae\\clip.avi", u"D:\\out\\new.avi", 3);
    SendMessage(Frame(), WM_REELHOUSE_MESSAGE, 1, 2);
    for (CCptDrawDoc* pDoc : pDocs) {
        std::vector<CCptDrawObject*> clips;
        // Type 22 must list effect clips alone: the movie object is in the same caption, yet the
        // size has to be 1, and the cast below relies on it.
        pDoc->GetLayerCtrl()->ListUpObjects(22, 0, clips);
        ASSERT_EQ(clips.size(), 1u);
        EXPECT_EQ(static_cast<CCptDrawAfterEffects*>(clips.front())->GetAeImagePath(), CString(u"D:\\out\\new.avi"));
        EXPECT_TRUE(pDoc->IsModified());
        ASSERT_FALSE(pDoc->m_undoLabels.empty());
        // The two steps are read from two places: the clip's change from the newest undo label,
        // the reload of the movie objects from the snapshot label.
        EXPECT_EQ(pDoc->m_undoLabels.back(), CString(u"AEオブジェクトの動画変更"));
        EXPECT_EQ(pDoc->m_strSnapshotLabel, CString(u"動画オブジェクトの再読み込み"));
    }
}

// ---- The tag block and the tag commands ----

namespace {

// The returned structure points into bytes and does not own it, so the vector must outlive the
// send. A vector shorter than 7168 bytes stays zero-filled, which gives the short block for the
// refusal case.
COPYDATASTRUCT TagBlock(std::vector<BYTE>& bytes, const std::u16string& strTag, const std::u16string& strTag2)
{
    if (bytes.size() >= 7168) {
        BYTE block[7168];
        MakeTagSelectBlock(strTag.c_str(), strTag2.c_str(), block);
        std::memcpy(bytes.data(), block, 7168);
    }
    return COPYDATASTRUCT{WM_TAGSELECT_FROM_TAGMENT, static_cast<DWORD>(bytes.size()), bytes.data()};
}

}  // namespace

TEST_F(FrameLinks, TheTagBlockIsTakenByValueFromTheStartedProgramOnly)
{
    Start();
    CCptDrawDoc* pDoc = New();
    ASSERT_NE(pDoc, nullptr);
    const DWORD dwSelf = static_cast<DWORD>(::getpid());
    // 300 characters, longer than the 200 the tag may hold, so the accepted case also proves the
    // cut.
    const std::u16string strLong(300, u'タ');
    // The test sends the message itself, so its own process id counts as the sender's. The
    // accepted case must stay last: the refused ones expect empty tags and an unmodified caption,
    // and all four share one document.
    const struct { const char* what; DWORD program; size_t bytes; bool taken; } cases[] = {
        {"a block of another process", dwSelf + 1, 7168, false},
        {"no program started", 0, 7168, false},
        {"a short block", dwSelf, 7000, false},
        {"the started program's block", dwSelf, 7168, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Sets the process the frame believes it started; 0 stands for none and must not match any
        // sender.
        m_pFrame->m_dwTagMentProcessId = c.program;
        m_pFrame->m_nTagTarget = 10;
        std::vector<BYTE> bytes(c.bytes, 0);
        COPYDATASTRUCT cds = TagBlock(bytes, strLong, u"日本語");
        EXPECT_EQ(SendMessage(Frame(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds)), c.taken ? 1 : 0);
        // Slot 10 is index 9; the tag arrives cut to the edit width.
        EXPECT_EQ(pDoc->GetLayerCtrl()->GetScreenTagName(9).str(), c.taken ? strLong.substr(0, 200) : u"");
        EXPECT_EQ(pDoc->GetLayerCtrl()->GetScreenTagName2(9).str(), c.taken ? u"日本語" : u"");
        EXPECT_EQ(pDoc->IsModified() != FALSE, c.taken);
    }
    EXPECT_EQ(pDoc->m_strSnapshotLabel, CString(u"タグの設定"));
    // The registered message with an address is never followed.
    m_log.clear();
    EXPECT_EQ(SendMessage(Frame(), WM_TAGSELECT_FROM_TAGMENT, 0x1000, 0), 0);
    EXPECT_EQ(LogLines(u"OnTagSelectFromTagMaintenance").size(), 1u);
}

TEST_F(FrameLinks, ClearingScreenTagsAsksAndTakesOneUndoStep)
{
    Start();
    CCptDrawDoc* pDoc = New();
    ASSERT_NE(pDoc, nullptr);
    // Fills both names of all ten slots, so a clear that reaches the wrong slot or misses the
    // second name shows up in the loop below.
    auto fill = [pDoc] {
        for (int i = 0; i < 10; ++i) {
            pDoc->GetCommand()->SetScreenTagName1(i, u"a");
            pDoc->GetCommand()->SetScreenTagName2(i, u"b");
        }
    };
    // Command 38464 clears all slots, and the single slots follow from 38465, so 38474 is slot 10
    // with index 9. In emptied, -1 means nothing, 10 means everything and other values are the
    // index of the one cleared slot.
    const struct { const char* what; UINT cmd; int answer; const char16_t* question; int emptied; } cases[] = {
        {"all, cancelled", 38464, IDCANCEL, u"画面タグをすべてクリアしますか？", -1},
        {"all", 38464, IDOK, u"画面タグをすべてクリアしますか？", 10},
        {"slot 10", 38474, IDOK, u"画面タグ10をクリアしますか？", 9},
        {"slot 1, cancelled", 38465, IDCANCEL, u"画面タグ1をクリアしますか？", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fill();
        // Filling goes through the command object and changes the caption, so the modified flag is
        // reset and the undo steps are counted after it.
        pDoc->SetModifiedFlag(FALSE);
        const size_t nSteps = pDoc->m_undoLabels.size();
        m_app->m_boxes.clear();
        m_app->m_types.clear();
        m_app->m_nAnswer = c.answer;
        m_pFrame->OnCmdMsg(c.cmd, CN_COMMAND, nullptr);
        ASSERT_EQ(m_app->m_boxes.size(), 1u);
        EXPECT_EQ(m_app->m_boxes.front(), CString(c.question));
        // The mask keeps the button set and the default button and drops the icon bits, so the
        // icon is not part of the check.
        EXPECT_EQ(m_app->m_types.front() & 0x30F, 0x101u);   // OK/Cancel, Cancel the default
        for (int i = 0; i < 10; ++i) {
            const bool bEmpty = c.emptied == 10 || c.emptied == i;
            EXPECT_EQ(pDoc->GetLayerCtrl()->GetScreenTagName(i).IsEmpty(), bEmpty) << i;
            EXPECT_EQ(pDoc->GetLayerCtrl()->GetScreenTagName2(i).IsEmpty(), bEmpty) << i;
        }
        // Clearing all ten slots adds one step, the same as clearing a single slot; a cancelled
        // question adds none.
        EXPECT_EQ(pDoc->m_undoLabels.size(), nSteps + (c.emptied >= 0 ? 1 : 0));
        if (c.emptied >= 0) {
            EXPECT_EQ(pDoc->m_strSnapshotLabel, CString(u"タグのクリア"));
        }
        EXPECT_EQ(pDoc->IsModified() != FALSE, c.emptied >= 0);
    }
}

TEST_F(FrameLinks, AScreenTagCommandStartsTheTagProgramWithItsGameType)
{
    CFakeProgramDir programs({"TagMent"});
    m_strProgram = programs.Dir();   // the settings are read from the program folder
    Start(u"[FARROW]\r\nMode=1\r\nTagMentPath=" + CString(programs.PathOf("TagMent").c_str()).str() + u"\r\n");
    // The value is expected back as the program's single argument, "7".
    m_app->m_nGameType = 7;
    CCptDrawDoc* pDoc = New();
    ASSERT_NE(pDoc, nullptr);
    CCmdUI ui;
    ui.m_nID = 38403;
    m_pFrame->OnCmdMsg(38403, CN_UPDATE_COMMAND_UI, &ui);
    EXPECT_TRUE(ui.m_bEnabled);

    m_pFrame->OnCmdMsg(38426, CN_COMMAND, nullptr);
    // The target is remembered when the program starts, because the tag block that comes back
    // later does not say which slot was meant. It counts from 1: 10 is the slot with index 9.
    EXPECT_EQ(m_pFrame->m_nTagTarget, 10);
    EXPECT_NE(m_pFrame->m_dwTagMentProcessId, 0u);
    // The fake tool writes its arguments once it runs.
    for (int i = 0; i < 500 && programs.LogLines().empty(); ++i) usleep(10000);
    EXPECT_EQ(programs.LogLines(), std::vector<std::string>{"7"});
}

// ---- Log off and the caption path ----

TEST_F(FrameLinks, LogOffFromThisProcessReleasesLocksAndClosesWithoutQuestions)
{
    Start();
    m_pFrame->show();
    const std::string strFile = m_strRoot + "/cap.qvo";
    CCptDrawDoc* pDoc = New();
    ASSERT_NE(pDoc, nullptr);
    // Saved for real and then marked as modified, so a normal close would have reason to ask about
    // saving.
    ASSERT_TRUE(pDoc->SaveQvoWithMessage(U(strFile).GetString()));
    SetPath(pDoc, U(strFile));
    pDoc->SetModifiedFlag(TRUE);
    // Lock lines name the computer by at most its first 15 characters, so the expected name is cut
    // the same way.
    const std::u16string strOwn = KwGetComputerName().Left(15).str();
    // One lock line is three encoded strings joined by commas; the second and third are empty
    // here.
    auto lockLine = [](const std::u16string& s) {
        return CQvoFile::SetString(s).str() + u"," + CQvoFile::SetString(u"").str() + u"," +
               CQvoFile::SetString(u"").str() + u"\r\n";
    };
    const std::string strLock = m_strRoot + "/cap.LCK";
    // One lock of this computer and one of another. Only the own line may disappear, since the
    // other computer still holds the file.
    WriteUtf16File(strLock, lockLine(strOwn) + lockLine(u"OTHERHOST"));

    // Posted, not sent, so nothing happens until RunPosted. After that pDoc points to a deleted
    // document and must not be used.
    ASSERT_TRUE(PostMessage(Frame(), WM_LUMORA_LOGOFF, 0, 0));
    RunPosted();
    // The caption closed with its window, so it is gone, not merely clean.
    EXPECT_TRUE(AfxGetApp()->m_pDocManager->GetDocuments().empty());
    EXPECT_EQ(ReadUtf16File(strLock), lockLine(u"OTHERHOST"));
    EXPECT_TRUE(m_app->m_boxes.empty());
    EXPECT_FALSE(m_pFrame->isVisible());
}

TEST_F(FrameLinks, TheCaptionPathGoesToTheRenderLibrarysKey)
{
    Start();
    const struct { const char* what; UINT msg; const char16_t* key; } keys[] = {
        {"33792", 33792, u"Software\\OVRIN\\VyrRender"},
        {"33793", 33793, u"Software\\OVRIN\\VyrRender64"},
    };
    // The replies form a scale: 0 without a caption, 1 when there is no path to give, 99 once the
    // path has been written.
    EXPECT_EQ(SendMessage(Frame(), 33792, 0, 0), 0);   // no caption
    CCptDrawDoc* pDoc = New();
    ASSERT_NE(pDoc, nullptr);
    EXPECT_EQ(SendMessage(Frame(), 33792, 0, 0), 1);   // a new caption has no path
    EXPECT_FALSE(KeyExists(u"Software\\OVRIN\\VyrRender"));

    SetPath(pDoc, u"D:\\Caption\\a.qvo");
    for (const auto& k : keys) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(SendMessage(Frame(), k.msg, 0, 0), 99);
        HKEY h = nullptr;
        ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, k.key, 0, KEY_READ, &h), ERROR_SUCCESS);
        char16_t sz[64] = {};
        // On entry cb is the buffer's size in bytes; the query replaces it with the size of the
        // stored data, here 17 units of two bytes, or 34.
        DWORD dwType = 0, cb = sizeof sz;
        EXPECT_EQ(RegQueryValueEx(h, u"oapath", nullptr, &dwType, reinterpret_cast<BYTE*>(sz), &cb), ERROR_SUCCESS);
        RegCloseKey(h);
        EXPECT_EQ(dwType, REG_SZ);
        EXPECT_EQ(cb, sizeof(u"D:\\Caption\\a.qvo"));   // with its NUL
        EXPECT_EQ(std::u16string(sz), u"D:\\Caption\\a.qvo");
    }
    // A package caption gives the pane's single selected entry.
    pDoc->m_nOpenMode = 1;
    // In package mode the caption's own path no longer counts. It is still set here, but with
    // nothing selected in the pane the reply is 1.
    EXPECT_EQ(SendMessage(Frame(), 33792, 0, 0), 1);
    m_pFrame->m_fakePane.m_strSelected = u"D:\\Pack\\A\\001\\A001.qvo";
    EXPECT_EQ(SendMessage(Frame(), 33792, 0, 0), 99);

    // The message does its work through the pane, so the fake's counter is the evidence.
    EXPECT_EQ(SendMessage(Frame(), 33808, 0, 0), 0);
    EXPECT_EQ(m_pFrame->m_fakePane.m_nNext, 1);
}

// ---- Window layouts ----

namespace {

// Starts from a fresh CCmdUI on each call, so a state left by an earlier query cannot leak into
// the next one.
CCmdUI StateOf(CMainFrame& frame, UINT nID)
{
    CCmdUI ui;
    ui.m_nID = nID;
    frame.OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &ui);
    return ui;
}

}  // namespace

TEST_F(FrameLinks, LayoutEntriesFollowTheirFilesAndTheFixedStartLayout)
{
    const std::string strFolder = m_strRoot + "/layouts";
    // A nonzero fixed value comes from the INI and overrides the user's choice; the last case sets
    // 3 against a choice of 4 to show which one wins.
    const struct { const char* what; bool folder; int fixed; int choice; } cases[] = {
        {"no folder", false, 0, 0},
        {"folder with layout 2", true, 0, 4},
        {"start layout fixed at 3", true, 3, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removed first, so the files of the previous case cannot enable entries in this one.
        std::filesystem::remove_all(strFolder);
        if (c.folder) std::filesystem::create_directories(strFolder);
        // The number is written as a single character, so this works for 0 to 9 only.
        Start(u"WindowPosFolder=" + U(strFolder).str() + u"\r\nInitializeWindowPos=" +
              CString(char16_t(u'0' + c.fixed)).str() + u"\r\n");
        if (c.folder) {
            ASSERT_TRUE(SaveWindowPosFile(GetWindowPosFilePath(U(strFolder), 2).GetString(), u"two"));
        }
        m_app->m_nInitWndowPos = c.choice;
        EXPECT_TRUE(StateOf(*m_pFrame, 36369).m_bEnabled);
        for (int n = 0; n < 10; ++n) {
            SCOPED_TRACE(n);
            // The first range needs an existing layout file, so only entry 2 is enabled. The
            // second range writes files and needs no more than the folder.
            EXPECT_EQ(StateOf(*m_pFrame, 36385 + n).m_bEnabled != FALSE, c.folder && n == 2);
            EXPECT_EQ(StateOf(*m_pFrame, 36401 + n).m_bEnabled != FALSE, c.folder);
        }
        // Eleven entries, since 0 is a valid choice beside 1 to 10. The check mark is independent
        // of enabling: without a folder the choice 0 is still marked although its entry is
        // disabled.
        for (int n = 0; n <= 10; ++n) {
            SCOPED_TRACE(n);
            const CCmdUI ui = StateOf(*m_pFrame, 36416 + n);
            EXPECT_EQ(ui.m_bEnabled != FALSE, c.folder && c.fixed == 0);
            EXPECT_EQ(ui.m_nCheck, n == (c.fixed != 0 ? c.fixed : c.choice) ? 1 : 0);
        }
    }
}

TEST_F(FrameLinks, AStartLayoutChoiceHoldsAndOkRestartsThroughLogOff)
{
    const std::string strFolder = m_strRoot + "/layouts";
    std::filesystem::create_directories(strFolder);
    Start(u"WindowPosFolder=" + U(strFolder).str() + u"\r\n");
    // Start layouts count from 1 and files from 0: command 36418 is 36416 + 2, so it stands for
    // layout 2 and shows the title stored in file index 1.
    ASSERT_TRUE(SaveWindowPosFile(GetWindowPosFilePath(U(strFolder), 1).GetString(), u"二番"));
    CCptDrawDoc* pDoc = New();
    ASSERT_NE(pDoc, nullptr);
    pDoc->SetModifiedFlag(TRUE);
    m_pFrame->show();

    m_app->m_nAnswer = IDCANCEL;
    m_pFrame->OnCmdMsg(36418, CN_COMMAND, nullptr);
    ASSERT_EQ(m_app->m_boxes.size(), 1u);
    EXPECT_EQ(m_app->m_boxes.front(),
              CString(u"ウィンドウ配置情報を「二番」にリセットし\n再起動しますか？\n※保存していない場合保存せずに再起動します。"));
    EXPECT_EQ(m_app->m_types.front() & 0x30F, 0x101u);
    // Cancelling refuses the restart but not the choice, which is already held at this point.
    EXPECT_EQ(m_app->m_nInitWndowPos, 2);
    EXPECT_EQ(m_app->m_bSaveAtExit, 1);
    // Gives a wrongly posted log-off the chance to run; without it the next two checks would pass
    // even if one were waiting.
    RunPosted();
    EXPECT_TRUE(pDoc->IsModified());
    EXPECT_TRUE(m_pFrame->isVisible());

    m_app->m_nAnswer = IDOK;
    m_pFrame->OnCmdMsg(36418, CN_COMMAND, nullptr);
    // Saving at exit is switched off for the application and the frame, so the choice has to reach
    // the profile before the close rather than during it.
    EXPECT_EQ(m_app->m_bSaveAtExit, 0);
    EXPECT_FALSE(m_pFrame->m_bSaveWorkspaceAtExit);
    // The profile was written at once, with the new start layout.
    EXPECT_EQ(m_app->GetProfileInt(u"", u"InitWndowPos", 0), 2u);
    // The log-off posted to the own frame drops the edits and closes it
    // without a save question.
    const size_t nBoxes = m_app->m_boxes.size();
    RunPosted();
    EXPECT_TRUE(AfxGetApp()->m_pDocManager->GetDocuments().empty());
    EXPECT_EQ(m_app->m_boxes.size(), nBoxes);
    EXPECT_FALSE(m_pFrame->isVisible());
}

// ---- Dropped files ----

namespace {

// Gives null when the first view is of another type.
CCptDrawView* ViewOf(CCptDrawDoc* pDoc) { return dynamic_cast<CCptDrawView*>(pDoc->GetViews().front()); }

// The cursor over the canvas point at the client point's offset from the
// canvas's top left corner.
void CursorOnCanvas(CCptDrawView* pView, int dx, int dy)
{
    // The canvas rectangle is in the view's own coordinates. The drop handler gets file names and
    // no point, so these tests steer it by moving the real cursor.
    QCursor::setPos(pView->mapToGlobal(QPoint(pView->m_rcCanvas.left + dx, pView->m_rcCanvas.top + dy)));
}

// Up and left of the view's own corner, so the point lies outside the canvas whatever its position
// within the view.
void CursorAway(CCptDrawView* pView) { QCursor::setPos(pView->mapToGlobal(QPoint(-50, -50))); }

}  // namespace

// Adds a window of known size to the fixture, because drops depend on where the canvas lies on the
// screen.
class FrameDrops : public FrameLinks {
protected:
    // A shown frame with one caption window.
    CCptDrawDoc* StartShown(const std::u16string& strIni = u"")
    {
        Start(strIni);
        // Sized and shown before the caption is made, and events are run afterwards, so the canvas
        // has its final place when a test asks for it.
        m_pFrame->resize(1200, 900);
        m_pFrame->show();
        CCptDrawDoc* pDoc = New();
        RunPosted();
        // Drops the lines logged during start, so that a test sees just what its own actions
        // caused.
        m_log.clear();
        return pDoc;
    }
    // The picture adds the engine was asked for: point and file.
    std::vector<std::u16string> PictureAdds() const { return LogLines(u"AddNewPix( ("); }
    static std::u16string PictureAdd(const CPoint& pt, const std::string& strPath)
    {
        // Repeats the engine's log format in full; %f needs doubles, hence the casts of the
        // integer point.
        CString str;
        str.Format(u"AddNewPix( (%f,%f), %s, 0, FALSE )", double(pt.x), double(pt.y), U(strPath).GetString());
        return str.str();
    }
};

TEST_F(FrameDrops, ADrawFileOnTheCanvasAppendsAndElsewhereOpensANewCaption)
{
    CCptDrawDoc* pDoc = StartShown();
    ASSERT_NE(pDoc, nullptr);
    const std::string strFile = m_strRoot + "/add.qvo";
    // The caption is saved to a file of its own, which then serves as the dropped draw file.
    ASSERT_TRUE(pDoc->SaveQvoWithMessage(U(strFile).GetString()));
    CCptDrawView* pView = ViewOf(pDoc);
    ASSERT_NE(pView, nullptr);

    CursorOnCanvas(pView, 10, 10);
    m_pFrame->OnDropFiles({U(strFile)});
    // Appending keeps the one document and leaves an undo label; the same file dropped outside the
    // canvas raises the count to 2 instead.
    EXPECT_EQ(DocumentCount(), 1u);
    EXPECT_EQ(pDoc->m_strSnapshotLabel, CString(u"テロップの追加"));

    CursorAway(pView);
    m_pFrame->OnDropFiles({U(strFile)});
    EXPECT_EQ(DocumentCount(), 2u);
}

TEST_F(FrameDrops, PicturesLandAtOnePointInNameOrder)
{
    CCptDrawDoc* pDoc = StartShown();
    ASSERT_NE(pDoc, nullptr);
    CCptDrawView* pView = ViewOf(pDoc);
    // The mixed case of names and extensions checks that .PNG counts as a picture as well.
    const std::string a = WritePng("A.png"), b = WritePng("b.PNG"), c = WritePng("c.png");
    const std::string other = m_strRoot + "/notes.txt";
    std::ofstream(other) << "x";

    CursorOnCanvas(pView, 20, 30);
    // Read back from the cursor instead of reusing the offsets, so the expected point starts from
    // the same position that the frame will see.
    const QPoint local = pView->mapFromGlobal(QCursor::pos());
    const tagDBLPOINT at = pView->ClientToCanvasPoint(CPoint(local.x(), local.y()), FALSE);
    // The canvas point is fractional, and the engine is given whole numbers, so the expected value
    // must be rounded by the same rule.
    const CPoint pt(RoundHalfAway(at.x), RoundHalfAway(at.y));
    // Dropped in reverse order with a text file between them. The text file is skipped without
    // stopping the others, and all pictures get the same point instead of being spread out.
    m_pFrame->OnDropFiles({U(c), U(other), U(b), U(a)});
    EXPECT_EQ(PictureAdds(), (std::vector<std::u16string>{PictureAdd(pt, a), PictureAdd(pt, b), PictureAdd(pt, c)}));

    // Off the canvas the pictures go to the centre of the visible part.
    m_log.clear();
    CursorAway(pView);
    const tagDBLPOINT centre = pView->GetViewCentre();
    m_pFrame->OnDropFiles({U(a)});
    EXPECT_EQ(PictureAdds(),
              std::vector<std::u16string>{
                  PictureAdd(CPoint(RoundHalfAway(centre.x), RoundHalfAway(centre.y)), a)});
}

TEST_F(FrameDrops, TheDropLimitAsksBeforeAddingMore)
{
    // The limit itself is still allowed: five files at limit 5 ask nothing, six do. A limit of 0
    // turns the check off. Accepting adds all six files, not just the first five.
    const struct { const char* what; int limit; size_t files; int answer; bool asked; size_t added; } cases[] = {
        {"six over five, cancelled", 5, 6, IDCANCEL, true, 0},
        {"six over five, accepted", 5, 6, IDOK, true, 6},
        {"five of five", 5, 5, IDCANCEL, false, 5},
        {"no limit", 0, 6, IDCANCEL, false, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CCptDrawDoc* pDoc = StartShown(u"DragLimit=" + CString(char16_t(u'0' + c.limit)).str() + u"\r\n");
        ASSERT_NE(pDoc, nullptr);
        std::vector<CString> files;
        for (size_t i = 0; i < c.files; ++i) files.push_back(U(WritePng(std::string(1, char('a' + i)) + ".png")));
        // Also set in the cases that must not ask: there the answer is IDCANCEL, so a hidden
        // question would show up as missing pictures.
        m_app->m_nAnswer = c.answer;
        m_app->m_boxes.clear();
        m_pFrame->OnDropFiles(files);
        ASSERT_EQ(m_app->m_boxes.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(m_app->m_boxes.front(),
                      CString(u"投げ込まれたファイルが制限数(5)をオーバーしています。\nそのまま登録しますか？"));
        }
        EXPECT_EQ(PictureAdds().size(), c.added);
        // The next pass builds a new application, so this one's documents are closed while it
        // still exists.
        m_app->m_pDocManager->CloseAllDocuments();
    }
}

TEST_F(FrameDrops, MoviesGoToTheMovieProgramWhenDroppedAlone)
{
    CFakeProgramDir programs({"Reelhouse"});
    // Set before StartShown, because the movie program and its settings are looked up from the
    // program folder.
    m_strProgram = programs.Dir();
    // Binary mode keeps the line ends exactly as written. The movie root decides whether a movie
    // is handed to the program or goes straight into the caption.
    std::ofstream(programs.PathOf("Reelhouse.ini"), std::ios::binary)
        << "[Setting]\r\nRootDir=" << m_strRoot << "/movies\r\n";
    std::vector<CString> frames;
    for (int i = 1; i <= 3; ++i) {
        char sz[32];
        std::snprintf(sz, sizeof sz, "/seq%04d.png", i);
        // Skipping the first four characters removes the "/seq" part: "/seq0001.png" leaves
        // "0001.png", and the file becomes seq0001.png.
        frames.push_back(U(WritePng("seq" + std::string(sz + 4))));
    }
    const std::string strMovie = m_strRoot + "/a clip.avi";
    std::ofstream(strMovie) << "x";
    CCptDrawDoc* pDoc = StartShown();
    ASSERT_NE(pDoc, nullptr);

    // One movie outside the movie root: the program gets its path as one
    // argument, and the caption is left alone.
    m_pFrame->OnDropFiles({U(strMovie)});
    // The program runs on its own, so its log is polled for up to 500 waits of 10 ms, about five
    // seconds. The space in the file name would split the path if it were not passed as one
    // argument.
    for (int i = 0; i < 500 && programs.LogLines().empty(); ++i) usleep(10000);
    EXPECT_EQ(programs.LogLines(), std::vector<std::string>{strMovie});
    // A movie under the movie root goes into the caption.
    std::filesystem::create_directories(m_strRoot + "/movies");
    // With the cursor off the canvas the movie is placed at the centre of the visible part, a
    // point the test can compute.
    CursorAway(ViewOf(pDoc));
    const tagDBLPOINT centre = ViewOf(pDoc)->GetViewCentre();
    m_pFrame->OnDropFiles({U(m_strRoot + "/movies/b.avi")});
    CString strAsked;
    strAsked.Format(u"AddNewMovie( (%f,%f), %s )", double(RoundHalfAway(centre.x)), double(RoundHalfAway(centre.y)),
                    U(m_strRoot + "/movies/b.avi").GetString());
    EXPECT_EQ(LogLines(u"AddNewMovie"), std::vector<std::u16string>{strAsked.str()});
    // Still the single line from the first movie, so the program was not started for this one.
    EXPECT_EQ(programs.LogLines().size(), 1u);
    m_log.clear();
    // Two movies are no movie drop, and no pictures either.
    m_pFrame->OnDropFiles({U(strMovie), U(m_strRoot + "/b.avi")});
    EXPECT_TRUE(PictureAdds().empty());
    EXPECT_TRUE(LogLines(u"AddNewMovie").empty());

    // A whole numbered sequence is a movie; with the next frame on disk it
    // is three pictures.
    m_pFrame->OnDropFiles(frames);
    // Waits for a second line, as the first is already there from the earlier drop.
    for (int i = 0; i < 500 && programs.LogLines().size() < 2; ++i) usleep(10000);
    EXPECT_EQ(programs.LogLines().size(), 2u);
    EXPECT_TRUE(PictureAdds().empty());
    // With frame 4 on disk the same three files are just part of a sequence, so they are treated
    // as separate pictures.
    WritePng("seq0004.png");
    m_pFrame->OnDropFiles(frames);
    EXPECT_EQ(PictureAdds().size(), 3u);
}

TEST_F(FrameDrops, NumberedCaptionNamesLieInThePackageRoot)
{
    Start();
    // The name must end in three digits and .qvo and lie below the root. Letter case and a
    // trailing separator on the root make no difference. D:\Package begins with the text D:\Pack
    // but is refused, because the match has to end at a folder boundary. An empty root lifts the
    // folder condition but not the one on the name.
    const struct { const char* what; const char16_t* root; const char16_t* path; BOOL result; } cases[] = {
        {"entry inside the root", u"D:\\Pack", u"D:\\Pack\\A\\001\\A001.qvo", TRUE},
        {"root with its separator, other case", u"D:\\Pack\\", u"d:\\pack\\a\\001\\A001.QVO", TRUE},
        {"two digits", u"D:\\Pack", u"D:\\Pack\\A\\001\\A01.qvo", FALSE},
        {"outside the root", u"D:\\Pack", u"E:\\Other\\A001.qvo", FALSE},
        {"a sibling folder sharing the prefix", u"D:\\Pack", u"D:\\Package\\A001.qvo", FALSE},
        {"another extension", u"D:\\Pack", u"D:\\Pack\\A001.qvs", FALSE},
        {"empty root, any folder", u"", u"C:\\news\\news001.qvo", TRUE},
        {"empty root, three characters", u"", u"001", FALSE},
        {"local root form", u"/data/pack", u"/data/pack/A/001/A001.qvo", TRUE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_pFrame->m_fakePane.m_strRootFolder = c.root;
        EXPECT_EQ(m_pFrame->IsSequenceDrawFileName(c.path), c.result);
    }
    // The caption's open asks the frame: an entry opens in package mode.
    m_pFrame->m_fakePane.m_strRootFolder = U(m_strRoot);
    // The test writes no file at this path; the mode follows from the name and the root alone.
    auto* pDoc = dynamic_cast<CCptDrawDoc*>(m_app->OpenDocumentFile(U(m_strRoot + "/A/001/A001.qvo").GetString()));
    ASSERT_NE(pDoc, nullptr);
    EXPECT_EQ(pDoc->m_nOpenMode, 1);
}

// ---- Messages from other processes ----

TEST_F(FrameLinks, LogOffFromAnotherProcessIsRefused)
{
    Start();
    m_pFrame->show();
    CCptDrawDoc* pDoc = New();
    ASSERT_NE(pDoc, nullptr);
    pDoc->SetModifiedFlag(TRUE);
    m_log.clear();

    // A separate process is needed because the frame decides by the sender's process, and a post
    // from the test itself would be accepted.
    CKwProcess peer;
    ASSERT_TRUE(peer.CreateProcess(
        CString(KW_MESSAGE_PEER_PATH),
        {u"peer", CString(std::to_string(reinterpret_cast<uintptr_t>(Frame())).c_str()),
         CString(std::to_string(WM_LUMORA_LOGOFF).c_str()), u"0", u"0"}));
    ASSERT_EQ(peer.WaitForSingleObject(10000), static_cast<DWORD>(WAIT_OBJECT_0));
    // Starts as a failure value, so a call that does not fill it in cannot pass for success.
    DWORD dwExit = 1;
    peer.GetExitCodeProcess(&dwExit);
    ASSERT_EQ(dwExit, 0u);
    // The post arrives through the frame's socket: bounded rounds of events.
    for (int i = 0; i < 200 && LogLines(u"OnLumoraLogOff").empty(); ++i) {
        // Up to 200 rounds with 10 ms between them, about two seconds, and the loop ends as soon
        // as the log line appears.
        RunPosted();
        usleep(10000);
    }
    // The refusal names the sender, so the expected line is built with the peer's own process id.
    CString strRefused;
    strRefused.Format(u"OnLumoraLogOff: refused from process %u", peer.GetProcessId());
    EXPECT_EQ(LogLines(u"OnLumoraLogOff"), std::vector<std::u16string>{strRefused.str()});
    EXPECT_TRUE(pDoc->IsModified());
    // One more round, so a close queued behind the log line would have happened before the window
    // is checked.
    RunPosted();
    EXPECT_TRUE(m_pFrame->isVisible());
}

// ---- Commands that ask for a text ----

namespace {

// While alive, answers each text input that shows: keeps its title, prompt
// and preset text, types the answer and presses OK (or cancels).
class CTextInputAnswerer {
public:
    // Must be created before the command is sent, because the command does not return until its
    // dialog closes. The dialog's own event loop keeps the timer running, and that is how the
    // answer gets in.
    CTextInputAnswerer(const CString& strAnswer, int nButton) : m_strAnswer(strAnswer)
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this, nButton] {
            QWidget* pHost = QApplication::activeModalWidget();
            if (pHost == nullptr) return;
            // The input may be the modal widget itself or a child inside a host widget, so both
            // are searched.
            auto* pDlg = dynamic_cast<CTextInput*>(pHost);
            for (QWidget* p : pHost->findChildren<QWidget*>())
                if (pDlg == nullptr) pDlg = dynamic_cast<CTextInput*>(p);
            // The dialog can exist before it is ready for input. Returning leaves the work to the
            // next tick.
            if (pDlg == nullptr || !pDlg->IsModalRunning() || !pDlg->isVisible()) return;
            // Everything is read before the answer is typed, which would overwrite the preset, and
            // before the button closes the dialog. pDlg is not touched after OnCommand.
            m_caption = pDlg->m_strCaption;
            m_prompt = pDlg->m_strComment;
            m_preset = pDlg->m_edText.GetWindowText();
            m_nLimit = pDlg->m_nLimitText;
            pDlg->m_edText.SetWindowText(m_strAnswer);
            pDlg->OnCommand(static_cast<UINT>(nButton));
        });
        m_timer.start();
    }
    // These stay empty if no dialog ever appeared, so a test comparing them with a real prompt
    // fails.
    CString m_caption, m_prompt, m_preset;
    uint32_t m_nLimit = 0;

private:
    CString m_strAnswer;
    QTimer m_timer;
};

}  // namespace

TEST_F(FrameLinks, EditingAScreenTagAsksWithThePresetName)
{
    Start();
    CCptDrawDoc* pDoc = New();
    ASSERT_NE(pDoc, nullptr);
    pDoc->GetCommand()->SetScreenTagName1(9, u"古い");
    pDoc->GetCommand()->SetScreenTagName2(9, u"旧");
    // The cases build on each other: the cancelled one leaves both names, the second changes name
    // 1, and the third therefore expects the new name 1 beside its own change to name 2.
    const struct { const char* what; UINT cmd; int button; const char16_t* prompt; const char16_t* preset;
                   const char16_t* name1; const char16_t* name2; } cases[] = {
        {"name 1 of slot 10, cancelled", 38442, IDCANCEL, u"新しい画面タグを入力してください。", u"古い", u"古い", u"旧"},
        {"name 1 of slot 10", 38442, IDOK, u"新しい画面タグを入力してください。", u"古い", u"新", u"旧"},
        {"name 2 of slot 10", 38458, IDOK, u"新しい日本語画面タグを入力してください。", u"旧", u"新", u"新"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Reset for each case, so the flag shows whether this command alone changed the caption.
        pDoc->SetModifiedFlag(FALSE);
        CTextInputAnswerer answerer(u"新", c.button);
        m_pFrame->OnCmdMsg(c.cmd, CN_COMMAND, nullptr);
        EXPECT_EQ(answerer.m_prompt, CString(c.prompt));
        EXPECT_EQ(answerer.m_preset, CString(c.preset));
        EXPECT_EQ(answerer.m_nLimit, 200u);
        EXPECT_EQ(pDoc->GetLayerCtrl()->GetScreenTagName(9), CString(c.name1));
        EXPECT_EQ(pDoc->GetLayerCtrl()->GetScreenTagName2(9), CString(c.name2));
        EXPECT_EQ(pDoc->IsModified() != FALSE, c.button == IDOK);
    }
    EXPECT_EQ(pDoc->m_strSnapshotLabel, CString(u"タグの設定"));
}

TEST_F(FrameLinks, SavingALayoutWritesItsFileUnderTheTypedTitle)
{
    const std::string strFolder = m_strRoot + "/layouts";
    std::filesystem::create_directories(strFolder);
    Start(u"WindowPosFolder=" + U(strFolder).str() + u"\r\n");
    // Command 36405 is 36401 + 4, so it saves layout 4; the title already in that file has to come
    // back as the preset.
    ASSERT_TRUE(SaveWindowPosFile(GetWindowPosFilePath(U(strFolder), 4).GetString(), u"前の題"));
    {
        // Each answerer has its own block, so the cancelling one is gone before the next starts;
        // two running timers would compete for the same dialog.
        CTextInputAnswerer answerer(u"新しい題", IDCANCEL);
        m_pFrame->OnCmdMsg(36405, CN_COMMAND, nullptr);
        EXPECT_EQ(answerer.m_caption, CString(u"ウィンドウ情報"));
        EXPECT_EQ(answerer.m_prompt, CString(u"保存するウィンドウ情報タイトルを入力してください。"));
        EXPECT_EQ(answerer.m_preset, CString(u"前の題"));
    }
    // The title is read back from the layout file, which a cancelled dialog must leave unchanged.
    EXPECT_EQ(GetWindowPosName(4), CString(u"前の題"));
    {
        CTextInputAnswerer answerer(u"新しい題", IDOK);
        m_pFrame->OnCmdMsg(36405, CN_COMMAND, nullptr);
    }
    EXPECT_EQ(GetWindowPosName(4), CString(u"新しい題"));
}

TEST_F(FrameLinks, TheSelectedObjectTakesTheTagsFromTheBlockAndTheJapaneseNameBox)
{
    Start();
    CCptDrawDoc* pDoc = New();
    ASSERT_NE(pDoc, nullptr);
    ASSERT_EQ(pDoc->AddPictureObject(10, 10, U(WritePng("p.png")).GetString()), 1);
    // A newly added picture is selected, and both tag paths below act on that selection.
    ASSERT_EQ(pDoc->GetLayerCtrl()->GetActiveObjectCnt(), 1);
    CCptDrawObject* pObject = pDoc->GetLayerCtrl()->GetActiveObject(0);

    m_pFrame->m_dwTagMentProcessId = static_cast<DWORD>(::getpid());
    // Target 0 means the selected object instead of one of the screen tag slots, which count from
    // 1.
    m_pFrame->m_nTagTarget = 0;
    std::vector<BYTE> bytes(7168, 0);
    COPYDATASTRUCT cds = TagBlock(bytes, u"TAG1", u"タグ");
    EXPECT_EQ(SendMessage(Frame(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds)), 1);
    EXPECT_EQ(pObject->GetTagName(), CString(u"TAG1"));
    EXPECT_EQ(pObject->GetTagName2(), CString(u"タグ"));
    // This step is identified by a label number, unlike the slot changes, which are checked by
    // their label text.
    EXPECT_EQ(pDoc->m_nSnapshotLabelId, 20001u);

    CTextInputAnswerer answerer(u"新しい名", IDOK);
    m_pFrame->OnCmdMsg(38405, CN_COMMAND, nullptr);
    EXPECT_EQ(answerer.m_prompt, CString(u"日本語オブジェクト名を入力してください。"));
    // The preset is the second name that the block set just before, so the two ways of naming
    // share one field.
    EXPECT_EQ(answerer.m_preset, CString(u"タグ"));
    EXPECT_EQ(pObject->GetTagName2(), CString(u"新しい名"));
}

TEST_F(FrameLinks, TheTagBarBoxesNameTheSelectedObject)
{
    Start(u"[FARROW]\r\nMode=1\r\n");
    // Loads the frame's resources, so that the tag bar exists; the other tests manage without it.
    ASSERT_TRUE(m_pFrame->LoadFrame(128));
    m_pFrame->show();
    CCptDrawDoc* pDoc = New();
    ASSERT_NE(pDoc, nullptr);
    RunPosted();
    CCmdUI ui;
    ui.m_nID = 38401;
    m_pFrame->OnCmdMsg(38401, CN_UPDATE_COMMAND_UI, &ui);
    EXPECT_FALSE(ui.m_bEnabled);   // nothing selected
    ASSERT_EQ(pDoc->AddPictureObject(10, 10, U(WritePng("p.png")).GetString()), 1);
    // Reset by hand because the same ui is reused; TRUE afterwards can then come only from the
    // update handler.
    ui.m_bEnabled = FALSE;
    m_pFrame->OnCmdMsg(38401, CN_UPDATE_COMMAND_UI, &ui);
    EXPECT_TRUE(ui.m_bEnabled);

    for (UINT nID : {38401u, 38402u}) {
        // The position is looked up by command, as the bar's order is not fixed here; a negative
        // index means the button is missing.
        const int nIndex = m_pFrame->m_wndTagBar.CommandToIndex(nID);
        ASSERT_GE(nIndex, 0);
        auto* pBox = dynamic_cast<CMFCToolBarEditBoxButton*>(m_pFrame->m_wndTagBar.GetButton(nIndex));
        ASSERT_NE(pBox, nullptr);
        ASSERT_NE(pBox->GetEditBox(), nullptr);
        // Setting the text alone changes no object. The command sent next reads the box and
        // applies it, 38401 to the first name and 38402 to the second.
        pBox->GetEditBox()->setText(nID == 38401 ? QStringLiteral("NAME") : QStringLiteral("名前"));
        m_pFrame->OnCmdMsg(nID, CN_COMMAND, nullptr);
    }
    CCptDrawObject* pObject = pDoc->GetLayerCtrl()->GetActiveObject(0);
    EXPECT_EQ(pObject->GetTagName(), CString(u"NAME"));
    EXPECT_EQ(pObject->GetTagName2(), CString(u"名前"));
}
