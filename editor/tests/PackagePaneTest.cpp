// The package pane offscreen on a bare frame, over package folders made by
// each test; the operator's boxes, the size menu and the drag are answered
// by the test.
#include "editor/package/PackagePane.h"

#include <QEvent>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "StoreTestSupport.h"
#include "editor/controls/InputBoxes.h"
#include "editor/controls/LayoutUnits.h"
#include "editor/tests/KitTestSupport.h"
#include "platform/Registry.h"
#include "platform/qt/DocView.h"
#include "platform/qt/Menu.h"
#include "system/base/VyrFiles.h"

namespace {

class CTestPackagePane : public CPackagePane {
public:
    // Answers of the boxes in turn: text boxes take m_texts, radio boxes
    // m_nKind; an empty text cancels.
    CStringArray m_texts;
    int m_nKind = 0;
    CStringArray m_messages;
    std::vector<CStringArray> m_drags;
    UINT m_nMenuChoice = 0;
    std::vector<UINT> m_menuChecked;

protected:
    int AskOperator(const CString& strText, UINT nType) override
    {
        (void)nType;
        m_messages.push_back(strText);
        return IDOK;
    }
    int RunTextInput(CTextInput* pDlg) override
    {
        if (m_texts.empty() || m_texts.front().IsEmpty()) return IDCANCEL;
        pDlg->m_strText = m_texts.front();
        m_texts.erase(m_texts.begin());
        return IDOK;
    }
    int RunRadioInput(CRadioInput* pDlg) override
    {
        pDlg->m_nResult = pDlg->m_nValue[m_nKind];
        return IDOK;
    }
    UINT TrackSizeMenu(CMenu* pMenu, int x, int y) override
    {
        (void)x, (void)y;
        m_menuChecked.clear();
        for (UINT nID = 37937; nID <= 37939; ++nID)
            if (pMenu->GetMenuState(nID, MF_BYCOMMAND) & MF_CHECKED) m_menuChecked.push_back(nID);
        return m_nMenuChoice;
    }
    BOOL DragEntryFiles(const CStringArray& paths) override
    {
        m_drags.push_back(paths);
        return TRUE;
    }
    BOOL HasActiveDocument() const override { return FALSE; }
};

std::string PaneListBytes(const std::u16string& s)
{
    std::string out = "\xFF\xFE";
    for (char16_t ch : s) out += std::string{static_cast<char>(ch & 0xFF), static_cast<char>(ch >> 8)};
    return out;
}

class PackagePane : public kwtest::CStoreFilesTest {
protected:
    void SetUp() override
    {
        kwtest::CStoreFilesTest::SetUp();
        EnsureKitApplication();
        const char* pOld = std::getenv("XDG_CONFIG_HOME");
        m_strOldConfig = pOld != nullptr ? pOld : "";
        ::setenv("XDG_CONFIG_HOME", (m_strTemp + "/config").c_str(), 1);
        CVyrFiles::SetRetry(0, 0);
        m_app = std::make_unique<CWinAppEx>(u"CptBoard");
        m_frame = std::make_unique<CMDIFrameWndEx>();
        m_app->m_pMainWnd = m_frame.get();
    }
    void TearDown() override
    {
        m_pane.reset();
        m_frame.reset();
        m_app.reset();
        if (m_strOldConfig.empty()) ::unsetenv("XDG_CONFIG_HOME");
        else ::setenv("XDG_CONFIG_HOME", m_strOldConfig.c_str(), 1);
        kwtest::CStoreFilesTest::TearDown();
    }
    // The pane created over D:\store\root at the content height given.
    CTestPackagePane& Start(int nHeight = 600)
    {
        m_pane = std::make_unique<CTestPackagePane>();
        m_pane->m_strRootFolder = u"D:\\store\\root";
        EXPECT_TRUE(m_pane->Create(u"一括入力", m_frame.get(), TRUE, 218, 0, 140));
        Resize(nHeight);
        return *m_pane;
    }
    // A package under the root with n entries numbered from 0.
    void MakePackage(const std::string& strName, int nEntries, bool bSeparatorFirst = false)
    {
        std::u16string s = CString(std::to_string(nEntries)).str() + u"\r\n";
        if (bSeparatorFirst) s += u"9999,Blank\r\n";
        for (int i = bSeparatorFirst ? 1 : 0; i < nEntries; ++i) {
            CString strLine;
            strLine.Format(u"%03d,t%d\r\n", i, i);
            s += strLine.str();
        }
        WriteAll(Local("root/" + strName + "/package.dat"), PaneListBytes(s));
    }
    // A hidden widget hears of its size only when shown: the layout is
    // asked for at once.
    void Resize(int nHeight)
    {
        m_pane->GetContent()->resize(400, nHeight);
        m_pane->LayoutRows();
    }
    CString Text(UINT nID) { return m_pane->GetDlgItem(nID)->GetWindowText(); }
    bool Shown(UINT nID) { return m_pane->GetDlgItem(nID)->isVisibleTo(m_pane->GetContent()); }
    QWidget& Thumb(int nSlot) { return *m_pane->GetDlgItem(3000 + nSlot); }

