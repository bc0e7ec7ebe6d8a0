// The main frame: creation with and without the tag bar, the preview
// settings taken at creation, the title, the bars' contents and resets, the
// menu reset, tab stepping, user bars and the stored frame state.

#include "editor/frame/MainFrame.h"

#include <algorithm>
#include <numeric>

#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>

#include <gtest/gtest.h>

#include "editor/app/CptDrawApp.h"
#include "editor/frame/ChildFrame.h"
#include "editor/frame/FrameDocks.h"
#include "editor/frame/ToolBarCustomize.h"
#include "editor/tests/AppTestSupport.h"
#include "editor/tests/KitTestSupport.h"
#include "platform/MessageBox.h"
#include "platform/qt/Resources.h"

namespace {

// Counts the rewrites of the title and still passes them on, so the window really gets its text.
class CCountingFrame : public CMainFrame {
public:
    void OnUpdateFrameTitle(BOOL bAddToTitle) override
    {
        ++m_nTitleUpdates;
        CMainFrame::OnUpdateFrameTitle(bAddToTitle);
    }
    int m_nTitleUpdates = 0;
};

// A separator counts as 0, which lets the list be compared directly with one from Resource.
std::vector<UINT> Commands(const CMFCToolBar& bar)
{
    std::vector<UINT> v;
    for (int i = 0; i < bar.GetCount(); ++i) v.push_back(bar.GetButton(i)->IsSeparator() ? 0 : bar.GetButton(i)->m_nID);
    return v;
}

std::vector<UINT> Resource(UINT nID)
{
    std::vector<UINT> v;
    KwFindToolBar(nID, v);
    return v;
}

// A resource's commands with buttons inserted after others (0: at the end),
// in the order given.
std::vector<UINT> Inserted(std::vector<UINT> v, std::initializer_list<std::pair<UINT, UINT>> afterAndId)
{
    // The position is looked up anew for each pair, because an insertion invalidates iterators and
    // because a pair may name a button that an earlier pair put in. A command that is not found
    // sends its button to the end, just as 0 does.
    for (const auto& [nAfter, nID] : afterAndId) {
        const auto it = std::find(v.begin(), v.end(), nAfter);
        v.insert(nAfter != 0 && it != v.end() ? it + 1 : v.end(), nID);
    }
    return v;
}

// The edit and object bars as their resets complete them (tag maintenance
// on, 3D and movies allowed).
std::vector<UINT> CompletedEditBar()
{
    // The order of the pairs counts: 33164 goes after 33040, which the pair before it inserted, so
    // 33037 is followed by 33040 and then 33164.
    return Inserted(Resource(132), {{33037, 33040}, {33040, 33164}, {33568, 33760}, {33031, 33168}});
}
std::vector<UINT> CompletedObjectBar() { return Inserted(Resource(133), {{0, 33306}, {0, 33307}, {0, 33310}}); }

class MainFrame : public CAppTest {
protected:
    void SetUp() override
    {
        CAppTest::SetUp();
        EnsureKitApplication();
        // The document menu with what its reset removes.
        KwAddMenu(129, {{u"ファイル(&F)", 0, {{u"新規", 57600, {}}, {u"(placeholder)", 36113, {}}}},
                        {u"スクリプト", 0, {{u"スクリプト ウィンドウ", 38145, {}}}},
                        {u"FARROW", 0, {{u"タグ", 38403, {}}}},
                        {u"ウィンドウ(&W)", 0, {{u"次のタブ", 36354, {}}}}});
        KwAddMenu(128, {{u"ファイル(&F)", 0, {{u"新規", 57600, {}}}}});
    }
    void TearDown() override
    {
        // The menu table outlives the fixture; emptied entries keep these menus from turning up in
        // other tests.
        KwAddMenu(129, {});
        KwAddMenu(128, {});
        CAppTest::TearDown();
    }
    // An application whose INI has the tag-maintenance mode and scripting
    // switch given.
    CCptDrawApp& StartWith(int nFarrowMode, int nEnableScript, int nPreviewBack = -1)
    {
        // EnableScript has to come before the [FARROW] header, or it would be read as part of that
        // section. Both values are written as one digit, so they must lie between 0 and 9.
        std::u16string strIni = u"EnableScript=" + std::u16string(1, char16_t(u'0' + nEnableScript)) + u"\r\n";
        strIni += u"[FARROW]\r\nMode=" + std::u16string(1, char16_t(u'0' + nFarrowMode)) + u"\r\n";
        WriteIni(strIni);
        // The old application goes before the next is built, so two do not exist at once. A frame
        // made under the old one has to be gone by then, which is why the loops create theirs
        // inside the body.
        m_pApp.reset();
        m_pApp = std::make_unique<CCptDrawApp>();
        StartApp(*m_pApp);
        // Set after StartApp so that it replaces whatever starting left there; a frame created
        // from here on takes this value.
        m_pApp->m_nPreviewBackground = nPreviewBack;
        return *m_pApp;
    }
};

}  // namespace

