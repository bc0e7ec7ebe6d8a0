// The open group's member selection and the edits on its selected members:
// showing and locking, the drawing order, deleting, ungrouping and taking
// members out for a drop. Every operation descends into members that are
// active inside.
//
// Ownership: a member removed from m_aObjects is either deleted here
// (DeleteActiveObject, the emptied shell of UnGroupActiveObject) or handed
// to the caller (CatchDropActiveObject); nothing removed is kept twice.
#include "engine/objects/CptDrawGroup.h"

#include <algorithm>

#include "engine/objects/CptDrawGroupMembers.h"

using kwgroup::AsGroup;
using kwgroup::AsText;
using kwgroup::IsActiveInside;

namespace {

bool Contains(const std::vector<UINT>& a, UINT n) { return std::find(a.begin(), a.end(), n) != a.end(); }

RECT MemberRect(const CCptDrawObject* p)
{
    return {p->GetX(), p->GetY(), p->GetX() + p->GetWidth(), p->GetY() + p->GetHeight()};
}

// The member index named by the first four digits of a drop path; 0 for an
// empty path. Only decimal digits count: the path comes from the editor.
int PathHead(const CString& strPath)
{
    int n = 0;
    // The loop stops at the fourth character, the end of the text or the first non-digit:
    // "00120003" gives 12, and "7x" gives 7.
    for (int i = 0; i < 4 && i < strPath.GetLength(); ++i) {
        const char16_t c = strPath.GetAt(i);
        if (c < u'0' || c > u'9') break;
        n = n * 10 + (c - u'0');
    }
    return n;
}

} // namespace

// ---- selection basics ----------------------------------------------------------

int CCptDrawGroup::IsSelect() const { return !m_bOpen || m_aActiveObject.empty() ? 1 : 0; }

// Checks both the position in the selection list and the member index stored there, so an entry
// that no longer names a member gives null. Loops over the selection depend on this and skip null
// results.
CCptDrawObject* CCptDrawGroup::GetActiveObject(int64_t i) const
{
    if (i < 0 || i >= int64_t(m_aActiveObject.size())) return nullptr;
    const UINT n = m_aActiveObject[size_t(i)];
    return n < m_aObjects.size() ? m_aObjects[n] : nullptr;
}

// Returns the stored index without comparing it to the member count. A bad list position gives
// UINT(-1), so callers must test for that before using it.
UINT CCptDrawGroup::GetActiveObjectNo(int64_t i) const
{
    if (i < 0 || i >= int64_t(m_aActiveObject.size())) return UINT(-1);
    return m_aActiveObject[size_t(i)];
}

// OnKillActive runs while the list is still filled, because GetActiveObject finds the members
// through it.
void CCptDrawGroup::RemoveAllActiveObject()
{
    for (size_t k = 0; k < m_aActiveObject.size(); ++k)
        if (CCptDrawObject* p = GetActiveObject(int64_t(k))) p->OnKillActive();
    m_aActiveObject.clear();
}

// Reaches every member, selected or not, so selections left inside unselected groups are cleared
// as well.
void CCptDrawGroup::RemoveAllActiveObjectAll()
{
    for (CCptDrawObject* p : m_aObjects) p->OnKillActiveAll();
    m_aActiveObject.clear();
}

// A closed group cannot hold a selection: the call clears the list and returns 0. Selecting an
// index twice keeps one entry.
int CCptDrawGroup::SelectObject(int nIndex, int bAdd)
{
    if (!m_bOpen) {
        RemoveAllActiveObject();
        return 0;
    }
    if (!bAdd) RemoveAllActiveObject();
    if (Contains(m_aActiveObject, UINT(nIndex))) return 1;
    m_aActiveObject.push_back(UINT(nIndex));
    // A group newly selected by index is selected as one object, so its inner selection is
    // dropped. An already selected group returned earlier and keeps its own.
    if (CCptDrawGroup* g = AsGroup(GetObjectW(nIndex))) g->RemoveAllActiveObject();
    return 1;
}

