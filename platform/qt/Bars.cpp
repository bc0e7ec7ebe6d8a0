/*
 * Builds MFC-style tool bars and docking panes for a frame out of Qt widgets. A bar owns its
 * button objects and shows each through an action or a widget, kept in vectors that run index for
 * index with the buttons, so a change to the buttons has to be followed by Rebuild or ShowButton.
 * Clicks travel from the action to the frame's OnCommand; enabled and checked states travel back
 * when the frame is idle, asked for through a CCmdUI per command. Process-wide registries supply
 * the commands of a bar, the image index of a command and the makers of stored button classes. A
 * bar's contents can also be written to bytes and read back, and panes keep their content fitted
 * to the scroll area round it.
 */
#include "platform/qt/Bars.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPixmap>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/MessageTarget.h"
#include "platform/qt/DocView.h"
#include "platform/qt/MenuText.h"
#include "platform/qt/Resources.h"

namespace {

// Passes the length along, so the text does not end at a zero character inside it.
QString ToQ(const CString& s) { return QString::fromUtf16(s.GetString(), s.GetLength()); }

// Bar resource ID to its commands in order, 0 standing for a separator. The map is made at the
// first call, so code that registers bars during static initialisation finds it ready.
std::map<UINT, std::vector<UINT>>& ToolBars()
{
    static std::map<UINT, std::vector<UINT>> s_bars;
    return s_bars;
}

// Command to image index. An index is the command's position in ImageCommands, and
// KwRegisterCommandImages grows the two together.
std::map<UINT, int>& CommandImages()
{
    static std::map<UINT, int> s_images;
    return s_images;
}

// The command each image index was registered for.
std::vector<UINT>& ImageCommands()
{
    static std::vector<UINT> s_commands;
    return s_commands;
}

}  // namespace

// Looks in three places: the command's string, where the tip is what follows the first newline
// ("Open a file\nOpen" gives "Open") or the whole string if there is none; then the command's text
// in menus 128 and 129, in that order; and last the bare number.
QString KwCommandToolTip(UINT nID)
{
    const CString str = KwLoadString(nID);
    if (str.IsEmpty()) {
        for (UINT nMenu : {128u, 129u})
            if (const CString strMenu = KwMenuCommandText(nMenu, nID); !strMenu.IsEmpty()) return ToQ(strMenu);
        return QString::number(nID);
    }
    const int n = str.Find(u'\n');
    return ToQ(n >= 0 ? str.Mid(n + 1) : str);
}

namespace {

// Every flag adds its own area, so top and left together allow both. Without any of the four flags
// the set is empty and no area is allowed.
Qt::ToolBarAreas ToolBarAreas(DWORD dwAlign)
{
    Qt::ToolBarAreas areas;
    if (dwAlign & CBRS_ALIGN_TOP) areas |= Qt::TopToolBarArea;
    if (dwAlign & CBRS_ALIGN_BOTTOM) areas |= Qt::BottomToolBarArea;
    if (dwAlign & CBRS_ALIGN_LEFT) areas |= Qt::LeftToolBarArea;
    if (dwAlign & CBRS_ALIGN_RIGHT) areas |= Qt::RightToolBarArea;
    return areas;
}

Qt::DockWidgetAreas DockAreas(DWORD dwAlign)
{
    Qt::DockWidgetAreas areas;
    if (dwAlign & CBRS_ALIGN_TOP) areas |= Qt::TopDockWidgetArea;
    if (dwAlign & CBRS_ALIGN_BOTTOM) areas |= Qt::BottomDockWidgetArea;
    if (dwAlign & CBRS_ALIGN_LEFT) areas |= Qt::LeftDockWidgetArea;
    if (dwAlign & CBRS_ALIGN_RIGHT) areas |= Qt::RightDockWidgetArea;
    return areas;
}

// Keyed by the class name that SaveContents writes, and looked up by RestoreContents.
std::map<std::string, KwToolBarButtonMaker>& ButtonMakers()
{
    static std::map<std::string, KwToolBarButtonMaker> s_makers;
    return s_makers;
}

// One switch for the whole process, not one per bar.
BOOL s_bCustomizeMode = FALSE;

// The items of a button's menu (their command in the action's data) take
// the states the frame's update handlers give them.
void UpdateMenuItems(QMenu& menu, CMDIFrameWndEx& frame)
{
    for (QAction* pAction : menu.actions()) {
        // An action without data reads as 0 as well, so it is left alone like a separator.
        if (pAction->isSeparator() || pAction->data().toUInt() == 0) continue;
        CCmdUI ui;
        ui.m_nID = pAction->data().toUInt();
        frame.UpdateCmdUI(&ui);
        pAction->setEnabled(ui.m_bEnabled != FALSE);
        // Has to come before setChecked, which Qt ignores on an action that is not checkable. Any
        // m_nCheck other than 0 shows as checked.
        pAction->setCheckable(ui.m_nCheck != 0);
        pAction->setChecked(ui.m_nCheck != 0);
    }
}

// The stored form of one button, as SaveContents writes it.
void PutWord(std::vector<BYTE>& out, WORD w)
{
    // Low byte first whatever the machine: 0x1234 is stored as 34 12, the order in which
    // KwParseToolBarContents reads it.
    out.push_back(static_cast<BYTE>(w));
    out.push_back(static_cast<BYTE>(w >> 8));
}

void PutDword(std::vector<BYTE>& out, DWORD d)
{
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<BYTE>(d >> (8 * k)));
}

}  // namespace

