#include "engine/objects/CptDrawRectMedia.h"

#include <cmath>

#include "engine/objects/CptDrawBox.h"
#include "engine/primitives/KWRound.h"

int CCptDrawRectMedia::GetPointCnt() { return m_bMovieRules && m_nLock ? 0 : 8; }

tagDBLPOINT CCptDrawRectMedia::GetPoint(int n)
{
    const double x = m_dRectX, y = m_dRectY, w = m_dRectW, h = m_dRectH;
    switch (n) {
    case 1: return {x, y};
    case 2: return {x, y + h};
    case 3: return {x + w, y};
    case 4: return {x + w, y + h};
    case 5: return {x, y + h / 2};
    case 6: return {x + w / 2, y};
    case 7: return {x + w, y + h / 2};
    case 8: return {x + w / 2, y + h};
    default: return {-1, -1};
    }
}

KwCursor CCptDrawRectMedia::GetPointCursor(int n) { return CCptDrawBox::FrameHandleCursor(n); }

int CCptDrawRectMedia::Move(LONG x, LONG y, int bRelative, int bCheckLock)
{
    if (bCheckLock && m_nLock) return 0;
    if (bRelative) {
        x += m_nX;
        y += m_nY;
    }
    m_dRectX += x - m_nX;
    m_dRectY += y - m_nY;
    m_nX = x;
    m_nY = y;
    return 1;
}

int CCptDrawRectMedia::MovePoint(int nHandle, tagDBLPOINT pt, int bFromCenter)
{
    if (m_nLock) return 0;
    tagDBLRECT r = {m_dRectX, m_dRectY, m_dRectX + m_dRectW, m_dRectY + m_dRectH};
    m_RestRect = r;
    MovePointRect(r, nHandle, pt, bFromCenter);
    m_dRectX = r.left;
    m_dRectY = r.top;
    m_dRectW = r.right - r.left;
    m_dRectH = r.bottom - r.top;
    return 1;
}

int CCptDrawRectMedia::MovePointRest(int, tagDBLPOINT)
{
    if (m_nLock) return 0;
    m_dRectX = m_RestRect.left;
    m_dRectY = m_RestRect.top;
    m_dRectW = m_RestRect.right - m_RestRect.left;
    m_dRectH = m_RestRect.bottom - m_RestRect.top;
    return 1;
}

int CCptDrawRectMedia::MovePointAdd(int nKey, int nStep)
{
    if (m_nLock) return 0;
    const bool bTopEdge = m_nKeyMovePointDir == 1;
    switch (nKey) {
    case KW_VK_LEFT:
        if (m_dRectW > 1) m_dRectW -= nStep;
        break;
    case KW_VK_UP:
        if (bTopEdge) {
            m_dRectY -= nStep;
            m_dRectH += nStep;
        } else if (m_dRectH > 1) {
            m_dRectH -= nStep;
        }
        break;
    case KW_VK_RIGHT:
        m_dRectW += nStep;
        break;
    case KW_VK_DOWN:
        if (!bTopEdge) {
            m_dRectH += nStep;
        } else if (m_dRectH > 1) {
            m_dRectY += nStep;
            m_dRectH -= nStep;
        }
        break;
    default:
        break;
    }
    return 1;
}

int CCptDrawRectMedia::Resize(tagDBLRECT before, tagDBLRECT after, int)
{
    // An invalid axis is repaired to 0..1 on both sides, which maps it onto
    // itself: that axis stays while the other still scales.
    const int nResult = CheckResize(this, before, after, 0, 0, 0);
    const double sx = (after.right - after.left) / (before.right - before.left);
    const double sy = (after.bottom - after.top) / (before.bottom - before.top);
    m_dRectX = (m_dRectX - before.left) * sx + after.left;
    m_dRectY = (m_dRectY - before.top) * sy + after.top;
    m_dRectW *= sx;
    m_dRectH *= sy;
    if (m_bMovieRules) {
        m_dRectW = RoundHalfAway(m_dRectW);
        m_dRectH = RoundHalfAway(m_dRectH);
    }
    return nResult;
}

int CCptDrawRectMedia::MovePosition(int nCode, double dLeft, double dTop, double dRight, double dBottom)
{
    if (m_nLock) return 0;
    const LONG nX = m_nX, nY = m_nY;
    const int nResult = CCptDrawObject::MovePosition(nCode, dLeft, dTop, dRight, dBottom);
    m_dRectX += m_nX - nX;
    m_dRectY += m_nY - nY;
    return m_bMovieRules ? nResult : 1;
}

int CCptDrawRectMedia::FitRect(int nAxes, double dLeft, double dTop, double dRight, double dBottom, int)
{
    if (nAxes == 1 || nAxes == 3) {
        m_dRectX = dLeft;
        m_dRectW = dRight - dLeft;
    }
    if (nAxes == 2 || nAxes == 3) {
        m_dRectY = dTop;
        m_dRectH = dBottom - dTop;
    }
    return 1;
}

int CCptDrawRectMedia::OnMouseMovePoint(UINT nFlags, int nHandle, double& x, double& y, int bPixelAspect,
                                        int bFromCenter)
{
    if (m_bMovieRules) nFlags ^= KW_MK_SHIFT;
    const tagDBLRECT r = {m_dRectX, m_dRectY, m_dRectX + m_dRectW, m_dRectY + m_dRectH};
    return OnMouseMovePointRect(r, GetAspectSize(), nFlags, nHandle, x, y, bPixelAspect, bFromCenter);
}

tagDBLPOINT CCptDrawRectMedia::GetGridMoveAdd(double dx, double dy, double dGridX, double dGridY)
{
    auto snap = [](double dLow, double dSize, double d, double g) {
        if (!(g != 0)) return d;
        const double l = RoundHalfAway((dLow + d) / g) * g - dLow;
        const double r = RoundHalfAway((dLow + dSize + d) / g) * g - (dLow + dSize);
        return std::fabs(l) > std::fabs(r) ? r : l;
    };
    return {snap(m_dRectX, m_dRectW, dx, dGridX), snap(m_dRectY, m_dRectH, dy, dGridY)};
}

tagDBLRECT CCptDrawRectMedia::GetBodyRect() { return {m_dRectX, m_dRectY, m_dRectX + m_dRectW, m_dRectY + m_dRectH}; }
