#pragma once
// The MFC edit, list box, combo box, tree, header and report-list classes
// the editor's skinned controls derive from, as Qt widgets. Each keeps its
// items itself and paints them plainly; a derived control repaints through
// the virtual hooks that stand for the Windows messages (owner-draw
// records, the reflected colour messages, custom draw, the non-client
// painting). GUI thread only.

#include "platform/qt/Wnd.h"

#include <memory>
#include <string>
#include <vector>

class QLineEdit;
class QPlainTextEdit;

constexpr UINT ODT_LISTBOX = 2;
constexpr UINT ODT_LISTVIEW = 102;
constexpr UINT ODT_HEADER = 100;
constexpr UINT ODA_DRAWENTIRE = 1;
constexpr UINT ODS_SELECTED = 0x1;
constexpr UINT ODS_FOCUS = 0x10;

// The owner-draw record of one item: the device context stands for the HDC.
struct DRAWITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemAction;
    UINT itemState;
    CWnd* hwndItem;
    CDC* hDC;
    RECT rcItem;
    DWORD_PTR itemData;
};
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;

struct MEASUREITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemWidth;
    UINT itemHeight;
    DWORD_PTR itemData;
};
using LPMEASUREITEMSTRUCT = MEASUREITEMSTRUCT*;

constexpr UINT CTLCOLOR_EDIT = 1;
constexpr UINT CTLCOLOR_LISTBOX = 2;
constexpr UINT CTLCOLOR_STATIC = 6;
// What a colour hook answers for "no brush of mine": the default one.
constexpr COLORREF KW_DEFAULT_BRUSH = 0xFFFFFFFF;

constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;

// A window with a non-client frame: borders by its styles (WS_BORDER one
// pixel, WS_EX_CLIENTEDGE two) and room for the scroll bars of WS_VSCROLL
// and WS_HSCROLL. The client area is a child widget; OnNcPaint paints the
// rest. Coordinates of the client hooks are client coordinates.
class CKwNcWnd : public CWnd {
public:
    explicit CKwNcWnd(QWidget* pParent = nullptr, DWORD dwStyle = 0);
    ~CKwNcWnd() override;

    // The client rectangle relative to the window's top-left.
    CRect GetClientInWindow() const;
    QWidget* GetViewport() const { return m_pViewport; }
    // Scroll information of the frame's bars; FALSE without that bar.
    virtual BOOL GetScrollInfo(int nBar, SCROLLINFO* pInfo) const;
    // Repaints the frame too (RedrawWindow with RDW_FRAME).
    void RedrawFrame();
    // The system's own frame and scroll bars.
    void DefaultNcPaint(CDC& dc);

protected:
    // WM_NCPAINT: the default draws the system frame and bars.
    virtual void OnNcPaint(CDC& dc);
    // WM_PAINT of the client area.
    virtual void OnClientPaint(CDC& dc);
    void OnPaint() override;
    void OnStyleChanged() override;
    void resizeEvent(QResizeEvent* pEvent) override;
    // Lays the client children out after the client area moved.
    virtual void LayoutClient();

private:
    class CViewport;
    QWidget* m_pViewport;
};

constexpr DWORD ES_MULTILINE = 0x4;
constexpr DWORD ES_AUTOHSCROLL = 0x80;
constexpr DWORD ES_READONLY = 0x800;

// A single-line field, or a multi-line one with ES_MULTILINE, over a Qt
// text field. The window text is the field's text.
class CEdit : public CKwNcWnd {
public:
    explicit CEdit(QWidget* pParent = nullptr, DWORD dwStyle = ES_AUTOHSCROLL);
    ~CEdit() override;

    // EM_SETSEL: (0, -1) selects everything, (-1, ...) removes the selection.
    void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE);
    void GetSel(int& nStartChar, int& nEndChar) const;
    // EM_SCROLLCARET.
    void ScrollCaret();
    // EM_SETREADONLY, which also sets or clears ES_READONLY.
    BOOL SetReadOnly(BOOL bReadOnly = TRUE);
    // EM_SETPASSWORDCHAR: each character shown as ch, 0 shows the text. A
    // single-line field only, as the system edit takes it.
    void SetPasswordChar(char16_t ch);
    char16_t GetPasswordChar() const;
    // EM_LIMITTEXT: at most n characters typed into a one-line edit (0:
    // no limit of the edit's own).
    void SetLimitText(UINT nMax);
    // ImmAssociateContext with a null context: input goes past the input
    // method, straight into the field.
    void DetachInputMethod();
    bool IsInputMethodAttached() const;
    // The Qt field (a line edit, or a plain-text edit with ES_MULTILINE).
    QWidget* GetField() const;
    BOOL GetScrollInfo(int nBar, SCROLLINFO* pInfo) const override;

