// Each pop-up of the frame is adapted just before it shows: placeholders
// give way to the font menu, the object commands of the canvas menu and the
// transition patterns; layouts and screen tags get their names; commands
// the installation switches off go.

#include "editor/frame/PopupMenus.h"

#include <optional>

#include "editor/app/CptDrawApp.h"
#include "editor/app/WindowPosFile.h"
#include "editor/controls/EditorShared.h"
#include "editor/document/CptDrawDoc.h"
#include "editor/frame/MainFrame.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/command/CptDrawFonts.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawText.h"
#include "platform/qt/Bars.h"
#include "platform/qt/Resources.h"

namespace {

// Each placeholder command below marks a spot in a menu resource. OnShowPopupMenu looks for it to
// learn which pop-up it has been given and where the run-time items belong.
constexpr UINT ID_FONT_PLACEHOLDER = 34305;
constexpr UINT ID_OBJECT_PLACEHOLDER = 33632;
constexpr UINT ID_PATTERN_IN = 33376;
constexpr UINT ID_PATTERN_OUT = 33420;
// A pattern's command is the first ID plus its index in s_szPatterns. The 19 names take 33664 to
// 33682 for one direction and 33712 to 33730 for the other, so the first block has room for 48
// names before it would run into the second.
constexpr UINT ID_PATTERN_IN_FIRST = 33664;
constexpr UINT ID_PATTERN_OUT_FIRST = 33712;
constexpr UINT ID_PROFILE_PLACEHOLDER = 36113;
constexpr UINT ID_CLOSE_AFTER_SAVE = 33167;
constexpr UINT ID_WINDOW_LAYOUT_FIRST = 36385;
constexpr UINT ID_SCHEDULE_START = 32833;
constexpr UINT ID_EXTENDED_SETTINGS = 34227;
constexpr UINT ID_SCREEN_TAG_ITEM_FIRST = 38417;
constexpr UINT ID_CUT_OUT_TARGET = 33343;
constexpr size_t s_nMaxItemText = 1024;

// The order is part of the command numbering: a name added anywhere but at the end shifts the
// commands of the names after it.
const char16_t* const s_szPatterns[] = {
    u"なし", u"カット", u"ワイプ", u"ロール", u"フェード", u"ターン", u"ズーム", u"フォーカス", u"バースト", u"ストリーム",
    u"円ワイプ", u"逆円ワイプ", u"ソフトワイプ", u"外センターワイプ", u"内センターワイプ", u"爆発", u"カール", u"ドア",
    u"ページカール",
};

// Searches depth first and tests only leaves; a sub-menu's own ID is not looked at. Separators
// have ID 0 and no text, so a search for command 0 passes over them and matches only a leaf that
// has a text.
bool Holds(const std::vector<CKwMenuItem>& items, UINT nCommand)
{
    for (const CKwMenuItem& item : items)
        if (item.subItems.empty() ? item.nID == nCommand && (nCommand != 0 || !item.strText.IsEmpty())
                                  : Holds(item.subItems, nCommand))
            return true;
    return false;
}

// Looks only inside sub-menus: a command that sits directly in the menu gives -1, while one nested
// several levels down gives the position of the top entry above it.
int FindEntryHolding(const CMenu& menu, UINT nCommand)
{
    const std::vector<CKwMenuItem> items = menu.GetItems();
    for (size_t i = 0; i < items.size(); ++i)
        if (!items[i].subItems.empty() && Holds(items[i].subItems, nCommand)) return static_cast<int>(i);
    return -1;
}

void RemoveOwnItem(CMenu& menu, UINT nCommand)
{
    if (const int n = menu.CommandToIndex(nCommand); n >= 0) menu.RemoveMenu(static_cast<UINT>(n), MF_BYPOSITION);
}

// Does nothing when the menu lacks the command, so callers can name every item they know without
// asking which pop-up this is. The command is passed to ModifyMenu again because the item is
// addressed by position there, and it must keep its ID.
void SetOwnItemText(CMenu& menu, UINT nCommand, const CString& strText)
{
    const int n = menu.CommandToIndex(nCommand);
    if (n < 0) return;
    CString strOld;
    menu.GetMenuString(static_cast<UINT>(n), strOld, MF_BYPOSITION);
    if (strOld != strText) menu.ModifyMenu(static_cast<UINT>(n), MF_BYPOSITION | MF_STRING, nCommand, strText.GetString());
}

// The items under top-level entry nPos (from 0) of a menu resource. A missing resource, or a
// position past its end, gives an empty list.
std::vector<CKwMenuItem> MenuPart(UINT nIDMenu, size_t nPos)
{
    std::vector<CKwMenuItem> items;
    if (!KwFindMenu(nIDMenu, items) || nPos >= items.size()) return {};
    return items[nPos].subItems;
}

// Null when there is no application object. The callers then act as if each optional feature were
// switched off.
const CCptDrawIni* Ini()
{
    const CCptDrawApp* pApp = GetCptDrawApp();
    return pApp != nullptr ? &pApp->m_CptDrawIni : nullptr;
}

}  // namespace

