// The window-layout commands of the window menu: up to ten saved layouts,
// the layout the editor starts with, and the restart a new layout needs,
// since the framework applies a workspace only when the program starts.

#include "editor/frame/MainFrame.h"

#include <filesystem>
#include <memory>

#include "editor/app/AppStatics.h"
#include "editor/app/CptDrawAppMain.h"
#include "editor/app/WindowPosFile.h"
#include "editor/controls/CptDrawMsgBox.h"
#include "editor/controls/InputBoxes.h"
#include "editor/frame/FrameKeyboard.h"
#include "platform/WinPath.h"

namespace {

constexpr UINT ID_LAYOUT_RESET = 36369;
constexpr UINT ID_LAYOUT_LOAD_FIRST = 36385;   // layout id - 36385
constexpr UINT ID_LAYOUT_SAVE_FIRST = 36401;   // layout id - 36401
constexpr UINT ID_LAYOUT_START_PREVIOUS = 36416;
constexpr UINT ID_LAYOUT_START_FIRST = 36417;  // layout id - 36417, choice id - 36416
// Load and save take ids up to first + 9, while the start choices run from 36416 to 36426, eleven
// ids, as choice 0 stands for the previous layout. CLinksInstaller registers the same ranges as
// plain numbers, so both places must change together.
constexpr int kLayouts = 10;

// Both questions warn of lost work because the restart goes through OnLumoraLogOff, which clears
// the modified flags before closing.
constexpr const char16_t* s_szResetQuestion =
    u"ウィンドウ配置情報を起動時点にリセットし\n再起動しますか？\n※保存していない場合保存せずに再起動します。";
constexpr const char16_t* s_szLoadQuestion =
    u"ウィンドウ配置情報を「%s」にリセットし\n再起動しますか？\n※保存していない場合保存せずに再起動します。";

bool Exists(const CString& strPath)
{
    if (strPath.IsEmpty()) return false;
    // With the error_code overload a path that cannot be examined counts as absent instead of
    // throwing.
    std::error_code ec;
    return std::filesystem::exists(kw::LocalPath(strPath), ec);
}

// The window-position folder when it exists; empty otherwise.
CString LayoutFolder()
{
    const CCptDrawApp* pApp = GetCptDrawApp();
    const CString strFolder = pApp != nullptr ? CString(pApp->m_CptDrawIni.GetWindowPosFolder()) : CString();
    return Exists(strFolder) ? strFolder : CString();
}

bool Ask(const CString& strQuestion)
{
    // Cancel is the default button, so a stray Enter does not restart the editor.
    return AfxMessageBox(strQuestion.GetString(), MB_OKCANCEL | MB_DEFBUTTON2) == IDOK;
}

}  // namespace

void CMainFrame::OnUpdateWindowLayoutCommand(CCmdUI* pCmdUI)
{
    const UINT nID = pCmdUI->m_nID;
    const CString strFolder = LayoutFolder();
    if (nID == ID_LAYOUT_RESET) {
        pCmdUI->Enable(TRUE);
    } else if (nID >= ID_LAYOUT_LOAD_FIRST && nID < ID_LAYOUT_LOAD_FIRST + kLayouts) {
        // The file is looked for only when the folder exists; without the folder the entry is
        // greyed at once.
        pCmdUI->Enable(!strFolder.IsEmpty() &&
                       Exists(GetWindowPosFilePath(strFolder, static_cast<int>(nID - ID_LAYOUT_LOAD_FIRST))));
    } else if (nID >= ID_LAYOUT_SAVE_FIRST && nID < ID_LAYOUT_SAVE_FIRST + kLayouts) {
        pCmdUI->Enable(!strFolder.IsEmpty());
    } else if (nID >= ID_LAYOUT_START_PREVIOUS && nID <= ID_LAYOUT_START_PREVIOUS + kLayouts) {
        const CCptDrawApp* pApp = GetCptDrawApp();
        const int nFixed = pApp != nullptr ? pApp->m_CptDrawIni.GetInitializeWindowPos() : 0;
        const int nChoice = pApp != nullptr ? pApp->m_nInitWndowPos : 0;
        const int nEntry = static_cast<int>(nID - ID_LAYOUT_START_PREVIOUS);
        // A non-zero value from the settings fixes the start layout: the entries are greyed and
        // the fixed one is ticked. It uses the choice numbers, so 3 ticks id 36419, which is
        // layout 2.
        if (nFixed != 0) {
            pCmdUI->Enable(FALSE);
            pCmdUI->SetCheck(nEntry == nFixed ? 1 : 0);
        } else {
            pCmdUI->Enable(!strFolder.IsEmpty());
            pCmdUI->SetCheck(nEntry == nChoice ? 1 : 0);
        }
    }
}

