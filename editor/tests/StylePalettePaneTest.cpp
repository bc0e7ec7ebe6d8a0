// The style palette pane on the program's frame with a real caption: the
// page tabs of its three lists, the page commands with their list files,
// the timer that reads changed pages again, the boxes kept with the docking
// state, the temporary cell, the information area and the cell commands.

#include "editor/tests/PropertyTestSupport.h"

#include <QTest>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "editor/palettes/StylePalettePageDialog.h"
#include "editor/palettes/StylePalettePane.h"
#include "editor/controls/CptDrawMsgBox.h"
#include "editor/tests/ModalBoxFinder.h"
#include "engine/objects/CptDrawText.h"
#include "platform/Registry.h"
#include "platform/WinPath.h"
#include "system/base/VyrFiles.h"

namespace {

namespace fs = std::filesystem;

// Each test works on the pane inside the real frame, with page files in a folder under the test
// root. Tests fill the three path lists directly, call LoadPages or SetPageOrder to build the
// tabs, then send commands through the frame and compare tabs, records and files.
class StylePalettePane : public CPropertyTest {
protected:
    void SetUp() override
    {
        CPropertyTest::SetUp();
        CVyrFiles::SetRetry(0, 0);
        m_strFolder = m_strRoot + "/pages";
        fs::create_directories(m_strFolder);
        // Only the common list gets a file here; tests that need the personal or programme list
        // name one themselves.
        Sp().m_strPaletteFolder = CString(m_strFolder);
        Sp().m_strCommonList = List("common.ini");
    }
    void TearDown() override
    {
        // The retry setting is static, so it must not stay at zero for the tests that follow.
        CVyrFiles::SetRetry(m_nRetryCount, m_nRetryWait);
        CPropertyTest::TearDown();
    }
    CStylePalettePane& Sp() { return m_frame->m_wndStylePalettePane; }
    CString List(const char* pszName) const { return CString(m_strRoot + "/" + pszName); }
    // A page file of the title in the palette folder; its path.
    CString Page(const char16_t* pszTitle, int nIcon = 0, int nLock = 0)
    {
        const CString strPath = CStylePaletteData::MakePagePath(CString(m_strFolder), pszTitle);
        // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns
        // a value.
        EXPECT_EQ(CStylePaletteData::CreateEmptyPageFile(strPath, pszTitle, nIcon, nLock), 1);
        return strPath;
    }
    std::vector<std::u16string> TabTexts()
    {
        std::vector<std::u16string> v;
        for (int i = 0; i < Sp().m_wndTab.GetItemCount(); ++i) v.push_back(Sp().m_wndTab.GetItemText(i).str());
        return v;
    }
    static std::vector<CString> ReadList(const CString& strFile)
    {
        std::vector<CString> v;
        CStylePaletteData::LoadPaletteList(strFile, v);
        return v;
    }
    bool Enabled(UINT nID)
    {
        CCmdUI ui;
        ui.m_nID = nID;
        // The update notification only asks the handlers for the command's state; the command
        // itself does not run.
        m_frame->OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &ui);
        return ui.m_bEnabled != 0;
    }
    // The page settings dialog answered with a title once it shows.
    static void AnswerPageDialog(const char16_t* pszTitle)
    {
        // Call this before the command that opens the dialog, because that command blocks until
        // the dialog closes. The title is copied into the lambda, which runs only later.
        const CString strTitle(pszTitle);
        WhenShown<CStylePalettePageDialog>([strTitle](CStylePalettePageDialog& dlg) {
            dlg.m_edTitle.SetWindowText(strTitle);
            dlg.OnCommand(IDOK);
        });
    }
    // The shown page with a figure cell and a text cell, written.
    CStylePaletteData& FilledPage()
    {
        // This replaces the common list, so the page is tab 0 only as long as the test leaves the
        // other lists empty or the common group first.
        Sp().m_aCommon = {Page(u"cells")};
        Sp().LoadPages(0);
        // The reference is to the pane's own record, the one the page widget shows, so tests see
        // changes made by commands without reading the file again.
        CStylePaletteData& data = *Sp().m_wndPage.m_pData;
        CCptDrawObject figure;
        data.SetCell(0, &figure, 0);
        data.m_strCellTitle[0] = u"図形";
        // Cell 0 is a titled, locked figure and cell 1 an untitled, unlocked text. The copy,
        // delete and default style tests rely on this difference.
        data.m_nLock[0] = 1;
        CCptDrawText text;
        data.SetCell(1, &text, 0);
        EXPECT_EQ(data.WriteFile(), 1);
        return data;
    }

