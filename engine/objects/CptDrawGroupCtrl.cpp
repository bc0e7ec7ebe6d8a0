// The group's member operations that need the layer controller: point hit
// tests with its click record, grouping the selected members into a new
// group and splitting the selected text into new texts.
#include "engine/objects/CptDrawGroup.h"

#include <algorithm>

#include "engine/layers/ClickMode.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawGroupMembers.h"
#include "engine/primitives/KWRound.h"

using kwgroup::AsGroup;
using kwgroup::AsText;
using kwgroup::IsActiveInside;

namespace {

// Rect tests the bounding box, Pixel calls the object's own test with a last argument of 1, and
// Key calls it with 0 and also requires the member to be visible.
enum class Test { Rect, Pixel, Key };

Test TestFor(const tagCLICK_MODE& mode, const CCptDrawObject* p)
{
    switch (mode.ClickMode) {
    case 1: return Test::Rect;
    case 3: return Test::Key;
    case 2: {
        // Mode 2 chooses by member type: a choice of 0 or less means Pixel, 3 means Key and
        // another positive value means Rect.
        const int c = GetClickKindChoice(mode, p->GetType());
        if (c <= 0) return Test::Pixel;
        return c == 3 ? Test::Key : Test::Rect;
    }
    default: return Test::Pixel;
    }
}

bool RunTest(Test t, CCptDrawObject* p, POINT pt, double dScale)
{
    switch (t) {
    case Test::Rect: {
        // PtInRect leaves out the right and bottom edges, so a member at x = 10 with width 5 is
        // hit from 10 to 14.
        const CRect r(p->GetX(), p->GetY(), p->GetX() + p->GetWidth(), p->GetY() + p->GetHeight());
        return r.PtInRect(pt);
    }
    // The qualified call runs the base object test even when p is a group. The group's own search
    // through its members is made separately in HitCandidate.
    case Test::Key: return p->GetVisible() != 0 && p->CCptDrawObject::CheckSelectObject(pt, dScale, 0) != 0;
    default: return p->CCptDrawObject::CheckSelectObject(pt, dScale, 1) != 0;
    }
}

} // namespace

// A locked member is never hit, whatever its lock level. A group counts as hit when either its own
// test or one of its members succeeds, so an open group can be reached through a member although
// its own test failed.
int CCptDrawGroup::HitCandidate(POINT pt, const tagCLICK_MODE& mode, double dScale, int i)
{
    CCptDrawObject* p = m_aObjects[size_t(i)];
    if (p->GetLock()) return 0;
    const bool bOwn = RunTest(TestFor(mode, p), p, pt, dScale);
    if (CCptDrawGroup* g = AsGroup(p))
        if (g->CheckSelectObject(pt, mode, dScale) == 1) return 1;
    return bOwn ? 1 : 0;
}

// Gives the index where the downward search starts. -2 means the click was refused for the whole
// group, which SelectObject treats differently from a search that finds nothing.
int CCptDrawGroup::LastCandidate(const tagCLICK_MODE& mode, POINT pt, double dScale)
{
    if (mode.ClickMode == 3) {
        // Only a click on the group's own visible pixels reaches its members.
        if (!m_nVisible || !CCptDrawObject::CheckSelectObject(pt, dScale, 0)) return -2;
        // With a clipping mask the last member is not a candidate: of five members the search
        // starts at index 3.
        if (m_nClippingMask) return GetObjectCnt() - 2;
    }
    return GetObjectCnt() - 1;
}

int CCptDrawGroup::CheckSelectObject(POINT pt, tagCLICK_MODE mode, double dScale)
{
    // A closed group finds nothing inside itself, so its parent's HitCandidate depends on the
    // group's own test alone.
    if (!m_bOpen) return 0;
    for (int i = LastCandidate(mode, pt, dScale); i >= 0; --i)
        if (HitCandidate(pt, mode, dScale, i)) return 1;
    return 0;
}

