/*
 * Resolves a tag name or a split tag path against the layers of a caption, and either collects the
 * matching objects or calls an operation on them in place. The find functions fill one
 * CTaggedObjects, in which the contents of a group stand before the group. The apply functions
 * walk the object lists themselves, so an operation can insert beside the object it is given. Both
 * go through ForEachList, which fixes the order of a layer's four lists. Apply results are merged
 * by Combine from the innermost list outwards, and groups, layers and the control are refreshed on
 * the way when something below them gave 0.
 */
#include "tools/CptWebConv2/TagAddress.h"

#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawGroup.h"
#include "tools/CptWebConv2/LogText.h"

namespace {

constexpr LONG kGroupKind = 10;

CCptDrawGroup* AsGroup(CCptDrawObject* p)
{
    // The kind number alone justifies the static_cast. Null and objects of another kind both come
    // back as null, so callers need a single test.
    return p && p->GetType() == kGroupKind ? static_cast<CCptDrawGroup*>(p) : nullptr;
}

bool Matches(const CCptDrawObject* p, const CString& strName) { return p && p->IsSameTagName(strName) != 0; }

// The tag goes into a text that is journalled and logged as it stands.
CString NotFoundText(const CString& strTag)
{
    CString s;
    s.Format(u"タグ[ %s ]が見つかりません。", LogSafeText(strTag).GetString());
    return s;
}

void SetNotFound(CString& strError, const CString& strTag)
{
    // The first not-found text stays. A fruitless search inside one group writes it even when
    // another place has a match, so strError can hold a text although the lookup returns 1; go by
    // the return value.
    if (strError.IsEmpty()) strError = NotFoundText(strTag);
}

// A layer's lists in search order, with the part of the layer each one
// belongs to.
enum class EPart { Objects, Anime, Slides };
// The list is held by reference, so that what an operation inserts lands in the layer's list and
// not in a copy.
struct SList {
    std::vector<CCptDrawObject*>& list;
    EPart part;
};

template <class Fn>
void ForEachList(CLayer* pLayer, Fn fn)
{
    const SList lists[] = {{pLayer->GetObjectsArray(), EPart::Objects},
                           {pLayer->GetAnimeArray(), EPart::Anime},
                           {pLayer->GetSlideInArray(), EPart::Slides},
                           {pLayer->GetSlideOutArray(), EPart::Slides}};
    for (const SList& l : lists) fn(l);
}

constexpr int kNothingMatched = 2;

// -1 has no bearing; a 0 stays; a failure code replaces a non-zero
// result. "Nothing matched here" does not hide a failure found before it:
// the walk answers the last failure code of the operation.
void Combine(int& nResult, int nValue)
{
    // From the starting value 2, the values 3, 2, -1 give 3, as neither 2 nor -1 replaces a
    // failure. A following 0 makes it 0, and a later 5 no longer changes that.
    if (nValue == -1 || nResult == 0) return;
    if (nValue == kNothingMatched && nResult != kNothingMatched) return;
    nResult = nValue;
}

} // namespace

bool IsTagNameAddress(const CString& strAddress)
{
    return strAddress.GetLength() > 1 && strAddress[0] == u'.';
}

void SplitTagPath(const CString& strPath, std::vector<CString>& aElements)
{
    aElements.clear();
    const std::u16string& s = strPath.str();
    if (s.empty() || s == u".") return;
    size_t nStart = 0;
    for (;;) {
        // The piece after the last dot is pushed before the loop ends, even when it is empty:
        // "a..b" gives "a", "" and "b", and "a." gives "a" and "".
        const size_t nDot = s.find(u'.', nStart);
        const size_t nEnd = nDot == std::u16string::npos ? s.size() : nDot;
        aElements.push_back(strPath.Mid(int(nStart), int(nEnd - nStart)));
        if (nDot == std::u16string::npos) break;
        nStart = nDot + 1;
    }
}

// Level 0 serves the one-element path, and higher levels serve the longer ones. Members of another
// name are passed over at every level, groups included, so nothing below them is found from here.
int FindTaggedInGroup(const std::vector<CString>& aElements, int nLevel, CLayer* pLayer, CCptDrawGroup* pGroup,
                      CTaggedObjects& out, CString& strError)
{
    const int nLast = int(aElements.size()) - 1;
    if (nLevel < 0 || nLevel > nLast || !pGroup) return 0;
    const CString& strName = aElements[size_t(nLevel)];
    bool bAdded = false;
    for (int i = 0; i < pGroup->GetObjectCnt(); ++i) {
        CCptDrawObject* p = pGroup->GetObjectW(i);
        if (!Matches(p, strName)) continue;
        CCptDrawGroup* pMemberGroup = AsGroup(p);
        if (nLevel == 0) {
            // The result of the inner search is not needed, because the group matches by itself
            // and is added with flag 1 either way. Its members go in first.
            if (pMemberGroup) FindTaggedInGroup(aElements, 0, pLayer, pMemberGroup, out, strError);
            out.Add(p, 1, pLayer);
            bAdded = true;
        } else if (nLevel < nLast) {
            // An intermediate group is listed only when the rest of the path was found in it. For
            // "a.b.c" the entries come out as c with flag 1, then b and a with flag 0, so each
            // group is re-rendered after its contents.
            if (pMemberGroup && FindTaggedInGroup(aElements, nLevel + 1, pLayer, pMemberGroup, out, strError)) {
                out.Add(p, 0, pLayer);
                bAdded = true;
            }
        } else {
            out.Add(p, 1, pLayer);
            bAdded = true;
        }
    }
    if (!bAdded) SetNotFound(strError, strName);
    return bAdded ? 1 : 0;
}

