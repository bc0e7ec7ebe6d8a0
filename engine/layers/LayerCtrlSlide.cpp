// Slide pieces between a layer's in and out lists, and the rectangles of
// the selection that the editor draws and drags.
#include "engine/layers/LayerCtrl.h"

#include <algorithm>

#include "engine/layers/Layer.h"
#include "engine/layers/SelectionIds.h"
#include "engine/objects/CptDrawSlide.h"

namespace {

// Moves or copies the selected slide pieces of the active layer between its in list and its out
// list, and measures the box around the selection. Selected ids encode a list position as a base
// number plus an index, so each operation resolves the old ids before it changes the lists and
// builds new ids from the new positions afterwards. Both operations also keep the layer's in and
// out effect types in agreement with the lists. The rectangle methods walk the same ids,
// descending into open groups so that only their selected members count.
bool IsSelectedNumber(const std::vector<UINT>& a, int n)
{
    return std::find(a.begin(), a.end(), UINT(n)) != a.end();
}

// A piece moved to the other list plays its slide the other way round; a
// mode of 0 has no other way, so it becomes -4 and comes back as 4.
int TurnedSlideMode(int n) { return n == 0 ? -4 : -n; }

// The effect of a list that slide pieces play: type 6 while the list has
// pieces; an emptied list falls back to nEmptyType.
void KeepEffectInStep(bool bHasPieces, int nEmptyType, int& nType, int& nPattern, int& nDir, int& nSpeed)
{
    // The other three values are reset only together with the type. A type 3 with pattern 2
    // becomes 6, 0, 0, 0 once the list has pieces, while a type already 6 keeps its pattern,
    // direction and speed. An empty list whose type is not 6 is left as it is.
    if (bHasPieces && nType != 6) nType = 6, nPattern = 0, nDir = 0, nSpeed = 0;
    else if (!bHasPieces && nType == 6) nType = nEmptyType, nPattern = 0, nDir = 0, nSpeed = 0;
}

}  // namespace

// A name is replaced only when IsTitleTempName accepts it for the prefix of the group the piece
// leaves; another name moves along unchanged. CheckObjectTitle runs in both cases, after any new
// name is set.
void CLayerCtrl::RetitleMovedSlide(CCptDrawSlide* pPiece, int nFromGroup, int nToGroup)
{
    if (IsTitleTempName(pPiece->GetTagName(), m_strTitlePrefix[nFromGroup])) {
        // The counter advances before it is used and even when the target group has no prefix.
        // With a counter of 2 the next generated name ends in 3.
        ++m_nTitleCounter[nToGroup];
        if (!m_strTitlePrefix[nToGroup].IsEmpty()) {
            CString s;
            s.Format(u"%s%d", m_strTitlePrefix[nToGroup].GetString(), m_nTitleCounter[nToGroup]);
            pPiece->SetTagName(s);
        }
    }
    CheckObjectTitle(pPiece);
}

