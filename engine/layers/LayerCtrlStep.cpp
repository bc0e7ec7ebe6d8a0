// Keyboard and pointer services of the selection: select all, step to the
// next or previous piece of the active layer, step a figure's selected
// vertex, keep the selection to the active layer, read a pixel of the last
// composite, the rotation grip, the layer of an object, and moves that put
// an anchor of the selection's box on given coordinates.
#include "engine/layers/LayerCtrl.h"

#include <algorithm>

#include "engine/layers/Layer.h"
#include "engine/layers/SelectionIds.h"
#include "engine/objects/CptDrawPoly.h"
#include "engine/objects/CptDrawText.h"
#include "engine/primitives/KWRound.h"

namespace {

// The step order of a layer's pieces: base number and count of each range.
struct StepRange {
    int nBase;
    int nCount;
};

// The position in the array is the step order, and RangeOf and edgeFrom use it as the range index.
// Reordering these entries changes the order in which the keyboard walks the pieces.
void StepRanges(CLayer* pLayer, StepRange (&r)[4])
{
    r[0] = {KW_NUMBER_SLIDEIN, pLayer->GetSlideInMax()};
    r[1] = {KW_NUMBER_ANIME, pLayer->GetAnimeMax()};
    r[2] = {KW_NUMBER_OBJECTS, pLayer->GetObjectMax()};
    r[3] = {KW_NUMBER_SLIDEOUT, pLayer->GetSlideOutMax()};
}

// Membership is tested against a fixed width of 2000 numbers, not against nCount, so a number
// beyond the last piece still finds its range. Returns -1 when no range holds n.
int RangeOf(const StepRange (&r)[4], int n)
{
    for (int i = 0; i < 4; ++i)
        if (n >= r[i].nBase && n < r[i].nBase + 2000) return i;
    return -1;
}

bool IsPointList(CCptDrawObject* p)
{
    const LONG t = CCptDrawObject::GetType(p);
    return t == 3 || t == 7 || t == 8 || t == 14;
}

void SelectAllCharacters(CCptDrawText* t) { t->SetSel(0, -1); }

// Compares by pointer and searches nested groups depth first, whether they are open or not.
bool HoldsObject(CCptDrawGroup* g, CCptDrawObject* pObject)
{
    for (CCptDrawObject* m : g->GetGroupArray()) {
        if (m == pObject) return true;
        if (m && m->GetType() == 10 && HoldsObject(static_cast<CCptDrawGroup*>(m), pObject)) return true;
    }
    return false;
}

}  // namespace

// Returns 1 when the characters of a text being edited were selected, 2 when pieces were selected
// and 0 when there was nothing to select. The earlier selection is given up in the last two cases.
int CLayerCtrl::EditSelectAll()
{
    CCptDrawObject* p = GetOneActiveObject();
    if (p && p->GetType() == 1 && static_cast<CCptDrawText*>(p)->GetEdit() != 0) {
        SelectAllCharacters(static_cast<CCptDrawText*>(p));
        return 1;
    }
    UnSelectAllObject();
    if (m_nActiveLayer < 0 || m_nActiveLayer >= int(m_aLayers.size()) || !m_aLayers[size_t(m_nActiveLayer)])
        return 0;
    CLayer* pLayer = m_aLayers[size_t(m_nActiveLayer)];
    // These ids carry no layer part, which stands for the active layer. Objects come first, so a
    // following EditSelectStep, which starts from the front id, sets out from the first object if
    // there is one.
    for (int i = 0; i < pLayer->GetObjectMax(); ++i) m_aActiveObjects.push_back(UINT(KW_NUMBER_OBJECTS + i));
    for (int i = 0; i < pLayer->GetAnimeMax(); ++i) m_aActiveObjects.push_back(UINT(KW_NUMBER_ANIME + i));
    for (int i = 0; i < pLayer->GetSlideInMax(); ++i) m_aActiveObjects.push_back(UINT(KW_NUMBER_SLIDEIN + i));
    for (int i = 0; i < pLayer->GetSlideOutMax(); ++i) m_aActiveObjects.push_back(UINT(KW_NUMBER_SLIDEOUT + i));
    return m_aActiveObjects.empty() ? 0 : 2;
}

