#pragma once
// The small painted statics of the editor's panels: a caption bar, a
// colour swatch, and a swatch with a cross-hair marker that the operator
// drags as a two-dimensional position pad.

#include "platform/qt/Wnd.h"

class CLockInterface;

// WM_USER+10: a pad's drag ended (wParam 1, lParam the pad), to its parent.
constexpr UINT WM_MEDITOR_COORD_RELEASED = 0x0400 + 10;

class CColorStcCtrl : public CStatic {
public:
    explicit CColorStcCtrl(QWidget* pParent = nullptr, DWORD dwStyle = SS_LEFT);
    // The bar: a dark box from x 100 to the right edge 24 pixels down, the
    // black and white rules, the caption centred in the first 100 pixels.
    void DrawItem(CDC* pDC);

    CString m_strCaption;

protected:
    COLORREF CtlColor(CDC* pDC) override;
    void OnPaint() override;
};

class CColorStatic : public CStatic {
public:
    explicit CColorStatic(QWidget* pParent = nullptr, DWORD dwStyle = SS_LEFT);

    COLORREF m_crFill = 0;

protected:
    void OnPaint() override;
    void FillClient(CDC& dc);
};

class CCoordStatic : public CColorStatic {
public:
    explicit CCoordStatic(QWidget* pParent = nullptr, DWORD dwStyle = SS_LEFT);
    // -1 the left edge, +1 the right edge of the client area.
    void SetMarkerX(float v);
    // +1 the top edge, -1 the bottom edge.
    void SetMarkerY(float v);

    COLORREF m_crPen = 0;
    int m_nMarkerX = 0;
    int m_nMarkerY = 0;
    int m_nDragging = 0;
    CLockInterface* m_pLock = nullptr;

protected:
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;

private:
    void PlaceMarker(CPoint point);
    bool m_bLockLooked = false;
};
