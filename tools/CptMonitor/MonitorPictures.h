#pragma once
// The preview monitor's own pictures: the window frame, the button-row
// panel and the side-panel arrows painted behind the controls, and the
// two scope scales handed to the output's scope.

#include "platform/qt/Gdi.h"
#include "raster/KWFrameBuffer.h"
#include "tools/CptMonitor/MonitorLayout.h"

class CMonitorPictures {
public:
    // Loads every picture; one that is missing is left out of the painting.
    CMonitorPictures();

    // The window's background for a client size: the grey, the frame around
    // the picture, the button row and the arrow of the panel's state.
    void PaintBackground(CDC& dc, const CMonitorLayout& layout, int cx, int cy, bool bPanel) const;

    // 0 the waveform scale, 1 the vector scale, first row the bottom row.
    CKWFrameBuffer* Graticule(int nType) { return &m_graticule[nType == 1 ? 1 : 0]; }

private:
    enum { kPanelMiddle, kPanelLeft, kPanelRight, kBottom, kBottomLeft, kBottomRight, kLeft, kRight, kTop, kTopLeft,
           kTopRight, kArrowRight, kArrowLeft, kCount };
    CImage m_pictures[kCount];
    CKWFrameBuffer m_graticule[2];
};
