#include "scene3d/Lumora3DCommon/Lumora3DScene.h"

#include <atomic>
#include <cmath>
#include <new>

#include "scene3d/Lumora3DCommon/LibraryHooks.h"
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

CLumora3DScene::CLumora3DScene(unsigned int nSceneVersion)
    : m_nSceneVersion(nSceneVersion),
      m_pAtlas(std::make_unique<CTextureDataSet>()),
      m_pRecorder(std::make_unique<CErrorRecoder>()),
      m_sdiPicture(static_cast<size_t>(kSdiSize) * kSdiSize * 4)
{
    const CString strFolder = Lumora3DModuleFolder() + u"/LM3DLOG/Common";
    CString strPrefix;
    strPrefix.Format(u"Dbg%03d-", s_nMadeObjects.fetch_add(1));
    m_pRecorder->SetLog(strFolder.GetString(), strPrefix.GetString(), true);
    if (const Lm3dModelPoolMaker pfnMake = Lm3dGetModelPoolMaker()) m_pModelPool = pfnMake(this);
    // Opaque black.
    for (size_t i = 3; i < m_sdiPicture.size(); i += 4) m_sdiPicture[i] = 255;
}

CLumora3DScene::~CLumora3DScene()
{
    for (CVyr3DScene*& pStored : m_apStored) {
        delete pStored;
        pStored = nullptr;
    }
    DeleteRoot();
    if (m_pModelPool)
        if (const Lm3dModelPoolReleaser pfnRelease = Lm3dGetModelPoolReleaser()) pfnRelease(m_pModelPool);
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
        pRoot = new CVyr3DScene(0, static_cast<int32_t>(m_nSceneVersion), this);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    pRoot->SetImportPool(m_pModelPool);
    pRoot->SetBackgroundImage(m_sdiPicture.data(), m_nSdiWidth, m_nSdiHeight);
    pRoot->SetPluginOwner(static_cast<CLumora3DCommon*>(this));
    pRoot->SetTextureAtlas(m_pAtlas.get());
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
    std::vector<uint8_t> picture;
    try {
        picture.assign(static_cast<const uint8_t*>(pPixels),
                       static_cast<const uint8_t*>(pPixels) + static_cast<size_t>(nWidth) * nHeight * 4);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    m_sdiPicture.swap(picture);
    m_nSdiWidth = nWidth;
    m_nSdiHeight = nHeight;
    // Every root keeps the picture's address: all of them get the new one.
    int nResult = 1;
    for (CVyr3DScene* pStored : m_apStored)
        if (pStored) pStored->SetBackgroundImage(m_sdiPicture.data(), nWidth, nHeight);
    if (m_pRoot) nResult = m_pRoot->SetBackgroundImage(m_sdiPicture.data(), nWidth, nHeight);
    return nResult;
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

// ---- groups filled by their own work: entry line and the answer
// without a scene ----

int CLumora3DScene::SetAudioCtrl(void* /*pAudio*/)
{
    Enter(6);
    return Answer<int>(6);
}

int CLumora3DScene::SetChannel(int /*nChannel*/)
{
    Enter(7);
    return Answer<int>(7);
}

int CLumora3DScene::GetChannel()
{
    return Answer<int>(8);
}

int CLumora3DScene::SetSoundPath(int nTake, const char16_t* pszPath)
{
    Enter(9, nTake, Text(pszPath));
    return Answer<int>(9);
}

int CLumora3DScene::GetSoundPath(int nTake, char16_t* /*pszDst*/, int /*nSize*/)
{
    Enter(10, nTake);
    return Answer<int>(10);
}

int CLumora3DScene::SetSoundDelay(int nTake, int /*nDelay*/)
{
    Enter(11, nTake);
    return Answer<int>(11);
}

int CLumora3DScene::GetSoundDelay(int nTake)
{
    Enter(12, nTake);
    return Answer<int>(12);
}

int CLumora3DScene::IsExistSound(int nTake)
{
    Enter(13, nTake);
    return Answer<int>(13);
}

int CLumora3DScene::InitMotion(int nId, int nAll)
{
    Enter(56, nId, u"", nAll);
    return Answer<int>(56);
}

int CLumora3DScene::AttachMotion(int nId, CLumora3DMotionPack* /*pPack*/, int nAll)
{
    Enter(57, nId, u"", nAll);
    return Answer<int>(57);
}

int CLumora3DScene::PutMotionText(int nId, int nAll, int nKind, const char16_t* pszFile)
{
    Enter(58, nId, u"", nAll, nKind, Text(pszFile));
    return Answer<int>(58);
}

int CLumora3DScene::Adjust_ExtendTime(int nId, float fExtend, int nAll)
{
    Enter(59, nId, u"", double(fExtend), nAll);
    return Answer<int>(59);
}

int CLumora3DScene::Adjust_WaitFirst(int nId, int nTime, int nAll)
{
    Enter(60, nId, nTime, nAll);
    return Answer<int>(60);
}

int CLumora3DScene::SetExtendTime(int nId, float fExtend)
{
    Enter(61, nId, int(fExtend));
    return Answer<int>(61);
}

int CLumora3DScene::SetWaitFirst(int nId, int nTime)
{
    Enter(62, nId, nTime);
    return Answer<int>(62);
}

float CLumora3DScene::GetExtendTime(int /*nId*/)
{
    return Answer<float>(63);
}

int CLumora3DScene::GetWaitFirst(int /*nId*/)
{
    return Answer<int>(64);
}

int CLumora3DScene::GetTakeNum(int nId)
{
    Enter(65, nId);
    return Answer<int>(65);
}

int CLumora3DScene::GetMotionLength(int nId, int nTake)
{
    Enter(66, nId, nTake);
    return Answer<int>(66);
}

int CLumora3DScene::GetExistKeyFrame(int nId)
{
    Enter(67, nId);
    return Answer<int>(67);
}

int CLumora3DScene::SetLive(int nId, int /*nIn*/, int /*nOut*/)
{
    Enter(68, nId);
    return Answer<int>(68);
}

int CLumora3DScene::GetLiveIn(int nId)
{
    Enter(69, nId);
    return Answer<int>(69);
}

int CLumora3DScene::GetLiveOut(int nId)
{
    Enter(70, nId);
    return Answer<int>(70);
}

const char16_t* CLumora3DScene::ForwardRootQuery(int /*nFrame*/, int /*nMovieId*/)
{
    return nullptr;
}

int CLumora3DScene::DoCapture(void* /*pPixels*/, HWND /*hOwner*/, int /*nWidth*/, int /*nHeight*/, int /*nField*/, int /*nBackground*/, int /*nKey*/, int /*nMode*/, int /*nSamples*/)
{
    return Answer<int>(94);
}

int CLumora3DScene::DoCaptureMag(void* /*pPixels*/, HWND /*hOwner*/, int /*nWidth*/, int /*nHeight*/, float /*fMag*/, int /*nField*/, int /*nBackground*/, int /*nKey*/, int /*nMode*/, int /*nSamples*/)
{
    return Answer<int>(95);
}

int CLumora3DScene::GetSceneTakeNum()
{
    Enter(105);
    return Answer<int>(105);
}

int CLumora3DScene::Set2DEffectInfo(int nId, VYR3D_2DEffect_Type /*nType*/, VYR3D_2DEffect_Direction /*nDir*/, VYR3D_2DEffect_Take /*nTake*/)
{
    Enter(106, nId);
    return Answer<int>(106);
}

int CLumora3DScene::Get2DEffect_Type(int nId, VYR3D_2DEffect_Take /*nTake*/)
{
    Enter(107, nId);
    return Answer<int>(107);
}

int CLumora3DScene::Get2DEffect_Direction(int nId, VYR3D_2DEffect_Take /*nTake*/)
{
    Enter(108, nId);
    return Answer<int>(108);
}

int CLumora3DScene::Set2DEffectSpeed(int nId, float /*fSpeed*/, VYR3D_2DEffect_Take /*nTake*/)
{
    Enter(109, nId);
    return Answer<int>(109);
}

float CLumora3DScene::Get2DEffectSpeed(int nId, VYR3D_2DEffect_Take /*nTake*/)
{
    Enter(110, nId);
    return Answer<float>(110);
}

int CLumora3DScene::Set2DEffectFirstDelay(int nId, int /*nDelay*/, VYR3D_2DEffect_Take /*nTake*/)
{
    Enter(111, nId);
    return Answer<int>(111);
}

int CLumora3DScene::Get2DEffectFirstDelay(int nId, VYR3D_2DEffect_Take /*nTake*/)
{
    Enter(112, nId);
    return Answer<int>(112);
}

int CLumora3DScene::Set2DEffectBoundingBox(int nId, float /*fLeft*/, float /*fBottom*/, float /*fRight*/, float /*fTop*/)
{
    Enter(113, nId);
    return Answer<int>(113);
}

int CLumora3DScene::Set2DEffect_TexCood(int nId, float /*x1*/, float /*y1*/, float /*x2*/, float /*y2*/, float /*x4*/, float /*y4*/, float /*x3*/, float /*y3*/)
{
    Enter(115, nId);
    return Answer<int>(115);
}

int CLumora3DScene::Set2DEffect_3DDVEMatriArray(int nId, float* /*pMatrices*/, int /*nCount*/, VYR3D_2DEffect_Take /*nTake*/)
{
    Enter(116, nId);
    return Answer<int>(116);
}

int CLumora3DScene::Get2DEffect_3DDVEMatriArray_Num(int nId, VYR3D_2DEffect_Take /*nTake*/)
{
    Enter(117, nId);
    return Answer<int>(117);
}

int CLumora3DScene::Get2DEffect_3DDVEMatriArray(int nId, float* /*pMatrices*/, VYR3D_2DEffect_Take /*nTake*/)
{
    Enter(118, nId);
    return Answer<int>(118);
}

int CLumora3DScene::Set2DEffect_SoftWipeWidth(int nId, float /*fWidth*/, VYR3D_2DEffect_Take /*nTake*/)
{
    Enter(119, nId);
    return Answer<int>(119);
}

float CLumora3DScene::Get2DEffect_SoftWipeWidth(int /*nId*/, VYR3D_2DEffect_Take /*nTake*/)
{
    return Answer<float>(120);
}

int CLumora3DScene::SetContinuityMode(int nId, int /*nMode*/)
{
    Enter(121, nId);
    return Answer<int>(121);
}

int CLumora3DScene::GetEffectNum()
{
    return Answer<int>(123);
}

void CLumora3DScene::GetEffectTitle(char16_t* /*pszOut*/, int /*nEffect*/)
{
}

void CLumora3DScene::GetEffectTitleN(char16_t* /*pszOut*/, int /*nSize*/, int /*nEffect*/)
{
}

void CLumora3DScene::GetEffectName(char16_t* /*pszOut*/, int /*nEffect*/)
{
}

void CLumora3DScene::GetEffectNameN(char16_t* /*pszOut*/, int /*nSize*/, int /*nEffect*/)
{
}

int CLumora3DScene::GetEffectTypeNum(int /*nEffect*/)
{
    return Answer<int>(128);
}

void CLumora3DScene::GetEffectTypeTitle(char16_t* /*pszOut*/, int /*nEffect*/, int /*nType*/)
{
}

void CLumora3DScene::GetEffectTypeTitleN(char16_t* /*pszOut*/, int /*nSize*/, int /*nEffect*/, int /*nType*/)
{
}

void CLumora3DScene::GetEffectTypeName(char16_t* /*pszOut*/, int /*nEffect*/, int /*nType*/)
{
}

void CLumora3DScene::GetEffectTypeNameN(char16_t* /*pszOut*/, int /*nSize*/, int /*nEffect*/, int /*nType*/)
{
}

int CLumora3DScene::Set2DEffect_Plugin(int nId, const char16_t* /*pszPlugin*/, const char16_t* /*pszEffect*/, VYR3D_2DEffect_Take /*nTake*/)
{
    Enter(133, nId);
    return Answer<int>(133);
}

int CLumora3DScene::SetGoTakeNoMode(int nId, int /*nMode*/, VYR3D_2DEffect_Take /*nTake*/)
{
    Enter(134, nId);
    return Answer<int>(134);
}

int CLumora3DScene::GetGoTakeNoMode(int nId, VYR3D_2DEffect_Take /*nTake*/)
{
    Enter(135, nId);
    return Answer<int>(135);
}

int CLumora3DScene::Get2DEffect_NowPlugin(int nId, char16_t* /*pszPlugin*/, char16_t* /*pszEffect*/, VYR3D_2DEffect_Take /*nTake*/)
{
    Enter(136, nId);
    return Answer<int>(136);
}

int CLumora3DScene::SetFilter_Type(int nId, VYR3D_2DEffect_FilterType /*nType*/, int /*nDir*/)
{
    Enter(137, nId);
    return Answer<int>(137);
}

int CLumora3DScene::GetFilter_Type(int nId)
{
    Enter(138, nId);
    return Answer<int>(138);
}

int CLumora3DScene::GetFilter_Direction(int nId)
{
    Enter(139, nId);
    return Answer<int>(139);
}

int CLumora3DScene::SetFilter_Parameter(int nId, int /*nSpeed*/, int /*nFirstDelay*/, int /*nLoopDelay*/, int /*nLoopCount*/)
{
    Enter(140, nId);
    return Answer<int>(140);
}

int CLumora3DScene::GetFilter_Parameter(int nId, int* /*pSpeed*/, int* /*pFirstDelay*/, int* /*pLoopDelay*/, int* /*pLoopCount*/)
{
    Enter(141, nId);
    return Answer<int>(141);
}

int CLumora3DScene::SetFilter_LightingParameter(int nId, float /*f1*/, float /*f2*/, VYR3D_COLOR4F /*color*/, float /*f3*/, float /*f4*/, float /*f5*/)
{
    Enter(142, nId);
    return Answer<int>(142);
}

int CLumora3DScene::GetFilter_LightingParameter(int nId, float* /*p1*/, float* /*p2*/, VYR3D_COLOR4F* /*pColor*/, float* /*p3*/, float* /*p4*/, float* /*p5*/)
{
    Enter(143, nId);
    return Answer<int>(143);
}

int CLumora3DScene::InitMotion_MLine(int nId)
{
    Enter(168, nId);
    return Answer<int>(168);
}

int CLumora3DScene::AttachMotion_MLine(int nId, CLumora3DMotionPack* /*pPack*/, int /*nAll*/, int /*nDelay*/, int /*nReserved*/)
{
    Enter(169, nId);
    return Answer<int>(169);
}

int CLumora3DScene::SetTextureFrameAll(int /*nChannel*/, int /*nFrame*/)
{
    return Answer<int>(170);
}

int CLumora3DScene::SetRandomMotion_MLine(int nId, int /*nRandom*/)
{
    Enter(171, nId);
    return Answer<int>(171);
}

int CLumora3DScene::GetRandomMotion_MLine(int /*nId*/, int* /*pRandom*/)
{
    return Answer<int>(172);
}

int CLumora3DScene::SetMorionDelay_MLine(int /*nId*/, int /*nDelay1*/, int /*nDelay2*/)
{
    return Answer<int>(173);
}

int CLumora3DScene::GetMorionDelay_MLine(int nId, int* /*pDelay1*/, int* /*pDelay2*/)
{
    Enter(174, nId);
    return Answer<int>(174);
}

int CLumora3DScene::LoadCollada(const char16_t* /*pszPath*/)
{
    return Answer<int>(177);
}

int CLumora3DScene::ReleaseImportModel(const char16_t* /*pszPath*/)
{
    return Answer<int>(178);
}

void CLumora3DScene::SetImportPoolMode(int /*nMode*/)
{
}

void CLumora3DScene::DeleteImportCache(const char16_t* /*pszPath*/)
{
}

int CLumora3DScene::GetColladaTextureCount(const char16_t* /*pszPath*/)
{
    return Answer<int>(181);
}

int CLumora3DScene::GetColladaTextureUri(const char16_t* /*pszPath*/, int /*nIndex*/, char16_t* /*pszDst*/, int /*nSize*/)
{
    return Answer<int>(182);
}

int CLumora3DScene::ReleaseImportTextures(const char16_t* /*pszPath*/)
{
    return Answer<int>(183);
}

int CLumora3DScene::SetImportTextureByIndex(const char16_t* /*pszPath*/, int /*nIndex*/, const void* /*pPixels*/, int /*nWidth*/, int /*nHeight*/, int /*nBits*/)
{
    return Answer<int>(184);
}

int CLumora3DScene::SetImportTextureByName(const char16_t* /*pszPath*/, const char16_t* /*pszName*/, const void* /*pPixels*/, int /*nWidth*/, int /*nHeight*/, int /*nBits*/)
{
    return Answer<int>(185);
}

int CLumora3DScene::SetFilePath_ImportObject(int nId, const char16_t* /*pszPath*/)
{
    Enter(186, nId);
    return Answer<int>(186);
}

int CLumora3DScene::SetSizeAdjust_ImportObject(int nId, VYR3D_ImportSizeAdjust /*nAdjust*/)
{
    Enter(187, nId);
    return Answer<int>(187);
}

int CLumora3DScene::SetManualAdjust_ImportObject(int nId, float /*x*/, float /*y*/, float /*z*/, float /*sx*/, float /*sy*/, float /*sz*/)
{
    Enter(188, nId);
    return Answer<int>(188);
}

int CLumora3DScene::SetTexture_ImportObject(int nId, int /*nIndex*/, VYR3D_TEXTURE_HEADER* /*pHeader*/, void* /*pData*/, MemReleaseMode /*nMode*/)
{
    Enter(189, nId);
    return Answer<int>(189);
}

int CLumora3DScene::SetTransRevision(int nId, int /*nValue*/)
{
    Enter(190, nId);
    return Answer<int>(190);
}

int CLumora3DScene::SetEnableImportLight(int nId, int /*nValue*/)
{
    Enter(191, nId);
    return Answer<int>(191);
}

int CLumora3DScene::SetTransSort(int nId, int /*nValue*/)
{
    Enter(192, nId);
    return Answer<int>(192);
}

int CLumora3DScene::SetMapEnvMode_ImportObject(int /*nId*/, int /*nMode*/)
{
    return Answer<int>(193);
}

int CLumora3DScene::AddMotion(int nId, int /*nKind*/, int /*nTake*/, VYR3D_MOTION_KEY* /*pKey*/)
{
    Enter(194, nId);
    return Answer<int>(194);
}

void CLumora3DScene::SetRootTimeScale(float /*fScale*/)
{
}

float CLumora3DScene::GetRootTimeScale()
{
    return Answer<float>(196);
}

void CLumora3DScene::SetRootFrameOffset(int /*nFields*/)
{
}

int CLumora3DScene::GetRootFrameOffset()
{
    return Answer<int>(198);
}

int CLumora3DScene::AddRootTake(int /*nField*/)
{
    return Answer<int>(199);
}

int CLumora3DScene::GetRootTakeCount()
{
    return Answer<int>(200);
}

int CLumora3DScene::GetRootTakeAt(int /*nIndex*/)
{
    return Answer<int>(201);
}

void CLumora3DScene::RemoveRootTakeAt(int /*nIndex*/)
{
}

void CLumora3DScene::SetRootTakeIndex(int /*nIndex*/)
{
}

int CLumora3DScene::GetRootFlag()
{
    return Answer<int>(204);
}

int CLumora3DScene::GetRootTakeIndex()
{
    return Answer<int>(205);
}

int CLumora3DScene::ReassignID_MoviePlayer(int /*nValue*/)
{
    return Answer<int>(210);
}

int CLumora3DScene::GetMaxID_MoviePlayer()
{
    return Answer<int>(211);
}

int CLumora3DScene::MakeMesh_Plugins(void* /*pOwner*/)
{
    return Answer<int>(217);
}

int CLumora3DScene::ReleaseMesh_Plugins(void* /*pOwner*/)
{
    return Answer<int>(218);
}
