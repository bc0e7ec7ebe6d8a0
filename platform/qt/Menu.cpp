/*
 * Keeps menus as trees of plain items and builds Qt menus from them when they are to be shown.
 * SetItems and GetItems convert between the tree and the CKwMenuItem form that the resource lookup
 * delivers and the Qt builders take. KwMenuHooksFor supplies the callbacks that tie a Qt menu to a
 * window: one may change a pop-up before it opens, one sets an item's state, one runs the chosen
 * command. TrackPopupMenu joins both halves, and the context menu manager ends in it.
 */
#include "platform/qt/Menu.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QEventLoop>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPointer>
#include <QScreen>

#include "platform/qt/DocView.h"
#include "platform/qt/Wnd.h"

// Three kinds share this struct: with pSub set it is a pop-up, whose nID then goes unused; an id
// of 0 without text is a separator; the rest are commands or plain text. Test pSub first.
struct CMenu::CItem {
    CString strText;
    UINT nID = 0;
    UINT nState = 0;   // MF_GRAYED, MF_DISABLED, MF_CHECKED
    std::unique_ptr<CMenu> pSub;
};

namespace {

QString ToQ(const CString& s) { return QString::fromUtf16(s.GetString(), s.GetLength()); }

// Stands for a pop-up in GetMenuItemID and doubles as the not-found result there and in
// GetMenuState, EnableMenuItem and CheckMenuItem.
constexpr UINT kSubMenuId = 0xFFFFFFFF;

bool s_bShowAllAccelerators = false;

// Items show their "\t" keys as the table writes them.
QString ItemText(const CString& str) { return ToQ(str); }

}  // namespace

CMenu::CMenu() : m_pItems(std::make_unique<std::vector<CItem>>()) {}
CMenu::~CMenu() = default;

// A const menu still hands out its items for writing, which lets the const FindItem serve the
// methods that change them.
std::vector<CMenu::CItem>& CMenu::Items() const { return *m_pItems; }

BOOL CMenu::LoadMenu(UINT nIDResource)
{
    std::vector<CKwMenuItem> items;
    if (!KwFindMenu(nIDResource, items)) return FALSE;
    SetItems(items);
    return TRUE;
}

BOOL CMenu::CreatePopupMenu()
{
    Items().clear();
    m_bCreated = TRUE;
    return TRUE;
}

BOOL CMenu::DestroyMenu()
{
    const BOOL bWas = m_bCreated;
    Items().clear();
    m_bCreated = FALSE;
    return bWas;
}

// Replaces the whole tree, so pointers that GetSubMenu or FindItem gave into the old one dangle.
// An entry becomes a pop-up solely by having sub-items, and item states start at 0.
void CMenu::SetItems(const std::vector<CKwMenuItem>& items)
{
    Items().clear();
    m_bCreated = TRUE;
    for (const CKwMenuItem& src : items) {
        CItem item;
        item.strText = src.strText;
        item.nID = src.nID;
        if (!src.subItems.empty()) {
            item.pSub = std::make_unique<CMenu>();
            item.pSub->SetItems(src.subItems);
        }
        Items().push_back(std::move(item));
    }
}

std::vector<CKwMenuItem> CMenu::GetItems() const
{
    std::vector<CKwMenuItem> items;
    for (const CItem& item : Items()) {
        CKwMenuItem out{item.strText, item.pSub ? 0u : item.nID, {}};
        if (item.pSub) {
            // Non-empty subItems are the one mark of a pop-up in this form. An empty pop-up
            // therefore gets a blank entry, without which SetItems and AddActions would take it
            // for a plain item.
            out.subItems = item.pSub->GetItems();
            // An empty pop-up keeps its place and title.
            if (out.subItems.empty()) out.subItems.push_back({CString(), 0, {}});
        }
        items.push_back(std::move(out));
    }
    return items;
}

int CMenu::GetMenuItemCount() const { return m_bCreated ? static_cast<int>(Items().size()) : -1; }

UINT CMenu::GetMenuItemID(int nPos) const
{
    if (nPos < 0 || nPos >= static_cast<int>(Items().size())) return kSubMenuId;
    const CItem& item = Items()[static_cast<size_t>(nPos)];
    return item.pSub ? kSubMenuId : item.nID;
}

