/*
 * Runs the modal dialog in which the operator picks a broadcast folder two levels below a
 * location, and manages the tree, the list and the buttons around that choice. The tree and list
 * subclasses turn mouse and key input into calls on the owning dialog. A tree selection leads
 * through OnTreeSelChanged to RefreshList, which rewrites m_current, refills the list and brings
 * the tree's children in line with the disk. A row selected in the list then refines m_current,
 * which OnOK checks and GetSelectPath turns into a path. AddLocation has to run before
 * SetDefaultPath and DoModal, since both work on the arrays it fills.
 */
#include "programme/windows/FileSelect.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <ctime>
#include <dirent.h>
#include <sys/stat.h>

#include "platform/WinPath.h"
#include "platform/qt/Gdi.h"
#include "programme/controls/QvsWaitCursor.h"
#include "programme/data/QvsFiles.h"
#include "programme/data/QvsScSelectInit.h"
#include "programme/windows/QvsDriveTypes.h"
#include "programme/windows/QvsSelectWindowFactory.h"

namespace {

// Every variant the three other windows do not take opens this one; the
// engine asks for the basic template then.
const bool g_bRegistered = (QvsRegisterSelectWindowMaker(IDD_QVS_FILESELECT,
                                                         [](CQvsScSelectInit* pEngine) -> IQvsSelectWindow* {
                                                             return new CFileSelect(pEngine);
                                                         }),
                            true);

// Background of both the tree and the list; the striped rows of the list paint their own colours
// over it.
constexpr COLORREF kControlBack = 0x3C3C3C;
constexpr int kWidthDlu = 474, kHeightDlu = 400;

// Removes every trailing backslash, so callers can append exactly one: "D:\A\\" becomes "D:\A". A
// string of backslashes alone becomes empty.
CString WithoutTrailingSlashes(CString str)
{
    while (!str.IsEmpty() && str[str.GetLength() - 1] == u'\\') str = str.Left(str.GetLength() - 1);
    return str;
}

// One directory entry as lstat reports it. For a symbolic link, bFolder is false even when it
// points to a folder, and tWrite is the time of the link itself.
struct CEntry {
    CString strName;
    bool bFolder = false;
    time_t tWrite = 0;
};

// The folder's entries but "." and ".."; links are entries of their own,
// never followed. Empty when the folder cannot be listed.
std::vector<CEntry> ListEntries(const CString& strFolder)
{
    std::vector<CEntry> entries;
    const std::string strLocal = kw::LocalPath(WithoutTrailingSlashes(strFolder));
    DIR* pDir = ::opendir(strLocal.c_str());
    if (pDir == nullptr) return entries;
    while (const dirent* pEntry = ::readdir(pDir)) {
        const std::string strName = pEntry->d_name;
        if (strName == "." || strName == "..") continue;
        struct stat st{};
        // An entry that vanishes between readdir and lstat is left out and does not end the
        // listing.
        if (::lstat((strLocal + "/" + strName).c_str(), &st) != 0) continue;
        entries.push_back(CEntry{CString(strName), S_ISDIR(st.st_mode), st.st_mtime});
    }
    ::closedir(pDir);
    // readdir promises no order, so the entries are sorted here without regard to case. The rows
    // of the list appear in this order.
    std::sort(entries.begin(), entries.end(),
              [](const CEntry& a, const CEntry& b) { return a.strName.CompareNoCase(b.strName) < 0; });
    return entries;
}

// Stops at the first sub-folder: a marker needs no more.
bool HasSubFolder(const CString& strFolder)
{
    const std::string strLocal = kw::LocalPath(WithoutTrailingSlashes(strFolder));
    DIR* pDir = ::opendir(strLocal.c_str());
    if (pDir == nullptr) return false;
    bool bFound = false;
    while (const dirent* pEntry = ::readdir(pDir)) {
        const std::string strName = pEntry->d_name;
        if (strName == "." || strName == "..") continue;
        struct stat st{};
        // lstat is used as in ListEntries, so a link to a folder does not count. Otherwise a node
        // could get an expand marker and then open with no children.
        if (::lstat((strLocal + "/" + strName).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            bFound = true;
            break;
        }
    }
    ::closedir(pDir);
    return bFound;
}

// The comparison is exact, so the caller must pass the name in upper case already.
bool IsDataFile(const CString& strUpper)
{
    static const char16_t* const s_names[] = {u"EVENT.QVS",     u"EVENT.PRO",     u"EVENTEX.DAT",  u"EVENTEX2.DAT",
                                              u"EVENTEX-A.DAT", u"EVENTEX-B.DAT", u"EVENTEX-C.DAT"};
    return std::any_of(std::begin(s_names), std::end(s_names), [&](const char16_t* p) { return strUpper == p; });
}

CString LocalTimeText(time_t t)
{
    tm parts{};
    // A time that localtime_r cannot convert gives an empty text. A four-digit year makes 16
    // characters, such as "2024/03/05 09:07", well within the buffer.
    if (localtime_r(&t, &parts) == nullptr) return CString();
    char sz[32];
    strftime(sz, sizeof sz, "%Y/%m/%d %H:%M", &parts);
    return CString(sz);
}

} // namespace

// ------------------------------------------------------------ the controls

void CFileSelectTree::OnLButtonDown(UINT nFlags, CPoint point)
{
    UINT nHit = 0;
    HTREEITEM h = HitTest(point, &nHit);
    // The real children must be loaded before the base class handles the click and opens the node.
    // Otherwise the node would open on its empty marker child. A node that is already open is
    // about to close and needs no reading.
    if (h != nullptr && nHit == TVHT_ONITEMBUTTON && !(GetItemState(h, TVIS_EXPANDED) & TVIS_EXPANDED))
        m_owner.OnItemExpanding(h);
    // Only a press on the node itself can become a drag; one on the expand button or on empty
    // space cannot.
    m_bPressed = h != nullptr && (nHit & TVHT_ONITEM) != 0;
    m_pressAt = point;
    CTreeCtrlEx::OnLButtonDown(nFlags, point);
}

void CFileSelectTree::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    UINT nHit = 0;
    HTREEITEM h = HitTest(point, &nHit);
    // A double click on the node opens it too, so its children are loaded first, as for a press on
    // the expand button.
    if (h != nullptr && (nHit & TVHT_ONITEM) && !(GetItemState(h, TVIS_EXPANDED) & TVIS_EXPANDED))
        m_owner.OnItemExpanding(h);
    CTreeCtrlEx::OnLButtonDblClk(nFlags, point);
}