protected:
    // The reflected WM_CTLCOLOREDIT: sets the device context's colours and
    // answers the brush's colour; the field is painted with them.
    virtual COLORREF CtlColor(CDC* pDC, UINT nCtlColor);
    // The default mouse handling of the field (caret placement).
    void DefaultLButtonDown(CPoint point);
    void OnSetText() override;
    void OnStyleChanged() override;
    void LayoutClient() override;
    // Applies the colour hook's answer to the field.
    void ApplyColours();

private:
    class CFilter;
    struct CImpl;
    std::unique_ptr<CImpl> m_pImpl;
};

constexpr DWORD LBS_NOTIFY = 0x1;
constexpr DWORD LBS_OWNERDRAWFIXED = 0x10;
constexpr DWORD LBS_HASSTRINGS = 0x40;
constexpr UINT LBN_SELCHANGE = 1;
constexpr UINT LBN_DBLCLK = 2;
constexpr int LB_ERR = -1;

// Items are texts held by the list box as copies; without LBS_HASSTRINGS an
// item's data is the address of that copy (0 for an item added without
// text), as the owner-draw record delivers it.
class CListBox : public CKwNcWnd {
public:
    explicit CListBox(QWidget* pParent = nullptr, DWORD dwStyle = LBS_NOTIFY);
    ~CListBox() override;

    int AddString(const char16_t* pszItem);
    int InsertString(int nIndex, const char16_t* pszItem);
    int DeleteString(UINT nIndex);
    void ResetContent();
    int GetCount() const { return static_cast<int>(m_items.size()); }
    int GetCurSel() const { return m_nCurSel; }
    // LB_ERR for an index outside the list, which also clears the selection.
    int SetCurSel(int nSelect);
    int GetText(int nIndex, CString& str) const;
    DWORD_PTR GetItemData(int nIndex) const;
    int SetItemData(int nIndex, DWORD_PTR dwItemData);
    int GetItemHeight(int nIndex) const;
    int SetItemHeight(int nIndex, UINT cyItemHeight);
    int GetTopIndex() const { return m_nTop; }
    int SetTopIndex(int nIndex);
    int GetItemRect(int nIndex, RECT* prc) const;
    BOOL GetScrollInfo(int nBar, SCROLLINFO* pInfo) const override;
    // LB_SETHORIZONTALEXTENT: with WS_HSCROLL the items are that wide and
    // scroll sideways (the horizontal wheel, or the wheel with Shift held)
    // when the client is narrower; 0, the default, is the client's width.
    void SetHorizontalExtent(int cxExtent);
    int GetHorizontalExtent() const { return m_nHorzExtent; }

protected:
    // Owner drawing: called for each visible item with LBS_OWNERDRAWFIXED.
    virtual void DrawItem(LPDRAWITEMSTRUCT pDIS);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT pMIS);
    // The reflected WM_CTLCOLORLISTBOX; KW_DEFAULT_BRUSH leaves it to the
    // parent's default (white).
    virtual COLORREF CtlColor(CDC* pDC, UINT nCtlColor);
    void OnClientPaint(CDC& dc) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint point) override;
    void wheelEvent(QWheelEvent* pEvent) override;

private:
    int MaxHorzPos() const;
    struct CItem {
        std::unique_ptr<std::u16string> pText;
        DWORD_PTR dwData;
    };
    std::vector<CItem> m_items;
    int m_nCurSel = -1;
    int m_nTop = 0;
    int m_nItemHeight = 0;
    int m_nHorzExtent = 0;
    int m_nHorzPos = 0;
};

constexpr DWORD CBS_SIMPLE = 0x1;
constexpr DWORD CBS_DROPDOWN = 0x2;
constexpr DWORD CBS_DROPDOWNLIST = 0x3;
constexpr UINT CBN_SELCHANGE = 1;
constexpr UINT CBN_DROPDOWN = 7;
constexpr UINT CBN_CLOSEUP = 8;
constexpr int CB_ERR = -1;

