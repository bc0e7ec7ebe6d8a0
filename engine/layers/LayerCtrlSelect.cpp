// The controller's selection: ids into and out of ActiveObjects by id,
// click, rubber band, object and tag name; resolving ids into objects; the
// kind code of a selection; the hit tests a drag starts from.
#include "engine/layers/LayerCtrl.h"

#include <algorithm>
#include <cstring>

#include "engine/layers/Layer.h"
#include "engine/layers/SelectionIds.h"
#include "engine/objects/CptDrawAnime.h"
#include "engine/objects/CptDrawPoly.h"
#include "engine/objects/CptDrawSlide.h"
#include "engine/objects/CptDrawText.h"
#include "engine/primitives/KWRound.h"

namespace {

// The choice byte of a kind in the click record (its byte index), -1 for
// kinds without one; byte 14 is never read.
int ChoiceIndex(LONG nType)
{
    // The index follows the type only up to 8. Type 14 takes byte 9, which shifts types 9 to 12 up
    // by one (9 reads byte 10, 12 reads byte 13), and types 20 and 21 share byte 17.
    switch (nType) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: return int(nType);
    case 14: return 9;
    case 9: return 10;
    case 10: return 11;
    case 11: return 12;
    case 12: return 13;
    case 18: return 15;
    case 19: return 16;
    case 20: case 21: return 17;
    case 81: return 18;
    default: return -1;
    }
}

struct ClickBytes {
    BYTE b[sizeof(tagCLICK_MODE)];
    // The record is read as raw bytes, so the member order of tagCLICK_MODE matters: the mode must
    // stay in byte 0, and the highest index, 18, needs a record of at least 19 bytes.
    explicit ClickBytes(const tagCLICK_MODE& m) { std::memcpy(b, &m, sizeof b); }
    int Mode() const { return b[0]; }
    // -1 for a kind without a byte.
    int Choice(LONG nType) const
    {
        const int i = ChoiceIndex(nType);
        return i < 0 ? -1 : b[i];
    }
};

bool InFrame(CCptDrawObject* p, POINT pt)
{
    const RECT r = p->GetRect();
    return CRect(r).PtInRect(pt);
}

// A slide piece answers its own scaled outline test; every other object its
// drawn pixels, searched over the select margin.
DWORD PixelAnswer(CCptDrawObject* p, POINT pt, double dScale, int bWantPixel)
{
    if (p->GetType() == 11) {
        const DWORD dw = static_cast<CCptDrawSlide*>(p)->PtInGraphScale(pt, dScale);
        // For a plain yes or no just the top byte of the answer counts: 0x00FFFFFF becomes 0 and
        // 0x01000000 becomes 0xFFFFFFFF. With bWantPixel the value goes back unchanged.
        return bWantPixel ? dw : ((dw >> 24) ? 0xFFFFFFFF : 0);
    }
    // The qualified name calls the base class test even if the object's own class overrides it.
    return p->CCptDrawObject::CheckSelectObject(pt, dScale, bWantPixel);
}
bool PixelHit(CCptDrawObject* p, POINT pt, double dScale) { return PixelAnswer(p, pt, dScale, 1) != 0; }
bool VisiblePixelHit(CCptDrawObject* p, POINT pt, double dScale)
{
    return p->GetVisible() && PixelAnswer(p, pt, dScale, 0) != 0;
}

// The click selection's test of one object.
bool ClickHit(CCptDrawObject* p, POINT pt, const ClickBytes& m, double dScale)
{
    // Choice 3 asks for visible pixels, 0 and -1 (a kind without a byte) for drawn pixels, and
    // everything else for the frame.
    auto byChoice = [&](int c) {
        if (c == 3) return VisiblePixelHit(p, pt, dScale);
        if (c <= 0) return PixelHit(p, pt, dScale);
        return InFrame(p, pt);
    };
    switch (m.Mode()) {
    case 1: return InFrame(p, pt);
    case 2: return byChoice(m.Choice(p->GetType()));
    case 3:
        // In mode 3 a visible object of type 19 still follows its choice byte. A hidden one drops
        // to the next line, where the visibility test rejects it.
        if (p->GetType() == 19 && p->GetVisible()) return byChoice(m.Choice(19));
        return VisiblePixelHit(p, pt, dScale);
    default: return PixelHit(p, pt, dScale);
    }
}

// The test of PtCheckActive: no visible-pixel form.
bool SelectionHit(CCptDrawObject* p, POINT pt, const ClickBytes& m, double dScale)
{
    switch (m.Mode()) {
    case 1: return InFrame(p, pt);
    // Any positive choice means the frame here, including 3, which ClickHit takes as visible
    // pixels.
    case 2: return m.Choice(p->GetType()) > 0 ? InFrame(p, pt) : PixelHit(p, pt, dScale);
    default: return PixelHit(p, pt, dScale);
    }
}

