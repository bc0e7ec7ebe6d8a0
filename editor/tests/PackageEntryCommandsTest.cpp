// The package pane's entry commands, output and video-editor hand-off on a
// real caption document: packages made by each test under D:\pk, draw
// files written by the engine, the operator's boxes answered by the test
// and the trash in the test's own data folder.
#include "editor/package/PackagePane.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "editor/package/PackageOutputDialog.h"
#include "editor/tests/DialogTestSupport.h"
#include "editor/tests/DocTestFixture.h"
#include "platform/tests/IpcTestSupport.h"

namespace {

class CEntryTestPane : public CPackagePane {
public:
    CCptDrawDoc* m_pDoc = nullptr;
    CStringArray m_asked;
    int m_nAnswer = IDOK;
    CStringArray m_import;
    int m_nFocus = 0;

protected:
    int AskOperator(const CString& strText, UINT nType) override
    {
        m_asked.push_back(strText);
        if (m_nAnswer == IDOK && (nType & 0xF) == MB_YESNO) return IDYES;
        return m_nAnswer;
    }
    CCptDrawDoc* GetEntryDocument() const override { return m_pDoc; }
    void FocusActiveView() override { ++m_nFocus; }
    BOOL ChooseImportFiles(CStringArray& paths) override
    {
        paths = m_import;
        return !m_import.empty();
    }

public:
    using CPackagePane::EDITOR_LINK_TIMEOUT_MS;
    using CPackagePane::m_nEditorLinkTimeoutMs;
};

class PackageEntries : public CDocCommandTest {
protected:
    // Deleted entries are looked for in the trash under $XDG_DATA_HOME.
    PackageEntries() { KeepBesideTheHome(); }
    // Before any message target exists, so the peers share the folder.
    static void SetUpTestSuite() { kwtest::UseTestRuntimeFolder(); }
    void SetUp() override
    {
        CDocCommandTest::SetUp();
        SaveEnv("XDG_DATA_HOME", m_strRoot + "/data");
        std::filesystem::create_directories(m_strRoot + "/data");
        m_frame = std::make_unique<CMDIFrameWndEx>();
        m_app->m_pMainWnd = m_frame.get();
        std::filesystem::create_directories(Local("pk"));
        std::filesystem::create_directories(Local("in"));
    }
    void TearDown() override
    {
        m_pane.reset();
        m_app->m_pMainWnd = nullptr;
        m_frame.reset();
        CDocCommandTest::TearDown();
    }
    std::string Local(const std::string& strName) const { return Root() + "/D/" + strName; }
    // A file of the bytes given, its folders made first.
    static void WriteAll(const std::string& strPath, const std::string& strBytes)
    {
        std::filesystem::create_directories(std::filesystem::path(strPath).parent_path());
        std::ofstream(strPath, std::ios::binary) << strBytes;
    }
    // package.dat of D:\pk\<name> with the lines given ("000,t" ...).
    void MakeList(const std::string& strName, const std::vector<std::u16string>& lines)
    {
        std::u16string s = CString(std::to_string(lines.size()).c_str()).str() + u"\r\n";
        for (const auto& l : lines) s += l + u"\r\n";
        std::filesystem::create_directories(Local("pk/" + strName));
        WriteUtf16File(Local("pk/" + strName + "/package.dat"), s);
    }
    std::u16string ListOf(const std::string& strName) { return ReadUtf16File(Local("pk/" + strName + "/package.dat")); }
    // A draw file written by the engine: a caption with nRects rectangles.
    void SaveCaption(const CString& strPath, int nRects)
    {
        CCptDrawDoc writer;
        for (int i = 0; i < nRects; ++i)
            ASSERT_EQ(writer.GetCommand()->AddNewRect({10.0 + 20 * i, 10}, {20.0 + 20 * i, 20}, 0), 1);
        ASSERT_NE(writer.SaveQvoWithMessage(strPath.GetString()), 0);
    }
    int Objects() { return Ctrl().GetLayerCount() > 0 ? Layer(0).GetObjectMax() : 0; }
    CEntryTestPane& Start(const std::string& strPackage)
    {
        m_pane = std::make_unique<CEntryTestPane>();
        m_pane->m_strRootFolder = u"D:\\pk";
        EXPECT_TRUE(m_pane->Create(u"一括入力", m_frame.get(), TRUE, 218, 0, 140));
        m_pane->GetContent()->resize(400, 800);
        m_pane->LayoutRows();
        m_pane->m_pDoc = m_doc.get();
        EXPECT_EQ(m_pane->LoadFolder(CString(("D:\\pk\\" + strPackage).c_str())), 1);
        m_pane->RefreshRows(TRUE);
        return *m_pane;
    }
    std::unique_ptr<CMDIFrameWndEx> m_frame;
    std::unique_ptr<CEntryTestPane> m_pane;
};

// "開く" binds the document to the row in every case: an entry opens its
// caption, a separator starts an empty one with an empty path, a missing
// file leaves the caption as it was, and "上書き" then writes it unasked.
TEST_F(PackageEntries, OpenBindsTheDocumentToTheRow)
{
    MakeList("p", {u"000,two", u"9999,Blank", u"002,missing"});
    SaveCaption(u"D:\\pk\\p\\000.qvo", 2);
    CEntryTestPane& pane = Start("p");

    pane.SelectEntry(0, 0);
    Mark();
    pane.OnOpenEntry();
    EXPECT_EQ(Objects(), 2);
    EXPECT_EQ(m_doc->m_nOpenMode, 1);
    EXPECT_EQ(m_doc->GetPathName(), CString(u"D:\\pk\\p\\000.qvo"));
    EXPECT_EQ(m_doc->m_strSavedPath2, CString(u"D:\\pk\\p\\000.qvo"));
    EXPECT_EQ(Ctrl().GetTitle(), CString(u"two"));
    EXPECT_EQ(Label(), u"テロップを開く");
    EXPECT_EQ(m_view->m_hints, std::vector<LPARAM>{HINT_DRAWING_REPLACED});
    EXPECT_TRUE(m_doc->IsModified());
    EXPECT_EQ(pane.m_nFocus, 1);

    pane.SelectEntry(1, 0);
    pane.OnOpenEntry();
    EXPECT_EQ(Objects(), 0);
    EXPECT_TRUE(m_doc->GetPathName().IsEmpty());
    EXPECT_EQ(m_doc->m_nOpenMode, 1);
    EXPECT_EQ(Ctrl().GetTitle(), CString(u"Blank"));

    Rect(5, 5, 10, 10);
    pane.SelectEntry(2, 0);
    Mark();
    pane.OnOpenEntry();
    EXPECT_EQ(Objects(), 1);
    EXPECT_FALSE(Snapshot());
    EXPECT_EQ(m_doc->GetPathName(), CString(u"D:\\pk\\p\\002.qvo"));
    Ctrl().SetTitle(u"written");
    pane.OnOverwrite();
    EXPECT_TRUE(pane.m_asked.empty());
    EXPECT_TRUE(std::filesystem::exists(Local("pk/p/002.qvo")));
    // The title reaches the list at once.
    EXPECT_EQ(ListOf("p"), u"3\r\n000,two\r\n9999,Blank\r\n002,written\r\n");

    // Over a file that exists the operator is asked; Cancel writes nothing.
    pane.m_nAnswer = IDCANCEL;
    const auto tBefore = std::filesystem::last_write_time(Local("pk/p/002.qvo"));
    Ctrl().SetTitle(u"refused");
    pane.OnOverwrite();
    EXPECT_EQ(pane.m_asked, CStringArray{u"上書きしますか？"});
    EXPECT_EQ(std::filesystem::last_write_time(Local("pk/p/002.qvo")), tBefore);
    EXPECT_EQ(pane.m_arrTitle[2], CString(u"written"));
}

// NEXT from the second-to-last row opens the last; on the last, and BACK on
// row 0, nothing happens.
TEST_F(PackageEntries, NextAndBackStepOneRow)
{
    MakeList("p", {u"000,a", u"001,b", u"002,c"});
    for (int i = 0; i < 3; ++i) SaveCaption(CString(("D:\\pk\\p\\00" + std::to_string(i) + ".qvo").c_str()), i + 1);
    CEntryTestPane& pane = Start("p");
    const struct { const char* what; int nFrom; bool bNext; int nSelected; int nObjects; } steps[] = {
        {"next from the second-to-last", 1, true, 2, 3},
        {"next on the last", 2, true, 2, 3},
        {"back", 2, false, 1, 2},
        {"back on row 0", 0, false, 0, 2},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        pane.SelectEntry(s.nFrom, 0);
        if (s.bNext) pane.OnNext();
        else pane.OnBack();
        EXPECT_EQ(pane.m_arrSelect, std::vector<UINT>{static_cast<UINT>(s.nSelected)});
        EXPECT_EQ(pane.m_nAnchorRow, s.nSelected);
        EXPECT_EQ(Objects(), s.nObjects);
    }
}

// "保存" takes the first free number and appends the row selected; a full
// package refuses with the message and writes nothing.
TEST_F(PackageEntries, SaveAppendsTheFirstFreeNumber)
{
    MakeList("p", {u"000,a", u"001,b", u"003,d"});
    CEntryTestPane& pane = Start("p");
    Rect(0, 0, 10, 10);
    Ctrl().SetTitle(u"new");
    pane.OnSave();
    EXPECT_TRUE(std::filesystem::exists(Local("pk/p/002.qvo")));
    EXPECT_EQ(ListOf("p"), u"4\r\n000,a\r\n001,b\r\n003,d\r\n002,new\r\n");
    EXPECT_EQ(pane.m_arrSelect, std::vector<UINT>{3});
    EXPECT_EQ(pane.m_arrPath[3], CString(u"D:\\pk\\p\\002.qvo"));

    std::vector<std::u16string> full;
    for (int i = 0; i < 999; ++i) full.push_back(CString(std::to_string(i).c_str()).str() + u",x");
    MakeList("full", full);
    ASSERT_EQ(pane.LoadFolder(u"D:\\pk\\full"), 1);
    pane.OnSave();
    EXPECT_EQ(pane.m_asked, CStringArray{u"最大枚数登録されていて追加できません。"});
    EXPECT_EQ(pane.GetRowCount(), 999);
    EXPECT_FALSE(std::filesystem::exists(Local("pk/full/999.qvo")));
}

// Placeholders, separators and moves change the list and no file; "ジャンプ"
// goes to the row after the next separator, or to the top without one.
TEST_F(PackageEntries, RowsAreInsertedMovedAndJumped)
{
    MakeList("p", {u"000,a", u"001,b", u"002,c"});
    SaveCaption(u"D:\\pk\\p\\000.qvo", 1);
    CEntryTestPane& pane = Start("p");
    pane.SelectEntry(1, 0);
    pane.OnMoveEntryUp();
    EXPECT_EQ(ListOf("p"), u"3\r\n001,b\r\n000,a\r\n002,c\r\n");
    EXPECT_EQ(pane.m_arrSelect, std::vector<UINT>{0});
    EXPECT_EQ(pane.m_arrPath[1], CString(u"D:\\pk\\p\\000.qvo"));
    EXPECT_TRUE(std::filesystem::exists(Local("pk/p/000.qvo")));
    pane.OnMoveEntryUp();   // row 0: nothing
    pane.SelectEntry(2, 0);
    pane.OnMoveEntryDown();   // the last row: nothing
    EXPECT_EQ(ListOf("p"), u"3\r\n001,b\r\n000,a\r\n002,c\r\n");

    pane.SelectEntry(1, 0);
    pane.OnInsertEntry();
    pane.OnInsertSeparator();
    EXPECT_EQ(ListOf("p"), u"5\r\n001,b\r\n9999,Blank\r\n003,\r\n000,a\r\n002,c\r\n");
    EXPECT_FALSE(std::filesystem::exists(Local("pk/p/003.qvo")));
    EXPECT_EQ(pane.m_arrKind[1], static_cast<UINT>(CPackageFolder::kindSeparator));

    // Room for two rows, so the scroll position can follow the jump.
    for (int nHeight = 100; nHeight < 2000 && pane.m_nVisibleRows != 2; nHeight += 4) {
        pane.GetContent()->resize(400, nHeight);
        pane.LayoutRows();
    }
    ASSERT_EQ(pane.m_nVisibleRows, 2);

    const struct { const char* what; int nFrom; std::vector<UINT> selection; int nScroll; } jumps[] = {
        {"from the separator itself", 1, {2}, 1},
        {"from before it", 0, {2}, 1},
        {"none after the selection", 2, {}, 0},
    };
    for (const auto& j : jumps) {
        SCOPED_TRACE(j.what);
        pane.SelectEntry(j.nFrom, 0);
        pane.OnJumpToNextSeparator();
        EXPECT_EQ(pane.m_arrSelect, j.selection);
        EXPECT_EQ(pane.m_nAnchorRow, j.selection.empty() ? -1 : static_cast<int>(j.selection[0]));
        EXPECT_EQ(pane.GetScrollPos(), j.nScroll);
    }
}

// Deleting rows 2 and 5 removes both rows and sends every file of each
// draw file to the trash.
TEST_F(PackageEntries, DeleteRemovesEveryChosenRow)
{
    MakeList("p", {u"000,a", u"001,b", u"002,c", u"003,d", u"004,e", u"005,f"});
    SaveCaption(u"D:\\pk\\p\\002.qvo", 1);
    SaveCaption(u"D:\\pk\\p\\005.qvo", 1);
    WriteAll(Local("pk/p/005-HD.tga"), "picture");
    CEntryTestPane& pane = Start("p");
    pane.SelectEntry(5, 0);
    pane.SelectEntry(2, MK_CONTROL);
    pane.m_nAnswer = IDNO;
    pane.OnDeleteEntries();
    EXPECT_EQ(pane.GetRowCount(), 6);
    pane.m_nAnswer = IDOK;
    pane.OnDeleteEntries();
    EXPECT_EQ(pane.m_asked.back(), CString(u"削除してもよろしいですか?"));
    EXPECT_EQ(ListOf("p"), u"4\r\n000,a\r\n001,b\r\n003,d\r\n004,e\r\n");
    EXPECT_TRUE(pane.m_arrSelect.empty());
    for (const char* pszGone : {"002.qvo", "005.qvo", "005-HD.tga"}) {
        EXPECT_FALSE(std::filesystem::exists(Local(std::string("pk/p/") + pszGone))) << pszGone;
        EXPECT_TRUE(std::filesystem::exists(m_strRoot + "/data/Trash/files/" + pszGone)) << pszGone;
    }
}

// Copy and paste: a separator is refused, the last row is copied like any
// other, a paste onto the source itself is refused, and a paste copies
// every companion file under the target's name with the source's title.
TEST_F(PackageEntries, PasteCopiesEveryCompanionFile)
{
    MakeList("p", {u"000,target", u"9999,Blank", u"001,source"});
    SaveCaption(u"D:\\pk\\p\\000.qvo", 1);
    SaveCaption(u"D:\\pk\\p\\001.qvo", 3);
    WriteAll(Local("pk/p/001-HDHR.tga"), "high");
    WriteAll(Local("pk/p/001.jpg"), "jpeg");
    CEntryTestPane& pane = Start("p");
    pane.SelectEntry(1, 0);
    pane.OnCopyEntry();
    EXPECT_EQ(pane.m_asked, CStringArray{u"セパレートはコピーできません。"});
    pane.SelectEntry(2, 0);
    pane.OnCopyEntry();
    EXPECT_EQ(pane.m_strCopyEntryPath, CString(u"D:\\pk\\p\\001.qvo"));
    pane.OnPasteEntry();
    EXPECT_EQ(pane.m_asked.back(), CString(u"コピー先とコピー元が同じです。"));
    pane.SelectEntry(1, 0);
    pane.OnPasteEntry();   // onto the separator: nothing
    EXPECT_EQ(ListOf("p"), u"3\r\n000,target\r\n9999,Blank\r\n001,source\r\n");

    pane.SelectEntry(0, 0);
    pane.OnPasteEntry();
    EXPECT_EQ(ReadBytes(Local("pk/p/000-HDHR.tga")), "high");
    EXPECT_EQ(ReadBytes(Local("pk/p/000.jpg")), "jpeg");
    EXPECT_EQ(ReadBytes(Local("pk/p/000.qvo")), ReadBytes(Local("pk/p/001.qvo")));
    EXPECT_EQ(ListOf("p"), u"3\r\n000,source\r\n9999,Blank\r\n001,source\r\n");
    EXPECT_TRUE(std::filesystem::exists(m_strRoot + "/data/Trash/files/000.qvo"));
    pane.SelectEntry(0, 0);
    pane.OnOpenEntry();
    EXPECT_EQ(Objects(), 3);
}

// Three files into 998 rows: one is added, the other two are refused with
// the message each.
TEST_F(PackageEntries, ImportStopsAtAFullPackage)
{
    std::vector<std::u16string> rows;
    for (int i = 0; i < 998; ++i) rows.push_back(CString(std::to_string(i).c_str()).str() + u",x");
    MakeList("p", rows);
    for (const char* pszName : {"c", "a", "b"}) SaveCaption(CString((std::string("D:\\in\\") + pszName + ".qvo").c_str()), 1);
    CEntryTestPane& pane = Start("p");
    pane.m_import = {u"D:\\in\\c.qvo", u"D:\\in\\a.qvo", u"D:\\in\\b.qvo"};
    pane.OnImportFiles();
    EXPECT_EQ(pane.GetRowCount(), 999);
    EXPECT_EQ(pane.m_arrNumber.back(), 998u);
    EXPECT_TRUE(std::filesystem::exists(Local("pk/p/998.qvo")));
    EXPECT_EQ(pane.m_asked, (CStringArray{u"最大枚数登録されていて追加できません。", u"最大枚数登録されていて追加できません。"}));
}

// The document's path reaches the pane: another package is loaded (here
// held elsewhere, so the operator is asked for read-only) and the row with
// the number is selected; a path without a folder is refused.
TEST_F(PackageEntries, OpenEntryPathLoadsTheEntrysPackage)
{
    MakeList("p", {u"000,a"});
    MakeList("q", {u"000,a", u"004,b", u"007,c"});
    CEntryTestPane& pane = Start("p");
    kwtest::CPeerProcess holder({"holdfile", Local("pk/q/package.loc"), "4129", "PC9(someone)"});
    ASSERT_TRUE(holder.Started());
    ASSERT_EQ(holder.ReadLine(), "ready");
    Ctrl().SetTitle(u"from the caption");
    EXPECT_EQ(pane.OpenEntryPath(u"D:\\pk\\q\\007.qvo"), 1);
    ASSERT_EQ(pane.m_asked.size(), 1u);
    EXPECT_NE(pane.m_asked[0].Find(u"PC9(someone)"), -1);
    EXPECT_EQ(pane.GetCurrentFolder(), CString(u"D:\\pk\\q"));
    EXPECT_EQ(pane.m_bReadOnly, 1);
    EXPECT_EQ(pane.m_arrSelect, std::vector<UINT>{2});
    EXPECT_EQ(pane.m_arrTitle[2], CString(u"from the caption"));
    EXPECT_EQ(pane.OpenEntryPath(u"D:\\pk\\q\\009.qvo"), 1);
    EXPECT_EQ(pane.m_arrSelect, std::vector<UINT>{2});
    EXPECT_EQ(pane.OpenEntryPath(u"007.qvo"), 0);
}

// Output as one table of rows: the picture chosen by type and time, the
// names by position and title, separators and unknown types left out, a
// title that would climb out of the folder kept inside it.
TEST_F(PackageEntries, OutputCopiesTheNewestPictureOfEachEntry)
{
    MakeList("p", {u"000,news", u"001,", u"002,hr", u"9999,Blank", u"004,hd", u"005,../x", u"006,bad"});
    const std::filesystem::file_time_type t0 = std::filesystem::file_time_type::clock::now() - std::chrono::hours(2);
    const struct { const char* pszFile; const char* pszBytes; int nAge; } files[] = {
        {"000.qvo", "QVO4,x,y,0\r\n", 0},  {"000.tga", "plain0", 0},
        {"001.qvo", "QVO4,x,y,0\r\n", 0},  {"001-HR.tga", "hr1", 1},  {"001.tga", "plain1", 1},
        {"002.qvo", "QVO4,x,y,0\r\n", 0},  {"002-HR.tga", "hr2", 2},  {"002-VR.tga", "vr2", 1}, {"002.tga", "plain2", 1},
        {"004.qvo", "QVO4,x,y,3\r\n", 0},  {"004-HD.tga", "hd4", 0},  {"004.tga", "plain4", 3},
        {"005.qvo", "QVO4,x,y,0\r\n", 0},  {"005.tga", "plain5", 0},
        {"006.qvo", "QVO4,x,y,9\r\n", 0},  {"006.tga", "plain6", 0},
    };
    for (const auto& f : files) {
        WriteAll(Local(std::string("pk/p/") + f.pszFile), f.pszBytes);
        std::filesystem::last_write_time(Local(std::string("pk/p/") + f.pszFile), t0 + std::chrono::minutes(f.nAge));
    }
    std::filesystem::create_directories(Local("out"));
    CEntryTestPane& pane = Start("p");
    int nOpened = 0;
    CPackageOutputDialog::SetDoModalHook([&](CPackageOutputDialog& dlg) {
        ++nOpened;
        EXPECT_EQ(dlg.m_strBatchDataName, CString(u"p"));
        dlg.m_strOutputFolder = u"D:\\out\\";
        dlg.m_nOutputQvo = 1;
        return IDOK;
    });
    pane.OnOutput();
    CPackageOutputDialog::SetDoModalHook(nullptr);
    ASSERT_EQ(nOpened, 1);
    EXPECT_EQ(pane.m_asked, CStringArray{u"コピーに成功しました。"});
    const struct { const char* pszOut; const char* pszBytes; } outputs[] = {
        {"001_news.tga", "plain0"}, {"001_news.qvo", "QVO4,x,y,0\r\n"}, {"002.tga", "plain1"},
        {"003_hr.tga", "hr2"},      {"005_hd.tga", "hd4"},
    };
    for (const auto& o : outputs) EXPECT_EQ(ReadBytes(Local(std::string("out/") + o.pszOut)), o.pszBytes) << o.pszOut;
    // Five rows with their draw files, and the unsafe title's pair.
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(Local("out"))) names.push_back(e.path().filename().string());
    EXPECT_EQ(names.size(), 10u);
    EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const std::string& n) { return n.rfind("006_", 0) == 0; }), 2);
    EXPECT_FALSE(std::filesystem::exists(Local("x.tga")));
    EXPECT_FALSE(std::filesystem::exists(Local("out/007_bad.tga")));

    // Only a separator selected: nothing to output.
    pane.SelectEntry(3, 0);
    CPackageOutputDialog::SetDoModalHook([](CPackageOutputDialog& dlg) {
        dlg.m_strOutputFolder = u"D:\\out";
        dlg.m_nSelectedOnly = 1;
        return IDOK;
    });
    pane.OnOutput();
    CPackageOutputDialog::SetDoModalHook(nullptr);
    EXPECT_EQ(pane.m_asked.back(), CString(u"出力すファイルがありません。"));
}

