// Drops from the editor's object tree: the selection is taken out of its
// layers and groups, the target path is corrected for the gaps this leaves,
// and the objects are inserted at the target in their former order and
// selected there. Between taking out and inserting, the work list owns the
// objects; every path out of a drop inserts each of them exactly once.
#include "engine/layers/LayerCtrl.h"

#include <algorithm>

#include "engine/layers/Layer.h"
#include "engine/layers/SelectionIds.h"
#include "engine/objects/CptDrawGroup.h"

namespace {

// The decimal value of the four-character group k of a path, -1 when the
// group is missing or holds anything but digits (the path comes from the
// editor).
int PathGroup(const CString& strPath, int k)
{
    if (k < 0 || (k + 1) * 4 > strPath.GetLength()) return -1;
    int n = 0;
    for (int i = k * 4; i < k * 4 + 4; ++i) {
        const char16_t c = strPath.GetAt(i);
        if (c < u'0' || c > u'9') return -1;
        n = n * 10 + (c - u'0');
    }
    return n;
}

int PathLevels(const CString& strPath) { return strPath.GetLength() / 4; }

// The path with group k replaced by n written as four digits.
CString WithGroup(const CString& strPath, int k, int n)
{
    CString strGroup;
    strGroup.Format(u"%04d", n);
    return strPath.Left(k * 4) + strGroup + strPath.Mid(std::min(strPath.GetLength(), k * 4 + 4));
}

// Kinds of object numbers: 0 in-slide pieces, 1 anime pieces, 2 objects,
// 3 out-slide pieces; -1 for none.
int NumberKind(int n)
{
    if (n >= 1000 && n < 3000) return 0;
    if (n >= 3000 && n < 5000) return 1;
    if (n >= 5000 && n < 7000) return 2;
    if (n >= 7000 && n < 9000) return 3;
    return -1;
}

constexpr int kKindBase[4] = {KW_NUMBER_SLIDEIN, KW_NUMBER_ANIME, KW_NUMBER_OBJECTS, KW_NUMBER_SLIDEOUT};

std::vector<CCptDrawObject*>& KindArray(CLayer* pLayer, int nKind)
{
    switch (nKind) {
    case 0: return pLayer->GetSlideInArray();
    case 1: return pLayer->GetAnimeArray();
    case 3: return pLayer->GetSlideOutArray();
    default: return pLayer->GetObjectsArray();
    }
}

void InvalidateKind(CLayer* pLayer, int nKind)
{
    if (nKind == 1) pLayer->InvalidateAnime();
    else if (nKind == 2) pLayer->InvalidateObject();
    else pLayer->InvalidateSlide();
}

CCptDrawGroup* AsAnyGroup(CCptDrawObject* p)
{
    return p && p->GetType() == 10 ? static_cast<CCptDrawGroup*>(p) : nullptr;
}

// Inserts the list at place (appending when it is the count); answers the
// place the first object took.
int InsertList(std::vector<CCptDrawObject*>& aArray, int nPlace, const std::vector<CCptDrawObject*>& aList)
{
    nPlace = std::clamp(nPlace, 0, int(aArray.size()));
    aArray.insert(aArray.begin() + nPlace, aList.begin(), aList.end());
    return nPlace;
}

void InsertListInGroup(CCptDrawGroup* pGroup, int nPlace, const std::vector<CCptDrawObject*>& aList)
{
    for (size_t k = 0; k < aList.size(); ++k) pGroup->InsertGroup(nPlace + int(k), aList[k]);
}

} // namespace

// The one kind of every selected object, -1 for mixed kinds or none.
static int SelectionKind(const std::vector<UINT>& aIds)
{
    int nKind = -2;
    for (const UINT id : aIds) {
        const int k = NumberKind(SelectionIdNumber(id));
        if (k < 0 || (nKind != -2 && k != nKind)) return -1;
        nKind = k;
    }
    return nKind < 0 ? -1 : nKind;
}