void CFileSelectTree::OnMouseMove(UINT nFlags, CPoint point)
{
    // A press that moves a few pixels on a node starts the tree's drag.
    if (m_bPressed && (nFlags & MK_LBUTTON) && !m_owner.IsDragging() &&
        (std::abs(point.x - m_pressAt.x) > 4 || std::abs(point.y - m_pressAt.y) > 4)) {
        // Cleared before the owner is called, so one press starts at most one drag. A move of 4
        // pixels on an axis is still a click, 5 starts the drag.
        m_bPressed = false;
        // The node under the original press is dragged, not the one the pointer has reached by
        // now.
        if (HTREEITEM h = HitTest(m_pressAt)) m_owner.OnTreeBeginDrag(h);
        return;
    }
    CTreeCtrlEx::OnMouseMove(nFlags, point);
}

void CFileSelectTree::OnSetFocus()
{
    CTreeCtrlEx::OnSetFocus();
    m_owner.OnTreeSetFocus();
}

void CFileSelectTree::keyPressEvent(QKeyEvent* pEvent)
{
    if (pEvent->key() == Qt::Key_Delete) {
        m_owner.OnTreeKeyDelete();
        return;
    }
    CTreeCtrlEx::keyPressEvent(pEvent);
}

LRESULT CFileSelectList::OnCustomDraw(NMLVCUSTOMDRAW* pCD)
{
    // Answering the first stage this way asks for a further call per row, in which the colours are
    // set.
    if (pCD->dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
    if (pCD->dwDrawStage == CDDS_ITEMPREPAINT) {
        pCD->clrText = 0xFFFFFF;
        // Rows alternate by index: 0, 2, 4 get 0x535353 and 1, 3, 5 get 0x4D4D4D.
        pCD->clrTextBk = (pCD->dwItemSpec % 2) != 0 ? 0x4D4D4D : 0x535353;
        // The sub-items are asked for as well; each answers a new font.
        return CDRF_NOTIFYITEMDRAW;
    }
    return CDRF_DODEFAULT;
}

void CFileSelectList::OnLButtonDown(UINT nFlags, CPoint point)
{
    // A press on the empty area below the rows gives -1 and so never starts a drag.
    m_bPressed = HitTest(point) >= 0;
    m_pressAt = point;
    CListCtrl::OnLButtonDown(nFlags, point);
}

// The hit may be -1 for a double click beside the rows; OnListDblClk turns that away. The base
// class does not see the double click.
void CFileSelectList::OnLButtonDblClk(UINT, CPoint point) { m_owner.OnListDblClk(HitTest(point)); }

void CFileSelectList::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_bPressed && (nFlags & MK_LBUTTON) && !m_owner.IsDragging() &&
        (std::abs(point.x - m_pressAt.x) > 4 || std::abs(point.y - m_pressAt.y) > 4)) {
        m_bPressed = false;
        m_owner.OnListBeginDrag();
        return;
    }
    CListCtrl::OnMouseMove(nFlags, point);
}

void CFileSelectList::OnSetFocus()
{
    CListCtrl::OnSetFocus();
    m_owner.OnListSetFocus();
}

CFileSelectList::CFileSelectList(CFileSelect& owner)
    : CListCtrl(nullptr, LVS_REPORT | LVS_SHOWSELALWAYS), m_owner(owner)
{
    // Qt delivers mouse presses to the viewport, which is a widget of its own, so the right button
    // has to be caught there by a filter.
    GetViewport()->installEventFilter(this);
}

