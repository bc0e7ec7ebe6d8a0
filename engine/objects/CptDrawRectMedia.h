#pragma once
// CCptDrawRectMedia: the geometry shared by the objects that place their
// content in one axis-aligned rectangle of doubles (pictures, image
// sequences, continuous images, movies, effect clips): eight handles,
// handle and keyboard resizing, proportional drags, resizing with a group,
// alignment, fitting and grid snapping. Each kind names the rectangle with
// its own accessors and gives the size its proportional drags keep.
//
// The movie rules (the movie and effect-clip kinds) hide the handles while
// locked, keep the aspect unless Shift is held and round resized sizes to
// whole pixels.

#include "engine/objects/CptDrawObject.h"

class CCptDrawRectMedia : public CCptDrawObject {
public:
    int GetPointCnt() override;
    tagDBLPOINT GetPoint(int nHandle) override;
    KwCursor GetPointCursor(int nHandle) override;
    int Move(LONG x, LONG y, int bRelative, int bCheckLock) override;
    int MovePoint(int nHandle, tagDBLPOINT pt, int bFromCenter) override;
    int MovePointRest(int nHandle, tagDBLPOINT pt) override;
    int MovePointAdd(int nKey, int nStep) override;
    int Resize(tagDBLRECT before, tagDBLRECT after, int nFlag) override;
    int MovePosition(int nCode, double dLeft, double dTop, double dRight, double dBottom) override;
    int FitRect(int nAxes, double dLeft, double dTop, double dRight, double dBottom, int bExact) override;
    int OnMouseMovePoint(UINT nFlags, int nHandle, double& x, double& y, int bPixelAspect, int bFromCenter) override;
    tagDBLPOINT GetGridMoveAdd(double dx, double dy, double dGridX, double dGridY) override;
    tagDBLRECT GetBodyRect() override;

protected:
    // A rectangle drawn right to left or bottom to top turned round.
    void NormalizeRect()
    {
        if (m_dRectW < 0) m_dRectX += m_dRectW, m_dRectW = -m_dRectW;
        if (m_dRectH < 0) m_dRectY += m_dRectH, m_dRectH = -m_dRectH;
    }
    // The size proportional drags keep (width, height).
    virtual tagDBLPOINT GetAspectSize() = 0;

    int m_bMovieRules = 0;
    double m_dRectX = 0, m_dRectY = 0, m_dRectW = 0, m_dRectH = 0;
};
