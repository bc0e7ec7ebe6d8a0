/*
 * Fills a tree with fonts from a list of text lines and lets the user pick one, either directly or
 * from a popup under a small combo box. A press in the tree reaches the popup as a message or a
 * selection notice, and the popup turns it into one "font chosen" message to its owner, with a
 * null name when nothing was picked. The names travel as heap strings whose ownership moves with
 * the message. While a popup is open, one application-wide event filter reports left presses to
 * it, so that a press elsewhere closes it. The filter and the popup it reports to are file-level
 * state shared by all popups.
 */
#include "editor/controls/KwFontTree.h"

#include "platform/qt/Gdi.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPointer>

#include <functional>

namespace {

// The system's hot-light colour (links and hot tracking).
constexpr COLORREF s_crHotLight = RGB(0, 102, 204);
constexpr COLORREF s_crBack = RGB(65, 65, 65);

// The one popup that gets the press messages. Initialising or opening a popup replaces it, and its
// destructor clears it.
HWND s_hLastPopup = nullptr;
QPoint s_ptLastPress;
bool s_bPressSeen = false;

// Stands in for the per-thread mouse hook: sees every left press of the
// application before its receiver does and lets it go on.
class CPressFilter : public QObject {
protected:
    bool eventFilter(QObject* pObj, QEvent* pEvent) override
    {
        const QEvent::Type type = pEvent->type();
        // Qt delivers a press to the window object as well as to the widget, so other receivers
        // are passed over.
        if ((type == QEvent::MouseButtonPress || type == QEvent::NonClientAreaMouseButtonPress) &&
            pObj->isWidgetType()) {
            auto* p = static_cast<QMouseEvent*>(pEvent);
            if (p->button() == Qt::LeftButton) {
                // Stored before the message goes out, because the popup's handler reads it back
                // through LastPress.
                s_ptLastPress = p->globalPosition().toPoint();
                s_bPressSeen = true;
                if (s_hLastPopup != nullptr)
                    SendMessage(s_hLastPopup, WM_KW_POPUPPRESS, 0, 0);
            }
        }
        return QObject::eventFilter(pObj, pEvent);
    }
};

// Null doubles as the "not installed" state, and QPointer also resets it if the filter is
// destroyed elsewhere.
QPointer<CPressFilter> s_pFilter;

CString* TakeName(LPARAM lParam) { return reinterpret_cast<CString*>(lParam); }

// The window rectangle in screen coordinates.
QRect ScreenRect(const QWidget& w) { return QRect(w.mapToGlobal(QPoint(0, 0)), w.size()); }

} // namespace

void KwFreeFontName(WPARAM, LPARAM lParam) { delete TakeName(lParam); }

// ------------------------------------------------------------ CKwFontTree

CKwFontTree::CKwFontTree(QWidget* pParent) : CTreeCtrl(pParent, 0) { SetBkColor(s_crBack); }
CKwFontTree::~CKwFontTree() = default;

// Builds at most three levels: "---" lines open a class, "===" lines a subclass, other lines are
// fonts. With "---Sans---", "===Arial===", "Arial Bold", the font appears under Sans, Arial as "
// Bold" with item data 2. The list is kept by pointer, not copied, so it must outlive its use here
// and keep its order. Items already in the tree are not removed.
void CKwFontTree::InsertFontItems(CStringArray* pList)
{
    SetRedraw(FALSE);
    m_pFontList = pList;
    HTREEITEM hClass1 = nullptr, hClass2 = nullptr;
    CString strClass2;
    const size_t nLines = pList != nullptr ? pList->size() : 0;
    for (size_t i = 0; i < nLines; ++i) {
        const CString& strLine = (*pList)[i];
        // Skipped lines still count in i, so the item data remain true list indices.
        if (strLine.IsEmpty())
            continue;
        HTREEITEM hItem = nullptr;
        if (strLine.Left(3) == u"---") {
            CString strText = strLine;
            strText.Trim(u'-');
            // A line of dashes alone closes both classes, and the fonts after it go to the root.
            if (strText.IsEmpty()) {
                hClass1 = hClass2 = nullptr;
                continue;
            }
            hItem = InsertItem(strText, 0, 0, TVI_ROOT, TVI_LAST);
            hClass1 = hItem;
            hClass2 = nullptr;
        } else if (strLine.Left(3) == u"===") {
            strClass2 = strLine;
            strClass2.Trim(u'=');
            // A line of equal signs alone closes just the subclass; later fonts fall back to the
            // class, or to the root without one.
            if (strClass2.IsEmpty()) {
                hClass2 = nullptr;
                continue;
            }
            hItem = InsertItem(strClass2, 0, 0, hClass1 != nullptr ? hClass1 : TVI_ROOT, TVI_LAST);
            hClass2 = hItem;
        } else {
            CString strShown = strLine;
            // Only the shown text loses the subclass name; the full name is read from the list
            // through the item data.
            if (hClass2 != nullptr && strLine.Left(strClass2.GetLength()) == strClass2)
                strShown = strLine.Mid(strClass2.GetLength());
            HTREEITEM hParent = hClass2 != nullptr ? hClass2 : hClass1 != nullptr ? hClass1 : TVI_ROOT;
            hItem = InsertItem(strShown, 1, 1, hParent, TVI_LAST);
        }
        SetItemData(hItem, static_cast<DWORD_PTR>(i));
    }
    SetRedraw(TRUE);
    Invalidate(FALSE);
}