// Gives the caller a copy, so later changes to the registry do not reach it. When the bar is
// unknown, commands stays as it was.
bool KwFindToolBar(UINT nID, std::vector<UINT>& commands)
{
    const auto it = ToolBars().find(nID);
    if (it == ToolBars().end()) return false;
    commands = it->second;
    return true;
}

// An empty list takes the bar out of the registry, so KwFindToolBar then fails for it; any other
// list replaces an earlier one.
void KwAddToolBar(UINT nID, std::vector<UINT> commands)
{
    if (commands.empty())
        ToolBars().erase(nID);
    else
        ToolBars()[nID] = std::move(commands);
}

// The text is what sender and receiver agree on: both have to register exactly this name to get
// the same message number.
UINT KwToolbarResetMessage() { return RegisterWindowMessage(u"AFX_WM_RESETTOOLBAR"); }
UINT KwToolbarCreateMessage() { return RegisterWindowMessage(u"AFX_WM_CREATETOOLBAR"); }
UINT KwChangeActiveTabMessage() { return RegisterWindowMessage(u"AFX_WM_CHANGE_ACTIVE_TAB"); }

void KwRegisterCommandImages(UINT nIDBitmap)
{
    std::vector<UINT> commands;
    if (!KwFindToolBar(nIDBitmap, commands)) return;
    auto& images = CommandImages();
    for (UINT nID : commands) {
        // A separator takes up no image index.
        if (nID == 0) continue;
        // A command already known keeps its first index. Registering 10, 0, 20 and then a bar with
        // 20, 30 gives 10, 20 and 30 the indexes 0, 1 and 2. The list grows only when the map took
        // the command, which keeps the two in step.
        if (images.emplace(nID, static_cast<int>(ImageCommands().size())).second) ImageCommands().push_back(nID);
    }
}

QIcon KwCommandIcon(UINT nCommand)
{
    // Decoded once per command: a bar shows its buttons again whenever they
    // change, and a picture missing from the program stays missing. Kept as
    // images, which may outlive the application object.
    static std::map<UINT, QImage> s_pictures;
    auto it = s_pictures.find(nCommand);
    if (it == s_pictures.end()) {
        QImage image;
        std::vector<BYTE> bytes;
        if (KwFindResource(nCommand, u"TOOLBAR", bytes))
            image.loadFromData(bytes.data(), static_cast<int>(bytes.size()), "PNG");
        it = s_pictures.emplace(nCommand, image).first;
    }
    // A null image becomes a null icon, by which the buttons know to show their text instead.
    return it->second.isNull() ? QIcon() : QIcon(QPixmap::fromImage(it->second));
}

QIcon KwCommandImageIcon(int iImage)
{
    // Also catches the -1 that KwCommandImage gives for a command without an image.
    if (iImage < 0 || iImage >= static_cast<int>(ImageCommands().size())) return QIcon();
    return KwCommandIcon(ImageCommands()[static_cast<size_t>(iImage)]);
}

// The -1 for an unregistered command makes CMFCToolBarButton::GetIcon look for the picture by
// command ID instead.
int KwCommandImage(UINT nCommand)
{
    const auto it = CommandImages().find(nCommand);
    return it == CommandImages().end() ? -1 : it->second;
}

// Takes the hover look off a button the pointer has left without the button being told, as can
// happen while its command runs. The mark is cleared and a Leave event delivered by hand; with the
// pointer still over the button nothing changes.
void KwForgetHover(QWidget* pButton)
{
    // Null is accepted because callers pass guarded pointers, which are empty once the button has
    // been deleted.
    if (pButton == nullptr || pButton->rect().contains(pButton->mapFromGlobal(QCursor::pos()))) return;
    pButton->setAttribute(Qt::WA_UnderMouse, false);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(pButton, &leave);
    pButton->update();
}

// ---- Buttons ----

QIcon CMFCToolBarButton::GetIcon() const
{
    return m_iImage >= 0 ? KwCommandImageIcon(m_iImage) : KwCommandIcon(m_nID);
}

void CMFCToolBarButton::OnUpdateCmdUI(CMDIFrameWndEx* pFrame, QAction* pAction, QWidget* pWidget)
{
    // This version handles plain actions only. A button shown through a widget is left to its own
    // class, as CMFCDropDownToolbarButton does with its head.
    if (pWidget != nullptr || pAction == nullptr || pFrame == nullptr || IsSeparator()) return;
    CCmdUI ui;
    ui.m_nID = m_nID;
    pFrame->UpdateCmdUI(&ui);
    pAction->setEnabled(ui.m_bEnabled != FALSE);
    // An action becomes checkable the first time the frame reports a check and stays so
    // afterwards.
    if (ui.m_nCheck != 0) pAction->setCheckable(true);
    pAction->setChecked(ui.m_nCheck != 0);
}

// The caller owns the result. m_pEdit is not carried over, so the clone gets its own edit field
// when a bar shows it.
CMFCToolBarButton* CMFCToolBarEditBoxButton::Clone() const
{
    auto* p = new CMFCToolBarEditBoxButton(m_nID, m_iImage, m_dwStyle, m_nWidth);
    p->m_strText = m_strText;
    p->m_nStyle = m_nStyle;
    p->m_nLimit = m_nLimit;
    return p;
}

