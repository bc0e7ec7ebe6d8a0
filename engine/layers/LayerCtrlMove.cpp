// Edits of the selection as a whole: grid correction, moves, showing and
// locking, the drawing order inside the active layer's lists, re-creating,
// sorting the ids and deleting. A locked object is never moved, reordered
// or deleted, but it is shown, hidden, locked and re-created.
#include "engine/layers/LayerCtrl.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/layers/Layer.h"
#include "engine/layers/SelectionIds.h"

// The type code picks which part of the layer goes stale: 11 the slide part, 12 the anime part,
// everything else the ordinary objects. nLayer must index a non-null layer, as the one delivered
// by ResolveActiveId does for its callers.
void CLayerCtrl::MarkObjectChanged(int nLayer, CCptDrawObject* pObject)
{
    CLayer* pLayer = m_aLayers[size_t(nLayer)];
    switch (pObject->GetType()) {
    case 11: pLayer->InvalidateSlide(); break;
    case 12: pLayer->InvalidateAnime(); break;
    default: pLayer->InvalidateObject(); break;
    }
    InvalidateLayer(nLayer);
}

int CLayerCtrl::GetActiveObjectMoveAddOnGrid(double& dx, double& dy, int32_t nGridWidth, int32_t nGridHeight)
{
    if (m_aActiveObjects.empty()) return 0;
    // 99999 means that no correction has been found yet on that axis.
    double bx = 99999, by = 99999;
    for (int i = int(m_aActiveObjects.size()) - 1; i >= 0; --i) {
        CCptDrawObject* p = ResolveActiveId(m_aActiveObjects[size_t(i)], nullptr);
        if (!p) continue;
        // dx and dy are not written until the loop is over, so every selected object is asked
        // about the same intended move.
        const tagDBLPOINT c = p->GetGridMoveAdd(dx, dy, nGridWidth, nGridHeight);
        // The smallest correction by size wins and keeps its sign: of 3 and -2, -2 is taken. The
        // axes are judged apart, so x and y may come from different objects.
        if (std::fabs(c.x) < std::fabs(bx)) bx = c.x;
        if (std::fabs(c.y) < std::fabs(by)) by = c.y;
    }
    // With nothing found on either axis, dx and dy keep the caller's values and 0 says so.
    if (bx == 99999 && by == 99999) return 0;
    dx = bx;
    dy = by;
    return 1;
}

int CLayerCtrl::MoveActiveObject(int x, int y, int bRelative)
{
    // Must be read before the loop, because MarkObjectChanged invalidates layers there and the
    // earlier state could no longer be told.
    bool bWasInvalid = false;
    for (CLayer* pLayer : m_aLayers)
        if (pLayer && pLayer->IsInvalidate()) bWasInvalid = true;
    bool bGroupMoved = false;
    for (int i = int(m_aActiveObjects.size()) - 1; i >= 0; --i) {
        int nLayer = 0;
        CCptDrawObject* p = ResolveActiveId(m_aActiveObjects[size_t(i)], &nLayer);
        if (!p) continue;
        if (p->GetType() == 10) bGroupMoved = true;
        p->Move(x, y, bRelative, 1);
        MarkObjectChanged(nLayer, p);
    }
    // Taken only if no layer was waiting for a redraw beforehand and no group was among the moved
    // objects.
    if (!bWasInvalid && !bGroupMoved) Update3DLayerFb();
    return 1;
}

int CLayerCtrl::MoveAllObject(int x, int y, int bRelative)
{
    for (int li = 0; li < int(m_aLayers.size()); ++li) {
        CLayer* pLayer = m_aLayers[size_t(li)];
        if (!pLayer) continue;
        // The four lists are held by pointer, so the layer's own arrays are walked without being
        // copied. MarkObjectChanged then chooses what to invalidate by object type, not by the
        // list.
        for (auto* list : {&pLayer->GetObjectsArray(), &pLayer->GetAnimeArray(), &pLayer->GetSlideInArray(),
                           &pLayer->GetSlideOutArray()})
            for (CCptDrawObject* p : *list) {
                if (!p) continue;
                p->Move(x, y, bRelative, 1);
                MarkObjectChanged(li, p);
            }
    }
    return 1;
}

