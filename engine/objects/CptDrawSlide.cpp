/*
 * Draws, moves, resizes, copies and hit-tests a rectangular piece that carries slide settings.
 * Edits that may shift the source corner run through Follow, which notes beforehand whether the
 * destination equals that corner, runs the operation and then carries the destination along, each
 * axis on its own. Move stands apart and shifts corner and destination by the same distance. The
 * double rectangle is the working state, and Create and Move derive whole-pixel integers from it.
 * CheckSlide fills a flag set that the flagged SetSlide accepts, so that only differing settings
 * are copied.
 */
#include "engine/objects/CptDrawSlide.h"

#include <cmath>
#include <cstring>

#include "engine/primitives/KWFillMap.h"
#include "engine/primitives/KWRound.h"

template <typename Op>
int CCptDrawSlide::Follow(Op op)
{
    // Both comparisons must be made before op runs, since op overwrites the corner. With source X
    // and destination X both at 10, an op that moves the source to 25 leaves the destination at
    // 25; a destination of 40 would stay at 40.
    const bool bFollowX = m_dDstX == m_dRectX, bFollowY = m_dDstY == m_dRectY;
    const int nResult = op();
    if (bFollowX) m_dDstX = m_dRectX;
    if (bFollowY) m_dDstY = m_dRectY;
    return nResult;
}

int CCptDrawSlide::Create()
{
    // In eco mode a piece not enabled for creation draws nothing, yet the call still reports
    // success with 1. The rectangle is then neither normalized nor rounded.
    if (GetEcoMode() && !m_nEnableCreate) {
        m_nCreated = 0;
        return 1;
    }
    m_nCreated = 1;
    // Normalizing may move the corner, so it goes through Follow as well and a matching
    // destination stays matched.
    Follow([this] {
        NormalizeRect();
        return 1;
    });
    CDrawGraph2* pDG2 = GetDrawGraph2();
    pDG2->SetDefault();
    pDG2->SetWholeGrayMode(1);
    pDG2->SetFillMode(0);
    pDG2->SetPenSize(10);
    pDG2->SetPenType(0);
    pDG2->SetColorMix(0);
    pDG2->SetAntiScale(4);
    // The fill colour carries its own alpha and depends on the slide flag, so a changed flag shows
    // only after another Create.
    pDG2->SetBodyFillMap(CKWFillMap(GetSlideColor()));
    const tagDBLRECT r = GetBodyRect();
    pDG2->SetRect(&r);
    CBox disp, body;
    const int nResult = pDG2->DrawFrameEria(m_pFrameBuffer, disp, body);
    // The integers are taken after normalizing, so they describe the rectangle that was drawn.
    m_nX = RoundHalfAway(m_dRectX);
    m_nY = RoundHalfAway(m_dRectY);
    m_nWidth = RoundHalfAway(m_dRectW);
    m_nHeight = RoundHalfAway(m_dRectH);
    return nResult;
}

int CCptDrawSlide::Move(LONG x, LONG y, int bRelative, int bCheckLock)
{
    if (bCheckLock && m_nLock) return 0;
    // An absolute target becomes an offset from the integer position. With m_nX at 10 and x at 25,
    // dx is 15, and a destination at 40 goes to 55 although it did not match the source.
    const double dx = bRelative ? x : double(x) - m_nX, dy = bRelative ? y : double(y) - m_nY;
    // The piece and its destination land on whole pixels.
    m_dDstX = RoundHalfAway(m_dDstX + dx);
    m_dDstY = RoundHalfAway(m_dDstY + dy);
    m_dRectX = RoundHalfAway(m_dRectX + dx);
    m_dRectY = RoundHalfAway(m_dRectY + dy);
    m_nX = LONG(m_dRectX);
    m_nY = LONG(m_dRectY);
    return 1;
}

int CCptDrawSlide::MovePoint(int nHandle, tagDBLPOINT pt, int bFromCenter)
{
    return Follow([&] { return CCptDrawRectMedia::MovePoint(nHandle, pt, bFromCenter); });
}

int CCptDrawSlide::MovePointRest(int nHandle, tagDBLPOINT pt)
{
    return Follow([&] { return CCptDrawRectMedia::MovePointRest(nHandle, pt); });
}

int CCptDrawSlide::MovePointAdd(int nKey, int nStep)
{
    return Follow([&] { return CCptDrawRectMedia::MovePointAdd(nKey, nStep); });
}

int CCptDrawSlide::Resize(tagDBLRECT before, tagDBLRECT after, int nFlag)
{
    return Follow([&] { return CCptDrawRectMedia::Resize(before, after, nFlag); });
}

int CCptDrawSlide::MovePosition(int nCode, double dLeft, double dTop, double dRight, double dBottom)
{
    return Follow([&] { return CCptDrawRectMedia::MovePosition(nCode, dLeft, dTop, dRight, dBottom); });
}

int CCptDrawSlide::FitRect(int nAxes, double dLeft, double dTop, double dRight, double dBottom, int bExact)
{
    return Follow([&] { return CCptDrawRectMedia::FitRect(nAxes, dLeft, dTop, dRight, dBottom, bExact); });
}