QWidget* CMFCToolBarEditBoxButton::CreateWidget(QWidget* pParent)
{
    m_pEdit = new QLineEdit(pParent);
    m_pEdit->setFixedWidth(m_nWidth);
    m_pEdit->setToolTip(KwCommandToolTip(m_nID));
    // Without a limit the field keeps Qt's own maximum of 32767, the value SetLimitText goes back
    // to.
    if (m_nLimit > 0) m_pEdit->setMaxLength(m_nLimit);
    return m_pEdit;
}

// Works before and after the field exists: the stored limit is applied by CreateWidget, a field
// already there is changed at once. Zero or less lifts the limit.
void CMFCToolBarEditBoxButton::SetLimitText(int nLimit)
{
    m_nLimit = nLimit;
    if (m_pEdit != nullptr) m_pEdit->setMaxLength(nLimit > 0 ? nLimit : 32767);
}

QWidget* CMFCToolBarMenuButton::CreateWidget(QWidget* pParent)
{
    auto* pButton = new QToolButton(pParent);
    pButton->setText(ToQ(m_strText));
    pButton->setToolTip(ToQ(m_strText));
    pButton->setIcon(GetIcon());
    pButton->setIconSize(QSize(20, 20));
    // The text set above shows only when there is no picture.
    pButton->setToolButtonStyle(pButton->icon().isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
    pButton->setPopupMode(QToolButton::InstantPopup);
    auto* pMenu = new QMenu(pButton);
    for (const auto& [nID, strText] : m_menuItems) {
        // An ID of 0 stands for a separator here too.
        if (nID == 0) {
            pMenu->addSeparator();
            continue;
        }
        QAction* pAction = pMenu->addAction(KwCommandIcon(nID), ToQ(strText));
        // UpdateMenuItems finds the command through this data.
        pAction->setData(nID);
    }
    // Its items' states as a menu of the frame shows them.
    auto* pBar = dynamic_cast<CMFCToolBar*>(pParent);
    QPointer<CMDIFrameWndEx> pFrame(pBar != nullptr ? pBar->GetFrame() : nullptr);
    // States are asked for just before the menu opens, so it does not need the idle update. The
    // frame is held by a QPointer, which turns null if the frame goes first.
    QObject::connect(pMenu, &QMenu::aboutToShow, pMenu, [pMenu, pFrame] {
        if (pFrame != nullptr) UpdateMenuItems(*pMenu, *pFrame);
    });
    pButton->setMenu(pMenu);
    return pButton;
}

// A command chosen before comes first. Failing that it is the first button of the attached bar
// that is not a separator, and 0 when there is no such button or no bar.
UINT CMFCDropDownToolbarButton::GetDefaultCommand() const
{
    if (m_nDefaultCommand != 0 || m_pBar == nullptr) return m_nDefaultCommand;
    for (int i = 0; i < m_pBar->GetCount(); ++i)
        if (!m_pBar->GetButton(i)->IsSeparator()) return m_pBar->GetButton(i)->m_nID;
    return 0;
}

QIcon CMFCDropDownToolbarButton::GetIcon() const { return KwCommandIcon(GetDefaultCommand()); }

void CMFCDropDownToolbarButton::SetDefaultCommand(UINT nCommand)
{
    // Compares with the command in effect, not the stored one. Choosing the bar's first button
    // while nothing is stored therefore stores nothing, and the head goes on following the bar.
    if (nCommand == GetDefaultCommand()) return;
    m_nDefaultCommand = nCommand;
    ShowDefault();
}

void CMFCDropDownToolbarButton::ShowDefault()
{
    // Before CreateWidget there is no head to change; CreateWidget calls this again once there is.
    if (m_pHead == nullptr) return;
    const UINT nID = GetDefaultCommand();
    const QIcon icon = GetIcon();
    m_pHead->setIcon(icon);
    m_pHead->setText(KwCommandToolTip(nID));
    m_pHead->setToolTip(KwCommandToolTip(nID));
    m_pHead->setToolButtonStyle(icon.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
}

QWidget* CMFCDropDownToolbarButton::CreateWidget(QWidget* pParent)
{
    auto* pButton = new QToolButton(pParent);
    pButton->setIconSize(QSize(20, 20));
    pButton->setAutoRaise(true);
    pButton->setPopupMode(QToolButton::MenuButtonPopup);
    // Has to be set before ShowDefault, which does nothing without a head.
    m_pHead = pButton;
    ShowDefault();
    CMFCToolBar* pBar = m_pBar;
    // Holds the bar's pointer by value and asks it for the frame at each click, so a frame set
    // after the widget was made is found as well.
    auto run = [pBar](UINT nID) {
        if (pBar != nullptr)
            if (CMDIFrameWndEx* pFrame = pBar->GetFrame()) pFrame->OnCommand(MAKEWPARAM(nID, 0), 0);
    };
    // The bar may make its widgets again and so outlive this button's
    // copy; the head runs what it shows.
    QPointer<QToolButton> pGuard(pButton);
    // The command is asked for at the click, so the head runs the tool chosen last. pGuard is
    // needed after run because the command may have deleted the head.
    QObject::connect(pButton, &QToolButton::clicked, pButton, [this, run, pGuard] {
        run(GetDefaultCommand());
        KwForgetHover(pGuard);
    });
    if (m_pBar != nullptr) {
        auto* pMenu = new QMenu(pButton);
        for (int i = 0; i < m_pBar->GetCount(); ++i) {
            const CMFCToolBarButton* pItem = m_pBar->GetButton(i);
            // The menu lists tools only; the attached bar's separators are dropped.
            if (pItem->IsSeparator()) continue;
            QAction* pAction = pMenu->addAction(pItem->GetIcon(), KwCommandToolTip(pItem->m_nID));
            pAction->setData(pItem->m_nID);
            const UINT nID = pItem->m_nID;
            QObject::connect(pAction, &QAction::triggered, pAction, [this, run, nID, pGuard] {
                // The choice is stored first, so the head already shows the new tool while its
                // command runs.
                SetDefaultCommand(nID);
                run(nID);
                KwForgetHover(pGuard);
            });
        }
        pButton->setMenu(pMenu);
    }
    return pButton;
}

// The action passed in goes unused, because the head is a widget with a state of its own. The
// frame is asked about the attached bar's buttons until one is checked.
void CMFCDropDownToolbarButton::OnUpdateCmdUI(CMDIFrameWndEx* pFrame, QAction*, QWidget*)
{
    if (pFrame == nullptr || m_pBar == nullptr || m_pHead == nullptr) return;
    // The tool in use, when it is one of the bar's, shows on the head.
    BOOL bChecked = FALSE;
    for (int i = 0; i < m_pBar->GetCount() && !bChecked; ++i) {
        const CMFCToolBarButton* pItem = m_pBar->GetButton(i);
        if (pItem->IsSeparator()) continue;
        CCmdUI ui;
        ui.m_nID = pItem->m_nID;
        pFrame->UpdateCmdUI(&ui);
        if (ui.m_nCheck == 0) continue;
        bChecked = TRUE;
        // The tool in use takes over the head. When none is checked, the default stays as it was
        // and the head shows unchecked.
        SetDefaultCommand(pItem->m_nID);
    }
    // Asked afresh after the loop, because the default may just have changed and the head has to
    // be enabled or greyed by the command it now runs.
    CCmdUI ui;
    ui.m_nID = GetDefaultCommand();
    pFrame->UpdateCmdUI(&ui);
    m_pHead->setEnabled(ui.m_bEnabled != FALSE);
    // Kept on once it has been on, so the head does not switch between the two kinds of button as
    // tools change.
    m_pHead->setCheckable(bChecked || m_pHead->isCheckable());
    m_pHead->setChecked(bChecked != FALSE);
    if (QMenu* pMenu = m_pHead->menu()) UpdateMenuItems(*pMenu, *pFrame);
}

// ---- Tool bars ----

CMFCToolBar::CMFCToolBar(QWidget* pParent) : QToolBar(pParent)
{
    setIconSize(QSize(20, 20));
    // A button without a picture shows its text instead.
    setToolButtonStyle(Qt::ToolButtonIconOnly);
}

CMFCToolBar::~CMFCToolBar() = default;

BOOL CMFCToolBar::CreateEx(CMDIFrameWndEx* pFrame, DWORD /*dwCtrlStyle*/, DWORD dwStyle, CRect /*rcBorders*/, UINT nID)
{
    // Refused before any member is touched, so a bar can be created again once the frame has its
    // main window.
    if (pFrame == nullptr || pFrame->GetMainWindow() == nullptr) return FALSE;
    m_pFrame = pFrame;
    m_nID = nID;
    m_dwStyle = dwStyle;
    // The docking state names each bar by its object name.
    setObjectName(QStringLiteral("MFCToolBar-%1").arg(nID));
    setParent(pFrame->GetMainWindow());
    setMovable((dwStyle & CBRS_GRIPPER) != 0);
    // Comes after setParent, because Qt hides a widget when its parent changes.
    setVisible((dwStyle & WS_VISIBLE) != 0);
    return TRUE;
}

BOOL CMFCToolBar::LoadToolBar(UINT nIDResource)
{
    std::vector<UINT> commands;
    if (!KwFindToolBar(nIDResource, commands)) return FALSE;
    // Has to come before the buttons are made, since KwCommandImage knows a command's index only
    // once it is registered.
    KwRegisterCommandImages(nIDResource);
    m_nIDResource = nIDResource;
    m_buttons.clear();
    for (UINT nID : commands) {
        auto pButton = std::make_unique<CMFCToolBarButton>(nID, KwCommandImage(nID));
        if (nID == 0) pButton->m_nStyle = TBBS_SEPARATOR;
        m_buttons.push_back(std::move(pButton));
    }
    Rebuild();
    // Sent after the bar is complete and before this returns, so a handler can already replace
    // buttons in it, and the caller gets the bar as the handler left it.
    if (m_pFrame != nullptr && m_pFrame->GetFrameHwnd() != nullptr)
        SendMessage(m_pFrame->GetFrameHwnd(), KwToolbarResetMessage(), nIDResource, 0);
    return TRUE;
}

void CMFCToolBar::EnableDocking(DWORD dwAlignment)
{
    m_dwDockAlign = dwAlignment;
    setAllowedAreas(ToolBarAreas(dwAlignment));
}

CMFCToolBarButton* CMFCToolBar::GetButton(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_buttons[static_cast<size_t>(nIndex)].get() : nullptr;
}

// Finds the first button with the command. Separators are passed over, so looking for 0 does not
// hit one.
int CMFCToolBar::CommandToIndex(UINT nID) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (!m_buttons[static_cast<size_t>(i)]->IsSeparator() && m_buttons[static_cast<size_t>(i)]->m_nID == nID)
            return i;
    return -1;
}

// Takes ownership of pButton and returns the index it ended up at, or -1 for null. The vectors of
// widgets, actions and images must be as long as m_buttons beforehand, as Rebuild leaves them,
// since all four are inserted into at the same index.
int CMFCToolBar::InsertButton(CMFCToolBarButton* pButton, int nIndex)
{
    if (pButton == nullptr) return -1;
    // An index out of range means the end, so -1 appends.
    if (nIndex < 0 || nIndex > GetCount()) nIndex = GetCount();
    const auto n = static_cast<size_t>(nIndex);
    m_buttons.insert(m_buttons.begin() + nIndex, std::unique_ptr<CMFCToolBarButton>(pButton));
    // Only the new button is shown; building the whole bar again per button
    // made filling a bar quadratic.
    m_widgets.insert(m_widgets.begin() + nIndex, nullptr);
    m_actions.insert(m_actions.begin() + nIndex, nullptr);
    m_shownImages.insert(m_shownImages.begin() + nIndex, -1);
    // The new action goes in front of the next button's, which has moved up to n + 1. The last
    // button goes in front of the customize action, keeping that one at the end; null there simply
    // appends.
    ShowButton(n, n + 1 < m_actions.size() ? m_actions[n + 1] : m_pCustomizeAction);
    return nIndex;
}

int CMFCToolBar::InsertSeparator(int nIndex)
{
    auto* p = new CMFCToolBarButton;
    p->m_nStyle = TBBS_SEPARATOR;
    return InsertButton(p, nIndex);
}

BOOL CMFCToolBar::RemoveButton(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetCount()) return FALSE;
    // Destroys the button object, so pointers to it from GetButton must not be used afterwards.
    m_buttons.erase(m_buttons.begin() + nIndex);
    Rebuild();
    return TRUE;
}

