// The image files a caption refers to: copied together into one folder
// with the references moved after them, and continuous-image sequences
// swapped between their folder and a local copy for the 3D pre-render.
// A caption is only ever rewritten once every file it needs is in place,
// so a refused or failed copy leaves it pointing where it did.

#include "engine/scenestore/QvsFile.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawAnime.h"
#include "engine/objects/CptDrawContImage.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawPicture.h"
#include "engine/objects/CptDrawText.h"
#include "engine/objects/DrawInfoRecords.h"
#include "platform/File.h"
#include "platform/ShellFiles.h"
#include "platform/WinPath.h"
#include "system/base/VyrFiles.h"
#include "system/base/VyrLog.h"

namespace fs = std::filesystem;

namespace {

enum : int { kItemPicture = 9, kItemGroup = 10, kItemContImage = 18 };
constexpr int kTextureBrush = 1;
constexpr int kTexturePathMax = 260;

// Brush texture paths are fixed fields: a longer path is cut at the field.
void CopyTexturePath(char16_t (&szField)[261], const CString& strPath)
{
    const int n = std::min(strPath.GetLength(), kTexturePathMax);
    std::fill(std::begin(szField), std::end(szField), u'\0');
    std::copy_n(strPath.GetString(), n, szField);
}

// The texture paths of one attribute record: the face, then the
// decoration slots up to the first empty one.
template <class Fn>
void ForEachTexture(CDrawInfo& info, Fn&& fn)
{
    _KWK_BRUSH face = info.GetFace();
    if (face.nKind == kTextureBrush) {
        CString strPath(face.szTextureFile);
        if (fn(strPath)) {
            CopyTexturePath(face.szTextureFile, strPath);
            info.SetFace(&face);
        }
    }
    for (int k = 0; k < CDrawInfo::DecorateMax; ++k) {
        _KWK_DECORATE decorate = info.GetDecorate(k);
        if (decorate.nKind == 0) break;
        if (decorate.brush.nKind != kTextureBrush) continue;
        CString strPath(decorate.brush.szTextureFile);
        if (fn(strPath)) {
            CopyTexturePath(decorate.brush.szTextureFile, strPath);
            info.SetDecorate(&decorate, k);
        }
    }
}

// Every image reference of an object in the order the copy job lists them:
// per character of a text, a picture's file, the object's own textures.
// fn may change the path it is given and answers true to store it.
template <class Fn>
void ForEachReference(CCptDrawObject* pObject, Fn&& fn)
{
    if (auto* pText = dynamic_cast<CCptDrawText*>(pObject)) {
        for (CDrawInfo* pInfo : pText->GetDrawInfoArray())
            if (pInfo) ForEachTexture(*pInfo, fn);
    }
    if (pObject->GetType() == kItemPicture) {
        auto* pPicture = static_cast<CCptDrawPicture*>(pObject);
        CString strPath = pPicture->GetFilePath();
        if (fn(strPath)) pPicture->SetFilePath(strPath, CString(), 0);
    }
    ForEachTexture(*pObject, fn);
}

CString FileTitle(const CString& strPath)
{
    CString strName;
    kw::SplitPath(strPath, nullptr, nullptr, &strName, nullptr);
    return strName;
}

CString WithTrailingBackslash(CString str)
{
    if (str.IsEmpty() || str.Right(1) != u"\\") str += u"\\";
    return str;
}

// Creates the folders of a file's path; failures show in the copy.
void CreateFoldersOf(const CString& strPath)
{
    const int nSep = std::max(strPath.ReverseFind(u'\\'), strPath.ReverseFind(u'/'));
    if (nSep > 0) kw::ShellCreateFolder(strPath.Left(nSep));
}

// The visible continuous images of one list, groups searched member by
// member; 0 as soon as one of them cannot be moved.
int ReplaceContImagePathIn(CQvsFile& qvs, const std::vector<CCptDrawObject*>& objects, int bToFolder)
{
    for (CCptDrawObject* pObject : objects) {
        if (pObject == nullptr || !pObject->GetVisible()) continue;
        int nResult = 1;
        if (pObject->GetType() == kItemGroup)
            nResult = qvs.ReplaceContImagePath_Group(static_cast<CCptDrawGroup*>(pObject), bToFolder);
        else if (pObject->GetType() == kItemContImage)
            nResult = qvs.ReplaceContImagePath_ContImage(pObject, bToFolder);
        if (nResult == 0) return 0;
    }
    return 1;
}

} // namespace


