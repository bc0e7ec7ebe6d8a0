#pragma once
// CCptDrawPoly: the figures drawn through a list of points: polyline (3),
// polygon (7), Bezier curve (8) and spline curve (14). The handles are the
// vertices (1..n) followed by the eight frame handles of the points'
// bounding box, which exist only while that box has a width and a height.
// A handle drag saves the points first, so a cancelled drag puts them back.
//
// The 0-based list operations raise std::invalid_argument for an index
// outside the list, as does GetBodyRect on an empty list; the 1-based
// selected-point operations ignore an invalid selection instead.

#include <vector>

#include "engine/objects/CptDrawObject.h"

class CCptDrawPoly : public CCptDrawObject {
public:
    CCptDrawPoly() = default;
    CCptDrawPoly(const CCptDrawPoly& src) = default;
    CCptDrawPoly& operator=(const CCptDrawPoly& src) = default;

    static int IsPoly(const CCptDrawObject* pObject);

    int GetPointCnt() override;
    // Vertex numbers below 1 answer (-1, -1); beyond the frame handles
    // (-1, 0).
    tagDBLPOINT GetPoint(int nHandle) override;
    KwCursor GetPointCursor(int nHandle) override;
    int Move(LONG x, LONG y, int bRelative, int bCheckLock) override;
    int MovePoint(int nHandle, tagDBLPOINT pt, int bFromCenter) override;
    // Without a preceding MovePoint there is nothing to restore: 0.
    int MovePointRest(int nHandle, tagDBLPOINT pt) override;
    int MovePointAdd(int nKey, int nStep) override;
    int Resize(tagDBLRECT before, tagDBLRECT after, int nFlag) override;
    int MovePosition(int nCode, double dLeft, double dTop, double dRight, double dBottom) override;
    // An axis on which the points have no extent is left as it is.
    int FitRect(int nAxes, double dLeft, double dTop, double dRight, double dBottom, int bExact) override;
    int OnMouseMovePoint(UINT nFlags, int nHandle, double& x, double& y, int bPixelAspect, int bFromCenter) override;
    tagDBLPOINT GetGridMoveAdd(double dx, double dy, double dGridX, double dGridY) override;
    tagDBLRECT GetBodyRect() override;

    int GetSize() const { return int(m_aPoints.size()); }
    int GetUpperBound() const { return GetSize() - 1; }
    void SetSize(int n);
    CDblPoint GetAt(int i) const;
    void SetAt(int i, CDblPoint p);
    int Add(CDblPoint p);
    // Beyond the end the list grows with (0, 0) points up to i first.
    void InsertAt(int i, CDblPoint p, int nCount = 1);
    // Refused silently on a two-point figure and a four-point Bezier curve.
    void RemoveAt(int i, int nCount = 1);
    void RemoveAll() { std::vector<CDblPoint>().swap(m_aPoints); }

    int GetSelect() const { return m_nSelect; }
    void SetSelect(int n);
    int IsSelectPoint() const { return m_nSelect >= 1 && m_nSelect <= GetSize() ? 1 : 0; }
    CDblPoint GetSelPoint() const;
    double GetSelPointX() const { return GetSelPoint().x; }
    double GetSelPointY() const { return GetSelPoint().y; }
    void SetSelPoint(CDblPoint p);
    void SetSelPointX(double d);
    void SetSelPointY(double d);

    int GetOption1() const { return m_nOption1; }
    void SetOption1(int n) { m_nOption1 = n; }
    int GetOption2() const { return m_nOption2; }
    void SetOption2(int n) { m_nOption2 = n; }

    void InsertVertex();
    void AddVertex();
    void DeleteVertex();

protected:
    void CheckIndex(int i) const;
    // Create's shared steps; SetFigure hands the (draft-scaled) points to
    // the primitive as the kind's figure.
    int CreatePoly();
    virtual void SetFigure(CDrawGraph2*, std::vector<CDblPoint>&) {}

    std::vector<CDblPoint> m_aPoints;
    std::vector<CDblPoint> m_aSavePoints;
    int m_nSelect = 0;
    int m_nOption1 = 0;
    int m_nOption2 = 0;
};

class CCptDrawPolyline : public CCptDrawPoly {
public:
    CCptDrawPolyline() { m_nType = 3; }
    int Create() override { return CreatePoly(); }

protected:
    void SetFigure(CDrawGraph2* pDG2, std::vector<CDblPoint>& aPoints) override;
};

class CCptDrawPolygon : public CCptDrawPoly {
public:
    CCptDrawPolygon() { m_nType = 7; }
    int Create() override { return CreatePoly(); }

protected:
    void SetFigure(CDrawGraph2* pDG2, std::vector<CDblPoint>& aPoints) override;
};

class CCptDrawBezierCurve : public CCptDrawPoly {
public:
    CCptDrawBezierCurve()
    {
        m_nType = 8;
        m_nOption2 = 1;
    }
    int Create() override { return CreatePoly(); }
    // Anchors (1, 4, 7, ...) carry their control points along; with the
    // symmetric flag a control point mirrors its partner about the anchor.
    int MovePoint(int nHandle, tagDBLPOINT pt, int bFromCenter) override;

    static double Distance(CDblPoint p, CDblPoint q);
    // Radians from the +y axis: atan2(dx, dy).
    static double RadAngle(CDblPoint p, CDblPoint q);
    static CDblPoint Pont(CDblPoint p, double d, double a);

protected:
    void SetFigure(CDrawGraph2* pDG2, std::vector<CDblPoint>& aPoints) override;
};

class CCptDrawSplineCurve : public CCptDrawPoly {
public:
    CCptDrawSplineCurve() { m_nType = 14; }
    int Create() override { return CreatePoly(); }

protected:
    void SetFigure(CDrawGraph2* pDG2, std::vector<CDblPoint>& aPoints) override;
};