bool CFileSelectList::eventFilter(QObject* pObject, QEvent* pEvent)
{
    if (pObject != GetViewport() || pEvent->type() != QEvent::MouseButtonPress ||
        static_cast<QMouseEvent*>(pEvent)->button() != Qt::RightButton)
        return CListCtrl::eventFilter(pObject, pEvent);
    auto* pMouse = static_cast<QMouseEvent*>(pEvent);
    setFocus(Qt::MouseFocusReason);
    const QPoint ptView = pMouse->position().toPoint();
    // The row is found and selected in viewport coordinates, while the owner gets the global
    // position of the same press.
    const int nRow = SelectForRightClick(CPoint(ptView.x(), ptView.y()));
    const QPoint ptGlobal = pMouse->globalPosition().toPoint();
    m_owner.OnListRClick(nRow, CPoint(ptGlobal.x(), ptGlobal.y()));
    // The press counts as handled, so the viewport does not process the right button a second time
    // and disturb the selection just made.
    return true;
}

void CFileSelectList::keyPressEvent(QKeyEvent* pEvent)
{
    const Qt::KeyboardModifiers mods = pEvent->modifiers();
    if (pEvent->key() == Qt::Key_Delete) {
        m_owner.OnListKeyDelete();
        return;
    }
    // Ctrl+A is taken, but Ctrl+Shift+A passes on to the base class.
    if (pEvent->key() == Qt::Key_A && (mods & Qt::ControlModifier) && !(mods & Qt::ShiftModifier)) {
        m_owner.OnListSelectAll();
        return;
    }
    if (pEvent->key() == Qt::Key_F2) {
        m_owner.OnListRename();
        return;
    }
    CListCtrl::keyPressEvent(pEvent);
}

// ------------------------------------------------------------ the window

CFileSelect::CFileSelect(CQvsScSelectInit* pEngine)
    : CKwTemplateDialog(IDD, CSize(kWidthDlu, kHeightDlu), u"MS Shell Dlg", 9, nullptr), m_pEngine(pEngine),
      m_list(*this), m_tree(*this), m_pDriveTypes(&CQvsSystemDriveTypes::Instance())
{
    m_dlgProgram.m_pEngine = pEngine;
    m_dlgBroadcast.m_pEngine = pEngine;
    // The controls are members and Qt children at once. Members are destroyed before the base
    // class and leave its child list then, so Qt does not delete them a second time. They must
    // therefore stay members of this dialog.
    for (CKWButton& b : m_buttons) b.setParent(this);
    m_list.setParent(this);
    m_path.setParent(this);
    m_tree.setParent(this);
    setWindowTitle(QString::fromUtf16(u"プレイリスト選択"));
    SetWindowText(CString(u"プレイリスト選択"));
}

CFileSelect::~CFileSelect() = default;

void CFileSelect::AddLocation(const CString& strFolder, const CString& strScFolder, const CString& strName,
                              UINT nNumber)
{
    // The four arrays run in parallel: one index names the same location in all of them, and that
    // index is used as LocationNo and as the item data of the tree. The second path is stored with
    // a closing backslash because GetSelectPath appends the program name directly.
    CString strSecond = strScFolder;
    if (strSecond.IsEmpty() || strSecond[strSecond.GetLength() - 1] != u'\\') strSecond += u"\\";
    m_arrLocationPaths.push_back(strFolder);
    m_arrSecondPaths.push_back(strSecond);
    m_arrNames.push_back(strName);
    m_arrNumbers.push_back(nNumber);
}

void CFileSelect::SetDefaultPath(int nNumber)
{
    // The earlier selection is dropped first. The number is then looked up and stored as an array
    // position: with the numbers 3, 7 and 9, the argument 7 gives LocationNo 1. For -1 or an
    // unknown number the defaults of ITEM_INFO stay.
    m_current = ITEM_INFO{};
    for (size_t i = 0; nNumber != -1 && i < m_arrNumbers.size(); ++i) {
        if (static_cast<int>(m_arrNumbers[i]) == nNumber) {
            m_current.LocationNo = static_cast<int>(i);
            break;
        }
    }
}

int CFileSelect::DoModal() { return CKwTemplateDialog::DoModal() == IDOK ? 1 : 0; }

CString CFileSelect::GetSelectPath()
{
    // With the second path "D:\A\", the program "News" and the broadcast "0401" this gives
    // "D:\A\News\0401\". The parts are joined unchecked, so the result names a folder only once
    // all three are chosen, which OnOK demands.
    return SecondPath(m_current.LocationNo) + m_current.Program + u"\\" + m_current.BroadCast + u"\\";
}

CString CFileSelect::SecondPath(int nPosition) const
{
    // Any position outside the array, such as -1 for no location, gives an empty path.
    return nPosition >= 0 && nPosition < static_cast<int>(m_arrSecondPaths.size())
               ? m_arrSecondPaths[static_cast<size_t>(nPosition)]
               : CString();
}

CKWButton& CFileSelect::GetButton(int nID)
{
    // These indexes must follow the order of s_buttons in OnInitDialog, which assigns the
    // identifiers to m_buttons by position. An identifier not listed here yields the cancel
    // button.
    switch (nID) {
    case IDC_COPY: return m_buttons[0];
    case IDC_DELETE: return m_buttons[1];
    case IDC_MODIFY: return m_buttons[2];
    case IDC_CREATE: return m_buttons[3];
    case IDOK: return m_buttons[4];
    default: return m_buttons[5];
    }
}

