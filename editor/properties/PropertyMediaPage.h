#pragma once
// What the pages of the media objects share (the continuous-image, anime
// and movie2 pages): the framed value boxes that show the source's own
// size, the aspect box beside width and height, and the timing values the
// engine stores in every selected object while it answers 0.

#include "editor/properties/PropertyBasePage.h"

class CPropertyMediaPage : public CPropertyBasePage {
public:
    using CPropertyBasePage::CPropertyBasePage;

protected:
    // The X/width and Y/height rows: position label, edit and spin; size
    // label, value box (the source's own size), edit and spin.
    struct CGeometryRow {
        UINT nLabel, nEdit, nSpin, nSizeLabel, nBox, nSizeEdit, nSizeSpin;
    };
    // Lays both rows out from y, the size label nSizeLabelCells wide and the
    // aspect box beside both size spins; answers the y below them.
    int MoveGeometryRows(const CGeometryRow (&rows)[2], UINT nAspect, int y, int nSizeLabelCells);
    // A stored real rounded half away from zero: spin position and "%d" + "px".
    void ShowPixels(UINT nEdit, UINT nSpin, double dValue);
    // Statics drawn framed on their own darker ground.
    void MakeValueBoxes(std::initializer_list<UINT> ids);
    // The aspect box: checked, with its linked and broken pictures and no
    // caption.
    void MakeAspectBox(UINT nID);
    BOOL IsItemChecked(UINT nID) const;
    // A spin over its edit nBuddy whose range the page sets at each show:
    // every step keeps to *pLower..*pUpper as they are then, and applies.
    CSpinButtonCtrl* MakeShownRangeSpin(UINT nID, UINT nBuddy, const int* pLower, const int* pUpper);
    // The decimal typed into an edit (its unit ends the number).
    double TypedReal(UINT nEdit) const;
    // The engine answers 0 for a timing value although it stored it in every
    // selected object; the edit counts as taken when the shown object now
    // holds the value sent, or another than before (the engine may hold a
    // value at its limit). A refused value (a locked object) changes nothing.
    static int TimingAnswer(int nAnswer, int nBefore, int nHeld, int nSent)
    {
        return nAnswer != 0 || nHeld == nSent || nHeld != nBefore ? 1 : 0;
    }
};