int CLayerCtrl::EditSelectAll2()
{
    CCptDrawObject* p = GetOneActiveObject();
    if (p && p->GetType() == 1 && static_cast<CCptDrawText*>(p)->GetEdit() == 0) {
        SelectAllCharacters(static_cast<CCptDrawText*>(p));
        return 1;
    }
    UnSelectAllObject();
    for (int li = 0; li < int(m_aLayers.size()); ++li) {
        CLayer* pLayer = m_aLayers[size_t(li)];
        if (!pLayer) continue;
        // Pieces of several layers are selected together, so each id must carry its layer index;
        // plain numbers would coincide between layers.
        for (int i = 0; i < pLayer->GetObjectMax(); ++i) m_aActiveObjects.push_back(MakeSelectionId(li, KW_NUMBER_OBJECTS + i));
        for (int i = 0; i < pLayer->GetAnimeMax(); ++i) m_aActiveObjects.push_back(MakeSelectionId(li, KW_NUMBER_ANIME + i));
        for (int i = 0; i < pLayer->GetSlideInMax(); ++i) m_aActiveObjects.push_back(MakeSelectionId(li, KW_NUMBER_SLIDEIN + i));
        for (int i = 0; i < pLayer->GetSlideOutMax(); ++i) m_aActiveObjects.push_back(MakeSelectionId(li, KW_NUMBER_SLIDEOUT + i));
    }
    return m_aActiveObjects.empty() ? 0 : 2;
}

// Steps inside an open group first, then within the current range, then to the next range that has
// pieces, wrapping at either end. Returns 0 when there is no piece to go to.
int CLayerCtrl::EditSelectStep(bool bNext)
{
    if (m_nActiveLayer < 0 || m_nActiveLayer >= int(m_aLayers.size()) || !m_aLayers[size_t(m_nActiveLayer)])
        return 0;
    // The result is ignored because an empty selection is a valid start: it leads to the first
    // piece going forward or the last going back. What matters is that the remaining ids are plain
    // numbers, comparable with the range bases.
    ClearOtherLayerActiveObject();
    CLayer* pLayer = m_aLayers[size_t(m_nActiveLayer)];
    StepRange r[4];
    StepRanges(pLayer, r);
    if (r[0].nCount + r[1].nCount + r[2].nCount + r[3].nCount == 0) return 0;
    auto stepGroup = [&](CCptDrawGroup* g) { return bNext ? g->EditSelectNext() : g->EditSelectBack(); };
    // The other ids are deactivated before the list is replaced, while they can still be read. The
    // kept object gets no OnKillActive, even if it was already selected.
    auto keepOnly = [&](int nKeep) {
        for (const UINT id : m_aActiveObjects)
            if (int(id) != nKeep)
                if (CCptDrawObject* p = ResolveActiveId(id, nullptr)) p->OnKillActive();
        m_aActiveObjects.assign(1, UINT(nKeep));
    };
    // The first or last piece of the next non-empty range from range k on,
    // round the step order.
    auto edgeFrom = [&](int k, int nDir) {
        for (int s = 0; s < 4; ++s) {
            // The added 4 keeps the index positive, since % keeps the sign in C++. Forward from
            // range 3 starts at k = 4 and gives 0; backward from range 0 starts at k = -1 and
            // gives 3. The range being left comes last, at s = 3, so a layer with one filled range
            // wraps within it.
            const int i = ((k + nDir * s) % 4 + 4) % 4;
            if (r[i].nCount > 0) return bNext ? r[i].nBase : r[i].nBase + r[i].nCount - 1;
        }
        return -1;
    };
    int nTarget = -1;
    // With several pieces selected, the first id alone decides where the step starts.
    const int nRange = m_aActiveObjects.empty() ? -1 : RangeOf(r, int(m_aActiveObjects.front()));
    if (nRange >= 0) {
        const int n = int(m_aActiveObjects.front());
        // When an open group reports a step among its members, the group itself stays selected and
        // the layer's pieces are not stepped. A zero result falls through to the neighbouring
        // piece.
        if (n >= KW_NUMBER_OBJECTS && n < KW_NUMBER_SLIDEOUT)
            if (CCptDrawGroup* g = AsOpenGroup(pLayer->GetObjectW(n)))
                if (stepGroup(g)) {
                    keepOnly(n);
                    return 1;
                }
        // With 3 pieces in the range, next from index 2 gives 3 and back from index 0 gives -1;
        // both lie outside, so edgeFrom picks the piece.
        const int i = n - r[nRange].nBase + (bNext ? 1 : -1);
        if (i >= 0 && i < r[nRange].nCount) nTarget = n + (bNext ? 1 : -1);
        else nTarget = bNext ? edgeFrom(nRange + 1, 1) : edgeFrom(nRange - 1, -1);
    } else {
        nTarget = bNext ? edgeFrom(0, 1) : edgeFrom(3, -1);
    }
    CCptDrawObject* pTarget = nTarget < 0 ? nullptr : pLayer->GetObjectW(nTarget);
    if (!pTarget) return 0;
    // An open group that becomes the target also steps its members once in the same direction.
    if (pTarget->GetType() == 10 && static_cast<CCptDrawGroup*>(pTarget)->IsOpen())
        stepGroup(static_cast<CCptDrawGroup*>(pTarget));
    keepOnly(nTarget);
    SetDefault();
    return 1;
}