    std::string m_strOldConfig;
    std::unique_ptr<CWinAppEx> m_app;
    std::unique_ptr<CMDIFrameWndEx> m_frame;
    std::unique_ptr<CTestPackagePane> m_pane;
};

// 60 rows with room for 10: range 0-59, page 10, the last position shows
// 051-060; 4 rows leave slots 4-9 hidden.
TEST_F(PackagePane, RowsFollowTheScrollBar)
{
    MakePackage("sixty", 60);
    MakePackage("four", 4);
    CTestPackagePane& pane = Start();
    for (int nHeight = 300; nHeight < 3000 && pane.m_nVisibleRows != 10; nHeight += 4)
        Resize(nHeight);
    ASSERT_EQ(pane.m_nVisibleRows, 10);

    ASSERT_EQ(pane.LoadFolder(u"D:\\store\\root\\sixty"), 1);
    pane.RefreshRows(TRUE);
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    pane.m_sbRows.GetScrollInfo(&si);
    EXPECT_EQ(si.nMin, 0);
    EXPECT_EQ(si.nMax, 59);
    EXPECT_EQ(si.nPage, 10u);
    pane.m_sbRows.SetScrollPos(59);
    pane.RefreshRows(FALSE);
    EXPECT_EQ(pane.GetScrollPos(), 50);
    EXPECT_EQ(Text(3100), CString(u"051"));
    EXPECT_EQ(Text(3109), CString(u"060"));
    EXPECT_EQ(Text(3209), CString(u"t59"));
    EXPECT_FALSE(Shown(3010));
    pane.OnMouseWheel(120 * 3);
    EXPECT_EQ(pane.GetScrollPos(), 47);

    ASSERT_EQ(pane.LoadFolder(u"D:\\store\\root\\four"), 1);
    pane.RefreshRows(TRUE);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Shown(3000 + i), i < 4);
        EXPECT_EQ(Shown(3200 + i), i < 4);
    }
    EXPECT_EQ(pane.m_arrThumbnail[0].GetWidth(), static_cast<DWORD>(pane.m_nThumbWidth));
}

// Folder view: "Lock" exactly for a package holding both files; the
// folder-view buttons show, the package-view ones do not.
TEST_F(PackagePane, FolderViewMarksLockedPackages)
{
    std::filesystem::create_directories(Local("root/a plain folder"));
    MakePackage("b package", 0);
    MakePackage("c locked", 0);
    WriteAll(Local("root/c locked/package.loc"), "");
    WriteAll(Local("root/d lock only/package.loc"), "");
    CTestPackagePane& pane = Start();
    ASSERT_EQ(pane.m_nViewMode, 1);
    EXPECT_EQ(Text(2301), CString(u"root"));
    const char16_t* numbers[] = {u"", u"", u"Lock", u""};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Text(3100 + i), CString(numbers[i])) << i;
    for (UINT nID : {2306u, 2307u, 2311u}) EXPECT_TRUE(Shown(nID)) << nID;
    for (UINT nID : {2312u, 2316u, 2330u}) EXPECT_FALSE(Shown(nID)) << nID;
}

