#include "engine/layers/DrawnPicture.h"

#include <algorithm>
#include <cstring>

#include "engine/objects/CptDrawObject.h"

namespace {

// A row of pixels over canvas columns [l, r) (p null: no row), or, as a
// result, the columns [l, r) found (none while l >= r).
struct CSpan {
    const DWORD* p = nullptr;
    LONG l = 0, r = 0;
    void Add(const CSpan& o)
    {
        if (o.l >= o.r) return;
        if (l >= r) l = o.l, r = o.r;
        else l = std::min(l, o.l), r = std::max(r, o.r);
    }
};

CSpan RowOf(const CRect& rc, const DWORD* pBase, size_t nStride, LONG y)
{
    CSpan s;
    if (rc.IsRectEmpty() || y < rc.top || y >= rc.bottom) return s;
    s.p = pBase + size_t(y - rc.top) * nStride;
    s.l = rc.left;
    s.r = rc.right;
    return s;
}

// Blocks of this many pixels are compared before single ones.
constexpr LONG kBlock = 32;

// The columns of [l, r) where a and b differ, from the first to the last.
CSpan Differing(const CSpan& a, const CSpan& b, LONG l, LONG r)
{
    const DWORD* pa = a.p - a.l;
    const DWORD* pb = b.p - b.l;
    CSpan s;
    while (l + kBlock <= r && std::memcmp(pa + l, pb + l, kBlock * 4) == 0) l += kBlock;
    while (l < r && pa[l] == pb[l]) ++l;
    if (l == r) return s;
    while (r - kBlock > l && std::memcmp(pa + r - kBlock, pb + r - kBlock, kBlock * 4) == 0) r -= kBlock;
    while (pa[r - 1] == pb[r - 1]) --r;
    s.l = l, s.r = r;
    return s;
}

// The columns of [l, r) of a that hold anything, from the first to the last.
CSpan NonZero(const CSpan& a, LONG l, LONG r)
{
    const DWORD* pa = a.p - a.l;
    CSpan s;
    while (l < r && pa[l] == 0) ++l;
    while (l < r && pa[r - 1] == 0) --r;
    if (l < r) s.l = l, s.r = r;
    return s;
}

} // namespace

bool CDrawnPicture::DrawnRect(CCptDrawObject* p, CRect& rc)
{
    // Texts draw through the object's own Draw; a group has one of its own.
    if (!p || p->GetType() != 1 || p->IsCreated() != 1 || p->GetCopyMode() != 1) return false;
    rc.SetRectEmpty();
    const CKWFrameBuffer* pFb = p->GetFrameBuffer();
    if (!p->GetVisible() || !pFb || pFb->IsBuffer()) return true;
    // As Draw's copy clips its source rectangle to the buffer.
    const LONG w = std::min<LONG>(p->GetWidth(), LONG(pFb->GetWidth()));
    const LONG h = std::min<LONG>(p->GetHeight(), LONG(pFb->GetHeight()));
    if (w > 0 && h > 0) rc.SetRect(p->GetX(), p->GetY(), p->GetX() + w, p->GetY() + h);
    return true;
}

void CDrawnPicture::Take(CCptDrawObject* p)
{
    m_bKnown = DrawnRect(p, m_rc);
    if (!m_bKnown || m_rc.IsRectEmpty()) return;
    const LONG w = m_rc.Width(), h = m_rc.Height();
    if (LONG(m_Pixels.GetWidth()) != w || LONG(m_Pixels.GetHeight()) != h) {
        m_Pixels.DeleteFrameBuffer();
        if (m_Pixels.CreateFrameBuffer(w, h, 0) != 0) {
            m_bKnown = false;
            return;
        }
    }
    const CKWFrameBuffer* pFb = p->GetFrameBuffer();
    for (LONG y = 0; y < h; ++y)
        std::memcpy(m_Pixels.GetBufferDWord() + size_t(y) * size_t(w),
                    pFb->GetBufferDWord() + size_t(y) * pFb->GetWidth(), size_t(w) * 4);
}

bool CDrawnPicture::ChangedBox(CCptDrawObject* p, CRect& rc) const
{
    CRect rcNow;
    if (!m_bKnown || !DrawnRect(p, rcNow)) return false;
    const CKWFrameBuffer* pFb = p->GetFrameBuffer();
    CRect rcAll;
    rcAll.UnionRect(&m_rc, &rcNow);
    CRect rcBoth;
    rcBoth.IntersectRect(&m_rc, &rcNow);
    CSpan box;
    LONG y0 = rcAll.bottom, y1 = rcAll.top;
    for (LONG y = rcAll.top; y < rcAll.bottom; ++y) {
        const CSpan old = RowOf(m_rc, m_Pixels.GetBufferDWord(), m_Pixels.GetWidth(), y);
        const CSpan now = rcNow.IsRectEmpty() ? CSpan() : RowOf(rcNow, pFb->GetBufferDWord(), pFb->GetWidth(), y);
        CSpan changed;
        if (old.p && now.p && rcBoth.left < rcBoth.right) {
            // Pixels both pictures hold are compared with each other, the
            // rest of each with nothing.
            changed.Add(Differing(old, now, rcBoth.left, rcBoth.right));
            for (const CSpan* s : {&old, &now}) {
                changed.Add(NonZero(*s, s->l, std::min(s->r, rcBoth.left)));
                changed.Add(NonZero(*s, std::max(s->l, rcBoth.right), s->r));
            }
        } else {
            for (const CSpan* s : {&old, &now})
                if (s->p) changed.Add(NonZero(*s, s->l, s->r));
        }
        if (changed.l >= changed.r) continue;
        box.Add(changed);
        y0 = std::min(y0, y);
        y1 = y + 1;
    }
    if (box.l < box.r) rc.SetRect(box.l, y0, box.r, y1);
    else rc.SetRectEmpty();
    return true;
}
