// What the scene store derives from a 3D caption without playing it: the
// pre-rendered movie's place, the small scene that plays that movie, and
// whether the caption shows live video.

#include "engine/scenestore/QvsFile.h"

#include <algorithm>
#include <cstring>

#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawGroup.h"
#include "platform/ShellFiles.h"
#include "raster/KWFrameBuffer.h"
#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"
#include "system/base/VyrFiles.h"

namespace {

enum : int { kItemGroup = 10, kItemVideo = 19 };
constexpr int32_t kMovieLoopOnce = 1;
constexpr int32_t kTextureFromPath = 1;
constexpr int kPreRenderEffect = 512;

// Visible ordinary objects: a video answers 1, a group what its members do.
short CheckObjects(CQvsFile& qvs, const std::vector<CCptDrawObject*>& objects)
{
    // Nested groups are walked by mutual recursion with CheckSubCaptoMode_Group. Since each branch
    // ORs in 0 or 1, the answer stays 0 or 1 however many videos are found, and an empty list
    // gives 0.
    short nResult = 0;
    for (CCptDrawObject* pObject : objects) {
        // A hidden group is skipped here with everything inside it, so a visible video in a hidden
        // group does not count.
        if (pObject == nullptr || !pObject->GetVisible()) continue;
        if (pObject->GetType() == kItemVideo) nResult |= 1;
        else if (pObject->GetType() == kItemGroup)
            nResult |= qvs.CheckSubCaptoMode_Group(static_cast<CCptDrawGroup*>(pObject));
    }
    return nResult;
}

} // namespace

CString CQvsFile::Make3DScneMoviePath(const CString& strFolder, const CString& strName)
{
    CString strPath;
    if (m_strPreviewFolder.IsEmpty()) {
        // Nothing is put between folder and name, so strFolder must already end with a backslash:
        // "D:\A\001\" and "X" give "D:\A\001\X_pv.avi".
        strPath.Format(u"%s%s_pv.avi", strFolder.GetString(), strName.GetString());
    } else {
        // The whole source folder is rebuilt below the preview folder, which keeps scenes of the
        // same name from different folders apart. With "P:\pv" as preview folder, "D:\A\001\" and
        // "X" give "P:\pv\D\A\001\X.avi"; the colon goes because it cannot stand inside a folder
        // name.
        CString strSub = strFolder;
        strSub.Replace(u":", u"");
        while (!strSub.IsEmpty() && strSub[0] == u'\\') strSub = strSub.Mid(1);
        while (!strSub.IsEmpty() && strSub.Right(1) == u"\\") strSub = strSub.Left(strSub.GetLength() - 1);
        CString strDir = m_strPreviewFolder;
        if (strDir.Right(1) != u"\\") strDir += u"\\";
        strDir += strSub;
        kw::ShellCreateFolder(strDir);
        strPath = strDir + u"\\" + strName + u".avi";
    }
    if (CVyrFiles::FileStat(strPath)) {
        _remove_retry(strPath + u".wrk2");
        _remove_retry(strPath + u".wrk");
    }
    return strPath;
}

int CQvsFile::Make3DScneMovieFileTga(const CString& strFolder, int nNumber, CKWFrameBuffer* pFb)
{
    CString strPath;
    // Here strFolder comes without a closing backslash, unlike in Make3DScneMoviePath; number 7
    // gives "000007.tga".
    strPath.Format(u"%s\\%06d.tga", strFolder.GetString(), nNumber);
    const int nResult = SaveImageFile(strPath, pFb);
    // The path is listed whatever SaveImageFile answered, so an entry does not prove that the
    // picture exists.
    m_arrPreviewTga.push_back(strPath);
    return nResult;
}

int CQvsFile::Make3DScneMovieScene(const CString& strMoviePath)
{
    if (m_p3DCommon == nullptr) return 0;
    // The previous scene is dropped before anything can fail, so an answer of 0 from the checks
    // below does not bring it back.
    m_p3DCommon->Remove3DScene();
    m_p3DCommon->SetSceneVersion(1);
    m_p3DCommon->SetMoniterMode(MoniterMode(0));
    m_p3DCommon->MakeNewScene();
    const int nLayer = m_p3DCommon->GetLayer(0);
    if (nLayer == 0) return 0;
    const int nObject =
        m_p3DCommon->AddObject(nLayer, u"Object_Plain_2DEffect", m_bPreRenderLoop ? u"PreRen_Loop" : u"PreRen");
    if (nObject == 0) return 0;
    VYR3D_TEXTURE_HEADER header;
    std::memset(&header, 0, sizeof header);
    header.fTexRect[2] = 1.0f;
    header.fTexRect[3] = 1.0f;
    // For a looping movie the count stays at the 0 left by memset.
    if (!m_bPreRenderLoop) header.nLoopCount = kMovieLoopOnce;
    header.nDataKind = kTextureFromPath;
    // The path is copied by the library before this returns.
    std::u16string strPath = strMoviePath.str();
    m_p3DCommon->SetTexture(nObject, &header, strPath.data(), MemReleaseMode_Copy);
    m_p3DCommon->Set2DEffectInfo(nObject, VYR3D_2DEffect_Type(kPreRenderEffect), VYR3D_2DEffect_Direction(0),
                                 VYR3D_2DEffect_Take(0));
    return 1;
}

short CQvsFile::CheckSubCaptoMode(CLayerCtrl* pLayerCtrl)
{
    if (pLayerCtrl == nullptr) return 0;
    // Mode 1 asks every layer, mode 3 only layer 0, and any other mode answers 0 without looking
    // at objects.
    switch (pLayerCtrl->GetLayerMode()) {
    case 1: {
        short nResult = 0;
        for (int i = 0; i < pLayerCtrl->GetLayerCount(); ++i)
            if (CLayer* pLayer = pLayerCtrl->GetLayer(i)) nResult = std::max(nResult, CheckSubCaptoMode_Layer(pLayer));
        return nResult;
    }
    case 3:
        return pLayerCtrl->GetLayerCount() > 0 && pLayerCtrl->GetLayer(0)
                   ? CheckSubCaptoMode_Layer(pLayerCtrl->GetLayer(0))
                   : 0;
    default:
        return 0;
    }
}

short CQvsFile::CheckSubCaptoMode_Layer(CLayer* pLayer)
{
    return pLayer ? CheckObjects(*this, pLayer->GetObjectsArray()) : 0;
}

short CQvsFile::CheckSubCaptoMode_Group(CCptDrawGroup* pGroup)
{
    // The visibility test repeats the one in CheckObjects because this method can also be called
    // directly. A 3D texture value of exactly 1 rules out the whole group, nested groups included.
    if (pGroup == nullptr || !pGroup->GetVisible() || pGroup->Get3DTexture() == 1) return 0;
    return CheckObjects(*this, pGroup->GetGroupArray());
}