CMenu* CMenu::GetSubMenu(int nPos) const
{
    if (nPos < 0 || nPos >= static_cast<int>(Items().size())) return nullptr;
    return Items()[static_cast<size_t>(nPos)].pSub.get();
}

// By position this looks at its own level alone; by command it walks depth first, the first match
// wins and pop-ups themselves never match. ppOwner and pnIndex tell where the item sits: with
// command 10 followed by a pop-up holding command 20, a search for 20 yields the pop-up's menu and
// index 0. Both stay untouched on failure.
CMenu::CItem* CMenu::FindItem(UINT nPosition, UINT nFlags, CMenu** ppOwner, int* pnIndex) const
{
    if (nFlags & MF_BYPOSITION) {
        if (nPosition >= Items().size()) return nullptr;
        if (ppOwner) *ppOwner = const_cast<CMenu*>(this);
        if (pnIndex) *pnIndex = static_cast<int>(nPosition);
        return &Items()[nPosition];
    }
    for (size_t i = 0; i < Items().size(); ++i) {
        CItem& item = Items()[i];
        if (item.pSub) {
            if (CItem* pFound = item.pSub->FindItem(nPosition, nFlags, ppOwner, pnIndex)) return pFound;
            continue;
        }
        if (item.nID == nPosition && !(item.nID == 0 && item.strText.IsEmpty())) {
            if (ppOwner) *ppOwner = const_cast<CMenu*>(this);
            if (pnIndex) *pnIndex = static_cast<int>(i);
            return &item;
        }
    }
    return nullptr;
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const
{
    const CItem* pItem = FindItem(nIDItem, nFlags);
    rString = pItem ? pItem->strText : CString();
    return rString.GetLength();
}

BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags)
{
    CMenu* pOwner = nullptr;
    int nIndex = -1;
    if (FindItem(nPosition, nFlags, &pOwner, &nIndex) == nullptr) return FALSE;
    // The item leaves the menu that holds it, which may be a nested one. Erasing a pop-up destroys
    // its CMenu too.
    pOwner->Items().erase(pOwner->Items().begin() + nIndex);
    return TRUE;
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, const char16_t* pszNewItem)
{
    return InsertMenu(static_cast<UINT>(Items().size()), nFlags | MF_BYPOSITION, nIDNewItem, pszNewItem);
}

BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, const char16_t* pszNewItem)
{
    if (!m_bCreated) return FALSE;
    CMenu* pOwner = this;
    int nIndex = static_cast<int>(Items().size());
    if (nFlags & MF_BYPOSITION) {
        nIndex = std::min<int>(static_cast<int>(nPosition), nIndex);
    } else if (FindItem(nPosition, nFlags, &pOwner, &nIndex) == nullptr) {
        return FALSE;
    }
    CItem item;
    if (!(nFlags & MF_SEPARATOR)) item.strText = pszNewItem ? pszNewItem : u"";
    item.nState = nFlags & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
    if (nFlags & MF_POPUP) {
        // With MF_POPUP the id argument carries a CMenu pointer. Its items are copied, so the
        // caller keeps that menu and later changes to it do not show here; null gives an empty
        // pop-up.
        const auto* pSource = reinterpret_cast<const CMenu*>(nIDNewItem);
        item.pSub = std::make_unique<CMenu>();
        item.pSub->SetItems(pSource ? pSource->GetItems() : std::vector<CKwMenuItem>{});
    } else if (!(nFlags & MF_SEPARATOR)) {
        item.nID = static_cast<UINT>(nIDNewItem);
    }
    pOwner->Items().insert(pOwner->Items().begin() + nIndex, std::move(item));
    return TRUE;
}

BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, const char16_t* pszNewItem)
{
    CItem* pItem = FindItem(nPosition, nFlags);
    if (pItem == nullptr) return FALSE;
    if (nFlags & MF_SEPARATOR) {
        pItem->strText.Empty();
        pItem->nID = 0;
        pItem->pSub.reset();
        return TRUE;
    }
    pItem->strText = pszNewItem ? pszNewItem : u"";
    if (!pItem->pSub) pItem->nID = static_cast<UINT>(nIDNewItem);
    return TRUE;
}

UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const
{
    const CItem* pItem = FindItem(nID, nFlags);
    if (pItem == nullptr) return kSubMenuId;
    UINT nState = pItem->nState;
    // A pop-up's item count sits from bit 8 upwards: three items add 0x300.
    if (pItem->pSub) nState |= MF_POPUP | (static_cast<UINT>(pItem->pSub->Items().size()) << 8);
    else if (pItem->nID == 0 && pItem->strText.IsEmpty()) nState |= MF_SEPARATOR;
    return nState;
}

UINT CMenu::EnableMenuItem(UINT nIDItem, UINT nEnable)
{
    CItem* pItem = FindItem(nIDItem, nEnable & MF_BYPOSITION);
    if (pItem == nullptr) return kSubMenuId;
    const UINT nOld = pItem->nState & (MF_GRAYED | MF_DISABLED);
    // Grayed and disabled are replaced together while the check bit survives, so passing neither
    // flag enables the item.
    pItem->nState = (pItem->nState & ~(MF_GRAYED | MF_DISABLED)) | (nEnable & (MF_GRAYED | MF_DISABLED));
    return nOld;
}

UINT CMenu::CheckMenuItem(UINT nIDItem, UINT nCheck)
{
    CItem* pItem = FindItem(nIDItem, nCheck & MF_BYPOSITION);
    if (pItem == nullptr) return kSubMenuId;
    const UINT nOld = pItem->nState & MF_CHECKED;
    pItem->nState = (pItem->nState & ~MF_CHECKED) | (nCheck & MF_CHECKED);
    return nOld;
}

// Searches this level alone, unlike FindItem. An id of 0 is refused because separators and plain
// text carry it.
int CMenu::CommandToIndex(UINT nID) const
{
    for (size_t i = 0; i < Items().size(); ++i)
        if (!Items()[i].pSub && Items()[i].nID == nID && nID != 0) return static_cast<int>(i);
    return -1;
}

// ---- Qt menus ----

namespace {

void AddActions(QWidget* pQtMenu, const std::vector<CKwMenuItem>& items, const KW_MENU_HOOKS& hooks);

// Empties a menu or bar before it is built again. Its pop-ups go later, so a
// command that rebuilds the bar can run from one of their items.
void ClearQtMenu(QWidget* pQtMenu)
{
    for (QMenu* pSub : pQtMenu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) pSub->deleteLater();
    if (auto* pBar = qobject_cast<QMenuBar*>(pQtMenu)) pBar->clear();
    else if (auto* pMenu = qobject_cast<QMenu*>(pQtMenu)) pMenu->clear();
}

// A pop-up keeps its definition and is built again each time it opens, so
// the owner's changes to one showing never stick to the next.
void AddPopup(QWidget* pParent, const CKwMenuItem& item, const KW_MENU_HOOKS& hooks)
{
    QMenu* pSub = new QMenu(ToQ(item.strText), pParent);
    if (auto* pBar = qobject_cast<QMenuBar*>(pParent)) pBar->addMenu(pSub);
    else static_cast<QMenu*>(pParent)->addMenu(pSub);
    // The lambda runs after this call has returned, so it holds copies of the entries and hooks.
    // With pSub as its context, the connection ends with the pop-up.
    const std::vector<CKwMenuItem> subItems = item.subItems;
    QObject::connect(pSub, &QMenu::aboutToShow, pSub, [pSub, subItems, hooks] {
        ClearQtMenu(pSub);
        // A scratch menu takes the changes fnShow makes. If fnShow returns false, the pop-up stays
        // empty. Deeper pop-ups are created here but filled only when they open in turn.
        CMenu menu;
        menu.SetItems(subItems);
        if (hooks.fnShow && !hooks.fnShow(&menu)) return;
        AddActions(pSub, menu.GetItems(), hooks);
    });
}

void AddActions(QWidget* pQtMenu, const std::vector<CKwMenuItem>& items, const KW_MENU_HOOKS& hooks)
{
    auto* pMenu = qobject_cast<QMenu*>(pQtMenu);
    for (const CKwMenuItem& item : items) {
        if (!item.subItems.empty()) {
            AddPopup(pQtMenu, item, hooks);
            continue;
        }
        if (item.nID == 0 && item.strText.IsEmpty()) {
            if (pMenu) pMenu->addSeparator();
            continue;
        }
        QAction* pAction = new QAction(ItemText(item.strText), pQtMenu);
        pAction->setData(item.nID);
        // State is asked for once, when the action is made. Pop-ups are rebuilt on opening, while
        // commands directly in a bar keep theirs until the next KwFillQtMenu. Any non-zero
        // m_nCheck shows as a plain check.
        if (hooks.fnUpdate && item.nID != 0) {
            CCmdUI ui;
            ui.m_nID = item.nID;
            hooks.fnUpdate(&ui);
            pAction->setEnabled(ui.m_bEnabled != FALSE);
            pAction->setCheckable(ui.m_nCheck != 0);
            pAction->setChecked(ui.m_nCheck != 0);
            if (ui.m_bTextSet) pAction->setText(ItemText(ui.m_strText));
        }
        const UINT nID = item.nID;
        const auto fnRun = hooks.fnRun;
        QObject::connect(pAction, &QAction::triggered, pAction, [fnRun, nID] {
            if (fnRun) fnRun(nID);
        });
        pQtMenu->addAction(pAction);
    }
}

}  // namespace