// Class items carry an index too, so for them this gives the raw line with its dashes or equal
// signs. An index past the end of the list gives an empty string.
CString CKwFontTree::GetFontName(HTREEITEM hItem) const
{
    const DWORD_PTR nIndex = GetItemData(hItem);
    if (hItem == nullptr || m_pFontList == nullptr || nIndex >= m_pFontList->size())
        return CString();
    return (*m_pFontList)[static_cast<size_t>(nIndex)];
}

// Selects the first font, in tree order, whose full line equals the name, and leaves the selection
// alone when there is none. Top-level classes are expanded as they are searched and stay open even
// without a match, while a subclass is opened only for a match inside it.
void CKwFontTree::SelectFontName(const CString& strName)
{
    HTREEITEM hMatch = nullptr;
    for (HTREEITEM hRoot = GetRootItem(); hRoot != nullptr && hMatch == nullptr; hRoot = GetNextSiblingItem(hRoot)) {
        // An item without children counts as a font, whatever its level.
        if (!ItemHasChildren(hRoot)) {
            if (GetFontName(hRoot) == strName)
                hMatch = hRoot;
            continue;
        }
        Expand(hRoot, TVE_EXPAND);
        for (HTREEITEM hChild = GetChildItem(hRoot); hChild != nullptr && hMatch == nullptr;
             hChild = GetNextSiblingItem(hChild)) {
            if (!ItemHasChildren(hChild)) {
                if (GetFontName(hChild) == strName)
                    hMatch = hChild;
                continue;
            }
            for (HTREEITEM hGrand = GetChildItem(hChild); hGrand != nullptr; hGrand = GetNextSiblingItem(hGrand)) {
                if (GetFontName(hGrand) == strName) {
                    Expand(hChild, TVE_EXPAND);
                    hMatch = hGrand;
                    break;
                }
            }
        }
    }
    if (hMatch == nullptr)
        return;
    SelectItem(hMatch);
    SetItemState(hMatch, TVIS_SELECTED, TVIS_SELECTED);
}

// Works on the selection as it was before the press, since the base class is called last. In popup
// mode a press on the item already selected must be handled here, because it changes no selection
// and so brings no notice to OnTreeNotify. The base call also means that a receiver of these
// messages must not destroy the tree.
void CKwFontTree::OnLButtonDown(UINT nFlags, CPoint point)
{
    const QRect rcTree = GetViewport()->rect();
    const bool bOverTree = rcTree.contains(point.x, point.y);
    if (!m_nPopupMode) {
        UINT nHit = 0;
        if (HTREEITEM h = bOverTree ? HitTest(point, &nHit) : nullptr; h != nullptr && (nHit & TVHT_ONITEM))
            Expand(h, TVE_TOGGLE);
    } else if (bOverTree) {
        UINT nHit = 0;
        HTREEITEM h = HitTest(point, &nHit);
        if (h != nullptr && h == GetSelectedItem()) {
            if (ItemHasChildren(h))
                Expand(h, TVE_TOGGLE);
            else if (m_hPopup != nullptr)
                SendMessage(m_hPopup, WM_KW_FONTRECLICK, 0, reinterpret_cast<LPARAM>(new CString(GetFontName(h))));
        }
    } else if (m_hPopup != nullptr) {
        SendMessage(m_hPopup, WM_KW_POPUPCLOSE, 0, 0);
    }
    CTreeCtrl::OnLButtonDown(nFlags, point);
}

// Left empty to keep the base class's double-click handling from running on top of the toggling
// done on a press.
void CKwFontTree::OnLButtonDblClk(UINT, CPoint) {}

void CKwFontTree::OnKillFocus()
{
    CTreeCtrl::OnKillFocus();
    if (m_nPopupMode && m_hPopup != nullptr)
        SendMessage(m_hPopup, WM_KW_POPUPCLOSE, 0, 0);
}

// ------------------------------------------------------------ CKwCmbPopUp

CKwCmbPopUp::CKwCmbPopUp(QWidget* pParent) : CDialogEx(289, CSize(155, 202), u"Meiryo UI", 9, pParent)
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    m_tree.m_nPopupMode = 1;
}