int FindTaggedObjects(CLayerCtrl* pCtrl, const std::vector<CString>& aElements, CTaggedObjects& out,
                      CString& strError)
{
    out.Clear();
    if (aElements.empty() || !pCtrl) return 0;
    const CString& strFirst = aElements[0];
    const bool bOne = aElements.size() == 1;
    for (CLayer* pLayer : pCtrl->GetLayerArray()) {
        if (!pLayer) continue;
        ForEachList(pLayer, [&](const SList& l) {
            for (CCptDrawObject* p : l.list) {
                CCptDrawGroup* pGroup = AsGroup(p);
                if (Matches(p, strFirst)) {
                    if (!pGroup) {
                        if (bOne) out.Add(p, 1, pLayer);
                        else strError.Format(u"グループオブジェクト以外[ %s ]", LogSafeText(strFirst).GetString());
                        continue;
                    }
                    // A one-element path searches a matching group at level 0 for more objects of
                    // the same name; a longer path has used up its first element here and goes on
                    // at level 1.
                    const int nFound = FindTaggedInGroup(aElements, bOne ? 0 : 1, pLayer, pGroup, out, strError);
                    if (bOne) out.Add(p, 1, pLayer);
                    else if (nFound) out.Add(p, 0, pLayer);
                } else if (bOne && pGroup) {
                    // For a one-element path a top-level group of another name is opened too, but
                    // only one step: an "a" inside group g is found, an "a" inside group h inside
                    // g is not.
                    if (FindTaggedInGroup(aElements, 0, pLayer, pGroup, out, strError)) out.Add(p, 0, pLayer);
                }
            }
        });
    }
    if (!out.objects.empty()) return 1;
    SetNotFound(strError, strFirst);
    return 0;
}

int FindTaggedInGroupByName(const CString& strName, CLayer* pLayer, CCptDrawGroup* pGroup, CTaggedObjects& out)
{
    int nFound = 0;
    for (int i = 0; pGroup && i < pGroup->GetObjectCnt(); ++i) {
        CCptDrawObject* p = pGroup->GetObjectW(i);
        if (Matches(p, strName)) {
            out.Add(p, 1, pLayer);
            nFound = 1;
        } else if (CCptDrawGroup* pMemberGroup = AsGroup(p)) {
            // Calls and merges in one step, so the search goes on through the remaining groups
            // after a hit. A matching group above is not entered, and its namesakes inside are not
            // listed.
            nFound |= FindTaggedInGroupByName(strName, pLayer, pMemberGroup, out);
        }
    }
    return nFound;
}

int FindTaggedObjectsByName(CLayerCtrl* pCtrl, const CString& strName, CTaggedObjects& out, CString& strError)
{
    out.Clear();
    // Without a control the range is an empty vector, so the call ends in the not-found text.
    // FindTaggedObjects leaves strError alone in that case.
    for (CLayer* pLayer : pCtrl ? pCtrl->GetLayerArray() : std::vector<CLayer*>{}) {
        if (!pLayer) continue;
        ForEachList(pLayer, [&](const SList& l) {
            for (CCptDrawObject* p : l.list) {
                if (Matches(p, strName)) out.Add(p, 1, pLayer);
                else if (CCptDrawGroup* pGroup = AsGroup(p)) FindTaggedInGroupByName(strName, pLayer, pGroup, out);
            }
        });
    }
    if (!out.objects.empty()) return 1;
    SetNotFound(strError, strName);
    return 0;
}