void CMFCToolBar::RemoveAllButtons()
{
    m_buttons.clear();
    Rebuild();
}

// Puts a clone in place of each match, or of the first only without bAll; the button passed in
// stays the caller's. The bar is built again once after the loop, and not at all when nothing
// matched.
int CMFCToolBar::ReplaceButton(UINT nID, const CMFCToolBarButton& button, BOOL bAll)
{
    int nCount = 0;
    for (auto& p : m_buttons) {
        if (p->IsSeparator() || p->m_nID != nID) continue;
        p.reset(button.Clone());
        ++nCount;
        if (!bAll) break;
    }
    if (nCount > 0) Rebuild();
    return nCount;
}

void CMFCToolBar::EnableCustomizeButton(BOOL bEnable, UINT nCustomizeCmd, const CString& strText)
{
    // A command of 0 is how Rebuild knows that there is no customize button.
    m_nCustomizeCmd = bEnable ? nCustomizeCmd : 0;
    m_strCustomizeText = strText;
    Rebuild();
}

// Null also for a button shown as a plain action and for a separator, not just for an index out of
// range.
QWidget* CMFCToolBar::GetButtonWidget(int nIndex) const
{
    return nIndex >= 0 && nIndex < static_cast<int>(m_widgets.size()) ? m_widgets[static_cast<size_t>(nIndex)] : nullptr;
}

