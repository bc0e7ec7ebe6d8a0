// The frame's editing modes and settings commands, the real-time settings,
// cancel, the shortcut list and the script window. The settings live in
// the engine's statics and the application's profile values; the frame
// changes them and refreshes what shows them.

#include "editor/frame/MainFrame.h"

#include <ctime>
#include <memory>

#include <QMainWindow>

#include "editor/app/AppStatics.h"
#include "editor/app/AppUtilities.h"
#include "editor/app/CptDrawAppMain.h"
#include "editor/autotext/AutotextSettingDialog.h"
#include "editor/autotext/AutotextUpdateDialog.h"
#include "editor/autotext/AutotextUpdateSettingDialog.h"
#include "editor/controls/EditorShared.h"
#include "editor/controls/InputBoxes.h"
#include "editor/document/CptDrawDoc.h"
#include "editor/frame/ShortcutAboutDialog.h"
#include "editor/layers/MoveCountSettingDialog.h"
#include "editor/styles/AlignLayerSettingDialog.h"
#include "editor/tools/SafetySettingDialog.h"
#include "editor/view/CptDrawView.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawText.h"
#include "engine/scenestore/Autotext.h"
#include "platform/MessageBox.h"
#include "platform/ProfileIni.h"

namespace {

constexpr UINT ID_CANCEL = 33280;
constexpr UINT ID_DESELECT_ALL = 33320;
constexpr UINT ID_TOOL_SELECT = 33281;
constexpr UINT ID_SHORTCUT_LIST = 36497;
constexpr UINT ID_SCRIPT_WINDOW = 38145;
constexpr UINT ID_REALTIME_SETTING = 32849;
constexpr UINT ID_REALTIME_UPDATE = 32851;
constexpr UINT ID_REALTIME_OUTPUT_SETTING = 32852;
// Ordinary objects of a layer are numbered from here.
constexpr int kRealtimeFirstObject = 5000;
constexpr UINT IDS_PIXEL = 19842;

CCptDrawAppMain* AppMain() { return GetCptDrawAppMain(); }
CCptDrawApp* App() { return GetCptDrawApp(); }

// The open-request guard of a command with a modal dialog; none without
// the running application.
std::unique_ptr<CModalGuard> Guard()
{
    // Without the application the pointer is null, which a caller can hold like any other: it just
    // releases nothing at the end of the scope.
    return AppMain() != nullptr ? std::make_unique<CModalGuard>(*AppMain()) : nullptr;
}

// One editing mode: its toggle, its two value commands and the values they
// set. The click mode's values are 2 and 3; its toggle turns 3 into 2 and
// anything else into 3.
struct CModeRow {
    UINT nToggle, nValue0, nValue1;
    // Plain function pointers, so the table can hold static members and lambdas without captures,
    // but nothing that carries state.
    int (*pfnGet)();
    void (*pfnSet)(int);
    // nOff also picks the toggle's rule: with 0 the toggle swaps 0 and 1, with another value it
    // compares against nOn.
    int nOff, nOn;
    // Group selection and alignment target change what the view marks.
    bool bInvalidateView;
};

// Wraps the engine's setter, which takes an unsigned char, to fit pfnSet, and keeps the engine's
// and the application's values equal.
void SetClickMode(int n)
{
    CCptDrawCommand::SetClickMode(static_cast<unsigned char>(n));
    // The profile keeps the application's copy.
    if (CCptDrawApp* pApp = App()) pApp->m_nClickMode = n;
}

const CModeRow s_modes[] = {
    {33025, 33026, 33027, CCptDrawCommand::GetNewStyleMode, CCptDrawCommand::SetNewStyleMode, 0, 1, false},
    {33028, 33029, 33030, CLayerCtrl::GetDragSelectMode, CLayerCtrl::SetDragSelectMode, 0, 1, false},
    {33031, 33032, 33033, CLayerCtrl::GetLayerSelectMode, CLayerCtrl::SetLayerSelectMode, 0, 1, false},
    {33168, 33169, 33170, [] { return static_cast<int>(CCptDrawCommand::GetClickMode()); }, SetClickMode, 2, 3, false},
    {33034, 33035, 33036, CLayerCtrl::GetDragResizeMode, CLayerCtrl::SetDragResizeMode, 0, 1, false},
    {33037, 33038, 33039, CLayerCtrl::GetSelectGroupMode, CLayerCtrl::SetSelectGroupMode, 0, 1, true},
    {33040, 33041, 33042, CLayerCtrl::GetAlignTargetMode, CLayerCtrl::SetAlignTargetMode, 0, 1, true},
};

// The application's check flags, by command.
int* CheckFlag(UINT nID)
{
    // The application is looked up at every call, so the commands can be installed before it
    // exists. Null means no application or a command that isn't listed, and both users of the
    // result test for it.
    CCptDrawApp* pApp = App();
    if (pApp == nullptr) return nullptr;
    switch (nID) {
    case 33159: return &pApp->m_nCopyTextAttr;
    case 33171: return &pApp->m_nPasteNext;
    case 33137: return &pApp->m_nSaveProof;
    case 33167: return &pApp->m_nSaveAfterClose;
    case 33160: return &pApp->m_bBackupEnable;
    default: return nullptr;
    }
}

}  // namespace

