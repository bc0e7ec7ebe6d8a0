/*
 * Runs four key-frame channels as one motion: queries and edits go through the channels, and the
 * motion adds an extension factor and a first wait of its own. The constructor puts the embedded
 * channels into the node list and links their time mappings to the motion; the destructor takes
 * them out again. The earliest key time decides whether the motion's own wait may change. Stored
 * data has one fixed field order, shared by the writing and reading methods. The edit history of
 * text snapshots exists only between CreateHistory and DeleteHistory.
 */
#include "scene3d/Lumora3DCommon/scenegraph/motion/Motion.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <vector>

#include "scene3d/Lumora3DCommon/ChunkCtrl.h"

// Each slot points to a string that the pool owns, or to none. The pool holds pointers, so the
// strings keep their addresses when it grows and the slots stay valid.
struct CMotion::CHistory {
    enum { kFirstCapacity = 10, kGrowth = 20 };

    std::mutex cs;                                  // one holder at a time
    int32_t nCapacity = kFirstCapacity;
    int32_t nPosition = -1;                         // -1 when empty
    std::vector<CString*> entries;                  // per slot a pool string or null
    std::vector<std::unique_ptr<CString>> pool;     // as many as the capacity

    CHistory()
    {
        entries.assign(kFirstCapacity, nullptr);
        for (int i = 0; i < kFirstCapacity; ++i) pool.push_back(std::make_unique<CString>());
    }
};

CMotion::CMotion()
{
    SetTypeName(u"motion");
    SetName(u"モーション");
    for (int i = 0; i < kChannels; ++i) {
        CKeyFrameArray& channel = m_channels[i];
        // "keyframe_0" to "keyframe_3"; built without the formatter, as
        // every object constructs several motions and a scene load
        // thousands.
        CString strType(channel.GetTypeName());
        strType += u'_';
        strType += static_cast<char16_t>(u'0' + i);
        channel.SetTypeName(strType);
        channel.SetDefaultValue(0.0f);
        AddNode(&channel);
        channel.SetOwnerLink(this);
    }
}

CMotion::~CMotion()
{
    // The channels are members and die before the base class does; taking them out here keeps the
    // node list from pointing at destroyed channels.
    for (auto& channel : m_channels) RemoveNode(&channel);
}

void CMotion::NameChannels(const char16_t* const (&names)[kChannels])
{
    for (int i = 0; i < kChannels; ++i) m_channels[i].SetName(names[i]);
}

int CMotion::SetWaitFirst(int32_t nWait)
{
    // A refusal neither ends the loop nor undoes anything: channels that accepted keep the new
    // wait although the result is 0.
    int nResult = 1;
    for (auto& channel : m_channels)
        if (!channel.SetWaitFirst(nWait)) nResult = 0;
    return nResult;
}

void CMotion::SetDefaultValues(float fValue)
{
    for (auto& channel : m_channels) channel.SetDefaultValue(fValue);
}

void CMotion::SetChannelDefault(int32_t nChannel, float fValue)
{
    if (CKeyFrameArray* p = GetChannel(nChannel)) p->SetDefaultValue(fValue);
}

float CMotion::GetChannelDefault(int32_t nChannel)
{
    CKeyFrameArray* p = GetChannel(nChannel);
    return p ? p->GetDefaultValue() : 0.0f;
}

int CMotion::HasKeys()
{
    for (auto& channel : m_channels)
        if (channel.GetKeyCount() > 0) return 1;
    return 0;
}

// Takes the old wait out of the start time and puts the new one in; a result below 0 leaves the
// wait alone. With a wait of 10 and a new wait of 0, a start of 30 gives 20 and passes, a start of
// 5 gives -5 and doesn't. Without keys the start is -1 and nothing changes.
void CMotion::TakeOwnWait(int32_t nWait)
{
    const int64_t s = GetStartTime(1);
    if (s >= 0 && s - m_nWaitFirst + nWait >= 0) m_nWaitFirst = nWait;
}