// Searches from the highest index down and selects the first hit. nAddMode 0 replaces the
// selection, 1 toggles the hit member, and 2 toggles too but also opens a newly hit group and
// passes the point to texts. The result tells whether anything is still selected, not whether
// something was hit.
int CCptDrawGroup::SelectObject(POINT pt, int nAddMode, tagCLICK_MODE mode, double dScale)
{
    if (!m_bOpen) {
        RemoveAllActiveObject();
        return 0;
    }
    const int nLast = LastCandidate(mode, pt, dScale);
    // A refused click leaves the selection alone even with nAddMode 0, whereas a miss further down
    // clears it.
    if (nLast == -2) return 0;
    int nHit = -1;
    for (int i = nLast; i >= 0; --i) {
        if (HitCandidate(pt, mode, dScale, i)) {
            nHit = i;
            break;
        }
        // Unlocked groups passed over on the way to the hit lose their inner selection, so a plain
        // click does not leave members active in a group above the hit.
        if (nAddMode == 0)
            if (CCptDrawGroup* g = AsGroup(m_aObjects[size_t(i)]); g && !g->GetLock()) g->OnKillActive();
    }
    if (nHit < 0) {
        if (nAddMode == 0) RemoveAllActiveObject();
        return 0;
    }
    CCptDrawObject* p = m_aObjects[size_t(nHit)];
    CCptDrawGroup* g = AsGroup(p);
    CCptDrawText* t = AsText(p);
    const auto it = std::find(m_aActiveObject.begin(), m_aActiveObject.end(), UINT(nHit));
    if (it != m_aActiveObject.end()) {
        if (nAddMode == 1 || nAddMode == 2) {
            // The nested group is asked first. If it ends up with no selection it returns 0, and
            // the group's own entry is then dropped below.
            if (g && g->SelectObject(pt, nAddMode, mode, dScale) == 1) {
                // The click worked inside the nested group.
            } else if (nAddMode == 2 && t) {
                t->SelectMulti(pt);
            } else {
                p->OnKillActive();
                m_aActiveObject.erase(it);
            }
        } else if (IsActiveInside(p)) {
            // A plain click on a selected member keeps this group's list as it is; only a group
            // active inside passes the click on, to change its inner selection.
            g->SelectObject(pt, 0, mode, dScale);
        }
    } else {
        if (nAddMode == 0) RemoveAllActiveObject();
        else if (nAddMode == 2 && t) t->SelectMulti(pt);
        m_aActiveObject.push_back(UINT(nHit));
        if (g) {
            if (nAddMode == 2) g->SetOpen(1);
            // A group that is still closed clears its inner selection and returns 0 here, so it
            // stays selected as one object.
            g->SelectObject(pt, nAddMode, mode, dScale);
        }
    }
    return m_aActiveObject.empty() ? 0 : 1;
}

int CCptDrawGroup::PtCheckActive(POINT pt, tagCLICK_MODE mode, double dScale)
{
    // Returning 1 for a closed group or an empty selection lets a nested group that is selected as
    // a whole count as hit once its own test has passed.
    if (!m_bOpen || m_aActiveObject.empty()) return 1;
    const int nKind = mode.ClickMode;
    for (int64_t k = GetActiveObjectCnt() - 1; k >= 0; --k) {
        CCptDrawObject* p = GetActiveObject(k);
        if (!p) continue;
        const bool bRect = nKind == 1 || (nKind == 2 && GetClickKindChoice(mode, p->GetType()) > 0);
        // The lock excludes a member only under the rectangle test; with the pixel test a locked
        // member can still answer.
        if (bRect && p->GetLock()) continue;
        if (!RunTest(bRect ? Test::Rect : Test::Pixel, p, pt, dScale)) continue;
        CCptDrawGroup* g = AsGroup(p);
        // A nested group's own hit is not enough: one of its active members must be hit as well,
        // otherwise the search goes on to the next entry.
        if (!g || g->PtCheckActive(pt, mode, dScale) == 1) return 1;
    }
    return 0;
}