TEST_F(MainFrame, CreationWithAndWithoutTheTagBar)
{
    // Mode 1 alone brings the tag bar. Mode 2 is there to show that the test is for 1 and not for
    // a non-zero value.
    const struct { const char* what; int mode; bool tagBar; } cases[] = {
        {"tag maintenance off", 0, false},
        {"tag maintenance on", 1, true},
        {"any other mode", 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StartWith(c.mode, 0);
        CMainFrame frame;
        ASSERT_TRUE(frame.LoadFrame(128));
        // A bar that was not created has no frame.
        EXPECT_EQ(frame.m_wndTagBar.GetFrame() != nullptr, c.tagBar);
        QMainWindow* pMain = frame.GetMainWindow();
        if (c.tagBar) {
            EXPECT_EQ(pMain->toolBarArea(&frame.m_wndTagBar), Qt::TopToolBarArea);
        }
        EXPECT_EQ(pMain->toolBarArea(&frame.m_wndToolBar), Qt::TopToolBarArea);
        EXPECT_EQ(pMain->toolBarArea(&frame.m_wndObjectBar), Qt::LeftToolBarArea);
        EXPECT_EQ(frame.m_wndToolBar.windowTitle(), QStringLiteral("メイン"));
        EXPECT_EQ(frame.m_wndTemplatePane.windowTitle(), QStringLiteral("定型"));
        EXPECT_EQ(frame.m_wndLayerCtrlPane.GetDlgCtrlID(), 134u);
        EXPECT_EQ(pMain->dockWidgetArea(&frame.m_wndPropertyPane), Qt::BottomDockWidgetArea);
        // Qt lists the other docks of the tab group, not the one asked about, so a group of two
        // gives one entry.
        EXPECT_EQ(pMain->tabifiedDockWidgets(&frame.m_wndTemplatePane),
                  QList<QDockWidget*>{&frame.m_wndPackagePane});
        // The frame is not shown here, so isVisible() would be false for every bar. isVisibleTo
        // tells whether the bar would appear along with its main window.
        EXPECT_FALSE(frame.m_wndTextKindBar.isVisibleTo(pMain));
    }
}

TEST_F(MainFrame, PreviewSettingsAtCreation)
{
    // A remembered 0, 1 or 2 is taken as it is, 3 is out of range and gives 0, and -1, nothing
    // remembered, gives 2.
    const struct { int remembered, expected; } cases[] = {{-1, 2}, {3, 0}, {0, 0}, {1, 1}, {2, 2}};
    // Written once, before the first application starts. Form and filter are expected to be the
    // same in each round, whatever background is remembered.
    WriteEnv(u"SetCptDrawDispOut=1\r\nSetCptDrawNtscCgFlag=1\r\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.remembered);
        StartWith(0, 0, c.remembered);
        CMainFrame frame;
        ASSERT_TRUE(frame.LoadFrame(128));
        EXPECT_EQ(frame.m_nPreviewBack, c.expected);
        EXPECT_EQ(frame.m_nPreviewForm, 1);
        EXPECT_EQ(frame.m_bNtscFilter, TRUE);
    }
}

TEST_F(MainFrame, TheTitleIsRewrittenOnlyWhenItChanges)
{
    CCountingFrame frame;
    // The first call finds a new title and writes it; the second finds the same title and leaves
    // the window alone.
    frame.UpdateTitle();
    frame.UpdateTitle();
    EXPECT_EQ(frame.m_nTitleUpdates, 1);
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("CAPTO BOARD 5"));
}