// ---- Building and searching menus ----

std::vector<CKwMenuItem> BuildFontMenuItems(const std::vector<CFontMenuEntry>& fonts)
{
    // At most one class-1 and one class-2 sub-menu are open at a time. Each is built up on its own
    // and moved into its parent only when it is closed, so no pointer into a growing vector is
    // kept.
    std::vector<CKwMenuItem> root;
    std::optional<CKwMenuItem> open1, open2;
    CString strPrev1, strPrev2;
    auto close2 = [&] {
        if (!open2) return;
        (open1 ? open1->subItems : root).push_back(std::move(*open2));
        open2.reset();
    };
    // The class-2 menu has to be closed first: close2 puts it into open1 while that is still open,
    // and would otherwise put it at the root.
    auto close1 = [&] {
        close2();
        if (!open1) return;
        root.push_back(std::move(*open1));
        open1.reset();
    };
    const size_t nCount = std::min(fonts.size(), static_cast<size_t>(FONT_MENU_MAX_ITEMS));
    for (size_t n = 0; n < nCount; ++n) {
        const CFontMenuEntry& f = fonts[n];
        // Classes are compared with the previous entry only, so the list must come grouped.
        // Entries of class A, B, A give three sub-menus, the two for A being separate.
        if (f.strClass1 != strPrev1) {
            close1();
            if (!f.strClass1.IsEmpty()) open1 = CKwMenuItem{f.strClass1, 0, {}};
            // A new class 1 starts its class 2 afresh even when the name
            // repeats, so the font never misses its sub-menu.
            strPrev2.Empty();
        }
        if (f.strClass2 != strPrev2) {
            close2();
            if (!f.strClass2.IsEmpty()) open2 = CKwMenuItem{f.strClass2, 0, {}};
        }
        // With class 2 "Gothic" the font "Gothic Bold" is listed as " Bold"; a name that does not
        // begin with its class is listed whole.
        CString strName = f.strName;
        if (!f.strClass2.IsEmpty() && strName.Left(f.strClass2.GetLength()) == f.strClass2)
            strName = strName.Mid(f.strClass2.GetLength());
        // The command comes from the index in the whole list, not from the place in the sub-menu,
        // so entry 5 is 34311 wherever it is grouped. Handlers can subtract ID_FONT_MENU_FIRST to
        // get the font back.
        CKwMenuItem item{strName, ID_FONT_MENU_FIRST + static_cast<UINT>(n), {}};
        if (open2) open2->subItems.push_back(std::move(item));
        else if (open1) open1->subItems.push_back(std::move(item));
        else root.push_back(std::move(item));
        strPrev1 = f.strClass1;
        strPrev2 = f.strClass2;
    }
    close1();
    return root;
}