int CLayerCtrl::MoveActiveObjectPoint(UINT nKey, int nAmount)
{
    // Works on exactly one selected object. None or several count as done with nothing changed,
    // whereas an id that does not resolve answers 0.
    if (m_aActiveObjects.size() != 1) return 1;
    int nLayer = 0;
    CCptDrawObject* p = ResolveActiveId(m_aActiveObjects.front(), &nLayer);
    if (!p) return 0;
    p->MovePointAdd(int(nKey), nAmount);
    p->Create();
    MarkObjectChanged(nLayer, p);
    return 1;
}

int CLayerCtrl::VisibleActiveObject(int bVisible, int bLockWithVisibility)
{
    for (int i = int(m_aActiveObjects.size()) - 1; i >= 0; --i) {
        int nLayer = 0;
        CCptDrawObject* p = ResolveActiveId(m_aActiveObjects[size_t(i)], &nLayer);
        if (!p) continue;
        // For an open group the change goes to the members selected inside it; the group's own
        // visible and lock states are not touched here.
        if (CCptDrawGroup* g = AsOpenGroup(p)) {
            g->VisibleActiveObject(bVisible, bLockWithVisibility);
            g->Create();
        } else {
            p->SetVisible(bVisible);
            if (bLockWithVisibility) {
                // Only lock values 0 and 1 follow visibility: hiding turns 0 into 1 and showing
                // turns 1 back into 0. Any other value, such as 2, survives both.
                if (bVisible && p->GetLock() == 1) p->SetLock(0);
                else if (!bVisible && p->GetLock() == 0) p->SetLock(1);
            }
        }
        MarkObjectChanged(nLayer, p);
    }
    return 1;
}

int CLayerCtrl::LockActiveObject(int nLock)
{
    // Locking re-creates no object here and marks no layer, unlike the show and hide path above.
    for (int i = int(m_aActiveObjects.size()) - 1; i >= 0; --i) {
        CCptDrawObject* p = ResolveActiveId(m_aActiveObjects[size_t(i)], nullptr);
        if (!p) continue;
        if (CCptDrawGroup* g = AsOpenGroup(p)) g->LockActiveObject(nLock);
        else p->SetLock(nLock);
    }
    return 1;
}

namespace {
// Ties a list to its id range: the object at index i has the selection id nBase + i, so reordering
// a list must also rewrite the ids.
struct ListOfLayer {
    std::vector<CCptDrawObject*>* pList;
    int nBase;
};
}  // namespace

int CLayerCtrl::StepActiveObject(bool bUp)
{
    if (m_nActiveLayer < 0 || m_nActiveLayer >= int(m_aLayers.size()) || !m_aLayers[size_t(m_nActiveLayer)])
        return 0;
    // The lookups below compare ids with nBase + i, which carries no layer, so the selection has
    // to be narrowed to the active layer first.
    if (!ClearOtherLayerActiveObject()) return 0;
    CLayer* pLayer = m_aLayers[size_t(m_nActiveLayer)];
    const ListOfLayer lists[] = {{&pLayer->GetSlideInArray(), KW_NUMBER_SLIDEIN},
                                 {&pLayer->GetAnimeArray(), KW_NUMBER_ANIME},
                                 {&pLayer->GetObjectsArray(), KW_NUMBER_OBJECTS},
                                 {&pLayer->GetSlideOutArray(), KW_NUMBER_SLIDEOUT}};
    for (const ListOfLayer& l : lists) {
        auto& list = *l.pList;
        const int n = int(list.size());
        for (int k = 0; k < n; ++k) {
            // The walk starts at the end the objects move towards. For A, B, C with B and C
            // selected, up gives B, A, C and then B, C, A: both advance one place and keep their
            // order. An object that moved lands on an index already visited, so it is not moved
            // twice.
            const int i = bUp ? k : n - 1 - k;
            auto it = std::find(m_aActiveObjects.begin(), m_aActiveObjects.end(), UINT(l.nBase + i));
            if (it == m_aActiveObjects.end()) continue;
            CCptDrawObject* p = list[size_t(i)];
            // Lock values 1 and 2 both hold an object in place, though an unlocked neighbour may
            // still swap past it.
            if (!p || p->GetLock() != 0) continue;
            if (CCptDrawGroup* g = AsOpenGroup(p)) {
                // An open group steps its selected members and keeps its own place in the layer's
                // list.
                if (bUp) g->UpActiveObject();
                else g->DownActiveObject();
                continue;
            }
            const int j = bUp ? i - 1 : i + 1;
            // An object already at the end stays there; the test also guards the swap and the id
            // written below.
            if (j < 0 || j >= n) continue;
            std::swap(list[size_t(i)], list[size_t(j)]);
            // A selected neighbour that could not move itself is passed,
            // and its id follows it, so no id names the wrong object.
            auto other = std::find(m_aActiveObjects.begin(), m_aActiveObjects.end(), UINT(l.nBase + j));
            // Both iterators are found before either id is written, as otherwise the search could
            // stop at the entry just changed. With ids 0 and 1 and a step from index 1 to 0, the
            // two entries exchange values.
            if (other != m_aActiveObjects.end()) *other = UINT(l.nBase + i);
            *it = UINT(l.nBase + j);
        }
    }
    pLayer->InvalidateAll();
    m_nInvalidate = 1;
    return 1;
}

