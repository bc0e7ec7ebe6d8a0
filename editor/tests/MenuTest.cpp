// Menus of the menu table: editing a loaded menu, the pop-up hooks a frame
// gets, the menu bar following the active caption window, the context-menu
// manager, and the editor's own menus.

#include "platform/qt/Menu.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "editor/app/AppMenus.h"
#include "editor/tests/KitTestSupport.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/DocView.h"

namespace {

constexpr UINT kMenu = 9301;
constexpr UINT kDocMenu = 9302;

CKwMenuItem Item(const char16_t* psz, UINT nID) { return {CString(psz), nID, {}}; }
// A pop-up has the id 0 like a separator; its sub-items are what tells the two apart.
CKwMenuItem Pop(const char16_t* psz, std::vector<CKwMenuItem> items) { return {CString(psz), 0, std::move(items)}; }

// The texts of a Qt menu's actions as a menu shows them after opening.
std::vector<QString> Opened(QMenu* pMenu)
{
    // Sending the signal by hand runs what fills the menu at opening without putting a window on
    // the screen.
    emit pMenu->aboutToShow();
    std::vector<QString> texts;
    for (QAction* pAction : pMenu->actions()) texts.push_back(pAction->isSeparator() ? QString("-") : pAction->text());
    return texts;
}

// Null when there is no menu bar yet or it has too few entries, so callers check before they use
// it.
QMenu* TopMenu(CMDIFrameWndEx& frame, int nIndex)
{
    auto* pBar = dynamic_cast<CMFCMenuBar*>(frame.GetMainWindow()->menuWidget());
    if (pBar == nullptr || pBar->GetMenuBar()->actions().size() <= nIndex) return nullptr;
    return pBar->GetMenuBar()->actions().at(nIndex)->menu();
}

// Stands for a frame that edits its menus: one hook changes a menu as it is reset, the other as a
// pop-up opens. It also records resets and commands, so the tests can tell how often and with what
// they came.
class CHookFrame : public CMDIFrameWndEx {
public:
    LRESULT OnResetMenu(UINT nMenuID, CMenu* pMenu) override
    {
        m_resets.push_back(nMenuID);
        pMenu->RemoveMenu(9999, MF_BYCOMMAND);
        return 0;
    }
    BOOL OnShowPopupMenu(CMenu* pMenu) override
    {
        ++m_nShown;
        if (pMenu->CommandToIndex(9000) < 0) return TRUE;
        // Inserted before the placeholder is removed, since the placeholder marks the position.
        // Pop-ups without 9000 have returned above unchanged.
        pMenu->InsertMenu(9000, MF_BYCOMMAND, 9001, u"挿入");
        pMenu->RemoveMenu(9000, MF_BYCOMMAND);
        return TRUE;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // Recorded before the base class routes it, so a command that nobody handles is listed
        // too.
        m_commands.push_back(static_cast<DWORD>(wParam));
        return CMDIFrameWndEx::OnCommand(wParam, lParam);
    }
    std::vector<UINT> m_resets;
    int m_nShown = 0;
    std::vector<DWORD> m_commands;
};

}  // namespace

TEST(Menu, EditsReachItemsInsideSubMenus)
{
    KwAddMenu(kMenu, {Pop(u"ファイル", {Item(u"開く", 1), {CString(), 0, {}}, Pop(u"詳細", {Item(u"A", 2), Item(u"B", 3)})}),
                      Pop(u"編集", {Item(u"元に戻す", 4)})});
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(kMenu));
    EXPECT_EQ(menu.GetMenuItemCount(), 2);
    CMenu* pFile = menu.GetSubMenu(0);
    ASSERT_NE(pFile, nullptr);
    EXPECT_EQ(pFile->GetMenuItemID(0), 1u);
    EXPECT_EQ(pFile->GetMenuItemID(1), 0u);            // separator
    EXPECT_EQ(pFile->GetMenuItemID(2), 0xFFFFFFFFu);   // sub-menu

    // By command the search goes into sub-menus; by position it stays.
    CString str;
    // The result is the length of the text, 1 for "B".
    EXPECT_EQ(menu.GetMenuString(3, str, MF_BYCOMMAND), 1);
    EXPECT_EQ(str, CString(u"B"));
    EXPECT_TRUE(menu.ModifyMenu(3, MF_BYCOMMAND, 5, u"B2"));
    // Goes in before command 2, inside the nested pop-up; with 3 already turned into 5, that
    // pop-up now reads 6, 2, 5.
    EXPECT_TRUE(menu.InsertMenu(2, MF_BYCOMMAND, 6, u"前"));
    EXPECT_TRUE(menu.RemoveMenu(4, MF_BYCOMMAND));
    // The second removal finds nothing, as the first one took the command out.
    EXPECT_FALSE(menu.RemoveMenu(4, MF_BYCOMMAND));
    EXPECT_FALSE(menu.RemoveMenu(0, MF_BYCOMMAND));   // a separator is no command
    CMenu* pMore = pFile->GetSubMenu(2);
    ASSERT_NE(pMore, nullptr);
    ASSERT_EQ(pMore->GetMenuItemCount(), 3);
    EXPECT_EQ(pMore->GetMenuItemID(0), 6u);
    EXPECT_EQ(pMore->GetMenuItemID(2), 5u);
    EXPECT_EQ(pMore->CommandToIndex(5), 2);
    // Unlike the edits by command, CommandToIndex looks at its own level and does not go into
    // sub-menus.
    EXPECT_EQ(menu.CommandToIndex(5), -1);

    // A copied pop-up keeps its items; an emptied pop-up keeps its title.
    CMenu popup;
    ASSERT_TRUE(popup.CreatePopupMenu());
    popup.AppendMenu(MF_STRING, 7, u"七");
    popup.AppendMenu(MF_SEPARATOR);
    popup.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(pMore), u"詳細2");
    EXPECT_EQ(popup.GetMenuItemCount(), 3);
    EXPECT_EQ(popup.GetSubMenu(2)->GetMenuItemCount(), 3);
    // Takes the whole file pop-up away, so pFile and pMore must not be used from here on.
    EXPECT_TRUE(menu.RemoveMenu(0, MF_BYPOSITION | 0));
    menu.GetSubMenu(0)->RemoveMenu(0, MF_BYPOSITION);
    const auto items = menu.GetItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].strText, CString(u"編集"));
    // The pop-up's one command went with the removal of 4, yet it still reports a sub-item;
    // without any it could not be told from a plain entry.
    EXPECT_EQ(items[0].subItems.size(), 1u);

    EXPECT_FALSE(CMenu().LoadMenu(9399));
    KwAddMenu(kMenu, {});
}