BOOL BuildFontMenu(CMenu& menu)
{
    if (!menu.CreatePopupMenu()) return FALSE;
    const CCptDrawFonts* pFonts = CCptDrawCommand::GetCptDrawFonts();
    std::vector<CFontMenuEntry> fonts;
    // Capped here as well as in BuildFontMenuItems, so that entries which would not be listed are
    // not fetched.
    const int64_t nCount = std::min<int64_t>(pFonts->GetFontListCount(), FONT_MENU_MAX_ITEMS);
    for (int64_t n = 0; n < nCount; ++n)
        fonts.push_back({pFonts->GetFontListClass1(n), pFonts->GetFontListClass2(n), pFonts->GetFontListName(n)});
    menu.SetItems(BuildFontMenuItems(fonts));
    return TRUE;
}

void InsertMenuItems(CMenu& popup, int& nPos, const CMenu& menu)
{
    // Works on a copy of the pop-up's items and sets the whole list back at the end. Inserting two
    // items at position 2 puts them at 2 and 3 and leaves nPos at 4, on the item that stood at 2
    // before. A position past the end appends.
    std::vector<CKwMenuItem> items = popup.GetItems();
    for (CKwMenuItem item : menu.GetItems()) {
        if (item.strText.GetLength() > static_cast<int>(s_nMaxItemText)) item.strText = item.strText.Left(s_nMaxItemText);
        const size_t nAt = std::min(static_cast<size_t>(std::max(nPos, 0)), items.size());
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(nAt), std::move(item));
        ++nPos;
    }
    popup.SetItems(items);
}

int FindSubmenuItem(const CMenu& popup, UINT nCommand) { return FindEntryHolding(popup, nCommand); }

int FindMenuBarEntry(const CMenu& menuBar, UINT nCommand) { return FindEntryHolding(menuBar, nCommand); }

// ---- The frame's pop-up hook ----

void CMainFrame::InsertObjectMenu(CMenu& popup, int& nPos)
{
    CCptDrawDoc* pDoc = GetActiveCaption();
    CLayerCtrl* pCtrl = pDoc != nullptr ? pDoc->GetLayerCtrl() : nullptr;
    // Nothing is inserted without a caption and its layers; the caller still takes the placeholder
    // away.
    if (pCtrl == nullptr) return;
    CCptDrawObject* pObject = nullptr;
    int k = pCtrl->GetActiveObjectType(&pObject);
    // A single text object whose GetEdit() is 1 gets a type of its own, 13, which selects part 4
    // of the menu resource below instead of part 3.
    if (k == 1) {
        CCptDrawObject* pOne = pObject != nullptr ? pObject : pCtrl->GetOneActiveObject();
        if (pOne != nullptr && pOne->GetType() == 1 && static_cast<CCptDrawText*>(pOne)->GetEdit() == 1) k = 13;
    }
    const CLayer* pLayer = pCtrl->GetLayer(pCtrl->GetActiveLayer());
    const bool b3DLayer = pLayer != nullptr && pLayer->GetLayerMode() == 2;
    // Type 1200 counts only on a layer of mode 2; the other types listed do so on any layer.
    const bool bMulti = (k >= 1001 && k <= 1010) || k == 1014 || k == 1016 || k == 1017 || k == 1018 || k == 1081 ||
                        k == 1201 || k == 1202 || (k == 1200 && b3DLayer);
    // nType is the part of menu 131 to insert, 0 meaning none, and b3D allows part 2 to follow it
    // on a layer of mode 2. On such a layer type 1001 gets parts 3, 2 and 6, type 1201 gets 2 and
    // 6, and type 1200, which falls to the default, gets 1 and 6.
    int nType = 1;
    bool b3D = true;
    switch (k) {
    case 1: case 1001: nType = 3; break;
    case 13: nType = 4; break;
    case 9: nType = 5; break;
    case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 10: case 14: case 16: case 1201: case 1202:
        nType = 0;
        break;
    default:
        nType = 1;
        b3D = false;
        break;
    }
    CMenu part;
    part.CreatePopupMenu();
    // Each part ends with an item of no text and ID 0, a separator, which sets it off from
    // whatever follows.
    auto insertPart = [&](size_t nSub) {
        std::vector<CKwMenuItem> items = MenuPart(131, nSub);
        items.push_back({CString(), 0, {}});
        part.SetItems(items);
        InsertMenuItems(popup, nPos, part);
    };
    if (nType != 0) insertPart(static_cast<size_t>(nType));
    if (b3D && b3DLayer) insertPart(2);
    if (bMulti) {
        insertPart(6);
        // Part 6 brings this command in, or the pop-up had it already. When the removed item lay
        // before the insertion point, nPos steps back by one to stay on the same item.
        if (const int n = popup.CommandToIndex(ID_CUT_OUT_TARGET); n >= 0) {
            popup.RemoveMenu(static_cast<UINT>(n), MF_BYPOSITION);
            if (n < nPos) --nPos;
        }
    }
}

