#pragma once
// The MFC window and common-control classes the editor's controls derive
// from, as Qt widgets. Each keeps the Windows style words as numbers so that
// the controls' bit tests read as they do on Windows; mouse, paint and
// enable events arrive through the MFC handler names. Hover comes from Qt's
// enter and leave events in place of TrackMouseEvent. GUI thread only.

#include <QWidget>

#include <functional>
#include <vector>

#include "platform/CString.h"
#include "platform/Geometry.h"
#include "platform/MessageTarget.h"
#include "platform/WinTypes.h"

class CDC;

constexpr DWORD WS_EX_RIGHT = 0x1000;
constexpr DWORD WS_EX_STATICEDGE = 0x20000;

constexpr DWORD BS_PUSHBUTTON = 0x0;
constexpr DWORD BS_CHECKBOX = 0x2;
constexpr DWORD BS_AUTOCHECKBOX = 0x3;
constexpr DWORD BS_RADIOBUTTON = 0x4;
constexpr DWORD BS_3STATE = 0x5;
constexpr DWORD BS_AUTO3STATE = 0x6;
constexpr DWORD BS_GROUPBOX = 0x7;
constexpr DWORD BS_AUTORADIOBUTTON = 0x9;
constexpr DWORD BS_LEFT = 0x100;
constexpr DWORD BS_RIGHT = 0x200;
constexpr DWORD BS_TOP = 0x400;
constexpr DWORD BS_BOTTOM = 0x800;
constexpr DWORD BS_PUSHLIKE = 0x1000;
constexpr DWORD BS_MULTILINE = 0x2000;
constexpr DWORD BS_FLAT = 0x8000;
constexpr UINT BST_UNCHECKED = 0;
constexpr UINT BST_CHECKED = 1;
constexpr UINT BST_INDETERMINATE = 2;
constexpr UINT BST_PUSHED = 4;
constexpr UINT BST_FOCUS = 8;
constexpr UINT BN_CLICKED = 0;

constexpr DWORD SS_LEFT = 0x0;
constexpr DWORD SS_CENTER = 0x1;
constexpr DWORD SS_RIGHT = 0x2;
constexpr DWORD SS_BLACKFRAME = 0x7;
constexpr DWORD SS_TYPEMASK = 0x1F;
constexpr DWORD SS_NOTIFY = 0x100;
constexpr UINT STN_CLICKED = 0;
constexpr UINT STN_DBLCLK = 1;

constexpr DWORD SBS_HORZ = 0x0;
constexpr DWORD SBS_VERT = 0x1;
constexpr UINT SB_LINEUP = 0;
constexpr UINT SB_LINEDOWN = 1;
constexpr UINT SB_PAGEUP = 2;
constexpr UINT SB_PAGEDOWN = 3;
constexpr UINT SB_THUMBTRACK = 5;
constexpr UINT SIF_RANGE = 0x1;
constexpr UINT SIF_PAGE = 0x2;
constexpr UINT SIF_POS = 0x4;
constexpr UINT SIF_ALL = 0x17;

constexpr DWORD UDS_HORZ = 0x40;
constexpr UINT UDN_DELTAPOS = static_cast<UINT>(-722);

constexpr UINT MK_LBUTTON = 0x1;
constexpr UINT MK_SHIFT = 0x4;
constexpr UINT MK_CONTROL = 0x8;

constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_EX_CLIENTEDGE = 0x200;
constexpr UINT WM_COMMAND = 0x0111;

// What a window made in code is created with; PreCreateWindow may change it.
struct CREATESTRUCT {
    DWORD style;
    DWORD dwExStyle;
};

// The enable and check state a command's owner gives a menu item.
struct CCmdUI {
    UINT m_nID = 0;
    BOOL m_bEnabled = TRUE;
    int m_nCheck = 0;
    void Enable(BOOL bOn = TRUE) { m_bEnabled = bOn; }
    void SetCheck(int nCheck = 1) { m_nCheck = nCheck; }
    void SetRadio(BOOL bOn = TRUE) { m_nCheck = bOn ? 1 : 0; m_bRadio = TRUE; }
    void SetText(const char16_t* pszText) { m_strText = pszText; m_bTextSet = TRUE; }
    BOOL m_bRadio = FALSE;
    BOOL m_bTextSet = FALSE;
    CString m_strText;
};
constexpr int CN_COMMAND = 0;
constexpr int CN_UPDATE_COMMAND_UI = -1;

struct SCROLLINFO {
    UINT cbSize;
    UINT fMask;
    int nMin;
    int nMax;
    UINT nPage;
    int nPos;
    int nTrackPos;
};

class CWnd : public QWidget {
public:
    explicit CWnd(QWidget* pParent = nullptr, DWORD dwStyle = 0);
    ~CWnd() override;

