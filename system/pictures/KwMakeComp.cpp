/*
 * Resolves the two parts named in a composite's info record to files, then either builds each part
 * as a stored scene and joins them, or lays the parts' still pictures over each other in one
 * frame. Both routes start with MakePartPaths, which searches the store lists held in m_SystemEnv,
 * so LoadSystemEnv has to run before them. On the scene route the output's current scene is the
 * workbench: a part is loaded into it, swapped into its slot, and at the end both slots are
 * attached to a new current scene.
 */
#include "system/pictures/KwMakeComp.h"

#include "platform/WinPath.h"
#include "raster/ImgFile.h"
#include "raster/KWFrameBuffer.h"
#include "system/base/VyrEventKind.h"
#include "system/base/VyrFiles.h"
#include "system/output/KwOutputInterface.h"
#include "system/output/OutputCapto.h"
#include "system/playout/KwVideo.h"

namespace {

// Slot numbers for the parts' scenes. Loading and attaching must use the same pair, since the slot
// alone tells back from front once the load order has been chosen.
constexpr int kStoredBack = 12;
constexpr int kStoredFront = 13;
// Size of the flat composite and also of the blank frame that takes the place of a part picture
// that does not load.
constexpr LONG kFrameWidth = 1920;
constexpr LONG kFrameHeight = 1080;

// The path cut to 260 characters, without its extension.
CString WithoutExt(const CString& strPath)
{
    const CString strCut = strPath.Left(_MAX_PATH);
    CString strExt;
    kw::SplitPath(strCut, nullptr, nullptr, nullptr, &strExt);
    return strCut.Left(strCut.GetLength() - strExt.GetLength());
}

// An effect's direction as the picture placement counts it.
int MappedDirection(int nDir)
{
    // Directions 1 to 4 are mirrored (5 - n, so 2 becomes 3); a value outside that range is
    // treated like direction 1 and gives 4.
    switch (nDir) {
    case 1: return 4;
    case 2: return 3;
    case 3: return 2;
    case 4: return 1;
    default: return 4;
    }
}

} // namespace

void CKwMakeComp::LoadSystemEnv()
{
    COutputCapto::LoadProgramSystemEnv(m_SystemEnv);
}

void CKwMakeComp::MakePartPaths(const char16_t* pszPath, const VYR_COMP_INFO& info, CString& strBack,
                                CString& strFront) const
{
    strBack = MakePartPath(pszPath, info.Store1, info.Addr1);
    strFront = MakePartPath(pszPath, info.Store2, info.Addr2);
}

CString CKwMakeComp::MakePartPath(const char16_t* pszPath, int nStore, int nCode) const
{
    // The thousands of the address choose the store, and this test comes before the store number:
    // 32005 gives area 32 and is looked up beside the info file even if nStore is set, while 31999
    // gives 31 and goes by nStore, or by the path when nStore is 0.
    const int nArea = nCode / 1000;
    CString strRoot;
    if (nArea >= 32) strRoot = FindLocalStoreRoot(pszPath);
    else if (nStore != 0) strRoot = FindStoreFolderByNo(nStore);
    else strRoot = FindStoreFolderByPath(pszPath);
    return COutputCapto::MakeStorePartPath(strRoot, nCode);
}

CString CKwMakeComp::FindLocalStoreRoot(const char16_t* pszPath) const
{
    if (pszPath == nullptr) return CString();
    CString strDrive, strDir, strName;
    kw::SplitPath(CString(pszPath), &strDrive, &strDir, &strName, nullptr);
    return COutputCapto::ParseCompLocalFolder((strDrive + strDir).GetString(), strName.GetString());
}

CString CKwMakeComp::FindStoreFolderByNo(int nStore) const
{
    CString strFolder, strSecond, strFourth;
    int nNumber = 0;
    // The walk ends when the list has no entry at index i; of several entries with the same number
    // the first wins.
    for (int i = 0; m_SystemEnv.GetQVSList(strFolder, strSecond, nNumber, strFourth, i); ++i)
        if (nNumber == nStore) return strFolder;
    return CString();
}