BOOL CMainFrame::OnShowPopupMenu(CMenu* pMenuPopup)
{
    CMDIFrameWndEx::OnShowPopupMenu(pMenuPopup);
    if (pMenuPopup == nullptr) return TRUE;
    CMenu& menu = *pMenuPopup;
    const BOOL bCustomizing = CMFCToolBar::IsCustomizeMode();
    // Every sub-menu case ends the same way: the placeholder, now behind
    // what was inserted, goes.
    auto replacePlaceholder = [&](UINT nPlaceholder, auto&& fill) -> BOOL {
        // While toolbars are being customized the menu is left as it is, placeholder included.
        if (bCustomizing) return FALSE;
        // The insertion pushes the placeholder back, so it is looked up again by its command for
        // removal; the index found here is out of date by then.
        int nPos = menu.CommandToIndex(nPlaceholder);
        fill(nPos);
        RemoveOwnItem(menu, nPlaceholder);
        return TRUE;
    };
    auto patterns = [&](UINT nFirst) {
        return [&menu, nFirst](int& nPos) {
            CMenu names;
            names.CreatePopupMenu();
            for (size_t i = 0; i < std::size(s_szPatterns); ++i)
                names.AppendMenu(MF_STRING, nFirst + static_cast<UINT>(i), s_szPatterns[i]);
            InsertMenuItems(menu, nPos, names);
        };
    };
    // The first placeholder found decides the case and returns, so a pop-up that has one gets none
    // of the text changes and removals further down.
    if (menu.CommandToIndex(ID_FONT_PLACEHOLDER) >= 0)
        return replacePlaceholder(ID_FONT_PLACEHOLDER, [&menu](int& nPos) {
            CMenu fonts;
            if (BuildFontMenu(fonts)) InsertMenuItems(menu, nPos, fonts);
        });
    if (menu.CommandToIndex(ID_OBJECT_PLACEHOLDER) >= 0)
        return replacePlaceholder(ID_OBJECT_PLACEHOLDER, [this, &menu](int& nPos) { InsertObjectMenu(menu, nPos); });
    if (menu.CommandToIndex(ID_PATTERN_IN) >= 0) return replacePlaceholder(ID_PATTERN_IN, patterns(ID_PATTERN_IN_FIRST));
    if (menu.CommandToIndex(ID_PATTERN_OUT) >= 0) return replacePlaceholder(ID_PATTERN_OUT, patterns(ID_PATTERN_OUT_FIRST));
    // Nothing takes this placeholder's place; it is only removed.
    if (menu.CommandToIndex(ID_PROFILE_PLACEHOLDER) >= 0) return replacePlaceholder(ID_PROFILE_PLACEHOLDER, [](int&) {});

    const CCptDrawIni* pIni = Ini();
    if (pIni == nullptr || pIni->GetSaveAfterClose() == 0) RemoveOwnItem(menu, ID_CLOSE_AFTER_SAVE);
    // Layouts 0 to 9 are commands 36385 to 36394. A layout without a name keeps the text from the
    // menu resource.
    for (int i = 0; i < 10; ++i) {
        const UINT nID = ID_WINDOW_LAYOUT_FIRST + static_cast<UINT>(i);
        if (menu.CommandToIndex(nID) < 0) continue;
        if (const CString strName = GetWindowPosName(i); !strName.IsEmpty()) SetOwnItemText(menu, nID, strName);
    }
    SetOwnItemText(menu, ID_SCHEDULE_START, LookupStringTable(u"スケジュール登録") + u"起動");
    const CString strPlaylist = LookupStringTable(u"プレイリスト");
    SetOwnItemText(menu, ID_APPEND_SAVE, strPlaylist + u"追加保存");
    SetOwnItemText(menu, ID_INSERT_SAVE, strPlaylist + u"挿入保存");
    RemoveOwnItem(menu, ID_EXTENDED_SETTINGS);
    // Tags 0 to 9 are commands 38417 to 38426. An unset tag shows its number counted from 1, so j
    // = 2 reads "画面タグ3(未設定)"; a set one shows its second name, or the tag itself when that is
    // empty.
    if (CCptDrawDoc* pDoc = GetActiveCaption(); pDoc != nullptr && menu.CommandToIndex(ID_SCREEN_TAG_ITEM_FIRST) >= 0) {
        const CLayerCtrl* pCtrl = pDoc->GetLayerCtrl();
        for (int j = 0; pCtrl != nullptr && j < 10; ++j) {
            const CString strTag = pCtrl->GetScreenTagName(j), strName = pCtrl->GetScreenTagName2(j);
            CString strText;
            if (strTag.IsEmpty()) strText.Format(u"画面タグ%d(未設定)", j + 1);
            else strText = strName.IsEmpty() ? strTag : strName;
            // A single "&" would underline the next letter and vanish.
            strText.Replace(u"&", u"&&");
            SetOwnItemText(menu, ID_SCREEN_TAG_ITEM_FIRST + static_cast<UINT>(j), strText);
        }
    }
    // The two searches remove the whole sub-menu that holds the command. The second runs after the
    // removals before it, since those shift the positions.
    if (pIni == nullptr || pIni->GetSupportEnable3D() == 0) {
        if (const int n = FindSubmenuItem(menu, 33345); n >= 0) menu.RemoveMenu(static_cast<UINT>(n), MF_BYPOSITION);
        for (UINT nID : {34051u, 34145u, 34146u}) RemoveOwnItem(menu, nID);
        if (const int n = FindSubmenuItem(menu, 34225); n >= 0) menu.RemoveMenu(static_cast<UINT>(n), MF_BYPOSITION);
    }
    if (pIni == nullptr || pIni->GetSupportEnableMovie() == 0) RemoveOwnItem(menu, 34052);
    if (pIni == nullptr || pIni->GetSupportEnableLegacy() == 0) RemoveOwnItem(menu, 32803);
    return TRUE;
}

