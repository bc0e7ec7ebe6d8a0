/*
 * Runs the editor from start to exit: it refuses or hands over a second start, loads settings,
 * builds the main frame, opens the requested document and offers the backup after an unclean end.
 * Start-up and shut-down are tied together by the "EndFlag" value and m_bMarkerSet, which decide
 * whether exit may clear the marker and delete the backup. The application object owns the
 * document manager, and open requests held back during a modal dialog are replayed through it.
 * Much of the order in InitInstance matters, since later steps read settings that earlier ones
 * loaded.
 */
#include "editor/app/CptDrawAppMain.h"

#include <QApplication>
#include <QGuiApplication>
#include <QCursor>
#include <QScreen>
#include <QTimer>

#include <filesystem>
#include <system_error>

#include "editor/app/AppCommands.h"
#include "editor/app/AppStatics.h"
#include "editor/app/AppUtilities.h"
#include "editor/app/DeleteFileRetry.h"
#include "editor/app/FrameDocView.h"
#include "editor/app/NeighbourSeams.h"
#include "editor/export/PrintSetup2Dialog.h"
#include "editor/app/SplashWnd.h"
#include "editor/controls/CptDrawFileDialog.h"
#include "editor/controls/LayoutUnits.h"
#include "editor/proof/ProofBridge.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/layers/Layer.h"
#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/CommandLine.h"
#include "platform/ComputerName.h"
#include "platform/DebugOutput.h"
#include "platform/MessageBox.h"
#include "platform/ParentProcess.h"
#include "platform/Process.h"
#include "platform/Registry.h"
#include "platform/SafeWrite.h"
#include "platform/ShellFiles.h"
#include "platform/WinPath.h"
#include "platform/qt/Clipboard.h"
#include "system/base/VyrFiles.h"
#include "system/base/VyrLog.h"