CCptDrawView* CMainFrame::GetActiveCptDrawView() const
{
    // Null when no child window is active or when its view is of another class, so callers test
    // the result before they refresh anything.
    CMDIChildWndEx* pChild = MDIGetActive();
    return pChild != nullptr ? dynamic_cast<CCptDrawView*>(pChild->GetActiveView()) : nullptr;
}

CMainFrame::COwnCommandInstaller::COwnCommandInstaller(CMainFrame& frame)
{
    // The handlers below keep a reference to the frame, and those of the settings commands its
    // this pointer, so none may be called once the frame is gone.
    frame.InstallSettingsCommands();
    frame.InstallPaneRoutes();
    frame.OnMessage(WM_TIMER, [&frame](WPARAM w, LPARAM l) { return frame.OnTimer(w, l); });
    frame.OnMessage(WM_ACTIVATE_INSTANCE, [&frame](WPARAM w, LPARAM l) { return frame.OnActivateInstance(w, l); });
    frame.OnMessage(WM_SCRIPT_DONE, [&frame](WPARAM w, LPARAM l) { return frame.OnScriptDone(w, l); });
    frame.OnMessage(WM_FONT_CHOSEN, [&frame](WPARAM w, LPARAM l) { return frame.OnFontChosen(w, l); });
}

void CMainFrame::RestartBackupTimer()
{
    // The application's timer posts WM_TIMER 251 to this frame's target.
    if (CCptDrawAppMain* pApp = AppMain(); pApp != nullptr && pApp->m_pMainWnd == this) pApp->SetBackupTimer();
}

