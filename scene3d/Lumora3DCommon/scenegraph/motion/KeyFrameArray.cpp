/*
 * Keeps the keys of one animated channel in time order and computes the channel's value at a frame
 * from them. Edits change m_keys, restore rising times through SortKeys or SpreadTimes where times
 * may have collided, and mark the value table stale. GetValue then rebuilds that table on demand
 * from FrameValue, or asks FrameValue directly when no table is kept. In edit mode m_selection
 * runs parallel to m_keys, index for index, so a change in the number of keys has to end with the
 * selection rebuilt or cleared. Loading sorts the stored keys before they are used.
 */
#include "scene3d/Lumora3DCommon/scenegraph/motion/KeyFrameArray.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "scene3d/Lumora3DCommon/ChunkCtrl.h"

namespace {

// Times of keys read from a file may sit at the ends of the int32 range:
// they stop there, so the keys stay in order.
int32_t AddFrames(int32_t t, int64_t n)
{
    // The sum is formed in 64 bits, so INT32_MAX plus 1 stays at INT32_MAX instead of overflowing.
    return static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(t) + n, INT32_MIN, INT32_MAX));
}

int32_t EvenDown(int32_t t)
{
    // Integer division drops the remainder toward zero: 7 gives 6, and -3 gives -2.
    return t / 2 * 2;
}

} // namespace

CKeyFrameArray::CKeyFrameArray()
{
    SetTypeName(u"keyframe");
    SetName(u"キーフレーム");
}

CKeyFrameArray::~CKeyFrameArray() = default;

// The answer of GetKey and GetKeyAt when no key fits: time -1 and zeros elsewhere.
LM3D_KEY_RECORD CKeyFrameArray::NoKey()
{
    LM3D_KEY_RECORD key {};
    key.time = -1;
    return key;
}

// Keeps the rule the selection methods rely on: m_selection is either empty or exactly as long as
// m_keys. That is why they check an index against m_selection alone and then use it on m_keys.
// Flags and saved copies are lost on each rebuild.
void CKeyFrameArray::RebuildSelection()
{
    m_selection.clear();
    if (m_nEditMode && !m_keys.empty()) m_selection.assign(m_keys.size(), LM3D_KEY_SELECTION {});
}

int CKeyFrameArray::SetWaitFirst(int32_t nWait)
{
    DiscardTable();
    // The start already contains the current wait, so the old wait is taken out and the new one
    // put in before the test. With a start of 30 and a wait of 10, a new wait of -25 would give -5
    // and is refused; -20 gives 0 and is accepted.
    const int64_t s = GetStartTime(1);
    if (s < 0 || s - m_nWaitFirst + nWait < 0) return 0;
    m_nWaitFirst = nWait;
    return 1;
}

int32_t CKeyFrameArray::GetStartTime(int bToGlobal)
{
    if (m_keys.empty()) return 0;
    return ToGlobalIfAsked(m_keys.front().time, bToGlobal);
}

void CKeyFrameArray::SetDefaultValue(float fValue) { m_fDefaultValue = fValue; }
float CKeyFrameArray::GetDefaultValue() { return m_fDefaultValue; }
void CKeyFrameArray::SetShown(int bShown) { m_bShown = bShown; }
int32_t CKeyFrameArray::GetKeyCount() { return static_cast<int32_t>(m_keys.size()); }

// Takes over the keys, a positive time factor and the wait if SetWaitFirst accepts it; type name
// and name follow only when there are keys. The default value, shown flag and edit mode stay those
// of this array.
int CKeyFrameArray::CopyFrom(CKeyFrameArray* pSource)
{
    if (!pSource) return 0;
    if (pSource == this) return 1;
    try {
        m_keys = pSource->m_keys;
    } catch (const std::bad_alloc&) {
        return 0;
    }
    if (!m_keys.empty()) {
        SetTypeName(pSource->GetTypeName());
        SetName(pSource->GetName());
    }
    RebuildSelection();
    if (pSource->m_fExtendTime > 0.0f) m_fExtendTime = pSource->m_fExtendTime;
    // Comes after the keys and the factor, because the check inside reads the new first key
    // through the time mapping.
    SetWaitFirst(pSource->m_nWaitFirst);
    DiscardTable();
    return 1;
}

