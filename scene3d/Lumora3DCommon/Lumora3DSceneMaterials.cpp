// The scene object's materials and textures: build data, materials and
// textures of meshes, of the characters of text lines and of the
// decoration parts of decorated lines; texture streaming and the files
// the scene uses.

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <vector>

#include "scene3d/Lumora3DCommon/Lumora3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/effect2d/Vyr2DEffect.h"
#include "scene3d/Lumora3DCommon/scenegraph/group/Vyr3DMojiLine.h"
#include "scene3d/Lumora3DCommon/scenegraph/group/Vyr3DMojiLinePlus.h"
#include "scene3d/Lumora3DCommon/scenegraph/mesh/Vyr3DMesh.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/TextureSource.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"

namespace {

// Each setter follows one path: Enter with an operation number, check the arguments, look the
// object up by id and type name, record it with SetLastObject, then hand the data to that object.
// The named setters for whole objects and parts only supply a part index to SetMeshMaterial,
// SetMeshPartTexture, LineMaterial or LineTexture, where the shared work is done. A return of 0
// means that the call was refused or failed. The scene-wide functions work on m_pRoot instead, and
// the used-file functions depend on order: rebuild the list, ask for its count, then fetch the
// paths.
const char16_t* const s_pszMesh = u"Object_Plain_Mesh";
const char16_t* const s_pszEffect2D = u"Object_Plain_2DEffect";
const char16_t* const s_pszLine = u"Object_Plain_Group_GColor_MLine";
const char16_t* const s_pszLinePlus = u"Object_Plain_Group_GColor_MLinePlus";

// The records carry nothing beyond the caller's header.
static_assert(sizeof(TextureSourceInfo) == sizeof(VYR3D_TEXTURE_HEADER));
// The result points at the caller's own header, nothing is copied, so it is valid only as long as
// that header. The size assertion above guards this cast: a field added to TextureSourceInfo would
// lie outside what the caller passed.
const TextureSourceInfo* Source(const VYR3D_TEXTURE_HEADER* pHeader)
{
    return static_cast<const TextureSourceInfo*>(pHeader);
}

// Kinds 6 to 15 name sources that come without a data pointer.
bool NeedsNoData(const VYR3D_TEXTURE_HEADER& header) { return header.nDataKind >= 6 && header.nDataKind <= 15; }

} // namespace

// ---- meshes ----

int CLumora3DScene::SetBuild3DInfo(int nId, VYR3D_OBJECT_BUILDINFO* pInfo, void* pData)
{
    // The build name is a fixed field: printed up to its terminator or its end.
    char16_t szName[65] = {};
    // The index is tested before the character, so a name filling all 64 units is copied whole
    // without reading past the field, and szName[64] stays zero as its terminator.
    if (pInfo)
        for (size_t i = 0; i < 64 && pInfo->szBuildName[i]; ++i) szName[i] = pInfo->szBuildName[i];
    // Enter comes before the argument checks, so refused calls reach it too; with a null pInfo the
    // name is empty.
    Enter(46, nId, szName);
    if (!pInfo || !pData) return 0;
    auto* pMesh = dynamic_cast<CVyr3DMesh*>(FindObjectOfType(nId, s_pszMesh));
    if (!pMesh) return 0;
    SetLastObject(pMesh);
    return pMesh->SetBuild3DInfo(pInfo, pData, m_nReduceMode);
}

// An unknown id, or an object that is not a mesh, gives null and leaves the last object as it was.
// Callers test their pointers first, so a call with bad arguments does not change the last object
// either.
CVyr3DMesh* CLumora3DScene::FindMesh(int nId)
{
    auto* pMesh = dynamic_cast<CVyr3DMesh*>(FindObjectOfType(nId, s_pszMesh));
    if (pMesh) SetLastObject(pMesh);
    return pMesh;
}