// 1009 and 1010 lie outside the figure range, but IsPluralCode accepts them.
bool IsFigureCode(int c) { return (c >= 1002 && c <= 1008) || c == 1014; }
bool IsPluralCode(int c) { return (c >= 1001 && c <= 1010) || c == 1014 || c == 1201 || c == 1202; }

// The combined code of one object kind (groups are folded by the caller).
int KindCode(LONG nType2)
{
    // Expects the value of GetType2, not GetType. 1 and 13 share code 1001; a value not listed
    // gives 1200, the code for a mix without a common meaning.
    switch (nType2) {
    case 1: case 13: return 1001;
    case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9:
    case 11: case 12: case 14: case 16: case 17: case 18: return int(1000 + nType2);
    case 81: return 1081;
    case 97: return 1097;
    case 98: return 1098;
    default: return 1200;
    }
}

// Merges the code so far, c, with the next object's code, k; 0 means nothing has been folded yet.
// Example: 1002 then 1005 gives 1202 (figures of different kinds), a following 1001 gives 1201,
// and a following 1081 gives 1200. Once at 1200 the code stays there.
int FoldCode(int c, int k)
{
    if (c == 0 || c == k) return k;
    if ((IsFigureCode(c) || c == 1202) && (IsFigureCode(k) || k == 1202)) return 1202;
    // Must precede the next test, which would turn two different figures into 1201 instead of
    // 1202.
    if (IsFigureCode(c) || c == 1202 || c == 1001 || c == 1009 || c == 1010 || c == 1201)
        return IsPluralCode(k) ? 1201 : 1200;
    // 1011 is the mix of 1097 and 1098: folding 1097 with 1098 produces it, and more objects of
    // either code keep it.
    if (c == 1011) return k == 1097 || k == 1098 ? 1011 : 1200;
    if (c == 1097) return k == 1098 ? 1011 : 1200;
    if (c == 1098) return k == 1097 ? 1011 : 1200;
    return 1200;
}

// The handle square: each side rounded half away from zero, right and
// bottom excluded.
bool InHandleSquare(tagDBLPOINT h, double t, POINT pt)
{
    // Example: h.x 10.5 with t 1 gives sides 9.5 and 11.5, rounded to 10 and 12, so x values 10
    // and 11 hit.
    const CRect sq(RoundHalfAway(h.x - t), RoundHalfAway(h.y - t), RoundHalfAway(h.x + t), RoundHalfAway(h.y + t));
    return sq.PtInRect(pt);
}

// PtCheckActivePoint casts these kinds to CCptDrawPoly, so a type may be added here only if its
// class derives from that one.
bool IsPointListKind(LONG nType) { return nType == 3 || nType == 7 || nType == 8 || nType == 14; }

void EndCaretEditing(CCptDrawObject* pRemembered)
{
    if (pRemembered && pRemembered->GetType() == 1) {
        auto* t = static_cast<CCptDrawText*>(pRemembered);
        if (t->GetEdit() == 1) t->SetEdit(0);
    }
}

// The anime pieces a click meets before the ordinary objects (bBack 0) or
// after them (bBack 1).
bool IsClickAnimePass(CCptDrawObject* p, bool bBack)
{
    // The cast is unchecked, so only entries of an anime array may come here. Read mode 2 decides
    // the pass: comps mode 0 is met in the back pass only, 1 in the front pass only, and any other
    // value in both. Other read modes belong to the front pass.
    auto* a = static_cast<CCptDrawAnime*>(p);
    if (bBack) return a->GetReadMode() == 2 && a->GetCompsMode() != 1;
    return !(a->GetReadMode() == 2 && a->GetCompsMode() == 0);
}

}  // namespace

// ---- resolving ---------------------------------------------------------------------------

int CLayerCtrl::FindSelectionId(int nLayer, int nNumber) const
{
    // Compares decoded layer and number, not raw ids, because an id may be stored as a bare number
    // that counts for the active layer. The same object can thus be found under either form.
    for (size_t i = 0; i < m_aActiveObjects.size(); ++i) {
        const UINT id = m_aActiveObjects[i];
        if (SelectionIdLayer(id, m_nActiveLayer) == nLayer && SelectionIdNumber(id) == nNumber) return int(i);
    }
    return -1;
}

UINT CLayerCtrl::GetActiveObjectNo(int i)
{
    // This form throws on a bad index; the one with output parameters returns 0 and leaves them
    // untouched.
    if (i < 0 || i >= int(m_aActiveObjects.size())) throw std::invalid_argument("CLayerCtrl::GetActiveObjectNo");
    return m_aActiveObjects[size_t(i)];
}

