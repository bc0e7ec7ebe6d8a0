#pragma once
// Labels, frames, separators and pictures on the dark skin.

#include "platform/qt/Gdi.h"
#include "platform/qt/Wnd.h"

class CCptDrawStatic : public CStatic {
public:
    explicit CCptDrawStatic(QWidget* pParent = nullptr, DWORD dwStyle = SS_LEFT);
    ~CCptDrawStatic() override;

    // Picture mode when either id is not 0; each non-zero id is loaded.
    void SetImages(UINT nFirstID, UINT nSecondID);

    COLORREF m_crBack = RGB(85, 85, 85);
    COLORREF m_crText = RGB(255, 255, 255);
    COLORREF m_crFrame = RGB(40, 40, 40);
    int m_nDrawFrame = 0;
    int m_nPictureMode = 0;
    CImage m_image1;
    CImage m_image2;
    float m_fScale = 1.0f;

protected:
    COLORREF CtlColor(CDC* pDC) override;
    void OnPaint() override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;

private:
    void DrawFrame(CDC& dc);
};