TEST(Menu, TheMenuBarFollowsTheActiveCaptionWindowAndOffersEachPopUp)
{
    EnsureKitApplication();
    KwAddMenu(kMenu, {Pop(u"ファイル", {Item(u"新規", 9010), Item(u"隠す", 9999)})});
    KwAddMenu(kDocMenu, {Pop(u"ファイル", {Item(u"新規", 9010), Item(u"占位", 9000), Item(u"閉じる", 9011)}),
                         Pop(u"編集", {Item(u"元に戻す", 9012)})});
    CWinAppEx app(u"CptBoard");
    CHookFrame frame;
    app.m_pMainWnd = &frame;
    app.AddDocTemplate(new CMultiDocTemplate(
        kDocMenu, [] { return new CDocument; }, [] { return new CMDIChildWndEx; }, [] { return new CView; }));
    ASSERT_TRUE(frame.LoadFrame(kMenu));
    frame.show();
    EXPECT_EQ(frame.GetMenuBarID(), kMenu);
    ASSERT_NE(TopMenu(frame, 0), nullptr);
    EXPECT_EQ(Opened(TopMenu(frame, 0)), (std::vector<QString>{"新規"}));   // the reset took 9999 out

    int nRuns = 0;
    // Handled by the application, which is what makes the inserted item enabled; a disabled action
    // would ignore trigger().
    app.OnCommand(9001, [&] { ++nRuns; });
    app.OnFileNew();
    EXPECT_EQ(frame.GetMenuBarID(), kDocMenu);
    // One reset for each menu as it comes into the bar; opening a pop-up causes none.
    EXPECT_EQ(frame.m_resets, (std::vector<UINT>{kMenu, kDocMenu}));
    QMenu* pFile = TopMenu(frame, 0);
    ASSERT_NE(pFile, nullptr);
    // The frame's hook replaces the placeholder each time the menu opens.
    EXPECT_EQ(Opened(pFile), (std::vector<QString>{"新規", "挿入", "閉じる"}));
    // The second opening gives the same list: neither the inserted item nor the others pile up.
    EXPECT_EQ(Opened(pFile), (std::vector<QString>{"新規", "挿入", "閉じる"}));
    EXPECT_TRUE(pFile->actions().at(0)->isEnabled() == false);   // nobody handles 9010
    pFile->actions().at(1)->trigger();
    EXPECT_EQ(nRuns, 1);
    EXPECT_EQ(frame.m_commands, (std::vector<DWORD>{MAKEWPARAM(9001, 0)}));

    app.m_pDocManager->CloseAllDocuments();
    // The bar goes back to the frame's own menu once the events left by the closing have been
    // handled.
    QApplication::processEvents();
    EXPECT_EQ(frame.GetMenuBarID(), kMenu);
    app.m_pMainWnd = nullptr;
    KwAddMenu(kMenu, {});
    KwAddMenu(kDocMenu, {});
}

