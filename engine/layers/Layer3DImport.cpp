// An imported 3D model of a 3D layer: the library loads the model file
// itself; the layer places it, reads the model's texture list once into
// the model object, and puts the pictures of the assigned brushes on it.
//
// The texture names and their count come from the model file through the
// library: the count is bounded by the file's size (each name takes bytes
// of it) and each name by its buffer, before anything is kept.
#include "engine/layers/Layer.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "engine/command/EngineLog.h"
#include "engine/layers/Layer3DMaterial.h"
#include "engine/objects/CptDraw3D.h"
#include "engine/objects/DrawInfo.h"
#include "platform/WinPath.h"
#include "raster/ImgFile.h"
#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"

namespace {

constexpr int kNameChars = 512;   // characters of one texture name

void FailLog(const char16_t* pszFormat, const CString& strName)
{
    AddEngineLog(1, 0, u"CLayer", pszFormat, strName.GetString());
}

bool LoadPicture(const CString& strPath, CKWFrameBuffer* pFb)
{
    return !strPath.IsEmpty() && CImgFile::LoadImg(strPath.GetString(), pFb, nullptr) == 0 && !pFb->IsBuffer();
}

// The folder of a stored path, without its last separator.
CString FolderOf(const CString& strPath)
{
    const std::u16string s = strPath.GetString();
    const size_t at = s.find_last_of(u"\\/");
    return at == std::u16string::npos ? CString() : CString(s.substr(0, at).c_str());
}

// Bytes of a model file, 0 when it cannot be seen.
long long FileBytes(const CString& strPath)
{
    struct stat st;
    return stat(kw::LocalPath(strPath).c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : 0;
}

} // namespace

CString CLayer::Import3DTextureName(const CString& strName, const CString& strModelFolder)
{
    std::u16string s = strName.GetString();
    std::replace(s.begin(), s.end(), u'/', u'\\');
    if (strModelFolder.IsEmpty() || s.empty() || s.size() >= static_cast<size_t>(MAX_PATH)) return CString(s.c_str());
    char16_t szRelative[MAX_PATH] = {};
    if (PathRelativePathToW(szRelative, strModelFolder.GetString(), FILE_ATTRIBUTE_DIRECTORY, s.c_str(), 0))
        return CString(szRelative);
    return CString(s.c_str());
}

int CLayer::Create3DObject_3D(CLumora3DCommon* pScene, int nParent, CCptDrawObject* pObject, int nMotion, int nTiming)
{
    auto* pModel = dynamic_cast<CCptDraw3D*>(pObject);
    if (!pModel) return 0;
    const CString strName = Make3DObjName(pObject);
    const int nId = pScene->AddObject(nParent, u"Object_Plain_Import", strName.GetString());
    if (!nId) {
        FailLog(u"Create3DObject_3D(%s) AddObject=NULL", strName);
        return 0;
    }
    pObject->Set3DID(static_cast<uint32_t>(nId));
    const CString strPath = pModel->GetModelPath();
    if (!pScene->SetFilePath_ImportObject(nId, strPath.GetString()))
        FailLog(u"Create3DObject_3D(%s) SetFilePath_ImportObject=FALSE", strName);
    pScene->SetSizeAdjust_ImportObject(nId, VYR3D_ImportSizeAdjust(4));
    const double W = GetBaseWidth(), H = GetBaseHeight();
    const float fSizeX = static_cast<float>(Calc3DSizeX(pModel->GetScale() * W));
    if (!pScene->SetManualAdjust_ImportObject(nId, static_cast<float>(Calc3DPosX(pModel->GetCenterX() - W / 2)),
                                              static_cast<float>(Calc3DPosY(-(pModel->GetCenterY() - H / 2))), 0.0f,
                                              fSizeX, static_cast<float>(Calc3DSizeY(pModel->GetScale() * H)), fSizeX))
        FailLog(u"Create3DObject_3D(%s) SetManualAdjust_ImportObject=FALSE", strName);

    std::vector<CString>& names = pModel->GetTextureNames();
    std::vector<UINT>& widths = pModel->GetTextureWidths();
    std::vector<UINT>& heights = pModel->GetTextureHeights();
    std::vector<UINT>& assigns = pModel->GetTextureAssigns();
    if (!pModel->GetTextureRead()) {
        if (pScene->LoadCollada(strPath.GetString())) {
            const CString strFolder = FolderOf(strPath);
            const long long n =
                std::min<long long>(std::max(pScene->GetColladaTextureCount(strPath.GetString()), 0), FileBytes(strPath));
            names.clear();
            widths.clear();
            heights.clear();
            assigns.clear();
            for (int i = 0; i < n; ++i) {
                char16_t szName[kNameChars + 1] = {};
                pScene->GetColladaTextureUri(strPath.GetString(), i, szName, kNameChars);
                szName[kNameChars] = 0;
                const CString strTexture(szName);
                // A name relative to the model's folder is read from there.
                CKWFrameBuffer fb;
                CString strLoad = strTexture;
                if (!strTexture.IsEmpty() && PathIsRelativeW(strTexture.GetString()) && !strFolder.IsEmpty()) {
                    char16_t szJoined[MAX_PATH] = {};
                    if (PathCombineW(szJoined, strFolder.GetString(), strTexture.GetString())) strLoad = szJoined;
                }
                const bool bLoaded = LoadPicture(strLoad, &fb);
                names.push_back(Import3DTextureName(strTexture, strFolder));
                widths.push_back(bLoaded ? fb.GetWidth() : 0);
                heights.push_back(bLoaded ? fb.GetHeight() : 0);
                assigns.push_back(static_cast<UINT>(100 + i));
            }
        } else {
            FailLog(u"Create3DObject_3D(%s) LoadCollada=FALSE", strName);
        }
        pModel->SetTextureRead(1);
    }

    const size_t nTextures = std::min({names.size(), assigns.size()});
    for (size_t i = 0; i < nTextures; ++i) {
        const UINT nAssign = assigns[i];
        // Only the face (100) and the decorations (101..112) have brushes.
        if (nAssign < 100 || nAssign > 100 + static_cast<UINT>(CDrawInfo::DecorateMax)) continue;
        const _KWK_BRUSH brush = nAssign == 100 ? pObject->GetFace() : pObject->GetDecorate(static_cast<int>(nAssign - 101)).brush;
        if (brush.nKind != 1) continue;
        CKWFrameBuffer fb;
        if (!LoadPicture(kw3d::BrushPicturePath(brush), &fb)) continue;
        const int w = static_cast<int>(fb.GetWidth()), h = static_cast<int>(fb.GetHeight());
        const size_t nBytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
        void* pCopy = Lumora3DCommonMalloc(nBytes);
        if (!pCopy) continue;
        std::memcpy(pCopy, fb.GetBufferByte(), nBytes);
        VYR3D_TEXTURE_HEADER header = kw3d::PictureHeader(w, h, pObject->Get3DNearest());
        header.nBlend = 1;
        pScene->SetTexture_ImportObject(nId, static_cast<int>(i), &header, pCopy, MemReleaseMode_Free);
    }
    Create3DObjectTail(pScene, nId, pObject, nMotion, nTiming, false, static_cast<float>(pModel->GetModelRotateZ()));
    return nId;
}