int CKeyFrameArray::AppendKeys(const LM3D_KEY_RECORD* pKeys, int32_t nCount, int bToLocal)
{
    if (nCount < 0 || (nCount > 0 && !pKeys)) return 0;
    try {
        // Reserving first means the loop cannot run out of memory halfway, so a failure leaves the
        // keys as they were.
        m_keys.reserve(m_keys.size() + static_cast<size_t>(nCount));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    for (int32_t i = 0; i < nCount; ++i) {
        LM3D_KEY_RECORD key = pKeys[i];
        key.time = ToLocalIfAsked(key.time, bToLocal);
        m_keys.push_back(key);
    }
    SortKeys();
    RebuildSelection();
    return 1;
}

// Numbers the keys 1 to n by position and gives the marked one -1, so it sorts ahead of a key with
// the same time and can be found again afterwards. Adding time 20 to 10, 20, 30 sorts to 10, 20
// (new), 20 (old), 30; spreading then makes the old one 21, and the result is 1. The numbers go
// back to 0 at the end.
int32_t CKeyFrameArray::SortMarked(size_t nMarked)
{
    for (size_t i = 0; i < m_keys.size(); ++i) m_keys[i].sequence = static_cast<int32_t>(i + 1);
    m_keys[nMarked].sequence = -1;
    SortKeys();
    int32_t nIndex = -1;
    for (size_t i = 0; i < m_keys.size(); ++i) {
        if (m_keys[i].sequence == -1) nIndex = static_cast<int32_t>(i);
        m_keys[i].sequence = 0;
    }
    return nIndex;
}

int32_t CKeyFrameArray::InsertKey(const LM3D_KEY_RECORD& key, int32_t nEvenOnly, int bToLocal)
{
    LM3D_KEY_RECORD added = key;
    if (bToLocal) {
        added.time = ToLocalFrame(added.time);
        // Evening applies only to a converted time; without bToLocal the caller's time is kept as
        // given.
        if (nEvenOnly == 1) added.time = EvenDown(added.time);
    }
    try {
        m_keys.push_back(added);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    const int32_t nIndex = SortMarked(m_keys.size() - 1);
    RebuildSelection();
    return nIndex;
}

int CKeyFrameArray::DeleteKey(int32_t nIndex)
{
    if (nIndex >= GetKeyCount()) return 0;
    if (nIndex < 0) {
        m_keys.clear();
        m_selection.clear();
    } else {
        m_keys.erase(m_keys.begin() + nIndex);
        RebuildSelection();
    }
    DiscardTable();
    return 1;
}

// Key 0 must stay before key 1, and a later key must stay after its predecessor, though it may
// jump over its successors. With keys at 10, 20, 30, moving index 1 to 35 gives 10, 30, 35 and
// returns 2, while moving it to 10 is refused with -1 and changes nothing.
int32_t CKeyFrameArray::SetKey(int32_t nIndex, const LM3D_KEY_RECORD& key, int32_t nEvenOnly, int bToLocal)
{
    if (nIndex < 0 || nIndex >= GetKeyCount()) return -1;
    int32_t t = ToLocalIfAsked(key.time, bToLocal);
    if (nEvenOnly == 1) t = EvenDown(t);
    if (nIndex == 0) {
        if (m_keys.size() > 1 && t >= m_keys[1].time) return -1;
    } else if (t <= m_keys[nIndex - 1].time) {
        // A later key may move past the keys that follow it.
        return -1;
    }
    m_keys[nIndex] = key;
    m_keys[nIndex].time = t;
    return SortMarked(static_cast<size_t>(nIndex));
}

void CKeyFrameArray::SetEditMode(int32_t bOn)
{
    m_nEditMode = bOn;
    RebuildSelection();
}

void CKeyFrameArray::SetSelected(int32_t nIndex, int32_t bFlag)
{
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_selection.size()) return;
    m_selection[nIndex].selected = bFlag;
    // The copy is refreshed whether the flag is set or cleared, so the saved key is the one at the
    // time of this call.
    m_selection[nIndex].saved = m_keys[nIndex];
}

int32_t CKeyFrameArray::IsSelected(int32_t nIndex)
{
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_selection.size()) return 0;
    return m_selection[nIndex].selected;
}

int32_t CKeyFrameArray::GetSavedTime(int32_t nIndex, int bToGlobal)
{
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_selection.size()) return 0;
    return ToGlobalIfAsked(m_selection[nIndex].saved.time, bToGlobal);
}

float CKeyFrameArray::GetSavedValue(int32_t nIndex)
{
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_selection.size()) return 0.0f;
    return m_selection[nIndex].saved.value;
}

