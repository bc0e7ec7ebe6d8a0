#pragma once
// CCptDrawBox: the figures defined by a bounding box of doubles (layer
// pixels): the rectangle (4), the ellipse (5) and the regular polygon (6).
// The box keeps eight resize handles; each kind only says which figure the
// primitive draws in it. The box itself has no kind and draws nothing.
//
// The line and the point-list figures draw through the same frame step and
// share the box's move, resize and grid rules on their own coordinates, so
// those rules are static here.

#include <vector>

#include "engine/objects/CptDrawObject.h"

class CCptDrawBox : public CCptDrawObject {
public:
    CCptDrawBox() = default;
    CCptDrawBox(const CCptDrawBox& src) = default;
    CCptDrawBox& operator=(const CCptDrawBox& src) = default;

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
    tagDBLRECT GetBodyRect() override { return m_Box; }

    double GetLeft() const { return m_Box.left; }
    double GetTop() const { return m_Box.top; }
    double GetRight() const { return m_Box.right; }
    double GetBottom() const { return m_Box.bottom; }
    double GetBoxX() const { return m_Box.left; }
    double GetBoxY() const { return m_Box.top; }
    double GetBoxW() const { return m_Box.right - m_Box.left; }
    double GetBoxH() const { return m_Box.bottom - m_Box.top; }
    void SetLeft(double d) { m_Box.left = d; }
    void SetTop(double d) { m_Box.top = d; }
    void SetRight(double d) { m_Box.right = d; }
    void SetBottom(double d) { m_Box.bottom = d; }
    void SetBoxX(double d);
    void SetBoxY(double d);
    void SetBoxWidth(double d) { m_Box.right = m_Box.left + d; }
    void SetBoxHeight(double d) { m_Box.bottom = m_Box.top + d; }
    void Normalize();

    // Renders the object's primitive into its frame buffer, through a
    // buffer 1/n the size and enlarged by n when n is above 1, and sets the
    // frame rectangle to the display area less one pixel each way (the
    // stored size is one short of the area; the compositing relies on it).
    // Returns what the primitive's drawing returned; a figure whose points
    // the primitive cannot draw gives 0 and leaves the frame as it was.
    static int DrawFrameEria(CCptDrawObject* pObject, int nDraft);
    // Create's first steps for every figure kind: 0 when eco mode defers
    // the build (the created flag cleared); else 1 with the created flag
    // set and the primitive reset and dressed from the record, its
    // decorations included when bDecorate is set.
    static int BeginFigure(CCptDrawObject* pObject, int bDecorate);
    // The record's arrow heads into the primitive with the sizes divided by
    // n, and the joint marker too when bJoint is set.
    static void SetFigureArrows(CCptDrawObject* pObject, int n, int bJoint);
    // Holds (x, y) on the horizontal or vertical through a, whichever is
    // nearer to the pointer's move.
    static void KeepOneAxis(CDblPoint a, double& x, double& y);
    // The size cursors of the eight frame handles, the arrow elsewhere.
    static KwCursor FrameHandleCursor(int nHandle);
    // The handle's position on r: corners, then edge middles.
    static tagDBLPOINT FrameHandlePoint(const tagDBLRECT& r, int nHandle);
    // Maps r from before onto after, an axis that CheckResize (kind 0)
    // finds invalid staying as it was: 0 when both were invalid, else 1.
    static int ResizeRect(CCptDrawObject* pObject, tagDBLRECT& r, tagDBLRECT before, tagDBLRECT after);
    // Snaps a move by (dx, dy) so that the nearer of the two coordinates of
    // each axis lands on the grid; a tie goes to left/top (the first one).
    static tagDBLPOINT GridMoveAddRect(const tagDBLRECT& r, double dx, double dy, double dGridX, double dGridY);

protected:
    // The divisor a draft mode gives: the mode above 1, else 1.
    int DraftDivisor() const { return m_nDraftMode > 1 ? m_nDraftMode : 1; }
    // Create's shared steps, the kind's figure set by SetFigure.
    int CreateBox();
    virtual void SetFigure(CDrawGraph2*, const tagDBLRECT&, int) {}