void CMainFrame::InstallSettingsCommands()
{
    CCmdTarget& map = m_cmdTarget;

    for (const CModeRow& row : s_modes) {
        // The handlers run long after this loop, so they keep a pointer to the row in the static
        // table, not to the loop's variable.
        const CModeRow* r = &row;
        auto set = [this, r](int n) {
            // The mode is set before the images are updated, so that they are drawn from the new
            // value.
            r->pfnSet(n);
            UpdateModeImages();
            if (r->bInvalidateView)
                if (CCptDrawView* pView = GetActiveCptDrawView()) pView->Invalidate(FALSE);
        };
        map.OnCommand(r->nToggle, [r, set] {
            // A 0/1 mode at any nonzero value goes to 0. The click mode has nOff 2: at 3 it goes
            // to 2, at 2 to 3, and at a stray 0 to 3 as well.
            if (r->nOff == 0) set(r->pfnGet() == 0 ? 1 : 0);
            else set(r->pfnGet() == r->nOn ? r->nOff : r->nOn);
        });
        map.OnCommand(r->nValue0, [r, set] { set(r->nOff); });
        map.OnCommand(r->nValue1, [r, set] { set(r->nOn); });
        // Tested as "not nOn" rather than "equal to nOff", so exactly one of the two radio items
        // is marked even when the mode holds a value outside the pair.
        map.OnUpdateCommandUI(r->nValue0, [r](CCmdUI* p) { p->SetRadio(r->pfnGet() != r->nOn); });
        map.OnUpdateCommandUI(r->nValue1, [r](CCmdUI* p) { p->SetRadio(r->pfnGet() == r->nOn); });
    }

    // The work area: the active caption's mode first (it also refreshes the
    // application value when it changes), then the application value.
    auto setWorkArea = [this](int bShow) {
        // Without an active caption the application value still changes. The buttons are updated
        // last, when both values are in place.
        if (CCptDrawDoc* pDoc = GetActiveCaption()) pDoc->SetWorkAreaMode(bShow);
        EditorAppState().display.nWorkArea = bShow;
        UpdateCommandButtons();
    };
    // The toggle and the radio marks follow the application value, not the active caption's own
    // mode.
    map.OnCommand(33164, [setWorkArea] { setWorkArea(EditorAppState().display.nWorkArea != 0 ? 0 : 1); });
    map.OnCommand(33165, [setWorkArea] { setWorkArea(0); });
    map.OnCommand(33166, [setWorkArea] { setWorkArea(1); });
    map.OnUpdateCommandUI(33165, [](CCmdUI* p) { p->SetRadio(EditorAppState().display.nWorkArea == 0); });
    map.OnUpdateCommandUI(33166, [](CCmdUI* p) { p->SetRadio(EditorAppState().display.nWorkArea != 0); });

    map.OnUpdateCommandUI(33153, [](CCmdUI* p) { p->Enable(CAlignLayerSettingDialog::IsBuilt()); });
    map.OnCommand(33153, [this] {
        CCptDrawDoc* pDoc = GetActiveCaption();
        if (pDoc == nullptr) return;
        CAlignLayerSettingDialog dlg(this);
        dlg.m_nAlignLayerX = pDoc->m_nAlignLayerX;
        dlg.m_nAlignLayerY = pDoc->m_nAlignLayerY;
        {
            // The guard lives only in this block: it covers the dialog and is gone before the
            // values are applied. The other settings dialogs that use such a block follow the same
            // pattern.
            const auto guard = Guard();
            if (dlg.DoModal() != IDOK) return;
        }
        pDoc->SetAlign(dlg.m_nAlignLayerX, dlg.m_nAlignLayerY);
        // The first pair ("…169" in the profile) is that of video type 0.
        int* pPair = EditorAppState().display.nAlign[pDoc->GetVideoType() == 0 ? 0 : 1];
        // Video type 0 writes to nAlign[0], and any other type, say 1 or 2, to nAlign[1]. The
        // application thus remembers one pair for each of the two groups.
        pPair[0] = dlg.m_nAlignLayerX;
        pPair[1] = dlg.m_nAlignLayerY;
    });
    // The programme profile's pair, shared by every caption made under it.
    map.OnCommand(36177, [this] {
        CEditorAppState& st = EditorAppState();
        // Without a programme profile there is no file to read or write, so the command does
        // nothing.
        if (st.strProgrammeProfile.IsEmpty()) return;
        const char16_t* pszFile = st.strProgrammeProfile.GetString();
        CAlignLayerSettingDialog dlg(this);
        // The file's value wins over the one in memory, which serves only as the default when the
        // key is missing.
        dlg.m_nAlignLayerX = static_cast<int>(GetPrivateProfileInt(u"Safety", u"FpSetX", st.display.nProgAlign[0], pszFile));
        dlg.m_nAlignLayerY = static_cast<int>(GetPrivateProfileInt(u"Safety", u"FpSetY", st.display.nProgAlign[1], pszFile));
        {
            const auto guard = Guard();
            if (dlg.DoModal() != IDOK) return;
        }
        // Memory and file are both written, so the pair in use and the one read at the next
        // opening of the dialog agree.
        st.display.nProgAlign[0] = dlg.m_nAlignLayerX;
        st.display.nProgAlign[1] = dlg.m_nAlignLayerY;
        CString str;
        str.Format(u"%d", dlg.m_nAlignLayerX);
        WritePrivateProfileString(u"Safety", u"FpSetX", str.GetString(), pszFile);
        str.Format(u"%d", dlg.m_nAlignLayerY);
        WritePrivateProfileString(u"Safety", u"FpSetY", str.GetString(), pszFile);
        if (CCptDrawView* pView = GetActiveCptDrawView()) ApplyDisplaySettingsToView(*pView);
    });

    map.OnUpdateCommandUI(33154, [](CCmdUI* p) { p->Enable(CMoveCountSettingDialog::IsBuilt()); });
    map.OnCommand(33154, [this] {
        CEditorDisplaySettings& ds = EditorAppState().display;
        CMoveCountSettingDialog dlg(this);
        dlg.m_nMoveCount = ds.nMove[0];
        dlg.m_nMoveCountCtrl = ds.nMove[1];
        dlg.m_nMoveCountAlt = ds.nMove[2];
        {
            const auto guard = Guard();
            if (dlg.DoModal() != IDOK) return;
        }
        // The dialog worked on copies, so a cancel above leaves all three counts as they were. The
        // order is plain, Ctrl, Alt, and must match the reading above.
        ds.nMove[0] = dlg.m_nMoveCount;
        ds.nMove[1] = dlg.m_nMoveCountCtrl;
        ds.nMove[2] = dlg.m_nMoveCountAlt;
        // The counts belong to the application, and only the active view is handed them here.
        if (CCptDrawView* pView = GetActiveCptDrawView()) ApplyDisplaySettingsToView(*pView);
    });

    map.OnCommand(33155, [this] {
        CCptDrawApp* pApp = App();
        if (pApp == nullptr) return;
        CNumber2Input dlg(this);
        dlg.m_strComment = u"貼り付け時の移動量";
        dlg.m_strName[0] = u"X座標";
        dlg.m_strName[1] = u"Y座標";
        dlg.m_strUnit[0] = dlg.m_strUnit[1] = KwLoadString(IDS_PIXEL);
        dlg.m_dValue[0] = pApp->m_nPasteMoveCountX;
        dlg.m_dValue[1] = pApp->m_nPasteMoveCountY;
        // Negative values are allowed, so a paste can be moved in either direction on both axes.
        dlg.m_dMin[0] = dlg.m_dMin[1] = -9999;
        dlg.m_dMax[0] = dlg.m_dMax[1] = 9999;
        {
            const auto guard = Guard();
            if (dlg.DoModal() != IDOK) return;
        }
        // The input box works in doubles while the fields are integers: the cast drops a fraction,
        // so 12.7 would be stored as 12.
        pApp->m_nPasteMoveCountX = static_cast<int>(dlg.m_dValue[0]);
        pApp->m_nPasteMoveCountY = static_cast<int>(dlg.m_dValue[1]);
    });

    map.OnCommand(33156, [this] {
        CCptDrawDoc* pDoc = GetActiveCaption();
        if (pDoc == nullptr) return;
        CNumber2Input dlg(this);
        dlg.m_strComment = u"グリッド設定";
        dlg.m_strName[0] = u"幅";
        dlg.m_strName[1] = u"高さ";
        dlg.m_strUnit[0] = dlg.m_strUnit[1] = KwLoadString(IDS_PIXEL);
        dlg.m_dValue[0] = pDoc->m_nGridX;
        dlg.m_dValue[1] = pDoc->m_nGridY;
        // The minimum of 1 keeps a grid width or height of zero or less from being entered.
        dlg.m_dMin[0] = dlg.m_dMin[1] = 1;
        dlg.m_dMax[0] = dlg.m_dMax[1] = 999;
        {
            const auto guard = Guard();
            if (dlg.DoModal() != IDOK) return;
        }
        // The grid size is the caption's own. No application value is touched, unlike the paste
        // offset above.
        pDoc->SetGridSizeX(static_cast<int>(dlg.m_dValue[0]));
        pDoc->SetGridSizeY(static_cast<int>(dlg.m_dValue[1]));
        if (CCptDrawView* pView = GetActiveCptDrawView()) pView->Invalidate(FALSE);
    });

    map.OnUpdateCommandUI(33157, [](CCmdUI* p) { p->Enable(CSafetySettingDialog::IsBuilt()); });
    map.OnCommand(33157, [this] {
        CCptDrawDoc* pDoc = GetActiveCaption();
        if (pDoc == nullptr) return;
        CSafetySettingDialog dlg(this);
        double before[6];
        // The caption stores fractions and the dialog shows percent: 0.5 appears as 50, and an
        // entered 25 goes back as 0.25. The shown numbers are kept in before to find what the user
        // changed.
        for (int i = 0; i < 6; ++i) dlg.m_dValue[i] = before[i] = pDoc->GetSafeArea(i) * 100;
        {
            const auto guard = Guard();
            if (dlg.DoModal() != IDOK) return;
        }
        bool bChanged[6] = {};
        for (int i = 0; i < 6; ++i) {
            // The comparison is exact because an untouched value is the very double put in.
            // Skipping it also spares it the trip through percent and back, which could alter its
            // last digits.
            if (dlg.m_dValue[i] == before[i]) continue;
            bChanged[i] = true;
            pDoc->SetSafeArea(i, dlg.m_dValue[i] / 100);
            pDoc->m_bOverlayDirty = 1;
        }
        // The application's copies are read back from the caption after the change. If only value
        // 1 was edited, values 0 to 3 are all copied and 4 and 5 stay; if only value 4 was edited,
        // just that one is copied.
        if (CCptDrawApp* pApp = App()) {
            // The frame's four sides are remembered together.
            if (bChanged[0] || bChanged[1] || bChanged[2] || bChanged[3])
                for (int i = 0; i < 4; ++i) pApp->m_dSafety[i] = pDoc->GetSafeArea(i);
            for (int i = 4; i < 6; ++i)
                if (bChanged[i]) pApp->m_dSafety[i] = pDoc->GetSafeArea(i);
        }
        if (CCptDrawView* pView = GetActiveCptDrawView()) pView->Invalidate(FALSE);
    });

    map.OnCommand(33158, [] {});

    for (UINT nID : {33159u, 33171u, 33137u, 33167u, 33160u}) {
        // nID is captured by value, as each handler must keep its own command after the loop has
        // moved on.
        map.OnCommand(nID, [this, nID] {
            int* pFlag = CheckFlag(nID);
            if (pFlag == nullptr) return;
            *pFlag = *pFlag ? 0 : 1;
            // Of these flags only the backup switch has something running behind it. The flag is
            // changed first, so the timer is set up with the new state in place.
            if (nID == 33160) RestartBackupTimer();
        });
        map.OnUpdateCommandUI(nID, [nID](CCmdUI* p) {
            // Without the application the item is shown unchecked.
            const int* pFlag = CheckFlag(nID);
            p->SetCheck(pFlag != nullptr && *pFlag ? 1 : 0);
        });
    }

    map.OnCommand(33161, [this] {
        CCptDrawApp* pApp = App();
        if (pApp == nullptr) return;
        CNumberInput dlg(this);
        dlg.m_strComment = u"定期バックアップ間隔";
        dlg.m_strUnit = u"秒";
        dlg.m_dValue = pApp->m_nBackupInterval;
        // At least one second, so the interval can't become zero.
        dlg.m_dMin = 1;
        dlg.m_dMax = 9999;
        {
            const auto guard = Guard();
            if (dlg.DoModal() != IDOK) return;
        }
        pApp->m_nBackupInterval = static_cast<int>(dlg.m_dValue);
        // Comes after the new interval is stored, so that it is there when the timer is set again.
        RestartBackupTimer();
    });
    map.OnUpdateCommandUI(33161, [](CCmdUI* p) { p->Enable(App() != nullptr && App()->m_bBackupEnable); });

    map.OnCommand(33162, [this] {
        // The command is a toggle: when the mode is on, this switches it off and asks nothing.
        if (CCptDrawCommand::GetRelativePathMode()) {
            CCptDrawCommand::SetRelativePathMode(0);
            return;
        }
        CString strPath = CCptDrawCommand::GetRelativePathPath();
        // A folder that is already known is used without asking. Only an empty one opens the
        // folder dialog, and a cancel there leaves the mode off.
        if (strPath.IsEmpty()) {
            const auto guard = Guard();
            if (!BrowseForFolder(this, u"相対パス基準フォルダ選択", strPath)) return;
        }
        CCptDrawCommand::SetRelativePath(1, strPath.GetString());
    });
    map.OnUpdateCommandUI(33162, [](CCmdUI* p) { p->SetCheck(CCptDrawCommand::GetRelativePathMode() ? 1 : 0); });

    map.OnCommand(33163, [this] {
        // strPath goes both ways: it enters the folder dialog with the present folder and comes
        // back with the chosen one.
        CString strPath = CCptDrawCommand::GetRelativePathPath();
        {
            const auto guard = Guard();
            if (!BrowseForFolder(this, u"相対パス基準フォルダ選択", strPath)) return;
        }
        // Replaces the folder only and leaves the mode alone; the command is enabled only while
        // the mode is on.
        CCptDrawCommand::SetRelativePathPath(strPath.GetString());
    });
    map.OnUpdateCommandUI(33163, [](CCmdUI* p) { p->Enable(CCptDrawCommand::GetRelativePathMode() ? TRUE : FALSE); });

    map.OnCommand(ID_REALTIME_SETTING, [this] {
        CCptDrawDoc* pDoc = GetActiveCaption();
        if (pDoc == nullptr) return;
        CLayerCtrl* pLc = pDoc->GetLayerCtrl();
        CAutotextSettingDialog dlg(this);
        dlg.AddCaptionTitle();
        for (int i = 0; i < pLc->GetLayerCount(); ++i) {
            CLayer* pLayer = pLc->GetLayer(i);
            if (pLayer == nullptr) continue;
            // Slots are offered by number, counted from the first ordinary object: a layer with a
            // maximum of 3 gives 5000, 5001 and 5002.
            for (int j = 0; j < pLayer->GetObjectMax(); ++j) dlg.AddTargetObject(pLayer->GetObjectW(kRealtimeFirstObject + j));
        }
        CAutotext data;
        // The dialog edits this local copy, so a cancel leaves the caption's settings untouched.
        // The copy must outlive DoModal, since the dialog is given only its address.
        data.Copy(pLc->GetAutoText());
        // One reading of the clock serves both the data and the dialog, so the two can't differ by
        // a second.
        const int64_t tmReference = static_cast<int64_t>(std::time(nullptr));
        data.SetDBTime(tmReference);
        dlg.m_pAutotext = &data;
        dlg.m_tmReference = tmReference;
        {
            const auto guard = Guard();
            if (dlg.DoModal() != IDOK) return;
        }
        // The new settings are stored and the undo step added before the apply command is sent.
        // That command asks its own question, and declining it leaves the settings stored but not
        // applied at once.
        pLc->GetAutoText()->Copy(&data);
        pDoc->SetModifiedFlag(TRUE);
        pDoc->AddUndo(IDS_UNDO_ACTION);
        m_cmdTarget.OnCmdMsg(ID_REALTIME_APPLY, CN_COMMAND, nullptr);
    });

    map.OnCommand(ID_REALTIME_UPDATE, [this] {
        CAutotextUpdateDialog dlg(this);
        const auto guard = Guard();
        dlg.DoModal();
    });

    map.OnCommand(ID_REALTIME_OUTPUT_SETTING, [this] {
        CCptDrawDoc* pDoc = GetActiveCaption();
        if (pDoc == nullptr) return;
        CLayerCtrl* pLc = pDoc->GetLayerCtrl();
        CAutotextUpdateSettingDialog dlg(this);
        const CCptDrawApp* pApp = App();
        // Without the application the dialog is given mode 1.
        dlg.m_nRealtimeMode = pApp != nullptr ? pApp->m_CptSystemIni.GetRealtimeUpdate() : 1;
        dlg.LoadFrom(*pLc);
        // Here the guard stays until the handler returns, so it also covers storing the values and
        // adding the undo step.
        const auto guard = Guard();
        if (dlg.DoModal() != IDOK) return;
        dlg.StoreTo(*pLc);
        pDoc->SetModifiedFlag(TRUE);
        pDoc->AddUndo(IDS_UNDO_ACTION);
    });

    map.OnCommand(ID_REALTIME_APPLY, [this] {
        CCptDrawDoc* pDoc = GetActiveCaption();
        if (pDoc == nullptr) return;
        {
            // The question is modal as well, so it takes the guard, which is released before the
            // settings are applied.
            const auto guard = Guard();
            if (AfxMessageBox(u"リアルタイム設定を反映させますか？", MB_OKCANCEL) != IDOK) return;
        }
        pDoc->ApplyAutoTextNow();
    });

    map.OnCommand(ID_CANCEL, [this] { OnCancelCommand(); });

    map.OnCommand(ID_SHORTCUT_LIST, [this] {
        // Made at the first use and kept for later ones. The window is not modal, so no guard is
        // taken.
        if (m_dlgShortcut == nullptr) {
            m_dlgShortcut = new CShortcutAboutDialog(this);
            m_dlgShortcut->setWindowFlags(Qt::Dialog);
            m_dlgShortcut->CreateDlg(this);
        }
        // The list is filled at every call, also when the window is already open, so it shows the
        // accelerators as they are now.
        m_dlgShortcut->ShowAccelerators(GetFrameAccelerators());
        if (!m_dlgShortcut->isVisible()) m_dlgShortcut->show();
        m_dlgShortcut->activateWindow();
        m_dlgShortcut->setFocus();
    });

    map.OnCommand(ID_SCRIPT_WINDOW, [this] {
        // A failed load leaves m_bLoaded false, so the next call tries again; after a success the
        // loader isn't run any more. Showing doesn't depend on the result, only on m_fnShow being
        // set.
        if (!m_Script.m_bLoaded && m_Script.m_fnLoad) m_Script.m_bLoaded = m_Script.m_fnLoad();
        m_Script.m_pShowData = GetMainWindow();
        if (m_Script.m_fnShow) m_Script.m_fnShow(m_Script.m_pShowData);
    });
}

