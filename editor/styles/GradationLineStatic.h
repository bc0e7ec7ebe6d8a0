#pragma once
// A strip of entry markers beside the gradation editor's bar: the key line
// above it (markers pointing down) and the colour line below it (markers
// pointing up), one marker per entry at the entry's position. A press
// selects an entry, a drag moves it, a drag beyond the far side and a
// release there delete it, a double click edits it or, between markers,
// inserts one. The line keeps only its markers' geometry; the record and
// the selection are the dialog's.

#include "editor/controls/CptDrawStatic.h"

class CGradationDialog;

class CGradationLineStatic : public CCptDrawStatic {
public:
    explicit CGradationLineStatic(QWidget* pParent = nullptr);
    ~CGradationLineStatic() override;

    // The position 0..100 under a client x, from the range of the last
    // painting (unrounded beyond the ends).
    int PositionFromX(int x) const;
    int GetLeft() const { return m_nLeft; }
    int GetRight() const { return m_nRight; }
    const CRect& GetHitRect(int i) const { return m_rcHit[i]; }

    // 0 the colour line, 1 the key line.
    int m_nLine = 0;
    int m_nDrag = -1;

protected:
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;

private:
    CGradationDialog* Dialog() const;
    int HitTest(CPoint point) const;
    // Whether a point lies on this line's side of its far edge.
    bool OnLineSide(CPoint point) const;

    CRect m_rcHit[16];
    int m_nLeft = 0;
    int m_nRight = 0;
};
