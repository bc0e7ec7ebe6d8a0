// The object palette page over a real caption and the pane's page lists,
// on palette folders in a private root: the grid, the lock marks and the
// refusals of a page that cannot be changed, a cell dropped on the canvas,
// the tab order of the three lists, adding, moving and re-reading pages.

#include "editor/palettes/ObjectPalettePane.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <memory>

#include "editor/app/AppMenus.h"
#include "editor/app/CptDrawAppMain.h"
#include "editor/controls/InputBoxes.h"
#include "editor/frame/ChildFrame.h"
#include "editor/frame/MainFrame.h"
#include "editor/tests/DialogTestSupport.h"
#include "editor/tests/DocTestFixture.h"
#include "editor/tests/ModalBoxFinder.h"
#include "editor/view/CptDrawView.h"
#include "engine/objects/CptDrawObject.h"
#include "engine/layers/LayerCtrl.h"
#include "platform/FontSetup.h"
#include "platform/ProfileIni.h"

namespace {

namespace fs = std::filesystem;

// While alive, answers the list and text boxes that show: keeps what they
// offered, picks the first list entry starting with m_strPick and types
// m_strText.
class CInputAnswerer {
public:
    // An interval of 0 fires on each pass of the event loop, including the nested loop a modal box
    // runs. That lets the box be answered while the call that opened it is still blocked, so the
    // answerer must exist before that call.
    CInputAnswerer()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto* p = FindModalBox<CListInput>(); p != nullptr && p->IsModalRunning() && p->isVisible()) {
                // Copied before the box is answered, so a test can look at the entries after the
                // box has closed.
                m_offered = *p->m_pItems;
                // Stays -1 when no entry has the wanted prefix; the box is then cancelled, so a
                // missing entry ends the call under test instead of hanging it. The loop condition
                // n < 0 stops at the first match.
                int n = -1;
                for (size_t i = 0; i < m_offered.size() && n < 0; ++i)
                    if (m_offered[i].Left(m_strPick.GetLength()) == m_strPick) n = int(i);
                p->m_list.SetCurSel(n);
                p->OnCommand(n >= 0 ? IDOK : IDCANCEL);
            } else if (auto* t = FindModalBox<CTextInput>(); t != nullptr && t->IsModalRunning() && t->isVisible()) {
                m_preset = t->m_edText.GetWindowText();
                t->m_edText.SetWindowText(m_strText);
                t->OnCommand(IDOK);
            }
        });
        m_timer.start();
    }
    CString m_strPick, m_strText;
    CStringArray m_offered;
    CString m_preset;

private:
    QTimer m_timer;
};

// Moves the write time back an hour, so that a file rewritten within the clock's resolution still
// differs in time from what was seen before, without the test having to sleep.
void AgeFile(const fs::path& path)
{
    fs::last_write_time(path, fs::last_write_time(path) - std::chrono::hours(1));
}

