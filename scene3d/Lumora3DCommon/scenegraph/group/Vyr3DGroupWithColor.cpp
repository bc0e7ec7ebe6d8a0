/*
 * Samples a four-channel colour motion at the current time and folds the result into the colour
 * that objects below ask for. EvaluatePose fills m_groupColour, and GetInheritedColour combines it
 * with the parent's answer. The timing and key operations pair the base class's work with the same
 * step on the colour motion, so the colour stays in time with the other motions. Reading own data
 * or attaching an old pack settles whether stored values are shifted by one, which EvaluatePose
 * must know to undo the shift.
 */
#include "scene3d/Lumora3DCommon/scenegraph/group/Vyr3DGroupWithColor.h"

#include <algorithm>
#include <limits>
#include <string>

#include "platform/File.h"
#include "scene3d/Lumora3DCommon/ChunkCtrl.h"
#include "scene3d/Lumora3DCommon/scenegraph/effect2d/EffectGlHelpers.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/MotionPack.h"

namespace {

// Stands for "no key" in GetFirstKeyTime; as the largest int32 it loses any comparison for the
// earliest time.
constexpr int32_t kNoKey = std::numeric_limits<int32_t>::max();

// Motion texts are ASCII with CR LF line ends.
void PutText(CFile* pFile, const CString& strText)
{
    std::string bytes;
    bytes.reserve(static_cast<size_t>(strText.GetLength()) + 16);
    for (int i = 0; i < strText.GetLength(); ++i) {
        const char16_t c = strText.GetString()[i];
        // A carriage return already in the text passes through unchanged, so the text must use
        // bare line feeds or its lines would end in CR CR LF.
        if (c == u'\n') bytes += "\r\n";
        else bytes += static_cast<char>(c < 0x80 ? c : u'?');
    }
    pFile->Write(bytes.data(), static_cast<UINT>(bytes.size()));
}

// Removes the first key until none is left. A refused deletion ends the work on that channel,
// which keeps the loop from running forever.
void EmptyChannels(CMotion& motion)
{
    for (int i = 0; i < CMotion::kChannels; ++i) {
        CKeyFrameArray* p = motion.GetChannel(i);
        while (p && p->GetKeyCount() > 0)
            if (!p->DeleteKey(0)) break;
    }
}

} // namespace

CVyr3DGroupWithColor::CVyr3DGroupWithColor(int32_t nID) : CVyr3DGroup(nID)
{
    SetTypeName(u"Object_Plain_Group_GColor");
    SetName(u"カラーグループオブジェクト");
    m_colourMotion.SetName(u"カラー");
    m_colourMotion.SetQueryFlag1(1);
    m_colourMotion.SetQueryFlag2(1);
    m_colourMotion.SetOwnerLink(this);
    m_motionCollection.AddNode(&m_colourMotion);
}

// The collection belongs to a base class and outlives m_colourMotion, so the motion must be taken
// out here or the collection would be left pointing at a destroyed member.
CVyr3DGroupWithColor::~CVyr3DGroupWithColor() { m_motionCollection.RemoveNode(&m_colourMotion); }

void CVyr3DGroupWithColor::SetColourOwner(CExtendTimeInterface* pOwner) { m_colourMotion.SetOwnerLink(pOwner); }
int CVyr3DGroupWithColor::GetColourOffsetFlag() { return m_bOffsetFlag; }

int CVyr3DGroupWithColor::UpdateObject()
{
    // The group's colour is evaluated before the children update, so a child that asks for it
    // during its update gets the value for the current time.
    EvaluatePose();
    CEditorObject::UpdateObject();
    for (CVyr3DObject* pChild : m_children) pChild->UpdateObject();
    return 1;
}

int CVyr3DGroupWithColor::EvaluatePose()
{
    for (int i = 0; i < 4; ++i) {
        m_groupColour[i] = m_colourMotion.GetChannelValue(m_fCurrentTime, i, 1);
        // With the flag set, a stored 1.25 means a modifier of 0.25 and a stored 1.0 means no
        // change.
        if (m_bOffsetFlag) m_groupColour[i] -= 1.0f;
    }
    return CVyr3DGroup::EvaluatePose();
}