TEST(Menu, ContextMenusShowTheFirstPopUpAndSendTheChoiceThroughTheFrame)
{
    EnsureKitApplication();
    KwAddMenu(kMenu, {Pop(u"編集", {Item(u"占位", 9000), Item(u"削除", 9013)}), Pop(u"新規", {Item(u"文字", 9014)})});
    CWinAppEx app(u"CptBoard");
    CHookFrame frame;
    app.m_pMainWnd = &frame;
    int nDeleted = 0;
    frame.m_cmdTarget.OnCommand(9013, [&] { ++nDeleted; });

    CContextMenuManager manager;
    EXPECT_FALSE(manager.AddMenu(u"無い", 9398));
    ASSERT_TRUE(manager.AddMenu(u"編集", kMenu));
    EXPECT_EQ(manager.GetMenuByName(u"編集"), kMenu);
    EXPECT_FALSE(manager.ShowPopupMenu(9398, 0, 0, &frame));

    // Choose the second item of the pop-up once it is open.
    std::vector<QString> shown;
    // Queued before the menu is shown, because ShowPopupMenu does not return until the pop-up
    // closes. The timer fires in the pop-up's own event loop, picks the second item and closes it,
    // which ends the wait.
    QTimer::singleShot(0, [&] {
        auto* pPopup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(pPopup, nullptr);
        for (QAction* pAction : pPopup->actions()) shown.push_back(pAction->text());
        pPopup->actions().at(1)->trigger();
        pPopup->close();
    });
    // The view stands outside the frame, so the choice can reach the frame only as the
    // application's main window.
    CView view;
    EXPECT_TRUE(manager.ShowPopupMenu(kMenu, 10, 10, &view));
    // Just the first of the menu's two pop-ups is shown, and the frame's hook has already replaced
    // the placeholder in it.
    EXPECT_EQ(shown, (std::vector<QString>{"挿入", "削除"}));
    EXPECT_EQ(nDeleted, 1);
    EXPECT_EQ(frame.m_commands, (std::vector<DWORD>{MAKEWPARAM(9013, 0)}));
    app.m_pMainWnd = nullptr;
    KwAddMenu(kMenu, {});
}

namespace {

// Goes down through the pop-ups and gathers the commands at the bottom; separators, with the id 0,
// are left out.
void CollectIds(const std::vector<CKwMenuItem>& items, std::set<UINT>& ids)
{
    for (const CKwMenuItem& item : items) {
        if (!item.subItems.empty()) CollectIds(item.subItems, ids);
        else if (item.nID != 0) ids.insert(item.nID);
    }
}

}  // namespace

TEST(AppMenus, EveryMenuIsRegisteredWithTheCommandsItsUsersLookFor)
{
    RegisterAppMenus();
    // A selection for each menu, not its full contents: further commands in a menu do not fail the
    // test, a missing one does.
    const struct { UINT nMenu; std::vector<UINT> ids; } cases[] = {
        {128, {57600, 57601, 32769, 32835, 32836, 32865, 57664, 57665, 36481, 36497}},
        {129, {57600, 57603, 57604, 32770, 36113, 38145, 38403, 34305, 33376, 33420, 33167, 34051, 34052, 34145,
               34146, 34225, 34227, 36385, 36394, 38417, 38426, 35361, 35384, 33345}},
        {130, {35649, 35650, 33315, 33318, 32778, 32779}},
        {131, {33632, 33343, 34305, 33633, 33336, 33337}},
        {144, {33888, 33890, 33896, 33897}},
        {145, {33873, 33879}},
        {146, {33537, 33551, 33553, 33555}},
        {147, {33569, 33586}},
        {148, {33601, 33610}},
        {174, {33761, 33778}},
        {155, {34161, 34165}},
        {156, {36625, 36629, 36641, 36643, 36657}},
        {157, {36738, 36741}},
        {158, {36865, 36900, 36913, 36962}},
        {159, {37121, 37140, 37153, 37186}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nMenu);
        std::vector<CKwMenuItem> items;
        ASSERT_TRUE(KwFindMenu(c.nMenu, items));
        for (const CKwMenuItem& top : items) EXPECT_FALSE(top.subItems.empty());   // pop-ups only at the top
        std::set<UINT> ids;
        CollectIds(items, ids);
        for (UINT nID : c.ids) EXPECT_TRUE(ids.count(nID)) << nID;
    }

    // The canvas menu's type sub-menus stand where the frame looks for them.
    CMenu canvas;
    ASSERT_TRUE(canvas.LoadMenu(131));
    const char16_t* const titles[] = {u"編集", u"新規", u"３Ｄ", u"文字列", u"文字", u"静止画", u"複数選択"};
    const auto items = canvas.GetItems();
    // Stops the test on a different count, since the loop below indexes titles by the menu's size.
    ASSERT_EQ(items.size(), std::size(titles));
    for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i].strText, CString(titles[i]));
    EXPECT_EQ(canvas.GetSubMenu(0)->GetMenuItemID(0), 33632u);

    // Empties what RegisterAppMenus put into the shared table, so other tests do not find the real
    // menus there.
    for (const auto& c : cases) KwAddMenu(c.nMenu, {});
}
