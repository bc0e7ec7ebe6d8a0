// CDrawGraph2's drawing pipeline: the figure is rasterised at its
// super-sampling scale, reduced to coverage, trimmed and turned; the body
// fill's filter grows and softens it; the decorations build their
// coverages from it and from each other; then everything is filled into a
// new frame buffer in stacking order and the figure's filter runs last.
//
// A coverage always travels with the caption box of its top-left pixel.
// Bitmaps that could not be made stay empty and every step that meets one
// passes over it, so a drawing that runs out of memory still ends, with
// less in its frame buffer.

#include "engine/primitives/DrawGraph2.h"

#include <cmath>
#include <cstring>

#include "engine/primitives/KWDecorateInternal.h"
#include "engine/primitives/KWRotate.h"
#include "raster/GraphScan.h"
#include "raster/KWMonoBitmap.h"

using namespace kw::deco;

namespace {

bool IsWholeTurn(double dAngle) { return std::fmod(dAngle, 360.0) == 0; }

// The figure's scale for one drawing: 16 drops to 8 while 256-level
// anti-aliasing is off, and comes back however the drawing ends.
class CScaleForDrawing {
public:
    CScaleForDrawing(LONG& nScale, int bAnti256) : m_nScale(nScale), m_nSaved(nScale)
    {
        if (!bAnti256 && nScale == 16) nScale = 8;
    }
    ~CScaleForDrawing() { m_nScale = m_nSaved; }
    CScaleForDrawing(const CScaleForDrawing&) = delete;
    CScaleForDrawing& operator=(const CScaleForDrawing&) = delete;

private:
    LONG& m_nScale;
    LONG m_nSaved;
};

// The banded canvas offered to the rasterisers for one drawing, taken
// back however the drawing ends.
class CBandCanvasFor {
public:
    CBandCanvasFor(CGraphScanCanvas*& pSlot, CGraphScanCanvas* pCanvas) : m_pSlot(pSlot) { pSlot = pCanvas; }
    ~CBandCanvasFor() { m_pSlot = nullptr; }
    CBandCanvasFor(const CBandCanvasFor&) = delete;
    CBandCanvasFor& operator=(const CBandCanvasFor&) = delete;

private:
    CGraphScanCanvas*& m_pSlot;
};

void ApplyGrowStages(const CKWDrawFilter& filter, CKWGrayBitmap* pGray)
{
    for (int i = 0; i < CKWDrawFilter::StageCount; ++i) {
        const int32_t* p = filter.m_nParam[i];
        if (filter.m_nKind[i] == CKWDrawFilter::KindBlur) CKWDrawFilter::DoBlurFilterGB(pGray, p[0], p[1]);
        else if (filter.m_nKind[i] == CKWDrawFilter::KindNoise) CKWDrawFilter::DoNoiseFilterGB(pGray, p[0], p[1]);
    }
}

RECT RectOf(const CBox& box)
{
    return RECT{box.x, box.y, Offset(box.x, box.width), Offset(box.y, box.height)};
}

CBox BoxOf(const CKWGrayBitmap* p, LONG x, LONG y)
{
    return p ? CBox(x, y, p->m_nWidth, p->m_nHeight) : CBox(x, y, 0, 0);
}

} // namespace

// ---------------------------------------------------------------- entry points

int CDrawGraph2::RasteriseGray(CKWGrayBitmap* pOut, POINT* pPos)
{
    CScaleForDrawing scale(m_nAntiScale, m_bAnti256);
    CKWMonoBitmap mono;
    // A large figure's raster at 16 times its size runs to megabytes; the
    // kinds that can keep their shapes on a banded canvas never hold it.
    CGraphScanCanvas banded;
    int nKind;
    {
        CBandCanvasFor band(m_pBandCanvas, &banded);
        nKind = RasteriseKind(&mono, pPos);
    }
    if (!nKind) return 0;
    if (banded.IsBanded()) MakeAntiGrayBands(m_nAntiScale, banded, pOut);
    else MakeAntiGray(m_nAntiScale, &mono, pOut);
    return 1;
}

int CDrawGraph2::CreateGrayBitmap(CKWGrayBitmap* pOut)
{
    if (!pOut) return 0;
    if (pOut->m_pData) pOut->Delete();
    POINT pos{0, 0};
    return RasteriseGray(pOut, &pos);
}