float* CKeyFrameArray::GetSavedNextSpline(int32_t nIndex)
{
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_selection.size()) return nullptr;
    return m_selection[nIndex].saved.nextSpline;
}

float* CKeyFrameArray::GetSavedPrevSpline(int32_t nIndex)
{
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_selection.size()) return nullptr;
    return m_selection[nIndex].saved.prevSpline;
}

void CKeyFrameArray::SelectAll(int32_t bFlag)
{
    for (size_t i = 0; i < m_selection.size(); ++i) {
        m_selection[i].selected = bFlag;
        m_selection[i].saved = m_keys[i];
    }
}

int32_t CKeyFrameArray::GetSelectedCount()
{
    int32_t n = 0;
    for (const auto& entry : m_selection)
        if (entry.selected) ++n;
    return n;
}

// Outside edit mode the selection is empty, so no key goes and the result is still 1. The
// surviving keys are collected in a separate list first, so running out of memory leaves the
// channel untouched.
int CKeyFrameArray::DeleteSelected()
{
    if (!m_selection.empty()) {
        std::vector<LM3D_KEY_RECORD> kept;
        try {
            kept.reserve(m_keys.size());
        } catch (const std::bad_alloc&) {
            return 0;
        }
        for (size_t i = 0; i < m_keys.size(); ++i)
            if (!m_selection[i].selected) kept.push_back(m_keys[i]);
        m_keys.swap(kept);
    }
    RebuildSelection();
    DiscardTable();
    return 1;
}

void CKeyFrameArray::SaveKeys()
{
    for (size_t i = 0; i < m_selection.size(); ++i) m_selection[i].saved = m_keys[i];
}

void CKeyFrameArray::RestoreSelected()
{
    for (size_t i = 0; i < m_selection.size(); ++i)
        if (m_selection[i].selected) m_keys[i] = m_selection[i].saved;
    DiscardTable();
}

int32_t CKeyFrameArray::GetLastKeyTime(int bToGlobal)
{
    if (m_keys.empty()) return 0;
    return ToGlobalIfAsked(m_keys.back().time, bToGlobal);
}

// With handles, the heights of the Bezier control points are compared too. A Bezier curve stays
// within the hull of its control points, so these heights bound the curve but may lie beyond what
// it reaches. A key of value 10 with a next value of 20 and a handle height of 1.5 contributes 10
// + 1.5 * 10 = 25. An empty channel gives 0 whatever fStart is.
template <class Better> float CKeyFrameArray::Extreme(float fStart, int bWithHandles, Better better) const
{
    if (m_keys.empty()) return 0.0f;
    float m = fStart;
    const auto take = [&](float v) {
        if (better(v, m)) m = v;
    };
    const size_t n = m_keys.size();
    for (size_t i = 0; i < n; ++i) {
        const float y = m_keys[i].value;
        take(y);
        if (!bWithHandles) continue;
        if (i > 0) take(y + m_keys[i].prevSpline[1] * (m_keys[i - 1].value - y));
        if (i + 1 < n) take(y + m_keys[i].nextSpline[1] * (m_keys[i + 1].value - y));
    }
    return m;
}

float CKeyFrameArray::GetMaxValue(int bWithHandles)
{
    return Extreme(0.0f, bWithHandles, [](float a, float b) { return a > b; });
}

float CKeyFrameArray::GetMinValue(int bWithHandles)
{
    return Extreme(10000.0f, bWithHandles, [](float a, float b) { return a < b; });
}

// Works front to back on times already corrected, so a push carries on through a run: 5, 5, 5 with
// step 1 becomes 5, 6, 7.
void CKeyFrameArray::SpreadTimes(int32_t nStep)
{
    for (size_t i = 1; i < m_keys.size(); ++i)
        if (m_keys[i].time <= m_keys[i - 1].time) m_keys[i].time = AddFrames(m_keys[i - 1].time, nStep);
}

void CKeyFrameArray::SortKeys()
{
    std::stable_sort(m_keys.begin(), m_keys.end(), [](const LM3D_KEY_RECORD& a, const LM3D_KEY_RECORD& b) {
        // The sequence decides only between equal times, and equal sequences keep their present
        // order because the sort is stable.
        return a.time != b.time ? a.time < b.time : a.sequence < b.sequence;
    });
    SpreadTimes(1);
    DiscardTable();
}

