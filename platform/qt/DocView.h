#pragma once
// The MFC document/view framework the editor's classes derive from, over Qt
// widgets: command targets with their command maps as data, routing of a
// command from the frame to the active view, its document and the
// application, document templates and their manager, the MDI frame (a
// tabbed QMdiArea in a QMainWindow) with a top-level message target that
// carries the frame's message map, child frames, views, the application
// with its Qt event loop, and the string table.

#include <functional>
#include <memory>
#include <vector>

#include <QPointer>

#include "platform/Accel.h"
#include "platform/CString.h"
#include "platform/MessageTarget.h"
#include "platform/WinTypes.h"
#include "platform/qt/Wnd.h"

class QMainWindow;
class QMdiArea;
class QMdiSubWindow;
class QCloseEvent;
class QKeyEvent;
class QShowEvent;
class QDragEnterEvent;
class QDropEvent;
class CDocument;
class CDocTemplate;
class CView;
class CMDIChildWndEx;
class CMFCToolBarButton;
class CMDIFrameWndEx;
class CMenu;

constexpr UINT ID_FILE_NEW = 0xE100;
constexpr UINT ID_FILE_OPEN = 0xE101;
constexpr UINT ID_APP_EXIT = 0xE141;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
constexpr DWORD FWS_ADDTOTITLE = 0x00008000;
constexpr DWORD FWS_PREFIXTITLE = 0x00004000;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr UINT AFX_IDS_OPENFILE = 61440;
constexpr UINT AFX_IDP_FAILED_TO_OPEN_DOC = 61697;
constexpr UINT AFX_IDP_FAILED_TO_CREATE_DOC = 61700;
constexpr UINT WM_KEYDOWN = 0x0100;
// Asks whether a command has a handler, without running it.
constexpr int KW_CN_PROBE = -2;
constexpr WPARAM MAKEWPARAM(WORD lo, WORD hi) { return MAKELONG(lo, hi); }
constexpr UINT WM_SYSKEYDOWN = 0x0104;

// ---- String table ----
// The program's texts by number; FALSE (and an empty text) when missing.
BOOL KwLoadString(UINT nID, CString& str);
CString KwLoadString(UINT nID);
// Adds or replaces texts; the program registers its table at start.
void KwAddStrings(std::initializer_list<std::pair<UINT, const char16_t*>> strings);

// ---- Commands ----
// One line of a command map: a command or an inclusive range of commands,
// the handler (given the command number) and the handler that fills a
// menu item's or tool-bar button's state. Either may be empty.
struct KW_CMDMAP_ENTRY {
    UINT nID;
    UINT nLastID;
    std::function<void(UINT)> fnCommand;
    std::function<void(CCmdUI*)> fnUpdate;
};

class CCmdTarget {
public:
    virtual ~CCmdTarget() = default;
    // Runs (CN_COMMAND) or asks the state of (CN_UPDATE_COMMAND_UI, pExtra
    // the CCmdUI) a command from the own map; TRUE when a line took it.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra);

    // Lines earlier in the map win, as in a message map.
    void OnCommand(UINT nID, std::function<void()> fn);
    void OnCommandRange(UINT nFirst, UINT nLast, std::function<void(UINT)> fn);
    void OnUpdateCommandUI(UINT nID, std::function<void(CCmdUI*)> fn);
    BOOL DispatchCmdMap(UINT nID, int nCode, void* pExtra);

protected:
    std::vector<KW_CMDMAP_ENTRY> m_commandMap;
};

// ---- Documents and views ----
class CDocument : public CCmdTarget {
public:
    CDocument() = default;
    ~CDocument() override;

    const CString& GetPathName() const { return m_strPathName; }
    virtual void SetPathName(const CString& strPath, BOOL bAddToMRU = TRUE);
    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(const CString& strTitle);
    BOOL IsModified() const { return m_bModified; }
    virtual void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

    void AddView(CView* pView);
    // A document of a template closes with its last view (m_bAutoDelete).
    void RemoveView(CView* pView);
    virtual void OnChangedViewList();
    const std::vector<CView*>& GetViews() const { return m_views; }
    // Every view but the sender gets OnUpdate(sender, hint, object).
    void UpdateAllViews(CView* pSender, LPARAM lHint = 0, CCmdTarget* pHint = nullptr);

    virtual BOOL OnNewDocument();
    virtual BOOL OnOpenDocument(const char16_t* pszPathName);
    virtual BOOL OnSaveDocument(const char16_t* pszPathName);
    virtual void OnCloseDocument();
    // The after-open event the document manager sends after a re-read or
    // an open into an existing document.
    virtual void OnDocumentEvent(int nEvent) { (void)nEvent; }
    // Asked before the document closes: a modified one asks to save.
    // FALSE keeps it open.
    virtual BOOL SaveModified();
    virtual BOOL DoFileSave();
    virtual BOOL CanCloseFrame(CMDIChildWndEx* pFrame);