int CLayerCtrl::UpActiveObject() { return StepActiveObject(true); }
int CLayerCtrl::DownActiveObject() { return StepActiveObject(false); }

// Splits each list into moved and rest, each in its old order, and joins them again. For A, B, C,
// D with B and D selected, the start gives B, D, A, C with ids 0 and 1 above the base; the end
// gives A, C, B, D with ids 2 and 3.
int CLayerCtrl::MoveActiveObjectToEnd(bool bStart)
{
    if (m_nActiveLayer < 0 || m_nActiveLayer >= int(m_aLayers.size()) || !m_aLayers[size_t(m_nActiveLayer)])
        return 0;
    if (!ClearOtherLayerActiveObject()) return 0;
    CLayer* pLayer = m_aLayers[size_t(m_nActiveLayer)];
    const ListOfLayer lists[] = {{&pLayer->GetSlideInArray(), KW_NUMBER_SLIDEIN},
                                 {&pLayer->GetAnimeArray(), KW_NUMBER_ANIME},
                                 {&pLayer->GetObjectsArray(), KW_NUMBER_OBJECTS},
                                 {&pLayer->GetSlideOutArray(), KW_NUMBER_SLIDEOUT}};
    std::vector<UINT> aSelect, aGroups;
    for (const ListOfLayer& l : lists) {
        auto& list = *l.pList;
        std::vector<CCptDrawObject*> moved, rest;
        std::vector<int> groupsInRest;
        for (size_t i = 0; i < list.size(); ++i) {
            CCptDrawObject* p = list[i];
            const bool bSelected = std::find(m_aActiveObjects.begin(), m_aActiveObjects.end(),
                                             UINT(l.nBase + int(i))) != m_aActiveObjects.end();
            if (bSelected && p && p->GetLock() == 0) {
                if (CCptDrawGroup* g = AsOpenGroup(p)) {
                    if (bStart) g->MUpActiveObject();
                    else g->MDownActiveObject();
                    // rest.size() before the push is the group's index within rest. It becomes a
                    // list index later, when the length of moved is added if that part goes in
                    // front.
                    groupsInRest.push_back(int(rest.size()));
                    rest.push_back(p);
                    continue;
                }
                p->OnKillActive();
                moved.push_back(p);
            } else {
                // A selected object that is locked loses its selection: it is told so here, and
                // its id goes into neither new id list. Null entries also pass through rest, so
                // the list keeps its length.
                if (bSelected && p) p->OnKillActive();
                rest.push_back(p);
            }
        }
        list.clear();
        if (bStart) {
            list.insert(list.end(), moved.begin(), moved.end());
            list.insert(list.end(), rest.begin(), rest.end());
        } else {
            list.insert(list.end(), rest.begin(), rest.end());
            list.insert(list.end(), moved.begin(), moved.end());
        }
        // Taken after the join: the moved block begins at 0, or directly after everything in rest.
        const int nFirst = bStart ? 0 : int(rest.size());
        for (int j = 0; j < int(moved.size()); ++j) aSelect.push_back(UINT(l.nBase + nFirst + j));
        for (const int r : groupsInRest)
            aGroups.push_back(UINT(l.nBase + (bStart ? int(moved.size()) : 0) + r));
    }
    // The selection is rebuilt, not patched, since nearly any index may have shifted. Moved
    // objects of all four lists come first, then the open groups, so the ids need not be
    // ascending.
    aSelect.insert(aSelect.end(), aGroups.begin(), aGroups.end());
    m_aActiveObjects = aSelect;
    pLayer->InvalidateAll();
    m_nInvalidate = 1;
    return 1;
}

