/*
 * Runs the root of a scene graph, keeping a fixed table of layer slots beside the child list it
 * inherits. The slots decide layer order: methods that rearrange them finish with SyncLayerOrder,
 * which carries the order over to the child list. Speed and start delay are folded into the
 * inherited extend time and first wait by MakeMesh and taken out again by DestroyMesh, and
 * m_bTimingApplied tells the setters which form is held. Loading takes two steps, as ReadOwnData
 * keeps only layer IDs and ReadChildren turns them into pointers once the children exist. Audio
 * and sound copying go through function pointers registered process-wide.
 */
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"

#include <GL/gl.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <new>

#include "scene3d/Lumora3DCommon/ChunkCtrl.h"
#include "scene3d/Lumora3DCommon/GlErrorList.h"
#include "scene3d/Lumora3DCommon/Log.h"
#include "scene3d/Lumora3DCommon/MShare.h"
#include "scene3d/Lumora3DCommon/scenegraph/effect2d/EffectGlHelpers.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/TextureFit.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DLayer.h"

namespace {

// Atomic, so registering a function and building or destroying a scene can happen on different
// threads; null means the step is skipped.
std::atomic<Lm3dSceneAudioMaker> s_pfnAudioMake {nullptr};
std::atomic<Lm3dSceneAudioReleaser> s_pfnAudioRelease {nullptr};
std::atomic<Lm3dSoundPathCopier> s_pfnSoundCopy {nullptr};

constexpr int32_t kLightBytes = static_cast<int32_t>(sizeof(VYR3D_LIGHT_INFO));

// Callers add in 64 bits and clamp here, so a sum such as 2147483647 + 10 stays at the int32
// maximum instead of overflowing.
int32_t ClampToInt32(int64_t n)
{
    return static_cast<int32_t>(std::clamp<int64_t>(n, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

} // namespace

// The maker is read when a scene is constructed and the releaser when one is destroyed, so a
// releaser set later must also accept audio from makers used earlier.
void SetSceneAudioMaker(Lm3dSceneAudioMaker pfnMake, Lm3dSceneAudioReleaser pfnRelease)
{
    s_pfnAudioMake.store(pfnMake);
    s_pfnAudioRelease.store(pfnRelease);
}

void SetSoundPathCopier(Lm3dSoundPathCopier pfnCopy) { s_pfnSoundCopy.store(pfnCopy); }

// The braces zero the whole record first, so fields not set below, such as the linear and
// quadratic attenuation, are 0. In OpenGL a cutoff of 180 means the light shines in all directions
// rather than as a spot.
VYR3D_LIGHT_INFO Lm3dDefaultSceneLight()
{
    VYR3D_LIGHT_INFO light {};
    light.LightType = 0;
    for (int i = 0; i < 4; ++i) light.Diffuse[i] = light.Ambient[i] = light.Specular[i] = 1.0f;
    for (float& f : light.Position) f = 1.0f;
    light.ConstantAttenuation = 1.0f;
    light.SpotDirection[2] = -1.0f;
    light.SpotCutoff = 180.0f;
    return light;
}

VYR3D_LIGHT_INFO Lm3dVersion1SceneLight()
{
    VYR3D_LIGHT_INFO light = Lm3dDefaultSceneLight();
    // The loop stops at three so that the fourth ambient component, alpha, keeps its 1.0.
    for (int i = 0; i < 3; ++i) light.Ambient[i] = 0.2f;
    return light;
}

// Builds a scene that already has its sound child, so TakeSoundFrom works before anything is
// loaded. Virtual calls made here reach this class and its bases, not the overrides of a derived
// class.
CVyr3DScene::CVyr3DScene(int32_t nID, int32_t nSceneMode, CGetErrorRecoder* pErrorOwner)
    : CVyr3DGroup(nID), m_nSceneMode(nSceneMode), m_light(Lm3dDefaultSceneLight()), m_pErrorOwner(pErrorOwner)
{
    if (const Lm3dSceneAudioMaker pfnMake = s_pfnAudioMake.load()) m_pOwnAudio = pfnMake();
    m_pAudioInUse = m_pOwnAudio;
    SetTypeName(u"Object_Plain_Scene");
    SetName(u"シーン");
    // The root's record carries neither; they still exist and play.
    RemoveNode(&m_takeList);
    RemoveNode(&m_motionCollection);
    m_pSound = CreateChild(u"Object_Plain_Sound", 0);
}

// Releases the scene's own audio before the children are deleted. Without a registered releaser
// the pointer is just dropped.
CVyr3DScene::~CVyr3DScene()
{
    m_cues.clear();
    if (m_pOwnAudio)
        if (const Lm3dSceneAudioReleaser pfnRelease = s_pfnAudioRelease.load()) pfnRelease(m_pOwnAudio);
    m_pOwnAudio = nullptr;
    m_pAudioInUse = nullptr;
    // The children go while the owner's share (their recorder, atlas and
    // model pool) is still held: a root kept past its scene object may
    // hold the last reference.
    while (!m_children.empty()) CVyr3DObject::DeleteChildAt(0);
    // The loop calls the base DeleteChildAt by its qualified name, which passes by the override
    // that would clear this link and reorder the layers, so it is cleared by hand.
    m_pSound = nullptr;
}

CErrorRecoder* CVyr3DScene::GetErrorRecoder() { return m_pErrorOwner ? m_pErrorOwner->GetErrorRecoder() : nullptr; }

uint32_t CVyr3DScene::GetUpdateStamp() { return GetUpdateCounter(); }

// ---- children ----

CVyr3DObject* CVyr3DScene::CreateChild(const char16_t* pszType, int32_t nID)
{
    if (!pszType) return nullptr;
    const std::u16string_view type(pszType);
    // Prefix tests, so longer names pass too: "Object_Plain_Group_Layer" is accepted because it
    // starts with "Object_Plain_Group". The root takes no other kind of child from here.
    if (!type.starts_with(u"Object_Plain_Group") && !type.starts_with(u"Object_Plain_Sound")) return nullptr;
    return CVyr3DGroup::CreateChild(pszType, nID);
}

// Forgets an object in every link this scene keeps beside the child list. The pointer is only
// compared, and null is accepted.
void CVyr3DScene::ClearLayerSlot(CVyr3DObject* pObject)
{
    if (!pObject) return;
    for (CVyr3DLayer*& pLayer : m_apLayers) {
        if (static_cast<CVyr3DObject*>(pLayer) == pObject) {
            pLayer = nullptr;
            // One slot at most can match, since a layer never holds two.
            break;
        }
    }
    // Links that would be left pointing at an object that is gone.
    if (static_cast<CVyr3DObject*>(m_pStoredLayer) == pObject) m_pStoredLayer = nullptr;
    if (m_pSound == pObject) m_pSound = nullptr;
}

// The slot is cleared first, while the index still leads to the object; after the base call the
// index may name another child or none.
int CVyr3DScene::DeleteChildAt(int32_t nIndex)
{
    ClearLayerSlot(GetChildObject(nIndex));
    const int nResult = CVyr3DGroup::DeleteChildAt(nIndex);
    SyncLayerOrder();
    return nResult;
}

int CVyr3DScene::DetachChild(CVyr3DObject* pObject)
{
    const int nResult = CVyr3DGroup::DetachChild(pObject);
    ClearLayerSlot(pObject);
    return nResult;
}

// Layers are left out of this count. CollectDrawablesByFlag has to apply the same filter, or lists
// sized from the count would not fit what it writes.
void CVyr3DScene::CountDrawablesByFlag(int32_t& nB, int32_t& nA)
{
    for (CVyr3DObject* pChild : m_children)
        if (!pChild->IsTypeOf(u"Object_Plain_Group_Layer")) pChild->CountDrawablesByFlag(nB, nA);
}

void CVyr3DScene::CollectDrawablesByFlag(CVyr3DObject** pListB, CVyr3DObject** pListA, int32_t& nB, int32_t& nA)
{
    for (CVyr3DObject* pChild : m_children)
        if (!pChild->IsTypeOf(u"Object_Plain_Group_Layer")) pChild->CollectDrawablesByFlag(pListB, pListA, nB, nA);
}

// ---- layer table ----

void CVyr3DScene::SyncLayerOrder()
{
    // With one child or none there is no order to restore.
    if (m_children.size() <= 1) return;
    // All layers are taken out before the first is put back, so their order comes from the slots
    // alone and not from where they stood before.
    for (CVyr3DLayer* pLayer : m_apLayers)
        if (pLayer) RemoveNode(pLayer);
    for (CVyr3DLayer* pLayer : m_apLayers)
        if (pLayer) AddNode(pLayer);
}

// Returns the layer in a slot, or null for an empty slot or an index outside the table. With
// bCreate an empty slot is filled first; bSync reorders the children even when nothing was
// created.
CVyr3DLayer* CVyr3DScene::GetLayer(int32_t nIndex, int bCreate, int bSync)
{
    if (nIndex < 0 || nIndex >= kLayerCount) return nullptr;
    if (bCreate && !m_apLayers[nIndex]) {
        CVyr3DObject* pChild = CreateChild(u"Object_Plain_Group_Layer", 0);
        auto* pLayer = dynamic_cast<CVyr3DLayer*>(pChild);
        if (pLayer) {
            CString strName;
            // Padded to three digits: slot 7 gives a name ending in 007.
            strName.Format(u"レイヤーオブジェクト%03d", nIndex);
            pLayer->SetName(strName.GetString());
            m_apLayers[nIndex] = pLayer;
        } else if (pChild) {
            // A child that is not a layer cannot go in the table, so it is deleted again rather
            // than left among the children without a slot.
            DeleteChildAt(IndexOfChild(pChild));
        }
    }
    if (bSync) SyncLayerOrder();
    return m_apLayers[nIndex];
}

// Unlike GetLayer this creates and reorders without being asked, and it ignores its last two
// parameters. A slot already filled is returned as it is, whichever type of layer it holds.
CVyr3DLayer* CVyr3DScene::GetQglLayer(int32_t nIndex, int, int)
{
    if (nIndex < 0 || nIndex >= kLayerCount) return nullptr;
    if (!m_apLayers[nIndex]) {
        CVyr3DObject* pChild = CreateChild(u"Object_Plain_Group_Layer_QGL", 0);
        auto* pLayer = dynamic_cast<CVyr3DLayer*>(pChild);
        if (pLayer) {
            CString strName;
            strName.Format(u"QGLレイヤーオブジェクト%03d", nIndex);
            pLayer->SetName(strName.GetString());
            m_apLayers[nIndex] = pLayer;
        } else if (pChild) {
            DeleteChildAt(IndexOfChild(pChild));
        }
    }
    SyncLayerOrder();
    return m_apLayers[nIndex];
}

// Null and a layer outside the table also give 0, the same answer as for slot 0, so a caller that
// must tell them apart has to look at slot 0 itself.
int32_t CVyr3DScene::GetLayerIndex(CVyr3DObject* pLayer)
{
    if (!pLayer) return 0;
    for (int32_t i = 0; i < kLayerCount; ++i)
        if (static_cast<CVyr3DObject*>(m_apLayers[i]) == pLayer) return i;
    return 0;
}

int CVyr3DScene::SwapLayers(int32_t a, int32_t b)
{
    if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return 0;
    // Empty slots take part too: swapping a layer with an empty slot simply moves it there.
    std::swap(m_apLayers[a], m_apLayers[b]);
    SyncLayerOrder();
    return 1;
}

// Takes one slot out and shifts those between to close the gap. For slots A B C D, moving 3 to 1
// gives A D B C, and moving 0 to 2 gives B C A D.
int CVyr3DScene::MoveLayer(int32_t nTo, int32_t nFrom)
{
    if (nTo < 0 || nFrom < 0 || nTo >= kLayerCount || nFrom >= kLayerCount) return 0;
    if (nTo == nFrom) return 1;
    CVyr3DLayer* pMoved = m_apLayers[nFrom];
    if (nTo < nFrom) {
        // Runs from the source towards the target, so each slot is read before it is overwritten;
        // pMoved holds the one value that would be lost.
        for (int32_t i = nFrom; i > nTo; --i) m_apLayers[i] = m_apLayers[i - 1];
    } else {
        for (int32_t i = nFrom; i < nTo; ++i) m_apLayers[i] = m_apLayers[i + 1];
    }
    m_apLayers[nTo] = pMoved;
    SyncLayerOrder();
    return 1;
}

// Places a run of objects before all layers or, with bAppend, after them. Gaps in the table are
// closed first, so A _ _ B becomes A B, and the new run then starts at slot 0 or at the first free
// slot.
int CVyr3DScene::InsertLayers(CVyr3DObject** pObjects, int32_t nCount, int bAppend)
{
    if (nCount < 0 || (nCount > 0 && !pObjects)) return 0;
    // Counts all children, not only layers, and adds in 64 bits so that a huge nCount cannot wrap
    // past the limit.
    if (static_cast<int64_t>(GetChildrenNum()) + nCount > kLayerCount) return 0;
    for (int32_t i = 0; i < kLayerCount - 1; ++i) {
        if (m_apLayers[i]) continue;
        int32_t j = i + 1;
        while (j < kLayerCount && !m_apLayers[j]) ++j;
        // Nothing but empty slots follows, so the table is already packed.
        if (j == kLayerCount) break;
        m_apLayers[i] = m_apLayers[j];
        m_apLayers[j] = nullptr;
    }
    // An object given twice, or a layer already in the table, keeps only
    // its new position: one layer never holds two.
    const auto put = [this](int32_t nPosition, CVyr3DObject* pObject) {
        // An object that cannot be attached leaves its slot empty, and one that is not a layer
        // becomes a child without a slot.
        if (!pObject || !AttachChild(pObject, 1)) return;
        auto* pLayer = dynamic_cast<CVyr3DLayer*>(pObject);
        if (!pLayer) return;
        // The old slot is cleared before the new one is set. For the run A, A the first call fills
        // slot 0 and the second empties it and fills slot 1.
        for (CVyr3DLayer*& p : m_apLayers)
            if (p == pLayer) p = nullptr;
        m_apLayers[nPosition] = pLayer;
    };
    if (bAppend) {
        int32_t nFirst = -1;
        // The bound leaves room for the whole run behind the slot found, so nFirst + k stays
        // inside the table.
        for (int32_t i = 0; i < kLayerCount - nCount; ++i) {
            if (!m_apLayers[i]) {
                nFirst = i;
                break;
            }
        }
        if (nFirst < 0) return 0;
        for (int32_t k = 0; k < nCount; ++k) put(nFirst + k, pObjects[k]);
    } else {
        // Runs from the top down so that a layer moved up lands on a slot already read. With
        // nCount 2, A B C becomes _ _ A B C. After packing, the child limit checked above also
        // bounds the highest slot needed.
        for (int32_t i = kLayerCount - 1; i >= 0; --i) {
            CVyr3DLayer* p = m_apLayers[i];
            m_apLayers[i] = nullptr;
            if (p && i + nCount < kLayerCount) m_apLayers[i + nCount] = p;
        }
        for (int32_t k = 0; k < nCount; ++k) put(k, pObjects[k]);
    }
    SyncLayerOrder();
    return 1;
}

// Moves one child of a layer, or with a negative nChild all of them, into another layer. For all
// of them the result is 1 as soon as one was accepted.
int CVyr3DScene::JoinLayerInto(int32_t nTo, int32_t nFrom, int32_t nChild)
{
    if (nTo < 0 || nFrom < 0 || nTo >= kLayerCount || nFrom >= kLayerCount) return 0;
    CVyr3DLayer* pTo = m_apLayers[nTo];
    CVyr3DLayer* pFrom = m_apLayers[nFrom];
    if (!pTo || !pFrom) return 0;
    if (nChild >= 0) return pTo->AttachChild(pFrom->GetChildObject(nChild), 0);
    // The list is copied first, because attaching a child elsewhere may take it out of pFrom and
    // shift the indices still to be visited.
    std::vector<CVyr3DObject*> children;
    for (int32_t i = 0; i < pFrom->GetChildrenNum(); ++i) children.push_back(pFrom->GetChildObject(i));
    int nResult = 0;
    for (CVyr3DObject* pChild : children)
        if (pTo->AttachChild(pChild, 0)) nResult = 1;
    return nResult;
}

// Moves children slot by slot, only where both scenes have a layer: GetLayer is called without
// bCreate, so no layer is made and children in unmatched slots stay with the other scene.
int CVyr3DScene::JoinScene(CVyr3DScene* pOther)
{
    if (!pOther || pOther == this) return 0;
    int nResult = 1;
    for (int32_t i = 0; i < kLayerCount; ++i) {
        CVyr3DLayer* pMine = GetLayer(i, 0, 1);
        CVyr3DLayer* pTheirs = pOther->GetLayer(i, 0, 1);
        if (!pMine || !pTheirs) continue;
        std::vector<CVyr3DObject*> children;
        for (int32_t k = 0; k < pTheirs->GetChildrenNum(); ++k) children.push_back(pTheirs->GetChildObject(k));
        for (CVyr3DObject* pChild : children) nResult = pMine->AttachChild(pChild, 1);
    }
    return nResult;
}

// Passing -1 starts at the first slot and a return of -1 ends the walk, so feeding each result
// back visits the filled slots in ascending order.
int32_t CVyr3DScene::NextLayerIndex(int32_t nIndex)
{
    for (int32_t i = std::max(nIndex + 1, 0); i < kLayerCount; ++i)
        if (m_apLayers[i]) return i;
    return -1;
}

// The mirror walk: passing the table size starts at the last slot, and larger values are pulled
// down to it.
int32_t CVyr3DScene::PrevLayerIndex(int32_t nIndex)
{
    for (int32_t i = std::min(nIndex - 1, static_cast<int32_t>(kLayerCount) - 1); i >= 0; --i)
        if (m_apLayers[i]) return i;
    return -1;
}

// Null keeps the current light. The caller's record is not changed, as the scaling works on the
// stored copy: mode 1 halves the position values, mode 2 quarters them, and other modes leave
// them.
int CVyr3DScene::SetBaseLight(const VYR3D_LIGHT_INFO* pLight, int nReduceMode)
{
    if (!pLight) return 0;
    m_light = *pLight;
    const float fScale = nReduceMode == 1 ? 0.5f : nReduceMode == 2 ? 0.25f : 1.0f;
    for (float& f : m_light.Position) f *= fScale;
    return 1;
}

int CVyr3DScene::HasSeparateLayer()
{
    for (CVyr3DLayer* pLayer : m_apLayers)
        if (pLayer && pLayer->GetSeparateRender()) return 1;
    return 0;
}

// ---- group forms ----

template <class F> void CVyr3DScene::ForLayersOfGroup(int32_t nGroup, F&& f)
{
    for (CVyr3DLayer* pLayer : m_apLayers)
        if (pLayer && pLayer->GetGroupNo() == nGroup && !f(pLayer)) break;
}

int CVyr3DScene::NextTakeInGroup(int bRecurse, int32_t nGroup)
{
    if (nGroup < 0) NextTake(bRecurse);
    else ForLayersOfGroup(nGroup, [&](CVyr3DLayer* p) { p->NextTake(bRecurse); return true; });
    return 1;
}

int CVyr3DScene::SelectTakeInGroup(int32_t nTake, int bRecurse, int32_t nGroup)
{
    if (nGroup < 0) SelectTake(nTake, bRecurse);
    else ForLayersOfGroup(nGroup, [&](CVyr3DLayer* p) { p->SelectTake(nTake, bRecurse); return true; });
    return 1;
}

int CVyr3DScene::PlayInGroup(int bRecurse, int32_t nGroup)
{
    if (nGroup < 0) Play(bRecurse);
    else ForLayersOfGroup(nGroup, [&](CVyr3DLayer* p) { p->Play(bRecurse); return true; });
    return 1;
}

int CVyr3DScene::StopInGroup(int bRecurse, int32_t nGroup)
{
    if (nGroup < 0) Stop(bRecurse);
    else ForLayersOfGroup(nGroup, [&](CVyr3DLayer* p) { p->Stop(bRecurse); return true; });
    return 1;
}

// True only if each layer of the group says so. The lambda stores the answer and returns it as the
// signal to go on: for answers 1, 0, 1 it stops at the second with nAll 0 and the third is not
// asked. A group without layers gives 1.
int CVyr3DScene::CheckTakeEndInGroup(int bRecurse, int bWaitMode, int32_t nGroup)
{
    if (nGroup < 0) return CheckTakeEnd(bRecurse, bWaitMode);
    int nAll = 1;
    ForLayersOfGroup(nGroup, [&](CVyr3DLayer* p) { return (nAll = p->CheckTakeEnd(bRecurse, bWaitMode) ? 1 : 0) != 0; });
    return nAll;
}

int CVyr3DScene::IsMediaFinishedInGroup(int bRecurse, int32_t nGroup)
{
    if (nGroup < 0) return IsMediaFinished(bRecurse);
    int nAll = 1;
    ForLayersOfGroup(nGroup, [&](CVyr3DLayer* p) { return (nAll = p->IsMediaFinished(bRecurse) ? 1 : 0) != 0; });
    return nAll;
}

int CVyr3DScene::CheckEndInGroup(int bRecurse, int32_t nGroup)
{
    if (nGroup < 0) return CheckEnd(bRecurse);
    int nAll = 1;
    ForLayersOfGroup(nGroup, [&](CVyr3DLayer* p) { return (nAll = p->CheckEnd(bRecurse) ? 1 : 0) != 0; });
    return nAll;
}

int CVyr3DScene::IsLastTakeInGroup(int bRecurse, int32_t nGroup)
{
    if (nGroup < 0) return IsLastTake(bRecurse);
    int nAll = 1;
    ForLayersOfGroup(nGroup, [&](CVyr3DLayer* p) { return (nAll = p->IsLastTake(bRecurse) ? 1 : 0) != 0; });
    return nAll;
}

// The opposite of the checks above: one layer that loops is enough, the walk stops there, and a
// group without layers gives 0.
int CVyr3DScene::IsEndlessLoopInGroup(int bRecurse, int32_t nGroup, int bAlsoLooping)
{
    const auto ask = [&](CVyr3DObject* p) {
        return (p->IsEndlessLoop(bRecurse) || (bAlsoLooping && p->IsLooping(bRecurse))) ? 1 : 0;
    };
    if (nGroup < 0) return ask(this);
    int nAny = 0;
    ForLayersOfGroup(nGroup, [&](CVyr3DLayer* p) { return (nAny = ask(p)) == 0; });
    return nAny;
}

int32_t CVyr3DScene::GetLastKeyTimeInGroup(int bRecurse, int32_t nGroup)
{
    if (nGroup < 0) return GetLastKeyTime(bRecurse, 0, 1);
    // Starting from 0 makes 0 the answer for an empty group and the floor for the others.
    int32_t nLast = 0;
    ForLayersOfGroup(nGroup, [&](CVyr3DLayer* p) {
        nLast = std::max(nLast, p->GetLastKeyTime(bRecurse, 0, 1));
        return true;
    });
    return nLast;
}

int CVyr3DScene::DestroyMeshInGroup(int32_t nGroup)
{
    if (nGroup < 0) return DestroyMesh();
    int nAll = 1;
    // Returns true even after a failure, since stopping early would leave the remaining layers
    // with their GL resources.
    ForLayersOfGroup(nGroup, [&](CVyr3DLayer* p) {
        if (!p->DestroyMesh()) nAll = 0;
        return true;
    });
    return nAll;
}

// ---- sound, background, sources ----

int CVyr3DScene::TakeSoundFrom(CVyr3DScene* pOther)
{
    if (!pOther || !m_pSound || !pOther->m_pSound) return 0;
    const Lm3dSoundPathCopier pfnCopy = s_pfnSoundCopy.load();
    return pfnCopy ? pfnCopy(m_pSound, pOther->m_pSound, 0) : 0;
}

// Copies the caller's pixels, four bytes each, so the buffer may be freed afterwards. Null or a
// side below 1 removes the picture and counts as success, while an oversized picture or a failed
// allocation returns 0 and keeps the old one.
int CVyr3DScene::SetBackgroundImage(const void* pPixels, int32_t nWidth, int32_t nHeight)
{
    if (!pPixels || nWidth < 1 || nHeight < 1) {
        m_background.reset();
        m_nBackgroundWidth = m_nBackgroundHeight = 0;
        return 1;
    }
    // The caller's buffer is read whole: the side bound keeps the copy, and
    // the read, to a picture size.
    if (nWidth > kBackgroundSideLimit || nHeight > kBackgroundSideLimit) return 0;
    const auto* pBytes = static_cast<const uint8_t*>(pPixels);
    Lm3dSharedPicture picture;
    try {
        picture = std::make_shared<std::vector<uint8_t>>(
            pBytes, pBytes + static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight) * 4);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return SetBackgroundPicture(std::move(picture), nWidth, nHeight);
}

// Shares the picture without copying it. The byte count must match exactly, 24 for 2 by 3, because
// MakeMesh hands GL a bare pointer and GL reads width times height times 4 bytes from it. Null is
// refused here and does not clear.
int CVyr3DScene::SetBackgroundPicture(Lm3dSharedPicture picture, int32_t nWidth, int32_t nHeight)
{
    if (!picture || nWidth < 1 || nHeight < 1 || nWidth > kBackgroundSideLimit || nHeight > kBackgroundSideLimit
        || picture->size() != static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight) * 4)
        return 0;
    m_background = std::move(picture);
    m_nBackgroundWidth = nWidth;
    m_nBackgroundHeight = nHeight;
    return 1;
}

int CVyr3DScene::CollectTextureSourcesAll(TextureSourceInfo* pRecords, void** pPointers, int32_t* pIndex)
{
    return CollectTextureSources(pRecords, pPointers, pIndex);
}

int CVyr3DScene::GetClockValues(Lumora3DSceneClock& clock)
{
    clock.nOffset = m_nStartDelay;
    // Reports 1.0 until MakeMesh has applied the speed.
    clock.fScale = GetSpeed(1);
    clock.bAbsolute = m_bAbsoluteClock;
    return 1;
}

// ---- speed, delay, cues ----

void CVyr3DScene::SetSpeed(float fSpeed)
{
    // Written as a negation so that NaN is refused along with zero and negative speeds.
    if (!(fSpeed > 0.0f)) return;
    if (m_bTimingApplied) {
        // While applied, the extend time is held divided by the speed, so a change multiplies by
        // old over new. With 60 at speed 2 it holds 30; going to speed 3 gives 30 * 2 / 3 = 20,
        // which is 60 / 3.
        const float fExtend = m_fSpeed > 0.0f ? m_fExtendTime * (m_fSpeed / fSpeed) : m_fExtendTime / fSpeed;
        // A result that underflows to 0 is discarded, as it could not be scaled back later.
        if (fExtend > 0.0f) m_fExtendTime = fExtend;
    }
    m_fSpeed = fSpeed;
}

float CVyr3DScene::GetSpeed(int bOnlyWhenApplied)
{
    if (bOnlyWhenApplied && !m_bTimingApplied) return 1.0f;
    return m_fSpeed > 0.0f ? m_fSpeed : 1.0f;
}

void CVyr3DScene::SetStartDelay(int32_t nFrames)
{
    if (nFrames < 0) return;
    if (m_bTimingApplied)
        m_nWaitFirst = ClampToInt32(static_cast<int64_t>(m_nWaitFirst) + nFrames - m_nStartDelay);
    m_nStartDelay = nFrames;
}

int CVyr3DScene::AddCue(int32_t nFrame)
{
    // Keeps the cues in ascending order; equal frames are kept as separate cues. Inserting 15 into
    // 10, 20 gives 10, 15, 20.
    const auto it = std::lower_bound(m_cues.begin(), m_cues.end(), nFrame);
    try {
        m_cues.insert(it, nFrame);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}

// A negative index asks for the selected cue. A selection beyond the end, possible after
// RemoveCue, falls back to the last cue, which is why the empty list is answered first. -1 means
// no cue.
int32_t CVyr3DScene::GetCue(int32_t nIndex)
{
    const int32_t n = GetCueCount();
    if (n == 0) return -1;
    if (nIndex >= 0) return nIndex < n ? m_cues[static_cast<size_t>(nIndex)] : -1;
    if (m_nSelectedCue < 0) return -1;
    return m_cues[static_cast<size_t>(std::min(m_nSelectedCue, n - 1))];
}

void CVyr3DScene::RemoveCue(int32_t nIndex)
{
    if (nIndex < 0 || nIndex >= GetCueCount()) return;
    m_cues.erase(m_cues.begin() + nIndex);
}

// Gives the cue's exact time while the current frame spans the selected cue, otherwise the plain
// current time. At speed 2 and delay 0, time 3 spans cue units 6 up to but not including 8, so cue
// 7 gives 3.5.
float CVyr3DScene::GetTime()
{
    const float t = m_fCurrentTime;
    if (m_nSelectedCue < 0 || m_nSelectedCue >= GetCueCount()) return t;
    const double c = m_cues[static_cast<size_t>(m_nSelectedCue)];
    const double s = m_fSpeed != 0.0f ? m_fSpeed : 1.0;
    const double d = m_nStartDelay;
    if (t * s - d <= c && c < (t + 1.0) * s - d) return static_cast<float>(c / s);
    return t;
}

void CVyr3DScene::AdvanceFrames(int bRecurse, int32_t nCount, int bClamp, int nParameter)
{
    (void)bClamp;
    if (m_nSelectedCue >= 0 && m_nSelectedCue < GetCueCount()) {
        const double c = m_cues[static_cast<size_t>(m_nSelectedCue)];
        const double t = m_fCurrentTime;
        const double s = m_fSpeed > 0.0f ? m_fSpeed : 1.0;
        const double d = m_nStartDelay;
        if ((t - d) * s <= c && c < (t - d + 1.0) * s) {
            // Remembers the stop for the next call, and returns before this method steps the time
            // or advances the children.
            m_bAtCue = 1;
            SetTimeNoStore(static_cast<float>(c), 1);
            return;
        }
    }
    // The first call after a cue stop runs twice when nParameter is 2 or more; the flag is then
    // cleared, so later calls run once.
    const int nPasses = m_bAtCue && nParameter >= 2 ? 2 : 1;
    m_bAtCue = 0;
    // A speed from a file can be any positive float: held to the int range.
    const int nChildParameter =
        static_cast<int>(std::clamp<double>(GetSpeed(1), 1.0, std::numeric_limits<int32_t>::max()));
    for (int nPass = 0; nPass < nPasses; ++nPass) {
        if (m_nPlayState == 1) {
            // All steps but one come before the pose and the last comes after it. With nCount 3
            // the pose is taken two steps on and the time is left on the third. An nCount below 1
            // still makes one step.
            for (int32_t i = 0; i < nCount - 1; ++i)
                m_fCurrentTime = m_takeList.NextTime(m_nCurrentTake, m_fCurrentTime, 1);
            EvaluatePose();
            m_fCurrentTime = m_takeList.NextTime(m_nCurrentTake, m_fCurrentTime, 1);
        }
        // Children advance whatever the root's own play state is.
        if (bRecurse)
            for (CVyr3DObject* pChild : m_children) pChild->AdvanceFrames(bRecurse, nCount, bClamp, nChildParameter);
    }
}

// ---- GL resources ----

int CVyr3DScene::MakeMesh(HDC hDC, int nMode, MakeMeshContext* pContext)
{
    if (pContext && pContext->pfnProgress) pContext->pfnProgress(pContext->pProgressUser);
    // The flag keeps a second call from dividing again. An extend time of 60 at speed 2 becomes 30
    // here, and DestroyMesh multiplies it back to 60.
    if (nMode == 0 && !m_bTimingApplied) {
        if (m_nStartDelay > 0) m_nWaitFirst = ClampToInt32(static_cast<int64_t>(m_nWaitFirst) + m_nStartDelay);
        if (m_fSpeed > 0.0f) {
            const float fExtend = m_fExtendTime / m_fSpeed;
            if (fExtend > 0.0f) m_fExtendTime = fExtend;
        }
        m_bTimingApplied = 1;
    }
    GLuint nTest = 0;
    glGenTextures(1, &nTest);
    Lm3dDbgLog().Printf(u"CVyr3DScene::MakeMesh() glGenTextures():%d", static_cast<int>(nTest));
    glDeleteTextures(1, &nTest);
    if (!m_bGlMade) {
        // Uploaded only while m_bGlMade is clear, so a picture set after this reaches GL at the
        // first MakeMesh that follows a DestroyMesh.
        if (m_background && m_nBackgroundWidth > 0 && m_nBackgroundHeight > 0 && !m_nBackgroundTexture) {
            glGenTextures(1, &m_nBackgroundTexture);
            glBindTexture(GL_TEXTURE_2D, m_nBackgroundTexture);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
            TexImage2DFit(GL_TEXTURE_2D, 0, GL_RGBA, m_nBackgroundWidth, m_nBackgroundHeight, 0, GL_BGRA,
                          GL_UNSIGNED_BYTE, m_background->data());
            glBindTexture(GL_TEXTURE_2D, 0);
        }
        m_bGlMade = 1;
        LoadGlExtensions();
    }
    // If the caller's context brings no program, the scene makes its own once and puts it in the
    // context, which is then passed down to the group. The scene owns that program and deletes it
    // in DestroyMesh.
    if (!pContext || !pContext->nCutOutProgram) {
        if (!m_nSceneProgram) m_nSceneProgram = CreateLightFilterProgram();
        if (pContext) pContext->nCutOutProgram = m_nSceneProgram;
        if (Lm3dGl().glUseProgram) Lm3dGl().glUseProgram(0);
    }
    return CVyr3DGroup::MakeMesh(hDC, nMode, pContext);
}

// Frees the scene's GL objects, takes speed and delay back out, and then lets the group free the
// children. Each handle is zeroed after deletion, so a second call deletes nothing twice and
// MakeMesh can build anew.
int CVyr3DScene::DestroyMesh()
{
    Lm3dTraceBoard().Printf(u"start CVyr3DScene::DestroyMesh Name:%s, ID:%d", GetName(), GetID());
    RecordGlError();
    const LM3D_GL_ENTRY_POINTS& gl = Lm3dGl();
    if (m_bGlMade) {
        m_bGlMade = 0;
        if (m_nSceneTexture) glDeleteTextures(1, &m_nSceneTexture);
        m_nSceneTexture = 0;
        if (m_nSceneResourceProgram && gl.glDeleteProgram) gl.glDeleteProgram(m_nSceneResourceProgram);
        m_nSceneResourceProgram = 0;
    }
    if (m_nSceneProgram && gl.glDeleteProgram) gl.glDeleteProgram(m_nSceneProgram);
    m_nSceneProgram = 0;
    // Stands outside the m_bGlMade test because the timing has its own flag, which can also be set
    // by loading a file.
    if (m_bTimingApplied) {
        if (m_fSpeed > 0.0f) {
            const float fExtend = m_fExtendTime * m_fSpeed;
            if (fExtend > 0.0f) m_fExtendTime = fExtend;
        }
        // Takes out exactly what MakeMesh or SetStartDelay put in: a wait of 15 with delay 10
        // returns to 5.
        if (m_nStartDelay > 0) m_nWaitFirst = ClampToInt32(static_cast<int64_t>(m_nWaitFirst) - m_nStartDelay);
        m_bTimingApplied = 0;
    }
    if (m_nBackgroundTexture) glDeleteTextures(1, &m_nBackgroundTexture);
    m_nBackgroundTexture = 0;
    RecordGlError();
    const int nResult = CVyr3DGroup::DestroyMesh();
    Lm3dTraceBoard().Printf(u"end CVyr3DScene::DestroyMesh Name:%s, ID:%d", GetName(), GetID());
    return nResult;
}

// ---- own data ----
//
// The scene block: table size (256), one layer ID per position, the stored
// layer ID, the light with its size, scene mode, speed, the applied flag,
// the cues with their count, the start delay. The reader checks every
// count and size against the bytes the block still holds before it reads:
// more than 256 stored layer IDs keeps the first 256, a light larger than
// the record keeps what the record holds, and cue counts are checked in
// 64 bits, so no stored count can make it read or allocate past the block.

int CVyr3DScene::WriteOwnData(CChunkCtrl* pStream)
{
    // The group's data comes first and the order of writes below is the file format, so
    // ReadOwnData has to change with it.
    CVyr3DGroup::WriteOwnData(pStream);
    const uint64_t nBlock = BeginOwnData(pStream);
    const int32_t nTable = kLayerCount;
    pStream->Write(&nTable, 4);
    int32_t anIDs[kLayerCount] = {};
    // An empty slot is written as 0, which ReadChildren takes as no layer, so gaps in the table
    // survive saving.
    for (int32_t i = 0; i < kLayerCount; ++i) anIDs[i] = m_apLayers[i] ? m_apLayers[i]->GetID() : 0;
    pStream->Write(anIDs, sizeof(anIDs));
    pStream->Write(&m_nStoredLayerID, 4);
    pStream->Write(&kLightBytes, 4);
    pStream->Write(&m_light, kLightBytes);
    pStream->Write(&m_nSceneMode, 4);
    pStream->Write(&m_fSpeed, 4);
    // A scene saved while its timing is applied loads with the flag set, and MakeMesh then does
    // not apply speed and delay a second time.
    pStream->Write(&m_bTimingApplied, 4);
    const int32_t nCues = GetCueCount();
    pStream->Write(&nCues, 4);
    if (nCues > 0) pStream->Write(m_cues.data(), static_cast<UINT>(4 * m_cues.size()));
    pStream->Write(&m_nStartDelay, 4);
    EndOwnData(pStream, nBlock);
    return 1;
}

int CVyr3DScene::ReadOwnData(CChunkCtrl* pStream, uint64_t& nRemaining, int nVersion)
{
    // These are reset before the base read, so even a failed load leaves no cues or timing from
    // the previous content.
    m_cues.clear();
    m_bTimingApplied = 0;
    m_fSpeed = 1.0f;
    m_nStartDelay = 0;
    if (!CVyr3DGroup::ReadOwnData(pStream, nRemaining, nVersion)) return 0;
    m_nSceneMode = 0;
    // The old pointers are dropped here; the slots stay empty until ReadChildren fills them from
    // the stored IDs.
    std::fill(std::begin(m_apLayers), std::end(m_apLayers), nullptr);
    std::fill(std::begin(m_anStoredLayerIDs), std::end(m_anStoredLayerIDs), 0);
    m_pStoredLayer = nullptr;

    COwnDataBlock block(pStream, nRemaining, nVersion);
    m_nStoredLayerID = 0;
    int32_t nIDs = 0;
    bool bOk = !block.Failed() && block.Left() >= 4 && block.Read(nIDs);
    if (bOk && (nIDs < 0 || 4 * static_cast<uint64_t>(nIDs) > block.Left())) bOk = false;
    if (bOk) {
        const int32_t nKept = std::min<int32_t>(nIDs, kLayerCount);
        // With 300 stored IDs, 256 are read and the other 44, 176 bytes, are skipped so that the
        // next read starts at the stored layer ID.
        bOk = block.Read(m_anStoredLayerIDs, static_cast<uint32_t>(4 * nKept))
            && block.Skip(4 * static_cast<uint64_t>(nIDs - nKept));
    }
    // From here each field is read only if its bytes are there, so a shorter block keeps the
    // defaults for the rest instead of failing.
    if (bOk && block.Left() >= 4) bOk = block.Read(m_nStoredLayerID);
    // Set before the stored light is read, so bytes present in the file overwrite it and a short
    // light keeps these values for what it lacks.
    if (bOk && nVersion < 2) m_light = Lm3dVersion1SceneLight();
    if (bOk && block.Left() >= 4) {
        int32_t nLight = 0;
        bOk = block.Read(nLight);
        if (bOk && nLight > 0 && static_cast<uint64_t>(nLight) <= block.Left()) {
            const uint32_t nTake = static_cast<uint32_t>(std::min(nLight, kLightBytes));
            bOk = block.Read(&m_light, nTake) && block.Skip(static_cast<uint64_t>(nLight) - nTake);
        }
    }
    if (bOk && nVersion > 3) {
        if (block.Left() >= 4) bOk = block.Read(m_nSceneMode);
        if (bOk && block.Left() >= 4) bOk = block.Read(m_fSpeed);
        // Restores the positive speed the timing code divides by; the negated test also catches
        // NaN.
        if (!(m_fSpeed > 0.0f)) m_fSpeed = 1.0f;
        if (bOk && block.Left() >= 4) bOk = block.Read(m_bTimingApplied);
        int32_t nCues = 0;
        if (bOk && block.Left() >= 4) bOk = block.Read(nCues);
        if (bOk && nCues > 0 && 4 * static_cast<uint64_t>(nCues) <= block.Left()) {
            try {
                m_cues.resize(static_cast<size_t>(nCues));
                bOk = block.Read(m_cues.data(), static_cast<uint32_t>(4 * static_cast<uint64_t>(nCues)));
            } catch (const std::bad_alloc&) {
                bOk = false;
            }
            // A read that fails midway would leave zeros or partial values after the resize, so
            // the list is emptied.
            if (!bOk) m_cues.clear();
        }
        if (bOk && block.Left() >= 4) bOk = block.Read(m_nStartDelay);
    }
    if (block.Failed()) bOk = false;
    // Runs after success and failure alike, so the block is closed and nRemaining passed back on
    // each path that opened it.
    block.Finish(nRemaining);
    return bOk ? 1 : 0;
}

// Second half of loading: the group creates the children, then the stored IDs become slots. It
// needs ReadOwnData to have run first, since that fills the ID list and empties the table.
int CVyr3DScene::ReadChildren(CChunkCtrl* pStream, const int64_t* pOffsets, int32_t nCount, uint64_t nRecordStart,
                              int nVersion)
{
    const int nResult = CVyr3DGroup::ReadChildren(pStream, pOffsets, nCount, nRecordStart, nVersion);
    // Cleared so that the scan below decides: the last sound child found is used, and if there is
    // none a new one is created.
    m_pSound = nullptr;
    if (!nResult) return 0;
    const auto layerOf = [this](int32_t nID) -> CVyr3DLayer* {
        if (!nID) return nullptr;
        // Only the root's own children: a layer deeper down could be
        // deleted by its parent without the table hearing of it.
        CVyr3DObject* pObject = FindObjectByID(nID);
        if (!pObject || pObject->GetParentObject() != this || !pObject->IsTypeOf(u"Object_Plain_Group_Layer"))
            return nullptr;
        return dynamic_cast<CVyr3DLayer*>(pObject);
    };
    for (int32_t i = 0; i < kLayerCount; ++i) {
        CVyr3DLayer* pLayer = layerOf(m_anStoredLayerIDs[i]);
        // A record naming one layer at two positions keeps the first: the
        // table never holds a layer twice.
        if (pLayer && std::find(m_apLayers, m_apLayers + i, pLayer) == m_apLayers + i) m_apLayers[i] = pLayer;
    }
    m_pStoredLayer = layerOf(m_nStoredLayerID);
    for (CVyr3DObject* pChild : m_children)
        if (pChild->IsTypeOf(u"Object_Plain_Sound")) m_pSound = pChild;
    if (!m_pSound) m_pSound = CreateChild(u"Object_Plain_Sound", 0);
    return 1;
}
