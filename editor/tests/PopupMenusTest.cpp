// The frame's adaptation of pop-up menus, compared as item trees: the
// canvas menu by selection, the entries the settings switch off, screen-tag
// and save texts, the font menu by classes, the pattern lists and nothing
// built while tool bars are customised.

#include "editor/frame/PopupMenus.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "editor/tests/FrameTestSupport.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawText.h"

namespace {

using Items = std::vector<CKwMenuItem>;

// The commands of a tree in order, 0 for separators, -1 opening a sub-menu.
std::vector<int> Flat(const Items& items)
{
    // A sub-menu adds no end marker and its own command number is not kept, so {sub{1}, 2} and
    // {sub{1, 2}} both read -1, 1, 2. An entry whose sub-menu is empty is listed by its number
    // like a plain command.
    std::vector<int> v;
    for (const CKwMenuItem& item : items) {
        if (!item.subItems.empty()) {
            v.push_back(-1);
            const std::vector<int> sub = Flat(item.subItems);
            v.insert(v.end(), sub.begin(), sub.end());
        } else {
            v.push_back(static_cast<int>(item.nID));
        }
    }
    return v;
}

Items MenuPart(UINT nMenu, size_t nPos)
{
    Items items;
    EXPECT_TRUE(KwFindMenu(nMenu, items));
    // A position past the end gives an empty list, so the caller's comparison fails instead of
    // reading out of range.
    return nPos < items.size() ? items[nPos].subItems : Items();
}

std::vector<int> Join(std::initializer_list<std::vector<int>> parts)
{
    std::vector<int> v;
    for (const auto& p : parts) v.insert(v.end(), p.begin(), p.end());
    return v;
}

}  // namespace

// Each test calls NewFrame before Shown, because Shown works through m_frame.
class PopupMenus : public CFrameTest<> {
protected:
    void TearDown() override
    {
        // The label lists belong to the application state, not to the frame, so words set by one
        // test would otherwise carry over into the next.
        EditorAppState().labelKeys.clear();
        EditorAppState().labelTexts.clear();
        CFrameTest<>::TearDown();
    }
    CMainFrame& NewFrame(const std::u16string& strIni = u"")
    {
        // The settings go in before the frame is created, so the frame starts with them.
        StartWith(strIni);
        return CFrameTest<>::NewFrame();
    }
    // The pop-up as the hook leaves it; with bDeep every sub-menu is shown
    // too, as each is when it opens.
    Items Shown(const Items& items, BOOL* pbShown = nullptr, bool bDeep = false)
    {
        // The hook edits a menu built here from the items; the caller's list stays as it was and
        // can be shown again under other conditions.
        CMenu menu;
        menu.CreatePopupMenu();
        menu.SetItems(items);
        const BOOL bShown = m_frame->OnShowPopupMenu(&menu);
        if (pbShown != nullptr) *pbShown = bShown;
        Items out = menu.GetItems();
        // Only sub-menus still present after the hook ran on their parent are visited. Each goes
        // through the hook as a pop-up of its own, and pbShown tells only about the outermost one.
        for (CKwMenuItem& item : out)
            if (bDeep && !item.subItems.empty()) item.subItems = Shown(item.subItems, nullptr, true);
        return out;
    }
    // A menu bar's pop-ups each as shown.
    Items ShownBar(Items items)
    {
        // The bar's top row never goes through the hook itself, only the pop-ups below it.
        for (CKwMenuItem& item : items) item.subItems = Shown(item.subItems, nullptr, true);
        return items;
    }
};

TEST_F(PopupMenus, TheCanvasMenuStartsWithTheCommandsOfTheSelection)
{
    NewFrame();
    const Items edit = MenuPart(131, 0);
    std::vector<int> rest = Flat(edit);
    rest.erase(rest.begin());   // the placeholder
    // Each part put in front of the menu is followed by a separator, hence the closing 0.
    auto part = [](size_t nPos) {
        std::vector<int> v = Flat(MenuPart(131, nPos));
        v.push_back(0);
        return v;
    };
    // Without a caption only the placeholder goes.
    EXPECT_EQ(Flat(Shown(edit)), rest);

    CCptDrawDoc& doc = OpenCaption();
    CCptDrawCommand& engine = *doc.GetCommand();
    CLayerCtrl& ctrl = *doc.GetLayerCtrl();
    EXPECT_EQ(Flat(Shown(edit)), Join({part(1), rest}));   // 新規

    ASSERT_EQ(engine.AddNewText({100, 100}, {600, 200}, 1), 1);
    ASSERT_EQ(engine.AddNewText({100, 300}, {600, 400}, 1), 1);
    engine.SelectObjectAll();
    ctrl.GetLayer(ctrl.GetActiveLayer())->SetLayerMode(2);
    // Part 6 is expected without 33343 here. The number has to be in the part, since erasing at
    // end() is undefined.
    std::vector<int> multi = part(6);
    multi.erase(std::find(multi.begin(), multi.end(), 33343));
    EXPECT_EQ(Flat(Shown(edit)), Join({part(3), part(2), multi, rest}));   // 文字列, ３Ｄ, 複数選択

    // Mode and selection go back first, so that the text added next is the one active object and
    // the earlier parts drop out.
    ctrl.GetLayer(ctrl.GetActiveLayer())->SetLayerMode(0);
    engine.DeselectAllObject();
    ASSERT_EQ(engine.AddNewText({100, 500}, {600, 600}, 1), 1);
    auto* pText = static_cast<CCptDrawText*>(ctrl.GetOneActiveObject());
    ASSERT_NE(pText, nullptr);
    // The edit state is switched only when it is 0, so the test holds whether or not a new text
    // starts out being edited.
    if (pText->GetEdit() == 0) { ASSERT_EQ(engine.SwitchActiveTextEdit(), 1); }
    ASSERT_EQ(pText->GetEdit(), 1);
    EXPECT_EQ(Flat(Shown(edit)), Join({part(4), rest}));   // 文字

    // Customising builds nothing and keeps the pop-up closed.
    CMFCToolBar::SetCustomizeMode(TRUE);
    // Starts as TRUE so that the FALSE expected below can only have come from the hook.
    BOOL bShown = TRUE;
    // The comparison is with the whole of edit, not rest: the placeholder must still be at the
    // front.
    EXPECT_EQ(Flat(Shown(edit, &bShown)), Flat(edit));
    EXPECT_FALSE(bShown);
}

