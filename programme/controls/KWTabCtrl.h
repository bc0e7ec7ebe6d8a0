#pragma once
// The programme editor's tab strip: a child dialog drawing a row of
// gradient tabs along its bottom edge, with two arrow boxes that scroll the
// row when it does not fit. A release over the pressed tab selects it and
// tells the owner: SendMessage(owner, notification id, index, 0).
// CTreeCtrlEx: the line-selection tree, its items coloured by custom draw.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/CString.h"
#include "platform/CriticalSection.h"
#include "platform/qt/CommonCtrls.h"
#include "platform/qt/Dialog.h"

class CDC;

// One tab's colours; the selected tab's are fixed.
struct KWTAB_COLORS {
    COLORREF crTopLine, crGradTop, crGradBottom, crTopEdge, crSides, crCorner2, crCorner1, crText, crShadow;
};

struct KWTAB_ITEM {
    CString strText;
    int nWidth = 0;
    int nDotKind = 3;
    bool bDot = false;
    KWTAB_COLORS normal{0x969696, 0x696969, 0x3C3C3C, 0x141414, 0x141414, 0x464646, 0x1B1B1B, 0xFFFFFF, 0x141414};
    KWTAB_COLORS hover{0xA5A5A5, 0x7D7D7D, 0x464646, 0x141414, 0x141414, 0x464646, 0x1B1B1B, 0xFFFFFF, 0x141414};
};

class CKWTabCtrl : public CDialogEx {
public:
    explicit CKWTabCtrl(QWidget* pParent = nullptr, UINT nIDTemplate = 516);
    ~CKWTabCtrl() override;

    // Width: the text in the tab font plus 20, at least 100. Answers the index.
    int AddTab(const CString& strText);
    CString GetTabText(int nIndex) const;
    int GetTabCount() const;
    // The owner that hears the notification; the parent when null.
    void SetOwner(CWnd* pOwner) { m_pOwner = pOwner; }

    UINT m_nNotifyMessage = 0;
    int64_t m_nSelected = 0;
    int64_t m_nHover = -1;      // -2 left arrow box, -3 right arrow box
    int64_t m_nPressed = -1;
    int m_nScrollOffset = 0;
    int m_nFirstVisible = 0;
    COLORREF m_crBack = 0x535353;
    int64_t m_nTabHeight = 30;
    int m_nLeftMargin = 0;
    int m_nDrawing = 5;         // paints only while not 0
    int m_nOrangeHover = 0;
    bool m_bArrows = false;
    CCriticalSection m_lock;    // guards m_tabs while painting
    std::vector<std::unique_ptr<KWTAB_ITEM>> m_tabs;

    static COLORREF DotColour(int nKind);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnMouseLeave() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;

private:
    // -2, -3 for the arrow boxes, a tab's index, or -1; nInset shrinks the
    // strip at top and bottom.
    int64_t HitTest(CPoint point, int nInset = 0) const;
    int StripTop() const;
    int TotalWidth() const;
    void PaintTab(CDC& dc, const KWTAB_ITEM& tab, int nIndex, int x0, int t, int b);
    void PaintArrow(CDC& dc, bool bLeft, int w, int t, int b);

    CWnd* m_pOwner = nullptr;
};

// The tree whose items are painted white on 0xB56F35 while they have any
// state (selected, focused, hot), else white on 0x3C3C3C.
class CTreeCtrlEx : public CTreeCtrl {
public:
    explicit CTreeCtrlEx(QWidget* pParent = nullptr, DWORD dwStyle = 0) : CTreeCtrl(pParent, dwStyle) {}

protected:
    LRESULT OnCustomDraw(NMTVCUSTOMDRAW* pCD) override;
};
