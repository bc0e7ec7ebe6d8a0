// The scene object's layers and objects: layer table changes, per-layer
// view values, adding and finding objects, stamps, user data and the
// values an object keeps for drawing.

#include <cstring>

#include "scene3d/Lumora3DCommon/Lumora3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DLayer.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DDrawObject.h"

namespace {

// Layer numbers run from 0 to kLayerCount - 1. The lookups below test this before they ask the
// root, so it never gets a number outside its table from them.
bool InLayerRange(int nLayer) { return nLayer >= 0 && nLayer < CVyr3DScene::kLayerCount; }

// Layers of either kind share the type name's first part.
const char16_t* const s_pszLayerType = u"Object_Plain_Group_Layer";

} // namespace

// ---- layers ----

CVyr3DLayer* CLumora3DScene::ExistingLayer(int nLayer)
{
    // Shared lookup of the per-layer setters and getters. It passes 0 where GetLayer passes 1, and
    // it returns null both without a root and for a number out of range, so callers need only one
    // test.
    if (!m_pRoot || !InLayerRange(nLayer)) return nullptr;
    return m_pRoot->GetLayer(nLayer, 0, 1);
}

int CLumora3DScene::GetLayer(int nLayer)
{
    CVyr3DLayer* pLayer = m_pRoot && InLayerRange(nLayer) ? m_pRoot->GetLayer(nLayer, 1, 1) : nullptr;
    // The layer is looked up first so that its ID can stand in the trace; 0 there, and as the
    // answer, means no layer.
    Enter(14, pLayer ? pLayer->GetID() : 0);
    if (!pLayer) return 0;
    // Reached only with a layer in hand, so a failed call leaves the last object as it was. The
    // other methods here keep the same order.
    SetLastObject(pLayer);
    return pLayer->GetID();
}

int CLumora3DScene::GetQGLLayer(int nLayer)
{
    CVyr3DLayer* pLayer = m_pRoot && InLayerRange(nLayer) ? m_pRoot->GetQglLayer(nLayer, 0, 0) : nullptr;
    Enter(23, pLayer ? pLayer->GetID() : 0);
    if (!pLayer) return 0;
    SetLastObject(pLayer);
    return pLayer->GetID();
}

int CLumora3DScene::ChangeLayer(int nNo1, int nNo2)
{
    Enter(15, nNo1, nNo2);
    if (!m_pRoot) return Answer<int>(15);
    // The two numbers are not checked against the layer range here; the root receives them as
    // given, and its result is the answer.
    return m_pRoot->SwapLayers(nNo1, nNo2);
}

int CLumora3DScene::ChangeLayerInsert(int nTo, int nFrom)
{
    Enter(16, nTo, nFrom);
    if (!m_pRoot) return Answer<int>(16);
    // The destination comes first and the source second, here and in the root's method.
    return m_pRoot->MoveLayer(nTo, nFrom);
}

int CLumora3DScene::SetLayerPersCenter(int nLayer, float x, float y)
{
    CVyr3DLayer* pLayer = ExistingLayer(nLayer);
    Enter(17, pLayer ? pLayer->GetID() : 0);
    if (!pLayer) return 0;
    SetLastObject(pLayer);
    pLayer->SetPersCenter(x, y);
    return 1;
}

int CLumora3DScene::SetLayerCameraZDistance(int nLayer, float z)
{
    CVyr3DLayer* pLayer = ExistingLayer(nLayer);
    Enter(18, pLayer ? pLayer->GetID() : 0);
    if (!pLayer) return 0;
    SetLastObject(pLayer);
    pLayer->SetCameraZDistance(z);
    return 1;
}

int CLumora3DScene::SetLayerStereoFocalLength(int nLayer, float fLength)
{
    // Reduced once, before the branch, so a single layer and all layers receive the same value.
    const float f = Lm3dReduce(m_nReduceMode, fLength);
    // Any negative number means every layer. Slots without a layer are skipped, and the last
    // object is not changed, since no single layer was meant.
    if (nLayer < 0) {
        Lm3dFncLog().Printf(u"SetLayerStereoFocalLength() ALL");
        if (!m_pRoot) return Answer<int>(20);
        for (int i = 0; i < CVyr3DScene::kLayerCount; ++i)
            if (CVyr3DLayer* pLayer = m_pRoot->GetLayer(i, 0, 0)) pLayer->SetStereoFocalLength(f);
        return 1;
    }
    CVyr3DLayer* pLayer = ExistingLayer(nLayer);
    Enter(20, pLayer ? pLayer->GetID() : 0);
    if (!pLayer) return 0;
    SetLastObject(pLayer);
    pLayer->SetStereoFocalLength(f);
    return 1;
}