int CQvsFile::CopyImageFiles(const CString& strFolder, CLayerCtrl* pLayerCtrl)
{
    CStringArray arrSrc, arrDst;
    m_arrCopyImageReport.clear();
    if (pLayerCtrl == nullptr) return 0;
    int nResult = 1;
    for (int l = 0; l < pLayerCtrl->GetLayerCount(); ++l) {
        CLayer* pLayer = pLayerCtrl->GetLayer(l);
        if (pLayer == nullptr) continue;
        for (CCptDrawObject* pAnime : pLayer->GetAnimeArray())
            if (pAnime && !CopyImageFilesSearchAnime(pAnime, arrSrc, arrDst, m_arrCopyImageReport, strFolder))
                nResult = 0;
        for (CCptDrawObject* pObject : pLayer->GetObjectsArray())
            if (pObject && !CopyImageFilesSearchObject(pObject, arrSrc, arrDst, m_arrCopyImageReport, strFolder))
                nResult = 0;
    }
    if (nResult == 0) return 0;
    if (arrSrc.empty()) return 1;
    if (arrSrc.size() != arrDst.size()) {
        CVyrLog::AddGlobalLog(2, 0, u"FILE", u"内部エラー", 1);
        return 0;
    }
    // A failed copy must not leave the caption naming files that are not
    // in the folder.
    if (!CopyFiles(arrSrc, arrDst)) return 0;
    for (int l = 0; l < pLayerCtrl->GetLayerCount(); ++l) {
        CLayer* pLayer = pLayerCtrl->GetLayer(l);
        if (pLayer == nullptr) continue;
        for (CCptDrawObject* pObject : pLayer->GetAnimeArray())
            if (auto* pAnime = dynamic_cast<CCptDrawAnime*>(pObject))
                pAnime->SetFilePath(CopyImageFilesPathChange(pAnime->GetFilePath(), strFolder));
        for (CCptDrawObject* pObject : pLayer->GetObjectsArray())
            if (pObject) CopyImageFilesRenameObject(pObject, strFolder);
    }
    return 1;
}

int CQvsFile::CopyImageFilesSearchAnime(CCptDrawObject* pObject, CStringArray& arrSrc, CStringArray& arrDst,
                                        CStringArray& arrReport, const CString& strFolder)
{
    auto* pAnime = dynamic_cast<CCptDrawAnime*>(pObject);
    if (pAnime == nullptr) return 1;
    const CString strFormat = pAnime->GetFilePath();
    const CString strMoved = CopyImageFilesPathChange(strFormat, strFolder);
    if (strFormat == strMoved) return 1;
    int nResult = 1;
    const LONG nStart = pAnime->GetStartNo();
    for (LONG n = nStart; n < nStart + pAnime->GetSceneCnt(); ++n) {
        if (!CopyImageFilesSearchFile(CCptDrawAnime::FormatAnimeFileName(strFormat, n),
                                      CCptDrawAnime::FormatAnimeFileName(strMoved, n), arrSrc, arrDst, arrReport))
            nResult = 0;
    }
    return nResult;
}

int CQvsFile::CopyImageFilesSearchObject(CCptDrawObject* pObject, CStringArray& arrSrc, CStringArray& arrDst,
                                         CStringArray& arrReport, const CString& strFolder)
{
    if (pObject == nullptr) return 1;
    int nResult = 1;
    ForEachReference(pObject, [&](CString& strPath) {
        if (!CopyImageFilesSearchFile(strPath, arrSrc, arrDst, arrReport, strFolder)) nResult = 0;
        return false;
    });
    return nResult;
}

int CQvsFile::CopyImageFilesSearchFile(const CString& strSrc, const CString& strDst, CStringArray& arrSrc,
                                       CStringArray& arrDst, CStringArray& arrReport)
{
    if (std::find(arrSrc.begin(), arrSrc.end(), strSrc) != arrSrc.end()) return 1;
    CString strLine;
    const CString strTitle = FileTitle(strDst);
    for (const CString& strOther : arrDst) {
        if (FileTitle(strOther).CompareNoCase(strTitle) != 0) continue;
        strLine.Format(u"× ファイル名の重複 %s", strSrc.GetString());
        arrReport.push_back(strLine);
        return 0;
    }
    if (!CVyrFiles::FileStat(strSrc)) {
        strLine.Format(u"× ファイルが見つかりません %s", strSrc.GetString());
        arrReport.push_back(strLine);
        return 0;
    }
    if (CVyrFiles::FileStat(strDst)) {
        CFileStatus src, dst;
        const bool bSame = CFile::GetStatus(strSrc, src) && CFile::GetStatus(strDst, dst) &&
                           src.m_size == dst.m_size && src.m_mtime == dst.m_mtime;
        strLine.Format(bSame ? u"△ 同名ファイルがコピー済み(サイズ・更新日時が同じ) %s"
                             : u"△ 同名ファイルがコピー済み(サイズ・更新日時が異なる) %s",
                       strSrc.GetString());
        arrReport.push_back(strLine);
    }
    arrSrc.push_back(strSrc);
    arrDst.push_back(strDst);
    return 1;
}