// The selection: Shift without anchor from 0, Shift+Ctrl adds a range
// without listing a row twice, Ctrl on a selected row removes it.
TEST_F(PackagePane, ClicksSelectRows)
{
    MakePackage("p", 8);
    CTestPackagePane& pane = Start(1200);
    ASSERT_EQ(pane.LoadFolder(u"D:\\store\\root\\p"), 1);
    pane.RefreshRows(TRUE);
    const struct { const char* what; int nRow; UINT nFlags; std::vector<UINT> selection; int nAnchor; } steps[] = {
        {"shift without anchor", 2, MK_SHIFT, {0, 1, 2}, 0},
        {"plain click", 5, 0, {5}, 5},
        {"shift back from the anchor", 3, MK_SHIFT, {5, 4, 3}, 5},
        {"ctrl adds", 0, MK_CONTROL, {5, 4, 3, 0}, 0},
        {"shift+ctrl adds without repeats", 4, MK_SHIFT | MK_CONTROL, {5, 4, 3, 0, 1, 2}, 0},
        {"ctrl removes", 4, MK_CONTROL, {5, 3, 0, 1, 2}, 4},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        pane.SelectEntry(s.nRow, s.nFlags);
        EXPECT_EQ(pane.m_arrSelect, s.selection);
        EXPECT_EQ(pane.m_nAnchorRow, s.nAnchor);
    }
    EXPECT_TRUE(pane.m_slots[5]->selectFrame.isVisibleTo(pane.GetContent()));
    EXPECT_FALSE(pane.m_slots[4]->selectFrame.isVisibleTo(pane.GetContent()));
    EXPECT_EQ(pane.m_slots[5]->title.m_crBack, RGB(50, 110, 180));
    EXPECT_EQ(pane.m_slots[4]->title.m_crBack, RGB(60, 60, 60));
    EXPECT_TRUE(pane.GetSelectedEntryPath().IsEmpty());
    pane.SelectEntry(6, 0);
    EXPECT_EQ(pane.GetSelectedEntryPath(), CString(u"D:\\store\\root\\p\\006.qvo"));
}

// A press on a row and a move starts a drag of the selected paths; a
// release on the pressed row selects; separators alone drag nothing.
TEST_F(PackagePane, PressAndMoveDragsTheSelection)
{
    MakePackage("p", 4, true);
    CTestPackagePane& pane = Start();
    ASSERT_EQ(pane.LoadFolder(u"D:\\store\\root\\p"), 1);
    pane.RefreshRows(TRUE);
    SendMouse(Thumb(2), QEvent::MouseButtonPress, 5, 5, true);
    SendMouse(Thumb(2), QEvent::MouseButtonRelease, 5, 5, false);
    EXPECT_EQ(pane.m_arrSelect, std::vector<UINT>{2});
    EXPECT_TRUE(pane.m_drags.empty());

    pane.SelectEntry(1, MK_CONTROL);
    SendMouse(Thumb(1), QEvent::MouseButtonPress, 5, 5, true);
    SendMouse(Thumb(1), QEvent::MouseMove, 9, 9, true);
    ASSERT_EQ(pane.m_drags.size(), 1u);
    EXPECT_EQ(pane.m_drags[0], (CStringArray{u"D:\\store\\root\\p\\002.qvo", u"D:\\store\\root\\p\\001.qvo"}));
    EXPECT_EQ(pane.m_nDragRow, 1);

    pane.SelectEntry(0, 0);   // the separator
    SendMouse(Thumb(0), QEvent::MouseButtonPress, 5, 5, true);
    SendMouse(Thumb(0), QEvent::MouseMove, 9, 9, true);
    EXPECT_EQ(pane.m_drags.size(), 1u);
}