QAction* CMFCToolBar::GetButtonAction(int nIndex) const
{
    return nIndex >= 0 && nIndex < static_cast<int>(m_actions.size()) ? m_actions[static_cast<size_t>(nIndex)] : nullptr;
}

void CMFCToolBar::OnUpdateCmdUI()
{
    if (m_pFrame == nullptr) return;
    // The widget is passed along so that a button can tell whether it is shown by one.
    for (size_t i = 0; i < m_buttons.size() && i < m_actions.size(); ++i)
        m_buttons[i]->OnUpdateCmdUI(m_pFrame, m_actions[i], m_widgets[i]);
}

void CMFCToolBar::RunCommand(UINT nID)
{
    // Packs the command as a menu choice does, with notification code 0 and no control.
    if (m_pFrame != nullptr) m_pFrame->OnCommand(MAKEWPARAM(nID, 0), 0);
}

// Shows the whole bar again from m_buttons. The old widgets are deleted, so pointers from
// GetButtonWidget end here, and all three vectors come back as long as m_buttons.
void CMFCToolBar::Rebuild()
{
    clear();
    for (QWidget* p : m_widgets) delete p;
    m_widgets.assign(m_buttons.size(), nullptr);
    m_actions.assign(m_buttons.size(), nullptr);
    m_shownImages.assign(m_buttons.size(), -1);
    m_pCustomizeAction = nullptr;
    // Null places each button at the end, so the order follows m_buttons and the customize action
    // added below comes last.
    for (size_t i = 0; i < m_buttons.size(); ++i) ShowButton(i, nullptr);
    if (m_nCustomizeCmd != 0) {
        QAction* pAction = addAction(ToQ(m_strCustomizeText));
        pAction->setObjectName(QStringLiteral("CustomizeButton"));
        pAction->setData(m_nCustomizeCmd);
        const UINT nID = m_nCustomizeCmd;
        QObject::connect(pAction, &QAction::triggered, this, [this, nID] { RunCommand(nID); });
        m_pCustomizeAction = pAction;
    }
}

// Touches only the buttons whose m_iImage differs from the one last shown, so an unchanged bar
// keeps its widgets and actions.
void CMFCToolBar::RedrawButtons()
{
    if (m_shownImages.size() != m_buttons.size()) return Rebuild();
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        CMFCToolBarButton& button = *m_buttons[i];
        if (button.IsSeparator() || m_actions[i] == nullptr || m_shownImages[i] == button.m_iImage) continue;
        // A plain action can take a new icon where it is; a widget was built with its picture and
        // is made again below.
        if (m_widgets[i] == nullptr) {
            m_actions[i]->setIcon(button.GetIcon());
            m_shownImages[i] = button.m_iImage;
            continue;
        }
        QWidget* pOld = m_widgets[i];
        QAction* pOldAction = m_actions[i];
        // Cleared because ShowButton fills this slot only when the button makes a widget;
        // otherwise the pointer to the deleted one would stay.
        m_widgets[i] = nullptr;
        // The old action marks the place, so it has to remain in the bar until the new one stands
        // in front of it.
        ShowButton(i, pOldAction);
        removeAction(pOldAction);
        delete pOld;
    }
}