// A part index of 0 or more sets that single part; a negative one sets all parts of the mesh. The
// range above 0 is not checked here but left to the mesh's SetMaterialInfo, whose result is
// returned.
int CLumora3DScene::SetMeshMaterial(int nOp, int nId, int nPart, VYR3D_MATERIAL_INFO* pInfo)
{
    Enter(nOp, nId);
    CVyr3DMesh* pMesh = pInfo ? FindMesh(nId) : nullptr;
    if (!pMesh) return 0;
    if (nPart >= 0) return pMesh->SetMaterialInfo(nPart, pInfo, 1);
    // Starting from 0 makes a mesh without parts report failure.
    int nResult = 0;
    for (int i = 0; i < pMesh->GetMeshCount(); ++i) {
        nResult = pMesh->SetMaterialInfo(i, pInfo, 1);
        // The first failure ends the loop, and parts already set keep the new material: if part 2
        // of 5 fails, 0 and 1 are changed, 3 and 4 are not.
        if (!nResult) break;
    }
    return nResult;
}

// Part indices used by this whole family, textures included: 0 front, 1 back, 2 side, 3 BebelF, 4
// BebelB, and -1 for all.
int CLumora3DScene::SetMaterialInfo_All(int nId, VYR3D_MATERIAL_INFO* pInfo) { return SetMeshMaterial(71, nId, -1, pInfo); }
int CLumora3DScene::SetMaterialInfo_Front(int nId, VYR3D_MATERIAL_INFO* pInfo) { return SetMeshMaterial(72, nId, 0, pInfo); }
int CLumora3DScene::SetMaterialInfo_Back(int nId, VYR3D_MATERIAL_INFO* pInfo) { return SetMeshMaterial(73, nId, 1, pInfo); }
int CLumora3DScene::SetMaterialInfo_Side(int nId, VYR3D_MATERIAL_INFO* pInfo) { return SetMeshMaterial(74, nId, 2, pInfo); }
int CLumora3DScene::SetMaterialInfo_BebelF(int nId, VYR3D_MATERIAL_INFO* pInfo) { return SetMeshMaterial(75, nId, 3, pInfo); }
int CLumora3DScene::SetMaterialInfo_BebelB(int nId, VYR3D_MATERIAL_INFO* pInfo) { return SetMeshMaterial(76, nId, 4, pInfo); }

int CLumora3DScene::SetTexture(int nId, VYR3D_TEXTURE_HEADER* pHeader, void* pData, MemReleaseMode nMode)
{
    Enter(77, nId);
    // The header is tested first because NeedsNoData dereferences it. With null data, kind 8
    // passes and kind 5 returns 0.
    if (!pHeader || (!pData && !NeedsNoData(*pHeader))) return 0;
    CVyr3DObject* pObject = FindObject(nId);
    // Besides meshes this entry takes 2D effects, so it cannot use FindMesh; both are then handled
    // through CVyr3DDrawObject.
    if (!pObject || !(pObject->IsTypeOf(s_pszMesh) || pObject->IsTypeOf(s_pszEffect2D))) return 0;
    auto* pDrawable = dynamic_cast<CVyr3DDrawObject*>(pObject);
    if (!pDrawable) return 0;
    SetLastObject(pDrawable);
    return pDrawable->SetTexture(Source(pHeader), pData, nMode);
}

// Unlike SetTexture, a part texture needs a data pointer whatever the header's kind, and the
// object must be a mesh.
int CLumora3DScene::SetMeshPartTexture(int nOp, int nId, int nPart, VYR3D_TEXTURE_HEADER* pHeader, void* pData,
                                       MemReleaseMode nMode)
{
    Enter(nOp, nId);
    CVyr3DMesh* pMesh = pHeader && pData ? FindMesh(nId) : nullptr;
    if (!pMesh) return 0;
    return pMesh->SetPartTexture(nPart, Source(pHeader), pData, nMode);
}

int CLumora3DScene::SetTexture_Front(int nId, VYR3D_TEXTURE_HEADER* pHeader, void* pData, MemReleaseMode nMode)
{
    return SetMeshPartTexture(78, nId, 0, pHeader, pData, nMode);
}

