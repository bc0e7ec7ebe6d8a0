// Geometry of the selection as a whole: handle drags and rotation, resizing
// the selection box, placing it on the page, aligning the objects to one
// another and distributing them. Locked objects keep their place; an open
// group with selected members acts through those members.
#include "engine/layers/LayerCtrl.h"

#include <algorithm>
#include <cmath>

#include "engine/layers/Layer.h"
#include "engine/layers/SelectionIds.h"
#include "engine/primitives/DrawGraph2.h"
#include "engine/primitives/KWRound.h"

namespace {

CDblRect ToDbl(const RECT& r) { return {double(r.left), double(r.top), double(r.right), double(r.bottom)}; }

// Swaps crossed edges, so a box that was shrunk past zero still reaches Resize with left <= right
// and top <= bottom. Left 60 and right 40 become 40 and 60.
CDblRect Normalized(CDblRect r)
{
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    return r;
}

// An angle brought into (-180, 180].
double WrapAngle(double a)
{
    while (a <= -180) a += 360;
    while (a > 180) a -= 360;
    // Both bounds are handled by the loops above: -180 becomes 180 and 270 becomes -90.
    return a;
}

} // namespace

// ---- handles --------------------------------------------------------------------------------

int CLayerCtrl::MoveActivePoint(int nHandle, CDblPoint pt, int bSymmetric)
{
    // Handle 9999 rotates one object. Other handles either stretch the box around the whole
    // selection, in group mode, or move a point of the first selected object. The result is 0 when
    // nothing could be tried, and 1 once a branch has run, even if each object in the group loop
    // was skipped as locked.
    if (!GetActiveLayerPtr() || m_aActiveObjects.empty()) return 0;
    if (nHandle == 9999) {
        CCptDrawObject* p = GetOneActiveObject();
        if (!p || p->GetLock()) return 0;
        double dAngle = p->CalcRotateAngle(pt);
        // For type 1 the calculated angle is used as the new rotation itself, while for other
        // types it is a change added to the current rotation.
        if (p->GetType() == 1) {
            // A mirrored or reflected text turns the other way round.
            if (p->GetMirror() == 1) dAngle = WrapAngle(2 * p->GetRotationAngle() - dAngle);
            // Each flag reflects the angle about the current rotation: at 30, a calculated 50
            // becomes 2 * 30 - 50 = 10. With both flags set, the second step turns 10 back into
            // 50, so the two cancel out.
            if (p->GetReflect() == 1) dAngle = WrapAngle(2 * p->GetRotationAngle() - dAngle);
        } else {
            dAngle += p->GetRotationAngle();
        }
        p->MoveMouseRotationAngle(dAngle);
        RenewActiveObject(1);
        SetDefault();
        return 1;
    }
    if (GetActiveObjectCntTotal() >= 2 && s_nSelectGroupMode == 1) {
        // The old box is read once, before any object changes. Every object is then mapped with
        // the same pair of boxes, which keeps their layout relative to one another; reading the
        // box again inside the loop would mix old and new geometry.
        const CDblRect rcOld = ToDbl(GetActiveObjectGroupRect());
        CDblRect rcNew = rcOld;
        CCptDrawObject::MovePointRect(rcNew, nHandle, pt, bSymmetric);
        for (const UINT id : m_aActiveObjects) {
            int nLayer = 0;
            CCptDrawObject* p = ResolveActiveId(id, &nLayer);
            if (!p || p->GetLock()) continue;
            // An open group is not resized as a whole. Its active members are, and the Create
            // below then rebuilds the group from their new geometry, so it has to come after them.
            if (CCptDrawGroup* g = AsOpenGroup(p)) MoveActivePoint_Group(g, rcOld, rcNew);
            else p->Resize(rcOld, rcNew, 0);
            p->Create();
            MarkObjectChanged(nLayer, p);
        }
    } else {
        // Without group mode the drag applies to the front of the selection alone, however many
        // objects are selected.
        int nLayer = 0;
        CCptDrawObject* p = ResolveActiveId(m_aActiveObjects.front(), &nLayer);
        if (!p) return 0;
        p->MovePoint(nHandle, pt, bSymmetric);
        p->Create();
        MarkObjectChanged(nLayer, p);
    }
    SetDefault();
    return 1;
}