int CLayerCtrl::GetActiveObjectNo(int i, int& nLayer, int& nNumber)
{
    if (i < 0 || i >= int(m_aActiveObjects.size())) return 0;
    const UINT id = m_aActiveObjects[size_t(i)];
    nLayer = SelectionIdLayer(id, m_nActiveLayer);
    nNumber = SelectionIdNumber(id);
    return 1;
}

// Counts the selected leaves. An open group is replaced by its selected members at every depth and
// does not count itself, so one text plus an open group with three selected members makes 4.
int CLayerCtrl::GetActiveObjectCntTotal_Group(CCptDrawGroup* g)
{
    int n = 0;
    for (int i = 0; i < g->GetActiveObjectCnt(); ++i) {
        CCptDrawObject* m = g->GetActiveObject(i);
        if (!m) continue;
        if (CCptDrawGroup* inner = AsOpenGroup(m)) n += GetActiveObjectCntTotal_Group(inner);
        else ++n;
    }
    return n;
}

int CLayerCtrl::GetActiveObjectCntTotal()
{
    int n = 0;
    for (const UINT id : m_aActiveObjects) {
        CCptDrawObject* p = ResolveActiveId(id, nullptr);
        // Ids that no longer resolve to an object are left out of the total.
        if (!p) continue;
        if (CCptDrawGroup* g = AsOpenGroup(p)) n += GetActiveObjectCntTotal_Group(g);
        else ++n;
    }
    return n;
}

CCptDrawObject* CLayerCtrl::GetFirstActiveObject()
{
    if (m_aActiveObjects.empty()) return nullptr;
    // Follows the first id, then the first selected member of each open group, down to something
    // that is not an open group. GetLastActiveObject does the same from the other end.
    CCptDrawObject* p = ResolveActiveId(m_aActiveObjects.front(), nullptr);
    while (CCptDrawGroup* g = AsOpenGroup(p)) p = g->GetActiveObject(0);
    return p;
}

CCptDrawObject* CLayerCtrl::GetLastActiveObject()
{
    if (m_aActiveObjects.empty()) return nullptr;
    CCptDrawObject* p = ResolveActiveId(m_aActiveObjects.back(), nullptr);
    while (CCptDrawGroup* g = AsOpenGroup(p)) p = g->GetActiveObject(g->GetActiveObjectCnt() - 1);
    return p;
}

// Looks at the first id itself and does not step into an open group. -1 means nothing is selected
// or the id does not resolve.
int CLayerCtrl::GetActivePointCnt()
{
    if (m_aActiveObjects.empty()) return -1;
    CCptDrawObject* p = ResolveActiveId(m_aActiveObjects.front(), nullptr);
    return p ? p->GetPointCnt() : -1;
}

namespace {
bool IsSelectedMember(CCptDrawGroup* g, CCptDrawObject* pObject)
{
    for (int i = 0; i < g->GetActiveObjectCnt(); ++i) {
        CCptDrawObject* m = g->GetActiveObject(i);
        if (!m) continue;
        // An open group is judged by its members alone, so asking for the open group itself
        // answers no.
        if (CCptDrawGroup* inner = AsOpenGroup(m)) {
            if (IsSelectedMember(inner, pObject)) return true;
        } else if (m == pObject) {
            return true;
        }
    }
    return false;
}
}  // namespace

int CLayerCtrl::IsActiveObject(CCptDrawObject* pObject)
{
    for (const UINT id : m_aActiveObjects) {
        CCptDrawObject* p = ResolveActiveId(id, nullptr);
        if (!p) continue;
        if (CCptDrawGroup* g = AsOpenGroup(p)) {
            if (IsSelectedMember(g, pObject)) return 1;
        } else if (p == pObject) {
            return 1;
        }
    }
    return 0;
}

// ---- kind codes --------------------------------------------------------------------------

int CLayerCtrl::IsPluralObject(int nCode) { return IsPluralCode(nCode) ? 1 : 0; }
int CLayerCtrl::IsPluralObjectFigure(int nCode) { return IsFigureCode(nCode) || nCode == 1202 ? 1 : 0; }

int CLayerCtrl::GetActiveObjectType_Group(CCptDrawGroup* g)
{
    // A closed group, or one with no member selected, counts as a single thing with code 1010.
    // Otherwise its code is folded from its selected members, so an open group looks like the
    // selection inside it.
    if (!g->IsOpen() || g->GetActiveObjectCnt() == 0) return 1010;
    int c = 0;
    for (int i = 0; i < g->GetActiveObjectCnt(); ++i)
        if (CCptDrawObject* m = g->GetActiveObject(i)) c = GetActiveObjectType_Object(m, c);
    return c;
}

int CLayerCtrl::GetActiveObjectType_Object(CCptDrawObject* pObject, int nCode)
{
    if (pObject->GetType() == 10) {
        const int k = GetActiveObjectType_Group(static_cast<CCptDrawGroup*>(pObject));
        return k == 0 ? 0 : FoldCode(nCode, k);
    }
    return FoldCode(nCode, KindCode(pObject->GetType2()));
}

