/*
 * Keeps a proportioned box in step with drags, keys, fits and moves. Base size, centre and scale
 * hold the state: GetBox derives the rectangle from them, and the editing methods work out a new
 * rectangle or factor and store it back as centre and scale. Create turns that state into a filled
 * frame buffer and whole-pixel position and size. Resizing leaves the pixel values as they were
 * until Create runs again, while Move and MovePosition shift pixel position and centre together.
 * MovePoint also saves the box that MovePointRest brings back.
 */
#include "engine/objects/CptDraw3D.h"

#include <algorithm>
#include <cmath>

#include "engine/objects/CptDrawBox.h"
#include "engine/primitives/KWRound.h"

CCptDraw3D::CCptDraw3D() { m_nType = 16; }

CCptDraw3D::~CCptDraw3D() = default;

tagDBLRECT CCptDraw3D::GetBox() const
{
    const double w = m_dBaseWidth * m_dScale / 2, h = m_dBaseHeight * m_dScale / 2;
    return {m_dCenterX - w, m_dCenterY - h, m_dCenterX + w, m_dCenterY + h};
}

// The width alone decides the scale, so the caller must rule out a zero base width first. fabs
// keeps the scale positive when a drag carries one side past the other: base width 200 with left
// 300 and right 100 gives scale 1.
void CCptDraw3D::TakeBox(const tagDBLRECT& r)
{
    m_dScale = std::fabs((r.right - r.left) / m_dBaseWidth);
    m_dCenterX = (r.left + r.right) / 2;
    m_dCenterY = (r.top + r.bottom) / 2;
}

tagDBLPOINT CCptDraw3D::GetPoint(int n) { return CCptDrawBox::FrameHandlePoint(GetBox(), n); }

KwCursor CCptDraw3D::GetPointCursor(int n) { return CCptDrawBox::FrameHandleCursor(n); }

int CCptDraw3D::Create()
{
    if (GetEcoMode() && !m_nEnableCreate) {
        m_nCreated = 0;
        return 1;
    }
    const LONG w = RoundHalfAway(m_dBaseWidth * m_dScale), h = RoundHalfAway(m_dBaseHeight * m_dScale);
    m_pFrameBuffer = &m_FrameBuffer;
    // A nonzero IsBuffer is taken as holding no pixels. The fill is redone only then or when the
    // rounded size changes, so a pure move keeps the buffer.
    if (m_FrameBuffer.IsBuffer() || LONG(m_FrameBuffer.GetWidth()) != w || LONG(m_FrameBuffer.GetHeight()) != h) {
        m_FrameBuffer.DeleteFrameBuffer();
        if (m_FrameBuffer.CreateFrameBuffer(w, h, 0) == 0) m_FrameBuffer.ClearCol(BoxColor);
    }
    m_nCreated = 1;
    m_nX = RoundHalfAway(m_dCenterX - w / 2);
    m_nY = RoundHalfAway(m_dCenterY - h / 2);
    m_nWidth = LONG(m_FrameBuffer.GetWidth());
    m_nHeight = LONG(m_FrameBuffer.GetHeight());
    return 1;
}

int CCptDraw3D::Move(LONG x, LONG y, int bRelative, int bCheckLock)
{
    if (bCheckLock && m_nLock) return 0;
    if (bRelative) {
        x += m_nX;
        y += m_nY;
    }
    // The centre moves by the whole-pixel difference and keeps its fraction: with m_nX 50 and
    // centre 100.4, a move to x 60 gives 110.4. This must come before m_nX and m_nY are
    // overwritten.
    m_dCenterX += x - m_nX;
    m_dCenterY += y - m_nY;
    m_nX = x;
    m_nY = y;
    return 1;
}

int CCptDraw3D::MovePoint(int n, tagDBLPOINT pt, int bFromCenter)
{
    if (m_nLock || !HasBase()) return 0;
    tagDBLRECT box = GetBox();
    // Saved before the drag alters the box, so MovePointRest can undo this step.
    m_RestRect = box;
    MovePointRect(box, n, pt, bFromCenter);
    double &L = box.left, &T = box.top, &R = box.right, &B = box.bottom;
    const double Wb = m_dBaseWidth, Hb = m_dBaseHeight;
    // r is the height that suits the dragged width, wFromH the width that suits the dragged
    // height. With base 200 x 100 and a box dragged to 300 x 200, r is 150 and wFromH is 400;
    // since 200 > 150, a corner drag takes 400 x 200.
    const double h = B - T, r = (R - L) * Hb / Wb;
    const double wFromH = h * Wb / Hb;
    auto widthAboutMiddle = [&](double w) {
        const double c = (L + R) / 2;
        L = c - w / 2;
        R = c + w / 2;
    };
    auto heightAboutMiddle = [&](double hh) {
        const double c = (T + B) / 2;
        T = c - hh / 2;
        B = c + hh / 2;
    };
    if (!bFromCenter) {
        // Corners keep the opposite corner fixed and enlarge whichever side is too short for the
        // proportions. Handles 5 to 8 follow one dimension and spread the other evenly about its
        // middle.
        switch (n) {
        case 1: h > r ? void(L = R - wFromH) : void(T = B - r); break;
        case 2: h > r ? void(L = R - wFromH) : void(B = T + r); break;
        case 3: h > r ? void(R = L + wFromH) : void(T = B - r); break;
        case 4: h > r ? void(R = L + wFromH) : void(B = T + r); break;
        case 5:
        case 7: heightAboutMiddle(r); break;
        case 6:
        case 8: widthAboutMiddle(wFromH); break;
        default: break;
        }
    } else {
        switch (n) {
        case 5:
        case 7: heightAboutMiddle(r); break;
        case 6:
        case 8: widthAboutMiddle(wFromH); break;
        case 1:
        case 2:
        case 3:
        case 4: h > r ? widthAboutMiddle(wFromH) : heightAboutMiddle(r); break;
        default: break;
        }
    }
    TakeBox(box);
    return 1;
}