    std::string m_strFolder;
    DWORD m_nRetryCount = CVyrFiles::GetRetryCount(), m_nRetryWait = CVyrFiles::GetRetryWait();
};

TEST_F(StylePalettePane, TabsFollowTheOrderAndShareOneRecordPerFile)
{
    // Four files fill five tabs because "A" is named by both the common and the programme list.
    const CString a = Page(u"A"), b = Page(u"B"), c = Page(u"C"), d = Page(u"D");
    Sp().m_aCommon = {a, b};
    Sp().m_aPersonal = {c};
    Sp().m_aProgram = {d, a};
    Sp().m_strPersonalList = List("personal.ini");
    Sp().m_strProgramList = List("program.ini");
    // The order number decides which group comes first, while the order inside a group stays.
    // Order 0, for example, is personal (C), programme (D, A), common (A, B).
    const struct {
        int nOrder;
        std::vector<std::u16string> tabs;
    } orders[] = {
        {0, {u"C", u"D", u"A", u"A", u"B"}}, {1, {u"D", u"A", u"A", u"B", u"C"}}, {2, {u"A", u"B", u"C", u"D", u"A"}},
        {3, {u"C", u"A", u"B", u"D", u"A"}}, {4, {u"A", u"B", u"D", u"A", u"C"}}, {5, {u"D", u"A", u"C", u"A", u"B"}},
    };
    for (const auto& o : orders) {
        SCOPED_TRACE(o.nOrder);
        Sp().SetPageOrder(o.nOrder);
        EXPECT_EQ(TabTexts(), o.tabs);
        // "A" stands twice but has one record.
        EXPECT_EQ(Sp().m_aPages.size(), 4u);
    }
    // Order 2: common A B, personal C, programme D A. Tab 4 shows the
    // record of tab 0.
    Sp().m_nPageOrder = 2;
    Sp().LoadPages(4);
    EXPECT_EQ(Sp().m_wndPage.m_pData, Sp().FindPage(a));
    // The first page of the programme group cannot move forward although
    // the personal page stands before it; the last of the group not back.
    Sp().LoadPages(3);
    EXPECT_FALSE(Enabled(36945));
    EXPECT_TRUE(Enabled(36946));
    Sp().LoadPages(4);
    EXPECT_TRUE(Enabled(36945));
    EXPECT_FALSE(Enabled(36946));
    // The personal group has a single page, which is both first and last, so neither move is
    // possible.
    Sp().LoadPages(2);
    EXPECT_FALSE(Enabled(36945));
    EXPECT_FALSE(Enabled(36946));
    // A move stays in its group and keeps the page selected.
    Sp().LoadPages(4);
    m_frame->OnCmdMsg(36945, CN_COMMAND, nullptr);
    EXPECT_EQ(TabTexts(), (std::vector<std::u16string>{u"A", u"B", u"C", u"A", u"D"}));
    // The page moved from tab 4 to tab 3 and the selection went with it.
    EXPECT_EQ(Sp().m_wndTab.GetCurSel(), 3);
    // The move is saved at once: the list file holds the new order, A before D.
    EXPECT_EQ(ReadList(Sp().m_strProgramList), (std::vector<CString>{a, d}));

    // Deleting one of the two tabs of "A" keeps the other and the file.
    App().m_nAnswer = IDOK;
    m_frame->OnCmdMsg(36961, CN_COMMAND, nullptr);
    EXPECT_EQ(App().m_boxes.back(), CString(u"削除してもよろしいですか？"));
    EXPECT_EQ(TabTexts(), (std::vector<std::u16string>{u"A", u"B", u"C", u"D"}));
    // The common list still names "A", so its record stays although one of its tabs has gone.
    EXPECT_EQ(Sp().m_aPages.size(), 4u);
    EXPECT_EQ(ReadList(Sp().m_strProgramList), std::vector<CString>{d});
    EXPECT_TRUE(fs::exists(kw::LocalPath(a)));
    // The page shown had its path remembered: the remaining "A" is shown.
    EXPECT_EQ(Sp().m_nSelectedTab, 0);
}

