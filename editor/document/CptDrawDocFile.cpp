// The caption file commands of the document (new, revert, open, append,
// save and save under a new name) and the small operations other parts of
// the editor call: opening or appending a draw file, autotext for the
// present time, the item strings and the movie-management hand-off.
#include "editor/document/CptDrawDoc.h"

#include "editor/app/AppUtilities.h"
#include "editor/app/CptDrawApp.h"
#include "editor/app/ReelhouseInfo.h"
#include "editor/document/CptDrawDocInternal.h"
#include "editor/document/ReelhouseHandOff.h"
#include "editor/document/DocObjectCommands.h"
#include "engine/command/CptDrawEnv.h"
#include "engine/command/CptDrawIni.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawAfterEffects.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"

namespace {

constexpr UINT ID_FILE_SAVE = 57603;
constexpr UINT ID_FILE_SAVE_AS = 57604;
constexpr UINT ID_FILE_APPEND = 32777;
constexpr UINT ID_FILE_REFRESH = 32853;
constexpr long KIND_MOVIE_CLIP = 22;

ReelhouseStartedHook& StartedHook()
{
    static ReelhouseStartedHook s_hook;
    return s_hook;
}

int InputEventAuto()
{
    if (const CCptDrawApp* pApp = GetCptDrawApp()) return pApp->m_CptDrawEnv.GetSetCptDrawInputEventAuto();
    return CCptDrawEnv().GetSetCptDrawInputEventAuto();
}

// Whether the caption may be discarded: asked only when it is modified,
// with the title that shows the mark; only Yes goes on.
bool MayDiscard(CCptDrawDoc& doc)
{
    if (!doc.IsModified()) return true;
    CString strMessage;
    strMessage.Format(u"%s の内容は変更されています。\n\n破棄しますか？", doc.GetTitle().GetString());
    return AfxMessageBox(strMessage.GetString(), MB_YESNO) == IDYES;
}

// A package entry without a store folder has nowhere to take other draw
// files from.
bool TakesOtherFiles(const CCptDrawDoc& doc) { return !(doc.m_nOpenMode == 1 && doc.m_strStoreRoot.IsEmpty()); }

void OnFileNew(CCptDrawDoc& doc)
{
    DocLog(1, u"OnFileNew");
    if (!MayDiscard(doc)) return;
    doc.GetCommand()->OpenNew();
    doc.ApplyBaseZoom();
    // The empty caption is bound to no file: kept, the window's path would
    // have the next overwrite put it over the caption that was open there.
    doc.CDocument::SetPathName(CString(), FALSE);
    doc.m_strSavedPath2.Empty();
    doc.m_nOpenMode = 0;
    doc.m_strStoreRoot.Empty();
    doc.SetModifiedFlag(TRUE);
    doc.SetTitle(CString());
    doc.AddUndo(IDS_UNDO_NEW);
    doc.UpdateAllViews(nullptr, HINT_DRAWING_REPLACED);
}

void OnFileRefresh(CCptDrawDoc& doc)
{
    DocLog(1, u"OnFileRefresh");
    if (!MayDiscard(doc)) return;
    const CString strPath = doc.GetPathName();
    doc.OnOpenDocument(strPath.GetString());
}

void OnFileOpen(CCptDrawDoc& doc)
{
    DocLog(1, u"OnFileOpen");
    if (!TakesOtherFiles(doc)) return;
    CWinAppEx* pApp = AfxGetApp();
    if (pApp != nullptr && pApp->m_pDocManager != nullptr) pApp->m_pDocManager->OnFileOpen();
}

void OnFileAppend(CCptDrawDoc& doc)
{
    DocLog(1, u"OnFileAppend");
    if (!TakesOtherFiles(doc)) return;
    CString strPath;
    if (doc.DoOpenQvoDlg(strPath)) doc.AppendQvoFile(strPath.GetString());
}

void OnFileSave(CCptDrawDoc& doc)
{
    DocLog(1, u"OnFileSave");
    doc.DoFileSave();
}

void OnFileSaveAs(CCptDrawDoc& doc)
{
    DocLog(1, u"OnFileSaveAs");
    doc.DoSave(nullptr);
}

BOOL SaveAsEnabled(const CCptDrawDoc& doc)
{
    if (doc.m_nOpenMode == 1) return doc.m_strStoreRoot.IsEmpty() ? FALSE : TRUE;
    return DocDrawIni().GetDisableTemplateSave() == 1 ? FALSE : TRUE;
}

} // namespace

void SetReelhouseStartedHook(ReelhouseStartedHook hook) { StartedHook() = std::move(hook); }

// ---- opening and appending ----

BOOL CCptDrawDoc::OpenQvoFile(const char16_t* pszPath)
{
    const int nResult = m_CptDrawCommand.OpenQvo(pszPath, 0);
    if (nResult != 0) {
        ApplyBaseZoom();
        SetModifiedFlag(TRUE);
        AddUndo(IDS_UNDO_ACTION, 0, u"テロップを開く");
        UpdateAllViews(nullptr, HINT_DRAWING_REPLACED);
    } else {
        AfxMessageBox(m_CptDrawCommand.GetErrorMessage().GetString(), MB_OK);
    }
    StartReelhouseForMovie();
    if (GetLayerCtrl()->GetAutoTextUpdateOpen() == 2) PostCommandToMainWindow(ID_REALTIME_APPLY);
    return nResult != 0 ? TRUE : FALSE;
}

