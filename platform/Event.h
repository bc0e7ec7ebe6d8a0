#pragma once
// An event of this process (CreateEvent without a name): manual or
// automatic reset, waited on with a time-out. The handle type that the
// board library hands out for its v-sync and scroll events.

#include "platform/NamedSync.h"
#include "platform/Wait.h"
#include "platform/WinTypes.h"

class CKwEvent {
public:
    explicit CKwEvent(BOOL bManualReset = FALSE, BOOL bInitialState = FALSE)
    {
        m_event.CreateEvent(bManualReset, bInitialState, nullptr);
    }
    CKwEvent(const CKwEvent&) = delete;
    CKwEvent& operator=(const CKwEvent&) = delete;

    BOOL SetEvent() { return m_event.SetEvent(); }
    BOOL ResetEvent() { return m_event.ResetEvent(); }
    // WAIT_OBJECT_0 or WAIT_TIMEOUT (WAIT_FAILED when the event could not
    // be made); an automatic-reset event lets one waiter through.
    DWORD Wait(DWORD dwMilliseconds) { return m_event.WaitForSingleObject(dwMilliseconds); }
    BOOL IsValid() const { return m_event.IsOpen(); }

private:
    CKwNamedEvent m_event;
};
