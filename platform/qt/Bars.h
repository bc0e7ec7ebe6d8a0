#pragma once
// The framework's customisable bars and docking panes over Qt. A tool bar
// is a QToolBar whose buttons keep what the framework keeps of them (class
// name, command number, kind, text), so a bar's contents can be stored and
// restored; a drop-down bar is a menu of tool buttons behind one button; a
// docking pane is a QDockWidget with its pane id. Tool-bar resources are
// data: a command list per number, 0 for a separator. Docking, auto-hide
// and floating frames are Qt's. GUI thread only.

#include <QDockWidget>
#include <QIcon>
#include <QLineEdit>
#include <QPointer>
#include <QToolBar>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/CString.h"
#include "platform/Geometry.h"
#include "platform/WinTypes.h"

class QLineEdit;
class QMainWindow;
class QScrollArea;
class CMDIFrameWndEx;

// ---- Tool-bar resources ----
// The command list of a tool-bar resource (0 a separator); false when the
// number names none.
bool KwFindToolBar(UINT nID, std::vector<UINT>& commands);
// Adds or replaces a tool-bar resource; an empty list removes it.
void KwAddToolBar(UINT nID, std::vector<UINT> commands);

// A command run from a button may open a modal dialog or a menu that takes
// the mouse: the button never hears the pointer leave and would stay drawn
// hot or pressed. Once the command is done the button is told, unless the
// pointer is still over it.
void KwForgetHover(QWidget* pButton);

// The registered messages of the frame's bars: wParam the tool-bar
// resource (reset, sent by a bar as it loads) or the new bar's number
// (create; lParam its name, the answer the bar as an LRESULT, or 0), and
// the change of the active tab.
UINT KwToolbarResetMessage();
UINT KwToolbarCreateMessage();
UINT KwChangeActiveTabMessage();

// The command images: each command of a tool-bar resource, loaded as a
// bar or registered as an image-only bar, gets the image index of the
// first registration. The index's picture is the program's resource of
// type "TOOLBAR" named by that command (a null icon when it has none).
void KwRegisterCommandImages(UINT nIDBitmap);
// The command's image index, -1 when none.
int KwCommandImage(UINT nCommand);
QIcon KwCommandImageIcon(int iImage);
// The picture of a command, registered or not.
QIcon KwCommandIcon(UINT nCommand);
// The tool tip of a command: the string table's text after its "\n",
// else the whole text, else the command's text in the frame's or the
// document's menu. The program gives every command of its bars a text;
// the command's number is the last resort, seen only in tests.
QString KwCommandToolTip(UINT nID);

// ---- Buttons ----
constexpr UINT TBBS_SEPARATOR = 0x0001;

// One button of a bar. The kind decides what the bar shows: a plain
// command button, an edit box, a menu button, a drop-down over a bar.
class CMFCToolBarButton {
public:
    CMFCToolBarButton() = default;
    CMFCToolBarButton(UINT nID, int iImage, const CString& strText = CString())
        : m_nID(nID), m_iImage(iImage), m_strText(strText) {}
    virtual ~CMFCToolBarButton() = default;
    // The framework class the button stands for; stored with the bar.
    virtual const char* GetClassName() const { return "CMFCToolBarButton"; }
    virtual CMFCToolBarButton* Clone() const { return new CMFCToolBarButton(*this); }
    // The widget that shows the button on a bar; null for a plain button,
    // which the bar shows as an action.
    virtual QWidget* CreateWidget(QWidget* pParent) { (void)pParent; return nullptr; }
    // The framework's idle update of the button as shown (its action, or
    // its widget): a plain button takes the enabled and checked state its
    // command's update handler gives, as a menu item does; buttons with
    // widgets of their own keep theirs unless their class says otherwise.
    virtual void OnUpdateCmdUI(CMDIFrameWndEx* pFrame, QAction* pAction, QWidget* pWidget);
    // The picture shown: the button's image, else its command's.
    virtual QIcon GetIcon() const;
    BOOL IsSeparator() const { return (m_nStyle & TBBS_SEPARATOR) != 0; }
    // The third word of the stored form: an edit box's width, a class's
    // own value, else 0.
    virtual DWORD GetStoredWord() const { return 0; }

