// Commands of the style pane, the style palette, the object palette and the
// package pane that reach the frame (it is the command target of their
// pop-up menus and of the key file): each goes on to its pane, and the
// frame answers their update requests. The object palette's take-in, copy,
// paste and page list changes are the frame's own.

#include "editor/frame/MainFrame.h"

#include "editor/document/CptDrawDoc.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawObject.h"
#include "engine/objects/DrawInfo.h"
#include "platform/MessageBox.h"
#include "platform/qt/DocView.h"

namespace {

// Ties command ids to the panes through callbacks on m_cmdTarget. A command callback acts on the
// pane or calls a frame method, while an update callback reads the pane's current state to enable
// or disable the entry. The frame's take-in, copy and paste methods test the pane's state again
// themselves, because a command need not come from a menu entry that was just updated. Copy leaves
// a page path and a slot number in the frame, and paste reads them from there. Adding or deleting
// a page changes the list in memory, saves it and then reloads the tabs, in that order.
constexpr const char16_t* s_szOverwrite = u"上書きしてもよろしいですか？";
constexpr const char16_t* s_szDelete = u"削除してもよろしいですか？";

// Cells 0 to 99 pass; -1 for no selection and 100 fail. Tests that index per-cell arrays call this
// first, so && stops before a bad index is used.
bool ValidCell(int nCell) { return nCell >= 0 && nCell < 100; }

}  // namespace

