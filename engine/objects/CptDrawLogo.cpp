#include "engine/objects/CptDrawLogo.h"

#include <algorithm>
#include <cmath>

#include "engine/objects/CptDrawBox.h"
#include "engine/objects/CptDrawMediaFile.h"
#include "engine/objects/CptDrawPoly.h"
#include "engine/primitives/KWFillMap.h"
#include "engine/primitives/KWFillter.h"
#include "engine/primitives/KWRound.h"
#include "platform/Clock.h"

int CCptDrawLogo::s_OriginalWidth = 1050;
int CCptDrawLogo::s_OriginalHeight = 220;
bool CCptDrawLogo::s_isIncludeEdge = false;
CString CCptDrawLogo::s_sampleDir;

CCptDrawLogo::CCptDrawLogo() { m_nType = 81; }

CCptDrawLogo::~CCptDrawLogo() = default;

void CCptDrawLogo::SetLogoPath(const CString& s)
{
    m_strLogoPath = s;
    m_bImageLoaded = false;
}

RECT CCptDrawLogo::GetLogoRect() const
{
    const LONG l = RoundHalfAway(m_dRectX), t = RoundHalfAway(m_dRectY);
    return {l, t, l + LONG(m_dRectW), t + LONG(m_dRectH)};
}

CString CCptDrawLogo::MakeSampleLogoPath(int n)
{
    // The folder goes in as text, never as part of the format.
    CString strNumber;
    strNumber.Format(u"%d", n);
    return s_sampleDir + u"\\" + strNumber + u".tga";
}

void CCptDrawLogo::FitLogo(int nMode, double x, double y, double w, double h)
{
    if (!(w > 0) || !(h > 0)) return;
    const double A = s_OriginalWidth, B = s_OriginalHeight;
    if (nMode == 0) nMode = w >= h * A / B ? 1 : 2;
    switch (nMode) {
    case 1:
        m_dRectH = h, m_dRectW = h * A / B, m_dRectY = y, m_dRectX = x + (w - m_dRectW) / 2;
        break;
    case 2:
        m_dRectW = w, m_dRectH = w * B / A, m_dRectX = x, m_dRectY = y + (h - m_dRectH) / 2;
        break;
    case 3: m_dRectX = x, m_dRectY = y, m_dRectH = h, m_dRectW = h * A / B; break;
    case 4: m_dRectX = x, m_dRectY = y, m_dRectW = w, m_dRectH = w * B / A; break;
    default: break;
    }
}

void CCptDrawLogo::ChangeLogoEdge(int nSize, const _KWK_BRUSH& brush)
{
    for (int i = 0; i < DecorateMax; ++i) InitDecorate(&m_Decorate[i]);
    m_Decorate[0].nKind = 1;
    m_Decorate[0].brush = brush;
    m_Decorate[0].nSizeX = nSize;
}

void CCptDrawLogo::IncludeEdge(int& x, int& y, int& w, int& h) const
{
    for (const _KWK_DECORATE& d : m_Decorate) {
        if (d.nKind != 1 || d.nSort == 2) continue;
        x += d.nSizeX, y += d.nSizeX;
        w -= 2 * d.nSizeX, h -= 2 * d.nSizeX;
    }
}

void CCptDrawLogo::CalcLogoEdgeOffset(int& x, int& y)
{
    int w = 0, h = 0;
    x = y = 0;
    IncludeEdge(x, y, w, h);
}

int CCptDrawLogo::CalKeyPixel() const
{
    const CKWGrayBitmap& g = m_GrayBitmap;
    if (!g.m_pData) return 0;
    int n = 0;
    for (LONG r = 0; r < g.m_nHeight; ++r)
        for (LONG c = 0; c < g.m_nWidth; ++c) n += g.m_pData[size_t(r) * g.m_dwLineByte + size_t(c)] != 0;
    return n;
}

void CCptDrawLogo::TrimAspectRatio(int iw, int ih, int& x, int& y, int& w, int& h)
{
    if (iw <= 0 || ih <= 0) return;
    int u = RoundHalfAway(double(h) * iw / ih), v = h;
    if (u > w) {
        u = w;
        v = RoundHalfAway(double(w) * ih / iw);
    }
    x += (w - u) / 2;
    y += (h - v) / 2;
    w = u, h = v;
}