    enum { onAfterOpenDocument = 2 };
    // Cleared while the document closes its own views.
    BOOL m_bAutoDelete = TRUE;

private:
    friend class CDocTemplate;
    CString m_strPathName;
    CString m_strTitle;
    BOOL m_bModified = FALSE;
    CDocTemplate* m_pDocTemplate = nullptr;
    std::vector<CView*> m_views;
};

// One print job as the framework hands it to a view: the last page, the
// page being printed and the printable area of the page in device pixels.
struct CPrintInfo {
    void SetMaxPage(UINT nMaxPage) { m_nMaxPage = nMaxPage; }
    UINT GetMaxPage() const { return m_nMaxPage; }
    UINT m_nCurPage = 1;
    UINT m_nMaxPage = 1;
    CRect m_rectDraw;
};

class CView : public CWnd {
public:
    explicit CView(QWidget* pParent = nullptr);
    ~CView() override;
    CDocument* GetDocument() const { return m_pDocument; }
    CMDIChildWndEx* GetParentFrame() const;
    // The view's own map, then its document's.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra) override;
    virtual void OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CCmdTarget* pHint);
    // A key message before its translation; TRUE eats it.
    virtual BOOL PreTranslateMessage(MSG* pMsg) { (void)pMsg; return FALSE; }
    // The view's command map, routed as the framework routes a view's.
    CCmdTarget m_cmdTarget;

private:
    friend class CDocument;
    CDocument* m_pDocument = nullptr;
};

class CMDIChildWndEx : public CWnd {
public:
    explicit CMDIChildWndEx(QWidget* pParent = nullptr);
    ~CMDIChildWndEx() override;
    CView* GetActiveView() const { return m_pView; }
    void SetActiveView(CView* pView) { m_pView = pView; }
    CDocument* GetActiveDocument() const { return m_pView ? m_pView->GetDocument() : nullptr; }
    QMdiSubWindow* GetSubWindow() const { return m_pSubWindow; }
    // Makes this the frame's active child: its tab comes forward and
    // commands route to its view.
    void MDIActivate();
    // Shows the window as a new child is shown (-1): maximised in a tabbed
    // area, when the child active before was maximised or when the child's
    // style asks for it, else at its size; then makes it the active child.
    virtual void ActivateFrame(int nCmdShow = -1);
    // Asks the document when this is its last frame; TRUE when it closed.
    virtual BOOL CloseFrame();
    virtual BOOL PreTranslateMessage(MSG* pMsg) { (void)pMsg; return FALSE; }
    CCmdTarget m_cmdTarget;

protected:
    // Every close of the window (the tab's button, the sub-window's menu,
    // Ctrl+F4) becomes a CloseFrame once the close event has returned, so
    // the document asks first and goes with its last view.
    void closeEvent(QCloseEvent* pEvent) override;

private:
    bool m_bClosePosted = false;
    friend class CMDIFrameWndEx;
    friend class CDocTemplate;
    CView* m_pView = nullptr;
    QMdiSubWindow* m_pSubWindow = nullptr;
};

// ---- Templates and their manager ----
class CDocTemplate {
public:
    using DocFactory = std::function<CDocument*()>;
    using FrameFactory = std::function<CMDIChildWndEx*()>;
    using ViewFactory = std::function<CView*()>;
    enum Confidence { noAttempt, maybeAttemptForeign, maybeAttemptNative, yesAttemptForeign, yesAttemptNative, yesAlreadyOpen };

    CDocTemplate(UINT nIDResource, DocFactory fnDoc, FrameFactory fnFrame, ViewFactory fnView);
    virtual ~CDocTemplate();
    UINT GetResourceID() const { return m_nIDResource; }
    const std::vector<std::unique_ptr<CDocument>>& GetDocuments() const { return m_docs; }

    // An open document of that path is "already open"; ".qvo" is native,
    // any other file a foreign document that may open.
    virtual Confidence MatchDocType(const char16_t* pszPathName, CDocument*& rpDocMatch);
    // Null path: a new, untitled document. A new document window each call.
    virtual CDocument* OpenDocumentFile(const char16_t* pszPathName, BOOL bAddToMRU = TRUE, BOOL bMakeVisible = TRUE);
    void RemoveDocument(CDocument* pDoc);
    void CloseAllDocuments();

private:
    UINT m_nIDResource;
    DocFactory m_fnDoc;
    FrameFactory m_fnFrame;
    ViewFactory m_fnView;
    std::vector<std::unique_ptr<CDocument>> m_docs;
    int m_nUntitled = 0;
};
using CMultiDocTemplate = CDocTemplate;