// The callbacks run long after this method has returned. The local names captured by reference are
// themselves references to pane members of the frame, so they stay good as long as the frame does.
// Plain locals such as loop counters must be captured by value.
void CMainFrame::InstallPaneRoutes()
{
    CCmdTarget& map = m_cmdTarget;

    // ---- the style pane ----
    CStylePane& style = m_wndStylePane;
    map.OnCommand(36609, [&style] { style.OnPaneButton(36609); });
    map.OnCommand(36611, [&style] { style.OnLoadStyle(); });
    map.OnCommand(33637, [&style] { style.OnLoadStyle(); });
    // The range starts at 36612 because 36610 and 36611 have handlers of their own; 36609 joins
    // the same OnPaneButton, which tells the buttons apart by id.
    map.OnCommandRange(36612, 36617, [&style](UINT nID) { style.OnPaneButton(nID); });
    map.OnCommand(36610, [&style] { style.OnSaveStyle(); });
    map.OnCommand(33638, [&style] { style.OnSaveStyle(); });
    // A row gives an id range and the kind it stands for; the distance from the first id becomes
    // the index. 36627 gives kind 1, index 2, and 36657 gives kind 3, index 0.
    const struct { UINT nFirst, nLast; int nKind; } decorate[] = {{36625, 36629, 1}, {36641, 36643, 2}, {36657, 36657, 3}};
    for (const auto& d : decorate) {
        // Copied out of the row because the callback outlives the local table; a reference to d
        // would dangle.
        const UINT nFirst = d.nFirst;
        const int nKind = d.nKind;
        map.OnCommandRange(d.nFirst, d.nLast, [&style, nFirst, nKind](UINT nID) {
            // The current style is read when the command runs, so a style selected after the
            // installation is the one changed.
            style.InitStyleDecorate(style.m_pCurrentStyle, nKind, static_cast<int>(nID - nFirst));
        });
    }
    // The colour and decoration clipboards belong to the pane's window.
    auto withWindow = [&style](void (CStylePane::*pfn)()) {
        // Wraps a pane method so that it does nothing while the pane has no content window. The
        // method pointer is held by value, since pfn ends with this call.
        return [&style, pfn] {
            if (style.GetContent() != nullptr) (style.*pfn)();
        };
    };
    map.OnCommand(33635, withWindow(&CStylePane::OnCopyColor));
    map.OnCommand(33636, withWindow(&CStylePane::OnPasteColor));
    map.OnCommand(33639, withWindow(&CStylePane::OnCopyDecorate));
    map.OnCommand(33640, withWindow(&CStylePane::OnPasteDecorate));
    // The pane's enabling answers for the ids that stand for its buttons.
    for (UINT nID : {36609u, 36610u, 36611u, 36612u, 36613u, 36614u, 36615u, 36616u, 36617u, 33635u, 33636u, 33637u,
                     33638u, 33639u, 33640u})
        map.OnUpdateCommandUI(nID, [&style](CCmdUI* pCmdUI) { style.OnUpdatePaneCommand(pCmdUI); });

    // ---- the style palette ----
    CStylePalettePane& sp = m_wndStylePalettePane;
    // The range test comes first, and rules A and B ask this before they index m_bCellStored or
    // m_bCellLocked, so with cell -1 they end without touching the arrays.
    auto spCellOpen = [&sp] {
        return ValidCell(sp.m_nSelectedCell) && sp.m_bPageLoaded && !sp.m_bPageReadOnly;
    };
    // Rule A: a selected cell of a writable page holding an unlocked entry.
    auto ruleA = [&sp, spCellOpen](CCmdUI* p) {
        p->Enable(spCellOpen() && sp.m_bCellStored[sp.m_nSelectedCell] && !sp.m_bCellLocked[sp.m_nSelectedCell]);
    };
    // Rule B: a selected unlocked cell of a writable page, and a cell copied.
    auto ruleB = [&sp, spCellOpen](CCmdUI* p) {
        // A stored entry is not asked for, so an empty cell can be pasted into as well.
        p->Enable(spCellOpen() && !sp.m_bCellLocked[sp.m_nSelectedCell] && sp.m_bCellCopied);
    };
    map.OnCommand(36865, [&sp] { sp.TakeInFromObject(); });
    map.OnUpdateCommandUI(36865, [&sp](CCmdUI* p) { sp.OnUpdateTakeIn(p); });
    map.OnCommand(36866, [&sp] { sp.ApplyToObjects(); });
    map.OnUpdateCommandUI(36866, [&sp](CCmdUI* p) { sp.OnUpdateApply(p); });
    map.OnCommand(36882, [&sp] { sp.OnCopyCell(); });
    // Copying shares rule A with deleting and renaming, so it is off on a read-only page or for a
    // locked entry, unlike the object palette's copy below.
    map.OnUpdateCommandUI(36882, ruleA);
    map.OnCommand(36883, [&sp] { sp.PasteCell(); });
    map.OnUpdateCommandUI(36883, ruleB);
    map.OnCommand(36884, [&sp] { sp.OnDeleteCell(); });
    map.OnUpdateCommandUI(36884, ruleA);
    map.OnCommand(36881, [&sp] { sp.RenameCell(); });
    map.OnUpdateCommandUI(36881, ruleA);
    // The id's distance from 36897 is the argument: 36899 passes 2.
    map.OnCommandRange(36897, 36900, [&sp](UINT nID) { sp.OnSetDefault(static_cast<int>(nID - 36897)); });
    for (UINT nID = 36897; nID <= 36900; ++nID)
        map.OnUpdateCommandUI(nID, [&sp](CCmdUI* p) {
            // Neither the page's read-only state nor the entry's lock matters here; a stored entry
            // in a valid cell is enough.
            p->Enable(ValidCell(sp.m_nSelectedCell) && sp.m_bCellStored[sp.m_nSelectedCell]);
        });
    for (int nList = 0; nList < 3; ++nList) {
        // The list number is added to both base ids, so list 2 has 36915 for a new page and 36931
        // for an added one. The callbacks take nList by value, because the counter moves on.
        const UINT nNew = 36913 + static_cast<UINT>(nList), nAdd = 36929 + static_cast<UINT>(nList);
        map.OnCommand(nNew, [&sp, nList] { sp.OnNewPage(nList); });
        map.OnCommand(nAdd, [&sp, nList] { sp.OnAddPage(nList); });
        // A list without a file name has nowhere to be saved, so both of its commands are off.
        auto listSet = [&sp, nList](CCmdUI* p) { p->Enable(!sp.m_strListFile[nList].IsEmpty()); };
        map.OnUpdateCommandUI(nNew, listSet);
        map.OnUpdateCommandUI(nAdd, listSet);
    }
    map.OnCommand(36961, [&sp] { sp.OnDeletePage(); });
    map.OnCommand(36962, [&sp] { sp.OnEditPage(); });
    map.OnUpdateCommandUI(36961, [&sp](CCmdUI* p) { p->Enable(sp.m_nSelectedTab >= 0); });
    map.OnUpdateCommandUI(36962, [&sp](CCmdUI* p) { p->Enable(sp.m_nSelectedTab >= 0); });
    map.OnCommand(36945, [&sp] { sp.OnMovePage(-1); });
    map.OnCommand(36946, [&sp] { sp.OnMovePage(1); });
    // The update request passes the same step as its command, so the pane judges the very move
    // that would be made.
    map.OnUpdateCommandUI(36945, [&sp](CCmdUI* p) { sp.OnUpdateMovePage(p, -1); });
    map.OnUpdateCommandUI(36946, [&sp](CCmdUI* p) { sp.OnUpdateMovePage(p, 1); });
    map.OnCommand(36977, [&sp] { sp.OnTempTakeIn(); });
    map.OnCommand(36978, [&sp] { sp.OnTempApplyAll(); });
    map.OnCommand(36979, [&sp] { sp.OnTempApplyPart(); });

    // ---- the object palette ----
    CObjectPalettePane& op = m_wndObjectPalettePane;
    // Tests only that a cell is selected, not that it is below 100; rule C adds ValidCell for
    // itself.
    auto opWritable = [&op] {
        return op.m_nSelectedCell >= 0 && op.m_bPageLoaded && !op.m_bPageReadOnly;
    };
    map.OnCommand(37121, [this] { OnObjectPaletteTakeIn(); });
    map.OnUpdateCommandUI(37121, [this, &op, opWritable](CCmdUI* p) {
        BOOL bOn = opWritable() && !op.IsSlotLocked(op.SelectedSlot());
        // The document and its selection are looked up only once the slot can take an entry. No
        // document, no layer control, or other than exactly one active object turns the command
        // off.
        if (bOn) {
            CCptDrawDoc* pDoc = GetActiveCaption();
            CLayerCtrl* pLc = pDoc != nullptr ? pDoc->GetLayerCtrl() : nullptr;
            CCptDrawObject* pObject = pLc != nullptr && pLc->GetActiveObjectCnt() == 1 ? pLc->GetActiveObject(0) : nullptr;
            bOn = pObject != nullptr && pObject->GetType() != 11;
        }
        p->Enable(bOn);
    });
    map.OnCommand(37122, [&op] { op.PasteCell(); });
    map.OnUpdateCommandUI(37122, [this, &op](CCmdUI* p) {
        // Placing an entry needs an open document but not a writable page, since the palette is
        // only read.
        p->Enable(ValidCell(op.m_nSelectedCell) && op.m_bPageLoaded && op.IsSlotFilled(op.SelectedSlot()) &&
                  GetActiveCaption() != nullptr);
    });
    // Rule C: a selected cell of a writable page whose slot holds an
    // unlocked entry.
    auto ruleC = [&op, opWritable](CCmdUI* p) {
        const int nSlot = op.SelectedSlot();
        p->Enable(ValidCell(op.m_nSelectedCell) && opWritable() && op.IsSlotFilled(nSlot) && !op.IsSlotLocked(nSlot));
    };
    map.OnCommand(37137, [&op] { op.RenameCell(); });
    map.OnUpdateCommandUI(37137, ruleC);
    map.OnCommand(37138, [this] { OnObjectPaletteCopy(); });
    map.OnUpdateCommandUI(37138, [&op](CCmdUI* p) {
        // Copying leaves the page as it is, so read-only pages and locked entries are allowed.
        p->Enable(ValidCell(op.m_nSelectedCell) && op.m_bPageLoaded && op.IsSlotFilled(op.SelectedSlot()));
    });
    map.OnCommand(37139, [this] { OnObjectPalettePaste(); });
    map.OnUpdateCommandUI(37139, [this, &op, opWritable](CCmdUI* p) {
        // The path is empty until something has been copied, so it also tells whether there is
        // anything to paste.
        p->Enable(!m_strPaletteCopyPath.IsEmpty() && opWritable() && !op.IsSlotLocked(op.SelectedSlot()));
    });
    map.OnCommand(37140, [&op] { op.DeleteCell(); });
    map.OnUpdateCommandUI(37140, ruleC);
    for (int nList = 0; nList < 3; ++nList) {
        const UINT nID = 37153 + static_cast<UINT>(nList);
        map.OnCommand(nID, [this, nList] { OnObjectPaletteAddPage(nList); });
        map.OnUpdateCommandUI(nID, [&op, nList](CCmdUI* p) { p->Enable(!op.m_strListFile[nList].IsEmpty()); });
    }
    // Gives nullptr for no selection or an index past the end of m_tabs. The pointer leads into
    // m_tabs, so it is to be used at once and not kept across a reload.
    auto selectedTab = [&op]() -> const CObjectPalettePane::CPageTab* {
        if (op.m_nSelectedTab < 0 || static_cast<size_t>(op.m_nSelectedTab) >= op.m_tabs.size()) return nullptr;
        return &op.m_tabs[static_cast<size_t>(op.m_nSelectedTab)];
    };
    map.OnCommand(37169, [&op] { op.OnPreviousPage(); });
    map.OnUpdateCommandUI(37169, [selectedTab](CCmdUI* p) {
        const auto* pTab = selectedTab();
        p->Enable(pTab != nullptr && pTab->nPos > 0);
    });
    map.OnCommand(37170, [&op] { op.OnNextPage(); });
    map.OnUpdateCommandUI(37170, [&op, selectedTab](CCmdUI* p) {
        const auto* pTab = selectedTab();
        // A tab whose list number is outside 0 to 2 counts as having no pages. With three pages,
        // positions 0 and 1 allow the next page and position 2 does not.
        const auto nPages = pTab != nullptr && pTab->nList >= 0 && pTab->nList < 3
                                ? static_cast<int>(op.m_arrPageList[pTab->nList].size())
                                : 0;
        p->Enable(pTab != nullptr && nPages > 1 && pTab->nPos < nPages - 1);
    });
    map.OnCommand(37185, [this] { OnObjectPaletteDeletePage(); });
    map.OnCommand(37186, [&op] { op.OnPageSettings(); });
    for (UINT nID : {37185u, 37186u})
        map.OnUpdateCommandUI(nID, [&op](CCmdUI* p) { p->Enable(op.m_nSelectedTab >= 0); });

    // ---- the package pane ----
    CPackagePane& pack = m_wndPackagePane;
    map.OnCommand(37905, [&pack] { pack.OnNext(); });
    map.OnCommand(37906, [&pack] { pack.OnBack(); });
    map.OnCommand(37889, [&pack] { pack.OnSaveSelected(); });
    map.OnCommand(37890, [&pack] { pack.OnSaveAll(); });
    map.OnCommand(37921, [&pack] { pack.OnOverwrite(); });
    map.OnCommand(37922, [&pack] { pack.OnSave(); });
}

