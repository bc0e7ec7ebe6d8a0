// The frame's bars as an operator meets them: each top bar in a row of its
// own, every button with a picture and a name, the drop-down heads showing
// the tool in use, and the buttons' enabled state following their update
// handlers (a dialog still to be built greys its commands).

#include "editor/frame/MainFrame.h"

#include <QAction>
#include <QApplication>
#include <QBrush>
#include <QMainWindow>
#include <QListWidget>
#include <QMenu>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>

#include "editor/document/DocEditSeams.h"
#include "editor/layers/LayerStepDialog.h"
#include "editor/frame/FramePanes.h"
#include "editor/frame/ToolBarButtons.h"
#include "editor/frame/ToolBarCustomize.h"
#include "platform/MessageBox.h"
#include "editor/tests/FrameTestSupport.h"
#include "editor/tools/SafetySettingDialog.h"
#include "editor/tools/ScrollDialog.h"
#include "editor/view/CptDrawView.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/layers/LayerCtrl.h"

namespace {

using FrameBars = CFrameTest<>;

// Tag maintenance on, so that every bar the frame can have is there.
constexpr const char16_t* s_szAllBars = u"[FARROW]\r\nMode=1\r\n";

bool IsNumber(const QString& str)
{
    bool bNumber = false;
    str.toUInt(&bNumber);
    return bNumber;
}

}  // namespace

TEST_F(FrameBars, EachTopBarDocksInARowOfItsOwn)
{
    StartWith(s_szAllBars);
    CMainFrame& frame = NewFrame();
    QMainWindow* pMain = frame.GetMainWindow();
    frame.setWindowState(Qt::WindowNoState);
    frame.resize(1920, 1080);
    frame.show();
    QApplication::processEvents();

    const struct { const char* what; CMFCToolBar* pBar; } tops[] = {
        {"main", &frame.m_wndToolBar}, {"edit", &frame.m_wndEditBar}, {"tag", &frame.m_wndTagBar}};
    int nLastBottom = -1;
    for (const auto& t : tops) {
        SCOPED_TRACE(t.what);
        EXPECT_EQ(pMain->toolBarArea(t.pBar), Qt::TopToolBarArea);
        const QRect rc = t.pBar->geometry();
        // Below the row before it, and whole on the window.
        EXPECT_GE(rc.top(), nLastBottom + 1);
        EXPECT_LE(rc.right(), pMain->width() - 1);
        EXPECT_TRUE(t.pBar->isVisible());
        nLastBottom = rc.bottom();
    }
    EXPECT_EQ(pMain->toolBarArea(&frame.m_wndObjectBar), Qt::LeftToolBarArea);
    // A user bar goes below them all.
    CMFCToolBar* pUser = frame.CreateUserToolBar(CString(u"ユーザー"));
    ASSERT_NE(pUser, nullptr);
    QApplication::processEvents();
    EXPECT_TRUE(pMain->toolBarBreak(pUser));
}

TEST_F(FrameBars, EveryButtonOfEveryBarShowsAPictureAndAName)
{
    StartWith(s_szAllBars);
    CMainFrame& frame = NewFrame();
    std::vector<CMFCToolBar*> bars = frame.GetCommandBars();
    for (CMFCToolBar* p : {&frame.m_wndTextKindBar, &frame.m_wndFigureBar, &frame.m_wndLineBar, &frame.m_wndExtraDropBar})
        bars.push_back(p);
    int nChecked = 0;
    for (CMFCToolBar* pBar : bars) {
        for (int i = 0; i < pBar->GetCount(); ++i) {
            const CMFCToolBarButton* pButton = pBar->GetButton(i);
            if (pButton->IsSeparator()) continue;
            SCOPED_TRACE(pButton->m_nID);
            // Text boxes show their text, not a picture.
            if (dynamic_cast<const CToolBarComboBoxButton*>(pButton) != nullptr ||
                dynamic_cast<const CMFCToolBarEditBoxButton*>(pButton) != nullptr)
                continue;
            ++nChecked;
            QString strTip;
            QIcon icon;
            if (QAction* pAction = pBar->GetButtonAction(i); pAction != nullptr && pBar->GetButtonWidget(i) == nullptr) {
                strTip = pAction->toolTip();
                icon = pAction->icon();
            } else {
                auto* pTool = qobject_cast<QToolButton*>(pBar->GetButtonWidget(i));
                ASSERT_NE(pTool, nullptr);
                strTip = pTool->toolTip();
                icon = pTool->icon();
                // The cells of a palette have their pictures too.
                if (QMenu* pMenu = pTool->menu())
                    for (QToolButton* pCell : pMenu->findChildren<QToolButton*>()) {
                        EXPECT_FALSE(pCell->icon().isNull()) << pCell->toolTip().toStdString();
                        EXPECT_FALSE(IsNumber(pCell->toolTip()));
                    }
            }
            EXPECT_FALSE(strTip.isEmpty());
            EXPECT_FALSE(IsNumber(strTip)) << strTip.toStdString();
            EXPECT_FALSE(icon.isNull());
        }
    }
    EXPECT_GT(nChecked, 60);
}