int ApplyToTaggedInList(std::vector<CCptDrawObject*>& list, const std::vector<CString>& aElements, int nLevel,
                        TAGGED_OPERATION pOperation, void* pData)
{
    const int nCount = int(aElements.size());
    if (nCount == 0) return kNothingMatched;
    CString strName;
    int nNext;
    // With one element the level is ignored and nNext is 1, so a match is always the addressed
    // object, and groups of other names are searched for it at any depth.
    if (nCount == 1) {
        strName = aElements[0];
        nNext = 1;
    } else {
        if (nLevel < 0 || nLevel >= nCount) return kNothingMatched;
        strName = aElements[size_t(nLevel)];
        nNext = nLevel + 1;
    }
    int nResult = kNothingMatched;
    // An operation that copies objects grows the list; the copies are not
    // visited.
    const size_t nEntries = list.size();
    // Entries are fetched by index each time, since an insertion may reallocate the vector and
    // would invalidate iterators. The second test ends the walk if an operation has made the list
    // shorter.
    for (size_t i = 0; i < nEntries && i < list.size(); ++i) {
        CCptDrawObject* p = list[i];
        if (!p) continue;
        CCptDrawGroup* pGroup = AsGroup(p);
        if (!Matches(p, strName)) {
            if (!pGroup) continue;
            const int n = ApplyToTaggedInList(pGroup->GetGroupArray(), aElements, nNext, pOperation, pData);
            // The members have been rendered by the time the recursion returns, so groups are
            // rebuilt from the inside out. Building a group earlier would leave it with the old
            // look of its members.
            if (n == 0) pGroup->Create();
            Combine(nResult, n);
        } else if (nNext >= nCount) {
            const int n = pOperation(list, int(i), p, pData);
            // The object is used again after the operation, so an operation that answers 0 must
            // leave it alive.
            if (n == 0) p->Create();
            Combine(nResult, n);
        } else if (pGroup) {
            const int n = ApplyToTaggedInList(pGroup->GetGroupArray(), aElements, nNext, pOperation, pData);
            if (n == 0) pGroup->Create();
            Combine(nResult, n);
        } else {
            Combine(nResult, kNothingMatched);
        }
    }
    return nResult;
}

int ApplyToTaggedInListByName(std::vector<CCptDrawObject*>& list, const CString& strName,
                              TAGGED_OPERATION pOperation, void* pData)
{
    int nResult = kNothingMatched;
    // As in the path walk, copies made during the walk are not visited
    // (a copy carries the name and would be copied again without end).
    const size_t nEntries = list.size();
    for (size_t i = 0; i < nEntries && i < list.size(); ++i) {
        CCptDrawObject* p = list[i];
        if (!p) continue;
        // A matching group gets the operation as a whole and is not searched further, so a
        // namesake inside it is not treated a second time.
        if (Matches(p, strName)) {
            const int n = pOperation(list, int(i), p, pData);
            if (n == 0) p->Create();
            Combine(nResult, n);
        } else if (CCptDrawGroup* pGroup = AsGroup(p)) {
            const int n = ApplyToTaggedInListByName(pGroup->GetGroupArray(), strName, pOperation, pData);
            if (n == 0) pGroup->Create();
            Combine(nResult, n);
        }
    }
    return nResult;
}

namespace {

int ApplyToTaggedLists(CLayer* pLayer, int bByName, const std::vector<CString>& aElements,
                       TAGGED_OPERATION pOperation, void* pData)
{
    int nResult = kNothingMatched;
    ForEachList(pLayer, [&](const SList& l) {
        // An empty element list stands for an empty name here, which keeps aElements[0] from being
        // read. ApplyToTaggedObjects turns such a call away before it gets this far.
        const int n = bByName ? ApplyToTaggedInListByName(l.list, aElements.empty() ? CString() : aElements[0],
                                                          pOperation, pData)
                              : ApplyToTaggedInList(l.list, aElements, 0, pOperation, pData);
        Combine(nResult, n);
        // Only the part whose list had a success is marked, so a change to an anime frame leaves
        // the ordinary objects and slides of the layer unmarked. The two slide lists share one
        // mark.
        if (n != 0) return;
        switch (l.part) {
        case EPart::Objects: pLayer->InvalidateObject(); break;
        case EPart::Anime: pLayer->InvalidateAnime(); break;
        case EPart::Slides: pLayer->InvalidateSlide(); break;
        }
    });
    return nResult;
}

} // namespace

int ApplyToTaggedInLayer(CLayer* pLayer, const std::vector<CString>& aElements, TAGGED_OPERATION pOperation,
                         void* pData)
{
    return pLayer ? ApplyToTaggedLists(pLayer, 0, aElements, pOperation, pData) : kNothingMatched;
}

int ApplyToTaggedObjects(int bByName, CLayerCtrl* pCtrl, const std::vector<CString>& aElements,
                         TAGGED_OPERATION pOperation, void* pData)
{
    if (!pCtrl || !pOperation || (bByName && aElements.empty())) return kNothingMatched;
    int nResult = kNothingMatched;
    for (CLayer* pLayer : pCtrl->GetLayerArray()) {
        if (!pLayer) continue;
        const int n = ApplyToTaggedLists(pLayer, bByName, aElements, pOperation, pData);
        // Decided for each layer before merging: the control is invalidated for a layer that
        // succeeded, whatever the other layers answer.
        if (n == 0) pCtrl->Invalidate();
        Combine(nResult, n);
    }
    return nResult;
}