// Fills slot i of the three vectors, which must exist already, and places the button in front of
// pBefore. A separator comes first, then whatever widget the button makes; a button that makes
// none becomes a plain action.
void CMFCToolBar::ShowButton(size_t i, QAction* pBefore)
{
    CMFCToolBarButton& button = *m_buttons[i];
    m_shownImages[i] = button.m_iImage;
    if (button.IsSeparator()) {
        m_actions[i] = insertSeparator(pBefore);
        return;
    }
    if (QWidget* pWidget = button.CreateWidget(this)) {
        m_widgets[i] = pWidget;
        m_actions[i] = insertWidget(pBefore, pWidget);
        return;
    }
    auto* pAction = new QAction(button.GetIcon(),
                                button.m_strText.IsEmpty() ? KwCommandToolTip(button.m_nID) : ToQ(button.m_strText), this);
    CString strTip;
    // The frame is asked first for a tip of its own; the command's usual tip is the fallback.
    const bool bOwnTip = m_pFrame != nullptr && m_pFrame->GetToolbarButtonToolTipText(&button, strTip);
    pAction->setToolTip(bOwnTip ? ToQ(strTip) : KwCommandToolTip(button.m_nID));
    pAction->setData(button.m_nID);
    const UINT nID = button.m_nID;
    // The bar may show its buttons anew while the command runs.
    QPointer<QAction> pGuard(pAction);
    QObject::connect(pAction, &QAction::triggered, this, [this, nID, pGuard] {
        RunCommand(nID);
        if (pGuard != nullptr) KwForgetHover(widgetForAction(pGuard));
    });
    insertAction(pBefore, pAction);
    m_actions[i] = pAction;
}

// Writes a word with the number of buttons, then for each a word with the length of its class
// name, the name without terminator, and three dwords: ID, style and stored word. A name of 17
// letters takes 2 + 17 + 12 = 31 bytes.
std::vector<BYTE> CMFCToolBar::SaveContents() const
{
    std::vector<BYTE> out;
    PutWord(out, static_cast<WORD>(m_buttons.size()));
    for (const auto& p : m_buttons) {
        const char* pszClass = p->GetClassName();
        const size_t n = std::strlen(pszClass);
        PutWord(out, static_cast<WORD>(n));
        out.insert(out.end(), pszClass, pszClass + n);
        PutDword(out, p->m_nID);
        PutDword(out, p->m_nStyle);
        PutDword(out, p->GetStoredWord());
    }
    return out;
}

// All or nothing: too few bytes, a count that cannot fit or bytes left over give an empty list and
// false in pbOk, which may be null. Two zero bytes are a valid bar without buttons, so only pbOk
// tells that from a failure.
std::vector<KwStoredButton> KwParseToolBarContents(const BYTE* pData, size_t nBytes, bool* pbOk)
{
    std::vector<KwStoredButton> buttons;
    size_t nPos = 0;
    bool bOk = true;
    // Hands out the next n bytes and moves on. nPos never passes nBytes, so the subtraction cannot
    // wrap, while adding n to nPos might. After one failure all later calls fail as well.
    auto take = [&](size_t n) -> const BYTE* {
        if (!bOk || n > nBytes - nPos) {
            bOk = false;
            return nullptr;
        }
        const BYTE* p = pData + nPos;
        nPos += n;
        return p;
    };
    const BYTE* pCount = take(2);
    const size_t nCount = pCount ? static_cast<size_t>(pCount[0] | (pCount[1] << 8)) : 0;
    // Each button takes at least 14 bytes; a count the bytes cannot hold
    // is refused before anything is reserved for it.
    if (bOk && nCount > (nBytes - nPos) / 14) bOk = false;
    // With 30 bytes in all, 28 follow the count, so 2 buttons can pass and 3 are refused.
    if (bOk) buttons.reserve(nCount);
    for (size_t i = 0; bOk && i < nCount; ++i) {
        KwStoredButton b;
        const BYTE* pLen = take(2);
        if (pLen == nullptr) break;
        const size_t nLen = static_cast<size_t>(pLen[0] | (pLen[1] << 8));
        const BYTE* pName = take(nLen);
        const BYTE* pRest = take(12);
        // One test covers both reads, since a failed name makes the read after it fail too.
        if (pName == nullptr || pRest == nullptr) break;
        b.strClass.assign(reinterpret_cast<const char*>(pName), nLen);
        // The top byte is widened before the shift; as an int, a value of 128 or more would run
        // into the sign bit.
        auto dword = [](const BYTE* p) { return static_cast<DWORD>(p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<DWORD>(p[3]) << 24)); };
        b.nID = dword(pRest);
        b.nStyle = dword(pRest + 4);
        b.nWidth = dword(pRest + 8);
        buttons.push_back(std::move(b));
    }
    if (bOk && nPos != nBytes) bOk = false;
    if (pbOk != nullptr) *pbOk = bOk;
    if (!bOk) buttons.clear();
    return buttons;
}

