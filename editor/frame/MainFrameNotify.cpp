// The frame's notifications: the periodic backup, the canvas views' start
// and end, the hand-over of a second start, the end of a script run and a
// font chosen in the font drop-down.

#include "editor/frame/MainFrame.h"

#include <unistd.h>

#include <memory>
#include <vector>

#include "editor/app/AppStatics.h"
#include "editor/app/CptDrawAppMain.h"
#include "editor/document/CptDrawDoc.h"
#include "editor/view/CptDrawView.h"
#include "platform/Registry.h"
#include "platform/SafeWrite.h"
#include "system/base/VyrLog.h"

namespace {

// Whether the message being handled came from this process: pointers and
// window handles in it mean something only then.
bool FromThisProcess()
{
    DWORD dwProcess = 0, dwUser = 0;
    return KwGetMessageSender(&dwProcess, &dwUser) && dwProcess == static_cast<DWORD>(::getpid());
}

}  // namespace

LRESULT CMainFrame::OnTimer(WPARAM wParam, LPARAM)
{
    if (wParam != BACKUP_TIMER_ID) return 0;
    CCptDrawDoc* pDoc = GetActiveCaption();
    if (pDoc == nullptr || pDoc->m_pSnapshot == nullptr) return 0;
    CVyrLog::AddGlobalLog(0, 6, u"", u"定期バックアップ", 1);
    CMemFile& snapshot = *pDoc->m_pSnapshot;
    snapshot.SeekToBegin();
    const auto nLength = static_cast<UINT>(snapshot.GetLength());
    std::vector<BYTE> buffer(nLength);
    if (nLength != 0 && snapshot.Read(buffer.data(), nLength) != nLength) return 0;
    const CString strPath = GetBackupFilePath();
    // Written whole beside the old one and renamed over it, so a crash in
    // the middle of a write still leaves the last backup readable. A file
    // that cannot be written waits for the next tick.
    if (strPath.IsEmpty()) return 0;
    if (const int nCause = kw::SafeWriteFile(strPath, buffer.data(), buffer.size()); nCause != CFileException::none) {
        CString strMsg;
        strMsg.Format(u"定期バックアップ(%s)の書き込みに失敗しました。(%d)", strPath.GetString(), nCause);
        CVyrLog::AddGlobalLog(2, 6, u"", strMsg, 1);
    }
    return 0;
}

LRESULT CMainFrame::OnViewReady(WPARAM wParam, LPARAM)
{
    if (GetActiveCaption() == nullptr) return 0;
    const auto lHint = static_cast<LPARAM>(wParam);
    m_wndLayerCtrlPane.OnDocumentUpdate(lHint);
    m_wndStylePane.OnStyleChanged(lHint);
    m_wndPropertyPane.UpdatePages(lHint);
    m_wndStylePalettePane.OnLayerNotify(lHint);
    UpdateTextToolBar();
    UpdateTagToolBar();
    return 0;
}

LRESULT CMainFrame::OnViewClosed(WPARAM, LPARAM)
{
    if (CMDIChildWndEx* pChild = MDIGetActive(); pChild != nullptr && pChild->GetActiveView() != nullptr) return 0;
    m_wndLayerCtrlPane.UpdateButtons();
    m_wndLayerCtrlPane.UpdateLayerList();
    m_wndLayerCtrlPane.repaint();
    m_wndStylePane.OnStyleChanged(HINT_DRAWING_REPLACED);
    m_wndPropertyPane.UpdatePages(HINT_DRAWING_REPLACED);
    m_wndStylePalettePane.Enable3DControl(m_wndStylePalettePane.IsActiveLayerMode2());
    m_wndStylePalettePane.repaint();
    return 0;
}

LRESULT CMainFrame::OnActivateInstance(WPARAM, LPARAM lParam)
{
    // The second start cannot bring this window forward here, so the frame
    // comes forward itself.
    if (isMinimized()) showNormal();
    raise();
    activateWindow();

    CCptDrawAppMain* pApp = GetCptDrawAppMain();
    if (pApp == nullptr) return 0;
    // The plain profile the second start wrote; section names match
    // without regard to case, so "Restart" reads "ReStart".
    const CKwAppProfile plain((CString(u"Software\\Korrin\\") + pApp->m_strAppName).GetString());
    const CString strLine = plain.GetProfileString(u"Restart", u"CommandLine", u"");
    if (strLine.IsEmpty()) return 0;
    CString strMsg;
    strMsg.Format(u"Commandline = %s", strLine.GetString());
    CVyrLog::AddGlobalLog(0, 1, u"Restart", strMsg.GetString(), 1);
    if (pApp->m_nBusy) {
        pApp->m_arrOpenQueue.push_back(strLine);
        return 0;
    }
    CString strPath, strProp;
    if (!CCptDrawAppMain::ParseOpenRequest(strLine, strPath, strProp)) return 0;
    pApp->m_strCallerProp = strProp;
    // A window handle means something only from this process; another
    // program must not choose where the caller's messages go.
    pApp->m_hWndCaller = FromThisProcess() ? reinterpret_cast<HWND>(lParam) : nullptr;
    if (!strPath.IsEmpty()) pApp->OpenDocumentFile(strPath.GetString());
    return 0;
}

LRESULT CMainFrame::OnScriptDone(WPARAM, LPARAM)
{
    if (CCptDrawDoc* pDoc = GetActiveCaption()) {
        pDoc->SetModifiedFlag(TRUE);
        pDoc->AddUndo(IDS_UNDO_ACTION, 0, u"スクリプト実行");
        pDoc->UpdateAllViews(nullptr, HINT_DOC_SAVED);
    }
    if (CCptDrawView* pView = GetActiveCptDrawView()) pView->Invalidate(TRUE);
    return 0;
}

LRESULT CMainFrame::OnFontChosen(WPARAM, LPARAM lParam)
{
    // The name is a heap text of this process's font drop-down; a value
    // from another process is no pointer at all and is left alone.
    if (lParam == 0 || !FromThisProcess()) return 1;
    const std::unique_ptr<CString> pName(reinterpret_cast<CString*>(lParam));
    if (CCptDrawDoc* pDoc = GetActiveCaption()) {
        if (pDoc->SetTextFont(pName->GetString()) == 0) UpdateTextToolBar();
    }
    return 1;
}