// Needs exactly one active object, and asks before it replaces a filled slot; Cancel leaves the
// palette unchanged.
void CMainFrame::OnObjectPaletteTakeIn()
{
    CObjectPalettePane& op = m_wndObjectPalettePane;
    const int nCell = op.m_nSelectedCell;
    if (nCell < 0 || !op.m_bPageLoaded || op.m_bPageReadOnly || op.IsSlotLocked(op.SelectedSlot())) return;
    CCptDrawDoc* pDoc = GetActiveCaption();
    if (pDoc == nullptr) return;
    CLayerCtrl* pLc = pDoc->GetLayerCtrl();
    if (pLc->GetActiveObjectCnt() != 1) return;
    CCptDrawObject* pObject = pLc->GetActiveObject(0);
    if (pObject == nullptr || pObject->GetType() == 11 || pObject->GetType() == 12) return;
    if (ValidCell(nCell) && op.IsSlotFilled(op.SelectedSlot()) && AfxMessageBox(s_szOverwrite, MB_OKCANCEL) != IDOK)
        return;
    // The cell is filled first, so that the refresh and the selection after it work on the new
    // entry.
    op.SetCell(nCell, pObject, pLc);
    op.UpdateCell(nCell);
    op.SelectCell(nCell);
}

// Remembers where the entry lies, not the entry itself. If the checks fail, an earlier copy stays
// available.
void CMainFrame::OnObjectPaletteCopy()
{
    CObjectPalettePane& op = m_wndObjectPalettePane;
    if (!ValidCell(op.m_nSelectedCell) || !op.m_bPageLoaded || !op.IsSlotFilled(op.SelectedSlot())) return;
    // Path and slot belong together: the slot number means something only on that page, even after
    // another page has been opened.
    m_strPaletteCopyPath = op.m_strPagePath;
    m_nPaletteCopySlot = op.SelectedSlot();
}