TEST_F(MainFrame, EachBarHoldsItsResourceAndTheTagBoxesAreLimited)
{
    // Mode 1, since the tag bar does not exist otherwise and the edit bar is completed with the
    // tag commands.
    StartWith(1, 0);
    CMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame(128));
    // The counts are checked besides the commands because a resource that was not found would give
    // two empty, and so equal, lists.
    const struct { const char* what; const CMFCToolBar* bar; std::vector<UINT> commands; size_t count; } cases[] = {
        {"main", &frame.m_wndToolBar, Resource(128), 19},    {"object", &frame.m_wndObjectBar, CompletedObjectBar(), 14},
        {"edit", &frame.m_wndEditBar, CompletedEditBar(), 35},    {"tag", &frame.m_wndTagBar, Resource(164), 4},
        {"text kinds", &frame.m_wndTextKindBar, Resource(149), 2}, {"figures", &frame.m_wndFigureBar, Resource(150), 7},
        {"lines", &frame.m_wndLineBar, Resource(151), 5},    {"extra", &frame.m_wndExtraDropBar, Resource(166), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Commands(*c.bar), c.commands);
        EXPECT_EQ(Commands(*c.bar).size(), c.count);
    }
    // 0xE800 is 59392, the number in the key under which the main bar's contents are stored.
    EXPECT_EQ(frame.m_wndToolBar.GetDlgCtrlID(), 0xE800u);
    for (int i : {0, 1}) {
        SCOPED_TRACE(i);
        auto* pBox = dynamic_cast<CMFCToolBarEditBoxButton*>(frame.m_wndTagBar.GetButton(i));
        ASSERT_NE(pBox, nullptr);
        // Width and text limit are separate settings that happen to share the value 200; the limit
        // has to arrive in the Qt edit as well.
        EXPECT_EQ(pBox->m_nWidth, 200);
        ASSERT_NE(pBox->GetEditBox(), nullptr);
        EXPECT_EQ(pBox->GetEditBox()->maxLength(), 200);
    }
    // The class name is compared since a dynamic_cast would accept a derived button too.
    EXPECT_EQ(std::string(frame.m_wndTagBar.GetButton(2)->GetClassName()), "CMFCToolBarButton");
}

TEST_F(MainFrame, TheDocumentMenuLosesWhatTheSettingsSwitchOff)
{
    const struct { const char* what; int farrow, script; bool scriptMenu, farrowMenu; } cases[] = {
        {"neither", 0, 0, false, false},
        {"scripting on", 0, 1, true, false},
        {"tag maintenance on", 1, 0, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StartWith(c.farrow, c.script);
        CMainFrame frame;
        ASSERT_TRUE(frame.LoadFrame(128));
        CMenu menu;
        ASSERT_TRUE(menu.LoadMenu(129));
        frame.OnResetMenu(129, &menu);
        // GetMenuState answers 0xFFFFFFFF for a command that is not in the menu or its sub-menus.
        auto has = [&menu](UINT nID) { return menu.GetMenuState(nID, MF_BYCOMMAND) != 0xFFFFFFFF; };
        EXPECT_EQ(has(38145), c.scriptMenu);
        EXPECT_EQ(has(38403), c.farrowMenu);
        // The placeholder goes whatever the settings are, while 57600 beside it in the same pop-up
        // stays.
        EXPECT_FALSE(has(36113));
        EXPECT_TRUE(has(57600));
        EXPECT_TRUE(has(36354));
        // The file and window menus remain, and each switch that is on keeps one more: 2 with
        // neither, 3 with one of them.
        EXPECT_EQ(menu.GetMenuItemCount(), 2 + c.scriptMenu + c.farrowMenu);
        // The frame's own menu is left as it is.
        CMenu frameMenu;
        ASSERT_TRUE(frameMenu.LoadMenu(128));
        frame.OnResetMenu(128, &frameMenu);
        EXPECT_EQ(frameMenu.GetMenuItemCount(), 1);
    }
}

TEST_F(MainFrame, NextAndPreviousTabWrapOnlyWithMoreThanOneTab)
{
    StartWith(0, 0);
    CMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame(128));
    frame.show();
    // Looked up on each call, because the tab bar may not exist before there are caption windows;
    // -1 stands for no tab bar.
    auto current = [&frame] {
        QTabBar* pTabs = frame.GetMdiArea()->findChild<QTabBar*>();
        return pTabs != nullptr ? pTabs->currentIndex() : -1;
    };
    frame.AddChild(new CChildFrame);
    // Remembered instead of assumed to be 0, so the check holds whether or not a single window
    // gets a tab bar.
    const int nOnly = current();
    frame.OnCommand(MAKEWPARAM(ID_WINDOW_NEXT_TAB, 0), 0);
    EXPECT_EQ(current(), nOnly);
    frame.OnCommand(MAKEWPARAM(ID_WINDOW_PREV_TAB, 0), 0);
    EXPECT_EQ(current(), nOnly);

    frame.AddChild(new CChildFrame);
    frame.AddChild(new CChildFrame);
    QTabBar* pTabs = frame.GetMdiArea()->findChild<QTabBar*>();
    ASSERT_NE(pTabs, nullptr);
    ASSERT_EQ(pTabs->count(), 3);
    // From the last of the tabs 0 to 2, next wraps to 0, previous wraps back to 2, and another
    // previous steps to 1.
    pTabs->setCurrentIndex(2);
    frame.OnCommand(MAKEWPARAM(ID_WINDOW_NEXT_TAB, 0), 0);
    EXPECT_EQ(current(), 0);
    frame.OnCommand(MAKEWPARAM(ID_WINDOW_PREV_TAB, 0), 0);
    EXPECT_EQ(current(), 2);
    frame.OnCommand(MAKEWPARAM(ID_WINDOW_PREV_TAB, 0), 0);
    EXPECT_EQ(current(), 1);
}