// Applies the group's own modifier to white first, then the parent's answer, which for a colour
// group already includes its ancestors. Subtracting 1 turns the colour back into a modifier, so
// modifiers of 0 throughout give 0.
void CVyr3DGroupWithColor::GetInheritedColour(void* pArg)
{
    if (!pArg) return;
    float c[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    ApplyColourOffset(c, m_groupColour);
    // The zeros are neutral, so a missing parent, or one that writes nothing, leaves the colour
    // alone.
    float p[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (m_p3DParent) m_p3DParent->GetInheritedColour(p);
    ApplyColourOffset(c, p);
    auto* pOut = static_cast<float*>(pArg);
    for (int i = 0; i < 4; ++i) pOut[i] = c[i] - 1.0f;
}

void CVyr3DGroupWithColor::GetInheritedColourFlags(void* pArg)
{
    if (pArg) *static_cast<int32_t*>(pArg) = 0;
}

// ---- timing ----

int32_t CVyr3DGroupWithColor::GetFirstKeyTime(int bRecurse, int bToGlobal, int bNoneAsMinusOne)
{
    int32_t nBest = -1;
    // Keeps the earliest real time and ignores both marks for "no key", negative values and
    // kNoKey. Times of 30, kNoKey and 12 leave 12.
    auto take = [&nBest](int32_t t) {
        if (t >= 0 && t != kNoKey && (nBest < 0 || t < nBest)) nBest = t;
    };
    for (CMotion* pMotion : {static_cast<CMotion*>(&m_postureMotion), static_cast<CMotion*>(&m_rotateMotion),
                             static_cast<CMotion*>(&m_sizeMotion), static_cast<CMotion*>(&m_colourMotion)}) {
        const int32_t t = pMotion->GetFirstKeyTime(bToGlobal);
        // Nothing can be earlier than 0, so the search ends here.
        if (t == 0) return 0;
        take(t);
    }
    if (bRecurse) {
        for (CVyr3DObject* pChild : m_children) {
            const int32_t t = pChild->GetFirstKeyTime(bRecurse, bToGlobal, 0);
            if (t == 0) return 0;
            take(t);
        }
    }
    if (nBest >= 0) return nBest;
    return bNoneAsMinusOne ? -1 : kNoKey;
}

int32_t CVyr3DGroupWithColor::GetLastKeyTime(int bRecurse, int nIgnored, int bToGlobal)
{
    return std::max(CVyr3DGroup::GetLastKeyTime(bRecurse, nIgnored, bToGlobal), m_colourMotion.GetLastKeyTime(bToGlobal));
}

int CVyr3DGroupWithColor::HasKeys(int bRecurse)
{
    return CVyr3DGroup::HasKeys(bRecurse) || m_colourMotion.HasKeys() ? 1 : 0;
}

int CVyr3DGroupWithColor::AdjustExtendTime(float fFactor, int bRecurse, int bAll)
{
    // If the base refuses, the colour is left alone too, so it is not scaled on its own.
    if (!CVyr3DGroup::AdjustExtendTime(fFactor, bRecurse, bAll)) return 0;
    return m_colourMotion.ScaleKeyTimes(fFactor);
}

int CVyr3DGroupWithColor::AdjustWaitFirst(int32_t nFrames, int bRecurse, int bAll, int bConvert)
{
    if (!CVyr3DGroup::AdjustWaitFirst(nFrames, bRecurse, bAll, bConvert)) return 0;
    return m_colourMotion.ShiftKeyTimes(nFrames, bConvert);
}

int32_t CVyr3DGroupWithColor::ApplyTimeMapping(int32_t nEvenOnly)
{
    // The colour's result is dropped; the caller gets the base's.
    m_colourMotion.ApplyTimeMapping(nEvenOnly);
    return CVyr3DGroup::ApplyTimeMapping(nEvenOnly);
}

int32_t CVyr3DGroupWithColor::MoveStartToWait()
{
    m_colourMotion.MoveStartToWait();
    return CVyr3DGroup::MoveStartToWait();
}

int CVyr3DGroupWithColor::SetWaitFirst(int32_t nWait)
{
    // This call is not undone when the colour refuses below, so a result of 0 does not mean that
    // the group's other motions kept their wait.
    const int nResult = CVyr3DGroup::SetWaitFirst(nWait);
    // A colour without keys has no start to move, and a wait that would
    // take its start below 0 is refused: the colour keeps its wait.
    // (The channels refuse a wait that would move their start below 0.)
    if (m_colourMotion.GetStartTime(1) < 0 || !m_colourMotion.SetWaitFirst(nWait)) return 0;
    return nResult;
}

// ---- motions ----

int CVyr3DGroupWithColor::InitMotion(int bRecurse)
{
    const int nResult = CVyr3DGroup::InitMotion(bRecurse);
    // The colour's keys go even when the base reports a failure, and nResult speaks for the base
    // alone.
    EmptyChannels(m_colourMotion);
    return nResult;
}

int CVyr3DGroupWithColor::AttachMotion(FilePackBase* pPack, int bRecurse)
{
    const int nResult = CVyr3DGroup::AttachMotion(pPack, bRecurse);
    // Runs after the base has attached the pack, so the conversion sees the motion as it then
    // stands. The conversion, the flag and the offset belong together: with the flag left set,
    // EvaluatePose would still subtract 1 from the values.
    if (pPack && pPack->GetVersion() < 2) {
        m_colourMotion.ToRelativeValues();
        m_fValueOffset = 0.0f;
        m_bOffsetFlag = 0;
    }
    return nResult;
}

int CVyr3DGroupWithColor::ApplyExtraPackNode(FilePackBase* pNode)
{
    // Nodes of another name are not an error: they are skipped and reported as success.
    if (!pNode || pNode->GetName() != u"DiffuseMotion") return 1;
    int32_t nChannel = 0;
    for (int32_t k = 0; k < pNode->GetChildCount() && nChannel < CMotion::kChannels; ++k) {
        auto* pKeys = dynamic_cast<_MotKeyFrameArray*>(pNode->GetItem(k));
        if (!pKeys || pKeys->GetName() != u"KeyFrameArray") continue;
        // A channel is used up only by a matching node, so key arrays at positions 1 and 3 fill
        // channels 0 and 1. An empty array clears its channel, while channels without an array
        // keep their keys. A failure returns at once, with the earlier channels already replaced.
        CKeyFrameArray* pChannel = m_colourMotion.GetChannel(nChannel++);
        while (pChannel->GetKeyCount() > 0)
            if (!pChannel->DeleteKey(0)) return 0;
        const std::vector<LM3D_KEY_RECORD> keys = pKeys->GetRecords();
        if (!keys.empty() && !pChannel->AppendKeys(keys.data(), static_cast<int32_t>(keys.size()), 0)) return 0;
    }
    return 1;
}

int CVyr3DGroupWithColor::WriteExtraMotionSection(CFile* pFile, const CString& strIndent)
{
    CString strText;
    m_colourMotion.WriteText(strText, strIndent, 0, 0);
    PutText(pFile, strText);
    return 1;
}

// ---- own data ----

int CVyr3DGroupWithColor::WriteOwnData(CChunkCtrl* pStream)
{
    // The base's block comes first, in the order ReadOwnData takes them back.
    CVyr3DGroup::WriteOwnData(pStream);
    const uint64_t nBlock = BeginOwnData(pStream);
    pStream->Write(&m_bOffsetFlag, 4);
    EndOwnData(pStream, nBlock);
    return 1;
}

int CVyr3DGroupWithColor::ReadOwnData(CChunkCtrl* pStream, uint64_t& nRemaining, int nVersion)
{
    int nResult = CVyr3DGroup::ReadOwnData(pStream, nRemaining, nVersion);
    // Preset for records from version 8 on: a block too short to hold the flag counts as shifted.
    m_bOffsetFlag = 1;
    // Older records hold no block for this class, so the function returns before opening one and
    // consumes nothing more.
    if (nVersion < 8) {
        m_colourMotion.ToRelativeValues();
        m_bOffsetFlag = 0;
        m_fValueOffset = 0.0f;
        return nResult;
    }
    COwnDataBlock block(pStream, nRemaining, nVersion);
    if (!block.Failed() && block.Left() >= 4 && !block.Read(m_bOffsetFlag)) nResult = 0;
    if (block.Failed()) nResult = 0;
    // Derived from the flag and not stored, so it must be set again whenever the flag changes.
    m_fValueOffset = m_bOffsetFlag ? 1.0f : 0.0f;
    // Reached after a failed read as well, so nRemaining is brought up to date for the caller.
    block.Finish(nRemaining);
    return nResult;
}