// ---- drops by drop path --------------------------------------------------------------

void CLayerCtrl::CatchDropActiveObject2(CString& strPath, std::vector<CCptDrawObject*>& aOut)
{
    const int nTargetLayer = PathGroup(strPath, 0);
    if (nTargetLayer < 0 || nTargetLayer >= int(m_aLayers.size())) return;
    // An id listed twice is taken once: after the removal it would name the
    // neighbour.
    m_aActiveObjects.erase(std::unique(m_aActiveObjects.begin(), m_aActiveObjects.end()), m_aActiveObjects.end());
    std::vector<CCptDrawObject*> aWork;
    for (int i = int(m_aActiveObjects.size()) - 1; i >= 0; --i) {
        const UINT id = m_aActiveObjects[size_t(i)];
        int nLayer = 0;
        CCptDrawObject* p = ResolveActiveId(id, &nLayer);
        if (!p) continue;
        CLayer* pLayer = m_aLayers[size_t(nLayer)];
        const int nNumber = SelectionIdNumber(id);
        const int nKind = NumberKind(nNumber);
        if (nKind < 0) continue;
        if (CCptDrawGroup* g = AsOpenGroup(p)) {
            CString strSub;
            if (nLayer == nTargetLayer && nNumber == PathGroup(strPath, 1)) strSub = strPath.Mid(8);
            g->CatchDropActiveObject(strSub, aWork);
            g->OnKillActive();
            if (!strSub.IsEmpty()) strPath = strPath.Left(8) + strSub;
            pLayer->InvalidateObject();
            continue;
        }
        p->OnKillActive();
        aWork.push_back(p);
        auto& arr = KindArray(pLayer, nKind);
        arr.erase(arr.begin() + (nNumber - kKindBase[nKind]));
        InvalidateKind(pLayer, nKind);
        const int nPathNumber = PathGroup(strPath, 1);
        if (nLayer == nTargetLayer && NumberKind(nPathNumber) == nKind && nNumber < nPathNumber)
            strPath = WithGroup(strPath, 1, nPathNumber - 1);
    }
    aOut.insert(aOut.end(), aWork.rbegin(), aWork.rend());
}

