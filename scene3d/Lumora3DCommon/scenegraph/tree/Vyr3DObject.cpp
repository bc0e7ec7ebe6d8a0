/*
 * Keeps the pose, three motions, a take list and the owned children of a scene object, and turns a
 * play time into GL transforms. SetTime stores the time and EvaluatePose samples the motions into
 * position, rotation and scale; CaptureModelView applies these down the tree and keeps each node's
 * matrix, which the screen-bounds queries read later. Children stand both in m_children, which
 * owns them, and in the base's node list, which only borrows them, so the child-list methods
 * change the two together. Many other methods do this node's part and pass the call to the
 * children or up to the parent.
 */
#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DObject.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string>

#include "platform/File.h"
#include "platform/MemFile.h"
#include "platform/SafeWrite.h"
#include "scene3d/Lumora3DCommon/ChunkCtrl.h"
#include "scene3d/Lumora3DCommon/GlErrorList.h"
#include "scene3d/Lumora3DCommon/MShare.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/MotionPack.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/ObjectFactory.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/DrawContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DDrawObject.h"

// The tangent is about 0.4142, which makes the factor about 0.0767: a position key of 100 becomes
// 7.67 in GL space. Pivots, the z offset and the pose matrix's translation are stored unscaled and
// multiplied by it when they are applied.
const float kLm3dUnit = static_cast<float>(std::tan(static_cast<double>(0.39269909262657166f)) * 200.0 / 1080.0);

namespace {

constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
constexpr float kAxes[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
constexpr int32_t kPoseBytes = 240;
constexpr int32_t kNoKey = std::numeric_limits<int32_t>::max();
// A marker's matrix is in the tracker's units; objects on it are shown at
// this scale.
constexpr float kArMarkerScale = 0.4f;

// The pose structure of the own data, 240 bytes.
struct LM3D_POSE_RECORD {
    float matrix[16];
    float axis[3][3];
    float centre[3];
    int32_t disabled;
    uint8_t zero[124];
};
// 64 + 36 + 12 + 4 + 124 = 240. The structure goes to the stream as raw bytes, so a new field has
// to take its room from the zero bytes; growing the structure would change the stored form.
static_assert(sizeof(LM3D_POSE_RECORD) == kPoseBytes);

// Motion texts are ASCII and keep the CR LF line ends of the text mode
// they were first written in.
void PutText(CFile* pFile, const CString& strText)
{
    std::string bytes;
    bytes.reserve(static_cast<size_t>(strText.GetLength()) + 16);
    for (int i = 0; i < strText.GetLength(); ++i) {
        const char16_t c = strText.GetString()[i];
        // Callers pass bare line feeds, since a CR already in the text would come out twice. A
        // unit beyond ASCII becomes one question mark, so a surrogate pair gives two.
        if (c == u'\n') bytes += "\r\n";
        else bytes += static_cast<char>(c < 0x80 ? c : u'?');
    }
    pFile->Write(bytes.data(), static_cast<UINT>(bytes.size()));
}

// v * M for a column vector in GL element order, divided by w (0 when w
// is 0).
void Transform(const float* m, const float* v, float* out)
{
    // The sums are collected in r first, so out may be the same array as v.
    float r[4];
    for (int row = 0; row < 4; ++row)
        r[row] = m[row] * v[0] + m[4 + row] * v[1] + m[8 + row] * v[2] + m[12 + row] * v[3];
    for (int i = 0; i < 3; ++i) out[i] = r[3] != 0.0f ? r[i] / r[3] : 0.0f;
}

// out = a * b in GL element order, so b acts on a vector first. out is filled while a and b are
// still being read and must be a different array from both.
void Multiply(const float* a, const float* b, float* out)
{
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k) s += a[k * 4 + row] * b[col * 4 + k];
            out[col * 4 + row] = s;
        }
}

bool IsZeroAxis(const float* p) { return p[0] == 0.0f && p[1] == 0.0f && p[2] == 0.0f; }

} // namespace

CVyr3DObject::CVyr3DObject(int32_t nID) : CEditorObject(nID)
{
    SetTypeName(u"Object_Plain");
    SetName(u"オブジェクト");
    std::memcpy(m_poseMatrix, kIdentity, sizeof(m_poseMatrix));
    std::memcpy(m_rotateAxis, kAxes, sizeof(m_rotateAxis));
    for (float& f : m_drawScale) f = kLm3dUnit;

    m_takeList.SetTimeMapping(this);
    // Each size channel starts with one record of value 1 whose other fields are zero, which gives
    // a new object its natural scale. The posture and rotate motions get no key here.
    LM3D_KEY_RECORD unit {};
    unit.value = 1.0f;
    for (int i = 0; i < CMotion::kChannels; ++i) m_sizeMotion.GetChannel(i)->InsertKey(unit, 0, 0);
    m_motionCollection.AddNode(&m_postureMotion);
    m_motionCollection.AddNode(&m_rotateMotion);
    m_motionCollection.AddNode(&m_sizeMotion);
    m_motionCollection.SetTypeName(u"collect_motion");
    m_motionCollection.SetName(u"基本変形");
    // The take list and the motion collection are ordinary nodes of this object, although they are
    // members. They must never be deleted through the node list; the destructor takes them out
    // again.
    AddNode(&m_takeList);
    AddNode(&m_motionCollection);
    m_postureMotion.SetOwnerLink(this);
    m_rotateMotion.SetOwnerLink(this);
    m_sizeMotion.SetOwnerLink(this);
}

CVyr3DObject::~CVyr3DObject()
{
    // The motions and both nodes are members and die after this body. Unlinking them by hand first
    // means that no list or parent link refers to a member already destroyed, whatever order they
    // are declared in.
    m_motionCollection.RemoveNode(&m_postureMotion);
    m_motionCollection.RemoveNode(&m_rotateMotion);
    m_motionCollection.RemoveNode(&m_sizeMotion);
    RemoveNode(&m_takeList);
    RemoveNode(&m_motionCollection);
    std::vector<CVyr3DObject*> children;
    // The list is emptied before a child dies, so nothing reached from a child's destructor can
    // find a half-destroyed sibling in m_children.
    children.swap(m_children);
    for (CVyr3DObject* pChild : children) {
        RemoveNode(pChild);
        // With the parent link cleared, the child's own destructor does not call DetachChild on
        // this object.
        pChild->m_p3DParent = nullptr;
        delete pChild;
    }
    // An object deleted while it still has a parent takes itself out of both of the parent's
    // lists, so the parent will not delete it a second time.
    if (m_p3DParent) m_p3DParent->DetachChild(this);
    m_userData.clear();
}

int CVyr3DObject::UpdateObject()
{
    EvaluatePose();
    return CEditorObject::UpdateObject();
}

// ---- own data ----

int CVyr3DObject::WriteOwnData(CChunkCtrl* pStream)
{
    CEditorObject::WriteOwnData(pStream);
    const uint64_t nBlock = BeginOwnData(pStream);
    // Starts as zeros, so the unused bytes of the record are written as zeros and not as stack
    // contents.
    LM3D_POSE_RECORD pose {};
    std::memcpy(pose.matrix, m_poseMatrix, sizeof(pose.matrix));
    std::memcpy(pose.axis, m_rotateAxis, sizeof(pose.axis));
    std::memcpy(pose.centre, m_rotateCenter, sizeof(pose.centre));
    pose.disabled = m_bDisabled;
    pStream->Write(&kPoseBytes, 4);
    pStream->Write(&pose, kPoseBytes);
    const int32_t nUser = static_cast<int32_t>(m_userData.size());
    pStream->Write(&nUser, 4);
    if (nUser > 0) pStream->Write(m_userData.data(), static_cast<UINT>(nUser));
    // The z offset stands between the second and third base angle, and ReadOwnData expects exactly
    // this order. New fields belong after the last one, because the reader takes the trailing
    // fields only while bytes remain. Without user data the block holds 4 + 240 + 4 + 32 = 280
    // bytes after its own length.
    pStream->Write(&m_baseRotation[0], 4);
    pStream->Write(&m_baseRotation[1], 4);
    pStream->Write(&m_fZOffset, 4);
    pStream->Write(&m_baseRotation[2], 4);
    pStream->Write(&m_fExtendTime, 4);
    pStream->Write(&m_nWaitFirst, 4);
    pStream->Write(&m_bEnableCenterMposZ, 4);
    pStream->Write(&m_nAR_ID, 4);
    EndOwnData(pStream, nBlock);
    return 1;
}