// One selected object answers with its plain GetType2 value, several with a folded code. Example:
// one object of kind 3 gives 3, two of them give 1003, kinds 3 and 5 give 1202, and kinds 3 and 1
// give 1201. Callers must handle both number ranges.
int CLayerCtrl::GetActiveObjectType(CCptDrawObject** ppObject)
{
    if (ppObject) *ppObject = nullptr;
    const int nTotal = GetActiveObjectCntTotal();
    if (nTotal == 0) return 0;
    if (nTotal == 1) {
        CCptDrawObject* p = GetOneActiveObject();
        if (!p) return 0;
        if (ppObject) *ppObject = p;
        return int(p->GetType2());
    }
    int c = 0;
    for (const UINT id : m_aActiveObjects)
        if (CCptDrawObject* p = ResolveActiveId(id, nullptr)) c = GetActiveObjectType_Object(p, c);
    // For several objects the caller gets the first one as a representative; if there is none, the
    // whole answer is 0.
    if (ppObject) {
        *ppObject = GetFirstActiveObject();
        if (!*ppObject) return 0;
    }
    return c;
}

// ---- selecting ---------------------------------------------------------------------------

int CLayerCtrl::SelectObject(UINT id, int bAdd)
{
    if (m_nActiveLayer < 0) return 0;
    const int nLayer = SelectionIdLayer(id, m_nActiveLayer);
    if (nLayer < 0 || nLayer >= int(m_aLayers.size()) || !m_aLayers[nLayer]) return 0;
    const int nNumber = SelectionIdNumber(id);
    if (bAdd) {
        const UINT abs = MakeSelectionId(nLayer, nNumber);
        // The list may hold the id with its layer or as a bare number for the active layer, so
        // both spellings are compared to avoid a duplicate.
        for (const UINT a : m_aActiveObjects)
            if (a == abs || (nLayer == m_nActiveLayer && a == UINT(nNumber))) return 1;
    } else {
        UnSelectAllObject();
    }
    m_aActiveObjects.push_back(id);
    CCptDrawObject* p = m_aLayers[nLayer]->GetObjectW(nNumber);
    // Drops member choices left from earlier, so the group is selected as a whole.
    if (p && p->GetType() == 10) static_cast<CCptDrawGroup*>(p)->RemoveAllActiveObject();
    SetDefault();
    return 1;
}

