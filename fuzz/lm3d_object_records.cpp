// A 3D object's record as a scene file holds it, with its subtree. The
// first byte picks the file version (1 to 8); the rest is the record from
// its type name on, which goes through the object factory as the scene
// reader's child records do. Whatever loads is walked (searches, the
// drawable counts, a pose at a few times) and saved; the save must load
// again and settle on its bytes after one more cycle. A mesh-part type at
// the root loads a mesh part, whose colour is evaluated and whose texture
// time, loops and used files are asked before its save. A mesh object is
// also asked what its parts and shared source decide: translucency, used
// files, loops, bounds and the fit; a 2D effect its timing, takes, ends,
// used files and length. A colour group is asked its colour; a text line
// spreads its first character's motion and effects over the others, in
// both orders; a line with surface parts names its files and runs its
// parts' clocks. A scene root (which no factory row makes) is loaded as
// the scene interface loads it; it and its layers are asked their table,
// cues and clock, and step past their cues. A sound object lays out its
// takes, answers its length and paths and dumps its takes. An imported-
// model object names its files, its loops and ends, and dumps its settings.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/MemFile.h"
#include "scene3d/Lumora3DCommon/ChunkCtrl.h"
#include "scene3d/Lumora3DCommon/LibraryHooks.h"
#include "scene3d/Lumora3DCommon/Vyr3DSound.h"
#include "scene3d/Lumora3DCommon/import/Vyr3DImport.h"
#include "scene3d/Lumora3DCommon/scenegraph/effect2d/Vyr2DEffect.h"
#include "scene3d/Lumora3DCommon/scenegraph/group/Vyr3DMojiLinePlus.h"
#include "scene3d/Lumora3DCommon/scenegraph/mesh/Mesh.h"
#include "scene3d/Lumora3DCommon/scenegraph/mesh/Vyr3DMesh.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DLayer.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/ObjectFactory.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DObject.h"