// Tests prepare pages through short-lived data objects that write to disk, then open a page window
// or a pane that reads the same folders. The files are the link between the two, so what is
// prepared after loading looks like a change made by another program.
class ObjectPaletteTest : public CDocCommandTest {
protected:
    void SetUp() override
    {
        CDocCommandTest::SetUp();
        m_strPal = m_strRoot + "/palette";
        fs::create_directories(m_strPal);
    }
    // The view was added to the document and the pane may hold windows of its own, so both go
    // before the base fixture is taken down.
    void TearDown() override
    {
        m_pPane.reset();
        m_pView.reset();
        CDocCommandTest::TearDown();
    }
    // Three digits, zero-padded: 5 gives <root>/palette/005. The folder need not exist yet.
    CString Folder(int n) const
    {
        char sz[8];
        std::snprintf(sz, sizeof sz, "/%03d", n);
        return CString((m_strPal + sz).c_str());
    }
    // A page folder with page.txt, its title and lock.
    void MakePage(int n, const char16_t* pszTitle, int nLock = 0)
    {
        CObjectPaletteData page;
        page.m_strPath = Folder(n);
        page.m_strTitle = pszTitle;
        page.m_nLock = nLock;
        ASSERT_EQ(page.SavePageInfo(), 1);
    }
    // A rectangle of the caption stored in the cell at the position.
    void FillCell(int nPage, int nPos, int nProtect = 0)
    {
        CObjectPaletteData page;
        page.m_strPath = Folder(nPage);
        ASSERT_EQ(page.LoadPageInfo(), 1);
        CCptDrawObject* pRect = Rect(10, 10, 80, 40);
        ASSERT_NE(pRect, nullptr);
        ASSERT_EQ(page.SetCell(nPos, pRect, &Ctrl()), 1);
        // Taken from the object itself rather than worked out from the arguments, so the drop test
        // compares with what was really stored.
        m_nStoredWidth = pRect->GetWidth();
        // Protection is a separate write after the cell is filled.
        if (nProtect) { ASSERT_EQ(page.SetCellProtect(nPos, 1), 1); }
    }
    // A page shown by a page window of 400 x 300 on the test's caption.
    void ShowPage(int nPage)
    {
        m_data = std::make_unique<CObjectPaletteData>();
        m_data->m_strPath = Folder(nPage);
        // The result is kept, not asserted, because a page without page.txt must also be showable,
        // as one that is not loaded.
        m_data->m_bLoaded = m_data->LoadPageInfo();
        m_data->Refresh();
        m_pPage = std::make_unique<CObjectPalettePage>();
        m_pPage->m_fnActiveDocument = [this] { return m_doc.get(); };
        m_pPage->m_fnActiveView = [this] { return m_pView.get(); };
        m_pPage->CreateDlg(nullptr);
        m_pPage->resize(400, 300);
        m_pPage->m_pData = m_data.get();
        // The window is given its data by plain assignment, which draws nothing, so each cell is
        // updated by hand.
        for (int i = 0; i < OBJPALETTE_CELL_MAX; ++i) m_pPage->UpdateCell(i);
    }
    CObjectPalettePage& Page() { return *m_pPage; }
    // Compares the picture number the page remembers for the cell, not pixels; 0 means no mark.
    bool LockShown(int nPos, UINT nPicture) const { return m_pPage->m_nLockPicture[nPos] == nPicture; }
    // Keeps the journal lines that begin with the palette copy command, so other commands do not
    // disturb the counts. Tests call Mark() first to count from that point.
    std::vector<std::u16string> PaletteJournal() const
    {
        std::vector<std::u16string> out;
        for (const auto& l : Journal())
            if (l.rfind(u"CopyObjectPalette(", 0) == 0) out.push_back(l);
        return out;
    }
    // The pane in a top-level window of its own, without the frame.
    CObjectPalettePane& Pane()
    {
        if (!m_pPane) m_pPane = std::make_unique<CObjectPalettePane>();
        return *m_pPane;
    }

    std::string m_strPal;
    LONG m_nStoredWidth = 0;
    // Declared before m_pPage, which points into it: members are destroyed in reverse order, so
    // the page goes first.
    std::unique_ptr<CObjectPaletteData> m_data;
    std::unique_ptr<CObjectPalettePage> m_pPage;
    std::unique_ptr<CCptDrawView> m_pView;
    std::unique_ptr<CObjectPalettePane> m_pPane;
};

} // namespace

