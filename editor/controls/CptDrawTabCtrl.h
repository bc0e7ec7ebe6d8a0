#pragma once
// A dark tab strip whose overflow arrows are a skinned spin button.

#include "editor/controls/CptDrawSpinButtonCtrl.h"
#include "platform/qt/Wnd.h"

class CCptDrawTabCtrl : public CTabCtrl {
public:
    explicit CCptDrawTabCtrl(QWidget* pParent = nullptr, DWORD dwStyle = 0);
    ~CCptDrawTabCtrl() override;

    int m_nImageWidth = 0;
    CCptDrawSpinButtonCtrl m_spin;

protected:
    CSpinButtonCtrl* MakeArrows() override;
    void OnPaint() override;
};
