/*
 * Builds the editor's main window with its tool bars, dockable panes and tabbed caption area, and
 * keeps their arrangement in the application's profile. The constructor registers the bar
 * resources and message handlers first, because LoadFrame and the restore of stored bars rely on
 * them. LoadFrame settles the style, places the menu bar and calls OnCreate, which makes and docks
 * everything in a default layout and only then lets LoadFrameState replace it. User-made bars are
 * created through one window message, both on request and when read back. OnDestroy does its work
 * once and writes the state that the next start reads.
 */
#include "editor/frame/MainFrame.h"

#include <QApplication>
#include <QDockWidget>
#include <QInputDialog>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabBar>

#include <memory>

#include "editor/app/CptDrawApp.h"
#include "editor/app/CptDrawAppMain.h"
#include "editor/controls/EditorShared.h"
#include "editor/controls/QtStrings.h"
#include "editor/frame/CptDrawVisualManager.h"
#include "editor/frame/FrameResources.h"
#include "editor/frame/ToolBarCustomize.h"
#include "platform/Registry.h"
#include "platform/qt/CommonCtrls.h"
#include "platform/qt/Wnd.h"

namespace {

constexpr const char16_t* s_szFrameTitle = u"CAPTO BOARD 5";
// A named mutex is shared by its exact name, so another process reaches the same one only with
// this very spelling.
constexpr const char16_t* s_szMonitorMutex = u"Lumora Monitior Memory File Mutex";
constexpr const char16_t* s_szStateValue = u"MainWindowState";
constexpr size_t s_nMaxUserImageBytes = 819200;
// The docking state's layout version. States stored before every top bar
// had a row of its own keep the edit bar beside the main bar, off the
// screen: they are not taken, and the bars start where the frame docks
// them.
constexpr int s_nStateVersion = 1;

// The commands the menu reset looks for.
constexpr UINT ID_MENU_PLACEHOLDER = 36113;
constexpr UINT ID_SCRIPT_MENU = 38145;
constexpr UINT ID_FARROW_MENU = 38403;
constexpr UINT ID_REALTIME_SETTING_MENU = 32849;
// The two buttons of bar 164 that OnToolbarReset replaces with edit boxes.
constexpr UINT ID_TAG_EDIT1 = 38401;
constexpr UINT ID_TAG_EDIT2 = 38402;
constexpr UINT ID_FOREGROUND = 33889;
constexpr UINT ID_BACKGROUND = 33872;

constexpr DWORD s_dwBarStyle =
    WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC;

CCptDrawApp* App() { return GetCptDrawApp(); }

// "MFCToolBar-<id>" below the framework section.
CString BarSection(UINT nID)
{
    // The id is written in decimal, so the main bar, 0xE800, is stored under MFCToolBar-59392.
    // Each bar needs an id of its own, or two would share one section.
    CString str;
    str.Format(u"%s\\MFCToolBar-%u", App() != nullptr ? App()->m_strRegSection.GetString() : u"Workspace", nID);
    return str;
}

bool ReadBinary(const CString& strSection, const char16_t* pszValue, std::vector<BYTE>& bytes)
{
    BYTE* p = nullptr;
    UINT n = 0;
    // The buffer received in p belongs to this function and is freed on both paths; delete[]
    // accepts null. On failure the caller's bytes stay as they were.
    if (App() == nullptr || !App()->GetProfileBinary(strSection.GetString(), pszValue, &p, &n) || p == nullptr) {
        delete[] p;
        return false;
    }
    bytes.assign(p, p + n);
    delete[] p;
    return true;
}

// The stored form of a bar as its resource gives it, so a changed
// resource is noticed and the stored buttons dropped.
std::vector<BYTE> OriginalItems(UINT nIDResource)
{
    // A bar that is never shown is filled from the registered command list and serialised.
    // SaveFrameState and LoadFrameState both use this result, so the comparison is between bytes
    // made in the same way. A change to what SaveContents writes therefore also causes stored
    // buttons to be dropped.
    CMFCToolBar probe;
    std::vector<UINT> commands;
    KwFindToolBar(nIDResource, commands);
    for (UINT nID : commands) {
        if (nID == 0) probe.InsertSeparator();
        else probe.InsertButton(new CMFCToolBarButton(nID, -1));
    }
    return probe.SaveContents();
}

}  // namespace