void CCptDrawLogo::LoadLogoImage()
{
    m_Image.SetEpsOption(1);
    if (m_Image.LoadImg(m_strLogoPath.GetString()) != 0 && IsMediaFile(m_strLogoPath)) {
        // A file still being written by its copier reads on a second try.
        Sleep(100);
        m_Image.LoadImg(m_strLogoPath.GetString());
    }
    m_bImageLoaded = true;
}

void CCptDrawLogo::UnloadLogoImage()
{
    m_Image.ReleaseImage();
    m_bImageLoaded = false;
}

int CCptDrawLogo::Delete()
{
    m_GrayBitmap.Delete();
    m_DrawGraph2.Delete();
    m_FrameBuffer.DeleteFrameBuffer();
    m_nCreated = 0;
    return 1;
}

int CCptDrawLogo::CreateEmpty(int x, int y, int w, int h)
{
    m_DrawGraph2.Delete();
    m_nX = x, m_nY = y, m_nWidth = w, m_nHeight = h;
    m_pFrameBuffer = &m_FrameBuffer;
    m_FrameBuffer.DeleteFrameBuffer();
    m_FrameBuffer.CreateFrameBuffer(w, h, 1);
    m_GrayBitmap.Delete();
    m_GrayBitmap.Create(w, h);
    return 1;
}

int CCptDrawLogo::Create()
{
    if (GetEcoMode() && !m_nEnableCreate) {
        // Left unbuilt so that Draw and the eco re-creation build it.
        m_nCreated = 0;
        return 1;
    }
    m_nCreated = 1;
    if (!m_bImageLoaded) LoadLogoImage();
    int x = RoundHalfAway(m_dRectX), y = RoundHalfAway(m_dRectY);
    int w = RoundHalfAway(m_dRectW), h = RoundHalfAway(m_dRectH);
    CKWFrameBuffer* pLoaded = m_Image.GetImg();
    if (pLoaded->IsBuffer()) return CreateEmpty(x, y, w, h);
    if (s_isIncludeEdge) IncludeEdge(x, y, w, h);
    const int ox = RoundHalfAway(m_dRectX) - x, oy = RoundHalfAway(m_dRectY) - y;
    const int iw = int(pLoaded->GetWidth()), ih = int(pLoaded->GetHeight());
    TrimAspectRatio(iw, ih, x, y, w, h);
    CKWFrameBuffer* pImage = (iw == w && ih == h) ? pLoaded : m_Image.GetResizeImg(w, h);
    if (!pImage || pImage->IsBuffer()) return CreateEmpty(x, y, w, h);

    m_Scratch = *pImage;
    const size_t n = size_t(m_Scratch.GetWidth()) * m_Scratch.GetHeight();
    DWORD* p = m_Scratch.GetBufferDWord();
    if (m_bMono)
        for (size_t i = 0; i < n; ++i) p[i] = (p[i] & 0xFF000000) | 0x00FFFFFF;
    if (m_bFullKey) CKWFillter::FullKeyInsideImage(&m_Scratch, 1);
    const LONG sw = LONG(m_Scratch.GetWidth()), sh = LONG(m_Scratch.GetHeight());
    m_GrayBitmap.Delete();
    m_GrayBitmap.Create(sw, sh);
    for (LONG r = 0; r < sh && m_GrayBitmap.m_pData; ++r)
        for (LONG c = 0; c < sw; ++c)
            m_GrayBitmap.m_pData[size_t(r) * m_GrayBitmap.m_dwLineByte + size_t(c)] = BYTE(p[size_t(r) * sw + c] >> 24);

    if (m_aMask.empty()) return Create_DragGraph(&m_Scratch, &m_GrayBitmap, x, y, w, h);
    CKWFrameBuffer mask;
    mask.CreateFrameBuffer(sw, sh, 1);
    MakeMaskBuffer(&mask, ox, oy);
    ClipMaskGrayBitmap(&m_GrayBitmap, &mask, &m_ClipGray);
    Create_DragGraph(&m_Scratch, &m_ClipGray, x, y, w, h);
    RedrawMaskFrameBuffer(&m_Scratch, &mask);
    return 1;
}