// Cells repeat every 94 x 72 pixels. In 400 x 300, four columns take 376 pixels and leave 24
// beside them, and 300 / 72 gives four whole rows.
TEST_F(ObjectPaletteTest, GridOfFourColumnsScrollsByWholeWheelNotches)
{
    MakePage(0, u"p");
    ShowPage(0);
    Page().UpdateScroll();
    EXPECT_EQ(Page().m_nColumns, 4);
    EXPECT_EQ(Page().m_nRows, 4);
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    Page().m_sbScroll.GetScrollInfo(&si, SIF_ALL);
    EXPECT_EQ(si.nMin, 0);
    // Rows are numbered 0 to 24. With a page of 4, the usual scroll bar rule makes 24 - 4 + 1 = 21
    // the last position.
    EXPECT_EQ(si.nMax, 24);
    EXPECT_EQ(si.nPage, 4u);
    // Cell 5 is column 1, row 1 of four columns, so its corner is (94, 72). The picture is inset
    // by 2, and the lock and title share the strip beneath it, at y = 72 + 2 + 44 = 118.
    EXPECT_EQ(Page().m_stImage[5].geometry(), QRect(94 + 2, 72 + 2, 88, 44));
    EXPECT_EQ(Page().m_stLock[5].geometry(), QRect(94 + 1, 72 + 2 + 44, 22, 23));
    EXPECT_EQ(Page().m_stTitle[5].geometry(), QRect(94 + 22, 72 + 2 + 44, 69, 23));
    Page().m_sbScroll.SetScrollPos(2);
    Page().UpdateScroll();
    // Rows above the position lie above the window.
    EXPECT_EQ(Page().m_btSelect[0].geometry().top(), -2 * 72);
    // The steps share one position, starting at 2, so their order matters: 120 moves up one row to
    // 1, either half notch leaves it there, -240 moves down two to 3, and ten notches up stop at 0
    // instead of going negative.
    const struct { short delta; int after; } steps[] = {{120, 1}, {60, 1}, {-60, 1}, {-240, 3}, {1200, 0}};
    for (const auto& s : steps) {
        Page().OnWheel(s.delta);
        EXPECT_EQ(Page().m_sbScroll.GetScrollPos(), s.after) << s.delta;
    }
    EXPECT_EQ(Page().m_btSelect[0].geometry().top(), 0);
}

