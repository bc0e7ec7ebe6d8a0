// The broadcast dialog offscreen on a private store "D:\DATA\P1": its
// caption, what it loads from the master and the broadcast's folders, the
// name checks of OK, and what OK writes for a single broadcast folder and
// for the line folders, with other terminals played by ProgrammePeer.

#include "programme/editors/MakeBroadcast.h"
#include "programme/editors/ProgramTabPage4.h"
#include "programme/editors/ProgramTabPages56.h"

#include <deque>
#include <filesystem>
#include <functional>

#include <QApplication>
#include <QTimer>
#include <QtTest/QTest>

#include "platform/tests/IpcTestSupport.h"
#include "platform/tests/TestThreadSettleClock.h"
#include "programme/tests/QvsControlsTestSupport.h"
#include "programme/tests/QvsPageTestSupport.h"
#include "programme/tests/QvsProgrammeStore.h"

namespace {

namespace fs = std::filesystem;
using qvstest::ReadAll;

// Answers the questions from a script (Yes when it runs out) and every
// notice with OK; keeps the texts.
class CScriptedBoxes : public IKwMessageBoxHost {
public:
    // Installs the object as the message box host, and the destructor sets the host to null
    // whatever was there before. Keep one instance alive at a time: a second one, when destroyed,
    // would leave the first without any boxes.
    CScriptedBoxes() { KwSetMessageBoxHost(this); }
    ~CScriptedBoxes() override { KwSetMessageBoxHost(nullptr); }
    int Show(const CString& strText, const CString& strCaption, UINT nType) override
    {
        m_texts.push_back(strText);
        m_captions.push_back(strCaption);
        m_types.push_back(nType);
        // The mask drops the icon bits, so MB_YESNO | MB_ICONINFORMATION still counts as a
        // question. Notices return here without using up a scripted answer.
        if ((nType & MB_TYPEMASK) != MB_YESNO) return IDOK;
        // A script of {IDNO} therefore says No to the first question and Yes to those after it.
        if (m_answers.empty()) return IDYES;
        const int n = m_answers.front();
        m_answers.pop_front();
        return n;
    }
    std::deque<int> m_answers;
    // The texts, captions and types grow together, one entry per box, so the same index in all
    // three describes the same box.
    std::vector<CString> m_texts, m_captions;
    std::vector<UINT> m_types;
};

// Starts a peer that holds strFolder and waits for its "held" line, so the hold is in place before
// the caller goes on. The caller owns the process and keeps the pointer for as long as the hold is
// needed. The checks are EXPECT because ASSERT cannot be used in a function that returns a value.
std::unique_ptr<kwtest::CPeerProcess> Hold(const std::string& strFolder, const char* pszPort)
{
    auto p = std::make_unique<kwtest::CPeerProcess>(std::vector<std::string>{"hold", strFolder, "0A010203", pszPort},
                                                    "ProgrammePeer");
    EXPECT_TRUE(p->Started());
    EXPECT_EQ(p->ReadLine(), "held");
    return p;
}

// Setup must run before RunOk, since m_pDlg is null until then. The usual order in a test is
// Setup, m_nCreate, SetParams, then RunOk; SetParams is called again before the same dialog is run
// again.
class MakeBroadcastTest : public qvstest::CPageEngineFolder {
protected:
    static void SetUpTestSuite() { qvstest::EnsureControlsApplication(); }
    void SetUp() override
    {
        CPageEngineFolder::SetUp();
        m_pBoxes = std::make_unique<CScriptedBoxes>();
    }
    void TearDown() override
    {
        // The dialog goes first because it holds a plain pointer to the engine, and the box host
        // goes after it so that a box shown while the dialog closes would still be answered.
        m_pDlg.reset();
        m_pBoxes.reset();
        CPageEngineFolder::TearDown();
    }
    // The engine of the variant with the page of its kind shown, a master
    // for "D:\DATA\P1" and a dialog on it (not yet given its parameters).
    CMakeBroadcast& Setup(int nVariant, const char* pszUsed = "1,1,1,1,1,1,1,1", const std::string& strMore = "",
                          bool bPage = true)
    {
        // Variants 4 and 5 show the line page, the others the page for a single folder. With bPage
        // false neither flag is written, which is how the test of a missing line page gets its
        // engine.
        const char* pszPage = !bPage ? "" : nVariant == 4 || nVariant == 5 ? "SystemShowFlag=1" : "DataCtrlShowFlag=1";
        // strMore comes last because it may open a section of its own, such as [UVA]; keys written
        // after it would fall into that section.
        Engine("[CommonSet]\r\nProgManagementFlag=" + std::to_string(nVariant) +
               "\r\nDivMax=100\r\nScPageMaxFlag=1\r\n[QvsPrgMent]\r\nUsedFlag=" + pszUsed + "\r\n" + pszPage + "\r\n" +
               strMore);
        // The eight flags run pairwise as T1A, T1B, T2A, T2B and so on, so 1,0,0,1,0,0,0,0
        // switches on T1A and T2B. SetPageMaxFlag is 0 here while the engine's ScPageMaxFlag is 1,
        // which lets a test tell the two sources apart.
        WriteD("DATA/P1/QVS.MST", "QvsProgramTitle=\"P1\"\r\nProgSystemFlag=1,0,0,1,0,0,0,0\r\nSetPageMaxFlag=0\r\n"
                                  "SetPageMax=100\r\nNextTitleFlag=1,1,1,1,1,1,1,1\r\n");
        // Replaces the dialog of an earlier Setup, so a reference returned by that call must not
        // be used any more.
        m_pDlg = std::make_unique<CMakeBroadcast>();
        m_pDlg->m_pEngine = m_pEngine.get();
        return *m_pDlg;
    }
    // Runs the dialog with the name typed and OK clicked, then fnAfter;
    // a dialog still up is ended with 5.
    int RunOk(const CString& strName, std::function<void(CMakeBroadcast&)> fnBefore = {})
    {
        CMakeBroadcast& dlg = *m_pDlg;
        // DoModal blocks, so the input is queued beforehand and runs once the dialog's event loop
        // turns. fnBefore runs before the name is typed and the button clicked. The name and
        // function are captured by value; the dialog by reference, as it outlives the call.
        QTimer::singleShot(0, [&dlg, strName, fnBefore] {
            if (fnBefore) fnBefore(dlg);
            dlg.GetNameEdit().SetWindowText(strName);
            QTest::mouseClick(&dlg.GetOkButton(), Qt::LeftButton, {}, dlg.GetOkButton().rect().center());
            // Lets events still queued by the click be handled before the dialog's visibility is
            // judged.
            QApplication::processEvents();
            // 5 is neither IDOK nor IDCANCEL, so a result of 5 tells the caller that OK was
            // refused and the dialog stayed open.
            if (dlg.isVisible()) dlg.EndDialog(5);
        });
        return dlg.DoModal();
    }
    // Turns CRLF into LF by erasing the CR of each pair, so strPart can span lines with a plain
    // \n. Ending a part with \n also pins the whole value: "SetPageMax=100\n" does not match a
    // line with 1000.
    static bool Has(const std::string& strFile, const std::string& strPart)
    {
        std::string s = ReadAll(strFile);
        for (size_t n; (n = s.find("\r\n")) != std::string::npos;) s.erase(n, 1);
        return s.find(strPart) != std::string::npos;
    }
    // Compares the whole message, so the expected text must include any prefix the dialog puts in
    // front.
    bool Logged(const CString& strLine)
    {
        for (const auto& l : m_log.Lines())
            if (l.message == strLine) return true;
        return false;
    }
    std::vector<CString>& Texts() { return m_pBoxes->m_texts; }
    // Clears the records but leaves m_answers alone, so answers not yet used stay queued.
    void ClearBoxes()
    {
        m_pBoxes->m_texts.clear();
        m_pBoxes->m_captions.clear();
        m_pBoxes->m_types.clear();
    }

