#pragma once
// Drop-down and drop-down-list combo boxes on the dark skin, and the tool
// bar's font box, whose list is the shared font-tree popup.

#include "platform/qt/CommonCtrls.h"

class CKwCmbPopUp;

// The painting both combo classes share. Colours of one state.
struct CCptDrawComboColors {
    COLORREF crFace, crOutline, crLight, crArrow, crBottom, crTop;
};
CCptDrawComboColors CptDrawComboColors(bool bEnabled, bool bHot);

class CCptDrawComboBox : public CComboBox {
public:
    explicit CCptDrawComboBox(QWidget* pParent = nullptr, DWORD dwStyle = CBS_DROPDOWNLIST);
    ~CCptDrawComboBox() override;

    // Where the pointer was last seen over the box (the cursor position of
    // the paint); outside while it is not over it.
    CPoint m_ptCursor{-1, -1};

protected:
    COLORREF CtlColor(CDC* pDC, UINT nCtlColor) override;
    void OnPaint() override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnMouseLeave() override;
};

// Paints a combo box of either class; shared by both.
void CptDrawPaintCombo(CComboBox& combo, CDC& dc, CPoint ptCursor);

class CCptDrawTreeComboBox : public CCptDrawComboBox {
public:
    explicit CCptDrawTreeComboBox(QWidget* pParent = nullptr, DWORD dwStyle = CBS_DROPDOWN);
    ~CCptDrawTreeComboBox() override;

    // The process-wide popup and the window told of a chosen font; both set
    // once by the tool bar.
    static CKwCmbPopUp* s_pPopup;
    static HWND s_hNotify;

protected:
    void OnDropDown() override;
    void OnCloseUp() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnOpenPopup();
    LRESULT OnFontChosen(WPARAM wParam, LPARAM lParam);
};