// Selects the members a rectangle covers, descending into groups. With bAdd at 1 a covered member
// that was already selected is taken out, and the result still is 1, since it reports a hit and
// not a remaining selection.
int CCptDrawGroup::SelectObject(RECT rect, int bAdd, int nRectMode, int bVisibleOnly)
{
    if (!m_bOpen) {
        RemoveAllActiveObject();
        return 0;
    }
    if (!bAdd) RemoveAllActiveObject();
    const CRect area(rect);
    int bHit = 0;
    const int nCount = GetObjectCnt();
    for (int i = nCount - 1; i >= 0; --i) {
        CCptDrawObject* p = m_aObjects[size_t(i)];
        if (p->GetLock()) continue;
        // With bVisibleOnly at 1, hidden members are skipped and so is the clipping mask, which is
        // the last member.
        if (bVisibleOnly == 1 && (!p->GetVisible() || (m_nClippingMask && i == nCount - 1))) continue;
        const RECT r = MemberRect(p);
        bool bInside = false;
        // Mode 1 accepts a partial overlap and mode 0 requires both corners inside. For an area
        // from 0 to 100, a member from 90 to 100 is outside in mode 0 but hit in mode 1.
        if (nRectMode == 1) {
            CRect common;
            bInside = common.IntersectRect(&area, &r);
        } else if (nRectMode == 0) {
            // The far corner is exclusive too: touching the right or bottom
            // edge is outside.
            bInside = area.PtInRect({r.left, r.top}) && area.PtInRect({r.right, r.bottom});
        }
        bool bMemberHit = bInside;
        // The nested call comes first so that it always runs and updates the inner selection. An
        // open group is hit only through its members; a closed one returns 0 from the call and is
        // judged by its own rectangle.
        if (CCptDrawGroup* g = AsGroup(p))
            bMemberHit = g->SelectObject(rect, bAdd, nRectMode, bVisibleOnly) == 1 || (!g->IsOpen() && bInside);
        if (!bMemberHit) continue;
        bHit = 1;
        const auto it = std::find(m_aActiveObject.begin(), m_aActiveObject.end(), UINT(i));
        if (it == m_aActiveObject.end()) {
            m_aActiveObject.push_back(UINT(i));
        } else if (bAdd == 1) {
            p->OnKillActive();
            m_aActiveObject.erase(it);
        }
    }
    return bHit;
}

// Searches all members at every depth, including closed groups. On the way back each enclosing
// group is opened and lists the child that leads to the object, so the whole chain is active.
int CCptDrawGroup::SelectObject(CCptDrawObject* pObject, int bPassOn)
{
    for (size_t i = 0; i < m_aObjects.size(); ++i) {
        CCptDrawObject* p = m_aObjects[i];
        if (p == pObject) {
            // Removing the entry before adding it again moves the object to the end of the list
            // without a second entry.
            std::erase(m_aActiveObject, UINT(i));
            pObject->OnKillActive();
            m_aActiveObject.push_back(UINT(i));
            m_bOpen = 1;  // opened without SetOpen, which would drop the selection
            return 1;
        }
        CCptDrawGroup* g = AsGroup(p);
        if (g && g->SelectObject(pObject, bPassOn) == 1) {
            if (!Contains(m_aActiveObject, UINT(i))) m_aActiveObject.push_back(UINT(i));
            m_bOpen = 1;
            return 1;
        }
    }
    return 0;
}

// Selects members by either tag name at all depths. The result is 1 when the selection changed
// here or in a nested group, and that is what tells the parent to adjust its own entry for that
// group.
int CCptDrawGroup::SelectObject(const CString& strName, int bAdd)
{
    int nResult = 0;
    if (!bAdd && m_bOpen && !m_aActiveObject.empty()) {
        RemoveAllActiveObject();
        nResult = 1;
    }
    for (size_t i = 0; i < m_aObjects.size(); ++i) {
        CCptDrawObject* p = m_aObjects[i];
        if (CCptDrawGroup* g = AsGroup(p); g && g->SelectObject(strName, bAdd) == 1) {
            nResult = 1;
            // This group's entry follows the nested selection: a group whose last inner member was
            // toggled off is unselected, and one that became active inside is added.
            if (Contains(m_aActiveObject, UINT(i))) {
                if (!IsActiveInside(g) && bAdd == 1) UnSelectObject(g);
            } else if (IsActiveInside(g)) {
                m_aActiveObject.push_back(UINT(i));
            }
        }
        if (p->GetTagName() == strName || p->GetTagName2() == strName) {
            const auto it = std::find(m_aActiveObject.begin(), m_aActiveObject.end(), UINT(i));
            if (it == m_aActiveObject.end()) {
                m_aActiveObject.push_back(UINT(i));
                nResult = 1;
            } else if (bAdd == 1) {
                p->OnKillActive();
                m_aActiveObject.erase(it);
                nResult = 1;
            }
        }
    }
    return nResult;
}