    // Declared before m_pDlg, so the dialog is also destroyed first when the members are destroyed
    // without TearDown.
    std::unique_ptr<CScriptedBoxes> m_pBoxes;
    std::unique_ptr<CMakeBroadcast> m_pDlg;
};

} // namespace

// The variant chooses the noun, 放送 for 3 and 使い回し for 4 and 5, and the mode chooses the ending.
// Copy mode wins over creating: the last row has both set and still expects the copy caption.
TEST_F(MakeBroadcastTest, CaptionFollowsVariantNameAndMode)
{
    // Its retries meet a lasting failure: they run without their pauses.
    const CTestThreadSettleScope noPauses;
    const struct {
        int variant, create;
        const char16_t* name;
        int copy;
        const char16_t* caption;
    } cases[] = {
        {3, 1, u"", 0, u"放送作成"},
        {3, 0, u"NEWS", 0, u"放送編集"},
        {3, 0, u"NEWS", 1, u"放送別名コピー"},
        {4, 1, u"", 0, u"使い回し作成"},
        {4, 0, u"OPEN", 0, u"使い回し編集"},
        {4, 1, u"20240101", 0, u"使い回し作成"},    // eight digits and creating
        {4, 0, u"20240101", 0, u"使い回し編集"},
        {5, 1, u"2024010", 1, u"使い回し別名コピー"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.caption).ToUtf8() + " " + CString(c.name).ToUtf8());
        CMakeBroadcast& dlg = Setup(c.variant);
        // The mode is set before SetParams, and the caption is checked straight after it, without
        // running the dialog.
        dlg.m_nCreate = c.create;
        dlg.SetParams(u"D:\\DATA\\", u"P1", c.name, c.copy);
        EXPECT_EQ(dlg.GetCaptionText(), c.caption);
    }
    CMakeBroadcast& dlg = Setup(3);
    // The folder text joins programme folder and name as given, so the leading zeros of 0012 must
    // survive. The fixture has written nothing under that folder.
    dlg.SetParams(u"D:\\DATA\\", u"0012", u"OPEN", 0);
    EXPECT_EQ(dlg.GetFolderText(), u"0012\\OPEN");
    EXPECT_EQ(dlg.GetBroadcastName(), u"OPEN");
}

