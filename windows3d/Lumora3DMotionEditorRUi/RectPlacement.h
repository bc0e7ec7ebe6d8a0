#pragma once
// Keeping text boxes of the GL view and the key-frame graph from covering
// one another, and the scroll step of the property container.

#include "platform/Geometry.h"
#include "platform/WinTypes.h"

// True when a corner of b lies inside a; unless bOneWay, also when a corner
// of a lies inside b. Rectangles that cross without a corner inside the
// other do not count.
bool RectsOverlapByCorner(const RECT& a, const RECT& b, bool bOneWay);

// Moves *pBox up or down past the obstacles it meets, within bounds, giving
// up after 3 x nCount moves; the box always ends inside bounds (as far as
// its size allows). False when it gave up.
bool PlaceRectAvoiding(RECT* pBox, const RECT* pObstacles, int nCount, const RECT& bounds);

// One scroll bar's range and position as the container keeps it.
class CScrollBarHost {
public:
    virtual ~CScrollBarHost() = default;
    virtual void GetScrollRange(int nBar, int* pMin, int* pMax) const = 0;
    virtual int GetScrollPos(int nBar) const = 0;
    virtual int SetScrollPos(int nBar, int nPos, BOOL bRedraw) = 0;
};

// The position after a scroll code (0 line up, 1 line down, 2 page up,
// 3 page down, 5 thumb track), clamped into the bar's range and set; any
// other code leaves the bar as it is and answers its position.
int StepScrollPos(int nCode, int nThumbPos, CScrollBarHost* pWnd, int nBar, int nPage);