// The remembered path and slot are not cleared afterwards, so one copy can be pasted several
// times. A filled target is replaced only after the question is answered with OK.
void CMainFrame::OnObjectPalettePaste()
{
    CObjectPalettePane& op = m_wndObjectPalettePane;
    const int nCell = op.m_nSelectedCell;
    if (nCell < 0 || m_strPaletteCopyPath.IsEmpty() || !op.m_bPageLoaded || op.m_bPageReadOnly ||
        op.IsSlotLocked(op.SelectedSlot()))
        return;
    if (ValidCell(nCell) && op.IsSlotFilled(op.SelectedSlot()) && AfxMessageBox(s_szOverwrite, MB_OKCANCEL) != IDOK)
        return;
    op.SetCellFromClipboard(nCell, m_strPaletteCopyPath, m_nPaletteCopySlot);
    op.UpdateCell(nCell);
    op.SelectCell(nCell);
}

namespace {

// The first list is the pane's own page list; the others are palette lists
// with their own files.
void SaveList(CObjectPalettePane& op, int nList)
{
    // nList must already be checked to lie in 0 to 2, as both callers do, because it indexes the
    // arrays directly.
    if (nList == 0) op.SavePageList(op.m_arrPageList[0]);
    else op.SavePaletteList(op.m_arrPageList[nList], op.m_strListFile[nList]);
}

}  // namespace