CString CKwMakeComp::FindStoreFolderByPath(const char16_t* pszPath) const
{
    const CString strPath(pszPath ? pszPath : u"");
    CString strSc, strSecond;
    for (int i = 0; m_SystemEnv.GetScList(strSc, strSecond, i); ++i) {
        // The first entry that the path begins with, ignoring case, decides; later entries are not
        // tried, even if they would match more of the path.
        if (strPath.Left(strSc.GetLength()).CompareNoCase(strSc.GetString()) != 0 ||
            strPath.GetLength() < strSc.GetLength())
            continue;
        CString strFolder;
        // The two lists are parallel: entry i here belongs to entry i of the list just searched,
        // so a change to the order of one must be made in the other. strSecond is scratch space
        // for both calls.
        if (!m_SystemEnv.GetQVSList(strFolder, strSecond, i)) return CString();
        return strFolder;
    }
    return CString();
}

// Answers 1 when the part's record was read and its kind is one that can be built, not that its
// picture or scene file was found. Kinds outside 0 to 5 give 0 and leave the output untouched.
int CKwMakeComp::LoadPartScene(const char16_t* pszPart, CKwOutputInterface* pOutput) const
{
    VYR_EVENT_INFO_W event{};
    if (!CVyrFiles::LoadEventInfo(pszPart, &event)) return 0;
    const int nKind = CKwVideo::GetEventPathType(&event);
    if (nKind >= 0 && nKind <= 4) {
        LoadPartImageScene(pszPart, event, pOutput);
        return 1;
    }
    if (nKind == 5) {
        LoadPart3DScene(pszPart, pOutput);
        return 1;
    }
    return 0;
}

void CKwMakeComp::LoadPart3DScene(const char16_t* pszPart, CKwOutputInterface* pOutput) const
{
    pOutput->MakeNewScene();
    // The scene file lies beside the part's record under the same name, so the path only changes
    // its extension.
    const CString strScene = WithoutExt(pszPart) + u".lm3d";
    pOutput->Preload3DScene(strScene.GetString());
}

void CKwMakeComp::LoadPartImageScene(const char16_t* pszPart, const VYR_EVENT_INFO_W& event,
                                     CKwOutputInterface* pOutput) const
{
    pOutput->MakeNewScene();
    const int nSizeCode = event.SizeCode;
    const CString strImage = WithoutExt(pszPart) + VyrStillImageSuffix(nSizeCode);
    CKWFrameBuffer image;
    // A picture that fails to load, or loads without pixels, is replaced by a cleared frame (last
    // argument 1). The part then still gets a scene and its effect, and the composite shows a
    // transparent layer instead of failing.
    if (CImgFile::LoadImg(strImage.GetString(), &image, nullptr) != 0 || image.IsBuffer()) {
        image.DeleteFrameBuffer();
        image.CreateFrameBuffer(kFrameWidth, kFrameHeight, 1);
    }
    const int nType = event.InEffect.Type, nDir = event.InEffect.Dir, nVariant = event.InEffect.Pattern;
    const float fSpeed = static_cast<float>(event.InEffect.Speed);
    // Type 2 shares the calls of its neighbours: pattern 1 gives effect 3 as type 5 does, other
    // patterns give 5 as type 3 does. Type 2, pattern 1, direction 2 thus ends as effect 3 with
    // direction 3. Type 4 has no direction, and types not listed show the picture without an
    // effect.
    switch (nType) {
    case 2: pOutput->Set2DEffectImage(&image, nVariant == 1 ? 3 : 5, MappedDirection(nDir), fSpeed, 0, 0, 0, 0, 0, 0, 0); break;
    case 3: pOutput->Set2DEffectImage(&image, 5, MappedDirection(nDir), fSpeed, 0, 0, 0, 0, 0, 0, 0); break;
    case 4: pOutput->Set2DEffectImage(&image, 7, 0, fSpeed, 0, 0, 0, 0, 0, 0, 0); break;
    case 5: pOutput->Set2DEffectImage(&image, 3, MappedDirection(nDir), fSpeed, 0, 0, 0, 0, 0, 0, 0); break;
    default: pOutput->SetPlainImage(&image, 0, 0); break;
    }
}