void CCptDrawDoc::AppendQvoFile(const char16_t* pszPath)
{
    int x = GetLayerCtrl()->GetLastWindowPosX();
    int y = GetLayerCtrl()->GetLastWindowPosY();
    if (m_bWorkAreaMode) {
        x += static_cast<int>(m_CptDrawCommand.GetBaseWidth()) / 2;
        y += static_cast<int>(m_CptDrawCommand.GetBaseHeight()) / 2;
    }
    if (m_CptDrawCommand.AppendQvo(pszPath, x, y) != 0) {
        SetModifiedFlag(TRUE);
        AddUndo(IDS_UNDO_ACTION, 0, u"テロップの追加");
        UpdateAllViews(nullptr, HINT_OBJECTS_ADDED);
    } else {
        AfxMessageBox(m_CptDrawCommand.GetErrorMessage().GetString(), MB_OK);
    }
    StartReelhouseForMovie();
}

// ---- autotext now and the item strings ----

int CCptDrawDoc::ApplyAutoTextNow()
{
    int nMissing = 0;
    if (m_CptDrawCommand.ApplyAutoText(_time64(nullptr), nMissing) == 0) return 0;
    SetModifiedFlag(TRUE);
    AddUndo(IDS_UNDO_ACTION);
    UpdateAllViews(nullptr, HINT_AUTOTEXT_APPLIED);
    return 1;
}

void CCptDrawDoc::GetItemStrings(CStringArray& arr)
{
    CLayerCtrl* pCtrl = GetLayerCtrl();
    switch (InputEventAuto()) {
    case 1: arr.push_back(pCtrl->GetItemFirstString()); break;
    case 2: arr.push_back(pCtrl->GetItemSelectFirstString()); break;
    case 3:
    case 4: {
        std::vector<CString> items;
        pCtrl->GetItemStringArray(items, 0);
        arr.insert(arr.end(), items.begin(), items.end());
        break;
    }
    case 5: arr.push_back(pCtrl->GetItemStringAll()); break;
    case 6: arr.push_back(pCtrl->GetItemStringAll2(0)); break;
    case 7: arr.push_back(pCtrl->GetItemStringAll2(1)); break;
    default: break;
    }
}

// ---- the movie-management hand-off ----

// The clip's texts come from the draw file. Each goes to the program as an
// argument of its own, so no text of the file can add or change arguments.
void CCptDrawDoc::StartReelhouseForMovie()
{
    std::vector<CCptDrawObject*> clips;
    GetLayerCtrl()->ListUpObjects(KIND_MOVIE_CLIP, 0, clips);
    if (clips.empty()) return;
    const auto* pClip = dynamic_cast<const CCptDrawAfterEffects*>(clips.front());
    if (pClip == nullptr) return;
    const CString strFile = pClip->GetAeImagePath();
    if (pClip->IsAviFile() && CReelhouseInfo().IsReelhouseMovie(CStringArray{strFile})) return;
    if (strFile.IsEmpty()) return;

    const CString strProgram = GetModuleFolder() + u"Reelhouse";
    // Exactly 59.94: other rates near it are not this program's 59.94.
    const CString strRate = pClip->GetAeFrameRate() == 59.94 ? CString(u"59.94") : CString();
    const std::vector<CString> args{strProgram, strFile,         pClip->GetAviFileName(), u"Manual",
                                    u"Front",   u"Progressive", strRate};
    CKwProcess process;
    if (!process.CreateProcess(strProgram, args)) return;
    if (StartedHook()) StartedHook()(process);
    Sleep(100);
}

// ---- the file commands ----

CCptDrawDoc::CFileMapInstaller::CFileMapInstaller(CCptDrawDoc& doc)
{
    doc.OnCommand(ID_FILE_NEW, [&doc] { OnFileNew(doc); });
    doc.OnUpdateCommandUI(ID_FILE_NEW, [](CCmdUI* p) { p->Enable(TRUE); });
    doc.OnCommand(ID_FILE_REFRESH, [&doc] { OnFileRefresh(doc); });
    doc.OnUpdateCommandUI(ID_FILE_REFRESH, [](CCmdUI* p) { p->Enable(TRUE); });
    doc.OnCommand(ID_FILE_OPEN, [&doc] { OnFileOpen(doc); });
    doc.OnUpdateCommandUI(ID_FILE_OPEN, [&doc](CCmdUI* p) { p->Enable(TakesOtherFiles(doc) ? TRUE : FALSE); });
    doc.OnCommand(ID_FILE_APPEND, [&doc] { OnFileAppend(doc); });
    doc.OnUpdateCommandUI(ID_FILE_APPEND, [&doc](CCmdUI* p) { p->Enable(TakesOtherFiles(doc) ? TRUE : FALSE); });
    doc.OnCommand(ID_FILE_SAVE, [&doc] { OnFileSave(doc); });
    doc.OnUpdateCommandUI(ID_FILE_SAVE, [&doc](CCmdUI* p) { p->Enable(doc.GetPathName().IsEmpty() ? FALSE : TRUE); });
    doc.OnCommand(ID_FILE_SAVE_AS, [&doc] { OnFileSaveAs(doc); });
    doc.OnUpdateCommandUI(ID_FILE_SAVE_AS, [&doc](CCmdUI* p) { p->Enable(SaveAsEnabled(doc)); });
    InstallObjectCommands(doc);
}
