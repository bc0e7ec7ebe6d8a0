#include "engine/objects/CptDrawTimer.h"

#include <algorithm>
#include <cmath>

#include "engine/objects/CptDrawBox.h"
#include "engine/objects/CptDrawText.h"
#include "engine/primitives/DrawText2.h"
#include "engine/primitives/KWFillter.h"
#include "engine/primitives/KWRound.h"
#include "platform/WinPath.h"
#include "raster/ImgFile.h"
#include "raster/KWGrayBitmap.h"

using ovrin::plumo::CMakePlumoTimerFB;
using ovrin::plumo::kTimerPositions;
using ovrin::plumo::kTimerReadingToRecord;

// ---- base ---------------------------------------------------------------------------

CCptDrawTimer::CCptDrawTimer()
{
    std::fill(std::begin(m_aDisp), std::end(m_aDisp), 1);
    std::fill(std::begin(m_aZero), std::end(m_aZero), 0);
}

CCptDrawTimer::CCptDrawTimer(const CCptDrawTimer& src) : CCptDrawObject(src)
{
    *this = src;
}

CCptDrawTimer& CCptDrawTimer::operator=(const CCptDrawTimer& src)
{
    if (this == &src) return *this;
    CCptDrawObject::operator=(src);
    m_dTimerX = src.m_dTimerX;
    m_dTimerY = src.m_dTimerY;
    m_nTimerAlign = src.m_nTimerAlign;
    m_nCounterNo = src.m_nCounterNo;
    m_dSpace = src.m_dSpace;
    m_qwDispPeriodStart = src.m_qwDispPeriodStart;
    m_qwDispPeriodEnd = src.m_qwDispPeriodEnd;
    std::copy(std::begin(src.m_aDisp), std::end(src.m_aDisp), m_aDisp);
    std::copy(std::begin(src.m_aZero), std::end(src.m_aZero), m_aZero);
    m_qwPreviewTime = src.m_qwPreviewTime;
    for (int i = 0; i < PartCount; ++i) m_aParts[i] = src.m_aParts[i];
    m_nCreatedParts = src.m_nCreatedParts;
    m_nPending = src.m_nPending;
    m_PendingRect = src.m_PendingRect;
    return *this;
}

tagDBLRECT CCptDrawTimer::FbRect() const
{
    return {double(m_nX), double(m_nY), double(m_nX + m_nWidth), double(m_nY + m_nHeight)};
}

void CCptDrawTimer::SetUpMaker(CMakePlumoTimerFB& m)
{
    bool disp[kTimerPositions], zero[kTimerPositions];
    for (int k = 0; k < kTimerPositions; ++k) {
        disp[k] = m_aDisp[kTimerReadingToRecord[k]] != 0;
        zero[k] = m_aZero[kTimerReadingToRecord[k]] != 0;
    }
    m.SetDisp(disp);
    m.SetZero(zero);
    m.SetAllign(m_nTimerAlign);
    m.SetSpace(RoundHalfAway(m_dSpace));
    m.SetPeriod(m_qwDispPeriodStart, m_qwDispPeriodEnd);
    CKWFrameBuffer* p = m_aParts;
    m.SetImageParts(&p[0], &p[1], &p[2], &p[3], &p[4], &p[5], &p[6], &p[7], &p[8], &p[9], &p[10], &p[11], &p[12],
                    &p[13]);
}

int CCptDrawTimer::Create()
{
    if (GetEcoMode() && m_nEnableCreate == 0) {
        m_nCreated = 0;
        m_nCreatedParts = 0;
        return 1;
    }
    if (m_nPending) {
        ResizeParts(m_RestRect, m_PendingRect);
        m_nPending = 0;
    }
    if (m_nCreatedParts == 0) {
        MakeParts();
        ++m_nMakeCount;
    }
    CMakePlumoTimerFB m;
    SetUpMaker(m);
    m.MakeImage(m_qwPreviewTime, &m_FrameBuffer);
    m_nCreated = 1;
    m_nCreatedParts = 0;
    m_nX = RoundHalfAway(m_dTimerX);
    m_nY = RoundHalfAway(m_dTimerY);
    m_nWidth = LONG(m_FrameBuffer.GetWidth());
    m_nHeight = LONG(m_FrameBuffer.GetHeight());
    return 1;
}

