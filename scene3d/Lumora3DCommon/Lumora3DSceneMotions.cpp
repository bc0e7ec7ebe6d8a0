// The scene object's motions and takes: resetting, attaching and writing
// an object's motions, stretching and delaying them, their lengths and
// takes, the live range, single keys, the per-character motions of text
// lines, and the current root's time scale, frame offset and take list.

#include "scene3d/Lumora3DCommon/Lumora3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/group/Vyr3DMojiLine.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/MotionPack.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DObject.h"

namespace {

// Gives an empty string for a missing object, so the callers below can trace the call before they
// test the pointer.
const char16_t* TypeOf(CVyr3DObject* pObject) { return pObject ? pObject->GetTypeName() : u""; }

// Text lines of both kinds share the type name's first part.
const char16_t* const s_pszTextLine = u"Object_Plain_Group_GColor_MLine";

} // namespace

// ---- object motions ----

int CLumora3DScene::InitMotion(int nId, int nAll)
{
    // The lookup comes before Enter because the trace shows the object's type. The number given to
    // Enter is the same one given to Answer when the object is missing, so the two must be changed
    // together.
    CVyr3DObject* pObject = FindObject(nId);
    Enter(56, nId, TypeOf(pObject), nAll);
    if (!pObject) return Answer<int>(56);
    pObject->InitMotion(nAll);
    return 1;
}

int CLumora3DScene::AttachMotion(int nId, CLumora3DMotionPack* pPack, int nAll)
{
    CVyr3DObject* pObject = FindObject(nId);
    Enter(57, nId, TypeOf(pObject), nAll);
    // A null pack and a pack that is not also a FilePackBase both end as a null pNode, and are
    // answered exactly like a missing object.
    auto* pNode = pPack ? dynamic_cast<FilePackBase*>(pPack) : nullptr;
    if (!pObject || !pNode) return Answer<int>(57);
    return pObject->AttachMotion(pNode, nAll);
}

int CLumora3DScene::PutMotionText(int nId, int nAll, int nKind, const char16_t* pszFile)
{
    CVyr3DObject* pObject = FindObject(nId);
    Enter(58, nId, TypeOf(pObject), nAll, nKind, Text(pszFile));
    // The file name is tested only here, after the trace, so a refused call still leaves its
    // arguments in the trace.
    if (!pObject || !pszFile) return Answer<int>(58);
    return pObject->PutMotionText(pszFile, nAll, nKind);
}

int CLumora3DScene::Adjust_ExtendTime(int nId, float fExtend, int nAll)
{
    CVyr3DObject* pObject = FindObject(nId);
    Enter(59, nId, TypeOf(pObject), double(fExtend), nAll);
    if (!pObject) return Answer<int>(59);
    // Goes through the object's own adjusting method, with nAll deciding its reach. SetExtendTime
    // below instead writes the factor straight into this one object.
    return pObject->AdjustExtendTime(fExtend, nAll, 1);
}

int CLumora3DScene::Adjust_WaitFirst(int nId, int nTime, int nAll)
{
    Enter(60, nId, nTime, nAll);
    CVyr3DObject* pObject = FindObject(nId);
    if (!pObject) return Answer<int>(60);
    return pObject->AdjustWaitFirst(nTime, nAll, 1, 1);
}

int CLumora3DScene::SetExtendTime(int nId, float fExtend)
{
    Enter(61, nId, int(fExtend));
    CVyr3DObject* pObject = FindObject(nId);
    // NaN is refused with the values not above 0.
    if (!pObject || !(fExtend > 0.0f)) return 0;
    // Replaces the factor outright and takes no nAll, so this call itself touches no other object.
    // Zero never gets here, because the test above demands a value above 0.
    pObject->m_fExtendTime = fExtend;
    return 1;
}

int CLumora3DScene::SetWaitFirst(int nId, int nTime)
{
    Enter(62, nId, nTime);
    CVyr3DObject* pObject = FindObject(nId);
    if (!pObject) return 0;
    // The earliest key (global, so with the current wait) must not move
    // before frame 0.
    CExtendTimeInterface* pTime = pObject;
    // The start is held in 64 bits, so the sum below cannot overflow an int. With an earliest key
    // at 30 and a current wait of 10, the key without its wait lies at 20: nTime -20 gives 30 - 20
    // - 10 = 0 and is accepted, -21 gives -1 and is refused.
    const int64_t nStart = pTime->GetStartTime(1);
    if (nStart + nTime - pObject->m_nWaitFirst < 0) return 0;
    pObject->m_nWaitFirst = nTime;
    return 1;
}

float CLumora3DScene::GetExtendTime(int nId)
{
    CVyr3DObject* pObject = FindObject(nId);
    // Reads the field that SetExtendTime writes. This getter leaves no trace entry, but still uses
    // its own number for the answer without an object.
    return pObject ? pObject->m_fExtendTime : Answer<float>(63);
}