TEST_F(MakeBroadcastTest, EditingTakesLinesAndNextFlagsFromTheBroadcastsFolders)
{
    // Its retries meet a lasting failure: they run without their pauses.
    const CTestThreadSettleScope noPauses;
    const struct {
        const char* what;
        int variant;
        const char* used;
        std::vector<std::string> folders;
        const char* nextIn;           // the extension file of the last folder
        // Index 0 to 3 is the slot on the page, and the flag list is pairwise by slot. In
        // "0,0,0,1,1,0,0,0" the fourth flag is B of slot 1 and the fifth is A of slot 2. With
        // variant 5 the used lines T1A, T1B, T2A fill the A slots in turn, so N.T1B is A of slot 1
        // and its NEXT flag is the third.
        int lineA[4], lineB[4], nextA[4], nextB[4];
    } cases[] = {
        {"fixed lines", 4, "1,1,1,1,1,1,1,1", {"N.T1A", "N.T2B", "N.T3A_", "N.t4A"}, "0,0,0,1,1,0,0,0",
         {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 1, 0, 0}},
        {"no line folder", 4, "1,1,1,1,1,1,1,1", {}, nullptr, {}, {}, {}, {}},
        {"used lines", 5, "1,1,1,0,0,0,0,0", {"N.T1B"}, "0,0,1,0,0,0,0,0", {0, 1, 0, 0}, {}, {0, 1, 0, 0}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Folders left by the case before would be read as lines of N as well; N.T1A from the
        // first case would spoil the third.
        fs::remove_all(LocalD("DATA/P1"));
        CMakeBroadcast& dlg = Setup(c.variant, c.used);
        for (const auto& f : c.folders) fs::create_directories(LocalD("DATA/P1/" + f));
        // Variant 4 gets the file in N.T2B, its second folder, and variant 5 in N.T1B, its only
        // one. N.T1A has no extension file, so the expected flags can come only from the other
        // line.
        if (c.nextIn)
            WriteD("DATA/P1/" + c.folders[c.variant == 4 ? 1 : 0] + "/EventEx.Dat",
                   std::string("NextTitleFlag=") + c.nextIn + "\r\n");
        dlg.m_nCreate = 0;
        dlg.SetParams(u"D:\\DATA\\", u"P1", u"N", 0);
        const CProgramTabPage4& page = dlg.GetPage4();
        for (int n = 0; n < 4; ++n) {
            SCOPED_TRACE(n);
            EXPECT_EQ(page.m_nLineA[n], c.lineA[n]);
            EXPECT_EQ(page.m_nLineB[n], c.lineB[n]);
            EXPECT_EQ(page.m_nNextA[n], c.nextA[n]);
            EXPECT_EQ(page.m_nNextB[n], c.nextB[n]);
        }
        EXPECT_EQ(page.m_nItemMax, 100);
    }
    // Creating: the master's lines and NEXT flags.
    CMakeBroadcast& dlg = Setup(4);
    dlg.m_nCreate = 1;
    dlg.SetParams(u"D:\\DATA\\", u"P1", u"", 0);
    // The master's 1,0,0,1 gives A of slot 0 and B of slot 1. NEXT is taken for lines that are off
    // too: B of slot 3 is not switched on in the master, yet its flag is 1.
    EXPECT_EQ(dlg.GetPage4().m_nLineA[0], 1);
    EXPECT_EQ(dlg.GetPage4().m_nLineB[1], 1);
    EXPECT_EQ(dlg.GetPage4().m_nNextB[3], 1);
}

TEST_F(MakeBroadcastTest, SingleFolderPageComesFromTheBroadcastOrTheEngine)
{
    CMakeBroadcast& dlg = Setup(3);
    // This file sets a single key. The page keys it lacks fall back to the engine's
    // ScPageMaxFlag=1 and DivMax=100, while its NextTitleFlag=0 is still used.
    WriteD("DATA/P1/NEWS/EventEx.Dat", "NextTitleFlag=0\r\n");
    dlg.m_nCreate = 0;
    dlg.SetParams(u"D:\\DATA\\", u"P1", u"NEWS", 0);
    EXPECT_EQ(dlg.GetPage6().m_nPageMaxFlag, 1);     // the engine's, the file has none
    EXPECT_EQ(dlg.GetPage6().m_nItemMax, 100);
    EXPECT_EQ(dlg.GetPage6().m_nNextTitleFlag, 0);
    // Now all three keys are present and win over the engine's. The same dialog is given its
    // parameters again, so SetParams must read the file afresh and keep nothing from the first
    // load.
    WriteD("DATA/P1/NEWS/EventEx.Dat", "SetPageMaxFlag=2\r\nSetPageMax=300\r\nNextTitleFlag=1\r\n");
    dlg.SetParams(u"D:\\DATA\\", u"P1", u"NEWS", 0);
    EXPECT_EQ(dlg.GetPage6().m_nPageMaxFlag, 2);
    EXPECT_EQ(dlg.GetPage6().m_nItemMax, 300);
    EXPECT_EQ(dlg.GetPage6().m_nNextTitleFlag, 1);
}

TEST_F(MakeBroadcastTest, OkRefusesBadNamesAndKeepsTheDialogOpen)
{
    // Its retries meet a lasting failure: they run without their pauses.
    const CTestThreadSettleScope noPauses;
    // Blanks alone count as no name. The euro sign has a message of its own, apart from the listed
    // punctuation. In copy mode "news " is refused against NEWS, so the comparison ignores
    // trailing blanks and letter case.
    const struct {
        int variant, copy;
        const char16_t* name;
        const char16_t* message;
    } cases[] = {
        {3, 0, u"  ", u"放送名を入力してください"},
        {4, 0, u"", u"使い回し名を入力してください"},
        {3, 0, u"€", u"使用できない文字が含まれています。"},
        {3, 0, u"a,b", u"放送名には次の文字は使えません。\n  \\ / : . , ; * ? \" < > |"},
        {5, 0, u"a|b", u"使い回し名には次の文字は使えません。\n  \\ / : . , ; * ? \" < > |"},
        {3, 1, u"news ", u"新しい放送名を入力してください"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.message).ToUtf8());
        CMakeBroadcast& dlg = Setup(c.variant);
        fs::create_directories(LocalD("DATA/P1/NEWS"));
        // A copy starts from the existing broadcast NEWS, so that case runs with creating off; the
        // others create from an empty name.
        dlg.m_nCreate = c.copy ? 0 : 1;
        dlg.SetParams(u"D:\\DATA\\", u"P1", c.copy ? u"NEWS" : u"", c.copy);
        // Drops whatever was shown up to here, so the count of one below covers the click on OK
        // alone.
        ClearBoxes();
        EXPECT_EQ(RunOk(c.name), 5);
        ASSERT_EQ(Texts().size(), 1u);
        EXPECT_EQ(Texts()[0], c.message);
        EXPECT_EQ(m_pBoxes->m_types[0], MB_OK | MB_ICONERROR);
        EXPECT_EQ(m_pBoxes->m_captions[0], dlg.GetCaptionText());
    }
    // The two entries are QVS.MST and the NEWS folder made by the loop, so none of the refused
    // names left a folder or file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(LocalD("DATA/P1")), fs::directory_iterator()), 2);
}