// The output dialog: the batch name is added after one backslash each time,
// an empty folder keeps the dialog open with its message, and both boxes
// start unchecked.
TEST_F(PackageEntries, OutputDialogAddsTheBatchName)
{
    struct COpenedOutputDialog : CPackageOutputDialog {
        using CPackageOutputDialog::OnInitDialog;
        using CPackageOutputDialog::OnOK;
    } dlg;
    dlg.m_strOutputFolder = u"D:\\Out";
    dlg.m_strBatchDataName = u"Pkg";
    dlg.OnInitDialog();
    auto* pQvo = dynamic_cast<CButton*>(dlg.GetDlgItem(7805));
    ASSERT_NE(pQvo, nullptr);
    EXPECT_EQ(pQvo->GetCheck(), BST_UNCHECKED);
    dlg.OnAddBatchName();
    dlg.OnAddBatchName();
    EXPECT_EQ(dlg.GetDlgItem(7802)->GetWindowText(), CString(u"D:\\Out\\Pkg\\Pkg"));
    pQvo->SetCheck(BST_CHECKED);
    dlg.GetDlgItem(7802)->SetWindowText(CString());
    {
        CMsgBoxAnswerer answerer(IDOK);
        dlg.OnOK();
        EXPECT_EQ(answerer.m_texts, std::vector<std::u16string>{u"出力先が設定されていません。"});
    }
    EXPECT_EQ(dlg.m_nOutputQvo, 0);
    dlg.GetDlgItem(7802)->SetWindowText(u"D:\\typed");
    dlg.OnOK();
    EXPECT_EQ(dlg.m_strOutputFolder, CString(u"D:\\typed"));
    EXPECT_EQ(dlg.m_nOutputQvo, 1);
    EXPECT_EQ(dlg.m_nSelectedOnly, 0);
}