// Passes the same two boxes unchanged through nested open groups and resizes the active members at
// the bottom. Each nested group is rebuilt after its own members; pGroup itself is left for the
// caller to rebuild.
void CLayerCtrl::MoveActivePoint_Group(CCptDrawGroup* pGroup, CDblRect rcOld, CDblRect rcNew)
{
    for (int64_t i = 0; i < pGroup->GetActiveObjectCnt(); ++i) {
        CCptDrawObject* m = pGroup->GetActiveObject(i);
        if (!m) continue;
        if (CCptDrawGroup* g = AsOpenGroup(m)) MoveActivePoint_Group(g, rcOld, rcNew);
        else m->Resize(rcOld, rcNew, 0);
        m->Create();
    }
}

// ---- resizing -------------------------------------------------------------------------------

int CLayerCtrl::ResizeActiveObject(double dWidth, double dHeight, int nResizeMode, int bBodySize)
{
    // Gives the selection box the requested size about its centre and scales the unlocked objects
    // from the old box to the new one.
    if (!GetActiveLayerPtr() || m_aActiveObjects.empty()) return 0;
    const CDblRect rcOld = ToDbl(GetActiveObjectGroupRect());
    // A requested body size is turned into an outer size by adding the decoration around the
    // bodies. With an outer width of 120 and a body width of 100, a request for 200 becomes 220.
    if (bBodySize) {
        const CDblRect body = ToDbl(GetActiveObjectGroupBodyRect());
        dWidth += (rcOld.right - rcOld.left) - (body.right - body.left);
        dHeight += (rcOld.bottom - rcOld.top) - (body.bottom - body.top);
    }
    // Half of the change goes to each side, so the centre stays put. Going from 120 to 220 moves
    // the left edge by -50 and the right edge by +50; shrinking gives negative halves.
    const double dw = (dWidth - (rcOld.right - rcOld.left)) / 2;
    const double dh = (dHeight - (rcOld.bottom - rcOld.top)) / 2;
    const CDblRect rcNew = {rcOld.left - dw, rcOld.top - dh, rcOld.right + dw, rcOld.bottom + dh};
    for (const UINT id : m_aActiveObjects) {
        int nLayer = 0;
        CCptDrawObject* p = ResolveActiveId(id, &nLayer);
        if (!p || p->GetLock()) continue;
        if (CCptDrawGroup* g = AsOpenGroup(p)) ResizeActiveObject_Group(g, rcOld, rcNew, nResizeMode);
        else p->Resize(Normalized(rcOld), Normalized(rcNew), nResizeMode);
        p->Create();
        MarkObjectChanged(nLayer, p);
    }
    return 1;
}

// Same descent as MoveActivePoint_Group, but the boxes are inset separately for each member, since
// decorations differ from one member to the next. Nested groups receive the boxes without an
// inset; otherwise it would be taken off twice.
void CLayerCtrl::ResizeActiveObject_Group(CCptDrawGroup* pGroup, CDblRect rcOld, CDblRect rcNew, int nResizeMode)
{
    for (int64_t i = 0; i < pGroup->GetActiveObjectCnt(); ++i) {
        CCptDrawObject* m = pGroup->GetActiveObject(i);
        if (!m) continue;
        if (CCptDrawGroup* g = AsOpenGroup(m)) {
            ResizeActiveObject_Group(g, rcOld, rcNew, nResizeMode);
            m->Create();
            continue;
        }
        // The boxes hold the members' decorations; each member resizes its
        // body.
        CDrawGraph2* pDG2 = m->GetDrawGraph2();
        // The inset is half the difference between display and body size: 60 against 50 gives 5 on
        // each side. Without a graph it stays 0 and the member is scaled by the full boxes.
        double dx = 0, dy = 0;
        if (pDG2) {
            dx = (pDG2->GetDispEria().width - pDG2->GetBodyEria().width) / 2.0;
            dy = (pDG2->GetDispEria().height - pDG2->GetBodyEria().height) / 2.0;
        }
        const CDblRect a = {rcOld.left + dx, rcOld.top + dy, rcOld.right - dx, rcOld.bottom - dy};
        const CDblRect b = {rcNew.left + dx, rcNew.top + dy, rcNew.right - dx, rcNew.bottom - dy};
        // An inset can cross the edges of a narrow box: a width of 10 with an inset of 8 gives
        // left 8 and right 2. Normalized puts them back in order.
        m->Resize(Normalized(a), Normalized(b), nResizeMode);
        m->Create();
    }
}