// Returns 1 when at least one piece changed lists and 0 otherwise. Pieces are moved, not copied,
// so the pointers stay the same and only their list, mode, flag and possibly title change.
int CLayerCtrl::ChangeInOutActiveSlide()
{
    if (m_nActiveLayer < 0 || m_nActiveLayer >= int(m_aLayers.size()) || !m_aLayers[size_t(m_nActiveLayer)])
        return 0;
    // Besides dropping other layers, this strips the layer part from the ids that stay. The
    // comparisons with KW_NUMBER_SLIDEIN + i below need such plain numbers.
    if (!ClearOtherLayerActiveObject()) return 0;
    CLayer* pLayer = m_aLayers[size_t(m_nActiveLayer)];
    auto& in = pLayer->GetSlideInArray();
    auto& out = pLayer->GetSlideOutArray();
    // Both lists are split before either is written, so the indexes still match the selected ids.
    // With A, B, C in the in list, B selected and D in the out list, stayIn is A, C and outgoing
    // is B. The out list ends as D, B.
    std::vector<CCptDrawObject*> stayIn, outgoing, stayOut, incoming;
    for (size_t i = 0; i < in.size(); ++i)
        (IsSelectedNumber(m_aActiveObjects, KW_NUMBER_SLIDEIN + int(i)) ? outgoing : stayIn).push_back(in[i]);
    for (size_t i = 0; i < out.size(); ++i)
        (IsSelectedNumber(m_aActiveObjects, KW_NUMBER_SLIDEOUT + int(i)) ? incoming : stayOut).push_back(out[i]);
    for (CCptDrawObject* p : outgoing) {
        auto* s = static_cast<CCptDrawSlide*>(p);
        s->SetSlideMode(TurnedSlideMode(s->GetSlideMode()));
        s->SetSlideFlag(1);
        RetitleMovedSlide(s, TitleSlideIn, TitleSlideOut);
    }
    for (CCptDrawObject* p : incoming) {
        auto* s = static_cast<CCptDrawSlide*>(p);
        s->SetSlideMode(TurnedSlideMode(s->GetSlideMode()));
        s->SetSlideFlag(0);
        RetitleMovedSlide(s, TitleSlideOut, TitleSlideIn);
    }
    if (outgoing.empty() && incoming.empty()) return 0;
    // The ids are resolved while the lists still have their old order; after the rewrite the same
    // number could name another piece. Selected objects that are not slides are deactivated here
    // too and do not return to the selection.
    for (int i = 0; i < int(m_aActiveObjects.size()); ++i)
        if (CCptDrawObject* p = ResolveActiveId(m_aActiveObjects[size_t(i)], nullptr)) p->OnKillActive();
    m_aActiveObjects.clear();
    in = stayIn;
    in.insert(in.end(), incoming.begin(), incoming.end());
    out = stayOut;
    out.insert(out.end(), outgoing.begin(), outgoing.end());
    // This must follow the writing of both lists, because it decides by whether they are empty.
    UpdateSlideEffects(pLayer);
    // Moved pieces stand behind those that stayed, so their indexes start at the size of the
    // staying part. In the example above, B is reselected as KW_NUMBER_SLIDEOUT + 1.
    for (size_t j = 0; j < incoming.size(); ++j)
        m_aActiveObjects.push_back(UINT(KW_NUMBER_SLIDEIN + int(stayIn.size() + j)));
    for (size_t j = 0; j < outgoing.size(); ++j)
        m_aActiveObjects.push_back(UINT(KW_NUMBER_SLIDEOUT + int(stayOut.size() + j)));
    pLayer->InvalidateSlide();
    m_nInvalidate = 1;
    return 1;
}

// An emptied in list falls back to type 1, an emptied out list to type 0. Comparing the type alone
// is enough to decide on writing back, since KeepEffectInStep changes the other values only when
// it changes the type.
void CLayerCtrl::UpdateSlideEffects(CLayer* pLayer)
{
    int t = pLayer->GetInEffectType(), p = pLayer->GetInEffectPattern(), d = pLayer->GetInEffectDir(),
        s = pLayer->GetInEffectSpeed();
    const int t0 = t;
    KeepEffectInStep(!pLayer->GetSlideInArray().empty(), 1, t, p, d, s);
    if (t != t0) {
        pLayer->SetInEffectType(t), pLayer->SetInEffectPattern(p);
        pLayer->SetInEffectDir(d), pLayer->SetInEffectSpeed(s);
    }
    t = pLayer->GetOutEffectType(), p = pLayer->GetOutEffectPattern(), d = pLayer->GetOutEffectDir(),
    s = pLayer->GetOutEffectSpeed();
    const int u0 = t;
    KeepEffectInStep(!pLayer->GetSlideOutArray().empty(), 0, t, p, d, s);
    if (t != u0) {
        pLayer->SetOutEffectType(t), pLayer->SetOutEffectPattern(p);
        pLayer->SetOutEffectDir(d), pLayer->SetOutEffectSpeed(s);
    }
}