int CLumora3DScene::GetWaitFirst(int nId)
{
    CVyr3DObject* pObject = FindObject(nId);
    return pObject ? pObject->m_nWaitFirst : Answer<int>(64);
}

int CLumora3DScene::GetTakeNum(int nId)
{
    Enter(65, nId);
    CVyr3DObject* pObject = FindObject(nId);
    return pObject ? pObject->GetMaxTakeCount(0) : Answer<int>(65);
}

int CLumora3DScene::GetSceneTakeNum()
{
    Enter(105);
    // Asks the root with 1 where GetTakeNum asks a single object with 0; the rest of the call is
    // the same.
    return m_pRoot ? m_pRoot->GetMaxTakeCount(1) : Answer<int>(105);
}

int CLumora3DScene::GetMotionLength(int nId, int nTake)
{
    Enter(66, nId, nTake);
    CVyr3DObject* pObject = FindObject(nId);
    if (!pObject) return Answer<int>(66);
    // A negative take number selects no take at all: the answer is then the object's last key
    // time, not a difference of two times.
    if (nTake < 0) return pObject->GetLastKeyTime(1, 0, 1);
    CFrameGroupArray& takes = pObject->GetTakeList();
    // An index past the last take answers -1, which keeps it apart from a take whose in and out
    // times are equal and whose length is 0.
    if (nTake >= takes.GetTakeCount()) return -1;
    const LM3D_TAKE_RECORD take = takes.GetTake(nTake, 1);
    // The length is the distance between the two ends, so a take from 30 to 90 answers 60,
    // wherever it lies in time.
    return take.outTime - take.inTime;
}

int CLumora3DScene::GetExistKeyFrame(int nId)
{
    Enter(67, nId);
    CVyr3DObject* pObject = FindObject(nId);
    return pObject ? pObject->HasKeys(0) : Answer<int>(67);
}

int CLumora3DScene::SetLive(int nId, int nIn, int nOut)
{
    Enter(68, nId);
    CVyr3DObject* pObject = FindObject(nId);
    if (!pObject) return Answer<int>(68);
    pObject->SetLive(nIn, nOut, 0);
    return 1;
}

int CLumora3DScene::GetLiveIn(int nId)
{
    Enter(69, nId);
    CVyr3DObject* pObject = FindObject(nId);
    return pObject ? pObject->GetLiveIn() : Answer<int>(69);
}

int CLumora3DScene::GetLiveOut(int nId)
{
    Enter(70, nId);
    CVyr3DObject* pObject = FindObject(nId);
    return pObject ? pObject->GetLiveOut() : Answer<int>(70);
}

// Writes one key into one channel of the posture, rotate or size motion. A key already found at
// that time is replaced, otherwise a new one is inserted. Every refusal here is a plain 0, without
// Answer.
int CLumora3DScene::AddMotion(int nId, int nKind, int nTake, VYR3D_MOTION_KEY* pKey)
{
    Enter(194, nId);
    CVyr3DObject* pObject = FindObject(nId);
    if (!pObject || !pKey) return 0;
    CMotion* pMotion = nullptr;
    switch (nKind) {
    case 0: pMotion = &pObject->GetPostureMotion(); break;
    case 1: pMotion = &pObject->GetRotateMotion(); break;
    case 2: pMotion = &pObject->GetSizeMotion(); break;
    default: return 0;
    }
    // The third value names the channel (axis) of the motion.
    CKeyFrameArray* pChannel = pMotion->GetChannel(nTake);
    // The channel number is not range-checked here; a null channel is what refuses a number the
    // motion does not have.
    if (!pChannel) return 0;
    // Cleared first, so any member of the record not filled below is 0 and not stack contents.
    LM3D_KEY_RECORD key {};
    key.time = pKey->nTime;
    key.value = pKey->fValue;
    // The four tensions are split in order: the first two shape the curve before the key, the last
    // two the curve after it.
    key.prevSpline[0] = pKey->fTension[0];
    key.prevSpline[1] = pKey->fTension[1];
    key.nextSpline[0] = pKey->fTension[2];
    key.nextSpline[1] = pKey->fTension[3];
    // Searching first keeps a repeated call with the same time from going to InsertKey again: an
    // index of 0 or more goes to SetKey. Both return a negative value on failure, which becomes 0
    // for the caller.
    const int32_t nAt = pChannel->FindKey(float(key.time), 1, 0, 0);
    if (nAt >= 0) return pChannel->SetKey(nAt, key, 0, 0) >= 0 ? 1 : 0;
    return pChannel->InsertKey(key, 0, 0) >= 0 ? 1 : 0;
}

// ---- text lines ----