// ---- placing on the page -----------------------------------------------------------------------

int CLayerCtrl::MoveActiveObjectFullPagePosition(int nCode, double dLeft, double dTop, double dRight, double dBottom,
                                                 int bSafeArea)
{
    // Builds a target area on the page, then fits or places the selection in it. Codes 15 to 20
    // fit: 15 and 18 the width, 16 and 19 the height, 17 and 20 both. Other codes place the
    // selection within the percentage range, whose ends may be given in either order.
    if (m_aActiveObjects.empty()) return 0;
    if (dLeft > dRight) std::swap(dLeft, dRight);
    if (dTop > dBottom) std::swap(dTop, dBottom);
    const double bw = m_dBaseWidth, bh = m_dBaseHeight;
    // The area starts at the window position, but no further than where a base-sized page still
    // ends at the layer's edge. With a layer 3000 wide, a base of 1920 and a window at 1500, x0 is
    // 1080.
    const double x0 = std::min(double(m_LastWindowRect.left), double(RoundHalfAway(GetActiveLayerWidth() - bw)));
    const double y0 = std::min(double(m_LastWindowRect.top), double(RoundHalfAway(GetActiveLayerHeight() - bh)));
    CDblRect area = {x0, y0, x0 + bw, y0 + bh};
    // The test holds only for an exact 16:9 base, where codes 18 to 20 fit into the centred 4:3
    // part: 1920 x 1080 loses 240 on each side, leaving 1440. With any other ratio these codes use
    // the full width, like 15 to 17.
    if (nCode >= 18 && nCode <= 20 && bw * 0.0625 == bh / 9) {
        area.left += bw * 0.125;
        area.right -= bw * 0.125;
    }
    const bool bFit = nCode >= 15 && nCode <= 20;
    // Percentages and bSafeArea have no effect on the fitting codes. In the safe area the
    // horizontal range 0..100 is squeezed into 12.5..87.5, so on a base of 1920 the edges lie 240
    // and 1680 from x0. The vertical range is the same either way.
    if (!bFit) {
        area.top = y0 + dTop * bh / 100;
        area.bottom = y0 + bh - (100 - dBottom) * bh / 100;
        if (!bSafeArea) {
            area.left = x0 + dLeft * bw / 100;
            area.right = x0 + bw - (100 - dRight) * bw / 100;
        } else {
            area.left = x0 + (dLeft * 0.75 + 12.5) * bw / 100;
            area.right = x0 + bw - (100 - dRight * 0.75 - 12.5) * bw / 100;
        }
    }
    // In group mode the selection moves as one block: a new box is worked out for the whole, and
    // the objects are mapped into it. The size counts selected ids, so a single open group takes
    // the other branch and is placed as one object.
    if (m_aActiveObjects.size() >= 2 && s_nSelectGroupMode == 1) {
        const CDblRect box = ToDbl(s_nAlignTargetMode ? GetActiveObjectGroupBodyRect() : GetActiveObjectGroupRect());
        CDblRect rcNew;
        // Fitting in one direction keeps the box's own edges in the other, so the selection is
        // stretched rather than scaled in proportion.
        if (nCode == 15 || nCode == 18) rcNew = {area.left, box.top, area.right, box.bottom};
        else if (nCode == 16 || nCode == 19) rcNew = {box.left, area.top, box.right, area.bottom};
        else if (nCode == 17 || nCode == 20) rcNew = area;
        else rcNew = CCptDrawObject::MovePositionRect(nCode, box, area);
        for (const UINT id : m_aActiveObjects) {
            int nLayer = 0;
            CCptDrawObject* p = ResolveActiveId(id, &nLayer);
            if (!p || p->GetLock()) continue;
            if (CCptDrawGroup* g = AsOpenGroup(p)) MoveActivePoint_Group(g, box, rcNew);
            else p->Resize(box, rcNew, 0);
            p->Create();
            MarkObjectChanged(nLayer, p);
        }
    } else {
        // Here each object is fitted or placed in the area on its own, so distances between the
        // objects are not kept.
        for (const UINT id : m_aActiveObjects) {
            int nLayer = 0;
            CCptDrawObject* p = ResolveActiveId(id, &nLayer);
            if (!p || p->GetLock()) continue;
            if (nCode == 15 || nCode == 18) p->FitRect(1, area.left, area.top, area.right, area.bottom, 1);
            else if (nCode == 16 || nCode == 19) p->FitRect(2, area.left, area.top, area.right, area.bottom, 1);
            else if (nCode == 17 || nCode == 20) p->FitRect(3, area.left, area.top, area.right, area.bottom, 1);
            else
                p->MovePosition(nCode + (s_nAlignTargetMode ? 100 : 0), area.left, area.top, area.right, area.bottom);
            p->Create();
            MarkObjectChanged(nLayer, p);
        }
    }
    m_nInvalidate = 1;
    return 1;
}