TEST_F(PopupMenus, EntriesASettingSwitchesOffAreGone)
{
    // The two cases check each other: 34051, 34146 and 33345 go with 3D off but stay with movies
    // off, while 34052 and 33167 do the reverse.
    const std::vector<UINT> off3D{33345, 34051, 34145, 34146, 34225, 34226};
    const struct { const char* what; const char16_t* ini; std::vector<UINT> gone, kept; } cases[] = {
        {"3D off", u"SaveAfterClose=1\r\n[SUPPORT]\r\nEnable3D=0\r\n", off3D, {34052, 33167, 34050}},
        {"movies off", u"[SUPPORT]\r\nEnableMovie=0\r\n", {34052, 33167, 34227}, {34051, 34146, 33345}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NewFrame(c.ini);
        Items menu;
        ASSERT_TRUE(KwFindMenu(129, menu));
        const std::vector<int> shown = Flat(ShownBar(menu));
        auto has = [&shown](UINT nID) { return std::find(shown.begin(), shown.end(), static_cast<int>(nID)) != shown.end(); };
        for (UINT nID : c.gone) EXPECT_FALSE(has(nID)) << nID;
        for (UINT nID : c.kept) EXPECT_TRUE(has(nID)) << nID;
    }
}

TEST_F(PopupMenus, ScreenTagsLayoutsAndSaveCommandsAreNamed)
{
    NewFrame();
    CCptDrawDoc& doc = OpenCaption();
    CLayerCtrl& ctrl = *doc.GetLayerCtrl();
    ctrl.SetScreenTagName(0, u"A&B");
    ctrl.SetScreenTagName(2, u"TAG");
    ctrl.SetScreenTagName2(2, u"名前");
    Items items;
    // Every entry starts as "x", so any other text read back was set by the hook.
    for (UINT nID = 38417; nID < 38427; ++nID) items.push_back({u"x", nID, {}});
    for (UINT nID : {32778u, 32779u, 32833u}) items.push_back({u"x", nID, {}});
    auto text = [](const Items& shown, UINT nID) {
        for (const CKwMenuItem& item : shown)
            if (item.nID == nID) return item.strText;
        return CString(u"(none)");
    };
    Items shown = Shown(items);
    // Entry numbers follow the tag index from 38417. Tag 0 has its & doubled, as a single one
    // would mark a shortcut letter in a menu; tag 1 has no name and shows its number counted from
    // 1; tag 2 shows its second name in place of "TAG".
    EXPECT_EQ(text(shown, 38417), u"A&&B");
    EXPECT_EQ(text(shown, 38418), u"画面タグ2(未設定)");
    EXPECT_EQ(text(shown, 38419), u"名前");
    EXPECT_EQ(text(shown, 32778), u"プレイリスト追加保存");
    EXPECT_EQ(text(shown, 32779), u"プレイリスト挿入保存");
    EXPECT_EQ(text(shown, 32833), u"スケジュール登録起動");
    CString strTip;
    const CMFCToolBarButton insert(32779, -1);
    // With no word replaced, the frame offers no tip text of its own.
    EXPECT_FALSE(m_frame->GetToolbarButtonToolTipText(&insert, strTip));

    // An installation's own word for the playlist.
    EditorAppState().labelKeys = {u"プレイリスト"};
    // Keys and texts pair up by position. The replacement reaches the menu text, the tool tip and
    // the prompt, each of which has its own wording.
    EditorAppState().labelTexts = {u"キュー"};
    shown = Shown(items);
    EXPECT_EQ(text(shown, 32779), u"キュー挿入保存");
    EXPECT_TRUE(m_frame->GetToolbarButtonToolTipText(&insert, strTip));
    EXPECT_EQ(strTip, u"キューに挿入保存");
    CString strPrompt;
    EXPECT_TRUE(m_frame->GetMessageString(32778, strPrompt));
    EXPECT_EQ(strPrompt, u"作業中のテロップをキューに追加保存");
}

TEST_F(PopupMenus, PatternListsReplaceTheirPlaceholders)
{
    NewFrame();
    for (const auto& [nPlaceholder, nFirst] : {std::pair{33376u, 33664u}, std::pair{33420u, 33712u}}) {
        SCOPED_TRACE(nPlaceholder);
        const Items shown = Shown({{u"前", 1, {}}, {u"パターン差し替え", nPlaceholder, {}}, {u"後", 2, {}}});
        // The one placeholder becomes 19 patterns between the two neighbours: 1 + 19 + 1 = 21.
        // Their numbers run on from nFirst, so the last, at position 19, is nFirst + 18, for
        // example 33664 + 18 = 33682.
        ASSERT_EQ(shown.size(), 21u);
        EXPECT_EQ(shown[1].nID, nFirst);
        EXPECT_EQ(shown[1].strText, u"なし");
        EXPECT_EQ(shown[19].strText, u"ページカール");
        EXPECT_EQ(shown[19].nID, nFirst + 18);
        EXPECT_EQ(shown[20].nID, 2u);
    }
}

TEST(FontMenu, FontsAreGroupedByTheirClasses)
{
    // A font's number is 34306 plus its place in the list passed in, whatever sub-menu it lands
    // in, so the third font gets 34308. The class 2 name is dropped from the front of the font's
    // name, and a font without classes stands at the top level.
    const Items menu = BuildFontMenuItems({{u"X", u"Y", u"Yゴシック"}, {u"X", u"Y", u"Y明朝"}, {u"", u"", u"Plain"}});
    ASSERT_EQ(menu.size(), 2u);
    EXPECT_EQ(menu[0].strText, u"X");
    ASSERT_EQ(menu[0].subItems.size(), 1u);
    const CKwMenuItem& y = menu[0].subItems[0];
    EXPECT_EQ(y.strText, u"Y");
    ASSERT_EQ(y.subItems.size(), 2u);
    EXPECT_EQ(y.subItems[0].strText, u"ゴシック");
    EXPECT_EQ(y.subItems[0].nID, 34306u);
    EXPECT_EQ(y.subItems[1].strText, u"明朝");
    EXPECT_EQ(menu[1].strText, u"Plain");
    EXPECT_EQ(menu[1].nID, 34308u);

    // A new class 1 with the same class 2 still gets its class-2 sub-menu.
    const Items again = BuildFontMenuItems({{u"X", u"Y", u"a"}, {u"Z", u"Y", u"b"}});
    ASSERT_EQ(again.size(), 2u);
    ASSERT_EQ(again[1].subItems.size(), 1u);
    EXPECT_EQ(again[1].subItems[0].strText, u"Y");
    // The second font keeps its list place, 34306 + 1, though it comes first in its own sub-menu.
    EXPECT_EQ(again[1].subItems[0].subItems.at(0).nID, 34307u);
}

TEST(FontMenu, OnlyTheFontsTheDocumentsTakeAreListed)
{
    std::vector<CFontMenuEntry> fonts(1200, {CString(), CString(), u"F"});
    const Items menu = BuildFontMenuItems(fonts);
    // The list stops at 999 fonts, so the last number is 34306 + 998 = 35304.
    ASSERT_EQ(menu.size(), 999u);
    EXPECT_EQ(menu.back().nID, 35304u);
}

TEST(MenuSearch, TheEntryHoldingACommandIsFoundAtTheTop)
{
    CMenu menu;
    menu.CreatePopupMenu();
    menu.SetItems({{u"a", 1, {}}, {u"sub", 0, {{u"deep", 0, {{u"x", 7, {}}}}}}, {u"b", 7, {}}});
    // The result is a top-level position, even for a command two levels down. 7 also stands
    // directly at position 2, but the sub-menu at 1 comes first.
    EXPECT_EQ(FindSubmenuItem(menu, 7), 1);
    // Command 1 is a plain entry at position 0 and lies in no sub-menu, so this search does not
    // find it.
    EXPECT_EQ(FindMenuBarEntry(menu, 1), -1);
    EXPECT_EQ(FindSubmenuItem(menu, 9), -1);

    CMenu inserted;
    inserted.CreatePopupMenu();
    inserted.SetItems({{u"p", 5, {}}, {CString(), 0, {}}});
    int nPos = 1;
    InsertMenuItems(menu, nPos, inserted);
    // The position is moved past what was inserted: 1 plus two entries, the separator included,
    // gives 3, ready for a further insertion.
    EXPECT_EQ(nPos, 3);
    EXPECT_EQ(Flat(menu.GetItems()), (std::vector<int>{1, 5, 0, -1, -1, 7, 7}));
}