// The originals stay in their lists and the copies are appended to the opposite ones, so no
// existing index shifts. The copies become the new selection.
int CLayerCtrl::CopyInOutActiveSlide()
{
    if (m_nActiveLayer < 0 || m_nActiveLayer >= int(m_aLayers.size()) || !m_aLayers[size_t(m_nActiveLayer)])
        return 0;
    if (!ClearOtherLayerActiveObject()) return 0;
    CLayer* pLayer = m_aLayers[size_t(m_nActiveLayer)];
    auto& in = pLayer->GetSlideInArray();
    auto& out = pLayer->GetSlideOutArray();
    auto copyOf = [&](CCptDrawObject* pSource, int nCode, int nFlag) -> CCptDrawObject* {
        auto* src = static_cast<CCptDrawSlide*>(pSource);
        auto* c = static_cast<CCptDrawSlide*>(NewObjectSimple(nCode));
        // A piece that cannot be created is skipped and the rest are still copied.
        if (!c) return nullptr;
        c->SetSlideFlag(nFlag);
        c->SetProperty(src);
        c->SetStyle(src);
        c->SetSlide(src);
        c->SetSlide2(src);
        // The turned mode is set after the four transfers from the source, so it is the value in
        // place when Create runs.
        c->SetSlideMode(TurnedSlideMode(src->GetSlideMode()));
        c->Create();
        return c;
    };
    std::vector<CCptDrawObject*> outCopies, inCopies;
    for (size_t i = 0; i < in.size(); ++i)
        if (IsSelectedNumber(m_aActiveObjects, KW_NUMBER_SLIDEIN + int(i)))
            if (CCptDrawObject* c = copyOf(in[i], 98, 1)) outCopies.push_back(c);
    for (size_t i = 0; i < out.size(); ++i)
        if (IsSelectedNumber(m_aActiveObjects, KW_NUMBER_SLIDEOUT + int(i)))
            if (CCptDrawObject* c = copyOf(out[i], 97, 0)) inCopies.push_back(c);
    for (int i = 0; i < int(m_aActiveObjects.size()); ++i)
        if (CCptDrawObject* p = ResolveActiveId(m_aActiveObjects[size_t(i)], nullptr)) p->OnKillActive();
    // The old selection is dropped before the test for copies, so a call that yields none returns
    // 0 with nothing selected.
    m_aActiveObjects.clear();
    if (outCopies.empty() && inCopies.empty()) return 0;
    // The old sizes are the indexes of the first copies. An in list of 3 that receives 2 copies
    // gives the ids KW_NUMBER_SLIDEIN + 3 and + 4.
    const size_t nInBefore = in.size(), nOutBefore = out.size();
    in.insert(in.end(), inCopies.begin(), inCopies.end());
    out.insert(out.end(), outCopies.begin(), outCopies.end());
    // No list shrinks here, so only the change towards type 6 is needed and there is no fallback
    // for an emptied list.
    auto toSlide = [](int& t, int& p, int& d, int& s) {
        if (t != 6) t = 6, p = 0, d = 0, s = 0;
    };
    if (!inCopies.empty()) {
        int t = pLayer->GetInEffectType(), p = pLayer->GetInEffectPattern(), d = pLayer->GetInEffectDir(),
            s = pLayer->GetInEffectSpeed();
        toSlide(t, p, d, s);
        pLayer->SetInEffectType(t), pLayer->SetInEffectPattern(p);
        pLayer->SetInEffectDir(d), pLayer->SetInEffectSpeed(s);
    }
    if (!outCopies.empty()) {
        int t = pLayer->GetOutEffectType(), p = pLayer->GetOutEffectPattern(), d = pLayer->GetOutEffectDir(),
            s = pLayer->GetOutEffectSpeed();
        toSlide(t, p, d, s);
        pLayer->SetOutEffectType(t), pLayer->SetOutEffectPattern(p);
        pLayer->SetOutEffectDir(d), pLayer->SetOutEffectSpeed(s);
    }
    for (size_t j = 0; j < inCopies.size(); ++j)
        m_aActiveObjects.push_back(UINT(KW_NUMBER_SLIDEIN + int(nInBefore + j)));
    for (size_t j = 0; j < outCopies.size(); ++j)
        m_aActiveObjects.push_back(UINT(KW_NUMBER_SLIDEOUT + int(nOutBefore + j)));
    pLayer->InvalidateSlide();
    m_nInvalidate = 1;
    return 1;
}

// ---- rectangles of the selection ---------------------------------------------------------

namespace {

// The first rectangle is taken as it is, even empty; later ones join by
// the union rule, which drops an empty rectangle.
void JoinRect(CRect& r, int& bFirst, const RECT& add)
{
    if (bFirst) {
        r = add;
        bFirst = 0;
    } else {
        // The copy keeps the old rectangle as a source while r receives the result.
        const CRect a = r;
        r.UnionRect(&a, &add);
    }
}

}  // namespace

