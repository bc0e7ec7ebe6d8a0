// The playlist window's editing side: its pop-up menu, the edit buttons,
// the Delete, F2 and Ctrl+A keys and dragging onto the tree. Copies and
// deletes go through the shared copy and delete engine; creating and
// modifying through the programme and broadcast editors, which write the
// folders themselves.

#include "programme/windows/FileSelect.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>

#include "programme/data/QvsFiles.h"
#include "programme/data/QvsScSelectInit.h"
#include "programme/windows/QvsCopyDeleteEngine.h"
#include "programme/windows/QvsEngineUi.h"

namespace {

struct POPUP_ITEM {
    UINT nID;
    const char16_t* pszText;
    bool bNeedsItem;   // greyed when the click met no row
};
const POPUP_ITEM s_programItems[] = {
    {CFileSelect::ID_PROGRAM_CREATE, u"番組の作成(&W)", false},
    {CFileSelect::ID_PROGRAM_MODIFY, u"番組の修正(&P)", true},
    {CFileSelect::ID_PROGRAM_DELETE, u"番組の削除(&D)", true},
    {CFileSelect::ID_PROGRAM_COPY, u"番組の別名コピー(&C)", true},
    {CFileSelect::ID_PLAYLIST_EXTEND, u"プレイリストの拡張", false},
};
const POPUP_ITEM s_broadcastItems[] = {
    {CFileSelect::ID_BROADCAST_CREATE, u"放送の作成(&W)", false},
    {CFileSelect::ID_BROADCAST_MODIFY, u"放送の修正(&P)", true},
    {CFileSelect::ID_BROADCAST_DELETE, u"放送の削除(&D)", true},
    {CFileSelect::ID_BROADCAST_COPY, u"放送の別名コピー(&C)", true},
};

QString Q(const char16_t* psz) { return QString::fromUtf16(psz); }

QVS_ENGINE_ITEM EngineItem(const CFileSelect::ITEM_INFO& item, const CString& strSecond)
{
    QVS_ENGINE_ITEM e;
    e.Kind = item.Kind;
    e.LocationNo = item.LocationNo;
    e.LocationPath = strSecond;
    e.Program = item.Program;
    e.BroadCast = item.BroadCast;
    return e;
}

} // namespace

bool CFileSelect::IsEditModeNow() const { return m_pEngine != nullptr && m_pEngine->IsEditMode() != 0; }

CFileSelect::ITEM_INFO CFileSelect::ItemOfListRow(int nRow, int nKind) const
{
    ITEM_INFO item;
    item.Kind = nKind;
    item.LocationNo = m_current.LocationNo;
    if (nKind == 1) {
        item.Program = m_list.GetItemText(nRow, 0);
    } else if (nKind == 2) {
        item.Program = m_current.Program;
        item.BroadCast = m_list.GetItemText(nRow, 0);
    }
    return item;
}

CFileSelect::ITEM_INFO CFileSelect::ItemOfNode(HTREEITEM hNode) const
{
    ITEM_INFO item;
    item.Kind = Depth(hNode);
    item.LocationNo = static_cast<int>(m_tree.GetItemData(hNode));
    if (item.Kind == 1) {
        item.Program = m_tree.GetItemText(hNode);
    } else if (item.Kind == 2) {
        item.Program = m_tree.GetItemText(m_tree.GetParentItem(hNode));
        item.BroadCast = m_tree.GetItemText(hNode);
    }
    return item;
}

void CFileSelect::AppendSelectedRows(int nKind)
{
    for (int i = m_list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = m_list.GetNextItem(i, LVNI_SELECTED))
        m_operations.push_back(ItemOfListRow(i, nKind));
}

CString CFileSelect::ItemPathText(const ITEM_INFO& item) const
{
    CString str = SecondPath(item.LocationNo);
    if (item.Kind >= 1) str += item.Program + u"\\";
    if (item.Kind >= 2) str += item.BroadCast + u"\\";
    return str;
}

// ------------------------------------------------------------ the menu

