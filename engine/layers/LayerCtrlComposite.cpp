// The pictures of a document: the view composite with its caches, the save
// picture, the print picture and its pages; and the document-wide content
// changes: autotext results written into the objects, search and replace.
//
// The view composite is built from three cached images: the layers behind
// the active one (BackFb, kept while BackInvalid is clear), the active
// layer's own image (kept by the layer) and the layers in front of it
// (FrontFb, rebuilt every time). LastComposite itself is handed back
// unchanged while nothing changed at the same view position.
#include "engine/layers/LayerCtrl.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "engine/layers/KeptScratch.h"
#include "engine/layers/Layer.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawPicture.h"
#include "engine/objects/CptDrawText.h"

namespace {

// Pictures are re-allocated only when their size changes; the pixels are
// left as they were, every caller clears or overwrites them.
void KeepSize(CKWFrameBuffer& fb, LONG w, LONG h)
{
    if (!fb.IsBuffer() && LONG(fb.GetWidth()) == w && LONG(fb.GetHeight()) == h) return;
    fb.DeleteFrameBuffer();
    fb.CreateFrameBuffer(w, h, 0);
}

void FillRegion(CKWFrameBuffer& fb, DWORD x0, DWORD y0, DWORD dwColour)
{
    DWORD* p = fb.GetBufferDWord();
    if (!p) return;
    const DWORD w = fb.GetWidth(), h = fb.GetHeight();
    for (DWORD y = y0; y < h; ++y) std::fill(p + size_t(y) * w + x0, p + size_t(y) * w + w, dwColour);
}

// A whole number of pages for a positive quotient that is not whole; any
// other quotient is truncated.
int PagesBeyond(double dQuotient)
{
    if (dQuotient > 0 && dQuotient != std::floor(dQuotient)) return int(std::ceil(dQuotient));
    return int(dQuotient);
}

// The part of the canvas a layer's objects drew into at the offset: each
// object draws its own picture at its box and nowhere else. Empty when
// none has a box on the canvas.
CRect SavePieceBox(const std::vector<CCptDrawObject*>& objects, LONG nOffX, LONG nOffY, int bw, int bh)
{
    int64_t x0 = bw, y0 = bh, x1 = 0, y1 = 0;
    for (CCptDrawObject* p : objects) {
        if (!p || p->GetWidth() <= 0 || p->GetHeight() <= 0) continue;
        const int64_t l = int64_t(nOffX) + p->GetX(), t = int64_t(nOffY) + p->GetY();
        x0 = std::min(x0, std::max<int64_t>(l, 0));
        y0 = std::min(y0, std::max<int64_t>(t, 0));
        x1 = std::max(x1, std::min<int64_t>(l + p->GetWidth(), bw));
        y1 = std::max(y1, std::min<int64_t>(t + p->GetHeight(), bh));
    }
    if (x0 >= x1 || y0 >= y1) return CRect();
    return CRect(LONG(x0), LONG(y0), LONG(x1), LONG(y1));
}

// Every pixel 0: the first one, and each equal to the next (memcmp runs
// on the vector unit, a plain loop here did not).
bool AllClear(const DWORD* p, size_t n)
{
    return n == 0 || (p[0] == 0 && std::memcmp(p, p + 1, (n - 1) * sizeof(DWORD)) == 0);
}

const char16_t s_szVisibleResult[] = u"表示する";
const char16_t s_szTitleTarget[] = u"テロップタイトル";

}  // namespace

// ---- view composite ----------------------------------------------------------------------