// A combo box: a text (an edit field for CBS_DROPDOWN) and a list that
// drops down under it.
class CComboBox : public CWnd {
public:
    explicit CComboBox(QWidget* pParent = nullptr, DWORD dwStyle = CBS_DROPDOWNLIST);
    ~CComboBox() override;

    int AddString(const CString& str);
    int InsertString(int nIndex, const CString& str);
    int DeleteString(UINT nIndex);
    void ResetContent();
    int GetCount() const { return static_cast<int>(m_items.size()); }
    int GetCurSel() const { return m_nCurSel; }
    int SetCurSel(int nSelect);
    int GetLBText(int nIndex, CString& str) const;
    // CB_SHOWDROPDOWN.
    void ShowDropDown(BOOL bShowIt = TRUE);
    BOOL GetDroppedState() const;
    // The edit field of CBS_DROPDOWN, null otherwise.
    QLineEdit* GetEditField() const;
    // The box's height while dropped, as a template or MoveWindow gives it:
    // the list is at most that height less the closed box's; 0 (the
    // default) sizes the list by its items alone.
    void SetDroppedHeight(int cy) { m_nDroppedHeight = cy; }
    int GetDroppedHeight() const { return m_nDroppedHeight; }

protected:
    // The reflected colour messages of the edit and the list.
    virtual COLORREF CtlColor(CDC* pDC, UINT nCtlColor);
    // The reflected CBN_DROPDOWN and CBN_CLOSEUP; the defaults pass them to
    // the parent.
    virtual void OnDropDown();
    virtual void OnCloseUp();
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnSetText() override;
    void OnStyleChanged() override;
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    void LayoutEdit();
    std::vector<CString> m_items;
    int m_nCurSel = -1;
    int m_nDroppedHeight = 0;
    struct CImpl;
    std::unique_ptr<CImpl> m_pImpl;
};

struct _TREEITEM;
using HTREEITEM = _TREEITEM*;
inline HTREEITEM const TVI_ROOT = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x10000));
inline HTREEITEM const TVI_FIRST = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFF));
inline HTREEITEM const TVI_LAST = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFE));
constexpr UINT TVE_COLLAPSE = 0x1;
constexpr UINT TVE_EXPAND = 0x2;
constexpr UINT TVE_TOGGLE = 0x3;
constexpr UINT TVIS_SELECTED = 0x2;
constexpr UINT TVIS_EXPANDED = 0x20;
// The state-image bits: with TVS_CHECKBOXES, 1 << 12 unchecked, 2 << 12
// checked.
constexpr UINT TVIS_STATEIMAGEMASK = 0xF000;
constexpr DWORD TVS_CHECKBOXES = 0x0100;
constexpr UINT TVC_UNKNOWN = 0;
constexpr UINT TVC_BYMOUSE = 1;
constexpr UINT TVC_BYKEYBOARD = 2;
constexpr UINT TVHT_NOWHERE = 0x1;
constexpr UINT TVHT_ONITEMICON = 0x2;
constexpr UINT TVHT_ONITEMLABEL = 0x4;
constexpr UINT TVHT_ONITEM = 0x46;
constexpr UINT TVHT_ONITEMINDENT = 0x8;
constexpr UINT TVHT_ONITEMBUTTON = 0x10;
constexpr UINT TVHT_ONITEMRIGHT = 0x20;
constexpr UINT TVHT_ONITEMSTATEICON = 0x40;
// The wide selection-changed notice; 0xFE3D in a 16-bit word.
constexpr UINT TVN_SELCHANGEDW = static_cast<UINT>(-451);

constexpr UINT CDIS_SELECTED = 0x1;
constexpr UINT CDIS_FOCUS = 0x10;
constexpr UINT CDIS_HOT = 0x40;

// The tree's custom-draw record of one stage: the item's CDIS_ state; the
// hook sets the item's colours. The caret item counts as focused.
struct NMTVCUSTOMDRAW {
    DWORD dwDrawStage;
    CDC* hdc;
    RECT rc;
    HTREEITEM hItem;
    UINT uItemState;
    COLORREF clrText;
    COLORREF clrTextBk;
};

