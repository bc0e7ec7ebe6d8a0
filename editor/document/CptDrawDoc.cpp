/*
 * Ties the framework's document to m_CptDrawCommand, which does the actual loading. Creating or
 * opening goes through it first, then resets the proof results and picture names, clears the
 * modified flag, records an undo step and tells the views. The title is always rebuilt from the
 * path and the modified flag. Saving is routed to the document's own DoFileSaveNew and
 * DoFileSaveOverWrite instead of the framework's OnSaveDocument.
 */
#include "editor/document/CptDrawDoc.h"

#include <QApplication>
#include <QCursor>

#include "editor/app/CptDrawApp.h"
#include "editor/controls/CptDrawFileDialog.h"
#include "editor/controls/EditorShared.h"
#include "editor/document/CptDrawDocInternal.h"
#include "editor/document/RenderLock.h"
#include "editor/proof/ProofDialog.h"
#include "engine/command/CptDrawIni.h"
#include "platform/File.h"
#include "platform/MessageBox.h"
#include "platform/MessageTarget.h"
#include "platform/qt/Wnd.h"
#include "system/base/VyrFiles.h"
#include "system/base/VyrLog.h"

#include <mutex>

namespace {

// The framework's document events the document sends itself.
constexpr int kEventAfterNew = 0;

}  // namespace

// ---- shared by the document's sources ----

const CCptDrawIni& DocDrawIni()
{
    if (const CCptDrawApp* pApp = GetCptDrawApp()) return pApp->m_CptDrawIni;
    // Without an application object, callers get one default set that lasts for the whole run, so
    // the returned reference stays valid.
    static const CCptDrawIni s_defaults;
    return s_defaults;
}

bool DocAllows3D() { return DocDrawIni().GetSupportEnable3D() != 0; }

void DocLog(int nType, const CString& strMessage)
{
    CVyrLog::AddGlobalLog(0, nType, u"Document", strMessage.GetString(), 1);
}

int DocSaveBefore(CCptDrawDoc& doc)
{
    DocLog(0, u"SaveBefore");
    // Normalizing comes first so that CheckSave judges the normalized content; its result goes
    // back to the caller unchanged.
    doc.GetCommand()->Normalize();
    const int nResult = doc.GetCommand()->CheckSave();
    CString strLine;
    strLine.Format(u"SaveBefore = %d", nResult);
    DocLog(0, strLine);
    return nResult;
}

void PostCommandToMainWindow(UINT nID)
{
    const CWinAppEx* pApp = AfxGetApp();
    if (pApp == nullptr || pApp->m_pMainWnd == nullptr) return;
    // Posted, not sent: the command runs from the message loop after the caller has returned.
    PostMessage(pApp->m_pMainWnd->GetFrameHwnd(), WM_COMMAND, nID, 0);
}

void RegisterDocumentStrings()
{
    // Every document's constructor comes through here, but the table is added once, even if two
    // threads arrive together.
    static std::once_flag s_once;
    std::call_once(s_once, [] {
        KwAddStrings({
            {IDS_UNDO_NEW, u"新規"},
            {IDS_UNDO_OPEN, u"開く"},
            {IDS_UNDO_OVERWRITE, u"上書保存"},
            {IDS_UNDO_SAVE_AS, u"別名保存"},
            {IDS_UNDO_SELECT_LAYER, u"レイヤー選択"},
            {IDS_UNDO_SELECT_OBJECT, u"オブジェクト選択"},
            {IDS_UNDO_SELECT_VERTEX, u"頂点選択"},
            {IDS_UNDO_SELECT_TEXT, u"文字選択"},
            {IDS_UNDO_TEXT_ADD, u"文字列追加"},
            {IDS_UNDO_ACTION, u"アクション"},
            {IDS_UNDO_TEXT_PROPERTY, u"文字列プロパティ変更"},
        });
    });
}

// ---- construction and destruction ----

