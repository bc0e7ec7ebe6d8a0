#pragma once
// The owner-drawn dark report list: alternating rows, column separators,
// full-row or first-column selection, under the skinned header.

#include "editor/controls/CptDrawHeaderCtrl.h"
#include "platform/qt/CommonCtrls.h"

class CCptDrawListCtrl : public CListCtrl {
public:
    explicit CCptDrawListCtrl(QWidget* pParent = nullptr, DWORD dwStyle = LVS_REPORT | LVS_OWNERDRAWFIXED);
    ~CCptDrawListCtrl() override;

    CCptDrawHeaderCtrl m_header;

protected:
    void DrawItem(LPDRAWITEMSTRUCT pDIS) override;
    LRESULT OnCustomDraw(NMLVCUSTOMDRAW* pCD) override;
    void OnNcPaint(CDC& dc) override;
    void OnSetFocus() override;
    void OnKillFocus() override;
    void OnStyleChanged() override;
    void resizeEvent(QResizeEvent* pEvent) override;
    int OnCreate() override;
    void PreSubclassWindow() override;

private:
    void SetUp();
};