// A tree of texts with an image index and a data word per item; items are
// rows indented by depth, a click on the row selects, one on the button
// left of it toggles. TVN_SELCHANGEDW goes to the parent with the action
// readable from GetLastSelectAction. With TVS_CHECKBOXES every item shows
// a box between its button and its text, which a click toggles.
class CTreeCtrl : public CKwNcWnd {
public:
    explicit CTreeCtrl(QWidget* pParent = nullptr, DWORD dwStyle = 0);
    ~CTreeCtrl() override;

    HTREEITEM InsertItem(const CString& strText, int nImage, int nSelectedImage, HTREEITEM hParent = TVI_ROOT,
                         HTREEITEM hInsertAfter = TVI_LAST);
    BOOL DeleteAllItems();
    UINT GetCount() const;
    HTREEITEM GetRootItem() const;
    HTREEITEM GetChildItem(HTREEITEM hItem) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM hItem) const;
    HTREEITEM GetParentItem(HTREEITEM hItem) const;
    HTREEITEM GetSelectedItem() const { return m_hSelected; }
    HTREEITEM GetFirstVisibleItem() const;
    HTREEITEM GetNextVisibleItem(HTREEITEM hItem) const;
    HTREEITEM GetPrevVisibleItem(HTREEITEM hItem) const;
    BOOL ItemHasChildren(HTREEITEM hItem) const;
    CString GetItemText(HTREEITEM hItem) const;
    BOOL GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const;
    DWORD_PTR GetItemData(HTREEITEM hItem) const;
    BOOL SetItemData(HTREEITEM hItem, DWORD_PTR dwData);
    UINT GetItemState(HTREEITEM hItem, UINT nStateMask) const;
    BOOL SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask);
    // The item's box (TVS_CHECKBOXES); FALSE without the style.
    BOOL GetCheck(HTREEITEM hItem) const;
    BOOL SetCheck(HTREEITEM hItem, BOOL bCheck = TRUE);
    BOOL Expand(HTREEITEM hItem, UINT nCode);
    // Removes the item and its children (a removed caret leaves no caret).
    BOOL DeleteItem(HTREEITEM hItem);
    // Orders the item's children by text, case ignored (TVI_ROOT: the roots).
    BOOL SortChildren(HTREEITEM hItem);
    // TVM_SELECTITEM with TVGN_FIRSTVISIBLE: scrolls the item to the top.
    BOOL SelectSetFirstVisible(HTREEITEM hItem);
    // TVGN_DROPHILITE: one item painted as a drop target; null for none.
    BOOL SelectDropTarget(HTREEITEM hItem);
    HTREEITEM GetDropHilightItem() const { return m_hDropTarget; }
    // Makes the item the caret item (TVGN_CARET) and tells the parent.
    BOOL SelectItem(HTREEITEM hItem);
    HTREEITEM HitTest(CPoint pt, UINT* pFlags = nullptr) const;
    int GetItemHeight() const;
    BOOL GetItemRect(HTREEITEM hItem, RECT* prc) const;
    // The action of the last TVN_SELCHANGEDW: TVC_BYMOUSE or TVC_UNKNOWN.
    UINT GetLastSelectAction() const { return m_nLastAction; }
    COLORREF SetBkColor(COLORREF cr);
    COLORREF GetBkColor() const { return m_crBack; }
    // The items' text colour; (COLORREF)-1, the default, takes white on a
    // dark background and black on a light one. Answers the previous one.
    COLORREF SetTextColor(COLORREF cr);
    COLORREF GetTextColor() const { return m_crText; }
    void SetImageList(const CKwImageList* pList) { m_pImageList = pList; }
    BOOL GetScrollInfo(int nBar, SCROLLINFO* pInfo) const override;

protected:
    // The reflected NM_CUSTOMDRAW: CDRF_NOTIFYITEMDRAW at the pre-paint
    // stage asks for each item's stage, whose colours replace the tree's.
    virtual LRESULT OnCustomDraw(NMTVCUSTOMDRAW* pCD);
    void OnClientPaint(CDC& dc) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint point) override;
    BOOL SelectItemBy(HTREEITEM hItem, UINT nAction);

private:
    std::vector<HTREEITEM> VisibleItems() const;
    std::vector<std::unique_ptr<_TREEITEM>> m_roots;
    HTREEITEM m_hSelected = nullptr;
    HTREEITEM m_hDropTarget = nullptr;
    UINT m_nLastAction = TVC_UNKNOWN;
    int m_nTop = 0;
    COLORREF m_crBack = RGB(255, 255, 255);
    COLORREF m_crText = static_cast<COLORREF>(-1);
    const CKwImageList* m_pImageList = nullptr;
};

