#pragma once
// "ロゴエッジマスク" (dialog 309): the areas of a logo object in which its
// edge is left out, drawn and edited over the logo's rendered picture
// magnified on a coloured background. Every change is written into the logo
// at once and the logo rendered again, so the picture shows the masked edge
// while editing; Cancel puts back the areas the logo had. GUI thread only;
// modal on the caller's stack.
//
// Logo coordinates are pixels of the logo's rendered picture from the
// corner of its body (the picture's corner moved by the edge offset); the
// hit tests and the shape being drawn work in the dialog's own pixels.

#include <iterator>
#include <memory>
#include <vector>

#include "editor/controls/DialogSeam.h"
#include "editor/controls/KwTemplateDialog.h"
#include "engine/objects/CptDrawLogo.h"
#include "raster/KWFrameBuffer.h"

class CCptDrawScrollBar;
class CLayerCtrl;
class QPainter;
class QPoint;

class CWylLogoMaskDialog : public CKwTemplateDialog, public CDialogTestHook<CWylLogoMaskDialog> {
public:
    enum { ModeArrow, ModeRect, ModePolygon, ModeTrash };
    static constexpr int kZoomMin = 10, kZoomMax = 800, kZoomStep = 10;
    static constexpr int kMaxPoints = static_cast<int>(std::size(LOGO_MASK_AREA {}.pt));

    explicit CWylLogoMaskDialog(QWidget* pParent = nullptr);
    ~CWylLogoMaskDialog() override;

    int DoModal() { return Hook() ? Hook()(*this) : CKwTemplateDialog::DoModal(); }

    // Logo coordinates to the dialog's pixels (rounded) and back (not).
    CPoint LogoToScreen(const tagDBLPOINT& pt) const;
    tagDBLPOINT ScreenToLogo(CPoint pt) const;
    // The scaled picture's place on the canvas.
    CPoint Placement() const;
    // The area and vertex under a point of the dialog; false for none.
    bool HitVertex(CPoint pt, int& nArea, int& nVertex) const;
    static LOGO_MASK_AREA MakeRectArea(CPoint a, CPoint b);
    CRect GetCanvasRect() const { return m_rcCanvas; }

    void RescaleLogo();
    void ComposeCanvas();
    void OnScroll(CCptDrawScrollBar* pBar, UINT nCode);
    BOOL OnCommand(UINT nID) override;

    CLayerCtrl* m_pLayerCtrl = nullptr;
    CCptDrawLogo* m_pLogo = nullptr;
    std::vector<LOGO_MASK_AREA> m_aBackup;
    CKWFrameBuffer m_fbScaled;
    CKWFrameBuffer m_fbCanvas;
    DWORD m_dwBack = 0xFFA0A0A0;
    int m_nZoom = 100;
    int m_nMode = ModeArrow;
    int m_nSelArea = -1, m_nSelVertex = -1;
    bool m_bDragging = false;
    CPoint m_ptAnchor;
    // The rectangle or polygon being drawn, in the dialog's pixels.
    LOGO_MASK_AREA m_shape {};

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void OnPaint() override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;

private:
    void OnLButtonDown(CPoint pt);
    void OnMouseMove(CPoint pt);
    void OnLButtonUp(CPoint pt);
    void OnRButtonDown();
    // The logo rendered again with its areas, its picture rescaled and
    // composed, the drag ended.
    void Finish();
    void Render();
    void StartDrag(CPoint pt);
    void StopDrag();
    // The edited shape as it shows while dragging, in the dialog's pixels.
    bool EditShape(LOGO_MASK_AREA& shape) const;
    // Onto the canvas picture whose corner lies at origin: every area of
    // the logo in red; the shape being edited dotted, false when none is.
    void DrawAreas(QPainter& p, const QPoint& origin) const;
    bool DrawEditShape(QPainter& p, const QPoint& origin) const;
    void UpdateCursor(CPoint pt);
    void SetMode(int nMode);
    void SetBackground(DWORD dwColor);
    CCptDrawScrollBar& Bar(bool bVertical) const;

    CRect m_rcCanvas;
    std::unique_ptr<CCptDrawScrollBar> m_pBars[2];
};