CKWFrameBuffer* CLayerCtrl::GetComposite2(int x, int y, int nMag)
{
    UpdateLogoObject(0);
    ChangeDraftMode(m_nDraftMode);
    const double aw = GetActiveLayerWidth(), ah = GetActiveLayerHeight();
    const int bw = int(m_dBaseWidth), bh = int(m_dBaseHeight);
    int mx = 0, my = 0, ow = bw, oh = bh, lx = int(aw), ly = int(ah);
    if (nMag) mx = bw / 2, my = bh / 2, ow = 2 * bw, oh = 2 * bh, lx = bw + int(aw), ly = bh + int(ah);
    // The view is pulled back so that it ends at the layer's end; a
    // negative position stays for the layers' images.
    if (x + mx + ow > lx) x = lx - mx - ow;
    if (y + my + oh > ly) y = ly - my - oh;
    if (x != m_nLastWindowPosX || y != m_nLastWindowPosY) {
        Invalidate();
        m_nLastWindowPosX = x;
        m_nLastWindowPosY = y;
        const LONG left = std::min(std::max(mx + x, 0), lx - ow);
        const LONG top = std::min(std::max(my + y, 0), ly - oh);
        m_LastWindowRect = CRect(left, top, left + ow, top + oh);
    }
    if (!m_nInvalidate) {
        if (m_rcCompositeStale.IsRectEmpty()) return &m_LastComposite;
        const bool bBox = nMag == 0 && ComposeStaleBox(x, y);
        m_rcCompositeStale.SetRectEmpty();
        if (bBox) return &m_LastComposite;
        m_nInvalidate = 1;
    }
    m_rcCompositeStale.SetRectEmpty();
    KeepSize(m_LastComposite, ow, oh);

    CKWFrameBuffer* pBack = GetBack2(x, y, nMag);
    CKWFrameBuffer* pFront = GetFront2(x, y, nMag);
    CKWFrameBuffer* pLayerFb = nullptr;
    if (CLayer* pActive = GetActiveLayerPtr())
        pLayerFb = pActive->GetLayerFb2(m_p3DCommon, m_p3DVideoDummy, x, y, 0, nMag);
    bool bFirst = true;
    for (CKWFrameBuffer* pPiece : {pBack, pLayerFb, pFront}) {
        if (!pPiece) continue;
        m_LastComposite.FbCopy(pPiece, 0, 0, ow, oh, 0, 0, bFirst ? 0 : 1);
        bFirst = false;
    }
    if (bFirst) m_LastComposite.Clear();
    m_nInvalidate = 0;
    m_bCompositeChangedAll = true;
    return &m_LastComposite;
}

bool CLayerCtrl::TakeCompositeChange(CRect& rc)
{
    const bool bAll = m_bCompositeChangedAll;
    rc = bAll ? CRect() : m_rcCompositeChanged;
    m_bCompositeChangedAll = false;
    m_rcCompositeChanged.SetRectEmpty();
    return bAll;
}

bool CLayerCtrl::ComposeStaleBox(int x, int y)
{
    // The pieces are those of the whole composition, each cut to the box:
    // the layers behind (kept), the active layer's picture (drawn again in
    // the box) and the layers in front composed among themselves first, so
    // that every pixel goes through the same blends in the same order.
    const LONG ow = LONG(m_dBaseWidth), oh = LONG(m_dBaseHeight);
    CLayer* pActive = GetActiveLayerPtr();
    if (!pActive || m_nBackInvalid || m_LastComposite.IsBuffer() || LONG(m_LastComposite.GetWidth()) != ow ||
        LONG(m_LastComposite.GetHeight()) != oh)
        return false;
    CRect rc = m_rcCompositeStale;
    rc.OffsetRect(-x, -y);
    const CRect rcView(0, 0, ow, oh);
    rc &= rcView;
    if (rc.IsRectEmpty()) return true;
    m_rcCompositeChanged |= rc;
    const LONG w = rc.Width(), h = rc.Height();
    CKWFrameBuffer* pBack = GetBack2(x, y, 0);
    CKWFrameBuffer* pLayerFb = pActive->GetLayerFb2(m_p3DCommon, m_p3DVideoDummy, x, y, 0, 0);
    CKWFrameBuffer front;
    CKWFrameBuffer* pFront = nullptr;
    if (m_nActiveLayer > 0 && m_nActiveLayer < GetLayerCount()) {
        pFront = &front;
        if (front.CreateFrameBuffer(w, h, 1) != 0) return false;
        int nDrawn = 0;
        for (int i = m_nActiveLayer - 1; i >= 0; --i) {
            CLayer* pLayer = GetLayer(i);
            if (pLayer == nullptr) continue;
            const int lw = int(pLayer->GetWidth()), lh = int(pLayer->GetHeight());
            // As ComposeLayers places a layer shorter than the picture.
            const int px = uint32_t(lw) < uint32_t(int64_t(x) + ow) ? lw - ow : x;
            const int py = uint32_t(lh) < uint32_t(int64_t(y) + oh) ? lh - oh : y;
            CKWFrameBuffer* pLayerImage = pLayer->GetLayerFb2(m_p3DCommon, m_p3DVideoDummy, px, py, 0, 0);
            if (pLayerImage == nullptr) continue;
            front.FbCopy(pLayerImage, rc.left, rc.top, w, h, 0, 0, nDrawn ? 1 : 0);
            ++nDrawn;
        }
    }
    bool bFirst = true;
    for (CKWFrameBuffer* pPiece : {pBack, pLayerFb}) {
        if (!pPiece) continue;
        m_LastComposite.FbCopy(pPiece, rc.left, rc.top, w, h, rc.left, rc.top, bFirst ? 0 : 1);
        bFirst = false;
    }
    if (pFront) {
        m_LastComposite.FbCopy(pFront, 0, 0, w, h, rc.left, rc.top, bFirst ? 0 : 1);
        bFirst = false;
    }
    if (bFirst) {
        DWORD* p = m_LastComposite.GetBufferDWord();
        for (LONG yy = rc.top; yy < rc.bottom; ++yy) std::fill_n(p + size_t(yy) * size_t(ow) + size_t(rc.left), size_t(w), DWORD(0));
    }
    return true;
}