int CCptDrawTimer::GetPointCnt() { return m_nLock ? 0 : 8; }

tagDBLPOINT CCptDrawTimer::GetPoint(int nHandle) { return CCptDrawBox::FrameHandlePoint(GetBodyRect(), nHandle); }

KwCursor CCptDrawTimer::GetPointCursor(int nHandle) { return CCptDrawBox::FrameHandleCursor(nHandle); }

tagDBLRECT CCptDrawTimer::GetBodyRect() { return m_nPending ? m_PendingRect : FbRect(); }

RECT CCptDrawTimer::GetBodyFBRect() { return RECT{m_nX, m_nY, m_nX + m_nWidth, m_nY + m_nHeight}; }

int CCptDrawTimer::Move(LONG x, LONG y, int bRelative, int bCheckLock)
{
    const LONG nX = m_nX, nY = m_nY;
    if (!CCptDrawObject::Move(x, y, bRelative, bCheckLock)) return 0;
    m_dTimerX += m_nX - nX;
    m_dTimerY += m_nY - nY;
    return 1;
}

int CCptDrawTimer::MovePoint(int nHandle, tagDBLPOINT pt, int bFromCenter)
{
    if (m_nLock) return 0;
    m_nPending = 1;
    m_RestRect = FbRect();
    m_PendingRect = m_RestRect;
    MovePointRect(m_PendingRect, nHandle, pt, bFromCenter);
    return 1;
}

int CCptDrawTimer::MovePointRest(int, tagDBLPOINT)
{
    if (m_nLock) return 0;
    m_nPending = 0;
    m_RestRect = m_PendingRect = {0, 0, 0, 0};
    return 1;
}

int CCptDrawTimer::MovePointAdd(int nKey, int nStep)
{
    if (m_nLock) return 0;
    const tagDBLRECT before = FbRect();
    switch (nKey) {
    case KW_VK_LEFT: m_nWidth -= nStep; break;
    case KW_VK_RIGHT: m_nWidth += nStep; break;
    case KW_VK_UP: m_nY -= nStep, m_nHeight += nStep; break;
    case KW_VK_DOWN: m_nY += nStep, m_nHeight -= nStep; break;
    default: break;
    }
    ResizeParts(before, FbRect());
    return 1;
}

int CCptDrawTimer::Resize(tagDBLRECT before, tagDBLRECT after, int)
{
    ResizeParts(before, after);
    return 1;
}

int CCptDrawTimer::MovePosition(int nCode, double dLeft, double dTop, double dRight, double dBottom)
{
    const LONG nX = m_nX, nY = m_nY;
    const int nResult = CCptDrawObject::MovePosition(nCode, dLeft, dTop, dRight, dBottom);
    if (nResult) {
        m_dTimerX += m_nX - nX;
        m_dTimerY += m_nY - nY;
    }
    return nResult;
}

int CCptDrawTimer::FitRect(int nAxes, double dLeft, double dTop, double dRight, double dBottom, int)
{
    const tagDBLRECT before = FbRect();
    if (nAxes == 1 || nAxes == 3) {
        m_nX = LONG(dLeft);
        m_nWidth = LONG(dRight - dLeft);
    }
    if (nAxes == 2 || nAxes == 3) {
        m_nY = LONG(dTop);
        m_nHeight = LONG(dBottom - dTop);
    }
    ResizeParts(before, FbRect());
    return 1;
}

// Timers keep their aspect while dragged unless shift is held.
int CCptDrawTimer::OnMouseMovePoint(UINT nFlags, int nHandle, double& x, double& y, int bPixelAspect,
                                    int bFromCenter)
{
    return OnMouseMovePointRect(FbRect(), {double(m_nWidth), double(m_nHeight)}, nFlags ^ KW_MK_SHIFT, nHandle, x, y,
                                bPixelAspect, bFromCenter);
}

