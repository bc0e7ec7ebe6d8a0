/*
 * Keeps an ordered list of takes (in time, out time and an action at the end) and steps a playback
 * time through them. Takes are stored in local time, and the optional mapping converts them when a
 * caller works in global time. Playback state is shared between calls: ResetPlay arms the repeat
 * counter, NextTime loads it and counts it down, and the finished flag stays set until the next
 * reset. The live range is a separate pair of frames that the takes do not affect.
 */
#include "scene3d/Lumora3DCommon/scenegraph/motion/FrameGroupArray.h"

#include <algorithm>
#include <new>

#include "scene3d/Lumora3DCommon/ChunkCtrl.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/ExtendTimeInterface.h"

namespace {

// Adds through unsigned so that extreme times wrap around instead of overflowing a signed integer,
// which would be undefined.
int32_t Add(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

} // namespace

CFrameGroupArray::CFrameGroupArray()
{
    SetTypeName(u"frame_group");
    SetName(u"TAKE");
}

CFrameGroupArray::~CFrameGroupArray() = default;

// What actionParam means depends on the type. For type 1 it is a point in time and takes scale and
// offset; for type 2 it is a length and takes the scale alone. With S = 2 and O = 10, a parameter
// of 30 becomes 70 for type 1 and 60 for type 2. A negative out time marks an open end and is kept
// as it is.
LM3D_TAKE_RECORD CFrameGroupArray::TakeToGlobal(const LM3D_TAKE_RECORD& take) const
{
    LM3D_TAKE_RECORD r = take;
    if (!m_pMapping) return r;
    // An in time of 0 stays 0 instead of moving to the chain's offset.
    if (r.inTime != 0) r.inTime = m_pMapping->ToGlobalFrame(r.inTime);
    if (r.outTime >= 0) r.outTime = m_pMapping->ToGlobalFrame(r.outTime);
    if (r.actionType == 1) r.actionParam = m_pMapping->ToGlobalFrame(r.actionParam);
    else if (r.actionType == 2)
        r.actionParam = Lm3dTruncTime(static_cast<float>(r.actionParam) * m_pMapping->GetChainScale());
    return r;
}

// The inverse of TakeToGlobal, with the same split between points and lengths. Both directions
// truncate to whole frames, so a round trip can lose a fraction: with S = 2 and O = 0, global 31
// is stored as 15 and comes back as 30.
LM3D_TAKE_RECORD CFrameGroupArray::TakeToLocal(const LM3D_TAKE_RECORD& take) const
{
    LM3D_TAKE_RECORD r = take;
    if (!m_pMapping) return r;
    r.inTime = m_pMapping->ToLocalFrame(r.inTime);
    if (r.outTime >= 0) r.outTime = m_pMapping->ToLocalFrame(r.outTime);
    if (r.actionType == 1) r.actionParam = m_pMapping->ToLocalFrame(r.actionParam);
    else if (r.actionType == 2)
        r.actionParam = Lm3dTruncTime(static_cast<float>(r.actionParam) / m_pMapping->GetChainScale());
    return r;
}

// The mapping is borrowed, not owned, and must outlive its use here. With null, times pass through
// unconverted.
void CFrameGroupArray::SetTimeMapping(CExtendTimeInterface* pMapping) { m_pMapping = pMapping; }
int32_t CFrameGroupArray::GetTakeCount() { return static_cast<int32_t>(m_takes.size()); }
int32_t CFrameGroupArray::IsFinished() { return m_bFinished; }
void CFrameGroupArray::SetFinished() { m_bFinished = 1; }

int CFrameGroupArray::AppendTakes(const LM3D_TAKE_RECORD* pTakes, int32_t nCount, int bFromGlobal)
{
    if (nCount <= 0 || !pTakes) return 0;
    try {
        // Reserving first means the loop below does not have to reallocate, so a lack of memory is
        // met before the first take is added and the list stays as it was.
        m_takes.reserve(m_takes.size() + static_cast<size_t>(nCount));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    for (int32_t i = 0; i < nCount; ++i) m_takes.push_back(FromGlobalIfAsked(pTakes[i], bFromGlobal));
    return 1;
}

int CFrameGroupArray::AddTake(const LM3D_TAKE_RECORD& take, int bFromGlobal)
{
    try {
        m_takes.push_back(FromGlobalIfAsked(take, bFromGlobal));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}

int CFrameGroupArray::InsertTake(const LM3D_TAKE_RECORD& take, int32_t nIndex, int bFromGlobal)
{
    // An index equal to the count is allowed and appends.
    if (nIndex < 0 || nIndex > GetTakeCount()) return 0;
    try {
        m_takes.insert(m_takes.begin() + nIndex, FromGlobalIfAsked(take, bFromGlobal));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}

int CFrameGroupArray::DeleteTake(int32_t nIndex)
{
    if (nIndex < 0 || nIndex >= GetTakeCount()) return 0;
    m_takes.erase(m_takes.begin() + nIndex);
    return 1;
}

LM3D_TAKE_RECORD CFrameGroupArray::GetTake(int32_t nIndex, int bToGlobal)
{
    if (nIndex < 0 || nIndex >= GetTakeCount()) {
        // An index out of range is answered with a zeroed record whose in time is -1.
        LM3D_TAKE_RECORD none {};
        none.inTime = -1;
        return none;
    }
    return bToGlobal && m_pMapping ? TakeToGlobal(m_takes[nIndex]) : m_takes[nIndex];
}

int CFrameGroupArray::SetTake(int32_t nIndex, const LM3D_TAKE_RECORD& take, int bFromGlobal)
{
    if (nIndex < 0 || nIndex >= GetTakeCount()) return 0;
    m_takes[nIndex] = FromGlobalIfAsked(take, bFromGlobal);
    return 1;
}

int CFrameGroupArray::CopyFrom(CFrameGroupArray* pSource)
{
    if (!pSource) return 0;
    // Copying onto itself must stop here, since the clear below would empty the source too.
    if (pSource == this) return 1;
    m_takes.clear();
    if (pSource->m_takes.empty()) return 1;
    const std::vector<LM3D_TAKE_RECORD> takes = pSource->m_takes;
    SetTypeName(pSource->GetTypeName());
    SetName(pSource->GetName());
    // The takes are already local, so they are appended without conversion. Live range, mapping
    // and playback state remain those of this object.
    return AppendTakes(takes.data(), static_cast<int32_t>(takes.size()), 0);
}

void CFrameGroupArray::SetLive(int32_t nIn, int32_t nOut)
{
    m_nLiveIn = nIn;
    m_nLiveOut = nOut;
}

int32_t CFrameGroupArray::GetLiveIn() { return m_nLiveIn; }
int32_t CFrameGroupArray::GetLiveOut() { return m_nLiveOut; }

// The range includes its start and excludes its end: 10 and 20 make frames 10 to 19 live. When the
// start is not below the end, as with 10 and 10, the range has no end and frames from 10 on are
// live.
int CFrameGroupArray::IsLive(int32_t nFrame)
{
    if (m_nLiveIn >= m_nLiveOut) return nFrame >= m_nLiveIn ? 1 : 0;
    return (m_nLiveIn <= nFrame && nFrame < m_nLiveOut) ? 1 : 0;
}

void CFrameGroupArray::ResetPlay(int32_t nTake)
{
    m_bFinished = 0;
    // -2 tells NextTime to load the repeat count from the take it plays next.
    if (nTake < GetTakeCount()) m_nRepeat = -2;
}

// Gives the time that follows t in a take and carries out the take's action at its end. The repeat
// counter holds -2 for not yet loaded, -1 for a take without a positive count, and otherwise the
// repeats left. Take in 0, out 100, type 1, parameter 20, count 2: time 99 goes back to 20 twice,
// and the third time it sets the finished flag and goes to 100.
float CFrameGroupArray::NextTime(int32_t nTake, float t, int bToGlobal)
{
    if (m_takes.empty()) {
        m_bFinished = 1;
        return t + 1.0f;
    }
    const int32_t nCount = GetTakeCount();
    // An index past the end reports finished but goes on with the last take, so there is still a
    // time to return.
    if (nTake >= nCount) {
        m_bFinished = 1;
        nTake = nCount - 1;
    }
    nTake = std::max(nTake, 0);
    const LM3D_TAKE_RECORD& stored = m_takes[nTake];
    // A skip entry has no time of its own: the result is the in time of the next take that is not
    // a skip, or 0 when only skips follow. As the last entry it just lets time run on.
    if (stored.actionType == kSkipEntry) {
        if (nTake == nCount - 1) return t + 1.0f;
        for (int32_t i = nTake + 1; i < nCount; ++i) {
            if (m_takes[i].actionType == kSkipEntry) continue;
            const int32_t nIn = m_takes[i].inTime;
            return static_cast<float>(m_pMapping && nIn != 0 ? m_pMapping->ToGlobalFrame(nIn) : nIn);
        }
        return 0.0f;
    }
    const LM3D_TAKE_RECORD take = bToGlobal && m_pMapping ? TakeToGlobal(stored) : stored;
    const float fIn = static_cast<float>(take.inTime);
    const float fOut = static_cast<float>(take.outTime);
    const float fParam = static_cast<float>(take.actionParam);
    if (m_nRepeat == -2) m_nRepeat = stored.actionCount > 0 ? stored.actionCount : -1;
    if (fIn > t) return fIn;
    // An open end has no last frame, so its action is not reached.
    if (take.outTime < 0) return t + 1.0f;
    float fNext;
    // The action is due from one frame before the out time: with out 100, time 98 still steps to
    // 99, and 99 triggers it.
    if (t < fOut - 1.0f) {
        fNext = t + 1.0f;
    } else if (take.actionType == 1) {
        // A loop returns to the parameter when that is above 0, otherwise to the in time.
        const float fBack = take.actionParam > 0 ? fParam : fIn;
        if (m_nRepeat > 0) {
            fNext = fBack;
            --m_nRepeat;
        } else {
            // Without a positive count the loop goes on for good, yet the finished flag is set at
            // each pass; a counter run down to 0 stops at the out time.
            m_bFinished = 1;
            fNext = m_nRepeat == -1 ? fBack : fOut;
        }
    } else if (take.actionType == 2) {
        // Type 2 holds the out time while the counter runs down, one per call: with a count of 2
        // the third call sets the finished flag.
        if (m_nRepeat > 0) --m_nRepeat;
        else m_bFinished = 1;
        fNext = fOut;
    } else {
        m_bFinished = 1;
        fNext = fOut;
    }
    // Keeps a loop target inside the take: a parameter of 5 with an in time of 10 gives 10.
    return std::min(fOut, std::max(fIn, fNext));
}

// Limits t to the take without stepping it or touching the repeat counter. An index out of range
// returns t unchanged, and an open end limits it from below alone.
float CFrameGroupArray::ClampTime(int32_t nTake, float t, int bToGlobal)
{
    if (m_takes.empty()) {
        m_bFinished = 1;
        return t;
    }
    if (nTake < 0 || nTake >= GetTakeCount()) return t;
    const LM3D_TAKE_RECORD take = bToGlobal && m_pMapping ? TakeToGlobal(m_takes[nTake]) : m_takes[nTake];
    const float fIn = static_cast<float>(take.inTime);
    if (fIn > t) return fIn;
    if (take.outTime < 0) return t;
    return std::min(static_cast<float>(take.outTime), std::max(fIn, t));
}

int CFrameGroupArray::ScaleTimes(float f)
{
    for (auto& take : m_takes) {
        take.inTime = Lm3dTruncTime(static_cast<float>(take.inTime) * f);
        if (take.outTime >= 0) take.outTime = Lm3dTruncTime(static_cast<float>(take.outTime) * f);
        // Points and lengths both stretch with the scale, so types 1 and 2 are treated alike here,
        // unlike in ShiftTimes.
        if (take.actionType == 1 || take.actionType == 2)
            take.actionParam = Lm3dTruncTime(static_cast<float>(take.actionParam) * f);
    }
    return 1;
}

int CFrameGroupArray::ShiftTimes(int32_t nDelta, int bConvert)
{
    if (bConvert && m_pMapping) nDelta = Lm3dTruncTime(m_pMapping->ToLocalTime(static_cast<float>(nDelta)));
    for (auto& take : m_takes) {
        take.inTime = Add(take.inTime, nDelta);
        if (take.outTime >= 0) take.outTime = Add(take.outTime, nDelta);
        // A loop target moves along with its take; the length of type 2 is not affected by a
        // shift.
        if (take.actionType == 1) take.actionParam = Add(take.actionParam, nDelta);
    }
    return 1;
}

int CFrameGroupArray::WriteText(CString& strOut, const CString& strIndent)
{
    const char16_t* pszIndent = strIndent.GetString();
    // Format replaces what strOut held, and the calls after it append.
    strOut.Format(u"%sFrameGroupArray{ #frame group\n", pszIndent);
    for (const auto& take : m_takes)
        strOut.AppendFormat(u"%s\tframe_group = %d, %d, %d, %d, %d   # InTime, OutTime, Type, Palam, Count\n", pszIndent,
                            take.inTime, take.outTime, take.actionType, take.actionParam, take.actionCount);
    strOut.AppendFormat(u"%s\tlive_in_out = %d, %d   # LiveIn, LiveOut\n", pszIndent, m_nLiveIn, m_nLiveOut);
    strOut.AppendFormat(u"%s}\n", pszIndent);
    return 1;
}

void CFrameGroupArray::DumpOwnInfo(CString& strOut, const CString& strIndent)
{
    const char16_t* pszIndent = strIndent.GetString();
    strOut.Format(u"%smLength:%d\n%smLiveIn:%d\n%smLiveOut%d\n", pszIndent, GetTakeCount(), pszIndent, m_nLiveIn,
                  pszIndent, m_nLiveOut);
    for (const auto& take : m_takes)
        strOut.AppendFormat(u"%sinTime:%d, outTime:%d, actionType:%d, actionParam:%d, actionCount:%d\n", pszIndent,
                            take.inTime, take.outTime, take.actionType, take.actionParam, take.actionCount);
}

// Writes the count, the record size, the records and the live range, in the order ReadOwnData
// expects. Records go out as they lie in memory, so changing the layout of LM3D_TAKE_RECORD
// changes the file format.
int CFrameGroupArray::WriteOwnData(CChunkCtrl* pStream)
{
    CEditorObject::WriteOwnData(pStream);
    const uint64_t nBlock = BeginOwnData(pStream);
    const int32_t nCount = GetTakeCount();
    const int32_t nSize = kRecordBytes;
    pStream->Write(&nCount, 4);
    pStream->Write(&nSize, 4);
    for (const auto& take : m_takes) pStream->Write(&take, kRecordBytes);
    pStream->Write(&m_nLiveIn, 4);
    pStream->Write(&m_nLiveOut, 4);
    EndOwnData(pStream, nBlock);
    return 1;
}

int CFrameGroupArray::ReadOwnData(CChunkCtrl* pStream, uint64_t& nRemaining, int nVersion)
{
    CEditorObject::ReadOwnData(pStream, nRemaining, nVersion);
    COwnDataBlock block(pStream, nRemaining, nVersion);
    // A failed read leaves no half-read list behind, and the block is finished on this path too,
    // as on success.
    const auto fail = [&] {
        m_takes.clear();
        block.Finish(nRemaining);
        return 0;
    };
    if (!block.ReadRecordList(nVersion, m_takes)) return fail();
    if (nVersion >= 4) {
        // Both values are zeroed first, so a block that ends early leaves 0 for what it lacks.
        // Versions below 4 leave the live range as it was.
        m_nLiveIn = m_nLiveOut = 0;
        if (block.Left() >= 4 && !block.Read(m_nLiveIn)) return fail();
        if (block.Left() >= 4 && !block.Read(m_nLiveOut)) return fail();
    }
    block.Finish(nRemaining);
    return 1;
}
