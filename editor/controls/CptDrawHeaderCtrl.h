#pragma once
// The dark column header of every skinned list control.

#include "platform/qt/CommonCtrls.h"

class CCptDrawHeaderCtrl : public CHeaderCtrl {
public:
    explicit CCptDrawHeaderCtrl(QWidget* pParent = nullptr) : CHeaderCtrl(pParent) {}
    ~CCptDrawHeaderCtrl() override;

    // The list control redrawn after a divider drag; set by the list that
    // binds this header.
    CWnd* m_pList = nullptr;

protected:
    void DrawItem(LPDRAWITEMSTRUCT pDIS) override;
    LRESULT OnReleasedCapture() override;
    void OnPaint() override;
};