TEST_F(ObjectPaletteTest, LockMarksAndWhatAPageThatCannotChangeRefuses)
{
    // Two different marks: 21472 when the page as a whole cannot change, whether unloaded or
    // locked, and 21471 when just the cell is protected. The last column tells whether rename and
    // delete may take effect.
    const struct { const char* what; bool pageTxt; int lock; int protect; UINT mark; bool changes; } cases[] = {
        {"not loaded", false, 0, 0, 21472, false},
        {"locked page", true, 1, 0, 21472, false},
        {"protected cell", true, 0, 1, 21471, false},
        {"open cell", true, 0, 0, 0, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MakePage(n, u"p", c.lock);
        FillCell(n, 3, c.protect);
        // Removed after FillCell, which needs page.txt to load the page. The fixed name 000 fits
        // because this case comes first, with n = 0.
        if (!c.pageTxt) fs::remove(fs::path(m_strPal) / "000" / "page.txt");
        ShowPage(n);
        EXPECT_TRUE(LockShown(3, c.mark));
        // An empty cell of the page shows the page's mark only.
        EXPECT_TRUE(LockShown(4, c.mark == 21471 ? 0 : c.mark));
        Mark();
        Page().SelectCell(3);
        {
            // Both answerers live in this block alone, so neither is still answering boxes when
            // the paste below runs.
            CMsgBoxAnswerer answerer(IDOK);
            CInputAnswerer input;
            input.m_strText = u"new";
            Page().RenameCell();
            Page().DeleteCell();
            // Refusals are silent: no message box appears. On the open cell at least one does, and
            // its OK lets the change go through.
            EXPECT_EQ(answerer.m_texts.empty(), !c.changes);
        }
        // Delete emptied the open cell; every other page kept it.
        EXPECT_EQ(Page().IsFilled(3), !c.changes);
        // The file must agree with what the window shows, so a delete that cleared the display
        // alone would fail here.
        EXPECT_EQ(fs::exists(fs::path(Folder(n).str()) / "003.dat"), !c.changes);
        // An unloaded page applies nothing; the others do.
        Page().SelectCell(3);
        Page().PasteCell();
        // Pasting into the caption reads the cell without changing it, so a locked page and a
        // protected cell each give one journal line. The open cell gives none because it was
        // emptied just above.
        EXPECT_EQ(PaletteJournal().size(), c.pageTxt && !c.changes ? 1u : 0u);
        ++n;
    }
}

// The Menu key, sent to the focus window the cell's press leaves (the
// page's scroll bar), shows the selected cell's menu as the right button's
// release over the cell does; with no cell selected, none.
TEST_F(ObjectPaletteTest, TheMenuKeyShowsTheSelectedCellsMenu)
{
    RegisterAppMenus();   // the menu table, as the program has it
    MakePage(0, u"p", 0);
    FillCell(0, 3);
    ShowPage(0);
    // No selection, the state in which the key must open nothing.
    Page().SelectCell(-1);
    EXPECT_TRUE(CommandsOfPopupShownBy([&] { SendMenuKeyRequest(Page().m_sbScroll); }).empty());
    // Nothing selects cell 3 beforehand; the release itself has to, as the Menu key request below
    // depends on that selection.
    const std::vector<UINT> byMouse =
        CommandsOfPopupShownBy([&] { QTest::mouseRelease(&Page().m_stImage[3], Qt::RightButton); });
    // Without this, two empty menus would compare as equal and the test would pass for nothing.
    ASSERT_FALSE(byMouse.empty());
    EXPECT_EQ(CommandsOfPopupShownBy([&] { SendMenuKeyRequest(Page().m_sbScroll); }), byMouse);
}

TEST_F(ObjectPaletteTest, DoubleClickOnTheLockTogglesProtection)
{
    MakePage(0, u"p");
    FillCell(0, 2);
    ShowPage(0);
    // Cell 7 is empty: the double click selects it but has nothing to protect, so no mark appears.
    QTest::mouseDClick(&Page().m_stLock[7], Qt::LeftButton);
    EXPECT_EQ(Page().m_nSelect, 7);
    EXPECT_TRUE(LockShown(7, 0));
    QTest::mouseDClick(&Page().m_stLock[2], Qt::LeftButton);
    EXPECT_TRUE(LockShown(2, 21471));
    EXPECT_EQ(m_data->m_nCellProtect[2], 1);
    // A second data object reads the cell from disk, which proves the toggle was written and not
    // just kept in memory.
    CObjectPaletteData again;
    again.m_strPath = Folder(0);
    again.ReadCell(2);
    EXPECT_EQ(again.m_nCellProtect[2], 1);
    QTest::mouseDClick(&Page().m_stLock[2], Qt::LeftButton);
    EXPECT_TRUE(LockShown(2, 0));
    Page().CancelDrag();
}

TEST_F(ObjectPaletteTest, CellDraggedOntoTheCanvasLandsAtTheDropPoint)
{
    MakePage(0, u"p");
    FillCell(0, 1);
    m_pView = std::make_unique<CCptDrawView>();
    m_doc->AddView(m_pView.get());
    m_pView->resize(800, 600);
    m_pView->show();
    // The view lays out its canvas in response to the update and the events that follow; the drop
    // point needs a canvas rectangle that is not empty.
    m_pView->OnUpdate(nullptr, HINT_DOC_OPENED, nullptr);
    QApplication::processEvents();
    ShowPage(0);
    // Both windows are top-level: the page beside the view, not over it.
    m_pView->move(0, 0);
    Page().move(1200, 0);
    Page().show();
    const CRect rc = m_pView->m_rcCanvas;
    ASSERT_FALSE(rc.IsRectEmpty());
    const QPoint ptOnCanvas = m_pView->mapToGlobal(QPoint(rc.left + rc.Width() / 2, rc.top + rc.Height() / 2));
    CPoint ptExpected;
    // The expected point comes from the page's own conversion, so the test checks that a drop uses
    // that conversion, not that its arithmetic is right.
    ASSERT_EQ(Page().GetCanvasDropPoint(CPoint(ptOnCanvas.x(), ptOnCanvas.y()), ptExpected), 1);
    CImageStatic& cell = Page().m_stImage[1];
    const QPoint ptOutside = m_pView->mapToGlobal(QPoint(-50, -50));
    // The real drop comes last because it adds an object to the caption; the two before it must
    // leave no journal line.
    const struct { const char* what; QPoint release; bool dropped; } drops[] = {
        {"outside any view", ptOutside, false},
        {"without moving", cell.mapToGlobal(QPoint(5, 5)), false},
        {"on the canvas", ptOnCanvas, true},
    };
    for (const auto& d : drops) {
        SCOPED_TRACE(d.what);
        Mark();
        m_view->m_hints.clear();
        QTest::mousePress(&cell, Qt::LeftButton, {}, QPoint(5, 5));
        // The drag begins at the press, before any movement. A release at the same spot therefore
        // has to be recognised as a plain click and must still clear the flag.
        EXPECT_EQ(Page().m_bDrag, 1);
        // The release goes to the cell where the press began, as with a captured mouse, with the
        // screen point converted to that cell's coordinates, which may lie far outside it.
        QTest::mouseRelease(&cell, Qt::LeftButton, {}, cell.mapFromGlobal(d.release));
        EXPECT_EQ(Page().m_bDrag, 0);
        const auto lines = PaletteJournal();
        ASSERT_EQ(lines.size(), d.dropped ? 1u : 0u);
        if (!d.dropped) continue;
        char sz[64];
        std::snprintf(sz, sizeof sz, ", 1, %d.000000, %d.000000 )", ptExpected.x, ptExpected.y);
        EXPECT_NE(lines[0].find(CString(sz).str()), std::u16string::npos) << CString(lines[0]).ToUtf8();
        EXPECT_NE(lines[0].find(u"001.dat"), std::u16string::npos);
        EXPECT_EQ(Label(), u"オブジェクトパレットのコピー");
        // The stored rectangle, centred on the drop point.
        CCptDrawObject* pNew = Ctrl().GetOneActiveObject();
        ASSERT_NE(pNew, nullptr);
        EXPECT_EQ(pNew->GetWidth(), m_nStoredWidth);
        // One unit of tolerance, since halving an odd width and placing on whole coordinates can
        // shift the centre.
        EXPECT_NEAR(pNew->GetX() + pNew->GetWidth() / 2.0, ptExpected.x, 1);
        EXPECT_NE(std::find(m_view->m_hints.begin(), m_view->m_hints.end(), LPARAM(32787)), m_view->m_hints.end());
    }
    // An empty cell starts no drag.
    QTest::mousePress(&Page().m_stImage[0], Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(Page().m_bDrag, 0);
}

TEST_F(ObjectPaletteTest, TabsFollowTheOrderModeAndSkipNamesOutsideTheRoot)
{
    MakePage(0, u"common");
    MakePage(1, u"personal");
    MakePage(2, u"programme", 1);
    const std::string strManage = m_strPal + "/管理.txt";
    // Three entries, of which one names a folder inside the root. The parent path and the absolute
    // path must each be skipped with a log entry, leaving a single common tab.
    std::ofstream(strManage) << "[PAGE]\r\nTotal=3\r\nPage01=000\r\nPage02=..\\x\r\nPage03=/abs\r\n";
    const CString strPersonal((m_strRoot + "/personal.ini").c_str());
    const CString strProgram((m_strRoot + "/program.ini").c_str());
    CStringArray one{Folder(1)};
    // The personal and programme lists live in files of their own, and must be written before
    // Initialise reads them.
    Pane().SavePaletteList(one, strPersonal);
    one = {Folder(2)};
    Pane().SavePaletteList(one, strProgram);
    Pane().m_strPersonalFile = strPersonal;
    Pane().m_strProgramFile = strProgram;
    // Mode 2 gives the order common, personal, programme.
    Pane().m_nOrderMode = 2;
    Pane().m_wndPage.CreateDlg(nullptr);
    // Emptied here so that the two warnings counted below can only come from Initialise and what
    // follows it.
    m_log.clear();
    Pane().Initialise(CString(m_strPal.c_str()), 0);
    ASSERT_EQ(Pane().m_wndTab.GetItemCount(), 3);
    EXPECT_EQ(Pane().m_wndTab.GetItemText(0), CString(u"common"));
    EXPECT_EQ(Pane().m_wndTab.GetItemText(1), CString(u"personal"));
    EXPECT_EQ(Pane().m_wndTab.GetItemText(2), CString(u"programme"));
    // Each list's bank of icons; the locked programme page the outlined one.
    EXPECT_EQ(Pane().m_wndTab.GetItemImage(0), 0);
    EXPECT_EQ(Pane().m_wndTab.GetItemImage(1), 24);
    // The icon banks start at 0 for common, 12 for programme and 24 for personal; a locked page
    // adds 1 within its bank.
    EXPECT_EQ(Pane().m_wndTab.GetItemImage(2), 12 + 1);
    int nSkipped = 0;
    for (const auto& l : m_log) nSkipped += l.source == u"ObjectPalette" && l.level == 2;
    EXPECT_EQ(nSkipped, 2);
    // An interval of 0 checks once a second.
    EXPECT_EQ(Pane().m_timer.interval(), 1000);
    // An order mode outside 0..5 counts as 0: personal, programme, common.
    Pane().m_nOrderMode = 9;
    Pane().LoadPages(-1);
    EXPECT_EQ(Pane().m_wndTab.GetItemText(0), CString(u"personal"));
    EXPECT_EQ(Pane().m_wndTab.GetItemText(2), CString(u"common"));
    // The first programme page cannot move earlier although a tab precedes it.
    Pane().LoadPages(1);
    EXPECT_EQ(Pane().m_nSelectedTab, 1);
    EXPECT_EQ(Pane().m_tabs[1].nList, OBJPALETTE_LIST_PROGRAM);
    // The position counts within the page's own list, not along the tabs: tab 1 is entry 0 of the
    // programme list. Moving earlier stops at that list's start and never swaps with a page of
    // another list.
    EXPECT_EQ(Pane().m_tabs[1].nPos, 0);
    Pane().MovePageEarlier();
    EXPECT_EQ(Pane().m_arrProgram, (CStringArray{Folder(2)}));
}

TEST_F(ObjectPaletteTest, AddPageOffersFreeFoldersAndMakesTheNewOne)
{
    // On disk but in no list, so the page has no tab and is still on offer, under its title.
    MakePage(5, u"kept");
    Pane().m_wndPage.CreateDlg(nullptr);
    Pane().Initialise(CString(m_strPal.c_str()), 300);
    {
        CInputAnswerer input;
        input.m_strPick = u"000";
        input.m_strText = u"first";
        CString strPath;
        ASSERT_TRUE(Pane().AddPage(strPath));
        EXPECT_EQ(input.m_offered.front(), CString(u"000 - 新規"));
        // Entries run by folder number, so index 5 is folder 005; a folder without a page carries
        // the word for new in place of a title.
        EXPECT_EQ(input.m_offered[5], CString(u"005 - kept"));
        EXPECT_EQ(input.m_preset, CString(u"000"));
        EXPECT_EQ(strPath, CString(m_strPal.c_str()) + u"\\000");
        // AddPage makes the folder and returns its path, no more. The caller has to add it to a
        // list, save that list and reload before a tab appears.
        Pane().m_arrCommon.push_back(strPath);
        Pane().SavePageList(Pane().m_arrCommon);
        Pane().LoadPages(0);
    }
    EXPECT_TRUE(fs::exists(fs::path(m_strPal) / "000" / "page.txt"));
    EXPECT_EQ(Pane().m_wndTab.GetItemText(0), CString(u"first"));
    // Read back from the management file, so this checks what was saved and not the array in
    // memory.
    EXPECT_EQ(ReadObjectPaletteCommonList(kw::CProfileText(Pane().m_strManageFile), Pane().m_strRootFolder),
              (CStringArray{Pane().m_strRootFolder + u"\\000"}));
    {
        // A shown page is not offered again; a page whose page.txt cannot be
        // written is not added.
        CInputAnswerer input;
        input.m_strPick = u"001";
        CString strPath;
        // Without write permission on the root, folder 001 cannot be created. Permission is
        // restored straight after the call, before the checks, so that cleanup can still delete
        // the tree.
        fs::permissions(m_strPal, fs::perms::owner_write, fs::perm_options::remove);
        const BOOL bAdded = Pane().AddPage(strPath);
        fs::permissions(m_strPal, fs::perms::owner_write, fs::perm_options::add);
        EXPECT_EQ(input.m_offered.front(), CString(u"001 - 新規"));
        // The superuser ignores permission bits and would succeed, so the refusal is checked for
        // ordinary users only.
        if (::geteuid() != 0) { EXPECT_FALSE(bAdded); }
    }
}

TEST_F(ObjectPaletteTest, TimerShowsCellsChangedOnDiskTabTextsWaitForTheNextLoad)
{
    MakePage(0, u"old");
    std::ofstream(m_strPal + "/管理.txt") << "[PAGE]\r\nTotal=1\r\nPage01=000\r\n";
    Pane().m_wndPage.CreateDlg(nullptr);
    Pane().Initialise(CString(m_strPal.c_str()), 300);
    ASSERT_EQ(Pane().m_nSelectedTab, 0);
    Pane().m_wndPage.show();
    Pane().SelectCell(4);
    EXPECT_EQ(Pane().m_nSelectedCell, 4);
    // Another editor retitles the page within the same second.
    MakePage(0, u"new");
    // Gives page.txt a time different from the one the pane saw at loading, even though both
    // writes may fall in the same second.
    AgeFile(fs::path(m_strPal) / "000" / "page.txt");
    FillCell(0, 6);
    // Called directly instead of waiting out the 300 ms interval. The reload drops the selection
    // and shows the new cell, but leaves the tab text alone.
    Pane().OnCheckTimer();
    EXPECT_EQ(Pane().m_nSelectedCell, -1);
    EXPECT_TRUE(Pane().IsSlotFilled(Pane().m_nCellSlot[6]));
    EXPECT_EQ(Pane().m_wndTab.GetItemText(0), CString(u"old"));
    // A full load reads the titles again and, given -1, stays on the tab that was selected.
    Pane().LoadPages(-1);
    EXPECT_EQ(Pane().m_wndTab.GetItemText(0), CString(u"new"));
    EXPECT_EQ(Pane().m_nSelectedTab, 0);
}

namespace {

// The main frame of a running application with the object palette on two
// pages of a private root, and a new caption with one selected rectangle.
class ObjectPaletteFrame : public CAppTest {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(KwFontSetup()); }
    void SetUp() override
    {
        CAppTest::SetUp();
        EnsureKitApplication();
        // The order matters: the application is started before the frame is made, the frame is its
        // main window before it loads, and the document template is registered before a document
        // is opened.
        m_app = std::make_unique<CCptDrawAppMain>();
        StartApp(*m_app);
        m_pFrame = new CMainFrame;   // the application deletes it
        m_app->m_pMainWnd = m_pFrame;
        ASSERT_TRUE(m_pFrame->LoadFrame(IDR_MAINFRAME));
        m_app->AddDocTemplate(new CMultiDocTemplate(
            IDR_CPTDRAWTYPE, [] { return new CCptDrawDoc; }, [] { return new CChildFrame; },
            [] { return new CCptDrawView; }));
        m_strPal = m_strRoot + "/palette";
        fs::create_directories(m_strPal);
        for (const char* pszPage : {"/000", "/001"}) {
            CObjectPaletteData page;
            page.m_strPath = CString((m_strPal + pszPage).c_str());
            page.m_strTitle = u"p";
            ASSERT_EQ(page.SavePageInfo(), 1);
        }
        std::ofstream(m_strPal + "/管理.txt") << "[PAGE]\r\nTotal=2\r\nPage01=000\r\nPage02=001\r\n";
        // The pane belongs to the frame, so it is set up after LoadFrame, and after the pages and
        // their list are on disk.
        Pane().Initialise(CString(m_strPal.c_str()), 300);
        // A null path opens a new, untitled document, with its child frame and view built by the
        // template above.
        m_pDoc = dynamic_cast<CCptDrawDoc*>(
            m_app->m_pDocManager->GetTemplates().front()->OpenDocumentFile(nullptr));
        ASSERT_NE(m_pDoc, nullptr);
        ASSERT_EQ(m_pDoc->GetCommand()->AddNewRect(CDblPoint{10, 10}, CDblPoint{90, 60}, 0), 1);
        // The new rectangle is left as the one active object, which is what the take-in command
        // works on.
        m_pObject = m_pDoc->GetLayerCtrl()->GetOneActiveObject();
        ASSERT_NE(m_pObject, nullptr);
    }
    void TearDown() override
    {
        // Events still queued may refer to the windows, so they are delivered while those exist.
        // Resetting the application then deletes the frame, and the raw pointers held here are
        // dead from that point.
        DeliverPostedEvents();
        m_app.reset();
        CAppTest::TearDown();
    }
    CObjectPalettePane& Pane() { return m_pFrame->m_wndObjectPalettePane; }
    // Goes through the frame's command routing, as a menu item would, so the tests also cover the
    // path from the frame to the pane.
    void Run(UINT nID) { m_pFrame->OnCmdMsg(nID, CN_COMMAND, nullptr); }
    bool Enabled(UINT nID)
    {
        CCmdUI ui;
        ui.m_nID = nID;
        m_pFrame->OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &ui);
        return ui.m_bEnabled != FALSE;
    }
    // Setting the tab control's selection does not count as a user's click, so the page is shown
    // explicitly.
    void ShowTab(int nTab)
    {
        Pane().m_wndTab.SetCurSel(nTab);
        Pane().ShowCurrentPage();
    }
    fs::path CellFile(const char* pszPage, const char* pszName) const { return fs::path(m_strPal) / pszPage / pszName; }

    std::unique_ptr<CCptDrawAppMain> m_app;
    CMainFrame* m_pFrame = nullptr;
    CCptDrawDoc* m_pDoc = nullptr;
    CCptDrawObject* m_pObject = nullptr;
    std::string m_strPal;
};

} // namespace

