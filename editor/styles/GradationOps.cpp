/*
 * Applies the gradation editor's actions to a gradient record in memory and returns how much of
 * the display the caller must redraw. The usual path is to return None when nothing would change,
 * copy m_brWork to m_brUndo, then write m_brWork; GradInsertEntry leaves the undo record alone.
 * Button operations such as GradSpread take their gradient from m_nEdited, while the two
 * marker-line operations take it from the line number and the key mode. Inserting and merging get
 * their in-between colours by drawing the record through SampleGradation. The searches rely on
 * entries lying in rising position order.
 */
#include "editor/styles/GradationOps.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <type_traits>
#include <utility>

#include "engine/objects/DrawInfo.h"
#include "engine/primitives/KWFillMap.h"
#include "engine/primitives/KWRound.h"
#include "raster/KWFrameBuffer.h"

namespace {

// Capacity of each entry list. An operation that adds an entry writes slot n for a count of n, so
// it must refuse when n is already 16.
constexpr int s_nGradMaxEntries = 16;

// Holds a value to the byte range, not to 0..100; the upper limit of 100 is left to the callers. A
// negative result, such as 100 - 120 in ReverseInto, becomes 0 instead of wrapping.
BYTE ToPos(int v) { return static_cast<BYTE>(std::clamp(v, 0, 255)); }

// Runs fn on the colour or the key entries of a record, with their count.
template <class Fn>
auto OnEntries(_KWK_BRUSH& brush, bool bKeys, Fn fn)
{
    // Only the chosen side runs, but fn is compiled for both entry types, so it has to be generic
    // in the pointer. The count is passed by reference, which lets fn change it in the record.
    return bKeys ? fn(brush.key, brush.nKeyCnt) : fn(brush.color, brush.nColorCnt);
}

// Chooses the gradient from m_nEdited alone, whatever the key mode is; fn works directly on
// m_brWork, so the undo copy has to be taken before it writes.
template <class Fn>
auto OnEdited(CGradationState& st, Fn fn)
{
    return OnEntries(st.m_brWork, st.m_nEdited != 0, fn);
}

// Entry i takes entry n - 1 - i of the source, mirrored in position.
template <class Stop>
void ReverseInto(Stop* pDst, const Stop* pSrc, int n)
{
    // Source and destination must be different arrays, since the front entries are overwritten
    // before the back ones are read. GradReverse passes the undo copy as the source. Positions 0,
    // 30, 100 become 0, 70, 100.
    for (int i = 0; i < n; ++i) {
        pDst[i] = pSrc[n - 1 - i];
        pDst[i].nPos = ToPos(100 - pSrc[n - 1 - i].nPos);
    }
}

// There is one level of undo, so a call discards the previous one. Callers run it after the checks
// that return None, which keeps the earlier undo when an operation is refused.
void SaveUndo(CGradationState& st) { st.m_brUndo = st.m_brWork; }

// The record kind as the key mode, entries left as they are: the key
// gradient or the colour entries' key bytes take effect.
EGradRefresh SetKeyMode(CGradationState& st, int32_t nKind)
{
    // Tested before the undo copy, so choosing the mode already in force does not cost the user
    // the last undo.
    if (st.m_brWork.nKind == nKind) return EGradRefresh::None;
    st.m_brUndo = st.m_brWork;
    st.m_brWork.nKind = nKind;
    st.m_nEdited = st.m_nCurrent = 0;
    return EGradRefresh::Full;
}

// A count held to what the record can hold, for records read from files.
int Count(int32_t n) { return std::clamp<int>(n, 1, s_nGradMaxEntries); }

} // namespace

// Also resets the edited gradient and the current entry, so a reused state starts on the first
// colour entry. The operations below do not touch m_brOpen.
void GradInitState(CGradationState& st, const _KWK_BRUSH& brush)
{
    st.m_brOpen = st.m_brUndo = st.m_brWork = brush;
    st.m_nEdited = st.m_nCurrent = 0;
}

int GradRound(double v) { return RoundHalfAway(v); }

// In common mode both lines show the colour entries, because the key then comes from their a byte;
// the key list counts only when nKind is nonzero.
bool GradLineShowsKeys(const CGradationState& st, int nLine) { return nLine != 0 && st.m_brWork.nKind != 0; }

