#pragma once
// Menus of the program's menu table as code edits and shows them: a loaded
// menu is a tree that its owner may change (remove, insert, rename items)
// before it shows it; a pop-up shown for a window fills each item's state
// through that window's command route and hands the chosen command back.
// The context-menu manager shows table menus registered under a name, the
// tool-tip manager keeps the program's tool-tip look, and the keyboard
// manager whether menus show the accelerators. GUI thread only.

#include <functional>
#include <memory>
#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"
#include "platform/qt/Resources.h"

class CWnd;
class CMenu;
struct CCmdUI;
class QContextMenuEvent;
class QMenu;
class QPoint;
class QWidget;

constexpr UINT MF_STRING = 0x0;
constexpr UINT MF_BYCOMMAND = 0x0;
constexpr UINT MF_ENABLED = 0x0;
constexpr UINT MF_GRAYED = 0x1;
constexpr UINT MF_DISABLED = 0x2;
constexpr UINT MF_CHECKED = 0x8;
constexpr UINT MF_POPUP = 0x10;
constexpr UINT MF_BYPOSITION = 0x400;
constexpr UINT MF_SEPARATOR = 0x800;
constexpr UINT TPM_LEFTALIGN = 0x0;
constexpr UINT TPM_LEFTBUTTON = 0x0;
constexpr UINT TPM_RIGHTBUTTON = 0x2;
constexpr UINT TPM_NONOTIFY = 0x80;
constexpr UINT TPM_RETURNCMD = 0x100;

class CMenu {
public:
    CMenu();
    ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    // The definition of nIDResource, whose top-level entries become this
    // menu's items; FALSE when the table has no such menu.
    BOOL LoadMenu(UINT nIDResource);
    // An empty pop-up to fill with AppendMenu.
    BOOL CreatePopupMenu();
    BOOL DestroyMenu();
    BOOL IsCreated() const { return m_bCreated; }

    // -1 when the menu was not created.
    int GetMenuItemCount() const;
    // The command of an item; 0 for a separator, 0xFFFFFFFF for a sub-menu
    // or a position past the end.
    UINT GetMenuItemID(int nPos) const;
    // The sub-menu at a position, owned by this menu; null when the item
    // has none.
    CMenu* GetSubMenu(int nPos) const;
    // The item's text (with its mnemonic and "\t" keys) and its length; 0
    // when no item is found. By command the search goes into sub-menus.
    int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
    // Removes an item, a sub-menu with all it holds; FALSE when none.
    BOOL RemoveMenu(UINT nPosition, UINT nFlags);
    BOOL DeleteMenu(UINT nPosition, UINT nFlags) { return RemoveMenu(nPosition, nFlags); }
    // MF_SEPARATOR, MF_POPUP (nIDNewItem is the address of a CMenu whose
    // items are copied into the new entry) or a command item.
    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, const char16_t* pszNewItem = nullptr);
    BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, const char16_t* pszNewItem = nullptr);
    // Changes an item's command and text in place.
    BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, const char16_t* pszNewItem = nullptr);
    // The item's previous state, or 0xFFFFFFFF when none is found.
    UINT EnableMenuItem(UINT nIDItem, UINT nEnable);
    UINT CheckMenuItem(UINT nIDItem, UINT nCheck);
    UINT GetMenuState(UINT nID, UINT nFlags) const;
    // The command's position among this menu's own items; -1 when absent.
    int CommandToIndex(UINT nID) const;

    // The tree back in the table's form.
    std::vector<CKwMenuItem> GetItems() const;
    void SetItems(const std::vector<CKwMenuItem>& items);

    // Shows the menu as a pop-up at a screen point. Each item's state comes
    // from pWnd's command route as the pop-up opens; the chosen command goes
    // to pWnd (a frame, view or child frame sends it through the main
    // frame, as menu commands go). With TPM_RETURNCMD nothing is sent and
    // the command is returned; 0 when nothing was chosen.
    BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd);

private:
    struct CItem;
    CItem* FindItem(UINT nPosition, UINT nFlags, CMenu** ppOwner = nullptr, int* pnIndex = nullptr) const;
    std::vector<CItem>& Items() const;
    std::unique_ptr<std::vector<CItem>> m_pItems;
    BOOL m_bCreated = FALSE;
};

// Fills a Qt menu (a QMenu or QMenuBar) from a menu. Each pop-up, as it
// opens, is first offered to fnShow (which may change the menu; FALSE
// keeps it closed), then fnUpdate fills each item's state; fnRun gets the
// chosen command. Any hook may be empty.
struct KW_MENU_HOOKS {
    std::function<BOOL(CMenu*)> fnShow;
    std::function<void(CCmdUI*)> fnUpdate;
    std::function<void(UINT)> fnRun;
};
void KwFillQtMenu(QWidget* pQtMenu, const std::vector<CKwMenuItem>& items, const KW_MENU_HOOKS& hooks);

// The command route a pop-up of pWnd uses: the main frame's for a frame,
// view, child frame or no window; the window's own command map otherwise.
KW_MENU_HOOKS KwMenuHooksFor(CWnd* pWnd);

// Where a window's own context menu opens for a request: at the request's
// point for the mouse; for the Menu key at the pointer when it is over the
// window, else at the window's top-left corner.
QPoint KwContextMenuPoint(const QWidget& wnd, const QContextMenuEvent& request);

class CContextMenuManager {
public:
    // Registers a table menu under a name; FALSE when the table lacks it.
    BOOL AddMenu(const char16_t* pszName, UINT uiMenuResId);
    // The table menu's first pop-up shown at a screen point for pWndOwner;
    // FALSE when the menu is not registered or has no pop-up. With
    // bRightAlign the menu's right edge is at x.
    BOOL ShowPopupMenu(UINT uiMenuResId, int x, int y, CWnd* pWndOwner, BOOL bOwnMessage = FALSE,
                       BOOL bRightAlign = FALSE);
    // The registered menu's id by name; 0 when none.
    UINT GetMenuByName(const char16_t* pszName) const;

private:
    std::vector<std::pair<CString, UINT>> m_menus;
};

// The program's tool tips of every kind share one look.
struct CMFCToolTipInfo {
    BOOL m_bBoldLabel = TRUE;
    BOOL m_bDrawDescription = TRUE;
    BOOL m_bDrawIcon = TRUE;
    BOOL m_bRoundedCorners = FALSE;
    BOOL m_bDrawSeparator = FALSE;
    BOOL m_bVislManagerTheme = FALSE;
    COLORREF m_clrFill = static_cast<COLORREF>(-1);
    COLORREF m_clrText = static_cast<COLORREF>(-1);
    COLORREF m_clrBorder = static_cast<COLORREF>(-1);
};
constexpr UINT AFX_TOOLTIP_TYPE_ALL = 0xFFFF;

class CTooltipManager {
public:
    void SetTooltipParams(UINT nTypes, const CMFCToolTipInfo* pParams = nullptr);
    BOOL GetTooltipParams(UINT nType, CMFCToolTipInfo& params) const;
    // Applies the look to a widget's tool tip (Qt draws tool tips itself).
    void ApplyTo(QWidget* pWidget) const;

private:
    std::vector<std::pair<UINT, CMFCToolTipInfo>> m_params;
};

class CKeyboardManager {
public:
    // Whether menu items show their accelerator keys after the "\t".
    static void ShowAllAccelerators(BOOL bShowAll = TRUE, const char16_t* pszDelimiter = u"\t");
    static BOOL IsShowAllAccelerators();
};