// ---- aligning to an object or to the selection ---------------------------------------------------

int CLayerCtrl::MoveActiveObjectObjectPosition(int nCode, int bToLast)
{
    // Aligns each unlocked object to a reference box, taken from the last active object or from
    // the whole selection. Codes 15 to 17 resize to that box instead of moving, and they use the
    // outer box whatever the target mode.
    if (GetActiveObjectCntTotal() < 2) return 0;
    const bool bBody = nCode < 15 && s_nAlignTargetMode != 0;
    CDblRect ref;
    if (bToLast) {
        CCptDrawObject* pLast = GetLastActiveObject();
        if (!pLast) return 0;
        if (bBody) {
            const tagDBLRECT b = pLast->GetBodyRect();
            // Body edges may be fractional; rounding them gives whole units, as in the other
            // reference boxes, which come from integer rectangles.
            ref = {double(RoundHalfAway(b.left)), double(RoundHalfAway(b.top)), double(RoundHalfAway(b.right)),
                   double(RoundHalfAway(b.bottom))};
        } else {
            ref = ToDbl(pLast->GetRect());
        }
    } else {
        ref = ToDbl(bBody ? GetActiveObjectGroupBodyRect() : GetActiveObjectGroupRect());
    }
    // The reference was copied before this loop and must not be read again inside it, because
    // moving the objects changes the selection box it came from.
    for (const UINT id : m_aActiveObjects) {
        int nLayer = 0;
        CCptDrawObject* p = ResolveActiveId(id, &nLayer);
        if (!p || p->GetLock()) continue;
        if (nCode >= 15 && nCode <= 17) {
            // The cast relies on the type test before it: && stops at any object that is not type
            // 1.
            const int bText = p->GetType() == 1 && static_cast<CCptDrawText*>(p)->GetTextDrawMode() == 1 ? 1 : 0;
            // Codes 15, 16 and 17 become fit modes 1, 2 and 3.
            p->FitResize(nCode - 14, ref.left, ref.top, ref.right, ref.bottom, 0, bText);
        } else {
            // The target mode travels inside the code: 3 is passed as 103 when it is on.
            p->MovePosition(nCode + (s_nAlignTargetMode ? 100 : 0), ref.left, ref.top, ref.right, ref.bottom);
        }
        p->Create();
        MarkObjectChanged(nLayer, p);
    }
    m_nInvalidate = 1;
    return 1;
}

// ---- distribution ----------------------------------------------------------------------------------

namespace {

// The sort key of an object, which for codes 0 to 5 is also the coordinate to be spaced evenly.
// The codes mean different things in the two modes: with a given gap, 1 is vertical and anything
// else horizontal, both sorted by centre. Halves are kept, so a span of 10..25 gives 17.5.
double AveKey(int nCode, bool bGivenGap, const RECT& r)
{
    const double l = r.left, t = r.top, w = double(r.right - r.left), h = double(r.bottom - r.top);
    if (bGivenGap) return nCode == 1 ? t + h / 2 : l + w / 2;
    switch (nCode) {
    case 0: return l;
    case 1: return l + w / 2;
    case 2: return r.right;
    case 3: return t;
    case 4: return t + h / 2;
    case 5: return r.bottom;
    case 6: return l + w / 2;
    case 7: return t + h / 2;
    default: return 0;
    }
}

} // namespace

