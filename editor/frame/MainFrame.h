#pragma once
// The editor's main frame: the menu bar, the tool bars, the docking panes,
// the link to the preview-monitor program and the dialogs that live for the
// whole run. Handlers of later parts are reached through the frame's
// message and command maps and do nothing until those parts fill them.

#include "editor/frame/FrameBars.h"
#include "editor/frame/FramePanes.h"
#include "editor/frame/MonitorLink.h"
#include "platform/NamedSync.h"
#include "platform/qt/DocView.h"
#include "platform/qt/Menu.h"

#include <memory>

class QImage;
class CCptDrawDoc;
class CJustRight;
class CKwVideoPort;
class CShortcutAboutDialog;
struct CKwImageList;

constexpr UINT WM_FONT_CHOSEN = 1025;
constexpr UINT WM_VIEW_READY = 32769;
constexpr UINT WM_VIEW_CLOSED = 32770;
constexpr UINT WM_SCRIPT_DONE = 32790;

constexpr UINT ID_VIEW_CUSTOMIZE = 33793;
constexpr UINT ID_WINDOW_MANAGER = 36353;
constexpr UINT ID_WINDOW_NEXT_TAB = 36354;
constexpr UINT ID_WINDOW_PREV_TAB = 36355;
constexpr UINT IDS_TOOLBAR_CUSTOMIZE = 16389;
constexpr UINT ID_TOOLBAR_USER_FIRST = 59432;
constexpr UINT ID_TOOLBAR_USER_LAST = 59441;

constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000;


class CMainFrame : public CMDIFrameWndEx {
public:
    CMainFrame();
    ~CMainFrame() override;

    // The framework's frame, then the frame's own creation; FALSE when
    // OnCreate refuses.
    BOOL LoadFrame(UINT nIDResource, DWORD dwStyle = 0) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate() override;
    // With KW_FRAME_PLACES naming a folder, the bars' buttons and the panes
    // report where they show into it (the display tests find them there).
    void StartPlaceReport();
    void OnDestroy();
    void UpdateTitle();
    // Shows the title, after the active caption's name when the frame has
    // FWS_PREFIXTITLE and bAddToTitle is set.
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;

    // The tool-bar combo boxes' lists (font names, text sizes and the other
    // tool-bar lists); filled by the tool-bar part.
    virtual void FillToolBarCombos();