int CDrawGraph2::DrawFrame(CKWFrameBuffer* pFb)
{
    if (!pFb) return 0;
    CKWGrayBitmap* pSource = nullptr;
    CBox box;
    if (m_nGraphType == GraphGrayBmp) {
        // Without the caller's bitmap there is nothing to draw.
        if (!m_pGrayBmp) return 0;
        pSource = m_pGrayBmp;
        box = m_GrayBmpEria;
        m_BodyGray.Delete();
    } else {
        POINT pos{0, 0};
        CKWGrayBitmap body;
        if (!RasteriseGray(&body, &pos)) return 0;
        m_BodyGray.Delete();
        m_BodyGray.Swap(body);
        pSource = &m_BodyGray;
        box = BoxOf(&m_BodyGray, pos.x, pos.y);
        // A miter's allowance is four pen widths on every side; most of it
        // stays empty.
        const bool bMiterMargin = m_nGraphType == GraphPolyLine || m_nGraphType == GraphPolyGon ||
                                  m_nGraphType == GraphBezier || m_nGraphType == GraphRegPolygon ||
                                  m_nGraphType == GraphSerPolygon;
        if (bMiterMargin && m_nPenJoint == 3 && IsWholeTurn(m_dRotateAngle)) CutGrayMargin(&m_BodyGray, &m_BodyGray, box);
    }

    m_dRotateCenterX = (box.width - 1) * 0.5 + box.x;
    m_dRotateCenterY = (box.height - 1) * 0.5 + box.y;
    CKWGrayBitmap turned;
    if (RotateGrayBitmap(pSource, &turned, m_dRotateAngle, &box) == 1) {
        if (m_nGraphType == GraphGrayBmp || !CutGrayMargin(&turned, &m_BodyGray, box)) {
            m_BodyGray.Delete();
            m_BodyGray.Swap(turned);
        }
        pSource = &m_BodyGray;
    }

    const CKWDrawFilter& fillFilter = m_BodyFillMap.GetFilter();
    RECT rc = RectOf(box);
    fillFilter.CalcRect(&rc);
    if (rc.right - rc.left != box.width || rc.bottom - rc.top != box.height) {
        box.SetBox(rc);
        // The caller's bitmap is never grown: it is copied first, and the
        // copy is the body from then on.
        if (pSource != &m_BodyGray) {
            CopyGrayBitmap(&m_BodyGray, pSource);
            pSource = &m_BodyGray;
        }
        fillFilter.ResizeBuffer(pSource);
        ApplyGrowStages(fillFilter, pSource);
    }

    CBox outBox;
    GrayToFb(pSource, box, pFb, outBox);
    m_BodyEria = box;
    m_DispEria = outBox;
    return 1;
}

int CDrawGraph2::DrawFrameEria(CKWFrameBuffer* pFb, CBox& disp, CBox& body)
{
    const int n = DrawFrame(pFb);
    disp = m_DispEria;
    body = m_BodyEria;
    return n;
}

int CDrawGraph2::Create()
{
    if (!m_nChanged) return 1;
    if (!DrawFrame(&m_Fb)) return 0;
    m_nChanged = 0;
    return 1;
}

int CDrawGraph2::Delete()
{
    m_pWholeGray = nullptr;
    m_pWholeGrayBase = nullptr;
    m_BodyGray.Delete();
    m_Fb.DeleteFrameBuffer();
    for (auto it = m_aDecorate.rbegin(); it != m_aDecorate.rend(); ++it)
        if (*it) (*it)->DeleteGrayBitmap();
    m_nChanged = 1;
    return 1;
}

int CDrawGraph2::DrawWholeGray(CKWGrayBitmap* pDst, int x, int y)
{
    const int64_t dx = int64_t(m_DispEria.x) - x, dy = int64_t(m_DispEria.y) - y;
    if (dx < INT_MIN || dx > INT_MAX || dy < INT_MIN || dy > INT_MAX) return 0;
    return ApendGrayBitmap(pDst, GetWholeGray(), int(dx), int(dy), 0) ? 1 : 0;
}

