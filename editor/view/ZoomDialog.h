#pragma once
// The digital zoom dialog of a 2D layer: a preview of the layer's objects
// with the stop rectangle over it, the speed and the delay in frames and
// the stop rectangle in layer pixels. The rectangle is typed or dragged in
// the preview; every number steps with the arrow keys and the wheel. The
// caller fills the members before DoModal and reads them after IDOK.

#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/CptDrawStatic.h"
#include "editor/controls/KwTemplateDialog.h"
#include "raster/KWFrameBuffer.h"

class CZoomDialog : public CKwTemplateDialog {
public:
    explicit CZoomDialog(QWidget* pParent = nullptr);
    ~CZoomDialog() override;

    // The layer's objects at layer size, owned by the engine; may be null.
    CKWFrameBuffer* m_pSourceFb = nullptr;
    int m_nLayerWidth = 0;
    int m_nLayerHeight = 0;
    int m_nZoomSpeed = 0;
    int m_nZoomDelay = 0;
    int m_nZoomStopX = 0;
    int m_nZoomStopY = 0;
    int m_nZoomStopW = 0;
    int m_nZoomStopH = 0;
    // The system's frame mode, read as the dialog is built: 3 shows the
    // frame unit as "pfrm".
    int m_nFrameMode = 0;

    // The six edits in the order speed, delay, stop X, Y, width, height
    // (controls 3803 to 3813).
    CCptDrawEdit m_edValue[6];
    CCptDrawStatic m_stLabel[6];
    CCptDrawStatic m_stPreview;
    CCptDrawButton m_btnOK;
    CCptDrawButton m_btnCancel;

    // The preview area in client coordinates, fitted to the layer.
    CRect GetPreviewRect() const { return m_rcPreview; }

    // The arithmetic of the preview, shared with its tests.
    // The area of width w, height h keeps its width, or its height when the
    // layer's aspect would make it taller.
    static CSize FitPreviewSize(int w, int h, int nLayerWidth, int nLayerHeight);
    // The stop rectangle's outline in the preview (right and bottom
    // inclusive); empty when StopW or StopH is 0.
    static CRect StopRectInPreview(const CRect& rcPreview, int nLayerWidth, int nLayerHeight, int x, int y, int w,
                                   int h);
    // A drag between two client points as a stop rectangle (x, y, w, h) in
    // layer pixels: of the layer's aspect and inside the layer.
    static void DragToStopRect(const CRect& rcPreview, int nLayerWidth, int nLayerHeight, CPoint pt1, CPoint pt2,
                               int rect[4]);
    // The leading integer of a text; 0 without one.
    static int ReadLeadingInt(const CString& str);

protected:
    BOOL OnInitDialog() override;
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint point) override;

private:
    class CFieldFilter;
    int* ValueOf(int nField);
    CString TextOf(int nField, int nValue) const;
    void WriteField(int nField, int nValue);
    void SelectField(int nField);
    void OnFieldChange(int nField);
    void OnFieldKillFocus(int nField);
    void StepField(int nField, int nStep);
    int FocusedField() const;
    void MakePreview();

    CRect m_rcPreview;
    CKWFrameBuffer m_fbPreview;
    bool m_bPreviewMade = false;
    bool m_bDragging = false;
    CPoint m_ptDragStart;
    CPoint m_ptDragEnd;
    bool m_bUpdating = false;
    // The edit field with the focus, or -1.
    int m_nFocusField = -1;
};