CMainFrame::CMainFrame()
{
    // Comes first: OnCreate loads its bars from these resources, and OriginalItems looks them up
    // again.
    RegisterFrameResources();
    m_MonitorLink.mutex.CreateMutex(FALSE, s_szMonitorMutex);

    m_cmdTarget.OnCommand(ID_VIEW_CUSTOMIZE, [this] { OnViewCustomize(); });
    m_cmdTarget.OnCommand(ID_WINDOW_MANAGER, [this] { OnWindowManager(); });
    m_cmdTarget.OnCommand(ID_WINDOW_NEXT_TAB, [this] { OnNextTab(); });
    m_cmdTarget.OnCommand(ID_WINDOW_PREV_TAB, [this] { OnPrevTab(); });

    OnMessage(WM_VIEW_READY, [this](WPARAM w, LPARAM l) { return OnViewReady(w, l); });
    OnMessage(WM_VIEW_CLOSED, [this](WPARAM w, LPARAM l) { return OnViewClosed(w, l); });
    // The number of a registered message is known only at run time, so handlers are bound by value
    // here and not chosen by constants. Both monitor messages lead to ShowDrawPreview.
    OnMessage(RegisterWindowMessage(u"Lumora Message Monitor Skip"),
              [this](WPARAM w, LPARAM l) { ShowDrawPreview(w, l); return LRESULT(0); });
    OnMessage(RegisterWindowMessage(u"Lumora Message Monitor Back"),
              [this](WPARAM w, LPARAM l) { ShowDrawPreview(w, l); return LRESULT(0); });
    OnMessage(KwToolbarCreateMessage(), [this](WPARAM w, LPARAM l) { return OnToolbarCreateNew(w, l); });
    OnMessage(KwToolbarResetMessage(), [this](WPARAM w, LPARAM l) { return OnToolbarReset(w, l); });
    OnMessage(KwChangeActiveTabMessage(), [this](WPARAM w, LPARAM l) { return OnChangeActiveTab(w, l); });
}

CMainFrame::~CMainFrame()
{
    // The tab area outlives this part of the frame while the window is torn
    // down; its activation signal must not reach a frame already gone.
    if (GetMdiArea() != nullptr && GetMainWindow() != nullptr)
        QObject::disconnect(GetMdiArea(), &QMdiArea::subWindowActivated, GetMainWindow(), nullptr);
    // OnDestroy may have run already when the window was closed. If not, it must run before the
    // deletions below, because saving the state walks the user bars.
    if (!m_bDestroyed) OnDestroy();
    delete m_pFolderImages;
    delete m_pFolderBitmap;
    // m_userBars owns the bars made by OnToolbarCreateNew. Deleting a widget also takes it out of
    // its Qt parent, so the window does not delete it a second time.
    for (CMFCToolBar* pBar : m_userBars) delete pBar;
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CMDIFrameWndEx::PreCreateWindow(cs)) return FALSE;
    // The style is replaced, not extended: whatever dwStyle LoadFrame was given, the frame starts
    // as an overlapped, maximised window.
    cs.style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE | WS_MAXIMIZE;
    return TRUE;
}

BOOL CMainFrame::LoadFrame(UINT nIDResource, DWORD dwStyle)
{
    CREATESTRUCT cs{dwStyle, 0};
    if (!PreCreateWindow(cs)) return FALSE;
    // The framework fills the bar it finds in place with each menu it shows.
    m_wndMenuBar.SetDlgCtrlID(0xE807);
    // Without the menu the framework makes no bar; neither does the frame.
    if (m_wndMenuBar.GetMenuBar() != nullptr || m_wndMenuBar.CreateFromMenu(nIDResource))
        GetMainWindow()->setMenuWidget(&m_wndMenuBar);
    if (!CMDIFrameWndEx::LoadFrame(nIDResource, cs.style)) return FALSE;
    // The flag is added to the current state, so other window-state bits are kept.
    if (cs.style & WS_MAXIMIZE) setWindowState(windowState() | Qt::WindowMaximized);
    // OnCreate is called by hand here and reports failure with a nonzero value. The keyboard table
    // and the tool-bar upgrade wait until the bars exist and their stored buttons are back.
    if (OnCreate() != 0) return FALSE;
    LoadKeyboard(nIDResource);
    UpgradeToolBars();
    return TRUE;
}

