// The scene interface's sound operations (on the current root's sound
// object), its model-pool operations and the settings of imported-model
// objects.

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/WinPath.h"
#include "scene3d/Lumora3DCommon/Lumora3DScene.h"
#include "scene3d/Lumora3DCommon/Vyr3DSound.h"
#include "scene3d/Lumora3DCommon/import/ColladaPool.h"
#include "scene3d/Lumora3DCommon/import/FBXData.h"
#include "scene3d/Lumora3DCommon/import/Vyr3DImport.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"

namespace {

// Forwards scene calls to one of three targets, which each call looks up again. Sound calls come
// through this helper, which gives null when there is no root or its sound object is of another
// type; they then return Answer with the operation's own number. Pool calls use m_pModelPool and
// find a model by its path. Object calls find an import object by id and return 0 when there is
// none. SetFilePath_ImportObject links the last two, handing the scene's pool to the object.
CVyr3D_Sound* SoundOf(CVyr3DScene* pRoot)
{
    return pRoot ? dynamic_cast<CVyr3D_Sound*>(pRoot->GetSoundObject()) : nullptr;
}

} // namespace

// ---- sound ----

int CLumora3DScene::SetAudioCtrl(void* pAudio)
{
    Enter(6);
    // The number given to Answer is the one given to Enter; keep the two equal when adding an
    // operation.
    if (!m_pRoot) return Answer<int>(6);
    m_pRoot->SetAudioCtrl(pAudio);   // the caller keeps it
    return 1;
}

// A result of 1 says that the sound object was found; it does not tell what became of the channel
// number.
int CLumora3DScene::SetChannel(int nChannel)
{
    Enter(7);
    CVyr3D_Sound* pSound = SoundOf(m_pRoot);
    if (!pSound) return Answer<int>(7);
    pSound->SetChannel(nChannel);
    return 1;
}

int CLumora3DScene::GetChannel()
{
    CVyr3D_Sound* pSound = SoundOf(m_pRoot);
    return pSound ? pSound->GetChannel() : Answer<int>(8);
}

int CLumora3DScene::SetSoundPath(int nTake, const char16_t* pszPath)
{
    Enter(9, nTake, Text(pszPath));
    CVyr3D_Sound* pSound = SoundOf(m_pRoot);
    if (!pSound) return Answer<int>(9);
    pSound->SetSoundPath(nTake, pszPath);
    return 1;
}

int CLumora3DScene::GetSoundPath(int nTake, char16_t* pszDst, int nSize)
{
    Enter(10, nTake);
    CVyr3D_Sound* pSound = SoundOf(m_pRoot);
    if (!pSound) return Answer<int>(10);
    // The return value does not depend on what this call writes, so 1 is no proof that the take
    // has a path.
    pSound->GetSoundPath(nTake, pszDst, nSize);
    return 1;
}

int CLumora3DScene::SetSoundDelay(int nTake, int nDelay)
{
    Enter(11, nTake);
    CVyr3D_Sound* pSound = SoundOf(m_pRoot);
    if (!pSound) return Answer<int>(11);
    // Delays are held as floats, so whole numbers above 16777216 may be rounded: 16777217 becomes
    // 16777216.
    pSound->SetSoundDelay(nTake, static_cast<float>(nDelay));
    return 1;
}

int CLumora3DScene::GetSoundDelay(int nTake)
{
    Enter(12, nTake);
    CVyr3D_Sound* pSound = SoundOf(m_pRoot);
    // The cast drops the fraction towards zero, so a stored delay of 12.7 is reported as 12.
    return pSound ? static_cast<int>(pSound->GetSoundDelay(nTake)) : Answer<int>(12);
}

int CLumora3DScene::IsExistSound(int nTake)
{
    Enter(13, nTake);
    CVyr3D_Sound* pSound = SoundOf(m_pRoot);
    return pSound ? (pSound->IsExistSound(nTake) ? 1 : 0) : Answer<int>(13);
}

// ---- the model pool (no scene needed) ----