CKwCmbPopUp::~CKwCmbPopUp()
{
    // A popup that is no longer the current one leaves the filter to its successor.
    if (s_hLastPopup == GetSafeHwnd()) {
        RemoveHook();
        s_hLastPopup = nullptr;
    }
}

BOOL CKwCmbPopUp::OnInitDialog()
{
    m_tree.setParent(this);
    PlaceItem(&m_tree, RECT{2, 2, 153, 200});
    m_tree.SetDlgCtrlID(1405);
    m_tree.m_hPopup = GetSafeHwnd();
    m_tree.SetNotifyHandler([this](CWnd*, UINT nCode) { OnTreeNotify(nCode); });
    m_tree.show();
    s_hLastPopup = GetSafeHwnd();
    return TRUE;
}

void CKwCmbPopUp::LayoutTree() { m_tree.setGeometry(2, 2, std::max(0, width() - 4), std::max(0, height() - 4)); }

void CKwCmbPopUp::resizeEvent(QResizeEvent*) { LayoutTree(); }

// Two levels of collapsing are enough for the tree InsertFontItems builds. Selecting the first
// item chooses no font, because OnTreeNotify accepts mouse selections only.
void CKwCmbPopUp::ResetTree()
{
    for (HTREEITEM h = m_tree.GetRootItem(); h != nullptr; h = m_tree.GetNextSiblingItem(h)) {
        m_tree.Expand(h, TVE_COLLAPSE);
        for (HTREEITEM c = m_tree.GetChildItem(h); c != nullptr; c = m_tree.GetNextSiblingItem(c))
            m_tree.Expand(c, TVE_COLLAPSE);
    }
    m_tree.SelectItem(m_tree.GetRootItem());
}

// Calling it again while the filter is in place just redirects the presses to this popup.
void CKwCmbPopUp::InstallHook()
{
    s_hLastPopup = GetSafeHwnd();
    if (s_pFilter == nullptr && QCoreApplication::instance() != nullptr) {
        s_pFilter = new CPressFilter;
        QCoreApplication::instance()->installEventFilter(s_pFilter);
    }
}

void CKwCmbPopUp::RemoveHook()
{
    if (s_pFilter == nullptr)
        return;
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeEventFilter(s_pFilter);
    // This can run inside the filter's own eventFilter, by way of the press message, so the object
    // must survive until control is back in the event loop. Clearing the pointer at once lets
    // InstallHook make a new filter before then.
    s_pFilter->deleteLater();
    s_pFilter = nullptr;
}

bool CKwCmbPopUp::IsHookInstalled() { return s_pFilter != nullptr; }

QPoint CKwCmbPopUp::LastPress() { return s_bPressSeen ? s_ptLastPress : QCursor::pos(); }

// Takes ownership of pName: it passes to the notified window, or is deleted here if there is no
// such window.
void CKwCmbPopUp::SendChoice(CString* pName)
{
    if (m_hNotify != nullptr && IsWindow(m_hNotify))
        SendMessage(m_hNotify, WM_KW_FONTCHOSEN, 0, reinterpret_cast<LPARAM>(pName));
    else
        delete pName;
}

LRESULT CKwCmbPopUp::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_KW_POPUPPRESS:
        // A press inside the popup is left to the tree, which receives it after the filter.
        if (!ScreenRect(*this).contains(LastPress())) {
            RemoveHook();
            SendChoice(nullptr);
        }
        return 0;
    case WM_KW_FONTRECLICK:
        SendChoice(TakeName(lParam));
        return 0;
    case WM_KW_POPUPCLOSE:
        RemoveHook();
        SendChoice(nullptr);
        return 0;
    default:
        return CDialogEx::WindowProc(message, wParam, lParam);
    }
}

void CKwCmbPopUp::OnTreeNotify(UINT nCode)
{
    // Moving through the tree by keyboard or from code must not choose a font and close the popup.
    if (nCode != TVN_SELCHANGEDW || m_tree.GetLastSelectAction() != TVC_BYMOUSE)
        return;
    HTREEITEM h = m_tree.GetSelectedItem();
    if (h == nullptr)
        return;
    if (m_tree.ItemHasChildren(h)) {
        m_tree.Expand(h, TVE_TOGGLE);
        return;
    }
    RemoveHook();
    SendChoice(new CString(m_tree.GetFontName(h)));
}

// A press in the margin around the tree is forwarded as well; it maps to a point outside the
// tree's viewport, which the tree answers with a close message.
void CKwCmbPopUp::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (QRect(0, 0, width(), height()).contains(point.x, point.y)) {
        const QPoint at = m_tree.GetViewport()->mapFrom(this, QPoint(point.x, point.y));
        m_tree.OnLButtonDown(nFlags, CPoint(at.x(), at.y()));
        return;
    }
    RemoveHook();
    SendChoice(nullptr);
}

