#pragma once
// How a long mesh build on the make thread gives the render thread time:
// the builder calls WaitFrameStep as it goes, and every sixth call (the
// first included) waits for the renderer's odd-frame event, at most the
// time-out, so building goes on when no frame is drawn.

#include "platform/Event.h"

class Wait_Interface {
public:
    virtual void WaitFrame() = 0;
    virtual void WaitFrameStep() = 0;

protected:
    ~Wait_Interface() = default;
};

class MakemeshWait_Interface : public Wait_Interface {
public:
    MakemeshWait_Interface(CKwEvent* pEvent, DWORD dwTimeout, int nReload)
        : m_pEvent(pEvent), m_dwTimeout(dwTimeout), m_nReload(nReload)
    {
    }
    virtual ~MakemeshWait_Interface() = default;

    void WaitFrame() override
    {
        if (!m_pEvent) return;
        if (m_pEvent->Wait(m_dwTimeout) != WAIT_OBJECT_0) ++m_nTimeouts;
        m_nCountdown = m_nReload;
    }
    void WaitFrameStep() override
    {
        if (!m_pEvent) return;
        if (m_nCountdown > 0) {
            --m_nCountdown;
            return;
        }
        WaitFrame();
    }

    // Waits that ran out.
    int GetTimeouts() const { return m_nTimeouts; }

private:
    CKwEvent* m_pEvent;
    DWORD m_dwTimeout;
    int m_nCountdown = 0;
    int m_nReload;
    int m_nTimeouts = 0;
};