int CLumora3DScene::LoadCollada(const char16_t* pszPath)
{
    // The pool is held as a void pointer, and this cast is unchecked. It is valid because the hook
    // that makes the pool returns a CColladaPool; a different pool type would have to change both
    // places.
    auto* pPool = static_cast<CColladaPool*>(m_pModelPool);
    return pPool && pPool->Load(pszPath) ? 1 : 0;
}

// A null path releases every model and returns 1, as does a scene without a pool, where there is
// nothing to release. Otherwise the pool's own answer is passed on.
int CLumora3DScene::ReleaseImportModel(const char16_t* pszPath)
{
    auto* pPool = static_cast<CColladaPool*>(m_pModelPool);
    if (!pPool) return 1;
    return pszPath ? pPool->ReleasePath(pszPath) : (pPool->ReleaseAll(), 1);
}

void CLumora3DScene::SetImportPoolMode(int nMode)
{
    // CacheMode returns a reference, so the assignment changes the pool's setting. Without a pool
    // the mode is dropped and not remembered.
    if (auto* pPool = static_cast<CColladaPool*>(m_pModelPool)) pPool->CacheMode() = nMode;
}

// The suffixes are added to the full path, extension included: "a.dae" leads to "a.dae.poly" and
// "a.dae.bin.fbx". The model file itself and models in the pool are left alone.
void CLumora3DScene::DeleteImportCache(const char16_t* pszPath)
{
    if (!pszPath) return;
    const CString strPath(pszPath);
    for (const char16_t* pszSuffix : {u".poly", u".bin.fbx"}) {
        // Passing an error code keeps remove from throwing, so a file that cannot be deleted is
        // skipped silently and the loop goes on to the next suffix.
        std::error_code ec;
        std::filesystem::remove(kw::LocalPath(strPath + pszSuffix), ec);   // a missing file is fine
    }
}

int CLumora3DScene::GetColladaTextureCount(const char16_t* pszPath)
{
    auto* pPool = static_cast<CColladaPool*>(m_pModelPool);
    CImportData* pModel = pPool ? pPool->Find(pszPath) : nullptr;
    // 0 can mean either that the model was not found or that it has no textures.
    return pModel ? pModel->GetTextureNum() : 0;
}

int CLumora3DScene::GetColladaTextureUri(const char16_t* pszPath, int nIndex, char16_t* pszDst, int nSize)
{
    auto* pPool = static_cast<CColladaPool*>(m_pModelPool);
    CImportData* pModel = pPool ? pPool->Find(pszPath) : nullptr;
    if (!pModel) return 0;
    // The index goes to the model unchecked, and 1 is returned whatever it is; take it from below
    // GetColladaTextureCount.
    pModel->GetTextureName(nIndex, pszDst, nSize);
    return 1;
}

int CLumora3DScene::ReleaseImportTextures(const char16_t* pszPath)
{
    auto* pPool = static_cast<CColladaPool*>(m_pModelPool);
    CImportData* pModel = pPool ? pPool->Find(pszPath) : nullptr;
    if (!pModel) return 0;
    pModel->ReleaseTextures();
    return 1;
}

int CLumora3DScene::SetImportTextureByIndex(const char16_t* pszPath, int nIndex, const void* pPixels, int nWidth,
                                            int nHeight, int nBits)
{
    auto* pPool = static_cast<CColladaPool*>(m_pModelPool);
    CImportData* pModel = pPool ? pPool->Find(pszPath) : nullptr;
    return pModel ? pModel->SetTextureByIndex(nIndex, pPixels, nWidth, nHeight, nBits) : 0;
}

int CLumora3DScene::SetImportTextureByName(const char16_t* pszPath, const char16_t* pszName, const void* pPixels,
                                           int nWidth, int nHeight, int nBits)
{
    auto* pPool = static_cast<CColladaPool*>(m_pModelPool);
    CImportData* pModel = pPool ? pPool->Find(pszPath) : nullptr;
    return pModel ? pModel->SetTextureByName(pszName, pPixels, nWidth, nHeight, nBits) : 0;
}

// ---- imported-model objects ----