// The hand-off: one message per selected entry in selection order, kind 4,
// the names 0-based, the buffer exactly as the video editor reads it; the
// button is enabled only while the video editor's window exists.
TEST_F(PackageEntries, HandOffSendsEachSelectedEntry)
{
    MakeList("p", {u"000,title", u"001,b", u"9999,Blank", u"003,"});
    CEntryTestPane& pane = Start("p");
    pane.SelectEntry(0, 0);
    pane.SelectEntry(2, MK_CONTROL);
    pane.SelectEntry(3, MK_CONTROL);
    EXPECT_FALSE(pane.IsCommandEnabled(2330));
    pane.OnSendToEdius();   // nobody to send to

    kwtest::CPeerProcess editor({"target", "Canopus.Edius.1", "EDIUS"});
    ASSERT_TRUE(editor.Started());
    ASSERT_EQ(editor.ReadLine().rfind("ready", 0), 0u);
    EXPECT_TRUE(pane.IsCommandEnabled(2330));
    pane.OnSendToEdius();
    auto expected = [](const std::u16string& strPath, const std::u16string& strName) {
        std::u16string s = strPath + u'\0' + strName + u'\0' + u'\0';
        std::string bytes;
        for (char16_t ch : s) bytes += std::string{static_cast<char>(ch & 0xFF), static_cast<char>(ch >> 8)};
        return " 4 " + bytes;
    };
    const std::string strPid = " " + std::to_string(getpid());
    EXPECT_EQ(editor.ReadLine(), "copy" + strPid + expected(u"D:\\pk\\p\\000.qvo", u"000_title"));
    EXPECT_EQ(editor.ReadLine(), "copy" + strPid + expected(u"D:\\pk\\p\\003.qvo", u"003"));
    PostMessage(FindWindow(u"Canopus.Edius.1", nullptr), WM_CLOSE, 0, 0);
}