    UINT m_nID = 0;
    int m_iImage = -1;
    CString m_strText;
    UINT m_nStyle = 0;
};

// An edit box on a bar: width in pixels, text limit in characters.
class CMFCToolBarEditBoxButton : public CMFCToolBarButton {
public:
    CMFCToolBarEditBoxButton(UINT nID, int iImage, DWORD dwStyle, int nWidth)
        : CMFCToolBarButton(nID, iImage), m_dwStyle(dwStyle), m_nWidth(nWidth) {}
    const char* GetClassName() const override { return "CMFCToolBarEditBoxButton"; }
    CMFCToolBarButton* Clone() const override;
    QWidget* CreateWidget(QWidget* pParent) override;
    DWORD GetStoredWord() const override { return static_cast<DWORD>(m_nWidth); }
    // The box shown on the bar; null until the bar shows it.
    QLineEdit* GetEditBox() const { return m_pEdit; }
    void SetLimitText(int nLimit);
    int GetLimitText() const { return m_nLimit; }

    DWORD m_dwStyle;
    int m_nWidth;

private:
    // Null once the bar has deleted the box; the button may outlive it or
    // die first, so no callback of the box may reach the button.
    QPointer<QLineEdit> m_pEdit;
    int m_nLimit = 0;
};

// A button that opens a menu of commands.
class CMFCToolBarMenuButton : public CMFCToolBarButton {
public:
    CMFCToolBarMenuButton(UINT nID, int iImage, const CString& strText) : CMFCToolBarButton(nID, iImage, strText) {}
    const char* GetClassName() const override { return "CMFCToolBarMenuButton"; }
    CMFCToolBarButton* Clone() const override { return new CMFCToolBarMenuButton(*this); }
    QWidget* CreateWidget(QWidget* pParent) override;
    // The commands of the menu (0 a separator) with their texts.
    std::vector<std::pair<UINT, CString>> m_menuItems;
};

// One button of a bar's stored contents.
struct KwStoredButton {
    std::string strClass;
    DWORD nID = 0;
    DWORD nStyle = 0;
    DWORD nWidth = 0;
};
// Reads stored contents: a 16-bit count, then per button a 16-bit name
// length, the class name and three 32-bit words (command, style, width).
// Bytes that are short, too many or announce more buttons than they hold
// give an empty list and *pbOk false.
std::vector<KwStoredButton> KwParseToolBarContents(const BYTE* pData, size_t nBytes, bool* pbOk);
class CMFCToolBar;
// The program's own button classes, made again by their stored class name
// when a bar restores its contents (the bar is given); a maker may answer
// null, and the button is then a plain one.
using KwToolBarButtonMaker = std::function<CMFCToolBarButton*(const KwStoredButton&, CMFCToolBar*)>;
void KwRegisterToolBarButton(const char* pszClass, KwToolBarButtonMaker fn);

// ---- Tool bars ----
constexpr DWORD TBSTYLE_FLAT = 0x0800;
constexpr DWORD CBRS_ALIGN_LEFT = 0x1000;
constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000;
constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
constexpr DWORD CBRS_ALIGN_ANY = 0xF000;
constexpr DWORD CBRS_BORDER_BOTTOM = 0x0800;
constexpr DWORD CBRS_TOOLTIPS = 0x0010;
constexpr DWORD CBRS_FLYBY = 0x0020;
constexpr DWORD CBRS_GRIPPER = 0x00400000;
constexpr DWORD CBRS_SIZE_DYNAMIC = 0x0040;
constexpr DWORD CBRS_HIDE_INPLACE = 0x0008;
constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM;

class CMFCToolBar : public QToolBar {
public:
    explicit CMFCToolBar(QWidget* pParent = nullptr);
    ~CMFCToolBar() override;

