#pragma once
// Runs a call on the GUI thread and waits for it, for the window factories
// that engines and output controls call from any thread. The calling
// thread must not hold anything the GUI thread may wait for.

#include <QApplication>
#include <QMetaObject>
#include <QThread>

#include <utility>

// False without a widget application.
template <class Fn>
bool KwOnGuiThread(Fn&& fn)
{
    QCoreApplication* pApp = QCoreApplication::instance();
    if (qobject_cast<QApplication*>(pApp) == nullptr) return false;
    if (QThread::currentThread() == pApp->thread()) {
        fn();
        return true;
    }
    return QMetaObject::invokeMethod(pApp, std::forward<Fn>(fn), Qt::BlockingQueuedConnection);
}