// Adds the unlocked active members of an open group as separate items, so they are distributed
// alongside objects outside the group. A locked nested group is skipped with everything in it.
void CLayerCtrl::InsideMoveActiveObjectObjectPosAveGroup(int nCode, CCptDrawGroup* pGroup,
                                                         std::vector<AVE_ITEM>& aItems)
{
    for (int64_t i = 0; i < pGroup->GetActiveObjectCnt(); ++i) {
        CCptDrawObject* m = pGroup->GetActiveObject(i);
        if (!m || m->GetLock()) continue;
        if (CCptDrawGroup* g = AsOpenGroup(m)) {
            InsideMoveActiveObjectObjectPosAveGroup(nCode, g, aItems);
            continue;
        }
        const RECT r = m->GetRect();
        aItems.push_back({m, AveKey(nCode, false, r), r.left, r.top, r.right, r.bottom});
    }
}

// The same walk for distribution with a given gap; the flag passed to AveKey is the difference.
void CLayerCtrl::InsideMoveActiveObjectObjectPosAve2Group(int nCode, CCptDrawGroup* pGroup,
                                                          std::vector<AVE_ITEM>& aItems)
{
    for (int64_t i = 0; i < pGroup->GetActiveObjectCnt(); ++i) {
        CCptDrawObject* m = pGroup->GetActiveObject(i);
        if (!m || m->GetLock()) continue;
        if (CCptDrawGroup* g = AsOpenGroup(m)) {
            InsideMoveActiveObjectObjectPosAve2Group(nCode, g, aItems);
            continue;
        }
        const RECT r = m->GetRect();
        aItems.push_back({m, AveKey(nCode, true, r), r.left, r.top, r.right, r.bottom});
    }
}

// Rebuilds nested open groups before the group that holds them, so an outer group is rebuilt from
// finished inner ones. It skips the same locked members as the collecting walks.
void CLayerCtrl::InsideMoveActiveObjectObjectPosAveGroupInvalidate(CCptDrawGroup* pGroup)
{
    for (int64_t i = 0; i < pGroup->GetActiveObjectCnt(); ++i) {
        CCptDrawObject* m = pGroup->GetActiveObject(i);
        if (!m || m->GetLock()) continue;
        if (CCptDrawGroup* g = AsOpenGroup(m)) InsideMoveActiveObjectObjectPosAveGroupInvalidate(g);
    }
    pGroup->Create();
}

// Lists the movable objects, sorted by key. The rectangles are snapshots taken before any move,
// and the callers calculate from them without refreshing them. Locked objects are left out
// entirely, so they neither move nor take up space in the spacing.
bool CLayerCtrl::CollectAveItems(int nCode, bool bGivenGap, std::vector<AVE_ITEM>& aItems)
{
    for (const UINT id : m_aActiveObjects) {
        CCptDrawObject* p = ResolveActiveId(id, nullptr);
        if (!p || p->GetLock()) continue;
        if (CCptDrawGroup* g = AsOpenGroup(p)) {
            if (bGivenGap) InsideMoveActiveObjectObjectPosAve2Group(nCode, g, aItems);
            else InsideMoveActiveObjectObjectPosAveGroup(nCode, g, aItems);
            continue;
        }
        const RECT r = p->GetRect();
        aItems.push_back({p, AveKey(nCode, bGivenGap, r), r.left, r.top, r.right, r.bottom});
    }
    // At least three items are required, which also keeps the callers' division by n - 1 away from
    // zero.
    if (aItems.size() < 3) return false;
    // Equal keys keep their selection order.
    for (size_t i = 0; i + 1 < aItems.size(); ++i)
        for (size_t j = 0; j + 1 < aItems.size() - i; ++j)
            if (aItems[j + 1].dKey < aItems[j].dKey) std::swap(aItems[j], aItems[j + 1]);
    return true;
}