// Returns 0 on success and -1 when the main window is absent or a bar or pane cannot be made. The
// order matters: look, bars, panes, default layout, menus, stored state, title.
int CMainFrame::OnCreate()
{
    QMainWindow* pMain = GetMainWindow();
    if (pMain == nullptr) return -1;
    pMain->setAutoFillBackground(true);
    const CCptDrawApp* pApp = App();

    // The look comes first, so every bar below is made in it.
    CCptDrawVisualManager::SetDefaultManager();
    pMain->setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks | QMainWindow::AllowTabbedDocks);

    // Tabs on top, no icons, a close button on the active tab only.
    QMdiArea* pArea = GetMdiArea();
    pArea->setViewMode(QMdiArea::TabbedView);
    pArea->setTabPosition(QTabWidget::North);
    pArea->setTabsClosable(true);
    pArea->setTabsMovable(true);
    pArea->setBackground(QColor(40, 40, 40));
    // The tab bar belongs to QMdiArea and is reached only by searching its children. Icon size and
    // close buttons are set again on each activation, because tabs come and go and the current one
    // changes. The signal also arrives with a null window when none is active, which is why the
    // argument is not used.
    QObject::connect(pArea, &QMdiArea::subWindowActivated, pMain, [this](QMdiSubWindow*) {
        if (QTabBar* pTabs = GetMdiArea()->findChild<QTabBar*>()) {
            pTabs->setIconSize(QSize(0, 0));
            for (int i = 0; i < pTabs->count(); ++i)
                if (QWidget* pClose = pTabs->tabButton(i, QTabBar::RightSide))
                    pClose->setVisible(i == pTabs->currentIndex());
        }
        // The rest of the work is left to OnChangeActiveTab, reached through the message bound in
        // the constructor.
        SendMessage(GetFrameHwnd(), KwChangeActiveTabMessage(), 0, 0);
    });

    if (pApp != nullptr && pApp->m_CptDrawIni.GetTextListFolderDisp() == 1) {
        // The old pair is released and nulled before loading, so neither member keeps a pointer to
        // freed memory. The destructor frees the new pair.
        delete m_pFolderImages;
        m_pFolderImages = nullptr;
        delete m_pFolderBitmap;
        m_pFolderBitmap = nullptr;
        m_pFolderImages = LoadFolderImages(20513, 20514, 20, RGB(0x41, 0x41, 0x41), &m_pFolderBitmap);
    }

    // None of these resources is made into a bar in this function; only their command pictures are
    // registered.
    for (UINT nID : {145u, 146u, 147u, 148u, 152u, 163u, 174u}) KwRegisterCommandImages(nID);

    const BOOL bTagBar = pApp != nullptr && pApp->m_CptDrawIni.GetFarrowMode() == 1;
    // Creates the bar and then fills it from its resource; a failure of either step makes OnCreate
    // return -1. A null title leaves the window title alone.
    auto makeBar = [this](CMFCToolBar& bar, UINT nID, UINT nIDResource, DWORD dwStyle, const char16_t* pszTitle) {
        if (!bar.CreateEx(this, TBSTYLE_FLAT, dwStyle, CRect(1, 1, 1, 1), nID) || !bar.LoadToolBar(nIDResource))
            return false;
        if (pszTitle != nullptr) bar.setWindowTitle(QString::fromUtf16(pszTitle));
        return true;
    };
    if (!makeBar(m_wndToolBar, 0xE800, 128, s_dwBarStyle, u"メイン")) return -1;
    // These four bars start hidden and are not docked here. GetStoredBars does not list them
    // either, so changes to their buttons are not stored.
    const DWORD dwDropStyle = (s_dwBarStyle & ~WS_VISIBLE) | CBRS_HIDE_INPLACE;
    if (!makeBar(m_wndTextKindBar, 149, 149, dwDropStyle, nullptr) || !makeBar(m_wndFigureBar, 150, 150, dwDropStyle, nullptr) ||
        !makeBar(m_wndLineBar, 151, 151, dwDropStyle, nullptr) || !makeBar(m_wndExtraDropBar, 166, 166, dwDropStyle, nullptr))
        return -1;
    if (!makeBar(m_wndObjectBar, 133, 133, s_dwBarStyle, u"オブジェクト")) return -1;
    if (!makeBar(m_wndEditBar, 132, 132, s_dwBarStyle, u"編集")) return -1;
    if (bTagBar && !makeBar(m_wndTagBar, 164, 164, s_dwBarStyle, u"FARROW")) return -1;

    const CString strCustomize = KwLoadString(IDS_TOOLBAR_CUSTOMIZE);
    // The built-in text stands in when the string resource is empty. It must be set before
    // LoadFrameState, since restored user bars take it for their customise button.
    m_strCustomize = strCustomize.IsEmpty() ? CString(u"カスタマイズ...") : strCustomize;

    // The main and edit bars may dock only at the top or bottom, while the object bar, which
    // starts at the left, may go to any side.
    m_wndToolBar.EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
    m_wndObjectBar.EnableDocking(CBRS_ALIGN_ANY);
    m_wndEditBar.EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
    DockPane(&m_wndToolBar);
    DockPane(&m_wndObjectBar, AFX_IDW_DOCKBAR_LEFT);
    DockPane(&m_wndEditBar, AFX_IDW_DOCKBAR_TOP);
    if (bTagBar) {
        m_wndTagBar.EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
        DockPane(&m_wndTagBar, AFX_IDW_DOCKBAR_TOP);
    }

    // The user's button pictures are read once; a set that is already valid is kept.
    if (!m_UserImages.IsValid()) {
        const CString strPath = CCptDrawEnv::GetProgramDirectory() + u"UserImages.bmp";
        m_UserImages.Load(strPath.GetString(), s_nMaxUserImageBytes);
    }

    if (pApp != nullptr) {
        m_wndTemplatePane.m_strTemplateFolder = pApp->m_CptDrawEnv.GetSetCptDrawFolderForm();
        m_wndPackagePane.m_strRootFolder = pApp->m_CptDrawIni.GetPackageRootFolder();
        m_wndStylePalettePane.m_strPaletteIniPath = pApp->m_CptDrawIni.GetPaletteIniPath();
    }

    // One table drives the loops that create the panes, enable their docking and attach their
    // menus. A new pane also needs a place in the layout below and an entry in GetStatePanes,
    // which names the same panes separately; without that entry its own state is not saved or
    // loaded.
    const struct { CPaneDialog* pPane; UINT nDialog; UINT nID; const char16_t* pszTitle; } panes[] = {
        {&m_wndLayerCtrlPane, 212, 134, u"レイヤーコントロール"},
        {&m_wndStylePane, 213, 135, u"スタイル"},
        {&m_wndPropertyPane, 214, 136, u"プロパティ"},
        {&m_wndStylePalettePane, 215, 137, u"スタイルパレット"},
        {&m_wndObjectPalettePane, 216, 138, u"オブジェクトパレット"},
        {&m_wndColorPalettePane, 217, 139, u"カラーパレット"},
        {&m_wndPackagePane, 218, 140, u"一括入力"},
        {&m_wndTemplatePane, 219, 141, u"定型"},
    };
    for (const auto& p : panes) {
        if (!p.pPane->Create(CString(p.pszTitle), this, TRUE, p.nDialog,
                             WS_CHILD | WS_VISIBLE | CBRS_RIGHT | CBRS_FLOAT_MULTI, p.nID))
            return -1;
    }
    for (const auto& p : panes) {
        p.pPane->EnableDocking(CBRS_ALIGN_ANY);
        p.pPane->ShowPane(TRUE, TRUE, FALSE);
    }
    // The right column, docked first, runs down the frame's whole height;
    // the bottom row stands between the object bar and it.
    pMain->setCorner(Qt::BottomRightCorner, Qt::RightDockWidgetArea);
    pMain->addDockWidget(Qt::RightDockWidgetArea, &m_wndLayerCtrlPane);
    // Splitting and tabbing place the second pane relative to the first, so the first must be
    // docked already. The right column becomes layers, styles, then templates tabbed with
    // packages; the bottom row becomes the style palette tabbed with the object palette, then
    // properties, then colours.
    pMain->splitDockWidget(&m_wndLayerCtrlPane, &m_wndStylePane, Qt::Vertical);
    pMain->addDockWidget(Qt::BottomDockWidgetArea, &m_wndStylePalettePane);
    pMain->splitDockWidget(&m_wndStylePalettePane, &m_wndPropertyPane, Qt::Horizontal);
    pMain->splitDockWidget(&m_wndPropertyPane, &m_wndColorPalettePane, Qt::Horizontal);
    pMain->tabifyDockWidget(&m_wndStylePalettePane, &m_wndObjectPalettePane);
    // Tabbing puts the added pane on top, so the first one is raised again to be the visible tab.
    m_wndStylePalettePane.raise();
    pMain->splitDockWidget(&m_wndStylePane, &m_wndTemplatePane, Qt::Vertical);
    pMain->tabifyDockWidget(&m_wndTemplatePane, &m_wndPackagePane);
    m_wndTemplatePane.raise();

    // The bars' and panes' context menu: the list of bars and panes, then
    // the customise command.
    std::vector<QWidget*> withMenu{&m_wndMenuBar, &m_wndToolBar, &m_wndObjectBar, &m_wndEditBar};
    // The tag bar was created only in this mode. User bars get their menu in OnToolbarCreateNew
    // instead.
    if (bTagBar) withMenu.push_back(&m_wndTagBar);
    for (const auto& p : panes) withMenu.push_back(p.pPane);
    for (QWidget* pOn : withMenu) EnablePaneMenu(pOn);

    // Comes after the default layout, because restoring can only move bars and panes that exist.
    // FALSE means that no docking state was applied, though stored buttons may have been, and the
    // sizes then come from the content.
    if (!LoadFrameState()) StartDockSizesFromContent();

    // Must precede UpdateTitle: OnUpdateFrameTitle puts the document's name in front only when
    // this style bit is set.
    ModifyStyle(0, FWS_PREFIXTITLE);
    UpdateTitle();

    m_nPreviewForm = pApp != nullptr ? pApp->m_CptDrawEnv.GetSetCptDrawDispOut() : 0;
    m_nPreviewBack = pApp != nullptr ? pApp->m_nPreviewBackground : -1;
    // "External input" is not an output this editor has.
    if (m_nPreviewBack == -1) m_nPreviewBack = 2;
    else if (m_nPreviewBack == 3) m_nPreviewBack = 0;
    m_bNtscFilter = pApp != nullptr ? pApp->m_CptDrawEnv.GetSetCptDrawNtscCgFlag() : FALSE;
    StartPlaceReport();
    return 0;
}

