/*
 * Checks the texts made for keyboard shortcuts: the key text of an accelerator, the name and
 * description split from a command's string, the CSV export and the list dialog. Tests that depend
 * on command strings put them into the shared string table through a scoped object, which gives
 * the old texts back when the test ends. The export tests write below the fixture's root folder
 * and read the file back as raw bytes, so encoding and line ends are checked too.
 */
#include "editor/frame/ShortcutText.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "editor/controls/CptDrawListCtrl.h"
#include "editor/frame/CommandNameTable.h"
#include "editor/frame/ShortcutAboutDialog.h"
#include "editor/tests/KitTestSupport.h"
#include "platform/qt/DocView.h"
#include "editor/tests/MemoryRootTest.h"
#include "editor/tests/AccelFlags.h"

namespace {

// Texts of the string table set for one test and put back after it.
class CScopedStrings {
public:
    CScopedStrings(std::initializer_list<std::pair<UINT, const char16_t*>> strings)
    {
        // The old texts have to be read before KwAddStrings replaces them. An id that had no
        // string is remembered with an empty text and gets that back at the end.
        for (const auto& [nID, psz] : strings) {
            CString strOld;
            m_old.emplace_back(nID, KwLoadString(nID, strOld) ? strOld : CString());
        }
        KwAddStrings(strings);
    }
    ~CScopedStrings()
    {
        for (const auto& [nID, str] : m_old) KwAddStrings({{nID, str.GetString()}});
    }

private:
    std::vector<std::pair<UINT, CString>> m_old;
};

}  // namespace

TEST(ShortcutText, KeyTexts)
{
    // Modifiers come out as Alt, Ctrl, Shift whatever the order of the flags. Key 188 adds no text
    // of its own, so only "Ctrl+" is left. The last row lacks V, and its lower-case k is kept as
    // it is.
    const struct { ACCEL accel; const char16_t* text; } cases[] = {
        {{V, 101, 0}, u"Num5"},
        {{V, 124, 0}, u"F13"},
        {{V, 189, 0}, u"-/="},
        {{V, 187, 0}, u";/+"},
        {{V | C, 188, 0}, u"Ctrl+"},
        {{V | S | C | A, 'K', 0}, u"Alt+Ctrl+Shift+K"},
        {{V | S, '7', 0}, u"Shift+7"},
        {{V, 108, 0}, u"Enter"},
        {{V | A, 28, 0}, u"Alt+IME変換"},
        {{V, 40, 0}, u"↓"},
        {{C, u'k', 0}, u"Ctrl+k"},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(GetAcceleratorKeyText(cases[i].accel), CString(cases[i].text)) << "row " << i;
}

TEST(ShortcutText, CommandLabelsComeFromTheStringParts)
{
    // The text before the newline is the description and the text after it the name. With no
    // newline (57603), or nothing before it (57604), the one text there is becomes the name and
    // the description stays empty.
    CScopedStrings strings{{57601, u"既存のファイルを開きます\n開く"}, {57603, u"上書き保存します"}, {57604, u"\n名前を付けて保存"}};
    const struct { UINT id; const char16_t* name; const char16_t* description; } cases[] = {
        {57601, u"開く", u"既存のファイルを開きます"},
        {57603, u"上書き保存します", u""},
        {57604, u"名前を付けて保存", u""},
        {32778, u"", u""},
    };
    for (const auto& c : cases) {
        CString strName, strDescription;
        GetCommandLabels(c.id, strName, strDescription);
        EXPECT_EQ(strName, CString(c.name)) << c.id;
        EXPECT_EQ(strDescription, CString(c.description)) << c.id;
    }
}

class ShortcutExport : public CMemoryRootTest {};

TEST_F(ShortcutExport, WritesEachCommandOnceWithItsNamesAndKeys)
{
    CScopedStrings strings{{57601, u"既存のファイルを開きます\n開く"}};
    const std::string strPath = m_strRoot + "/keys.csv";
    // Command 57601 has two keys, which must end up on one line in the order of this table. 57600
    // has a key but gets no string here, so its line starts with an empty name.
    const std::vector<ACCEL> table{{V | C, 'O', 57601}, {V | C, 'N', 57600}, {V | S | C, 'O', 57601}, {V, 46, 32778}};
    ASSERT_TRUE(ExportShortcutsCsv(CString(std::u16string(strPath.begin(), strPath.end()).c_str()).GetString(), table));

    std::ifstream in(strPath, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The file starts with the three bytes of the UTF-8 byte order mark, so the line scan below
    // begins at 3.
    ASSERT_EQ(bytes.rfind("\xEF\xBB\xBF", 0), 0u);
    std::vector<std::string> lines;
    for (size_t nPos = 3; nPos < bytes.size();) {
        const size_t nEnd = bytes.find("\r\n", nPos);
        ASSERT_NE(nEnd, std::string::npos) << "a line without CR LF at " << nPos;
        lines.push_back(bytes.substr(nPos, nEnd - nPos));
        nPos = nEnd + 2;
    }
    // One line per command that has an id, the header first.
    std::set<UINT> ids;
    // Several rows of the name table may share an id; the set counts them once, as the export
    // does.
    for (const KW_COMMAND_NAME& row : GetCommandNameTable())
        if (row.nID != 0) ids.insert(row.nID);
    ASSERT_EQ(lines.size(), ids.size() + 1);
    EXPECT_EQ(lines[0], "コマンド名,CG-PLUMOコマンドID, LumoraコマンドID, ショートカットキー");
    EXPECT_EQ(lines[1], ", ID_FILE_WS_NEW, , , ");
    EXPECT_EQ(lines[4], ", ID_FILE_NEW, ID_FILE_NEW_QVO, Ctrl+N, ");
    EXPECT_EQ(lines[7], "開く, ID_FILE_OPEN, ID_FILE_OPEN_QVS, Ctrl+O, Ctrl+Shift+O, ");
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("ID_FILE_OPEN_FREE"), std::string::npos);
        EXPECT_EQ(line.find("ID_FILE_TEMP"), std::string::npos);
    }
    // The last command of all is one the first names lack.
    EXPECT_EQ(lines.back(), ", ID_EDIT_STYLE_DECORATE_PASTE, , , ");
}

