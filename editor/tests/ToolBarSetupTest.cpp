// The frame's tool bars as the frame completes them: the upgrade of a
// stored layout by its version, the buttons a setting keeps off the object
// bar, the mode images, and the text and tag boxes following the active
// caption.

#include "editor/frame/MainFrame.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <unistd.h>

#include "editor/app/CptDrawApp.h"
#include "editor/app/TagSelect.h"
#include "editor/document/CptDrawDoc.h"
#include "editor/frame/ToolBarButtons.h"
#include "editor/tests/FrameTestSupport.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawObject.h"
#include "engine/objects/CptDrawText.h"
#include "platform/MessageTarget.h"

namespace {

// Index 0 counts as present; a negative index is how the bar reports that it lacks the command.
bool Has(const CMFCToolBar& bar, UINT nID) { return bar.CommandToIndex(nID) >= 0; }

}  // namespace

using ToolBarSetup = CFrameTest<>;

// One frame first stores a trimmed layout. Each case then builds a new frame over that stored
// state, so a button found on it comes either from the layout or from the upgrade.
TEST_F(ToolBarSetup, AStoredLayoutGetsTheButtonsOfLaterVersionsByItsFlags)
{
    // A layout stored without the buttons later versions added.
    StartWith(u"");
    {
        CMainFrame& frame = NewFrame();
        // The index is looked up afresh for each command, because taking a button out can shift
        // the ones behind it.
        for (UINT nID : {33164u, 33040u, 33168u, 33760u}) frame.m_wndEditBar.RemoveButton(frame.m_wndEditBar.CommandToIndex(nID));
        // 33889 goes into the layout as a plain button. When a later frame shows a
        // CCptDrawMenuButton there, it cannot have come from what was stored.
        frame.m_wndToolBar.ReplaceButton(33889, CMFCToolBarButton(33889, -1));
        ASSERT_TRUE(frame.SaveFrameState());
        // The state is saved before the frame goes, and the frame goes before the cases build
        // theirs on the same profile.
        m_frame.reset();
    }
    const struct { const char* what; int nVerWin; bool bUpgrade; } cases[] = {
        {"fresh profile", -1, false},
        {"layout of version 450", 450, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The flags belong to the application, which outlives the frames. Without this fill the
        // second case would start from the ones the first case set.
        std::fill(std::begin(m_pApp->m_bResetFlag), std::end(m_pApp->m_bResetFlag), 0);
        if (c.nVerWin < 0) {
            std::fill(std::begin(m_pApp->m_bResetFlag), std::end(m_pApp->m_bResetFlag), 1);
        } else {
            // Ver is the same fixed value whenever it is written and the case supplies VerWin
            // alone. LoadProfile then runs, so the flags come from the application's own reading
            // of the stored versions and not from the test.
            m_pApp->WriteProfileInt(u"", u"Ver", 700);
            m_pApp->WriteProfileInt(u"", u"VerWin", c.nVerWin);
            m_pApp->LoadProfile();
        }
        CMainFrame& frame = NewFrame();
        const CMFCToolBar& edit = frame.m_wndEditBar;
        EXPECT_EQ(Has(edit, 33164), c.bUpgrade);
        EXPECT_EQ(Has(edit, 33168), c.bUpgrade);
        EXPECT_EQ(Has(edit, 33760), c.bUpgrade);
        EXPECT_FALSE(Has(edit, 33040));   // flag 6 stays clear for 450
        auto* pFore = dynamic_cast<CCptDrawMenuButton*>(frame.m_wndToolBar.GetButton(frame.m_wndToolBar.CommandToIndex(33889)));
        ASSERT_EQ(pFore != nullptr, c.bUpgrade);
        // In the fresh case the null pointer is the expected result and passes the assertion
        // above, so the loop has to leave here before the pointer is used.
        if (pFore == nullptr) continue;
        EXPECT_EQ(pFore->m_strText, u"前景");
        EXPECT_FALSE(pFore->m_menuItems.empty());
        EXPECT_TRUE(std::none_of(pFore->m_menuItems.begin(), pFore->m_menuItems.end(),
                                 [](const auto& item) { return item.first == 33897; }));
        // The new buttons sit where the reset puts them.
        EXPECT_EQ(edit.CommandToIndex(33168), edit.CommandToIndex(33031) + 1);
        EXPECT_EQ(edit.CommandToIndex(33760), edit.CommandToIndex(33568) + 1);
    }
}

TEST_F(ToolBarSetup, ObjectBarButtonsASettingSwitchesOff)
{
    // 33310 is expected only in the last case, where Mode=1 stands and neither switch is 0;
    // Enable3D=0 takes it away in spite of Mode=1. EnableMovie=0 removes 33306 but leaves 33305
    // and 33307.
    const struct { const char* what; const char16_t* ini; std::vector<UINT> absent, present; } cases[] = {
        {"3D off", u"[FARROW]\r\nMode=1\r\n[SUPPORT]\r\nEnable3D=0\r\n", {33305, 33306, 33307, 41088, 33310}, {}},
        {"movies off", u"[SUPPORT]\r\nEnableMovie=0\r\n", {33306, 33310}, {33305, 33307}},
        {"everything on", u"[FARROW]\r\nMode=1\r\n", {}, {33305, 33306, 33307, 33310}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // No case finds the bars another stored.
        m_frame.reset();
        // The frame goes before the application it was built under, and the folder is deleted
        // after both, so that anything written on their way out goes with it.
        m_pApp.reset();
        std::filesystem::remove_all(m_strRoot + "/config");
        StartWith(c.ini);
        CMainFrame& frame = NewFrame();
        // The same expectations are checked twice, on the bar as built and on the bar after a
        // reset, so the setting has to be applied on both paths.
        for (int nRound = 0; nRound < 2; ++nRound) {
            SCOPED_TRACE(nRound == 0 ? "built" : "after a reset");
            for (UINT nID : c.absent) EXPECT_FALSE(Has(frame.m_wndObjectBar, nID)) << nID;
            for (UINT nID : c.present) EXPECT_TRUE(Has(frame.m_wndObjectBar, nID)) << nID;
            // A 41088 button is put in by hand before the reset. In the 3D case the second round
            // expects it to be absent, so the reset must take out a switched-off button that is
            // already on the bar.
            frame.m_wndObjectBar.InsertButton(new CMFCToolBarButton(41088, -1));
            frame.OnToolbarReset(133, 0);
        }
        // By now the bar has been reset twice. Where the drop-down button is allowed, it must
        // still point at the frame's own extra bar; the addresses are compared, so an equal copy
        // would fail.
        if (Has(frame.m_wndObjectBar, 33310)) {
            auto* pDrop = dynamic_cast<CMFCDropDownToolbarButton*>(
                frame.m_wndObjectBar.GetButton(frame.m_wndObjectBar.CommandToIndex(33310)));
            ASSERT_NE(pDrop, nullptr);
            EXPECT_EQ(pDrop->m_pBar, &frame.m_wndExtraDropBar);
        }
    }
}

// The same two commands stand on the edit bar and on a user-made bar, so an update that reached
// just the built-in bars would show up here.
TEST_F(ToolBarSetup, ModeButtonsShowTheModeOnEveryBar)
{
    StartWith(u"");
    CMainFrame& frame = NewFrame();
    CMFCToolBar* pUser = frame.CreateUserToolBar(u"ユーザー");
    ASSERT_NE(pUser, nullptr);
    pUser->InsertButton(new CMFCToolBarButton(33031, -1));
    pUser->InsertButton(new CMFCToolBarButton(33168, -1));
    // Collects the image of one command from the edit bar and then from the user bar. Comparing
    // the result with two equal values checks both bars at once.
    auto images = [&](UINT nID) {
        std::vector<int> v;
        for (CMFCToolBar* pBar : {static_cast<CMFCToolBar*>(&frame.m_wndEditBar), pUser})
            v.push_back(pBar->GetButton(pBar->CommandToIndex(nID))->m_iImage);
        return v;
    };
    // Both modes are static state that outlasts the frame, so they are kept here and put back at
    // the end. Use EXPECT in between: a failing ASSERT would leave the test before the modes are
    // restored.
    const int nSaved = CLayerCtrl::GetLayerSelectMode();
    const unsigned char nClick = CCptDrawCommand::GetClickMode();
    // Click modes 1 and 2 share image 33169, while 3 has 33170. The third case returns to the
    // first pair of images, which shows that a button changes back as well as forward.
    const struct { int nLayerSelect; unsigned char nClick; UINT nLayerImage, nClickImage; } cases[] = {
        {0, 2, 33032, 33169}, {1, 3, 33033, 33170}, {0, 1, 33032, 33169},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nLayerSelect);
        CLayerCtrl::SetLayerSelectMode(c.nLayerSelect);
        CCptDrawCommand::SetClickMode(c.nClick);
        frame.UpdateModeImages();
        EXPECT_EQ(images(33031), std::vector<int>(2, KwCommandImage(c.nLayerImage)));
        EXPECT_EQ(images(33168), std::vector<int>(2, KwCommandImage(c.nClickImage)));
    }
    CLayerCtrl::SetLayerSelectMode(nSaved);
    CCptDrawCommand::SetClickMode(nClick);
    // If the two pictures had the same index, the comparisons in the loop would pass without
    // telling the modes apart.
    EXPECT_NE(KwCommandImage(33032), KwCommandImage(33033));
}

// Checks that the order of Qt actions on the bar matches the order of the button list, first after
// insertions at several positions and then after images change, when a button's widget may be
// replaced.
TEST_F(ToolBarSetup, InsertedButtonsAndNewImagesShowInPlace)
{
    StartWith(u"");
    CMainFrame& frame = NewFrame();
    CMFCToolBar* pBar = frame.CreateUserToolBar(u"ユーザー");
    ASSERT_NE(pBar, nullptr);
    // The customise button is enabled before anything is inserted, yet has to stay last however
    // many buttons follow.
    pBar->EnableCustomizeButton(TRUE, ID_VIEW_CUSTOMIZE, u"ユーザー設定");
    pBar->InsertButton(new CMFCToolBarButton(33031, -1));
    pBar->InsertButton(new CMFCToolBarMenuButton(33168, -1, u"モード"));
    // The list grows from 33031, 33168 to 33031, 32782, 33168. The separator at 0 then moves all
    // three up by one, and the edit box at 2 lands between 33031 and 32782.
    pBar->InsertButton(new CMFCToolBarButton(32782, -1), 1);
    pBar->InsertSeparator(0);
    pBar->InsertButton(new CMFCToolBarEditBoxButton(33825, -1, 0, 80), 2);
    // separator, 33031, edit box, 32782, menu button, then the customise button
    auto expectShownInOrder = [&] {
        const QList<QAction*> shown = pBar->actions();
        // GetCount leaves out the customise button: five buttons give six actions. A failing
        // ASSERT ends just this lambda, and the test itself goes on.
        ASSERT_EQ(shown.size(), pBar->GetCount() + 1);
        for (int i = 0; i < pBar->GetCount(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(shown[i], pBar->GetButtonAction(i));
            EXPECT_EQ(shown[i]->isSeparator(), pBar->GetButton(i)->IsSeparator());
            // Plain buttons and separators may have no widget. Where there is one, it must be the
            // widget Qt shows for the action at that place.
            if (pBar->GetButtonWidget(i) != nullptr) {
                EXPECT_EQ(pBar->widgetForAction(shown[i]), pBar->GetButtonWidget(i));
            }
        }
        EXPECT_EQ(shown.back()->data().toUInt(), ID_VIEW_CUSTOMIZE);
    };
    expectShownInOrder();
    EXPECT_EQ(pBar->GetButtonAction(1)->data().toUInt(), 33031u);
    EXPECT_EQ(pBar->GetButtonAction(3)->data().toUInt(), 32782u);
    ASSERT_NE(pBar->GetButtonWidget(2), nullptr);
    ASSERT_NE(pBar->GetButtonWidget(4), nullptr);

    // QIcon has no comparison of its own, so both icons are rendered at 16 × 16 and the images
    // compared.
    const auto picture = [](const QIcon& icon) { return icon.pixmap(16, 16).toImage(); };
    QAction* pPlain = pBar->GetButtonAction(1);
    // A QPointer turns null when its widget is destroyed. That shows whether RedrawButtons
    // replaced a widget or kept it, even if a new one were created at the old address.
    QPointer<QWidget> pMenuBefore(pBar->GetButtonWidget(4));
    QPointer<QWidget> pEditBefore(pBar->GetButtonWidget(2));
    ASSERT_NE(KwCommandImage(33033), KwCommandImage(33032));
    // Writing m_iImage changes the button's data; RedrawButtons, called below, has to carry it to
    // the action and the widget.
    pBar->GetButton(1)->m_iImage = KwCommandImage(33033);
    pBar->GetButton(4)->m_iImage = KwCommandImage(33170);
    pBar->RedrawButtons();
    // The plain button keeps its action and shows the new picture; the menu
    // button got a widget showing it; the edit box was left alone.
    EXPECT_EQ(pBar->GetButtonAction(1), pPlain);
    EXPECT_EQ(picture(pPlain->icon()), picture(KwCommandImageIcon(KwCommandImage(33033))));
    EXPECT_TRUE(pMenuBefore.isNull());
    auto* pMenu = qobject_cast<QToolButton*>(pBar->GetButtonWidget(4));
    ASSERT_NE(pMenu, nullptr);
    EXPECT_EQ(picture(pMenu->icon()), picture(KwCommandImageIcon(KwCommandImage(33170))));
    EXPECT_EQ(pEditBefore.data(), pBar->GetButtonWidget(2));
    // The menu button's new widget must stand where the old one stood, so the whole order is
    // checked again.
    expectShownInOrder();
}

TEST_F(ToolBarSetup, TheTextBoxesShowTheSelectedTextOrTheDefaultText)
{
    StartWith(u"DispFontQSize=1\r\n");
    CMainFrame& frame = NewFrame();
    ASSERT_TRUE(Has(frame.m_wndEditBar, 35385));
    CCptDrawDoc& doc = OpenCaption();
    CCptDrawCommand& engine = *doc.GetCommand();
    // The size texts below are stated for a caption 1080 lines high. The format is changed only if
    // the new document has another height.
    if (engine.GetBaseHeight() != 1080) { ASSERT_NE(engine.ChangeCaptoFormat(2, 0), 0); }
    ASSERT_EQ(engine.GetBaseHeight(), 1080u);
    // The cast is unchecked, so pass only commands that are combo boxes on the edit bar.
    auto box = [&frame](UINT nID) {
        return static_cast<CToolBarComboBoxButton*>(frame.m_wndEditBar.GetButton(frame.m_wndEditBar.CommandToIndex(nID)));
    };
    ASSERT_EQ(box(35344)->GetCount(), 96);
    EXPECT_EQ(box(35344)->GetItem(0), u"200Pixel");
    EXPECT_EQ(box(35385)->GetItem(95), u"5Q");
    EXPECT_EQ(box(35408)->GetCount(), 31);

    CLayerCtrl& ctrl = *doc.GetLayerCtrl();
    // 42.6 shows as 43 and 37.1 as 37. The width 80.5 settles the rounding: halves to even would
    // give 80%, but 81% is expected. 99.5 becomes 100% under either rule.
    const struct { const char* what; double dSize, dWidth; const char16_t *pixel, *q, *width; } cases[] = {
        {"42.6 pixels", 42.6, 99.5, u"43Pixel", u"13Q", u"100%"},
        {"halves away from zero", 37.1, 80.5, u"37Pixel", u"11Q", u"81%"},
    };
    ASSERT_EQ(engine.AddNewText({100, 100}, {600, 200}, 1), 1);
    // The new text is left as the one active object, which is what makes the cast to a text valid.
    auto* pText = static_cast<CCptDrawText*>(ctrl.GetOneActiveObject());
    ASSERT_NE(pText, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pText->SetCaretFontSize(c.dSize, 0);
        pText->SetCaretFontWidthPer(c.dWidth, 0);
        frame.UpdateTextToolBar();
        EXPECT_EQ(box(35344)->GetText(), c.pixel);
        EXPECT_EQ(box(35385)->GetText(), c.q);
        EXPECT_EQ(box(35408)->GetText(), c.width);
        EXPECT_EQ(box(35328)->GetText(), CString(pText->GetCaretFontName()));
    }
    // Without a single text the default text speaks.
    engine.DeselectAllObject();
    // The last case left 37Pixel in the box. 20 matches neither case, so a box that was not
    // refreshed fails here.
    ctrl.GetDefaultText()->SetCaretFontSize(20.0, 0);
    frame.UpdateTextToolBar();
    EXPECT_EQ(box(35344)->GetText(), u"20Pixel");
}

TEST_F(ToolBarSetup, TheTagBoxesFollowOneSelectedObjectAndAreHandedOn)
{
    StartWith(u"[FARROW]\r\nMode=1\r\n");
    // The program's window comes first among this process's windows, as it
    // would in the program's own process.
    std::vector<std::vector<BYTE>> received;
    // The bytes are copied inside the handler because lpData is valid only while WM_COPYDATA is
    // being handled. The handler answers 0 to that message and 1 to others.
    const HWND hTarget = KwCreateMessageTarget(u"KwToolBarTagTest", u"Tag", [&received](HWND, UINT nMsg, WPARAM, LPARAM lParam) {
        if (nMsg != WM_COPYDATA) return LRESULT(1);
        const auto* pCds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        const auto* p = static_cast<const BYTE*>(pCds->lpData);
        received.emplace_back(p, p + pCds->cbData);
        return LRESULT(0);
    }, KWMT_TOPLEVEL);
    ASSERT_NE(hTarget, nullptr);
    CMainFrame& frame = NewFrame();
    CCptDrawDoc& doc = OpenCaption();
    CCptDrawCommand& engine = *doc.GetCommand();
    // The receiving window belongs to this process, so the frame is given the test's own process
    // id to look for.
    frame.m_dwTagMentProcessId = static_cast<DWORD>(getpid());
    frame.m_bTagFollow = TRUE;
    // A start value other than 0 makes the return to 0 after the update visible.
    frame.m_nTagTarget = 3;

    // Reads the text from the Qt edit box itself, so the check covers what is on screen and not
    // just the button's stored string.
    auto edit = [&frame](UINT nID) {
        return static_cast<CMFCToolBarEditBoxButton*>(frame.m_wndTagBar.GetButton(frame.m_wndTagBar.CommandToIndex(nID)))
            ->GetEditBox()
            ->text();
    };
    ASSERT_EQ(engine.AddNewRect({10, 10}, {100, 100}, 0), 1);
    CCptDrawObject* pObject = doc.GetLayerCtrl()->GetOneActiveObject();
    ASSERT_NE(pObject, nullptr);
    pObject->SetTagName(u"TAG1");
    pObject->SetTagName2(u"タグ1");
    frame.UpdateTagToolBar();
    EXPECT_EQ(edit(38401), QStringLiteral("TAG1"));
    EXPECT_EQ(edit(38402), QStringLiteral("タグ1"));
    EXPECT_EQ(frame.m_nTagTarget, 0);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].size(), 7168u);

    ASSERT_EQ(engine.AddNewRect({200, 10}, {300, 100}, 0), 1);
    // With two objects selected there is no single tag to show: both boxes must be emptied and the
    // message count must stay at one.
    engine.SelectObjectAll();
    frame.UpdateTagToolBar();
    EXPECT_EQ(edit(38401), QString());
    EXPECT_EQ(edit(38402), QString());
    EXPECT_EQ(received.size(), 1u);   // nothing handed on without one object
    // The handler writes to a local vector by reference, so the window is destroyed before that
    // vector goes out of scope.
    DestroyWindow(hTarget);
}