int CCptDrawGroup::GroupActiveObject(CLayerCtrl* pCtrl, int bRefuseSingle)
{
    if (!HasActive()) return 0;
    if (m_aActiveObject.size() == 1) {
        CCptDrawObject* p = GetActiveObject(0);
        // A single selected group hands the request inward, and this group is rebuilt only if that
        // made a new group.
        if (CCptDrawGroup* g = AsGroup(p)) {
            const int n = g->GroupActiveObject(pCtrl, bRefuseSingle);
            if (n) Create();
            return n;
        }
        if (bRefuseSingle) return 0;
    }
    std::vector<UINT> aTake = m_aActiveObject;
    // The sort and the removal of duplicates and out-of-range indices are what the shift
    // arithmetic below depends on: each index must be taken once and in rising order.
    std::sort(aTake.begin(), aTake.end());
    aTake.erase(std::unique(aTake.begin(), aTake.end()), aTake.end());
    std::erase_if(aTake, [&](UINT n) { return n >= m_aObjects.size(); });
    if (aTake.empty() || !pCtrl) return 0;
    // The group is created before a member is moved. If the controller returns nothing or another
    // class, the object is deleted and the members and selection stay as they were.
    CCptDrawObject* pNew = pCtrl->NewObject(10);
    auto* pGroup = dynamic_cast<CCptDrawGroup*>(pNew);
    if (!pGroup) {
        delete pNew;
        return 0;
    }
    // The selection has to go while its indices still name the right members, since they are
    // looked up to call OnKillActive.
    RemoveAllActiveObject();
    // Each removal shifts the later members down by one.
    for (size_t j = 0; j < aTake.size(); ++j) {
        // Taking 1, 3 and 4 removes at 1, then 3 - 1 = 2, then 4 - 2 = 2.
        const size_t nAt = aTake[j] - j;
        CCptDrawObject* p = m_aObjects[nAt];
        m_aObjects.erase(m_aObjects.begin() + std::ptrdiff_t(nAt));
        pGroup->AddGroup(p);
    }
    pGroup->Create();
    // No member below the lowest taken index was removed, so that index is still correct and the
    // new group stands where the rearmost taken member was.
    InsertGroup(int(aTake.front()), pGroup);
    m_aActiveObject.push_back(aTake.front());
    Create();
    return 1;
}

int CCptDrawGroup::SplitText(int nType, int bIntoGroup, CLayerCtrl* pCtrl)
{
    CCptDrawObject* p = SingleActiveObject();
    // A single selected group passes the split inward, and this group is rebuilt only after it
    // succeeded.
    if (CCptDrawGroup* g = AsGroup(p)) {
        if (g->SplitText(nType, bIntoGroup, pCtrl) != 1) return 0;
        Create();
        return 1;
    }
    CCptDrawText* t = AsText(p);
    if (!t || !pCtrl || nType < 0 || nType > 3) return 0;
    // The new group is made before the split, so that a controller that
    // cannot make one leaves the text as it was.
    CCptDrawGroup* pGroup = nullptr;
    if (bIntoGroup) {
        CCptDrawObject* pNew = pCtrl->NewObjectSimple(10);
        pGroup = dynamic_cast<CCptDrawGroup*>(pNew);
        if (!pGroup) {
            delete pNew;
            return 0;
        }
    }
    std::vector<CCptDrawObject*> aPieces;
    switch (nType) {
    case 0: t->SplitLine(aPieces, pCtrl); break;
    case 1: t->SplitSel(aPieces, pCtrl); break;
    case 2: t->SplitSame(aPieces, pCtrl); break;
    default: t->SplitAll(aPieces, pCtrl); break;
    }
    // No pieces means the text stays in place; the group made in advance is still unused and is
    // deleted.
    if (aPieces.empty()) {
        delete pGroup;
        return 0;
    }
    for (CCptDrawObject* o : aPieces) {
        auto* piece = static_cast<CCptDrawText*>(o);
        // Base positions are rounded to whole units before Create, so each piece is built at its
        // final place.
        piece->SetBasePos(RoundHalfAway(piece->GetBasePosX()), RoundHalfAway(piece->GetBasePosY()));
        piece->Create();
    }
    // The slot is noted before the lists change, as both branches put the result where the split
    // text stood.
    const UINT nAt = m_aActiveObject.front();
    if (pGroup) {
        pGroup->SetCopyMode(GetCopyMode());
        pGroup->SetColorMix(GetColorMix());
        for (size_t i = 0; i < aPieces.size(); ++i) {
            pGroup->AddGroup(aPieces[i]);
            pGroup->SelectObject(int(i), 1);
        }
        pGroup->SetTextGroup(1);
        pGroup->Create();
        // The group takes the split text's place; the text is deleted.
        m_aObjects[nAt] = pGroup;
        delete t;
    } else {
        // The text leaves the list before it is deleted, and the pieces go in at its index. Three
        // pieces at index 2 become members 2, 3 and 4, and those indices form the new selection.
        m_aObjects.erase(m_aObjects.begin() + std::ptrdiff_t(nAt));
        delete t;
        m_aObjects.insert(m_aObjects.begin() + std::ptrdiff_t(nAt), aPieces.begin(), aPieces.end());
        m_aActiveObject.clear();
        for (UINT i = 0; i < aPieces.size(); ++i) m_aActiveObject.push_back(nAt + i);
    }
    Create();
    return 1;
}