int CCptDrawLogo::Create_DragGraph(CKWFrameBuffer* pImage, CKWGrayBitmap* pKey, int x, int y, int w, int h)
{
    CDrawGraph2* pDG2 = &m_DrawGraph2;
    pDG2->SetDefault();
    SetDG2Base(pDG2, m_nDraftMode);
    SetDG2Decorate(pDG2, 0, m_nDraftMode);
    CKWFillMap fill;
    fill.SetFBuffMap(pImage, 0);
    pDG2->SetBodyFillMap(fill);
    CBox box(x, y, w, h);
    pDG2->SetGrayBmp(pKey, &box);
    m_pFrameBuffer = &m_FrameBuffer;
    CBox disp, body;
    pDG2->DrawFrameEria(m_pFrameBuffer, disp, body);
    m_nX = disp.x, m_nY = disp.y, m_nWidth = disp.width, m_nHeight = disp.height;
    return 1;
}

void CCptDrawLogo::MakeMaskBuffer(CKWFrameBuffer* pMask, int ox, int oy)
{
    for (const LOGO_MASK_AREA& a : m_aMask) {
        if (a.nKind == 1) {
            CCptDrawRect rect;
            rect.SetLeft(a.pt[0].x + ox), rect.SetTop(a.pt[0].y + oy);
            rect.SetRight(a.pt[2].x + ox), rect.SetBottom(a.pt[2].y + oy);
            rect.SetAntiScale(0);
            rect.Create();
            rect.Draw(pMask, 0, 0);
        } else if (a.nKind == 2) {
            CCptDrawPolygon poly;
            const int nCount = std::clamp<int32_t>(a.nCount, 0, 100);
            for (int i = 0; i < nCount; ++i) poly.Add({a.pt[i].x + ox, a.pt[i].y + oy});
            poly.SetAntiScale(0);
            poly.Create();
            poly.Draw(pMask, 0, 0);
        }
    }
}

bool CCptDrawLogo::ClipMaskGrayBitmap(CKWGrayBitmap* pKey, CKWFrameBuffer* pMask, CKWGrayBitmap* pOut)
{
    if (LONG(pMask->GetWidth()) != pKey->m_nWidth || LONG(pMask->GetHeight()) != pKey->m_nHeight) return false;
    pOut->Delete();
    pOut->Create(pKey->m_nWidth, pKey->m_nHeight);
    if (!pOut->m_pData) return false;
    const DWORD* m = pMask->GetBufferDWord();
    for (LONG r = 0; r < pKey->m_nHeight; ++r)
        for (LONG c = 0; c < pKey->m_nWidth; ++c) {
            const size_t i = size_t(r) * pKey->m_dwLineByte + size_t(c);
            pOut->m_pData[i] = m[size_t(r) * pKey->m_nWidth + c] == 0 ? pKey->m_pData[i] : 0;
        }
    return true;
}

void CCptDrawLogo::RedrawMaskFrameBuffer(CKWFrameBuffer* pImage, CKWFrameBuffer* pMask)
{
    if (m_FrameBuffer.IsBuffer() || pImage->IsBuffer() || pMask->IsBuffer()) return;
    const CBox& body = m_DrawGraph2.GetBodyEria();
    const CBox& disp = m_DrawGraph2.GetDispEria();
    const LONG ox = body.x - disp.x, oy = body.y - disp.y;
    const LONG W = LONG(m_FrameBuffer.GetWidth()), H = LONG(m_FrameBuffer.GetHeight());
    const LONG iw = std::min<LONG>(pImage->GetWidth(), pMask->GetWidth());
    const LONG ih = std::min<LONG>(pImage->GetHeight(), pMask->GetHeight());
    DWORD* dst = m_FrameBuffer.GetBufferDWord();
    for (LONG r = 0; r < ih; ++r)
        for (LONG c = 0; c < iw; ++c) {
            if (pMask->GetBufferDWord()[size_t(r) * pMask->GetWidth() + c] == 0) continue;
            const LONG tx = c + ox, ty = r + oy;
            if (tx < 0 || ty < 0 || tx >= W || ty >= H) continue;
            dst[size_t(ty) * W + tx] = pImage->GetBufferDWord()[size_t(r) * pImage->GetWidth() + c];
        }
}

tagDBLPOINT CCptDrawLogo::GetPoint(int n)
{
    switch (n) {
    case 1: return {m_dRectX, m_dRectY};
    case 2: return {m_dRectX, m_dRectY + m_dRectH};
    case 3: return {m_dRectX + m_dRectW, m_dRectY};
    case 4: return {m_dRectX + m_dRectW, m_dRectY + m_dRectH};
    default: return {0, 0};
    }
}

