/*
 * Waits in short slices and handles the application's events between them, so one loop serves both
 * a process and any other awaited thing. The process form wraps its own wait in a callback for the
 * general form, which keeps the time and holds the wait cursor until it returns.
 */
#include "editor/app/PaintingWait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QCursor>
#include <QGuiApplication>

#include <algorithm>
#include <functional>
#include <chrono>
#include <thread>

#include "platform/Process.h"

namespace {

// How long one look at the process blocks between two rounds of events:
// short enough that painting never stalls visibly.
constexpr DWORD kSliceMs = 15;

} // namespace

CWaitCursor::CWaitCursor()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        // Remembered so that the destructor takes back just the override this object pushed; Qt
        // keeps these cursors as a stack, so waits can nest.
        m_bSet = true;
    }
}

CWaitCursor::~CWaitCursor()
{
    if (m_bSet) QGuiApplication::restoreOverrideCursor();
}

DWORD PaintingWait(const std::function<bool(DWORD dwSliceMs)>& fnDone, DWORD dwMilliseconds)
{
    using Clock = std::chrono::steady_clock;
    const bool bForever = dwMilliseconds == INFINITE;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(dwMilliseconds);
    CWaitCursor cursor;
    for (;;) {
        if (QCoreApplication::instance() != nullptr)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        DWORD dwSlice = kSliceMs;
        if (!bForever) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            // A last look without blocking, so a wait of 0 ms is a plain poll and something that
            // finished during the event round still counts.
            if (left <= 0) return fnDone(0) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
            dwSlice = std::min<DWORD>(dwSlice, DWORD(left));
        }
        if (fnDone(dwSlice)) return WAIT_OBJECT_0;
    }
}

DWORD PaintingWait(CKwProcess* pProcess, DWORD dwMilliseconds)
{
    if (pProcess == nullptr) {
        // Nothing to wait for: the whole time passes.
        PaintingWait([](DWORD dwSlice) {
            std::this_thread::sleep_for(std::chrono::milliseconds(dwSlice));
            return false;
        }, dwMilliseconds);
        return WAIT_TIMEOUT;
    }
    DWORD dwResult = WAIT_TIMEOUT;
    const DWORD dwWait = PaintingWait([&](DWORD dwSlice) {
        dwResult = pProcess->WaitForSingleObject(dwSlice);
        // A failed wait also ends the loop, and its own code is what the caller gets.
        return dwResult != WAIT_TIMEOUT;
    }, dwMilliseconds);
    return dwWait == WAIT_OBJECT_0 ? dwResult : WAIT_TIMEOUT;
}
