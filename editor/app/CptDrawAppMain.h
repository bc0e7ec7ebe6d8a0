#pragma once
// The editor's running application: the application object's settings and
// profile (CCptDrawApp) joined to the framework's application, with the
// start-up and shut-down sequence, the single-instance hand-over, the
// caller window and the open-request queue with its modal guard.

#include <functional>
#include <memory>
#include <vector>

#include "editor/app/CptDrawApp.h"
#include "editor/app/DefaultDrawInfo.h"
#include "editor/app/TagIni.h"
#include "platform/CString.h"
#include "platform/MessageTarget.h"
#include "platform/NamedSync.h"
#include "platform/qt/DocView.h"
#include "platform/qt/Menu.h"

class CMainFrame;
class QTimer;

constexpr UINT ID_FILE_NEW_WORKSPACE = 32769;
constexpr UINT ID_ACTIVATE_CALLER = 32835;
constexpr UINT ID_CLOSE_ALL_WORKSPACE = 32865;
constexpr UINT IDR_MAINFRAME = 128;
constexpr UINT IDR_CPTDRAWTYPE = 129;
constexpr UINT IDR_POPUP_EDIT = 131;
constexpr UINT IDS_EDIT_MENU = 16390;
constexpr UINT IDP_OLE_INIT_FAILED = 16385;
constexpr UINT BACKUP_TIMER_ID = 251;

// The engine's global start-up and end as the application calls them;
// the engine's command facade installs them, and until then they do
// nothing.
struct CCptDrawEngineStart {
    // The program name "%s Ver.%s" and the start-up record's object-kind
    // names by kind (null where a kind has none).
    std::function<void(const CString& strProgramName, const char16_t* const* ppszKindNames, int nKinds)>
        fnSetupAndInitialize;
    std::function<void()> fnFinalize;
};
CCptDrawEngineStart& EngineStart();

class CDocManagerCptDraw : public CDocManager {
public:
    int m_bOpenIntoActive = 0;   // from CCptDrawIni::GetOpenCaptoWorkspace
    int m_bKeepOpenDocuments = 0;
    CDocument* OpenDocumentFile(const char16_t* pszFileName, BOOL bAddToMRU = TRUE) override;
    void OnFileOpen() override;
};

class CCptDrawAppMain : public CWinAppEx, public CCptDrawApp {
public:
    CCptDrawAppMain();
    ~CCptDrawAppMain() override;

    using CCptDrawApp::GetProfileInt;
    using CCptDrawApp::GetProfileString;
    using CCptDrawApp::WriteProfileInt;
    using CCptDrawApp::WriteProfileString;

    BOOL InitInstance() override;
    int ExitInstance() override;
    int DoMessageBox(const char16_t* pszPrompt, UINT nType, UINT nIDPrompt) override;

    // ---- Single instance and the caller ----
    // FALSE when another editor runs (the command line was handed to it or
    // the "already running" box was shown).
    BOOL CheckSingleInstance();
    // The first visible owner-less top-level target of the parent process.
    static HWND FindCallerWindow();
    void ActivateCaller(UINT nMessage, WPARAM wParam);
    void OnActivateCaller();

    // ---- Open requests ----
    static BOOL ParseOpenRequest(const CString& strCommandLine, CString& strPath, CString& strCallerProp);
    void OpenQueuedFiles();
    void OnCloseAllWorkspace();

    CDocManagerCptDraw* GetDocManagerCptDraw() const { return static_cast<CDocManagerCptDraw*>(m_pDocManager); }
    CMainFrame* GetMainFrame() const;

    // ---- Data ----
    CString m_strInstanceName = u"CptBoard";
    CString m_strCallerProp;
    HWND m_hWndCaller = nullptr;
    std::vector<CString> m_arrOpenQueue;
    int m_nBusy = 0;
    CDefaultDrawInfo m_defaultDrawInfo;
    // The tag settings: "Tag.ini" and its template and object tags.
    CTagIni m_TagIni;
    // The framework's managers, made at start-up.
    CContextMenuManager* GetContextMenuManager() const { return m_pContextMenuManager.get(); }
    CTooltipManager* GetTooltipManager() const { return m_pTooltipManager.get(); }
    // The log window is open (command 36481).
    int m_nLogWindow = 0;
    // The scene-store lists, one entry per folder line of the system
    // environment: folder, name, folder again, column-2 text, number.
    std::vector<CString> m_arrQvsFolder, m_arrQvsName, m_arrQvsFolder2, m_arrScText;
    std::vector<UINT> m_arrQvsNumber;
    CString m_strProgramName;
    int m_nGameType = 0;
    CString m_strGameName, m_strPixPath, m_strQvoPath;
    // Timer 251 on the main frame: WM_TIMER to its message target every
    // backup interval; the interval as last set, 0 when off.
    void SetBackupTimer();
    UINT m_nBackupTimerMs = 0;
    QTimer* m_pBackupTimer = nullptr;
    // Where the restart at exit was sent: the program started and its
    // arguments (empty); for tests.
    CString m_strRestartProgram;

    // The waits of a second start; a test shortens them.
    DWORD m_dwRetryWaitMs = 1000;

private:
    std::unique_ptr<CContextMenuManager> m_pContextMenuManager;
    std::unique_ptr<CTooltipManager> m_pTooltipManager;
    CKwNamedMutex m_instanceMutex;
    int m_nEndFlagAtStart = 0;
    // Start-up got past the crash marker, so shut-down may clear it.
    BOOL m_bMarkerSet = FALSE;
};

// The open-request guard of a command that runs a modal dialog: requests
// arriving meanwhile are queued and opened, in order, when it ends.
class CModalGuard {
public:
    explicit CModalGuard(CCptDrawAppMain& app);
    ~CModalGuard();
    CModalGuard(const CModalGuard&) = delete;
    CModalGuard& operator=(const CModalGuard&) = delete;

private:
    CCptDrawAppMain& m_app;
};

CCptDrawAppMain* GetCptDrawAppMain();

// Every box of the framework and of the libraries below the editor shows
// as the program's own box with the application's name; an empty name
// takes the host away again.
void InstallAppMessageBoxes(const CString& strAppName);