namespace {

std::unique_ptr<CVyr3DObject> Load(const uint8_t* p, size_t cb, int nVersion)
{
    CMemFile file(p, static_cast<UINT>(cb));
    CChunkCtrl stream;
    stream.AttachFile(&file);
    CString strType;
    if (!CCollectObject().ReadRecordType(&stream, strType)) return nullptr;
    std::unique_ptr<CVyr3DObject> pObject;
    if (strType == u"Object_Plain_Scene") pObject = std::make_unique<CVyr3DScene>(0, 0, nullptr);
    else pObject.reset(CreateObjectByType(strType.GetString(), 0));
    if (!pObject || !pObject->LoadRecord(&stream, nVersion)) return nullptr;
    return pObject;
}

std::string Save(CEditorObject& object)
{
    CChunkCtrl stream;
    stream.CreateMemory();
    if (!object.SaveRecord(&stream)) __builtin_trap();
    const uint64_t n = stream.Seek(0, CChunkCtrl::end);
    std::string bytes(n, '\0');
    stream.Seek(0, CChunkCtrl::begin);
    stream.Read(bytes.data(), static_cast<UINT>(n));
    return bytes;
}

void Walk(CVyr3DObject& object)
{
    int32_t n = 0;
    object.CountDrawables(n);
    int32_t nth = 1;
    object.FindObjectByName(u"オブジェクト", nth);
    object.FindObjectByID(object.GetID() + 1);
    for (float t : {-1.0f, 0.0f, 5.0f, 100.0f}) object.SetTime(t, 1);
    object.IsShown();
    object.GetFirstKeyTime(1, 1, 0);
    object.GetLastKeyTime(1, 0, 1);
    CString text;
    object.DumpInfo(text, nullptr);
    if (auto* pMesh = dynamic_cast<CVyr3DMesh*>(&object)) {
        pMesh->IsTranslucent();
        pMesh->HasOpaque();
        pMesh->HasCutOutParts();
        pMesh->RebuildFileList();
        pMesh->GetFileCount();
        pMesh->AdvanceFrames(1, 3, 1, 0);
        pMesh->FinishCurrentLoop(0);
        pMesh->IsMediaFinished(1);
        pMesh->IsLooping(1);
        pMesh->ApplyFitScale();
        float mn[3] = {1e30f, 1e30f, 1e30f}, mx[3] = {-1e30f, -1e30f, -1e30f};
        pMesh->GetBounds(mn, mx, 1, 1, 1);
        pMesh->CountPrimitives(1);
        pMesh->QueryFromAncestor(kLm3dQueryPartColour);
    }
    if (auto* pGroup = dynamic_cast<CVyr3DGroupWithColor*>(&object)) {
        pGroup->UpdateObject();
        float colour[4];
        pGroup->GetInheritedColour(colour);
        pGroup->HasKeys(1);
    }
    if (auto* pLine = dynamic_cast<CVyr3DMojiLine*>(&object)) {
        pLine->SpreadLineMotion(1, 1);
        pLine->SpreadEffectDelays(0, 0);
        pLine->SelectEffectAll(1);
        pLine->SetRandomMotion(!pLine->GetRandomMotion());
        pLine->SetMotionDelay(1, 0, pLine->GetMotionDelay(), pLine->GetFirstWait());
    }
    if (auto* pPlus = dynamic_cast<CVyr3DMojiLinePlus*>(&object)) {
        pPlus->RebuildFileList();
        pPlus->GetFileCount();
        pPlus->Play(0);
        pPlus->AdvanceFrames(1, 3, 1, 0);
        pPlus->SetTimeNoStore(4.0f, 1);
    }
    if (auto* pSound = dynamic_cast<CVyr3D_Sound*>(&object)) {
        pSound->RebuildSoundTakes();
        pSound->GetLastKeyTime(0, 0, 0);
        char16_t szPath[16];
        for (int t : {-1, 0, 98, 99}) pSound->GetSoundPath(t, szPath, 16);
        pSound->DumpOwnInfo(text, CString(u" "));
    }
    if (auto* pImport = dynamic_cast<CVyr3D_Import*>(&object)) {
        // Outside a scene root there is no pool: the file list loads nothing.
        pImport->RebuildFileList();
        pImport->GetFileCount();
        pImport->IsLooping(1);
        pImport->IsMediaFinished(1);
        pImport->DumpOwnInfo(text, CString(u" "));
    }
    if (auto* pLayer = dynamic_cast<CVyr3DLayer*>(&object)) {
        float centre[2];
        pLayer->GetPersCenter(centre);
        pLayer->GetGroupNo();
        pLayer->GetLayerSetting();
        pLayer->DumpOwnInfo(text, CString(u" "));
    }
    if (auto* pScene = dynamic_cast<CVyr3DScene*>(&object)) {
        for (int32_t i = -1; i <= 256; i += 37) {
            pScene->GetLayerIndex(pScene->GetLayer(i, 0, 0));
            pScene->NextLayerIndex(i);
            pScene->PrevLayerIndex(i);
        }
        for (int32_t i = -1; i < pScene->GetCueCount() + 1 && i < 8; ++i) pScene->GetCue(i);
        pScene->SelectCue(0);
        pScene->Play(1);
        for (int i = 0; i < 3; ++i) pScene->AdvanceFrames(1, 2, 0, 2);
        pScene->GetTime();
        Lumora3DSceneClock clock;
        pScene->GetClockValues(clock);
        pScene->GetLastKeyTimeInGroup(1, 0);
        pScene->CheckEndInGroup(1, 0);
        pScene->HasSeparateLayer();
        pScene->MoveLayer(0, 255);
        pScene->SwapLayers(1, 2);
        pScene->Stop(1);
    }
    if (auto* pEffect = dynamic_cast<CVyr2DEffect*>(&object)) {
        pEffect->Play(0);
        pEffect->AdvanceFrames(0, 3, 1, 0);
        pEffect->IsEffectDone(1);
        pEffect->CheckEnd(0);
        pEffect->NextTake(0);
        pEffect->CheckTakeEnd(0, 1);
        pEffect->IsMediaFinished(0);
        pEffect->RebuildFileList();
        pEffect->GetFileCount();
        pEffect->FinishCurrentLoop(0);
        pEffect->CountPrimitives(0);
        pEffect->IsOut(1);
        pEffect->IsIn(2);
        pEffect->ResetTake(0);
    }
}

std::unique_ptr<CMesh> LoadPart(const uint8_t* p, size_t cb, int nVersion)
{
    CMemFile file(p, static_cast<UINT>(cb));
    CChunkCtrl stream;
    stream.AttachFile(&file);
    CString strType;
    if (!CCollectObject().ReadRecordType(&stream, strType) || strType != u"mesh") return nullptr;
    auto pPart = std::make_unique<CMesh>();
    if (!pPart->LoadRecord(&stream, nVersion)) return nullptr;
    return pPart;
}

int TestPart(const uint8_t* pData, size_t cb, int nVersion)
{
    std::unique_ptr<CMesh> pPart = LoadPart(pData, cb, nVersion);
    if (!pPart) return 0;
    const float c[4] = {0.5f, -0.5f, 1.0f, 0.0f};
    for (float t : {-1.0f, 0.0f, 7.0f}) pPart->EvaluateColor(t, c, t > 0);
    pPart->GetStartTime();
    pPart->GetEndTime();
    // The texture's clock and the used files read the loaded source.
    pPart->RebuildFileList();
    pPart->GetFileCount();
    pPart->AdvanceFrame(3, 0);
    pPart->UpdateLoopCount();
    pPart->IsTextureFinished();
    pPart->IsEndlessTexture();
    std::string saved = Save(*pPart);
    std::string previous;
    for (int nCycle = 0; nCycle < 2; ++nCycle) {
        std::unique_ptr<CMesh> pAgain = LoadPart(reinterpret_cast<const uint8_t*>(saved.data()), saved.size(), 8);
        if (!pAgain) __builtin_trap();
        previous.swap(saved);
        saved = Save(*pAgain);
    }
    if (saved != previous) __builtin_trap();
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    // Roots get their sound object, as in the library; "Object_Plain_Sound"
    // and "Object_Plain_Import" records load as their objects.
    static const bool s_bSound = [] {
        Lm3dRegisterSoundObject();
        Lm3dRegisterImportObject();
        return true;
    }();
    (void)s_bSound;
    if (cb < 1) return 0;
    const int nVersion = 1 + pData[0] % 8;
    if (LoadPart(pData + 1, cb - 1, nVersion)) return TestPart(pData + 1, cb - 1, nVersion);
    std::unique_ptr<CVyr3DObject> pObject = Load(pData + 1, cb - 1, nVersion);
    if (!pObject) return 0;
    Walk(*pObject);
    std::string saved = Save(*pObject);
    std::string previous;
    for (int nCycle = 0; nCycle < 2; ++nCycle) {
        std::unique_ptr<CVyr3DObject> pAgain =
            Load(reinterpret_cast<const uint8_t*>(saved.data()), saved.size(), 8);
        if (!pAgain) __builtin_trap();
        previous.swap(saved);
        saved = Save(*pAgain);
    }
    if (saved != previous) __builtin_trap();
    return 0;
}