TEST_F(StylePalettePane, NewPageIsAHeaderOnlyFileAppendedToItsList)
{
    // The answer is set up first; the command on the next line does not return until the dialog is
    // closed.
    AnswerPageDialog(u"新しい");
    m_frame->OnCmdMsg(36913, CN_COMMAND, nullptr);
    const CString strPath = CStylePaletteData::MakePagePath(CString(m_strFolder), u"新しい");
    EXPECT_EQ(ReadList(Sp().m_strCommonList), std::vector<CString>{strPath});
    EXPECT_EQ(TabTexts(), std::vector<std::u16string>{u"新しい"});
    CStylePaletteData back;
    ASSERT_TRUE(back.ReadFile(strPath));
    EXPECT_EQ(back.m_strTitle, CString(u"新しい"));
    for (int i = 0; i < CStylePaletteData::kCellCount; ++i) EXPECT_EQ(back.m_pObject[i], nullptr);
    // Without a list file there is nothing to add to.
    EXPECT_FALSE(Enabled(36914));
    // The handler is called directly, past the disabled state checked above, to show that it also
    // refuses by itself.
    Sp().OnNewPage(1);
    EXPECT_TRUE(Sp().m_aPersonal.empty());
}

TEST_F(StylePalettePane, RetitleWritesFirstAndDeletesOnlyAnUnnamedOldFile)
{
    // The cases cover when the old file may go: only if the new file was written under another
    // name and no other list still uses the old one. A change of letter case alone keeps the file
    // and rewrites its title.
    const struct {
        const char* what;
        const char16_t* newTitle;
        bool bBlockedFolder;   // the new path cannot be written
        bool bAlsoPersonal;    // another list names the old file
        bool bOldKept;
        const char16_t* listed;
    } cases[] = {
        {"letter case only", u"PAGE", false, false, true, u"PAGE"},
        {"new title", u"other", false, false, false, u"other"},
        {"named by another list", u"other", false, true, true, u"other"},
        {"unwritable folder", u"other", true, false, true, u"page"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from an empty folder, so a file left by the case before cannot pass
        // for a kept or a new one.
        fs::remove_all(m_strFolder);
        fs::create_directories(m_strFolder);
        const CString strOld = Page(u"page");
        Sp().m_strPaletteFolder = CString(m_strFolder);
        if (c.bBlockedFolder) {
            // A plain file standing where the folder should be makes any path below it impossible
            // to create.
            std::ofstream(m_strRoot + "/blocked") << "a file, not a folder";
            Sp().m_strPaletteFolder = CString(m_strRoot + "/blocked");
        }
        Sp().m_aCommon = {strOld};
        Sp().m_aPersonal = c.bAlsoPersonal ? std::vector<CString>{strOld} : std::vector<CString>{};
        Sp().m_strPersonalList = List("personal.ini");
        Sp().SetPageOrder(2);
        Sp().LoadPages(0);
        AnswerPageDialog(c.newTitle);
        Sp().OnEditPage();
        const CString strListed = CStylePaletteData::MakePagePath(Sp().m_strPaletteFolder, c.listed);
        // After a failed write the list must still name the old path, since that is the only file
        // that exists.
        EXPECT_EQ(Sp().m_aCommon.front(), c.bBlockedFolder ? strOld : strListed);
        // Both halves are needed: the file is there, and its path still resolves to the lower-case
        // name. A file renamed to another letter case would not count as kept.
        EXPECT_EQ(fs::exists(kw::LocalPath(strOld)) && kw::LocalPath(strOld) == m_strFolder + "/page.cdp",
                  c.bOldKept);
        // The record is looked up by the path now in the list, so this also shows that list and
        // record were changed together.
        CStylePaletteData* pRecord = Sp().FindPage(Sp().m_aCommon.front());
        ASSERT_NE(pRecord, nullptr);
        EXPECT_EQ(pRecord->m_strTitle, CString(c.bBlockedFolder ? u"page" : c.newTitle));
        EXPECT_EQ(TabTexts().front(), c.bBlockedFolder ? u"page" : std::u16string(c.newTitle));
        if (!c.bBlockedFolder) {
            CStylePaletteData back;
            ASSERT_TRUE(back.ReadFile(strListed));
            EXPECT_EQ(back.m_strTitle, CString(c.newTitle));
        } else {
            // A failed change leaves path, title and tab as they were and is reported in the log
            // with the old path.
            EXPECT_TRUE(Logged(CString(u"スタイルパレットページ情報の変更に失敗しました。( " + strOld.str() + u" )").str()));
        }
        // Removing a file that is not there only returns false, so this can run for the cases
        // without a blocked folder too.
        fs::remove(m_strRoot + "/blocked");
    }
}

TEST_F(StylePalettePane, TimerReadsChangedAndVanishedPagesAgain)
{
    const CString strPath = Page(u"watched");
    Sp().m_aCommon = {strPath};
    Sp().LoadPages(0);
    CStylePaletteData* pData = Sp().m_wndPage.m_pData;
    ASSERT_NE(pData, nullptr);
    Sp().m_wndPage.SelectCell(5);
    // Unchanged: nothing is read and the selection stays.
    m_log.clear();
    Sp().OnTimer(200);
    EXPECT_EQ(Sp().m_wndPage.m_nSelect, 5);
    EXPECT_FALSE(Logged(u"スタイルパレットファイル読み込み( " + strPath.str() + u" )"));

    // Another workstation rewrites the page, with a later time.
    CStylePaletteData other;
    ASSERT_TRUE(other.ReadFile(strPath));
    CCptDrawObject figure;
    other.SetCell(5, &figure, 0);
    ASSERT_EQ(other.WriteFile(), 1);
    const std::string strLocal = kw::LocalPath(strPath);
    // The rewrite may follow the first read so closely that both times are equal. Two seconds more
    // make the change visible to a check by file time.
    fs::last_write_time(strLocal, fs::last_write_time(strLocal) + std::chrono::seconds(2));
    Sp().OnTimer(200);
    // The record is refilled in place: pData, fetched before the rewrite, now shows the new cell.
    EXPECT_NE(pData->m_pObject[5], nullptr);
    // The reload drops the selection in the page and in the pane, because the cell selected before
    // may now hold something else.
    EXPECT_EQ(Sp().m_wndPage.m_nSelect, -1);
    EXPECT_EQ(Sp().m_nSelectedCell, -1);

    // Removed: an empty unloaded page, read again once it is back.
    fs::remove(strLocal);
    Sp().OnTimer(200);
    EXPECT_EQ(pData->m_bLoaded, 0);
    EXPECT_EQ(pData->m_pObject[5], nullptr);
    EXPECT_FALSE(Sp().m_bPageLoaded);
    // The other record still has its path and cells, so writing it creates the file anew.
    ASSERT_EQ(other.WriteFile(), 1);
    Sp().OnTimer(200);
    EXPECT_EQ(pData->m_bLoaded, 1);
}

TEST_F(StylePalettePane, ACheckIntervalOfZeroIsOneSecond)
{
    // The value counts minutes: 2 gives 2 * 60 * 1000 = 120000 ms. Zero does not turn into a zero
    // interval but into 1000 ms.
    const struct {
        const char16_t* ini;
        int nMs;
    } cases[] = {{u"PaletteRenewCheckInterval=0\r\n", 1000}, {u"PaletteRenewCheckInterval=2\r\n", 120000}};
    for (const auto& c : cases) {
        Start(c.ini);
        EXPECT_EQ(Sp().GetTimerInterval(), c.nMs);
    }
}

TEST_F(StylePalettePane, BoxesGoWithTheDockingStateAsDwordsOnly)
{
    const CString strProfile = m_pApp->GetRegSectionPath() + u"\\";
    // As made: all, face and decorations ticked.
    EXPECT_EQ(Sp().m_chkAll.GetCheck() + Sp().m_chkFace.GetCheck() + Sp().m_chkDec.GetCheck(), 3);
    EXPECT_EQ(Sp().m_chkFont.GetCheck() + Sp().m_chk3D.GetCheck(), 0);
    // A key that does not exist makes LoadState return false.
    EXPECT_FALSE(Sp().LoadState(u"Software\\Nowhere\\", -1, static_cast<UINT>(-1)));

    // Each box is set against its initial state, so the values saved differ from the defaults.
    Sp().m_chkAll.SetCheck(0);
    Sp().m_chkFont.SetCheck(1);
    Sp().m_chkFace.SetCheck(0);
    ASSERT_TRUE(Sp().SaveState(strProfile.GetString(), -1, static_cast<UINT>(-1)));
    const CString strKey = strProfile + u"BasePane-137";
    ASSERT_TRUE(KeyExists(strKey));
    HKEY h = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, strKey.GetString(), 0, KEY_WRITE, &h), ERROR_SUCCESS);
    const char16_t szText[] = u"1";
    // Replaces the saved number for the face box by the string "1". A loader that ignored the
    // value's type could tick the box.
    RegSetValueEx(h, u"Face", 0, REG_SZ, reinterpret_cast<const BYTE*>(szText), sizeof szText);
    RegCloseKey(h);

    // All and font are turned back, so that the load has something to restore; the face box stays
    // at 0 and must not move.
    Sp().m_chkAll.SetCheck(1);
    Sp().m_chkFont.SetCheck(0);
    EXPECT_TRUE(Sp().LoadState(strProfile.GetString(), -1, static_cast<UINT>(-1)));
    EXPECT_EQ(Sp().m_chkAll.GetCheck(), 0);
    EXPECT_EQ(Sp().m_chkFont.GetCheck(), 1);
    EXPECT_EQ(Sp().m_chkFace.GetCheck(), 0);   // a string value: left as it stood
    // With an index and an ID given, the key name joins the index in decimal and the ID in
    // hexadecimal: 7 and 0x2A become "72a".
    EXPECT_TRUE(Sp().SaveState(strProfile.GetString(), 7, 0x2A));
    EXPECT_TRUE(KeyExists(strProfile + u"BasePane-72a"));
}