    DWORD GetStyle() const { return m_dwStyle; }
    DWORD GetExStyle() const { return m_dwExStyle; }
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd);
    BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd);
    void SetWindowText(const CString& str);
    void GetWindowText(CString& str) const { str = m_strText; }
    CString GetWindowText() const { return m_strText; }
    BOOL EnableWindow(BOOL bEnable);
    BOOL IsWindowEnabled() const { return isEnabled() ? TRUE : FALSE; }
    // WM_SETREDRAW: with redrawing off nothing is painted.
    void SetRedraw(BOOL bRedraw);
    void Invalidate(BOOL bErase = TRUE);
    void UpdateWindow();
    void GetClientRect(RECT* prc) const;
    int GetDlgCtrlID() const { return m_nID; }
    void SetDlgCtrlID(int nID) { m_nID = nID; }
    // The parent's WM_COMMAND/WM_NOTIFY for this control: (control, code).
    void SetNotifyHandler(std::function<void(CWnd*, UINT)> fn) { m_fnNotify = std::move(fn); }
    // The same notice queued on the event loop, as a posted WM_COMMAND is;
    // dropped when the control is gone before it is delivered.
    void PostNotify(UINT nCode);

    // The window's message target, made on first use by the GUI thread:
    // messages sent or posted to it reach WindowProc.
    HWND GetSafeHwnd();
    // A window made in code: PreCreateWindow may change the styles and
    // OnCreate refuse with -1 (FALSE then).
    BOOL Create(DWORD dwStyle, const RECT& rect, QWidget* pParent, UINT nID);
    // A window bound to an item of a dialog's template.
    void SubclassDlgItem(UINT nID, QWidget* pParent);
    // MFC's command routing: CN_COMMAND runs a command, CN_UPDATE_COMMAND_UI
    // fills the CCmdUI given as pExtra; TRUE when handled.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra);