// fnShow is not called for this top level, only for the pop-ups beneath it; TrackPopupMenu calls
// it before filling.
void KwFillQtMenu(QWidget* pQtMenu, const std::vector<CKwMenuItem>& items, const KW_MENU_HOOKS& hooks)
{
    ClearQtMenu(pQtMenu);
    AddActions(pQtMenu, items, hooks);
}

// A null window, frames, MDI children and views send commands through a frame: pWnd itself if it
// is one, otherwise the application's main window. Without a frame the hooks come back empty and
// choosing an item does nothing. Other windows get their commands directly and have no fnShow, so
// their pop-ups open as defined.
KW_MENU_HOOKS KwMenuHooksFor(CWnd* pWnd)
{
    KW_MENU_HOOKS hooks;
    CWinAppEx* pApp = AfxGetApp();
    CMDIFrameWndEx* pFrame = pApp ? pApp->m_pMainWnd : nullptr;
    const bool bFrameRoute = pWnd == nullptr || dynamic_cast<CMDIFrameWndEx*>(pWnd) != nullptr ||
                             dynamic_cast<CView*>(pWnd) != nullptr || dynamic_cast<CMDIChildWndEx*>(pWnd) != nullptr;
    if (bFrameRoute) {
        if (auto* pOwnFrame = dynamic_cast<CMDIFrameWndEx*>(pWnd)) pFrame = pOwnFrame;
        if (pFrame == nullptr) return hooks;
        // Actions keep copies of these hooks and can outlive the window, hence the QPointer, which
        // turns null when the window is destroyed.
        QPointer<CMDIFrameWndEx> pGuard(pFrame);
        hooks.fnShow = [pGuard](CMenu* pMenu) { return pGuard ? pGuard->OnShowPopupMenu(pMenu) : FALSE; };
        hooks.fnUpdate = [pGuard](CCmdUI* pCmdUI) {
            if (pGuard) pGuard->UpdateCmdUI(pCmdUI);
        };
        hooks.fnRun = [pGuard](UINT nID) {
            if (pGuard) pGuard->OnCommand(MAKEWPARAM(static_cast<WORD>(nID), 0), 0);
        };
        return hooks;
    }
    QPointer<CWnd> pGuard(pWnd);
    hooks.fnUpdate = [pGuard](CCmdUI* pCmdUI) {
        if (pGuard) pGuard->OnCmdMsg(pCmdUI->m_nID, CN_UPDATE_COMMAND_UI, pCmdUI);
    };
    hooks.fnRun = [pGuard](UINT nID) {
        if (pGuard) pGuard->OnCmdMsg(nID, CN_COMMAND, nullptr);
    };
    return hooks;
}

// For a keyboard request the event's own position is not used: the menu opens at the pointer if
// that is over the window, else at the window's top-left corner.
QPoint KwContextMenuPoint(const QWidget& wnd, const QContextMenuEvent& request)
{
    if (request.reason() != QContextMenuEvent::Keyboard) return request.globalPos();
    const QPoint ptPointer = QCursor::pos();
    return wnd.rect().contains(wnd.mapFromGlobal(ptPointer)) ? ptPointer : wnd.mapToGlobal(QPoint(0, 0));
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd)
{
    if (!m_bCreated || Items().empty()) return FALSE;
    KW_MENU_HOOKS hooks = KwMenuHooksFor(pWnd);
    if (hooks.fnShow && !hooks.fnShow(this)) return FALSE;
    UINT nChosen = 0;
    const auto fnRun = hooks.fnRun;
    // While the menu is up a choice is merely noted; the window's handler runs after exec has
    // returned, or not at all under TPM_RETURNCMD. Capturing the local by reference works because
    // exec blocks and the Qt menu is destroyed before nChosen.
    hooks.fnRun = [&nChosen](UINT nID) { nChosen = nID; };
    QMenu menu(pWnd);
    KwFillQtMenu(&menu, GetItems(), hooks);
    menu.exec(QPoint(x, y));
    if (nChosen == 0) return 0;
    if (nFlags & TPM_RETURNCMD) return static_cast<BOOL>(nChosen);
    if (fnRun) fnRun(nChosen);
    return TRUE;
}

