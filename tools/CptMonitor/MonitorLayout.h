#pragma once
// The preview monitor's window geometry: the metrics at 96 dpi scaled once
// by the screen, the 16:9 fit of a window rectangle being dragged, the
// minimum tracking size and the places of the picture, the button row and
// the side panel for a client size. Qt-free: the window asks, Qt moves.

#include "platform/WinTypes.h"

// Which edge or corner of the window is being dragged.
enum class MonitorEdge { Left, Right, Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };

struct CMonitorMetrics {
    // Every value at the screen's dots per inch (96 gives the base values).
    CMonitorMetrics(double dDpiX = 96.0, double dDpiY = 96.0);

    int nFrameW, nFrameH;          // frame border beside and above the picture
    int nTakeLeft, nTakeW, nTakeH;
    int nPanelH;                   // the button-row panel below the frame
    int nButtonTop;                // gap above the buttons
    int nSmallW, nSmallH;
    int nGapX, nGapY;
    int nLabelW, nRowH;
    int nComboW, nComboDrop;
    int nScopeW, nScopeH;
    int nArrow;
    int nMinW, nMinH;              // minimum client size, panel hidden
    int nSideW;                    // side panel width P
};

struct CMonitorPlaces {
    RECT rcPicture;
    RECT rcToggleArea;     // the strip right of the frame that shows or hides the panel
    RECT rcTake;
    RECT rcBack, rcSkip, rcClear, rcPause;
    RECT rcBackLabel, rcSkipLabel, rcClearLabel, rcPauseLabel;
    RECT rcBgLabel, rcBgCombo, rcFgLabel, rcFgCombo, rcSkipCheck;
    RECT rcToggleButton;
    RECT rcScopeLabel, rcScope, rcWave, rcVector, rcBrightLabel, rcBright, rcMeterLabel, rcMeter1, rcMeter2;
    // The frame around the picture (for painting) and the arrow's square.
    int nFrameWidth, nFrameHeight;
    RECT rcArrow;
};

class CMonitorLayout {
public:
    explicit CMonitorLayout(const CMonitorMetrics& metrics) : m(metrics) {}

    // ncx, ncy: window minus client; bPanel: the side panel shown.
    void OnSizing(MonitorEdge edge, RECT& rcWindow, int ncx, int ncy, bool bPanel) const;
    // The corner fit keeping left and top, for the restore from maximised.
    void FitRestored(RECT& rcWindow, int ncx, int ncy, bool bPanel) const
    {
        OnSizing(MonitorEdge::BottomRight, rcWindow, ncx, ncy, bPanel);
    }
    SIZE MinTrackSize(int ncx, int ncy, bool bPanel) const;
    CMonitorPlaces Place(int cx, int cy, bool bPanel) const;

    const CMonitorMetrics& Metrics() const { return m; }

private:
    int SideWidth(bool bPanel) const { return bPanel ? m.nSideW : 0; }
    CMonitorMetrics m;
};