int CLumora3DScene::SetTexture_Back(int nId, VYR3D_TEXTURE_HEADER* pHeader, void* pData, MemReleaseMode nMode)
{
    return SetMeshPartTexture(79, nId, 1, pHeader, pData, nMode);
}

int CLumora3DScene::SetTexture_Side(int nId, VYR3D_TEXTURE_HEADER* pHeader, void* pData, MemReleaseMode nMode)
{
    return SetMeshPartTexture(80, nId, 2, pHeader, pData, nMode);
}

int CLumora3DScene::SetTexture_BebelF(int nId, VYR3D_TEXTURE_HEADER* pHeader, void* pData, MemReleaseMode nMode)
{
    return SetMeshPartTexture(81, nId, 3, pHeader, pData, nMode);
}

int CLumora3DScene::SetTexture_BebelB(int nId, VYR3D_TEXTURE_HEADER* pHeader, void* pData, MemReleaseMode nMode)
{
    return SetMeshPartTexture(82, nId, 4, pHeader, pData, nMode);
}

int CLumora3DScene::SetEffectKindOne(int nId, int nKind)
{
    Enter(89, nId);
    CVyr3DMesh* pMesh = FindMesh(nId);
    return pMesh ? pMesh->SetEffectKindOne(nKind) : 0;
}

int CLumora3DScene::SetEffectTextureOne(int nId, VYR3D_TEXTURE_HEADER* pHeader, void* pData, MemReleaseMode nMode)
{
    Enter(90, nId);
    CVyr3DMesh* pMesh = pHeader && pData ? FindMesh(nId) : nullptr;
    return pMesh ? pMesh->SetEffectTextureOne(Source(pHeader), pData, nMode) : 0;
}

// ---- text lines ----

int CLumora3DScene::SetTexture_MLine(int nId, int nPart, VYR3D_TEXTURE_HEADER* pHeader, void* pData,
                                     MemReleaseMode nMode)
{
    Enter(224, nId);
    return LineTexture(nId, nPart, pHeader, pData, nMode);
}

// Has no Enter call of its own: SetTexture_MLine makes one, while the named variants below come
// here directly and make none. pData is not tested here but goes on to the line as given. A
// negative part selects the whole-line texture.
int CLumora3DScene::LineTexture(int nId, int nPart, VYR3D_TEXTURE_HEADER* pHeader, void* pData, MemReleaseMode nMode)
{
    if (!pHeader) return 0;
    auto* pLine = dynamic_cast<CVyr3DMojiLine*>(FindObjectOfType(nId, s_pszLine));
    if (!pLine) return 0;
    SetLastObject(pLine);
    if (nPart < 0) return pLine->SetLineTexture(Source(pHeader), pData, nMode);
    return pLine->SetLinePartTexture(nPart, Source(pHeader), pData, nMode);
}

int CLumora3DScene::SetMaterialInfo_MLine(int nId, int nPart, VYR3D_MATERIAL_INFO* pInfo)
{
    Enter(225, nId);
    return LineMaterial(nId, nPart, pInfo);
}

// Shared by SetMaterialInfo_MLine and the named variants; only the former calls Enter. A part of 0
// or more is left to the line itself, a negative one is spread over its child meshes here.
int CLumora3DScene::LineMaterial(int nId, int nPart, VYR3D_MATERIAL_INFO* pInfo)
{
    if (!pInfo) return 0;
    auto* pLine = dynamic_cast<CVyr3DMojiLine*>(FindObjectOfType(nId, s_pszLine));
    if (!pLine) return 0;
    SetLastObject(pLine);
    if (nPart >= 0) return pLine->SetLineMaterialInfo(nPart, pInfo);
    // Unlike SetMeshMaterial, this starts from success and goes on after a failure: every part of
    // every mesh is tried, one failure makes the result 0, and a line without meshes returns 1.
    int nResult = 1;
    for (int i = 0; i < pLine->GetChildrenNum(); ++i) {
        auto* pMesh = dynamic_cast<CVyr3DMesh*>(pLine->GetChildObject(i));
        // Children that are not meshes are passed over and do not count as failures.
        if (!pMesh) continue;
        for (int nEach = 0; nEach < pMesh->GetMeshCount(); ++nEach)
            if (!pMesh->SetMaterialInfo(nEach, pInfo, 0)) nResult = 0;
    }
    return nResult;
}