int CCptDrawGroup::UnSelectObject(CCptDrawObject* pObject)
{
    if (!m_bOpen) return 0;
    for (size_t k = 0; k < m_aActiveObject.size(); ++k) {
        CCptDrawObject* p = GetActiveObject(int64_t(k));
        if (!p) continue;
        // Only selected members are compared, and nested groups are searched only while open. An
        // object that is not part of the active chain gives 0 and nothing changes.
        if (p == pObject) {
            p->OnKillActive();
            m_aActiveObject.erase(m_aActiveObject.begin() + std::ptrdiff_t(k));
            return 1;
        }
        CCptDrawGroup* g = AsGroup(p);
        if (g && g->IsOpen() && g->UnSelectObject(pObject) == 1) {
            m_aActiveObject.erase(m_aActiveObject.begin() + std::ptrdiff_t(k));
            if (g->GetActiveObjectCnt() == 0) g->OnKillActive();
            return 1;
        }
    }
    return 0;
}

int CCptDrawGroup::IsActiveObject(CCptDrawObject* pObject) const
{
    // Compares this group's direct entries only; an object selected inside a nested group is not
    // found here.
    for (int64_t k = GetActiveObjectCnt() - 1; k >= 0; --k)
        if (GetActiveObject(k) == pObject) return 1;
    return 0;
}

// ---- keyboard walk ---------------------------------------------------------------

int CCptDrawGroup::EditSelectAll()
{
    RemoveAllActiveObject();
    for (size_t i = 0; i < m_aObjects.size(); ++i) {
        m_aActiveObject.push_back(UINT(i));
        // Nested groups fill their selection too, so the whole tree below this group is selected,
        // locked and hidden members included.
        if (CCptDrawGroup* g = AsGroup(m_aObjects[i])) g->EditSelectAll();
    }
    return 1;
}

// Moves the selection one member on or back, going through open nested groups before leaving them.
// A result of 0 means the walk ran off the end and the selection was cleared, which makes the
// parent step to its own next member. With three members, next from index 2 returns 0, and the
// following call starts again at index 0.
int CCptDrawGroup::EditSelectStep(bool bNext)
{
    const int nCount = GetObjectCnt();
    if (!m_bOpen || nCount == 0) return 0;
    auto step = [bNext](CCptDrawGroup* g) { return bNext ? g->EditSelectNext() : g->EditSelectBack(); };
    int a;
    bool bKept = false;
    if (!m_aActiveObject.empty()) {
        // Only the first entry marks the current place; other selected members are dropped at the
        // end of the step.
        a = int(m_aActiveObject.front());
        CCptDrawGroup* g = AsGroup(GetObjectW(a));
        // While the nested group can still step, this group stays on it. bKept then prevents a
        // second step in the same call.
        if (g && g->IsOpen() && step(g) == 1) {
            bKept = true;
        } else {
            a += bNext ? 1 : -1;
            if (a < 0 || a >= nCount) {
                RemoveAllActiveObject();
                return 0;
            }
        }
    } else {
        a = bNext ? 0 : nCount - 1;
    }
    if (!bKept) {
        CCptDrawGroup* g = AsGroup(GetObjectW(a));
        // An open group just reached takes its first step now, which begins at its first or last
        // member if it had no selection.
        if (g && g->IsOpen()) step(g);
    }
    // The member that stays is left out, because OnKillActive on a nested group would undo the
    // step just made inside it.
    for (size_t k = 0; k < m_aActiveObject.size(); ++k)
        if (m_aActiveObject[k] != UINT(a))
            if (CCptDrawObject* p = GetActiveObject(int64_t(k))) p->OnKillActive();
    m_aActiveObject.assign(1, UINT(a));
    return 1;
}

int CCptDrawGroup::EditSelectNext() { return EditSelectStep(true); }

int CCptDrawGroup::EditSelectBack() { return EditSelectStep(false); }

