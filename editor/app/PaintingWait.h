#pragma once
// Every wait of the editor: until a child process ends or a time passes,
// the editor's events are handled meanwhile (painting, timers, messages of
// other programs; never the operator's input) under the wait cursor, so
// the windows keep painting while nothing can be changed.

#include <functional>

#include "platform/Wait.h"
#include "platform/WinTypes.h"

class CKwProcess;

// WAIT_OBJECT_0 once the process has ended, WAIT_TIMEOUT when the time
// passed first, WAIT_FAILED when the process cannot be waited for. Without
// a process the whole time is waited. INFINITE waits for the process alone.
DWORD PaintingWait(CKwProcess* pProcess, DWORD dwMilliseconds);
// The same wait for anything: fnDone blocks up to the slice it is given
// and answers whether the awaited thing has happened. WAIT_OBJECT_0 once it
// has, WAIT_TIMEOUT when the time passed first.
DWORD PaintingWait(const std::function<bool(DWORD dwSliceMs)>& fnDone, DWORD dwMilliseconds);

// The wait cursor for as long as the object lives, when there are windows.
class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

private:
    bool m_bSet = false;
};