// ---- save picture ------------------------------------------------------------------------

void CLayerCtrl::DrawSavePiece(CLayer* pLayer, CKWFrameBuffer& scratch, CKWFrameBuffer* pTarget, LONG nOffX,
                               LONG nOffY, LONG nPosX, LONG nPosY)
{
    const int bw = int(m_dBaseWidth), bh = int(m_dBaseHeight);
    if (pLayer->GetLayerMode() == 2) {
        pLayer->GetObjectsFbFull(m_p3DCommon, m_p3DVideoDummy, &scratch);
        pTarget->FbCopy(&scratch, 0, 0, bw, bh, nPosX, nPosY, 1);
        // The next piece finds the scratch empty, as it always does.
        scratch.DeleteFrameBuffer();
        return;
    }
    // The scratch holds no pixels between pieces, so only the boxes the
    // objects drew into are composited and cleared again: an object draws
    // its own picture at its box and nowhere else, and an empty pixel
    // composited leaves the target as it was.
    if (scratch.IsBuffer() || LONG(scratch.GetWidth()) != bw || LONG(scratch.GetHeight()) != bh) {
        scratch.DeleteFrameBuffer();
        if (scratch.CreateFrameBuffer(bw, bh, 1) != 0) return;
    }
    for (CCptDrawObject* p : pLayer->GetObjectsArray())
        if (p) p->Draw(&scratch, nOffX, nOffY);
    const CRect rc = SavePieceBox(pLayer->GetObjectsArray(), nOffX, nOffY, bw, bh);
    if (rc.IsRectEmpty()) return;
    const LONG w = rc.Width(), h = rc.Height();
    pTarget->FbCopy(&scratch, rc.left, rc.top, w, h, nPosX + rc.left, nPosY + rc.top, 1);
    DWORD* pPixels = scratch.GetBufferDWord();
    for (LONG y = rc.top; y < rc.bottom; ++y) std::fill_n(pPixels + size_t(y) * size_t(bw) + size_t(rc.left), size_t(w), DWORD(0));
}

int CLayerCtrl::MakeCompositeSaveFBuffer2(CKWFrameBuffer* pTarget, int bCanvasOnly, int nOffX, int nOffY)
{
    if (m_aLayers.empty()) return 0;
    ChangeDraftMode(m_nDraftMode);
    const int bw = int(m_dBaseWidth), bh = int(m_dBaseHeight);
    LONG ow = bw, oh = bh;
    if (!bCanvasOnly && m_aLayers.front()) {
        ow = LONG(m_aLayers.front()->GetWidth());
        oh = LONG(m_aLayers.front()->GetHeight());
    }
    KeepSize(*pTarget, ow, oh);
    pTarget->Clear();
    // A scratch of our own: drawing into a layer's cached objects image
    // would leave that image wrong while its flags call it current.
    std::unique_ptr<CKWFrameBuffer> pKept = CKWKeptScratch::Take(bw, bh);
    CKWFrameBuffer local;
    CKWFrameBuffer& scratch = pKept ? *pKept : local;
    for (int li = int(m_aLayers.size()) - 1; li >= 0; --li) {
        CLayer* pLayer = m_aLayers[size_t(li)];
        if (!pLayer || !pLayer->GetShow()) continue;
        if (pLayer->GetLayerMode() != 2 && pLayer->GetObjectsArray().empty()) continue;
        if (bCanvasOnly) {
            DrawSavePiece(pLayer, scratch, pTarget, -nOffX, -nOffY, 0, 0);
            continue;
        }
        // A long roll is saved at its full length, one canvas-sized piece
        // after another.
        DrawSavePiece(pLayer, scratch, pTarget, 0, 0, 0, 0);
        const LONG ew = LONG(pLayer->GetWidth()), eh = LONG(pLayer->GetHeight());
        if (ew == bw && eh != bh) {
            for (LONG py = bh; bh > 0 && py < eh && py < oh; py += bh) DrawSavePiece(pLayer, scratch, pTarget, 0, -py, 0, py);
        } else if (ew > bw) {
            for (LONG px = bw; bw > 0 && px < ew && px < ow; px += bw) DrawSavePiece(pLayer, scratch, pTarget, -px, 0, px, 0);
        }
    }
    CKWKeptScratch::Give(std::move(pKept));
    return 1;
}