void CFileSelect::EnableButton(CKWButton& button, bool bEnable)
{
    button.EnableButton(bEnable);
    button.Invalidate(FALSE);
}

BOOL CFileSelect::OnInitDialog()
{
    CQvsWaitCursor wait;
    // 1. the buttons
    static const struct { int nID; const char16_t* pszText; int x, y; } s_buttons[] = {
        {IDC_COPY, u"別名コピー", 420, 116}, {IDC_DELETE, u"削　除", 420, 96}, {IDC_MODIFY, u"修　正", 420, 76},
        {IDC_CREATE, u"新規作成", 420, 56},  {IDOK, u"ＯＫ", 420, 4},        {IDCANCEL, u"キャンセル", 420, 24},
    };
    for (size_t i = 0; i < 6; ++i) {
        CKWButton& b = m_buttons[i];
        const UINT nID = static_cast<UINT>(s_buttons[i].nID);
        b.SetDlgCtrlID(static_cast<int>(nID));
        b.m_nStyle = 0;
        b.m_nFontSize = 90;
        b.m_strText = s_buttons[i].pszText;
        b.SetWindowText(CString(s_buttons[i].pszText));
        b.SetColorType(0);
        // The identifier is captured by value because nID belongs to this pass of the loop and is
        // gone when the button is clicked.
        b.SetNotifyHandler([this, nID](CWnd*, UINT nCode) {
            if (nCode == BN_CLICKED) OnCommand(nID);
        });
        PlaceItem(&b, RECT{s_buttons[i].x, s_buttons[i].y, s_buttons[i].x + 50, s_buttons[i].y + 14});
        b.show();
        // Only cancel works at first. The others wait for RefreshList or UpdateButtonsForList,
        // which know what is selected.
        EnableButton(b, nID == IDCANCEL);
    }
    // 2. the path label
    const COLORREF crBack = m_pEngine != nullptr ? m_pEngine->GetColor(2) : 0x535353;
    m_path.SetDlgCtrlID(IDC_PATH);
    m_path.SetWindowText(CString(u" "));
    m_path.m_strText = u" ";
    m_path.m_nFontSize = 90;
    m_path.m_crTop = m_path.m_crBottom = m_path.m_crFrame = crBack;
    m_path.ModifyStyleEx(WS_EX_STATICEDGE | WS_EX_CLIENTEDGE, 0);
    PlaceItem(&m_path, RECT{152, 4, 152 + 264, 4 + 15});
    m_path.show();
    // 3. the tree
    const CKwImageList* pImages = m_pEngine != nullptr ? m_pEngine->GetImageList() : nullptr;
    m_tree.SetDlgCtrlID(IDC_TREE);
    m_tree.SetImageList(pImages);
    m_tree.SetBkColor(kControlBack);
    // The handler must be in place before the saved selection is restored below, since each
    // SelectItem there counts on OnTreeSelChanged to fill the list.
    m_tree.SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == TVN_SELCHANGEDW) OnTreeSelChanged();
    });
    PlaceItem(&m_tree, RECT{4, 4, 4 + 144, 4 + 392});
    m_tree.show();
    // 4. the list
    m_list.SetDlgCtrlID(IDC_LIST);
    m_list.SetImageList(pImages, LVSIL_SMALL);
    // The columns survive from one opening of the dialog to the next, so they are inserted once;
    // only the rows are cleared each time.
    if (!m_bInitialised) {
        m_list.InsertColumn(0, CString(u"名　前"), LVCFMT_LEFT, 200);
        m_list.InsertColumn(1, CString(u"種　類"), LVCFMT_LEFT, 120);
        m_list.InsertColumn(2, CString(u"更新日時"), LVCFMT_LEFT, 120);
        m_list.InsertColumn(3, CString(u"パス"), LVCFMT_LEFT, 0);
        m_bInitialised = true;
    }
    m_list.DeleteAllItems();
    m_list.SetBkColor(kControlBack);
    m_list.SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == LVN_ITEMCHANGED) OnListItemChanged(m_list.GetItemChange());
    });
    PlaceItem(&m_list, RECT{152, 22, 152 + 264, 22 + 374});
    m_list.show();
    m_pLastActive = nullptr;
    m_bEnded = false;
    m_nDragging = 0;
    m_operations.clear();
    // 5. the tree from the disk
    RebuildTree();
    // 6. the selection left by the previous opening; every selection
    // change below rewrites the current one, so a copy leads.
    const ITEM_INFO saved = m_current;
    // For a saved Kind 2 with location 1, "News" and "0401", the steps are: select the root at
    // position 1, open it, select "News", which fills the list, then select the row "0401". If a
    // step finds nothing, the selection stays at the level reached. A location that got no root
    // leaves the tree unselected.
    HTREEITEM hRoot = FindRoot(saved.LocationNo);
    if (hRoot != nullptr) {
        m_tree.SelectItem(hRoot);
        if (saved.Kind > 0) {
            // The root may hold only its marker so far; FindChild needs the real program nodes.
            OnItemExpanding(hRoot);
            HTREEITEM hProgram = m_tree.ItemHasChildren(hRoot) && m_tree.Expand(hRoot, TVE_EXPAND)
                                     ? FindChild(hRoot, saved.Program, true)
                                     : nullptr;
            if (hProgram != nullptr) {
                m_tree.SelectItem(hProgram);
                if (saved.Kind == 2 && m_list.GetItemCount() > 0) {
                    for (int i = 0; i < m_list.GetItemCount(); ++i) {
                        if (m_list.GetItemText(i, 0).CompareNoCase(saved.BroadCast) != 0) continue;
                        // This raises LVN_ITEMCHANGED, and OnListItemChanged then puts the
                        // broadcast back into m_current and enables OK.
                        m_list.SetItemState(i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
                        m_list.EnsureVisible(i, FALSE);
                        SetInitialFocus(&m_list);
                        break;
                    }
                }
            }
        }
    }
    return TRUE;
}