std::unique_ptr<QMenu> CFileSelect::MakePopup(int nLevel, bool bOnItem)
{
    const POPUP_ITEM* pItems = nullptr;
    size_t nItems = 0;
    if (nLevel == 1) pItems = s_programItems, nItems = std::size(s_programItems);
    else if (nLevel == 2) pItems = s_broadcastItems, nItems = std::size(s_broadcastItems);
    else return nullptr;
    auto pMenu = std::make_unique<QMenu>(this);
    pMenu->setTitle(Q(nLevel == 1 ? u"リストの番組作成" : u"リストの放送作成"));
    for (size_t i = 0; i < nItems; ++i) {
        QAction* pAction = pMenu->addAction(Q(pItems[i].pszText));
        pAction->setData(pItems[i].nID);
        // The playlist extension has no handler in this window: offering
        // it enabled would promise what choosing it never does.
        const bool bEnabled = pItems[i].nID != ID_PLAYLIST_EXTEND && (bOnItem || !pItems[i].bNeedsItem);
        pAction->setEnabled(bEnabled);
    }
    return pMenu;
}

void CFileSelect::OnListRClick(int nItem, const CPoint& ptScreen)
{
    if (!IsEditModeNow()) return;
    m_operations.clear();
    int nLevel = 0;
    if (nItem < 0) {
        ITEM_INFO item = m_current;
        item.Kind += 1;
        nLevel = item.Kind;
        m_operations.push_back(item);
    } else {
        nLevel = m_current.Kind;
        AppendSelectedRows(nLevel);
    }
    std::unique_ptr<QMenu> pMenu = MakePopup(nLevel, nItem >= 0);
    if (!pMenu) return;
    m_pLastActive = &m_list;
    UINT nChosen = 0;
    if (m_fnTrackPopup) {
        nChosen = m_fnTrackPopup(*pMenu, ptScreen);
    } else if (QAction* pAction = pMenu->exec(QPoint(ptScreen.x, ptScreen.y))) {
        nChosen = pAction->data().toUInt();
    }
    if (nChosen != 0) OnCommand(nChosen);
}

// ------------------------------------------------------------ the buttons

void CFileSelect::OnButton(int nID)
{
    m_operations.clear();
    if (m_pLastActive == nullptr) return;
    if (m_pLastActive == &m_list) {
        AppendSelectedRows(m_nListKind);
    } else if (nID == IDC_CREATE) {
        if (HTREEITEM h = m_tree.GetSelectedItem()) m_operations.push_back(ItemOfNode(h));
    }
    switch (nID) {
    case IDC_CREATE: OnCreateCommand(); break;
    case IDC_MODIFY: OnModify(); break;
    case IDC_DELETE: OnDelete(); break;
    case IDC_COPY: OnCopyAs(); break;
    default: break;
    }
}

void CFileSelect::OnCreateCommand()
{
    if (m_pLastActive == nullptr) return;
    ITEM_INFO item;
    if (m_pLastActive == &m_list) {
        if (m_list.GetSelectedCount() > 0 && !m_operations.empty()) {
            item = m_operations.front();
        } else {
            item = m_current;
            item.Kind += 1;
        }
    } else {
        if (m_operations.empty()) return;
        item = m_operations.front();
        item.Kind += 1;
    }
    const CString strSecond = SecondPath(item.LocationNo);
    if (item.Kind == 1) {
        m_dlgProgram.m_pEngine = m_pEngine;
        m_dlgProgram.SetNewParams(strSecond, CString(), 0);
        if (m_dlgProgram.DoModal() == IDOK) RefreshAfterChange(item);
    } else if (item.Kind == 2) {
        m_dlgBroadcast.m_pEngine = m_pEngine;
        m_dlgBroadcast.m_nCreate = 1;
        m_dlgBroadcast.SetParams(strSecond, item.Program, CString(), 0);
        if (m_dlgBroadcast.DoModal() == IDOK) RefreshAfterChange(item);
    }
}

bool CFileSelect::PickFocusedItem(ITEM_INFO& item) const
{
    if (m_pLastActive == nullptr || m_operations.empty()) return false;
    if (m_pLastActive != &m_list) {
        item = m_operations.front();
        return true;
    }
    size_t nPosition = 0;
    for (int i = m_list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = m_list.GetNextItem(i, LVNI_SELECTED), ++nPosition) {
        if (!(m_list.GetItemState(i, LVIS_FOCUSED) & LVIS_FOCUSED)) continue;
        if (nPosition >= m_operations.size()) return false;
        item = m_operations[nPosition];
        return true;
    }
    return false;
}