    // ---- Handlers the frame's later parts define in their own files ----
    virtual LRESULT OnViewReady(WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnViewClosed(WPARAM wParam, LPARAM lParam);
    virtual void UpdatePreviewMonitor();
    // The active caption's background to the monitor; unless bEvenIfShown,
    // not when the monitor was last sent the same.
    void SendPreviewBackground(bool bEvenIfShown);
    virtual void SendPreviewToMonitor(BOOL bForce = FALSE);
    // The unforced send of a view's paint, made once the event loop has
    // shown the painted canvas: the operator's canvas never waits for the
    // monitor, and asks made before the send give one picture.
    void QueuePreviewToMonitor();
    virtual LRESULT ShowDrawPreview(WPARAM wParam, LPARAM lParam);
    // Tool-bar completion (special buttons, mode images).
    virtual void BuildForegroundButton();
    virtual void BuildBackgroundButton();
    virtual void ResetEditBar();
    virtual void ResetObjectBar();
    virtual void UpdateModeImages();

    // ---- Bars and tabs ----
    LRESULT OnToolbarCreateNew(WPARAM wParam, LPARAM lParam);
    LRESULT OnToolbarReset(WPARAM wParam, LPARAM lParam);
    // The document menu loses the placeholder and the entries of switched
    // off features (scripting, tag maintenance, the autotext settings when
    // the system's realtime mode is 0) each time it is shown.
    LRESULT OnResetMenu(UINT nMenuID, CMenu* pMenu) override;
    LRESULT OnChangeActiveTab(WPARAM wParam, LPARAM lParam);
    // A tag edit box: m_nTagEditWidth pixels wide and as many characters.
    CMFCToolBarEditBoxButton* NewTagEditBox(UINT nID) const;
    void OnViewCustomize();
    void OnWindowManager();
    void OnNextTab();
    void OnPrevTab();
    // A user tool bar (ids 59432 to 59441) made as the customise dialog
    // makes one; null when all ten exist.
    CMFCToolBar* CreateUserToolBar(const CString& strName);
    const std::vector<CMFCToolBar*>& GetUserToolBars() const { return m_userBars; }
    // The frame's docking state and every bar's contents, to and from the
    // framework section of the registry profile.
    BOOL SaveFrameState();
    BOOL LoadFrameState();
    // With no stored layout: the docks take their panes' content sizes,
    // following the frame's size until the operator changes the layout.
    void StartDockSizesFromContent();
    void SizeDocksFromContent();
    // The size a pane's content asks for: its template's, or more where its
    // layout needs more.
    QSize GetPaneContentSize(CPaneDialog& pane);

    // ---- Members ----
    int m_nTagEditWidth = 200;
    std::vector<ACCEL>* m_hKeyAccel = nullptr;   // the key file's table, owned by the key-file part
    CCptDrawMenuBar m_wndMenuBar;
    CCptDrawToolBar m_wndToolBar;
    CCptDrawToolBar m_wndObjectBar;
    CCptDrawToolBar m_wndEditBar;
    CMFCDropDownToolBar m_wndTextKindBar;
    CMFCDropDownToolBar m_wndFigureBar;
    CMFCDropDownToolBar m_wndLineBar;
    CMFCDropDownToolBar m_wndExtraDropBar;
    CCptDrawToolBar m_wndTagBar;
    CMFCToolBarImages m_UserImages;
    CLayerCtrlPane m_wndLayerCtrlPane;
    CStylePane m_wndStylePane;
    CPropertyPane m_wndPropertyPane;
    CStylePalettePane m_wndStylePalettePane;
    CObjectPalettePane m_wndObjectPalettePane;
    CColorPalettePane m_wndColorPalettePane;
    CPackagePane m_wndPackagePane;
    CTemplatePane m_wndTemplatePane;
    CArrowDialog m_dlgArrow;
    MonitorLink m_MonitorLink;
    // The playout engine's output video object (none in this editor: the
    // engine is another program's) and the modes that reach it: preview
    // monitor mode 1 and 2 open the preview dialogs, output mode 2 (board
    // output) the still capture.
    CKwVideoPort* m_pKwVideo = nullptr;
    int m_nPreviewMonitorMode = 0;
    int m_nOutputMode = 0;
    // Command 35906: a still from the board's input placed in the caption.
    void OnStillCapture();
    int m_nPreviewForm = 0;
    bool m_bPreviewQueued = false;  // a queued send waits for the event loop
    int m_nPreviewBack = 0;
    BOOL m_bNtscFilter = FALSE;
    QImage* m_pFolderBitmap = nullptr;
    CKwImageList* m_pFolderImages = nullptr;
    CCptDrawScriptCtrlWrapper m_Script;
    DWORD m_dwTagMentProcessId = 0;
    BOOL m_bTagFollow = FALSE;
    int m_nTagTarget = 0;

private:
    void ActivateTab(int nStep);
    void EnablePaneMenu(QWidget* pOn);
    std::vector<CMFCToolBar*> GetStoredBars();
    // The eight docking panes whose own state goes with the frame's.
    std::vector<CPaneDialog*> GetStatePanes();
    CString m_strTitle;
    CString m_strCustomize;
    std::vector<CMFCToolBar*> m_userBars;
    BOOL m_bDestroyed = FALSE;

    // ---- Keyboard: key file, accelerators, command routing, shortcut export ----
public:
    // After the frame is made: the frame's table (resource 128, or the
    // keyboard state stored at the last close), then the key file's
    // bindings, and the customise button on the user tool bars.
    void LoadKeyboard(UINT nIDResource);
    // Once every modified caption was asked to save (none refused), takes
    // the key file's bindings out of the frame's table and stores the
    // keyboard state, so the key file alone brings them back next time;
    // then the window closes.
    void OnClose() override;
    // Logs menu and accelerator commands, gives the clipboard keys to a
    // focused tool-bar combo box and marks the active caption for the save
    // commands, then routes the command.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Command 36499: the shortcuts to a CSV file chosen by the operator.
    void OnExportShortcuts();
    // The accelerator table in force.
    const std::vector<ACCEL>& GetFrameAccelerators() const { return m_frameAccel; }
    void SetFrameAccelerators(std::vector<ACCEL> table);
    // The shortcut list: made on first use as a child of the frame, which
    // deletes it; null until then.
    CShortcutAboutDialog* m_dlgShortcut = nullptr;

private:
    std::vector<ACCEL> m_frameAccel;
    // What m_hKeyAccel points to while the key file gave entries.
    std::vector<ACCEL> m_keyAccel;
    // The key-file entries the frame's table took in at loading: what
    // closing takes out again. A key-file line equal to one of the frame's
    // own bindings added nothing, so the frame's binding stays stored.
    std::vector<ACCEL> m_keyAccelAdded;

    // ---- Tool bars: completion, upgrade of a stored layout, the text and
    // tag boxes, mode buttons; the adaptation of pop-up menus ----
public:
    // The 33164 buttons show whether the work area is on.
    void UpdateCommandButtons();
    // The text boxes show the single selected text's attributes, else the
    // default text's.
    void UpdateTextToolBar();
    // The tag boxes show the single selected object's tag names, handed on
    // to the tag-maintenance program when it follows the selection.
    void UpdateTagToolBar();
    // The lists of every combo box of the five text commands.
    void RefillTextCombos();
    // Takes the 3D, movie, still-sequence and video buttons off a bar.
    static void RemoveObjectButtons3D(CMFCToolBar& bar);
    // Adds the buttons later layouts have to the bars of a stored layout,
    // by the profile's reset flags.
    void UpgradeToolBars();
    // Every bar that holds command buttons: the frame's, the tag bar and
    // the user bars.
    std::vector<CMFCToolBar*> GetCommandBars();
    // The caption of the active caption window; null without one.
    CCptDrawDoc* GetActiveCaption() const;
    BOOL OnShowPopupMenu(CMenu* pMenuPopup) override;
    // The playlist save buttons' tool tip and status prompt under the
    // installation's word; FALSE leaves the framework's text.
    BOOL GetToolbarButtonToolTipText(const CMFCToolBarButton* pButton, CString& strTipText) override;
    BOOL GetMessageString(UINT nID, CString& rMessage) const;

private:
    // One row of the mode table: every button of the command shows the
    // image of the first or the second sub-command.
    void UpdateModeImage(UINT nButton, UINT nFirst, UINT nSecond, bool bSecond);
    // The object context menu's commands at the placeholder 33632.
    void InsertObjectMenu(CMenu& popup, int& nPos);

    // ---- Links to other programs, window layouts and dropped files ----
public:
    // "Lumora Message Log Off": every caption loses its modified flag and
    // its edit lock, then the frame closes without questions; 1. Taken
    // from this process alone: it drops unsaved work unasked.
    LRESULT OnLumoraLogOff(WPARAM wParam, LPARAM lParam);
    // The movie-management program's report; 0.
    LRESULT OnOvrinPlumoReelhouseFrom(WPARAM wParam, LPARAM lParam);
    // The tag block by value (WM_COPYDATA): the tag and Japanese tag the
    // tag-maintenance program chose; 1 when taken, 0 when refused.
    LRESULT OnCopyData(WPARAM wParam, LPARAM lParam);
    // The caption path for the render library (messages 33792 and 33793):
    // 0 no caption, 1 empty path, 2 registry error, 99 written.
    LRESULT OnQueryEditorPath(BOOL b64);
    // Message 33808: the package pane's next entry; 0.
    LRESULT OnPackageNext(WPARAM wParam, LPARAM lParam);
    // Starts the tag-maintenance program unless it shows a window; FALSE
    // when it could not be started.
    BOOL StartTagMaintenance();
    // The tag commands (38401 to 38474).
    void OnFarrowCommand(UINT nID);
    void OnUpdateFarrowCommand(CCmdUI* pCmdUI);

    // The window-layout commands (36369 to 36426).
    void OnWindowLayoutCommand(UINT nID);
    void OnUpdateWindowLayoutCommand(CCmdUI* pCmdUI);
    // Keyboard state and profile saved, the workspace kept from being
    // written at exit, then the log-off message to the own frame.
    void RestartWithWindowLayout();

    // Files dropped on the main window.
    void OnDropFiles(const std::vector<CString>& files) override;
    // The drop point in caption pixels and whether the cursor was over the
    // active canvas view's client area.
    CPoint GetDropPoint(BOOL& bOnView) const;
    // Whether the path is a numbered caption (entry) of the package root.
    BOOL IsSequenceDrawFileName(const CString& strPath) const;

    // The package pane as the links use it.
    virtual CPackagePane* GetPackagePane() { return &m_wndPackagePane; }
    const CPackagePane* GetPackagePane() const { return const_cast<CMainFrame*>(this)->GetPackagePane(); }
    // The waits after the tag-maintenance program was started; a test
    // shortens them.
    DWORD m_dwTagMentStartWaitMs[2] = {100, 2000};
    // Off once a window-layout restart is under way: the workspace just
    // loaded must not be overwritten as the frame goes.
    BOOL m_bSaveWorkspaceAtExit = TRUE;

private:
    // Puts the handlers of this block into the frame's maps as the frame
    // is built.
    struct CLinksInstaller {
        explicit CLinksInstaller(CMainFrame& frame);
    };
    CLinksInstaller m_linksInstaller{*this};

    // ---- Preview output: the preview commands, the background record, the
    // frame path of one picture and the effect preview ----
public:
    // Whether the monitor's window is found; every preview command asks.
    BOOL IsPreviewConnected() const;
    // 35857: starts the monitor when it is not running, then sends the
    // background and the picture.
    void OnPreviewConnect();
    // 35858: the monitor lets go of the editor and keeps running.
    void OnPreviewDisconnect();
    // A cleared 1920 x 1080 frame to the monitor.
    void ClearPreviewMonitor();

private:
    // Kind 1 as the frame goes, when the link was used and the monitor runs.
    void ResetPreviewMonitorOnDestroy();
    struct CPreviewMapInstaller {
        explicit CPreviewMapInstaller(CMainFrame& frame);
    };
    CPreviewMapInstaller m_previewMapInstaller{*this};

    // ---- The frame's own commands: editing modes and settings, the pane
    // commands it routes, its notifications, the periodic backup and the
    // hand-over of a second start ----
public:
    // The canvas view of the active caption window; null without one.
    class CCptDrawView* GetActiveCptDrawView() const;
    // Timer 251: the active caption's present snapshot becomes the backup.
    LRESULT OnTimer(WPARAM wParam, LPARAM lParam);
    LRESULT OnActivateInstance(WPARAM wParam, LPARAM lParam);
    LRESULT OnScriptDone(WPARAM wParam, LPARAM lParam);
    LRESULT OnFontChosen(WPARAM wParam, LPARAM lParam);
    // Timer 251 stopped, then started again with the backup interval when
    // the backup is on.
    void RestartBackupTimer();
    // Command 33280: text editing or the selection ends, drags stop and the
    // select tool is taken.
    void OnCancelCommand();
    // The object palette's copy memory: the copied page's file and slot.
    CString m_strPaletteCopyPath;
    int m_nPaletteCopySlot = -1;

private:
    struct COwnCommandInstaller {
        explicit COwnCommandInstaller(CMainFrame& frame);
    };
    void InstallSettingsCommands();
    void InstallPaneRoutes();
    void OnObjectPaletteTakeIn();
    void OnObjectPaletteCopy();
    void OnObjectPalettePaste();
    void OnObjectPaletteAddPage(int nList);
    void OnObjectPaletteDeletePage();
    COwnCommandInstaller m_ownCommandInstaller{*this};

    // ---- Proofreading: the result dialog and the proofreading commands ----
public:
    // Mode 1 or 2: the result dialog modal over the frame; 1 unless it
    // ended with IDCANCEL. A re-edit request leaves it modeless (mode 0).
    int ShowSubWindow(int nMode, CCptDrawDoc* pDoc, CJustRight* pResult);
    // 32784: proofreads the active caption and shows the findings.
    void OnProofread();
    void OnShowProofExclusionList();
    void OnResetProofExclusionList();
    // Shared so that its type stays out of this header.
    std::shared_ptr<class CProofSubWindow> m_pProofWindow;

private:
    struct CProofInstaller {
        explicit CProofInstaller(CMainFrame& frame);
    };
    CProofInstaller m_proofInstaller{*this};
};