int CLumora3DScene::SetMaterialInfo_MLine_All(int nId, VYR3D_MATERIAL_INFO* pInfo) { return LineMaterial(nId, -1, pInfo); }
int CLumora3DScene::SetMaterialInfo_MLine_Front(int nId, VYR3D_MATERIAL_INFO* pInfo) { return LineMaterial(nId, 0, pInfo); }
int CLumora3DScene::SetMaterialInfo_MLine_Back(int nId, VYR3D_MATERIAL_INFO* pInfo) { return LineMaterial(nId, 1, pInfo); }
int CLumora3DScene::SetMaterialInfo_MLine_Side(int nId, VYR3D_MATERIAL_INFO* pInfo) { return LineMaterial(nId, 2, pInfo); }
int CLumora3DScene::SetMaterialInfo_MLine_BebelF(int nId, VYR3D_MATERIAL_INFO* pInfo) { return LineMaterial(nId, 3, pInfo); }
int CLumora3DScene::SetMaterialInfo_MLine_BebelB(int nId, VYR3D_MATERIAL_INFO* pInfo) { return LineMaterial(nId, 4, pInfo); }

int CLumora3DScene::SetTexture_MLine_All(int nId, VYR3D_TEXTURE_HEADER* pHeader, void* pData, MemReleaseMode nMode)
{
    return LineTexture(nId, -1, pHeader, pData, nMode);
}

int CLumora3DScene::SetTexture_MLine_Front(int nId, VYR3D_TEXTURE_HEADER* pHeader, void* pData, MemReleaseMode nMode)
{
    return LineTexture(nId, 0, pHeader, pData, nMode);
}

int CLumora3DScene::SetTexture_MLine_Back(int nId, VYR3D_TEXTURE_HEADER* pHeader, void* pData, MemReleaseMode nMode)
{
    return LineTexture(nId, 1, pHeader, pData, nMode);
}

int CLumora3DScene::SetTexture_MLine_Side(int nId, VYR3D_TEXTURE_HEADER* pHeader, void* pData, MemReleaseMode nMode)
{
    return LineTexture(nId, 2, pHeader, pData, nMode);
}

int CLumora3DScene::SetTexture_MLine_BebelF(int nId, VYR3D_TEXTURE_HEADER* pHeader, void* pData, MemReleaseMode nMode)
{
    return LineTexture(nId, 3, pHeader, pData, nMode);
}

int CLumora3DScene::SetTexture_MLine_BebelB(int nId, VYR3D_TEXTURE_HEADER* pHeader, void* pData, MemReleaseMode nMode)
{
    return LineTexture(nId, 4, pHeader, pData, nMode);
}

// ---- decorated lines ----

CVyr3DMojiLinePlus* CLumora3DScene::FindDecoratedLine(int nId)
{
    auto* pLine = dynamic_cast<CVyr3DMojiLinePlus*>(FindObjectOfType(nId, s_pszLinePlus));
    if (pLine) SetLastObject(pLine);
    return pLine;
}

// The texture setters for decorated lines share this form: header and data are both required
// before the lookup, and the decoration part gets the caller's header directly, without Source.
int CLumora3DScene::SetEnvMapTexture(int nId, VYR3D_TEXTURE_HEADER* pHeader, void* pData, MemReleaseMode nMode)
{
    Enter(83, nId);
    CVyr3DMojiLinePlus* pLine = pHeader && pData ? FindDecoratedLine(nId) : nullptr;
    return pLine ? pLine->GetEnvMapPart()->SetSource(pHeader, pData, nMode) : 0;
}

// The four values go on in the given order, unclamped; 1 means only that the line was found.
int CLumora3DScene::SetEdgeColor(int nId, float c1, float c2, float c3, float c4)
{
    Enter(84, nId);
    CVyr3DMojiLinePlus* pLine = FindDecoratedLine(nId);
    if (!pLine) return 0;
    pLine->GetEdgePart()->SetEdgeColor(c1, c2, c3, c4);
    return 1;
}