void CKwCmbPopUp::OnPaint()
{
    CPaintDC dc(this);
    RECT rc;
    GetClientRect(&rc);
    // The tree is inset by 2 pixels, so one pixel of this frame and one of the background stay
    // visible around it.
    dc.FillSolidRect(rc, s_crHotLight);
    dc.FillSolidRect(CRect(rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1), m_crBack);
}

// ------------------------------------------------------------ CKwCmbBox

COLORREF CKwCmbBoxEdit::CtlColor(CDC* pDC, UINT)
{
    pDC->SetBkColor(s_crBack);
    pDC->SetTextColor(RGB(255, 255, 255));
    return s_crBack;
}

CKwCmbBox::CKwCmbBox(QWidget* pParent) : CDialogEx(288, CSize(174, 14), u"Meiryo UI", 9, pParent) {}

CKwCmbBox::~CKwCmbBox() = default;

BOOL CKwCmbBox::OnInitDialog()
{
    m_edit.setParent(this);
    m_edit.SetDlgCtrlID(1451);
    PlaceItem(&m_edit, RECT{0, 1, 153, 14});
    m_edit.ModifyStyle(0, WS_BORDER);
    m_arrow.setParent(this);
    m_arrow.SetDlgCtrlID(1452);
    // Without SS_NOTIFY a static control sends no STN_CLICKED.
    m_arrow.ModifyStyle(SS_TYPEMASK, SS_CENTER | SS_NOTIFY);
    m_arrow.SetWindowText(CString(u"▾"));
    PlaceItem(&m_arrow, RECT{158, 1, 174, 14});
    m_arrow.m_nDrawFrame = 1;
    m_arrow.SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == STN_CLICKED)
            OnArrowClicked();
    });
    m_edit.show();
    m_arrow.show();
    // The popup is created once, here, and afterwards only shown and hidden.
    if (!m_popup.CreateDlg(this))
        return FALSE;
    m_popup.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    m_popup.m_hNotify = GetSafeHwnd();
    return TRUE;
}

void CKwCmbBox::OnArrowClicked()
{
    if (m_nDropped) {
        m_nDropped = 0;
    } else {
        m_popup.move(mapToGlobal(QPoint(0, height())));
        m_popup.resize(width(), m_popup.height());
        // Qt holds back the resize event of a hidden widget until it is shown, so the tree is
        // fitted to the new width explicitly.
        m_popup.LayoutTree();
        m_popup.show();
        m_popup.InstallHook();
        m_nDropped = 1;
    }
    update();
}

LRESULT CKwCmbBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_KW_FONTCHOSEN)
        return CDialogEx::WindowProc(message, wParam, lParam);
    if (wParam != 0)
        return 0;
    // Hiding the popup can take the focus from the tree, which then sends a close that arrives
    // here nested with a null name. The flag and the edit text are set before the hide, so the
    // nested call merely repeats the hiding and resetting.
    m_nDropped = 0;
    if (CString* pName = TakeName(lParam); pName != nullptr) {
        m_edit.SetWindowText(*pName);
        m_popup.hide();
        // The edit has taken the text, so the same string can go on to the owner. It is deleted
        // here if there is no owner or the post fails; KwFreeFontName covers a posted message that
        // is not received.
        if (m_hNotify == nullptr || !KwPostMessageOwned(m_hNotify, WM_KW_FONTCHOSEN, 0, lParam, KwFreeFontName))
            delete pName;
    } else {
        m_popup.hide();
    }
    m_popup.ResetTree();
    update();
    return 0;
}

void CKwCmbBox::OnPaint()
{
    CPaintDC dc(this);
    RECT rc;
    GetClientRect(&rc);
    dc.FillSolidRect(rc, s_crBack);
    // The arrow's colours follow m_nDropped and are set only here, which is why each change of the
    // flag is followed by update().
    m_arrow.m_crBack = m_nDropped ? RGB(50, 110, 180) : s_crBack;
    m_arrow.m_crFrame = m_nDropped ? s_crHotLight : RGB(90, 90, 90);
    m_arrow.m_crText = RGB(255, 255, 255);
    m_arrow.update();
    // The edit's frame.
    const QRect e = m_edit.geometry().adjusted(-1, -1, 1, 1);
    // QRect's right and bottom are the last pixels inside. For an edit at x 10 with width 100, e
    // runs from 9 to 110, so the side lines fall just outside the edit's pixels 10 to 109.
    dc.FillSolidRect(e.left(), e.top(), e.width(), 1, RGB(90, 90, 90));
    dc.FillSolidRect(e.left(), e.bottom(), e.width(), 1, RGB(90, 90, 90));
    dc.FillSolidRect(e.left(), e.top(), 1, e.height(), RGB(90, 90, 90));
    dc.FillSolidRect(e.right(), e.top(), 1, e.height(), RGB(90, 90, 90));
}
