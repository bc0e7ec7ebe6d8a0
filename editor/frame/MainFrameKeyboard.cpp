// CMainFrame: the key file at loading and closing, the command path, and
// the shortcut export command.

#include "editor/frame/MainFrame.h"

#include "editor/app/AppUtilities.h"
#include "editor/app/CptDrawApp.h"
#include "editor/controls/CptDrawFileDialog.h"
#include "editor/document/CptDrawDoc.h"
#include "editor/frame/FrameKeyboard.h"
#include "editor/frame/KeyAccelerators.h"
#include "editor/frame/ShortcutAboutDialog.h"
#include "editor/frame/ShortcutText.h"
#include "platform/qt/ShowInFolder.h"

namespace {

// Reset flag 2: a profile older than the key file's bindings; the key file
// alone gives the shortcuts.
bool KeyFileAlone()
{
    const CCptDrawApp* pApp = GetCptDrawApp();
    return pApp != nullptr && pApp->m_bResetFlag[1] != 0;
}

}  // namespace

void CMainFrame::SetFrameAccelerators(std::vector<ACCEL> table)
{
    // The argument is moved from, so the installed table is taken from the member, which closing
    // and the export read too.
    m_frameAccel = std::move(table);
    SetAccelerators(m_frameAccel);
}

// Builds the table in layers: the resource, then the saved state, then the key file.
// m_keyAccelAdded keeps what the key file brought in, so that OnClose can take it out again before
// the state is saved.
void CMainFrame::LoadKeyboard(UINT nIDResource)
{
    m_cmdTarget.OnCommand(ID_APP_SHORTCUT_EXPORT, [this] { OnExportShortcuts(); });
    std::vector<ACCEL> table = LoadAcceleratorResource(nIDResource);
    if (const CCptDrawApp* pApp = GetCptDrawApp()) LoadKeyboardState(*pApp, table);

    m_keyAccel = ReadKeyFile((GetModuleFolder() + KEY_FILE_NAME).GetString());
    // Serves as the sign that a key file is loaded: it points at the member m_keyAccel, or is null
    // when the file gave no bindings.
    m_hKeyAccel = m_keyAccel.empty() ? nullptr : &m_keyAccel;
    if (m_hKeyAccel != nullptr) {
        if (KeyFileAlone()) {
            m_keyAccelAdded = m_keyAccel;
            CopyAccelerators(m_keyAccel, table);
        } else {
            // Worked out before the merge, because it needs the table without the key file's
            // bindings.
            m_keyAccelAdded = KeyAcceleratorsToMerge(m_keyAccel, table);
            table = MergeKeyAccelerators(m_keyAccel, table);
        }
    }
    SetFrameAccelerators(std::move(table));

    for (CMFCToolBar* pBar : GetUserToolBars()) pBar->EnableCustomizeButton(TRUE, ID_VIEW_CUSTOMIZE, m_strCustomize);
}

void CMainFrame::OnClose()
{
    // The operator is asked before the frame changes anything: a close
    // cancelled at a save question keeps the key file's shortcuts.
    if (!SaveAndCloseAllDocuments()) return;
    if (m_hKeyAccel != nullptr) {
        // Must come before SaveKeyboardState, or the key file's bindings would be saved with the
        // operator's own.
        SetFrameAccelerators(SubtractAccelerators(m_frameAccel, m_keyAccelAdded));
        m_hKeyAccel = nullptr;
        m_keyAccel.clear();
        m_keyAccelAdded.clear();
    }
    if (CCptDrawApp* pApp = GetCptDrawApp()) SaveKeyboardState(*pApp, m_frameAccel);
    CMDIFrameWndEx::OnClose();
}

BOOL CMainFrame::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(static_cast<DWORD>(wParam));
    const UINT nCode = HIWORD(static_cast<DWORD>(wParam));
    LogFrameCommand(nID, nCode);
    // A code of 1 marks an accelerator key, as against a menu choice; when RouteComboClipboard
    // takes it, the base class does not see the command.
    if (nCode == 1 && RouteComboClipboard(nID)) return TRUE;
    // The mark is set before the base class dispatches the command, so the save it starts can find
    // it.
    if (IsSaveCommand(nID)) {
        CMDIChildWndEx* pChild = MDIGetActive();
        if (auto* pDoc = pChild ? dynamic_cast<CCptDrawDoc*>(pChild->GetActiveDocument()) : nullptr)
            pDoc->m_bSaveByCommand = 1;
    }
    return CMDIFrameWndEx::OnCommand(wParam, lParam);
}

void CMainFrame::OnExportShortcuts()
{
    CCptDrawFileDialog dlg(FALSE, u".csv", CString(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_ENABLESIZING,
                           u"CSV File(*.csv)|*.csv||", this);
    if (dlg.DoModal() != IDOK) return;
    const CString strPath = dlg.GetPathName();
    // The exported table is the one in force, key file bindings included; the folder is shown only
    // when the export reports success.
    if (ExportShortcutsCsv(strPath.GetString(), m_frameAccel)) KwShowFileInFolder(strPath);
}