// Counts the ancestors: 0 is a location, 1 a program, 2 a broadcast. The level decides what may be
// listed, expanded and chosen.
int CFileSelect::Depth(HTREEITEM hNode) const
{
    int n = 0;
    for (HTREEITEM p = m_tree.GetParentItem(hNode); p != nullptr; p = m_tree.GetParentItem(p)) ++n;
    return n;
}

HTREEITEM CFileSelect::FindRoot(int nPosition) const
{
    // Roots are found by the array position in their item data, not by their order in the tree,
    // since AddLocationRoot may leave locations out.
    for (HTREEITEM h = m_tree.GetRootItem(); h != nullptr; h = m_tree.GetNextSiblingItem(h))
        if (static_cast<int>(m_tree.GetItemData(h)) == nPosition) return h;
    return nullptr;
}

HTREEITEM CFileSelect::FindChild(HTREEITEM hNode, const CString& strText, bool bNoCase) const
{
    for (HTREEITEM h = m_tree.GetChildItem(hNode); h != nullptr; h = m_tree.GetNextSiblingItem(h)) {
        const CString strChild = m_tree.GetItemText(h);
        if (bNoCase ? strChild.CompareNoCase(strText) == 0 : strChild == strText) return h;
    }
    return nullptr;
}

void CFileSelect::RebuildTree()
{
    // The links are loaded before any folder is shown, because RescanFolder and RefreshList ask
    // for the link state of each folder to choose its picture.
    if (m_pEngine != nullptr && m_pEngine->GetSettings().nUxlConnectShowFlag != 0) m_pEngine->LoadScheduleLinks();
    m_tree.DeleteAllItems();
    // The old handle points at a deleted item from here on.
    m_hSelected = nullptr;
    for (size_t i = 0; i < m_arrSecondPaths.size(); ++i)
        AddLocationRoot(QvsLocationRootOf(m_arrSecondPaths[i]), static_cast<int>(i));
}

void CFileSelect::AddLocationRoot(const CString& strRoot, int nPosition)
{
    const CString strSecond = SecondPath(nPosition);
    const CString strFolder = WithoutTrailingSlashes(strSecond);
    const UINT nType = m_pDriveTypes != nullptr ? m_pDriveTypes->GetDriveType(strRoot) : DRIVE_UNKNOWN;
    int nImage = 4;
    bool bMarkerAlways = false;
    // A location is left out only when its drive type is not accepted and its folder does not
    // exist either. For an accepted type the folder is not looked up, so the root appears even if
    // the folder is missing.
    if (!QvsLocationRootPicture(nType, nImage, bMarkerAlways) && !PathExists(strFolder)) return;
    const CString strName = nPosition < static_cast<int>(m_arrNames.size())
                                ? m_arrNames[static_cast<size_t>(nPosition)]
                                : CString();
    HTREEITEM hNode = m_tree.InsertItem(strName, nImage, nImage, TVI_ROOT, TVI_LAST);
    // Set before the marker is added, since AddExpandMarker copies this position from the node to
    // its child.
    m_tree.SetItemData(hNode, static_cast<DWORD_PTR>(nPosition));
    if (bMarkerAlways) {
        // The medium is not read: it may be absent or slow to spin up.
        HTREEITEM hMarker = m_tree.InsertItem(CString(), 5, 6, hNode, TVI_LAST);
        m_tree.SetItemData(hMarker, static_cast<DWORD_PTR>(nPosition));
    } else {
        AddExpandMarker(hNode, strSecond);
    }
}

void CFileSelect::AddExpandMarker(HTREEITEM hNode, const CString& strFolder)
{
    // Broadcasts at level 2 are leaves and get no marker. Locations and programs get an empty
    // child when they hold a sub-folder, so that the tree offers to open them; the real children
    // are read later.
    if (hNode == nullptr || Depth(hNode) > 1) return;
    if (!HasSubFolder(strFolder)) return;
    HTREEITEM hMarker = m_tree.InsertItem(CString(), 5, 6, hNode, TVI_LAST);
    m_tree.SetItemData(hMarker, m_tree.GetItemData(hNode));
}