// The steps share one store and one dialog and build on each other: Abc made by the first step is
// edited, copied and renamed by the later ones. The boxes are not cleared in between, so the
// expected counts add up.
TEST_F(MakeBroadcastTest, SingleFolderCreateEditCopyAndRename)
{
    CMakeBroadcast& dlg = Setup(3);
    dlg.m_nCreate = 1;
    dlg.SetParams(u"D:\\DATA\\", u"P1", u"", 0);
    // The trailing blanks are cut before the name is used, so both the reported name and the
    // folder are Abc.
    ASSERT_EQ(RunOk(u"Abc  "), IDOK);
    EXPECT_EQ(dlg.GetBroadcastName(), u"Abc");
    const std::string f = LocalD("DATA/P1/Abc/");
    EXPECT_TRUE(fs::is_regular_file(f + "Event.Pro"));
    EXPECT_TRUE(fs::is_regular_file(f + "Event.QVS"));
    EXPECT_TRUE(Has(f + "EventEx.Dat", "SetPageMax=100\n"));
    EXPECT_TRUE(Texts().empty());

    // Editing under the same name: only the extension file, its page values kept.
    WriteD("DATA/P1/Abc/EventEx.Dat", "SetPageMaxFlag=1\r\nSetPageMax=200\r\nNextTitleFlag=1\r\n");
    // An unchanged write time at the end of this step shows that the playlist was not written
    // again.
    const auto before = fs::last_write_time(f + "Event.QVS");
    dlg.m_nCreate = 0;
    dlg.SetParams(u"D:\\DATA\\", u"P1", u"Abc", 0);
    // Clicking NEXT off should change that one flag from 1 to 0. SetPageMax must stay at the
    // file's 200 although the engine's maximum is 100.
    ASSERT_EQ(RunOk(u"Abc", [](CMakeBroadcast& d) {
                  CKWButton* p = d.GetPage6().GetButton(CProgramTabPage6Model::IDC_NEXT_OFF);
                  QTest::mouseClick(p, Qt::LeftButton, {}, p->rect().center());
              }),
              IDOK);
    EXPECT_TRUE(Has(f + "EventEx.Dat", "SetPageMaxFlag=1\nSetPageMax=200\n"));
    EXPECT_TRUE(Has(f + "EventEx.Dat", "NextTitleFlag=0\n"));
    EXPECT_EQ(fs::last_write_time(f + "Event.QVS"), before);

    // Copy mode with a new name: nothing written.
    dlg.SetParams(u"D:\\DATA\\", u"P1", u"Abc", 1);
    ASSERT_EQ(RunOk(u"Copy"), IDOK);
    EXPECT_FALSE(fs::exists(LocalD("DATA/P1/Copy")));

    // Renaming onto another broadcast is refused.
    fs::create_directories(LocalD("DATA/P1/Other"));
    dlg.SetParams(u"D:\\DATA\\", u"P1", u"Abc", 0);
    // An empty folder of that name is enough for the refusal; Other holds no playlist.
    EXPECT_EQ(RunOk(u"Other"), 5);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0], u"'Other' は既に存在しています。");

    // Letter case alone: the folder stays, its extension file is updated.
    dlg.SetParams(u"D:\\DATA\\", u"P1", u"Abc", 0);
    ASSERT_EQ(RunOk(u"ABC"), IDOK);
    EXPECT_EQ(dlg.GetBroadcastName(), u"ABC");
    // The folder on disk keeps the spelling Abc, although the dialog reports ABC and the log line
    // below names the path with ABC.
    EXPECT_TRUE(fs::is_directory(f));
    EXPECT_TRUE(Logged(u"CMakeBroadcast::WriteData << プレイリスト拡張データ(EventEx.DAT)を作成しました >> "
                       u"[D:\\DATA\\P1\\ABC\\EventEx.Dat]"));

    // A real rename moves the folder, unless another terminal holds it.
    {
        // The inner block ends the peer's life before the second attempt; with the peer still
        // there, that rename would be refused as well.
        const auto peer = Hold("D:\\DATA\\P1\\Abc\\", "5");
        dlg.SetParams(u"D:\\DATA\\", u"P1", u"Abc", 0);
        EXPECT_EQ(RunOk(u"Renamed"), 5);
        ASSERT_EQ(Texts().size(), 2u);
        EXPECT_EQ(Texts()[1], u"放送名を変更できません。\n\nOTHER で使用中です。");
        EXPECT_TRUE(fs::is_directory(f));
    }
    dlg.SetParams(u"D:\\DATA\\", u"P1", u"Abc", 0);
    ASSERT_EQ(RunOk(u"Renamed"), IDOK);
    EXPECT_FALSE(fs::exists(f));
    // The playlist written under Abc is found under the new name, while the old folder is gone.
    EXPECT_TRUE(fs::is_regular_file(LocalD("DATA/P1/Renamed/Event.QVS")));
}