void CMainFrame::OnCancelCommand()
{
    CCptDrawView* pView = GetActiveCptDrawView();
    // The document is taken from the view itself, so the drag, the tool and the selection handled
    // below belong to the same caption.
    CCptDrawDoc* pDoc = pView != nullptr ? dynamic_cast<CCptDrawDoc*>(pView->GetDocument()) : nullptr;
    if (pView != nullptr && pDoc != nullptr) {
        CCptDrawCommand* pCmd = pDoc->GetCommand();
        CCptDrawObject* pOne = pCmd->GetLayerCtrl()->GetOneActiveObject();
        // The type test comes before the cast: only an object of type 1 may be treated as a text.
        // GetOneActiveObject may give null, which counts as not editing.
        const bool bEditing = pOne != nullptr && pOne->GetType() == 1 && static_cast<CCptDrawText*>(pOne)->GetEdit() != 0;
        if (bEditing) {
            // While a text is being edited, cancel ends the editing and keeps the selection; a
            // second cancel then finds no editing and deselects. The undo step and the refresh
            // follow only if the switch reports success.
            if (pCmd->SwitchActiveTextEdit()) {
                pDoc->AddUndo(IDS_UNDO_SELECT_TEXT);
                pDoc->UpdateAllViews(nullptr, HINT_PROPERTIES_CHANGED);
            }
        } else {
            pDoc->OnCmdMsg(ID_DESELECT_ALL, CN_COMMAND, nullptr);
        }
        // A running drag is dropped before the tool changes, so the select tool doesn't start in
        // the middle of it.
        if (pView->IsDragging()) pView->CancelDrag();
        pView->SetTool(ID_TOOL_SELECT);
    }
    // The panes have drags of their own, so these calls stand outside the test above and run even
    // when no caption is open.
    m_wndLayerCtrlPane.CancelDrag();
    m_wndObjectPalettePane.CancelDrag();
    m_wndColorPalettePane.CancelDrag();
}