TEST_F(FrameBars, DropDownHeadShowsTheToolInUse)
{
    StartWith(s_szAllBars);
    CMainFrame& frame = NewFrame();
    OpenCaption<CCptDrawView>();
    auto& view = static_cast<CCptDrawView&>(*m_doc->GetViews().front());
    CMFCToolBar& bar = frame.m_wndObjectBar;
    const int nFigures = bar.CommandToIndex(33287);
    auto* pHead = qobject_cast<QToolButton*>(bar.GetButtonWidget(nFigures));
    ASSERT_NE(pHead, nullptr);
    EXPECT_EQ(pHead->toolTip(), QStringLiteral("四角形"));

    // Chosen from the list: the head shows it, and a click on the head
    // takes it again.
    QAction* pEllipse = nullptr;
    for (QAction* p : pHead->menu()->actions())
        if (p->data().toUInt() == 33290) pEllipse = p;
    ASSERT_NE(pEllipse, nullptr);
    EXPECT_EQ(pEllipse->text(), QStringLiteral("円形"));
    pEllipse->trigger();
    EXPECT_EQ(view.GetTool(), 33290);
    EXPECT_EQ(pHead->toolTip(), QStringLiteral("円形"));
    view.SetTool(33281);
    pHead->click();
    EXPECT_EQ(view.GetTool(), 33290);

    // Taken elsewhere (a menu, a key): the head follows at the next update
    // and shows it in use.
    frame.OnCommand(MAKEWPARAM(33293, 0), 0);
    ASSERT_EQ(view.GetTool(), 33293);
    frame.OnIdleUpdateCmdUI();
    bar.OnUpdateCmdUI();
    pHead = qobject_cast<QToolButton*>(bar.GetButtonWidget(nFigures));
    EXPECT_EQ(pHead->toolTip(), QStringLiteral("星形"));
    EXPECT_TRUE(pHead->isChecked());
    QAction* pSelect = bar.GetButtonAction(bar.CommandToIndex(33281));
    EXPECT_FALSE(pSelect->isChecked());
    frame.OnCommand(MAKEWPARAM(33281, 0), 0);
    bar.OnUpdateCmdUI();
    EXPECT_TRUE(pSelect->isChecked());
    EXPECT_FALSE(pHead->isChecked());
}

// Each command whose dialog is not built yet is greyed until the dialog
// is there (a test's answer stands in for it).
TEST_F(FrameBars, CommandsOfTheBuiltDialogsAreEnabledWhenTheyApply)
{
    StartWith(s_szAllBars);
    CMainFrame& frame = NewFrame();
    OpenCaption<CCptDrawView>();
    // A text selected, for the text processing.
    ASSERT_NE(m_doc->GetCommand()->AddNewText(CDblPoint{100, 100}, CDblPoint{300, 160}, 0), 0);
    auto enabled = [&frame](UINT nID) {
        CCmdUI ui;
        ui.m_nID = nID;
        frame.UpdateCmdUI(&ui);
        return ui.m_bEnabled != FALSE;
    };
    // The export dialogs are built.
    EXPECT_TRUE(enabled(32782));
    EXPECT_TRUE(enabled(32783));
    // The text processing dialog is built: it needs the one text only.
    EXPECT_TRUE(enabled(35651));
    // The safe-area dialog is built: it needs the caption only.
    EXPECT_TRUE(enabled(33157));
    // The layer step dialog is built: it needs two layers only.
    EXPECT_FALSE(enabled(34241));
    m_doc->GetLayerCtrl()->AddLayer(u"B");
    EXPECT_TRUE(enabled(34241));
    // The long-roll dialog is built: it needs a layer with a roll.
    EXPECT_FALSE(enabled(34195));
    m_doc->GetCommand()->SetActiveLayer2DMode(2);
    EXPECT_TRUE(enabled(34195));

    // On the main bar the still export shows enabled now that it is built.
    frame.m_wndToolBar.OnUpdateCmdUI();
    QAction* pExport = frame.m_wndToolBar.GetButtonAction(frame.m_wndToolBar.CommandToIndex(32782));
    ASSERT_NE(pExport, nullptr);
    EXPECT_TRUE(pExport->isEnabled());
    EXPECT_TRUE(frame.m_wndToolBar.GetButtonAction(frame.m_wndToolBar.CommandToIndex(33826))->isEnabled());
}

