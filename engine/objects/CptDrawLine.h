#pragma once
// CCptDrawLine (2): a straight line from point 1 to point 2 with optional
// arrow heads, point 1 carrying the begin head and point 2 the end head.
// Its two handles are its ends. Moves, resizes and grid snapping are the
// box figures' rules on (x1, y1, x2, y2), in that order.

#include "engine/objects/CptDrawObject.h"

class CCptDrawLine : public CCptDrawObject {
public:
    CCptDrawLine() { m_nType = 2; }
    explicit CCptDrawLine(const CDrawInfo& info) : CCptDrawLine() { CDrawInfo::operator=(info); }
    CCptDrawLine(const CCptDrawLine& src) = default;
    CCptDrawLine& operator=(const CCptDrawLine& src) = default;

    int GetPointCnt() override { return 2; }
    // Any handle but 1 and 2 answers (0, 0).
    tagDBLPOINT GetPoint(int nHandle) override;
    KwCursor GetPointCursor(int) override { return KwCursorSizeAll; }
    int Create() override;
    int Move(LONG x, LONG y, int bRelative, int bCheckLock) override;
    int MovePoint(int nHandle, tagDBLPOINT pt, int bFromCenter) override;
    int MovePointAdd(int nKey, int nStep) override;
    int Resize(tagDBLRECT before, tagDBLRECT after, int nFlag) override;
    int MovePosition(int nCode, double dLeft, double dTop, double dRight, double dBottom) override;
    int FitRect(int nAxes, double dLeft, double dTop, double dRight, double dBottom, int bExact) override;
    // Ctrl+Shift keeps the direction, Ctrl alone moves the end along one
    // axis, Shift alone makes the line horizontal or vertical. Always 0.
    int OnMouseMovePoint(UINT nFlags, int nHandle, double& x, double& y, int bPixelAspect, int bFromCenter) override;
    tagDBLPOINT GetGridMoveAdd(double dx, double dy, double dGridX, double dGridY) override;
    tagDBLRECT GetBodyRect() override;

    CDblPoint GetPoint1() const { return m_Point1; }
    CDblPoint GetPoint2() const { return m_Point2; }
    void SetPoint1(CDblPoint p) { m_Point1 = p; }
    void SetPoint2(CDblPoint p) { m_Point2 = p; }
    void SetPoint1X(double d) { m_Point1.x = d; }
    void SetPoint1Y(double d) { m_Point1.y = d; }
    void SetPoint2X(double d) { m_Point2.x = d; }
    void SetPoint2Y(double d) { m_Point2.y = d; }

private:
    tagDBLRECT Ends() const { return {m_Point1.x, m_Point1.y, m_Point2.x, m_Point2.y}; }
    void SetEnds(const tagDBLRECT& r) { m_Point1 = {r.left, r.top}, m_Point2 = {r.right, r.bottom}; }

    CDblPoint m_Point1 = {0, 0};
    CDblPoint m_Point2 = {0, 0};
};