// Active numbers are indexes into the group's members and are checked against the member count
// before use. The same r and bFirst pass through the recursion, so the first rectangle found at
// any depth starts the box.
void CLayerCtrl::GetActiveObjectGroupRect_Group(CRect& r, int& bFirst, CCptDrawGroup* g)
{
    for (int i = 0; i < g->GetActiveObjectCnt(); ++i) {
        const int n = g->GetActiveObjectNo(i);
        if (n < 0 || n >= g->GetObjectCnt()) continue;
        CCptDrawObject* m = g->GetObjectW(n);
        if (!m) continue;
        if (CCptDrawGroup* inner = AsOpenGroup(m)) GetActiveObjectGroupRect_Group(r, bFirst, inner);
        else JoinRect(r, bFirst, m->GetRect());
    }
}

// Returns a zero rectangle when no id resolves to something measurable. An open group adds its
// selected members, not its own rectangle.
RECT CLayerCtrl::GetActiveObjectGroupRect()
{
    CRect r(0, 0, 0, 0);
    int bFirst = 1;
    for (const UINT id : m_aActiveObjects) {
        CCptDrawObject* p = ResolveActiveId(id, nullptr);
        if (!p) continue;
        if (CCptDrawGroup* g = AsOpenGroup(p)) GetActiveObjectGroupRect_Group(r, bFirst, g);
        else JoinRect(r, bFirst, p->GetRect());
    }
    return r;
}

// pPoints needs room for eight points: left top, left bottom, right top, right bottom, then the
// middles of the left, top, right and bottom sides. A box from (10, 20) to (30, 60) has mx = 20
// and my = 40; the middles may be fractions.
void CLayerCtrl::GetActiveObjectGroupPoint(CDblPoint* pPoints)
{
    const RECT r = GetActiveObjectGroupRect();
    const double l = r.left, t = r.top, rt = r.right, b = r.bottom;
    const double mx = (rt - l) * 0.5 + l, my = (b - t) * 0.5 + t;
    const CDblPoint pts[8] = {{l, t}, {l, b}, {rt, t}, {rt, b}, {l, my}, {mx, t}, {rt, my}, {mx, b}};
    std::copy(pts, pts + 8, pPoints);
}

// The same walk as GetActiveObjectGroupRect_Group, measuring with GetBodyFBRect. Members join by
// the union rule, so an empty one after the first adds nothing.
void CLayerCtrl::GetActiveObjectGroupBodyRect_Group(CRect& r, int& bFirst, CCptDrawGroup* g)
{
    for (int i = 0; i < g->GetActiveObjectCnt(); ++i) {
        const int n = g->GetActiveObjectNo(i);
        if (n < 0 || n >= g->GetObjectCnt()) continue;
        CCptDrawObject* m = g->GetObjectW(n);
        if (!m) continue;
        if (CCptDrawGroup* inner = AsOpenGroup(m)) GetActiveObjectGroupBodyRect_Group(r, bFirst, inner);
        else JoinRect(r, bFirst, m->GetBodyFBRect());
    }
}

RECT CLayerCtrl::GetActiveObjectGroupBodyRect()
{
    CRect r(0, 0, 0, 0);
    int bFirst = 1;
    for (const UINT id : m_aActiveObjects) {
        CCptDrawObject* p = ResolveActiveId(id, nullptr);
        if (!p) continue;
        if (CCptDrawGroup* g = AsOpenGroup(p)) {
            GetActiveObjectGroupBodyRect_Group(r, bFirst, g);
            continue;
        }
        // With r = (0, 0, 10, 10) and an empty b = (20, 5, 20, 5) the result is (0, 0, 20, 10),
        // where UnionRect would leave r unchanged.
        const RECT b = p->GetBodyFBRect();
        if (bFirst) {
            r = b;
            bFirst = 0;
        } else {
            // Side by side: unlike the union, an empty rectangle takes part.
            r.left = std::min(r.left, b.left), r.top = std::min(r.top, b.top);
            r.right = std::max(r.right, b.right), r.bottom = std::max(r.bottom, b.bottom);
        }
    }
    return r;
}