TEST_F(MakeBroadcastTest, LineChecksRefuseDatesExistingNamesAndSizes)
{
    // A null itemMax leaves the page's own value. The numbers sit one step outside the limits: 39
    // and 601 for 40 to 600, and 301 for the limit of 300 that applies at 200 per item.
    const struct {
        const char16_t* name;
        const char16_t* itemMax;
        int page200;
        const char16_t* message;
    } cases[] = {
        {u"20240101", nullptr, 0, u"使い回し名は、数字８桁以外で作成して下さい"},
        {u"OLD", nullptr, 0, u"'OLD' は既に存在しています。"},
        {u"NEW", u"601", 0, u"項目MAX値は、40以上、600以下を指定して下さい"},
        {u"NEW", u"39", 0, u"項目MAX値は、40以上、600以下を指定して下さい"},
        {u"NEW", u"301", 1, u"1項目200の場合は、最大300項目しか作成できません"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.message).ToUtf8());
        // Setup writes the default master, so the page200 case has to replace it after this call
        // and before SetParams loads the dialog.
        CMakeBroadcast& dlg = Setup(4);
        // One line folder is enough to make OLD a taken name, even T2A, which the master does not
        // switch on.
        fs::create_directories(LocalD("DATA/P1/OLD.T2A"));
        // A broadcast takes its items per page from the programme.
        if (c.page200)
            WriteD("DATA/P1/QVS.MST", "QvsProgramTitle=\"P1\"\r\nProgSystemFlag=1,0,0,0,0,0,0,0\r\n"
                                      "SetPageMaxFlag=2\r\nSetPageMax=300\r\n");
        dlg.m_nCreate = 1;
        dlg.m_nEightDigitCheck = 1;
        dlg.SetParams(u"D:\\DATA\\", u"P1", u"", 0);
        ClearBoxes();
        // Capturing c by reference works because RunOk does not return until the queued input has
        // run.
        const int nResult = RunOk(c.name, [&c](CMakeBroadcast& d) {
            if (c.itemMax) d.GetPage4().GetEdit(CProgramTabPage4Model::IDC_ITEM_MAX)->SetWindowText(c.itemMax);
        });
        EXPECT_EQ(nResult, 5);
        ASSERT_EQ(Texts().size(), 1u);
        EXPECT_EQ(Texts()[0], c.message);
        EXPECT_TRUE(Logged(CString(u"CMakeBroadcast::WriteData_TX [") + c.message + u"]"));
        EXPECT_FALSE(fs::exists(LocalD("DATA/P1/NEW.T1A")));
    }
    // The programme windows' checks need the line page.
    {
        // With no page flag in the engine's settings OK cannot check the lines, so it refuses and
        // writes nothing. Here the box and the log carry the same text, without the prefix seen in
        // the loop above.
        CMakeBroadcast& dlg = Setup(4, "1,1,1,1,1,1,1,1", "", false);
        dlg.m_nCreate = 1;
        dlg.m_nEightDigitCheck = 1;
        dlg.SetParams(u"D:\\DATA\\", u"P1", u"", 0);
        ClearBoxes();
        EXPECT_EQ(RunOk(u"NEW"), 5);
        const CString strText = u"CMakeBroadcast::IsTagPage4DataOK << 系統設定タブが表示されていない >>";
        ASSERT_EQ(Texts().size(), 1u);
        EXPECT_EQ(Texts()[0], strText);
        EXPECT_TRUE(Logged(strText));
        EXPECT_FALSE(fs::exists(LocalD("DATA/P1/NEW.T1A")));
    }
    // Eight characters that are not all digits are a name.
    CMakeBroadcast& dlg = Setup(4);
    dlg.m_nCreate = 1;
    dlg.m_nEightDigitCheck = 1;
    // Seven digits and a letter pass the digit check although the length is eight. The folders
    // made are those of the master, T1A and T2B, and no T2A.
    dlg.SetParams(u"D:\\DATA\\", u"P1", u"2024010A", 0);
    EXPECT_EQ(RunOk(u"2024010A"), IDOK);
    EXPECT_TRUE(fs::is_directory(LocalD("DATA/P1/2024010A.T1A")));
    EXPECT_TRUE(fs::is_directory(LocalD("DATA/P1/2024010A.T2B")));
    EXPECT_FALSE(fs::exists(LocalD("DATA/P1/2024010A.T2A")));
}