protected:
    void Notify(UINT nCode);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual int OnCreate();
    virtual void PreSubclassWindow();
    // WM_STYLECHANGED, after ModifyStyle or ModifyStyleEx changed a bit.
    virtual void OnStyleChanged();
    virtual void OnSetFocus();
    virtual void OnKillFocus();
    // Delta > 0 is a turn away from the user; TRUE when handled.
    virtual BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint point);
    virtual void OnPaint();
    virtual void OnMouseMove(UINT nFlags, CPoint point);
    virtual void OnMouseLeave();
    virtual void OnLButtonDown(UINT nFlags, CPoint point);
    virtual void OnLButtonUp(UINT nFlags, CPoint point);
    virtual void OnLButtonDblClk(UINT nFlags, CPoint point);
    virtual void OnEnable(BOOL bEnable);
    // The window's text changed; the default repaints.
    virtual void OnSetText();

    void paintEvent(QPaintEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void enterEvent(QEnterEvent* pEvent) override;
    void leaveEvent(QEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
    void changeEvent(QEvent* pEvent) override;
    void focusInEvent(QFocusEvent* pEvent) override;
    void focusOutEvent(QFocusEvent* pEvent) override;
    void wheelEvent(QWheelEvent* pEvent) override;

private:
    DWORD m_dwStyle;
    DWORD m_dwExStyle = 0;
    CString m_strText;
    int m_nID = 0;
    std::function<void(CWnd*, UINT)> m_fnNotify;
    HWND m_hWnd = nullptr;
};

// The application's main window, set by the program; null until then.
CWnd* AfxGetMainWnd();
void KwSetMainWnd(CWnd* pWnd);

// Push button, check box, radio button or group box by its BS_ type; keeps
// the check state and the pushed state of a press, and notifies BN_CLICKED.
class CButton : public CWnd {
public:
    explicit CButton(QWidget* pParent = nullptr, DWORD dwStyle = BS_PUSHBUTTON);
    int GetCheck() const { return static_cast<int>(m_nCheck); }
    void SetCheck(int nCheck);
    // BM_GETSTATE: the check state with BST_PUSHED and BST_FOCUS.
    UINT GetState() const;
    void SetState(BOOL bPushed);
    // BM_CLICK: as a click of the mouse, the check state follows the style,
    // then the parent hears BN_CLICKED.
    void Click();

protected:
    void keyPressEvent(QKeyEvent* pEvent) override;
    void keyReleaseEvent(QKeyEvent* pEvent) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnPaint() override;

private:
    UINT m_nCheck = BST_UNCHECKED;
    bool m_bPushed = false;
    bool m_bTracking = false;
};

// A label: the reflected colour message gives its brush and colours, then
// its text is drawn with the SS_ alignment.
class CStatic : public CWnd {
public:
    explicit CStatic(QWidget* pParent = nullptr, DWORD dwStyle = SS_LEFT);

protected:
    // WM_CTLCOLORSTATIC: sets the colours on the device context and returns
    // the background brush's colour, or 0xFFFFFFFF for no brush.
    virtual COLORREF CtlColor(CDC* pDC);
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
};

// Holds its scroll information; presses tell the parent what was hit, as the
// system scroll bar does; the parent moves the position.
class CScrollBar : public CWnd {
public:
    explicit CScrollBar(QWidget* pParent = nullptr, DWORD dwStyle = SBS_HORZ);
    BOOL GetScrollInfo(SCROLLINFO* pInfo, UINT nMask = SIF_ALL) const;
    BOOL SetScrollInfo(const SCROLLINFO* pInfo, BOOL bRedraw = TRUE);
    int GetScrollPos() const { return m_info.nPos; }
    int SetScrollPos(int nPos, BOOL bRedraw = TRUE);

protected:
    void OnLButtonDown(UINT nFlags, CPoint point) override;

private:
    SCROLLINFO m_info{sizeof(SCROLLINFO), SIF_ALL, 0, 100, 0, 0, 0};
};

class CSliderCtrl : public CWnd {
public:
    explicit CSliderCtrl(QWidget* pParent = nullptr, DWORD dwStyle = 0);
    void SetRange(int nMin, int nMax, BOOL bRedraw = FALSE);
    int GetPos() const { return m_nPos; }
    void SetPos(int nPos);

protected:
    // WM_CTLCOLORSTATIC reflected: as CStatic::CtlColor.
    virtual COLORREF CtlColor(CDC* pDC);
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;

private:
    int m_nMin = 0;
    int m_nMax = 100;
    int m_nPos = 0;
};

// Up-down arrows: the first half (up, or left with UDS_HORZ) adds one, the
// second subtracts one, kept inside the range; UDN_DELTAPOS goes to the
// parent before the position changes.
class CSpinButtonCtrl : public CWnd {
public:
    explicit CSpinButtonCtrl(QWidget* pParent = nullptr, DWORD dwStyle = 0);
    void SetRange32(int nLower, int nUpper) { m_nLower = nLower; m_nUpper = nUpper; }
    int GetPos32() const { return m_nPos; }
    int SetPos32(int nPos);
    // The step of the UDN_DELTAPOS being delivered (NMUPDOWN's iDelta).
    int GetDeltaPos() const { return m_nDelta; }

protected:
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnPaint() override;

private:
    int m_nLower = 0;
    int m_nUpper = 100;
    int m_nPos = 0;
    int m_nDelta = 0;
};

// The image list of a tab control: pictures of one size.
struct CKwImageList {
    int nWidth = 0;
    int nHeight = 0;
    std::vector<QImage> images;
};

// A tab strip across the top. Tabs as wide as their text (and image) plus
// padding; when they overflow, an arrows child with id 1 scrolls them.
class CTabCtrl : public CWnd {
public:
    explicit CTabCtrl(QWidget* pParent = nullptr, DWORD dwStyle = 0);
    ~CTabCtrl() override;
    int InsertItem(int nItem, const CString& strText, int nImage = -1);
    // TCM_INSERTITEM with an item data word (TCIF_PARAM).
    int InsertItem(int nItem, const CString& strText, int nImage, LPARAM lParam);
    BOOL DeleteAllItems();
    // The item data word; FALSE for an index outside the tabs.
    BOOL GetItemData(int nItem, LPARAM& lParam) const;
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    // TCM_ADJUSTRECT: with bLarger FALSE the window rectangle given becomes
    // the display area under the tab row, else the reverse.
    void AdjustRect(BOOL bLarger, RECT* prc) const;
    BOOL GetItemRect(int nItem, RECT* prc) const;
    CString GetItemText(int nItem) const;
    // TCM_SETITEM with TCIF_TEXT; FALSE for an index outside the tabs.
    BOOL SetItemText(int nItem, const CString& strText);
    int GetItemImage(int nItem) const;
    int GetCurSel() const { return m_nCurSel; }
    int SetCurSel(int nItem);
    void SetImageList(const CKwImageList* pList) { m_pImageList = pList; Layout(); }
    const CKwImageList* GetImageList() const { return m_pImageList; }
    // The overflow arrows child (id 1), or null while the tabs fit.
    CWnd* GetArrows() const { return m_pArrows; }

protected:
    // Gives the widget that becomes the overflow arrows; the default makes a
    // plain up-down control owned by the tab control.
    virtual CSpinButtonCtrl* MakeArrows();
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnPaint() override;
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    void Layout();

    struct CItem {
        CString strText;
        int nImage;
        LPARAM lParam = 0;
    };
    std::vector<CItem> m_items;
    std::vector<CRect> m_rects;
    int m_nCurSel = -1;
    int m_nFirst = 0;
    const CKwImageList* m_pImageList = nullptr;
    CSpinButtonCtrl* m_pArrows = nullptr;
};