// ---- Managers ----

BOOL CContextMenuManager::AddMenu(const char16_t* pszName, UINT uiMenuResId)
{
    // The resource must exist, though only its id is kept. A name already known gets the new id
    // instead of a second entry.
    std::vector<CKwMenuItem> items;
    if (pszName == nullptr || !KwFindMenu(uiMenuResId, items)) return FALSE;
    for (auto& [strName, nID] : m_menus)
        if (strName == pszName) {
            nID = uiMenuResId;
            return TRUE;
        }
    m_menus.emplace_back(CString(pszName), uiMenuResId);
    return TRUE;
}

UINT CContextMenuManager::GetMenuByName(const char16_t* pszName) const
{
    for (const auto& [strName, nID] : m_menus)
        if (pszName != nullptr && strName == pszName) return nID;
    return 0;
}

// Shows the first pop-up of a resource, and only if AddMenu registered it. TRUE says that the
// pop-up was found, not that a command was chosen.
BOOL CContextMenuManager::ShowPopupMenu(UINT uiMenuResId, int x, int y, CWnd* pWndOwner, BOOL, BOOL bRightAlign)
{
    bool bRegistered = false;
    for (const auto& entry : m_menus) bRegistered = bRegistered || entry.second == uiMenuResId;
    CMenu menu;
    if (!bRegistered || !menu.LoadMenu(uiMenuResId)) return FALSE;
    CMenu* pPopup = menu.GetSubMenu(0);
    if (pPopup == nullptr) return FALSE;
    // Right alignment needs the width beforehand, so a throwaway menu is filled and measured: x =
    // 500 and a width of 120 give 380. It has no hooks, so texts set by fnUpdate do not count.
    if (bRightAlign) {
        QMenu probe;
        KwFillQtMenu(&probe, pPopup->GetItems(), {});
        x -= probe.sizeHint().width();
    }
    pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, x, y, pWndOwner);
    return TRUE;
}

void CTooltipManager::SetTooltipParams(UINT nTypes, const CMFCToolTipInfo* pParams)
{
    // Drops the entries whose types all lie within nTypes: setting 0x3 replaces an entry for 0x1.
    std::erase_if(m_params, [nTypes](const auto& entry) { return (entry.first & nTypes) == entry.first; });
    m_params.emplace_back(nTypes, pParams ? *pParams : CMFCToolTipInfo{});
}

BOOL CTooltipManager::GetTooltipParams(UINT nType, CMFCToolTipInfo& params) const
{
    for (const auto& [nTypes, info] : m_params)
        if (nTypes & nType) {
            params = info;
            return TRUE;
        }
    return FALSE;
}

void CTooltipManager::ApplyTo(QWidget* pWidget) const
{
    CMFCToolTipInfo info;
    if (pWidget == nullptr || !GetTooltipParams(AFX_TOOLTIP_TYPE_ALL, info)) return;
    QPalette palette = pWidget->palette();
    auto toColor = [](COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); };
    // A colour of -1 means none was given and leaves the palette's own in place.
    if (info.m_clrFill != static_cast<COLORREF>(-1)) palette.setColor(QPalette::ToolTipBase, toColor(info.m_clrFill));
    if (info.m_clrText != static_cast<COLORREF>(-1)) palette.setColor(QPalette::ToolTipText, toColor(info.m_clrText));
    pWidget->setPalette(palette);
}

void CKeyboardManager::ShowAllAccelerators(BOOL bShowAll, const char16_t*) { s_bShowAllAccelerators = bShowAll != FALSE; }

BOOL CKeyboardManager::IsShowAllAccelerators() { return s_bShowAllAccelerators ? TRUE : FALSE; }