void CCptDrawGroup::SortActiveObject()
{
    if (!m_bOpen) return;
    // Puts the entries into member order in place of the order they were picked in, then does the
    // same in groups that are active inside.
    std::sort(m_aActiveObject.begin(), m_aActiveObject.end());
    for (size_t k = 0; k < m_aActiveObject.size(); ++k) {
        CCptDrawObject* p = GetActiveObject(int64_t(k));
        if (IsActiveInside(p)) AsGroup(p)->SortActiveObject();
    }
}

RECT CCptDrawGroup::GetSelectRect()
{
    CRect all(0, 0, 0, 0);
    bool bFirst = true;
    for (size_t k = 0; k < m_aActiveObject.size(); ++k) {
        CCptDrawObject* p = GetActiveObject(int64_t(k));
        if (!p) continue;
        // A group active inside contributes only the bounds of its own selection, not its full
        // rectangle.
        const RECT r = IsActiveInside(p) ? AsGroup(p)->GetSelectRect() : MemberRect(p);
        // The first rectangle replaces the zero start value. Merging with it would stretch a
        // selection at 50 to 80 to 0 to 80. With nothing selected the zero rectangle is returned.
        if (bFirst) {
            all = CRect(r);
            bFirst = false;
        } else {
            all.left = std::min(all.left, r.left);
            all.top = std::min(all.top, r.top);
            all.right = std::max(all.right, r.right);
            all.bottom = std::max(all.bottom, r.bottom);
        }
    }
    return all;
}

// ---- showing and locking ---------------------------------------------------------

int CCptDrawGroup::VisibleActiveObject(int bVisible, int bWithLock)
{
    if (!HasActive()) return 0;
    for (int64_t k = GetActiveObjectCnt() - 1; k >= 0; --k) {
        CCptDrawObject* p = GetActiveObject(k);
        if (!p) continue;
        if (IsActiveInside(p)) {
            AsGroup(p)->VisibleActiveObject(bVisible, bWithLock);
            p->Create();
            continue;
        }
        p->SetVisible(bVisible);
        if (!bWithLock) continue;
        // With bWithLock, hiding raises lock 0 to 1 and showing lowers 1 to 0. Level 2 is changed
        // in neither direction, so showing a member does not lift a hard lock.
        if (bVisible && p->GetLock() == 1) p->SetLock(0);
        else if (!bVisible && p->GetLock() == 0) p->SetLock(1);
    }
    return 1;
}

int CCptDrawGroup::LockActiveObject(LONG nLock)
{
    if (!HasActive()) return 0;
    for (int64_t k = GetActiveObjectCnt() - 1; k >= 0; --k) {
        CCptDrawObject* p = GetActiveObject(k);
        if (!p) continue;
        // A group active inside passes the level on and keeps its own lock. The previous level is
        // not looked at, so this can also replace a 2.
        if (IsActiveInside(p)) AsGroup(p)->LockActiveObject(nLock);
        else p->SetLock(nLock);
    }
    return 1;
}

// ---- drawing order -----------------------------------------------------------------

void CCptDrawGroup::ReleaseTextGroup()
{
    // Lowers only the value 2; a group with another value keeps it. The operations here that
    // reorder or remove members call this.
    if (m_nTextGroup == 2) m_nTextGroup = 1;
}

// Moves each selected member one place, up meaning towards index 0. The scan starts at the end the
// members move to, so a selected block keeps its order: with A B C D and 1 and 2 selected, up
// gives B A C D, then B C A D, with 0 and 1 selected.
int CCptDrawGroup::StepActiveObject(bool bUp)
{
    if (!HasActive()) return 0;
    const int nCount = GetObjectCnt();
    const int nFirst = bUp ? 0 : nCount - 1, nEnd = bUp ? nCount : -1, d = bUp ? 1 : -1;
    for (int i = nFirst; i != nEnd; i += d) {
        const auto it = std::find(m_aActiveObject.begin(), m_aActiveObject.end(), UINT(i));
        if (it == m_aActiveObject.end()) continue;
        CCptDrawObject* p = m_aObjects[size_t(i)];
        if (p->GetLock()) continue;
        // A group active inside keeps its own place and steps its selected members instead.
        if (IsActiveInside(p)) {
            if (bUp) AsGroup(p)->UpActiveObject();
            else AsGroup(p)->DownActiveObject();
            continue;
        }
        const int j = i - d;
        // A selected neighbour that stayed where it was (at the end, locked
        // or active inside) holds the block: swapping past it would leave
        // two entries on one member.
        if (j < 0 || j >= nCount || Contains(m_aActiveObject, UINT(j))) continue;
        std::swap(m_aObjects[size_t(i)], m_aObjects[size_t(j)]);
        *it = UINT(j);
    }
    ReleaseTextGroup();
    Create();
    return 1;
}