void CFileSelect::OnModify()
{
    ITEM_INFO item;
    if (!PickFocusedItem(item)) return;
    const CString strSecond = SecondPath(item.LocationNo);
    if (item.Kind == 1) {
        m_dlgProgram.m_pEngine = m_pEngine;
        m_dlgProgram.SetNewParams(strSecond, item.Program, 0);
        if (!m_dlgProgram.ReadData()) return;
        if (m_dlgProgram.DoModal() != IDOK) return;
        if (m_dlgProgram.GetProgramName() != item.Program) {
            item.Program = m_dlgProgram.GetProgramName();
            RefreshAfterChange(item);
        }
    } else if (item.Kind == 2) {
        m_dlgBroadcast.m_pEngine = m_pEngine;
        m_dlgBroadcast.m_nCreate = 0;
        m_dlgBroadcast.SetParams(strSecond, item.Program, item.BroadCast, 0);
        if (m_dlgBroadcast.DoModal() != IDOK) return;
        const bool bRenamed = m_dlgBroadcast.GetBroadcastName() != item.BroadCast;
        if (bRenamed) item.BroadCast = m_dlgBroadcast.GetBroadcastName();
        if (m_pEngine != nullptr) {
            CStringArray paths;
            paths.push_back(strSecond + item.Program + u"\\" + item.BroadCast + u"\\");
            m_pEngine->NoticeUpdateEventEx(paths);
        }
        if (bRenamed) RefreshAfterChange(item);
    }
}

