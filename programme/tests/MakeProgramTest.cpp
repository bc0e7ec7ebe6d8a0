// The programme dialog offscreen over a private store "D:\DATA": its tabs
// and captions, the pages' defaults and what reading a programme puts on
// them, the checks of OK, the dates of a period, and what saving leaves on
// disk when it creates, skips, renames or refuses. Questions are answered
// by a scripted message-box host; other terminals are played by
// ProgrammePeer.

#include "programme/editors/MakeProgram.h"

#include <deque>
#include <filesystem>
#include <fstream>

#include "platform/tests/IpcTestSupport.h"
#include "programme/controls/KWButton.h"
#include "programme/controls/KWEdit.h"
#include "programme/controls/KWTabCtrl.h"
#include "platform/tests/TestThreadSettleClock.h"
#include "programme/tests/QvsControlsTestSupport.h"
#include "programme/tests/QvsPageTestSupport.h"

namespace fs = std::filesystem;

// Failures show the texts, not their bytes.
static void PrintTo(const CString& str, std::ostream* pOut) { *pOut << '"' << str.ToUtf8() << '"'; }

namespace {

using M = CMakeProgram;

// Answers the boxes in turn (OK or Yes once the script is used up) and
// keeps what each one said.
class CAnswers : public IKwMessageBoxHost {
public:
    // Records the box before answering it, so a test can read the text of a question whose answer
    // made the dialog give up. A scripted answer is returned as it stands, without checking that
    // the box has such a button.
    int Show(const CString& strText, const CString& strCaption, UINT nType) override
    {
        texts.push_back(strText);
        captions.push_back(strCaption);
        types.push_back(nType);
        if (!script.empty()) {
            const int n = script.front();
            script.pop_front();
            return n;
        }
        // The low four bits hold the button set; icon and default-button bits lie above them. A
        // question box of type 0x24 gives 4, which is MB_YESNO, and is answered IDYES, while an
        // OK/Cancel box falls to IDOK.
        return (nType & 0xF) == MB_YESNO ? IDYES : IDOK;
    }
    // Gives an empty string when no box has appeared, so "no message" can be compared like a text.
    // The vectors have no such guard: captions.back() and types.back() need at least one box.
    CString Last() const { return texts.empty() ? CString() : texts.back(); }
    // Used from the front, one entry per box. Entries left over would answer the boxes of a later
    // dialog in the same test, so looping tests assign the whole queue anew.
    std::deque<int> script;
    std::vector<CString> texts, captions;
    std::vector<UINT> types;
};

// Reads the bytes untranslated, so CR LF stays in the result. A file that cannot be opened gives
// an empty string: a check that a text is absent passes for it as well, while a check that a text
// is present fails.
std::string ReadAll(const std::string& strPath)
{
    std::ifstream in(strPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Sets up the store, engine and dialog for each test. The usual order is Make for the engine,
// Dialog for a dialog bound to it, SetNewParams or SetDateParams, ReadData when editing, Open,
// then typed input and OnOK. The disk, the answers and the log then show what the dialog did.
// Settings under test go into the engine's ini text, and page fields set before Open stand for
// values the page already had.
class MakeProgramTest : public qvstest::CPageEngineFolder {
protected:
    static void SetUpTestSuite() { qvstest::EnsureControlsApplication(); }
    void SetUp() override
    {
        CPageEngineFolder::SetUp();
        // With the zone fixed, local time does not depend on the machine the tests run on.
        m_tz = std::make_unique<qvstest::CEnvVar>("TZ", "Asia/Tokyo");
        // The host is registered by address, so it has to be taken out again before m_answers is
        // destroyed; TearDown does that.
        KwSetMessageBoxHost(&m_answers);
        fs::create_directories(LocalD("DATA"));
        m_owner.resize(600, 900);
    }
    void TearDown() override
    {
        // The dialog goes first, while its owner window, the message host and the engine it points
        // to still exist. The base class clears its own part last.
        m_pDialog.reset();
        KwSetMessageBoxHost(nullptr);
        CPageEngineFolder::TearDown();
    }
    // The engine of the variant with the pages of the flags (pages 1..6 in
    // order) and further lines of "CptSystem.ini".
    CQvsScSelectInit& Make(int nVariant, const char* pszFlags, const std::string& strCommon = "",
                           const std::string& strPrgMent = "")
    {
        // Indexed by page number minus one: entry 0 is page 1 and entry 5 is page 6. The flag
        // strings of the tests use the same order.
        static const char* const s_keys[6] = {"AreaShortCutShowFlag", "EffectShowFlag", "SoundShowFlag",
                                              "SystemShowFlag", "ItemLinkShowFlag", "DataCtrlShowFlag"};
        // The temp directory named here is the D:\TEMP root under which the rename test looks for
        // a work area.
        const CString strUva = WriteD("order/uva.ini", "[SYSTEM]\r\nSCTempSaveDir=D:\\TEMP\r\n");
        // strCommon lands in [CommonSet] and strPrgMent in [QvsPrgMent]. The show flags follow
        // strPrgMent directly, so its last line must end in CR LF, or the first show flag would
        // run into it.
        std::string strIni = "[CommonSet]\r\nProgManagementFlag=" + std::to_string(nVariant) + "\r\n" + strCommon +
                             "\r\n[QvsPrgMent]\r\nUsedFlag=1,1,1,1,1,1,1,1\r\n" + strPrgMent;
        // Steps over the commas: in "1,0,1,1,0,1" page 3 (i = 2) reads character 4, a '1'. The
        // string therefore needs six one-character flags with one separator between them.
        for (int i = 0; i < 6; ++i) strIni += std::string(s_keys[i]) + "=" + pszFlags[2 * i] + "\r\n";
        strIni += "[UVA]\r\nUVAIniPath=" + strUva.ToUtf8() + "\r\n";
        return Engine(strIni);
    }
    // Each call destroys the previous dialog, so a reference from an earlier call must not be used
    // afterwards. The engine's raw pointer is copied here, which is why Make has to run first and
    // why a loop that calls Make again also takes a new dialog.
    CMakeProgram& Dialog()
    {
        m_pDialog = std::make_unique<CMakeProgram>();
        m_pDialog->m_pEngine = m_pEngine.get();
        return *m_pDialog;
    }
    // The owner is shown before the dialog is created in it, since the tests read isVisible() of
    // pages and controls. A failed ASSERT in this helper leaves only the helper; the calling test
    // goes on with a marked failure.
    void Open(CMakeProgram& dlg)
    {
        m_owner.show();
        ASSERT_TRUE(dlg.Create(&m_owner));
        dlg.show();
    }
    // Replaces the text of the control directly, without key input. The control must exist, as the
    // pointer is not checked, so Open has to come first.
    static void Type(CMakeProgram& dlg, int nID, const CString& strText)
    {
        dlg.GetControl(nID)->SetWindowText(strText);
    }
    // Changes the state only and raises no command. Where the dialog has to react, as with
    // IDC_PERIOD, the test calls OnCommand itself afterwards. The ID must belong to a button,
    // because the cast is unchecked.
    static void SetCheck(CMakeProgram& dlg, int nID, bool bOn)
    {
        static_cast<CKWButton*>(dlg.GetControl(nID))->m_bChecked = bOn;
    }
    bool Logged(const char16_t* pszPart)
    {
        // Find gives the position of the match, so 0 means the line begins with the text and still
        // counts as found.
        for (const auto& l : m_log.Lines())
            if (l.message.Find(pszPart) >= 0) return true;
        return false;
    }
    bool Exists(const std::string& strRel) const { return fs::exists(LocalD(strRel)); }
    // A programme folder with its master.
    void Programme(const std::string& strRel, const std::string& strTitle, const std::string& strMore = "")
    {
        // The title line comes first and strMore follows it, so further master lines need their
        // own CR LF. Folder and title are separate arguments because an ID folder such as "@12"
        // carries a different title.
        WriteD(strRel + "/QVS.MST", "QvsProgramTitle=\"" + strTitle + "\"\r\n" + strMore);
    }

    CAnswers m_answers;
    std::unique_ptr<qvstest::CEnvVar> m_tz;
    // Declared before m_pDialog and therefore destroyed after it, so the owner outlives the dialog
    // created in it.
    CWnd m_owner;
    std::unique_ptr<CMakeProgram> m_pDialog;
};

} // namespace

TEST_F(MakeProgramTest, TabsFollowTheShowFlagsAndTheFirstTabRule)
{
    // nFirst is a tab index, not a page number. With flags "0,1,0,1,1,1" the tabs are pages 2, 4,
    // 5 and 6, so editing in variant 4 opens on index 2, the item-link page. In variant 5 without
    // that page editing falls back to tab 0. A new programme of variant 2 opens on data management
    // when that tab exists, and on tab 0 when it does not.
    const struct { const char* what; int nVariant; const char* flags; bool bNew; std::vector<const char16_t*> tabs; int nFirst; } cases[] = {
        {"plain, new", 2, "1,0,1,1,0,1", true, {u"エリアショートカット", u"音素材", u"系統設定", u"データ管理"}, 3},
        {"eight-line, new", 4, "1,0,1,1,0,1", true, {u"エリアショートカット", u"音素材", u"系統設定", u"データ管理"}, 0},
        {"eight-line, editing", 4, "0,1,0,1,1,1", false, {u"エフェクト", u"系統設定", u"項目連携", u"データ管理"}, 2},
        {"used-line, editing without item link", 5, "1,0,1,1,0,1", false, {u"エリアショートカット", u"音素材", u"系統設定", u"データ管理"}, 0},
        {"plain without data management", 2, "1,1,0,0,1,0", true, {u"エリアショートカット", u"エフェクト", u"項目連携"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Make(c.nVariant, c.flags);
        CMakeProgram& dlg = Dialog();
        // An empty name asks for a new programme and a name for editing. No master is needed here:
        // the tabs come from the parameters and the engine's flags alone, without ReadData.
        dlg.SetNewParams(u"D:\\DATA", c.bNew ? u"" : u"P", 0);
        Open(dlg);
        CKWTabCtrl* pTab = dlg.GetTabCtrl();
        ASSERT_NE(pTab, nullptr);
        // Stops the test on a wrong count, since the loop below asks for the text of each expected
        // tab by index.
        ASSERT_EQ(pTab->GetTabCount(), static_cast<int>(c.tabs.size()));
        for (size_t i = 0; i < c.tabs.size(); ++i) EXPECT_EQ(pTab->GetTabText(static_cast<int>(i)), c.tabs[i]);
        EXPECT_EQ(pTab->m_nSelected, c.nFirst);
        // The map turns a tab index into a page index from 0, while Page and IsPageShown count
        // from 1. For the first case the tabs are pages 1, 3, 4 and 6, so tab 3 maps to 5 and the
        // visible page must be 6.
        const int nShownPage = static_cast<int>(dlg.m_arrTabMap[static_cast<size_t>(c.nFirst)]) + 1;
        // Pages switched off by their flag are left out, so Page is not asked for them. Of the
        // others exactly the selected one may be visible.
        for (int n = 1; n <= 6; ++n)
            if (dlg.IsPageShown(n)) {
                EXPECT_EQ(dlg.Page(n)->isVisible(), n == nShownPage) << n;
            }
        EXPECT_EQ(pTab->m_nTabHeight, 32);
        EXPECT_EQ(pTab->m_nNotifyMessage, 1135u);
    }
}

TEST_F(MakeProgramTest, CaptionsAndTheFolderOfTheParams)
{
    // nCopy is passed on only in the rows without bDate, and nNew only in those with it;
    // SetNewParams tells new from existing by the name. In variant 3 a folder that differs from
    // the name is the ID, so "@12" with "News" yields the ID "@12", while "News" with "News" means
    // that the name is the folder and there is no ID.
    const struct { int nVariant; bool bDate; const char16_t* folder; const char16_t* name; int nCopy; int nNew; const char16_t* caption; int nNameIsFolder; const char16_t* id; } cases[] = {
        {2, false, u"", u"", 0, 1, u"番組作成", 1, u""},
        {4, false, u"", u"", 0, 1, u"番組追加", 1, u""},
        {5, false, u"", u"", 0, 1, u"番組追加", 1, u""},
        {2, false, u"P", u"P", 0, 0, u"番組編集", 1, u""},
        {2, false, u"P", u"P", 1, 0, u"番組別名コピー", 1, u""},
        {3, true, u"@12", u"News", 0, 0, u"番組編集", 0, u"@12"},
        {3, true, u"0012", u"News", 0, 1, u"番組作成", 0, u"0012"},
        {3, true, u"News", u"News", 0, 1, u"番組作成", 1, u""},
        {2, true, u"0012", u"News", 0, 1, u"番組作成", 1, u""},   // only the date-style window names by ID
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nVariant << " " << CString(c.folder).ToUtf8() << " " << c.nCopy);
        Make(c.nVariant, "0,0,0,0,0,0");
        CMakeProgram& dlg = Dialog();
        if (c.bDate) dlg.SetDateParams(u"D:\\DATA", u"20240229", c.folder, c.name, u"木", c.nNew, 1);
        else dlg.SetNewParams(u"D:\\DATA", c.name, c.nCopy);
        // All of this is settled by the parameters alone, so the dialog is not opened.
        EXPECT_EQ(dlg.GetCaption(), c.caption);
        EXPECT_EQ(dlg.IsNameFolder(), c.nNameIsFolder);
        EXPECT_EQ(dlg.GetProgramId(), c.id);
        EXPECT_EQ(dlg.GetProgramFolder(), c.folder);
        // The location was given without a closing backslash; the dialog adds it.
        EXPECT_EQ(dlg.m_strLocationPath, u"D:\\DATA\\");
    }
}

TEST_F(MakeProgramTest, ResetGivesThePagesTheirDefaults)
{
    // The two pages treat the same maximum differently. With 350 and page kind 2, page 4 falls
    // back to 40 while page 6 is cut to 300. With 500 and kind 0 both take 500, and with 700 both
    // show 40.
    const struct { int nDivMax, nKind, nPage4Max, nPage6Max; } cases[] = {
        {700, 0, 40, 40},     // the engine keeps no maximum above 600
        {350, 2, 40, 300},    // 200 items a page allow 300 at most
        {500, 0, 500, 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nDivMax);
        Make(2, "0,1,0,1,0,1",
             "DivMax=" + std::to_string(c.nDivMax) + "\r\nScPageMaxFlag=" + std::to_string(c.nKind) + "\r\n");
        CMakeProgram& dlg = Dialog();
        dlg.SetNewParams(u"D:\\DATA", u"", 0);
        EXPECT_EQ(dlg.m_page4.m_nItemMax, c.nPage4Max);
        EXPECT_EQ(dlg.m_page6.m_nItemMax, c.nPage6Max);
        EXPECT_EQ(dlg.m_page4.m_nLineA[0], 1);
        EXPECT_EQ(dlg.m_page4.m_nPageMaxFlag, c.nKind);
    }
    // This is the dialog of the last case, still held by the fixture after the loop.
    const CProgramTabPage2Model& p2 = m_pDialog->m_page2;
    // The first index of these tables is the effect and the second one of its five rows. Effects 1
    // and 7 count their patterns 1 to 5 down the rows, whereas effect 4 has pattern 0 throughout
    // and option 2 in all rows but the second.
    for (int r = 0; r < 5; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(p2.m_nPattern[1][r], r + 1);          // ワイプ
        EXPECT_EQ(p2.m_nPattern[7][r], r + 1);          // ３ＤＤＶＥ
        EXPECT_EQ(p2.m_nPattern[4][r], 0);              // フェード
        EXPECT_EQ(p2.m_nOption[4][r], r == 1 ? 0 : 2);
        static const int s_speeds[5] = {20, 30, 40, 60, 90};
        EXPECT_EQ(p2.m_nSpeed[9][r], s_speeds[r]);
        EXPECT_EQ(p2.m_nSpeed[0][r] + p2.m_nSpeed[5][r] + p2.m_nPattern[5][r], 0);   // カット, スライド
    }
}

TEST_F(MakeProgramTest, ReadDataFillsThePagesOrRefusesWithoutMaster)
{
    Make(2, "1,0,0,1,1,1");
    CMakeProgram& dlg = Dialog();
    dlg.SetNewParams(u"D:\\DATA", u"P", 0);
    EXPECT_EQ(dlg.ReadData(), 0);
    EXPECT_EQ(m_answers.Last(), u"番組管理データの読み込みに失敗しました");
    EXPECT_EQ(m_answers.captions.back(), u"番組編集");
    // The log line is matched by its beginning, its end and its level, because the folder path
    // between them is left open.
    bool bLine = false;
    for (const auto& l : m_log.Lines())
        bLine |= l.message.Find(u"CMakeProgram::ReadData 番組管理データの読み込みに失敗しました:[") == 0 &&
                 l.message.Right(9) == u"\\QVS.MST]" && l.level == 2;
    EXPECT_TRUE(bLine);

    // The same dialog reads again once the master exists; the failed attempt must not stand in its
    // way.
    Programme("DATA/P", "P", "QvsAreaSC=0,0,0,1,4,7\r\nSetPageMaxFlag=1\r\nSetPageMax=250\r\n");
    // Two programmes share the table. Only the row naming P may reach page 5, so the 3 and the
    // code 00013 of the Q row must not show up there.
    WriteD("DATA/ITEMLINK.DAT", "00012,0001,P,17,1,0,0,1,0,0,0,0,D:\\DATA\\\r\n00013,0000,Q,3,0,0,0,0,0,0,0,0,D:\\DATA\\\r\n");
    ASSERT_EQ(dlg.ReadData(), 1);
    // Reading takes the list as written, repeated zeros included. Filling up is a matter for OK,
    // see OkCompletesTheAreaShortcuts.
    EXPECT_EQ(dlg.m_page1.m_arrAreas, (std::vector<UINT>{0, 0, 0, 1, 4, 7}));
    EXPECT_EQ(dlg.m_page4.m_nItemMax, 250);
    EXPECT_EQ(dlg.m_page6.m_nPageMaxFlag, 1);
    EXPECT_EQ(dlg.m_page5.m_strProgramId, u"00012");
    EXPECT_EQ(dlg.m_page5.m_strPreviousIdBranch, u"0001");
    EXPECT_EQ(dlg.m_page5.m_nCount, 17);
    // The flags after the count are taken in pairs, A then B for each line. The row's 1,0 and 0,1
    // give A[0] = 1 for the first line, and A[1] = 0 with B[1] = 1 for the second.
    EXPECT_EQ(dlg.m_page5.m_nLineA[0], 1);
    EXPECT_EQ(dlg.m_page5.m_nLineB[1], 1);
    EXPECT_EQ(dlg.m_page5.m_nLineA[1], 0);
}

// Editing a date-style programme takes each playlist's NEXT choice from its
// own extension file in the programme's folder (the ID's, not the title's);
// with WbxMode only the first is read.
TEST_F(MakeProgramTest, DateStyleEditingReadsBothPlaylists)
{
    // The programme lies in its ID folder "@12". The folder "News" below is a decoy with the
    // opposite flags, so a 0 on the page would mean that the title had been used as the folder.
    Programme("DATA/20240229/@12", "News");
    WriteD("DATA/20240229/@12/T1/EventEx.Dat", "NextTitleFlag=1\r\n");
    WriteD("DATA/20240229/@12/T2/EventEx.Dat", "NextTitleFlag=1\r\n");
    WriteD("DATA/20240229/News/T1/EventEx.Dat", "NextTitleFlag=0\r\n");
    WriteD("DATA/20240229/News/T2/EventEx.Dat", "NextTitleFlag=0\r\n");
    for (const int nWbx : {0, 1}) {
        SCOPED_TRACE(nWbx);
        Make(3, "0,0,0,0,0,1", "WbxMode=" + std::to_string(nWbx) + "\r\n");
        CMakeProgram& dlg = Dialog();
        dlg.SetDateParams(u"D:\\DATA", u"20240229", u"@12", u"News", u"", 0, 0);
        ASSERT_EQ(dlg.ReadData(), 1);
        EXPECT_EQ(dlg.m_page6.m_nNextTitleFlag, 1);
        // With WbxMode 1 the second playlist's flag is left unchecked, since its file is not read
        // then.
        if (nWbx == 0) {
            EXPECT_EQ(dlg.m_page6.m_nNextTitleFlagT2, 1);
        }
    }
}

TEST_F(MakeProgramTest, OkCompletesTheAreaShortcuts)
{
    // Values already chosen keep their places at the front, and the lowest numbers not yet used
    // fill the list to six: 9999 and 2 are followed by 0, 1, 3 and 4. When page 1 is hidden an
    // empty list becomes a single 0 instead.
    const struct { const char* flags; std::vector<UINT> before, after; } cases[] = {
        {"1,0,0,0,0,0", {3}, {3, 0, 1, 2, 4, 5}},
        {"0,0,0,0,0,0", {}, {0}},
        {"1,0,0,0,0,0", {9999, 2}, {9999, 2, 0, 1, 3, 4}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        Make(2, c.flags);
        CMakeProgram& dlg = Dialog();
        dlg.SetNewParams(u"D:\\DATA", u"", 0);
        dlg.m_page1.m_arrAreas = c.before;
        Open(dlg);
        // Each case gets a programme name of its own, P0 to P2, so no case meets the folder saved
        // by the one before. The trace above has already taken n by the time it is raised.
        Type(dlg, M::IDC_NAME, CString(u"P") + CString(std::to_string(n++)));
        dlg.OnOK();
        EXPECT_EQ(dlg.GetResult(), IDOK);
        EXPECT_EQ(dlg.m_page1.m_arrAreas, c.after);
    }
    // The master keeps shortcuts below 30 only.
    EXPECT_NE(ReadAll(LocalD("DATA/P2/QVS.MST")).find("QvsAreaSC=0,2,0,1,3,4"), std::string::npos);
}

TEST_F(MakeProgramTest, OkChecksTheName)
{
    Make(2, "0,0,0,0,0,0");
    // A null message marks a name that must be accepted. "x   " is one of these: the trailing
    // spaces are cut, and both the name and the folder become "x".
    const struct { const char16_t* name; const char16_t* message; } cases[] = {
        {u"", u"番組名を入力してください"},
        {u"   ", u"番組名を入力してください"},
        {u"€", u"使用できない文字が含まれています。"},
        {u"a.b", u"番組名には次の文字は使えません。\n  \\ / : . , ; * ? \" < > |"},
        {u"x   ", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.name).ToUtf8());
        CMakeProgram& dlg = Dialog();
        dlg.SetNewParams(u"D:\\DATA", u"", 0);
        Open(dlg);
        Type(dlg, M::IDC_NAME, c.name);
        // Emptied before each OK, so that what is found afterwards belongs to this name.
        m_answers.texts.clear();
        dlg.OnOK();
        if (c.message != nullptr) {
            EXPECT_EQ(m_answers.Last(), c.message);
            EXPECT_EQ(dlg.m_nFocusID, M::IDC_NAME);
            // Result 0 means that the dialog has not ended; after a refusal it stays open and can
            // be confirmed again, as done further down with "Abd".
            EXPECT_EQ(dlg.GetResult(), 0);
        } else {
            EXPECT_TRUE(m_answers.texts.empty());
            EXPECT_EQ(dlg.GetResult(), IDOK);
            EXPECT_EQ(dlg.GetProgramName(), u"x");
            EXPECT_TRUE(Exists("DATA/x/QVS.MST"));
        }
    }
    // A copy under the same name in another case is no copy; another name
    // ends the dialog without writing.
    Programme("DATA/Abc", "Abc");
    CMakeProgram& dlg = Dialog();
    dlg.SetNewParams(u"D:\\DATA", u"Abc", 1);
    Open(dlg);
    // The names are compared without regard to case, so "ABC" counts as the programme "Abc"
    // itself.
    Type(dlg, M::IDC_NAME, u"ABC");
    dlg.OnOK();
    EXPECT_EQ(m_answers.Last(), u"新しい番組名を入力してください");
    EXPECT_EQ(dlg.GetResult(), 0);
    Type(dlg, M::IDC_NAME, u"Abd");
    dlg.OnOK();
    EXPECT_EQ(dlg.GetResult(), IDOK);
    EXPECT_FALSE(Exists("DATA/Abd"));
}

TEST_F(MakeProgramTest, DateStyleChecksNameLengthAndId)
{
    Make(3, "0,0,0,0,0,0");
    const CString s81(std::u16string(81, u'a'));
    const CString s40(std::u16string(40, u'あ'));
    const CString s41(std::u16string(41, u'あ'));
    // Length is counted in half-width columns, a full-width character as two: 40 of them make 80
    // and pass, 41 make 82 and fail. The checks for digits only and for a leading '@' concern
    // names that serve as the folder; with the ID folder "0007" the name "12345" passes.
    const struct { const char* what; const char16_t* folder; CString name; const char16_t* id; const char16_t* message; int nFocus; } cases[] = {
        {"81 half-width", u"", s81, u"", u"番組名が長すぎます。\n半角80文字（全角40文字）以内で指定してください", M::IDC_NAME},
        {"40 full-width", u"", s40, u"", nullptr, 0},
        {"41 full-width", u"", s41, u"", u"番組名が長すぎます。\n半角80文字（全角40文字）以内で指定してください", M::IDC_NAME},
        {"digits as the folder name", u"", CString(u"12345"), u"", u"数値だけの番組名は無効です。", M::IDC_NAME},
        {"digits beside an ID folder", u"0007", CString(u"12345"), u"", nullptr, 0},
        {"@ as the folder name", u"", CString(u"@x"), u"", u"番組名の先頭に '@' は使えません。", M::IDC_NAME},
        {"ID with a letter", u"", CString(u"News"), u"12a", u"番組ＩＤには数値以外の文字は使えません。", M::IDC_ID},
        {"ID of digits", u"", CString(u"News"), u"0123", nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CMakeProgram& dlg = Dialog();
        dlg.SetDateParams(u"D:\\DATA", u"20240229", c.folder, u"", u"", 1, 1);
        // The dialog is never opened in this test, so the texts go into its control store rather
        // than into windows.
        dlg.m_ctrls.SetText(M::IDC_NAME, c.name);
        dlg.m_ctrls.SetText(M::IDC_ID, c.id);
        m_answers.texts.clear();
        // The ID is looked at only after the name has passed, so a case shows one message at most
        // and the focus belongs to that message.
        const int nResult = dlg.CheckProgramName() && dlg.CheckProgramId();
        EXPECT_EQ(nResult, c.message == nullptr ? 1 : 0);
        EXPECT_EQ(m_answers.Last(), c.message == nullptr ? CString() : CString(c.message));
        EXPECT_EQ(dlg.m_nFocusID, c.nFocus);
        if (c.message == nullptr && *c.id) {
            // An accepted ID takes over as the programme's folder: "0123" here, with "News"
            // remaining the title.
            EXPECT_EQ(dlg.GetProgramFolder(), c.id);
        }
    }
}

TEST_F(MakeProgramTest, ItemLinkCountAbovePageLimitIsRefused)
{
    Make(4, "0,0,0,1,1,0");
    CMakeProgram& dlg = Dialog();
    dlg.SetNewParams(u"D:\\DATA", u"", 0);
    Open(dlg);
    Type(dlg, M::IDC_NAME, u"P");
    // 700 lies above the 600 that page 4 accepts as its largest item maximum, so the count is too
    // high whatever that page holds.
    dlg.m_page5.GetEdit(CProgramTabPage5Model::IDC_COUNT)->SetWindowText(CString(u"700"));
    dlg.OnOK();
    EXPECT_EQ(m_answers.Last(), u"[項目連携]タブの連携項目数が[系統設定]タブの１Ｐ項目数を超えています");
    EXPECT_EQ(dlg.GetResult(), 0);
    // The comparison between the two pages comes before any folder is made.
    EXPECT_FALSE(Exists("DATA/P"));
}

TEST_F(MakeProgramTest, PeriodDatesOnTheCivilCalendar)
{
    // d is the weekday from 1 for Sunday, and w is the calendar row, rows starting on Sunday. With
    // f as the weekday of the 1st, the day is 7 * (w - 1) + d - f + 1. February 2024 begins on a
    // Thursday: 28 + 5 - 5 + 1 = 29. For the first row, 0 + 1 - 4 + 1 = -2 is no day of May, so
    // the result is 0. In February 2023 the sum is 30, past the month's end, and also gives 0.
    const struct { int y, m, d, w, result; } cases[] = {
        {2024, 5, 1, 1, 0},              // May 2024 begins on a Wednesday: no Sunday in its first week
        {2024, 5, 4, 1, 20240501},
        {2024, 2, 5, 5, 20240229},       // 木, 第５週 of a leap February
        {2023, 2, 5, 5, 0},
        {2024, 3, 7, 5, 20240330},
        {2024, 3, 1, 5, 20240324},       // the 31st lies in a sixth row
    };
    for (const auto& c : cases)
        EXPECT_EQ(M::GetNthWeekdayOfMonth(c.y, c.m, c.d, c.w), c.result) << c.y << "-" << c.m << " " << c.d << "/" << c.w;
    EXPECT_EQ(M::GetWeekOfMonth(2024, 2, 29), 5);
    // Saturday the 4th still belongs to the first row of May 2024; Sunday the 5th starts the
    // second, although it is the month's first Sunday.
    EXPECT_EQ(M::GetWeekOfMonth(2024, 5, 4), 1);
    EXPECT_EQ(M::GetWeekOfMonth(2024, 5, 5), 2);

    // The date folder checks its own weekday and week on opening.
    Make(3, "0,0,0,0,0,0");
    CMakeProgram& dlg = Dialog();
    dlg.SetDateParams(u"D:\\DATA", u"20240229", u"", u"", u"", 1, 1);
    Open(dlg);
    // 29 February 2024 is a Thursday in the fifth row. Both sets of boxes count from 0, so index 4
    // is ticked in each.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(dlg.m_ctrls.IsChecked(M::IDC_WEEKDAY_FIRST + i), i == 4) << i;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(dlg.m_ctrls.IsChecked(M::IDC_WEEK_FIRST + i), i == 4) << i;
    EXPECT_TRUE(dlg.m_ctrls.IsEnabled(M::IDC_PERIOD));
    // The weekday boxes stay locked until the period box is ticked and its command has run.
    EXPECT_FALSE(dlg.m_ctrls.IsEnabled(M::IDC_WEEKDAY_FIRST));

    // Every pair outside the month: nothing written, and the dialog ends.
    Type(dlg, M::IDC_NAME, u"News");
    SetCheck(dlg, M::IDC_PERIOD, true);
    dlg.OnCommand(M::IDC_PERIOD);
    EXPECT_TRUE(dlg.m_ctrls.IsEnabled(M::IDC_WEEKDAY_FIRST));
    // Clears what the opening date had ticked, so that the two checks can be met one after the
    // other, first the weekday and then the week.
    dlg.OnCommand(M::IDC_WEEKDAY_CLEAR);
    dlg.OnCommand(M::IDC_WEEK_CLEAR);
    dlg.OnOK();
    EXPECT_EQ(m_answers.Last(), u"放送曜日を指定してください");
    SetCheck(dlg, M::IDC_WEEKDAY_FIRST, true);   // 日
    dlg.OnOK();
    EXPECT_EQ(m_answers.Last(), u"作成する週を指定してください");
    SetCheck(dlg, M::IDC_WEEK_FIRST, true);      // 第１週: the 1st is a Thursday
    dlg.OnOK();
    // Having no valid date is not an error: the dialog ends with OK, and not even a date folder
    // has been made.
    EXPECT_EQ(dlg.GetResult(), IDOK);
    EXPECT_TRUE(fs::is_empty(LocalD("DATA")));

    // Undated and not a date: no box checked, no period.
    for (const char16_t* pszDate : {u"99999999", u"20240230"}) {
        // This replaces the dialog used above, so dlg is no longer valid from here on.
        CMakeProgram& d = Dialog();
        d.SetDateParams(u"D:\\DATA", pszDate, u"", u"", u"", 1, 1);
        Open(d);
        for (int i = 0; i < 7; ++i) EXPECT_FALSE(d.m_ctrls.IsChecked(M::IDC_WEEKDAY_FIRST + i));
        for (int i = 0; i < 5; ++i) EXPECT_FALSE(d.m_ctrls.IsChecked(M::IDC_WEEK_FIRST + i));
        EXPECT_FALSE(d.m_ctrls.IsEnabled(M::IDC_PERIOD));
    }
}

// A new date-style programme, dated or undated, gets both playlist folders
// complete, each with its own NEXT choice of page 6.
TEST_F(MakeProgramTest, NewDateStyleProgrammeGetsBothPlaylists)
{
    for (const char* pszDate : {"20240229", "99999999"}) {
        SCOPED_TRACE(pszDate);
        Make(3, "0,0,0,0,0,1", "DivMax=60\r\n");
        CMakeProgram& dlg = Dialog();
        dlg.SetDateParams(u"D:\\DATA", CString(pszDate), u"", u"", u"", 1, 1);
        // The two choices differ, so playlists that were mixed up would show in the files. They
        // are set before Open, as values the page starts from.
        dlg.m_page6.m_nNextTitleFlag = 1;
        dlg.m_page6.m_nNextTitleFlagT2 = 0;
        Open(dlg);
        Type(dlg, M::IDC_NAME, u"News");
        dlg.OnOK();
        ASSERT_EQ(dlg.GetResult(), IDOK);
        // No ID was given, so the name is the folder below the date.
        const std::string strProgram = std::string("DATA/") + pszDate + "/News/";
        EXPECT_NE(ReadAll(LocalD(strProgram + "QVS.MST")).find("QvsProgramTitle=\"News\""), std::string::npos);
        for (const char* pszList : {"T1", "T2"}) {
            SCOPED_TRACE(pszList);
            const std::string P = strProgram + pszList + "/";
            for (const char* pszFile : {"A", "Z", "Event.Pro", "EventEx.Dat", "EventEx2.dat2", "Event.QVS"})
                EXPECT_TRUE(Exists(P + pszFile)) << pszFile;
            // 60 is the DivMax of this engine and appears again as SetPageMax in the extension
            // file; the playlist file must have exactly 6000 bytes.
            EXPECT_EQ(fs::file_size(LocalD(P + "Event.Pro")), 60u * 50 * 2);
            const std::string strEx = ReadAll(LocalD(P + "EventEx.Dat"));
            // The second character of the list name picks the expected value: T1 carries 1 and T2
            // carries 0, as set on page 6.
            EXPECT_NE(strEx.find(std::string("NextTitleFlag=") + (pszList[1] == '1' ? "1" : "0")), std::string::npos);
            EXPECT_NE(strEx.find("SetPageMax=60"), std::string::npos);
        }
    }
}

// A period meeting a date where the programme exists asks per date: OK
// skips that date, Cancel stops with the earlier dates written.
TEST_F(MakeProgramTest, PeriodAsksToSkipAnExistingDate)
{
    for (const int nAnswer : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(nAnswer);
        fs::remove_all(LocalD("DATA"));
        // The programme already exists on the second of the three dates, so there is a date before
        // it and one after it to tell skipping from stopping.
        Programme("DATA/20240214/News", "Kept");
        Make(3, "0,0,0,0,0,0");
        CMakeProgram& dlg = Dialog();
        dlg.SetDateParams(u"D:\\DATA", u"20240207", u"News", u"News", u"", 1, 0);
        Open(dlg);
        SetCheck(dlg, M::IDC_PERIOD, true);
        dlg.OnCommand(M::IDC_PERIOD);
        // Opening ticked Wednesday and the second week for 7 February. The week boxes are cleared
        // and set again, while the weekday is left as it is; Wednesdays in rows 2 to 4 are the
        // 7th, 14th and 21st.
        dlg.OnCommand(M::IDC_WEEK_CLEAR);
        for (int w : {2, 3, 4}) SetCheck(dlg, M::IDC_WEEK_FIRST + w - 1, true);   // the 7th, 14th and 21st
        // One entry is enough, because only the 14th raises a question.
        m_answers.script = {nAnswer};
        dlg.OnOK();
        EXPECT_EQ(m_answers.Last(),
                  u"'2024/02/14' の 'News' は既に存在しています。\n\nスキップする場合は[OK]、中断する場合は[キャンセル]を選択してください");
        EXPECT_EQ(m_answers.types.back() & 0xFu, static_cast<UINT>(MB_OKCANCEL));
        EXPECT_EQ(dlg.GetResult(), nAnswer == IDOK ? IDOK : 0);
        // Holds for both answers: the 7th was complete before the question came up, and Cancel
        // does not take it back.
        EXPECT_TRUE(Exists("DATA/20240207/News/T2/Event.QVS"));
        // The existing master is neither rewritten nor retitled when its date is skipped.
        EXPECT_EQ(ReadAll(LocalD("DATA/20240214/News/QVS.MST")), "QvsProgramTitle=\"Kept\"\r\n");
        EXPECT_EQ(Exists("DATA/20240221/News/QVS.MST"), nAnswer == IDOK);
        EXPECT_TRUE(Logged(nAnswer == IDOK ? u"「ＯＫ」を選択しました" : u"「キャンセル」を選択しました"));
    }
}

TEST_F(MakeProgramTest, WebFolderFailureRemovesTheNewProgramme)
{
    // A plain file under this name makes it impossible to create any folder below D:\WEB.
    WriteD("WEB", "a file where the web root should be");
    Make(2, "0,0,0,0,0,0", "", "MakeWebFolder=1\r\nWebFixPatternPath=D:\\WEB\\\r\n");
    CMakeProgram& dlg = Dialog();
    dlg.SetNewParams(u"D:\\DATA", u"", 0);
    // The location name becomes a level of the web path, which is why the message names
    // D:\WEB\Main\P.
    dlg.SetLocation(u"Main");
    Open(dlg);
    Type(dlg, M::IDC_NAME, u"P");
    dlg.OnOK();
    // Position 0 means that the message starts with this text; the path is then looked for further
    // in.
    EXPECT_EQ(m_answers.Last().Find(u"Web用定型フォルダの作成に失敗しました。\n\n"), 0);
    EXPECT_GT(m_answers.Last().Find(u"D:\\WEB\\Main\\P"), 0);
    EXPECT_EQ(m_answers.captions.back(), u"番組管理");
    EXPECT_EQ(dlg.GetResult(), 0);
    // The programme folder had to be made before its web folder, so the failure takes it away
    // again.
    EXPECT_FALSE(Exists("DATA/P"));
}

TEST_F(MakeProgramTest, PlaylistWithoutLockTableIsRemoved)
{
    // Its retries meet a lasting failure: they run without their pauses.
    const CTestThreadSettleScope noPauses;
    Make(3, "0,0,0,0,0,1");
    CMakeProgram& dlg = Dialog();
    dlg.SetDateParams(u"D:\\DATA", u"20240229", u"", u"", u"", 1, 1);
    // Made by hand, and MakePlaylistFolder is called directly: a name containing ';' would not get
    // past the name check in OK.
    fs::create_directories(LocalD("DATA/20240229/a;b"));
    EXPECT_EQ(dlg.MakePlaylistFolder(u"D:\\DATA\\20240229\\", u"a;b", u"T1"), 0);
    EXPECT_EQ(m_answers.Last(), u"ロックファイルの作成に失敗しました。\n\nD:\\DATA\\20240229\\a;b\\T1");
    // Only the playlist's own folder is removed on failure; the programme folder that holds it
    // stays.
    EXPECT_FALSE(Exists("DATA/20240229/a;b/T1"));
    EXPECT_TRUE(Exists("DATA/20240229/a;b"));
}

// A rename moves the programme folder, both work areas and the web
// folder; a rename in letter case only leaves the programme folder and
// the web folder where they are; a refused web rename moves the programme
// back.
TEST_F(MakeProgramTest, RenameMovesTheFoldersThatFollowTheName)
{
    // Its retries meet a lasting failure: they run without their pauses.
    const CTestThreadSettleScope noPauses;
    // folder and web are the names expected on disk afterwards, and result 0 stands for a refused
    // rename after which both are the old ones.
    const struct { const char* what; const char* from; const char* to; bool bWebTaken; const char* folder; const char* web; int nResult; } cases[] = {
        {"new name", "Old", "New", false, "New", "New", IDOK},
        {"letter case", "Abc", "ABC", false, "Abc", "Abc", IDOK},
        {"web folder taken", "Old", "New", true, "Old", "Old", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* pszRoot : {"DATA", "BACKUP", "TEMP", "WEB"}) fs::remove_all(LocalD(pszRoot));
        Programme(std::string("DATA/") + c.from, c.from);
        fs::create_directories(LocalD(std::string("DATA/") + c.from + "/T1"));
        // The backup area spells the location as one folder name, D:\DATA becoming D__DATA, while
        // the temp area uses only its last part, DATA.
        fs::create_directories(LocalD(std::string("BACKUP/D__DATA/") + c.from));
        fs::create_directories(LocalD(std::string("TEMP/DATA/") + c.from));
        fs::create_directories(LocalD(std::string("WEB/Main/") + c.from));
        // The subfolder keeps the taken folder from being empty, so renaming the old web folder
        // cannot simply replace it.
        if (c.bWebTaken) fs::create_directories(LocalD(std::string("WEB/Main/") + c.to + "/x"));
        Make(2, "0,0,0,0,0,0", "", "MakeWebFolder=1\r\nWebFixPatternPath=D:\\WEB\\\r\n");
        CMakeProgram& dlg = Dialog();
        dlg.SetNewParams(u"D:\\DATA", CString(c.from), 0);
        dlg.SetLocation(u"Main");
        ASSERT_EQ(dlg.ReadData(), 1);
        Open(dlg);
        Type(dlg, M::IDC_NAME, CString(c.to));
        dlg.OnOK();
        EXPECT_EQ(dlg.GetResult(), c.nResult);
        // The names are read from the directory itself, because a lookup by path could hide a
        // difference in case on some file systems. The comparison also requires that nothing else
        // is left in DATA.
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(LocalD("DATA"))) names.push_back(e.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{c.folder});
        EXPECT_TRUE(Exists(std::string("DATA/") + c.folder + "/T1"));
        EXPECT_TRUE(Exists(std::string("WEB/Main/") + c.web));
        if (c.nResult == IDOK) {
            // The master takes the new title in the letter-case row as well, though its folder
            // keeps the old spelling.
            EXPECT_NE(ReadAll(LocalD(std::string("DATA/") + c.folder + "/QVS.MST")).find(std::string("\"") + c.to + "\""),
                      std::string::npos);
            EXPECT_TRUE(Exists(std::string("BACKUP/D__DATA/") + c.to));
            EXPECT_TRUE(Exists(std::string("TEMP/DATA/") + c.to));
            // The letter-case row is exempt, as on a file system that ignores case the old
            // spelling would still find the renamed folder.
            EXPECT_FALSE(Exists(std::string("BACKUP/D__DATA/") + c.from) && std::string(c.from) != "Abc");
            EXPECT_EQ(dlg.GetOldProgramFolder(), CString(c.from));
            // After a change of case only, the dialog reports "ABC" while the folder on disk is
            // still "Abc".
            EXPECT_EQ(dlg.GetProgramFolder(), CString(c.to));
        } else {
            EXPECT_EQ(m_answers.Last().Find(u"Web用定型フォルダのRenameに失敗しました。\n\n"), 0);
        }
    }
}

TEST_F(MakeProgramTest, RenameOfAProgrammeInUseIsRefused)
{
    Programme("DATA/Old", "Old");
    fs::create_directories(LocalD("DATA/Old/T1"));
    // X stands for a playlist in use beside the free T1; one held playlist is enough to refuse the
    // rename.
    fs::create_directories(LocalD("DATA/Old/X"));
    kwtest::CPeerProcess peer({"hold", "D:\\DATA\\Old\\X\\", "0A010203", "1"}, "ProgrammePeer");
    ASSERT_TRUE(peer.Started());
    // Waits until the other process reports that it holds the playlist. Without this the rename
    // could run before the hold is in place.
    ASSERT_EQ(peer.ReadLine(), "held");
    Make(2, "0,0,0,0,0,0");
    CMakeProgram& dlg = Dialog();
    dlg.SetNewParams(u"D:\\DATA", u"Old", 0);
    ASSERT_EQ(dlg.ReadData(), 1);
    Open(dlg);
    Type(dlg, M::IDC_NAME, u"New");
    dlg.OnOK();
    EXPECT_EQ(m_answers.Last(), u"番組名を変更できません。\n\n放送 'X' を OTHER で使用中です。");
    EXPECT_EQ(dlg.GetResult(), 0);
    EXPECT_TRUE(Exists("DATA/Old/QVS.MST"));
    EXPECT_FALSE(Exists("DATA/New"));
}

// A page check that fails on a rename leaves the folder where it was, and
// the second OK after the fix renames and saves.
TEST_F(MakeProgramTest, FailedPageCheckChangesNothingOnDisk)
{
    Programme("DATA/Old", "Old", "SetPageMaxFlag=0\r\nSetPageMax=100\r\n");
    Make(4, "0,0,0,1,0,0");
    CMakeProgram& dlg = Dialog();
    dlg.SetNewParams(u"D:\\DATA", u"Old", 0);
    ASSERT_EQ(dlg.ReadData(), 1);
    Open(dlg);
    Type(dlg, M::IDC_NAME, u"New");
    // 30 is below the lower limit of 40. The typed name already asks for a rename at this point,
    // so a folder moved before the page check would show up below.
    dlg.m_page4.GetEdit(CProgramTabPage4Model::IDC_ITEM_MAX)->SetWindowText(CString(u"30"));
    dlg.OnOK();
    EXPECT_EQ(m_answers.Last(), u"項目MAX値は、40以上、600以下を指定して下さい");
    EXPECT_EQ(dlg.GetResult(), 0);
    EXPECT_TRUE(Exists("DATA/Old/QVS.MST"));
    EXPECT_FALSE(Exists("DATA/New"));
    dlg.m_page4.GetEdit(CProgramTabPage4Model::IDC_ITEM_MAX)->SetWindowText(CString(u"120"));
    // The same open dialog is confirmed again, so the refused attempt must not have altered the
    // old folder it starts from.
    dlg.OnOK();
    EXPECT_EQ(dlg.GetResult(), IDOK);
    EXPECT_FALSE(Exists("DATA/Old"));
    EXPECT_NE(ReadAll(LocalD("DATA/New/QVS.MST")).find("SetPageMax=120"), std::string::npos);
    // Saving also passes the new maximum to the engine, not only to the master.
    EXPECT_EQ(m_pEngine->GetWorkDivMax(), 120);
}

TEST_F(MakeProgramTest, UsingTerminalsNamesTheHolders)
{
    Make(2, "0,0,0,0,0,0");
    WriteD("DATA/P/X/Event.QVS", "");
    const struct { const char* what; std::vector<std::pair<const char*, const char*>> holders; const char16_t* terminals; } cases[] = {
        {"two holders on one terminal", {{"0A010203", "1"}, {"0A010203", "2"}}, u"OTHER"},
        // The first terminal is the first lock file met, in no fixed order.
        {"three terminals", {{"0A010203", "3"}, {"0A050505", "4"}, {"0A090807", "5"}}, u" 他2端末"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Lives for one pass: at its end the peer processes are destroyed, so the next case starts
        // without their holds.
        std::vector<std::unique_ptr<kwtest::CPeerProcess>> peers;
        for (const auto& h : c.holders) {
            peers.push_back(std::make_unique<kwtest::CPeerProcess>(
                std::vector<std::string>{"hold", "D:\\DATA\\P\\X\\", h.first, h.second}, "ProgrammePeer"));
            ASSERT_TRUE(peers.back()->Started());
            ASSERT_EQ(peers.back()->ReadLine(), "held");
        }
        CString strName, strTerminals;
        EXPECT_TRUE(M::GetUsingTerminals(m_pEngine.get(), u"D:\\DATA\\P\\X", strName, strTerminals));
        if (c.holders.size() == 2) {
            EXPECT_EQ(strTerminals.ToUtf8(), CString(c.terminals).ToUtf8());
        } else {
            // Splits the text at the suffix, so the part before it can be compared with each of
            // the three terminals that may come first.
            const int nSplit = strTerminals.Find(c.terminals);
            ASSERT_GT(nSplit, 0) << strTerminals.ToUtf8();
            EXPECT_EQ(strTerminals.Mid(nSplit), c.terminals);
            const CString strFirst = strTerminals.Left(nSplit);
            EXPECT_TRUE(strFirst == u"OTHER" || strFirst == u"10.5.5.5" || strFirst == u"10.9.8.7") << strFirst.ToUtf8();
        }
        EXPECT_FALSE(strName.IsEmpty());
    }
    // The holders have ended: their lock files stay and hold nothing.
    CString strName, strTerminals;
    // The folder is given with a closing backslash here and without one above; both forms are
    // accepted.
    EXPECT_FALSE(M::GetUsingTerminals(m_pEngine.get(), u"D:\\DATA\\P\\X\\", strName, strTerminals));
}

TEST_F(MakeProgramTest, ProgramVisibleFlagRoundTrips)
{
    Make(2, "0,0,0,1,0,0");
    Programme("DATA/P", "P", "SetProgramVisible=1\r\n");
    CMakeProgram& dlg = Dialog();
    // The master starts with 1, so writing 0 first is a real change, and the second pass sets it
    // back.
    for (const int nValue : {0, 1}) {
        // Needs neither parameters nor an open dialog, only the engine, and takes the location
        // with or without its closing backslash.
        ASSERT_EQ(dlg.SetProgramVisibleFLag(nValue ? u"D:\\DATA" : u"D:\\DATA\\", u"P", nValue), 1);
        CQVSProgramDataEnv master;
        // A separate object loads the file again, so the check sees what is on disk and not what
        // the dialog remembers.
        master.SetEngine(m_pEngine.get());
        master.SetPaths(u"D:\\DATA\\", u"D:\\DATA\\P");
        ASSERT_EQ(master.Load(), 1);
        EXPECT_EQ(master.m_nProgramVisible, nValue);
        EXPECT_EQ(master.m_strProgramTitle, u"P");
    }
    EXPECT_TRUE(m_answers.texts.empty());
    EXPECT_EQ(dlg.SetProgramVisibleFLag(u"D:\\DATA\\", u"Q", 0), 0);
    EXPECT_EQ(m_answers.Last(), u"番組管理データの読み込みに失敗しました");
    EXPECT_TRUE(Logged(u"CMakeProgram::SetProgramVisibleFLag 番組管理データの読み込みに失敗しました:[D:\\DATA\\Q\\QVS.MST]"));
    // Setting the flag of a programme that does not exist must not create its folder.
    EXPECT_FALSE(Exists("DATA/Q"));
}

// The item-link questions come before the folder moves: a No leaves the
// programme and its link where they were; a Yes drops the link, and a kept
// link follows the new folder.
TEST_F(MakeProgramTest, ItemLinkIsDecidedBeforeTheRename)
{
    // An empty code asks to release the link, and a null row means that the code must be gone from
    // the table. The saved table puts names in quotes, so finding Old without quotes in the
    // refused case shows that the row was not rewritten.
    const struct { const char* what; const char16_t* code; std::deque<int> answers; int nResult; const char* row; } cases[] = {
        {"release refused", u"", {IDNO}, 0, "00012,0001,Old,"},
        {"release agreed", u"", {IDYES}, IDOK, nullptr},
        {"link kept", u"00012", {}, IDOK, "00012,0001,\"New\","},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(LocalD("DATA"));
        Programme("DATA/Old", "Old");
        WriteD("DATA/ITEMLINK.DAT", "00012,0001,Old,17,1,0,0,0,0,0,0,0,D:\\DATA\\\r\n");
        Make(2, "0,0,0,0,1,0");
        CMakeProgram& dlg = Dialog();
        dlg.SetNewParams(u"D:\\DATA", u"Old", 0);
        ASSERT_EQ(dlg.ReadData(), 1);
        Open(dlg);
        Type(dlg, M::IDC_NAME, u"New");
        dlg.m_page5.GetEdit(CProgramTabPage5Model::IDC_ID)->SetWindowText(CString(c.code));
        m_answers.texts.clear();
        m_answers.script = c.answers;
        dlg.OnOK();
        EXPECT_EQ(dlg.GetResult(), c.nResult);
        if (!c.answers.empty()) {
            // The first box is the one that counts, since further ones could follow it during
            // saving. It names code and branch as 00012-0001.
            EXPECT_EQ(m_answers.texts.front(), u"番組コード：00012-0001 の連携は解除されます。よろしいですか？");
            EXPECT_EQ(m_answers.captions.front(), u"番組管理");
        }
        EXPECT_EQ(Exists("DATA/New/QVS.MST"), c.nResult == IDOK);
        EXPECT_EQ(Exists("DATA/Old"), c.nResult != IDOK);
        const std::string strTable = ReadAll(LocalD("DATA/ITEMLINK.DAT"));
        if (c.row != nullptr) {
            EXPECT_NE(strTable.find(c.row), std::string::npos) << strTable;
        } else {
            EXPECT_EQ(strTable.find("00012"), std::string::npos) << strTable;
        }
        if (c.nResult == 0) {
            // After a No the focus goes to the code field, whose emptying raised the question.
            EXPECT_EQ(dlg.m_nFocusID, CProgramTabPage5Model::IDC_ID);
        }
    }
}

TEST_F(MakeProgramTest, DataManagementChecksComeBeforeTheFolder)
{
    // 400 would pass the general limit of 600 and fails only because 200 items a page allow 300.
    // The last row has page 1 switched on, and there 60 is refused because the linked count is
    // 100.
    const struct { const char* what; const char* flags; const char* max; int nKindID; const char16_t* message; } cases[] = {
        {"below 40", "0,0,0,0,0,1", "30", CProgramTabPage6Model::IDC_PAGE_50, u"項目ＭＡＸ値は、40 以上を指定して下さい"},
        {"above 600", "0,0,0,0,0,1", "700", CProgramTabPage6Model::IDC_PAGE_100, u"項目ＭＡＸ値は、600 以下を指定して下さい"},
        {"above 300 with 200 a page", "0,0,0,0,0,1", "400", CProgramTabPage6Model::IDC_PAGE_200, u"項目ＭＡＸ値は、300 以下を指定して下さい"},
        {"below the linked count", "1,0,0,0,0,1", "60", CProgramTabPage6Model::IDC_PAGE_50, u"ＵＸＬ項目数が、項目ＭＡＸ値より大きい値は、設定できません"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Make(2, c.flags, "DivMax=200\r\n", "UxlConnectShowFlag=1\r\n");
        CMakeProgram& dlg = Dialog();
        dlg.SetNewParams(u"D:\\DATA", u"", 0);
        // Set for all cases but hidden in the first three, where page 1 is off and the other
        // limits speak.
        dlg.m_page1.m_nUxlCount = 100;
        Open(dlg);
        Type(dlg, M::IDC_NAME, u"P");
        // Each button is set by hand, because writing m_bChecked does not clear the others of its
        // group. The loop relies on the IDs of the page kinds being consecutive.
        for (int nID = CProgramTabPage6Model::IDC_PAGE_50; nID <= CProgramTabPage6Model::IDC_PAGE_200; ++nID)
            dlg.m_page6.GetButton(nID)->m_bChecked = nID == c.nKindID;
        dlg.m_page6.GetEdit(CProgramTabPage6Model::IDC_ITEM_MAX)->SetWindowText(CString(c.max));
        dlg.OnOK();
        EXPECT_EQ(m_answers.Last(), c.message);
        EXPECT_EQ(dlg.GetResult(), 0);
        EXPECT_FALSE(Exists("DATA/P"));
    }
}

// Saving an edited date-style programme writes page 6's NEXT choices into
// both playlists' extension files, not into the master.
TEST_F(MakeProgramTest, EditedDateStyleProgrammeRewritesThePlaylistsNextChoice)
{
    Programme("DATA/20240229/News", "News", "NextTitleFlag=0\r\n");
    for (const char* pszList : {"T1", "T2"})
        WriteD(std::string("DATA/20240229/News/") + pszList + "/EventEx.Dat", "SetPageMaxFlag=0\r\nSetPageMax=40\r\nNextTitleFlag=0\r\n");
    Make(3, "0,0,0,0,0,1");
    CMakeProgram& dlg = Dialog();
    dlg.SetDateParams(u"D:\\DATA", u"20240229", u"News", u"News", u"", 0, 0);
    ASSERT_EQ(dlg.ReadData(), 1);
    Open(dlg);
    // Both buttons of the pair are changed, since setting one directly leaves the other as it was.
    // Only the first playlist's choice is touched.
    dlg.m_page6.GetButton(CProgramTabPage6Model::IDC_NEXT_OFF)->m_bChecked = false;
    dlg.m_page6.GetButton(CProgramTabPage6Model::IDC_NEXT_ON)->m_bChecked = true;
    dlg.OnOK();
    ASSERT_EQ(dlg.GetResult(), IDOK) << m_answers.Last().ToUtf8();
    EXPECT_NE(ReadAll(LocalD("DATA/20240229/News/T1/EventEx.Dat")).find("NextTitleFlag=1"), std::string::npos);
    // The second playlist keeps its 0, which shows that the two choices are saved separately.
    EXPECT_NE(ReadAll(LocalD("DATA/20240229/News/T2/EventEx.Dat")).find("NextTitleFlag=0"), std::string::npos);
    EXPECT_NE(ReadAll(LocalD("DATA/20240229/News/QVS.MST")).find("NextTitleFlag=0"), std::string::npos);
    EXPECT_TRUE(Logged(u"CMakeProgram::WriteData NEXTタイトル表示フラグ:T1[1], T2[0]"));
}

// A new programme's item-link count starts as the line-settings page's
// item maximum the first time its page shows, and only then.
TEST_F(MakeProgramTest, ItemLinkCountIsSeededOnce)
{
    Make(4, "0,0,0,1,1,0");
    CMakeProgram& dlg = Dialog();
    dlg.SetNewParams(u"D:\\DATA", u"", 0);
    Open(dlg);
    CKWEdit* pMax = dlg.m_page4.GetEdit(CProgramTabPage4Model::IDC_ITEM_MAX);
    CKWEdit* pCount = dlg.m_page5.GetEdit(CProgramTabPage5Model::IDC_COUNT);
    pMax->SetWindowText(CString(u"120"));
    // With only pages 4 and 5 on, tab 0 is the line settings and tab 1 the item link. Changing the
    // selection alone does not switch pages; ShowCurrentPage does.
    dlg.GetTabCtrl()->m_nSelected = 1;
    dlg.ShowCurrentPage();
    EXPECT_TRUE(dlg.m_page5.isVisible());
    EXPECT_EQ(pCount->GetWindowText(), u"120");
    dlg.GetTabCtrl()->m_nSelected = 0;
    dlg.ShowCurrentPage();
    pMax->SetWindowText(CString(u"200"));
    dlg.GetTabCtrl()->m_nSelected = 1;
    dlg.ShowCurrentPage();
    // The maximum is 200 by now, but the count keeps the 120 from the first showing, so a count
    // the user has entered is not overwritten by going back and forth.
    EXPECT_EQ(pCount->GetWindowText(), u"120");
}

// The external-system box shows only for the undated folder with
// TouchSystemFlag on, and takes the configured name; QvsScSelect 1 leaves
// the dialog for viewing only.
TEST_F(MakeProgramTest, ExternalBoxAndViewOnlyFollowTheSettings)
{
    // The third row is undated with the flag off, so the box needs both conditions. It is also the
    // row with QvsScSelect 1, where OK must be disabled.
    const struct { int nTouch; const char16_t* date; int nViewOnly; bool bExternal; } cases[] = {
        {1, u"99999999", 0, true},
        {1, u"20240229", 0, false},
        {0, u"99999999", 1, false},
    };
    int nHeights[3] = {};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(i);
        Make(3, "0,0,0,0,0,0",
             "TouchSystemFlag=" + std::to_string(c.nTouch) + "\r\nTouchSystemFlagName=外部連動\r\nQvsScSelect=" +
                 std::to_string(c.nViewOnly) + "\r\n");
        CMakeProgram& dlg = Dialog();
        dlg.SetDateParams(u"D:\\DATA", c.date, u"", u"", u"", 1, 1);
        Open(dlg);
        EXPECT_EQ(dlg.GetControl(M::IDC_EXTERNAL)->isVisible(), c.bExternal);
        // The configured name is set even when the box is hidden.
        EXPECT_EQ(static_cast<CKWButton*>(dlg.GetControl(M::IDC_EXTERNAL))->m_strText, u"外部連動");
        EXPECT_EQ(dlg.GetControl(IDOK)->isEnabled(), c.nViewOnly == 0);
        nHeights[i] = dlg.height();
    }
    // The dated dialog is 70 lower, because the room for the hidden box is taken out of the
    // window.
    EXPECT_EQ(nHeights[0] - nHeights[1], 70);
}

// The selection windows keep one dialog for every call: a second use starts
// from its own parameters.
TEST_F(MakeProgramTest, OneDialogServesEveryCall)
{
    Programme("DATA/P", "P");
    Make(2, "1,0,0,1,0,1");
    CMakeProgram& dlg = Dialog();
    dlg.SetNewParams(u"D:\\DATA", u"P", 0);
    ASSERT_EQ(dlg.ReadData(), 1);
    // A master without page lines shows the engine's page defaults.
    EXPECT_EQ(dlg.m_page4.m_nItemMax, 40);
    EXPECT_EQ(dlg.m_page4.m_nPageMaxFlag, 0);
    Open(dlg);
    dlg.OnCommand(IDCANCEL);
    EXPECT_EQ(dlg.GetResult(), IDCANCEL);
    // Starts the second use without ReadData, so nothing of P may remain: not the name, not the
    // Cancel result and not the edit caption.
    dlg.SetNewParams(u"D:\\DATA", u"", 0);
    Open(dlg);
    EXPECT_EQ(dlg.GetCaption(), u"番組作成");
    // Three tabs for pages 1, 4 and 6; opening again must not add them to those of the first use.
    EXPECT_EQ(dlg.GetTabCtrl()->GetTabCount(), 3);
    EXPECT_EQ(dlg.GetControl(M::IDC_NAME)->GetWindowText(), u"");
    Type(dlg, M::IDC_NAME, u"Q");
    dlg.OnOK();
    EXPECT_EQ(dlg.GetResult(), IDOK);
    EXPECT_TRUE(Exists("DATA/Q/QVS.MST"));
    EXPECT_TRUE(Exists("DATA/P/QVS.MST"));
}

// A date-style programme named by its ID may carry any title; a title that
// would lead its web folder out of the web root gets none, and the new
// programme is taken back as for any failed web folder.
TEST_F(MakeProgramTest, TitleThatLeavesTheWebRootGetsNoWebFolder)
{
    fs::create_directories(LocalD("WEB/Main"));
    Make(3, "0,0,0,0,0,0", "", "MakeWebFolder=1\r\nWebFixPatternPath=D:\\WEB\\\r\n");
    CMakeProgram& dlg = Dialog();
    // With the folder "0012" the title is not used as the folder, so the characters refused in
    // OkChecksTheName get as far as the web folder here.
    dlg.SetDateParams(u"D:\\DATA", u"20240229", u"0012", u"", u"", 1, 0);
    dlg.SetLocation(u"Main");
    Open(dlg);
    // Below D:\WEB\Main the two steps up would end at D:\Escaped, which is the place checked
    // afterwards.
    Type(dlg, M::IDC_NAME, u"..\\..\\Escaped");
    dlg.OnOK();
    EXPECT_EQ(m_answers.Last().Find(u"Web用定型フォルダの作成に失敗しました。"), 0);
    EXPECT_EQ(dlg.GetResult(), 0);
    EXPECT_FALSE(Exists("Escaped"));
    EXPECT_FALSE(Exists("DATA/20240229/0012"));
    // A slash stays inside the root but would add another folder level; this title is refused too.
    Type(dlg, M::IDC_NAME, u"News 1/2");
    dlg.OnOK();
    EXPECT_EQ(dlg.GetResult(), 0);
    Type(dlg, M::IDC_NAME, u"News");
    dlg.OnOK();
    // The two failures left neither a folder nor a state in the open dialog that would stop a
    // proper title.
    EXPECT_EQ(dlg.GetResult(), IDOK);
    EXPECT_TRUE(Exists("WEB/Main/News"));
    EXPECT_TRUE(Exists("DATA/20240229/0012/T1/Event.QVS"));
}

// Every date of a period is the same programme in the item-link table: the
// link is decided and written once into the location's table (loaded for
// a new programme whose window loaded none), and no later date asks about
// the row the first one made.
TEST_F(MakeProgramTest, PeriodSettlesTheItemLinkOnce)
{
    // The location is written without its closing backslash here, unlike in the other tests, and
    // the row belongs to another programme that must survive the rewriting.
    WriteD("DATA/ITEMLINK.DAT", "00099,0000,Other,5,1,0,0,0,0,0,0,0,D:\\DATA\r\n");
    Make(3, "0,0,0,0,1,0");
    CMakeProgram& dlg = Dialog();
    dlg.SetDateParams(u"D:\\DATA", u"20240207", u"", u"", u"", 1, 1);
    Open(dlg);
    Type(dlg, M::IDC_NAME, u"News");
    // The code is typed short and stored with five digits, as 00012.
    dlg.m_page5.GetEdit(CProgramTabPage5Model::IDC_ID)->SetWindowText(CString(u"12"));
    SetCheck(dlg, M::IDC_PERIOD, true);
    dlg.OnCommand(M::IDC_PERIOD);
    // Ticks every week. February 2024 begins on a Thursday, so its first row has no Wednesday and
    // drops out; the 7th, 14th, 21st and 28th remain.
    dlg.OnCommand(M::IDC_WEEK_SELECT);   // every Wednesday of February 2024
    dlg.OnOK();
    EXPECT_EQ(dlg.GetResult(), IDOK);
    EXPECT_TRUE(m_answers.texts.empty()) << m_answers.Last().ToUtf8();
    for (const char* pszDate : {"20240207", "20240214", "20240221", "20240228"})
        EXPECT_TRUE(Exists(std::string("DATA/") + pszDate + "/News/QVS.MST")) << pszDate;
    const std::string strTable = ReadAll(LocalD("DATA/ITEMLINK.DAT"));
    // The new row stands at the very start of the table, before 00099.
    EXPECT_EQ(strTable.find("00012,0000,\"News\""), 0u) << strTable;
    // The search starts at position 1, past the row just found, so any hit would be a second row
    // made by a later date.
    EXPECT_EQ(strTable.find("00012", 1), std::string::npos) << strTable;
    EXPECT_NE(strTable.find("00099,0000,\"Other\""), std::string::npos) << strTable;
}
