#pragma once
// "静止画保存" (dialog 222): the caption's export picture in a zoomable,
// scrollable preview, an area chosen on it with the mouse, the keyboard or
// four number boxes, and the area saved as a still file in one of six
// formats or handed back to be placed in the drawing. The opener sets the
// video type, the selection and the export picture before DoModal and reads
// the placed picture after it. GUI thread only; modal on the opener's stack.

#include <memory>

#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawComboBox.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/CptDrawScrollBar.h"
#include "editor/controls/CptDrawStatic.h"
#include "editor/controls/DialogSeam.h"
#include "editor/controls/KwTemplateDialog.h"
#include "raster/KWFrameBuffer.h"

class QImage;

class CExportPixDialog : public CKwTemplateDialog, public CDialogTestHook<CExportPixDialog> {
public:
    explicit CExportPixDialog(QWidget* pParent = nullptr);
    ~CExportPixDialog() override;

    int DoModal() { return Hook() ? Hook()(*this) : CKwTemplateDialog::DoModal(); }
    BOOL OnCommand(UINT nID) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // The code of a point in dialog client pixels: 1 left and top, 2 left
    // and bottom, 3 right and top, 4 right and bottom, 5 left, 6 right,
    // 7 top, 8 bottom, 0 none.
    int HitTestArea(CPoint point) const;
    void MakeWorkImage();
    void DrawPreview();
    // The area as a picture of W × H: with its key, or over opaque black.
    void MakeOutputImage(CKWFrameBuffer* pTarget, BOOL bKeepKey);
    // The zoom set by the controls: kept within 0.1 to 16, shown in the
    // combo, the work picture and the preview rebuilt.
    void SetZoom(double dZoom);

    void OnAreaWhole();
    void OnAreaSelection();
    void OnAreaClear();
    void OnChangeAreaX() { OnChangeArea(0); }
    void OnChangeAreaY() { OnChangeArea(1); }
    void OnChangeAreaW() { OnChangeArea(2); }
    void OnChangeAreaH() { OnChangeArea(3); }
    void OnViewKeyFill();
    void OnViewMark();
    void OnZoomIn();
    void OnZoomOut();
    void OnZoom100();
    void OnZoomFit();
    void OnZoomSelChange();
    void OnZoomEditChange();
    void OnFilter();
    void OnPlaceInDrawing();
    // Button 2830 + n: TGA, uncompressed TGA, TIFF, BMP, JPEG, PNG.
    void OnSave(int nFormat);
    void OnHScroll(UINT nSBCode);
    void OnVScroll(UINT nSBCode);

    // Set by the opener.
    int m_nVideoType = 2;
    int m_bSelection = 0;
    int m_nSelX = 0, m_nSelY = 0, m_nSelW = 0, m_nSelH = 0;
    CKWFrameBuffer m_fbExport;
    // Read by the opener: pixels only after "作画に配置".
    CKWFrameBuffer m_fbPlacement;

    double m_dZoom = 1.0;
    int m_nAreaX = 0, m_nAreaY = 0, m_nAreaW = 0, m_nAreaH = 0;
    CKWFrameBuffer m_fbWork;
    CRect m_rcPreview;   // dialog client pixels
    CRect m_rcImage;     // dialog client pixels
    int m_bUpdating = 0;
    int m_bDragging = 0;
    int m_nHitCode = 0;
    CPoint m_ptStart;
    CPoint m_ptLast;
    // The rendered preview, as large as the preview rectangle.
    const QImage& GetPreviewImage() const { return *m_pPreview; }

    CCptDrawStatic m_stArea;            // 2801
    CCptDrawButton m_btWhole;           // 2802
    CCptDrawButton m_btSelection;       // 2803
    CCptDrawButton m_btClear;           // 2804
    CCptDrawStatic m_stStart;           // 2805
    CCptDrawStatic m_stX;               // 2806
    CCptDrawEdit m_edX;                 // 2807
    CCptDrawStatic m_stY;               // 2808
    CCptDrawEdit m_edY;                 // 2809
    CCptDrawStatic m_stRange;           // 2810
    CCptDrawStatic m_stW;               // 2811
    CCptDrawEdit m_edW;                 // 2812
    CCptDrawStatic m_stH;               // 2813
    CCptDrawEdit m_edH;                 // 2814
    CCptDrawButton m_btKey;             // 2815
    CCptDrawButton m_btFill;            // 2816
    CCptDrawButton m_btMark;            // 2817
    CCptDrawButton m_btZoomIn;          // 2818
    CCptDrawButton m_btZoomOut;         // 2819
    CCptDrawButton m_btZoom100;         // 2820
    CCptDrawButton m_btZoomFit;         // 2821
    CCptDrawComboBox m_cbZoom;          // 2822
    CCptDrawButton m_gbPreview;         // 2823
    CCptDrawScrollBar m_sbH;            // 2824
    CCptDrawScrollBar m_sbV;            // 2825
    CCptDrawButton m_btFilter;          // 2826, hidden
    CCptDrawButton m_btNtsc;            // 2827, hidden
    CCptDrawButton m_btKeyGray;         // 2828
    CCptDrawButton m_btPlace;           // 2829
    CCptDrawButton m_btSave[6];         // 2830 to 2835
    CCptDrawStatic m_stLine[4];         // 2836 to 2839
    CCptDrawButton m_btCancel;          // 2

protected:
    BOOL OnInitDialog() override;
    void OnPaint() override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void PlaceControls();
    void OnChangeArea(int nBox);
    CCptDrawEdit& AreaEdit(int nBox);
    int& AreaValue(int nBox);
    // The box (0 X, 1 Y, 2 W, 3 H) holding the focus, or -1.
    int FocusedAreaBox() const;
    void StepAreaBox(int nBox, int nStep);
    void ShowArea(int nBox);
    void ShowAreaAll();
    void ShowZoom();
    void ClampArea();
    void ReplaceEdges(CPoint point);
    void SetCursorFor(int nCode);
    CPoint ClampToImage(CPoint point) const;
    // Positions within the new limits; the bars enabled only when their
    // page does not cover the whole range.
    void SetScrollPages(int nHPage, int nVPage);
    void ScrollTo(CCptDrawScrollBar& bar, int nPos);
    void OnScroll(CCptDrawScrollBar& bar, UINT nSBCode);
    void InvalidatePreview();

    std::unique_ptr<QImage> m_pPreview;
    // The rubber band, shown while a press on no edge is dragged.
    bool m_bBand = false;
    CRect m_rcBand;
};