TEST_F(MainFrame, AUserBarMadeThroughCustomiseCarriesTheCustomiseButton)
{
    StartWith(0, 0);
    CMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame(128));
    // The hook runs in place of the modal loop and does what a user would do in the dialog. It
    // checks for null itself, as ASSERT cannot be used in a lambda that returns a value; a missing
    // bar then fails the count below.
    CCptDrawCustomizeDialog::SetDoModalHook([](CCptDrawCustomizeDialog& dlg) {
        CMFCToolBar* pBar = dlg.NewToolBar(u"ユーザー1");
        if (pBar != nullptr) dlg.AddCommand(pBar, 57600);
        return IDOK;
    });
    frame.OnCommand(MAKEWPARAM(ID_VIEW_CUSTOMIZE, 0), 0);
    CCptDrawCustomizeDialog::SetDoModalHook(nullptr);
    ASSERT_EQ(frame.GetUserToolBars().size(), 1u);
    CMFCToolBar* pBar = frame.GetUserToolBars().front();
    EXPECT_EQ(pBar->GetDlgCtrlID(), ID_TOOLBAR_USER_FIRST);
    EXPECT_EQ(pBar->GetCustomizeCommand(), ID_VIEW_CUSTOMIZE);
    EXPECT_EQ(Commands(*pBar), std::vector<UINT>{57600});
    // The customise button is a Qt action of the bar and not one of its buttons, so Commands does
    // not list it.
    const QAction* pCustomize = pBar->findChild<QAction*>(QStringLiteral("CustomizeButton"));
    ASSERT_NE(pCustomize, nullptr);
    EXPECT_EQ(pCustomize->text(), QStringLiteral("カスタマイズ..."));
    EXPECT_EQ(frame.GetMainWindow()->toolBarArea(pBar), Qt::TopToolBarArea);
}

TEST_F(MainFrame, StoredStateAndBarContentsComeBackInANewFrame)
{
    StartWith(0, 0);
    {
        CMainFrame frame;
        ASSERT_TRUE(frame.LoadFrame(128));
        frame.m_wndEditBar.InsertButton(new CMFCToolBarButton(57600, -1));
        CMFCToolBar* pUser = frame.CreateUserToolBar(u"ユーザー1");
        ASSERT_NE(pUser, nullptr);
        pUser->InsertButton(new CMFCToolBarButton(32777, -1));
        // Moves the object bar away from the left side where creation puts it; a position that was
        // not restored would show as left.
        frame.GetMainWindow()->addToolBar(Qt::RightToolBarArea, &frame.m_wndObjectBar);
        ASSERT_TRUE(frame.SaveFrameState());
    }
    // The start-up check reads the main bar's original count.
    BYTE* pItems = nullptr;
    UINT nBytes = 0;
    ASSERT_TRUE(m_pApp->GetProfileBinary(u"Workspace\\MFCToolBar-59392", u"OriginalItems", &pItems, &nBytes));
    ASSERT_GE(nBytes, 2u);
    // The count sits in the first two bytes, low byte first. It is the 19 commands of the main
    // bar's resource.
    EXPECT_EQ(pItems[0] | (pItems[1] << 8), 19);
    // GetProfileBinary allocates the buffer with new[] and leaves it to the caller.
    delete[] pItems;

    CMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame(128));
    // The added button comes after the completed resource, not in place of it: restoring must
    // neither lose the completion nor apply it twice.
    std::vector<UINT> expected = CompletedEditBar();
    expected.push_back(57600);
    EXPECT_EQ(Commands(frame.m_wndEditBar), expected);
    ASSERT_EQ(frame.GetUserToolBars().size(), 1u);
    EXPECT_EQ(frame.GetUserToolBars().front()->windowTitle(), QStringLiteral("ユーザー1"));
    EXPECT_EQ(Commands(*frame.GetUserToolBars().front()), std::vector<UINT>{32777});
    EXPECT_EQ(frame.GetMainWindow()->toolBarArea(&frame.m_wndObjectBar), Qt::RightToolBarArea);
}

