#pragma once
// The owner-drawn dark list box: fixed rows, the selected one blue.

#include "platform/qt/CommonCtrls.h"

class CCptDrawListBox : public CListBox {
public:
    explicit CCptDrawListBox(QWidget* pParent = nullptr, DWORD dwStyle = LBS_NOTIFY);
    ~CCptDrawListBox() override;

protected:
    void DrawItem(LPDRAWITEMSTRUCT pDIS) override;
    void MeasureItem(LPMEASUREITEMSTRUCT pMIS) override;
    COLORREF CtlColor(CDC* pDC, UINT nCtlColor) override;
    void OnNcPaint(CDC& dc) override;
    void OnSetFocus() override;
    void OnKillFocus() override;
    void PreSubclassWindow() override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
};