void CMainFrame::OnDestroy()
{
    if (m_bDestroyed) return;
    // Set before the work starts, so that a nested call, or the later one from the destructor,
    // returns at once.
    m_bDestroyed = TRUE;
    if (m_Script.m_fnRelease) m_Script.m_fnRelease();
    ResetPreviewMonitorOnDestroy();
    // Saving needs the main window and its bars, so it has to happen before they are torn down.
    if (m_bSaveWorkspaceAtExit) SaveFrameState();
}

void CMainFrame::UpdateTitle()
{
    const CString strTitle(s_szFrameTitle);
    // An unchanged frame title causes no redraw. A change of document does not pass this test and
    // has to go through OnUpdateFrameTitle directly.
    if (m_strTitle == strTitle) return;
    m_strTitle = strTitle;
    OnUpdateFrameTitle(TRUE);
}

void CMainFrame::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    CString strText = m_strTitle;
    // With an active document titled A the caption reads "A - " and then the frame's title.
    // Without a child or document it is the frame's title alone.
    if (bAddToTitle && (GetStyle() & FWS_PREFIXTITLE) != 0) {
        if (CMDIChildWndEx* pChild = MDIGetActive(); pChild != nullptr && pChild->GetActiveDocument() != nullptr)
            strText = pChild->GetActiveDocument()->GetTitle() + u" - " + m_strTitle;
    }
    setWindowTitle(ToQString(strText));
}