int CVyr3DObject::ReadOwnData(CChunkCtrl* pStream, uint64_t& nRemaining, int nVersion)
{
    m_nFileVersion = nVersion;
    // Records before version 4 carry no block of the base class, so reading one would swallow the
    // start of this class's data.
    if (nVersion >= 4) CEditorObject::ReadOwnData(pStream, nRemaining, nVersion);
    COwnDataBlock block(pStream, nRemaining, nVersion);
    // The default for a block that ends before this field: off up to version 5, on from version 6.
    // A stored value read further down replaces it.
    m_bEnableCenterMposZ = nVersion > 5 ? 1 : 0;
    bool bOk = !block.Failed();

    int32_t nSize = 0;
    // Version 1 stored the pose without a size in front, so the size is taken as the full 240
    // bytes.
    if (nVersion == 1) nSize = kPoseBytes;
    else if (bOk && block.Left() >= 4) bOk = block.Read(nSize);
    // A size beyond the structure keeps what it knows and skips the rest.
    if (bOk && (nSize < 0 || static_cast<uint64_t>(nSize) > block.Left())) bOk = false;
    if (bOk && nSize > 0) {
        LM3D_POSE_RECORD pose {};
        // A stored size of 300 reads 240 bytes and skips 60. A size of 100 fills just the matrix
        // and the axes (64 + 36), and the centre and the disabled flag come out as 0 because the
        // record starts zeroed.
        const uint32_t nTake = static_cast<uint32_t>(std::min(nSize, kPoseBytes));
        bOk = block.Read(&pose, nTake) && block.Skip(static_cast<uint32_t>(nSize) - nTake);
        // The members change only after the whole structure was read, so a short read leaves the
        // former pose in place.
        if (bOk) {
            std::memcpy(m_poseMatrix, pose.matrix, sizeof(m_poseMatrix));
            std::memcpy(m_rotateAxis, pose.axis, sizeof(m_rotateAxis));
            std::memcpy(m_rotateCenter, pose.centre, sizeof(m_rotateCenter));
            // The disabled flag counts from version 3 on; objects from older records start
            // enabled.
            m_bDisabled = nVersion <= 2 ? 0 : pose.disabled;
        }
    }

    m_userData.clear();
    int32_t nUser = 0;
    if (bOk) bOk = block.Left() >= 4 && block.Read(nUser);
    if (bOk && nUser > 0) {
        // The length is compared with the bytes left in the block before memory is asked for, so a
        // damaged length cannot cause a huge allocation. A length of 0 or below means no user data
        // and is not an error.
        if (static_cast<uint64_t>(nUser) > block.Left()) {
            bOk = false;
        } else {
            try {
                m_userData.resize(static_cast<size_t>(nUser));
                bOk = block.Read(m_userData.data(), static_cast<uint32_t>(nUser));
            } catch (const std::bad_alloc&) {
                bOk = false;
            }
            if (!bOk) m_userData.clear();
        }
    }
    m_bUserData = !m_userData.empty();

    if (bOk && nVersion >= 4) {
        // Each trailing field is read only when the block still has room for it; otherwise the
        // member keeps its value. With 12 bytes left, the first two base angles and the z offset
        // are read and everything after them stays as it was.
        if (block.Left() >= 8) bOk = block.Read(m_baseRotation[0]) && block.Read(m_baseRotation[1]);
        if (bOk && block.Left() >= 4) bOk = block.Read(m_fZOffset);
        if (bOk && block.Left() >= 4) bOk = block.Read(m_baseRotation[2]);
        if (bOk && block.Left() >= 8) bOk = block.Read(m_fExtendTime) && block.Read(m_nWaitFirst);
        if (bOk && block.Left() >= 4) bOk = block.Read(m_bEnableCenterMposZ);
        if (bOk && block.Left() >= 4) bOk = block.Read(m_nAR_ID);
    }
    // Reached after a failure too, so nRemaining is brought up to date for the next class level on
    // either path.
    block.Finish(nRemaining);
    return bOk ? 1 : 0;
}

int CVyr3DObject::ReadChildren(CChunkCtrl* pStream, const int64_t* pOffsets, int32_t nCount, uint64_t nRecordStart,
                               int nVersion)
{
    while (!m_children.empty()) DeleteChildAt(static_cast<int32_t>(m_children.size()) - 1);
    for (int32_t i = 0; i < nCount; ++i) {
        // The stored offsets count from the start of this object's record, not from the start of
        // the stream.
        pStream->Seek(static_cast<int64_t>(nRecordStart + pOffsets[i]), CChunkCtrl::begin);
        CString strType;
        if (!ReadTypeName(pStream, strType)) return 0;
        const std::u16string_view type = strType.str();
        int nResult = 1;
        if (type.starts_with(u"Object")) {
            // The child joins the tree before its record is read, so a child whose record fails
            // part way is still owned and destroyed by this object. A type the factory cannot make
            // ends the whole load, while a record outside the three prefixes tested here is passed
            // over.
            CVyr3DObject* pChild = CreateChild(strType.GetString(), 0);
            if (!pChild) return 0;
            pChild->m_bMadeForRecord = true;
            nResult = pChild->LoadRecord(pStream, nVersion);
            pChild->m_bMadeForRecord = false;
        } else if (type.starts_with(u"frame_group")) {
            // The take list and the motion collection exist since construction, so their records
            // are loaded into the members and no new node is made.
            nResult = m_takeList.LoadRecord(pStream, nVersion);
        } else if (type.starts_with(u"collect_motion")) {
            nResult = m_motionCollection.LoadRecord(pStream, nVersion);
        }
        if (!nResult) return 0;
    }
    return 1;
}

// ---- time interface ----

int CVyr3DObject::SetWaitFirst(int32_t nWait)
{
    // A refusal does not stop the rest: every motion and every child is still given the wait, and
    // the answer is 0 if one of them refused.
    int nResult = 1;
    if (!m_postureMotion.SetWaitFirst(nWait)) nResult = 0;
    if (!m_rotateMotion.SetWaitFirst(nWait)) nResult = 0;
    if (!m_sizeMotion.SetWaitFirst(nWait)) nResult = 0;
    for (CVyr3DObject* pChild : m_children)
        if (!static_cast<CExtendTimeInterface*>(pChild)->SetWaitFirst(nWait)) nResult = 0;
    return nResult;
}

// The two key-time queries take their flags in different orders: the global flag comes third in
// GetLastKeyTime and second in GetFirstKeyTime. Without a key the end is 0 but the start is -1.
int32_t CVyr3DObject::GetEndTime(int bToGlobal) { return GetLastKeyTime(1, 1, bToGlobal); }
int32_t CVyr3DObject::GetStartTime(int bToGlobal) { return GetFirstKeyTime(1, bToGlobal, 1); }
// Moves the takes, the three motions and the whole subtree together; the second argument has no
// effect.
int CVyr3DObject::ShiftTime(int32_t nDelta, int) { return AdjustWaitFirst(nDelta, 1, 1, 1); }

// ---- pose set-up ----

void CVyr3DObject::GetBaseRotation(float* pOut3) { std::memcpy(pOut3, m_baseRotation, sizeof(m_baseRotation)); }

void CVyr3DObject::SetBaseRotation(float x, float y, float z)
{
    m_baseRotation[0] = x;
    m_baseRotation[1] = y;
    m_baseRotation[2] = z;
}

float CVyr3DObject::GetZOffset() { return m_fZOffset; }
void CVyr3DObject::SetZOffset(float f) { m_fZOffset = f; }
void CVyr3DObject::GetPoseMatrix(float* pOut16) { std::memcpy(pOut16, m_poseMatrix, sizeof(m_poseMatrix)); }
void CVyr3DObject::SetPoseMatrix(const float* p16) { std::memcpy(m_poseMatrix, p16, sizeof(m_poseMatrix)); }

// Hands out the stored axis itself, so a write through the pointer changes the object at once.
// Null for an index outside 0 to 2.
float* CVyr3DObject::GetRotateAxisPtr(int i) { return i >= 0 && i < 3 ? m_rotateAxis[i] : nullptr; }

void CVyr3DObject::GetRotateAxis(int i, float* pOut3)
{
    if (i >= 0 && i < 3) std::memcpy(pOut3, m_rotateAxis[i], sizeof(m_rotateAxis[i]));
}

// An index outside 0 to 2 changes nothing but is still returned, so the result says nothing about
// success.
int CVyr3DObject::SetRotateAxis(int i, float x, float y, float z)
{
    if (i >= 0 && i < 3) {
        m_rotateAxis[i][0] = x;
        m_rotateAxis[i][1] = y;
        m_rotateAxis[i][2] = z;
    }
    return i;
}

void CVyr3DObject::SetRotateAxisVec(int i, const float* p3)
{
    if (i >= 0 && i < 3) std::memcpy(m_rotateAxis[i], p3, sizeof(m_rotateAxis[i]));
}

// The centre is given in half extents of the bounding box: 0 is the middle of the box, 1 its
// maximum side and -1 its minimum side. ApplyTransform works out the pivot from it.
void CVyr3DObject::SetRotateCenter(float x, float y, float z)
{
    m_rotateCenter[0] = x;
    m_rotateCenter[1] = y;
    m_rotateCenter[2] = z;
}

void CVyr3DObject::GetRotateCenter(float* pOut3) { std::memcpy(pOut3, m_rotateCenter, sizeof(m_rotateCenter)); }
void CVyr3DObject::SetEnableCenterMposZ(int bOn) { m_bEnableCenterMposZ = bOn; }
int CVyr3DObject::GetEnableCenterMposZ() { return m_bEnableCenterMposZ; }
int32_t CVyr3DObject::GetChildrenNum() { return static_cast<int32_t>(m_children.size()); }
int32_t CVyr3DObject::GetUserDataLength() { return static_cast<int32_t>(m_userData.size()); }
// Element 14 is the z translation in GL's column order. It dates from the last CaptureModelView,
// so it lags behind a pose changed since.
float CVyr3DObject::GetWorldZ() { return m_worldMatrix[14]; }
void CVyr3DObject::GetWorldMatrix(float* pOut16) { std::memcpy(pOut16, m_worldMatrix, sizeof(m_worldMatrix)); }
float* CVyr3DObject::GetWorldMatrixPtr() { return m_worldMatrix; }

