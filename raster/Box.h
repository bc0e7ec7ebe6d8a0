#pragma once
// CBox: the rectangle every drawing call of the library reports where it
// drew in. Fields are read and written directly by the drawing code.

#include "platform/Geometry.h"
#include "platform/WinTypes.h"

class CBox {
public:
    CBox() : x(0), y(0), width(0), height(0) {}
    CBox(LONG nX, LONG nY, LONG nWidth, LONG nHeight) : x(nX), y(nY), width(nWidth), height(nHeight) {}
    CBox(const RECT& rc) { SetBox(rc); }
    CBox(const RECT* pRc) { SetBox(pRc); }
    CBox(POINT ptTopLeft, SIZE size) { SetBox(ptTopLeft, size); }
    CBox(POINT ptTopLeft, POINT ptBottomRight) { SetBox(ptTopLeft, ptBottomRight); }
    CBox(const CBox&) = default;
    CBox& operator=(const CBox&) = default;

    void SetBox(LONG nX, LONG nY, LONG nWidth, LONG nHeight) { x = nX; y = nY; width = nWidth; height = nHeight; }
    void SetBox(const CBox& box) { *this = box; }
    void SetBox(const RECT& rc) { SetBox(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top); }
    void SetBox(const RECT* pRc) { SetBox(*pRc); }
    void SetBox(POINT ptTopLeft, SIZE size) { SetBox(ptTopLeft.x, ptTopLeft.y, size.cx, size.cy); }
    void SetBox(POINT ptTopLeft, POINT ptBottomRight)
    {
        SetBox(ptTopLeft.x, ptTopLeft.y, ptBottomRight.x - ptTopLeft.x, ptBottomRight.y - ptTopLeft.y);
    }

    // An empty box still takes part with its position, so a union started
    // from the all-zero box always reaches the origin.
    void MaxBox(CBox box);
    // Returns 1 when any edge moved, else 0.
    int ClipBox(int w, int h);
    int ChEria() const { return (width > 0 && height > 0) ? 1 : 0; }

    CRect GetRect() const { return CRect(x, y, x + width, y + height); }
    LONG Width() const { return width; }
    LONG Height() const { return height; }
    CSize Size() const { return CSize(width, height); }
    CPoint TopLeft() const { return CPoint(x, y); }
    CPoint BottomRight() const { return CPoint(x + width, y + height); }

    LONG x;
    LONG y;
    LONG width;
    LONG height;
};
