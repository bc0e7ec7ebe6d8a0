// The property pane on the program's frame: the tabs each selection gets,
// which tab stays current, the pages shown, and the four link boxes kept
// with the docking state.
#include "editor/tests/PropertyTestSupport.h"

#include "engine/objects/CptDrawText.h"
#include "platform/Registry.h"

namespace {

using TabList = std::vector<std::u16string>;

class PropertyPane : public CPropertyTest {};

TEST_F(PropertyPane, TabsFollowTheSelection)
{
    // Rows give the strip from left to right. An empty title stands for the single blank tab left
    // when the pane has nothing to offer, as with two logos or no selection.
    const struct {
        const char* what;
        bool b3D;
        std::function<void(PropertyPane&)> select;
        TabList tabs;
        std::u16string current;
    } cases[] = {
        {"text", false, [](PropertyPane& t) { t.Text(); }, {u"共通", u"文字列", u"フィッティング", u"ルビ"}, u"文字列"},
        {"text on a 3D layer", true, [](PropertyPane& t) { t.Text(); },
         {u"共通", u"文字列", u"フィッティング", u"ルビ", u"３Ｄ"}, u"文字列"},
        {"text being edited, 3D layer", true,
         [](PropertyPane& t) {
             // The text has to exist and be selected before editing can be switched on. A failing
             // ASSERT leaves just this lambda, so the row's tab checks still run after it.
             t.Text();
             ASSERT_EQ(t.Engine().SwitchActiveTextEdit(), 1);
         },
         {u"文字列"}, u"文字列"},
        {"two texts", false,
         [](PropertyPane& t) { t.Select({t.Text(), t.Text()}); }, {u"共通", u"文字列", u"フィッティング"}, u"文字列"},
        {"text and rectangle", false, [](PropertyPane& t) { t.Select({t.Text(), t.Rect()}); }, {u"共通"}, u"共通"},
        {"rectangle and ellipse", false,
         [](PropertyPane& t) { t.Select({t.Rect(), t.Ellipse()}); }, {u"共通", u"図形"}, u"図形"},
        {"two logos", false, [](PropertyPane& t) { t.Select({t.Logo(), t.Logo()}); }, {u""}, u""},
        {"slide piece on a 3D layer", true, [](PropertyPane& t) { t.SlidePiece(); }, {u"スライド"}, u"スライド"},
        {"picture on a 3D layer", true, [](PropertyPane& t) { t.Picture(); }, {u"共通", u"静止画", u"３Ｄ"}, u"静止画"},
        {"nothing", false, [](PropertyPane& t) { t.Ctrl().UnSelectAllObject(); }, {u""}, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start(u"");
        Layer().SetLayerMode(c.b3D ? 2 : 0);
        c.select(*this);
        Pane().UpdatePages(32783);
        EXPECT_EQ(Tabs(), c.tabs);
        EXPECT_EQ(CurrentTab(), c.current);
        // The current tab's page alone is shown; the empty tab shows none.
        const std::vector<int> visible = VisiblePages();
        if (c.current.empty()) {
            EXPECT_TRUE(visible.empty());
        } else {
            // Guards the front() below, which is undefined on an empty vector.
            ASSERT_EQ(visible.size(), 1u);
            LPARAM lPage = 0;
            // A tab's item data holds the number of its page, in the numbering VisiblePages uses,
            // so the two compare directly.
            Pane().m_wndTab.GetItemData(Pane().m_wndTab.GetCurSel(), lPage);
            EXPECT_EQ(visible.front(), lPage);
        }
    }
}

TEST_F(PropertyPane, TheOperatorsTabStaysWhereTheSettingOrAnEditKeepsIt)
{
    // The rectangle and the ellipse share 図形 but have different default tabs, 四角形 and 円形. After a
    // click on 図形, the current tab therefore tells whether the operator's choice was kept or the
    // new object's default taken.
    const struct {
        const char* what;
        int nMode;
        LPARAM lHint;
        std::u16string current;
    } cases[] = {
        {"kept by the setting", 1, 32783, u"図形"},
        {"default without the setting", 0, 32783, u"円形"},
        {"kept by an edit without the setting", 0, 32788, u"図形"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start(c.nMode == 0 ? u"SelectPropertyTabMode=0\r\n" : u"");
        // The ellipse comes first because the object made last is the selection; the pane has to
        // start on the rectangle.
        CCptDrawObject* pEllipse = Ellipse();
        Rect();
        Pane().UpdatePages(32783);
        ASSERT_EQ(CurrentTab(), u"四角形");
        ClickTab(u"図形");
        ASSERT_EQ(VisiblePages(), std::vector<int>{6});
        Select({pEllipse});
        Pane().UpdatePages(c.lHint);
        EXPECT_EQ(CurrentTab(), c.current);
    }
}

TEST_F(PropertyPane, ARememberedPageWithoutATabGivesTheDefault)
{
    // The rectangle's own page is the remembered one here. The picture has no 四角形 tab, so the pane
    // falls back to 静止画, page 5.
    CCptDrawObject* pPicture = Picture();
    Rect();
    Pane().UpdatePages(32783);
    ASSERT_EQ(CurrentTab(), u"四角形");
    Select({pPicture});
    Pane().UpdatePages(32783);
    EXPECT_EQ(CurrentTab(), u"静止画");
    EXPECT_EQ(VisiblePages(), std::vector<int>{5});
}

TEST_F(PropertyPane, PagesWithoutATabForgetTheirObject)
{
    CCptDrawObject* pRect = Rect();
    Pane().UpdatePages(32783);
    EXPECT_EQ(Pane().m_pageRect.m_pObject, pRect);
    EXPECT_EQ(Common().m_pObject, pRect);
    Picture();
    Pane().UpdatePages(32783);
    // A page that loses its tab must drop its object pointer, or it would go on pointing at an
    // object that is no longer selected. The common page still has a tab, so its pointer moves on
    // instead.
    EXPECT_EQ(Pane().m_pageRect.m_pObject, nullptr);
    EXPECT_NE(Common().m_pObject, pRect);
}

TEST_F(PropertyPane, ClosingTheLastViewLeavesTheEmptyTab)
{
    Rect();
    Pane().UpdatePages(32783);
    ASSERT_EQ(Tabs().size(), 3u);
    // The view is detached before the notice is sent by hand, so the pane is refreshed with no
    // active view to take a selection from.
    m_frame->MDIGetActive()->SetActiveView(nullptr);
    m_frame->OnViewClosed(0, 0);
    EXPECT_EQ(Tabs(), TabList{u""});
    EXPECT_TRUE(VisiblePages().empty());
    EXPECT_EQ(Common().m_pObject, nullptr);
}

// The tab strip fills the pane and the pages its display area, under the
// tab row.
TEST_F(PropertyPane, PagesFillTheTabsDisplayArea)
{
    Rect();
    Pane().UpdatePages(32783);
    const QRect rcTab = Pane().m_wndTab.geometry();
    EXPECT_EQ(rcTab, Pane().GetContent()->rect());
    const QRect rcPage = Common().geometry();
    EXPECT_TRUE(rcTab.contains(rcPage));
    RECT rcItem;
    ASSERT_TRUE(Pane().m_wndTab.GetItemRect(0, &rcItem));
    // The item rectangle is in the strip's coordinates and the page's geometry in its parent's.
    // They compare because the strip starts at the content's origin, as checked above.
    EXPECT_GE(rcPage.top(), rcItem.bottom);
}

TEST_F(PropertyPane, LinkBoxesGoWithTheDockingState)
{
    struct Box {
        CPropertyBasePage* pPage;
        UINT nID;
    };
    const Box boxes[] = {{&Pane().m_pagePicture, 5722}, {&Pane().m_pageAnime, 6428}, {&Pane().m_pageMovie2, 6568},
                         {&Pane().m_pageText, 5375}};
    const auto box = [](const Box& b) { return static_cast<CButton*>(b.pPage->GetDlgItem(static_cast<int>(b.nID))); };
    // As made: the three aspect boxes checked, the text link not.
    EXPECT_EQ(box(boxes[0])->GetCheck(), 1);
    EXPECT_EQ(box(boxes[1])->GetCheck(), 1);
    EXPECT_EQ(box(boxes[2])->GetCheck(), 1);
    EXPECT_EQ(box(boxes[3])->GetCheck(), 0);

    // Saved as 0, 1, 0, 1 and then flipped to 1, 0, 1, 0, so a load that did nothing would fail on
    // the first three boxes.
    const int saved[] = {0, 1, 0, 1};
    for (size_t i = 0; i < 4; ++i) box(boxes[i])->SetCheck(saved[i]);
    ASSERT_TRUE(m_frame->SaveFrameState());
    const CString strKey = m_pApp->GetRegSectionPath() + u"\\BasePane-136";
    ASSERT_TRUE(KeyExists(strKey));
    for (size_t i = 0; i < 4; ++i) box(boxes[i])->SetCheck(1 - saved[i]);
    // A value of another type is left alone.
    HKEY h = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, strKey.GetString(), 0, KEY_WRITE, &h), ERROR_SUCCESS);
    const char16_t szText[] = u"1";
    // The size counts bytes with the terminator: two char16_t, 4 bytes. The text box was saved as
    // 1 and flipped to 0, so a 0 after loading shows that the string was not taken.
    RegSetValueEx(h, u"TextJoint", 0, REG_SZ, reinterpret_cast<const BYTE*>(szText), sizeof szText);
    RegCloseKey(h);

    m_frame->LoadFrameState();
    EXPECT_EQ(box(boxes[0])->GetCheck(), 0);
    EXPECT_EQ(box(boxes[1])->GetCheck(), 1);
    EXPECT_EQ(box(boxes[2])->GetCheck(), 0);
    EXPECT_EQ(box(boxes[3])->GetCheck(), 0);   // left as it was

    // Another extra id names another key, which does not exist.
    EXPECT_FALSE(Pane().LoadState((m_pApp->GetRegSectionPath() + u"\\").GetString(), -1, 0x2A));
    // The key's name ends in the index in decimal and the extra id in lower-case hex: 7 and 0x2A
    // give 72a.
    EXPECT_TRUE(Pane().SaveState((m_pApp->GetRegSectionPath() + u"\\").GetString(), 7, 0x2A));
    EXPECT_TRUE(KeyExists(m_pApp->GetRegSectionPath() + u"\\BasePane-72a"));
}

}  // namespace