int CLayerCtrl::DropActiveObject2(CString strPath, int bAfter)
{
    if (m_nActiveLayer >= 0)
        for (UINT& id : m_aActiveObjects)
            if (id < KW_SELECTION_LAYER_STEP) id = MakeSelectionId(m_nActiveLayer, int(id));
    if (m_aActiveObjects.empty()) return 0;
    const int nSelKind = SelectionKind(m_aActiveObjects);
    if (nSelKind < 0) return 0;
    const int nTargetLayer = PathGroup(strPath, 0);
    if (nTargetLayer < 0 || nTargetLayer >= int(m_aLayers.size()) || !m_aLayers[size_t(nTargetLayer)]) return 0;

    SortActiveObject();
    std::vector<CCptDrawObject*> aList;
    CatchDropActiveObject2(strPath, aList);
    m_aActiveObjects.clear();
    SetActiveLayer(nTargetLayer);
    CLayer* pLayer = m_aLayers[size_t(nTargetLayer)];

    const int n = strPath.GetLength() == 4 ? 0 : PathGroup(strPath, 1);
    int nKind = NumberKind(n);
    if (nKind < 0) nKind = nSelKind;
    auto& arr = KindArray(pLayer, nKind);
    InvalidateKind(pLayer, nKind);
    const int nBase = kKindBase[nKind];
    int nIndex = std::max(0, n - nBase);
    if (strPath.GetLength() == 4 && bAfter) nIndex = 9999;

    bool bDone = false;
    CCptDrawGroup* pOuter = nIndex < int(arr.size()) && strPath.GetLength() > 8 ? AsAnyGroup(arr[size_t(nIndex)])
                                                                                 : nullptr;
    if (pOuter) {
        m_aActiveObjects.push_back(UINT(nBase + nIndex));
        const CString strRest = strPath.Mid(8);
        const int nLevels = PathLevels(strRest);
        CCptDrawGroup* pCur = pOuter;
        int l = 0;
        for (; l + 1 < nLevels; ++l) {
            pCur->SetCreated(0);
            const int j = PathGroup(strRest, l);
            CCptDrawGroup* pNext = j >= 0 && j < pCur->GetObjectCnt() ? AsAnyGroup(pCur->GetObjectW(j)) : nullptr;
            if (!pNext) break;
            pCur->SelectObject(j, 0);
            pCur = pNext;
        }
        const int j = nLevels > 0 && l + 1 == nLevels ? PathGroup(strRest, l) : -1;
        if (j >= 0) {
            int nPlace = j + (bAfter ? 1 : 0);
            if (nPlace >= pCur->GetObjectCnt()) nPlace = pCur->GetObjectCnt();
            InsertListInGroup(pCur, nPlace, aList);
            for (size_t k = 0; k < aList.size(); ++k) pCur->SelectObject(nPlace + int(k), 1);
            pCur->SetCreated(0);
            if (pCur->GetTextGroup() == 2) pCur->SetTextGroup(1);
            pOuter->Create();
            bDone = true;
        } else {
            m_aActiveObjects.clear();
        }
    }
    if (!bDone) {
        int nPlace = nIndex < int(arr.size()) ? nIndex + (bAfter ? 1 : 0) : int(arr.size());
        nPlace = InsertList(arr, nPlace, aList);
        for (size_t k = 0; k < aList.size(); ++k) m_aActiveObjects.push_back(UINT(nBase + nPlace + int(k)));
    }
    m_nInvalidate = m_nFrontInvalid = m_nBackInvalid = 1;
    return 1;
}

// ---- drops by object path in the active layer ---------------------------------------------

void CLayerCtrl::CatchDropActiveObject(CString& strPath, std::vector<CCptDrawObject*>& aOut)
{
    CLayer* pActive = GetActiveLayerPtr();
    if (!pActive) return;
    auto& a = m_aActiveObjects;
    for (size_t i = 0; i + 1 < a.size(); ++i)
        for (size_t j = i + 1; j < a.size(); ++j)
            if (a[j] < a[i]) std::swap(a[i], a[j]);
    a.erase(std::unique(a.begin(), a.end()), a.end());
    std::vector<CCptDrawObject*> aWork;
    for (int i = int(a.size()) - 1; i >= 0; --i) {
        const UINT id = a[size_t(i)];
        int nLayer = 0;
        CCptDrawObject* p = ResolveActiveId(id, &nLayer);
        const int nNumber = SelectionIdNumber(id);
        const int nKind = NumberKind(nNumber);
        if (!p || nKind < 0) continue;
        if (CCptDrawGroup* g = AsOpenGroup(p)) {
            CString strSub;
            if (nNumber == PathGroup(strPath, 0)) strSub = strPath.Mid(4);
            g->CatchDropActiveObject(strSub, aWork);
            if (!strSub.IsEmpty()) strPath = strPath.Left(4) + strSub;
            continue;
        }
        aWork.push_back(p);
        // Taken from the list it lies in, which the callers keep to the
        // active layer.
        auto& arr = KindArray(m_aLayers[size_t(nLayer)], nKind);
        arr.erase(arr.begin() + (nNumber - kKindBase[nKind]));
        const int nHead = PathGroup(strPath, 0);
        if (nNumber < nHead) strPath = WithGroup(strPath, 0, nHead - 1);
    }
    aOut.insert(aOut.end(), aWork.rbegin(), aWork.rend());
}