int CMotion::CopyFrom(CMotion* pSource)
{
    if (!pSource) return 0;
    if (pSource == this) return 1;
    for (int i = 0; i < kChannels; ++i)
        if (!m_channels[i].CopyFrom(&pSource->m_channels[i])) return 0;
    if (pSource->m_fExtendTime > 0.0f) m_fExtendTime = pSource->m_fExtendTime;
    // The keys must be in place by now, as the wait is tested against the start time of the keys
    // this motion holds.
    TakeOwnWait(pSource->m_nWaitFirst);
    SetTypeName(pSource->GetTypeName());
    SetName(pSource->GetName());
    return 1;
}

CKeyFrameArray* CMotion::GetChannel(int32_t nChannel)
{
    if (nChannel < 0 || nChannel >= kChannels) return nullptr;
    return &m_channels[nChannel];
}

void CMotion::CreateHistory()
{
    if (!m_pHistory) m_pHistory = std::make_unique<CHistory>();
}

void CMotion::DeleteHistory()
{
    // The lock lives in the object freed here, so no other thread may be pushing or stepping at
    // this moment.
    m_pHistory.reset();
}

int CMotion::PushHistory(const CString& strText)
{
    if (!m_pHistory) return 0;
    CHistory& h = *m_pHistory;
    std::lock_guard lock(h.cs);
    const int32_t nPosition = h.nPosition + 1;
    // With ten slots, the eleventh push in a row asks for position 10, so the slots first grow to
    // 30.
    if (nPosition >= h.nCapacity) {
        try {
            const int32_t nCapacity = h.nCapacity + CHistory::kGrowth;
            h.pool.reserve(nCapacity);
            h.entries.resize(nCapacity, nullptr);
            while (static_cast<int32_t>(h.pool.size()) < nCapacity) h.pool.push_back(std::make_unique<CString>());
            h.nCapacity = nCapacity;
        } catch (const std::bad_alloc&) {
            // Brings the slots back to the old capacity. The new position is still only a local,
            // so the history reads as it did before the push; strings already added to the pool
            // count towards the next growth.
            h.entries.resize(h.nCapacity);
            return 0;
        }
    }
    h.nPosition = nPosition;
    // The redo steps are forgotten.
    std::fill(h.entries.begin() + nPosition, h.entries.end(), nullptr);
    // Slot n takes pool string n: earlier slots hold lower strings and the rest were just cleared,
    // so the first candidate is free. Without the clearing, the string still listed in this slot
    // would count as taken.
    const int32_t nStart = nPosition % h.nCapacity;
    for (int32_t k = 0; k < h.nCapacity; ++k) {
        CString* pCandidate = h.pool[(nStart + k) % h.nCapacity].get();
        if (std::find(h.entries.begin(), h.entries.end(), pCandidate) != h.entries.end()) continue;
        *pCandidate = strText;
        h.entries[nPosition] = pCandidate;
        break;
    }
    return 1;
}

void CMotion::HistoryBack(CString& strOut)
{
    strOut.Empty();
    if (!m_pHistory) return;
    CHistory& h = *m_pHistory;
    std::lock_guard lock(h.cs);
    // Position 0 is the oldest snapshot; a step back from there gives an empty string and leaves
    // the position.
    if (h.nPosition > 0) {
        --h.nPosition;
        if (h.entries[h.nPosition]) strOut = *h.entries[h.nPosition];
    }
}

void CMotion::HistoryForward(CString& strOut)
{
    strOut.Empty();
    if (!m_pHistory) return;
    CHistory& h = *m_pHistory;
    std::lock_guard lock(h.cs);
    const int32_t nNext = h.nPosition + 1;
    if (nNext < h.nCapacity && h.entries[nNext]) {
        h.nPosition = nNext;
        strOut = *h.entries[nNext];
    }
}

int32_t CMotion::GetHistorySize()
{
    if (!m_pHistory) return 0;
    std::lock_guard lock(m_pHistory->cs);
    return m_pHistory->nCapacity;
}

int32_t CMotion::GetHistoryPosition()
{
    if (!m_pHistory) return -1;
    std::lock_guard lock(m_pHistory->cs);
    return m_pHistory->nPosition;
}