int CLumora3DScene::InitMotion_MLine(int nId)
{
    Enter(168, nId);
    // The type name only narrows the search; the cast decides. A null lookup result stays null
    // through dynamic_cast, so a missing object and one of another class take the same path.
    if (auto* pLine = dynamic_cast<CVyr3DMojiLine*>(FindObjectOfType(nId, s_pszTextLine))) pLine->InitLineMotion();
    // Callers were always answered 0, reset or not.
    return 0;
}

int CLumora3DScene::AttachMotion_MLine(int nId, CLumora3DMotionPack* pPack, int nAll, int nDelay, int nReserved)
{
    Enter(169, nId);
    auto* pLine = dynamic_cast<CVyr3DMojiLine*>(FindObjectOfType(nId, s_pszTextLine));
    if (!pLine) return 0;
    // A null pack is not refused here as it is in AttachMotion: the cast leaves it null and
    // AttachLineMotion receives that null pointer.
    return pLine->AttachLineMotion(dynamic_cast<FilePackBase*>(pPack), nAll, nDelay, nReserved);
}

int CLumora3DScene::SetRandomMotion_MLine(int nId, int nRandom)
{
    Enter(171, nId);
    auto* pLine = dynamic_cast<CVyr3DMojiLine*>(FindObjectOfType(nId, s_pszTextLine));
    if (!pLine) return 0;
    pLine->SetRandomMotion(nRandom);
    return 1;
}

int CLumora3DScene::GetRandomMotion_MLine(int nId, int* pRandom)
{
    auto* pLine = dynamic_cast<CVyr3DMojiLine*>(FindObjectOfType(nId, s_pszTextLine));
    // On a refusal the caller's variable is left unwritten, so its value means something only
    // after an answer of 1.
    if (!pLine || !pRandom) return 0;
    *pRandom = pLine->GetRandomMotion();
    return 1;
}

int CLumora3DScene::SetMorionDelay_MLine(int nId, int nDelay1, int nDelay2)
{
    auto* pLine = dynamic_cast<CVyr3DMojiLine*>(FindObjectOfType(nId, s_pszTextLine));
    if (!pLine) return 0;
    pLine->SetMotionDelay(1, 1, nDelay1, nDelay2);
    return 1;
}

int CLumora3DScene::GetMorionDelay_MLine(int nId, int* pDelay1, int* pDelay2)
{
    Enter(174, nId);
    auto* pLine = dynamic_cast<CVyr3DMojiLine*>(FindObjectOfType(nId, s_pszTextLine));
    // Both pointers are tested before either is written, so a refused call changes neither
    // variable.
    if (!pLine || !pDelay1 || !pDelay2) return 0;
    *pDelay1 = pLine->GetMotionDelay();
    *pDelay2 = pLine->GetFirstWait();
    return 1;
}

// ---- the root's timing and take list ----

void CLumora3DScene::SetRootTimeScale(float fScale)
{
    // Without a current root the value is dropped, and the void return gives the caller no sign of
    // it. The other void methods in this section behave the same way.
    if (m_pRoot) m_pRoot->SetSpeed(fScale);
}

float CLumora3DScene::GetRootTimeScale()
{
    return m_pRoot ? m_pRoot->GetSpeed(0) : Answer<float>(196);
}

void CLumora3DScene::SetRootFrameOffset(int nFields)
{
    if (m_pRoot) m_pRoot->SetStartDelay(nFields);
}

int CLumora3DScene::GetRootFrameOffset()
{
    return m_pRoot ? m_pRoot->GetStartDelay() : Answer<int>(198);
}

int CLumora3DScene::AddRootTake(int nField)
{
    // What callers know as root takes are cues in the root; adding, counting, reading, removing
    // and selecting all work on that one cue list.
    return m_pRoot ? m_pRoot->AddCue(nField) : Answer<int>(199);
}

int CLumora3DScene::GetRootTakeCount()
{
    return m_pRoot ? m_pRoot->GetCueCount() : Answer<int>(200);
}

int CLumora3DScene::GetRootTakeAt(int nIndex)
{
    // The index goes to the root unchecked; this method only guards against a missing root.
    return m_pRoot ? m_pRoot->GetCue(nIndex) : Answer<int>(201);
}

void CLumora3DScene::RemoveRootTakeAt(int nIndex)
{
    if (m_pRoot) m_pRoot->RemoveCue(nIndex);
}

void CLumora3DScene::SetRootTakeIndex(int nIndex)
{
    if (m_pRoot) m_pRoot->SelectCue(nIndex);
}

int CLumora3DScene::GetRootFlag()
{
    return m_pRoot ? m_pRoot->IsAtCue() : Answer<int>(204);
}

int CLumora3DScene::GetRootTakeIndex()
{
    return m_pRoot ? m_pRoot->GetSelectedCue() : Answer<int>(205);
}
