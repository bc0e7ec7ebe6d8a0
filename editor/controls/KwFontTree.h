#pragma once
// Choosing a font from a tree of classes: the tree, the popup that holds
// it under a combo box, and a small combo of its own.
//
// Messages between them (wParam, lParam): 1025 a font was chosen (0, a heap
// CString* the receiver owns and deletes, or null: closed without a
// choice); 1026 a left press somewhere in the thread; 1124 the selected
// font clicked again (0, heap CString*); 1125 close without a choice.

#include "editor/controls/CptDrawStatic.h"
#include "platform/qt/CommonCtrls.h"
#include "platform/qt/Dialog.h"

constexpr UINT WM_KW_FONTCHOSEN = WM_USER + 1;      // 1025
constexpr UINT WM_KW_POPUPPRESS = WM_USER + 2;      // 1026
constexpr UINT WM_KW_OPENPOPUP = WM_USER + 10;      // 1034
constexpr UINT WM_KW_FONTRECLICK = WM_USER + 100;   // 1124
constexpr UINT WM_KW_POPUPCLOSE = WM_USER + 101;    // 1125

// Frees the CString* of a posted 1025 or 1124 that nobody received.
void KwFreeFontName(WPARAM wParam, LPARAM lParam);

class CKwFontTree : public CTreeCtrl {
public:
    explicit CKwFontTree(QWidget* pParent = nullptr);
    ~CKwFontTree() override;

    int m_nPopupMode = 0;
    CStringArray* m_pFontList = nullptr;

    void InsertFontItems(CStringArray* pList);
    void SelectFontName(const CString& strName);
    // The font-list line of an item (empty outside the list).
    CString GetFontName(HTREEITEM hItem) const;
    // Where messages 1124 and 1125 go; the popup sets itself.
    HWND m_hPopup = nullptr;

protected:
    friend class CKwCmbPopUp;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnKillFocus() override;
};

// The edit of CKwCmbBox: white text on the box's grey.
class CKwCmbBoxEdit : public CEdit {
public:
    explicit CKwCmbBoxEdit(QWidget* pParent = nullptr) : CEdit(pParent) { ApplyColours(); }

protected:
    COLORREF CtlColor(CDC* pDC, UINT nCtlColor) override;
};

class CKwCmbPopUp : public CDialogEx {
public:
    explicit CKwCmbPopUp(QWidget* pParent = nullptr);
    ~CKwCmbPopUp() override;

    CKwFontTree m_tree;
    HWND m_hNotify = nullptr;
    int m_nLeft = 0, m_nTop = 0, m_nWidth = 0, m_nHeight = 0;
    COLORREF m_crBack = RGB(65, 65, 65);

    // The tree fills the popup less 2 pixels on every side.
    void LayoutTree();
    void ResetTree();
    // Installs the application-wide press filter: every left press of the
    // thread sends 1026 to the most recently initialised popup.
    void InstallHook();
    static void RemoveHook();
    static bool IsHookInstalled();
    // The screen position of the last left press the filter saw.
    static QPoint LastPress();

protected:
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnTreeNotify(UINT nCode);
    void SendChoice(CString* pName);
    void resizeEvent(QResizeEvent* pEvent) override;
};

class CKwCmbBox : public CDialogEx {
public:
    explicit CKwCmbBox(QWidget* pParent = nullptr);
    ~CKwCmbBox() override;

    CKwCmbPopUp m_popup;
    CKwCmbBoxEdit m_edit;
    CCptDrawStatic m_arrow;
    HWND m_hNotify = nullptr;
    int m_nDropped = 0;

    // A click on the arrow box.
    void OnArrowClicked();

protected:
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
};