TEST_F(StylePalettePane, TemporaryCellCarriesThreeDOnlyByItsFlag)
{
    Rect();
    Sp().OnTempTakeIn();
    ASSERT_NE(Sp().m_pTempObject, nullptr);
    EXPECT_EQ(Sp().m_nTemp3D, 0);
    EXPECT_TRUE(Sp().m_stTempImage.HasImage());
    ASSERT_EQ(Layer().GetLayerMode(), 0);
    // Unlike a palette cell, whose 3D is dropped on a plain layer, the temporary cell goes by its
    // own flag: the tenth value follows nTemp3D although the layer mode is 0.
    const struct {
        const char* what;
        bool bPart;
        int nTemp3D;
        const char16_t* flags;
    } cases[] = {
        {"part, flag 1 on a 2D layer", true, 1, u"TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE )"},
        {"part, flag 0", true, 0, u"TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, FALSE, TRUE, TRUE )"},
        {"all, flag 1", false, 1, u"TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE )"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Sp().m_nTemp3D = c.nTemp3D;
        // Journal and undo count are taken from this mark on, so each case sees only its own
        // command.
        Mark();
        m_frame->OnCmdMsg(c.bPart ? 36979 : 36978, CN_COMMAND, nullptr);
        const auto lines = Journal();
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines.back().find(c.flags), std::u16string::npos) << kw::Utf16ToUtf8(lines.back());
        EXPECT_EQ(Label(), u"スタイル変更");
        EXPECT_EQ(Hints(), std::vector<LPARAM>{32787});
    }
    // Nothing selected: nothing applied.
    Ctrl().UnSelectAllObject();
    Mark();
    Sp().OnTempApplyAll();
    EXPECT_TRUE(Journal().empty());
    EXPECT_EQ(UndoCount(), 0u);
}