// ---- Tool tips and prompts ----

BOOL CMainFrame::GetToolbarButtonToolTipText(const CMFCToolBarButton* pButton, CString& strTipText)
{
    if (pButton == nullptr || (pButton->m_nID != ID_INSERT_SAVE && pButton->m_nID != ID_APPEND_SAVE)) return FALSE;
    const CString strWord = LookupStringTable(u"プレイリスト");
    // FALSE leaves strTipText untouched. A tip is made only when the string table replaces the
    // default playlist word.
    if (strWord == u"プレイリスト") return FALSE;
    strTipText = strWord + (pButton->m_nID == ID_INSERT_SAVE ? u"に挿入保存" : u"に追加保存");
    return TRUE;
}

BOOL CMainFrame::GetMessageString(UINT nID, CString& rMessage) const
{
    const CString strWord = LookupStringTable(u"プレイリスト");
    if ((nID == ID_INSERT_SAVE || nID == ID_APPEND_SAVE) && strWord != u"プレイリスト") {
        rMessage.Format(nID == ID_INSERT_SAVE ? u"作業中のテロップを%sに挿入保存" : u"作業中のテロップを%sに追加保存",
                        strWord.GetString());
        return TRUE;
    }
    // FALSE on this path does not mean that there is no text: rMessage holds the command's string
    // up to its first line break, so "prompt\ntip" gives "prompt".
    rMessage = KwLoadString(nID);
    if (const int n = rMessage.Find(u'\n'); n >= 0) rMessage = rMessage.Left(n);
    return FALSE;
}