class CDocManager {
public:
    virtual ~CDocManager();
    void AddDocTemplate(CDocTemplate* pTemplate);
    const std::vector<std::unique_ptr<CDocTemplate>>& GetTemplates() const { return m_templates; }
    virtual CDocument* OpenDocumentFile(const char16_t* pszFileName, BOOL bAddToMRU = TRUE);
    virtual void OnFileNew();
    virtual void OnFileOpen();
    // The file dialog over every template; FALSE on Cancel.
    virtual BOOL DoPromptFileName(CString& strFileName, UINT nIDSTitle);
    BOOL SaveAllModified();
    void CloseAllDocuments();
    std::vector<CDocument*> GetDocuments() const;

protected:
    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
};

// ---- Frames ----
class CMDIFrameWndEx : public CWnd {
public:
    CMDIFrameWndEx();
    ~CMDIFrameWndEx() override;
    // The table menu of nIDResource becomes the menu bar (and the string of
    // that number the title); FALSE when a frame refuses to be built. While
    // a child frame is active the bar shows its document template's menu
    // instead, the frame's own again when none is.
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwStyle = 0);
    // Called with a copy of a table menu each time it becomes the menu bar,
    // so the frame can take out entries the installation switches off.
    virtual LRESULT OnResetMenu(UINT nMenuID, CMenu* pMenu) { (void)nMenuID; (void)pMenu; return 0; }
    // Called with each pop-up of the frame (menu bar and context menus)
    // before it shows; the frame may change it. FALSE keeps it closed.
    virtual BOOL OnShowPopupMenu(CMenu* pMenuPopup) { (void)pMenuPopup; return TRUE; }
    // A tool-bar button's tip of the frame's own; FALSE leaves the
    // command's tip from the string table.
    virtual BOOL GetToolbarButtonToolTipText(const CMFCToolBarButton* pButton, CString& strTipText)
    {
        (void)pButton;
        (void)strTipText;
        return FALSE;
    }
    // The table menu the bar shows now; 0 without one.
    UINT GetMenuBarID() const { return m_nIDMenuShown; }
    QMainWindow* GetMainWindow() const { return m_pMainWindow; }
    QMdiArea* GetMdiArea() const { return m_pMdiArea; }
    // The child activated last, while the frame or another window has the
    // focus too; null only without children.
    CMDIChildWndEx* MDIGetActive() const;
    void AddChild(CMDIChildWndEx* pChild);
    // The window title: with FWS_ADDTOTITLE and bAddToTitle the active
    // document's title joins the frame's (first with FWS_PREFIXTITLE).
    // Runs whenever the active child or its document's title changes.
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
    // WM_CLOSE, and the window manager's close: as the application's main
    // window every modified document is asked first (SaveAllModified) and
    // the frame stays open when one refuses; then every document closes
    // and the window goes.
    virtual void OnClose();
    // The frame's top-level message target: its message map receives local
    // and outside messages; WM_COMMAND routes as a command.
    HWND GetFrameHwnd() const { return m_hWndFrame; }
    using MessageHandler = std::function<LRESULT(WPARAM, LPARAM)>;
    void OnMessage(UINT nMessage, MessageHandler fn);

    // Frame, active view, its document, application.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra) override;
    // WM_COMMAND: LOWORD the command, HIWORD 0 from a menu, 1 from an
    // accelerator.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    // The accelerator table that TranslateAccelerator applies.
    void SetAccelerators(std::vector<ACCEL> accels) { m_accels = std::move(accels); }
    // A key down in virtual-key form: the matching accelerator's command
    // goes out as WM_COMMAND code 1; TRUE when one matched.
    BOOL TranslateAccelerator(UINT nVirtKey, BYTE fModifiers);
    virtual BOOL PreTranslateMessage(MSG* pMsg) { (void)pMsg; return FALSE; }
    // Fills a menu item's state through the route before the menu opens.
    void UpdateCmdUI(CCmdUI* pCmdUI);
    // Files dropped on the frame reach OnDropFiles once this is on.
    void DragAcceptFiles(BOOL bAccept = TRUE);
    // The dropped files' local paths, in the order given; the framework
    // opens each through the application.
    virtual void OnDropFiles(const std::vector<CString>& files);
    // Lays the bars and the client area out again; Qt's layouts keep them
    // placed, so the framework has nothing to do.
    virtual void RecalcLayout() {}
    // Docks a tool bar of the frame on the side a dock bar names
    // (AFX_IDW_DOCKBAR_TOP, ...; 0 the side of the bar's own alignment
    // style), in a row of its own after the bars docked there already, as
    // the framework docks a bar.
    void DockPane(class CMFCToolBar* pBar, UINT nDockBarID = 0);
    // The framework's idle update of the frame's shown tool bars; it runs
    // while the program waits for input, at most every 100 ms.
    void OnIdleUpdateCmdUI();
    CCmdTarget m_cmdTarget;