int CCptDrawGroup::UpActiveObject() { return StepActiveObject(true); }

int CCptDrawGroup::DownActiveObject() { return StepActiveObject(false); }

// Splits the members into a moved and a remaining list, both in their old order, and joins them.
// Sending B and D of A B C D E to the back gives B D A C E with 0 and 1 selected. A locked
// selected member stays among the rest and loses its selection.
int CCptDrawGroup::JumpActiveObject(bool bToBack)
{
    if (!HasActive()) return 0;
    std::vector<CCptDrawObject*> aMoved, aRest;
    std::vector<UINT> aKept;  // positions in aRest of members active inside
    bool bHandled = false;
    for (size_t i = 0; i < m_aObjects.size(); ++i) {
        CCptDrawObject* p = m_aObjects[i];
        const bool bSelected = Contains(m_aActiveObject, UINT(i));
        if (bSelected && IsActiveInside(p)) {
            if (bToBack) AsGroup(p)->MUpActiveObject();
            else AsGroup(p)->MDownActiveObject();
            // The new index is not known until the moved list is complete, so the position within
            // aRest is kept and shifted afterwards.
            aKept.push_back(UINT(aRest.size()));
            aRest.push_back(p);
            bHandled = true;
        } else if (bSelected && !p->GetLock()) {
            aMoved.push_back(p);
            bHandled = true;
        } else {
            aRest.push_back(p);
        }
    }
    if (bHandled) ReleaseTextGroup();
    // This must run before m_aObjects is replaced, because the entries still refer to the old
    // order. Groups active inside are left out so that their inner selection survives.
    for (size_t k = 0; k < m_aActiveObject.size(); ++k) {
        CCptDrawObject* p = GetActiveObject(int64_t(k));
        if (p && !IsActiveInside(p)) p->OnKillActive();
    }
    m_aActiveObject.clear();
    m_aObjects = bToBack ? aMoved : aRest;
    m_aObjects.insert(m_aObjects.end(), (bToBack ? aRest : aMoved).begin(), (bToBack ? aRest : aMoved).end());
    const UINT nMovedAt = bToBack ? 0 : UINT(aRest.size());
    // Towards the back the rest starts behind the moved members: with two moved, a kept group at
    // position 1 of aRest is selected again at index 3.
    const UINT nRestAt = bToBack ? UINT(aMoved.size()) : 0;
    for (UINT i = 0; i < aMoved.size(); ++i) m_aActiveObject.push_back(nMovedAt + i);
    for (UINT n : aKept) m_aActiveObject.push_back(nRestAt + n);
    Create();
    return 1;
}

int CCptDrawGroup::MUpActiveObject() { return JumpActiveObject(true); }

int CCptDrawGroup::MDownActiveObject() { return JumpActiveObject(false); }

// ---- deleting, ungrouping, taking out ------------------------------------------------

int CCptDrawGroup::DeleteActiveObject()
{
    // Highest index first, so the indices still to come stay valid; each
    // index is taken once however often it is listed.
    UINT nBelow = 9999;
    // There is at most one turn for each entry, and the loop ends early when no lower index is
    // left: the list 4, 1, 4 takes 4, then 1, then stops.
    for (size_t nTurn = m_aActiveObject.size(); nTurn > 0; --nTurn) {
        UINT nTake = UINT(-1);
        for (UINT n : m_aActiveObject)
            if (n < nBelow && (nTake == UINT(-1) || n > nTake)) nTake = n;
        if (nTake == UINT(-1)) break;
        nBelow = nTake;
        if (nTake < m_aObjects.size()) {
            CCptDrawObject* p = m_aObjects[nTake];
            bool bRemove = !p->GetLock();
            // A group active inside loses its selected members first and is removed only if that
            // leaves it empty. If the group is locked, neither it nor its members are deleted.
            if (IsActiveInside(p)) {
                CCptDrawGroup* g = AsGroup(p);
                if (!p->GetLock()) g->DeleteActiveObject();
                bRemove = !p->GetLock() && g->GetObjectCnt() == 0;
            }
            if (bRemove) {
                m_aObjects.erase(m_aObjects.begin() + std::ptrdiff_t(nTake));
                delete p;
            }
        }
        ReleaseTextGroup();
    }
    // Entries that survived, such as locked members, may now have other indices, so the list is
    // emptied instead of corrected.
    m_aActiveObject.clear();
    Create();
    return 1;
}

