// The save pipeline: the overwrite save and the save under a new name, each
// step logged before it runs and its result after, so that a save can be
// followed line by line.

#include "editor/document/CptDrawDoc.h"

#include <QMetaObject>
#include <QPointer>

#include "editor/app/CptDrawApp.h"
#include "editor/controls/CptDrawFileDialog.h"
#include "editor/controls/EditorShared.h"
#include "editor/document/CptDrawDocInternal.h"
#include "editor/document/RenderLock.h"
#include "engine/command/CptDrawIni.h"
#include "platform/MessageBox.h"

namespace {

// The framework's document event after a save.
constexpr int kEventAfterSave = 2;
// The second button is the default.
constexpr UINT kDefaultButton2 = 0x00000100;

void ShowSaveFailure(const CStringArray& arrErrors)
{
    CString strText(u"テロップの保存に失敗しました。");
    if (!arrErrors.empty()) {
        strText += u"\n";
        for (const CString& strError : arrErrors) strText += u"\n" + strError;
    }
    AfxMessageBox(strText.GetString(), MB_OK | MB_ICONERROR);
}

void Log(const char16_t* pszFormat, int n)
{
    AddLogFormat(0, 1, u"Document", 1, pszFormat, n);
}

}  // namespace

int CCptDrawDoc::DoFileSaveOverWrite(int, int)
{
    DocLog(1, u"DoFileSaveOverWrite");
    // A caption never saved has no file to write over; the script link can
    // ask for it all the same, and the save would land in the working folder.
    if (GetPathName().IsEmpty()) {
        Log(u"DoFileSaveOverWrite = %d", 0);
        return 0;
    }
    RENDER_LOCK_RESULT lock;
    if (CheckRenderLock(GetPathName(), 1, &lock) == 0) return 0;
    if (lock.bInsertSave == 1) {
        // Saved as a separate item instead: the draw file stays as it is.
        PostCommandToMainWindow(32779);
        return 0;
    }
    DocLog(1, u"SaveBefore");
    m_CptDrawCommand.Normalize();
    const int nCheck = m_CptDrawCommand.CheckSave();
    Log(u"SaveBefore = %d", nCheck);
    if (nCheck == 0) {
        Log(u"DoFileSaveOverWrite = %d", 0);
        return 0;
    }

    int nResult;
    {
        CWaitCursor wait;
        CStringArray arrErrors;
        nResult = m_CptDrawCommand.SaveQvo(GetPathName().GetString(), 1, arrErrors);
        if (nResult == 0) ShowSaveFailure(arrErrors);
        CloseWorkspaceAfterSave();
        SaveAfter(IDS_UNDO_OVERWRITE, nResult);
        Log(u"DoFileSaveOverWrite = %d", nResult);
        if (m_nOpenMode == 1) OpenPackageEntry(GetPathName());
    }
    return nResult;
}

int CCptDrawDoc::DoFileSaveNew(int)
{
    if (m_nOpenMode == 1 && m_strStoreRoot.IsEmpty()) {
        AfxMessageBox(u"保存先が指定されていません。", MB_OK);
        return 0;
    }
    DocLog(1, u"DoFileSaveNew");
    DocLog(1, u"SaveBefore");
    m_CptDrawCommand.Normalize();
    const int nCheck = m_CptDrawCommand.CheckSave();
    Log(u"SaveBefore = %d", nCheck);
    if (nCheck == 0) return 0;

    Log(u"DoSaveQvoDlg( %d )", 1);
    // A caption without a title of its own is offered under the window's
    // name: a bare ".qvo" would be a hidden file.
    CString strName = GetLayerCtrl()->GetTitle();
    if (strName.IsEmpty()) strName = GetPathName().IsEmpty() ? CString(u"新規") : GetPathTitle(GetPathName());
    CString strPath = MakeSafeFileName(strName) + u".qvo";
    if (!SaveQvoFileDialog(strPath)) {
        Log(u"DoSaveQvoDlg( %d ) = Cancel", 1);
        DocLog(1, u"DoFileSaveNew = Cancel");
        return 0;
    }
    CDocument::SetPathName(strPath, FALSE);
    m_strSavedPath2 = strPath;
    GetLayerCtrl()->SetTitle(GetPathTitle(strPath));
    Log(u"DoSaveQvoDlg( %d ) = Ok", 1);

    int nResult;
    {
        CWaitCursor wait;
        CStringArray arrErrors;
        nResult = m_CptDrawCommand.SaveQvo(strPath.GetString(), 1, arrErrors);
        if (nResult == 0) ShowSaveFailure(arrErrors);
        CloseWorkspaceAfterSave();
    }
    SaveAfter(IDS_UNDO_SAVE_AS, nResult);
    Log(u"DoFileSaveNew = %d", nResult);
    return nResult;
}

void CCptDrawDoc::SaveAfter(UINT nLabelId, int nResult)
{
    DocLog(1, u"SaveAfter()");
    SetTitle(CString());
    if (nResult != 0) SetModifiedFlag(FALSE);
    OnDocumentEvent(kEventAfterSave);
    AddUndo(nLabelId);
    UpdateAllViews(nullptr, HINT_DOC_SAVED);
    DocLog(1, u"SaveAfter() = End");
}

void CCptDrawDoc::CloseWorkspaceAfterSave()
{
    const CCptDrawApp* pApp = GetCptDrawApp();
    if (m_bSaveByCommand == 0 || pApp == nullptr || pApp->m_nSaveAfterClose == 0) return;
    m_bSaveByCommand = 0;
    switch (DocDrawIni().GetSaveAfterClose()) {
    case 1:
        if (AfxMessageBox(u"このワークスペースを閉じますか？", MB_YESNO) != IDYES) return;
        break;
    case 2:
        if (AfxMessageBox(u"このワークスペースを閉じますか？", MB_YESNO | kDefaultButton2) != IDYES) return;
        break;
    case 3:
        break;
    default:
        return;
    }
    // The saved caption's own window closes, once, after the save has
    // finished; the framework's close still asks when the caption is
    // modified (a failed write). Closing whatever window is active would
    // reach an unrelated caption once this one is gone.
    for (CView* pView : GetViews()) {
        CMDIChildWndEx* pFrame = pView->GetParentFrame();
        if (pFrame == nullptr) continue;
        QPointer<CMDIChildWndEx> pGuard(pFrame);
        QMetaObject::invokeMethod(
            pFrame, [pGuard] { if (pGuard) pGuard->CloseFrame(); }, Qt::QueuedConnection);
        break;
    }
}