int CLayerCtrl::MUpActiveObject() { return MoveActiveObjectToEnd(true); }
int CLayerCtrl::MDownActiveObject() { return MoveActiveObjectToEnd(false); }

void CLayerCtrl::SortActiveObject()
{
    auto& a = m_aActiveObjects;
    // Orders the ids only; no object changes its place in a list. Open groups then sort their own
    // selections the same way down.
    for (size_t i = 0; i + 1 < a.size(); ++i)
        for (size_t j = i + 1; j < a.size(); ++j)
            if (a[j] < a[i]) std::swap(a[i], a[j]);
    for (int i = 0; i < int(a.size()); ++i)
        if (CCptDrawGroup* g = AsOpenGroup(GetActiveObject(i, nullptr))) g->SortActiveObject();
}

int CLayerCtrl::RenewActiveObject(int bCreate)
{
    for (const UINT id : m_aActiveObjects) {
        int nLayer = 0;
        CCptDrawObject* p = ResolveActiveId(id, &nLayer);
        if (!p) continue;
        // Goes by the type code, and the members are renewed before the group's own Create. With
        // bCreate 0 the object itself is not re-created, but its layer is still marked.
        if (p->GetType() == 10) static_cast<CCptDrawGroup*>(p)->RenewActiveObject(bCreate);
        if (bCreate) p->Create();
        MarkObjectChanged(nLayer, p);
    }
    return 1;
}

int CLayerCtrl::DeleteActiveObject()
{
    if (m_nActiveLayer < 0 || m_aActiveObjects.empty()) return 0;
    // An id below the layer step names an object of the active layer. Writing the layer into it
    // gives every object a single form, which the sort and the removal of duplicates depend on.
    for (UINT& id : m_aActiveObjects)
        if (id < KW_SELECTION_LAYER_STEP) id = MakeSelectionId(m_nActiveLayer, int(id));
    // Greatest first, so that removing an object never renumbers one still
    // to be processed.
    std::vector<UINT> ids = m_aActiveObjects;
    std::sort(ids.begin(), ids.end(), std::greater<UINT>());
    // unique drops only adjacent equals, so it has to follow the sort. A repeated id would be
    // dangerous: after number 3 is deleted, 3 names the object that was 4.
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    for (const UINT id : ids) {
        int nLayer = 0;
        const int nNumber = SelectionIdNumber(id);
        CCptDrawObject* p = ResolveActiveId(id, &nLayer);
        if (!p) continue;
        CLayer* pLayer = m_aLayers[size_t(nLayer)];
        if (p->GetLock() == 0) {
            if (CCptDrawGroup* g = AsOpenGroup(p)) {
                g->DeleteActiveObject();
                // Only the members selected inside an open group are deleted; the group itself
                // goes when none are left.
                if (g->GetObjectCnt() == 0) pLayer->DeleteObject(nNumber);
                else pLayer->InvalidateObject();
            } else {
                pLayer->DeleteObject(nNumber);
            }
        }
        // Reached for locked objects too: they stay, but their layer is marked and their ids leave
        // the selection below.
        InvalidateLayer(nLayer);
    }
    m_aActiveObjects.clear();
    return 1;
}