int GradEditedCount(const CGradationState& st)
{
    // Clamped, so a stored count of 0 reads as 1 and one of 40 as 16. The limit checks of the
    // operations compare this value, not the raw field.
    return Count(st.m_nEdited != 0 ? st.m_brWork.nKeyCnt : st.m_brWork.nColorCnt);
}

std::array<DWORD, 101> SampleGradation(const _KWK_BRUSH& brush)
{
    std::array<DWORD, 101> samples{};
    // The patterns are cleared on a copy, so the caller's record keeps its own.
    _KWK_BRUSH copy = brush;
    copy.nGradPattern = 0;
    copy.nKeyPattern = 0;
    CKWFillMap map;
    CDrawInfo::SetFillMap(&map, &copy, 0, nullptr);
    CKWFrameBuffer fb;
    // If the buffer cannot be created, or gives no pixels below, the samples stay 0, which callers
    // see as transparent black.
    if (fb.CreateFrameBuffer(101, 2, 1) != 0) return samples;
    map.CreateFrameBuffer(&fb);
    if (const DWORD* p = fb.GetBufferDWord()) std::copy_n(p, samples.size(), samples.begin());
    fb.DeleteFrameBuffer();
    return samples;
}

EGradRefresh GradSetKind(CGradationState& st, int nKind)
{
    // The parameter goes into the pattern field of the edited gradient; the record's own nKind is
    // the key mode and is not changed here. The reference points into m_brWork, so it stays valid
    // across SaveUndo.
    int32_t& nPattern = st.m_nEdited != 0 ? st.m_brWork.nKeyPattern : st.m_brWork.nGradPattern;
    if (nPattern == nKind) return EGradRefresh::None;
    SaveUndo(st);
    nPattern = nKind;
    return EGradRefresh::Preview;
}

EGradRefresh GradResetCentre(CGradationState& st)
{
    _KWK_BRUSH& w = st.m_brWork;
    int32_t& nMode = st.m_nEdited != 0 ? w.nKeyMode : w.nGradMode;
    BYTE& x = st.m_nEdited != 0 ? w.nKeyXper : w.nGradXper;
    BYTE& y = st.m_nEdited != 0 ? w.nKeyYper : w.nGradYper;
    // A mode of 0 or a centre already at 50, 50 counts as nothing to reset, and neither the record
    // nor the undo changes.
    if (nMode == 0 || (x == 50 && y == 50)) return EGradRefresh::None;
    SaveUndo(st);
    nMode = 0;
    x = y = 50;
    return EGradRefresh::PreviewCentre;
}

EGradRefresh GradAddEntry(CGradationState& st)
{
    if (GradEditedCount(st) >= s_nGradMaxEntries) return EGradRefresh::None;
    SaveUndo(st);
    OnEdited(st, [&](auto* e, int32_t& nCount) {
        const int n = Count(nCount);
        // The old entries shrink to make room at the end: with three at 0, 50, 100 the factor is
        // 2/3, giving 0, 33, 67 and the new entry at 100. With one entry the factor is 0 and the
        // loop does not run.
        const double dFactor = static_cast<double>(n - 1) / n;
        for (int i = 1; i < n; ++i) e[i].nPos = ToPos(GradRound(e[i].nPos * dFactor));
        // The new last entry keeps the bytes its slot holds: the defaults,
        // or what an entry removed earlier left there.
        e[n].nPos = 100;
        st.m_nCurrent = n;
        nCount = n + 1;
        e[0].nPos = 0;
        return 0;
    });
    return EGradRefresh::Entry;
}

