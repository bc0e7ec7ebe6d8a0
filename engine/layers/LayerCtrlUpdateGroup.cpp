// Grouping the selection, dissolving selected groups, rendering what the
// economy mode skipped and re-creating one object wherever it lies.
#include "engine/layers/LayerCtrl.h"

#include <algorithm>
#include <vector>

#include "engine/layers/Layer.h"
#include "engine/layers/SelectionIds.h"
#include "engine/objects/CptDrawGroupMembers.h"

using kwgroup::AsGroup;
using kwgroup::AsText;


namespace {

// Renders an object even while the economy mode would skip it.
void RenderForced(CCptDrawObject* p)
{
    // The previous setting is put back after rendering, so later calls to Create obey the economy
    // mode as before.
    const int nEnable = p->GetEnableCreate();
    p->SetEnableCreate(1);
    p->Create();
    p->SetEnableCreate(nEnable);
}

// Moves the listed entries (ascending indices) of a layer list to the end
// of the group's members; each removal shifts the later indices down.
int MoveIntoGroup(std::vector<CCptDrawObject*>& aList, const std::vector<int>& aIndices, CCptDrawGroup* pGroup)
{
    int nMoved = 0;
    for (const int nIndex : aIndices) {
        // For indices 2 and 5 the second object sits at 4 once the first is gone. The indices must
        // therefore be ascending, free of duplicates and within the list.
        const int k = nIndex - nMoved;
        CCptDrawObject* p = aList[size_t(k)];
        aList.erase(aList.begin() + k);
        pGroup->AddGroup(p);
        ++nMoved;
    }
    return nMoved;
}

} // namespace

// Wraps the selected objects of the active layer in a new group and leaves that group as the sole
// selection. Type 1 makes it a clipping mask and type 2 a cut-out.
int CLayerCtrl::GroupActiveObject(int nType, int nLimit)
{
    if (m_nActiveLayer == -1) return 0;
    if (!ClearOtherLayerActiveObject() || m_aActiveObjects.empty()) return 0;
    CLayer* pLayer = GetActiveLayerPtr();
    if (!pLayer) return 0;
    if (m_aActiveObjects.size() == 1) {
        // When the one selected object is an open group, the request concerns the members selected
        // inside it, so the group does the work and no new top-level group is made.
        if (CCptDrawGroup* g = AsOpenGroup(ResolveActiveId(m_aActiveObjects.front(), nullptr))) {
            const int nResult = g->GroupActiveObject(this, nLimit);
            if (nResult) {
                pLayer->InvalidateObject();
                m_nInvalidate = 1;
            }
            return nResult;
        }
        // A cut-out group may wrap any single object, a group included.
        if (nType != 2 && (CCptDrawObject::GetType(GetOneActiveObject()) == 10 || nLimit != 0)) return 0;
    }

    CCptDrawObject* pNew = NewObject(10);
    // The new object belongs to this method until it is inserted in the layer, so the failure
    // paths have to delete it.
    auto* pGroup = dynamic_cast<CCptDrawGroup*>(pNew);
    if (!pGroup) {
        delete pNew;
        return 0;
    }
    if (nType == 1) pGroup->SetClippingMask(1);
    if (nType == 2) pGroup->SetCutoutTarget(1);

    const bool b3DLayer = pLayer->GetLayerMode() == 2;
    std::vector<int> aAnime, aObjects;
    // Sorts the selection into list positions. Anime entries are taken only on a layer of mode 2,
    // and ids that fit neither range stay where they are in the layer.
    for (const UINT id : m_aActiveObjects) {
        const int n = SelectionIdNumber(id);
        if (b3DLayer && n >= KW_NUMBER_ANIME && n - KW_NUMBER_ANIME < pLayer->GetAnimeMax())
            aAnime.push_back(n - KW_NUMBER_ANIME);
        else if (n >= KW_NUMBER_OBJECTS && n - KW_NUMBER_OBJECTS < pLayer->GetObjectMax())
            aObjects.push_back(n - KW_NUMBER_OBJECTS);
    }
    // A number listed twice would otherwise move a second, unselected object.
    for (auto* a : {&aAnime, &aObjects}) {
        std::sort(a->begin(), a->end());
        a->erase(std::unique(a->begin(), a->end()), a->end());
    }
    // Must come before the move: ids are tied to list positions and would name other objects once
    // entries are removed.
    for (const UINT id : m_aActiveObjects)
        if (CCptDrawObject* p = ResolveActiveId(id, nullptr)) p->OnKillActive();
    m_aActiveObjects.clear();

    int nMoved = MoveIntoGroup(pLayer->GetObjectsArray(), aObjects, pGroup);
    nMoved += MoveIntoGroup(pLayer->GetAnimeArray(), aAnime, pGroup);
    // Nothing was moved, so the empty group is dropped; the selection has already been cleared by
    // then.
    if (nMoved == 0) {
        delete pGroup;
        return 0;
    }
    if (nType == 2) pGroup->Set3DTexture(0);
    pGroup->Create();
    // The group takes the place of its lowest member. Objects 2 and 5 give position 2, which is
    // still valid since nothing before it was removed; with anime entries alone the group goes to
    // the front.
    const int nAt = aObjects.empty() ? 0 : aObjects.front();
    pLayer->InsertObject(nAt, pGroup);
    m_aActiveObjects.push_back(UINT(KW_NUMBER_OBJECTS + nAt));
    pLayer->InvalidateObject();
    m_nInvalidate = 1;
    return 1;
}