int CLayerCtrl::DropActiveObject(int nLayer, int bAtEnd)
{
    if (m_nActiveLayer < 0 || nLayer == m_nActiveLayer || nLayer < 0 || nLayer >= int(m_aLayers.size())) return 0;
    CLayer* pFrom = m_aLayers[size_t(m_nActiveLayer)];
    CLayer* pTo = m_aLayers[size_t(nLayer)];
    if (!pFrom || !pTo || m_aActiveObjects.empty()) return 0;
    for (const UINT id : m_aActiveObjects)
        if (SelectionIdLayer(id, m_nActiveLayer) != m_nActiveLayer) return 0;
    const int nKind = SelectionKind(m_aActiveObjects);
    if (nKind < 0 || !ClearOtherLayerActiveObject()) return 0;

    SortActiveObject();
    std::vector<CCptDrawObject*> aList;
    CString strPath(u"0000");
    CatchDropActiveObject(strPath, aList);
    UnSelectAllObjectAll();
    InvalidateKind(pFrom, nKind);
    InvalidateKind(pTo, nKind);
    auto& arr = KindArray(pTo, nKind);
    SetActiveLayer(nLayer);
    const int nPlace = InsertList(arr, bAtEnd ? int(arr.size()) : 0, aList);
    m_aActiveObjects.clear();
    for (size_t k = 0; k < aList.size(); ++k) m_aActiveObjects.push_back(UINT(kKindBase[nKind] + nPlace + int(k)));
    m_nInvalidate = m_nFrontInvalid = m_nBackInvalid = 1;
    return 1;
}

int CLayerCtrl::DropActiveObject(CString strPath, int bAfter)
{
    CLayer* pLayer = GetActiveLayerPtr();
    if (!pLayer || m_aActiveObjects.empty()) return 0;
    const int nFirstLayer = SelectionIdLayer(m_aActiveObjects.front(), m_nActiveLayer);
    for (const UINT id : m_aActiveObjects)
        if (SelectionIdLayer(id, m_nActiveLayer) != nFirstLayer) return 0;
    const int nKind = SelectionKind(m_aActiveObjects);
    if (nKind < 0 || !ClearOtherLayerActiveObject()) return 0;

    SortActiveObject();
    std::vector<CCptDrawObject*> aList;
    CatchDropActiveObject(strPath, aList);
    UnSelectAllObjectAll();
    m_aActiveObjects.clear();
    auto& arr = KindArray(pLayer, nKind);
    InvalidateKind(pLayer, nKind);
    const int nBase = kKindBase[nKind];
    const int nIndex = std::max(0, PathGroup(strPath, 0) - nBase);
    CCptDrawGroup* pGroup = nIndex < int(arr.size()) && strPath.GetLength() > 4 ? AsAnyGroup(arr[size_t(nIndex)])
                                                                               : nullptr;
    if (pGroup && pGroup->IsOpen()) {
        m_aActiveObjects.push_back(UINT(nBase + nIndex));
        pGroup->SetCreated(0);
        InsertDropActiveObjectGroup(strPath, aList, pGroup, bAfter);
        pGroup->Create();
    } else {
        const int nPlace =
            InsertList(arr, nIndex < int(arr.size()) ? nIndex + (bAfter ? 1 : 0) : int(arr.size()), aList);
        for (size_t k = 0; k < aList.size(); ++k) m_aActiveObjects.push_back(UINT(nBase + nPlace + int(k)));
    }
    m_nInvalidate = 1;
    return 1;
}

void CLayerCtrl::InsertDropActiveObjectGroup(CString strPath, std::vector<CCptDrawObject*>& aList,
                                             CCptDrawGroup* pGroup, int bAfter)
{
    strPath = strPath.Mid(4);
    const int b = PathGroup(strPath, 0);
    const int c = pGroup->GetObjectCnt();
    if (b >= 0 && b < c && strPath.GetLength() > 4) {
        CCptDrawGroup* pMember = AsAnyGroup(pGroup->GetObjectW(b));
        if (pMember && pMember->IsOpen()) {
            pGroup->SelectObject(b, 1);
            InsertDropActiveObjectGroup(strPath, aList, pMember, bAfter);
            pMember->Create();
            return;
        }
    }
    const int nPlace = b >= 0 && b < c ? std::min(c, b + (bAfter ? 1 : 0)) : c;
    InsertListInGroup(pGroup, nPlace, aList);
    for (size_t k = 0; k < aList.size(); ++k) pGroup->SelectObject(nPlace + int(k), 1);
}

