// The package pane's registration runs on a recording document: a caption
// document whose scene-store and schedule saves write nothing but note each
// call, set to schedule mode or scene-store mode over a store folder made
// by the test.
#include "editor/package/PackagePane.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "editor/controls/InputBoxes.h"
#include "editor/tests/DocTestFixture.h"

namespace {

class CRecordingDoc : public CCptDrawDoc {
public:
    std::vector<std::u16string> m_calls;
    int m_nRefuseProofAt = -1;   // the nth proof check (from 0) answers 0
    int m_nProofs = 0;
    int m_nNextNumber = 0;

    std::u16string Title() { return GetLayerCtrl()->GetTitle().str(); }
    int CheckProof() override
    {
        m_calls.push_back(u"proof");
        return m_nProofs++ == m_nRefuseProofAt ? 0 : 1;
    }
    int GetScheduleFreeAddr(int nFlag, int* pnArea, int* pnNumber) override
    {
        EXPECT_EQ(nFlag, 1);
        *pnArea = 0;
        *pnNumber = m_nNextNumber++;
        return 1;
    }
    int SaveDatSchedule(int nArea, int nNumber, int f1, int f2) override
    {
        m_calls.push_back(u"schedule " + Title() + u" " + Num(nArea) + u"," + Num(nNumber) + u"," + Num(f1) +
                          u"," + Num(f2));
        return 1;
    }
    int SaveDatQvs(int nArea, int nNumber, int nFlag) override
    {
        m_calls.push_back(u"qvs " + Num(nArea) + u"," + Num(nNumber) + u"," + Num(nFlag));
        return 1;
    }
    int AppendItemData(int, int nNumber, int) override { return 100 + nNumber; }
    int SaveAddPlayList(int a, int b, int c) override
    {
        EXPECT_EQ(a * 100 + b * 10 + c, 10);
        return 7;
    }
    void SendQvsCommand(int k, int u, int t) override
    {
        m_calls.push_back(u"send " + Num(k) + u"," + Num(u) + u"," + Num(t));
    }
    static std::u16string Num(int n) { return CString(std::to_string(n).c_str()).str(); }
};

class CRegisterTestPane : public CPackagePane {
public:
    CCptDrawDoc* m_pDoc = nullptr;
    CStringArray m_asked;
    std::vector<int> m_choices;      // radio answers, in turn
    int m_nArea = 0, m_nFirst = 0, m_nOption = 0;
    std::vector<int> m_skipAnswers;  // -1 Cancel
    std::vector<std::u16string> m_skipAsked;

protected:
    int AskOperator(const CString& strText, UINT) override
    {
        m_asked.push_back(strText);
        return IDOK;
    }
    CCptDrawDoc* GetEntryDocument() const override { return m_pDoc; }
    void FocusActiveView() override {}
    int RunRadioInput(CRadioInput* pDlg) override
    {
        if (m_choices.empty()) return IDCANCEL;
        pDlg->m_nResult = m_choices.front();
        m_choices.erase(m_choices.begin());
        return IDOK;
    }
    int RunRegisterAddressDialog(const CString&, const CString&, int, int, int, int* pnArea, int* pnNumber,
                                 int* pnOption) override
    {
        *pnArea = m_nArea;
        *pnNumber = m_nFirst;
        *pnOption = m_nOption;
        return IDOK;
    }
    int RunSkipAddressDialog(const CString&, int, int nNumber, int bProtected, int* pnAnswer) override
    {
        m_skipAsked.push_back(CRecordingDoc::Num(nNumber) + (bProtected ? u"p" : u""));
        if (m_skipAnswers.empty()) return IDCANCEL;
        const int n = m_skipAnswers.front();
        m_skipAnswers.erase(m_skipAnswers.begin());
        if (n < 0) return IDCANCEL;
        *pnAnswer = n;
        return IDOK;
    }
};

class PackageRegister : public CDocCommandTest {
protected:
    void SetUp() override
    {
        CDocCommandTest::SetUp();
        m_frame = std::make_unique<CMDIFrameWndEx>();
        m_app->m_pMainWnd = m_frame.get();
        m_doc.reset();
        m_view = std::make_unique<CHintView>();
        m_doc = std::make_unique<CRecordingDoc>();
        m_doc->AddView(m_view.get());
        std::filesystem::create_directories(Local("pk/p"));
        std::filesystem::create_directories(Local("st"));
    }
    void TearDown() override
    {
        m_pane.reset();
        m_app->m_pMainWnd = nullptr;
        m_frame.reset();
        CDocCommandTest::TearDown();
    }
    CRecordingDoc& Doc() { return static_cast<CRecordingDoc&>(*m_doc); }
    std::string Local(const std::string& strName) const { return Root() + "/D/" + strName; }
    // A package of nRows entries, with separators at the rows given.
    void MakePackage(int nRows, const std::vector<int>& separators = {})
    {
        std::u16string s = CString(std::to_string(nRows).c_str()).str() + u"\r\n";
        for (int r = 0; r < nRows; ++r) {
            if (std::find(separators.begin(), separators.end(), r) != separators.end()) {
                s += u"9999,sep\r\n";
                continue;
            }
            char sz[16];
            snprintf(sz, sizeof sz, "%03d", r);
            s += CString(sz).str() + u",t" + CString(sz).str() + u"\r\n";
            CCptDrawDoc writer;
            ASSERT_EQ(writer.GetCommand()->AddNewRect({10, 10}, {20, 20}, 0), 1);
            ASSERT_NE(writer.SaveQvoWithMessage((u"D:\\pk\\p\\" + CString(sz).str() + u".qvo").c_str()), 0);
        }
        WriteUtf16File(Local("pk/p/package.dat"), s);
    }
    CRegisterTestPane& Start()
    {
        m_pane = std::make_unique<CRegisterTestPane>();
        m_pane->m_strRootFolder = u"D:\\pk";
        EXPECT_TRUE(m_pane->Create(u"一括入力", m_frame.get(), TRUE, 218, 0, 140));
        m_pane->GetContent()->resize(400, 800);
        m_pane->LayoutRows();
        m_pane->m_pDoc = m_doc.get();
        EXPECT_EQ(m_pane->LoadFolder(u"D:\\pk\\p"), 1);
        m_pane->RefreshRows(TRUE);
        return *m_pane;
    }
    void ScheduleMode()
    {
        Doc().m_nOpenMode = 3;
        Doc().m_strStoreRoot = u"D:\\st";
        Doc().m_strScheduleProgram = u"prog";
        Doc().m_strScheduleBroadcast = u"b1";
        Doc().m_nSchedulePage = 0;
    }
    void StoreMode()
    {
        Doc().m_nOpenMode = 2;
        Doc().m_strStoreRoot = u"D:\\st";
    }
    // An address's ".dat" in area A of the store; protected without write bits.
    void UseAddress(int n, bool bProtected = false)
    {
        char sz[32];
        snprintf(sz, sizeof sz, "st/A/%03d/A%03d.dat", n, n);
        const std::string strPath = Local(sz);
        std::filesystem::create_directories(std::filesystem::path(strPath).parent_path());
        std::ofstream(strPath, std::ios::binary) << std::string(512, '\0');
        if (bProtected) chmod(strPath.c_str(), 0444);
    }
    int Count(const std::u16string& strMessage) const
    {
        int n = 0;
        for (const auto& l : m_log) n += l.message == strMessage && l.source == u"Document";
        return n;
    }
    std::vector<std::u16string> Saves() const
    {
        std::vector<std::u16string> v;
        for (const auto& c : static_cast<const CRecordingDoc&>(*m_doc).m_calls)
            if (c.rfind(u"proof", 0) != 0) v.push_back(c);
        return v;
    }
    std::unique_ptr<CMDIFrameWndEx> m_frame;
    std::unique_ptr<CRegisterTestPane> m_pane;
};

// Nothing to save, no document, and a document with no store: one message
// each and no save.
TEST_F(PackageRegister, DispatchRefusesWithoutRowsDocumentOrStore)
{
    MakePackage(3, {1});
    CRegisterTestPane& pane = Start();
    pane.SelectEntry(1, 0);
    pane.OnSaveSelected();
    pane.m_pDoc = nullptr;
    pane.OnSaveAll();
    pane.m_pDoc = m_doc.get();
    pane.OnSaveAll();
    EXPECT_EQ(pane.m_asked, (CStringArray{u"保存するテロップが１つもありません。", u"ワークスペースがありません。",
                                          u"データベースが選択されていません。"}));
    EXPECT_TRUE(Doc().m_calls.empty());

    // The plain document's own saves write nothing and say why.
    CCptDrawDoc plain;
    EXPECT_EQ(plain.SaveDatQvs(0, 1, 1), 0);
    EXPECT_EQ(plain.SaveDatSchedule(0, 1, 1, 1), 0);
    plain.m_strStoreRoot = u"D:\\st";
    plain.m_nOpenMode = 3;
    plain.m_strScheduleProgram = u"p";
    plain.m_strScheduleBroadcast = u"b";
    EXPECT_EQ(plain.GetComposedName(), CString(u"D:\\st\\p\\b\\"));
    plain.m_strScheduleLocation = u"l";
    EXPECT_EQ(plain.GetComposedName(), CString(u"D:\\st\\l\\p\\b\\"));
}

// Three entries: three saves in row order after their checks, each notice
// carrying the play-list and item values of the calls before it; numbering
// 2 names them "001-t000" and on; the run ends with the resume row cleared.
TEST_F(PackageRegister, ScheduleRunSavesEveryEntryInOrder)
{
    WriteIni(u"PackageSaveNo=2\r\n");
    m_app->m_CptDrawIni.Initial();
    ASSERT_EQ(m_app->m_CptDrawIni.GetPackageSaveNo(), 2);
    MakePackage(3);
    CRegisterTestPane& pane = Start();
    ScheduleMode();
    Mark();
    pane.OnSaveAll();
    EXPECT_EQ(Saves(), (std::vector<std::u16string>{u"schedule 001-t000 0,0,1,1", u"send 1,7,100",
                                                    u"schedule 002-t001 0,1,1,1", u"send 1,7,101",
                                                    u"schedule 003-t002 0,2,1,1", u"send 1,7,102"}));
    EXPECT_EQ(Count(u"SaveBefore"), 3);
    EXPECT_EQ(Count(u"SaveBefore = 1"), 3);
    EXPECT_EQ(pane.m_asked, (CStringArray{u"登録しますか？", u"保存終了しました。"}));
    EXPECT_EQ(pane.m_nResumeRow, -1);
}

// A refused proof check at the second row ends the run without a message;
// the first stays saved and the resume row stays on the second.
TEST_F(PackageRegister, ScheduleRunStopsSilentlyAtARefusedCheck)
{
    MakePackage(3);
    CRegisterTestPane& pane = Start();
    ScheduleMode();
    Doc().m_nRefuseProofAt = 1;
    pane.OnSaveAll();
    EXPECT_EQ(Saves(), (std::vector<std::u16string>{u"schedule t000 0,0,1,1", u"send 1,7,100"}));
    EXPECT_EQ(pane.m_asked, CStringArray{u"登録しますか？"});
    EXPECT_EQ(pane.m_nResumeRow, 1);
}

// "選びなおす" at the separator of row 5 stops after row 6 is opened; the
// next save-all offers to go on from 007 and saves rows 6 and 7 only. A
// "次のページ" without a readable page list ends the run with its message.
TEST_F(PackageRegister, ScheduleRunResumesAfterChoosingAgain)
{
    MakePackage(8, {5});
    CRegisterTestPane& pane = Start();
    ScheduleMode();
    pane.m_choices = {3};
    pane.OnSaveAll();
    EXPECT_EQ(Saves().size(), 10u);
    EXPECT_EQ(pane.m_nResumeRow, 6);
    EXPECT_EQ(pane.m_arrSelect, std::vector<UINT>{6});

    Doc().m_calls.clear();
    pane.m_asked.clear();
    ScheduleMode();
    pane.OnSaveAll();
    EXPECT_EQ(pane.m_asked, (CStringArray{u"007から登録しますか？", u"保存終了しました。"}));
    EXPECT_EQ(Saves(), (std::vector<std::u16string>{u"schedule t006 0,5,1,1", u"send 1,7,105",
                                                    u"schedule t007 0,6,1,1", u"send 1,7,106"}));
    EXPECT_EQ(pane.m_nResumeRow, -1);

    Doc().m_calls.clear();
    pane.m_asked.clear();
    pane.m_choices = {1};
    ScheduleMode();
    pane.OnSaveAll();
    EXPECT_EQ(pane.m_asked, (CStringArray{u"登録しますか？", u"ページ情報の取得に失敗しました。"}));
    EXPECT_EQ(pane.m_nResumeRow, 5);
}

// "次のページ" moves the document to the next shown page of the programme's
// page list, with its label; on the last shown page the run ends with its
// message.
TEST_F(PackageRegister, ScheduleRunMovesToTheNextPage)
{
    MakePackage(4, {1, 3});
    std::filesystem::create_directories(Local("st/loc/prog/b1"));
    std::ofstream(Local("st/loc/prog/b1/EventEx.DAT"), std::ios::binary)
        << "SetPageMaxFlag=0\r\nSetPageMax=40\r\nSetSort=0,1\r\nSetTitle=Opening,Second\r\n";
    CRegisterTestPane& pane = Start();
    ScheduleMode();
    Doc().m_strScheduleLocation = u"loc";
    pane.m_choices = {1, 1};
    pane.OnSaveAll();
    EXPECT_EQ(Doc().m_nSchedulePage, 1);
    EXPECT_EQ(Doc().m_strSchedulePageLabel, CString(u"002:Second"));
    EXPECT_EQ(Saves().size(), 4u);
    EXPECT_EQ(pane.m_asked, (CStringArray{u"登録しますか？", u"最後のページを選択しています。"}));
}

// The scene-store run's room checks and address search, five rows each.
TEST_F(PackageRegister, StoreRunFindsAddressesAndNeverWritesProtectedOnes)
{
    MakePackage(5);
    CRegisterTestPane& pane = Start();
    StoreMode();
    const auto qvs = [](std::initializer_list<int> numbers) {
        std::vector<std::u16string> v;
        for (int n : numbers) {
            v.push_back(u"qvs 0," + CRecordingDoc::Num(n) + u",1");
            v.push_back(u"send 0,0,0");
        }
        return v;
    };
    struct {
        const char* what;
        int nFirst, nOption;
        std::vector<int> used, protectedOnes, skipAnswers;
        std::vector<std::u16string> saves;
        CStringArray asked;
        std::vector<std::u16string> skipAsked;
    } cases[] = {
        {"no room from 996", 996, 0, {}, {}, {}, {}, {u"全てを保存するには空きが足りません。"}, {}},
        {"option 1 skips used", 10, 1, {10, 11}, {}, {}, qvs({12, 13, 14, 15, 16}), {u"保存終了しました。"}, {}},
        {"skip all switches to skipping", 10, 0, {10, 12}, {}, {1}, qvs({11, 13, 14, 15, 16}),
         {u"保存終了しました。"}, {u"10"}},
        {"overwrite a used one", 10, 0, {10}, {}, {2}, qvs({10, 11, 12, 13, 14}), {u"保存終了しました。"}, {u"10"}},
        {"protected is skipped, even when told to overwrite", 20, 2, {}, {21}, {0}, qvs({20, 22, 23, 24, 25}),
         {u"指定エリアにプロテクトされたデータがあります。\n保存を続行しますか？", u"保存終了しました。"}, {u"21p"}},
        {"skips past 999 end the run", 993, 0, {994, 995, 996, 997, 998, 999}, {}, {0, 0, 0, 0, 0, 0},
         qvs({993}),
         {u"全てをスキップして保存すると空きが足りません。\n保存を続行しますか？", u"全てを保存するには空きが足りません。"},
         {u"994", u"995", u"996", u"997", u"998", u"999"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(Local("st/A"));
        for (int n : c.used) UseAddress(n);
        for (int n : c.protectedOnes) UseAddress(n, true);
        Doc().m_calls.clear();
        pane.m_asked.clear();
        pane.m_skipAsked.clear();
        pane.m_nFirst = c.nFirst;
        pane.m_nOption = c.nOption;
        pane.m_skipAnswers = c.skipAnswers;
        // Opening a row binds the document to it (mode 1); each run starts
        // from the store again.
        StoreMode();
        pane.OnSaveAll();
        EXPECT_EQ(Saves(), c.saves);
        EXPECT_EQ(pane.m_asked, c.asked);
        EXPECT_EQ(pane.m_skipAsked, c.skipAsked);
    }
}

} // namespace