TEST_F(StylePalettePane, InformationAreaShowsTheCellsStyle)
{
    CCptDrawText text;
    // The size is given as a negative height and shown without its sign, as 36px.
    text.SetCaretFontSize(-36, 0);
    // The width keeps its sign and is rounded, not cut: -50.5 shows as -51, where cutting would
    // give -50.
    text.SetCaretFontWidthPer(-50.5, 0);
    Sp().ShowCellInfo(&text, 1);
    EXPECT_EQ(Sp().m_stFontSize.GetWindowText(), CString(u" 36px "));
    EXPECT_EQ(Sp().m_stWidth.GetWindowText(), CString(u" -51% "));
    EXPECT_EQ(Sp().m_st3D.GetWindowText(), CString(u"あり"));

    // No decorations: twelve disabled previews; a layered face shows the
    // second preview and moves the face preview over.
    CCptDrawObject figure;
    figure.ClearDecorate();
    Sp().ShowCellInfo(&figure, 0);
    EXPECT_TRUE(Sp().m_stFontSize.GetWindowText().IsEmpty());
    for (int r = 0; r < CStylePalettePane::kDecorateRows; ++r) EXPECT_FALSE(Sp().m_stDecPreview[r].isEnabled());
    EXPECT_TRUE(Sp().m_stFace.isEnabled());
    EXPECT_FALSE(Sp().m_stLayeredFace.isVisible());
    // Taken while no second preview shows; it is the position the face preview must come back to
    // at the end.
    const int xFace = Sp().m_stFace.x();
    figure.SetEnableLayered(1);
    // The decoration is read, changed and set again, so its other fields keep their values. Only
    // row 0 gets a kind, and so only its preview is enabled.
    _KWK_DECORATE edge = figure.GetDecorate(0);
    edge.nKind = 1;
    figure.SetDecorate(&edge, 0);
    Sp().ShowCellInfo(&figure, 0);
    EXPECT_EQ(Sp().m_bLayeredShown, 1);
    EXPECT_TRUE(Sp().m_stLayeredFace.isVisible());
    EXPECT_GT(Sp().m_stFace.x(), xFace);
    EXPECT_TRUE(Sp().m_stDecPreview[0].isEnabled());
    EXPECT_FALSE(Sp().m_stDecPreview[1].isEnabled());
    EXPECT_EQ(Sp().m_st3D.GetWindowText(), CString(u"なし"));

    // Without an object the area must undo the layered arrangement as well: second preview hidden,
    // face preview disabled and back in its first place.
    Sp().ShowCellInfo(nullptr, 0);
    EXPECT_FALSE(Sp().m_stLayeredFace.isVisible());
    EXPECT_FALSE(Sp().m_stFace.isEnabled());
    EXPECT_EQ(Sp().m_stFace.x(), xFace);
}

