// What the timeline shows. The grid's edits call these after every change;
// the pictures, labels and menus belong to the dialog's window, so until
// it exists nothing is drawn and no label is hit.
#include "editor/layers/LayerStepCtrl.h"

void CLayerStepCtrl::RedrawAll() {}

void CLayerStepCtrl::DrawColumn(int nColumn) { (void)nColumn; }

void CLayerStepCtrl::DrawTake(int nColumn) { (void)nColumn; }

int CLayerStepCtrl::HitTest(CPoint ptScreen, int& nPlane, int& nColumn, int& nZone)
{
    (void)ptScreen;
    nPlane = nColumn = -1;
    nZone = 0;
    return 0;
}

UINT CLayerStepCtrl::TrackCellMenu(CMenu* pPopup, CPoint ptScreen)
{
    (void)pPopup;
    (void)ptScreen;
    return 0;
}

UINT CLayerStepCtrl::TrackTakeMenu(CMenu* pPopup, int nGap)
{
    (void)pPopup;
    (void)nGap;
    return 0;
}

void CLayerStepCtrl::FocusTakeEdit(int nGap) { (void)nGap; }