// A rename has to carry a line through three places: the data folder, the copy under BACKUP with
// the drive and path folded into D__DATA, and the one under TEMP without the drive.
TEST_F(MakeBroadcastTest, RenameMovesLineFoldersTheirTwinsAndWorkAreas)
{
    // The engine finds this file through UVAIniPath and takes the temporary folder from it. The
    // check below expects a closing backslash that the file does not have.
    const CString strUva = WriteD("order/uva.ini", "[SYSTEM]\r\nSCTempSaveDir=D:\\TEMP\r\n");
    CMakeBroadcast& dlg = Setup(4, "1,1,1,1,1,1,1,1", "[UVA]\r\nUVAIniPath=" + strUva.ToUtf8() + "\r\n");
    ASSERT_EQ(m_pEngine->GetScTempSaveDir(), u"D:\\TEMP\\");
    dlg.m_nCreate = 1;
    dlg.SetParams(u"D:\\DATA\\", u"P1", u"", 0);
    ASSERT_EQ(RunOk(u"N"), IDOK);   // T1A and T2B from the master
    ASSERT_TRUE(fs::is_directory(LocalD("DATA/P1/N.T2B")));
    // Sets T2B aside as its twin, so the rename must move N.T2B_ and keep the underscore in the
    // new name.
    fs::rename(LocalD("DATA/P1/N.T2B"), LocalD("DATA/P1/N.T2B_"));
    // Work folders are made for T1A alone. For T2B there is nothing to move, which leads to the
    // log line expected at the end.
    fs::create_directories(LocalD("BACKUP/D__DATA/P1/N.T1A"));
    fs::create_directories(LocalD("TEMP/DATA/P1/N.T1A"));

    dlg.m_nCreate = 0;
    dlg.SetParams(u"D:\\DATA\\", u"P1", u"N", 0);
    ASSERT_EQ(RunOk(u"M"), IDOK);
    for (const char* psz : {"DATA/P1/M.T1A", "DATA/P1/M.T2B_", "BACKUP/D__DATA/P1/M.T1A", "TEMP/DATA/P1/M.T1A"})
        EXPECT_TRUE(fs::is_directory(LocalD(psz))) << psz;
    for (const char* psz : {"DATA/P1/N.T1A", "DATA/P1/N.T2B_", "BACKUP/D__DATA/P1/N.T1A", "TEMP/DATA/P1/N.T1A"})
        EXPECT_FALSE(fs::exists(LocalD(psz))) << psz;
    // The twin's line has no folder in the work area.
    EXPECT_TRUE(Logged(u"CMakeBroadcast::DirectoryReName 作画 ---> D:\\BACKUP\\D__DATA\\P1\\N.T2Bが無い為、"
                       u"D:\\BACKUP\\D__DATA\\P1\\M.T2Bに変更できませんでした"));
    // A missing work folder is logged without a box, and the rename still ends with IDOK.
    EXPECT_TRUE(Texts().empty());
}

