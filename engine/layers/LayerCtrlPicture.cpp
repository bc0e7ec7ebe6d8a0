// Picture commands of the selection: reloading changed image files, opening
// a picture's file in an image editor, and naming the file to copy out.
//
// The path a picture holds comes from the document, which may come from
// another machine or another program. Opening it therefore never asks for a
// generic "open" (which runs a program or script the path names): the
// configured editor gets the file as one argument, and without an editor the
// desktop's handler gets it only when it is a plain image file.
#include "engine/layers/LayerCtrl.h"

#include <algorithm>

#include "engine/command/EngineLog.h"
#include "engine/layers/Layer.h"
#include "engine/objects/CptDrawPicture.h"
#include "engine/scenestore/CashCollection.h"
#include "platform/MessageBox.h"
#include "platform/PlainFile.h"
#include "platform/Process.h"
#include "platform/ShellFiles.h"
#include "platform/WinPath.h"

namespace {

int StartProgram(const CString& strProgram, const std::vector<CString>& args)
{
    CKwProcess process;
    return process.CreateProcess(strProgram, args) ? 1 : 0;
}

CString s_strPictureEditor;
CLayerCtrl::PictureLaunchFn s_pfnLaunch = &StartProgram;

// The desktop's handler, by its full path: no search along PATH.
constexpr const char16_t* kDesktopOpener = u"/usr/bin/xdg-open";

// The image files the picture loaders read.
constexpr const char16_t* s_imageExts[] = {
    u".png", u".jpg", u".jpeg", u".jpe", u".bmp", u".dib", u".rle", u".gif", u".tif", u".tiff", u".tga",
    u".vda", u".icb", u".vst", u".psd", u".pct", u".pict", u".webp", u".jp2", u".j2k", u".j2c", u".jpc",
    u".jpf", u".jpx", u".eps", u".ps", u".pdf",
};

bool IsImageExtension(const CString& strPath)
{
    CString strExt;
    kw::SplitPath(strPath, nullptr, nullptr, nullptr, &strExt);
    return std::any_of(std::begin(s_imageExts), std::end(s_imageExts),
                       [&](const char16_t* p) { return strExt.CompareNoCase(p) == 0; });
}

// A path as one log line: control characters cannot start a forged line.
CString LoggedPath(const CString& strPath) { return kw::LoggableText(strPath); }

void OpenPictureFile(const CString& strPath)
{
    const std::string strLocal = kw::LocalPath(strPath);
    const CString strFile(strLocal.c_str());
    CString strProgram = s_strPictureEditor;
    if (strProgram.IsEmpty()) {
        if (!kw::IsPlainFile(strLocal) || !IsImageExtension(strFile)) {
            AddEngineLog(1, 0, u"CLayerCtrl", u"ActivePictureOpen: %s is not an image file to open",
                         LoggedPath(strFile).GetString());
            return;
        }
        strProgram = kDesktopOpener;
    }
    if (!s_pfnLaunch(strProgram, {strProgram, strFile}))
        AddEngineLog(1, 0, u"CLayerCtrl", u"ActivePictureOpen: %s could not be started for %s",
                     LoggedPath(strProgram).GetString(), LoggedPath(strFile).GetString());
}

CCptDrawPicture* AsPicture(CCptDrawObject* p) { return p ? dynamic_cast<CCptDrawPicture*>(p) : nullptr; }

} // namespace

void CLayerCtrl::SetPictureEditor(const CString& strProgram) { s_strPictureEditor = strProgram; }
CString CLayerCtrl::GetPictureEditor() { return s_strPictureEditor; }
void CLayerCtrl::SetPictureLauncher(PictureLaunchFn fn) { s_pfnLaunch = fn ? fn : &StartProgram; }

void CLayerCtrl::ActivePictureReload()
{
    const int nType = GetActiveObjectType(nullptr);
    if (nType != 9 && nType != 1009) return;
    std::vector<CCptDrawObject*> aList;
    GetActiveObjectList(0, 0, aList);
    CCashCollection* pCash = CDrawInfo::GetCashCollection();
    for (CCptDrawObject* p : aList) {
        CCptDrawPicture* pic = AsPicture(p);
        if (!pic) continue;
        const CString strPath = pic->GetFilePath();
        // The first picture whose file has gone ends the whole reload.
        if (strPath.IsEmpty() || !kw::FileExists(strPath)) return;
        CString strId;
        if (!pic->GetFilePathID().IsEmpty()) {
            pCash->Lock();
            strId = pCash->AppendFileNL(strPath);
            pCash->Unlock();
        }
        pic->SetFilePath(strPath, strId, 1);
        pic->Fit(int(pic->GetDefFitMode()), int(pic->GetDefFitBase()));
    }
    RenewActiveObject(1);
}

void CLayerCtrl::ActivePictureOpen()
{
    CCptDrawPicture* pic = AsPicture(OneActiveOfKinds({9}, nullptr));
    if (!pic) return;
    const CString strPath = pic->GetFilePath();
    if (!strPath.IsEmpty()) {
        if (!kw::FileExists(strPath)) {
            KwMessageBox(u"オリジナルファイルがありません", CString(), MB_OK);
            return;
        }
        OpenPictureFile(strPath);
        return;
    }
    CCashCollection* pCash = CDrawInfo::GetCashCollection();
    const CString strId = pic->GetFilePathID();
    if (strId.IsEmpty() || !pCash->IsClipboardImage(strId)) return;
    pCash->Lock();
    pCash->AttachClipboardNL(strId);
    pCash->Unlock();
    KwMessageBox(u"クリップボードにコピーしました。", CString(), MB_OK);
}

int CLayerCtrl::ActivePictureCopy(CString& strPath, CString& strName, CString& strExt)
{
    CCptDrawPicture* pic = AsPicture(OneActiveOfKinds({9}, nullptr));
    if (!pic) return 0;
    strPath = pic->GetFilePath();
    strName.Empty();
    strExt.Empty();
    CCashCollection* pCash = CDrawInfo::GetCashCollection();
    const CString strId = pic->GetFilePathID();
    pCash->Lock();
    if (pCash->Search(strId) != -1) strPath = pCash->GetOutputFullPath(strId, strExt);
    pCash->Unlock();
    if (!kw::FileExists(strPath)) return 0;
    if (strExt.IsEmpty()) {
        char16_t szDrive[3], szDir[256], szName[256], szExt[256];
        _wsplitpath_s(pic->GetFilePath().GetString(), szDrive, 3, szDir, 256, szName, 256, szExt, 256);
        strName = szName;
        strExt = szExt;
    }
    if (strName.IsEmpty()) strName = u"*";
    return 1;
}