    tagDBLRECT m_Box = {0, 0, 0, 0};
};

class CCptDrawRect : public CCptDrawBox {
public:
    CCptDrawRect() { m_nType = 4; }
    explicit CCptDrawRect(const CDrawInfo& info) : CCptDrawRect() { CDrawInfo::operator=(info); }
    CCptDrawRect(const CCptDrawRect& src) = default;
    CCptDrawRect& operator=(const CCptDrawRect& src) = default;

    int Create() override { return CreateBox(); }

    LONG GetVertexType() const { return m_nVertexType; }
    void SetVertexType(LONG n) { m_nVertexType = n; }
    LONG GetRadiusX() const { return m_nRadiusX; }
    LONG GetRadiusY() const { return m_nRadiusY; }
    void SetRadiusX(LONG n) { m_nRadiusX = n; }
    void SetRadiusY(LONG n) { m_nRadiusY = n; }

protected:
    void SetFigure(CDrawGraph2* pDG2, const tagDBLRECT& r, int n) override;

    LONG m_nVertexType = 0;
    LONG m_nRadiusX = 0, m_nRadiusY = 0;
};

class CCptDrawEllipse : public CCptDrawBox {
public:
    CCptDrawEllipse() { m_nType = 5; }
    explicit CCptDrawEllipse(const CDrawInfo& info) : CCptDrawEllipse() { CDrawInfo::operator=(info); }
    CCptDrawEllipse(const CCptDrawEllipse& src) = default;
    CCptDrawEllipse& operator=(const CCptDrawEllipse& src) = default;

    int Create() override { return CreateBox(); }

    int GetSector() const { return m_nSector; }
    void SetSector(int n) { m_nSector = n; }
    double GetDegStart() const { return m_dDegStart; }
    double GetDegEnd() const { return m_dDegEnd; }
    void SetDegStart(double d) { m_dDegStart = d; }
    void SetDegEnd(double d) { m_dDegEnd = d; }

protected:
    void SetFigure(CDrawGraph2* pDG2, const tagDBLRECT& r, int n) override;

    int m_nSector = 0;
    double m_dDegStart = 0, m_dDegEnd = 0;
};

class CCptDrawRegPolygon : public CCptDrawBox {
public:
    CCptDrawRegPolygon() { m_nType = 6; }
    explicit CCptDrawRegPolygon(const CDrawInfo& info) : CCptDrawRegPolygon() { CDrawInfo::operator=(info); }
    CCptDrawRegPolygon(const CCptDrawRegPolygon& src) = default;
    CCptDrawRegPolygon& operator=(const CCptDrawRegPolygon& src) = default;

    int Create() override { return CreateBox(); }
    // Appends the outline's vertices (at least 3) to aPoints.
    void GetPointList(std::vector<CDblPoint>& aPoints) const;

    LONG GetVertex() const { return m_nVertex; }
    void SetVertex(LONG n) { m_nVertex = n; }
    double GetAddReg() const { return m_dAddReg; }
    void SetAddReg(double d) { m_dAddReg = d; }
    int GetSerrate() const { return m_nSerrate; }
    void SetSerrate(int n) { m_nSerrate = n; }
    double GetEvenPer() const { return m_dEvenPer; }
    void SetEvenPer(double d) { m_dEvenPer = d; }
    double GetEvenAddReg() const { return m_dEvenAddReg; }
    void SetEvenAddReg(double d) { m_dEvenAddReg = d; }

protected:
    void SetFigure(CDrawGraph2* pDG2, const tagDBLRECT& r, int n) override;

    LONG m_nVertex = 3;
    double m_dAddReg = 0;
    int m_nSerrate = 0;
    double m_dEvenPer = 50.0;
    double m_dEvenAddReg = 0;
};