// nAddMode 0 replaces the selection, 1 toggles, and 2 extends into groups and texts. The answer is
// 0 when an adding click hits nothing, 2 when the selection was cleared by a miss or the active
// layer changed, and 1 otherwise.
int CLayerCtrl::SelectObject(POINT pt, int nAddMode, tagCLICK_MODE mode, double dScale)
{
    const ClickBytes m(mode);
    // A selected slide or anime piece under the point takes the click.
    for (size_t i = 0; i < m_aActiveObjects.size(); ++i) {
        const int nNumber = SelectionIdNumber(m_aActiveObjects[i]);
        CCptDrawObject* p = ResolveActiveId(m_aActiveObjects[i], nullptr);
        if (!p || !IsPieceNumber(nNumber) || !InFrame(p, pt)) continue;
        // Mode 1 takes the piece out of the selection; other modes keep it as it is. Erasing
        // inside the loop is fine because the function returns right after.
        if (nAddMode == 1) {
            p->OnKillActive();
            m_aActiveObjects.erase(m_aActiveObjects.begin() + std::ptrdiff_t(i));
        }
        SetDefault();
        return 1;
    }
    // Fetched before the selection changes, since afterwards the text being edited may no longer
    // be the single selected object.
    CCptDrawObject* pRemembered = GetOneActiveObject();

    int nHitLayer = -1, nHitNumber = 0;
    CCptDrawObject* pHit = nullptr;
    auto tryObject = [&](CCptDrawObject* p) {
        // A locked object lets the click pass through to whatever is searched after it.
        if (!p || p->GetLock() != 0) return false;
        if (p->GetType() == 10) {
            auto* g = static_cast<CCptDrawGroup*>(p);
            // A group is hit through its members or through its own test. If both miss in mode 0,
            // it loses its member selection even when another object takes the click later.
            if (g->CheckSelectObject(pt, mode, dScale) || ClickHit(p, pt, m, dScale)) return true;
            if (nAddMode == 0) g->RemoveAllActiveObject();
            return false;
        }
        return ClickHit(p, pt, m, dScale);
    };
    // The first hit ends the search. Layers run from index 0 up, while each list runs from its
    // end, so the later of two overlapping objects in a list wins. With s_nLayerSelectMode 0 only
    // the active layer takes part.
    for (int li = 0; li < int(m_aLayers.size()) && !pHit; ++li) {
        CLayer* pLayer = m_aLayers[li];
        if (!pLayer || !(s_nLayerSelectMode != 0 || li == m_nActiveLayer)) continue;
        auto search = [&](std::vector<CCptDrawObject*>& list, int nBase, int nPass) {
            for (int i = int(list.size()) - 1; i >= 0 && !pHit; --i) {
                CCptDrawObject* p = list[size_t(i)];
                // nPass -1 applies no filter. The anime list is searched twice, before the
                // ordinary objects with pass 0 and after them with pass 1.
                if (nPass >= 0 && p && !IsClickAnimePass(p, nPass == 1)) continue;
                if (tryObject(p)) pHit = p, nHitLayer = li, nHitNumber = nBase + i;
            }
        };
        search(pLayer->GetSlideInArray(), KW_NUMBER_SLIDEIN, -1);
        search(pLayer->GetSlideOutArray(), KW_NUMBER_SLIDEOUT, -1);
        search(pLayer->GetAnimeArray(), KW_NUMBER_ANIME, 0);
        search(pLayer->GetObjectsArray(), KW_NUMBER_OBJECTS, -1);
        search(pLayer->GetAnimeArray(), KW_NUMBER_ANIME, 1);
    }

    if (!pHit) {
        if (nAddMode == 0) {
            UnSelectAllObject();
            SetDefault();
            return 2;
        }
        SetDefault();
        return 0;
    }

    auto* pGroup = pHit->GetType() == 10 ? static_cast<CCptDrawGroup*>(pHit) : nullptr;
    const int nAt = FindSelectionId(nHitLayer, nHitNumber);
    auto removeAt = [&](int i) {
        pHit->OnKillActive();
        m_aActiveObjects.erase(m_aActiveObjects.begin() + i);
    };
    if (nAt >= 0) {
        // A plain click on something already selected keeps the whole selection, so several
        // objects can be dragged together; an open group passes the click on to its members.
        if (nAddMode != 1 && nAddMode != 2) {
            if (AsOpenGroup(pHit)) pGroup->SelectObject(pt, nAddMode, mode, dScale);
        } else if (pGroup) {
            // The group's answer decides: nonzero keeps it and moves its id to the end, where
            // GetLastActiveObject looks and PtCheckActive starts; zero removes it from the
            // selection.
            if (pGroup->SelectObject(pt, nAddMode, mode, dScale)) {
                const UINT id = m_aActiveObjects[size_t(nAt)];
                m_aActiveObjects.erase(m_aActiveObjects.begin() + nAt);
                m_aActiveObjects.push_back(id);
            } else {
                removeAt(nAt);
            }
        } else if (nAddMode == 2 && pHit->GetType() == 1) {
            static_cast<CCptDrawText*>(pHit)->SelectMulti(pt);
        } else {
            removeAt(nAt);
        }
    } else {
        if (nAddMode == 0) UnSelectAllObject();
        if (nAddMode == 2 && pHit->GetType() == 1) static_cast<CCptDrawText*>(pHit)->SelectMulti(pt);
        // The id is stored with its layer, so it still names the same object after SetActiveLayer
        // below.
        m_aActiveObjects.push_back(MakeSelectionId(nHitLayer, nHitNumber));
        if (pGroup) {
            if (nAddMode == 2) pGroup->SetOpen(1);
            pGroup->SelectObject(pt, nAddMode, mode, dScale);
        }
    }
    // Caret editing needs a single selected object; with none or several the remembered text
    // leaves edit mode.
    if (m_aActiveObjects.size() != 1) EndCaretEditing(pRemembered);
    SetDefault();
    if (nHitLayer == m_nActiveLayer) return 1;
    SetActiveLayer(nHitLayer);
    return 2;
}

