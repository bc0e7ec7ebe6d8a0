#pragma once
// The timeline view of the cut-out dialog
// ("OvrinCPtDrawCtrl_CroppingTimeline"): the start wait, base and extra
// frames as one bar, the current-frame handle above it and a marker per
// edit point below it. Clicking a marker jumps to its point; the handle
// and, unlocked, the markers drag along the bar, measured against the
// base-frames section; the arrow keys step the current frame. It keeps
// display copies only; edits go through the dialog. GUI thread only.

#include <cstdint>
#include <vector>

#include "platform/Geometry.h"
#include "platform/qt/Wnd.h"

class CCroppingSettingDialog;
class QKeyEvent;

class CCroppingTimeline : public CWnd {
public:
    explicit CCroppingTimeline(QWidget* pParent = nullptr);
    ~CCroppingTimeline() override;

    void SetDialog(CCroppingSettingDialog* pDlg) { m_pDlg = pDlg; }
    // UpdateTimeline's copies: the timing, the lock and, for every used
    // point in table order, its frame, stop and skip flags.
    void SetTiming(int32_t nCurrentFrame, int32_t nMotionFrame, int32_t nStartWait, int32_t nStopWait, int nLock);
    void SetPoints(std::vector<unsigned> frames, std::vector<unsigned> stops, std::vector<unsigned> skips);

    // u, v, the bar height h, the usable width W and T of the geometry.
    struct CGeometry {
        int u = 0, v = 0, h = 0, W = 0;
        int64_t T = 0;
        // Left edge of a box over frame position p (from the start wait).
        int Left(int64_t p) const { return T > 0 ? static_cast<int>(p * W / T) : 0; }
    };
    CGeometry Geometry() const;
    CRect HandleBox() const;
    CRect MarkerBox(size_t n) const;   // n from 0
    // -1 nothing, 0 the handle, n the n-th marker (from 1).
    int HitTest(CPoint point) const;
    bool IsDragging() const { return m_bDragging; }

    void PaintTo(CDC& dc);

protected:
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnSetFocus() override;
    void OnKillFocus() override;
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    CCroppingSettingDialog* m_pDlg = nullptr;
    int32_t m_nCurrentFrame = 0;
    int32_t m_nMotionFrame = 0;
    int32_t m_nStartWait = 0;
    int32_t m_nStopWait = 0;
    int m_nLock = 0;
    std::vector<unsigned> m_frames;
    std::vector<unsigned> m_stops;
    std::vector<unsigned> m_skips;
    bool m_bDragging = false;
    CPoint m_ptMouse;
    int32_t m_nStartFrame = 0;
    int m_nDragged = 0;   // 0 the handle, n the n-th marker
    bool m_bFocus = false;
};
