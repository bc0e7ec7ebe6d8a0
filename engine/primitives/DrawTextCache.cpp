/*
 * Records what each character of a text block was drawn from and works out, from two such records,
 * which rectangles have to be composed again. Capture fills the record of one character and
 * refuses what cannot be followed. DirtyRects sets the new records against the kept ones: it skips
 * the equal characters at both ends, boxes the middle, looks for a tail that only moved and adds
 * strips where the area grew. It only reads the kept state, so whoever composes must afterwards
 * store inputs, area and kept flag of the same drawing together.
 */
#include "engine/primitives/DrawTextCache.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "engine/primitives/DrawChar.h"
#include "engine/primitives/KWDecorate.h"
#include "engine/primitives/KWFillMap.h"

namespace {

bool SameBox(const CBox& a, const CBox& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// A negative width or height counts as empty too, so callers may build bands by subtraction and
// test them afterwards.
bool Empty(const CBox& b) { return b.width <= 0 || b.height <= 0; }

CBox Union(const CBox& a, const CBox& b)
{
    // An empty box must not lend its position: joined with one at (50, 50) of 10 by 10, an empty
    // box at the origin would otherwise give 60 by 60.
    if (Empty(a)) return b;
    if (Empty(b)) return a;
    const LONG l = std::min(a.x, b.x), t = std::min(a.y, b.y);
    const LONG r = std::max(a.x + a.width, b.x + b.width), bt = std::max(a.y + a.height, b.y + b.height);
    return CBox(l, t, r - l, bt - t);
}

CBox Intersect(const CBox& a, const CBox& b)
{
    const LONG l = std::max(a.x, b.x), t = std::max(a.y, b.y);
    const LONG r = std::min(a.x + a.width, b.x + b.width), bt = std::min(a.y + a.height, b.y + b.height);
    // Boxes that only touch share no pixel and give the empty box.
    return (l < r && t < bt) ? CBox(l, t, r - l, bt - t) : CBox();
}

// b grown by (x, y) on each side, or shrunk by a negative amount.
CBox Grown(const CBox& b, LONG x, LONG y)
{
    // An empty box stays empty however far it is grown, so something that paints nothing gets no
    // reach. A box shrunk to nothing, such as a width of 10 by -5, becomes the empty box.
    if (Empty(b) || b.width + 2 * x <= 0 || b.height + 2 * y <= 0) return CBox();
    return CBox(b.x - x, b.y - y, b.width + 2 * x, b.height + 2 * y);
}

CBox Moved(const CBox& b, LONG x, LONG y) { return Empty(b) ? CBox() : CBox(b.x + x, b.y + y, b.width, b.height); }

// The largest of the four bands of a beside, above and below x.
CBox Outside(const CBox& a, const CBox& x)
{
    // For a of 100 by 10 at the origin and x covering its left 30, the result is the 70 by 10 on
    // the right. The result never meets x but may drop other free parts of a, so it can be too
    // small and not too large. If x covers a, no band is left and the result is empty.
    const CBox i = Intersect(a, x);
    if (Empty(i)) return a;
    const LONG ar = a.x + a.width, ab = a.y + a.height, ir = i.x + i.width, ib = i.y + i.height;
    const CBox bands[] = {CBox(a.x, a.y, i.x - a.x, a.height), CBox(ir, a.y, ar - ir, a.height),
                          CBox(a.x, a.y, a.width, i.y - a.y), CBox(a.x, ib, a.width, ab - ib)};
    CBox best;
    // The area is counted in 64 bits, since the product of two LONG sides can overflow 32.
    int64_t nBest = 0;
    for (const CBox& b : bands)
        if (!Empty(b) && int64_t(b.width) * b.height > nBest) {
            best = b;
            nBest = int64_t(b.width) * b.height;
        }
    return best;
}

// Read in place: a fill holds its gradient and filter, too much to copy
// for each character of each drawing.
bool TakeFill(CKWFillMap& fill, CTextDrawCache::CFillInput& out)
{
    out = {};
    out.nType = fill.GetType();
    out.dwColor = fill.GetSolidCol();
    if (fill.GetEnableLayered() || fill.GetFilter().IsFilter()) return false;
    // Returning before the gradient is read leaves its fields at their defaults, so two solid
    // fills compare by type and colour alone.
    if (out.nType == CKWFillMap::TypeSolid) return true;
    if (out.nType != CKWFillMap::TypeGrad) return false;
    int nCount = 0;
    fill.GetGradMap(out.nPattern, out.nMode, out.nXper, out.nYper, nCount);
    out.nDrawMode = fill.GetGradDrawMode();
    const int n = fill.GradGetSize();
    // A negative count is refused; a count of 0 is accepted and leaves both lists empty.
    if (n < 0) return false;
    for (int i = 0; i < n; ++i) {
        DWORD dw = 0;
        BYTE nPos = 0;
        fill.GradGetAt(i, dw, nPos);
        out.aColor.push_back(dw);
        out.aPos.push_back(nPos);
    }
    return true;
}

// The bytes of p, shared with the first hint that holds the same.
void Bytes(const CKWGrayBitmap* p, CTextDrawCache::CGrayBytes& out,
           std::initializer_list<const CTextDrawCache::CGrayBytes*> aHint)
{
    // A missing or empty bitmap gives size 0 and a null pointer, which compares equal to another
    // missing one.
    out = {};
    if (!p || !p->m_pData || p->m_nWidth <= 0 || p->m_nHeight <= 0) return;
    out.nWidth = p->m_nWidth;
    out.nHeight = p->m_nHeight;
    for (const CTextDrawCache::CGrayBytes* h : aHint) {
        // The sizes are compared first, so memcmp never reads past the end of the hint's bytes.
        if (h && h->pByte && h->nWidth == out.nWidth && h->nHeight == out.nHeight && h->pByte->size() == p->m_dwSize &&
            std::memcmp(h->pByte->data(), p->m_pData, p->m_dwSize) == 0) {
            out.pByte = h->pByte;
            return;
        }
    }
    // A copy is taken, as the record must keep the old bytes when the bitmap is drawn again.
    out.pByte = std::make_shared<const std::vector<BYTE>>(p->m_pData, p->m_pData + p->m_dwSize);
}

} // namespace

bool CTextDrawCache::CGrayBytes::operator==(const CGrayBytes& o) const
{
    // Once this line has passed, the pointers are both null or both set. Two nulls are then equal
    // as pointers, so the bytes are only dereferenced when they exist; shared bytes are equal
    // without being read.
    if (nWidth != o.nWidth || nHeight != o.nHeight || !pByte != !o.pByte) return false;
    return pByte == o.pByte || *pByte == *o.pByte;
}

bool CTextDrawCache::CDecorateInput::operator==(const CDecorateInput& o) const
{
    return nSort == o.nSort && SameBox(box, o.box) && fill == o.fill && gray == o.gray;
}

bool CTextDrawCache::CCharInput::operator==(const CCharInput& o) const
{
    // The list sizes are tested before std::equal, which reads as many boxes from the second list
    // as the first one holds.
    return nSpecial == o.nSpecial && nVisible == o.nVisible && nBodySort == o.nBodySort && bRunStart == o.bRunStart &&
           SameBox(disp, o.disp) && SameBox(body, o.body) && SameBox(area, o.area) && face == o.face &&
           filter.IsSame(o.filter) && aDecorate == o.aDecorate && bodyGray == o.bodyGray &&
           wholeGray == o.wholeGray && filterGray == o.filterGray && aRunRect.size() == o.aRunRect.size() &&
           std::equal(aRunRect.begin(), aRunRect.end(), o.aRunRect.begin(), SameBox);
}

bool CTextDrawCache::CCharInput::HasGradient() const
{
    if (!face.IsSolid()) return true;
    for (const CDecorateInput& d : aDecorate)
        if (!d.fill.IsSolid()) return true;
    return false;
}

CBox CTextDrawCache::CCharInput::Extent() const
{
    // A special character has no extent, so it adds nothing to a changed rectangle.
    return nSpecial != 0 ? CBox() : Union(disp, PictureExtent());
}

CBox CTextDrawCache::CCharInput::PictureExtent() const
{
    if (nSpecial != 0) return CBox();
    CBox e = Union(body, area);
    for (const CDecorateInput& d : aDecorate) e = Union(e, d.box);
    for (const CBox& r : aRunRect) e = Union(e, r);
    return e;
}

bool CTextDrawCache::CCharInput::SameRunLook(const CCharInput& o) const
{
    // Boxes and coverages are left out, since they differ between the characters of one run.
    // Decorations are matched by index, so their order counts.
    if (nBodySort != o.nBodySort || !(face == o.face) || aDecorate.size() != o.aDecorate.size()) return false;
    for (size_t i = 0; i < aDecorate.size(); ++i)
        if (aDecorate[i].nSort != o.aDecorate[i].nSort || !(aDecorate[i].fill == o.aDecorate[i].fill)) return false;
    return true;
}

bool CTextDrawCache::CCharInput::MovedFrom(const CCharInput& o, LONG& nX, LONG& nY, bool& bSet) const
{
    if (nSpecial != o.nSpecial || bRunStart != o.bRunStart) return false;
    // A special character paints nothing, wherever it stands.
    if (nSpecial != 0) return true;
    // A gradient is placed by its run's rectangle, which the typed
    // character changed.
    if (nVisible != o.nVisible || nBodySort != o.nBodySort || !aRunRect.empty() || !o.aRunRect.empty() ||
        !(face == o.face) || !filter.IsSame(o.filter) || !(bodyGray == o.bodyGray) || !(wholeGray == o.wholeGray) ||
        !(filterGray == o.filterGray) || aDecorate.size() != o.aDecorate.size())
        return false;
    // Works on copies: the caller's offset is written only on success, so a character that fails
    // leaves the offset found by the ones before it.
    LONG x = nX, y = nY;
    if (!bSet) {
        // The display box supplies the offset, so an empty one cannot start a moved tail. If it
        // went from x 100 to 112, the offset is 12, and a following character that stood at 120
        // must now stand at 132.
        if (Empty(o.disp)) return false;
        x = disp.x - o.disp.x;
        y = disp.y - o.disp.y;
    }
    const auto moved = [&](const CBox& now, const CBox& was) {
        // An empty box has no pixels to move and has to be unchanged instead.
        return Empty(was) ? SameBox(now, was) : SameBox(now, CBox(was.x + x, was.y + y, was.width, was.height));
    };
    if (!moved(disp, o.disp) || !moved(body, o.body) || !moved(area, o.area)) return false;
    for (size_t i = 0; i < aDecorate.size(); ++i) {
        const CDecorateInput& d = aDecorate[i];
        const CDecorateInput& e = o.aDecorate[i];
        if (d.nSort != e.nSort || !(d.fill == e.fill) || !(d.gray == e.gray) || !moved(d.box, e.box)) return false;
    }
    nX = x;
    nY = y;
    bSet = true;
    return true;
}

// Returns false as soon as something cannot be followed, with out only partly filled. The run
// rectangles are not set here: out is reset and aRunRect stays empty, so they have to be added
// after this call.
bool CTextDrawCache::Capture(CDrawChar& c, bool bRunStart, CCharInput& out, const CCharInput* const (&apHint)[2])
{
    const auto hint = [&](int k, auto member) -> const CGrayBytes* {
        // Special characters are recorded without coverages, so they are no use as hints.
        return apHint[k] && apHint[k]->nSpecial == 0 ? &member(*apHint[k]) : nullptr;
    };
    out = {};
    out.nSpecial = c.GetSpecialCode();
    out.bRunStart = bRunStart;
    if (out.nSpecial != 0) return true;
    out.nVisible = c.GetVisibleFlag();
    out.nBodySort = c.GetBodySort();
    out.disp = c.GetDispEria();
    out.body = c.GetBodyEria();
    const CRect rc = c.GetArea();
    out.area = rc.right > rc.left && rc.bottom > rc.top ? CBox(rc.left, rc.top, rc.Width(), rc.Height()) : CBox();
    out.filter = c.GetFilter();
    // Blur is the only stage kind accepted, because DirtyRects relies on Reach to bound every
    // filter and Reach counts blurs alone.
    for (int i = 0; i < CKWDrawFilter::StageCount; ++i)
        if (out.filter.m_nKind[i] != CKWDrawFilter::KindNone && out.filter.m_nKind[i] != CKWDrawFilter::KindBlur)
            return false;
    if (!TakeFill(*c.GetBodyFillMapInst(), out.face)) return false;
    for (int i = 0; i < c.DecorateGetSize(); ++i) {
        CKWDecorate* p = c.DecorateGetAt(i);
        if (!p) return false;
        CDecorateInput d;
        d.nSort = p->GetSort();
        d.box = p->GetBox();
        if (!TakeFill(*p->GetFillMapInst(), d.fill)) return false;
        const auto level = [i](const CCharInput& h) -> const CGrayBytes& {
            static const CGrayBytes s_none;
            // The kept character may have had fewer decorations; it then offers an empty coverage,
            // which Bytes passes over. The object is static because a reference to it is returned.
            return size_t(i) < h.aDecorate.size() ? h.aDecorate[size_t(i)].gray : s_none;
        };
        Bytes(p->GetGrayBitmapBase(), d.gray, {hint(0, level), hint(1, level)});
        out.aDecorate.push_back(std::move(d));
    }
    const auto body = [](const CCharInput& h) -> const CGrayBytes& { return h.bodyGray; };
    const auto whole = [](const CCharInput& h) -> const CGrayBytes& { return h.wholeGray; };
    const auto filtered = [](const CCharInput& h) -> const CGrayBytes& { return h.filterGray; };
    Bytes(c.GetBodyGray(), out.bodyGray, {hint(0, body), hint(1, body)});
    // Besides the kept characters, the body coverage just stored is a hint, so a whole coverage
    // with the same bytes takes no second copy. The next line does the same with the whole
    // coverage, which fixes the order of these three calls.
    Bytes(c.GetWholeGray(), out.wholeGray, {hint(0, whole), hint(1, whole), &out.bodyGray});
    Bytes(c.GetWholeGrayBase(), out.filterGray, {hint(0, filtered), hint(1, filtered), &out.wholeGray});
    return true;
}

// The spreads add up, because each blur works on what the one before it has already spread: blurs
// of 3 and 5 reach 8.
void CTextDrawCache::Reach(const std::vector<CKWDrawFilter>& aFilter, LONG& nX, LONG& nY)
{
    nX = nY = 0;
    for (const CKWDrawFilter& f : aFilter)
        for (int i = 0; i < CKWDrawFilter::StageCount; ++i)
            if (f.m_nKind[i] == CKWDrawFilter::KindBlur) {
                nX += CKWDrawFilter::SpreadAmount(f.m_nParam[i][0]);
                nY += CKWDrawFilter::SpreadAmount(f.m_nParam[i][1]);
            }
}

// False means compose everything. True with empty lists means nothing has to be composed. The two
// lists are always filled in pairs, and a move refers to the first rectangle, which is then the
// changed middle.
bool CTextDrawCache::DirtyRects(const CInputs& now, const CBox& newArea, std::vector<CBox>& aOut,
                                std::vector<CBox>& aPicture, CMove& move) const
{
    aOut.clear();
    aPicture.clear();
    move = CMove();
    if (!m_bKept || now.aSetting != m_Inputs.aSetting || now.aFilter.size() != m_Inputs.aFilter.size()) return false;
    for (size_t i = 0; i < now.aFilter.size(); ++i)
        if (!now.aFilter[i].IsSame(m_Inputs.aFilter[i])) return false;
    // A run's fill is its last character's: runs whose characters differ
    // in look are composed whole.
    for (const std::vector<CCharInput>* pList : {&now.aChar, &m_Inputs.aChar}) {
        const CCharInput* pFirst = nullptr;
        for (const CCharInput& c : *pList) {
            // The first character opens a run even if it is not marked as a run start.
            if (c.bRunStart || !pFirst) pFirst = &c;
            else if (c.nSpecial == 0 && pFirst->nSpecial == 0 && !c.SameRunLook(*pFirst)) return false;
        }
    }

    // The characters before the first difference and after the last one
    // are the same; the changed middle differs on both sides.
    const std::vector<CCharInput>& o = m_Inputs.aChar;
    const std::vector<CCharInput>& n = now.aChar;
    size_t nPrefix = 0;
    while (nPrefix < o.size() && nPrefix < n.size() && o[nPrefix] == n[nPrefix]) ++nPrefix;
    // The suffix may only use what the prefix left, so no character is counted twice: with 2 old
    // and 3 new characters and a prefix of 2, it stays 0.
    size_t nSuffix = 0;
    while (nSuffix < o.size() - nPrefix && nSuffix < n.size() - nPrefix &&
           o[o.size() - 1 - nSuffix] == n[n.size() - 1 - nSuffix])
        ++nSuffix;
    // An unchanged character before the middle and one after it share a
    // run exactly when no run starts in between; that must hold on both
    // sides, or the merged coverage of such a pair would change unseen.
    if (nPrefix > 0 && nSuffix > 0) {
        const auto runStarts = [](const std::vector<CCharInput>& v, size_t nFrom, size_t nTo) {
            for (size_t k = nFrom; k <= nTo; ++k)
                if (v[k].bRunStart) return true;
            return false;
        };
        // The range includes the first character of the suffix, as a run may start right there.
        // With 5 old and 6 new characters, a prefix of 2 and a suffix of 1, it looks at 2 to 4 and
        // at 2 to 5.
        if (runStarts(o, nPrefix, o.size() - nSuffix) != runStarts(n, nPrefix, n.size() - nSuffix)) return false;
    }
    CBox changed, picture;
    // Both sides count: the old boxes so that what stood there is removed, the new ones so that
    // what stands there now is drawn.
    for (const auto& [pList, nEnd] : {std::pair{&o, o.size() - nSuffix}, std::pair{&n, n.size() - nSuffix}})
        for (size_t k = nPrefix; k < nEnd; ++k) {
            changed = Union(changed, (*pList)[k].Extent());
            picture = Union(picture, (*pList)[k].PictureExtent());
        }
    changed = Intersect(changed, newArea);
    LONG rx = 0, ry = 0;
    Reach(now.aFilter, rx, ry);
    if (!Empty(changed)) {
        aOut.push_back(changed);
        aPicture.push_back(Intersect(picture, changed));
        // The middle's last characters that only moved, all by one offset.
        const size_t nOldEnd = o.size() - nSuffix, nNewEnd = n.size() - nSuffix;
        size_t nMoved = 0;
        LONG mx = 0, my = 0;
        bool bSet = false;
        // Counts backwards from the end of the middle and stops at the first character that is not
        // the old one shifted by the common offset.
        while (nPrefix + nMoved < nOldEnd && nPrefix + nMoved < nNewEnd &&
               n[nNewEnd - 1 - nMoved].MovedFrom(o[nOldEnd - 1 - nMoved], mx, my, bSet))
            ++nMoved;
        // Special characters alone count as moved without setting an offset, so bSet is tested as
        // well.
        if (bSet && (mx != 0 || my != 0)) {
            // A filtered pixel reads the pictures and coverages within the
            // filters' reach: where that holds moved characters alone,
            // now and, moved along, in the kept drawing, and lies inside
            // both areas, it moved with them.
            CBox to = Intersect(Grown(aPicture[0], rx, ry), Grown(newArea, -rx, -ry));
            // The source pixel must lie a full reach inside the kept area. With an area from 0 to
            // 200, a reach of 5 and a move of 12, the target is limited to 17 to 207.
            to = Intersect(to, Moved(Grown(m_Area, -rx, -ry), mx, my));
            // Each character outside the moved tail cuts its reach out of the target, which can
            // only shrink. The old characters follow in the next loop, shifted by the move so that
            // they compare in the new coordinates.
            for (size_t k = 0; k < n.size() && !Empty(to); ++k)
                if (k < nNewEnd - nMoved || k >= nNewEnd) to = Outside(to, Grown(n[k].Extent(), rx, ry));
            for (size_t k = 0; k < o.size() && !Empty(to); ++k)
                if (k < nOldEnd - nMoved || k >= nOldEnd) to = Outside(to, Moved(Grown(o[k].Extent(), rx, ry), mx, my));
            if (!Empty(to)) move = CMove{to, mx, my};
        }
    }

    // Where the area grew, the kept composite was cut at its old edge; the
    // filters spread what lies inside it that far out (the changed
    // characters' own spread is the rectangle's), and beyond lies nothing.
    const CBox kept = Intersect(m_Area, newArea);
    // Without any overlap nothing can be reused, so the whole new area replaces the rectangles and
    // the move found so far.
    if (Empty(kept)) {
        aOut.assign(1, newArea);
        aPicture.assign(1, newArea);
        move = CMove();
        return true;
    }
    const LONG l = std::max(newArea.x, kept.x - rx), t = std::max(newArea.y, kept.y - ry);
    const LONG r = std::min(newArea.x + newArea.width, kept.x + kept.width + rx);
    const LONG b = std::min(newArea.y + newArea.height, kept.y + kept.height + ry);
    const LONG kl = kept.x, kt = kept.y, kr = kept.x + kept.width, kb = kept.y + kept.height;
    // The upper and lower bands take the full width and the side bands only the height between
    // them, so no corner is composed twice. If the width grows from 100 to 130 with a reach of 5,
    // the right band spans 100 to 105.
    const CBox bands[] = {CBox(l, t, r - l, kt - t), CBox(l, kb, r - l, b - kb), CBox(l, kt, kl - l, kb - kt),
                          CBox(kr, kt, r - kr, kb - kt)};
    for (const CBox& band : bands)
        if (!Empty(band)) {
            aOut.push_back(band);
            aPicture.push_back(band);
        }
    return true;
}