// Selects by rubber band and, unlike a click, takes every match. The answer is 0 for no change, 1
// for a change that keeps the active layer, and 2 when another layer became active.
int CLayerCtrl::SelectObject(RECT rc, int nAddMode, int bVisibleOnly)
{
    bool bChanged = false;
    if (nAddMode == 0) {
        UnSelectAllObject();
        bChanged = true;
    }
    CCptDrawObject* pRemembered = GetOneActiveObject();
    const CRect sel(rc);
    auto rectHit = [&](CCptDrawObject* p) {
        const CRect r(p->GetRect());
        // Mode 1 accepts any overlap, mode 0 wants the object inside the band, and other modes
        // accept nothing.
        if (s_nDragSelectMode == 1) {
            CRect x;
            return x.IntersectRect(&sel, &r);
        }
        // PtInRect leaves out right and bottom edges: with a band from 0 to 100, an object whose
        // right edge is 99 fits and one at 100 does not.
        if (s_nDragSelectMode == 0) return sel.PtInRect({r.left, r.top}) && sel.PtInRect({r.right, r.bottom});
        return false;
    };
    for (int li = 0; li < int(m_aLayers.size()); ++li) {
        CLayer* pLayer = m_aLayers[li];
        if (!pLayer || !(s_nLayerSelectMode != 0 || li == m_nActiveLayer)) continue;
        auto search = [&](std::vector<CCptDrawObject*>& list, int nBase) {
            for (int i = int(list.size()) - 1; i >= 0; --i) {
                CCptDrawObject* p = list[size_t(i)];
                if (!p || p->GetLock() != 0 || (bVisibleOnly == 1 && !p->GetVisible())) continue;
                bool bHit;
                if (p->GetType() == 10) {
                    auto* g = static_cast<CCptDrawGroup*>(p);
                    // The group is always asked first, so its members can react to the band. Its
                    // own frame counts only while it is closed; an open group is hit through its
                    // members alone.
                    bHit = g->SelectObject(rc, nAddMode, s_nDragSelectMode, bVisibleOnly) != 0 ||
                           (!g->IsOpen() && rectHit(p));
                } else {
                    bHit = rectHit(p);
                }
                if (!bHit) continue;
                bChanged = true;
                const int nAt = FindSelectionId(li, nBase + i);
                if (nAt < 0) {
                    // An object not yet selected is added in every mode. One already selected is
                    // taken out in mode 1 and left alone otherwise.
                    m_aActiveObjects.push_back(MakeSelectionId(li, nBase + i));
                } else if (nAddMode == 1) {
                    p->OnKillActive();
                    m_aActiveObjects.erase(m_aActiveObjects.begin() + nAt);
                }
            }
        };
        search(pLayer->GetObjectsArray(), KW_NUMBER_OBJECTS);
        search(pLayer->GetAnimeArray(), KW_NUMBER_ANIME);
        search(pLayer->GetSlideInArray(), KW_NUMBER_SLIDEIN);
        search(pLayer->GetSlideOutArray(), KW_NUMBER_SLIDEOUT);
    }
    if (m_aActiveObjects.size() != 1 && pRemembered && pRemembered->GetType() == 1)
        static_cast<CCptDrawText*>(pRemembered)->SetEdit(0);
    if (!bChanged) return 0;
    SetDefault();
    if (m_aActiveObjects.empty()) return 1;
    // A single id on the active layer is enough to keep that layer active.
    for (const UINT id : m_aActiveObjects)
        if (SelectionIdLayer(id, m_nActiveLayer) == m_nActiveLayer) return 1;
    // The band took objects of another layer only: that layer becomes the
    // active one, and every cached picture was built for the old one.
    m_nActiveLayer = SelectionIdLayer(m_aActiveObjects.front(), m_nActiveLayer);
    Invalidate();
    return 2;
}

int CLayerCtrl::SelectObject(CCptDrawObject* pObject, int bAdd)
{
    CCptDrawObject* pRemembered = GetOneActiveObject();
    RenewActiveObjectIndex();
    // For an object already selected, bAdd toggles it off. Without bAdd nothing happens if it is
    // the only one, and otherwise the selection is cleared and it is selected alone.
    if (IsActiveObject(pObject)) {
        if (bAdd) return UnSelectObject(pObject);
        if (pRemembered == pObject) return 0;
        UnSelectAllObject();
    } else if (!bAdd) {
        UnSelectAllObject();
    }
    for (int li = 0; li < int(m_aLayers.size()); ++li) {
        CLayer* pLayer = m_aLayers[li];
        if (!pLayer) continue;
        auto search = [&](std::vector<CCptDrawObject*>& list, int nBase) {
            for (size_t i = 0; i < list.size(); ++i) {
                CCptDrawObject* p = list[i];
                if (!p) continue;
                const bool bSelf = p == pObject;
                // The object may sit inside a group. Each top-level group is then asked to select
                // it within itself, and the id stored is that of the top-level group, because ids
                // number the entries of a layer's arrays.
                if (!bSelf && !(p->GetType() == 10 &&
                                static_cast<CCptDrawGroup*>(p)->SelectObject(pObject, bAdd)))
                    continue;
                if (bSelf) pObject->OnKillActive();
                const UINT id = MakeSelectionId(li, nBase + int(i));
                const int nAt = FindSelectionId(li, nBase + int(i));
                // An entry already in the list moves to the end and so counts as the latest one.
                if (nAt >= 0) {
                    m_aActiveObjects.erase(m_aActiveObjects.begin() + nAt);
                    m_aActiveObjects.push_back(id);
                } else {
                    m_aActiveObjects.push_back(id);
                    if (pRemembered && pRemembered->GetType() == 1)
                        static_cast<CCptDrawText*>(pRemembered)->SetEdit(0);
                }
                return true;
            }
            return false;
        };
        if (search(pLayer->GetObjectsArray(), KW_NUMBER_OBJECTS) ||
            search(pLayer->GetAnimeArray(), KW_NUMBER_ANIME) ||
            search(pLayer->GetSlideInArray(), KW_NUMBER_SLIDEIN) ||
            search(pLayer->GetSlideOutArray(), KW_NUMBER_SLIDEOUT)) {
            SetDefault();
            if (li == m_nActiveLayer) return 1;
            m_nActiveLayer = li;
            Invalidate();
            return 2;
        }
    }
    SetDefault();
    return 2;
}