// The question comes before the first move and the moves go line by line. No therefore leaves
// everything in place, while Yes can end with the broadcast split between two names.
TEST_F(MakeBroadcastTest, LineHeldByAnotherTerminalIsNeverMoved)
{
    CMakeBroadcast& dlg = Setup(4);
    dlg.m_nCreate = 1;
    dlg.SetParams(u"D:\\DATA\\", u"P1", u"", 0);
    ASSERT_EQ(RunOk(u"N"), IDOK);
    // The peer lives to the end of the test, so both attempts meet the same held line.
    const auto peer = Hold("D:\\DATA\\P1\\N.T2B\\", "6");
    dlg.m_nCreate = 0;

    // No: nothing changes.
    m_pBoxes->m_answers = {IDNO};
    dlg.SetParams(u"D:\\DATA\\", u"P1", u"N", 0);
    EXPECT_EQ(RunOk(u"M"), 5);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0], u"OTHER で使用中です。継続しますか？");
    EXPECT_EQ(m_pBoxes->m_types[0], MB_YESNO | MB_ICONINFORMATION);
    // T1A is held by nobody and yet stays, which shows that nothing moves before the answer.
    EXPECT_TRUE(fs::is_directory(LocalD("DATA/P1/N.T1A")));
    EXPECT_FALSE(fs::exists(LocalD("DATA/P1/M.T1A")));

    // Yes: the held line refuses its move; the line before it has moved.
    m_pBoxes->m_answers = {IDYES};
    dlg.SetParams(u"D:\\DATA\\", u"P1", u"N", 0);
    EXPECT_EQ(RunOk(u"M"), 5);
    // The count includes the question of the first attempt; the second adds its own question and
    // then the refusal, which is the last entry.
    ASSERT_EQ(Texts().size(), 3u);
    EXPECT_EQ(Texts()[2], u"使い回し名を変更できません。[OTHER]");
    EXPECT_TRUE(fs::is_directory(LocalD("DATA/P1/N.T2B")));
    EXPECT_FALSE(fs::exists(LocalD("DATA/P1/M.T2B")));
    // The move of T1A is not taken back when T2B fails, so afterwards the lines are M.T1A and
    // N.T2B.
    EXPECT_TRUE(fs::is_directory(LocalD("DATA/P1/M.T1A")));
}