CCptDrawDoc::CCptDrawDoc()
{
    RegisterDocumentStrings();
    DocLog(0, u"Constructor");

    // The document takes its own copy of the display settings, so later changes to the
    // application's settings do not reach it through these members.
    const CEditorDisplaySettings& display = EditorAppState().display;
    m_bWorkAreaMode = display.nWorkArea;
    m_bShowForeground = display.nShowForeground;
    m_bShowForegroundPicture = display.nShowForegroundPicture;
    m_bShowCenterMark = display.nShowCenterMark;
    m_bShowSafetyFrame = display.nShowSafetyFrame;
    m_bShowSafetyVLine = display.nShowSafetyVLine;
    m_bShowSafetyHLine = display.nShowSafetyHLine;
    m_bShowWylSafety = display.nShowWylSafety;
    m_bShowWorkArea = display.nShowWorkArea;
    m_strForegroundPicture = display.strForegroundPicture;
    m_nBackground = display.nBackground;
    m_strBackgroundPicture = display.strBackgroundPicture;
    m_clrBackground = display.clrBackground;
    m_clrLattice1 = display.clrLattice1;
    m_clrLattice2 = display.clrLattice2;
    // With no application object the guide colour and safe areas keep their initial values.
    if (const CCptDrawApp* pApp = GetCptDrawApp()) {
        m_clrGuide = pApp->m_crSafetyColor;
        for (int i = 0; i < 6; ++i) SetSafeArea(i, pApp->m_dSafety[i]);
    }

    m_CptDrawCommand.SetSaveTempFolderName(u"Save");
    m_CptDrawCommand.OpenNew();
}

CCptDrawDoc::~CCptDrawDoc()
{
    // Done first, while the document's members are still alive for the dialog to use.
    CProofDialog::CloseForDocument(this);
    DeleteSnapshots();
    DocLog(0, u"Destructor");
}

// ---- title, path and modified flag ----

void CCptDrawDoc::SetTitle(const CString&)
{
    // The argument is ignored, so callers pass an empty string just to refresh the title. An
    // untitled, modified document shows "新規.qvo* ".
    const CString& strPath = GetPathName();
    CString strTitle = strPath.IsEmpty() ? CString(u"新規.qvo") : GetPathTitle(strPath);
    if (IsModified()) strTitle += u"* ";
    m_strTitleText = strTitle;
    CDocument::SetTitle(strTitle);
}

void CCptDrawDoc::SetPathName(const CString& strPath, BOOL bAddToMRU)
{
    if (GetPathExtension(strPath).CompareNoCase(u".lay") == 0) {
        // An old layout file: the caption saves under a new name.
        CDocument::SetPathName(CString(), bAddToMRU);
        // With both paths empty, the next DoFileSave goes to DoFileSaveNew.
        m_strSavedPath2.Empty();
        SetTitle(CString());
        return;
    }
    // Must be a copy, since the next call changes the stored path. The framework sees the new
    // path, with the caller's MRU choice, and then gets the old one back. After a.qvo is given
    // b.qvo, GetPathName still answers a.qvo and m_strSavedPath2 holds b.qvo.
    const CString strKept = GetPathName();
    CDocument::SetPathName(strPath, bAddToMRU);
    CDocument::SetPathName(strKept, FALSE);
    m_strSavedPath2 = strPath;
}

void CCptDrawDoc::SetModifiedFlag(BOOL bModified)
{
    const BOOL bOld = IsModified();
    CDocument::SetModifiedFlag(bModified);
    // Compares truth values, as any nonzero BOOL counts as modified, and rebuilds the title only
    // when the state flips. The base flag must already be set, because SetTitle reads it.
    if ((bOld != 0) != (bModified != 0)) SetTitle(CString());
}

// ---- new and open ----

BOOL CCptDrawDoc::OnNewDocument()
{
    m_CptDrawCommand.OpenNew();
    ClearProofResult(m_JustRight);
    m_JustRight.m_arrExclusion.clear();
    m_strStoreRoot.Empty();
    m_strLoadedBackgroundPicture.Empty();
    m_strLoadedOverlayPicture.Empty();
    ApplyBaseZoom();
    SetTitle(CString());
    // Calls the base directly: this class's SetPathName would put the old path back.
    CDocument::SetPathName(CString(), FALSE);
    m_strSavedPath2.Empty();
    SetModifiedFlag(FALSE);
    AddUndo(IDS_UNDO_NEW);
    OnDocumentEvent(kEventAfterNew);
    UpdateAllViews(nullptr, HINT_DOC_OPENED);
    return TRUE;
}