// A video editor that never answers ends the hand-off after its wait, with
// a log line, instead of holding the editor.
TEST_F(PackageEntries, HandOffGivesUpOnAHungEditor)
{
    MakeList("p", {u"000,a", u"001,b"});
    CEntryTestPane& pane = Start("p");
    pane.SelectEntry(0, 0);
    pane.SelectEntry(1, MK_SHIFT);
    kwtest::CPeerProcess editor({"hang", "Canopus.Edius.1", "EDIUS"});
    ASSERT_TRUE(editor.Started());
    ASSERT_EQ(editor.ReadLine().rfind("ready", 0), 0u);
    // The shipped wait, cut short here: a hand-off that did not give up
    // would still be waiting at the shipped bound.
    EXPECT_EQ(pane.m_nEditorLinkTimeoutMs, CEntryTestPane::EDITOR_LINK_TIMEOUT_MS);
    pane.m_nEditorLinkTimeoutMs = 300;
    const auto tStart = std::chrono::steady_clock::now();
    pane.OnSendToEdius();
    EXPECT_LT(std::chrono::steady_clock::now() - tStart,
              std::chrono::milliseconds(CEntryTestPane::EDITOR_LINK_TIMEOUT_MS));
    EXPECT_TRUE(std::any_of(m_log.begin(), m_log.end(), [](const CLoggedLine& l) {
        return l.source == u"CPackagePane" && l.level == 2;
    }));
}

} // namespace