float CMotion::GetChannelValue(float t, int32_t nChannel, int bToLocal)
{
    CKeyFrameArray* p = GetChannel(nChannel);
    return p ? p->GetValue(t, bToLocal) : 0.0f;
}

float CMotion::GetChannelValueOr(float t, int32_t nChannel, float fBase, int bToLocal)
{
    CKeyFrameArray* p = GetChannel(nChannel);
    if (!p || p->GetKeyCount() == 0) return fBase;
    return p->GetValue(t, bToLocal);
}

int32_t CMotion::GetFirstKeyTime(int bToGlobal)
{
    int32_t nFirst = -1;
    for (auto& channel : m_channels) {
        if (channel.GetKeyCount() == 0) continue;
        const int32_t t = channel.GetStartTime(bToGlobal);
        // A negative nFirst means no time has been found yet, so the first channel with keys sets
        // it whatever its time.
        if (nFirst < 0 || t < nFirst) nFirst = t;
    }
    return nFirst;
}

int32_t CMotion::GetLastKeyTime(int bToGlobal)
{
    int32_t nLast = 0;
    for (auto& channel : m_channels) nLast = std::max(nLast, channel.GetLastKeyTime(bToGlobal));
    return nLast;
}

float CMotion::GetMaxValue(int bWithHandles)
{
    // The search starts at 0, so channel maxima that are all negative still give 0. GetMinValue
    // mirrors this and is never above 0.
    float m = 0.0f;
    for (auto& channel : m_channels) m = std::max(m, channel.GetMaxValue(bWithHandles));
    return m;
}

float CMotion::GetMinValue(int bWithHandles)
{
    float m = 0.0f;
    for (auto& channel : m_channels) m = std::min(m, channel.GetMinValue(bWithHandles));
    return m;
}

int CMotion::ScaleKeyTimes(float f)
{
    for (auto& channel : m_channels)
        if (!channel.ScaleKeyTimes(f)) return 0;
    return 1;
}

int CMotion::ShiftKeyTimes(int32_t nDelta, int bConvert)
{
    for (auto& channel : m_channels)
        if (!channel.ShiftKeyTimes(nDelta, bConvert)) return 0;
    return 1;
}

// The block names are ones FilePackBase::Create knows, and a key line holds its six numbers in the
// order _MotKeyFrameArray::SetValue takes them. No length line is written, as that reader raises
// its length with the keys. A channel without keys still gets a block, which keeps the blocks in
// channel order.
int CMotion::WriteText(CString& strOut, const CString& strIndent, int bSelectedOnly, int bToGlobal)
{
    // Prefix tests in this order; another kind writes no header line.
    static const struct { const char16_t* pszType; const char16_t* pszHeader; } s_headers[] = {
        {u"motion_posture", u"%sPostureMotion{ # position\n"},
        {u"motion_rotate", u"%sRotateMotion{ # rotation\n"},
        {u"motion_size", u"%sSizeMotion{ # size\n"},
        {u"motion_color_diffuse", u"%sDiffuseMotion{ # color\n"},
        {u"motion_color_ambient", u"%sAmbientMotion{ # color\n"},
        {u"motion_color_specular", u"%sSpecularMotion{ # color\n"},
        {u"motion_color_shininess", u"%sShininessMotion{ # color\n"},
        {u"motion_color_emission", u"%sEmissionMotion{ # color\n"},
    };
    for (const auto& h : s_headers) {
        if (IsTypeOf(h.pszType)) {
            strOut.AppendFormat(h.pszHeader, strIndent.GetString());
            break;
        }
    }
    const CString strInner = strIndent + u'\t';
    for (auto& channel : m_channels) {
        strOut.AppendFormat(u"%sKeyFrameArray{ # Key Frame\n", strInner.GetString());
        for (int32_t i = 0; i < channel.GetKeyCount(); ++i) {
            if (bSelectedOnly && !channel.IsSelected(i)) continue;
            const LM3D_KEY_RECORD key = channel.GetKey(i, bToGlobal);
            strOut.AppendFormat(u"%s\tkey_frame = %d, %f, %f, %f, %f, %f   # time, value, prevSpline, nextSpline\n",
                                strInner.GetString(), key.time, static_cast<double>(key.value),
                                static_cast<double>(key.prevSpline[0]), static_cast<double>(key.prevSpline[1]),
                                static_cast<double>(key.nextSpline[0]), static_cast<double>(key.nextSpline[1]));
        }
        strOut += strInner + u"}\n";
    }
    strOut += strIndent + u"}\n";
    return 1;
}

