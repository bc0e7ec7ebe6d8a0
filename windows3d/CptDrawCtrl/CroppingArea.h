#pragma once
// The area view of the cut-out dialog ("OvrinCPtDrawCtrl_CroppingArea"):
// the caption's scene at the shown frame, and the mouse editing of the
// target at that frame: a left drag moves it in picture pixels (y grows
// upwards), the wheel resizes it in its default aspect or, with Ctrl,
// turns it. Every change goes through the dialog's SetEditPoint. GUI
// thread only.

#include <cstdint>

#include "platform/qt/Wnd.h"
#include "windows3d/CptDrawCtrl/CroppingEdit.h"

class CCroppingSettingDialog;
class ICroppingScene;
class QKeyEvent;
class QWheelEvent;

class CCroppingArea : public CWnd {
public:
    explicit CCroppingArea(QWidget* pParent = nullptr);
    ~CCroppingArea() override;

    // Whenever the dialog (re)loads a scene.
    void SetScene(CCroppingSettingDialog* pDlg, ICroppingScene* pScene, uint32_t nTargetID, int32_t nDefaultWidth,
                  int32_t nDefaultHeight);
    // What UpdateArea hands over.
    void SetFrame(int32_t nFrame, const CCroppingRect& rect, int nLock);
    const CCroppingRect& GetRect() const { return m_rect; }
    int32_t GetFrame() const { return m_nFrame; }
    bool IsDragging() const { return m_bDragging; }
    void EndDrag() { m_bDragging = false; }

    // The view's picture into a device context of its client size.
    void PaintTo(CDC& dc);
    // One wheel step of delta (120 a notch) with the modifiers held.
    void Wheel(int nDelta, bool bShift, bool bCtrl);

protected:
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void wheelEvent(QWheelEvent* pEvent) override;

private:
    CCroppingSettingDialog* m_pDlg = nullptr;
    ICroppingScene* m_pScene = nullptr;
    uint32_t m_nTargetID = 0;
    int32_t m_nDefaultWidth = 0;
    int32_t m_nDefaultHeight = 0;
    int32_t m_nFrame = 0;
    CCroppingRect m_rect;
    int m_nLock = 0;
    bool m_bDragging = false;
    CPoint m_ptMouse;
    int32_t m_nStartX = 0;
    int32_t m_nStartY = 0;
};