int CDrawGraph2::DrawBodyGray(CKWGrayBitmap* pDst, int x, int y)
{
    const int64_t dx = int64_t(m_BodyEria.x) - x, dy = int64_t(m_BodyEria.y) - y;
    if (dx < INT_MIN || dx > INT_MAX || dy < INT_MIN || dy > INT_MAX) return 0;
    return ApendGrayBitmap(pDst, GetBodyGray(), int(dx), int(dy), 0) ? 1 : 0;
}

int CDrawGraph2::DrawFrameBuffer(CKWFrameBuffer* pDst, int x, int y)
{
    if (pDst && !m_Fb.IsBuffer())
        pDst->FbCopy(&m_Fb, 0, 0, LONG(m_Fb.GetWidth()), LONG(m_Fb.GetHeight()), Offset(m_DispEria.x, -int64_t(x)),
                     Offset(m_DispEria.y, -int64_t(y)), 1);
    return 1;
}

void CDrawGraph2::ForgetWholeGrayOf(CKWDecorate* p)
{
    if (!p || !m_pWholeGray) return;
    if (m_pWholeGray == p->GetGrayBitmap() || m_pWholeGray == p->GetGrayBitmapWhole() ||
        m_pWholeGray == p->GetGrayBitmapBase())
        m_pWholeGray = nullptr;
}

// ------------------------------------------------------------------- the steps

int CDrawGraph2::GrayToFb(CKWGrayBitmap* pGray, CBox box, CKWFrameBuffer* pFb, CBox& outBox)
{
    GrayToDecGray(pGray, box, outBox);
    m_pWholeGrayBase = nullptr;
    m_UnfilteredCopy.Delete();
    if (m_pWholeGray) {
        RECT rc = RectOf(outBox);
        m_Filter.CalcRect(&rc);
        if (rc.right - rc.left != box.width || rc.bottom - rc.top != box.height) {
            if (m_pWholeGray != &m_WholeCopy) {
                CopyGrayBitmap(&m_WholeCopy, m_pWholeGray);
                m_pWholeGray = &m_WholeCopy;
            }
            outBox.SetBox(rc);
            m_Filter.ResizeBuffer(&m_WholeCopy);
            CopyGrayBitmap(&m_UnfilteredCopy, &m_WholeCopy);
            m_pWholeGrayBase = &m_UnfilteredCopy;
            ApplyGrowStages(m_Filter, &m_WholeCopy);
        }
    }
    return GrayToFbInside(pGray, box, pFb, outBox);
}

int CDrawGraph2::GrayToFbInside(CKWGrayBitmap* pGray, CBox& box, CKWFrameBuffer* pFb, CBox& wholeBox)
{
    if (!pFb->IsBuffer()) pFb->DeleteFrameBuffer();
    pFb->CreateFrameBuffer(wholeBox.width, wholeBox.height, 1);
    const int64_t dx64 = int64_t(box.x) - wholeBox.x, dy64 = int64_t(box.y) - wholeBox.y;
    const int dx = int(std::clamp<int64_t>(dx64, INT_MIN, INT_MAX)), dy = int(std::clamp<int64_t>(dy64, INT_MIN, INT_MAX));

    DecGrayToDecFb(pFb, wholeBox, 0, 1);
    if (m_nBodySort == 1 && HasPixels(pGray)) {
        CKWGrayBitmap hard;
        GrayCopyFaceMask(&hard, pGray);
        if (HasPixels(&hard)) m_BodyFillMap.Fill(pFb, &hard, dx, dy, m_nColorMix);
    }
    DecGrayToDecFb(pFb, wholeBox, 0, 0);
    if (m_nBodySort != 1 && HasPixels(pGray)) m_BodyFillMap.Fill(pFb, pGray, dx, dy, m_nColorMix);
    DecGrayToDecFb(pFb, wholeBox, 0, 2);
    if (!pFb->IsBuffer()) m_Filter.Do(m_pWholeGrayBase ? m_pWholeGrayBase : m_pWholeGray, pFb);
    DecGrayToDecFbAfter();
    if (m_nGraphType != GraphGrayBmp && m_nWholeGrayMode == 0) m_BodyGray.Delete();
    return 1;
}