EGradRefresh GradRemoveLast(CGradationState& st)
{
    if (GradEditedCount(st) <= 1) return EGradRefresh::None;
    SaveUndo(st);
    OnEdited(st, [&](auto* e, int32_t& nCount) {
        const int m = Count(nCount) - 1;
        nCount = m;
        if (m > 1) {
            // Undoes the scaling of GradAddEntry. Going from four entries to three divides by 2/3,
            // so 0, 40, 60, 100 becomes 0, 60, 90, and the last is then set to 100.
            const double dDivisor = static_cast<double>(m - 1) / m;
            // Scaling up can carry an inner entry past 100 or past the one
            // after it; the fill engine draws nothing for positions out of
            // order, so each stays between its predecessor and the end.
            for (int i = 1; i < m; ++i)
                e[i].nPos = ToPos(std::clamp(GradRound(e[i].nPos / dDivisor), static_cast<int>(e[i - 1].nPos), 100));
        }
        // The order of the position writes matters when one entry is left: both then hit entry 0,
        // and the later write leaves it at 0.
        st.m_nCurrent = m - 1;
        e[m - 1].nPos = 100;
        e[0].nPos = 0;
        return 0;
    });
    return EGradRefresh::Entry;
}

EGradRefresh GradDeleteCurrent(CGradationState& st)
{
    if (GradEditedCount(st) <= 1) return EGradRefresh::None;
    SaveUndo(st);
    OnEdited(st, [&](auto* e, int32_t& nCount) {
        const int n = Count(nCount);
        const int i = std::clamp(st.m_nCurrent, 0, n - 1);
        // Closes the gap by moving the later entries down one slot. The destination lies before
        // the source, so a forward copy is right for the overlap. The old last slot keeps its
        // bytes, and GradAddEntry can bring them back.
        std::copy(e + i + 1, e + n, e + i);
        nCount = n - 1;
        e[n - 2].nPos = 100;
        e[0].nPos = 0;
        // Deleting the last entry selects the new last one; otherwise the index stays and now
        // names the entry that followed the deleted one.
        if (st.m_nCurrent >= n - 1) st.m_nCurrent = n - 2;
        return 0;
    });
    return EGradRefresh::Entry;
}

EGradRefresh GradClear(CGradationState& st)
{
    SaveUndo(st);
    // InitBrush resets the whole record, so the key mode is carried across it by hand.
    const int32_t nKind = st.m_brWork.nKind;
    CDrawInfo::InitBrush(&st.m_brWork, 0);
    st.m_brWork.nKind = nKind;
    st.m_nEdited = st.m_nCurrent = 0;
    return EGradRefresh::Full;
}

EGradRefresh GradSpread(CGradationState& st)
{
    if (GradEditedCount(st) <= 2) return EGradRefresh::None;
    SaveUndo(st);
    OnEdited(st, [&](auto* e, int32_t& nCount) {
        const int n = Count(nCount);
        // Only inner entries move, so two or fewer leave nothing to do. Four entries put the inner
        // ones at 33 and 67.
        for (int i = 1; i < n - 1; ++i) e[i].nPos = ToPos(GradRound(i * 100.0 / (n - 1)));
        return 0;
    });
    return EGradRefresh::Full;
}

EGradRefresh GradReverse(CGradationState& st)
{
    if (GradEditedCount(st) <= 1) return EGradRefresh::None;
    SaveUndo(st);
    const int n = GradEditedCount(st);
    if (st.m_nEdited != 0)
        ReverseInto(st.m_brWork.key, st.m_brUndo.key, n);
    else
        ReverseInto(st.m_brWork.color, st.m_brUndo.color, n);
    return EGradRefresh::Full;
}

EGradRefresh GradKeyModeCommon(CGradationState& st) { return SetKeyMode(st, 0); }

EGradRefresh GradKeyModeSeparate(CGradationState& st) { return SetKeyMode(st, 2); }