// Selects every unlocked object whose tag name matches, in all layers. The answer grows from 0 (no
// change) to 1 (selection changed) to 2 (active layer changed).
int CLayerCtrl::SelectObject(const CString& strName, int bAdd)
{
    int nAnswer = 0;
    if (!bAdd && !m_aActiveObjects.empty()) {
        UnSelectAllObject();
        nAnswer = 1;
    }
    for (int li = 0; li < int(m_aLayers.size()); ++li) {
        CLayer* pLayer = m_aLayers[li];
        if (!pLayer) continue;
        bool bMatched = false;
        auto search = [&](std::vector<CCptDrawObject*>& list, int nBase) {
            for (size_t i = 0; i < list.size(); ++i) {
                CCptDrawObject* p = list[i];
                if (!p || p->GetLock() != 0) continue;
                const int nNumber = nBase + int(i);
                // Read before the group handles the name, so the branches below can compare the
                // list with the group's new state: newly open groups are added, and with bAdd 1
                // groups that are no longer open are removed.
                const bool bSelected = FindSelectionId(li, nNumber) >= 0;
                if (p->GetType() == 10 &&
                    static_cast<CCptDrawGroup*>(p)->SelectObject(strName, bAdd) == 1) {
                    if (!bSelected && AsOpenGroup(p)) m_aActiveObjects.push_back(MakeSelectionId(li, nNumber));
                    else if (bSelected && !AsOpenGroup(p) && bAdd == 1) UnSelectObject(p);
                    nAnswer = std::max(nAnswer, 1);
                    bMatched = true;
                } else if (p->GetTagName() == strName || p->GetTagName2() == strName) {
                    if (!bSelected) m_aActiveObjects.push_back(MakeSelectionId(li, nNumber));
                    else if (bAdd == 1) UnSelectObject(p);
                    else continue;
                    nAnswer = std::max(nAnswer, 1);
                    bMatched = true;
                }
            }
        };
        search(pLayer->GetObjectsArray(), KW_NUMBER_OBJECTS);
        search(pLayer->GetAnimeArray(), KW_NUMBER_ANIME);
        search(pLayer->GetSlideInArray(), KW_NUMBER_SLIDEIN);
        search(pLayer->GetSlideOutArray(), KW_NUMBER_SLIDEOUT);
        // Runs for each layer with a match, so the last one ends up active: with layer 0 active
        // and matches in layers 1 and 3, layer 3 stays.
        if (bMatched && li != m_nActiveLayer) {
            SetActiveLayer(li);
            nAnswer = 2;
        }
    }
    SetDefault();
    return nAnswer;
}

// Removes one object, also from inside an open group. The answer is 0 if it was not selected, 1 if
// it was on the active layer, and 2 for another layer.
int CLayerCtrl::UnSelectObject(CCptDrawObject* pObject)
{
    for (size_t i = 0; i < m_aActiveObjects.size(); ++i) {
        int nLayer = 0;
        CCptDrawObject* p = ResolveActiveId(m_aActiveObjects[i], &nLayer);
        if (!p) continue;
        if (p == pObject) {
            // p was resolved beforehand, so it stays usable after its id is gone. The loop ends
            // with this entry, so the shifted indices do not matter.
            m_aActiveObjects.erase(m_aActiveObjects.begin() + std::ptrdiff_t(i));
            p->OnKillActive();
        } else if (CCptDrawGroup* g = AsOpenGroup(p)) {
            if (!g->UnSelectObject(pObject)) continue;
            // An open group with no selected member left would stand for nothing, so its id leaves
            // the list too.
            if (g->GetActiveObjectCnt() == 0) {
                m_aActiveObjects.erase(m_aActiveObjects.begin() + std::ptrdiff_t(i));
                g->OnKillActive();
            }
        } else {
            continue;
        }
        return nLayer == m_nActiveLayer ? 1 : 2;
    }
    return 0;
}

