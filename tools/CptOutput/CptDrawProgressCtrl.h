#pragma once
// The output dialog's progress bar: 40 green segments with one-pixel gaps
// filling the client, the lit ones bright, the rest dark, on the dialog's
// grey. GUI thread only.

#include "platform/Geometry.h"
#include "platform/qt/Wnd.h"

class CCptDrawProgressCtrl : public CWnd {
public:
    explicit CCptDrawProgressCtrl(QWidget* pParent = nullptr);
    ~CCptDrawProgressCtrl() override;

    void SetRange32(int nLower, int nUpper);
    void GetRange(int& nLower, int& nUpper) const { nLower = m_nLower, nUpper = m_nUpper; }
    int SetPos(int nPos);
    int GetPos() const { return m_nPos; }

    static constexpr int kSegments = 40;
    // Segment i of a client nWidth wide: its left edge and width.
    static void SegmentOf(int i, int nWidth, int& nLeft, int& nSegmentWidth);
    // How many segments are lit; none for an empty range.
    static int LitCount(int nPos, int nLower, int nUpper);

protected:
    void OnPaint() override;

private:
    int m_nLower = 0, m_nUpper = 100, m_nPos = 0;
};