tagDBLPOINT CCptDrawTimer::GetGridMoveAdd(double dx, double dy, double dGridX, double dGridY)
{
    return CCptDrawBox::GridMoveAddRect(FbRect(), dx, dy, dGridX, dGridY);
}

bool CCptDrawTimer::ResizeTimer(const tagDBLRECT& b, const tagDBLRECT& a, double& sx, double& sy)
{
    const double bw = b.right - b.left, bh = b.bottom - b.top, aw = a.right - a.left, ah = a.bottom - a.top;
    if (b.left == a.left && b.top == a.top && b.right == a.right && b.bottom == a.bottom) return false;
    if (bw <= 0 || bh <= 0 || aw <= 0 || ah <= 0) return false;
    sx = aw / bw;
    sy = ah / bh;
    m_dTimerX = (m_dTimerX - b.left) * sx + a.left;
    m_dTimerY = (m_dTimerY - b.top) * sy + a.top;
    m_dSpace *= sx;
    return true;
}

void CCptDrawTimer::DeleteParts()
{
    for (CKWFrameBuffer& fb : m_aParts) fb.DeleteFrameBuffer();
}

void CCptDrawTimer::PasteParamTimerObject(ovrin::plumo::CTimerObject* pTimer)
{
    if (pTimer == nullptr) return;
    ovrin::plumo::TIMER_DATA d{};
    d.nNumber = 0;
    d.nCounter = m_nCounterNo - 1;
    d.nAlign = m_nTimerAlign;
    d.nSpace = int32_t(m_dSpace);
    d.qwPeriodStart = m_qwDispPeriodStart;
    d.qwPeriodEnd = m_qwDispPeriodEnd;
    std::copy(std::begin(m_aDisp), std::end(m_aDisp), d.aDisp);
    std::copy(std::begin(m_aZero), std::end(m_aZero), d.aZero);
    pTimer->SetData(&d);
    for (int n = 0; n < 10; ++n) pTimer->SetPartsNumber(n, m_aParts[n]);
    pTimer->SetPartsDayUnit(m_aParts[10]);
    pTimer->SetPartsHourUnit(m_aParts[11]);
    pTimer->SetPartsMinuteUnit(m_aParts[12]);
    pTimer->SetPartsSecondUnit(m_aParts[13]);
}

// ---- text timer ----------------------------------------------------------------------

CCptDrawTextTimer::CCptDrawTextTimer()
{
    m_nType = 21;
    m_aUnit[0] = u"日";
    m_aUnit[1] = u"時";
    m_aUnit[2] = u"分";
    m_aUnit[3] = u"秒";
}

void CCptDrawTextTimer::ResizeParts(tagDBLRECT before, tagDBLRECT after)
{
    double sx = 1, sy = 1;
    if (!ResizeTimer(before, after, sx, sy)) return;
    m_dScaleW *= sx;
    m_dScaleH *= sy;
}

void CCptDrawTextTimer::MakeParts()
{
    DeleteParts();
    CKWFrameBuffer drawings[PartCount];
    CBox boxes[PartCount];
    for (int i = 0; i < PartCount; ++i) {
        const CString str = i < 10 ? CString(char16_t(u'0' + i)) : m_aUnit[i - 10];
        MakeTextFrameBuffer(str, &drawings[i], boxes[i]);
    }
    NormalizeNumFrameBuffer(drawings, boxes);
}