// A missing root loads nothing: only 2302 and 2305 show and going up does
// nothing; at the root going up does nothing either.
TEST_F(PackagePane, MissingRootShowsNothing)
{
    CTestPackagePane& pane = Start();
    EXPECT_EQ(pane.m_nViewMode, -1);
    EXPECT_EQ(pane.GetRowCount(), 0);
    for (UINT nID = 2302; nID <= 2330; ++nID) {
        if (nID == 2303 || nID == 2304 || nID == 2314 || nID == 2315) continue;
        EXPECT_EQ(Shown(nID), nID == 2302 || nID == 2305) << nID;
    }
    pane.OnFolderUp();
    EXPECT_EQ(pane.m_nViewMode, -1);
    EXPECT_FALSE(Shown(3000));

    std::filesystem::create_directories(Local("root/sub"));
    ASSERT_EQ(pane.LoadFolder(u"D:\\store\\root"), 1);
    pane.OnFolderUp();
    EXPECT_EQ(pane.GetCurrentFolder(), CString(u"D:\\store\\root"));
    ASSERT_EQ(pane.LoadFolder(u"D:\\store\\root\\sub"), 1);
    pane.OnFolderUp();
    EXPECT_EQ(pane.GetCurrentFolder(), CString(u"D:\\store\\root"));
}

// "新規": an existing name is refused with the message and nothing made; a
// new package is made with an empty list and entered with its lock.
TEST_F(PackagePane, NewFolderRefusesAnExistingName)
{
    std::filesystem::create_directories(Local("root/taken"));
    CTestPackagePane& pane = Start();
    pane.m_texts = {u"taken"};
    pane.OnNewFolder();
    EXPECT_EQ(pane.m_messages, CStringArray{u"その名前は既に使用されています。"});
    EXPECT_FALSE(std::filesystem::exists(Local("root/taken/package.dat")));
    EXPECT_EQ(pane.GetRowCount(), 1);

    pane.m_texts = {u"fresh"};
    pane.OnNewFolder();
    EXPECT_EQ(ReadAll(Local("root/fresh/package.dat")), PaneListBytes(u"0\r\n"));
    EXPECT_EQ(pane.m_nViewMode, 0);
    EXPECT_TRUE(pane.IsLockHeld());
    for (UINT nID : {2312u, 2330u}) EXPECT_TRUE(Shown(nID)) << nID;
    EXPECT_FALSE(Shown(2306));
}

// Copy and paste of one folder twice: the second copy takes the collision
// name; a locked package cannot be deleted; a confirmed delete removes.
TEST_F(PackagePane, FolderCopyPasteAndDelete)
{
    MakePackage("src", 1);
    MakePackage("held", 0);
    WriteAll(Local("root/held/package.loc"), "");
    std::filesystem::create_directories(Local("root/into"));
    CTestPackagePane& pane = Start();
    ASSERT_EQ(pane.GetRowCount(), 3);
    pane.SelectEntry(2, 0);   // "src"
    pane.OnCopyFolder();
    pane.SelectEntry(1, 0);   // "into"
    pane.OnOpenFolder();
    ASSERT_EQ(pane.GetCurrentFolder(), CString(u"D:\\store\\root\\into"));
    pane.OnPasteFolder();
    pane.OnPasteFolder();
    pane.OnPasteFolder();
    ASSERT_EQ(pane.GetRowCount(), 3);
    EXPECT_EQ(pane.m_arrTitle, (CStringArray{u"src", u"src - コピー", u"src - コピー (2)"}));
    EXPECT_EQ(ReadAll(Local("root/into/src - コピー/package.dat")), ReadAll(Local("root/src/package.dat")));

    pane.OnFolderUp();
    pane.SelectEntry(0, 0);   // "held"
    pane.OnDeleteFolder();
    EXPECT_EQ(pane.m_messages, CStringArray{u"他の端末が使用中の為削除できません。"});
    EXPECT_TRUE(std::filesystem::exists(Local("root/held")));
    pane.SelectEntry(1, 0);   // "into"
    pane.OnDeleteFolder();
    EXPECT_EQ(pane.m_messages.back(), CString(u"フォルダ「into」を削除してもよろしいですか？"));
    EXPECT_FALSE(std::filesystem::exists(Local("root/into")));
    EXPECT_EQ(pane.m_arrTitle, (CStringArray{u"held", u"src"}));
}