EGradRefresh GradConvertKeyMode(CGradationState& st)
{
    SaveUndo(st);
    _KWK_BRUSH& w = st.m_brWork;
    if (w.nKind == 0) {
        w.nKind = 2;
        // Copies all 16 slots, not just the counted ones, so an entry added later to either list
        // starts from matching leftover bytes.
        for (int i = 0; i < s_nGradMaxEntries; ++i) w.key[i] = {w.color[i].a, w.color[i].nPos};
        w.nKeyCnt = w.nColorCnt;
        w.nKeyMode = w.nGradMode;
        w.nKeyXper = w.nGradXper;
        w.nKeyYper = w.nGradYper;
        w.nKeyPattern = w.nGradPattern;
    } else {
        w.nKind = 0;
        // The key mode was changed just above, but the entries are still those of the separate
        // record until the branches below rewrite them.
        const int nColor = Count(w.nColorCnt), nKey = Count(w.nKeyCnt);
        if (nColor == 1) {
            // One colour spread over the key gradient.
            w.color[0].a = w.key[0].nKey;
            w.color[0].nPos = w.key[0].nPos;
            if (nKey > 1) {
                for (int i = 1; i < nKey; ++i) {
                    w.color[i] = w.color[0];
                    w.color[i].a = w.key[i].nKey;
                    w.color[i].nPos = w.key[i].nPos;
                }
                w.nColorCnt = nKey;
            }
        } else if (nKey == 1) {
            // A single key applies to the whole width, so each colour entry takes it and the
            // positions stay.
            for (int i = 0; i < nColor; ++i) w.color[i].a = w.key[0].nKey;
        } else {
            // Every position of either gradient once, with the colour and
            // the key the separate record showed there. A list that ends
            // short of 100 ends the merge where it ends.
            const std::array<DWORD, 101> sample = SampleGradation(st.m_brUndo);
            // The merge reads from the undo copy, which still has the separate key mode, so the
            // samples show the old look. Colours at 0, 50, 100 and keys at 0, 30, 100 give entries
            // at 0, 30, 50, 100: the one at 30 takes its colour from the sample, the one at 50 its
            // key. The merge stops at 16 entries.
            const _KWK_BRUSH& u = st.m_brUndo;
            _KWK_COLOR_STOP merged[s_nGradMaxEntries];
            int nMerged = 0, c = 0, k = 0;
            while (nMerged < s_nGradMaxEntries && c < nColor && k < nKey) {
                const int cp = u.color[c].nPos, kp = u.key[k].nPos;
                _KWK_COLOR_STOP& e = merged[nMerged++];
                if (cp == kp) {
                    e = u.color[c];
                    e.a = u.key[k].nKey;
                    ++c;
                    ++k;
                    if (cp == 100) break;
                } else if (cp < kp) {
                    e = u.color[c];
                    // A stored position can be any byte value, while the samples end at index 100.
                    e.a = static_cast<BYTE>(sample[std::min(cp, 100)] >> 24);
                    ++c;
                } else {
                    const DWORD s = sample[std::min(kp, 100)];
                    e = {u.key[k].nKey, static_cast<BYTE>(s >> 16), static_cast<BYTE>(s >> 8), static_cast<BYTE>(s),
                         static_cast<BYTE>(kp)};
                    ++k;
                }
            }
            std::copy_n(merged, nMerged, w.color);
            w.nColorCnt = nMerged;
        }
    }
    st.m_nEdited = st.m_nCurrent = 0;
    return EGradRefresh::Full;
}

EGradRefresh GradMoveEntry(CGradationState& st, int nLine, int p, BOOL bCtrl)
{
    const bool bKeys = GradLineShowsKeys(st, nLine);
    const bool bMoved = OnEntries(st.m_brWork, bKeys, [&](auto* e, int32_t& nCount) {
        const int n = Count(nCount);
        int i = st.m_nCurrent;
        // The first and last entries are fixed, so only an inner entry can move. This also rejects
        // a current index that does not exist in the list of this line.
        if (i <= 0 || i >= n - 1 || p == e[i].nPos) return false;
        if (!bCtrl) {
            // Without Ctrl the entry stops at its neighbours: from 40 between 0 and 60, a pointer
            // at 75 gives 60. The min and max pair stays defined even if a loaded record has its
            // neighbours out of order, which std::clamp would not.
            const int q = std::min(std::max(p, static_cast<int>(e[i - 1].nPos)), static_cast<int>(e[i + 1].nPos));
            if (q == e[i].nPos) return false;
            SaveUndo(st);
            e[i].nPos = ToPos(q);
            return true;
        }
        // With Ctrl, entries 0, 40, 60, 100 and the second one dragged to 75 become 0, 60, 75,
        // 100. The current index follows the dragged entry to slot 2, so the next move continues
        // with the same one.
        SaveUndo(st);
        // A fast pointer can pass several neighbours in one move: the
        // entry is exchanged until it lies between its neighbours again.
        // The ends (at 0 and 100) are never passed.
        while (i - 1 >= 1 && p < e[i - 1].nPos) {
            std::swap(e[i - 1], e[i]);
            --i;
        }
        while (i + 1 <= n - 2 && p > e[i + 1].nPos) {
            std::swap(e[i + 1], e[i]);
            ++i;
        }
        e[i].nPos = ToPos(p);
        st.m_nCurrent = i;
        return true;
    });
    if (!bMoved) return EGradRefresh::None;
    return bKeys ? EGradRefresh::MoveKey : EGradRefresh::MoveColor;
}