int CLayerCtrl::EditSelectNext() { return EditSelectStep(true); }
int CLayerCtrl::EditSelectBack() { return EditSelectStep(false); }

// Vertices are numbered from 1, and 0 means none is selected. In a figure of 4 points, 0 goes to
// 1, 3 to 4, and 4 wraps to 1. A figure without points is left alone but still returns 1.
int CLayerCtrl::EditSelPointNext()
{
    CCptDrawObject* p = GetOneActiveObject();
    if (!IsPointList(p)) return 0;
    auto* f = static_cast<CCptDrawPoly*>(p);
    const int n = f->GetSize();
    if (f->GetSelect() != 0 && f->GetSelect() + 1 <= n) f->SetSelect(f->GetSelect() + 1);
    else if (n > 0) f->SetSelect(1);
    return 1;
}

// Both 0 and 1 lead to the last vertex, so with 4 points 1 goes to 4 and 3 goes to 2. With no
// points the selection becomes 0.
int CLayerCtrl::EditSelPointBack()
{
    CCptDrawObject* p = GetOneActiveObject();
    if (!IsPointList(p)) return 0;
    auto* f = static_cast<CCptDrawPoly*>(p);
    if (f->GetSelect() == 0 || f->GetSelect() == 1) f->SetSelect(f->GetSize());
    else f->SetSelect(f->GetSelect() - 1);
    return 1;
}

// Returns 0 only when there is no active layer or no selection on entry. It still returns 1 when
// every id belonged to other layers and the selection is now empty.
int CLayerCtrl::ClearOtherLayerActiveObject()
{
    if (m_nActiveLayer == -1 || m_aActiveObjects.empty()) return 0;
    std::vector<UINT> kept;
    for (const UINT id : m_aActiveObjects) {
        // The layer part is the layer index plus one, and 0 stands for the active layer. With
        // layer 2 active, an id of 3 * KW_SELECTION_LAYER_STEP + 5 has part 3 and is kept as 5;
        // part 1 names layer 0 and is deactivated.
        const UINT part = id / KW_SELECTION_LAYER_STEP;
        if (part == 0 || int(part) == m_nActiveLayer + 1) {
            kept.push_back(id % KW_SELECTION_LAYER_STEP);
        } else if (CCptDrawObject* p = ResolveActiveId(id, nullptr)) {
            p->OnKillActive();
        }
    }
    m_aActiveObjects = kept;
    return 1;
}

DWORD CLayerCtrl::Srynge(POINT pt)
{
    if (m_LastComposite.IsBuffer()) return 0;
    const LONG x = pt.x - m_nLastWindowPosX, y = pt.y - m_nLastWindowPosY;
    // Negative values are refused before the casts, which would turn them into huge unsigned
    // numbers. A point outside the composite returns 0, the same as a pixel whose value is 0.
    if (x < 0 || y < 0 || DWORD(x) >= m_LastComposite.GetWidth() || DWORD(y) >= m_LastComposite.GetHeight()) return 0;
    // Rows follow one another without a gap: at a width of 100, the point (3, 2) is element 203.
    return m_LastComposite.GetBufferDWord()[size_t(y) * m_LastComposite.GetWidth() + size_t(x)];
}