TEST(ToolBarContents, StoredBytesThatDoNotHoldWhatTheyAnnounceAreRefused)
{
    EnsureKitApplication();
    CMFCToolBar bar;
    bar.InsertButton(new CMFCToolBarButton(57600, -1));
    bar.InsertSeparator();
    bar.InsertButton(new CMFCToolBarEditBoxButton(38401, -1, 0, 200));
    // One button of each kind the format has to tell apart here: plain, separator, and an edit box
    // that carries a width.
    const std::vector<BYTE> good = bar.SaveContents();
    bool bOk = false;
    const auto buttons = KwParseToolBarContents(good.data(), good.size(), &bOk);
    ASSERT_TRUE(bOk);
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[2].strClass, "CMFCToolBarEditBoxButton");
    EXPECT_EQ(buttons[2].nWidth, 200u);

    // The damaged copies differ from the good bytes in one respect each: the last byte missing, a
    // byte too many, or a count of 0xFFFF in the first two bytes with three buttons following.
    std::vector<BYTE> truncated(good.begin(), good.end() - 1);
    std::vector<BYTE> trailing = good;
    trailing.push_back(0);
    std::vector<BYTE> huge = good;
    huge[0] = 0xFF;
    huge[1] = 0xFF;
    const struct { const char* what; std::vector<BYTE> bytes; } cases[] = {
        {"empty", {}}, {"one byte", {1}}, {"truncated", truncated}, {"trailing", trailing}, {"count too big", huge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts as true, so a parser that returns without setting the flag is caught.
        bool b = true;
        EXPECT_TRUE(KwParseToolBarContents(c.bytes.data(), c.bytes.size(), &b).empty());
        EXPECT_FALSE(b);
        CMFCToolBar other;
        EXPECT_FALSE(other.RestoreContents(c.bytes));
    }
}

// The script link is taken down with the frame whether or not it started:
// a bound library is finalized either way.
TEST_F(MainFrame, DestroyingTakesTheScriptLinkDownOnce)
{
    for (BOOL bStarted : {TRUE, FALSE}) {
        SCOPED_TRACE(bStarted);
        // Declared outside the block because the frame's destructor may still call the lambda that
        // refers to it.
        int nReleases = 0;
        {
            CMainFrame frame;
            frame.m_Script.m_bLoaded = bStarted;
            frame.m_Script.m_fnRelease = [&nReleases] { ++nReleases; };
            // Called twice, and the frame is destroyed after that; the count of 1 covers all three
            // chances to release.
            frame.OnDestroy();
            frame.OnDestroy();
        }
        EXPECT_EQ(nReleases, 1);
    }
}

TEST_F(MainFrame, CloseWorkspaceClosesTheCaptionWindowAsTheSystemCloseDoes)
{
    CWinAppEx app(u"CptBoard");
    CMainFrame frame;
    app.m_pMainWnd = &frame;
    app.AddDocTemplate(new CMultiDocTemplate(
        129, [] { return new CDocument; }, [] { return new CChildFrame; }, [] { return new CView; }));
    app.OnFileNew();
    app.OnFileNew();
    ASSERT_EQ(app.m_pDocManager->GetDocuments().size(), 2u);
    ASSERT_NE(frame.MDIGetActive(), nullptr);
    // Closes the active window's document and leaves the other one open.
    frame.OnCommand(MAKEWPARAM(ID_CLOSE_WORKSPACE, 0), 0);
    EXPECT_EQ(app.m_pDocManager->GetDocuments().size(), 1u);
    // The second document is closed while its frame still exists. The pointer is cleared because
    // frame, declared after app, is destroyed first and would leave it dangling.
    app.m_pDocManager->CloseAllDocuments();
    app.m_pMainWnd = nullptr;
}

