#pragma once
// CKWScrollBar: the graph maker's scroll bar, painted whole by itself in
// the dark look: two arrow areas of 16 pixels at the ends and a thumb whose
// length shrinks as the range grows, each pixel of its travel standing for
// m_nScale units. The owner sets the orientation, the message it wants
// posted after a move by the user, and the range, and reads the position
// directly. A bar shorter than 37 pixels along its axis has no room for a
// thumb: it paints background, track and arrows, its limit is 0 and it
// ignores input.

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/qt/Dialog.h"

class QTimer;

class CKWScrollBar : public CDialogEx {
public:
    static constexpr UINT IDD = 314;
    // The auto-repeat timers: first arrow, second arrow, page before and
    // page after the thumb.
    static constexpr UINT kTimerFirstArrow = 100;
    static constexpr UINT kTimerSecondArrow = 101;
    static constexpr UINT kTimerPageBefore = 102;
    static constexpr UINT kTimerPageAfter = 103;
    static constexpr int kArrowLength = 16;

    explicit CKWScrollBar(QWidget* pParent = nullptr);
    ~CKWScrollBar() override;

    void SetRange(int64_t n);
    void RecalcThumb();
    // (maximum - minimum) / m_nScale; 0 without a thumb.
    int64_t GetLimit() const;
    bool HasThumb() const { return m_bThumb; }
    // Paints the whole bar into a device context of the client size.
    void DrawBar(CDC& dc) const;
    // One tick of an auto-repeat timer; Qt timers call it every 30 ms.
    void OnTimer(UINT nIDEvent);
    bool IsTimerRunning(UINT nIDEvent) const;

    int m_nOrientation = 1;   // 1 vertical, 0 horizontal
    int64_t m_nMinimum = 0;
    int64_t m_nMaximum = 200;
    int64_t m_nPosition = 0;
    uint32_t m_nScale = 1;
    UINT m_nNotifyMessage = 0;
    int m_nThumbLength = 0;
    bool m_bDragging = false;
    CPoint m_ptLast{0, 0};
    int m_nRepeatCount = 0;
    COLORREF m_crBack = 0x282828;
    COLORREF m_crTrack1 = 0x353535;
    COLORREF m_crTrack2 = 0x3C3C3C;
    COLORREF m_crThumb1 = 0x686868;
    COLORREF m_crThumb2 = 0x5D5D5D;
    COLORREF m_crArrow = 0xAAAAAA;

protected:
    BOOL OnInitDialog() override;
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint point) override;
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    bool ValidOrientation() const { return m_nOrientation == 0 || m_nOrientation == 1; }
    // The client length along the bar's axis, and a point's coordinate on it.
    int AxisLength() const;
    int Along(CPoint point) const;
    bool InThumb(int a) const;
    void PostNotification();
    void SetTimer(UINT nIDEvent);
    void KillTimer(UINT nIDEvent);

    bool m_bThumb = true;
    std::vector<std::pair<UINT, QTimer*>> m_arrTimer;
};