protected:
    LRESULT FrameProc(UINT nMessage, WPARAM wParam, LPARAM lParam);
    void dragEnterEvent(QDragEnterEvent* pEvent) override;
    void dropEvent(QDropEvent* pEvent) override;
    void closeEvent(QCloseEvent* pEvent) override;
    void showEvent(QShowEvent* pEvent) override;
    bool event(QEvent* pEvent) override;
    // As the application's main window: every modified document asked to
    // save, then every document closed; FALSE (nothing closed) when one
    // refused.
    BOOL SaveAndCloseAllDocuments();
    // The title LoadFrame took from the string table.
    CString m_strFrameTitle;

private:
    QMainWindow* m_pMainWindow = nullptr;
    QMdiArea* m_pMdiArea = nullptr;
    HWND m_hWndFrame = nullptr;
    // The child activated last. Qt forgets its active sub-window whenever
    // the frame loses the focus, and has none for a child added while the
    // frame was hidden; the framework always has one.
    QPointer<QMdiSubWindow> m_pLastActive;
    // Set by the framework's OnClose once the window may go.
    bool m_bCloseAccepted = false;
    // Makes pSub the area's active sub-window, or remembers it until the
    // frame is shown.
    void ActivateSubWindow(QMdiSubWindow* pSub);
    // The remembered child again, once the frame is shown or activated.
    void PostActivateLast();
    std::vector<std::pair<UINT, MessageHandler>> m_messageMap;
    std::vector<ACCEL> m_accels;
    UINT m_nIDResource = 0;
    UINT m_nIDMenuShown = 0;
    void ShowMenuBar(UINT nIDMenu);
    friend class CMDIChildWndEx;
    // The bar shows the child's template menu, or the frame's own.
    void SyncMenuBar(const CMDIChildWndEx* pChild);
    // Called whenever the event loop is about to wait: the idle update,
    // put off until 100 ms have passed since the last one.
    void OnAboutToWait();
    int64_t m_nLastIdleUpdateMs = -1;
    bool m_bIdleUpdatePending = false;
};

// A key press for the widgets from pStart outwards: each view's and child
// frame's PreTranslateMessage, then the main frame's, then its
// accelerators; TRUE when one took it. The application's key filter calls
// it with the focus widget.
BOOL KwPreTranslateKey(QWidget* pStart, QKeyEvent* pKey);

// A Qt key with its keypad flag → the virtual-key code; 0 when unmapped.
UINT KwVirtualKeyFromQt(int nQtKey, bool bKeypad);

// ---- Application ----
class CWinAppEx : public CCmdTarget {
public:
    explicit CWinAppEx(const char16_t* pszAppName);
    ~CWinAppEx() override;
    virtual BOOL InitInstance() { return TRUE; }
    virtual int ExitInstance() { return 0; }
    // InitInstance, then the Qt event loop with the message pump (a
    // QApplication must exist), then ExitInstance.
    int Run();
    virtual int DoMessageBox(const char16_t* pszPrompt, UINT nType, UINT nIDPrompt);
    CDocument* OpenDocumentFile(const char16_t* pszFileName, BOOL bAddToMRU = TRUE);
    void AddDocTemplate(CDocTemplate* pTemplate);
    CDocManager* m_pDocManager = nullptr;
    CMDIFrameWndEx* m_pMainWnd = nullptr;
    CString m_strAppName;
    void OnFileNew();
    void OnFileOpen();
    // Command 57665: WM_CLOSE to the main window, which asks to save
    // modified documents before it closes.
    void OnAppExit();
    // The framework's own parse of the command line: the first argument
    // after the program that is no option ("/x", "-x") is opened, else a
    // new document is made. FALSE when that fails.
    BOOL ProcessShellCommand(const std::vector<CString>& args);
    // Installs the application event filter that gives key presses first
    // to the focus widget's framework windows, then to the main frame's
    // accelerators.
    void InstallKeyFilter();
};
CWinAppEx* AfxGetApp();
// A key-down offered to the main frame's accelerator table with the
// modifiers held now (Shift, Ctrl, Alt as fed to the key state): TRUE when
// an accelerator ran, FALSE when none matched, -1 without a main frame.
int KwOfferKeyToFrame(UINT nVirtKey);
int AfxMessageBox(const char16_t* pszText, UINT nType = 0, UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = 0, UINT nIDHelp = 0);