// Finds a key exactly at t, so a t between two frames matches nothing. The returned time is mapped
// back when t was mapped in, so the caller stays in its own time.
LM3D_KEY_RECORD CKeyFrameArray::GetKeyAt(float t, int bToLocal)
{
    const bool bConvert = bToLocal && m_pOwnerLink;
    if (bConvert) t = ToLocalTime(t);
    for (size_t i = m_keys.size(); i-- > 0;) {
        if (static_cast<float>(m_keys[i].time) == t) {
            LM3D_KEY_RECORD key = m_keys[i];
            if (bConvert) key.time = ToGlobalFrame(key.time);
            return key;
        }
    }
    return NoKey();
}

// Inexact search gives the last key at or before the frame. With keys at 10 and 20, frame 15 gives
// index 0, or -1 when bExact is set; frame 5 gives -1 either way.
int32_t CKeyFrameArray::FindKey(float t, int bExact, int32_t nEvenOnly, int bToLocal)
{
    if (bToLocal && m_pOwnerLink) t = ToLocalTime(t);
    int32_t b = Lm3dTruncTime(t);
    if (nEvenOnly == 1) b = EvenDown(b);
    for (size_t i = m_keys.size(); i-- > 0;) {
        if (bExact ? m_keys[i].time == b : m_keys[i].time <= b) return static_cast<int32_t>(i);
    }
    return -1;
}

// Finds the curve parameter u whose time X equals x by halving steps: from 0.5 it goes to 0.25 or
// 0.75, then on by 0.125, and so forth. It stops on an exact hit or after 16 steps and returns the
// height there. The search needs X to rise with u.
float CKeyFrameArray::SolveBezierSegment(float x, const float (&p)[4][2])
{
    float u = 0.5f, s = 0.5f;
    int n = 16;
    for (;;) {
        const float a = 1.0f - u;
        const float w0 = a * a * a;
        const float w1 = 3.0f * u * a * a;
        const float w2 = 3.0f * u * u * a;
        const float w3 = u * u * u;
        const float X = w0 * p[0][0] + w1 * p[1][0] + w2 * p[2][0] + w3 * p[3][0];
        const float Y = w0 * p[0][1] + w1 * p[1][1] + w2 * p[2][1] + w3 * p[3][1];
        if (n <= 0 || X == x) return Y;
        --n;
        s = s / 2.0f;
        u = X > x ? u - s : u + s;
    }
}

float CKeyFrameArray::FrameValue(int32_t i)
{
    const LM3D_KEY_RECORD& first = m_keys.front();
    if (i < first.time) return first.value;
    const int32_t k = SegmentAt(i);
    if (k < 0 || static_cast<size_t>(k) + 1 >= m_keys.size()) return m_keys[std::max(k, 0)].value;
    const LM3D_KEY_RECORD& k0 = m_keys[k];
    const LM3D_KEY_RECORD& k1 = m_keys[k + 1];
    const int32_t t0 = k0.time, t1 = k1.time;
    const float y0 = k0.value, y1 = k1.value;
    if (i == t0) return y0;
    if (i == t1) return y1;
    const float ft0 = static_cast<float>(t0), ft1 = static_cast<float>(t1);
    // A zero handle on either end facing the segment makes the whole segment linear. With keys 0
    // at frame 10 and 5 at frame 20, frame 14 gives 5 * 4 / 10 + 0 = 2.
    if ((k0.nextSpline[0] == 0.0f && k0.nextSpline[1] == 0.0f)
        || (k1.prevSpline[0] == 0.0f && k1.prevSpline[1] == 0.0f)) {
        // Taken in 64 bits because two int32 times at opposite ends of the range differ by more
        // than an int32 holds.
        const float di = static_cast<float>(static_cast<int64_t>(i) - t0);
        const float dt = static_cast<float>(static_cast<int64_t>(t1) - t0);
        return ((y1 - y0) * di) / dt + y0;
    }
    // Handles are fractions of the way to the neighbouring key. A prevSpline x of 0.25 on a key at
    // 20 after one at 10 puts its control point at 20 - 2.5 = 17.5. Handle x values from 0 to 1
    // keep time from running backwards along the curve, which the solver depends on.
    const float p[4][2] = {
        {ft0, y0},
        {ft0 + k0.nextSpline[0] * (ft1 - ft0), y0 + k0.nextSpline[1] * (y1 - y0)},
        {ft1 + k1.prevSpline[0] * (ft0 - ft1), y1 + k1.prevSpline[1] * (y0 - y1)},
        {ft1, y1},
    };
    return SolveBezierSegment(static_cast<float>(i), p);
}