void CMainFrame::OnWindowLayoutCommand(UINT nID)
{
    CCptDrawApp* pApp = GetCptDrawApp();
    if (pApp == nullptr) return;
    // The question for layout n, then its load and the restart.
    auto switchTo = [this, pApp](int n) {
        CString strQuestion;
        strQuestion.Format(s_szLoadQuestion, GetWindowPosName(n).GetString());
        // The restart needs both a confirmed question and a load that succeeded; a failed load
        // leaves the editor running.
        if (Ask(strQuestion) && pApp->LoadWindowPosByNumber(n)) RestartWithWindowLayout();
    };

    if (nID == ID_LAYOUT_RESET) {
        if (Ask(CString(s_szResetQuestion))) RestartWithWindowLayout();
    } else if (nID >= ID_LAYOUT_LOAD_FIRST && nID < ID_LAYOUT_LOAD_FIRST + kLayouts) {
        switchTo(static_cast<int>(nID - ID_LAYOUT_LOAD_FIRST));
    } else if (nID >= ID_LAYOUT_SAVE_FIRST && nID < ID_LAYOUT_SAVE_FIRST + kLayouts) {
        const int n = static_cast<int>(nID - ID_LAYOUT_SAVE_FIRST);
        CString strTitle;
        {
            // The guard lasts for this block, so it is released before the saving below; Cancel
            // returns with nothing saved.
            std::unique_ptr<CModalGuard> pGuard(GetCptDrawAppMain() != nullptr ? new CModalGuard(*GetCptDrawAppMain())
                                                                               : nullptr);
            CTextInput dlg(this);
            dlg.m_strCaption = u"ウィンドウ情報";
            dlg.m_strComment = u"保存するウィンドウ情報タイトルを入力してください。";
            dlg.m_strText = GetWindowPosName(n);
            if (dlg.DoModal() != IDOK) return;
            strTitle = dlg.m_strText;
        }
        // Comes before the file is written, so the saved state is up to date by then. If the
        // folder is gone, no file is written.
        SaveFrameState();
        const CString strFolder = LayoutFolder();
        if (!strFolder.IsEmpty()) SaveWindowPosFile(GetWindowPosFilePath(strFolder, n).GetString(), strTitle.GetString());
    } else if (nID == ID_LAYOUT_START_PREVIOUS) {
        pApp->m_nInitWndowPos = 0;
    } else if (nID >= ID_LAYOUT_START_FIRST && nID < ID_LAYOUT_START_FIRST + kLayouts) {
        // The choice holds for the next start even when the question below
        // is cancelled.
        pApp->m_nInitWndowPos = static_cast<int>(nID - ID_LAYOUT_START_PREVIOUS);
        // The two bases differ by one: id 36419 stores choice 3 but loads layout 2.
        switchTo(static_cast<int>(nID - ID_LAYOUT_START_FIRST));
    }
}

void CMainFrame::RestartWithWindowLayout()
{
    CCptDrawApp* pApp = GetCptDrawApp();
    if (pApp == nullptr) return;
    // The shortcuts and the profile are saved here by hand, and saving at exit is turned off so
    // that closing does not write the present workspace over the layout just loaded or reset.
    SaveKeyboardState(*pApp, GetFrameAccelerators());
    m_bSaveWorkspaceAtExit = FALSE;
    pApp->m_bSaveAtExit = 0;
    pApp->SaveProfile();
    // Posted, not sent, so the menu command finishes before the log-off starts closing the
    // documents.
    PostMessage(GetFrameHwnd(), WM_LUMORA_LOGOFF, 0, 0);
}
