#include "scene3d/Lumora3DCommon/Lumora3DScene.h"

#include <atomic>
#include <cmath>
#include <new>

#include "scene3d/Lumora3DCommon/LibraryHooks.h"
#include "scene3d/Lumora3DCommon/Vyr3DSound.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/LibraryText.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/TextureAtlas.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DLayer.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"

namespace {

// Numbers the debug logs of the scene objects of the process.
std::atomic<int> s_nMadeObjects {0};

const float s_fUnitSize = static_cast<float>(std::tan(0.39269909262657166) * 200.0 / 1080.0);
const float s_fUnitDistance = 100.0f / s_fUnitSize;

bool InStoredRange(int nIndex) { return static_cast<unsigned>(nIndex) < CLumora3DScene::kStoredScenes; }

} // namespace

float Lm3dUnitSize() { return s_fUnitSize; }
float Lm3dUnitDistance() { return s_fUnitDistance; }

float Lm3dReduce(int nMode, float f)
{
    if (nMode == 1) return f * 0.5f;
    if (nMode == 2) return f * 0.25f;
    return f;
}

CLumora3DScene::RootShare::RootShare()
    : pAtlas(std::make_unique<CTextureDataSet>()), pRecorder(std::make_unique<CErrorRecoder>())
{
}

CLumora3DScene::RootShare::~RootShare()
{
    if (pModelPool)
        if (const Lm3dModelPoolReleaser pfnRelease = Lm3dGetModelPoolReleaser()) pfnRelease(pModelPool);
}

CLumora3DScene::CLumora3DScene(unsigned int nSceneVersion)
    : m_nSceneVersion(nSceneVersion), m_pShare(std::make_shared<RootShare>())
{
    // Every root made here gets its sound object and its own WAV player.
    Lm3dRegisterSoundObject();
    Lm3dRegisterImportObject();
    const CString strFolder = Lumora3DModuleFolder() + u"/LM3DLOG/Common";
    CString strPrefix;
    strPrefix.Format(u"Dbg%03d-", s_nMadeObjects.fetch_add(1));
    m_pShare->pRecorder->SetLog(strFolder.GetString(), strPrefix.GetString(), true);
    // The pool records through the face the roots share, and is freed when
    // the last of them goes.
    if (const Lm3dModelPoolMaker pfnMake = Lm3dGetModelPoolMaker()) m_pShare->pModelPool = pfnMake(m_pShare.get());
    m_pModelPool = m_pShare->pModelPool;
    // Opaque black.
    std::vector<uint8_t> black(static_cast<size_t>(kSdiSize) * kSdiSize * 4);
    for (size_t i = 3; i < black.size(); i += 4) black[i] = 255;
    m_pSdiPicture = std::make_shared<std::vector<uint8_t>>(std::move(black));
}

CLumora3DScene::~CLumora3DScene()
{
    for (CVyr3DScene*& pStored : m_apStored) {
        delete pStored;
        pStored = nullptr;
    }
    DeleteRoot();
    m_pModelPool = nullptr;
}

void CLumora3DScene::DeleteRoot()
{
    m_pLastObject = nullptr;
    delete m_pRoot;
    m_pRoot = nullptr;
}