// AddPage hands the page's name back through strName; a false result or an empty name leaves the
// list and its file alone.
void CMainFrame::OnObjectPaletteAddPage(int nList)
{
    CObjectPalettePane& op = m_wndObjectPalettePane;
    if (nList < 0 || nList > 2 || op.m_strListFile[nList].IsEmpty()) return;
    CString strName;
    if (!op.AddPage(strName) || strName.IsEmpty()) return;
    op.m_arrPageList[nList].push_back(strName);
    SaveList(op, nList);
    // The list is saved before the reload, and the tab selected so far is passed on.
    op.LoadPages(op.m_nSelectedTab);
}

void CMainFrame::OnObjectPaletteDeletePage()
{
    CObjectPalettePane& op = m_wndObjectPalettePane;
    if (op.m_nSelectedTab < 0 || static_cast<size_t>(op.m_nSelectedTab) >= op.m_tabs.size()) return;
    // A copy, so the list number and position stay fixed through the question, the save and the
    // reload, whatever becomes of m_tabs.
    const CObjectPalettePane::CPageTab tab = op.m_tabs[static_cast<size_t>(op.m_nSelectedTab)];
    if (tab.nList < 0 || tab.nList > 2) return;
    CStringArray& list = op.m_arrPageList[tab.nList];
    if (tab.nPos < 0 || static_cast<size_t>(tab.nPos) >= list.size()) return;
    if (AfxMessageBox(s_szDelete, MB_OKCANCEL) != IDOK) return;
    // Takes the name out of the list; the page's own file is not touched here. Later pages move
    // down by one, so the positions held by their tabs are one too high until the tabs are loaded
    // again.
    list.erase(list.begin() + tab.nPos);
    SaveList(op, tab.nList);
    // The page that was selected is gone, so no former tab index is passed.
    op.LoadPages(-1);
}