// Brings the children of a location or program in line with the disk. Children whose folder still
// exists are kept as they are, with their own sub-nodes, while new folders are added and vanished
// ones removed.
void CFileSelect::RescanFolder(HTREEITEM hNode, const CString& strFolder)
{
    if (hNode == nullptr) return;
    const int nLevel = Depth(hNode);
    if (nLevel > 1) return;
    const CString strBase = WithoutTrailingSlashes(strFolder) + u"\\";
    std::vector<HTREEITEM> children;
    for (HTREEITEM h = m_tree.GetChildItem(hNode); h != nullptr; h = m_tree.GetNextSiblingItem(h))
        children.push_back(h);
    std::vector<bool> matched(children.size(), false);
    const DWORD_PTR dwPosition = m_tree.GetItemData(hNode);
    for (const CEntry& entry : ListEntries(strBase)) {
        if (!entry.bFolder) continue;
        bool bFound = false;
        for (size_t i = 0; i < children.size(); ++i) {
            // The name must match exactly, and a child already matched is not used again. The
            // marker's empty text equals no folder name, so it stays unmatched and is removed
            // below.
            if (!matched[i] && m_tree.GetItemText(children[i]) == entry.strName) {
                matched[i] = bFound = true;
                break;
            }
        }
        if (bFound) continue;
        const CString strPath = strBase + entry.strName;
        // Each picture has its selected form right after it: programs use 5 and 6, broadcasts 7
        // and 8, linked folders 12 and 13.
        int nImage = nLevel == 0 ? 5 : 7;
        if (m_pEngine != nullptr && m_pEngine->GetScheduleLinkState(strPath) != 0) nImage = 12;
        HTREEITEM hChild = m_tree.InsertItem(entry.strName, nImage, nImage + 1, hNode, TVI_LAST);
        m_tree.SetItemData(hChild, dwPosition);
        AddExpandMarker(hChild, strPath);
    }
    // Only the children from before the scan are looked at, so the nodes just inserted are not
    // touched. A folder that cannot be listed gives no entries and thus loses all its children.
    for (size_t i = 0; i < children.size(); ++i)
        if (!matched[i]) m_tree.DeleteItem(children[i]);
    // New nodes were appended at the end and have to be sorted in among the kept ones.
    m_tree.SortChildren(hNode);
}

CString CFileSelect::GetItemPath(HTREEITEM hNode) const
{
    CString strPath;
    // Climbs from the node to its root and puts each part in front: "0401\", then "News\0401\",
    // then "D:\A\News\0401\". The root gives its second path, because its text is only a display
    // name. The result ends in a backslash, and a null node gives an empty path.
    for (HTREEITEM h = hNode; h != nullptr; h = m_tree.GetParentItem(h)) {
        const bool bRoot = m_tree.GetParentItem(h) == nullptr;
        const CString strPart =
            bRoot ? SecondPath(static_cast<int>(m_tree.GetItemData(h))) : m_tree.GetItemText(h);
        strPath = WithoutTrailingSlashes(strPart) + u"\\" + strPath;
    }
    return strPath;
}

// Throws away all children, the marker included, and reads them afresh, so opening a node shows
// the disk as it is now. Nodes opened further down are closed by this, unlike in a plain
// RescanFolder.
void CFileSelect::OnItemExpanding(HTREEITEM hNode)
{
    CQvsWaitCursor wait;
    while (HTREEITEM h = m_tree.GetChildItem(hNode)) m_tree.DeleteItem(h);
    RescanFolder(hNode, GetItemPath(hNode));
    // The list shows the folder of the selected node, so it is read again along with the tree when
    // that is the node being opened.
    if (hNode == m_tree.GetSelectedItem()) RefreshList();
}

void CFileSelect::OnTreeSelChanged()
{
    m_hSelected = m_tree.GetSelectedItem();
    RefreshList();
    m_pLastActive = &m_tree;
}

void CFileSelect::OnTreeSetFocus()
{
    // The focus may still move while the dialog closes. RefreshList would then rewrite m_current
    // from the tree and empty the broadcast that GetSelectPath is about to return.
    if (m_bEnded) return;
    m_pLastActive = &m_tree;
    RefreshList();
}

void CFileSelect::OnListSetFocus() { m_pLastActive = &m_list; }