int32_t CMotion::ApplyTimeMapping(int32_t nEvenOnly)
{
    for (auto& channel : m_channels) channel.ApplyTimeMapping(nEvenOnly);
    m_fExtendTime = 1.0f;
    const int32_t s = GetStartTime(1);
    // Same test as in TakeOwnWait: a start of 12 with a wait of 12 leaves 0 and clears the wait, a
    // start of 8 leaves -4 and keeps it.
    if (s >= 0 && static_cast<int64_t>(s) - m_nWaitFirst >= 0) m_nWaitFirst = 0;
    return s;
}

void CMotion::MoveStartToWait()
{
    for (auto& channel : m_channels) channel.MoveStartToWait();
    TakeOwnWait(0);
}

void CMotion::MapKeyValues(float (*fnMap)(float))
{
    for (auto& channel : m_channels) {
        for (int32_t i = 0; i < channel.GetKeyCount(); ++i) {
            LM3D_KEY_RECORD key = channel.GetKey(i, 0);
            key.value = fnMap(key.value);
            channel.SetKey(i, key, 0, 0);
        }
    }
}

void CMotion::ToAbsoluteValues()
{
    // The cap drops offsets above 0: 0.5 becomes 1.0, which ToRelativeValues turns into 0. An
    // offset of -0.25 becomes 0.75 and comes back unchanged.
    MapKeyValues([](float v) { return std::min(v + 1.0f, 1.0f); });
}

void CMotion::ToRelativeValues()
{
    MapKeyValues([](float v) { return v - 1.0f; });
}

int CMotion::WriteOwnData(CChunkCtrl* pStream)
{
    CEditorObject::WriteOwnData(pStream);
    const uint64_t nBlock = BeginOwnData(pStream);
    // ReadOwnData takes four bytes here from version 2 on, ahead of the mapping, so the order of
    // these three writes must match the reading.
    const int32_t nReserved = 0;
    pStream->Write(&nReserved, 4);
    pStream->Write(&m_fExtendTime, 4);
    pStream->Write(&m_nWaitFirst, 4);
    EndOwnData(pStream, nBlock);
    return 1;
}

int CMotion::ReadOwnData(CChunkCtrl* pStream, uint64_t& nRemaining, int nVersion)
{
    CEditorObject::ReadOwnData(pStream, nRemaining, nVersion);
    COwnDataBlock block(pStream, nRemaining, nVersion);
    bool bOk = !block.Failed();
    if (bOk && nVersion >= 2 && block.Left() >= 4) {
        int32_t nReserved = 0;
        bOk = block.Read(nReserved);
    }
    if (bOk && nVersion >= 4) bOk = block.ReadTimeMapping(m_fExtendTime, m_nWaitFirst);
    block.Finish(nRemaining);
    return bOk ? 1 : 0;
}

int CMotion::ReadChildren(CChunkCtrl* pStream, const int64_t* pOffsets, int32_t nCount, uint64_t nRecordStart,
                          int nVersion)
{
    // The node list is the four channels: the base reading fills them.
    return CEditorObject::ReadChildren(pStream, pOffsets, nCount, nRecordStart, nVersion);
}

int CMotion::ReadChildrenNamed(CChunkCtrl* pStream, const int64_t* pOffsets, int32_t nCount, uint64_t nRecordStart,
                               int nVersion, const char16_t* const (&names)[kChannels])
{
    // The qualified name bypasses virtual dispatch, so an override of ReadChildren can call this
    // method without ending up in itself. The names are set even when the read failed.
    const int nResult = CMotion::ReadChildren(pStream, pOffsets, nCount, nRecordStart, nVersion);
    NameChannels(names);
    return nResult;
}