int CDrawGraph2::DecGrayToDecFb(CKWFrameBuffer* pFb, CBox& box, int nRecreate, int nPhase)
{
    if (!pFb) return 1;
    if (nRecreate || LONG(pFb->GetWidth()) != box.width || LONG(pFb->GetHeight()) != box.height) {
        pFb->DeleteFrameBuffer();
        pFb->CreateFrameBuffer(box.width, box.height, 1);
    }
    if (nPhase < 0 || nPhase > 2) return 1;
    const LONG nMask = nPhase == 2 ? 0 : m_nColorMix;
    for (auto it = m_aDecorate.rbegin(); it != m_aDecorate.rend(); ++it) {
        CKWDecorate* d = it->get();
        if (d && d->GetSort() == nPhase && d->IsGrayBmp()) d->Draw(pFb, box, nMask);
    }
    return 1;
}

int CDrawGraph2::DecGrayToDecFbAfter()
{
    for (auto& p : m_aDecorate) {
        if (!p) continue;
        if (m_nWholeGrayMode == 0 || (m_nWholeGrayMode == 1 && p->GetGrayBitmapWhole() != m_pWholeGray))
            p->DeleteGrayBitmap();
    }
    if (m_nWholeGrayMode == 0) m_pWholeGray = nullptr;
    return 1;
}

namespace {

// A coverage at its caption box as the decoration steps pass it round.
struct CPlaced {
    CKWGrayBitmap* p = nullptr;
    CBox box;
};

// 255 - src inside a frame of 255 eight pixels wide: what lies outside the
// source's shape, for decorations that grow inward from it.
void Complement(const CPlaced& src, CKWGrayBitmap& out, CPlaced& placed)
{
    out.Delete();
    placed = CPlaced{&out, CBox(Offset(src.box.x, -8), Offset(src.box.y, -8), Offset(src.box.width, -16),
                                Offset(src.box.height, -16))};
    const int64_t w = int64_t(src.p ? src.p->m_nWidth : 0) + 16, h = int64_t(src.p ? src.p->m_nHeight : 0) + 16;
    if (!Recreate(&out, w, h)) return;
    std::memset(out.m_pData, 255, out.m_dwSize);
    if (HasPixels(src.p))
        ForOverlap(&out, src.p, 8, 8, [](BYTE* d, const BYTE* s, size_t n) {
            for (size_t i = 0; i < n; ++i) d[i] = BYTE(255 - s[i]);
        });
}

// The margins a fill's filter adds on the left and at the top.
POINT FilterMargins(const CKWDrawFilter& filter)
{
    RECT e{0, 0, 0, 0};
    filter.CalcRect(&e);
    return POINT{-e.left, -e.top};
}

} // namespace