// ---- Bars ----

LRESULT CMainFrame::OnToolbarCreateNew(WPARAM wParam, LPARAM lParam)
{
    // wParam carries the new bar's id and lParam the address of its name, which may be null. The
    // name need only live as long as the call, because SendMessage waits for the handler.
    const CString* pName = reinterpret_cast<const CString*>(lParam);
    auto* pBar = new CCptDrawToolBar;
    const UINT nID = static_cast<UINT>(wParam);
    // An id outside the user range and a failed creation end the same way: the bar is deleted and
    // 0 is returned, which CreateUserToolBar passes on as null.
    if (nID < ID_TOOLBAR_USER_FIRST || nID > ID_TOOLBAR_USER_LAST ||
        !pBar->CreateEx(this, TBSTYLE_FLAT, s_dwBarStyle, CRect(1, 1, 1, 1), nID)) {
        delete pBar;
        return 0;
    }
    if (pName != nullptr) pBar->setWindowTitle(ToQString(*pName));
    pBar->EnableDocking(CBRS_ALIGN_ANY);
    DockPane(pBar, AFX_IDW_DOCKBAR_TOP);
    pBar->EnableCustomizeButton(TRUE, ID_VIEW_CUSTOMIZE, m_strCustomize);
    EnablePaneMenu(pBar);
    // From here the list owns the bar, and GetStoredBars includes it in saving and loading.
    m_userBars.push_back(pBar);
    // The pointer is converted to the base class before it becomes a number, because
    // CreateUserToolBar turns the number straight back into a CMFCToolBar*. Without this step the
    // two addresses could differ.
    return reinterpret_cast<LRESULT>(static_cast<CMFCToolBar*>(pBar));
}

