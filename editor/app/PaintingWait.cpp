#include "editor/app/PaintingWait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QCursor>
#include <QGuiApplication>

#include <algorithm>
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
        m_bSet = true;
    }
}

CWaitCursor::~CWaitCursor()
{
    if (m_bSet) QGuiApplication::restoreOverrideCursor();
}

DWORD PaintingWait(CKwProcess* pProcess, DWORD dwMilliseconds)
{
    using Clock = std::chrono::steady_clock;
    const bool bForever = dwMilliseconds == INFINITE && pProcess != nullptr;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(dwMilliseconds);
    CWaitCursor cursor;
    for (;;) {
        if (QCoreApplication::instance() != nullptr)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        DWORD dwSlice = kSliceMs;
        if (!bForever) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            if (left <= 0) {
                return pProcess != nullptr ? pProcess->WaitForSingleObject(0) : WAIT_TIMEOUT;
            }
            dwSlice = std::min<DWORD>(dwSlice, DWORD(left));
        }
        if (pProcess != nullptr) {
            const DWORD dwWait = pProcess->WaitForSingleObject(dwSlice);
            if (dwWait != WAIT_TIMEOUT) return dwWait;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(dwSlice));
        }
    }
}