int CDrawGraph2::GrayToDecGray(CKWGrayBitmap* pGray, CBox& box, CBox& outBox)
{
    const CPlaced B{pGray, box};
    CPlaced A = B, P = B, F;
    CKWGrayBitmap aWork[2];
    CKWGrayBitmap complement;

    auto merge = [&](const CPlaced& R) {
        CBox u = BoxOf(A.p, A.box.x, A.box.y);
        u.MaxBox(BoxOf(R.p, R.box.x, R.box.y));
        CKWGrayBitmap* pW = A.p == &aWork[0] ? &aWork[1] : &aWork[0];
        if (!Recreate(pW, u.width, u.height)) return;
        if (HasPixels(A.p)) CopyGrayAt(pW, A.box.x - u.x, A.box.y - u.y, A.p, A.p->m_nWidth, A.p->m_nHeight);
        if (HasPixels(R.p)) ApendGrayBitmap2(pW, R.p, R.box.x - u.x, R.box.y - u.y);
        A = CPlaced{pW, u};
    };

    for (auto& item : m_aDecorate) {
        CKWDecorate* d = item.get();
        if (!d) continue;
        const int nSort = d->GetSort(), nKind = d->GetDecorateType();
        const auto* pShadow = dynamic_cast<CKWShadow*>(d);
        const bool bShadow = pShadow != nullptr;
        const bool bFromOutside = !bShadow || pShadow->GetType() == 1;

        CPlaced S = d->GetSrc() == 1 ? P : (d->GetSrc() == 2 ? B : A);
        if (nSort == 2) {
            F = S;
            if (bFromOutside) Complement(F, complement, S);
        }
        CBox boxR = S.box;
        CKWGrayBitmap* pR = d->CreateGrayBitmap(S.p, boxR);
        // A decoration handing its source back built nothing: it takes no
        // part, so it neither knocks the body out of itself nor merges the
        // source with itself.
        if (!pR || pR == S.p) continue;
        if (nSort < 0 || nSort > 2) continue;

        CPlaced R{pR, boxR};
        CKWGrayBitmap kept;
        bool bMerge = false;
        const bool bEdgeOrBoard = nKind == CKWDecorate::TypeEdge || nKind == CKWDecorate::TypeBoard;
        if ((nSort == 0 && m_nBodySort == 0) || (bShadow && nSort != 2)) {
            // Nothing more: the decoration's coverage holds its source.
        } else if (nSort != 2 && bEdgeOrBoard) {
            if (S.p == B.p || S.p == A.p) {
                CopyGrayBitmap(&kept, pR);
                R.p = &kept;
                if (HasPixels(B.p))
                    KnockOutGrayAt(pR, int(int64_t(B.box.x) - boxR.x), int(int64_t(B.box.y) - boxR.y), B.p,
                                   B.p->m_nWidth, B.p->m_nHeight);
            } else {
                R = CPlaced{d->GetGrayBitmap(), d->GetBox()};
            }
            bMerge = true;
        } else if (nSort == 2) {
            CKWGrayBitmap* pOwn = d->GetGrayBitmap();
            CKWGrayBitmap* pBase = d->GetGrayBitmapBase();
            CBox boxOwn = d->GetBox();
            // Drawn inside the front source: the shadow's own shape is cut
            // out of it, the others' coverage (grown from the outside) is
            // multiplied into it.
            const CPlaced& from = bFromOutside ? F : S;
            auto cut = [&](CKWGrayBitmap* pDst, CKWGrayBitmap* pBy, int64_t x, int64_t y) {
                if (!HasPixels(pBy)) return;
                if (bFromOutside) MaskGrayAt(pDst, int(x), int(y), pBy, pBy->m_nWidth, pBy->m_nHeight);
                else KnockOutGrayAt(pDst, int(x), int(y), pBy, pBy->m_nWidth, pBy->m_nHeight);
            };
            CKWGrayBitmap D;
            CopyGrayBitmap(&D, from.p);
            const int64_t ox = int64_t(boxOwn.x) - from.box.x, oy = int64_t(boxOwn.y) - from.box.y;
            cut(&D, pOwn, ox, oy);
            if (pOwn == pBase) {
                if (pOwn) {
                    pOwn->Delete();
                    pOwn->Swap(D);
                }
                boxOwn = BoxOf(pOwn, from.box.x, from.box.y);
            } else if (pOwn) {
                const CKWDrawFilter& filter = d->m_FillMap.GetFilter();
                RECT rc{0, 0, D.m_nWidth, D.m_nHeight};
                filter.CalcRect(&rc);
                if (rc.right - rc.left != D.m_nWidth || rc.bottom - rc.top != D.m_nHeight)
                    CKWDrawFilter::CopyBufferBig(&D, pOwn, -rc.left, -rc.top, rc.right - rc.left, rc.bottom - rc.top);
                const POINT m = FilterMargins(filter);
                // The base lies a margin inside the grown box.
                CKWGrayBitmap D2;
                CopyGrayBitmap(&D2, from.p);
                cut(&D2, pBase, ox + m.x, oy + m.y);
                if (pBase) {
                    pBase->Delete();
                    pBase->Swap(D2);
                }
                boxOwn = BoxOf(pOwn, Offset(from.box.x, -int64_t(m.x)), Offset(from.box.y, -int64_t(m.y)));
            }
            d->SetBox(boxOwn);
            R = CPlaced{pOwn, boxOwn};
            bMerge = true;
        }

        P = CPlaced{d->GetGrayBitmap(), d->GetBox()};
        if (bMerge || S.p != A.p) merge(R);
        else A = R;
    }

    outBox = A.box;
    if (m_nWholeGrayMode == 0) {
        m_pWholeGray = nullptr;
    } else if (A.p == P.p) {
        m_WholeCopy.Delete();
        m_pWholeGray = P.p;
    } else {
        if (A.p == &aWork[0] || A.p == &aWork[1]) {
            m_WholeCopy.Delete();
            m_WholeCopy.Swap(*A.p);
        } else {
            CopyGrayBitmap(&m_WholeCopy, A.p);
        }
        m_pWholeGray = &m_WholeCopy;
    }
    return 1;
}