// A title edited in a writable package is written; rename in folder view.
TEST_F(PackagePane, TitlesAndNamesAreEdited)
{
    MakePackage("p", 2);
    CTestPackagePane& pane = Start();
    pane.SelectEntry(0, 0);
    pane.m_texts = {u"renamed"};
    pane.OnDblClickTitle(0);
    EXPECT_EQ(pane.m_arrPath[0], CString(u"D:\\store\\root\\renamed"));
    EXPECT_TRUE(std::filesystem::exists(Local("root/renamed/package.dat")));
    pane.OpenRow(0, 0);
    ASSERT_EQ(pane.m_nViewMode, 0);
    pane.m_texts = {u"a,新しい"};
    pane.OnDblClickTitle(1);
    EXPECT_EQ(Text(3201), CString(u"a,新しい"));
    EXPECT_EQ(ReadAll(Local("root/renamed/package.dat")), PaneListBytes(u"2\r\n000,t0\r\n001,\"a,新しい\"\r\n"));
}

// The stored size: 2 lays out large and is marked; 7 lays out medium with
// no mark; the chosen size is saved under the pane's key.
TEST_F(PackagePane, ThumbSizeIsStoredWithThePane)
{
    CTestPackagePane& pane = Start();
    const CString strProfile = u"Software\\Test\\CptBoard\\";
    const struct { DWORD dwStored; int nWidth; std::vector<UINT> checked; } cases[] = {
        {2, 160, {37939}}, {7, 128, {}}, {0, 96, {37937}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dwStored);
        HKEY hKey = nullptr;
        ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, (strProfile + u"BasePane-140").GetString(), 0, nullptr, 0,
                                 KEY_WRITE, nullptr, &hKey, nullptr),
                  ERROR_SUCCESS);
        RegSetValueEx(hKey, u"ThumbSize", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&c.dwStored), 4);
        RegCloseKey(hKey);
        EXPECT_TRUE(pane.LoadState(strProfile.GetString(), -1, static_cast<UINT>(-1)));
        EXPECT_EQ(pane.m_nThumbWidth, static_cast<int>(c.nWidth * g_dScaleX + 0.5));
        pane.OnSettingsMenu();
        EXPECT_EQ(pane.m_menuChecked, c.checked);
    }
    pane.m_nMenuChoice = 37939;
    pane.OnSettingsMenu();
    EXPECT_EQ(pane.m_nThumbSize, 2);
    ASSERT_TRUE(pane.SaveState(strProfile.GetString(), -1, static_cast<UINT>(-1)));
    HKEY hKey = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, (strProfile + u"BasePane-140").GetString(), 0, KEY_READ, &hKey),
              ERROR_SUCCESS);
    DWORD dwType = 0, dwValue = 0, cb = 4;
    EXPECT_EQ(RegQueryValueEx(hKey, u"ThumbSize", nullptr, &dwType, reinterpret_cast<BYTE*>(&dwValue), &cb),
              ERROR_SUCCESS);
    RegCloseKey(hKey);
    EXPECT_EQ(dwType, REG_DWORD);
    EXPECT_EQ(dwValue, 2u);
    EXPECT_FALSE(pane.LoadState(u"Software\\Nothing\\", -1, static_cast<UINT>(-1)));
}

} // namespace