constexpr UINT HDI_WIDTH = 0x1;
constexpr UINT HDI_TEXT = 0x2;
constexpr UINT HDI_FORMAT = 0x4;
constexpr int HDF_LEFT = 0x0;
constexpr int HDF_RIGHT = 0x1;
constexpr int HDF_CENTER = 0x2;
constexpr int HDF_JUSTIFYMASK = 0x3;
constexpr int HDF_STRING = 0x4000;
constexpr int HDF_OWNERDRAW = 0x8000;

struct HDITEMW {
    UINT mask;
    int cxy;
    char16_t* pszText;
    int cchTextMax;
    int fmt;
};

// The column header: items with a width, a text and a format; a divider
// dragged with the mouse changes the width of the item left of it.
class CHeaderCtrl : public CWnd {
public:
    explicit CHeaderCtrl(QWidget* pParent = nullptr, DWORD dwStyle = 0);
    ~CHeaderCtrl() override;

    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    int InsertItem(int nPos, const HDITEMW* pItem);
    // HDM_GETITEMW: the text is copied into pszText, at most cchTextMax - 1
    // characters and a terminator.
    BOOL GetItem(int nPos, HDITEMW* pItem) const;
    BOOL SetItem(int nPos, const HDITEMW* pItem);
    BOOL GetItemRect(int nPos, RECT* prc) const;
    // Takes the items of another header, as a control bound in its place.
    void TakeItems(CHeaderCtrl& from);
    // Called after a divider moved.
    void SetWidthChanged(std::function<void()> fn) { m_fnWidthChanged = std::move(fn); }
    static int DefaultHeight();

protected:
    // WM_DRAWITEM of an owner-drawn item.
    virtual void DrawItem(LPDRAWITEMSTRUCT pDIS);
    // The reflected NM_RELEASEDCAPTURE after a divider drag.
    virtual LRESULT OnReleasedCapture();
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;

private:
    struct CItem {
        int cxy;
        CString strText;
        int fmt;
    };
    std::vector<CItem> m_items;
    int m_nDragItem = -1;
    int m_nDragStartX = 0;
    int m_nDragStartWidth = 0;
    std::function<void()> m_fnWidthChanged;
};

constexpr DWORD LVS_REPORT = 0x1;
constexpr DWORD LVS_SINGLESEL = 0x4;
constexpr DWORD LVS_SHOWSELALWAYS = 0x8;
constexpr DWORD LVS_OWNERDRAWFIXED = 0x400;
constexpr DWORD LVS_NOCOLUMNHEADER = 0x4000;
constexpr DWORD LVS_EX_GRIDLINES = 0x1;
constexpr DWORD LVS_EX_FULLROWSELECT = 0x20;
constexpr UINT LVIS_FOCUSED = 0x1;
constexpr UINT LVIS_SELECTED = 0x2;
constexpr int LVCFMT_LEFT = 0;
constexpr int LVCFMT_RIGHT = 1;
constexpr int LVCFMT_CENTER = 2;
constexpr int LVSIL_SMALL = 1;
constexpr UINT LVN_ITEMCHANGED = static_cast<UINT>(-101);
constexpr int LVNI_ALL = 0x0;
constexpr int LVNI_SELECTED = 0x2;

// What one LVN_ITEMCHANGED reports: the row and its state before and after.
struct NMLISTVIEW {
    int iItem = -1;
    UINT uNewState = 0;
    UINT uOldState = 0;
};
constexpr DWORD CDDS_PREPAINT = 0x1;
constexpr DWORD CDDS_ITEM = 0x10000;
constexpr DWORD CDDS_ITEMPREPAINT = CDDS_ITEM | CDDS_PREPAINT;
constexpr LRESULT CDRF_DODEFAULT = 0x0;
constexpr LRESULT CDRF_NOTIFYITEMDRAW = 0x20;

// The custom-draw record of one stage; the hook sets the colours.
struct NMLVCUSTOMDRAW {
    DWORD dwDrawStage;
    CDC* hdc;
    RECT rc;
    DWORD_PTR dwItemSpec;
    COLORREF clrText;
    COLORREF clrTextBk;
};