TEST_F(StylePalettePane, CopyPasteAndDeleteSetAllFourKindFlags)
{
    CStylePaletteData& data = FilledPage();
    Sp().m_wndPage.SelectCell(0);
    EXPECT_FALSE(Sp().m_bCellCopied);
    m_frame->OnCmdMsg(36882, CN_COMMAND, nullptr);
    EXPECT_TRUE(Sp().m_bCellCopied);
    // The target cell is empty and unlocked, so its title and lock afterwards can only come from
    // the copied cell.
    Sp().m_wndPage.SelectCell(7);
    EXPECT_TRUE(Enabled(36883));
    m_frame->OnCmdMsg(36883, CN_COMMAND, nullptr);
    EXPECT_EQ(data.m_strCellTitle[7], CString(u"図形"));
    EXPECT_EQ(data.m_nLock[7], 1);
    // All four flags are set after the paste, although the source was a single figure.
    EXPECT_EQ(data.m_nText[7] + data.m_nPicture[7] + data.m_nFigure[7] + data.m_nGroup[7], 4);

    // The text cell deleted: no flag left, on disk too.
    Sp().m_wndPage.SelectCell(1);
    ASSERT_TRUE(Enabled(36884));
    // Cancel comes first, while the object still exists; the same command is then repeated with
    // OK.
    App().m_nAnswer = IDCANCEL;
    m_frame->OnCmdMsg(36884, CN_COMMAND, nullptr);
    EXPECT_NE(data.m_pObject[1], nullptr);
    App().m_nAnswer = IDOK;
    m_frame->OnCmdMsg(36884, CN_COMMAND, nullptr);
    EXPECT_EQ(App().m_boxes.back(), CString(u"削除してもよろしいですか？"));
    CStylePaletteData back;
    ASSERT_TRUE(back.ReadFile(data.m_strPath));
    // The same checks run on the record in memory and on one read from the file, so a deletion
    // that was not saved would fail.
    for (const CStylePaletteData* p : {static_cast<const CStylePaletteData*>(&data), static_cast<const CStylePaletteData*>(&back)}) {
        EXPECT_EQ(p->m_pObject[1], nullptr);
        EXPECT_EQ(p->m_nText[1] + p->m_nPicture[1] + p->m_nFigure[1] + p->m_nGroup[1] + p->m_nLock[1], 0);
    }
    // The pane's own mark for the cell has to follow the deletion too.
    EXPECT_FALSE(Sp().m_bCellStored[1]);
}

