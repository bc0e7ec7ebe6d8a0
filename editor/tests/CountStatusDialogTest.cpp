// The progress count dialog driven as its callers drive it: Begin, a pump
// per item, Finish; the owner and main window are plain widgets.

#include "editor/controls/CountStatusDialog.h"
#include "editor/tests/DialogTestSupport.h"
#include "editor/tests/KitTestSupport.h"
#include "platform/MessageTarget.h"

#include <QApplication>
#include <QKeyEvent>
#include <QProgressBar>

#include <gtest/gtest.h>

#include <memory>

namespace {

class CountStatusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureKitApplication();
        m_pMain = std::make_unique<CWnd>();
        m_pOwner = std::make_unique<CWnd>();
        (*m_pMain).resize(200, 100);
        (*m_pOwner).resize(100, 100);
        KwSetMainWnd(m_pMain.get());
    }
    // Clears the registered main window before the members are destroyed, so that no pointer to a
    // dead window stays behind.
    void TearDown() override { KwSetMainWnd(nullptr); }

    // Made once the application exists.
    std::unique_ptr<CWnd> m_pMain;
    std::unique_ptr<CWnd> m_pOwner;
};

} // namespace

TEST_F(CountStatusTest, RunsWithOwnerAndMainDisabledAndGivesThemBack)
{
    CCountStatusDialog dlg(&(*m_pOwner));
    // Above 65535: cut to 16 bits, the total would be 70000 - 65536 = 4464.
    dlg.m_nMax = 70000;
    ASSERT_EQ(dlg.Begin(), 1);
    // In these tests m_nState reads 2 while the dialog runs, 3 after a confirmed cancel or a quit,
    // and -1 after Finish.
    EXPECT_EQ(dlg.m_nState, 2);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("進捗状況"));
    EXPECT_EQ(dlg.m_staticCount.GetWindowText(), CString(u"  1/100"));
    // The whole total: a count beyond 16 bits keeps its range.
    EXPECT_EQ(dlg.m_progress->maximum(), 70000);
    EXPECT_FALSE((*m_pOwner).isEnabled());
    EXPECT_FALSE((*m_pMain).isEnabled());
    EXPECT_NE(dlg.PumpMessages(), IDCANCEL);
    dlg.Finish();
    EXPECT_EQ(dlg.m_nState, -1);
    EXPECT_EQ(dlg.GetModalResult(), IDOK);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_TRUE((*m_pOwner).isEnabled());
    EXPECT_TRUE((*m_pMain).isEnabled());
}

TEST_F(CountStatusTest, EnterAndEscapeAreInertAndCancelAsksFirst)
{
    CCountStatusDialog dlg(&(*m_pOwner));
    dlg.m_nMax = 10;
    ASSERT_EQ(dlg.Begin(), 1);
    {
        // The answerer replies IDCANCEL to the question and records its text. Its block ends
        // before the IDOK answerer is made, so the two are never in place together.
        CMsgBoxAnswerer answerer(IDCANCEL);
        // The keys go both to the dialog and to its button, since either could turn them into a
        // cancel.
        for (QWidget* pTarget : {static_cast<QWidget*>(&dlg), static_cast<QWidget*>(&dlg.m_btnCancel)}) {
            Key(*pTarget, Qt::Key_Escape);
            Key(*pTarget, Qt::Key_Return);
        }
        EXPECT_NE(dlg.PumpMessages(), IDCANCEL);
        EXPECT_TRUE(answerer.m_texts.empty());
        EXPECT_EQ(dlg.m_nState, 2);

        dlg.m_btnCancel.PostNotify(BN_CLICKED);
        EXPECT_NE(dlg.PumpMessages(), IDCANCEL);
        ASSERT_EQ(answerer.m_texts.size(), 1u);
        EXPECT_EQ(answerer.m_texts[0], std::u16string(u"キャンセルしますか？"));
        EXPECT_EQ(dlg.m_nState, 2);
    }
    CMsgBoxAnswerer answerer(IDOK);
    dlg.m_btnCancel.PostNotify(BN_CLICKED);
    EXPECT_EQ(dlg.PumpMessages(), IDCANCEL);
    EXPECT_EQ(dlg.m_nState, 3);
    // The cancel sticks: a second pump without another click reports it again, so a caller that
    // overlooks one result gets it with the next item.
    EXPECT_EQ(dlg.PumpMessages(), IDCANCEL);
    dlg.Finish();
    EXPECT_TRUE((*m_pOwner).isEnabled());
}

TEST_F(CountStatusTest, DestroyingARunningDialogGivesTheWindowsBack)
{
    {
        CCountStatusDialog dlg(&(*m_pOwner));
        dlg.m_nMax = 3;
        ASSERT_EQ(dlg.Begin(), 1);
        EXPECT_FALSE((*m_pOwner).isEnabled());
    }
    // Finish was not called, so the destructor alone has to enable both windows; otherwise they
    // would stay locked after the dialog is gone.
    EXPECT_TRUE((*m_pOwner).isEnabled());
    EXPECT_TRUE((*m_pMain).isEnabled());
}

TEST_F(CountStatusTest, QuitRequestEndsTheDialogAndIsPostedAgain)
{
    CCountStatusDialog dlg(&(*m_pOwner));
    dlg.m_nMax = 3;
    ASSERT_EQ(dlg.Begin(), 1);
    PostQuitMessage(5);
    EXPECT_EQ(dlg.PumpMessages(), -1);
    EXPECT_EQ(dlg.m_nState, 3);
    // The pump took WM_QUIT out of the queue, so it has to post it again with the same exit code,
    // 5; otherwise an outer message loop would not learn of the quit.
    MSG msg{};
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 5u);
    dlg.Finish();
    EXPECT_TRUE((*m_pOwner).isEnabled());
    EXPECT_TRUE((*m_pMain).isEnabled());
}