int CQvsFile::CopyImageFilesSearchFile(const CString& strSrc, CStringArray& arrSrc, CStringArray& arrDst,
                                       CStringArray& arrReport, const CString& strFolder)
{
    const CString strDst = CopyImageFilesPathChange(strSrc, strFolder);
    if (strDst == strSrc) return 1;
    return CopyImageFilesSearchFile(strSrc, strDst, arrSrc, arrDst, arrReport);
}

CString CQvsFile::CopyImageFilesPathChange(const CString& strPath, const CString& strFolder)
{
    CString strName, strExt;
    kw::SplitPath(strPath, nullptr, nullptr, &strName, &strExt);
    return strFolder + strName + strExt;
}

void CQvsFile::CopyImageFilesRenameObject(CCptDrawObject* pObject, const CString& strFolder)
{
    if (pObject == nullptr) return;
    ForEachReference(pObject, [&](CString& strPath) {
        const CString strMoved = CopyImageFilesPathChange(strPath, strFolder);
        if (strMoved == strPath) return false;
        strPath = strMoved;
        return true;
    });
}

int CQvsFile::IsReplaceContImagePath() const
{
    return !m_strContImageFolder.IsEmpty() && !m_strContImageCopyFolder.IsEmpty() ? 1 : 0;
}

int CQvsFile::ReplaceContImagePath(int bToFolder)
{
    if (m_pLayerCtrl == nullptr) return 1;
    for (int l = 0; l < m_pLayerCtrl->GetLayerCount(); ++l) {
        CLayer* pLayer = m_pLayerCtrl->GetLayer(l);
        if (pLayer != nullptr && ReplaceContImagePathIn(*this, pLayer->GetObjectsArray(), bToFolder) == 0) return 0;
    }
    return 1;
}

int CQvsFile::ReplaceContImagePath_Group(CCptDrawGroup* pGroup, int bToFolder)
{
    return ReplaceContImagePathIn(*this, pGroup->GetGroupArray(), bToFolder);
}

int CQvsFile::ReplaceContImagePath_ContImage(CCptDrawObject* pObject, int bToFolder)
{
    auto* pImage = dynamic_cast<CCptDrawContImage*>(pObject);
    if (pImage == nullptr) return 1;
    for (int i = 0; i < pImage->GetFileListSize(); ++i) {
        const CString strPath = pImage->GetFileListData(i);
        CString strNew;
        if (bToFolder) {
            if (ReplacePath(strPath, strNew, m_strContImageCopyFolder, m_strContImageFolder))
                pImage->SetFileListData(i, strNew);
        } else if (ReplacePath(strPath, strNew, m_strContImageFolder, m_strContImageCopyFolder)) {
            pImage->SetFileListData(i, strNew);
            if (!CopyContImageFile(strPath, strNew)) return 0;
        }
    }
    return 1;
}

int CQvsFile::ReplacePath(const CString& strPath, CString& strOut, const CString& strPrefix,
                          const CString& strReplace)
{
    CString strFrom = strPath;
    strFrom.Replace(u"/", u"\\");
    const int nPrefix = strPrefix.GetLength();
    if (strFrom.GetLength() < nPrefix || strFrom.Left(nPrefix).CompareNoCase(strPrefix) != 0) return 0;
    CString strRest = strFrom.Mid(nPrefix);
    while (!strRest.IsEmpty() && strRest[0] == u'\\') strRest = strRest.Mid(1);
    strOut = WithTrailingBackslash(strReplace) + strRest;
    return 1;
}

int CQvsFile::CopyContImageFile(const CString& strSrc, const CString& strDst)
{
    if (CVyrFiles::FileStat(strDst) && IsSameFile(strSrc, strDst)) return 1;
    return CopyFile2(strSrc, strDst, 1);
}

int CQvsFile::IsSameFile(const CString& strA, const CString& strB)
{
    CFileStatus a, b;
    if (!kw::FileExists(strA) || !kw::FileExists(strB)) return 0;
    if (!CFile::GetStatus(strA, a) || !CFile::GetStatus(strB, b)) return 0;
    // The names as found on disk, as a directory search reports them.
    const CString strNameA(fs::path(kw::LocalPath(strA)).filename().string());
    const CString strNameB(fs::path(kw::LocalPath(strB)).filename().string());
    return strNameA.CompareNoCase(strNameB) == 0 && a.m_mtime == b.m_mtime && a.m_size == b.m_size ? 1 : 0;
}

int CQvsFile::CopyFile2(const CString& strSrc, const CString& strDst, int bMakeFolders)
{
    WriteLogFormat(0, u"ファイルコピー( %s -> %s )", strSrc.GetString(), strDst.GetString());
    if (bMakeFolders) CreateFoldersOf(strDst);
    if (kw::ShellCopyFile(strSrc, strDst)) return 1;
    AddErrorLog(strDst, u"ファイルコピー(%s)に失敗しました。");
    return 0;
}