KwCursor CCptDrawLogo::GetPointCursor(int n)
{
    return n >= 1 && n <= 4 ? CCptDrawBox::FrameHandleCursor(n) : KwCursorArrow;
}

int CCptDrawLogo::Move(LONG x, LONG y, int bRelative, int bCheckLock)
{
    if (bCheckLock && m_nLock) return 0;
    if (bRelative) {
        m_dRectX += x, m_dRectY += y;
        m_nX += x, m_nY += y;
    } else {
        m_dRectX = x, m_dRectY = y;
        m_nX = x, m_nY = y;
    }
    return 1;
}

int CCptDrawLogo::MovePoint(int n, tagDBLPOINT pt, int bFromCenter)
{
    if (m_nLock) return 0;
    tagDBLRECT r = GetLogoDblRect();
    m_RestRect = r;
    MovePointRect(r, n, pt, bFromCenter);
    FitLogo(0, r.left, r.top, r.right - r.left, r.bottom - r.top);
    return 1;
}

void CCptDrawLogo::FollowWidth()
{
    if (!(m_dRectW > 0) || !(m_dRectH > 0)) return;
    const double cy = m_dRectY + m_dRectH / 2;
    m_dRectH = m_dRectW * s_OriginalHeight / s_OriginalWidth;
    m_dRectY = cy - m_dRectH / 2;
}

void CCptDrawLogo::FollowHeight()
{
    if (!(m_dRectW > 0) || !(m_dRectH > 0)) return;
    const double cx = m_dRectX + m_dRectW / 2;
    m_dRectW = m_dRectH * s_OriginalWidth / s_OriginalHeight;
    m_dRectX = cx - m_dRectW / 2;
}

int CCptDrawLogo::MovePointAdd(int nKey, int nStep)
{
    if (m_nLock) return 0;
    const bool bTopEdge = m_nKeyMovePointDir == 1;
    switch (nKey) {
    case KW_VK_LEFT:
        if (m_dRectW > 1) m_dRectW -= nStep, FollowWidth();
        break;
    case KW_VK_RIGHT: m_dRectW += nStep, FollowWidth(); break;
    case KW_VK_UP:
        if (bTopEdge)
            m_dRectY -= nStep, m_dRectH += nStep, FollowHeight();
        else if (m_dRectH > 1)
            m_dRectH -= nStep, FollowHeight();
        break;
    case KW_VK_DOWN:
        if (!bTopEdge)
            m_dRectH += nStep, FollowHeight();
        else if (m_dRectH > 1)
            m_dRectY += nStep, m_dRectH -= nStep, FollowHeight();
        break;
    default: break;
    }
    return 1;
}

int CCptDrawLogo::Resize(tagDBLRECT before, tagDBLRECT after, int)
{
    const int nResult = CheckResize(this, before, after, 0, 0, 0);
    const double sx = (after.right - after.left) / (before.right - before.left);
    const double sy = (after.bottom - after.top) / (before.bottom - before.top);
    m_dRectX = (m_dRectX - before.left) * sx + after.left;
    m_dRectY = (m_dRectY - before.top) * sy + after.top;
    m_dRectW = RoundHalfAway(m_dRectW * sx);
    m_dRectH = RoundHalfAway(m_dRectH * sy);
    FitLogo(0, m_dRectX, m_dRectY, m_dRectW, m_dRectH);
    return nResult;
}

int CCptDrawLogo::FitRect(int nAxes, double dLeft, double dTop, double dRight, double dBottom, int)
{
    if (m_nLock) return 0;
    if (nAxes == 1 || nAxes == 3) m_dRectX = dLeft, m_dRectW = dRight - dLeft, FollowWidth();
    if (nAxes == 2 || nAxes == 3) m_dRectY = dTop, m_dRectH = dBottom - dTop, FollowHeight();
    return 1;
}

int CCptDrawLogo::OnMouseMovePoint(UINT, int nHandle, double& x, double& y, int bPixelAspect, int bFromCenter)
{
    return OnMouseMovePointRect(GetLogoDblRect(), {m_dRectW, m_dRectH}, KW_MK_SHIFT, nHandle, x, y, bPixelAspect,
                                bFromCenter);
}