void CMainFrame::EnablePaneMenu(QWidget* pOn)
{
    pOn->setContextMenuPolicy(Qt::CustomContextMenu);
    // The widget is also the context object of the connection, so the handler goes away together
    // with it.
    QObject::connect(pOn, &QWidget::customContextMenuRequested, pOn, [this, pOn](const QPoint& pt) {
        // A pane's list belongs to its title: a request from inside the
        // pane is a child's that has no menu of its own.
        if (const auto* pDock = qobject_cast<QDockWidget*>(pOn);
            pDock != nullptr && pDock->widget() != nullptr && pDock->widget()->geometry().contains(pt))
            return;
        // Qt builds a new menu for each call and leaves it to the caller, hence the delete below.
        // It returns null when there are no bars or panes to list, and an empty menu then carries
        // the customise command.
        QMenu* pMenu = GetMainWindow()->createPopupMenu();
        if (pMenu == nullptr) pMenu = new QMenu(this);
        pMenu->addSeparator();
        QAction* pCustomize = pMenu->addAction(ToQString(m_strCustomize));
        QObject::connect(pCustomize, &QAction::triggered, pMenu,
                         [this] { OnCommand(MAKEWPARAM(ID_VIEW_CUSTOMIZE, 0), 0); });
        // exec returns only after the menu has closed, and the customise action fires while it
        // runs, so the menu can be deleted right afterwards.
        pMenu->exec(pOn->mapToGlobal(pt));
        delete pMenu;
    });
}

CMFCToolBar* CMainFrame::CreateUserToolBar(const CString& strName)
{
    // Takes the lowest id in the user range that no present bar uses, so the id of a removed bar
    // is given out again. The result is null when all ids are taken or the creation fails.
    for (UINT nID = ID_TOOLBAR_USER_FIRST; nID <= ID_TOOLBAR_USER_LAST; ++nID) {
        bool bUsed = false;
        for (const CMFCToolBar* pBar : m_userBars) bUsed = bUsed || pBar->GetDlgCtrlID() == nID;
        if (bUsed) continue;
        return reinterpret_cast<CMFCToolBar*>(SendMessage(GetFrameHwnd(), KwToolbarCreateMessage(), nID,
                                                          reinterpret_cast<LPARAM>(&strName)));
    }
    return nullptr;
}

LRESULT CMainFrame::OnToolbarReset(WPARAM wParam, LPARAM)
{
    switch (static_cast<UINT>(wParam)) {
    case 128:
        // The two colour buttons are rebuilt only if they are on the bar; CommandToIndex gives a
        // negative index for an absent command.
        if (m_wndToolBar.CommandToIndex(ID_FOREGROUND) >= 0) BuildForegroundButton();
        if (m_wndToolBar.CommandToIndex(ID_BACKGROUND) >= 0) BuildBackgroundButton();
        break;
    case 132:
        ResetEditBar();
        break;
    case 133:
        ResetObjectBar();
        break;
    case 164:
        for (UINT nID : {ID_TAG_EDIT1, ID_TAG_EDIT2}) {
            // The box made here is freed at the end of each pass, once ReplaceButton has returned.
            const std::unique_ptr<CMFCToolBarEditBoxButton> pBox(NewTagEditBox(nID));
            m_wndTagBar.ReplaceButton(nID, *pBox);
        }
        break;
    default:
        break;
    }
    return 0;
}

CMFCToolBarEditBoxButton* CMainFrame::NewTagEditBox(UINT nID) const
{
    // The caller owns the result. The same member sets the box's width and the limit on its text,
    // so changing it changes both.
    auto* pBox = new CMFCToolBarEditBoxButton(nID, KwCommandImage(nID), ES_AUTOHSCROLL, m_nTagEditWidth);
    pBox->SetLimitText(m_nTagEditWidth);
    return pBox;
}

LRESULT CMainFrame::OnResetMenu(UINT nMenuID, CMenu* pMenu)
{
    if (nMenuID != 129 || pMenu == nullptr) return 0;
    const CCptDrawApp* pApp = App();
    // The top-level entry holding the command, anywhere below it.
    auto removeEntryHolding = [pMenu](UINT nID) {
        // A submenu counts as holding the command when GetMenuState finds it at any depth;
        // 0xFFFFFFFF means not found. The function returns right after the removal, because the
        // positions of the later entries have shifted.
        for (int i = 0; i < pMenu->GetMenuItemCount(); ++i) {
            const CMenu* pSub = pMenu->GetSubMenu(i);
            if (pSub != nullptr ? pSub->GetMenuState(nID, MF_BYCOMMAND) != 0xFFFFFFFF : pMenu->GetMenuItemID(i) == nID) {
                pMenu->RemoveMenu(static_cast<UINT>(i), MF_BYPOSITION);
                return;
            }
        }
    };
    // Each call removes one entry, so it is repeated until none is found.
    while (pMenu->RemoveMenu(ID_MENU_PLACEHOLDER, MF_BYCOMMAND)) {}
    // Without an app the script and FARROW entries both go, as if switched off, but the real-time
    // entry below stays: it is removed only when a setting of 0 has been read.
    if (pApp == nullptr || pApp->m_CptDrawIni.GetEnableScript() == 0) removeEntryHolding(ID_SCRIPT_MENU);
    if (pApp == nullptr || pApp->m_CptDrawIni.GetFarrowMode() == 0) removeEntryHolding(ID_FARROW_MENU);
    if (pApp != nullptr && pApp->m_CptSystemIni.GetRealtimeUpdate() == 0) pMenu->RemoveMenu(ID_REALTIME_SETTING_MENU, MF_BYCOMMAND);
    return 0;
}

