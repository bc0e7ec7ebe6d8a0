// Searches over the whole caption, groups included: objects of one kind,
// objects by tag name, and the refresh of one object together with every
// group around it.
#include "engine/layers/LayerCtrl.h"

#include <algorithm>

#include "engine/layers/Layer.h"
#include "engine/objects/CptDrawGroup.h"

namespace {

// Null gives null, and only the type code is tested, so callers descend into closed groups as well
// as open ones.
CCptDrawGroup* AsAnyGroup(CCptDrawObject* p)
{
    return p && p->GetType() == 10 ? static_cast<CCptDrawGroup*>(p) : nullptr;
}

} // namespace

// Starts from an empty list and reads only each layer's objects array; anime and slide pieces are
// not listed. Just the value 1 limits the search to the active layer.
void CLayerCtrl::ListUpObjects(long nType, int bActiveOnly, std::vector<CCptDrawObject*>& aOut)
{
    aOut.clear();
    for (int li = 0; li < int(m_aLayers.size()); ++li) {
        if (bActiveOnly == 1 && li != m_nActiveLayer) continue;
        CLayer* pLayer = m_aLayers[size_t(li)];
        if (!pLayer) continue;
        for (CCptDrawObject* p : pLayer->GetObjectsArray()) {
            if (!p) continue;
            // The two tests are independent: with nType 10 a group is listed itself and then
            // searched, so it comes before its nested groups.
            if (p->GetType() == nType) aOut.push_back(p);
            if (CCptDrawGroup* g = AsAnyGroup(p)) ListUpObjects_Group(nType, g, aOut);
        }
    }
}

void CLayerCtrl::ListUpLogoObjects(int bActiveOnly, std::vector<CCptDrawObject*>& aOut)
{
    ListUpObjects(81, bActiveOnly, aOut);
}

// Appends without clearing, since every level of the recursion adds to the same list. pGroup must
// not be null.
void CLayerCtrl::ListUpObjects_Group(long nType, CCptDrawGroup* pGroup, std::vector<CCptDrawObject*>& aOut)
{
    for (CCptDrawObject* p : pGroup->GetGroupArray()) {
        if (!p) continue;
        if (p->GetType() == nType) aOut.push_back(p);
        if (CCptDrawGroup* g = AsAnyGroup(p)) ListUpObjects_Group(nType, g, aOut);
    }
}

// Matches either tag name in all four arrays of every layer. Results are appended and the answer
// tells whether aOut holds anything, so pass an empty list to learn about this search alone.
bool CLayerCtrl::FindObject(const char16_t* pszText, std::vector<CCptDrawObject*>& aOut)
{
    const CString strText(pszText ? pszText : u"");
    for (CLayer* pLayer : m_aLayers) {
        if (!pLayer) continue;
        for (auto* list : {&pLayer->GetObjectsArray(), &pLayer->GetAnimeArray(), &pLayer->GetSlideInArray(),
                           &pLayer->GetSlideOutArray()})
            for (CCptDrawObject* p : *list) {
                if (!p) continue;
                if (p->GetTagName() == strText || p->GetTagName2() == strText) aOut.push_back(p);
                if (CCptDrawGroup* g = AsAnyGroup(p)) FindObject_Group(g, pszText, aOut);
            }
    }
    return !aOut.empty();
}

void CLayerCtrl::FindObject_Group(CCptDrawGroup* pGroup, const char16_t* pszText, std::vector<CCptDrawObject*>& aOut)
{
    const CString strText(pszText ? pszText : u"");
    for (CCptDrawObject* p : pGroup->GetGroupArray()) {
        if (!p) continue;
        if (p->GetTagName() == strText || p->GetTagName2() == strText) aOut.push_back(p);
        if (CCptDrawGroup* g = AsAnyGroup(p)) FindObject_Group(g, pszText, aOut);
    }
}

// Goes through all layers without stopping at a match, and invalidates just the layers that hold
// the object.
void CLayerCtrl::UpdateObject(CCptDrawObject* pObject)
{
    if (!pObject) return;
    for (int li = 0; li < int(m_aLayers.size()); ++li) {
        CLayer* pLayer = m_aLayers[size_t(li)];
        if (pLayer && UpdateObject_Layer(pLayer, pObject)) InvalidateLayer(li);
    }
}

bool CLayerCtrl::UpdateObject_Layer(CLayer* pLayer, CCptDrawObject* pObject)
{
    bool bFound = false;
    // Each array has its own cached part to invalidate; the two slide arrays share one. All four
    // are tried even after a match.
    if (UpdateObject_Array(pLayer->GetObjectsArray(), pObject)) pLayer->InvalidateObject(), bFound = true;
    if (UpdateObject_Array(pLayer->GetAnimeArray(), pObject)) pLayer->InvalidateAnime(), bFound = true;
    if (UpdateObject_Array(pLayer->GetSlideInArray(), pObject)) pLayer->InvalidateSlide(), bFound = true;
    if (UpdateObject_Array(pLayer->GetSlideOutArray(), pObject)) pLayer->InvalidateSlide(), bFound = true;
    return bFound;
}

bool CLayerCtrl::UpdateObject_Array(std::vector<CCptDrawObject*>& aArray, CCptDrawObject* pObject)
{
    for (CCptDrawObject* p : aArray)
        if (p && UpdateObject_Object(p, pObject)) return true;
    return false;
}

// Recurses together with UpdateObject_Group. For an object in group B inside group A, Create runs
// on the object, then B, then A, so each group is rebuilt from members that are already up to
// date.
bool CLayerCtrl::UpdateObject_Object(CCptDrawObject* pCandidate, CCptDrawObject* pObject)
{
    // The identity test comes first, so a group passed as pObject is rebuilt itself without a
    // search of its members.
    if (pCandidate == pObject) {
        pObject->Create();
        return true;
    }
    CCptDrawGroup* g = AsAnyGroup(pCandidate);
    return g && UpdateObject_Group(g, pObject);
}

bool CLayerCtrl::UpdateObject_Group(CCptDrawGroup* pGroup, CCptDrawObject* pObject)
{
    for (CCptDrawObject* p : pGroup->GetGroupArray())
        if (p && UpdateObject_Object(p, pObject)) {
            // Reached only on the way back from a match; groups that do not contain the object are
            // left alone.
            pGroup->Create();
            return true;
        }
    return false;
}