// ---- one object from path to path -------------------------------------------------------------

CCptDrawObject* CLayerCtrl::GetDropActiveObject(const CString& strPath, CLayer* pLayer)
{
    if (!pLayer) return nullptr;
    const int nNumber = PathGroup(strPath, 0);
    if (NumberKind(nNumber) < 0) return nullptr;
    CCptDrawObject* p = pLayer->GetObjectW(nNumber);
    for (int l = 1; p && l < PathLevels(strPath); ++l) {
        CCptDrawGroup* g = AsAnyGroup(p);
        const int j = PathGroup(strPath, l);
        if (!g || j < 0 || j >= g->GetObjectCnt()) return nullptr;
        p = g->GetObjectW(j);
    }
    return p;
}

namespace {

// The group chain a path leads through and the member index its last group
// names; false when a step does not lead to an existing group.
bool WalkToLastGroup(const CString& strPath, CLayer* pLayer, std::vector<CCptDrawObject*>*& pArray,
                     std::vector<CCptDrawGroup*>& aChain, int& nLast)
{
    const int nNumber = PathGroup(strPath, 0);
    const int nKind = NumberKind(nNumber);
    if (!pLayer || nKind < 0) return false;
    auto& arr = KindArray(pLayer, nKind);
    const int nIndex = nNumber - kKindBase[nKind];
    const int nLevels = PathLevels(strPath);
    if (nLevels <= 1) {
        pArray = &arr;
        nLast = nIndex;
        return true;
    }
    if (nIndex >= int(arr.size())) return false;
    CCptDrawGroup* g = AsAnyGroup(arr[size_t(nIndex)]);
    if (!g) return false;
    aChain.push_back(g);
    for (int l = 1; l + 1 < nLevels; ++l) {
        const int j = PathGroup(strPath, l);
        if (j < 0 || j >= g->GetObjectCnt()) return false;
        g = AsAnyGroup(g->GetObjectW(j));
        if (!g) return false;
        aChain.push_back(g);
    }
    pArray = &g->GetGroupArray();
    nLast = PathGroup(strPath, nLevels - 1);
    return nLast >= 0;
}

void CreateChain(const std::vector<CCptDrawGroup*>& aChain)
{
    for (auto it = aChain.rbegin(); it != aChain.rend(); ++it) (*it)->Create();
}

} // namespace

int CLayerCtrl::RemoveDropActiveObject(const CString& strPath, CLayer* pLayer)
{
    std::vector<CCptDrawObject*>* pArray = nullptr;
    std::vector<CCptDrawGroup*> aChain;
    int nLast = 0;
    if (!WalkToLastGroup(strPath, pLayer, pArray, aChain, nLast)) return 0;
    if (nLast >= int(pArray->size())) return 0;
    pArray->erase(pArray->begin() + nLast);
    CreateChain(aChain);
    return 1;
}

int CLayerCtrl::InsertDropActiveObject(const CString& strPath, CLayer* pLayer, CCptDrawObject* pObject)
{
    std::vector<CCptDrawObject*>* pArray = nullptr;
    std::vector<CCptDrawGroup*> aChain;
    int nLast = 0;
    if (!WalkToLastGroup(strPath, pLayer, pArray, aChain, nLast)) return 0;
    if (nLast > int(pArray->size())) return 0;
    pArray->insert(pArray->begin() + nLast, pObject);
    CreateChain(aChain);
    return 1;
}

