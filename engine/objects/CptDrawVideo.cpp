/*
 * Keeps a video item's rectangle in doubles beside the base object's integer box, and lets editors
 * drag, resize and move it. Handle drags and Resize read the rectangle through GetBodyRect, change
 * it and store it with SetVideoRect; Create later rounds the doubles into the integer box and
 * rebuilds the frame buffer. Move and MovePosition run the other way: the base shifts the integer
 * box and the same shift is added to the doubles. The four corner points are separate state that
 * these edits leave alone.
 */
#include "engine/objects/CptDrawVideo.h"

#include <algorithm>
#include <utility>

#include "engine/objects/CptDrawBox.h"
#include "engine/primitives/KWRound.h"

CCptDrawVideo::CCptDrawVideo()
{
    m_nType = 19;
    m_nLock = 0;
}

// The body assigns the base a second time, so where the base's copy constructor and assignment
// differ, the assignment has the last word.
CCptDrawVideo::CCptDrawVideo(const CCptDrawVideo& src) : CCptDrawObject(src)
{
    *this = src;
}

CCptDrawVideo& CCptDrawVideo::operator=(const CCptDrawVideo& src)
{
    if (this == &src) return *this;
    CCptDrawObject::operator=(src);
    m_dVideoX = src.m_dVideoX;
    m_dVideoY = src.m_dVideoY;
    m_dVideoWidth = src.m_dVideoWidth;
    m_dVideoHeight = src.m_dVideoHeight;
    m_nVideoChannel = src.m_nVideoChannel;
    for (int i = 0; i < 4; ++i) m_aPoint[i] = src.m_aPoint[i];
    m_VideoImage = src.m_VideoImage;
    return *this;
}

// Six exchanges in a fixed order, kept for the quadrilaterals that files
// already hold. They leave ten of the 24 orders of a plain rectangle's
// corners unsorted, so a rectangle that they leave out of order is put in
// its roles by position.
void CCptDrawVideo::NormalizePoint()
{
    tagDBLPOINT* p = m_aPoint;
    // Clockwise corners of a 4 by 3 rectangle, (0,0) (4,0) (4,3) (0,3), pass the first four tests;
    // the fifth swaps p[1] and p[3], the last swaps p[2] and p[3], giving (0,0) (0,3) (4,0) (4,3).
    if (p[0].y > p[1].y) std::swap(p[0], p[1]);
    if (p[2].x < p[0].x) std::swap(p[0], p[2]);
    if (p[0].x > p[3].x && p[0].y > p[3].y) std::swap(p[0], p[3]);
    if (p[2].x < p[1].x && p[1].y < p[2].y) std::swap(p[1], p[2]);
    if (p[3].x < p[1].x) std::swap(p[1], p[3]);
    if (p[2].y > p[3].y) std::swap(p[2], p[3]);
    if (IsVideoRect()) return;
    const auto byX = [](const tagDBLPOINT& a, const tagDBLPOINT& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); };
    // A copy is sorted, so a shape that fails the rectangle test below keeps the result of the
    // exchanges. (0,3) (4,3) (0,0) (4,0) goes through all six unchanged and is put in order here.
    tagDBLPOINT q[4] = {p[0], p[1], p[2], p[3]};
    std::sort(q, q + 4, byX);
    // Corners of an axis-parallel rectangle: two on the left edge, two on
    // the right, top and bottom shared.
    if (q[0].x == q[1].x && q[2].x == q[3].x && q[0].y == q[2].y && q[1].y == q[3].y)
        for (int i = 0; i < 4; ++i) p[i] = q[i];
}

// The answer depends on corner order, so NormalizePoint belongs before it. Four zero corners, the
// initial state, also give 1, and the width and height getters then return 0.
int CCptDrawVideo::IsVideoRect() const
{
    const tagDBLPOINT* p = m_aPoint;
    return p[0].x == p[1].x && p[0].y == p[2].y && p[1].y == p[3].y && p[2].x == p[3].x ? 1 : 0;
}

double CCptDrawVideo::GetVideoRectWidth() const
{
    return IsVideoRect() ? m_aPoint[2].x - m_aPoint[0].x : m_dVideoWidth;
}

double CCptDrawVideo::GetVideoRectHeight() const
{
    return IsVideoRect() ? m_aPoint[1].y - m_aPoint[0].y : m_dVideoHeight;
}

int CCptDrawVideo::Create()
{
    // In eco mode an object not enabled for creation reports success without building anything;
    // m_nCreated 0 tells the difference.
    if (GetEcoMode() && m_nEnableCreate == 0) {
        m_nCreated = 0;
        return 1;
    }
    const LONG w = RoundHalfAway(m_dVideoWidth), h = RoundHalfAway(m_dVideoHeight);
    m_FrameBuffer.DeleteFrameBuffer();
    m_FrameBuffer.CreateFrameBuffer(w, h, 1);
    if (!m_VideoImage.IsBuffer() && !m_FrameBuffer.IsBuffer()) m_VideoImage.SizeChange(&m_FrameBuffer, w, h);
    m_nX = RoundHalfAway(m_dVideoX);
    m_nY = RoundHalfAway(m_dVideoY);
    m_nWidth = w;
    m_nHeight = h;
    m_nCreated = 1;
    return 1;
}

int CCptDrawVideo::Delete()
{
    // The still goes as well, so a later Create has no picture to scale until GetVideoImage is
    // filled again.
    m_VideoImage.DeleteFrameBuffer();
    return CCptDrawObject::Delete();
}