void CCptDrawTextTimer::MakeTextFrameBuffer(const CString& str, CKWFrameBuffer* pFb, CBox& box)
{
    const int d = m_nDraftMode >= 2 ? m_nDraftMode : 0;
    CDrawText2 b;
    // The parts take the oversampling the rest of the object's rendering
    // uses, so a timer looks like a text of the same record.
    b.SetAntiScale(GetAntiByte());
    b.SetGradDrawMode(m_nGradDrawMode);
    b.SetWholeGrayMode(0);
    // The block keeps its face sort as the figure's body sort.
    b.SetBodySort(m_nFaceSort);
    b.SetWnd(m_hWnd);
    b.SetTextDrawMode(1);
    b.SetLastSpaceMode(1);
    b.SetAspectMode(int(m_nAspectMode));
    b.SetJustified(0);
    b.SetHJustified(3);
    b.SetDir(0);
    b.SetEscapement(0);
    b.SetDecorateOn(0);
    b.SetDecorateRubyOff(0);
    b.SetFillOn(0);
    b.SetTabWidth(0);
    b.SetCompositeType(0);
    b.SetCompositeCompare(1);
    b.SetLineSpace(0);
    b.SetBoardClip(1);
    b.SetMatrix(0, 0, m_dDistortX, m_dDistortY);
    b.SetBasePos(0, 0);

    CDrawChar* c = b.GetCaretDrawChar();
    c->CDrawGraph2::SetDefault();
    SetDG2Base(c, d);
    SetDG2Body(c, d);
    SetDG2Decorate(c, 0, d);
    const auto per = [d](double v) {
        const double r = d >= 2 ? double(long(v) / d) : v;
        return r == 0 ? 100.0 : r;
    };
    c->SetFontName(m_strFontName.GetString());
    c->SetSize(double(d >= 2 ? m_nFontSize / d : m_nFontSize));
    c->SetPropMode(0);
    c->SetWidthPer(per(m_dScaleW));
    c->SetHeightPer(per(m_dScaleH));
    c->SetBold(m_nFontBold);
    c->SetItalic(m_nFontItalic);
    c->SetOrientation(long(m_dRotationAngle * 10));
    b.AddText(str.GetString());

    CBox disp;
    if (d < 2) {
        b.DrawFrameEria(pFb, disp, box);
        return;
    }
    CKWFrameBuffer small;
    b.DrawFrameEria(&small, disp, box);
    CKWFillter::UpScaleFrameBuffer(&small, pFb, d);
    box.x *= d, box.y *= d, box.width *= d, box.height *= d;
}

void CCptDrawTextTimer::NormalizeNumFrameBuffer(CKWFrameBuffer* pDrawings, const CBox* pBoxes)
{
    // The digits share one band and, unless proportional, one cell.
    long top = pBoxes[0].y, bottom = pBoxes[0].y + pBoxes[0].height;
    long left = pBoxes[0].x, right = pBoxes[0].x + pBoxes[0].width;
    for (int i = 1; i < 10; ++i) {
        top = std::min<long>(top, pBoxes[i].y);
        bottom = std::max<long>(bottom, pBoxes[i].y + pBoxes[i].height);
        left = std::min<long>(left, pBoxes[i].x);
        right = std::max<long>(right, pBoxes[i].x + pBoxes[i].width);
    }
    if (m_nProportional) left = right = 0;
    for (int i = 10; i < PartCount; ++i) {
        top = std::min<long>(top, pBoxes[i].y);
        bottom = std::max<long>(bottom, pBoxes[i].y + pBoxes[i].height);
    }
    const long h = bottom - top;
    for (int i = 0; i < PartCount; ++i) {
        const bool bOwnWidth = i >= 10 || m_nProportional;
        const long w = bOwnWidth ? long(pBoxes[i].width) : right - left;
        const long dx = bOwnWidth ? 0 : long(pBoxes[i].x) - left;
        if (w < 1 || h < 1 || m_aParts[i].CreateFrameBuffer(w, h, 1) != 0 || pDrawings[i].IsBuffer()) continue;
        m_aParts[i].FbCopy(&pDrawings[i], 0, 0, LONG(pDrawings[i].GetWidth()), LONG(pDrawings[i].GetHeight()), dx,
                           long(pBoxes[i].y) - top, 0);
    }
}