int CCptDrawGroup::UnGroupActiveObject()
{
    if (!HasActive()) return 0;
    size_t k = 0;
    while (k < m_aActiveObject.size()) {
        const UINT a = m_aActiveObject[k];
        CCptDrawGroup* g = AsGroup(GetObjectW(int(a)));
        if (!g) {
            ++k;
            continue;
        }
        // A group active inside is not dissolved; the request goes to the groups selected within
        // it.
        if (IsActiveInside(g)) {
            g->UnGroupActiveObject();
            ++k;
            continue;
        }
        g->OnKillActive();
        m_aActiveObject.erase(m_aActiveObject.begin() + std::ptrdiff_t(k));
        // The members move into this group; the emptied shell is deleted.
        std::vector<CCptDrawObject*> aInner;
        // The swap leaves the shell with an empty member list, so deleting it below cannot reach
        // the members through that list.
        aInner.swap(g->GetGroupArray());
        m_aObjects.erase(m_aObjects.begin() + std::ptrdiff_t(a));
        // The members enter at the group's old index in their own order, so their place among the
        // other members is kept.
        m_aObjects.insert(m_aObjects.begin() + std::ptrdiff_t(a), aInner.begin(), aInner.end());
        delete g;
        const UINT n = UINT(aInner.size());
        // Entries naming members behind the dissolved group follow them,
        // wherever they stand in the list.
        for (UINT& e : m_aActiveObject)
            if (e > a && e != UINT(-1)) e = e + n - 1;
        for (UINT j = 0; j < n; ++j)
            m_aActiveObject.insert(m_aActiveObject.begin() + std::ptrdiff_t(k + j), a + j);
        // Skips the entries just inserted, so a group that was inside the dissolved one stays
        // whole and only one level is opened in a call.
        k += n;
    }
    Create();
    return 1;
}

// Moves the selected members to aOut, highest index first, and corrects strPath so that it still
// names the same place afterwards. The path is read as four digits for each level, the first four
// naming a member of this group.
void CCptDrawGroup::CatchDropActiveObject(CString& strPath, std::vector<CCptDrawObject*>& aOut)
{
    std::sort(m_aActiveObject.begin(), m_aActiveObject.end());
    // A member listed twice is taken once: after its removal the index
    // would name its neighbour.
    m_aActiveObject.erase(std::unique(m_aActiveObject.begin(), m_aActiveObject.end()), m_aActiveObject.end());
    for (size_t k = m_aActiveObject.size(); k-- > 0;) {
        const UINT idx = m_aActiveObject[k];
        if (idx >= m_aObjects.size()) continue;
        CCptDrawObject* p = m_aObjects[idx];
        if (IsActiveInside(p)) {
            CString strSub;
            // Only the group that the path leads through gets the rest of it. For the others
            // strSub stays empty, and the path is left alone when they return.
            if (PathHead(strPath) == int(idx)) strSub = strPath.Mid(4);
            AsGroup(p)->CatchDropActiveObject(strSub, aOut);
            p->OnKillActive();
            // The nested call may have lowered a number in its part, so that part is joined again
            // to this level's four digits.
            if (!strSub.IsEmpty()) strPath = strPath.Left(4) + strSub;
            continue;
        }
        p->OnKillActive();
        // From here the caller owns the member.
        aOut.push_back(p);
        m_aObjects.erase(m_aObjects.begin() + std::ptrdiff_t(idx));
        // The head is read again on every pass, because an earlier removal may have rewritten it.
        const int nHead = PathHead(strPath);
        // Removing a member before the target moves the target down by one: with "0005", taking
        // index 2 gives "0004", while taking 5 or 7 leaves the path as it is.
        if (int(idx) < nHead) {
            CString strHead;
            strHead.Format(u"%04d", nHead - 1);
            strPath = strHead + strPath.Mid(std::min(4, strPath.GetLength()));
        }
        ReleaseTextGroup();
    }
    m_aActiveObject.clear();
    Create();
}