TEST_F(ObjectPaletteFrame, TakeInCopyAndPasteThroughTheFramesCommands)
{
    ASSERT_EQ(Pane().m_nSelectedTab, 0);
    Pane().SelectCell(0);
    ASSERT_TRUE(Enabled(37121));
    Run(37121);
    for (const char* pszName : {"000.sta", "000.dat", "000.qvd", "000.tga"})
        EXPECT_TRUE(fs::exists(CellFile("000", pszName))) << pszName;
    EXPECT_TRUE(Pane().IsSlotFilled(Pane().SelectedSlot()));
    // Over the filled cell: asked, and taken again on OK.
    {
        CMsgBoxAnswerer answerer(IDOK);
        // Aged first, so that a rewrite shows as a changed time however quickly it follows the
        // first one.
        AgeFile(CellFile("000", "000.sta"));
        const auto before = fs::last_write_time(CellFile("000", "000.sta"));
        Run(37121);
        EXPECT_EQ(answerer.m_texts, (std::vector<std::u16string>{u"上書きしてもよろしいですか？"}));
        EXPECT_NE(fs::last_write_time(CellFile("000", "000.sta")), before);
    }
    // An anime object is refused although the command is on.
    const LONG nKind = m_pObject->GetType();
    // Changed for this step alone and put back below. Cell 1 is empty, so the missing file results
    // from the object's type and not from a declined overwrite.
    m_pObject->SetType(12);
    Pane().SelectCell(1);
    EXPECT_TRUE(Enabled(37121));
    Run(37121);
    EXPECT_FALSE(fs::exists(CellFile("000", "001.sta")));
    m_pObject->SetType(nKind);

    // Copy cell 0, then change it on disk: the paste on the other page
    // takes what the source holds at paste time.
    Pane().SelectCell(0);
    Run(37138);
    ShowTab(1);
    Pane().SelectCell(2);
    ASSERT_TRUE(Enabled(37139));
    CObjectPaletteData source;
    source.m_strPath = CString((m_strPal + "/000").c_str());
    ASSERT_EQ(source.ReadCell(0), 1);
    // Rewrites the source's line with the width, height and kind just read, so the title is the
    // one thing that differs.
    ASSERT_EQ(CObjectPaletteData::WriteCellLine(source.CellPath(0, u".sta"), u"later", source.m_nCellWidth[0],
                                                source.m_nCellHeight[0], source.m_nCellKind[0], 0),
              1);
    Run(37139);
    CObjectPaletteData target;
    target.m_strPath = CString((m_strPal + "/001").c_str());
    ASSERT_EQ(target.ReadCell(2), 1);
    // The new title arrives, which shows that copying remembers which cell to take rather than its
    // contents.
    EXPECT_EQ(target.m_strCellTitle[2], CString(u"later"));
    EXPECT_TRUE(fs::exists(CellFile("001", "002.dat")));
    EXPECT_TRUE(Pane().IsSlotFilled(Pane().SelectedSlot()));
}