// Needs an earlier MovePoint to have filled m_RestRect. The handle and point are ignored, as the
// saved box holds the whole state.
int CCptDraw3D::MovePointRest(int, tagDBLPOINT)
{
    if (m_nLock || !HasBase()) return 0;
    const tagDBLRECT& r = m_RestRect;
    m_dCenterX = (r.left + r.right) / 2;
    m_dCenterY = (r.top + r.bottom) / 2;
    m_dScale = (r.bottom - r.top) / m_dBaseHeight;
    return 1;
}

int CCptDraw3D::MovePointAdd(int nKey, int nStep)
{
    if (m_nLock) return 0;
    if (!HasBase()) return 1;
    // The key moves one side as the rectangle family does; the other side
    // follows the model's proportions from the edge that did not move.
    tagDBLRECT r = GetBox();
    const double w = r.right - r.left, h = r.bottom - r.top;
    // Direction 1 makes the up and down keys move the top edge with the bottom fixed; otherwise
    // the bottom edge moves. The left edge stays put for all four keys.
    const bool bTopEdge = m_nKeyMovePointDir == 1;
    auto takeWidth = [&](double nw) {
        r.right = r.left + nw;
        r.bottom = r.top + nw * m_dBaseHeight / m_dBaseWidth;
    };
    auto takeHeightFromTop = [&](double nh) {
        r.bottom = r.top + nh;
        r.right = r.left + nh * m_dBaseWidth / m_dBaseHeight;
    };
    auto takeHeightFromBottom = [&](double nh) {
        r.top = r.bottom - nh;
        r.right = r.left + nh * m_dBaseWidth / m_dBaseHeight;
    };
    switch (nKey) {
    case KW_VK_LEFT:
        // Shrinking stops once the side is 1 or less; growing has no such limit.
        if (w > 1) takeWidth(w - nStep);
        break;
    case KW_VK_RIGHT: takeWidth(w + nStep); break;
    case KW_VK_UP:
        if (bTopEdge)
            takeHeightFromBottom(h + nStep);
        else if (h > 1)
            takeHeightFromTop(h - nStep);
        break;
    case KW_VK_DOWN:
        if (!bTopEdge)
            takeHeightFromTop(h + nStep);
        else if (h > 1)
            takeHeightFromBottom(h - nStep);
        break;
    default: return 1;
    }
    TakeBox(r);
    return 1;
}

int CCptDraw3D::Resize(tagDBLRECT before, tagDBLRECT after, int)
{
    if (!CheckResize(this, before, after, 0, 0, 0)) return 0;
    const double bw = before.right - before.left, bh = before.bottom - before.top;
    const double aw = after.right - after.left, ah = after.bottom - after.top;
    const double fx = aw / bw, fy = ah / bh;
    // If either side grows, the larger factor wins, otherwise the smaller: 100 x 100 to 200 x 50
    // gives 2, and to 80 x 50 gives 0.5.
    const double k = (aw > bw || ah > bh) ? std::max(fx, fy) : std::min(fx, fy);
    // The centre's distance from the old corner is scaled by the same k, so objects resized
    // together keep their relative layout.
    m_dCenterX = (m_dCenterX - before.left) * k + after.left;
    m_dCenterY = (m_dCenterY - before.top) * k + after.top;
    m_dScale *= k;
    return 1;
}

int CCptDraw3D::MovePosition(int nCode, double dLeft, double dTop, double dRight, double dBottom)
{
    if (m_nLock) return 0;
    // The base class moves only the pixel position, so the old values are kept to carry the same
    // shift over to the centre.
    const LONG nX = m_nX, nY = m_nY;
    CCptDrawObject::MovePosition(nCode, dLeft, dTop, dRight, dBottom);
    m_dCenterX += m_nX - nX;
    m_dCenterY += m_nY - nY;
    return 1;
}

int CCptDraw3D::FitRect(int nAxes, double dLeft, double dTop, double dRight, double dBottom, int)
{
    if (!HasBase()) return 0;
    // Axis 1 fits the width, 2 the height. With 3 both centres are set and the scale from the
    // height is the one that stays.
    if (nAxes == 1 || nAxes == 3) {
        m_dScale = (dRight - dLeft) / m_dBaseWidth;
        m_dCenterX = (dLeft + dRight) / 2;
    }
    if (nAxes == 2 || nAxes == 3) {
        m_dScale = (dBottom - dTop) / m_dBaseHeight;
        m_dCenterY = (dTop + dBottom) / 2;
    }
    return 1;
}

int CCptDraw3D::OnMouseMovePoint(UINT nFlags, int nHandle, double& x, double& y, int bPixelAspect, int bFromCenter)
{
    return OnMouseMovePointRect(GetBox(), {m_dBaseWidth * m_dScale, m_dBaseHeight * m_dScale}, nFlags, nHandle, x,
                                y, bPixelAspect, bFromCenter);
}

tagDBLPOINT CCptDraw3D::GetGridMoveAdd(double dx, double dy, double dGridX, double dGridY)
{
    return CCptDrawBox::GridMoveAddRect(GetBox(), dx, dy, dGridX, dGridY);
}
