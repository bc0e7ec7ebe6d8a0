#pragma once
// The painted picker of the colour dialog: a field of colours around one
// channel, a vertical strip through it, or the horizontal key bar. The
// owning dialog sets the members directly and repaints; the control only
// paints.

#include "platform/qt/Wnd.h"

#include <cstdint>

class CKWFrameBuffer;

class CColorTableStatic : public CStatic {
public:
    explicit CColorTableStatic(QWidget* pParent = nullptr);
    ~CColorTableStatic() override;

    // 0 field, 1 strip, 2 key bar.
    int m_nDisplay = 0;
    // 0 hue, 1 saturation, 2 value, 3 red, 4 green, 5 blue, 6 key.
    int m_nChannel = 0;
    int m_nHue = 0;
    int m_nSat = 0;
    int m_nVal = 0;
    int m_nRed = 0;
    int m_nGreen = 0;
    int m_nBlue = 0;
    int m_nKey = 255;

    // Fills the buffer from the members (field or strip); a buffer of width
    // or height 1 or less is left as it is.
    void FillTable(CKWFrameBuffer& fb) const;
    // The whole control as it paints, into a device context of its size.
    void PaintTo(CDC& dc) const;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void PreSubclassWindow() override;
    void OnPaint() override;

private:
    void DrawFieldMarker(CDC& dc, const CRect& rc) const;
    void DrawStripMarker(CDC& dc, const CRect& rc, int q) const;
    void PaintKeyBar(CDC& dc, const CRect& rc) const;
};