float CLumora3DScene::GetLayerStereoFocalLength(int nLayer)
{
    CVyr3DLayer* pLayer = ExistingLayer(nLayer);
    Enter(21, pLayer ? pLayer->GetID() : 0);
    // A missing layer answers 0.0, which a caller cannot tell from a stored length of 0.
    if (!pLayer) return 0.0f;
    SetLastObject(pLayer);
    // The value set was already reduced by the scene's mode, and nothing here converts it back, so
    // the answer may differ from the length the caller once passed.
    return pLayer->GetStereoFocalLength();
}

int CLumora3DScene::SetBlur(int nLayer, int nKind, float fBlend, int nFrame)
{
    CVyr3DLayer* pLayer = ExistingLayer(nLayer);
    Enter(22, pLayer ? pLayer->GetID() : 0);
    if (!pLayer) return 0;
    SetLastObject(pLayer);
    pLayer->SetBlur(nKind, fBlend, nFrame);
    return 1;
}

int CLumora3DScene::SetDrawLayerMaskFlag(int nLayerId, int nFlag)
{
    // Takes an object ID, such as the one GetLayer answers, and not a layer number from 0 upward.
    // The cast rejects an object that matches the type name but is no layer.
    auto* pLayer = dynamic_cast<CVyr3DLayer*>(FindObjectOfType(nLayerId, s_pszLayerType));
    if (!pLayer) return 0;
    SetLastObject(pLayer);
    pLayer->SetSeparateRender(nFlag);
    return 1;
}

int CLumora3DScene::SetRenderingLayerMode(int nLayerId, VYR3D_RENDERING_LAYER_MODE nMode)
{
    Enter(176, nLayerId);
    auto* pLayer = dynamic_cast<CVyr3DLayer*>(FindObjectOfType(nLayerId, s_pszLayerType));
    if (!pLayer) return 0;
    SetLastObject(pLayer);
    pLayer->SetRenderMode(static_cast<int32_t>(nMode));
    return 1;
}

// ---- objects ----

int CLumora3DScene::AddObject(int nParent, const char16_t* pszType, const char16_t* pszName)
{
    CVyr3DObject* pParent = FindObject(nParent);
    // The child is made before the trace is written, because the trace includes its new ID. A
    // missing parent or a null type makes no child and ends in the answer 0.
    CVyr3DObject* pChild = pParent && pszType ? pParent->CreateChild(pszType, 0) : nullptr;
    const int nId = pChild ? pChild->GetID() : 0;
    Enter(34, nParent, Text(pszType), Text(pszName), nId);
    if (!pChild) return 0;
    pChild->SetName(Text(pszName));
    SetLastObject(pChild);
    return nId;
}

int CLumora3DScene::GetChildrenNum(int nParent)
{
    CVyr3DObject* pParent = FindObject(nParent);
    const int nCount = pParent ? pParent->GetChildrenNum() : 0;
    Enter(35, nParent, nCount);
    // A missing parent and a parent without children both answer 0; only the second becomes the
    // last object.
    if (pParent) SetLastObject(pParent);
    return nCount;
}

int CLumora3DScene::GetChild(int nParent, int nIndex)
{
    CVyr3DObject* pParent = FindObject(nParent);
    CVyr3DObject* pChild = nullptr;
    // The index is tested against the current count before the child is fetched: with 3 children,
    // 0 to 2 are valid and 3 answers 0.
    if (pParent && nIndex >= 0 && nIndex < pParent->GetChildrenNum()) pChild = pParent->GetChildObject(nIndex);
    const int nId = pChild ? pChild->GetID() : 0;
    Enter(36, nParent, nIndex, nId);
    if (pChild) SetLastObject(pChild);
    return nId;
}

int CLumora3DScene::GetObjectByName(const char16_t* pszName, int n)
{
    CVyr3DObject* pFound = nullptr;
    if (m_pRoot && pszName && n >= 0) {
        // The search gets a copy, so the trace below still shows the caller's n whatever happens
        // to nNth.
        int32_t nNth = n;
        pFound = m_pRoot->FindObjectByName(pszName, nNth);
    }
    const int nId = pFound ? pFound->GetID() : 0;
    Enter(37, Text(pszName), n, nId);
    if (pFound) SetLastObject(pFound);
    return nId;
}

int CLumora3DScene::GetObjectType(int nId, char16_t* pszType)
{
    CVyr3DObject* pObject = FindObject(nId);
    Enter(38, nId, pObject ? Text(pObject->GetTypeName()) : u"");
    if (!pObject || !pszType) return 0;
    // The caller's buffer holds 64 units, the terminator included.
    const char16_t* pszSource = Text(pObject->GetTypeName());
    size_t n = 0;
    // The loop stops at 63 at the latest, which leaves room for the terminator. A name of 70 units
    // keeps its first 63 and gets the terminator at index 63; a shorter one gets it right after
    // its last unit.
    for (; n < 63 && pszSource[n]; ++n) pszType[n] = pszSource[n];
    pszType[n] = u'\0';
    SetLastObject(pObject);
    return 1;
}