BOOL CCptDrawDoc::OnOpenDocument(const char16_t* pszPathName)
{
    const CString strPath(pszPathName);
    const int nMode = IsSequenceDrawFileName(strPath) ? 1 : 0;
    int nResult;
    if (CVyrFiles::FileStat(pszPathName)) {
        // A caption a video editor uses opens only once the operator agrees.
        if (CheckRenderLock(strPath, 0, nullptr) == 0) return FALSE;
        const int bTitle = (nMode == 0 && DocDrawIni().GetEnableFreeQvoTitle() != 0) ? 1 : 0;
        nResult = m_CptDrawCommand.OpenQvo(pszPathName, bTitle);
    } else {
        // A name with no file behind it opens as a new caption that still takes that path below.
        nResult = m_CptDrawCommand.OpenNew();
    }
    if (nResult == 0) {
        AfxMessageBox(m_CptDrawCommand.GetErrorMessage().GetString(), MB_OK);
        return FALSE;
    }

    // The document's own state changes only from here on, after the load has succeeded.
    m_nOpenMode = nMode;
    ClearProofResult(m_JustRight);
    m_JustRight.m_arrExclusion.clear();
    // The base version is used because the override would restore the previous path.
    CDocument::SetPathName(strPath, FALSE);
    m_strSavedPath2 = strPath;
    if (nMode == 1) OpenPackageEntry(strPath);

    m_strLoadedBackgroundPicture.Empty();
    m_strLoadedOverlayPicture.Empty();
    ApplyBaseZoom();
    m_bOverlayDirty = 1;
    m_bBackgroundDirty = 1;
    SetModifiedFlag(FALSE);

    AddUndo(IDS_UNDO_OPEN);
    UpdateAllViews(nullptr, HINT_DOC_OPENED);

    // The command is posted, so the update starts after this open has finished.
    if (GetLayerCtrl()->GetAutoTextUpdateOpen() == 2) PostCommandToMainWindow(ID_REALTIME_APPLY);
    StartReelhouseForMovie();
    return TRUE;
}

// Writes nothing and reports success; the file is written by way of DoFileSave or DoSave.
BOOL CCptDrawDoc::OnSaveDocument(const char16_t*) { return TRUE; }

void CCptDrawDoc::OnDocumentEvent(int nEvent)
{
    CDocument::OnDocumentEvent(nEvent);
    CVyrLog::AddGlobalLogPerformance(1);
}

// ---- save routing ----

BOOL CCptDrawDoc::DoFileSave()
{
    const CString& strPath = GetPathName();
    CFileStatus status;
    // Overwriting needs a path, an existing file and no read-only attribute; otherwise a new name
    // is used. GetStatus must come before the attribute test because it fills status.
    if (!strPath.IsEmpty() && CFile::GetStatus(strPath.GetString(), status) &&
        (status.m_attribute & CFile::readOnly) == 0)
        return DoFileSaveOverWrite(1, 1);
    return DoFileSaveNew(0);
}

BOOL CCptDrawDoc::DoSave(const char16_t* pszPathName, BOOL)
{
    // Only a null path, meaning that no name is chosen yet, is accepted.
    if (pszPathName != nullptr) return FALSE;
    return DoFileSaveNew(0);
}

// ---- the view's setter interface ----

double CCptDrawDoc::GetSafeArea(int i) const
{
    switch (i) {
    case 0: return m_dSafeX1;
    case 1: return m_dSafeY1;
    case 2: return m_dSafeX2;
    case 3: return m_dSafeY2;
    case 4: return m_dSafeV;
    case 5: return m_dSafeH;
    default: return 0;
    }
}

void CCptDrawDoc::SetSafeArea(int i, double d)
{
    // The order must match the cases in GetSafeArea. An index outside 0 to 5 is ignored here and
    // reads as 0 there.
    double* const values[] = {&m_dSafeX1, &m_dSafeY1, &m_dSafeX2, &m_dSafeY2, &m_dSafeV, &m_dSafeH};
    if (i >= 0 && i < 6) *values[i] = d;
}