// Runs after all moves: rebuilds the open groups whose members may have shifted and marks each
// unlocked selected object as changed. The layer index is looked up again here because
// CollectAveItems does not keep it.
void CLayerCtrl::FinishAve()
{
    for (const UINT id : m_aActiveObjects) {
        int nLayer = 0;
        CCptDrawObject* p = ResolveActiveId(id, &nLayer);
        if (!p || p->GetLock()) continue;
        if (CCptDrawGroup* g = AsOpenGroup(p)) InsideMoveActiveObjectObjectPosAveGroupInvalidate(g);
        MarkObjectChanged(nLayer, p);
    }
    m_nInvalidate = 1;
}

int CLayerCtrl::MoveActiveObjectObjectPosAve(int nCode)
{
    // Distributes between the first and last item in sorted order, which both stay where they are.
    // Codes 0 to 5 space an edge or centre evenly, 6 and 7 equalize the gaps. Any other code moves
    // nothing but still finishes and returns 1.
    if (m_aActiveObjects.empty()) return 0;
    std::vector<AVE_ITEM> a;
    if (!CollectAveItems(nCode, false, a)) return 0;
    const size_t n = a.size();
    if (nCode >= 0 && nCode <= 5) {
        const double dFirst = a.front().dKey;
        const double dStep = (a.back().dKey - dFirst) / double(n - 1);
        for (size_t i = 1; i + 1 < n; ++i) {
            // Keys 0, 10 and 100 give a step of 50, so the middle object moves by 40. Each target
            // is calculated from the first key, so rounding one move does not affect the next.
            const int d = RoundHalfAway(dFirst + double(i) * dStep - a[i].dKey);
            if (nCode <= 2) a[i].pObject->Move(d, 0, 1, 1);
            else a[i].pObject->Move(0, d, 1, 1);
        }
    } else if (nCode == 6 || nCode == 7) {
        const bool bH = nCode == 6;
        auto lo = [&](const AVE_ITEM& it) { return bH ? it.nLeft : it.nTop; };
        auto hi = [&](const AVE_ITEM& it) { return bH ? it.nRight : it.nBottom; };
        int64_t nTotal = 0;
        for (const AVE_ITEM& it : a) nTotal += hi(it) - lo(it);
        // The free space is the extent minus the summed sizes, shared among n - 1 gaps. Spans
        // 0..20, 30..40 and 90..100 leave 100 - 40 = 60, so each gap is 30 and the middle object
        // moves to 50..60. If the objects take more room than there is, the gap is negative and
        // they overlap evenly.
        const double dGap = double(int64_t(hi(a.back())) - lo(a.front()) - nTotal) / double(n - 1);
        double dPos = hi(a.front()) + dGap;
        for (size_t i = 1; i + 1 < n; ++i) {
            const int d = RoundHalfAway(dPos) - lo(a[i]);
            if (bH) a[i].pObject->Move(d, 0, 1, 1);
            else a[i].pObject->Move(0, d, 1, 1);
            // The running position stays unrounded and rounding happens per move, so fractions of
            // the gap do not add up to a drift.
            dPos += (hi(a[i]) - lo(a[i])) + dGap;
        }
    }
    FinishAve();
    return 1;
}

int CLayerCtrl::MoveActiveObjectObjectPosAve2(int nCode, int nGap)
{
    // Lines the objects up after the first one with a fixed gap, horizontally for code 0 and
    // vertically for code 1. Only the first stays in place; unlike in
    // MoveActiveObjectObjectPosAve, the last one moves too.
    if (m_aActiveObjects.empty()) return 0;
    std::vector<AVE_ITEM> a;
    if (!CollectAveItems(nCode, true, a)) return 0;
    if (nCode == 0 || nCode == 1) {
        const bool bH = nCode == 0;
        double dPos = (bH ? a.front().nRight : a.front().nBottom) + double(nGap);
        for (size_t i = 1; i < a.size(); ++i) {
            const int nLo = bH ? a[i].nLeft : a[i].nTop;
            // With a gap of 10, spans 0..20, 30..40 and 90..100 give targets 30 and 50: the second
            // object moves by 0 and the third by -40. A negative gap makes neighbours overlap.
            const int d = RoundHalfAway(dPos) - nLo;
            if (bH) a[i].pObject->Move(d, 0, 1, 1);
            else a[i].pObject->Move(0, d, 1, 1);
            dPos += ((bH ? a[i].nRight : a[i].nBottom) - nLo) + double(nGap);
        }
    }
    FinishAve();
    return 1;
}