int CCptDrawSlide::CheckSlide(CCptDrawSlide* p, _KWK_SLIDE_UPDATE* u)
{
    // Clearing the whole struct first leaves the flags of the fields not compared here at zero.
    std::memset(u, 0, sizeof(*u));
    u->nSlideMode = m_nSlideMode != p->m_nSlideMode;
    u->nDir = m_nDir != p->m_nDir;
    u->nSpeedMode = m_nSpeedMode != p->m_nSpeedMode;
    u->nDstBank = m_nDstBank != p->m_nDstBank;
    u->nSrcBank = m_nSrcBank != p->m_nSrcBank;
    u->nExternalCtrl = m_nExternalCtrl != p->m_nExternalCtrl;
    u->nStartDelay = m_nStartDelay != p->m_nStartDelay;
    u->nSpeedDelay = m_nSpeedDelay != p->m_nSpeedDelay;
    const bool bDiffers = u->nSlideMode || u->nDir || u->nSpeedMode || u->nDstBank || u->nSrcBank ||
                          u->nExternalCtrl || u->nStartDelay || u->nSpeedDelay;
    return bDiffers ? 0 : 1;
}

// A flag set straight from CheckSlide brings over no colour, destination, source or size; the
// caller has to raise those flags itself.
void CCptDrawSlide::SetSlide(CCptDrawSlide* p, const _KWK_SLIDE_UPDATE* u)
{
    if (u->nSlideMode) m_nSlideMode = p->m_nSlideMode;
    if (u->nDir) m_nDir = p->m_nDir;
    if (u->nSpeedMode) m_nSpeedMode = p->m_nSpeedMode;
    if (u->nStartDelay) m_nStartDelay = p->m_nStartDelay;
    if (u->nSpeedDelay) m_nSpeedDelay = p->m_nSpeedDelay;
    if (u->nDstBank) m_nDstBank = p->m_nDstBank;
    if (u->nSrcBank) m_nSrcBank = p->m_nSrcBank;
    if (u->nExternalCtrl) m_nExternalCtrl = p->m_nExternalCtrl;
    if (u->nClearColorR) m_nClearColorR = p->m_nClearColorR;
    if (u->nClearColorG) m_nClearColorG = p->m_nClearColorG;
    if (u->nClearColorB) m_nClearColorB = p->m_nClearColorB;
    if (u->nClearColorK) m_nClearColorK = p->m_nClearColorK;
    if (u->nDstX) m_dDstX = p->m_dDstX;
    if (u->nDstY) m_dDstY = p->m_dDstY;
    if (u->nSrcX) m_dRectX = p->m_dRectX;
    if (u->nSrcY) m_dRectY = p->m_dRectY;
    if (u->nSrcWidth) m_dRectW = p->m_dRectW;
    if (u->nSrcHeight) m_dRectH = p->m_dRectH;
    if (u->nSize) m_dSize = p->m_dSize;
}

void CCptDrawSlide::SetSlide(CCptDrawSlide* p)
{
    m_nSlideMode = p->m_nSlideMode;
    m_nDir = p->m_nDir;
    m_nSpeedMode = p->m_nSpeedMode;
    m_nDstBank = p->m_nDstBank;
    m_nSrcBank = p->m_nSrcBank;
    m_nExternalCtrl = p->m_nExternalCtrl;
    m_nStartDelay = p->m_nStartDelay;
    m_nSpeedDelay = p->m_nSpeedDelay;
}

// Only the double rectangle is written. The integer position and size keep their values until
// Create computes them again.
void CCptDrawSlide::SetSlide2(CCptDrawSlide* p)
{
    m_nClearColorR = p->m_nClearColorR;
    m_nClearColorG = p->m_nClearColorG;
    m_nClearColorB = p->m_nClearColorB;
    m_nClearColorK = p->m_nClearColorK;
    m_dDstX = p->m_dDstX;
    m_dDstY = p->m_dDstY;
    m_dRectH = p->m_dRectH;
    m_dRectW = p->m_dRectW;
    m_dRectX = p->m_dRectX;
    m_dRectY = p->m_dRectY;
    m_dSize = p->m_dSize;
}

DWORD CCptDrawSlide::PtInGraphScale(POINT pt, double dScale)
{
    // Dividing by the scale keeps the tolerance constant on screen. With a select area of 0, a
    // scale of 0.5 gives 10 units either way. The scale must not be zero.
    const double w = (m_nSelectArea + 5) / dScale;
    const double l = m_dRectX, t = m_dRectY, r = m_dRectX + m_dRectW, b = m_dRectY + m_dRectH;
    const double px = pt.x, py = pt.y;
    auto near = [w](double a, double edge) { return std::fabs(a - edge) <= w; };
    // The tolerance also lengthens each side past its ends, so the corners count as hits, while a
    // point well inside the rectangle does not.
    const bool bSide = (near(px, l) || near(px, r)) && py >= t - w && py <= b + w;
    const bool bEnd = (near(py, t) || near(py, b)) && px >= l - w && px <= r + w;
    return bSide || bEnd ? GetSlideColor() : 0;
}