int CLayerCtrl::SelectDropActiveObject(const CString& strSource, const CString& strTarget, CLayer* pLayer)
{
    ClearOtherLayerActiveObject();
    if (m_nActiveLayer < 0 || !pLayer) return 0;
    int b = PathGroup(strTarget, 0);
    if (strSource.GetLength() >= 4 && strSource.GetLength() < 8 && PathGroup(strSource, 0) < b) --b;
    m_aActiveObjects.push_back(UINT(b));
    const int nLevels = PathLevels(strTarget);
    if (nLevels <= 1) return 1;
    CCptDrawGroup* g = AsAnyGroup(pLayer->GetObjectW(b));
    if (!g) return 0;
    bool bSame = PathGroup(strSource, 0) == PathGroup(strTarget, 0);
    const int nSourceLevels = PathLevels(strSource);
    for (int l = 1; l < nLevels; ++l) {
        int j = PathGroup(strTarget, l);
        if (bSame) {
            const int s = PathGroup(strSource, l);
            if (l == nSourceLevels - 1 && s < j) {
                --j;
                bSame = false;
            } else {
                bSame = s == j;
            }
        }
        g->SelectObject(j, 0);
        if (l + 1 == nLevels) break;
        g = j >= 0 && j < g->GetObjectCnt() ? AsAnyGroup(g->GetObjectW(j)) : nullptr;
        if (!g) return 0;
    }
    return 1;
}

int CLayerCtrl::DropActiveObject(CString& strSource, CString& strTarget)
{
    CLayer* pLayer = GetActiveLayerPtr();
    if (!pLayer || !ClearOtherLayerActiveObject() || strSource.IsEmpty()) return 0;
    if (strTarget.Left(strSource.GetLength()) == strSource) return 0;
    const int s = PathGroup(strSource, 0);
    const int nKind = NumberKind(s);
    const int t = strTarget.IsEmpty() ? 9999 : PathGroup(strTarget, 0);

    // The selection is let go only once the move is sure to hold: a target
    // that leads nowhere leaves the document and the selection as they are.
    std::vector<CCptDrawObject*> aSelected;
    for (const UINT id : m_aActiveObjects)
        if (CCptDrawObject* p = ResolveActiveId(id, nullptr)) aSelected.push_back(p);
    auto letGo = [&] {
        for (CCptDrawObject* p : aSelected) p->OnKillActive();
        m_aActiveObjects.clear();
    };

    if (nKind >= 0) {
        auto& arr = KindArray(pLayer, nKind);
        const int nBase = kKindBase[nKind];
        CCptDrawObject* pObject = GetDropActiveObject(strSource, pLayer);
        if (t < nBase || t >= nBase + 2000) {
            if (pObject) {
                letGo();
                RemoveDropActiveObject(strSource, pLayer);
                if (t < nBase) {
                    arr.insert(arr.begin(), pObject);
                    m_aActiveObjects.push_back(UINT(nBase));
                } else {
                    arr.push_back(pObject);
                    m_aActiveObjects.push_back(UINT(nBase + int(arr.size()) - 1));
                }
            } else {
                letGo();
            }
        } else if (pObject && strTarget != strSource) {
            if (strTarget.Compare(strSource.GetString()) < 0) {
                RemoveDropActiveObject(strSource, pLayer);
                if (!InsertDropActiveObject(strTarget, pLayer, pObject)) {
                    InsertDropActiveObject(strSource, pLayer, pObject);
                    return 0;
                }
            } else {
                if (!InsertDropActiveObject(strTarget, pLayer, pObject)) return 0;
                RemoveDropActiveObject(strSource, pLayer);
            }
            letGo();
            SelectDropActiveObject(strSource, strTarget, pLayer);
        } else {
            letGo();
        }
        InvalidateKind(pLayer, nKind);
    } else {
        letGo();
    }
    m_nInvalidate = 1;
    return 1;
}