// Replaces each selected group in the ordinary list with its members and selects those instead.
// Other selected objects stay selected, with their numbers adjusted.
int CLayerCtrl::UnGroupActiveObject()
{
    if (m_nActiveLayer == -1 || m_aActiveObjects.empty()) return 0;
    CLayer* pLayer = GetActiveLayerPtr();
    if (!pLayer) return 0;
    if (!ClearOtherLayerActiveObject() || m_aActiveObjects.empty()) return 0;
    auto& sel = m_aActiveObjects;
    // Ascending order lets one pass from front to back account for the shift that each dissolved
    // group causes.
    std::sort(sel.begin(), sel.end());
    auto& aList = pLayer->GetObjectsArray();
    size_t i = 0;
    while (i < sel.size()) {
        const int nNumber = int(sel[i]);
        CCptDrawGroup* g = AsGroup(pLayer->GetObjectW(nNumber));
        if (!g) {
            ++i;
            continue;
        }
        // An open group is kept; it dissolves the groups selected inside it.
        if (AsOpenGroup(g)) {
            g->UnGroupActiveObject();
            ++i;
            continue;
        }
        // Only the ordinary list can take the members in the group's place.
        if (nNumber < KW_NUMBER_OBJECTS || nNumber >= KW_NUMBER_SLIDEOUT) {
            ++i;
            continue;
        }
        g->OnKillActive();
        const int k = nNumber - KW_NUMBER_OBJECTS;
        std::vector<CCptDrawObject*> aMembers;
        // The swap empties the group before it is deleted, so from here on the members are held by
        // the layer list alone.
        aMembers.swap(g->GetGroupArray());
        aList.erase(aList.begin() + k);
        aList.insert(aList.begin() + k, aMembers.begin(), aMembers.end());
        delete g;
        const int n = int(aMembers.size());
        // The group's number is removed before later ones are shifted. With a group at 3 holding 4
        // members, an object selected at 5 moves to 8 and the members take 3 to 6.
        sel.erase(sel.begin() + std::ptrdiff_t(i));
        // Later ordinary objects moved by n - 1; slide pieces kept their numbers.
        for (size_t j = i; j < sel.size(); ++j)
            if (int(sel[j]) > nNumber && int(sel[j]) < KW_NUMBER_SLIDEOUT) sel[j] = UINT(int(sel[j]) + n - 1);
        for (int m = 0; m < n; ++m) sel.insert(sel.begin() + std::ptrdiff_t(i + size_t(m)), UINT(nNumber + m));
        // Steps over the members just selected, so a group among them is not dissolved in the same
        // call. An empty group adds nothing, and i already points to the next entry.
        i += size_t(n);
    }
    pLayer->InvalidateObject();
    m_nInvalidate = 1;
    return 1;
}

// Goes through the object and anime lists of all layers and renders what has not been created yet;
// slide lists are not visited.
void CLayerCtrl::AllEcoCreate()
{
    for (CLayer* pLayer : m_aLayers) {
        if (!pLayer) continue;
        for (auto* aList : {&pLayer->GetObjectsArray(), &pLayer->GetAnimeArray()})
            for (CCptDrawObject* p : *aList) {
                if (!p) continue;
                // Members come first, so that a group rendered afterwards finds them ready.
                if (CCptDrawGroup* g = AsGroup(p)) AllEcoCreate_Group(g);
                if (!p->IsCreated()) RenderForced(p);
            }
        pLayer->InvalidateAnime();
        pLayer->InvalidateObject();
    }
    Invalidate();
}

// Works in two passes, first down into the subgroups and then over this group's own members, so
// the deepest objects are rendered first.
void CLayerCtrl::AllEcoCreate_Group(CCptDrawGroup* pGroup)
{
    for (CCptDrawObject* m : pGroup->GetGroupArray())
        if (CCptDrawGroup* g = AsGroup(m)) AllEcoCreate_Group(g);
    for (CCptDrawObject* m : pGroup->GetGroupArray())
        if (m && !m->IsCreated()) RenderForced(m);
}

// Searches layer by layer and stops at the first hit. An object that is not found, null included,
// changes nothing.
void CLayerCtrl::RenewObject(CCptDrawObject* pObject)
{
    for (int nLayer = 0; nLayer < GetLayerCount(); ++nLayer) {
        CLayer* pLayer = m_aLayers[size_t(nLayer)];
        if (!pLayer) continue;
        // Pairs each list with the mark that belongs to it, so a hit invalidates the right kind of
        // content without a second switch.
        const struct {
            std::vector<CCptDrawObject*>* pList;
            void (CLayer::*pMark)();
        } lists[] = {
            {&pLayer->GetObjectsArray(), &CLayer::InvalidateObject},
            {&pLayer->GetAnimeArray(), &CLayer::InvalidateAnime},
            {&pLayer->GetSlideInArray(), &CLayer::InvalidateSlide},
            {&pLayer->GetSlideOutArray(), &CLayer::InvalidateSlide},
        };
        for (const auto& l : lists)
            for (CCptDrawObject* p : *l.pList) {
                if (!p) continue;
                bool bHit = p == pObject;
                if (!bHit)
                    if (CCptDrawGroup* g = AsGroup(p)) bHit = RenewObject_Group(pObject, g);
                if (!bHit) continue;
                // After a hit inside a group this renders the enclosing group, whose member was
                // re-created just before; after a direct hit it renders the object itself.
                p->Create();
                (pLayer->*l.pMark)();
                InvalidateLayer(nLayer);
                return;
            }
    }
}

// Re-creates the member that matches by address and reports the hit; rendering the group and
// marking the layer are left to RenewObject.
bool CLayerCtrl::RenewObject_Group(CCptDrawObject* pObject, CCptDrawGroup* pGroup)
{
    for (CCptDrawObject* m : pGroup->GetGroupArray())
        if (m && m == pObject) {
            m->Create();
            return true;
        }
    return false;
}