int32_t CKeyFrameArray::SegmentAt(int32_t b) const
{
    // The first key later than b, less one: for keys at 10 and 20, b = 20 gives 1, 19 gives 0 and
    // 9 gives -1.
    const auto it = std::upper_bound(m_keys.begin(), m_keys.end(), b,
                                     [](int32_t t, const LM3D_KEY_RECORD& key) { return t < key.time; });
    return static_cast<int32_t>(it - m_keys.begin()) - 1;
}

// Leaving without a table is no error, since GetValue then works out the frame itself. The table
// covers frames 0 up to, but not including, the last key's time. Two keys allow at most 2 * 256 =
// 512 frames, so a last key at 513 gets none.
void CKeyFrameArray::BuildValueTable()
{
    if (m_bTableValid || m_keys.size() < 2) return;
    const int32_t nLast = m_keys.back().time;
    if (nLast < 1 || nLast > kMaxTableFrames) return;
    if (static_cast<uint64_t>(nLast) > uint64_t{kTableFramesPerKey} * m_keys.size()) return;
    try {
        m_table.resize(static_cast<size_t>(nLast));
    } catch (const std::bad_alloc&) {
        return;
    }
    for (int32_t i = 0; i < nLast; ++i) m_table[i] = FrameValue(i);
    m_bTableValid = true;
}

float CKeyFrameArray::GetValue(float t, int bToLocal)
{
    if (m_keys.empty()) return m_fDefaultValue;
    if (m_keys.size() == 1) return m_keys.front().value;
    if (bToLocal && m_pOwnerLink) t = ToLocalTime(t);
    if (t < static_cast<float>(m_keys.front().time)) return m_keys.front().value;
    const int32_t nFrame = Lm3dTruncTime(t);
    // From the last key on the value is constant. Answering here is what lets the table stop short
    // of that key's frame, and it avoids a build for such queries.
    if (SegmentAt(nFrame) == GetKeyCount() - 1) return m_keys.back().value;
    BuildValueTable();
    // Keys may have negative times; frames below 0 have no table entry and go to FrameValue.
    if (m_bTableValid && nFrame >= 0 && static_cast<size_t>(nFrame) < m_table.size()) return m_table[nFrame];
    return FrameValue(nFrame);
}

LM3D_KEY_RECORD CKeyFrameArray::GetKey(int32_t nIndex, int bToGlobal)
{
    if (nIndex < 0 || nIndex >= GetKeyCount()) return NoKey();
    LM3D_KEY_RECORD key = m_keys[nIndex];
    key.time = ToGlobalIfAsked(key.time, bToGlobal);
    return key;
}

// Without conversion the pointer leads to the channel's own keys. With it, the caller gets
// m_globalCopy, and changes made there do not reach the channel.
LM3D_KEY_RECORD* CKeyFrameArray::GetKeys(int bToGlobal)
{
    if (m_keys.empty()) return nullptr;
    if (!bToGlobal) return m_keys.data();
    try {
        m_globalCopy = m_keys;
    } catch (const std::bad_alloc&) {
        m_globalCopy.clear();
        return nullptr;
    }
    for (auto& key : m_globalCopy) key.time = ToGlobalFrame(key.time);
    return m_globalCopy.data();
}

int CKeyFrameArray::SetKeyValue(int32_t nIndex, float fValue)
{
    if (nIndex < 0 || nIndex >= GetKeyCount()) return 0;
    m_keys[nIndex].value = fValue;
    DiscardTable();
    return 1;
}

int CKeyFrameArray::SetPrevSpline(int32_t nIndex, float fx, float fy)
{
    if (nIndex < 0 || nIndex >= GetKeyCount()) return 0;
    m_keys[nIndex].prevSpline[0] = fx;
    m_keys[nIndex].prevSpline[1] = fy;
    DiscardTable();
    return 1;
}

int CKeyFrameArray::SetNextSpline(int32_t nIndex, float fx, float fy)
{
    if (nIndex < 0 || nIndex >= GetKeyCount()) return 0;
    m_keys[nIndex].nextSpline[0] = fx;
    m_keys[nIndex].nextSpline[1] = fy;
    DiscardTable();
    return 1;
}

int CKeyFrameArray::ScaleKeyTimes(float f)
{
    for (auto& key : m_keys) key.time = Lm3dTruncTime(static_cast<float>(key.time) * f);
    // Scaling by a factor below 1 can bring neighbours onto the same frame; the later one is moved
    // on.
    SpreadTimes(1);
    DiscardTable();
    return 1;
}