// On failure nothing is reported; the caller sees from IsBuffer that the frame holds no picture.
void CKwMakeComp::LoadPartImage(const char16_t* pszPart, CKWFrameBuffer* pFb) const
{
    VYR_EVENT_INFO_W event{};
    if (!CVyrFiles::LoadEventInfo(pszPart, &event)) return;
    const int nSizeCode = event.SizeCode;
    const CString strImage = WithoutExt(pszPart) + VyrStillImageSuffix(nSizeCode);
    CImgFile::LoadImg(strImage.GetString(), pFb, nullptr);
}

int CKwMakeComp::MakeComp3DScene(const char16_t* pszPath, CKwOutputInterface* pOutput)
{
    // The output's scene calls reach its scene object unchecked; an output
    // that renders no 3D has nothing to build the composite in.
    if (pOutput == nullptr || pOutput->Get3DCommon() == nullptr) return 0;
    VYR_COMP_INFO info{};
    if (!CVyrFiles::LoadCompInfo(pszPath, &info)) return 0;
    CString strBack, strFront;
    MakePartPaths(pszPath, info, strBack, strFront);

    // Removal works on the current scene, so each stored scene is swapped in to be emptied. The
    // scenes change places on the way, which does no harm because all three end up empty.
    pOutput->Remove3DSceneCommon();
    pOutput->SwapCurrentScene(kStoredBack);
    pOutput->Remove3DSceneCommon();
    pOutput->SwapCurrentScene(kStoredFront);
    pOutput->Remove3DSceneCommon();

    // The part loaded first is the required one: MustLoad 0 makes it the back, other values the
    // front. Its failure ends the build, whereas the result of the second load is ignored.
    const bool bBackFirst = info.MustLoad == 0;
    const CString& strFirst = bBackFirst ? strBack : strFront;
    const CString& strSecond = bBackFirst ? strFront : strBack;
    const int nFirst = bBackFirst ? kStoredBack : kStoredFront;
    const int nSecond = bBackFirst ? kStoredFront : kStoredBack;
    const int nLoaded = LoadPartScene(strFirst.GetString(), pOutput);
    // Moves the part into its slot and frees the current scene for the second part.
    pOutput->SwapCurrentScene(nFirst);
    if (nLoaded == 0) return 0;
    LoadPartScene(strSecond.GetString(), pOutput);
    pOutput->SwapCurrentScene(nSecond);

    // The last swap brought another scene into the current place, so a new one is made before the
    // two slots are joined in it.
    pOutput->MakeNewScene();
    pOutput->AttachScene_CurrentFromTemp(kStoredFront, -1, FALSE, FALSE);
    pOutput->AttachScene_CurrentFromTemp(kStoredBack, -1, TRUE, FALSE);
    // The joined layers must not keep the parts' groups apart.
    for (int nLayer = 0; nLayer <= 255; ++nLayer) pOutput->SetLayerGroupNoQuiet(nLayer, 0);
    return 1;
}

int CKwMakeComp::MakeCompImage(const char16_t* pszPath, CKWFrameBuffer* pFb)
{
    if (pFb == nullptr) return 0;
    VYR_COMP_INFO info{};
    if (!CVyrFiles::LoadCompInfo(pszPath, &info)) return 0;
    CString strBack, strFront;
    MakePartPaths(pszPath, info, strBack, strFront);
    CKWFrameBuffer back, front;
    LoadPartImage(strBack.GetString(), &back);
    LoadPartImage(strFront.GetString(), &front);
    // The target is rebuilt only after the info record has been read, which is what keeps it
    // unchanged when the answer is 0.
    pFb->DeleteFrameBuffer();
    pFb->CreateFrameBuffer(kFrameWidth, kFrameHeight, 1);
    // The order puts the front on top. Parts are copied unscaled from the top-left corner, so a
    // 720 x 486 part covers just that corner of the frame.
    for (CKWFrameBuffer* pPart : {&back, &front}) {
        if (pPart->IsBuffer()) continue;
        pFb->FbCopy(pPart, 0, 0, static_cast<LONG>(pPart->GetWidth()), static_cast<LONG>(pPart->GetHeight()), 0, 0, 1);
    }
    return 1;
}