// A report-view list: a header over rows of sub-item texts. With
// LVS_OWNERDRAWFIXED every row goes through DrawItem; otherwise it is drawn
// with the colours of the custom-draw hook.
class CListCtrl : public CKwNcWnd {
public:
    explicit CListCtrl(QWidget* pParent = nullptr, DWORD dwStyle = LVS_REPORT);
    ~CListCtrl() override;

    int InsertColumn(int nCol, const CString& strHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1);
    int GetColumnWidth(int nCol) const;
    BOOL SetColumnWidth(int nCol, int cx);
    int InsertItem(int nItem, const CString& strText, int nImage = -1);
    BOOL DeleteAllItems();
    int GetItemCount() const { return static_cast<int>(m_rows.size()); }
    BOOL SetItemText(int nItem, int nSubItem, const CString& strText);
    CString GetItemText(int nItem, int nSubItem) const;
    // LVM_GETITEMW with LVIF_IMAGE: FALSE outside the list.
    BOOL GetItemImage(int nItem, int& nImage) const;
    UINT GetItemState(int nItem, UINT nMask) const;
    // Every row whose state changes gets its LVN_ITEMCHANGED, whether the
    // operator or the program changed it; without LVS_SINGLESEL several
    // rows may be selected.
    BOOL SetItemState(int nItem, UINT nState, UINT nMask);
    // LVM_GETNEXTITEM: the first row after nItem (-1: from the top) with
    // the state asked for (LVNI_SELECTED), or any row (LVNI_ALL); -1 for none.
    int GetNextItem(int nItem, int nFlags) const;
    UINT GetSelectedCount() const;
    // The change the LVN_ITEMCHANGED being delivered reports.
    const NMLISTVIEW& GetItemChange() const { return m_change; }
    DWORD GetExtendedStyle() const { return m_dwExtended; }
    DWORD SetExtendedStyle(DWORD dwNew);
    COLORREF GetBkColor() const { return m_crBack; }
    BOOL SetBkColor(COLORREF cr);
    void SetImageList(const CKwImageList* pList, int nType);
    const CKwImageList* GetImageList(int nType) const;
    // The header window, null with LVS_NOCOLUMNHEADER.
    CHeaderCtrl* GetHeaderCtrl() const { return m_pHeader; }
    // Binds a header of the caller's class in place of the list's own,
    // which gives up its items to it; null binds the list's own again. A
    // list whose bound header dies first binds its own before that.
    void SubclassHeader(CHeaderCtrl* pHeader);
    int GetItemHeight() const;
    BOOL GetItemRect(int nItem, RECT* prc) const;
    // LVM_GETTOPINDEX, LVM_HITTEST (the row under a client point, -1 when
    // none), LVM_ENSUREVISIBLE and LVM_SCROLL (vertical pixels, whole rows).
    int GetTopIndex() const { return m_nTop; }
    int HitTest(CPoint pt) const;
    // What a list view does on a right click at a client point before its
    // menu: the row under it becomes the selected and focused row unless a
    // selection that holds it already stands. Answers the row, -1 for none.
    int SelectForRightClick(CPoint pt);
    BOOL EnsureVisible(int nItem, BOOL bPartialOK);
    BOOL Scroll(CSize size);
    // Rows that fit the client area whole, at least one.
    int GetCountPerPage() const;

protected:
    virtual void DrawItem(LPDRAWITEMSTRUCT pDIS);
    // The reflected NM_CUSTOMDRAW.
    virtual LRESULT OnCustomDraw(NMLVCUSTOMDRAW* pCD);
    void OnClientPaint(CDC& dc) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint point) override;
    void LayoutClient() override;

private:
    struct CRow {
        std::vector<CString> texts;
        int nImage;
        UINT nState;
    };
    int HeaderHeight() const;
    // Sets one row's state and reports a change.
    void ChangeRowState(int nItem, UINT nNew);
    std::vector<CRow> m_rows;
    NMLISTVIEW m_change;
    // Where a shift-click's range starts: the row clicked last.
    int m_nAnchor = -1;
    std::unique_ptr<CHeaderCtrl> m_pOwnHeader;
    CHeaderCtrl* m_pHeader = nullptr;
    DWORD m_dwExtended = 0;
    COLORREF m_crBack = RGB(255, 255, 255);
    const CKwImageList* m_pSmallImages = nullptr;
    int m_nTop = 0;
};