// The bar changes only when all the bytes were understood. Empty input has no count and is
// refused.
BOOL CMFCToolBar::RestoreContents(const std::vector<BYTE>& bytes)
{
    bool bOk = false;
    const std::vector<KwStoredButton> stored = KwParseToolBarContents(bytes.data(), bytes.size(), &bOk);
    if (!bOk) return FALSE;
    std::vector<std::unique_ptr<CMFCToolBarButton>> buttons;
    for (const KwStoredButton& b : stored) {
        std::unique_ptr<CMFCToolBarButton> p;
        // A registered maker goes first. Where it returns null, or none is registered, the edit
        // box is made by name and any other class becomes a plain button, so a command keeps its
        // place even if its class is unknown.
        if (const auto it = ButtonMakers().find(b.strClass); it != ButtonMakers().end() && it->second)
            p.reset(it->second(b, this));
        if (!p && b.strClass == "CMFCToolBarEditBoxButton")
            p = std::make_unique<CMFCToolBarEditBoxButton>(b.nID, KwCommandImage(b.nID), 0, static_cast<int>(b.nWidth));
        else if (!p)
            p = std::make_unique<CMFCToolBarButton>(b.nID, KwCommandImage(b.nID));
        // The stored style replaces what the constructor or maker set. It is also what turns a
        // stored separator back into one.
        p->m_nStyle = b.nStyle;
        buttons.push_back(std::move(p));
    }
    m_buttons = std::move(buttons);
    Rebuild();
    return TRUE;
}

// A second maker for the same class name replaces the first.
void KwRegisterToolBarButton(const char* pszClass, KwToolBarButtonMaker fn) { ButtonMakers()[pszClass] = std::move(fn); }

BOOL CMFCToolBar::IsCustomizeMode() { return s_bCustomizeMode; }
void CMFCToolBar::SetCustomizeMode(BOOL bOn) { s_bCustomizeMode = bOn; }

// ---- The frame's bars ----

void CMDIFrameWndEx::DockPane(CMFCToolBar* pBar, UINT nDockBarID)
{
    QMainWindow* pMain = GetMainWindow();
    if (pBar == nullptr || pMain == nullptr) return;
    Qt::ToolBarArea area = Qt::TopToolBarArea;
    switch (nDockBarID) {
    case AFX_IDW_DOCKBAR_LEFT: area = Qt::LeftToolBarArea; break;
    case AFX_IDW_DOCKBAR_RIGHT: area = Qt::RightToolBarArea; break;
    case AFX_IDW_DOCKBAR_BOTTOM: area = Qt::BottomToolBarArea; break;
    case AFX_IDW_DOCKBAR_TOP: break;
    // Any other ID leaves the choice to the bar's own style. Top wins when several sides are set,
    // and is also the answer when none is.
    default: {
        const DWORD dwAlign = pBar->GetPaneStyle() & CBRS_ALIGN_ANY;
        if ((dwAlign & CBRS_ALIGN_TOP) == 0) {
            if (dwAlign & CBRS_ALIGN_BOTTOM) area = Qt::BottomToolBarArea;
            else if (dwAlign & CBRS_ALIGN_LEFT) area = Qt::LeftToolBarArea;
            else if (dwAlign & CBRS_ALIGN_RIGHT) area = Qt::RightToolBarArea;
        }
        break;
    }
    }
    // Looks for another bar already in the area. The bar itself does not count, so docking a lone
    // bar again starts no new row.
    bool bRowTaken = false;
    for (QToolBar* pOther : pMain->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
        bRowTaken = bRowTaken || (pOther != pBar && pMain->toolBarArea(pOther) == area);
    if (bRowTaken) pMain->addToolBarBreak(area);
    pMain->addToolBar(area, pBar);
}

void CMDIFrameWndEx::OnIdleUpdateCmdUI()
{
    if (GetMainWindow() == nullptr) return;
    // The bars and panes carry no meta-object of their own, so a typed
    // findChildren would take every Qt tool bar and dock widget for one;
    // they are told apart by their C++ type.
    const QObjectList children = GetMainWindow()->children();
    // The loop runs over a copy of the child list, so a child added during an update does not
    // disturb it. Hidden bars are passed over and take their states at an update after they show.
    for (QObject* pChild : children)
        if (auto* pBar = dynamic_cast<CMFCToolBar*>(pChild); pBar != nullptr && !pBar->isHidden())
            pBar->OnUpdateCmdUI();
    for (QObject* pChild : children)
        if (auto* pPane = dynamic_cast<CPaneDialog*>(pChild); pPane != nullptr && !pPane->isHidden())
            pPane->OnUpdateCmdUI(this);
}

// Keeps the updates at least 100 ms apart while events keep arriving. The first call, or one after
// a long enough pause, updates at once; one that comes too early arranges a single later update,
// and further early calls add nothing.
void CMDIFrameWndEx::OnAboutToWait()
{
    using namespace std::chrono;
    constexpr int64_t nPeriodMs = 100;
    // The steady clock does not jump when the system time is set, so the difference cannot go
    // negative.
    const int64_t nNow = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    if (m_nLastIdleUpdateMs < 0 || nNow - m_nLastIdleUpdateMs >= nPeriodMs) {
        m_nLastIdleUpdateMs = nNow;
        OnIdleUpdateCmdUI();
        return;
    }
    // Input keeps coming: the states catch up once it pauses.
    if (m_bIdleUpdatePending) return;
    m_bIdleUpdatePending = true;
    // Waits just the rest of the period: after an update at 1000 ms, a call at 1030 ms sets the
    // timer to 70 ms. The frame is the timer's context, so nothing fires once it is gone.
    QTimer::singleShot(static_cast<int>(nPeriodMs - (nNow - m_nLastIdleUpdateMs)), this, [this] {
        m_bIdleUpdatePending = false;
        // A negative time forces the update in the call below, even if the timer fired slightly
        // early; otherwise it could end in yet another wait.
        m_nLastIdleUpdateMs = -1;
        OnAboutToWait();
    });
}

// ---- Docking panes ----

namespace {

// Sizes a pane's content to its area whenever the area changes.
class CPaneViewFitter : public QObject {
public:
    // The pane is the parent and deletes this object, so the plain pointer does not outlive it.
    explicit CPaneViewFitter(CPaneDialog* pPane) : QObject(pPane), m_pPane(pPane) {}

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        // A filter runs before the scroll area handles the event itself. Its size is already the
        // new one but its viewport is not yet laid out, so FitContent works from the whole area.
        if (pEvent->type() == QEvent::Resize || pEvent->type() == QEvent::Show) m_pPane->FitContent();
        return QObject::eventFilter(pWatched, pEvent);
    }

private:
    CPaneDialog* m_pPane;
};

} // namespace

