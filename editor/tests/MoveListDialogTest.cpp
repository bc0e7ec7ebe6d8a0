// The object move list: the dialog driven as the operator drives it, over
// list files the test writes (and files the dialog itself wrote), and the
// chosen entry applied through the document's command.

#include "editor/layers/MoveListDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <filesystem>
#include <fstream>

#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawComboBox.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/layers/MoveListFile.h"
#include "editor/tests/DialogTestSupport.h"
#include "editor/tests/DocEditFixture.h"
#include "editor/tests/KitTestSupport.h"
#include "editor/tests/MemoryRootTest.h"
#include "editor/tests/ModalBoxFinder.h"
#include "platform/CodePage.h"
#include "platform/ProfileIni.h"

namespace {

using CRow = std::vector<std::u16string>;

std::string Utf16File(const std::u16string& strText) { return "\xFF\xFE" + kw::Utf16UnitsToLeBytes(strText); }

class MoveListDialog : public CMemoryRootTest {
protected:
    void SetUp() override
    {
        CMemoryRootTest::SetUp();
        EnsureKitApplication();
        m_strPath = m_strRoot + "/move.ini";
    }
    void Write(const std::string& bytes) const { std::ofstream(m_strPath, std::ios::binary) << bytes; }
    std::string Read() const
    {
        std::ifstream in(m_strPath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Runs a dialog over the file; act runs once it shows, with it.
    int Open(const std::function<void(CMoveListDialog&)>& act)
    {
        m_dlg = std::make_unique<CMoveListDialog>();
        m_dlg->m_strListPath = CString(m_strPath.c_str());
        return RunBox(*m_dlg, [&] { act(*m_dlg); });
    }
    static std::vector<CRow> Rows(const CMoveListDialog& dlg)
    {
        std::vector<CRow> rows;
        for (const auto& r : dlg.Rows()) {
            CRow row;
            for (const CString& s : r) row.push_back(s.str());
            rows.push_back(row);
        }
        return rows;
    }
    static CCptDrawEdit& Edit(CMoveListDialog& dlg, int nID) { return *dynamic_cast<CCptDrawEdit*>(dlg.GetDlgItem(nID)); }
    static CCptDrawButton& Button(CMoveListDialog& dlg, int nID)
    {
        return *dynamic_cast<CCptDrawButton*>(dlg.GetDlgItem(nID));
    }
    static CComboBox& Base(CMoveListDialog& dlg) { return *dynamic_cast<CComboBox*>(dlg.GetDlgItem(8312)); }
    // The operator fills the controls of one entry.
    static void Fill(CMoveListDialog& dlg, const char16_t* pszTitle, bool bAll, bool bRelative, int nBase,
                     const char16_t* pszX, const char16_t* pszY)
    {
        Edit(dlg, 8304).SetWindowText(pszTitle);
        dlg.OnCommand(bAll ? 8307 : 8306);
        dlg.OnCommand(bRelative ? 8310 : 8309);
        Base(dlg).SetCurSel(nBase);
        Button(dlg, 8314).SetCheck(pszX != nullptr ? BST_CHECKED : BST_UNCHECKED);
        if (pszX != nullptr) Edit(dlg, 8315).SetWindowText(pszX);
        Button(dlg, 8317).SetCheck(pszY != nullptr ? BST_CHECKED : BST_UNCHECKED);
        if (pszY != nullptr) Edit(dlg, 8318).SetWindowText(pszY);
    }
    std::string m_strPath;
    std::unique_ptr<CMoveListDialog> m_dlg;
};

const std::u16string s_twoEntries =
    u"[List]\r\nCount=2\r\n"
    u"[Data1]\r\nTitle=右下へ\r\nTarget=1\r\nCoordinate=1\r\nBase=8\r\nXPosCheck=1\r\nXPos=12\r\nYPosCheck=0\r\nYPos=0\r\n"
    u"[Data2]\r\nTitle=100% 左\r\nTarget=0\r\nCoordinate=0\r\nBase=0\r\nXPosCheck=1\r\nXPos=-5\r\nYPosCheck=1\r\nYPos=7\r\n";
const std::vector<CRow> s_twoRows = {
    {u"右下へ", u"全て", u"相対", u"右下", u"12", u"なし"},
    {u"100% 左", u"選択", u"絶対", u"左上", u"-5", u"7"},
};

} // namespace

TEST_F(MoveListDialog, NewEntriesAreSavedAsTheListFileAndReadBackInEveryEncoding)
{
    // No file yet: an empty list; two entries made with "新規".
    Open([&](CMoveListDialog& dlg) {
        EXPECT_EQ(dlg.m_list.GetItemCount(), 0);
        Fill(dlg, u"右下へ", true, true, 8, u"12", nullptr);
        dlg.OnCommand(8321);
        Fill(dlg, u"100% 左", false, false, 0, u"-5", u"7");
        dlg.OnCommand(8321);
        EXPECT_EQ(dlg.m_list.GetNextItem(-1, LVNI_SELECTED), 1);
    });
    EXPECT_EQ(Read(), Utf16File(s_twoEntries));
    // The dialog reads its own file, and the same list in UTF-8 and CP932.
    for (const std::string& bytes : {Read(), "\xEF\xBB\xBF" + kw::Utf16ToUtf8(s_twoEntries), kw::Utf16ToCp932(s_twoEntries)}) {
        Write(bytes);
        Open([&](CMoveListDialog& dlg) { EXPECT_EQ(Rows(dlg), s_twoRows); });
    }
}

TEST_F(MoveListDialog, MissingKeysReadAsTheirDefaultsAndAnUnsetAxisAsNone)
{
    Write(Utf16File(u"[List]\r\nCount=2\r\n[Data1]\r\n[Data2]\r\nXPosCheck=0\r\nXPos=55\r\n"));
    Open([&](CMoveListDialog& dlg) {
        const std::vector<CRow> expected = {{u"", u"選択", u"絶対", u"左上", u"0", u"0"},
                                            {u"", u"選択", u"絶対", u"左上", u"なし", u"0"}};
        EXPECT_EQ(Rows(dlg), expected);
        // The first row fills the controls: X set, shown with its unit.
        EXPECT_EQ(Edit(dlg, 8315).GetWindowText().str(), u"0px");
        EXPECT_EQ(Button(dlg, 8314).GetCheck(), BST_CHECKED);
        dlg.m_list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
        EXPECT_EQ(Button(dlg, 8314).GetCheck(), BST_UNCHECKED);
        EXPECT_EQ(Edit(dlg, 8315).GetWindowText().str(), u"0px");
        dlg.OnCommand(8323);
    });
    // The move rewrote the file: the unset X as 0 and 0.
    const std::u16string strText = kw::Utf16LeBytesToUnits(Read().substr(2));
    EXPECT_NE(strText.find(u"[Data1]\r\nTitle=\r\nTarget=0\r\nCoordinate=0\r\nBase=0\r\nXPosCheck=0\r\nXPos=0\r\n"),
              std::u16string::npos);
}

TEST_F(MoveListDialog, CoordinatesLeftInTheEditsAreClampedAndShownWithTheUnit)
{
    Open([&](CMoveListDialog& dlg) {
        const struct { const char16_t* typed; const char16_t* shown; } cases[] = {
            {u"12000", u"9999px"}, {u"-5000", u"-999px"}, {u"", u"0px"}, {u"25px", u"25px"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(CString(c.typed).ToUtf8());
            Edit(dlg, 8315).SetWindowText(c.typed);
            dlg.OnKillfocusX();
            EXPECT_EQ(Edit(dlg, 8315).GetWindowText().str(), c.shown);
            Edit(dlg, 8318).SetWindowText(c.typed);
            dlg.OnKillfocusY();
            EXPECT_EQ(Edit(dlg, 8318).GetWindowText().str(), c.shown);
        }
    });
}

TEST_F(MoveListDialog, RowsMoveWithinTheListOnly)
{
    // Written in UTF-8, so any save shows as UTF-16 bytes.
    const std::string strOriginal = "\xEF\xBB\xBF" + kw::Utf16ToUtf8(s_twoEntries);
    Write(strOriginal);
    Open([&](CMoveListDialog& dlg) {
        dlg.OnCommand(8323);  // "▲" on the first row
        dlg.m_list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
        dlg.OnCommand(8324);  // "▼" on the last row
        EXPECT_EQ(Rows(dlg), s_twoRows);
        EXPECT_EQ(Read(), strOriginal);
        dlg.OnCommand(8323);
        EXPECT_EQ(Rows(dlg), (std::vector<CRow>{s_twoRows[1], s_twoRows[0]}));
        EXPECT_EQ(dlg.m_list.GetNextItem(-1, LVNI_SELECTED), 0);
    });
    const auto saved = ReadMoveList(CString(m_strPath.c_str()));
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0].strTitle, CString(u"100% 左"));
}

TEST_F(MoveListDialog, DeletingNeedsBothConfirmations)
{
    const struct { const char* what; std::vector<int> answers; int nRows; size_t nAsked; } cases[] = {
        {"first cancelled", {IDCANCEL}, 2, 1},
        {"second cancelled", {IDOK, IDCANCEL}, 2, 2},
        {"both confirmed", {IDOK, IDOK}, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Write(Utf16File(s_twoEntries));
        CMsgBoxAnswerer answerer(c.answers);
        Open([&](CMoveListDialog& dlg) {
            dlg.OnCommand(8322);
            EXPECT_EQ(dlg.m_list.GetItemCount(), c.nRows);
        });
        ASSERT_EQ(answerer.m_texts.size(), c.nAsked);
        EXPECT_EQ(answerer.m_texts[0], u"選択された行を削除しますか？");
        if (c.nAsked == 2) {
            EXPECT_EQ(answerer.m_texts[1], u"本当によろしいですか？？");
        }
        EXPECT_EQ(static_cast<int>(ReadMoveList(CString(m_strPath.c_str())).size()), c.nRows);
    }
}

TEST_F(MoveListDialog, OkAppliesTheSelectedRowAsStored)
{
    Write(Utf16File(s_twoEntries));
    // An X typed but not stored with "更新" is not applied.
    EXPECT_EQ(Open([&](CMoveListDialog& dlg) {
                  dlg.m_list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
                  Edit(dlg, 8315).SetWindowText(u"500");
                  dlg.OnCommand(IDOK);
              }),
              IDOK);
    EXPECT_EQ(m_dlg->m_strTitle, CString(u"100% 左"));
    const int expected[7] = {0, 0, 0, 1, -5, 1, 7};
    EXPECT_TRUE(std::equal(expected, expected + 7, m_dlg->m_nValue));
    // Stored with "更新", it is; Cancel keeps what was written.
    EXPECT_EQ(Open([&](CMoveListDialog& dlg) {
                  Edit(dlg, 8315).SetWindowText(u"500");
                  dlg.OnCommand(8320);
              }),
              IDCANCEL);
    EXPECT_EQ(ReadMoveList(CString(m_strPath.c_str()))[0].nXPos, 500);
    // Without a selected row OK leaves the dialog open.
    Write("");
    EXPECT_EQ(Open([&](CMoveListDialog& dlg) {
                  dlg.OnCommand(IDOK);
                  EXPECT_TRUE(dlg.IsModalRunning());
              }),
              IDCANCEL);
}

TEST_F(MoveListDialog, ABaseOutsideTheTableIsTheCornerTheMoveUses)
{
    Write(Utf16File(u"[List]\r\nCount=1\r\n[Data1]\r\nTitle=t\r\nBase=12\r\n"));
    EXPECT_EQ(Open([&](CMoveListDialog& dlg) {
                  EXPECT_EQ(dlg.m_list.GetItemText(0, 3).str(), u"右下");
                  EXPECT_EQ(Base(dlg).GetCurSel(), 8);
                  dlg.OnCommand(8320);
                  dlg.OnCommand(IDOK);
              }),
              IDOK);
    EXPECT_EQ(m_dlg->m_nBase, 8);
    EXPECT_NE(kw::Utf16LeBytesToUnits(Read().substr(2)).find(u"Base=8\r\n"), std::u16string::npos);
}

TEST_F(MoveListDialog, ACountFarAboveTheSectionsGivesTheSectionsPresent)
{
    const struct { const char* what; std::u16string text; size_t nRows; } cases[] = {
        {"two sections", u"[List]\r\nCount=2000000000\r\n[Data1]\r\nTitle=a\r\n[Data2]\r\nTitle=b\r\n", 2},
        {"a gap reads as defaults", u"[List]\r\nCount=9\r\n[Data1]\r\n[Data3]\r\nTitle=c\r\n", 3},
        {"fewer than the sections", u"[List]\r\nCount=1\r\n[Data1]\r\n[Data2]\r\n", 1},
        {"negative", u"[List]\r\nCount=-3\r\n[Data1]\r\n", 0},
        {"a number past the file", u"[List]\r\nCount=2000000000\r\n[Data1]\r\n[Data1999999999]\r\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto entries = ReadMoveList(kw::CProfileText::FromBytes(Utf16File(c.text)));
        EXPECT_EQ(entries.size(), c.nRows);
    }
    EXPECT_EQ(ReadMoveList(kw::CProfileText::FromBytes(Utf16File(cases[1].text)))[2].strTitle, CString(u"c"));
}

TEST_F(MoveListDialog, AFailedSaveIsReportedAndTheListKeepsTheChange)
{
    Write(Utf16File(s_twoEntries));
    std::filesystem::permissions(m_strPath, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                                std::filesystem::perms::others_read);
    CMsgBoxAnswerer answerer(IDOK);
    Open([&](CMoveListDialog& dlg) {
        dlg.OnCommand(8324);
        EXPECT_EQ(Rows(dlg), (std::vector<CRow>{s_twoRows[1], s_twoRows[0]}));
    });
    EXPECT_EQ(answerer.m_texts, std::vector<std::u16string>{u"保存に失敗しました"});
    EXPECT_EQ(Read(), Utf16File(s_twoEntries));
    // Nothing but the list in its folder.
    size_t nFiles = 0;
    for (const auto& e : std::filesystem::directory_iterator(m_strRoot)) nFiles += e.is_regular_file();
    EXPECT_EQ(nFiles, 1u);
}

// The chosen entry reaches the engine through the document's command.
class MoveListCommand : public DocEdit {};

TEST_F(MoveListCommand, AnUnsetXMovesOnlyVertically)
{
    const std::string strPath = m_strRoot + "/move.ini";
    std::ofstream(strPath, std::ios::binary)
        << Utf16File(u"[List]\r\nCount=1\r\n[Data1]\r\nTitle=縦\r\nXPosCheck=0\r\nYPos=200\r\n");
    StartWith(u"MoveListPath=" + CString(strPath.c_str()).str() + u"\r\n");
    ThreeSelected();
    Mark();
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [] {
        if (auto* p = FindModalBox<CMoveListDialog>(); p != nullptr && p->IsModalRunning() && p->isVisible())
            p->OnCommand(IDOK);
    });
    timer.start();
    Run(33619);
    EXPECT_EQ(LastJournal(), u"MoveObject( 0, 0, 0, 0, 0, 1, 200 )");
    EXPECT_EQ(Label(), u"オブジェクト移動");
}