// One shown 2D layer of the canvas' size, active, its objects composited
// and no anime, seen at the canvas' place: the composite is that layer's
// objects drawn over a cleared picture, as the save picture's scratch is.
// The save picture composites the scratch's box over a cleared picture,
// which gives every pixel back as it is (KwCompositePixel over 0), and
// leaves the rest clear: its bytes are the composite's wherever nothing
// lies outside that box. Anything else is drawn again.
bool CLayerCtrl::SavePictureIsComposite(const CKWFrameBuffer* pComposite)
{
    const int bw = int(m_dBaseWidth), bh = int(m_dBaseHeight);
    if (pComposite != &m_LastComposite || GetInvalidate() || m_aLayers.size() != 1 || m_nActiveLayer != 0 ||
        m_nLastWindowPosX != 0 || m_nLastWindowPosY != 0 || m_LastComposite.IsBuffer() ||
        LONG(m_LastComposite.GetWidth()) != bw || LONG(m_LastComposite.GetHeight()) != bh)
        return false;
    CLayer* pLayer = m_aLayers.front();
    if (!pLayer || !pLayer->GetShow() || pLayer->GetLayerMode() != 0 || !pLayer->GetCompositeObject() ||
        !pLayer->GetAnimeArray().empty() || pLayer->GetObjectsArray().empty() || LONG(pLayer->GetWidth()) != bw ||
        LONG(pLayer->GetHeight()) != bh || int(pLayer->GetBaseWidth()) != bw || int(pLayer->GetBaseHeight()) != bh)
        return false;
    for (CCptDrawObject* p : pLayer->GetObjectsArray())
        if (!p) return false;
    const CRect rc = SavePieceBox(pLayer->GetObjectsArray(), 0, 0, bw, bh);
    const DWORD* pPixels = m_LastComposite.GetBufferDWord();
    for (LONG y = 0; y < bh; ++y) {
        const DWORD* pRow = pPixels + size_t(y) * size_t(bw);
        if (rc.IsRectEmpty() || y < rc.top || y >= rc.bottom) {
            if (!AllClear(pRow, size_t(bw))) return false;
        } else if (!AllClear(pRow, size_t(rc.left)) || !AllClear(pRow + rc.right, size_t(bw - rc.right))) {
            return false;
        }
    }
    return true;
}

// ---- print picture -----------------------------------------------------------------------

CSize CLayerCtrl::GetPrintImageSize()
{
    LONG w = LONG(m_dBaseWidth), h = LONG(m_dBaseHeight);
    for (CLayer* pLayer : m_aLayers) {
        if (!pLayer || !pLayer->GetShow()) continue;
        w = std::max(w, LONG(pLayer->GetWidth()));
        h = std::max(h, LONG(pLayer->GetHeight()));
    }
    return CSize(w, h);
}

void CLayerCtrl::GetPrintPages(int& nx, int& ny)
{
    const CSize s = GetPrintImageSize();
    const int pw = int(m_dBaseWidth), ph = int(m_dBaseHeight);
    nx = pw > 0 ? PagesBeyond(double(s.cx - pw) / pw) : 0;
    ny = ph > 0 ? PagesBeyond(double(s.cy - ph) / ph) : 0;
}