LRESULT CMainFrame::OnChangeActiveTab(WPARAM, LPARAM)
{
    // Nothing is updated while no widget of the application has the keyboard focus.
    if (QApplication::focusWidget() == nullptr) return 0;
    OnViewReady(32780, 0);
    // There may be no active child, and its view may not implement ICptDrawViewTarget; in either
    // case the display settings are skipped.
    if (CMDIChildWndEx* pChild = MDIGetActive(); pChild != nullptr)
        if (auto* pView = dynamic_cast<ICptDrawViewTarget*>(pChild->GetActiveView())) ApplyDisplaySettingsToView(*pView);
    // Activation comes with every return to the frame, not only with a
    // caption changed: the monitor is sent only what differs.
    SendPreviewBackground(false);
    SendPreviewToMonitor(FALSE);
    return 0;
}

void CMainFrame::OnViewCustomize()
{
    CCptDrawCustomizeDialog dlg(this);
    // The mode is static state of CMFCToolBar and not of one bar, so it has to be switched off
    // again as soon as the modal dialog returns.
    CMFCToolBar::SetCustomizeMode(TRUE);
    dlg.DoModal();
    CMFCToolBar::SetCustomizeMode(FALSE);
    UpdateModeImages();
}

void CMainFrame::OnWindowManager()
{
    QStringList names;
    // The names are collected in the order of this list, so a position in one is valid in the
    // other. With no windows open, no dialog appears.
    const QList<QMdiSubWindow*> windows = GetMdiArea()->subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow* p : windows) names << p->windowTitle();
    if (names.isEmpty()) return;
    bool bOk = false;
    const QString strChosen = QInputDialog::getItem(this, QStringLiteral("ウィンドウ"), QString(), names, 0, false, &bOk);
    if (!bOk) return;
    const int n = static_cast<int>(names.indexOf(strChosen));
    if (n >= 0) GetMdiArea()->setActiveSubWindow(windows[n]);
}

void CMainFrame::ActivateTab(int nStep)
{
    QMdiArea* pArea = GetMdiArea();
    if (pArea->viewMode() != QMdiArea::TabbedView) return;
    QTabBar* pTabs = pArea->findChild<QTabBar*>();
    // With one tab there is nowhere to go, and a count of zero must not reach the modulo below.
    if (pTabs == nullptr || pTabs->count() <= 1) return;
    const int n = pTabs->count();
    // The remainder of a negative number is negative in C++, so n is added before the second
    // modulo. With three tabs, stepping back from 0 gives -1, then 2; stepping on from 2 gives 3,
    // then 0.
    pTabs->setCurrentIndex(((pTabs->currentIndex() + nStep) % n + n) % n);
}

void CMainFrame::OnNextTab() { ActivateTab(1); }
void CMainFrame::OnPrevTab() { ActivateTab(-1); }

// ---- Stored state ----

std::vector<CMFCToolBar*> CMainFrame::GetStoredBars()
{
    std::vector<CMFCToolBar*> bars{&m_wndToolBar, &m_wndObjectBar, &m_wndEditBar};
    // The tag bar has a frame only if OnCreate made it; otherwise it has no contents to store.
    if (m_wndTagBar.GetFrame() != nullptr) bars.push_back(&m_wndTagBar);
    bars.insert(bars.end(), m_userBars.begin(), m_userBars.end());
    return bars;
}

std::vector<CPaneDialog*> CMainFrame::GetStatePanes()
{
    return {&m_wndLayerCtrlPane,     &m_wndStylePane,         &m_wndPropertyPane, &m_wndStylePalettePane,
            &m_wndObjectPalettePane, &m_wndColorPalettePane, &m_wndPackagePane,  &m_wndTemplatePane};
}