    // A bar of the frame with its control id; invisible without
    // WS_VISIBLE (the drop-down bars). The bar sends its messages to the
    // frame's message target.
    virtual BOOL CreateEx(CMDIFrameWndEx* pFrame, DWORD dwCtrlStyle, DWORD dwStyle, CRect rcBorders, UINT nID);
    // Fills the bar from the resource's command list, then sends the reset
    // message with the resource to the frame. FALSE when the resource is
    // missing.
    virtual BOOL LoadToolBar(UINT nIDResource);
    UINT GetDlgCtrlID() const { return m_nID; }
    UINT GetResourceID() const { return m_nIDResource; }
    DWORD GetPaneStyle() const { return m_dwStyle; }
    void SetPaneStyle(DWORD dwStyle) { m_dwStyle = dwStyle; }
    void EnableDocking(DWORD dwAlignment);
    DWORD GetEnabledAlignment() const { return m_dwDockAlign; }

    int GetCount() const { return static_cast<int>(m_buttons.size()); }
    CMFCToolBarButton* GetButton(int nIndex) const;
    // Index of the first button of the command; -1 when none.
    int CommandToIndex(UINT nID) const;
    // The bar takes the button; -1 index appends. The button's index.
    int InsertButton(CMFCToolBarButton* pButton, int nIndex = -1);
    int InsertSeparator(int nIndex = -1);
    BOOL RemoveButton(int nIndex);
    void RemoveAllButtons();
    // Replaces the buttons of the command with copies of the given one;
    // bAll FALSE replaces the first only. The number replaced.
    int ReplaceButton(UINT nID, const CMFCToolBarButton& button, BOOL bAll = FALSE);
    // A customise button at the end (command and text).
    void EnableCustomizeButton(BOOL bEnable, UINT nCustomizeCmd, const CString& strText);
    BOOL IsCustomizeButton() const { return m_nCustomizeCmd != 0; }
    UINT GetCustomizeCommand() const { return m_nCustomizeCmd; }
    // The widget or action of a button as shown; null when gone.
    QWidget* GetButtonWidget(int nIndex) const;
    QAction* GetButtonAction(int nIndex) const;

    // The bar's contents in our stored form: a 16-bit button count, then
    // per button its class name, command and style. Restore refuses bytes
    // that do not hold the count they announce.
    std::vector<BYTE> SaveContents() const;
    BOOL RestoreContents(const std::vector<BYTE>& bytes);

    // The framework's customise mode: while it is on, buttons open no lists
    // and pop-ups build no run-time sub-menus.
    static BOOL IsCustomizeMode();
    static void SetCustomizeMode(BOOL bOn);
    // The bar shown again after its buttons' images changed in place: plain
    // buttons take their new picture, a button with a widget of its own
    // whose image changed gets a new widget, the rest stay as they are.
    void RedrawButtons();

    // A bar whose buttons the framework hides are shown in a drop-down.
    virtual BOOL IsDropDownBar() const { return FALSE; }
    // The framework's idle update of every button (the frame runs it
    // while it waits for input).
    void OnUpdateCmdUI();
    CMDIFrameWndEx* GetFrame() const { return m_pFrame; }

protected:
    void Rebuild();
    void RunCommand(UINT nID);
    // The button's widget or action made and put before the action given
    // (null: at the end).
    void ShowButton(size_t nIndex, QAction* pBefore);

    std::vector<std::unique_ptr<CMFCToolBarButton>> m_buttons;

private:
    CMDIFrameWndEx* m_pFrame = nullptr;
    UINT m_nID = 0;
    UINT m_nIDResource = 0;
    DWORD m_dwStyle = 0;
    DWORD m_dwDockAlign = 0;
    UINT m_nCustomizeCmd = 0;
    CString m_strCustomizeText;
    std::vector<QWidget*> m_widgets;
    std::vector<QAction*> m_actions;
    // The image each button was shown with.
    std::vector<int> m_shownImages;
    QAction* m_pCustomizeAction = nullptr;
};

// A bar behind a drop-down button: never docked, shown as a menu.
class CMFCDropDownToolBar : public CMFCToolBar {
public:
    using CMFCToolBar::CMFCToolBar;
    BOOL IsDropDownBar() const override { return TRUE; }
};