int CLayerCtrl::GetPrintImagePageMax()
{
    const CSize s = GetPrintImageSize();
    int nx = 0, ny = 0;
    GetPrintPages(nx, ny);
    int n = s.cx > LONG(m_dBaseWidth) ? 1 + nx : 1;
    if (s.cy > LONG(m_dBaseHeight)) n += ny;
    return n;
}

CPoint CLayerCtrl::GetPrintImagePagePos(int nPage)
{
    int nx = 0, ny = 0;
    GetPrintPages(nx, ny);
    const int pw = int(m_dBaseWidth), ph = int(m_dBaseHeight);
    if (nPage >= 2 && nPage <= nx + 1) return CPoint((nPage - 1) * pw, 0);
    if (nPage > nx + 1 && nPage <= nx + 1 + ny) return CPoint(0, (nPage - nx - 1) * ph);
    return CPoint(0, 0);
}

void CLayerCtrl::GetPrintImage(CKWFrameBuffer* pTarget, DWORD dwFill, DWORD dwOutside, int nPage)
{
    ChangeDraftMode(m_nDraftMode);
    const CSize size = GetPrintImageSize();
    const CPoint pos = GetPrintImagePagePos(nPage);
    const int pw = int(m_dBaseWidth), ph = int(m_dBaseHeight);
    if (nPage != 0) KeepSize(*pTarget, pw, ph);
    else KeepSize(*pTarget, size.cx, size.cy);
    pTarget->ClearCol(dwFill);
    for (int li = int(m_aLayers.size()) - 1; li >= 0; --li) {
        CLayer* pLayer = m_aLayers[size_t(li)];
        if (!pLayer) continue;
        auto blend = [&](LONG sx, LONG sy, LONG dx, LONG dy) {
            if (CKWFrameBuffer* p = pLayer->GetLayerFb2(m_p3DCommon, m_p3DVideoDummy, sx, sy, 0, 0))
                pTarget->FbCopy(p, 0, 0, pw, ph, dx, dy, 1);
        };
        if (nPage != 0) {
            blend(pos.x, pos.y, 0, 0);
            continue;
        }
        blend(0, 0, 0, 0);
        const LONG ew = LONG(pLayer->GetWidth()), eh = LONG(pLayer->GetHeight());
        if (ew > pw) {
            for (LONG x = pw; pw > 0 && x < ew; x += pw) blend(x, 0, x, 0);
        } else {
            for (LONG y = ph; ph > 0 && y < eh; y += ph) blend(0, y, 0, y);
        }
    }
    if (LONG(pTarget->GetWidth()) > pw && LONG(pTarget->GetHeight()) > ph)
        FillRegion(*pTarget, DWORD(pw), DWORD(ph), dwOutside);
}

void CLayerCtrl::ReleaseCompositeFB()
{
    m_LastComposite.DeleteFrameBuffer();
    m_FrontFb.DeleteFrameBuffer();
    m_BackFb.DeleteFrameBuffer();
    Invalidate();
}

void CLayerCtrl::ReleaseLayersFB()
{
    for (CLayer* pLayer : m_aLayers)
        if (pLayer) pLayer->ReleaseFB();
}

// ---- autotext ----------------------------------------------------------------------------

int CLayerCtrl::ApplyAutoText(int64_t tmReference, int& bMissing)
{
    if (m_AutoText.GetTargetSize() == 0) return 0;
    m_AutoText.SetDBTime(tmReference);
    bMissing = m_AutoText.UpdateExdataData() ? 0 : 1;
    for (int i = 0; i < m_AutoText.GetTargetSize(); ++i)
        if (!m_AutoText.UpdateTargetResult(m_AutoText.GetTarget(i))) bMissing = 1;
    int bChanged = 0;
    for (int li = 0; li < int(m_aLayers.size()); ++li) {
        if (!m_aLayers[size_t(li)] || !ApplyAutoText_Layer(m_aLayers[size_t(li)])) continue;
        InvalidateLayer(li);
        bChanged = 1;
    }
    if (bChanged) {
        for (int i = 0; i < m_AutoText.GetTargetSize(); ++i) {
            const AUTOTEXT_TARGET_DATA& t = m_AutoText.GetTarget(i);
            if (t.dwType >= 1 && t.dwType <= 4 && t.strObjectName == s_szTitleTarget) {
                m_strTitle = t.strResult;
                break;
            }
        }
    }
    return bChanged;
}