int CLayerCtrl::PtCheckActiveRotate(POINT pt, int nRadius)
{
    CCptDrawObject* p = GetOneActiveObject();
    if (!p || p->GetLock() != 0) return 0;
    switch (p->GetType()) {
    case 1: case 4: case 5: case 6: case 9: case 10: break;
    default: return 0;
    }
    const tagDBLRECT b = p->GetBodyRect();
    const double cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
    // The minimum of 1 keeps the grip from being empty for a zero or negative radius.
    const double r = std::max(nRadius, 1);
    // The grip is a square around the centre of the body box. For centre (50, 40) and radius 5 it
    // spans x from 45 to 55, of which PtInRect accepts 45 to 54, as it excludes the right and
    // bottom edges.
    const CRect grip(RoundHalfAway(cx - r), RoundHalfAway(cy - r), RoundHalfAway(cx + r), RoundHalfAway(cy + r));
    return grip.PtInRect(pt) ? 1 : 0;
}

int CLayerCtrl::FindParentLayerIndex_Group(CCptDrawGroup* g, CCptDrawObject* pObject)
{
    return HoldsObject(g, pObject) ? 1 : 0;
}

// Returns the index of the first layer that holds the object directly or inside a group at any
// depth, or -1 if none does.
int CLayerCtrl::FindParentLayerIndex(CCptDrawObject* pObject)
{
    for (int li = 0; li < int(m_aLayers.size()); ++li) {
        CLayer* pLayer = m_aLayers[size_t(li)];
        if (!pLayer) continue;
        for (auto* list : {&pLayer->GetSlideInArray(), &pLayer->GetSlideOutArray(), &pLayer->GetAnimeArray(),
                           &pLayer->GetObjectsArray()})
            for (CCptDrawObject* p : *list) {
                if (p == pObject) return li;
                if (p && p->GetType() == 10 && FindParentLayerIndex_Group(static_cast<CCptDrawGroup*>(p), pObject))
                    return li;
            }
    }
    return -1;
}

// A relative move uses x and y as offsets and does not consult bX or bY. An nAnchor outside 0 to 8
// leaves both offsets at 0. The result is 1 in every case.
int CLayerCtrl::MoveObjectOpt(int bAll, int bRelative, int nAnchor, int bX, int x, int bY, int y)
{
    int dx = 0, dy = 0;
    if (bRelative) {
        dx = x, dy = y;
    } else if (nAnchor >= 0 && nAnchor <= 8) {
        CRect r(0, 0, 0, 0);
        if (bAll) {
            bool bFirst = true;
            for (CLayer* pLayer : m_aLayers) {
                if (!pLayer) continue;
                for (auto* list : {&pLayer->GetSlideInArray(), &pLayer->GetAnimeArray(), &pLayer->GetObjectsArray(),
                                   &pLayer->GetSlideOutArray()})
                    for (CCptDrawObject* p : *list) {
                        if (!p) continue;
                        // With bAll the box is built from position and size, not from GetRect as
                        // it is for the selection.
                        const RECT o = {p->GetX(), p->GetY(), p->GetX() + p->GetWidth(), p->GetY() + p->GetHeight()};
                        if (bFirst) r = o, bFirst = false;
                        else {
                            const CRect a = r;
                            r.UnionRect(&a, &o);
                        }
                    }
            }
        } else {
            r = GetActiveObjectGroupRect();
        }
        // Anchors count row by row through a 3 by 3 grid. Anchor 5 has column 2 and row 1, the
        // middle of the right side. For a box from (10, 20) to (30, 60) and a target of (100,
        // 100), dx = 100 - 30 = 70 and dy = 100 - 40 = 60.
        const int nCol = nAnchor % 3, nRow = nAnchor / 3;
        dx = x - (nCol == 0 ? r.left : nCol == 1 ? (r.left + r.right) / 2 : r.right);
        dy = y - (nRow == 0 ? r.top : nRow == 1 ? (r.top + r.bottom) / 2 : r.bottom);
        // An axis that is switched off keeps its coordinate, because its offset is dropped after
        // the anchor is worked out.
        if (!bX) dx = 0;
        if (!bY) dy = 0;
    }
    if (bAll) MoveAllObject(dx, dy, 1);
    else MoveActiveObject(dx, dy, 1);
    return 1;
}