tagDBLRECT CCptDrawVideo::GetBodyRect()
{
    return {m_dVideoX, m_dVideoY, m_dVideoX + m_dVideoWidth, m_dVideoY + m_dVideoHeight};
}

int CCptDrawVideo::GetPointCnt() { return m_nLock ? 0 : 8; }

tagDBLPOINT CCptDrawVideo::GetPoint(int nHandle) { return CCptDrawBox::FrameHandlePoint(GetBodyRect(), nHandle); }

KwCursor CCptDrawVideo::GetPointCursor(int nHandle) { return CCptDrawBox::FrameHandleCursor(nHandle); }

void CCptDrawVideo::SetVideoRect(const tagDBLRECT& r)
{
    m_dVideoX = r.left;
    m_dVideoY = r.top;
    m_dVideoWidth = r.right - r.left;
    m_dVideoHeight = r.bottom - r.top;
}

int CCptDrawVideo::Move(LONG x, LONG y, int bRelative, int bCheckLock)
{
    const LONG nX = m_nX, nY = m_nY;
    if (!CCptDrawObject::Move(x, y, bRelative, bCheckLock)) return 0;
    // Adding the shift keeps the fraction: 10.4 with m_nX going from 10 to 15 becomes 15.4.
    // Relative and absolute moves need no separate case.
    m_dVideoX += m_nX - nX;
    m_dVideoY += m_nY - nY;
    return 1;
}

int CCptDrawVideo::MovePoint(int nHandle, tagDBLPOINT pt, int bFromCenter)
{
    if (m_nLock) return 0;
    // Saved for MovePointRest, which therefore undoes just the latest MovePoint.
    m_RestRect = GetBodyRect();
    tagDBLRECT r = m_RestRect;
    MovePointRect(r, nHandle, pt, bFromCenter);
    SetVideoRect(r);
    return 1;
}

int CCptDrawVideo::MovePointRest(int, tagDBLPOINT)
{
    if (m_nLock) return 0;
    SetVideoRect(m_RestRect);
    return 1;
}

int CCptDrawVideo::MovePointAdd(int nKey, int nStep)
{
    if (m_nLock) return 0;
    // With the top edge chosen, the up and down keys hold the bottom still: y 10, height 20 and an
    // up step of 2 give y 8, height 22, bottom 30 as before. Otherwise y stays and the bottom edge
    // moves.
    const bool bTopEdge = m_nKeyMovePointDir == 1;
    switch (nKey) {
    case KW_VK_LEFT:
        if (m_dVideoWidth > 1) m_dVideoWidth -= nStep;
        break;
    case KW_VK_RIGHT: m_dVideoWidth += nStep; break;
    case KW_VK_UP:
        if (bTopEdge) {
            m_dVideoY -= nStep;
            m_dVideoHeight += nStep;
        } else if (m_dVideoHeight > 1) {
            m_dVideoHeight -= nStep;
        }
        break;
    case KW_VK_DOWN:
        if (!bTopEdge) {
            m_dVideoHeight += nStep;
        } else if (m_dVideoHeight > 1) {
            m_dVideoHeight -= nStep;
            m_dVideoY += nStep;
        }
        break;
    default: break;
    }
    return 1;
}

int CCptDrawVideo::Resize(tagDBLRECT before, tagDBLRECT after, int)
{
    tagDBLRECT r = GetBodyRect();
    if (!CCptDrawBox::ResizeRect(this, r, before, after)) return 0;
    SetVideoRect(r);
    return 1;
}

int CCptDrawVideo::MovePosition(int nCode, double dLeft, double dTop, double dRight, double dBottom)
{
    if (m_nLock) return 0;
    const LONG nX = m_nX, nY = m_nY;
    const int nResult = CCptDrawObject::MovePosition(nCode, dLeft, dTop, dRight, dBottom);
    m_dVideoX += m_nX - nX;
    m_dVideoY += m_nY - nY;
    return nResult;
}

int CCptDrawVideo::FitRect(int nAxes, double dLeft, double dTop, double dRight, double dBottom, int)
{
    // 1 fits the horizontal axis, 2 the vertical, 3 both; another value changes nothing and still
    // returns 1.
    if (nAxes == 1 || nAxes == 3) {
        m_dVideoX = dLeft;
        m_dVideoWidth = dRight - dLeft;
    }
    if (nAxes == 2 || nAxes == 3) {
        m_dVideoY = dTop;
        m_dVideoHeight = dBottom - dTop;
    }
    return 1;
}

// A video keeps its aspect while dragged unless shift is held: the
// opposite of the other figures.
int CCptDrawVideo::OnMouseMovePoint(UINT nFlags, int nHandle, double& x, double& y, int bPixelAspect,
                                    int bFromCenter)
{
    // The exclusive-or flips just the shift bit; the other flags pass unchanged.
    return OnMouseMovePointRect(GetBodyRect(), {m_dVideoWidth, m_dVideoHeight}, nFlags ^ KW_MK_SHIFT, nHandle, x, y,
                                bPixelAspect, bFromCenter);
}

tagDBLPOINT CCptDrawVideo::GetGridMoveAdd(double dx, double dy, double dGridX, double dGridY)
{
    return CCptDrawBox::GridMoveAddRect(GetBodyRect(), dx, dy, dGridX, dGridY);
}