int CLayerCtrl::ApplyAutoText_Layer(CLayer* pLayer)
{
    int bChanged = 0;
    for (CCptDrawObject* p : pLayer->GetObjectsArray())
        if (p && ApplyAutoText_Object(p)) bChanged = 1;
    if (bChanged) pLayer->InvalidateObject();
    return bChanged;
}

int CLayerCtrl::ApplyAutoText_Object(CCptDrawObject* pObject)
{
    const CString strName = pObject->GetTagName();
    int bChanged = 0;
    if (const AUTOTEXT_TARGET_DATA* v = m_AutoText.SearchTargetVisible(strName)) {
        const int bVisible = v->strResult == s_szVisibleResult ? 1 : 0;
        if ((pObject->GetVisible() != 0) != (bVisible != 0)) {
            pObject->SetVisible(bVisible);
            bChanged = 1;
        }
    }
    switch (pObject->GetType()) {
    case 1: {
        const AUTOTEXT_TARGET_DATA* t = m_AutoText.SearchTargetText(strName);
        if (!t) break;
        auto* pText = static_cast<CCptDrawText*>(pObject);
        if (t->strResult == pText->GetDrawText()->GetText()) break;
        if (t->strResult.IsEmpty()) {
            pText->DeleteAll(1);
            return 1;
        }
        pText->SetSel(0, -1);
        pText->AddText(t->strResult.GetString());
        pObject->Create();
        return 1;
    }
    case 9: {
        const AUTOTEXT_TARGET_DATA* t = m_AutoText.SearchTargetPix(strName);
        if (!t) break;
        auto* pPicture = static_cast<CCptDrawPicture*>(pObject);
        if (pPicture->GetFilePathID().IsEmpty() && pPicture->GetFilePath() == t->strResult) break;
        pPicture->SetFilePath(t->strResult, u"", 1);
        pObject->Create();
        return 1;
    }
    case 10:
        return ApplyAutoText_Group(static_cast<CCptDrawGroup*>(pObject)) | bChanged;
    default:
        break;
    }
    return bChanged;
}

int CLayerCtrl::ApplyAutoText_Group(CCptDrawGroup* pGroup)
{
    int bChanged = 0;
    for (CCptDrawObject* m : pGroup->GetGroupArray())
        if (m && ApplyAutoText_Object(m)) bChanged = 1;
    if (bChanged) pGroup->Create();
    return bChanged;
}

// ---- search and replace ------------------------------------------------------------------

int CLayerCtrl::ReplaceTextW(const char16_t* pszSearch, const char16_t* pszReplace, int nStart)
{
    UnSelectAllObject();
    // The count runs on across objects as if the texts were one text with
    // a line break between each two.
    int nCounter = 0;
    auto replaceInText = [&](CCptDrawObject* p) {
        auto* t = static_cast<CCptDrawText*>(p);
        const int r = t->ReplaceTextW(pszSearch, pszReplace, nStart, &nCounter);
        if (!t->IsEndNewLine()) ++nCounter;
        return r != 0;
    };
    int bAny = 0;
    for (int li = 0; li < int(m_aLayers.size()); ++li) {
        CLayer* pLayer = m_aLayers[size_t(li)];
        if (!pLayer || !(nStart == -1 || m_nLayerMode != 0 || pLayer->GetShow())) continue;
        for (CCptDrawObject* p : pLayer->GetObjectsArray()) {
            if (!p || !(nStart == -1 || p->GetVisible())) continue;
            bool bChanged = false;
            if (p->GetType() == 1) {
                bChanged = replaceInText(p);
            } else if (p->GetType() == 10 && p->GetLock() != 2) {
                auto* g = static_cast<CCptDrawGroup*>(p);
                for (CCptDrawObject* m : g->GetGroupArray()) {
                    if (!m) continue;
                    if (m->GetType() == 1 && replaceInText(m)) bChanged = true;
                    else if (m->GetType() == 10 &&
                             static_cast<CCptDrawGroup*>(m)->ReplaceTextW(pszSearch, pszReplace, nStart,
                                               &nCounter))
                        bChanged = true;
                }
                if (bChanged) g->Create();
            }
            if (!bChanged) continue;
            pLayer->InvalidateObject();
            InvalidateLayer(li);
            bAny = 1;
        }
    }
    return bAny;
}