void CFileSelect::OnDelete()
{
    if (m_operations.empty()) return;
    const ITEM_INFO& first = m_operations.front();
    CString strName;
    if (first.Kind == 1) strName = first.Program;
    else if (first.Kind == 2) strName = first.BroadCast;
    else return;
    CString strQuestion;
    if (m_operations.size() == 1) {
        strQuestion = u"'" + strName + u"'を削除してもよろしいですか？";
    } else {
        CString strCount;
        strCount.Format(u"%d", static_cast<int>(m_operations.size()));
        strQuestion = u"'" + strName + u"'以下これらの" + strCount + u"個を削除してもよろしいですか？";
    }
    if (ShowMessageBox(strQuestion, CString(u"削除"), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    const std::vector<ITEM_INFO> work = m_operations;
    DoDelete(work);
    RefreshAfterChange(work.front());
    m_operations.clear();
}

void CFileSelect::OnCopyAs()
{
    ITEM_INFO item;
    if (!PickFocusedItem(item)) return;
    const CString strSecond = SecondPath(item.LocationNo);
    ITEM_INFO destination = item;
    bool bCopy = false;
    if (item.Kind == 1) {
        m_dlgProgram.m_pEngine = m_pEngine;
        m_dlgProgram.SetNewParams(strSecond, item.Program, 1);
        if (!m_dlgProgram.ReadData() || m_dlgProgram.DoModal() != IDOK) return;
        if (m_dlgProgram.GetProgramName() != item.Program) {
            destination.Program = m_dlgProgram.GetProgramName();
            destination.BroadCast.Empty();
            bCopy = true;
        }
    } else if (item.Kind == 2) {
        m_dlgBroadcast.m_pEngine = m_pEngine;
        m_dlgBroadcast.m_nCreate = 0;
        m_dlgBroadcast.SetParams(strSecond, item.Program, item.BroadCast, 1);
        if (m_dlgBroadcast.DoModal() != IDOK) return;
        if (m_dlgBroadcast.GetBroadcastName() != item.BroadCast) {
            destination.BroadCast = m_dlgBroadcast.GetBroadcastName();
            bCopy = true;
        }
    }
    if (bCopy && CopyAs(item, destination) != 0) RefreshAfterChange(item);
}

// ------------------------------------------------------------ keys

void CFileSelect::OnTreeKeyDelete()
{
    if (!IsEditModeNow()) return;
    HTREEITEM h = m_tree.GetSelectedItem();
    if (h == nullptr) return;
    const int nLevel = Depth(h);
    if (nLevel != 1 && nLevel != 2) return;
    ITEM_INFO item;
    item.Kind = nLevel;
    item.LocationNo = m_current.LocationNo;
    item.Program = m_current.Program;
    if (nLevel == 2) item.BroadCast = m_current.BroadCast;
    m_operations.assign(1, item);
    OnDelete();
}

void CFileSelect::OnListKeyDelete()
{
    if (!IsEditModeNow()) return;
    m_operations.clear();
    AppendSelectedRows(m_current.Kind);
    OnDelete();
}

void CFileSelect::OnListSelectAll()
{
    for (int i = 0; i < m_list.GetItemCount(); ++i)
        if (!(m_list.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED)) m_list.SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
}

void CFileSelect::OnListRename()
{
    // The list has no label editing and no end-of-edit handling: what F2
    // leaves is the focused row's selection alone, and no name changes.
    for (int i = 0; i < m_list.GetItemCount(); ++i) {
        const UINT nState = m_list.GetItemState(i, LVIS_SELECTED | LVIS_FOCUSED);
        if ((nState & LVIS_SELECTED) && !(nState & LVIS_FOCUSED)) m_list.SetItemState(i, 0, LVIS_SELECTED);
    }
}

// ------------------------------------------------------------ dragging

void CFileSelect::SetCursorId(int nId)
{
    m_nCursor = nId;
    // The library's own pictures; the no-drop circle is held by its middle,
    // the arrows by their tips.
    const QPixmap picture(QString(":/CURSOR/%1").arg(nId));
    if (picture.isNull()) {
        setCursor(QCursor(nId == IDC_NODROP ? Qt::ForbiddenCursor : Qt::ArrowCursor));
        return;
    }
    if (nId == IDC_NODROP) setCursor(QCursor(picture, picture.width() / 2, picture.height() / 2));
    else setCursor(QCursor(picture, 1, 1));
}

void CFileSelect::OnTreeBeginDrag(HTREEITEM hNode)
{
    if (!IsEditModeNow() || hNode == nullptr) return;
    const int nLevel = Depth(hNode);
    if (nLevel != 1 && nLevel != 2) return;
    m_operations.assign(1, ItemOfNode(hNode));
    SetCursorId(IDC_DRAGGING);
    grabMouse();
    m_nDragging = 1;
}

void CFileSelect::OnListBeginDrag()
{
    if (!IsEditModeNow()) return;
    m_operations.clear();
    AppendSelectedRows(m_nListKind);
    if (m_operations.empty()) return;
    SetCursorId(IDC_DRAGGING);
    grabMouse();
    m_nDragging = 1;
}

void CFileSelect::OnDragMove(const CPoint& ptScreen)
{
    if (!m_nDragging || m_operations.empty()) return;
    const QPoint ptTree = m_tree.mapFromGlobal(QPoint(ptScreen.x, ptScreen.y));
    const QPoint ptView = m_tree.GetViewport()->mapFromGlobal(QPoint(ptScreen.x, ptScreen.y));
    UINT nHit = 0;
    HTREEITEM h = m_tree.rect().contains(ptTree) ? m_tree.HitTest(CPoint(ptView.x(), ptView.y()), &nHit) : nullptr;
    if (h != nullptr && !(nHit & TVHT_ONITEM)) h = nullptr;
    bool bAllowed = false;
    if (h != nullptr) {
        bAllowed = CanDropOn(h, m_operations.front()) == 1;
    } else if (HTREEITEM hFirst = m_tree.GetFirstVisibleItem()) {
        // Held above or below the tree, the tree scrolls a line that way.
        if (ptTree.y() < 0) {
            if (HTREEITEM hPrev = m_tree.GetPrevVisibleItem(hFirst)) m_tree.SelectSetFirstVisible(hPrev);
        } else if (ptTree.y() >= m_tree.height()) {
            if (HTREEITEM hNext = m_tree.GetNextVisibleItem(hFirst)) m_tree.SelectSetFirstVisible(hNext);
        }
    }
    m_tree.SelectDropTarget(bAllowed ? h : nullptr);
    SetCursorId(bAllowed ? IDC_DRAGGING : IDC_NODROP);
}

void CFileSelect::OnDragEnd(const CPoint& ptScreen)
{
    if (!m_nDragging || m_operations.empty()) return;
    const QPoint ptTree = m_tree.mapFromGlobal(QPoint(ptScreen.x, ptScreen.y));
    const QPoint ptView = m_tree.GetViewport()->mapFromGlobal(QPoint(ptScreen.x, ptScreen.y));
    UINT nHit = 0;
    HTREEITEM h = m_tree.rect().contains(ptTree) ? m_tree.HitTest(CPoint(ptView.x(), ptView.y()), &nHit) : nullptr;
    const std::vector<ITEM_INFO> dragged = m_operations;
    // The drag ends before the copy runs, so its progress owns the mouse.
    m_tree.SelectDropTarget(nullptr);
    m_nDragging = 0;
    m_operations.clear();
    releaseMouse();
    SetCursorId(IDC_ARROW_CURSOR);
    if (h != nullptr && (nHit & TVHT_ONITEM) && CanDropOn(h, dragged.front()) == 1) DropCopy(h, dragged);
}

void CFileSelect::mouseMoveEvent(QMouseEvent* pEvent)
{
    if (m_nDragging) {
        const QPoint pt = pEvent->globalPosition().toPoint();
        OnDragMove(CPoint(pt.x(), pt.y()));
        return;
    }
    CKwTemplateDialog::mouseMoveEvent(pEvent);
}

void CFileSelect::mouseReleaseEvent(QMouseEvent* pEvent)
{
    if (m_nDragging && pEvent->button() == Qt::LeftButton) {
        const QPoint pt = pEvent->globalPosition().toPoint();
        OnDragEnd(CPoint(pt.x(), pt.y()));
        return;
    }
    CKwTemplateDialog::mouseReleaseEvent(pEvent);
}

int CFileSelect::CanDropOn(HTREEITEM hNode, const ITEM_INFO& item) const
{
    if (hNode == nullptr || Depth(hNode) >= item.Kind) return 0;
    const CString strNode = GetItemPath(hNode);
    const CString strItem = ItemPathText(item);
    return strItem.Left(strNode.GetLength()) == strNode ? 0 : 1;
}

// ------------------------------------------------------------ after a change

void CFileSelect::RefreshAfterChange(const ITEM_INFO& item)
{
    if (HTREEITEM hRoot = FindRoot(item.LocationNo);
        hRoot != nullptr && (m_tree.GetItemState(hRoot, TVIS_EXPANDED) & TVIS_EXPANDED)) {
        if (item.Kind == 0) {
            RescanFolder(hRoot, GetItemPath(hRoot));
        } else if (HTREEITEM hProgram = FindChild(hRoot, item.Program, false);
                   hProgram != nullptr && (m_tree.GetItemState(hProgram, TVIS_EXPANDED) & TVIS_EXPANDED)) {
            RescanFolder(hProgram, GetItemPath(hProgram));
        }
    }
    HTREEITEM hSelected = m_tree.GetSelectedItem();
    if (hSelected == nullptr) return;
    const CString strSelected = GetItemPath(hSelected);
    const CString strItem = SecondPath(item.LocationNo) + item.Program + u"\\";
    if (strItem.Left(strSelected.GetLength()) == strSelected) RefreshList();
}

// ------------------------------------------------------------ the engines

int CFileSelect::DeleteItem(const ITEM_INFO& item) { return DoDelete(std::vector<ITEM_INFO>{item}); }

int CFileSelect::DoDelete(const std::vector<ITEM_INFO>& items)
{
    std::vector<QVS_ENGINE_ITEM> work;
    for (const ITEM_INFO& item : items) work.push_back(EngineItem(item, SecondPath(item.LocationNo)));
    CQvsEngineUi ui(this, m_pEngine);
    CQvsCopyDeleteEngine engine(QVS_COPY_DELETE_POLICY::Playlist(), ui, m_pEngine);
    return engine.DoDelete(work);
}

int CFileSelect::CopyAs(const ITEM_INFO& source, const ITEM_INFO& destination)
{
    CQvsEngineUi ui(this, m_pEngine);
    CQvsCopyDeleteEngine engine(QVS_COPY_DELETE_POLICY::Playlist(), ui, m_pEngine);
    return engine.CopyAs(EngineItem(source, SecondPath(source.LocationNo)),
                         EngineItem(destination, SecondPath(destination.LocationNo)));
}

void CFileSelect::DropCopy(HTREEITEM hNode, const std::vector<ITEM_INFO>& items)
{
    if (hNode == nullptr || items.empty()) return;
    const ITEM_INFO target = ItemOfNode(hNode);
    QVS_DROP_TARGET drop;
    drop.LocationNo = target.LocationNo;
    drop.LocationPath = SecondPath(target.LocationNo);
    drop.bBelowLocation = target.Kind >= 1;
    drop.Program = target.Program;
    std::vector<QVS_ENGINE_ITEM> dragged;
    for (const ITEM_INFO& item : items) dragged.push_back(EngineItem(item, SecondPath(item.LocationNo)));
    CQvsEngineUi ui(this, m_pEngine);
    CQvsCopyDeleteEngine engine(QVS_COPY_DELETE_POLICY::Playlist(), ui, m_pEngine);
    if (engine.DropCopy(drop, dragged) > 0) RefreshAfterChange(target);
}
