// The text block's drawing: the layout, the characters' coverage, the
// composite of characters and ruby (layer by layer, merging neighbours
// with equal attributes into one shape and one fill, or character by
// character), the decoration and fill of the block as a whole, and the
// display, body and edit areas every drawing leaves behind.
//
// Coverages travel with their caption boxes; the area A of the composite
// is the union of the characters' display boxes, and every placement is
// relative to its top-left corner.

#include "engine/primitives/DrawText2.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/primitives/DrawTextCache.h"
#include "engine/primitives/KWFillter.h"
#include "engine/primitives/KWRound.h"
#include "raster/KWPixelKernels.h"

namespace {

// A union of rectangles that starts empty: the first one taken sets it.
class CUnion {
public:
    void Add(LONG l, LONG t, LONG r, LONG b)
    {
        if (!m_bAny) {
            m_rc = RECT{l, t, r, b};
            m_bAny = true;
            return;
        }
        m_rc.left = std::min(m_rc.left, l);
        m_rc.top = std::min(m_rc.top, t);
        m_rc.right = std::max(m_rc.right, r);
        m_rc.bottom = std::max(m_rc.bottom, b);
    }
    // Boxes and rectangles without an inside take no part.
    void Add(const CBox& box)
    {
        if (box.width > 0 && box.height > 0) Add(box.x, box.y, box.x + box.width, box.y + box.height);
    }
    void Add(const CRect& rc)
    {
        if (rc.right > rc.left && rc.bottom > rc.top) Add(rc.left, rc.top, rc.right, rc.bottom);
    }
    void AddPoint(POINT pt) { Add(pt.x, pt.y, pt.x, pt.y); }
    CBox Box() const { return m_bAny ? CBox(m_rc) : CBox(); }

private:
    RECT m_rc{0, 0, 0, 0};
    bool m_bAny = false;
};

bool IsBreak(const CDrawChar& c) { return c.GetSpecialCode() == 10 || c.GetSpecialCode() == 12; }

// Where the caret stands after a line feed or a direction switch.
POINT CaretPoint(const CDrawChar& c)
{
    const TEXTMETRICW tm = c.GetTextMetric();
    double x = c.GetNextBaseNsX() + c.GetBaseAddX();
    double y = c.GetNextBaseNsY() + c.GetBaseAddY();
    if (c.GetDir() == 1) x += tm.tmHeight - tm.tmInternalLeading - tm.tmDescent;
    else y += tm.tmHeight - tm.tmInternalLeading - tm.tmAscent;
    return POINT{RoundHalfAway(x), RoundHalfAway(y)};
}

// 255 wherever the coverage holds anything.
void MakeHard(CKWGrayBitmap& gray)
{
    if (!gray.m_pData) return;
    for (DWORD i = 0; i < gray.m_dwSize; ++i)
        if (gray.m_pData[i]) gray.m_pData[i] = 255;
}

// A scratch coverage cleared only where a run wrote into it; the scratch
// covers the window.
void ClearRect(CKWGrayBitmap& scratch, const CBox& box, const CBox& window)
{
    if (box.width > 0 && box.height > 0)
        CDrawGraph2::GrayClearBox(&scratch, box.x - window.x, box.y - window.y, box.width, box.height);
}

bool HasPixels(const CKWGrayBitmap* p) { return p && p->m_pData && p->m_nWidth > 0 && p->m_nHeight > 0; }

bool SameBox(const CBox& a, const CBox& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// Merges src, placed at (x, y) of the area, into a coverage of the window
// (a rectangle of the area) exactly as ApendGrayBitmap merges it into a
// coverage of the whole area, cut to the window: a source that passes the
// area's right or bottom edge is refused, as there.
void MergeInWindow(CKWGrayBitmap* pWin, CKWGrayBitmap* pSrc, int x, int y, int nMax, const CBox& area,
                   const CBox& window)
{
    if (SameBox(area, window)) {
        CDrawGraph2::ApendGrayBitmap(pWin, pSrc, x, y, nMax);
        return;
    }
    if (!HasPixels(pWin) || !HasPixels(pSrc)) return;
    if (int64_t(x) + pSrc->m_nWidth > area.width || int64_t(y) + pSrc->m_nHeight > area.height) return;
    const int64_t dx = int64_t(x) - (window.x - area.x), dy = int64_t(y) - (window.y - area.y);
    const int64_t x0 = std::max<int64_t>(0, dx), x1 = std::min<int64_t>(pWin->m_nWidth, dx + pSrc->m_nWidth);
    const int64_t y0 = std::max<int64_t>(0, dy), y1 = std::min<int64_t>(pWin->m_nHeight, dy + pSrc->m_nHeight);
    for (int64_t r = y0; r < y1 && x0 < x1; ++r) {
        BYTE* d = pWin->m_pData + size_t(pWin->m_dwLineByte) * size_t(r) + x0;
        const BYTE* s = pSrc->m_pData + size_t(pSrc->m_dwLineByte) * size_t(r - dy) + (x0 - dx);
        if (nMax) KwMaxBytes(d, s, size_t(x1 - x0));
        else KwAddSatBytes(d, s, size_t(x1 - x0));
    }
}

// A picture of w x h placed at (dx, dy) of one of W x H whose rows are
// nRow values long, nToStride apart (a coverage's rows run on into its
// padding): every value of each row written once, the source's where it
// lies and zero elsewhere.
template <typename T>
void MoveInto(T* pTo, size_t nToStride, LONG nRow, LONG W, LONG H, const T* pFrom, size_t nFromStride, LONG w, LONG h,
              LONG dx, LONG dy)
{
    const LONG x0 = LONG(std::clamp<int64_t>(dx, 0, W)), x1 = LONG(std::clamp<int64_t>(int64_t(dx) + w, x0, W));
    const LONG y0 = LONG(std::clamp<int64_t>(dy, 0, H)), y1 = LONG(std::clamp<int64_t>(int64_t(dy) + h, y0, H));
    for (LONG y = 0; y < H; ++y) {
        T* d = pTo + nToStride * size_t(y);
        if (y < y0 || y >= y1 || x0 == x1) {
            std::fill(d, d + nRow, T(0));
            continue;
        }
        std::fill(d, d + x0, T(0));
        std::memcpy(d + x0, pFrom + nFromStride * size_t(y - dy) + (x0 - dx), size_t(x1 - x0) * sizeof(T));
        std::fill(d + x1, d + nRow, T(0));
    }
}

// The rectangle of a run grown by a box, and whether it is still empty.
struct CRun {
    CUnion rect;
    bool bPending = false;
};

// Fills a pending run's rectangle of the scratch into the frame buffer with
// a copy of the run's fill (hard-edged when asked), then clears the
// rectangle and the run. A run whose rectangle leaves the area (a ruby's
// can) is not filled, as a copy out of a coverage of the whole area refuses
// it. The scratch and the frame buffer cover the window, and the rest is
// cut to it.
void FlushRun(CKWFrameBuffer* pFb, CKWGrayBitmap& scratch, const CBox& area, const CBox& window, CRun& run,
              const CKWFillMap* pFill, LONG nMix, bool bHard)
{
    const CBox r = run.rect.Box();
    if (run.bPending && pFill && r.width > 0 && r.height > 0) {
        const bool bInside = r.x >= area.x && r.y >= area.y && r.x + r.width <= area.x + area.width &&
                             r.y + r.height <= area.y + area.height;
        const LONG x0 = std::max(r.x, window.x), y0 = std::max(r.y, window.y);
        const LONG x1 = std::min(r.x + r.width, window.x + window.width);
        const LONG y1 = std::min(r.y + r.height, window.y + window.height);
        const bool bSeen = bInside && x0 < x1 && y0 < y1;
        CKWGrayBitmap part;
        CKWFillMap fill = *pFill;
        if (bSeen && (fill.GetType() == CKWFillMap::TypeSolid || SameBox(area, window))) {
            if (CDrawGraph2::CopyGrayBitmap(&part, &scratch, x0 - window.x, y0 - window.y, x1 - x0, y1 - y0)) {
                if (bHard) MakeHard(part);
                fill.Fill(pFb, &part, x0 - window.x, y0 - window.y, nMix);
            }
        } else if (bSeen && HasPixels(&scratch) && part.Create(r.width, r.height) == 0) {
            // Other fills are placed by the whole rectangle: filled whole,
            // with no coverage outside the window, and cut to it.
            CDrawGraph2::CopyGrayAt(&part, window.x - r.x, window.y - r.y, &scratch, scratch.m_nWidth,
                                    scratch.m_nHeight);
            if (bHard) MakeHard(part);
            fill.Fill(pFb, &part, r.x - window.x, r.y - window.y, nMix);
        }
    }
    ClearRect(scratch, r, window);
    run = CRun();
}

// The characters in their runs, a run flushed whenever its number
// changes, then every ruby as a run of its own.
template <typename Flush, typename Take>
void WalkRuns(const std::vector<CDrawChar*>& chars, const std::vector<CDrawRuby*>& rubies, const int* pRun,
              Flush flush, Take take)
{
    int nCurrent = -1;
    for (size_t i = 0; i < chars.size(); ++i) {
        if (pRun[i] != nCurrent) {
            flush(false);
            nCurrent = pRun[i];
        }
        take(*chars[i]);
    }
    flush(false);
    for (CDrawRuby* r : rubies) {
        for (CDrawChar* p : r->GetDrawCharArray()) take(*p);
        flush(true);
    }
}

// A box grown on each side by the blur and noise stages of a filter.
CBox GrownBy(const CKWDrawFilter& filter, const CBox& box)
{
    RECT rc{box.x, box.y, box.x + box.width, box.y + box.height};
    filter.CalcRect(&rc);
    return CBox(rc);
}

} // namespace

// ---- drawing ------------------------------------------------------------------

int CDrawText2::DrawFrame(CKWFrameBuffer* pFb)
{
    // Drawing for the areas alone is allowed: a caller without a buffer
    // gets the layout and the areas, and the picture is dropped.
    CKWFrameBuffer own;
    if (!pFb) pFb = &own;
    if (m_nLastSpaceMode == 1) ClearLastSpace();
    FittingResetAll();
    Fitting2ResetAll();
    m_BodyGray.Delete();
    m_BlockGray.Delete();
    m_pWholeGray = nullptr;

    int nBreaks = 0;
    for (CDrawChar* p : m_aChar)
        if (IsBreak(*p)) ++nBreaks;
    if (m_aChar.empty()) DrawEmpty(pFb);
    else if (nBreaks == GetLength()) DrawBreaksOnly(pFb);
    else DrawLaidOut(pFb);

    if (m_nLastSpaceMode == 1) ResetLastSpace();
    return 1;
}

void CDrawText2::DrawEmpty(CKWFrameBuffer* pFb)
{
    int x = 0, y = 0, nVertical = 0, nHorizontal = 0;
    GetCaretInfo(x, y, nVertical, nHorizontal);
    int w = nHorizontal, h = nVertical;
    if (w == 0) w = h;
    if (h == 0) h = w;

    const bool bWhole = m_nTextDrawMode == 0;
    const tagDBLPOINT anchor{bWhole ? double(RoundHalfAway(m_BasePos.x)) : m_BasePos.x,
                             bWhole ? double(RoundHalfAway(m_BasePos.y)) : m_BasePos.y};
    m_FirstLineStart = m_FirstLineEnd = m_FirstLineStart2 = m_FirstLineEnd2 = anchor;
    m_BodyGray.Create(w, h);
    m_BlockGray.Create(w, h);
    pFb->DeleteFrameBuffer();
    pFb->CreateFrameBuffer(w, h, 1);
    m_DispEria = m_BodyEria = m_EditEria = CBox(x, y, w, h);
    if (GetFittingMode() == 0) return;

    const double fw = m_nMirror ? -GetFittingWidth() : GetFittingWidth();
    const double fh = GetFittingHeight();
    double& s = m_nDir == 1 ? m_FirstLineStart.y : m_FirstLineStart.x;
    double& e = m_nDir == 1 ? m_FirstLineEnd.y : m_FirstLineEnd.x;
    const double f = m_nDir == 1 ? fh : fw;
    if (m_nJustified == 0) {
        e += f;
    } else if (m_nJustified == 1) {
        e -= f;
    } else if (m_nJustified == 2) {
        s -= f * 0.5;
        e += f * 0.5;
    }
}

void CDrawText2::DrawBreaksOnly(CKWFrameBuffer* pFb)
{
    CUnion area, body, edit;
    for (CDrawChar* p : m_aChar) {
        area.Add(p->GetArea());
        body.Add(p->GetBodyEria());
        edit.Add(p->GetSelArea());
        edit.AddPoint(CaretPoint(*p));
    }
    const CBox a = area.Box();
    m_BodyGray.Create(a.width, a.height);
    pFb->DeleteFrameBuffer();
    pFb->CreateFrameBuffer(a.width, a.height, 1);
    m_DispEria = m_EditEria = edit.Box();
    m_BodyEria = body.Box();
}

void CDrawText2::DrawLaidOut(CKWFrameBuffer* pFb)
{
    const int nMode = GetFittingMode();
    if (nMode >= 4 && nMode <= 6) {
        FittingV();
        m_aFitting[0] = nMode - 3;
    }
    if (GEtFittingLineMode() != 0) FittingLine();
    else Fitting();
    Fitting2();
    m_aFitting[0] = nMode;
    Justified();
    CreateRuby();

    const auto forAll = [this](auto fn) {
        for (CDrawChar* p : m_aChar) fn(*p, false);
        for (CDrawRuby* r : m_aRuby)
            for (CDrawChar* p : r->GetDrawCharArray()) fn(*p, true);
    };
    forAll([](CDrawChar& c, bool) {
        if (c.IsChanged() || c.GetCreateStatus() < 2) c.CreateChar(1);
    });

    CUnion area, body, edit;
    forAll([&](CDrawChar& c, bool bRuby) {
        edit.Add(c.GetDispEria());
        edit.Add(c.GetSelArea());
        if (!bRuby && IsBreak(c)) {
            edit.AddPoint(CaretPoint(c));
            return;
        }
        area.Add(c.GetDispEria());
        if (m_nTextDrawMode == 0) area.Add(c.GetArea());
        body.Add(c.GetBodyEria());
    });
    CBox A = area.Box();
    const CBox bodyBox = body.Box(), editBox = edit.Box();

    // A plain layer-by-layer composite is kept, and the next drawing
    // composes again only where its inputs changed. A block drawn once
    // (a caption loaded and shown) keeps nothing: only one drawn again,
    // as while it is edited, pays for what it keeps.
    CTextDrawCache::CInputs inputs;
    const bool bKeep = m_bDrawnBefore && KeptInputs(inputs);
    m_bDrawnBefore = true;
    if (!bKeep) m_pDrawCache.reset();
    else if (!m_pDrawCache) m_pDrawCache = std::make_unique<CTextDrawCache>();
    CKWFrameBuffer ownFaces;
    // A kept composite hands its coverages over whole; only one composed
    // from nothing needs them cleared first.
    const bool bComposed = bKeep && ComposeKept(A, inputs);
    CKWFrameBuffer& faces = bKeep ? m_pDrawCache->Faces() : ownFaces;
    if (!bComposed || m_nWholeGrayMode == 0) {
        m_BodyGray.Delete();
        m_BlockGray.Delete();
        m_BodyGray.Create(A.width, A.height);
        m_BlockGray.Create(A.width, A.height);
    }

    if (!bComposed) {
        faces.DeleteFrameBuffer();
        faces.CreateFrameBuffer(A.width, A.height, 1);
        if (m_nWholeGrayMode != 0) {
            const bool bRubyApart = m_nDecorateOn == 1 && m_nDecorateRubyOff != 0 && !m_aRuby.empty();
            forAll([&](CDrawChar& c, bool bRuby) {
                if (bRuby ? bRubyApart : (c.GetSpecialCode() != 0 || !c.GetVisibleFlag())) return;
                ApendGrayBitmap(&m_BodyGray, c.GetBodyGray(), c.GetBodyEria().x - A.x, c.GetBodyEria().y - A.y, 0);
                ApendGrayBitmap(&m_BlockGray, c.GetWholeGray(), c.GetDispEria().x - A.x, c.GetDispEria().y - A.y,
                                0);
            });
        }

        if (m_nCompositeType == 0) CompositeText_0(&faces, A);
        else if (m_nCompositeType == 1) CompositeText_1(&faces, A);
        if (bKeep) {
            CTextDrawCache& kept = *m_pDrawCache;
            kept.m_bKept = true;
            kept.m_nComposed = int64_t(A.width) * A.height;
            kept.m_Area = kept.m_Canvas = A;
            kept.m_Inputs = std::move(inputs);
            CopyGrayBitmap(&kept.m_Body, &m_BodyGray);
            CopyGrayBitmap(&kept.m_Block, &m_BlockGray);
        }
    }

    if (!m_nDecorateOn) {
        // The copy writes every pixel, so the buffer starts uncleared.
        pFb->DeleteFrameBuffer();
        pFb->CreateFrameBuffer(A.width, A.height, 0);
        const CBox C = bComposed ? m_pDrawCache->m_Canvas : A;
        pFb->FbCopy(&faces, A.x - C.x, A.y - C.y, A.width, A.height, 0, 0, 0);
        m_DispEria = A;
        m_pWholeGray = &m_BlockGray;
    } else {
        if (m_nFillOn) {
            const CKWDrawFilter& fillFilter = m_BodyFillMap.GetFilter();
            const CBox grown = GrownBy(fillFilter, A);
            if (grown.width != bodyBox.width || grown.height != bodyBox.height) {
                A = grown;
                fillFilter.ResizeBuffer(&m_BlockGray, &faces);
                fillFilter.ResizeBuffer(&m_BodyGray);
                fillFilter.DoGrayBitmap(&m_BodyGray);
                ApendGrayBitmap(&m_BlockGray, &m_BodyGray, 0, 0, m_nCompositeCompare);
            }
        }
        DecorateBlock(pFb, faces, A);
    }
    m_BodyEria = bodyBox;
    m_EditEria = editBox;

    if (m_nWholeGrayMode == 0 || (m_nWholeGrayMode == 1 && m_pWholeGray != &m_BlockGray)) m_BlockGray.Delete();
    if (m_nWholeGrayMode == 0) m_BodyGray.Delete();
}

void CDrawText2::DecorateBlock(CKWFrameBuffer* pFb, CKWFrameBuffer& faces, CBox A)
{
    CBox D;
    GrayToDecGray(&m_BlockGray, A, D);

    if (m_nDecorateRubyOff != 0 && !m_aRuby.empty()) {
        for (CDrawRuby* r : m_aRuby) {
            for (CDrawChar* p : r->GetDrawCharArray()) {
                const CBox& b = p->GetBodyEria();
                const CBox& d = p->GetDispEria();
                ApendGrayBitmap(&m_BodyGray, p->GetBodyGray(), b.x - A.x, b.y - A.y, 0);
                ApendGrayBitmap(&m_BlockGray, p->GetWholeGray(), d.x - A.x, d.y - A.y, 0);
                if (m_pWholeGray && m_pWholeGray != &m_BlockGray)
                    ApendGrayBitmap(m_pWholeGray, p->GetWholeGray(), d.x - D.x, d.y - D.y, 0);
            }
        }
    }

    const CBox grown = GrownBy(m_Filter, D);
    if (grown.width != D.width || grown.height != D.height) {
        D = grown;
        if (m_pWholeGray) {
            m_Filter.ResizeBuffer(m_pWholeGray);
            m_Filter.DoGrayBitmap(m_pWholeGray);
        }
    }

    pFb->DeleteFrameBuffer();
    pFb->CreateFrameBuffer(D.width, D.height, 1);
    DecGrayToDecFb(pFb, D, 0, 1);

    const LONG ax = A.x - D.x, ay = A.y - D.y;
    const LONG fw = LONG(faces.GetWidth()), fh = LONG(faces.GetHeight());
    if (m_nBodySort == 1) {
        CKWGrayBitmap hard;
        GrayCopyFaceMask(&hard, &m_BlockGray);
        if (m_nColorMix != 0) pFb->FbCopyMask(&faces, &hard, 0, 0, fw, fh, ax, ay);
        else pFb->FbCopy(&faces, 0, 0, fw, fh, ax, ay, 1);
        if (m_nFillOn) {
            CKWGrayBitmap hardBody;
            GrayCopyFaceMask(&hardBody, &m_BodyGray);
            m_BodyFillMap.Fill(pFb, &hardBody, ax, ay, m_nColorMix);
        }
    }
    DecGrayToDecFb(pFb, D, 0, 0);
    DecGrayToDecFb(pFb, D, 0, 2);
    if (m_nBodySort != 1) {
        CKWFillMap facesFill;
        facesFill.SetFBuffMap(&faces, 0);
        facesFill.Fill(pFb, &m_BlockGray, ax, ay, m_nColorMix);
        if (m_nFillOn) m_BodyFillMap.Fill(pFb, &m_BodyGray, ax, ay, m_nColorMix);
    }
    m_Filter.Do(m_pWholeGray, pFb);
    m_DispEria = D;
}

// ---- the kept composite --------------------------------------------------------

bool CDrawText2::KeptInputs(CTextDrawCache::CInputs& inputs)
{
    if (m_nCompositeType != 0 || m_nDecorateOn || !m_aRuby.empty()) return false;
    inputs.aSetting = {m_nFillOn, m_nCompositeCompare, m_nColorMix, m_nWholeGrayMode, m_nTextDrawMode};
    inputs.aChar.resize(m_aChar.size());
    for (size_t i = 0; i < m_aChar.size(); ++i) {
        CDrawChar* p = m_aChar[i];
        bool bRunStart = true;
        if (i > 0) {
            CDrawChar* q = m_aChar[i - 1];
            bRunStart = !(p->IsSameCharAttribute(q) && p->GetSpecialCode() == 0 && q->GetSpecialCode() == 0);
        }
        // The kept character at the same place from the start or from the
        // end: where an edit leaves one unchanged.
        const CTextDrawCache::CCharInput* apHint[2] = {nullptr, nullptr};
        if (m_pDrawCache && m_pDrawCache->m_bKept) {
            const std::vector<CTextDrawCache::CCharInput>& old = m_pDrawCache->m_Inputs.aChar;
            if (i < old.size()) apHint[0] = &old[i];
            const size_t nFromEnd = m_aChar.size() - i;
            if (nFromEnd <= old.size()) apHint[1] = &old[old.size() - nFromEnd];
        }
        if (!CTextDrawCache::Capture(*p, bRunStart, inputs.aChar[i], apHint)) return false;
        const CTextDrawCache::CCharInput& c = inputs.aChar[i];
        if (m_nFillOn == 1 || c.nSpecial != 0 || !c.nVisible || !c.filter.IsFilter()) continue;
        bool bKnown = false;
        for (const CKWDrawFilter& f : inputs.aFilter) bKnown = bKnown || f.IsSame(c.filter);
        if (!bKnown) inputs.aFilter.push_back(c.filter);
    }
    // A gradient spans its run's rectangle, so every character of a run
    // with one carries the run's rectangles.
    std::vector<CTextDrawCache::CCharInput>& v = inputs.aChar;
    for (size_t nFirst = 0; nFirst < v.size();) {
        size_t nEnd = nFirst + 1;
        while (nEnd < v.size() && !v[nEnd].bRunStart) ++nEnd;
        bool bGradient = false;
        size_t nLevels = 0;
        for (size_t k = nFirst; k < nEnd; ++k) {
            bGradient = bGradient || (v[k].nSpecial == 0 && v[k].HasGradient());
            nLevels = std::max(nLevels, v[k].aDecorate.size());
        }
        if (bGradient) {
            std::vector<CUnion> aRect(nLevels + 1);
            for (size_t k = nFirst; k < nEnd; ++k) {
                if (v[k].nSpecial != 0) continue;
                aRect[0].Add(v[k].body);
                for (size_t d = 0; d < v[k].aDecorate.size(); ++d) aRect[d + 1].Add(v[k].aDecorate[d].box);
            }
            for (size_t k = nFirst; k < nEnd; ++k) {
                if (v[k].nSpecial != 0) continue;
                for (const CUnion& u : aRect) v[k].aRunRect.push_back(u.Box());
            }
        }
        nFirst = nEnd;
    }
    return true;
}

bool CDrawText2::ComposeKept(const CBox& A, CTextDrawCache::CInputs& inputs)
{
    CTextDrawCache& kept = *m_pDrawCache;
    std::vector<CBox> aDirty, aPicture;
    CTextDrawCache::CMove move;
    if (!kept.DirtyRects(inputs, A, aDirty, aPicture, move)) return false;
    LONG rx = 0, ry = 0;
    CTextDrawCache::Reach(inputs.aFilter, rx, ry);
    const auto grown = [&](const CBox& b, LONG nTimes) {
        const LONG l = std::max(A.x, b.x - nTimes * rx), t = std::max(A.y, b.y - nTimes * ry);
        const LONG r = std::min(A.x + A.width, b.x + b.width + nTimes * rx);
        const LONG bt = std::min(A.y + A.height, b.y + b.height + nTimes * ry);
        return CBox(l, t, r - l, bt - t);
    };
    const auto empty = [](const CBox& b) { return b.width <= 0 || b.height <= 0; };
    const auto inside = [](const CBox& a, const CBox& b) {
        return a.x >= b.x && a.y >= b.y && a.x + a.width <= b.x + b.width && a.y + a.height <= b.y + b.height;
    };
    const CBox old = kept.m_Area;
    CBox& C = kept.m_Canvas;
    // The composite is taken again where the picture changed, spread once
    // by the filters (out), from what lies a second reach around it
    // (window), less what only moved: the bands of the first out beside,
    // above and below it. Where the windows together cost as much as the
    // whole, the whole it is.
    std::vector<CBox> aOut;
    for (size_t i = 0; i < aPicture.size(); ++i) {
        if (empty(aPicture[i])) continue;
        const CBox out = grown(aPicture[i], 1);
        const CBox m = i == 0 && !empty(move.to) ? move.to : CBox();
        if (empty(m) || !inside(m, out)) {
            aOut.push_back(out);
            continue;
        }
        const LONG ol = out.x, ot = out.y, orr = out.x + out.width, ob = out.y + out.height;
        const LONG ml = m.x, mt = m.y, mr = m.x + m.width, mb = m.y + m.height;
        for (const CBox& b : {CBox(ol, ot, out.width, mt - ot), CBox(ol, mb, out.width, ob - mb),
                              CBox(ol, mt, ml - ol, mb - mt), CBox(mr, mt, orr - mr, mb - mt)})
            if (!empty(b)) aOut.push_back(b);
    }
    if (!empty(move.to) && (aPicture.empty() || !inside(move.to, grown(aPicture[0], 1))))
        move = CTextDrawCache::CMove();
    int64_t nWork = 0;
    for (const CBox& o : aOut) {
        const CBox w = grown(o, 1);
        nWork += int64_t(w.width) * w.height;
    }
    if (nWork >= int64_t(A.width) * A.height) return false;

    // The pixels that only moved are taken from their old places in the
    // canvas, before anything there is cleared or composed again.
    const auto takeMoved = [&]() {
        if (empty(move.to)) return true;
        CKWFrameBuffer& f = kept.Faces();
        DWORD* pFaces = f.GetBufferDWord();
        const size_t nFaces = size_t(f.GetWidth());
        const CBox& m = move.to;
        const CBox from(m.x - move.nX, m.y - move.nY, m.width, m.height);
        const CBox all(C.x, C.y, LONG(f.GetWidth()), LONG(f.GetHeight()));
        if (!pFaces || !inside(from, all) || !inside(m, all) || !inside(from, old)) return false;
        // Rows moving down are taken from the bottom, so that none is
        // overwritten before it moved.
        for (LONG k = 0; k < m.height; ++k) {
            const LONG y = move.nY > 0 ? m.height - 1 - k : k;
            std::memmove(pFaces + nFaces * size_t(m.y + y - C.y) + size_t(m.x - C.x),
                         pFaces + nFaces * size_t(from.y + y - C.y) + size_t(from.x - C.x), size_t(m.width) * 4);
        }
        return true;
    };
    // The kept pictures stay in their canvas while the new area fits in
    // it, what the old area held outside the new one cleared; otherwise
    // they move into a canvas around the new area, every pixel written
    // once.
    if (inside(A, C) && !takeMoved()) return false;
    if (!inside(A, C)) {
        const LONG mx = std::clamp<LONG>(A.width / 4, 64, 512), my = std::clamp<LONG>(A.height / 8, 16, 256);
        const CBox canvas(A.x - mx, A.y - my, A.width + 2 * mx, A.height + 2 * my);
        CKWFrameBuffer& faces = kept.m_aFaces[1 - kept.m_nFaces];
        faces.DeleteFrameBuffer();
        if (faces.CreateFrameBuffer(canvas.width, canvas.height, 0) != 0) return false;
        // The old area alone: the canvas holds nothing around it.
        const CKWFrameBuffer& from = kept.Faces();
        const DWORD* pFrom = from.GetBufferDWord();
        const LONG fw = LONG(from.GetWidth()), fh = LONG(from.GetHeight());
        const bool bFrom = pFrom && inside(old, CBox(C.x, C.y, fw, fh));
        MoveInto(faces.GetBufferDWord(), size_t(canvas.width), canvas.width, canvas.width, canvas.height,
                 bFrom ? pFrom + size_t(old.y - C.y) * size_t(fw) + size_t(old.x - C.x) : nullptr, size_t(fw),
                 bFrom ? old.width : 0, bFrom ? old.height : 0, old.x - canvas.x, old.y - canvas.y);
        kept.m_nFaces = 1 - kept.m_nFaces;
        for (CKWGrayBitmap* p : {&kept.m_Body, &kept.m_Block}) {
            CKWGrayBitmap moved;
            if (moved.CreateUncleared(canvas.width, canvas.height) != 0) return false;
            // The line's padding is cleared too: coverages are compared
            // and copied whole.
            const bool bGray = HasPixels(p) && inside(old, CBox(C.x, C.y, p->m_nWidth, p->m_nHeight));
            MoveInto(moved.m_pData, moved.m_dwLineByte, LONG(moved.m_dwLineByte), canvas.width, canvas.height,
                     bGray ? p->m_pData + size_t(old.y - C.y) * p->m_dwLineByte + size_t(old.x - C.x) : nullptr,
                     bGray ? p->m_dwLineByte : 0, bGray ? old.width : 0, bGray ? old.height : 0, old.x - canvas.x,
                     old.y - canvas.y);
            p->Delete();
            p->Swap(moved);
        }
        C = canvas;
        // The old area came along whole, or none of it did.
        if (!empty(move.to) && (!bFrom || !inside(old, canvas) || !takeMoved())) return false;
    } else if (!SameBox(old, A)) {
        const CBox inBoth = [&] {
            const LONG l = std::max(old.x, A.x), t = std::max(old.y, A.y);
            const LONG r = std::min(old.x + old.width, A.x + A.width), b = std::min(old.y + old.height, A.y + A.height);
            return l < r && t < b ? CBox(l, t, r - l, b - t) : CBox();
        }();
        // The old area less the new one: up to four bands.
        const LONG ol = old.x, ot = old.y, orr = old.x + old.width, ob = old.y + old.height;
        const LONG il = inBoth.x, it = inBoth.y, ir = inBoth.x + inBoth.width, ib = inBoth.y + inBoth.height;
        const bool bNone = empty(inBoth);
        const CBox bands[] = {bNone ? old : CBox(ol, ot, old.width, it - ot), bNone ? CBox() : CBox(ol, ib, old.width, ob - ib),
                              bNone ? CBox() : CBox(ol, it, il - ol, ib - it), bNone ? CBox() : CBox(ir, it, orr - ir, ib - it)};
        for (const CBox& b : bands) {
            if (empty(b)) continue;
            DWORD* pFaces = kept.Faces().GetBufferDWord();
            const size_t nFaces = size_t(kept.Faces().GetWidth());
            for (LONG y = b.y - C.y; y < b.y - C.y + b.height && pFaces; ++y)
                std::fill_n(pFaces + nFaces * size_t(y) + size_t(b.x - C.x), size_t(b.width), DWORD(0));
            GrayClearBox(&kept.m_Body, b.x - C.x, b.y - C.y, b.width, b.height);
            GrayClearBox(&kept.m_Block, b.x - C.x, b.y - C.y, b.width, b.height);
        }
    }

    for (const CBox& out : aOut) {
        const CBox window = grown(out, 1);
        CKWFrameBuffer part;
        if (part.CreateFrameBuffer(window.width, window.height, 1) != 0) return false;
        CompositeText_0(&part, A, window, &out);
        kept.Faces().FbCopy(&part, out.x - window.x, out.y - window.y, out.width, out.height, out.x - C.x,
                            out.y - C.y, 0);
    }
    for (size_t i = 0; i < aDirty.size(); ++i) {
        const CBox& d = aDirty[i];
        if (m_nWholeGrayMode == 0) continue;
        CKWGrayBitmap body, block;
        body.Create(d.width, d.height);
        block.Create(d.width, d.height);
        for (CDrawChar* p : m_aChar) {
            if (p->GetSpecialCode() != 0 || !p->GetVisibleFlag()) continue;
            MergeInWindow(&body, p->GetBodyGray(), p->GetBodyEria().x - A.x, p->GetBodyEria().y - A.y, 0, A, d);
            MergeInWindow(&block, p->GetWholeGray(), p->GetDispEria().x - A.x, p->GetDispEria().y - A.y, 0, A, d);
        }
        CopyGrayAt(&kept.m_Body, d.x - C.x, d.y - C.y, &body, d.width, d.height);
        CopyGrayAt(&kept.m_Block, d.x - C.x, d.y - C.y, &block, d.width, d.height);
    }
    // The block's coverages are the area's part of the canvas.
    if (m_nWholeGrayMode != 0) {
        for (auto [pTo, pFrom] : {std::pair{&m_BodyGray, &kept.m_Body}, std::pair{&m_BlockGray, &kept.m_Block}}) {
            pTo->Delete();
            if (!HasPixels(pFrom) || pTo->CreateUncleared(A.width, A.height) != 0) continue;
            MoveInto(pTo->m_pData, pTo->m_dwLineByte, LONG(pTo->m_dwLineByte), A.width, A.height,
                     pFrom->m_pData + size_t(A.y - C.y) * pFrom->m_dwLineByte + size_t(A.x - C.x),
                     pFrom->m_dwLineByte, A.width, A.height, 0, 0);
        }
    }
    kept.m_Area = A;
    kept.m_Inputs = std::move(inputs);
    kept.m_nComposed = nWork;
    return true;
}

// ---- layer-by-layer composite -----------------------------------------------

void CDrawText2::CompositeText_0(CKWFrameBuffer* pFb, CBox area) { CompositeText_0(pFb, area, area); }

// Placements stay relative to the area; pFb and the scratch cover the
// window alone, and every step gives inside it what it gives over the
// whole area.
void CDrawText2::CompositeText_0(CKWFrameBuffer* pFb, CBox area, CBox window, const CBox* pKeep)
{
    int nLevels = 0;
    for (CDrawChar* p : m_aChar) nLevels = std::max(nLevels, p->DecorateGetSize());
    for (CDrawRuby* r : m_aRuby)
        for (CDrawChar* p : r->GetDrawCharArray()) nLevels = std::max(nLevels, p->DecorateGetSize());

    const int n = GetLength();
    std::vector<int> aRun(size_t(std::max(n, 1)), 0);
    for (int i = 1; i < n; ++i) {
        CDrawChar* p = m_aChar[size_t(i)];
        CDrawChar* q = m_aChar[size_t(i) - 1];
        const bool bSame = p->IsSameCharAttribute(q) && p->GetSpecialCode() == 0 && q->GetSpecialCode() == 0;
        aRun[size_t(i)] = aRun[size_t(i) - 1] + (bSame ? 0 : 1);
    }
    CKWGrayBitmap scratch;
    scratch.Create(window.width, window.height);
    CompositeText_0_Inside_Dec(pFb, area, window, 1, nLevels, aRun.data(), scratch);
    CompositeText_0_Inside_Face(pFb, area, window, 1, nLevels, aRun.data(), scratch);
    CompositeText_0_Inside_Dec(pFb, area, window, 0, nLevels, aRun.data(), scratch);
    CompositeText_0_Inside_Face(pFb, area, window, 0, nLevels, aRun.data(), scratch);
    CompositeText_0_Inside_Dec(pFb, area, window, 2, nLevels, aRun.data(), scratch);
    CompositeText_0_Inside_Filter(pFb, area, window, scratch, pKeep);
}

void CDrawText2::CompositeText_0_Inside_Dec(CKWFrameBuffer* pFb, CBox area, const CBox& window, int nSort,
                                            int nLevels, const int* pRun, CKWGrayBitmap& scratch)
{
    const LONG nMix = nSort == 2 ? 0 : m_nColorMix;
    for (int d = nLevels - 1; d >= 0; --d) {
        CRun run;
        CKWDecorate* pDec = nullptr;
        const auto drop = [&] {
            ClearRect(scratch, run.rect.Box(), window);
            run = CRun();
            pDec = nullptr;
        };
        const auto flush = [&](bool) {
            FlushRun(pFb, scratch, area, window, run, pDec ? pDec->GetFillMapInst() : nullptr, nMix, false);
            pDec = nullptr;
        };
        const auto take = [&](CDrawChar& c) {
            if (c.DecorateGetSize() < d + 1 || c.GetSpecialCode() != 0) {
                drop();
                return;
            }
            CKWDecorate* p = c.DecorateGetAt(d);
            if (!p || p->GetSort() != nSort) return;
            const CBox& box = p->GetBox();
            if (c.GetVisibleFlag())
                MergeInWindow(&scratch, p->GetGrayBitmapBase(), box.x - area.x, box.y - area.y,
                              m_nCompositeCompare, area, window);
            run.rect.Add(box);
            run.bPending = true;
            pDec = p;
        };

        WalkRuns(m_aChar, m_aRuby, pRun, flush, take);
    }
}

void CDrawText2::CompositeText_0_Inside_Face(CKWFrameBuffer* pFb, CBox area, const CBox& window, int nBodySort,
                                             int /*nLevels*/, const int* pRun, CKWGrayBitmap& scratch)
{
    if (m_nDecorateOn && m_nFillOn) return;
    CRun run;
    // The run's last character's fill, read in place: FlushRun takes its
    // own copy once a run.
    const CKWFillMap* pFill = nullptr;
    const auto flush = [&](bool) { FlushRun(pFb, scratch, area, window, run, pFill, m_nColorMix, nBodySort == 1); };
    const auto take = [&](CDrawChar& c) {
        if (c.GetSpecialCode() != 0 || c.GetBodySort() != nBodySort) return;
        const CBox& box = c.GetBodyEria();
        if (c.GetVisibleFlag())
            MergeInWindow(&scratch, c.GetBodyGray(), box.x - area.x, box.y - area.y, m_nCompositeCompare, area,
                          window);
        run.rect.Add(box);
        run.bPending = true;
        pFill = c.GetBodyFillMapInst();
    };
    WalkRuns(m_aChar, m_aRuby, pRun, flush, take);
}

void CDrawText2::CompositeText_0_Inside_Filter(CKWFrameBuffer* pFb, CBox area, const CBox& window,
                                               CKWGrayBitmap& scratch, const CBox* pKeep)
{
    if (m_nFillOn == 1) return;
    std::vector<CKWDrawFilter> aFilter;
    const auto collect = [&](const CKWDrawFilter& f) {
        for (const CKWDrawFilter& g : aFilter)
            if (g.IsSame(f)) return;
        aFilter.push_back(f);
    };
    for (CDrawChar* p : m_aChar)
        if (p->GetSpecialCode() == 0 && p->GetVisibleFlag() && p->GetFilter().IsFilter()) collect(p->GetFilter());
    for (CDrawRuby* r : m_aRuby)
        if (r->GetDrawCharSize() > 0 && r->GetDrawChar(0)->GetVisibleFlag()) collect(r->GetDrawChar(0)->GetFilter());
    if (aFilter.empty() || !scratch.m_pData || pFb->IsBuffer()) return;

    const LONG w = LONG(pFb->GetWidth()), h = LONG(pFb->GetHeight());
    // With a rectangle to keep, each blur need be right only where the
    // stages and filters after it read (the rectangle grown by what they
    // still spread), and the filtered pixels go back only there; a stage
    // of another kind keeps the whole.
    LONG nLeftX = 0, nLeftY = 0;
    for (const CKWDrawFilter& F : aFilter)
        for (int i = 0; i < CKWDrawFilter::StageCount && pKeep; ++i) {
            if (F.m_nKind[i] == CKWDrawFilter::KindBlur) {
                nLeftX += CKWDrawFilter::SpreadAmount(F.m_nParam[i][0]);
                nLeftY += CKWDrawFilter::SpreadAmount(F.m_nParam[i][1]);
            } else if (F.m_nKind[i] != CKWDrawFilter::KindNone) {
                pKeep = nullptr;
            }
        }
    const auto keepGrown = [&] {
        return RECT{pKeep->x - window.x - nLeftX, pKeep->y - window.y - nLeftY,
                    pKeep->x + pKeep->width - window.x + nLeftX, pKeep->y + pKeep->height - window.y + nLeftY};
    };
    for (const CKWDrawFilter& F : aFilter) {
        std::memset(scratch.m_pData, 0, scratch.m_dwSize);
        const auto merge = [&](CDrawChar& c) {
            if (!c.GetFilter().IsSame(F)) return;
            const CBox& d = c.GetDispEria();
            MergeInWindow(&scratch, c.GetWholeGrayBase(), d.x - area.x, d.y - area.y, m_nCompositeCompare, area,
                          window);
        };
        for (CDrawChar* p : m_aChar)
            if (p->GetSpecialCode() == 0 && p->GetVisibleFlag()) merge(*p);
        for (CDrawRuby* r : m_aRuby)
            for (CDrawChar* p : r->GetDrawCharArray())
                if (p->GetVisibleFlag()) merge(*p);

        // Uncleared: the split below writes every pixel of it.
        CKWFrameBuffer moved;
        if (moved.CreateFrameBuffer(w, h, 0) != 0) continue;
        const LONG gw = std::min<LONG>(w, scratch.m_nWidth), gh = std::min<LONG>(h, scratch.m_nHeight);
        DWORD* pOut = pFb->GetBufferDWord();
        DWORD* pMoved = moved.GetBufferDWord();
        for (LONG y = 0; y < h; ++y) {
            DWORD* o = pOut + size_t(y) * w;
            DWORD* m = pMoved + size_t(y) * w;
            LONG x = 0;
            if (y < gh) {
                KwSplitByCoverageRow(o, m, scratch.m_pData + size_t(scratch.m_dwLineByte) * y, size_t(gw));
                x = gw;
            }
            std::fill(m + x, m + w, DWORD(0));
        }
        // Only a bevel reads the coverage back, so the coverage's own blur
        // and noise are skipped after the last bevel.
        int nLastBevel = -1;
        for (int i = 0; i < CKWDrawFilter::StageCount; ++i)
            if (F.m_nKind[i] == CKWDrawFilter::KindBevel) nLastBevel = i;
        for (int i = 0; i < CKWDrawFilter::StageCount; ++i) {
            const int32_t* p = F.m_nParam[i];
            const bool bCoverageRead = i < nLastBevel;
            switch (F.m_nKind[i]) {
            case CKWDrawFilter::KindBevel:
                CKWDrawFilter::DoBebelFilter(&scratch, &moved, p[0], p[1], p[2], p[3], p[4], F.m_dwColor[i][0],
                                             F.m_dwColor[i][1]);
                break;
            case CKWDrawFilter::KindBlur:
                if (pKeep) {
                    nLeftX -= CKWDrawFilter::SpreadAmount(p[0]);
                    nLeftY -= CKWDrawFilter::SpreadAmount(p[1]);
                    CKWDrawFilter::DoBlurFilterFBIn(&moved, p[0], p[1], keepGrown());
                } else {
                    CKWDrawFilter::DoBlurFilterFB(&moved, p[0], p[1]);
                }
                if (bCoverageRead) CKWDrawFilter::DoBlurFilterGB(&scratch, p[0], p[1]);
                break;
            case CKWDrawFilter::KindNoise:
                CKWDrawFilter::DoNoiseFilterFB(&moved, p[0], p[1]);
                if (bCoverageRead) CKWDrawFilter::DoNoiseFilterGB(&scratch, p[0], p[1]);
                break;
            default:
                break;
            }
        }
        if (!pKeep) {
            pFb->FbCopy(&moved, 0, 0, w, h, 0, 0, 1);
            continue;
        }
        const RECT k = keepGrown();
        const LONG x0 = std::max<LONG>(0, k.left), y0 = std::max<LONG>(0, k.top);
        const LONG x1 = std::min<LONG>(w, k.right), y1 = std::min<LONG>(h, k.bottom);
        if (x0 < x1 && y0 < y1) pFb->FbCopy(&moved, x0, y0, x1 - x0, y1 - y0, x0, y0, 1);
    }
}

// ---- character-by-character composite ---------------------------------------

void CDrawText2::CompositeText_1(CKWFrameBuffer* pFb, CBox area)
{
    CKWFrameBuffer a(area.width, area.height, 1), b(area.width, area.height, 1);
    CKWFrameBuffer* pCur = &a;
    CKWFrameBuffer* pOther = &b;
    const auto draw = [&](CDrawChar& c) {
        if (c.GetSpecialCode() != 0 || !c.GetVisibleFlag()) return;
        if (c.IsChanged() || c.GetCreateStatus() < 3) c.CreateChar(3);
        if (c.GetSuperPos() == 0) {
            c.DrawFrameBuffer(pCur, area.x, area.y);
            return;
        }
        // The character goes under everything drawn before it.
        pOther->Clear();
        c.DrawFrameBuffer(pOther, area.x, area.y);
        pOther->FbCopy(pCur, 0, 0, area.width, area.height, 0, 0, 1);
        std::swap(pCur, pOther);
    };
    for (CDrawChar* p : m_aChar) draw(*p);
    for (CDrawRuby* r : m_aRuby)
        for (CDrawChar* p : r->GetDrawCharArray()) draw(*p);
    pFb->FbCopy(pCur, 0, 0, area.width, area.height, 0, 0, 0);
}

// ---- trimmed drawing ----------------------------------------------------------

int CDrawText2::DrawFrameEria(CKWFrameBuffer* pFb, CBox& disp, CBox& body)
{
    CKWFrameBuffer tmp;
    const int nResult = DrawFrame(&tmp);
    CBox box = m_DispEria;
    int nTop = 0, nBottom = 0, nLeft = 0, nRight = 0;
    // The margins come from the coverage the whole-coverage pointer names,
    // which always has the drawn buffer's size; without one (or with one
    // freed by the drawing) from the buffer's own key.
    CKWGrayBitmap* pWhole = m_pWholeGray;
    if (!pWhole || !pWhole->m_pData) {
        CKWFillter::ClippingFBufferArea(&tmp, nTop, nBottom, nLeft, nRight);
    } else {
        CKWFillter::ClippingGBitmapArea(pWhole, nTop, nBottom, nLeft, nRight);
        CKWFillter::CuttingGBitmapArea(pWhole, nTop, nBottom, nLeft, nRight);
    }
    box.x += nLeft;
    box.y += nTop;
    box.width -= nLeft + nRight;
    box.height -= nTop + nBottom;
    m_DispEria = box;
    if (pFb) {
        // A copy from inside the drawing writes every pixel, so the buffer
        // starts uncleared.
        const bool bInside = nLeft >= 0 && nTop >= 0 && nLeft + box.width <= LONG(tmp.GetWidth()) &&
                             nTop + box.height <= LONG(tmp.GetHeight());
        pFb->DeleteFrameBuffer();
        if (pFb->CreateFrameBuffer(box.width, box.height, bInside ? 0 : 1) == 0)
            pFb->FbCopy(&tmp, nLeft, nTop, box.width, box.height, 0, 0, 0);
    }
    disp = m_DispEria;
    body = m_BodyEria;
    return nResult;
}