EGradRefresh GradInsertEntry(CGradationState& st, int nLine, int p)
{
    if (p < 1 || p > 99) return EGradRefresh::None;
    // Sampled before the list changes, so the new entry gets the colour shown at p and the
    // gradient looks the same there.
    const std::array<DWORD, 101> sample = SampleGradation(st.m_brWork);
    const bool bKeys = GradLineShowsKeys(st, nLine);
    const bool bInserted = OnEntries(st.m_brWork, bKeys, [&](auto* e, int32_t& nCount) {
        const int n = Count(nCount);
        if (n >= s_nGradMaxEntries) return false;
        // A single entry has no interval to insert into, so it is duplicated at 100 and p is not
        // used.
        if (n == 1) {
            e[1] = e[0];
            e[1].nPos = 100;
            nCount = 2;
            return true;
        }
        // Finds the first entry at or after p, stopping at the last one. For 0, 40, 100 and p 60
        // this is slot 2. An entry already at p refuses the insert.
        int i = 1;
        while (i < n - 1 && e[i].nPos < p) ++i;
        if (e[i].nPos == p) return false;
        // Copied from the back, because the ranges overlap with the destination one slot higher.
        std::copy_backward(e + i, e + n, e + n + 1);
        e[i].nPos = static_cast<BYTE>(p);
        const DWORD s = sample[static_cast<size_t>(p)];
        // The lambda is compiled for both entry types, and a key entry has no colour members, so
        // the choice has to be made at compile time.
        if constexpr (std::is_same_v<std::remove_pointer_t<decltype(e)>, _KWK_KEY_STOP>) {
            e[i].nKey = static_cast<BYTE>(s >> 24);
        } else {
            e[i].a = static_cast<BYTE>(s >> 24);
            e[i].r = static_cast<BYTE>(s >> 16);
            e[i].g = static_cast<BYTE>(s >> 8);
            e[i].b = static_cast<BYTE>(s);
        }
        nCount = n + 1;
        return true;
    });
    return bInserted ? EGradRefresh::FullLine : EGradRefresh::None;
}

EGradRefresh GradLoadPreset(CGradationState& st, const _KWK_BRUSH& preset)
{
    // The selection is reset because the preset may have fewer entries. The preset is copied
    // without range checks here; GradPresetSlot hands out checked copies. It must not refer to
    // m_brUndo, which SaveUndo overwrites first.
    st.m_nEdited = st.m_nCurrent = 0;
    SaveUndo(st);
    st.m_brWork = preset;
    return EGradRefresh::Full;
}

_KWK_BRUSH GradEmptyPreset()
{
    _KWK_BRUSH brush;
    // InitBrush runs first so that it cannot overwrite the fields set below.
    CDrawInfo::InitBrush(&brush, 0);
    brush.nKind = 0;
    brush.nColorCnt = 1;
    brush.color[0].a = brush.color[0].r = brush.color[0].g = brush.color[0].b = 0;
    return brush;
}

void GradCheckPreset(_KWK_BRUSH& brush)
{
    brush.nColorCnt = std::clamp(brush.nColorCnt, 1, 16);
    brush.nKeyCnt = std::clamp(brush.nKeyCnt, 1, 16);
    // Covers all slots, also those beyond the count, since adding an entry can bring an unused
    // slot into the gradient.
    for (_KWK_COLOR_STOP& c : brush.color) c.nPos = std::min<BYTE>(c.nPos, 100);
    for (_KWK_KEY_STOP& k : brush.key) k.nPos = std::min<BYTE>(k.nPos, 100);
    brush.szTextureFile[std::size(brush.szTextureFile) - 1] = 0;
    brush.szCashName[std::size(brush.szCashName) - 1] = 0;
}