CPaneDialog::CPaneDialog(QWidget* pParent) : QDockWidget(pParent) {}
CPaneDialog::~CPaneDialog() = default;

BOOL CPaneDialog::Create(const CString& strTitle, CMDIFrameWndEx* pFrame, BOOL bHasGripper, UINT nIDTemplate,
                         DWORD dwStyle, UINT nID)
{
    if (pFrame == nullptr || pFrame->GetMainWindow() == nullptr) return FALSE;
    m_nID = nID;
    m_nIDTemplate = nIDTemplate;
    setObjectName(QStringLiteral("Pane-%1").arg(nID));
    setWindowTitle(ToQ(strTitle));
    setParent(pFrame->GetMainWindow());
    // The pane can be closed and floated in any case; the gripper only decides whether it can be
    // dragged.
    QDockWidget::DockWidgetFeatures features = QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetFloatable;
    if (bHasGripper) features |= QDockWidget::DockWidgetMovable;
    setFeatures(features);
    // The content is made once. Creating the pane again changes its title, parent and features but
    // keeps what is in it.
    if (m_pContent == nullptr) {
        m_pScroll = new QScrollArea(this);
        m_pScroll->setObjectName(QStringLiteral("PaneView"));
        m_pScroll->setFrameShape(QFrame::NoFrame);
        // The content follows the view's size, never below its minimum; it
        // is sized here rather than by the scroll area, so that a content
        // resized by hand keeps its size until the view changes.
        m_pScroll->setWidgetResizable(false);
        m_pScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m_pScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m_pContent = new QWidget;
        m_pContent->setObjectName(QStringLiteral("PaneContent"));
        m_pContent->setMinimumSize(120, 80);
        m_pContent->setAutoFillBackground(true);
        // The scroll area owns the content from here on.
        m_pScroll->setWidget(m_pContent);
        setWidget(m_pScroll);
        m_pScroll->installEventFilter(new CPaneViewFitter(this));
    }
    // Last, because setParent above hid the pane.
    setVisible((dwStyle & WS_VISIBLE) != 0);
    return TRUE;
}

void CPaneDialog::SetContentMinimum(const QSize& size)
{
    // An unchanged minimum does no fitting, so a content resized by hand is not pulled back.
    if (m_pContent == nullptr || m_pContent->minimumSize() == size) return;
    m_pContent->setMinimumSize(size);
    FitContent();
}

void CPaneDialog::FitContent()
{
    // A pane that shows nowhere has no size to follow yet; it gets one when
    // it shows.
    if (m_pContent == nullptr || m_pScroll == nullptr || !m_pScroll->isVisible()) return;
    // The whole area less the bar of a way that scrolls: a content resized
    // by hand stays as it is until the area itself changes.
    const QSize area = m_pScroll->size(), least = m_pContent->minimumSize();
    const int nBar = m_pScroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_pScroll);
    // One scroll bar narrows the other way and may call for the second. With a bar of 16, an area
    // of 200 x 100 and a minimum of 190 x 300, the height scrolls, 184 is left across, 190 does
    // not fit and both bars are needed; the content becomes 190 x 300. A minimum of 120 x 80 needs
    // neither and fills the 200 x 100.
    bool bDown = least.height() > area.height(), bAcross = least.width() > area.width();
    if (bDown && !bAcross) bAcross = least.width() > area.width() - nBar;
    if (bAcross && !bDown) bDown = least.height() > area.height() - nBar;
    const QSize size(std::max(least.width(), area.width() - (bDown ? nBar : 0)),
                     std::max(least.height(), area.height() - (bAcross ? nBar : 0)));
    if (m_pContent->size() != size) m_pContent->resize(size);
}

// The visible part of the content; null until Create has run.
QWidget* CPaneDialog::GetContentView() const { return m_pScroll != nullptr ? m_pScroll->viewport() : nullptr; }

void CPaneDialog::EnableDocking(DWORD dwAlignment) { setAllowedAreas(DockAreas(dwAlignment)); }

void CPaneDialog::ShowPane(BOOL bShow, BOOL /*bDelay*/, BOOL bActivate)
{
    // Set before showing, since Qt reads it at that moment. It matters for a floating pane, which
    // is a window of its own.
    setAttribute(Qt::WA_ShowWithoutActivating, bActivate == FALSE);
    setVisible(bShow != FALSE);
}