TEST_F(MainFrame, TheCustomiseDialogOffersTheSpecialButtonsAndMenu130)
{
    // Registered before the dialog is made, so that its commands can be among those offered.
    KwAddMenu(130, {{u"その他", 0, {{u"追加コマンド", 36001, {}}}}});
    StartWith(0, 0);
    CMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame(128));
    CCptDrawCustomizeDialog dlg(&frame);
    bool bOffered = false;
    for (const auto& c : dlg.GetCommands()) bOffered = bOffered || c.first == 36001;
    EXPECT_TRUE(bOffered);
    const struct { UINT nID; const CMFCToolBar* bar; } dropDowns[] = {
        {33285, &frame.m_wndTextKindBar}, {33287, &frame.m_wndFigureBar},
        {33295, &frame.m_wndLineBar},     {33310, &frame.m_wndExtraDropBar},
    };
    for (const auto& d : dropDowns) {
        SCOPED_TRACE(d.nID);
        // MakeButton hands the button over to the caller, hence the unique_ptr.
        std::unique_ptr<CMFCToolBarButton> p(dlg.MakeButton(d.nID));
        auto* pDrop = dynamic_cast<CMFCDropDownToolbarButton*>(p.get());
        ASSERT_NE(pDrop, nullptr);
        // The button refers to the frame's own bar, not to a copy, so changes to that bar show in
        // the drop-down.
        EXPECT_EQ(pDrop->m_pBar, d.bar);
    }
    std::unique_ptr<CMFCToolBarButton> pBox(dlg.MakeButton(38402));
    auto* pEdit = dynamic_cast<CMFCToolBarEditBoxButton*>(pBox.get());
    ASSERT_NE(pEdit, nullptr);
    EXPECT_EQ(pEdit->m_nWidth, 200);
    EXPECT_EQ(pEdit->GetLimitText(), 200);
    std::unique_ptr<CMFCToolBarButton> pPlain(dlg.MakeButton(57600));
    EXPECT_EQ(std::string(pPlain->GetClassName()), "CMFCToolBarButton");
    // The fixture's TearDown empties 128 and 129 only.
    KwAddMenu(130, {});
}

// How a line of docks is shared among its panes at a first start.
TEST(FrameDocks, ShareDockLengthsGivesEachItsLeastThenTheRestAsAsked)
{
    // Worked through for 400: 150 shared as 200 : 100 : 50 gives 85, 42 and 21 after rounding
    // down, on top of 100, 100 and 50. With 125, half of the leasts' 250, each pane gets half its
    // least.
    const struct {
        const char* what;
        std::vector<int> wants, leasts;
        int nHave;
        std::vector<int> lengths;
    } cases[] = {
        {"all fit", {300, 200, 100}, {100, 100, 50}, 900, {300, 200, 100}},
        {"exactly", {300, 200, 100}, {100, 100, 50}, 600, {300, 200, 100}},
        // 150 beyond the leasts' 250, shared 200 : 100 : 50 of the 350 more asked.
        {"the rest as asked", {300, 200, 100}, {100, 100, 50}, 400, {185, 142, 71}},
        {"only the leasts", {300, 200, 100}, {100, 100, 50}, 250, {100, 100, 50}},
        // The panes scroll.
        {"less than the leasts", {300, 200, 100}, {100, 100, 50}, 125, {50, 50, 25}},
        {"a want below its least counts as the least", {50, 200}, {100, 100}, 250, {100, 150}},
        {"nothing to share", {300, 200}, {100, 100}, -10, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<int> lengths = KwShareDockLengths(c.wants, c.leasts, c.nHave);
        EXPECT_EQ(lengths, c.lengths);
        // At most, not equal: rounding down may leave a little over, as 185 + 142 + 71 = 398 of
        // 400. A negative length is left out, since even lengths of 0 add up to more than that.
        if (c.nHave > 0) { EXPECT_LE(std::accumulate(lengths.begin(), lengths.end(), 0), c.nHave); }
    }
}