void CFileSelect::RefreshList()
{
    HTREEITEM hNode = m_tree.GetSelectedItem();
    if (hNode == nullptr) return;
    const ITEM_INFO before = m_current;
    const int nLevel = Depth(hNode);
    // The tree alone decides here: with a program node selected, Kind is 1 and BroadCast is empty
    // until a row is selected. A choice made earlier in the list is thereby dropped.
    m_current.Kind = nLevel;
    m_current.LocationNo = static_cast<int>(m_tree.GetItemData(hNode));
    m_current.Program.Empty();
    m_current.BroadCast.Empty();
    if (nLevel == 1) {
        m_current.Program = m_tree.GetItemText(hNode);
    } else if (nLevel == 2) {
        m_current.Program = m_tree.GetItemText(m_tree.GetParentItem(hNode));
        m_current.BroadCast = m_tree.GetItemText(hNode);
    }
    HTREEITEM hRoot = hNode;
    while (m_tree.GetParentItem(hRoot) != nullptr) hRoot = m_tree.GetParentItem(hRoot);
    m_strLocationName = m_tree.GetItemText(hRoot);
    std::vector<CString> reselect;
    if (before.Kind == m_current.Kind && before.LocationNo == m_current.LocationNo &&
        before.Program == m_current.Program && before.BroadCast == m_current.BroadCast) {
        for (int i = m_list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = m_list.GetNextItem(i, LVNI_SELECTED)) {
            CString strName = m_list.GetItemText(i, 0);
            strName.MakeUpper();
            reselect.push_back(strName);
        }
    }
    m_list.DeleteAllItems();
    const CString strPath = GetItemPath(hNode);
    m_path.SetWindowText(strPath);
    m_path.SetText(strPath);
    // Says what the rows are: 1 programs, 2 broadcasts, 3 the contents of a broadcast.
    // OnListItemChanged reads it, so it has to be set before rows are selected.
    m_nListKind = nLevel + 1;
    std::vector<int> rowsToSelect;
    for (const CEntry& entry : ListEntries(strPath)) {
        CString strType;
        int nImage = 11;
        if (entry.bFolder) {
            if (nLevel == 0) {
                strType = u"番組フォルダ";
                nImage = 5;
            } else if (nLevel == 1) {
                const bool bLinked =
                    m_pEngine != nullptr && m_pEngine->GetScheduleLinkState(strPath + entry.strName) != 0;
                strType = bLinked ? u"放送フォルダ(UXL)" : u"放送フォルダ";
                nImage = bLinked ? 12 : 7;
            } else {
                strType = u"－";
                nImage = 9;
            }
        } else {
            // Loose files beside the program or broadcast folders are not shown; files appear only
            // inside a broadcast.
            if (nLevel != 2) continue;
            CString strUpper = entry.strName;
            strUpper.MakeUpper();
            if (IsDataFile(strUpper)) strType = u"データファイル";
            else if (strUpper.GetLength() >= 4 && strUpper.Right(4) == u".LOC") strType = u"ロックファイル";
            else strType = u"－";
        }
        const int nRow = m_list.InsertItem(m_list.GetItemCount(), entry.strName, nImage);
        m_list.SetItemText(nRow, 1, strType);
        m_list.SetItemText(nRow, 2, LocalTimeText(entry.tWrite));
        if (entry.bFolder) {
            CString strUpper = entry.strName;
            strUpper.MakeUpper();
            if (std::find(reselect.begin(), reselect.end(), strUpper) != reselect.end()) rowsToSelect.push_back(nRow);
        }
    }
    for (int nRow : rowsToSelect) m_list.SetItemState(nRow, LVIS_SELECTED, LVIS_SELECTED);
    // The contents of a broadcast are for viewing only; no row can be chosen there.
    m_list.EnableWindow(nLevel < 2);
    // Keeps the child nodes in step with the rows just listed, so that a double-clicked row has
    // its node in the tree.
    if (nLevel < 2) RescanFolder(hNode, strPath);
    if (m_pEngine != nullptr) m_pEngine->SetCurrentLocation(m_pEngine->GetLocationIndex(m_strLocationName));
    const bool bEdit = m_pEngine != nullptr && m_pEngine->IsEditMode() != 0;
    // A broadcast selected in the tree is a complete choice by itself. Modify, delete and copy
    // need a selected row and stay off until UpdateButtonsForList turns them on.
    EnableButton(GetButton(IDOK), nLevel == 2);
    EnableButton(GetButton(IDC_CREATE), bEdit && nLevel < 2);
    EnableButton(GetButton(IDC_MODIFY), false);
    EnableButton(GetButton(IDC_DELETE), false);
    EnableButton(GetButton(IDC_COPY), false);
}

void CFileSelect::OnListItemChanged(const NMLISTVIEW& change)
{
    if (change.iItem < 0) return;
    const int nKind = m_nListKind;
    const bool bWas = (change.uOldState & LVIS_SELECTED) != 0, bIs = (change.uNewState & LVIS_SELECTED) != 0;
    const CString strName = m_list.GetItemText(change.iItem, 0);
    // Only a change of the selected bit alters m_current; a row that merely gains or loses the
    // focus passes by. Moving from one row to another arrives as separate changes for the two
    // rows.
    if (bIs && !bWas) {
        if (nKind == 1) {
            m_current.Kind = 1;
            m_current.Program = strName;
            m_current.BroadCast.Empty();
        } else if (nKind == 2) {
            // Program is left alone, as RefreshList has already set it from the program node
            // selected in the tree.
            m_current.Kind = 2;
            m_current.BroadCast = strName;
        }
        m_pLastActive = &m_list;
    } else if (bWas && !bIs) {
        const UINT nLeft = m_list.GetSelectedCount();
        if (nLeft == 0) {
            if (nKind == 1) {
                // With no row left, m_current falls back to the node selected in the tree, the
                // same state RefreshList leaves.
                m_current.Kind = 0;
                m_current.Program.Empty();
                m_current.BroadCast.Empty();
            } else if (nKind == 2) {
                m_current.Kind = 1;
                m_current.BroadCast.Empty();
            }
        } else if (nLeft == 1 && nKind == 2) {
            // The broadcast that stays selected is the one OK returns,
            // not the one just deselected.
            m_current.Kind = 2;
            // With "0401" and "0402" selected in turn, BroadCast is "0402"; deselecting that row
            // brings "0401" back here.
            m_current.BroadCast = m_list.GetItemText(m_list.GetNextItem(-1, LVNI_SELECTED), 0);
        }
    }
    UpdateButtonsForList(nKind);
}