TEST_F(ShortcutExport, AFileThatCannotBeOpenedGivesFalse)
{
    const std::string strPath = m_strRoot + "/no/such/folder/keys.csv";
    // The parent folders do not exist, and the export is expected to fail rather than create them.
    EXPECT_FALSE(ExportShortcutsCsv(CString(std::u16string(strPath.begin(), strPath.end()).c_str()).GetString(), {}));
}

TEST(ShortcutAboutDialog, ListsEveryEntryAndFillsTheWindow)
{
    EnsureKitApplication();
    CScopedStrings strings{{57601, u"既存のファイルを開きます\n開く"}};
    CShortcutAboutDialog dlg;
    ASSERT_TRUE(dlg.CreateDlg(nullptr));
    EXPECT_EQ(dlg.windowTitle(), QString::fromUtf16(u"ショートカットキー一覧"));
    CCptDrawListCtrl* pList = dlg.GetList();
    ASSERT_NE(pList, nullptr);
    EXPECT_EQ(pList->GetDlgCtrlID(), CShortcutAboutDialog::IDC_LIST);
    EXPECT_TRUE(pList->GetExtendedStyle() & LVS_EX_FULLROWSELECT);

    // 40000 has no string but still gets a row, with an empty name beside its key.
    dlg.ShowAccelerators({{V | C, 'O', 57601}, {V | A, 112, 40000}});
    ASSERT_EQ(pList->GetItemCount(), 2);
    EXPECT_EQ(pList->GetItemText(0, 0), CString(u"開く"));
    EXPECT_EQ(pList->GetItemText(0, 1), CString(u"Ctrl+O"));
    EXPECT_EQ(pList->GetItemText(0, 2), CString(u"既存のファイルを開きます"));
    EXPECT_EQ(pList->GetItemText(1, 0), CString());
    EXPECT_EQ(pList->GetItemText(1, 1), CString(u"Alt+F1"));
    // A second call replaces the rows of the first, so an empty table empties the list.
    dlg.ShowAccelerators({});
    EXPECT_EQ(pList->GetItemCount(), 0);

    dlg.show();
    // Qt sends the resize event at once only to a visible widget, hence show() first.
    dlg.resize(500, 300);
    EXPECT_EQ(pList->geometry(), QRect(0, 0, 500, 300));
}