// Times that would fall below 0 stop at 0 and are then spread: 5, 10, 40 shifted by -20 becomes 0,
// 0, 20 and ends as 0, 1, 20.
int CKeyFrameArray::ShiftKeyTimes(int32_t nDelta, int bConvert)
{
    if (m_keys.empty()) return 1;
    if (bConvert) nDelta = Lm3dTruncTime(ToLocalTime(static_cast<float>(nDelta)));
    for (auto& key : m_keys) {
        const int64_t t = static_cast<int64_t>(key.time) + nDelta;
        key.time = t < 0 ? 0 : static_cast<int32_t>(std::min<int64_t>(t, INT32_MAX));
    }
    SpreadTimes(1);
    DiscardTable();
    return 1;
}

int CKeyFrameArray::ApplyTimeMapping(int32_t nEvenOnly)
{
    for (auto& key : m_keys) {
        // The keys are converted before the factor and wait are reset below, so that the old
        // mapping goes into their times.
        key.time = ToGlobalFrame(key.time);
        if (nEvenOnly == 1) key.time = EvenDown(key.time);
    }
    // Evening can make neighbours equal, 6 and 7 both becoming 6. A step of 2 then gives 6 and 8,
    // which keeps the times even.
    SpreadTimes(nEvenOnly == 1 ? 2 : 1);
    m_fExtendTime = 1.0f;
    SetWaitFirst(0);
    DiscardTable();
    return 1;
}

void CKeyFrameArray::MoveStartToWait()
{
    if (m_keys.empty()) return;
    const int32_t b = m_keys.front().time;
    // The offset is negated in 64 bits because the negative of INT32_MIN does not fit an int32.
    for (auto& key : m_keys) key.time = AddFrames(key.time, -static_cast<int64_t>(b));
    // Keys at 30 and 50 with a wait of 5 become 0 and 20 with a wait of 35. The unsigned sum wraps
    // where a signed one would be undefined on overflow.
    SetWaitFirst(static_cast<int32_t>(static_cast<uint32_t>(m_nWaitFirst) + static_cast<uint32_t>(b)));
    DiscardTable();
}

// The order is fixed by ReadOwnData: base data, then count, record size, keys, time factor and
// wait.
int CKeyFrameArray::WriteOwnData(CChunkCtrl* pStream)
{
    CEditorObject::WriteOwnData(pStream);
    const uint64_t nBlock = BeginOwnData(pStream);
    const int32_t nCount = GetKeyCount();
    const int32_t nSize = kRecordBytes;
    pStream->Write(&nCount, 4);
    pStream->Write(&nSize, 4);
    // Written in pieces: a long channel's keys can exceed what one write
    // of the stream takes.
    const size_t nPerWrite = 1 << 16;
    // A full piece is 65536 records of 68 bytes, or 4456448 bytes.
    for (size_t i = 0; i < m_keys.size(); i += nPerWrite) {
        const size_t n = std::min(nPerWrite, m_keys.size() - i);
        pStream->Write(&m_keys[i], static_cast<UINT>(n * sizeof(LM3D_KEY_RECORD)));
    }
    pStream->Write(&m_fExtendTime, 4);
    pStream->Write(&m_nWaitFirst, 4);
    EndOwnData(pStream, nBlock);
    return 1;
}

int CKeyFrameArray::ReadOwnData(CChunkCtrl* pStream, uint64_t& nRemaining, int nVersion)
{
    CEditorObject::ReadOwnData(pStream, nRemaining, nVersion);
    COwnDataBlock block(pStream, nRemaining, nVersion);
    // Drops the keys already read as well, so a failure in the time mapping also leaves an empty
    // channel. Both ways out pass through block.Finish with nRemaining.
    const auto fail = [&] {
        m_keys.clear();
        RebuildSelection();
        DiscardTable();
        block.Finish(nRemaining);
        return 0;
    };
    if (!block.ReadRecordList(nVersion, m_keys)) return fail();
    // Stored sequence numbers would otherwise decide the order of keys with equal times in the
    // sort below.
    for (auto& key : m_keys) key.sequence = 0;
    // A file's keys are outside input: the order every query relies on is
    // restored whatever the file holds.
    SortKeys();
    RebuildSelection();
    // Blocks below version 4 are not read for a factor and wait, so both members keep their
    // present values.
    if (nVersion >= 4 && !block.ReadTimeMapping(m_fExtendTime, m_nWaitFirst)) return fail();
    block.Finish(nRemaining);
    DiscardTable();
    return 1;
}