int CLumora3DScene::SetEdgeTexture(int nId, VYR3D_TEXTURE_HEADER* pHeader, void* pData, MemReleaseMode nMode)
{
    Enter(85, nId);
    CVyr3DMojiLinePlus* pLine = pHeader && pData ? FindDecoratedLine(nId) : nullptr;
    return pLine ? pLine->GetEdgePart()->SetSource(pHeader, pData, nMode) : 0;
}

int CLumora3DScene::SetLineMapTexture(int nId, VYR3D_TEXTURE_HEADER* pHeader, void* pData, MemReleaseMode nMode)
{
    Enter(86, nId);
    CVyr3DMojiLinePlus* pLine = pHeader && pData ? FindDecoratedLine(nId) : nullptr;
    return pLine ? pLine->GetLineMapPart()->SetSource(pHeader, pData, nMode) : 0;
}

// Sets the effect of a whole decorated line; SetEffectKindOne does the same job for a single mesh.
int CLumora3DScene::SetEffectKind(int nId, int nKind)
{
    Enter(87, nId);
    CVyr3DMojiLinePlus* pLine = FindDecoratedLine(nId);
    return pLine ? pLine->GetLineEffect()->SetKind(nKind) : 0;
}

int CLumora3DScene::SetEffectTexture(int nId, VYR3D_TEXTURE_HEADER* pHeader, void* pData, MemReleaseMode nMode)
{
    Enter(88, nId);
    CVyr3DMojiLinePlus* pLine = pHeader && pData ? FindDecoratedLine(nId) : nullptr;
    return pLine ? pLine->GetLineEffect()->SetSource(pHeader, pData, nMode) : 0;
}

// ---- scene-wide ----

int CLumora3DScene::SetTexMemStreaming(int nOn)
{
    Enter(91);
    if (!m_pRoot) return 0;
    m_pRoot->SetSingleTextureMode(nOn);
    return 1;
}

// Refreshes the root's file list but not the count last given to the caller, so GetUseFilePathNum
// has to be called again afterwards.
int CLumora3DScene::SearchUseFilePath()
{
    if (!m_pRoot) return 0;
    m_pRoot->RebuildFileList();
    return 1;
}

int CLumora3DScene::GetUseFilePathNum()
{
    // The answer is remembered because GetUseFilePath uses it as the capacity of the caller's
    // array. Without a root it becomes 0, which makes a later fetch return 0.
    m_nUsedFilesAnswered = m_pRoot ? m_pRoot->GetFileCount() : 0;
    return m_nUsedFilesAnswered;
}

// Example: the count was answered as 5 and the list now holds 8. All 8 are read into the local
// buffer, 5 are copied and 5 is returned. Had the list shrunk to 3, 3 would be copied.
int CLumora3DScene::GetUseFilePath(char16_t (*pNames)[260])
{
    if (!m_pRoot || !pNames) return 0;
    // The caller sized its array by the last count it was given; a tree
    // that has grown since must not write past it.
    const int32_t nNow = m_pRoot->GetFileCount();
    if (nNow <= 0 || m_nUsedFilesAnswered <= 0) return 0;
    std::vector<std::array<char16_t, 260>> names;
    try {
        names.resize(static_cast<size_t>(nNow));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    // GetFileList takes no capacity, so it fills a local buffer sized for the current count rather
    // than the caller's array. The cast relies on each std::array being 260 contiguous units.
    const int32_t nGot = m_pRoot->GetFileList(reinterpret_cast<char16_t(*)[260]>(names.data()));
    const int32_t nCopied = std::min(nGot, m_nUsedFilesAnswered);
    // Whole entries of 260 units are copied, so pNames must have full-size rows; rows from nCopied
    // on are left untouched.
    for (int32_t i = 0; i < nCopied; ++i) std::memcpy(pNames[i], names[static_cast<size_t>(i)].data(), sizeof pNames[i]);
    return nCopied;
}
