// The wait cursor shows on the GUI thread only, and only while it lives.

#include "programme/controls/QvsWaitCursor.h"

#include <QApplication>
#include <QCursor>

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

TEST(QvsWaitCursor, OverridesOnTheGuiThreadOnly)
{
    {
        CQvsWaitCursor noApplication;   // a program without windows: nothing to do
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int s_argc = 1;
    static char s_szName[] = "programme_tests";
    static char* s_argv[] = {s_szName, nullptr};
    if (QApplication::instance() == nullptr) new QApplication(s_argc, s_argv);
    {
        CQvsWaitCursor cursor;
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        std::thread worker([] { CQvsWaitCursor onWorker; });
        worker.join();
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