// A button that drops down one of the frame's drop-down bars. Its head
// shows one command of the bar, the default command: at first the bar's
// first, then the one last chosen from the list, or the one whose update
// handler checks it (the tool in use). A click on the head runs it.
class CMFCDropDownToolbarButton : public CMFCToolBarButton {
public:
    CMFCDropDownToolbarButton(UINT nID, int iImage, CMFCToolBar* pBar) : CMFCToolBarButton(nID, iImage), m_pBar(pBar) {}
    const char* GetClassName() const override { return "CMFCDropDownToolbarButton"; }
    CMFCToolBarButton* Clone() const override { return new CMFCDropDownToolbarButton(*this); }
    QWidget* CreateWidget(QWidget* pParent) override;
    void OnUpdateCmdUI(CMDIFrameWndEx* pFrame, QAction* pAction, QWidget* pWidget) override;
    // The default command's picture.
    QIcon GetIcon() const override;
    // 0 until the bar has buttons.
    UINT GetDefaultCommand() const;
    void SetDefaultCommand(UINT nCommand);
    CMFCToolBar* m_pBar;

private:
    void ShowDefault();
    UINT m_nDefaultCommand = 0;
    QPointer<class QToolButton> m_pHead;
};

// The frame's dock bars, as DockPane names a side.
constexpr UINT AFX_IDW_DOCKBAR_TOP = 0xE81B;
constexpr UINT AFX_IDW_DOCKBAR_LEFT = 0xE81C;
constexpr UINT AFX_IDW_DOCKBAR_RIGHT = 0xE81D;
constexpr UINT AFX_IDW_DOCKBAR_BOTTOM = 0xE81E;

// ---- Docking panes ----
constexpr DWORD CBRS_LEFT = CBRS_ALIGN_LEFT;
constexpr DWORD CBRS_RIGHT = CBRS_ALIGN_RIGHT;
constexpr DWORD CBRS_BOTTOM = CBRS_ALIGN_BOTTOM;
constexpr DWORD CBRS_FLOAT_MULTI = 0x0004;

// A pane made from a dialog resource, with its pane id and title.
class CPaneDialog : public QDockWidget {
public:
    explicit CPaneDialog(QWidget* pParent = nullptr);
    ~CPaneDialog() override;
    // FALSE when the frame has no main window.
    virtual BOOL Create(const CString& strTitle, CMDIFrameWndEx* pFrame, BOOL bHasGripper, UINT nIDTemplate,
                        DWORD dwStyle, UINT nID);
    UINT GetDlgCtrlID() const { return m_nID; }
    UINT GetTemplateID() const { return m_nIDTemplate; }
    void EnableDocking(DWORD dwAlignment);
    // Shown without taking the focus.
    void ShowPane(BOOL bShow, BOOL bDelay, BOOL bActivate);
    // The content widget the pane's subsystem fills. A docked pane smaller
    // than the content's minimum (what the pane's layout needs, given with
    // SetContentMinimum) scrolls the content instead of cutting its
    // controls off.
    QWidget* GetContent() const { return m_pContent; }
    void SetContentMinimum(const QSize& size);
    // The content as large as the dock's area, or its minimum where that is
    // more.
    void FitContent();
    // The part of the dock that shows the content.
    QWidget* GetContentView() const;
    // The framework's idle update of a shown pane: its command buttons take
    // their states from the commands' update handlers through the frame.
    virtual void OnUpdateCmdUI(CMDIFrameWndEx* pFrame) { (void)pFrame; }
    // The pane's own state kept with the frame's docking state, under the
    // profile name (a registry key path ending in "\\"), the pane's index
    // (-1: its control id) and an extra id (-1: none). Docking itself is
    // stored with the main window's state, so the pane alone has nothing.
    virtual BOOL SaveState(const char16_t* pszProfileName, int nIndex, UINT uiID)
    {
        (void)pszProfileName, (void)nIndex, (void)uiID;
        return TRUE;
    }
    virtual BOOL LoadState(const char16_t* pszProfileName, int nIndex, UINT uiID)
    {
        (void)pszProfileName, (void)nIndex, (void)uiID;
        return TRUE;
    }

private:
    UINT m_nID = 0;
    UINT m_nIDTemplate = 0;
    QWidget* m_pContent = nullptr;
    QScrollArea* m_pScroll = nullptr;
};