int CVyr3DObject::SetUserData(const void* pData, int32_t nLength)
{
    if (!pData || nLength <= 0) {
        m_userData.clear();
        // A non-null pointer with length 0 sets the flag although no bytes are kept; a null
        // pointer or a negative length clears both.
        m_bUserData = pData != nullptr && nLength == 0;
        return 1;
    }
    try {
        m_userData.assign(static_cast<const uint8_t*>(pData), static_cast<const uint8_t*>(pData) + nLength);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    m_bUserData = true;
    return 1;
}

void CVyr3DObject::SetAuxFlag(int nValue, int bRecurse)
{
    m_nAuxFlag = nValue;
    if (bRecurse)
        for (CVyr3DObject* pChild : m_children) pChild->SetAuxFlag(nValue, bRecurse);
}

int CVyr3DObject::GetAuxFlag() { return m_nAuxFlag; }
void CVyr3DObject::SetAR_ID(int32_t nID) { m_nAR_ID = nID; }
int32_t CVyr3DObject::GetAR_ID() { return m_nAR_ID; }

int CVyr3DObject::HasAR_ID()
{
    // Any ID from 0 up counts as a marker, a negative one as none. One marker anywhere in the
    // subtree is enough for 1.
    if (m_nAR_ID >= 0) return 1;
    for (CVyr3DObject* pChild : m_children)
        if (pChild->HasAR_ID()) return 1;
    return 0;
}

int CVyr3DObject::SetTakeFrame(int32_t nKey, int32_t nFrame)
{
    for (CVyr3DObject* pChild : m_children) pChild->SetTakeFrame(nKey, nFrame);
    return 1;
}

void CVyr3DObject::SetSingleTextureMode(int bOn)
{
    for (CVyr3DObject* pChild : m_children) pChild->SetSingleTextureMode(bOn);
}

int CVyr3DObject::SpreadLineMotion(int a, int b)
{
    // The call climbs until it meets a class with its own version; if there is none, the topmost
    // object answers 1. SpreadEffectDelays works in the same way.
    if (m_p3DParent && m_p3DParent->IsTypeOf(u"Object")) return m_p3DParent->SpreadLineMotion(a, b);
    return 1;
}

int CVyr3DObject::SpreadEffectDelays(int a, int b)
{
    if (m_p3DParent && m_p3DParent->IsTypeOf(u"Object")) return m_p3DParent->SpreadEffectDelays(a, b);
    return 1;
}

int32_t CVyr3DObject::GetMaxTakeCount(int bRecurse)
{
    int32_t n = m_takeList.GetTakeCount();
    if (bRecurse)
        for (CVyr3DObject* pChild : m_children) n = std::max(n, pChild->GetMaxTakeCount(bRecurse));
    return n;
}

// Nothing is stored here: the question goes up to the nearest ancestor whose class answers it, and
// gives null when the top is reached.
void* CVyr3DObject::GetAudioCtrl() { return m_p3DParent ? m_p3DParent->GetAudioCtrl() : nullptr; }
void* CVyr3DObject::GetOwnAudioCtrl() { return m_p3DParent ? m_p3DParent->GetOwnAudioCtrl() : nullptr; }
float* CVyr3DObject::GetDrawScale() { return m_drawScale; }
void* CVyr3DObject::GetLayerSetting() { return m_p3DParent ? m_p3DParent->GetLayerSetting() : nullptr; }

int CVyr3DObject::CollectTextureSources(TextureSourceInfo* pRecords, void** pPointers, int32_t* pIndex)
{
    for (CVyr3DObject* pChild : m_children)
        if (!pChild->CollectTextureSources(pRecords, pPointers, pIndex)) return 0;
    return 1;
}

CVyr3DObject* CVyr3DObject::GetParentObject() { return m_p3DParent; }

// ---- the child list ----

int CVyr3DObject::AppendChild(CVyr3DObject* pChild)
{
    // Room is reserved first, so that push_back cannot fail once AddNode has linked the child. The
    // child therefore ends up in both lists or in neither.
    try {
        m_children.reserve(m_children.size() + 1);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    if (!AddNode(pChild)) return 0;
    m_children.push_back(pChild);
    pChild->m_p3DParent = this;
    pChild->SetOwnerLink(this);
    return 1;
}

CVyr3DObject* CVyr3DObject::CreateChild(const char16_t* pszType, int32_t nID)
{
    // With ID 0 the object takes its number from the next-ID counter. If it cannot be attached, it
    // is deleted here, so a null result leaves nothing for the caller to free.
    CVyr3DObject* pChild = CreateObjectByType(pszType, nID);
    if (!pChild) return nullptr;
    if (!AppendChild(pChild)) {
        delete pChild;
        return nullptr;
    }
    return pChild;
}

int CVyr3DObject::AttachChild(CVyr3DObject* pObject, int bRenumber)
{
    if (!pObject) return 0;
    // An object cannot go below itself: the tree would become a loop.
    for (CVyr3DObject* p = this; p; p = p->m_p3DParent)
        if (p == pObject) return 0;
    // Done before the object leaves its old parent, so a lack of memory at this point leaves it
    // where it was.
    try {
        m_children.reserve(m_children.size() + 1);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    // A parent that owns the object must drop it from both of its lists; an object that merely
    // hangs in some node list is taken out of that one only. Without this step two parents would
    // hold the same object.
    if (pObject->m_p3DParent && pObject->m_p3DParent->IndexOfChild(pObject) >= 0)
        pObject->m_p3DParent->DetachChild(pObject);
    else if (pObject->GetParent())
        pObject->GetParent()->RemoveNode(pObject);
    pObject->m_p3DParent = this;
    if (bRenumber) RenumberTree(pObject);
    if (!AppendChild(pObject)) {
        // By now the old parent has let go, so after this failure the object hangs nowhere and
        // belongs to the caller.
        pObject->m_p3DParent = nullptr;
        return 0;
    }
    return 1;
}

int CVyr3DObject::DeleteChildAt(int32_t nIndex)
{
    if (nIndex < 0 || nIndex >= GetChildrenNum()) return 0;
    CVyr3DObject* pChild = m_children[static_cast<size_t>(nIndex)];
    RemoveNode(pChild);
    m_children.erase(m_children.begin() + nIndex);
    // Cleared before the delete, because the child's destructor would otherwise try to detach
    // itself from a list it has already left.
    pChild->m_p3DParent = nullptr;
    delete pChild;
    return 1;
}

int CVyr3DObject::DetachChild(CVyr3DObject* pObject)
{
    const auto it = std::find(m_children.begin(), m_children.end(), pObject);
    // An object that is no child of this one also gives 1, with nothing changed. After a real
    // detach the caller owns the object.
    if (it == m_children.end()) return 1;
    m_children.erase(it);
    RemoveNode(pObject);
    pObject->m_p3DParent = nullptr;
    pObject->SetOwnerLink(nullptr);
    return 1;
}

CVyr3DObject* CVyr3DObject::GetChildObject(int32_t nIndex)
{
    if (nIndex < 0 || nIndex >= GetChildrenNum()) return nullptr;
    return m_children[static_cast<size_t>(nIndex)];
}

CVyr3DObject* CVyr3DObject::FindObjectByID(int32_t nID)
{
    // Depth first with the object itself before its children, so the first match in tree order
    // wins. FindChildByID looks at the direct children only.
    if (GetID() == nID) return this;
    for (CVyr3DObject* pChild : m_children)
        if (CVyr3DObject* p = pChild->FindObjectByID(nID)) return p;
    return nullptr;
}

CVyr3DObject* CVyr3DObject::FindChildByID(int32_t nID)
{
    for (CVyr3DObject* pChild : m_children)
        if (pChild->GetID() == nID) return pChild;
    return nullptr;
}

CVyr3DObject* CVyr3DObject::FindObjectByName(const char16_t* pszName, int32_t& nNth)
{
    if (!pszName) return nullptr;
    if (m_strName == pszName) {
        // nNth is counted down across the whole search. With 2 and three objects of that name, the
        // first two matches lower it to 0 and the third is returned. After a miss it has been
        // lowered by the number of matches passed, so a search can go on in another tree.
        if (nNth == 0) return this;
        --nNth;
    }
    for (CVyr3DObject* pChild : m_children)
        if (CVyr3DObject* p = pChild->FindObjectByName(pszName, nNth)) return p;
    return nullptr;
}

void CVyr3DObject::RelistChildren()
{
    // All children are taken out before the first one is added again, so the node list ends up
    // with them in the order of m_children. Swapping in m_children alone would leave the two lists
    // in different orders.
    for (CVyr3DObject* pChild : m_children) RemoveNode(pChild);
    for (CVyr3DObject* pChild : m_children) AddNode(pChild);
}

void CVyr3DObject::MoveChildForward(CVyr3DObject* pObject)
{
    if (m_children.size() < 2) return;
    const int32_t j = IndexOfChild(pObject);
    // Forward means towards index 0: moving B in A, B, C gives B, A, C. The first child and an
    // object that is no child (index -1) stay as they are.
    if (j >= 1) std::swap(m_children[static_cast<size_t>(j)], m_children[static_cast<size_t>(j - 1)]);
    RelistChildren();
}

void CVyr3DObject::MoveChildBackward(CVyr3DObject* pObject)
{
    if (m_children.size() < 2) return;
    const int32_t j = IndexOfChild(pObject);
    // Moving B in A, B, C gives A, C, B; the last child stays where it is.
    if (j >= 0 && j <= GetChildrenNum() - 2)
        std::swap(m_children[static_cast<size_t>(j)], m_children[static_cast<size_t>(j + 1)]);
    RelistChildren();
}

int32_t CVyr3DObject::IndexOfChild(CVyr3DObject* pObject)
{
    const auto it = std::find(m_children.begin(), m_children.end(), pObject);
    return it == m_children.end() ? -1 : static_cast<int32_t>(it - m_children.begin());
}

// ---- GL resources ----

int CVyr3DObject::MakeMesh(HDC hDC, int nMode, MakeMeshContext* pContext)
{
    RecordGlError();
    Lm3dTraceBoard().Printf(u"start CVyr3DObject::MakeMesh Name:%s, ID:%d", GetName(), GetID());
    // Take and time go back to the start for this object only. Each child does the same in its own
    // MakeMesh, called below.
    ResetTake(0);
    SetTime(0.0f, 0);
    Lm3dTraceBoard().Printf(u"end CVyr3DObject::MakeMesh Name:%s, ID:%d", GetName(), GetID());
    int nResult = 1;
    for (CVyr3DObject* pChild : m_children) {
        // The first child that fails ends the loop, and the children after it are not made in this
        // call.
        if (!pChild->MakeMesh(hDC, nMode, pContext)) {
            nResult = 0;
            break;
        }
    }
    // Reached after a child's failure too, so the flag says that the make has run, not that it
    // succeeded.
    m_bMeshMade = 1;
    m_nRenderContext = pContext ? pContext->nRenderContext : 0;
    RecordGlError();
    return nResult;
}

int CVyr3DObject::DestroyMesh()
{
    RecordGlError();
    // Playback, take, enable and visibility all return to their initial state along with the mesh.
    // The time is set directly, so the sampled pose stays until the next evaluation.
    m_nPlayState = 0;
    m_fCurrentTime = 0.0f;
    m_nCurrentTake = 0;
    m_nAuxFlag = 0;
    m_bDisabled = 0;
    m_bHidden = 0;
    m_bMeshMade = 0;
    m_nRenderContext = 0;
    RecordGlError();
    int nResult = 1;
    // Every child is released whatever the others answer. The result is that of the last child, or
    // 1 without children.
    for (CVyr3DObject* pChild : m_children) nResult = pChild->DestroyMesh();
    return nResult;
}

void CVyr3DObject::SetDetailLevel(int nLevel)
{
    for (CVyr3DObject* pChild : m_children) pChild->SetDetailLevel(nLevel);
}

int32_t CVyr3DObject::CountPrimitives(int bFlag)
{
    if (!bFlag) return 0;
    int32_t n = 0;
    for (CVyr3DObject* pChild : m_children) n += pChild->CountPrimitives(bFlag);
    return n;
}

void CVyr3DObject::GetBounds(float* pMin3, float* pMax3, int bFlag, int bIsGroup, int bEnableCenter)
{
    // The box is widened in place, so callers start with the minimum at +infinity and the maximum
    // at -infinity. This class has no geometry of its own; if no child adds any, the infinities
    // remain, and ApplyTransform recognises the empty box by them.
    if (bFlag)
        for (CVyr3DObject* pChild : m_children) pChild->GetBounds(pMin3, pMax3, bFlag, bIsGroup, bEnableCenter);
}

// Null stands for no projection, and GetScreenBounds then leaves its zeros as the answer.
const float* CVyr3DObject::GetProjectionMatrixPtr() { return nullptr; }

void CVyr3DObject::GetScreenBounds(float* pNear3, float* pFar3, int bFlag)
{
    for (int i = 0; i < 3; ++i) pNear3[i] = pFar3[i] = 0.0f;
    // The search includes the object itself, so a layer can be asked for its own bounds.
    auto* pLayer = dynamic_cast<CVyr3DObject*>(FindAncestorByType(u"Object_Plain_Group_Layer", 1));
    if (!pLayer) return;
    const float* pProjection = pLayer->GetProjectionMatrixPtr();
    if (!pProjection) return;
    constexpr float kInf = std::numeric_limits<float>::infinity();
    float mn[3] = {kInf, kInf, kInf}, mx[3] = {-kInf, -kInf, -kInf};
    GetBounds(mn, mx, bFlag, 0, 0);
    for (int i = 0; i < 3; ++i) {
        mn[i] *= m_drawScale[i];
        mx[i] *= m_drawScale[i];
    }
    float clip[16];
    // The projection is combined with the matrix kept by the last CaptureModelView, so the result
    // is right only if a capture has run since the object last moved.
    Multiply(pProjection, m_worldMatrix, clip);
    float zmin = kInf, zmax = -kInf;
    float xy[4] = {kInf, kInf, -kInf, -kInf};
    for (int k = 0; k < 8; ++k) {
        // The three bits of k choose the side on each axis: k = 5 (binary 101) is the corner with
        // maximum x, minimum y and maximum z, and 0 to 7 covers all eight.
        const float corner[4] = {(k & 1) ? mx[0] : mn[0], (k & 2) ? mx[1] : mn[1], (k & 4) ? mx[2] : mn[2], 1.0f};
        float e[3], p[3];
        Transform(m_worldMatrix, corner, e);
        Transform(clip, corner, p);
        zmin = std::min(zmin, e[2]);
        zmax = std::max(zmax, e[2]);
        xy[0] = std::min(xy[0], p[0]);
        xy[1] = std::min(xy[1], p[1]);
        xy[2] = std::max(xy[2], p[0]);
        xy[3] = std::max(xy[3], p[1]);
    }
    pNear3[0] = xy[0];
    pNear3[1] = xy[1];
    pFar3[0] = xy[2];
    pFar3[1] = xy[3];
    // In eye space the view looks down -z, so zmin belongs to the farthest corner. Depths of -200
    // and -50 give 100 / 200 = 0.5 for pNear3 and 100 / 50 = 2 for pFar3: a larger value is
    // closer, and pNear3 carries the far side of the box.
    pNear3[2] = 100.0f / -zmin;
    pFar3[2] = 100.0f / -zmax;
}

void CVyr3DObject::GetScreenRect(float* pMin2, float* pMax2, int bFlag)
{
    float near3[3], far3[3];
    GetScreenBounds(near3, far3, bFlag);
    pMin2[0] = near3[0];
    pMin2[1] = near3[1];
    pMax2[0] = far3[0];
    pMax2[1] = far3[1];
}

// ---- drawables ----

int CVyr3DObject::IsDrawableType()
{
    // These are prefix tests, so characters and figures, whose names begin with
    // "Object_Plain_Mesh", are included.
    return IsTypeOf(u"Object_Plain_Mesh") || IsTypeOf(u"Object_Plain_2DEffect") || IsTypeOf(u"Object_Plain_Import");
}

namespace {

// The drawable-query answer: A translucent, B opaque, C cut-out parts,
// D stencil-mask parts; 0 for what is no drawable.
int Query(CVyr3DObject* p, char cQuery)
{
    if (!p->IsDrawableType()) return 0;
    // A fitting type name is not enough here: the object must also be of the drawable class, or
    // all four questions give 0. CountDrawables and CollectDrawables go by the name alone.
    auto* pDraw = dynamic_cast<CVyr3DDrawObject*>(p);
    if (!pDraw) return 0;
    switch (cQuery) {
    case 'A': return pDraw->IsTranslucent();
    case 'B': return pDraw->HasOpaque();
    case 'C': return pDraw->HasCutOutParts();
    default: return pDraw->HasStencilMaskParts();
    }
}

} // namespace

void CVyr3DObject::CountDrawablesByFlag(int32_t& nB, int32_t& nA)
{
    // An object that has both translucent and opaque parts is counted in both numbers.
    if (Query(this, 'A')) ++nA;
    if (Query(this, 'B')) ++nB;
    for (CVyr3DObject* pChild : m_children) pChild->CountDrawablesByFlag(nB, nA);
}

void CVyr3DObject::CountDrawables(int32_t& n)
{
    if (IsDrawableType()) ++n;
    for (CVyr3DObject* pChild : m_children) pChild->CountDrawables(n);
}

void CVyr3DObject::CollectDrawablesByFlag(CVyr3DObject** pListB, CVyr3DObject** pListA, int32_t& nB, int32_t& nA)
{
    // Both arrays must have room for the numbers CountDrawablesByFlag gives for the same tree; the
    // two methods make the same tests. The counters are the next free slots, so they start at 0
    // for a fresh list. The lists come out in tree order, parents before children.
    if (Query(this, 'A')) pListA[nA++] = this;
    if (Query(this, 'B')) pListB[nB++] = this;
    for (CVyr3DObject* pChild : m_children) pChild->CollectDrawablesByFlag(pListB, pListA, nB, nA);
}

void CVyr3DObject::CollectDrawables(CVyr3DObject** pList, int32_t& n)
{
    if (IsDrawableType()) pList[n++] = this;
    for (CVyr3DObject* pChild : m_children) pChild->CollectDrawables(pList, n);
}

void CVyr3DObject::CountDrawablesFlagC(int32_t& n)
{
    if (Query(this, 'C')) ++n;
    for (CVyr3DObject* pChild : m_children) pChild->CountDrawablesFlagC(n);
}

void CVyr3DObject::CollectDrawablesFlagC(CVyr3DObject** pList, int32_t& n)
{
    // Pairs with CountDrawablesFlagC, which gives the length the list needs; the D pair below
    // works in the same way.
    if (Query(this, 'C')) pList[n++] = this;
    for (CVyr3DObject* pChild : m_children) pChild->CollectDrawablesFlagC(pList, n);
}

void CVyr3DObject::CountDrawablesFlagD(int32_t& n)
{
    if (Query(this, 'D')) ++n;
    for (CVyr3DObject* pChild : m_children) pChild->CountDrawablesFlagD(n);
}

void CVyr3DObject::CollectDrawablesFlagD(CVyr3DObject** pList, int32_t& n)
{
    if (Query(this, 'D')) pList[n++] = this;
    for (CVyr3DObject* pChild : m_children) pChild->CollectDrawablesFlagD(pList, n);
}

// ---- visibility ----

void CVyr3DObject::SetEnable(int bOn, int bRecurse)
{
    // Stored inverted, so that 0, the state of a zeroed record, means enabled. The hidden flag
    // follows the same convention.
    m_bDisabled = bOn ? 0 : 1;
    if (bRecurse)
        for (CVyr3DObject* pChild : m_children) pChild->SetEnable(bOn, bRecurse);
}

int CVyr3DObject::IsEnable() { return m_bDisabled ? 0 : 1; }

int CVyr3DObject::IsLiveNow()
{
    // A time below 0 is treated as 0 for the live range.
    return m_takeList.IsLive(std::max(0, Lm3dTruncTime(m_fCurrentTime)));
}

void CVyr3DObject::SetVisible(int bOn, int bRecurse)
{
    m_bHidden = bOn ? 0 : 1;
    if (bRecurse)
        for (CVyr3DObject* pChild : m_children) pChild->SetVisible(bOn, bRecurse);
}

int CVyr3DObject::IsVisible()
{
    // Every character of a text line shows as the first character at its
    // depth does. A line whose first branch ends early leaves the object
    // its own flag.
    int nDistance = 1;
    for (CVyr3DObject* p = m_p3DParent; p; p = p->m_p3DParent, ++nDistance) {
        // This prefix also matches type names that end in MLinePlus. Only the nearest line above
        // the object is considered.
        if (!p->IsTypeOf(u"Object_Plain_Group_GColor_MLine")) continue;
        CVyr3DObject* pReached = p;
        // Takes as many first-child steps down from the line as the object lies below it. For a
        // grandchild of the line nDistance is 2, so the flag read is that of the first child's
        // first child.
        for (int i = 0; i < nDistance && pReached; ++i) pReached = pReached->GetChildObject(0);
        if (!pReached) break;
        return pReached->m_bHidden ? 0 : 1;
    }
    return m_bHidden ? 0 : 1;
}

int CVyr3DObject::IsShown()
{
    // One ancestor that is disabled, hidden or outside its live range hides everything below it.
    // Each level is judged at its own current time.
    for (CVyr3DObject* p = this; p; p = p->m_p3DParent)
        if (!p->IsLiveNow() || !p->IsEnable() || !p->IsVisible()) return 0;
    return 1;
}

int CVyr3DObject::StreamTextures(int nArg)
{
    for (CVyr3DObject* pChild : m_children)
        if (!pChild->StreamTextures(nArg)) return 0;
    return 1;
}

int CVyr3DObject::SettleTextures(int nFlag)
{
    int64_t nSum = 0;
    for (CVyr3DObject* pChild : m_children) nSum += pChild->SettleTextures(nFlag);
    // Summed in 64 bits and clamped, so a large tree gives the largest int and not an overflow.
    return static_cast<int>(std::clamp<int64_t>(nSum, INT32_MIN, INT32_MAX));
}

int CVyr3DObject::FinishCurrentLoop(int nArg)
{
    for (CVyr3DObject* pChild : m_children)
        if (!pChild->FinishCurrentLoop(nArg)) return 0;
    return 1;
}

int CVyr3DObject::FindMediaMatch(int a, int b)
{
    for (CVyr3DObject* pChild : m_children)
        if (const int n = pChild->FindMediaMatch(a, b)) return n;
    return 0;
}

void* CVyr3DObject::GetPluginOwner() { return m_p3DParent ? m_p3DParent->GetPluginOwner() : nullptr; }

// ---- pose and transform ----

int CVyr3DObject::EvaluatePose()
{
    const float t = m_fCurrentTime;
    for (int i = 0; i < 3; ++i) {
        // At a negative time the motions are not asked and the rest pose applies: no offset, no
        // rotation, scale 1. Only the position is turned into GL units, as rotation is in degrees
        // and scale is a plain factor.
        if (t >= 0.0f) {
            m_position[i] = m_postureMotion.GetChannelValue(t, i, 1) * kLm3dUnit;
            m_rotation[i] = m_rotateMotion.GetChannelValue(t, i, 1);
            m_scale[i] = m_sizeMotion.GetChannelValue(t, i, 1);
        } else {
            m_position[i] = 0.0f;
            m_rotation[i] = 0.0f;
            m_scale[i] = 1.0f;
        }
    }
    return 1;
}

void CVyr3DObject::ApplyTransform(int bTranslate, int bRotate, int bScale)
{
    constexpr float kInf = std::numeric_limits<float>::infinity();
    float mn[3] = {kInf, kInf, kInf}, mx[3] = {-kInf, -kInf, -kInf};
    // Groups pass their centre setting on to the bounds query, so for them the box, and with it
    // the pivot, can depend on m_bEnableCenterMposZ.
    const bool bGroup = IsTypeOf(u"Object_Plain_Group");
    GetBounds(mn, mx, 1, bGroup ? 1 : 0, bGroup ? m_bEnableCenterMposZ : 0);
    // Still infinite means that nothing added geometry. The pivot then comes from a zero box;
    // infinities would turn the matrix into NaN.
    if (mn[0] == kInf)
        for (int i = 0; i < 3; ++i) mn[i] = mx[i] = 0.0f;
    // For x from -10 to 30 and a centre of 0.5 this gives 40 * 0.5 * 0.5 + 20 * 0.5 = 20, halfway
    // between the middle of the box (10) and its right side (30), before the unit factor.
    float pivot[3];
    for (int i = 0; i < 3; ++i)
        pivot[i] = ((mx[i] - mn[i]) * 0.5f * m_rotateCenter[i] + (mx[i] + mn[i]) * 0.5f) * kLm3dUnit;

    // GL applies the last call to a vertex first. A vertex is thus posed, moved so that the pivot
    // is the origin, scaled, turned by the base angles and then by the motion's angles, shifted,
    // and moved back from the pivot. Changing the order of the calls changes what the object turns
    // and scales around.
    glTranslatef(pivot[0], pivot[1], pivot[2]);
    if (bTranslate) {
        glTranslatef(m_position[0], m_position[1], m_position[2]);
        glTranslatef(0.0f, 0.0f, m_fZOffset * kLm3dUnit);
    }
    if (bRotate) {
        // The loop runs downwards so that the first axis acts on the vertices first. An axis of
        // zero length gives no direction to turn about and is left out.
        for (int i = 2; i >= 0; --i)
            if (!IsZeroAxis(m_rotateAxis[i]))
                glRotatef(m_rotation[i], m_rotateAxis[i][0], m_rotateAxis[i][1], m_rotateAxis[i][2]);
        glRotatef(m_baseRotation[2], 0.0f, 0.0f, 1.0f);
        glRotatef(m_baseRotation[1], 0.0f, 1.0f, 0.0f);
        glRotatef(m_baseRotation[0], 1.0f, 0.0f, 0.0f);
    }
    if (bScale) glScalef(m_scale[0], m_scale[1], m_scale[2]);
    glTranslatef(-pivot[0], -pivot[1], -pivot[2]);
    float pose[16];
    // Works on a copy: the stored matrix keeps its unscaled translation (elements 12 to 14), which
    // is what gets saved and written to motion files.
    std::memcpy(pose, m_poseMatrix, sizeof(pose));
    for (int i = 12; i < 15; ++i) pose[i] *= kLm3dUnit;
    glMultMatrixf(pose);
}

int CVyr3DObject::SetTransformValue(int nIndex, float fValue)
{
    // Indices 0 to 2 set the rotation, 3 to 5 the scale, 6 to 8 the base rotation and 9 the z
    // offset; others change nothing, and the index is returned in every case. Rotation and scale
    // last only until the next EvaluatePose samples the motions, while the base rotation and the z
    // offset stay and are saved.
    if (nIndex >= 0 && nIndex < 3) m_rotation[nIndex] = fValue;
    else if (nIndex >= 3 && nIndex < 6) m_scale[nIndex - 3] = fValue;
    else if (nIndex >= 6 && nIndex < 9) m_baseRotation[nIndex - 6] = fValue;
    else if (nIndex == 9) m_fZOffset = fValue;
    return nIndex;
}

void CVyr3DObject::GetInheritedColour(void* pArg)
{
    if (m_p3DParent) m_p3DParent->GetInheritedColour(pArg);
}

void CVyr3DObject::GetInheritedColourFlags(void* pArg)
{
    if (m_p3DParent) m_p3DParent->GetInheritedColourFlags(pArg);
}

// ---- playback and takes ----

void CVyr3DObject::SetPlayState(int nState, int bRecurse)
{
    m_nPlayState = nState;
    if (bRecurse)
        for (CVyr3DObject* pChild : m_children) pChild->SetPlayState(nState, bRecurse);
}

void CVyr3DObject::Play(int bRecurse) { SetPlayState(1, bRecurse); }
void CVyr3DObject::Stop(int bRecurse) { SetPlayState(0, bRecurse); }
int CVyr3DObject::IsPlaying() { return m_nPlayState == 1 ? 1 : 0; }

void CVyr3DObject::SetTime(float t, int bRecurse)
{
    // The time is stored before the pose is evaluated, because EvaluatePose reads m_fCurrentTime
    // and takes no argument.
    m_fCurrentTime = t;
    EvaluatePose();
    if (bRecurse)
        for (CVyr3DObject* pChild : m_children) pChild->SetTime(t, bRecurse);
}

void CVyr3DObject::SetTimeNoStore(float t, int bRecurse)
{
    EvaluatePose();
    if (bRecurse)
        for (CVyr3DObject* pChild : m_children) pChild->SetTimeNoStore(t, bRecurse);
}

void CVyr3DObject::RefreshTime(int bRecurse) { SetTime(m_fCurrentTime, bRecurse); }
int32_t CVyr3DObject::GetTimeInt() { return Lm3dTruncTime(m_fCurrentTime); }
float CVyr3DObject::GetTime() { return m_fCurrentTime; }

int32_t CVyr3DObject::GetMappedTime()
{
    // The cut to whole frames happens on the local time, so the answer is the global time of the
    // local frame in use and not simply the truncated current time.
    const int32_t nLocal = Lm3dTruncTime(ToLocalTime(m_fCurrentTime));
    return Lm3dTruncTime(ToGlobalTime(static_cast<float>(nLocal)));
}

void CVyr3DObject::AdvanceFrames(int bRecurse, int32_t nCount, int bClamp, int nParameter)
{
    if (m_nPlayState == 1) {
        // Takes one step fewer than asked, evaluates the pose, then takes the last step. If each
        // step adds 1, a count of 3 from time 10 shows the pose of 12 and leaves the time at 13,
        // ready for the next call. A count of 0 or 1 still moves one step.
        for (int32_t i = 0; i < nCount - 1; ++i) m_fCurrentTime = m_takeList.NextTime(m_nCurrentTake, m_fCurrentTime, 1);
        EvaluatePose();
        m_fCurrentTime = m_takeList.NextTime(m_nCurrentTake, m_fCurrentTime, 1);
        if (bClamp) {
            // The limit is the later of the object's last own key and the end of the current take:
            // with a last key at 90, a take ending at 120 allows 120, and an open take with end -1
            // keeps 90.
            int32_t nLast = GetLastKeyTime(0, 0, 1);
            if (m_nCurrentTake >= 0 && m_nCurrentTake < m_takeList.GetTakeCount()) {
                const LM3D_TAKE_RECORD take = m_takeList.GetTake(m_nCurrentTake, 1);
                if (nLast <= take.outTime) nLast = take.outTime;
            }
            m_fCurrentTime = std::min(static_cast<float>(nLast), m_fCurrentTime);
        }
    }
    if (bRecurse)
        for (CVyr3DObject* pChild : m_children) pChild->AdvanceFrames(bRecurse, nCount, bClamp, nParameter);
}

void CVyr3DObject::NextTake(int bRecurse)
{
    // The index is not held within the list. Standing one past the last take is a normal state,
    // which CheckTakeEnd and CheckEnd treat as a case of their own.
    ++m_nCurrentTake;
    m_takeList.ResetPlay(m_nCurrentTake);
    if (bRecurse)
        for (CVyr3DObject* pChild : m_children) pChild->NextTake(bRecurse);
}

void CVyr3DObject::SelectTake(int32_t nTake, int bRecurse)
{
    m_nCurrentTake = nTake;
    const LM3D_TAKE_RECORD take = m_takeList.GetTake(nTake, 1);
    // The time jumps only to a valid start; a negative one leaves it alone. The pose is not
    // evaluated here, so it changes with the next SetTime, RefreshTime or advance.
    if (take.inTime >= 0) m_fCurrentTime = static_cast<float>(take.inTime);
    m_takeList.ResetPlay(nTake);
    if (bRecurse)
        for (CVyr3DObject* pChild : m_children) pChild->SelectTake(nTake, bRecurse);
}

void CVyr3DObject::ResetTake(int bRecurse)
{
    m_nCurrentTake = 0;
    m_takeList.ResetPlay(0);
    if (bRecurse)
        for (CVyr3DObject* pChild : m_children) pChild->ResetTake(bRecurse);
}

int CVyr3DObject::ClampToTake(int bRecurse)
{
    m_fCurrentTime = m_takeList.ClampTime(m_nCurrentTake, m_fCurrentTime, 1);
    int nResult = EvaluatePose();
    if (bRecurse)
        for (CVyr3DObject* pChild : m_children) nResult = pChild->ClampToTake(bRecurse);
    return nResult;
}

int32_t CVyr3DObject::GetCurrentTake() { return m_nCurrentTake; }

int CVyr3DObject::CheckTakeEnd(int bRecurse, int bWaitMode)
{
    const int32_t n = m_takeList.GetTakeCount();
    const LM3D_TAKE_RECORD e = m_takeList.GetTake(m_nCurrentTake, 1);
    // The list's finished mark counts only when there is at least one take.
    int bEnded = (n >= 1 && m_takeList.IsFinished()) ? 1 : 0;
    if (bWaitMode) {
        // An index past the list is judged by the last take. In wait mode a take with a real range
        // that loops (action 1) with a count of 0 or less is never over, not even when the list is
        // marked finished.
        const int32_t k = std::min(m_nCurrentTake, n - 1);
        if (k >= 0) {
            const LM3D_TAKE_RECORD take = m_takeList.GetTake(k, 1);
            if (take.inTime >= 0 && take.inTime != take.outTime && take.actionType == 1 && take.actionCount <= 0)
                return 0;
        }
    }
    if (!bEnded) {
        // Without takes the whole motion acts as one single take, so having advanced beyond index
        // 0 means that it is over.
        if (n == 0 && m_nCurrentTake > 0) {
            m_takeList.SetFinished();
            bEnded = 1;
        } else {
            bool bOpen = false;
            // A skip entry with another take behind it ends at once. As the last entry it has no
            // successor and is treated as an open take.
            if (e.actionType == CFrameGroupArray::kSkipEntry) {
                if (m_nCurrentTake + 1 < n) {
                    m_takeList.SetFinished();
                    bEnded = 1;
                } else {
                    bOpen = true;
                }
            }
            const bool bValid = m_nCurrentTake >= 0 && m_nCurrentTake < n;
            if (n == 0 || (bValid && e.outTime < 0) || m_nCurrentTake >= n || (e.inTime >= 0 && e.outTime == -1))
                bOpen = true;
            if (!bEnded && bOpen) {
                // An open take ends at the object's own last key; the children's keys are not
                // counted, as each child answers for itself below. With the last key at 90 it is
                // running at 89.5 and finished at 90, and an object without keys ends at time 0.
                const int32_t nLast = GetLastKeyTime(0, 0, 1);
                if (nLast >= 0 && m_fCurrentTime >= static_cast<float>(nLast)) {
                    m_takeList.SetFinished();
                    bEnded = 1;
                }
            }
        }
    }
    if (bRecurse) {
        for (CVyr3DObject* pChild : m_children) {
            // Children are asked only while everything before them has ended. Because asking can
            // also mark a child's take list finished, the children behind a running one keep their
            // marks unchanged.
            if (!bEnded) break;
            bEnded = pChild->CheckTakeEnd(bRecurse, bWaitMode) ? 1 : 0;
        }
    }
    return bEnded;
}

int CVyr3DObject::IsMediaFinished(int bRecurse)
{
    if (!bRecurse) return 1;
    for (CVyr3DObject* pChild : m_children)
        if (!pChild->IsMediaFinished(bRecurse)) return 0;
    return 1;
}

int CVyr3DObject::CheckEnd(int bRecurse)
{
    const int32_t n = m_takeList.GetTakeCount();
    // On an earlier take of several the object cannot be at its end, unless that take is open and
    // its last key has passed; the second test below covers this.
    int bLast = (n > 0 && m_nCurrentTake >= n - 1) ? 1 : 0;
    if (n == 0 && m_nCurrentTake > 0) {
        m_takeList.SetFinished();
        bLast = 1;
    }
    int bPastEnd = 0;
    const bool bValid = m_nCurrentTake >= 0 && m_nCurrentTake < n;
    if (n == 0 || (bValid && m_takeList.GetTake(m_nCurrentTake, 1).outTime < 0)) {
        const int32_t nLast = GetLastKeyTime(0, 0, 1);
        bPastEnd = (nLast >= 0 && m_fCurrentTime >= static_cast<float>(nLast)) ? 1 : 0;
    }
    // Asked for this object alone. The recursion is done here through CheckEnd, so that each child
    // is measured against its own number of takes.
    int nAnswer = (bPastEnd || bLast) ? CheckTakeEnd(0, 0) : 0;
    if (bRecurse) {
        for (CVyr3DObject* pChild : m_children) {
            if (!nAnswer) break;
            nAnswer = pChild->CheckEnd(bRecurse) ? 1 : 0;
        }
    }
    return nAnswer;
}

int CVyr3DObject::IsLastTake(int bRecurse)
{
    const int32_t n = m_takeList.GetTakeCount();
    // An object without takes counts as being on its last one and so does not hold the others
    // back.
    int nAnswer = n > 0 ? (m_nCurrentTake >= n - 1 ? 1 : 0) : 1;
    if (bRecurse) {
        for (CVyr3DObject* pChild : m_children) {
            if (!nAnswer) break;
            nAnswer = pChild->IsLastTake(bRecurse);
        }
    }
    return nAnswer;
}

int CVyr3DObject::IsEndlessLoop(int bRecurse)
{
    const int32_t n = m_takeList.GetTakeCount();
    const int32_t k = std::min(m_nCurrentTake, n - 1);
    if (k >= 0) {
        const LM3D_TAKE_RECORD take = m_takeList.GetTake(k, 1);
        // Only a count of exactly 0 is endless here, whereas the wait mode of CheckTakeEnd also
        // accepts negative counts.
        if (take.inTime >= 0 && take.inTime != take.outTime && take.actionType == 1 && take.actionCount == 0) return 1;
    }
    if (bRecurse)
        for (CVyr3DObject* pChild : m_children)
            if (pChild->IsEndlessLoop(bRecurse)) return 1;
    return 0;
}

int CVyr3DObject::IsLooping(int bRecurse)
{
    if (!bRecurse) return 0;
    for (CVyr3DObject* pChild : m_children)
        if (const int n = pChild->IsLooping(bRecurse)) return n;
    return 0;
}

int CVyr3DObject::AnyChildAtGoTake(int32_t nTake)
{
    for (CVyr3DObject* pChild : m_children)
        if (const int n = pChild->AnyChildAtGoTake(nTake)) return n;
    return 0;
}

void CVyr3DObject::SetValueAll(int32_t a, int32_t b)
{
    for (CVyr3DObject* pChild : m_children) pChild->SetValueAll(a, b);
}

int32_t CVyr3DObject::GetMaxValueAll()
{
    int32_t n = 0;
    bool bAny = false;
    for (CVyr3DObject* pChild : m_children) {
        const int32_t v = pChild->GetMaxValueAll();
        // The first child's value replaces the starting 0, so negative values survive: children
        // with -5 and -2 give -2. The 0 is the answer only when there are no children.
        n = bAny ? std::max(n, v) : v;
        bAny = true;
    }
    return n;
}

int CVyr3DObject::SetLive(int32_t nIn, int32_t nOut, int)
{
    m_takeList.SetLive(nIn, nOut);
    return 1;
}

int32_t CVyr3DObject::GetLiveIn() { return m_takeList.GetLiveIn(); }
int32_t CVyr3DObject::GetLiveOut() { return m_takeList.GetLiveOut(); }

// ---- timing of the motions ----

int32_t CVyr3DObject::GetFirstKeyTime(int bRecurse, int bToGlobal, int bNoneAsMinusOne)
{
    int32_t nBest = -1;
    auto take = [&nBest](int32_t t) {
        // Two markers for no key arrive here, a negative time and kNoKey, and both are ignored.
        // With motion starts of 30 and -1 and a child start of 12 the result is 12.
        if (t >= 0 && t != kNoKey && (nBest < 0 || t < nBest)) nBest = t;
    };
    for (CMotion* pMotion : {static_cast<CMotion*>(&m_postureMotion), static_cast<CMotion*>(&m_rotateMotion),
                             static_cast<CMotion*>(&m_sizeMotion)}) {
        const int32_t t = pMotion->GetFirstKeyTime(bToGlobal);
        // No valid time is earlier than 0, so the search can stop here.
        if (t == 0) return 0;
        take(t);
    }
    if (bRecurse) {
        for (CVyr3DObject* pChild : m_children) {
            // Children are asked for the kNoKey form, whatever form the caller of this method
            // wants; the choice is made once, at the end.
            const int32_t t = pChild->GetFirstKeyTime(bRecurse, bToGlobal, 0);
            if (t == 0) return 0;
            take(t);
        }
    }
    if (nBest >= 0) return nBest;
    return bNoneAsMinusOne ? -1 : kNoKey;
}

int32_t CVyr3DObject::GetLastKeyTime(int bRecurse, int nIgnored, int bToGlobal)
{
    // Starts from at least 0, so an object without keys cannot be told from one whose last key is
    // at 0. HasKeys makes that distinction.
    int32_t nLast = std::max(0, m_postureMotion.GetLastKeyTime(bToGlobal));
    nLast = std::max(nLast, m_rotateMotion.GetLastKeyTime(bToGlobal));
    nLast = std::max(nLast, m_sizeMotion.GetLastKeyTime(bToGlobal));
    if (bRecurse)
        for (CVyr3DObject* pChild : m_children) nLast = std::max(nLast, pChild->GetLastKeyTime(bRecurse, nIgnored, bToGlobal));
    return nLast;
}

int CVyr3DObject::HasKeys(int bRecurse)
{
    if (m_postureMotion.HasKeys() || m_rotateMotion.HasKeys() || m_sizeMotion.HasKeys()) return 1;
    if (bRecurse)
        for (CVyr3DObject* pChild : m_children)
            if (pChild->HasKeys(bRecurse)) return 1;
    return 0;
}

int CVyr3DObject::AdjustExtendTime(float fFactor, int bRecurse, int bAll)
{
    // The takes are scaled only with bAll, before the motions and the children. The first refusal
    // ends the work with 0, and what was scaled by then stays scaled. AdjustWaitFirst follows the
    // same pattern.
    if (bAll && !m_takeList.ScaleTimes(fFactor)) return 0;
    if (!m_postureMotion.ScaleKeyTimes(fFactor) || !m_rotateMotion.ScaleKeyTimes(fFactor)
        || !m_sizeMotion.ScaleKeyTimes(fFactor))
        return 0;
    if (bRecurse)
        for (CVyr3DObject* pChild : m_children)
            if (!pChild->AdjustExtendTime(fFactor, bRecurse, bAll)) return 0;
    return 1;
}

int CVyr3DObject::AdjustWaitFirst(int32_t nFrames, int bRecurse, int bAll, int bConvert)
{
    if (bAll && !m_takeList.ShiftTimes(nFrames, bConvert)) return 0;
    if (!m_postureMotion.ShiftKeyTimes(nFrames, bConvert) || !m_rotateMotion.ShiftKeyTimes(nFrames, bConvert)
        || !m_sizeMotion.ShiftKeyTimes(nFrames, bConvert))
        return 0;
    if (bRecurse)
        for (CVyr3DObject* pChild : m_children)
            if (!pChild->AdjustWaitFirst(nFrames, bRecurse, bAll, bConvert)) return 0;
    return 1;
}

int32_t CVyr3DObject::ApplyTimeMapping(int32_t nEvenOnly)
{
    m_postureMotion.ApplyTimeMapping(nEvenOnly);
    m_rotateMotion.ApplyTimeMapping(nEvenOnly);
    m_sizeMotion.ApplyTimeMapping(nEvenOnly);
    for (CVyr3DObject* pChild : m_children) pChild->ApplyTimeMapping(nEvenOnly);
    for (int32_t i = 0; i < m_takeList.GetTakeCount(); ++i) {
        // The take list converts through this object's own mapping, so the takes must be converted
        // while the old extend time and wait are still in force. Resetting those first would write
        // the unmapped times back.
        LM3D_TAKE_RECORD take = m_takeList.TakeToGlobal(m_takeList.GetTake(i, 0));
        if (nEvenOnly == 1) {
            // Integer division drops the odd frame: 7 becomes 6 and 8 stays 8. The action
            // parameter is rounded only for action types 1 and 2.
            take.inTime = take.inTime / 2 * 2;
            take.outTime = take.outTime / 2 * 2;
            if (take.actionType == 1 || take.actionType == 2) take.actionParam = take.actionParam / 2 * 2;
        }
        m_takeList.SetTake(i, take, 0);
    }
    m_fExtendTime = 1.0f;
    const int32_t s = GetStartTime(1);
    // The wait is dropped only when the start lies at or after it: start 30 with wait 10 clears
    // it, while start 5 with wait 10 keeps it, as does an object without keys (start -1). The
    // subtraction is done in 64 bits, so extreme values cannot overflow.
    if (s >= 0 && static_cast<int64_t>(s) - m_nWaitFirst >= 0) m_nWaitFirst = 0;
    return s;
}

int32_t CVyr3DObject::MoveStartToWait()
{
    m_postureMotion.MoveStartToWait();
    m_rotateMotion.MoveStartToWait();
    m_sizeMotion.MoveStartToWait();
    for (CVyr3DObject* pChild : m_children) pChild->MoveStartToWait();
    // The start is read after the motions and children have been changed, since those calls can
    // move it.
    const int32_t s = GetStartTime(1);
    if (s >= 0 && static_cast<int64_t>(s) - m_nWaitFirst >= 0) m_nWaitFirst = 0;
    return s;
}

// ---- motion transfer ----

int CVyr3DObject::CopyFrom(CVyr3DObject* pSource, int bRecurse, int bTakes)
{
    if (!pSource) return 0;
    std::memcpy(m_poseMatrix, pSource->m_poseMatrix, sizeof(m_poseMatrix));
    std::memcpy(m_rotateAxis, pSource->m_rotateAxis, sizeof(m_rotateAxis));
    std::memcpy(m_rotateCenter, pSource->m_rotateCenter, sizeof(m_rotateCenter));
    if (!m_takeList.CopyFrom(&pSource->m_takeList)) return 0;
    if (!m_postureMotion.CopyFrom(&pSource->m_postureMotion) || !m_rotateMotion.CopyFrom(&pSource->m_rotateMotion)
        || !m_sizeMotion.CopyFrom(&pSource->m_sizeMotion))
        return 0;
    // An extend time of 0 or below in the source is not taken over; the object keeps its own.
    if (pSource->m_fExtendTime > 0.0f) m_fExtendTime = pSource->m_fExtendTime;
    const int32_t w = pSource->m_nWaitFirst;
    const int32_t s = static_cast<CExtendTimeInterface*>(this)->GetStartTime(1);
    // The new wait is accepted only if the start, moved from the old wait to the new one, stays at
    // 0 or later. With start 5 and old wait 0, a wait of -10 would put it at -5 and is refused
    // without making the copy fail.
    if (s >= 0 && static_cast<int64_t>(s) + w - m_nWaitFirst >= 0) m_nWaitFirst = w;
    // Each child copies from the same pSource and not from a matching child of it, so the whole
    // subtree ends up with one motion.
    if (bRecurse)
        for (CVyr3DObject* pChild : m_children)
            if (!pChild->CopyFrom(pSource, bRecurse, bTakes)) return 0;
    return 1;
}

int CVyr3DObject::InitMotion(int bRecurse)
{
    std::memcpy(m_poseMatrix, kIdentity, sizeof(m_poseMatrix));
    std::memcpy(m_rotateAxis, kAxes, sizeof(m_rotateAxis));
    for (float& f : m_rotateCenter) f = 0.0f;
    // The result of DeleteTake is part of the condition, so a list that refuses the deletion ends
    // the loop and does not spin forever. The key loops below rely on the same test.
    while (m_takeList.GetTakeCount() > 0 && m_takeList.DeleteTake(0)) {
    }
    for (int c = 0; c < CMotion::kChannels; ++c)
        for (CMotion* pMotion : {static_cast<CMotion*>(&m_postureMotion), static_cast<CMotion*>(&m_rotateMotion),
                                 static_cast<CMotion*>(&m_sizeMotion)}) {
            CKeyFrameArray* p = pMotion->GetChannel(c);
            while (p->GetKeyCount() > 0 && p->DeleteKey(0)) {
            }
        }
    int nResult = 1;
    if (bRecurse)
        for (CVyr3DObject* pChild : m_children) nResult = pChild->InitMotion(bRecurse);
    return nResult;
}

int CVyr3DObject::ApplyMotionPack(FilePackBase* pPack)
{
    if (!pPack) return 0;
    // Only an object pack carries the pose values. With any other pack they stay as they are, and
    // just its child nodes are applied.
    if (auto* pObject = dynamic_cast<_MotObject_Plain*>(pPack)) {
        std::memcpy(m_poseMatrix, pObject->m_poseMatrix, sizeof(m_poseMatrix));
        std::memcpy(m_rotateAxis, pObject->m_rotateAxis, sizeof(m_rotateAxis));
        std::memcpy(m_rotateCenter, pObject->m_rotateCenter, sizeof(m_rotateCenter));
        m_bEnableCenterMposZ = pObject->m_bEnableCenterMposZ;
    }
    for (int32_t i = 0; i < pPack->GetChildCount(); ++i) {
        FilePackBase* pNode = pPack->GetItem(i);
        if (!pNode) continue;
        const std::u16string& name = pNode->GetName();
        if (name == u"FrameGroupArray") {
            // The pack replaces the takes and does not add to them. A node without records
            // therefore leaves the object with no takes, while its live range is kept.
            while (m_takeList.GetTakeCount() > 0)
                if (!m_takeList.DeleteTake(0)) return 0;
            auto* pTakes = dynamic_cast<_MotFrameGroupArray*>(pNode);
            if (pTakes && pTakes->GetLength() > 0) {
                const std::vector<LM3D_TAKE_RECORD> takes = pTakes->GetRecords();
                if (!m_takeList.AppendTakes(takes.data(), static_cast<int32_t>(takes.size()), 0)) return 0;
                m_takeList.SetLive(pTakes->m_nLiveIn, pTakes->m_nLiveOut);
            }
            continue;
        }
        CMotion* pMotion = nullptr;
        if (name == u"PostureMotion") pMotion = &m_postureMotion;
        else if (name == u"RotateMotion") pMotion = &m_rotateMotion;
        else if (name == u"SizeMotion") pMotion = &m_sizeMotion;
        if (!pMotion) {
            // Every node with another name comes through here, the "Children" node among them, so
            // an override has to answer 1 for names it does not know or the whole pack is refused.
            if (!ApplyExtraPackNode(pNode)) return 0;
            continue;
        }
        int32_t nChannel = 0;
        // Only key-frame arrays use up a channel number; other nodes are passed over. Arrays
        // beyond kChannels are ignored, and channels without an array keep their old keys.
        for (int32_t k = 0; k < pNode->GetChildCount() && nChannel < CMotion::kChannels; ++k) {
            auto* pKeys = dynamic_cast<_MotKeyFrameArray*>(pNode->GetItem(k));
            if (!pKeys || pKeys->GetName() != u"KeyFrameArray") continue;
            CKeyFrameArray* pChannel = pMotion->GetChannel(nChannel++);
            while (pChannel->GetKeyCount() > 0)
                if (!pChannel->DeleteKey(0)) return 0;
            const std::vector<LM3D_KEY_RECORD> keys = pKeys->GetRecords();
            if (!pChannel->AppendKeys(keys.data(), static_cast<int32_t>(keys.size()), 0)) return 0;
        }
    }
    return 1;
}

int CVyr3DObject::AttachMotion(FilePackBase* pPack, int bRecurse)
{
    // The object's own data comes first. If it is refused, no child is touched and
    // AfterAttachMotion does not run.
    int nResult = ApplyMotionPack(pPack);
    if (!nResult) return 0;
    FilePackBase* pChildren = nullptr;
    if (bRecurse)
        for (int32_t i = 0; i < pPack->GetChildCount() && !pChildren; ++i)
            if (FilePackBase* p = pPack->GetItem(i); p && p->GetName().starts_with(u"Children")) pChildren = p;
    if (pChildren) {
        // The n-th pack of a kind goes to the n-th child of that kind.
        int32_t searchFrom[7] = {};
        for (int32_t i = 0; i < pChildren->GetChildCount(); ++i) {
            FilePackBase* pNode = pChildren->GetItem(i);
            if (!pNode || !pNode->GetName().starts_with(u"Object")) continue;
            const int32_t k = Lm3dPackKind(pNode->GetName());
            // Each kind has its own starting point. Packs mesh, group, mesh meeting children mesh,
            // mesh, group go to children 0, 2 and 1. A pack with no child of its kind left is
            // dropped without an error.
            for (int32_t j = searchFrom[k]; j < GetChildrenNum(); ++j) {
                CVyr3DObject* pChild = m_children[static_cast<size_t>(j)];
                if (Lm3dObjectKind(pChild->GetTypeName()) != k) continue;
                nResult = pChild->AttachMotion(pNode, bRecurse);
                searchFrom[k] = j + 1;
                break;
            }
            if (!nResult) break;
        }
    }
    // Runs also when a child's pack failed, because this object's own motion has changed by then.
    AfterAttachMotion();
    return nResult;
}

void CVyr3DObject::AfterAttachMotion() {}
int CVyr3DObject::ApplyExtraPackNode(FilePackBase*) { return 1; }
int CVyr3DObject::ExtraMotionHook(void*) { return 1; }

// ---- motion text ----

int CVyr3DObject::PutMotionText(const char16_t* pszPath, int bRecurse, int bTyped)
{
    if (!pszPath || !*pszPath) return 0;
    // Composed in memory and switched whole: a kill or a full disk leaves
    // the old motion file or the new one, never a text cut short.
    CMemFile text;
    try {
        PutText(&text, u"txt \n");
        PutText(&text, u"version=3\n");
        WriteMotionSection(&text, CString(), bRecurse, bTyped);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    // The length is taken before Detach gives the buffer away. From then on the buffer belongs to
    // pText, which releases it with free on every path.
    const size_t cbText = size_t(text.GetLength());
    std::unique_ptr<BYTE, decltype(&std::free)> pText(text.Detach(), &std::free);
    return kw::SafeWriteFile(CString(pszPath), pText.get(), cbText) == CFileException::none ? 1 : 0;
}

int CVyr3DObject::WriteMotionSection(CFile* pFile, const CString& strIndent, int bRecurse, int bTyped)
{
    // First prefix match; another kind writes nothing.
    static const struct { const char16_t* pszType; const char16_t* pszHeader; } s_headers[] = {
        {u"Object_Plain_Mesh_Moji", u"%sObject_Mesh_Moji{\n"},
        {u"Object_Plain_Mesh_Figure", u"%sObject_Mesh_Figure{\n"},
        {u"Object_Plain_Mesh", u"%sObject_Mesh{\n"},
        {u"Object_Plain_2DEffect", u"%sObject_2DEffect{\n"},
        {u"Object_Plain_Group_Layer", u"%sObject_Group_Layer{\n"},
        {u"Object_Plain_Group", u"%sObject_Group{\n"},
    };
    CString strLine;
    if (!bTyped) {
        strLine.Format(u"%sObject_Plain{\n", strIndent.GetString());
    } else {
        // The order of the table matters: a character also begins with "Object_Plain_Mesh" and a
        // layer with "Object_Plain_Group", so the longer names have to stand before the shorter
        // ones.
        for (const auto& h : s_headers) {
            if (IsTypeOf(h.pszType)) {
                strLine.Format(h.pszHeader, strIndent.GetString());
                break;
            }
        }
        if (strLine.IsEmpty()) return 0;
    }
    PutText(pFile, strLine);
    const CString strInner = strIndent + u'\t';
    WriteMotionText(pFile, strInner);
    // The section is left out when there are no children. A child that answers 0 ends the listing,
    // and the closing brace is still written, so the braces stay balanced.
    if (bRecurse && !m_children.empty()) {
        strLine.Format(u"%sChildren{\n", strInner.GetString());
        PutText(pFile, strLine);
        const CString strChild = strInner + u'\t';
        for (CVyr3DObject* pChild : m_children)
            if (!pChild->WriteMotionSection(pFile, strChild, bRecurse, bTyped)) break;
        strLine.Format(u"%s}\n", strInner.GetString());
        PutText(pFile, strLine);
    }
    strLine.Format(u"%s}\n", strIndent.GetString());
    PutText(pFile, strLine);
    return 1;
}

int CVyr3DObject::WriteMotionText(CFile* pFile, const CString& strIndent)
{
    // The matrix is written in memory order, so each group of four is a column and the last group
    // holds the translation, still without the unit factor.
    const float* m = m_poseMatrix;
    CString strText;
    strText.Format(u"%s%s = %f, %f, %f, %f,    %f, %f, %f, %f,    %f, %f, %f, %f,    %f, %f, %f, %f #Init pose\n",
                   strIndent.GetString(), u"pose_matrix", double(m[0]), double(m[1]), double(m[2]), double(m[3]),
                   double(m[4]), double(m[5]), double(m[6]), double(m[7]), double(m[8]), double(m[9]), double(m[10]),
                   double(m[11]), double(m[12]), double(m[13]), double(m[14]), double(m[15]));
    static const char16_t* const s_axisKeys[3] = {u"rotate_axis", u"rotate_axis2", u"rotate_axis3"};
    for (int i = 0; i < 3; ++i)
        strText.AppendFormat(u"%s%s = %f, %f, %f # rotate axis\n", strIndent.GetString(), s_axisKeys[i],
                             double(m_rotateAxis[i][0]), double(m_rotateAxis[i][1]), double(m_rotateAxis[i][2]));
    strText.AppendFormat(u"%s%s = %f, %f, %f # rotate center\n", strIndent.GetString(), u"rotate_center",
                         double(m_rotateCenter[0]), double(m_rotateCenter[1]), double(m_rotateCenter[2]));
    strText.AppendFormat(u"%s%s = %d\n", strIndent.GetString(), u"enable_center_mposz", m_bEnableCenterMposZ);
    CString strTakes;
    m_takeList.WriteText(strTakes, strIndent);
    strText += strTakes;
    m_postureMotion.WriteText(strText, strIndent, 0, 0);
    m_rotateMotion.WriteText(strText, strIndent, 0, 0);
    m_sizeMotion.WriteText(strText, strIndent, 0, 0);
    PutText(pFile, strText);
    // Subclass text follows the common part and lands inside the object's braces, because
    // WriteMotionSection writes the closing one afterwards.
    WriteExtraMotionSection(pFile, strIndent);
    return 1;
}

int CVyr3DObject::WriteExtraMotionSection(CFile*, const CString&) { return 1; }

// ---- model-view capture ----

void CVyr3DObject::CaptureModelView(ArTrackingTable* pTable)
{
    // Expects the model-view matrix to be the current GL matrix mode. Each level of the tree holds
    // one stack entry until its children are done, and the pop gives the next sibling the parent's
    // matrix again.
    glPushMatrix();
    const ArTrackingEntry* pEntry = nullptr;
    // A negative ID never looks for a marker, and of several entries with the same ID the first is
    // used.
    if (pTable && m_nAR_ID >= 0 && pTable->nCount > 0 && pTable->pEntries) {
        for (int32_t i = 0; i < pTable->nCount && !pEntry; ++i)
            if (pTable->pEntries[i].nMarkerID == m_nAR_ID) pEntry = &pTable->pEntries[i];
    }
    if (pEntry) {
        // A tracked object sits on its marker, at the marker's scale.
        glLoadIdentity();
        glMultMatrixf(pEntry->afMatrix);
        glScalef(kArMarkerScale, kArMarkerScale, kArMarkerScale);
        // With all three flags off the two pivot moves cancel, and just the initial pose matrix
        // takes effect.
        ApplyTransform(0, 0, 0);
        ApplyTransform(1, 1, 1);
    } else {
        ApplyTransform(1, 1, 1);
    }
    // When the table asks for it, an object whose marker is not in the table is rewound to time 0
    // with its subtree, on every capture until the marker is found again.
    if (pTable && pTable->bResetLost && !pEntry && m_nAR_ID >= 0) SetTime(0.0f, 1);
    // Read before the children add their own transforms, so this is the object's full model-view
    // matrix with all ancestors included.
    glGetFloatv(GL_MODELVIEW_MATRIX, m_worldMatrix);
    for (CVyr3DObject* pChild : m_children) pChild->CaptureModelView(pTable);
    glPopMatrix();
}

// ---- drawing passes answered by other classes ----

void CVyr3DObject::DrawShadow(int nFlags)
{
    for (CVyr3DObject* pChild : m_children) pChild->DrawShadow(nFlags);
}

void CVyr3DObject::DrawForSelection()
{
    for (CVyr3DObject* pChild : m_children) pChild->DrawForSelection();
}


// Outside a scene there is no frame mode to follow: 0.
int CVyr3DObject::GetFrameMode() { return m_p3DParent ? m_p3DParent->GetFrameMode() : 0; }

void CVyr3DObject::DrawListsOnly()
{
    for (CVyr3DObject* pChild : m_children) pChild->DrawListsOnly();
}

Lumora3DSceneClock GetSceneClock(CEditorObject* pObject)
{
    Lumora3DSceneClock clock;
    for (CEditorObject* p = pObject; p; p = p->GetParent()) {
        // The search begins at pObject itself, so a scene root can be passed directly. A null
        // pObject ends the loop at once and gives the default clock.
        if (!p->IsTypeOf(u"Object_Plain_Scene")) continue;
        auto* pRoot = dynamic_cast<CVyr3DObject*>(p);
        if (!pRoot) continue;
        // A separate clock is filled, so a root that answers 0 cannot leave half-set values in the
        // result. Only the nearest root is asked; if it has no clock, the default one is returned.
        Lumora3DSceneClock answer;
        if (pRoot->GetClockValues(answer)) return answer;
        break;
    }
    return clock;
}