BOOL CMainFrame::SaveFrameState()
{
    CCptDrawApp* pApp = App();
    if (pApp == nullptr || GetMainWindow() == nullptr) return FALSE;
    BOOL bOk = TRUE;
    for (CMFCToolBar* pBar : GetStoredBars()) {
        const CString strSection = BarSection(pBar->GetDlgCtrlID());
        const std::vector<BYTE> buttons = pBar->SaveContents();
        // A user bar has no resource to compare with, so two zero bytes are written in place of
        // the original items; LoadFrameState skips the comparison for such a bar.
        const std::vector<BYTE> original =
            pBar->GetResourceID() != 0 ? OriginalItems(pBar->GetResourceID()) : std::vector<BYTE>(2, 0);
        // Results are gathered with &=, so one failed write is reported at the end but does not
        // stop the others.
        bOk &= pApp->WriteProfileBinary(strSection.GetString(), u"OriginalItems", original.data(),
                                        static_cast<UINT>(original.size()));
        bOk &= pApp->WriteProfileBinary(strSection.GetString(), u"Buttons", buttons.data(),
                                        static_cast<UINT>(buttons.size()));
        // Only user bars store a name, since OnCreate gives the resource bars their titles.
        if (pBar->GetResourceID() == 0) {
            const QString strName = pBar->windowTitle();
            bOk &= pApp->WriteProfileString(strSection.GetString(), u"Name",
                                            CString(std::u16string(reinterpret_cast<const char16_t*>(strName.utf16()),
                                                                   static_cast<size_t>(strName.size()))).GetString());
        }
    }
    const CString strProfile = pApp->GetRegSectionPath() + u"\\";
    for (CPaneDialog* pPane : GetStatePanes()) bOk &= pPane->SaveState(strProfile.GetString(), -1, static_cast<UINT>(-1));
    // The layout version goes into the saved bytes, and restoreState refuses them when it is
    // called with another one.
    const QByteArray state = GetMainWindow()->saveState(s_nStateVersion);
    bOk &= pApp->WriteProfileBinary(pApp->m_strRegSection.GetString(), s_szStateValue,
                                    reinterpret_cast<const BYTE*>(state.constData()), static_cast<UINT>(state.size()));
    return bOk;
}

BOOL CMainFrame::LoadFrameState()
{
    CCptDrawApp* pApp = App();
    if (pApp == nullptr || GetMainWindow() == nullptr) return FALSE;
    // User bars first, so the docking state finds every bar it names.
    for (UINT nID = ID_TOOLBAR_USER_FIRST; nID <= ID_TOOLBAR_USER_LAST; ++nID) {
        std::vector<BYTE> buttons;
        // Stored buttons are the sign that a user bar with this id existed; gaps in the id range
        // are simply passed over.
        if (!ReadBinary(BarSection(nID), u"Buttons", buttons)) continue;
        const CString strName = pApp->GetProfileString(BarSection(nID).GetString(), u"Name", u"");
        // The same message that makes a new bar recreates a stored one. strName is a local
        // variable, which is enough because the handler has finished when SendMessage returns.
        SendMessage(GetFrameHwnd(), KwToolbarCreateMessage(), nID, reinterpret_cast<LPARAM>(&strName));
    }
    // Asked for only now, so that the list includes the user bars just recreated and their buttons
    // are restored too.
    for (CMFCToolBar* pBar : GetStoredBars()) {
        std::vector<BYTE> original, buttons;
        const CString strSection = BarSection(pBar->GetDlgCtrlID());
        if (!ReadBinary(strSection, u"Buttons", buttons)) continue;
        // A bar whose resource changed since it was stored starts afresh.
        if (pBar->GetResourceID() != 0 &&
            (!ReadBinary(strSection, u"OriginalItems", original) || original != OriginalItems(pBar->GetResourceID())))
            continue;
        pBar->RestoreContents(buttons);
    }
    // A pane without stored state of its own keeps what it has.
    const CString strProfile = pApp->GetRegSectionPath() + u"\\";
    for (CPaneDialog* pPane : GetStatePanes()) pPane->LoadState(strProfile.GetString(), -1, static_cast<UINT>(-1));
    std::vector<BYTE> state;
    // The return value speaks for the docking state alone: it is FALSE when that is absent or
    // refused, even if bars and panes were restored above, and OnCreate then sizes the docks from
    // their content.
    if (!ReadBinary(pApp->m_strRegSection, s_szStateValue, state)) return FALSE;
    return GetMainWindow()->restoreState(QByteArray(reinterpret_cast<const char*>(state.data()),
                                                    static_cast<qsizetype>(state.size())),
                                         s_nStateVersion)
               ? TRUE
               : FALSE;
}
