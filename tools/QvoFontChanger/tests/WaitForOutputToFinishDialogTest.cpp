// The wait dialog under the offscreen platform: its progress texts, and a
// Cancel pressed while the run posts progress in a loop.
#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "editor/tests/KitTestSupport.h"
#include "tools/QvoFontChanger/WaitForOutputToFinishDialog.h"

using namespace OVRIN::QvoFontChanger;

namespace {

CString ItemText(CWaitForOutputToFinishDialog& dialog, int nID)
{
    CString s;
    dialog.GetDlgItem(nID)->GetWindowText(s);
    return s;
}

void StartApplication()
{
    // The 0 keeps a platform that the caller has already set. It must come before the application
    // is made, as Qt reads the variable then.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    EnsureKitApplication();
}

} // namespace

TEST(WaitForOutputToFinishDialog, ProgressTexts)
{
    StartApplication();
    // Declared before the dialog that is given them, so they are destroyed after it.
    CCriticalSection lock;
    std::atomic<bool> bCancel {false};
    CWaitForOutputToFinishDialog dialog(lock, bCancel);
    std::string strFirst, strLater;
    const int nResult = RunWithWaitDialog(dialog, [&] {
        ASSERT_TRUE(dialog.WaitShown());
        // The run is on another thread, where a blocking call to the dialog's thread is possible.
        // It returns once both texts are read, so the dialog closes only after that.
        QMetaObject::invokeMethod(&dialog, [&] {
            strFirst = ItemText(dialog, 1011).ToUtf8();
            dialog.SetTotal(9);
            dialog.SetProgress(3);
            strLater = ItemText(dialog, 1011).ToUtf8();
        }, Qt::BlockingQueuedConnection);
        dialog.CloseWaitDialog();
    });
    EXPECT_EQ(nResult, IDOK);
    EXPECT_EQ(strFirst, "- / -");
    EXPECT_EQ(strLater, "3 / 9");
    EXPECT_EQ(dialog.windowTitle().toStdString(), "テロップフォント置換");
    EXPECT_FALSE(bCancel.load());
}

TEST(WaitForOutputToFinishDialog, CancelWhileTheRunPostsProgress)
{
    StartApplication();
    CCriticalSection lock;
    std::atomic<bool> bCancel {false};
    CWaitForOutputToFinishDialog dialog(lock, bCancel);
    dialog.SetTotal(1000000);
    // Fires in the dialog's own loop, so Cancel has to get through while the other thread floods
    // that loop with progress.
    QTimer::singleShot(50, &dialog, [&] {
        ASSERT_TRUE(dialog.IsShown());
        dialog.OnCommand(IDCANCEL);
    });
    const auto start = std::chrono::steady_clock::now();
    const int nResult = RunWithWaitDialog(dialog, [&] {
        // Only the cancel flag ends this loop; a Cancel that failed to set it would hang the test.
        for (int i = 0; !bCancel.load(); ++i) dialog.PostProgress(i);
        dialog.CloseWaitDialog();   // Cancel ended it: no wait
    });
    // The second includes the 50 ms before Cancel is pressed.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(nResult, IDCANCEL);
    EXPECT_TRUE(bCancel.load());
    EXPECT_TRUE(dialog.IsClosing());
}
