#include "engine/objects/CptDrawLine.h"

#include <cmath>

#include "engine/objects/CptDrawBox.h"

tagDBLPOINT CCptDrawLine::GetPoint(int nHandle)
{
    if (nHandle == 1) return m_Point1;
    if (nHandle == 2) return m_Point2;
    return {0, 0};
}

int CCptDrawLine::Create()
{
    // Unlike the box figures, a line keeps its decorations whatever the 3D
    // texture value is.
    if (!CCptDrawBox::BeginFigure(this, 1)) return 1;
    const int n = m_nDraftMode > 1 ? m_nDraftMode : 1;
    GetDrawGraph2()->SetLine({m_Point1.x / n, m_Point1.y / n}, {m_Point2.x / n, m_Point2.y / n});
    // The joint marker settings stay at the primitive's defaults.
    CCptDrawBox::SetFigureArrows(this, n, 0);
    return CCptDrawBox::DrawFrameEria(this, n);
}

int CCptDrawLine::Move(LONG x, LONG y, int bRelative, int bCheckLock)
{
    const LONG nX = m_nX, nY = m_nY;
    if (!CCptDrawObject::Move(x, y, bRelative, bCheckLock)) return 0;
    const double dx = m_nX - nX, dy = m_nY - nY;
    m_Point1 = {m_Point1.x + dx, m_Point1.y + dy};
    m_Point2 = {m_Point2.x + dx, m_Point2.y + dy};
    return 1;
}

int CCptDrawLine::MovePoint(int nHandle, tagDBLPOINT pt, int)
{
    if (m_nLock) return 0;
    if (nHandle == 1) m_Point1 = pt;
    if (nHandle == 2) m_Point2 = pt;
    return 1;
}

int CCptDrawLine::MovePointAdd(int nKey, int nStep)
{
    if (m_nLock) return 0;
    switch (nKey) {
    case KW_VK_LEFT: m_Point2.x -= nStep; break;
    case KW_VK_RIGHT: m_Point2.x += nStep; break;
    case KW_VK_UP: m_Point2.y -= nStep; break;
    case KW_VK_DOWN: m_Point2.y += nStep; break;
    default: break;
    }
    return 1;
}

int CCptDrawLine::Resize(tagDBLRECT before, tagDBLRECT after, int)
{
    tagDBLRECT r = Ends();
    const int nResult = CCptDrawBox::ResizeRect(this, r, before, after);
    SetEnds(r);
    return nResult;
}

int CCptDrawLine::MovePosition(int nCode, double dLeft, double dTop, double dRight, double dBottom)
{
    if (m_nLock) return 0;
    const LONG nX = m_nX, nY = m_nY;
    CCptDrawObject::MovePosition(nCode, dLeft, dTop, dRight, dBottom);
    const double dx = m_nX - nX, dy = m_nY - nY;
    m_Point1 = {m_Point1.x + dx, m_Point1.y + dy};
    m_Point2 = {m_Point2.x + dx, m_Point2.y + dy};
    return 1;
}

int CCptDrawLine::FitRect(int nAxes, double dLeft, double dTop, double dRight, double dBottom, int)
{
    if (nAxes == 1 || nAxes == 3) m_Point1.x = dLeft, m_Point2.x = dRight;
    if (nAxes == 2 || nAxes == 3) m_Point1.y = dTop, m_Point2.y = dBottom;
    return 1;
}

int CCptDrawLine::OnMouseMovePoint(UINT nFlags, int nHandle, double& x, double& y, int, int)
{
    if (nHandle != 1 && nHandle != 2) return 0;
    const CDblPoint moving = nHandle == 1 ? m_Point1 : m_Point2;
    const CDblPoint fixed = nHandle == 1 ? m_Point2 : m_Point1;
    const bool bCtrl = nFlags & KW_MK_CONTROL, bShift = nFlags & KW_MK_SHIFT;
    if (bCtrl && bShift) {
        const double dx = moving.x - fixed.x, dy = moving.y - fixed.y;
        if (dx != 0 && dy != 0) {
            const double fy = (y - fixed.y) / dy, fx = (x - fixed.x) / dx;
            if (std::fabs(fy) > std::fabs(fx))
                y = dy * fx + fixed.y;
            else if (std::fabs(fy) < std::fabs(fx))
                x = dx * fy + fixed.x;
        } else if (dx != 0) {
            y = moving.y;
        } else if (dy != 0) {
            x = moving.x;
        }
    } else if (bCtrl || bShift) {
        CCptDrawBox::KeepOneAxis(bCtrl ? moving : fixed, x, y);
    }
    return 0;
}

tagDBLPOINT CCptDrawLine::GetGridMoveAdd(double dx, double dy, double dGridX, double dGridY)
{
    return CCptDrawBox::GridMoveAddRect(Ends(), dx, dy, dGridX, dGridY);
}

tagDBLRECT CCptDrawLine::GetBodyRect()
{
    return {std::fmin(m_Point1.x, m_Point2.x), std::fmin(m_Point1.y, m_Point2.y), std::fmax(m_Point1.x, m_Point2.x),
            std::fmax(m_Point1.y, m_Point2.y)};
}
