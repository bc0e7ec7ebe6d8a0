/*
 * Posts messages to one target before the loop starts and from a worker thread, then checks that
 * Qt's event loop delivers them in order on its own thread and that the code given to
 * PostQuitMessage becomes the result of exec.
 */
#include "platform/qt/QtMessagePump.h"

#include "platform/MessageTarget.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <thread>

TEST(QtMessagePump, WorkerPostsArriveOnTheQtLoopAndQuitEndsIt)
{
    int argc = 1;
    char szName[] = "platform_qt_tests";
    char* argv[] = {szName, nullptr};
    QCoreApplication app(argc, argv);
    std::vector<WPARAM> seen;
    bool bOnGuiThread = true;
    HWND h = KwCreateMessageTarget(u"Gui", u"", [&](HWND, UINT, WPARAM w, LPARAM) -> LRESULT {
        // Once false it stays false, so a single delivery on another thread fails the test.
        bOnGuiThread = bOnGuiThread && QCoreApplication::instance()->thread() == QThread::currentThread();
        seen.push_back(w);
        if (w == 3)
            PostQuitMessage(5);
        return 0;
    });
    ASSERT_TRUE(h);
    CKwQtMessagePump pump;
    PostMessage(h, WM_APP, 1, 0);      // before the loop runs
    std::thread worker([h] {
        pthread_setname_np(pthread_self(), "test-qt-poster");
        PostMessage(h, WM_APP, 2, 0);
        PostMessage(h, WM_APP, 3, 0);
    });
    QTimer::singleShot(10000, &app, [] { QCoreApplication::exit(-1); });   // bound, never reached
    const int nExit = app.exec();
    // Joined before the target is destroyed, so the worker cannot post to a dead handle.
    worker.join();
    DestroyWindow(h);
    EXPECT_EQ(nExit, 5);
    EXPECT_EQ(seen, (std::vector<WPARAM> {1, 2, 3}));
    EXPECT_TRUE(bOnGuiThread);
}