// The Menu key, sent to the focus window a cell's press leaves (the page's
// scroll bar), shows the selected cell's menu as the right button's release
// over the cell does; with no cell selected, none.
TEST_F(StylePalettePane, TheMenuKeyShowsTheSelectedCellsMenu)
{
    FilledPage();
    CStylePalettePage& page = Sp().m_wndPage;
    page.SelectCell(-1);
    EXPECT_TRUE(CommandsOfPopupShownBy([&] { SendMenuKeyRequest(page.m_sbScroll); }).empty());
    // The release both selects cell 1 and shows its menu. It has to come before the key request
    // below, which needs that selection.
    const std::vector<UINT> byMouse =
        CommandsOfPopupShownBy([&] { QTest::mouseRelease(&page.m_stImage[1], Qt::RightButton); });
    EXPECT_EQ(page.m_nSelect, 1);
    // Without this, two empty menus would compare equal and the test would pass for nothing.
    ASSERT_FALSE(byMouse.empty());
    EXPECT_EQ(CommandsOfPopupShownBy([&] { SendMenuKeyRequest(page.m_sbScroll); }), byMouse);
}

TEST_F(StylePalettePane, DefaultStylesTakeTheCellWhateverItsKindExceptForText)
{
    const std::string strDefaults = m_strRoot + "/defaults.cdp";
    App().m_defaultDrawInfo.Load(CString(strDefaults), 0, 1, 1, 1, 1);
    FilledPage();
    // Kept to show by pointer that the refused command leaves the default text object alone.
    CCptDrawObject* pBefore = CCptDrawCommand::s_DefaultTxt;

    // Text from a figure cell: told, nothing changed.
    Sp().m_wndPage.SelectCell(0);
    App().m_boxes.clear();
    m_frame->OnCmdMsg(36897, CN_COMMAND, nullptr);
    ASSERT_EQ(App().m_boxes.size(), 1u);
    EXPECT_EQ(App().m_boxes[0], CString(u"文字列オブジェクトが登録されているパレットを指定してください。"));
    EXPECT_EQ(CCptDrawCommand::s_DefaultTxt, pBefore);
    // The refusal also writes nothing: the defaults file appears only once a style has been taken.
    EXPECT_FALSE(fs::exists(strDefaults));

    // Figure from a text cell: asked with Cancel the default, then taken.
    Sp().m_wndPage.SelectCell(1);
    App().m_boxes.clear();
    App().m_types.clear();
    App().m_nAnswer = IDOK;
    m_frame->OnCmdMsg(36899, CN_COMMAND, nullptr);
    ASSERT_EQ(App().m_boxes.size(), 1u);
    EXPECT_EQ(App().m_boxes[0], CString(u"デフォルト図形情報に変更しますか？"));
    // The mask keeps the button set (0x00F) and the default button (0xF00) and drops the icon bits
    // (0x0F0). OK/Cancel with the second button as default gives 0x101.
    EXPECT_EQ(App().m_types[0] & 0xF0F, MB_OKCANCEL | MB_DEFBUTTON2);
    // The drawing commands use the object held by the default draw information, so the two
    // pointers must be the same after the change.
    EXPECT_EQ(CCptDrawCommand::s_DefaultFig, App().m_defaultDrawInfo.GetDefaultFigure());
    ASSERT_NE(CCptDrawCommand::s_DefaultFig, nullptr);
    // Type 1 is expected although the cell was filled from a text object.
    EXPECT_EQ(CCptDrawCommand::s_DefaultFig->GetType(), 1);
    EXPECT_TRUE(fs::exists(strDefaults));
}

}  // namespace