namespace {

// Set by the constructor, and cleared by the destructor only if it still points to the object
// being destroyed.
CCptDrawAppMain* s_pAppMain = nullptr;


constexpr const char16_t* s_szAlreadyRunning = u"既に作画が起動しています。\n";

// The object-kind names of the engine's start-up record, by kind.
constexpr const char16_t* s_szKindNames[19] = {
    nullptr, nullptr, u"四角", u"円", u"正多角形", u"直線", u"多角形", u"折れ線", u"ベジェ曲線", u"スプライン曲線",
    u"グループ", u"インスライド", u"アウトスライド", nullptr, nullptr, nullptr, u"ビデオ", u"タイマー", u"提供ロゴ",
};

void Log(int nLevel, int nType, const char16_t* pszSource, const CString& strMsg)
{
    CVyrLog::AddGlobalLog(nLevel, nType, pszSource, strMsg.GetString(), 0);
}

// The error_code overload makes an unreachable or malformed location count as not existing instead
// of throwing. An empty path is answered before the file system is asked.
bool PathExists(const CString& strPath)
{
    std::error_code ec;
    return !strPath.IsEmpty() && std::filesystem::exists(kw::LocalPath(strPath), ec);
}

// Lets callers append "\\name" without doubling the separator: "D:\Data\\" becomes "D:\Data". A
// string of nothing but separators becomes empty, which the callers treat as no folder.
CString TrimTrailingBackslashes(CString str)
{
    while (!str.IsEmpty() && (str[str.GetLength() - 1] == u'\\' || str[str.GetLength() - 1] == u'/'))
        str = str.Left(str.GetLength() - 1);
    return str;
}

// Carries the property name in and the matches out through the single LPARAM of the window
// enumeration. The name is only borrowed, so the string behind it must live until the enumeration
// ends.
struct CPropSearch {
    const char16_t* pszProp;
    std::vector<HWND> found;
};

// Returning TRUE keeps the enumeration going, so every matching window is collected and not just
// the first.
BOOL CollectWithProp(HWND hWnd, LPARAM lParam)
{
    auto* pSearch = reinterpret_cast<CPropSearch*>(lParam);
    if (GetProp(hWnd, pSearch->pszProp) != 0) pSearch->found.push_back(hWnd);
    return TRUE;
}

std::vector<HWND> TopLevelWithProp(const CString& strProp)
{
    CPropSearch search{strProp.GetString(), {}};
    EnumWindows(&CollectWithProp, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The document of the active caption window, when it is a caption.
CCptDrawDoc* ActiveCaption()
{
    CWinAppEx* pApp = AfxGetApp();
    if (pApp == nullptr || pApp->m_pMainWnd == nullptr) return nullptr;
    CMDIChildWndEx* pChild = pApp->m_pMainWnd->MDIGetActive();
    return pChild ? dynamic_cast<CCptDrawDoc*>(pChild->GetActiveDocument()) : nullptr;
}

}  // namespace

// A function-local static is built on the first call, so the hooks can be installed from any
// start-up code without depending on the order in which globals are constructed.
CCptDrawEngineStart& EngineStart()
{
    static CCptDrawEngineStart s_start;
    return s_start;
}

CCptDrawAppMain* GetCptDrawAppMain() { return s_pAppMain; }

// ---- The application ----

CCptDrawAppMain::CCptDrawAppMain() : CWinAppEx(CCptDrawApp::m_pszAppName)
{
    s_pAppMain = this;
    InstallAppMessageBoxes(m_strAppName);
    // The manager made by the base class is replaced before any template or document exists.
    // GetDocManagerCptDraw casts without a check and relies on this replacement.
    delete m_pDocManager;
    m_pDocManager = new CDocManagerCptDraw;
    OnCommand(ID_FILE_NEW_WORKSPACE, [this] { OnFileNew(); });
    // The framework's open, reached when no caption window answers it.
    OnCommand(ID_FILE_OPEN, [this] { OnFileOpen(); });
    OnCommand(ID_ACTIVATE_CALLER, [this] { OnActivateCaller(); });
    OnCommand(ID_CLOSE_ALL_WORKSPACE, [this] { OnCloseAllWorkspace(); });
    OnCommand(ID_APP_ABOUT, [this] { RunAboutBox(m_pMainWnd); });
    OnCommand(ID_LOG_WINDOW, [this] { ToggleLogWindow(m_nLogWindow); });
    OnCommand(ID_FILE_PRINT_SETUP2, [this] {
        CMDIChildWndEx* pChild = m_pMainWnd ? m_pMainWnd->MDIGetActive() : nullptr;
        OnFilePrintSetup2(*this, pChild ? pChild->GetActiveView() : nullptr, m_pMainWnd);
    });
    OnUpdateCommandUI(ID_FILE_PRINT_SETUP2, [](CCmdUI* p) { p->Enable(CPrintSetup2Dialog::IsBuilt()); });
    CCptDrawCommand::SetNewStyleMode(0);
}

CCptDrawAppMain::~CCptDrawAppMain()
{
    // Documents are closed while their frames still exist, and the global main window pointer is
    // cleared before the frame it names is deleted.
    if (m_pMainWnd != nullptr) {
        m_pDocManager->CloseAllDocuments();
        if (AfxGetMainWnd() == m_pMainWnd) KwSetMainWnd(nullptr);
        delete m_pMainWnd;
    }
    if (s_pAppMain == this) {
        InstallAppMessageBoxes(CString());
        s_pAppMain = nullptr;
    }
    // The engine keeps plain pointers to the default draw objects this
    // application owns; a caption made after us must not read them.
    CCptDrawCommand::SetDefaultTxt(nullptr);
    CCptDrawCommand::SetDefaultPic(nullptr);
    CCptDrawCommand::SetDefaultFig(nullptr);
    CCptDrawCommand::SetDefaultGrp(nullptr);
}

// Gives null before the frame is made as well as for a main window of another type.
CMainFrame* CCptDrawAppMain::GetMainFrame() const { return dynamic_cast<CMainFrame*>(m_pMainWnd); }

BOOL CCptDrawAppMain::InitInstance()
{
    // Steps 1-2 (common controls, OLE, the control container) have no
    // counterpart here.
    if (QGuiApplication::instance() != nullptr) {
        if (const QScreen* pScreen = QGuiApplication::primaryScreen())
            SetLayoutUnits(pScreen->logicalDotsPerInchX(), pScreen->logicalDotsPerInchY());
        CLayer::SetMessagePump([] { QCoreApplication::processEvents(); });
    }
    // Comes before the settings and the crash marker. A refused start returns with m_bMarkerSet
    // still FALSE, so ExitInstance passes straight to the base class.
    if (!CheckSingleInstance())
        return FALSE;
    m_hWndCaller = FindCallerWindow();

    // Stock mode stays on until the matching call with 0 further down, a stretch that includes the
    // choice of the log path.
    CVyrLog::ChangeGlobalStockMode(1);
    CVyrLog::StartGlobalLogPerformanceCounter();
    CString strFileVersion, strInternalName, strCopyright;
    GetVersionInfo(strFileVersion, strInternalName, strCopyright);
    const std::vector<CString>& args = KwGetProcessArguments();
    // Without process arguments the path is put together from the module folder and the instance
    // name.
    const CString strExePath = args.empty() ? GetModuleFolder() + m_strInstanceName : kw::FullPathName(args[0]);
    CString strMsg;
    strMsg.Format(u"CptBoard起動[ %s ] Version %s", strExePath.GetString(), strFileVersion.GetString());
    Log(0, 7, u"", strMsg);
    strMsg.Format(u"Commandline = %s", KwGetCommandLine().GetString());
    Log(0, 0, u"", strMsg);
    m_strProgramName.Format(u"%s Ver.%s", strInternalName.GetString(), strFileVersion.GetString());
    CVyrLog::AddGlobalLogPerformance(1);

    std::unique_ptr<CSplashWnd> pSplash;
    // The splash window needs a widget application with a platform plug-in; a start without one
    // simply goes on with a null pointer.
    if (QApplication::instance() != nullptr && !QApplication::platformName().isEmpty()) {
        pSplash = std::make_unique<CSplashWnd>();
        pSplash->Create();
    }

    // The four settings objects are filled before anything below asks them for folders, modes or
    // the registry name.
    m_CptSystemEnv2.Initial();
    m_CptSystemIni.Initial();
    m_CptDrawEnv.Initial();
    m_CptDrawIni.Initial();
    InitProofSettings(CString(m_CptDrawIni.GetTemporaryFolder()));
    g_nEnable3DSupport = m_CptDrawIni.GetSupportEnable3D() != 0 ? 1 : 0;

    m_defaultDrawInfo.Load(CString(m_CptDrawIni.GetDrwInfoPath()), m_CptDrawIni.GetCreateFontSizeHeight(),
                           m_CptDrawIni.GetSupportEnable3D(), m_CptDrawIni.GetSupportEnableMovie(),
                           m_CptDrawIni.GetSupportEnableXR7700(), m_CptDrawIni.GetSupportEnableLegacy());

    // An empty order-system folder gives "\Tag.ini", the root of the
    // program's drive on the original; here the drive map's "C:\Tag.ini".
    CString strUvaFolder = TrimTrailingBackslashes(CString(m_CptSystemIni.GetUvaIniPath()));
    m_TagIni.m_strPath = (strUvaFolder.IsEmpty() ? CString(u"C:") : strUvaFolder) + u"\\Tag.ini";
    strMsg.Format(u"タグ設定ファイル[%s]読み込み", m_TagIni.m_strPath.GetString());
    Log(0, 5, u"CTagIni", strMsg);
    if (PathExists(m_TagIni.m_strPath)) {
        CTagIni::ReadSection(m_TagIni.m_strPath, u"Template", m_TagIni.m_arrTemplate);
        CTagIni::ReadSection(m_TagIni.m_strPath, u"Object", m_TagIni.m_arrObject);
    } else {
        strMsg.Format(u"タグ設定ファイル[%s]が見つかりません", m_TagIni.m_strPath.GetString());
        Log(2, 5, u"CTagIni", strMsg);
    }

    // The file name carries the computer name, so machines sharing one log folder write to
    // separate files: folder "L:\log\\" and computer "EDIT1" give
    // "L:\log\<application>_EDIT1.log". If the folder or the computer name is empty, no log path
    // is set here.
    CString strLogFolder;
    m_CptSystemEnv2.GetLog(strLogFolder);
    int nLogType = 0;
    m_CptSystemEnv2.GetLogType(nLogType);
    strLogFolder = TrimTrailingBackslashes(strLogFolder);
    if (!strLogFolder.IsEmpty()) {
        const CString strComputer = KwGetComputerName().Left(128);
        if (!strComputer.IsEmpty()) {
            CString strLogPath;
            strLogPath.Format(u"%s\\%s_%s.log", strLogFolder.GetString(), m_strAppName.GetString(),
                              strComputer.GetString());
            CVyrLog::SetGlobalLogPath(nLogType, strLogPath.GetString());
        }
    }

    m_strRegName = m_CptDrawIni.GetRegName();

    // These five lists are parallel: one index addresses the same entry in each of them.
    m_arrQvsFolder.clear();
    m_arrQvsName.clear();
    m_arrQvsFolder2.clear();
    m_arrScText.clear();
    m_arrQvsNumber.clear();
    // The number of entries is not known beforehand. The loop ends at the first index that either
    // source cannot supply, and nothing is appended for that index, so the five lists keep equal
    // lengths.
    for (int i = 0;; ++i) {
        CString strName, strFolder, strText, strScText, strScFolder;
        UINT nNumber = 0;
        if (!m_CptSystemEnv2.GetQVSList(strName, strFolder, nNumber, strText, i) ||
            !m_CptSystemEnv2.GetScList(strScFolder, strScText, i))
            break;
        m_arrQvsFolder.push_back(strFolder);
        m_arrQvsName.push_back(strName);
        m_arrQvsFolder2.push_back(strScFolder);
        m_arrScText.push_back(strScText);
        m_arrQvsNumber.push_back(nNumber);
    }

    // The registry name read from the settings above has to be in place before the profile is
    // loaded. The lines below in turn depend on loaded members such as m_nInitWndowPos.
    SetRegistryKeyName();
    LoadProfile();

    // The settings file wins and the profile value is the fallback; 0 means no choice in both.
    // Other values count from 1 while the loader counts from 0, so 3 loads position 2.
    int nWindowPos = m_CptDrawIni.GetInitializeWindowPos();
    if (nWindowPos == 0) nWindowPos = m_nInitWndowPos;
    if (nWindowPos != 0) LoadWindowPosByNumber(nWindowPos - 1);

    // Checks the saved tool bar before the frame is built further down. A layout recorded for a
    // different number of original items would not fit the present bar, so its whole key is
    // removed.
    BYTE* pItems = nullptr;
    UINT nItemBytes = 0;
    const CString strToolBarSection = m_strRegSection + u"\\MFCToolBar-59392";
    if (GetProfileBinary(strToolBarSection.GetString(), u"OriginalItems", &pItems, &nItemBytes) && pItems != nullptr) {
        // The count is the first two bytes, low byte first: 13 00 in hexadecimal gives 19 and the
        // layout is kept, 12 00 gives 18 and it is dropped. A value shorter than two bytes counts
        // as 0 and is dropped as well.
        const WORD nCount = nItemBytes >= 2 ? static_cast<WORD>(pItems[0] | (pItems[1] << 8)) : 0;
        if (nCount != 19) {
            strMsg.Format(u"レジストリ [MFCToolBar-59392/OriginalItems] の数値は %hu で、期待される値 %hu と異なっています",
                          nCount, static_cast<WORD>(19));
            Log(1, 0, u"", strMsg);
            const CString strKey = GetRegSectionPath(u"MFCToolBar-59392");
            RegDeleteTree(HKEY_CURRENT_USER, strKey.GetString());
            Log(1, 0, u"", CString(u"レジストリから [MFCToolBar-59392] を削除しました"));
        }
    }
    // The buffer belongs to this method whichever branch was taken; deleting null does nothing.
    delete[] pItems;

    CVyrLog::ChangeGlobalStockMode(0);

    // Tool tips of every kind take the visual manager's look.
    m_pContextMenuManager = std::make_unique<CContextMenuManager>();
    m_pTooltipManager = std::make_unique<CTooltipManager>();
    CMFCToolTipInfo tipInfo;
    tipInfo.m_bVislManagerTheme = TRUE;
    m_pTooltipManager->SetTooltipParams(AFX_TOOLTIP_TYPE_ALL, &tipInfo);
    m_pContextMenuManager->AddMenu(KwLoadString(IDS_EDIT_MENU).GetString(), IDR_POPUP_EDIT);

    // 0 leaves the engine's format alone. Otherwise the setting counts from 1 and the engine from
    // 0, so 1 selects format 0.
    if (m_CptDrawIni.GetDefaultScale() != 0)
        CCptDrawCommand::SetDefaultFormat(m_CptDrawIni.GetDefaultScale() - 1);
    // The value 2 means no override and leaves m_nSaveProof as it stands.
    if (m_CptDrawIni.GetSaveProofread() != 2) m_nSaveProof = m_CptDrawIni.GetSaveProofread();
    CCptDrawFileDialogState& dialogs = CptDrawFileDialogState();
    // The entries are copied by position, so their order must follow the KWFOLDER_ indexes. A new
    // folder kind needs its entry at the matching place.
    const char16_t* const pszFolders[KWFOLDER_COUNT] = {
        m_CptDrawEnv.GetSetCptDrawFolderFile(),    m_CptDrawEnv.GetSetCptDrawFolderPictLoad(),
        m_CptDrawEnv.GetSetCptDrawFolderPictSave(), m_CptDrawEnv.GetSetCptDrawFolderTexture(),
        m_CptDrawEnv.GetSetCptDrawFolderAnime(),   m_CptDrawEnv.GetSetCptDrawFolderMovie(),
        m_CptDrawEnv.GetSetCptDrawFolder3DObject(),
    };
    for (int i = 0; i < KWFOLDER_COUNT; ++i) dialogs.strFolders[i] = pszFolders[i];
    dialogs.nPictureFilterIndex = m_CptDrawIni.GetPixDialogFillterIndex();

    if (EngineStart().fnSetupAndInitialize) EngineStart().fnSetupAndInitialize(m_strProgramName, s_szKindNames, 19);

    // These objects come from the Load call above and stay owned by m_defaultDrawInfo; the engine
    // receives only pointers to them.
    CCptDrawCommand::SetDefaultTxt(m_defaultDrawInfo.GetDefaultText());
    CCptDrawCommand::SetDefaultPic(m_defaultDrawInfo.GetDefaultPicture());
    CCptDrawCommand::SetDefaultFig(m_defaultDrawInfo.GetDefaultFigure());
    CCptDrawCommand::SetDefaultGrp(m_defaultDrawInfo.GetDefaultGroup());
    CCptDrawCommand::SetClickMode(static_cast<unsigned char>(m_nClickMode));

    // The key and profile names are switched for the four game values, and SetRegistryKeyName is
    // called again before the profile is used for anything else.
    if (m_CptDrawIni.GetFarrowMode() == 1) {
        m_strRegistryKey = u"Korrin";
        m_strProfileName = u"Farrow";
        m_nGameType = static_cast<int>(GetProfileInt(u"CptDraw", u"GameType", 0));
        m_strGameName = GetProfileString(u"CptDraw", u"GameName", u"");
        m_strPixPath = GetProfileString(u"CptDraw", u"PixPath", u"");
        m_strQvoPath = GetProfileString(u"CptDraw", u"QvoPath", u"");
        SetRegistryKeyName();
        // A picture path first replaces all dialog folders; the document path then replaces its
        // own slot. The reverse order would lose the document path.
        if (!m_strPixPath.IsEmpty()) {
            CCptDrawCommand::SetRelativePath(1, m_strPixPath.GetString());
            for (CString& strFolder : dialogs.strFolders) strFolder = m_strPixPath;
        }
        if (!m_strQvoPath.IsEmpty()) dialogs.strFolders[KWFOLDER_QVO] = m_strQvoPath;
    }

    CVyrFiles::m_logLevel = 1;

    // The old flag must be read before 1 is written over it. ExitInstance writes 0, so a non-zero
    // value found here means the previous run never got that far. The flag is kept under the base
    // key, hence the switch before these lines and the switch back after them.
    SetBaseRegistryKey();
    m_nEndFlagAtStart = static_cast<int>(GetProfileInt(u"", u"EndFlag", 0));
    WriteProfileInt(u"", u"EndFlag", 1);
    m_bMarkerSet = TRUE;
    SetRegistryKeyName();
    if (m_nEndFlagAtStart != 0) CleanLockList();

    GetDocManagerCptDraw()->m_bOpenIntoActive = m_CptDrawIni.GetOpenCaptoWorkspace();
    // The template has to be registered before the command line is handled, because opening a
    // document looks for a matching template.
    AddDocTemplate(new CMultiDocTemplate(
        IDR_CPTDRAWTYPE, [] { return new CCptDrawDoc; }, [] { return new CChildFrame; },
        [] { return new CCptDrawView; }));

    auto* pFrame = new CMainFrame;
    // Set before LoadFrame, so the frame is already reachable as the main window while it loads.
    // On failure the pointer is cleared after the delete; otherwise the destructor would delete
    // the frame a second time.
    m_pMainWnd = pFrame;
    if (!pFrame->LoadFrame(IDR_MAINFRAME)) {
        delete pFrame;
        m_pMainWnd = nullptr;
        return FALSE;
    }
    pFrame->FillToolBarCombos();
    KwSetMainWnd(pFrame);
    pFrame->DragAcceptFiles(TRUE);
    InstallKeyFilter();

    CString strPath, strProp;
    BOOL bShell;
    // An existing path as first argument is opened directly. Every other command line goes to the
    // framework's own shell handling.
    if (ParseOpenRequest(KwGetCommandLine(), strPath, strProp)) {
        m_strCallerProp = strProp;
        bShell = strPath.IsEmpty() ? (OnFileNew(), !m_pDocManager->GetDocuments().empty())
                                   : OpenDocumentFile(strPath.GetString()) != nullptr;
    } else {
        bShell = ProcessShellCommand(args);
    }
    if (!bShell) return FALSE;

    if (m_bResetFlag[0] || m_CptDrawIni.GetInitializeWindowMaximizing() == 1) pFrame->showMaximized();
    else pFrame->show();
    pFrame->RecalcLayout();
    CKeyboardManager::ShowAllAccelerators();
    pSplash.reset();

    // Announces this editor to later starts: CheckSingleInstance looks for a window with this
    // property. Until it is set, a second start finds the mutex but no window, and waits before
    // trying again.
    SetProp(pFrame->GetFrameHwnd(), m_strInstanceName.GetString(), 1);

    // The temporaries a killed run left beside its backup go now, not at
    // the backup's next write.
    if (const CString strBackup = GetBackupFilePath(); !strBackup.IsEmpty()) kw::RemoveAbandonedTempFiles(strBackup);
    if (m_nEndFlagAtStart != 0) {
        const CString strBackup = GetBackupFilePath();
        if (!strBackup.IsEmpty() && kw::FileExists(strBackup) &&
            AfxMessageBox(u"前回の起動時に作画が正常に終了されませんでした。\nバックアップを開きます。", MB_OKCANCEL) == IDOK) {
            // The backup is read into the active caption only if that one has no path yet. A
            // caption already tied to a file is left alone and a new one is made from the first
            // template.
            CCptDrawDoc* pDoc = ActiveCaption();
            if (pDoc == nullptr || !pDoc->GetPathName().IsEmpty()) {
                const auto& templates = m_pDocManager->GetTemplates();
                if (templates.empty()) {
                    AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
                    pDoc = nullptr;
                } else {
                    pDoc = dynamic_cast<CCptDrawDoc*>(templates.front()->OpenDocumentFile(nullptr));
                }
            }
            if (pDoc != nullptr) pDoc->OpenQvoFile(strBackup.GetString());
        }
    }

    // Started after the recovery question, so no backup tick from this timer arrives while that
    // box is waiting for an answer.
    SetBackupTimer();
    return TRUE;
}

// Shuts down in the reverse sense of start-up: engine, profile, marker, then backup file. With
// m_bSaveAtExit off, the profile is not written and the program is started again instead.
int CCptDrawAppMain::ExitInstance()
{
    // A start that ended before the crash marker (a second start, above
    // all) leaves the running editor's marker and backup alone.
    if (!m_bMarkerSet)
        return CWinAppEx::ExitInstance();
    if (EngineStart().fnFinalize) EngineStart().fnFinalize();
    if (m_bSaveAtExit) SaveProfile();
    SetBaseRegistryKey();
    WriteProfileInt(u"", u"EndFlag", 0);
    SetRegistryKeyName();
    // A second call now takes the early return above and does not repeat the shut-down.
    m_bMarkerSet = FALSE;
    const CString strBackup = GetBackupFilePath();
    if (!strBackup.IsEmpty()) DeleteFileRetry(strBackup.GetString());
    CVyrLog::AddGlobalLogPerformance(1);
    CVyrLog::StopGlobalLogPerformanceCounter();
    Log(0, 8, u"", CString(u"CptDraw終了"));
    // The marker was cleared above, so the restarted program does not take this exit for a crash.
    if (!m_bSaveAtExit) {
        m_strRestartProgram = kw::ProgramFolder() + m_strInstanceName;
        CString strMsg;
        strMsg.Format(u"ShellExe( %s, %s, %d, %s )", m_strRestartProgram.GetString(), u"", 0,
                      kw::ProgramFolder().GetString());
        Log(0, 0, u"APP", strMsg);
        ShellExe(m_strRestartProgram, {}, FALSE, CString(), nullptr);
    }
    CVyrLog::FlushGlobalLog();
    return CWinAppEx::ExitInstance();
}

// Can be called again after a settings change, since the old timer is deleted first. When backups
// are disabled, the interval is not positive or there is no main window, the timer stays off and
// m_nBackupTimerMs stays 0.
void CCptDrawAppMain::SetBackupTimer()
{
    delete m_pBackupTimer;
    m_pBackupTimer = nullptr;
    m_nBackupTimerMs = 0;
    if (!m_bBackupEnable || m_nBackupInterval * 1000 <= 0 || m_pMainWnd == nullptr) return;
    // The interval is in seconds: 300 gives 300000 ms.
    m_nBackupTimerMs = static_cast<UINT>(m_nBackupInterval) * 1000;
    // The frame is the timer's parent and deletes it along with itself, so the frame pointer
    // captured below is not used after the frame is gone.
    m_pBackupTimer = new QTimer(m_pMainWnd);
    CMDIFrameWndEx* pFrame = m_pMainWnd;
    QObject::connect(m_pBackupTimer, &QTimer::timeout, m_pBackupTimer,
                     [pFrame] { SendMessage(pFrame->GetFrameHwnd(), WM_TIMER, BACKUP_TIMER_ID, 0); });
    m_pBackupTimer->start(static_cast<int>(m_nBackupTimerMs));
}

// ---- Single instance and the caller ----

BOOL CCptDrawAppMain::CheckSingleInstance()
{
    // Two tries cover an editor that holds the name but shows no window yet, or no longer. The
    // first waits m_dwRetryWaitMs; if the name is still taken on the second, the "already running"
    // box is shown.
    for (int nTry = 0; nTry < 2; ++nTry) {
        m_instanceMutex.Close();
        if (!m_instanceMutex.CreateMutex(TRUE, m_strInstanceName.GetString())) {
            // Not another editor of this user: the name is another user's,
            // and waiting for it to go would not help.
            if (m_instanceMutex.HeldByOtherUser()) {
                CString strMsg;
                strMsg.Format(u"作画の起動に使う名前(%s)が他のユーザーに使われています。(%s)\n",
                              m_strInstanceName.GetString(), CString(kw::NamedObjectFolderPath()).GetString());
                Log(2, 0, u"CCptDrawAppMain", strMsg);
                AfxMessageBox(strMsg);
                return FALSE;
            }
            // A full folder: no editor runs there, and the box that says
            // one does would send the operator looking for it.
            if (m_instanceMutex.RefusedForRoom()) {
                CString strMsg;
                strMsg.Format(u"作画の起動に使う名前(%s)を置くフォルダに空きがありません。(%s)\n",
                              m_strInstanceName.GetString(), CString(kw::NamedObjectFolderPath()).GetString());
                Log(2, 0, u"CCptDrawAppMain", strMsg);
                AfxMessageBox(strMsg);
                return FALSE;
            }
            break;
        }
        // The name is new, so this is the only editor. The mutex stays open as a member and keeps
        // the name taken from here on.
        if (!m_instanceMutex.AlreadyExisted())
            return TRUE;
        if (nTry == 1)
            break;
        const std::vector<HWND> running = TopLevelWithProp(m_strInstanceName);
        if (!running.empty()) {
            // The posted message carries only the numbers 1 and 0, so the command line travels
            // through the registry and must be written before the message goes out.
            CKwAppProfile plain((CString(u"Software\\Korrin\\") + m_strAppName).GetString());
            plain.WriteProfileString(u"ReStart", u"CommandLine", KwGetCommandLine().GetString());
            OutputDebugStringW(u"CptBoard: command line handed to the running editor\n");
            if (!PostMessage(running.front(), WM_ACTIVATE_INSTANCE, 1, 0)) AfxMessageBox(s_szAlreadyRunning);
            m_instanceMutex.Close();
            return FALSE;
        }
        // The running editor has not finished its start or is closing.
        m_instanceMutex.Close();
        Sleep(m_dwRetryWaitMs);
    }
    m_instanceMutex.Close();
    AfxMessageBox(s_szAlreadyRunning);
    return FALSE;
}

HWND CCptDrawAppMain::FindCallerWindow()
{
    return KwFirstWindowOfProcess(KwGetParentProcessId());
}

// A message of 0 posts nothing. Otherwise it goes to the first window carrying the caller's
// property, and also to the window remembered from start-up if there is one.
void CCptDrawAppMain::ActivateCaller(UINT nMessage, WPARAM wParam)
{
    if (!m_strCallerProp.IsEmpty()) {
        for (HWND hWnd : TopLevelWithProp(m_strCallerProp)) {
            if (nMessage != 0) {
                PostMessage(hWnd, nMessage, wParam, 0);
                break;
            }
        }
    }
    if (m_hWndCaller != nullptr && nMessage != 0) PostMessage(m_hWndCaller, nMessage, wParam, 0);
}

void CCptDrawAppMain::OnActivateCaller()
{
    // Another program's window cannot be raised from here; the caller is
    // told by a WM_NULL that it may come forward.
    ActivateCaller(0, 0);
    if (m_hWndCaller != nullptr) PostMessage(m_hWndCaller, WM_NULL, 0, 0);
}

// ---- Open requests ----

BOOL CCptDrawAppMain::ParseOpenRequest(const CString& strCommandLine, CString& strPath, CString& strCallerProp)
{
    // Element 0 is the program itself, so a request needs at least two elements. On FALSE both
    // output strings are left untouched; on TRUE the caller property is emptied.
    const std::vector<CString> args = KwSplitCommandLine(strCommandLine);
    if (args.size() < 2 || args[1].IsEmpty() || !PathExists(args[1]))
        return FALSE;
    strPath = args[1];
    strCallerProp.Empty();
    return TRUE;
}

void CCptDrawAppMain::OpenQueuedFiles()
{
    // Released before the files are opened, so the guard of a dialog run by one of these opens
    // starts from a clear flag.
    m_nBusy = 0;
    if (QApplication::instance() != nullptr) QApplication::setOverrideCursor(Qt::WaitCursor);
    // An open may run its own guarded dialog, which empties the queue.
    const std::vector<CString> queue = m_arrOpenQueue;
    for (const CString& strLine : queue) {
        CString strPath, strProp;
        if (!ParseOpenRequest(strLine, strPath, strProp)) continue;
        m_strCallerProp = strProp;
        // A queued request did not come from the process that started this editor, so messages to
        // the caller no longer go to that window.
        m_hWndCaller = nullptr;
        OpenDocumentFile(strPath.GetString());
    }
    if (QApplication::instance() != nullptr) QApplication::restoreOverrideCursor();
}

void CCptDrawAppMain::OnCloseAllWorkspace()
{
    // If saving is cancelled or fails for one document, none is closed.
    if (!m_pDocManager->SaveAllModified()) return;
    m_pDocManager->CloseAllDocuments();
}

CModalGuard::CModalGuard(CCptDrawAppMain& app) : m_app(app)
{
    // Old requests are dropped here, so the destructor replays only what arrived during this
    // guard's lifetime. The application object must outlive the guard.
    m_app.m_nBusy = 1;
    m_app.m_arrOpenQueue.clear();
}

CModalGuard::~CModalGuard() { m_app.OpenQueuedFiles(); }

// ---- The document manager ----

CDocument* CDocManagerCptDraw::OpenDocumentFile(const char16_t* pszFileName, BOOL bAddToMRU)
{
    // Takes a quoted argument apart: a leading quote is removed and the text is cut at the last
    // remaining one, so "C:\a.qvo" /x in its quoted form becomes C:\a.qvo. The result is limited
    // to 260 characters before it is made a full path.
    CString strArg(pszFileName);
    CString strName = strArg;
    if (strName.GetLength() > 0 && strName[0] == u'"') strName = strName.Mid(1);
    if (const int nQuote = strName.ReverseFind(u'"'); nQuote >= 0) strName = strName.Left(nQuote);
    strName = strName.Left(260);
    const CString strFull = kw::FullPathName(strName);
    if (strFull.IsEmpty()) return nullptr;

    CDocTemplate* pBest = nullptr;
    CDocument* pOpen = nullptr;
    // Only a strictly better match replaces the best one, so the template registered first wins a
    // tie. A document that is already open ends the search.
    CDocTemplate::Confidence best = CDocTemplate::noAttempt;
    for (const auto& pTemplate : m_templates) {
        CDocument* pMatch = nullptr;
        const auto match = pTemplate->MatchDocType(strFull.GetString(), pMatch);
        if (match > best) { best = match; pBest = pTemplate.get(); }
        if (match == CDocTemplate::yesAlreadyOpen) { pOpen = pMatch; break; }
    }
    // A second look compares the argument exactly as it was passed, for captions whose stored path
    // is not the expanded one.
    if (pOpen == nullptr)
        for (CDocument* pDoc : GetDocuments())
            if (dynamic_cast<CCptDrawDoc*>(pDoc) && pDoc->GetPathName() == strArg) { pOpen = pDoc; break; }

    // Re-reading a caption or reading over the active one would drop its
    // unsaved edits unasked; a modified one asks first.
    const auto askDiscard = [](CDocument* pDoc) {
        if (!pDoc->IsModified()) return true;
        CString strMsg;
        strMsg.Format(u"%s の内容は変更されています。\n\n破棄しますか？", pDoc->GetTitle().GetString());
        return AfxMessageBox(strMsg.GetString(), MB_YESNO) == IDYES;
    };

    if (pOpen != nullptr) {
        if (!pOpen->GetViews().empty())
            if (CMDIChildWndEx* pFrame = pOpen->GetViews().front()->GetParentFrame()) pFrame->MDIActivate();
        // By default an open document is read again from disk after the question about unsaved
        // edits. With m_bKeepOpenDocuments set it is only brought to the front.
        if (!m_bKeepOpenDocuments) {
            if (!askDiscard(pOpen)) return nullptr;
            pOpen->OnOpenDocument(strFull.GetString());
            pOpen->OnDocumentEvent(CDocument::onAfterOpenDocument);
        }
        return pOpen;
    }
    if (pBest == nullptr) {
        AfxMessageBox(AFX_IDP_FAILED_TO_OPEN_DOC);
        return nullptr;
    }
    // The path is changed only after the read has succeeded, so a failed open does not attach the
    // new name to the active caption. Without an active caption the template below makes a new
    // document.
    if (m_bOpenIntoActive) {
        if (CCptDrawDoc* pActive = ActiveCaption()) {
            if (!askDiscard(pActive)) return nullptr;
            if (!pActive->OnOpenDocument(strFull.GetString())) return nullptr;
            pActive->SetPathName(strFull, bAddToMRU);
            pActive->OnDocumentEvent(CDocument::onAfterOpenDocument);
            return pActive;
        }
    }
    return pBest->OpenDocumentFile(strFull.GetString(), bAddToMRU, TRUE);
}

void CDocManagerCptDraw::OnFileOpen()
{
    CString strFile;
    // With an active caption its own dialog asks for the name, and a non-zero open mode stops the
    // command. The framework's prompt serves only when no caption is active.
    if (CCptDrawDoc* pDoc = ActiveCaption()) {
        if (pDoc->m_nOpenMode != 0 || !pDoc->DoOpenQvoDlg(strFile)) return;
    } else if (!DoPromptFileName(strFile, AFX_IDS_OPENFILE)) {
        return;
    }
    if (AfxGetApp() != nullptr) AfxGetApp()->OpenDocumentFile(strFile.GetString());
}