CVyr3DScene* CLumora3DScene::MakeRoot()
{
    CVyr3DScene* pRoot = nullptr;
    try {
        pRoot = new CVyr3DScene(0, static_cast<int32_t>(m_nSceneVersion), m_pShare.get());
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    pRoot->SetImportPool(m_pModelPool);
    pRoot->SetBackgroundPicture(m_pSdiPicture, m_nSdiWidth, m_nSdiHeight);
    pRoot->SetPluginOwner(static_cast<CLumora3DCommon*>(this));
    pRoot->SetTextureAtlas(m_pShare->pAtlas.get());
    pRoot->SetOwnerShare(m_pShare);
    return pRoot;
}

CVyr3DObject* CLumora3DScene::FindObject(int nId)
{
    if (!m_pRoot) return nullptr;
    if (m_pLastObject && m_pLastObject->GetID() == nId) return m_pLastObject;
    ++m_nTreeSearches;
    return m_pRoot->FindObjectByID(nId);
}

CVyr3DObject* CLumora3DScene::FindObjectOfType(int nId, const char16_t* pszPrefix)
{
    CVyr3DObject* pObject = FindObject(nId);
    return pObject && pObject->IsTypeOf(pszPrefix) ? pObject : nullptr;
}

// ---- the object ----

void CLumora3DScene::SetMoniterMode(MoniterMode nMode) { m_nReduceMode = static_cast<int>(nMode); }

void CLumora3DScene::SetSceneVersion(unsigned int nVersion) { m_nSceneVersion = nVersion; }

float CLumora3DScene::GetDefaultCameraZDistance(int nSign)
{
    if (nSign < 0) return s_fUnitDistance * 0.5f;
    if (nSign > 0) return s_fUnitDistance * 2.0f;
    return s_fUnitDistance;
}

int CLumora3DScene::Reserved24() { return 0; }
int CLumora3DScene::Reserved25() { return 0; }
int CLumora3DScene::Reserved26() { return 0; }
int CLumora3DScene::Reserved27() { return 0; }
int CLumora3DScene::Reserved28() { return 0; }
int CLumora3DScene::Reserved29() { return 0; }
int CLumora3DScene::Reserved30() { return 0; }
int CLumora3DScene::Reserved31() { return 0; }
int CLumora3DScene::Reserved32() { return 0; }
int CLumora3DScene::Reserved33() { return 0; }
int CLumora3DScene::Reserved122() { return 0; }
int CLumora3DScene::Reserved219() { return 0; }

// Writes nothing: callers have always read their own values back.
int CLumora3DScene::Get2DEffectBoundingBox(int, float*, float*, float*, float*) { return 0; }

int CLumora3DScene::SetDepuryInputSDITexture(void* pPixels, int nWidth, int nHeight)
{
    // The caller's picture is read whole, so its size must be a real one;
    // 16384 a side bounds the copy.
    if (!pPixels || nWidth < 1 || nHeight < 1 || nWidth > kSdiSideLimit || nHeight > kSdiSideLimit) return 0;
    std::shared_ptr<const std::vector<uint8_t>> pPicture;
    try {
        const auto* pBytes = static_cast<const uint8_t*>(pPixels);
        pPicture = std::make_shared<std::vector<uint8_t>>(
            pBytes, pBytes + static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight) * 4);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    m_pSdiPicture = std::move(pPicture);
    m_nSdiWidth = nWidth;
    m_nSdiHeight = nHeight;
    // Stored roots, and roots handed out, keep the picture they were given.
    return m_pRoot ? m_pRoot->SetBackgroundPicture(m_pSdiPicture, nWidth, nHeight) : 1;
}

// ---- scenes ----

int CLumora3DScene::MakeNewScene()
{
    Enter(2);
    DeleteRoot();
    m_pRoot = MakeRoot();
    return m_pRoot ? 1 : 0;
}

int CLumora3DScene::GetScene()
{
    const int nId = m_pRoot ? m_pRoot->GetID() : 0;
    Enter(3, nId);
    return nId;
}

int CLumora3DScene::Remove3DScene()
{
    Enter(92);
    DeleteRoot();
    return 1;
}

int CLumora3DScene::SelectScene(CVyr3DScene* pRoot)
{
    if (!pRoot) return 0;
    if (pRoot == m_pRoot) return 1;
    const int nIndex = FindStoredScene(pRoot);
    if (nIndex < 0) return 0;
    SwapCurrentScene(nIndex);
    return 1;
}

int CLumora3DScene::SwapCurrentScene(int nIndex)
{
    if (!InStoredRange(nIndex)) return 0;
    std::swap(m_pRoot, m_apStored[nIndex]);
    m_pLastObject = nullptr;
    return 1;
}

CVyr3DScene* CLumora3DScene::GetStoredScene(int nIndex) { return InStoredRange(nIndex) ? m_apStored[nIndex] : nullptr; }

CVyr3DScene* CLumora3DScene::GetStoredSceneDirect(int nIndex) { return GetStoredScene(nIndex); }

int CLumora3DScene::FindStoredScene(CVyr3DScene* pRoot)
{
    if (!pRoot) return -1;
    for (int i = 0; i < kStoredScenes; ++i)
        if (m_apStored[i] == pRoot) return i;
    return -1;
}

int CLumora3DScene::IsCurrentScene(CVyr3DScene* pRoot) { return pRoot && pRoot == m_pRoot ? 1 : 0; }

CVyr3DScene* CLumora3DScene::DetachScene()
{
    CVyr3DScene* pRoot = m_pRoot;
    m_pRoot = nullptr;
    m_pLastObject = nullptr;
    return pRoot;
}

int CLumora3DScene::AttachCurrentScene(void* pRoot)
{
    auto* pNew = static_cast<CVyr3DScene*>(pRoot);
    // Taking back the current root must not free it first.
    if (pNew != m_pRoot) DeleteRoot();
    m_pRoot = pNew;
    m_pLastObject = nullptr;
    return 1;
}

// ---- layer groups ----

std::vector<std::pair<int, CVyr3DLayer*>> CLumora3DScene::LayersOfGroup(CVyr3DScene* pRoot, int nGroup) const
{
    std::vector<std::pair<int, CVyr3DLayer*>> layers;
    if (!pRoot) return layers;
    for (int i = 0; i < CVyr3DScene::kLayerCount; ++i) {
        CVyr3DLayer* pLayer = pRoot->GetLayer(i, 0, 0);
        if (pLayer && (nGroup < 0 || pLayer->GetGroupNo() == nGroup)) layers.emplace_back(i, pLayer);
    }
    return layers;
}

int CLumora3DScene::SetLayerGroupNo(int nLayer, int nGroup)
{
    CVyr3DLayer* pLayer = m_pRoot ? m_pRoot->GetLayer(nLayer, 0, 0) : nullptr;
    if (!pLayer) return 0;
    pLayer->SetGroupNo(nGroup);
    return 1;
}

int CLumora3DScene::GetLayerGroupNo(int nLayer)
{
    CVyr3DLayer* pLayer = m_pRoot ? m_pRoot->GetLayer(nLayer, 0, 0) : nullptr;
    return pLayer ? pLayer->GetGroupNo() : -1;
}

int CLumora3DScene::GetLayerGroupLength(int nGroup)
{
    return static_cast<int>(LayersOfGroup(m_pRoot, nGroup).size());
}

int CLumora3DScene::GetLayerNoInGroup(int nGroup, int n)
{
    const auto layers = LayersOfGroup(m_pRoot, nGroup);
    return n >= 0 && static_cast<size_t>(n) < layers.size() ? layers[n].first : -1;
}

int CLumora3DScene::GetLayerIDInGroup(int nGroup, int n)
{
    const auto layers = LayersOfGroup(m_pRoot, nGroup);
    return n >= 0 && static_cast<size_t>(n) < layers.size() ? layers[n].second->GetID() : 0;
}

int CLumora3DScene::DeleteLayersInGroup(int nGroup)
{
    if (!m_pRoot) return 0;
    m_pLastObject = nullptr;
    for (const auto& [nNumber, pLayer] : LayersOfGroup(m_pRoot, nGroup))
        m_pRoot->DeleteChildAt(m_pRoot->IndexOfChild(pLayer));
    return 1;
}

int CLumora3DScene::SetLayerFlagInGroup(int nGroup, int nValue)
{
    if (!m_pRoot) return 0;
    for (const auto& [nNumber, pLayer] : LayersOfGroup(m_pRoot, nGroup)) pLayer->SetVisible(nValue, 0);
    return 1;
}

int CLumora3DScene::SetLayerPersCenterInGroup(int nGroup, float x, float y)
{
    if (!m_pRoot) return 0;
    x = Lm3dReduce(m_nReduceMode, x);
    y = Lm3dReduce(m_nReduceMode, y);
    for (const auto& [nNumber, pLayer] : LayersOfGroup(m_pRoot, nGroup)) pLayer->SetPersCenter(x, y);
    return 1;
}

int CLumora3DScene::SetLayerCameraZDistanceInGroup(int nGroup, float z)
{
    if (!m_pRoot) return 0;
    z = Lm3dReduce(m_nReduceMode, z);
    for (const auto& [nNumber, pLayer] : LayersOfGroup(m_pRoot, nGroup)) pLayer->SetCameraZDistance(z);
    return 1;
}

int CLumora3DScene::SetLayerGroupParallelProjection(int nGroup, int nOn)
{
    if (!m_pRoot) return 0;
    for (const auto& [nNumber, pLayer] : LayersOfGroup(m_pRoot, nGroup)) pLayer->SetOrthographic(nOn);
    return 1;
}

int CLumora3DScene::Join(CVyr3DScene* pSource, CVyr3DScene* pDestination, int nGroup, int nPosition,
                         int bTakeLight, int bTakeSound)
{
    // The layers change owner and ids: nothing found before stays named.
    m_pLastObject = nullptr;
    // The smallest group number the destination does not use.
    int nNew = 0;
    const auto inDestination = LayersOfGroup(pDestination, -1);
    for (;;) {
        bool bUsed = false;
        for (const auto& [nNumber, pLayer] : inDestination) bUsed = bUsed || pLayer->GetGroupNo() == nNew;
        if (!bUsed) break;
        ++nNew;
    }
    const auto selected = LayersOfGroup(pSource, nGroup);
    std::vector<CVyr3DObject*> objects;
    for (const auto& [nNumber, pLayer] : selected) objects.push_back(pLayer);
    pDestination->InsertLayers(objects.data(), static_cast<int32_t>(objects.size()), nPosition != 0);
    for (const auto& [nNumber, pLayer] : selected) pLayer->SetGroupNo(nNew);
    if (bTakeLight) pDestination->SetBaseLight(pSource->GetBaseLightPtr(), m_nReduceMode);
    if (bTakeSound) pDestination->TakeSoundFrom(pSource);
    return nNew;
}

int CLumora3DScene::JoinLayersToStored(int nIndex, int nGroup, int nPosition, int bTakeLight, int bTakeSound)
{
    if (!InStoredRange(nIndex) || !m_apStored[nIndex] || !m_pRoot) return -1;
    return Join(m_pRoot, m_apStored[nIndex], nGroup, nPosition, bTakeLight, bTakeSound);
}

int CLumora3DScene::AttachScene_CurrentFromTemp(int nIndex, int nGroup, int nPosition, int bTakeLight,
                                                int bTakeSound)
{
    if (!InStoredRange(nIndex) || !m_apStored[nIndex] || !m_pRoot) return -1;
    return Join(m_apStored[nIndex], m_pRoot, nGroup, nPosition, bTakeLight, bTakeSound);
}

int CLumora3DScene::JoinUnderLayer(int nLayer)
{
    Enter(221, nLayer);
    if (!m_pRoot || !m_pRoot->GetLayer(nLayer, 0, 0)) return 0;
    for (int nAbove = nLayer + 1; nAbove < CVyr3DScene::kLayerCount; ++nAbove)
        if (m_pRoot->GetLayer(nAbove, 0, 0)) return m_pRoot->JoinLayerInto(nLayer, nAbove, -1);
    return 0;
}

// The sound, model-pool and import-object operations are in
// import/Lumora3DSceneImport.cpp.