int CLumora3DScene::SetFilePath_ImportObject(int nId, const char16_t* pszPath)
{
    Enter(186, nId);
    auto* p = dynamic_cast<CVyr3D_Import*>(FindObjectOfType(nId, u"Object_Plain_Import"));
    if (!p) return 0;
    // The path is stored before the scene is looked for, so it stays set even when the call
    // returns 0. A null path is stored as empty text.
    p->mFilePath = pszPath ? pszPath : u"";
    // Climbs to the nearest enclosing scene object and takes its pool. The object must therefore
    // already be attached below a scene; otherwise its pool is left as it was and the result is 0.
    for (CEditorObject* pUp = p->GetParent(); pUp; pUp = pUp->GetParent()) {
        if (!pUp->IsTypeOf(u"Object_Plain_Scene")) continue;
        auto* pRoot = dynamic_cast<CVyr3DScene*>(pUp);
        if (!pRoot) break;
        p->SetPool(static_cast<CColladaPool*>(pRoot->GetImportPool()));
        return 1;
    }
    return 0;
}

int CLumora3DScene::SetSizeAdjust_ImportObject(int nId, VYR3D_ImportSizeAdjust nAdjust)
{
    Enter(187, nId);
    auto* p = dynamic_cast<CVyr3D_Import*>(FindObjectOfType(nId, u"Object_Plain_Import"));
    if (!p) return 0;
    p->mSizeAdjust = static_cast<int>(nAdjust);
    return 1;
}

int CLumora3DScene::SetManualAdjust_ImportObject(int nId, float x, float y, float z, float sx, float sy, float sz)
{
    Enter(188, nId);
    auto* p = dynamic_cast<CVyr3D_Import*>(FindObjectOfType(nId, u"Object_Plain_Import"));
    if (!p) return 0;
    p->mAdjustPosition_HD[0] = x;
    p->mAdjustPosition_HD[1] = y;
    p->mAdjustPosition_HD[2] = z;
    p->mAdjustSize_HD[0] = sx;
    p->mAdjustSize_HD[1] = sy;
    p->mAdjustSize_HD[2] = sz;
    return 1;
}

int CLumora3DScene::SetTexture_ImportObject(int nId, int nIndex, VYR3D_TEXTURE_HEADER* pHeader, void* pData,
                                            MemReleaseMode nMode)
{
    Enter(189, nId);
    auto* p = dynamic_cast<CVyr3D_Import*>(FindObjectOfType(nId, u"Object_Plain_Import"));
    if (!p || !pHeader || !pData) return 0;
    TextureSourceInfo info;
    // Copies just the header part of info; the members TextureSourceInfo adds keep their initial
    // state. info lives on the stack, so the pointer passed below is good only during that call.
    static_cast<VYR3D_TEXTURE_HEADER&>(info) = *pHeader;
    return p->SetTextureEntry(nIndex, &info, pData, static_cast<int32_t>(nMode));
}

int CLumora3DScene::SetTransRevision(int nId, int nValue)
{
    Enter(190, nId);
    auto* p = dynamic_cast<CVyr3D_Import*>(FindObjectOfType(nId, u"Object_Plain_Import"));
    if (!p) return 0;
    p->mTransRevision = nValue;
    return 1;
}

int CLumora3DScene::SetEnableImportLight(int nId, int nValue)
{
    Enter(191, nId);
    auto* p = dynamic_cast<CVyr3D_Import*>(FindObjectOfType(nId, u"Object_Plain_Import"));
    if (!p) return 0;
    p->mEnableImportLight = nValue;
    return 1;
}

int CLumora3DScene::SetTransSort(int nId, int nValue)
{
    Enter(192, nId);
    auto* p = dynamic_cast<CVyr3D_Import*>(FindObjectOfType(nId, u"Object_Plain_Import"));
    if (!p) return 0;
    p->mTransSort = nValue;
    return 1;
}

// Unlike the setters above, this one makes no Enter call. The mode is stored as given, without a
// range check.
int CLumora3DScene::SetMapEnvMode_ImportObject(int nId, int nMode)
{
    auto* p = dynamic_cast<CVyr3D_Import*>(FindObjectOfType(nId, u"Object_Plain_Import"));
    if (!p) return 0;
    p->mMapEnvMode = nMode;
    return 1;
}