int CLumora3DScene::UpdateObject(int nId)
{
    Enter(39, nId);
    CVyr3DObject* pObject = FindObject(nId);
    if (!pObject) return 0;
    SetLastObject(pObject);
    pObject->UpdateObject();
    return 1;
}

int CLumora3DScene::GetUpdateStamp(int nId)
{
    CVyr3DObject* pObject = FindObject(nId);
    if (!pObject) return 0;
    SetLastObject(pObject);
    // A stamp of 0 and a missing object give the same answer.
    return static_cast<int>(pObject->GetUpdateStamp());
}

int CLumora3DScene::IsUpdateStamp(int nId, int nStamp)
{
    CVyr3DObject* pObject = FindObject(nId);
    if (!pObject) return 0;
    SetLastObject(pObject);
    // Compared after the same cast to int that GetUpdateStamp applies, so a number obtained there
    // still matches while the stamp is unchanged.
    return static_cast<int>(pObject->GetUpdateStamp()) == nStamp ? 1 : 0;
}

int CLumora3DScene::SetObjectRotate(int nId, float x, float y, float z)
{
    CVyr3DObject* pObject = FindObject(nId);
    if (!pObject) return 0;
    SetLastObject(pObject);
    pObject->SetBaseRotation(x, y, z);
    return 1;
}

int CLumora3DScene::SetObjectPosZ(int nId, float z)
{
    CVyr3DObject* pObject = FindObject(nId);
    if (!pObject) return 0;
    SetLastObject(pObject);
    // The Z offset is a length and passes through the scene's reduce mode; the angles in
    // SetObjectRotate are handed on as they are.
    pObject->SetZOffset(Lm3dReduce(m_nReduceMode, z));
    return 1;
}

int CLumora3DScene::SetUserData(int nId, const void* pData, int nLength)
{
    Enter(47, nId);
    CVyr3DObject* pObject = FindObject(nId);
    if (!pObject) return 0;
    // A negative length, or a length without its bytes, cannot be copied.
    if (nLength < 0 || (nLength > 0 && !pData)) return 0;
    SetLastObject(pObject);
    // A block that cannot be allocated leaves the old one, and the call
    // still answers 1.
    pObject->SetUserData(pData, nLength);
    return 1;
}

// Hands out a copy in a new block that belongs to the caller, so later changes to the object's
// data do not reach it.
void* CLumora3DScene::GetUserData(int nId, int* pLength)
{
    CVyr3DObject* pObject = FindObject(nId);
    if (!pObject) return nullptr;
    SetLastObject(pObject);
    // Cleared before the tests that follow, so an object without data, or a failed allocation,
    // reports length 0. When the object itself is missing, *pLength is not touched.
    if (pLength) *pLength = 0;
    if (!pObject->HasUserData()) return nullptr;
    const int32_t nLength = pObject->GetUserDataLength();
    // A block of length 0 is still a block: the caller frees what it gets.
    void* pCopy = Lumora3DCommonMalloc(nLength > 0 ? static_cast<size_t>(nLength) : 1);
    if (!pCopy) return nullptr;
    // Skipped for an empty block, which has no bytes to copy; the caller still gets a non-null
    // pointer and length 0.
    if (nLength > 0) std::memcpy(pCopy, pObject->GetUserData(), static_cast<size_t>(nLength));
    if (pLength) *pLength = nLength;
    return pCopy;
}

int CLumora3DScene::SetBaseLight(VYR3D_LIGHT_INFO* pLight)
{
    Enter(96);
    if (!m_pRoot || !pLight) return 0;
    // The light is passed on unreduced together with the mode, which leaves the reduction to the
    // root.
    return m_pRoot->SetBaseLight(pLight, m_nReduceMode);
}

int CLumora3DScene::SetStencil(int nId, int nStencil)
{
    Enter(212, nId);
    // Stencil values exist only on drawable objects. For any other object the cast gives null, and
    // the call answers 0 as for a missing one.
    auto* pDrawable = dynamic_cast<CVyr3DDrawObject*>(FindObject(nId));
    if (!pDrawable) return 0;
    SetLastObject(pDrawable);
    pDrawable->SetStencil(nStencil);
    return 1;
}

int CLumora3DScene::GetStencil(int nId)
{
    auto* pDrawable = dynamic_cast<CVyr3DDrawObject*>(FindObject(nId));
    if (!pDrawable) return 0;
    SetLastObject(pDrawable);
    // A stored value of 0 looks the same as the answer for a missing or undrawable object.
    return pDrawable->GetStencil();
}

int CLumora3DScene::SetAR_ID(int nId, int nValue)
{
    Enter(214, nId);
    CVyr3DObject* pObject = FindObject(nId);
    if (!pObject) return 0;
    SetLastObject(pObject);
    pObject->SetAR_ID(nValue);
    return 1;
}