TEST(ColorPaletteRecord, DeleteGdiHandleFreesTheBrushOnce)
{
    CColorPaletteRecord record;
    record.hBrush = new QBrush(Qt::red);
    DeleteGdiHandle(&record);
    EXPECT_EQ(record.hBrush, nullptr);
    DeleteGdiHandle(&record);
    DeleteGdiHandle(nullptr);
}

// The customise dialog lists a bar's buttons as the bar shows them.
TEST_F(FrameBars, CustomiseListsEachButtonByPictureAndName)
{
    StartWith(s_szAllBars);
    CMainFrame& frame = NewFrame();
    QStringList names;
    int nWithPicture = 0;
    CCptDrawCustomizeDialog::SetDoModalHook([&](CCptDrawCustomizeDialog& dlg) {
        const QList<QListWidget*> lists = dlg.findChildren<QListWidget*>();
        const std::vector<CMFCToolBar*> bars = dlg.GetBars();
        const auto it = std::find(bars.begin(), bars.end(), &frame.m_wndObjectBar);
        if (lists.size() < 2 || it == bars.end()) return IDCANCEL;
        lists[0]->setCurrentRow(static_cast<int>(it - bars.begin()));
        for (int i = 0; i < lists[1]->count(); ++i) {
            names << lists[1]->item(i)->text();
            if (!lists[1]->item(i)->icon().isNull()) ++nWithPicture;
        }
        return IDOK;
    });
    frame.OnCommand(MAKEWPARAM(ID_VIEW_CUSTOMIZE, 0), 0);
    CCptDrawCustomizeDialog::SetDoModalHook(nullptr);
    ASSERT_EQ(names.size(), frame.m_wndObjectBar.GetCount());
    EXPECT_EQ(nWithPicture, names.size());
    for (const QString& str : names) EXPECT_FALSE(IsNumber(str)) << str.toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("ハンド")));
    EXPECT_TRUE(names.contains(QStringLiteral("四角形")));
}

// A docking state stored while the edit bar shared the main bar's row is
// not taken; one stored since is.
TEST_F(FrameBars, AStoredLayoutOfTheOldRowsIsNotTaken)
{
    StartWith(s_szAllBars);
    auto storeEditBarBesideMain = [this](int nVersion) {
        CMainFrame& frame = NewFrame();
        QMainWindow* pMain = frame.GetMainWindow();
        pMain->removeToolBarBreak(&frame.m_wndEditBar);
        ASSERT_FALSE(pMain->toolBarBreak(&frame.m_wndEditBar));
        const QByteArray state = pMain->saveState(nVersion);
        // The frame stores its own state as it goes; this one comes after.
        m_frame.reset();
        ASSERT_TRUE(m_pApp->WriteProfileBinary(m_pApp->m_strRegSection.GetString(), u"MainWindowState",
                                               reinterpret_cast<const BYTE*>(state.constData()),
                                               static_cast<UINT>(state.size())));
    };
    storeEditBarBesideMain(0);
    EXPECT_TRUE(NewFrame().GetMainWindow()->toolBarBreak(&m_frame->m_wndEditBar));
    storeEditBarBesideMain(1);
    EXPECT_FALSE(NewFrame().GetMainWindow()->toolBarBreak(&m_frame->m_wndEditBar));
}