// Reaches every object of every layer, not just those in the id list, and so also resets state
// that the list does not mention.
void CLayerCtrl::UnSelectAllObjectAll()
{
    for (CLayer* pLayer : m_aLayers) {
        if (!pLayer) continue;
        for (auto* list : {&pLayer->GetObjectsArray(), &pLayer->GetAnimeArray(), &pLayer->GetSlideInArray(),
                           &pLayer->GetSlideOutArray()})
            for (CCptDrawObject* p : *list)
                if (p) p->OnKillActiveAll();
    }
    m_aActiveObjects.clear();
}

// ---- hit tests ---------------------------------------------------------------------------

int CLayerCtrl::PtCheckActive(POINT pt, tagCLICK_MODE mode, double dScale)
{
    if (m_nActiveLayer < 0) return 0;
    const ClickBytes m(mode);
    // Starts with the latest selected entry. Locked objects are passed over and do not block the
    // ones behind them.
    for (int i = int(m_aActiveObjects.size()) - 1; i >= 0; --i) {
        CCptDrawObject* p = ResolveActiveId(m_aActiveObjects[size_t(i)], nullptr);
        if (!p || p->GetLock() != 0 || !SelectionHit(p, pt, m, dScale)) continue;
        if (p->GetType() != 10) return 1;
        // A hit on a group is not enough; the group must confirm it, or the search goes on.
        if (static_cast<CCptDrawGroup*>(p)->PtCheckActive(pt, mode, dScale)) return 1;
    }
    return 0;
}

// Returns the 1-based number of the handle under the point, or 0 for none. Handles are mostly
// tried from the highest number down, which settles overlaps.
int CLayerCtrl::PtCheckActivePoint(POINT pt, double dTolerance, int bVerticesOnly)
{
    // The half side is at least 1, so a handle at (10, 10) always covers at least pixels 9 and 10
    // in both directions.
    const double t = dTolerance < 1 ? 1 : dTolerance;
    // With several objects selected in this mode, the eight handles of the common frame replace
    // those of the objects.
    if (s_nSelectGroupMode == 1 && GetActiveObjectCntTotal() > 1) {
        CDblPoint pts[8];
        GetActiveObjectGroupPoint(pts);
        for (int h = 0; h < 8; ++h)
            if (InHandleSquare(pts[h], t, pt)) return h + 1;
        return 0;
    }
    CCptDrawObject* p = GetOneActiveObject();
    if (!p || p->GetLock() != 0) return 0;
    auto hits = [&](int k) { return InHandleSquare(p->GetPoint(k), t, pt); };
    if (IsPointListKind(p->GetType())) {
        auto* f = static_cast<CCptDrawPoly*>(p);
        const int n = f->GetSize();
        // The vertex already picked wins over others in the same place, so it can be grabbed
        // again.
        if (f->IsSelectPoint() && hits(f->GetSelect())) return f->GetSelect();
        // When the point count differs from the vertex count, eight frame handles follow the
        // vertices. With 5 vertices, 13 down to 6 are tried here, ahead of the vertices.
        if (p->GetPointCnt() != n && !bVerticesOnly)
            for (int k = n + 8; k > n; --k)
                if (hits(k)) return k;
        if (p->GetType() == 8) {
            // For type 8, points 1, 4, 7 and so on come first and the two between each pair after
            // them, so a point of the first set wins where they overlap.
            for (int k = n; k >= 1; --k)
                if ((k - 1) % 3 == 0 && hits(k)) return k;
            for (int k = n; k >= 1; --k)
                if ((k - 1) % 3 != 0 && hits(k)) return k;
            return 0;
        }
        for (int k = n; k >= 1; --k)
            if (hits(k)) return k;
        return 0;
    }
    int nLast = p->GetPointCnt();
    // Leaves out the last eight points: a count of 12 leaves 4. A count of 8 or less is kept
    // whole.
    if (bVerticesOnly && nLast > 8) nLast -= 8;
    for (int k = nLast; k >= 1; --k)
        if (hits(k)) return k;
    return 0;
}

KwCursor CLayerCtrl::GetActiveObjectGroupPointCursor(int nCode)
{
    // Takes the handle numbers PtCheckActivePoint returns for the common frame; 0, no handle,
    // gives the arrow.
    switch (nCode) {
    case 1: case 4: return KwCursorSizeNWSE;
    case 2: case 3: return KwCursorSizeNESW;
    case 5: case 7: return KwCursorSizeWE;
    case 6: case 8: return KwCursorSizeNS;
    default: return KwCursorArrow;
    }
}

KwCursor CLayerCtrl::GetActiveObjectPointCursor(int nCode)
{
    // Must test the same condition as PtCheckActivePoint, because the same number means a frame
    // handle in one case and an object's own point in the other.
    if (s_nSelectGroupMode == 1 && GetActiveObjectCntTotal() > 1) return GetActiveObjectGroupPointCursor(nCode);
    CCptDrawObject* p = GetOneActiveObject();
    return p ? p->GetPointCursor(nCode) : KwCursorArrow;
}