void CCptDrawTextTimer::CopyDefaultAttribute(CCptDrawText* pText)
{
    if (pText == nullptr) return;
    m_strFontName = pText->GetCaretFontName();
    m_nFontSize = long(pText->GetCaretFontSize());
    m_nFontBold = pText->GetCaretFontBold();
    m_nFontItalic = pText->GetCaretFontItalic();
    m_dScaleW = pText->GetCaretFontWidthPer();
    m_dScaleH = pText->GetCaretFontHeightPer();
    m_dDistortX = pText->GetDistortX();
    m_dDistortY = pText->GetDistortY();
    m_dRotationAngle = pText->GetRotationAngle();
    SetFilterAll(pText->GetFilterAll());
    SetFilterFace(pText->GetFilterFace());
    const _KWK_BRUSH face = pText->GetFace();
    SetFace(&face);
    SetFaceSort(pText->GetFaceSort());
    for (int i = 0; i < DecorateMax; ++i) {
        const _KWK_DECORATE dec = pText->GetDecorate(i);
        SetDecorate(&dec, i);
        SetFilterDecorate(pText->GetFilterDecorate(i), i);
    }
}

// ---- picture timer -------------------------------------------------------------------

CCptDrawPixTimer::CCptDrawPixTimer() { m_nType = 20; }

void CCptDrawPixTimer::ResizeParts(tagDBLRECT before, tagDBLRECT after)
{
    double sx = 1, sy = 1;
    if (!ResizeTimer(before, after, sx, sy)) return;
    m_dScaleW *= sx;
    m_dScaleH *= sy;
}

void CCptDrawPixTimer::Load(const CString& strPath)
{
    CString drive, dir, fname, ext;
    kw::SplitPath(strPath, &drive, &dir, &fname, &ext);
    const CString base = drive + dir + fname.Left(std::max(0, fname.GetLength() - 1));
    for (int i = 0; i < 10; ++i) m_aNumber[i] = base + CString(char16_t(u'0' + i)) + ext;
    const char16_t units[4] = {u'D', u'H', u'M', u'S'};
    for (int i = 0; i < 4; ++i) m_aUnit[i] = base + CString(units[i]) + ext;
}

void CCptDrawPixTimer::MakeParts()
{
    DeleteParts();
    for (int i = 0; i < 10; ++i) MakePixFrameBuffer(m_aNumber[i], &m_aParts[i]);
    for (int i = 0; i < 4; ++i) MakePixFrameBuffer(m_aUnit[i], &m_aParts[10 + i]);
}

int CCptDrawPixTimer::MakePixFrameBuffer(const CString& strPath, CKWFrameBuffer* pPart)
{
    if (strPath.IsEmpty()) return 0;
    const bool bDecorated = m_FilterAll.data[0].nKind != 0 || m_Decorate[0].nKind != 0;
    double a = m_dScaleW / 100, b = m_dScaleH / 100;
    // A draft draws the part small and enlarges it, like the object's
    // other drawings.
    const int D = (a != 1 || b != 1 || bDecorated) && m_nDraftMode >= 2 ? m_nDraftMode : 1;
    a /= D, b /= D;
    CKWFrameBuffer loaded, resized;
    if (CImgFile::LoadImg(strPath.GetString(), &loaded, nullptr) != 0 || loaded.IsBuffer()) return 0;
    CKWFrameBuffer* pImg = &loaded;
    if (a != 1 || b != 1) {
        const LONG w = LONG(std::ceil(loaded.GetWidth() * a)), h = LONG(std::ceil(loaded.GetHeight() * b));
        if (w < 1 || h < 1) return 0;
        loaded.SizeChange(&resized, w, h);
        pImg = &resized;
    }
    if (pImg->IsBuffer()) return 0;
    if (bDecorated) {
        CKWGrayBitmap cover;
        CKWFillter::FrameBufferToGrayBitmap(pImg, &cover, 0);
        CDrawGraph2 figure;
        const CBox box(0, 0, LONG(pImg->GetWidth()), LONG(pImg->GetHeight()));
        DrawDecoratedImage(&figure, pImg, &cover, box, D, pPart);
    } else if (D > 1) {
        CKWFillter::UpScaleFrameBuffer(pImg, pPart, D);
    } else {
        *pPart = *pImg;
    }
    return 1;
}