void CFileSelect::UpdateButtonsForList(int nKind)
{
    const UINT nCount = m_list.GetSelectedCount();
    const bool bEdit = m_pEngine != nullptr && m_pEngine->IsEditMode() != 0 && nKind <= 2;
    // OK needs exactly one broadcast row. Delete takes several rows at once, while modify and copy
    // work on a single one, and these also need the edit mode.
    EnableButton(GetButton(IDOK), nKind == 2 && nCount == 1);
    EnableButton(GetButton(IDC_CREATE), bEdit);
    EnableButton(GetButton(IDC_MODIFY), bEdit && nCount == 1);
    EnableButton(GetButton(IDC_DELETE), bEdit && nCount >= 1);
    EnableButton(GetButton(IDC_COPY), bEdit && nCount == 1);
}

void CFileSelect::OnListDblClk(int nItem)
{
    if (nItem < 0 || nItem >= m_list.GetItemCount()) return;
    if (m_nListKind == 2) {
        // Takes the same way as a click on the OK button, so the checks in OnOK apply here too.
        OnCommand(IDOK);
        return;
    }
    HTREEITEM hNode = m_tree.GetSelectedItem();
    if (hNode == nullptr) return;
    // The name has to be read first: OnItemExpanding refreshes the list for the selected node, and
    // afterwards nItem may stand for another row or none.
    const CString strName = m_list.GetItemText(nItem, 0);
    if (!(m_tree.GetItemState(hNode, TVIS_EXPANDED) & TVIS_EXPANDED)) OnItemExpanding(hNode);
    m_tree.Expand(hNode, TVE_EXPAND);
    // Selecting the child node refills the list with its contents, which completes the step one
    // level down.
    if (HTREEITEM hChild = FindChild(hNode, strName, false)) m_tree.SelectItem(hChild);
}

void CFileSelect::OnOK()
{
    CString strMessage;
    if (m_current.LocationNo < 0 || m_current.LocationNo >= static_cast<int>(m_arrSecondPaths.size()))
        strMessage = u"プレイリストパスを選択してください";
    if (m_current.Program.IsEmpty()) strMessage = u"番組を選択してください";
    if (m_current.BroadCast.IsEmpty()) strMessage = u"放送を選択してください";
    if (strMessage.IsEmpty()) {
        // Set before EndDialog, so that a focus change during closing finds it in OnTreeSetFocus.
        m_bEnded = true;
        EndDialog(IDOK);
        return;
    }
    ShowMessageBox(strMessage, CString(u"プレイリスト選択"), MB_OK | MB_ICONWARNING);
}

void CFileSelect::OnCancel()
{
    m_bEnded = true;
    CKwTemplateDialog::OnCancel();
}

void CFileSelect::OnRefreshKey()
{
    CQvsWaitCursor wait;
    // Only the roots and their markers are built again from the location arrays; nodes that were
    // open are closed afterwards.
    RebuildTree();
}

BOOL CFileSelect::OnCommand(UINT nID)
{
    switch (nID) {
    case IDC_CREATE:
    case IDC_MODIFY:
    case IDC_DELETE:
    case IDC_COPY: OnButton(static_cast<int>(nID)); return TRUE;
    case ID_PROGRAM_CREATE:
    case ID_BROADCAST_CREATE: OnCreateCommand(); return TRUE;
    case ID_PROGRAM_MODIFY:
    case ID_BROADCAST_MODIFY: OnModify(); return TRUE;
    case ID_PROGRAM_DELETE:
    case ID_BROADCAST_DELETE: OnDelete(); return TRUE;
    case ID_PROGRAM_COPY:
    case ID_BROADCAST_COPY: OnCopyAs(); return TRUE;
    case ID_PLAYLIST_EXTEND: return TRUE;
    default: return CKwTemplateDialog::OnCommand(nID);
    }
}

void CFileSelect::OnPaint()
{
    if (m_pEngine == nullptr) {
        CKwTemplateDialog::OnPaint();
        return;
    }
    // Created only after the early return, because the base class does its own painting in the
    // other case and one paint message should be begun only once.
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(rc, m_pEngine->GetColor(2));
}

LRESULT CFileSelect::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Lets a message ask for the list to be read again without changing the tree selection.
    if (message == WM_REFRESH_LIST) {
        RefreshList();
        return 0;
    }
    return CKwTemplateDialog::WindowProc(message, wParam, lParam);
}

void CFileSelect::keyPressEvent(QKeyEvent* pEvent)
{
    if (pEvent->key() == Qt::Key_F5) {
        OnRefreshKey();
        // Qt hands a key that a child control ignores up to its parent, which is how F5 gets here
        // from the tree or the list. Accepting it ends that climb.
        pEvent->accept();
        return;
    }
    CKwTemplateDialog::keyPressEvent(pEvent);
}
