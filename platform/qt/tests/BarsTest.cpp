// The frame's idle update reaches its own bars and panes only: a plain Qt
// tool bar or dock widget in the main window (Qt's own, another library's)
// is left alone rather than taken for one of the framework's.

#include "platform/qt/Bars.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDockWidget>
#include <QMainWindow>
#include <QToolBar>

#include "platform/qt/DocView.h"

namespace {

void EnsureApplication()
{
    if (QCoreApplication::instance() != nullptr) return;
    static int s_argc = 1;
    static char s_szName[] = "platform_qt_tests";
    static char* s_argv[] = {s_szName, nullptr};
    new QApplication(s_argc, s_argv);
}

class CCountingPane : public CPaneDialog {
public:
    using CPaneDialog::CPaneDialog;
    void OnUpdateCmdUI(CMDIFrameWndEx* pFrame) override
    {
        m_pFrameSeen = pFrame;
        ++m_nUpdates;
    }
    CMDIFrameWndEx* m_pFrameSeen = nullptr;
    int m_nUpdates = 0;
};

}  // namespace

TEST(FrameIdleUpdate, ReachesTheFrameworksPanesAndPassesOverPlainQtOnes)
{
    EnsureApplication();
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        GTEST_SKIP() << "needs a widget application";
    CMDIFrameWndEx frame;
    QMainWindow* pMain = frame.GetMainWindow();
    ASSERT_NE(pMain, nullptr);
    // The plain ones come first, where a typed search would meet them
    // before the framework's.
    auto* pPlainDock = new QDockWidget(QStringLiteral("plain"), pMain);
    pMain->addDockWidget(Qt::LeftDockWidgetArea, pPlainDock);
    auto* pPlainBar = new QToolBar(QStringLiteral("plain"), pMain);
    pMain->addToolBar(Qt::TopToolBarArea, pPlainBar);
    auto* pPane = new CCountingPane(pMain);
    pMain->addDockWidget(Qt::RightDockWidgetArea, pPane);
    auto* pBar = new CMFCToolBar(pMain);
    pMain->addToolBar(Qt::TopToolBarArea, pBar);

    frame.OnIdleUpdateCmdUI();
    EXPECT_EQ(pPane->m_nUpdates, 1);
    EXPECT_EQ(pPane->m_pFrameSeen, &frame);

    // A hidden pane waits for its next showing.
    pPane->hide();
    frame.OnIdleUpdateCmdUI();
    EXPECT_EQ(pPane->m_nUpdates, 1);
}
