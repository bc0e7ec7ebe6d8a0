#pragma once
// The genlock of a virtual card and its error notices. Both live with the
// machine, so every configuration object of a card sees one state. A test
// changes the genlock state or raises a card error; the registered
// callbacks are told at once, on the test's thread.

#include <cstdint>

#include "outside/vboard/MvInterfaces.h"
#include "outside/vboard/VbPool.h"

class CVbGenlock : public CMvUnknown, public IMvGenlockConfiguration, public IMvGenlockNotification {
public:
    CVbGenlock(bool bLocked, const SMvResolutionInfo& resolution);

    HRESULT GetGenlockSettings(SMvGenlockSettings* pSettings) override;
    HRESULT GetGenlockStatus(SMvGenlockInfo* pInfo) override;
    HRESULT GetGenlockNotification(IMvGenlockNotification** ppNotification) override;
    HRESULT RegisterCallback(IMvGenlockNotificationCallback* pCallback) override { return m_callbacks.Add(pCallback); }
    HRESULT UnregisterCallback(IMvGenlockNotificationCallback* pCallback) override
    {
        return m_callbacks.Remove(pCallback);
    }

    // The new state, told to every callback.
    void SetState(uint32_t eState, uint32_t eTerminationSwitch);

protected:
    ~CVbGenlock() override = default;

private:
    std::mutex m_mutex;
    SMvGenlockInfo m_info {};          // guarded by m_mutex
    SMvResolutionInfo m_resolution;
    TVbCallbackList<IMvGenlockNotificationCallback> m_callbacks;
};

class CVbCardErrors : public CMvUnknown, public IMvErrorNotification {
public:
    CVbCardErrors() : CMvUnknown("CVbCardErrors") {}
    HRESULT RegisterCallback(IMvErrorNotificationCallback* pCallback) override { return m_callbacks.Add(pCallback); }
    HRESULT UnregisterCallback(IMvErrorNotificationCallback* pCallback) override
    {
        return m_callbacks.Remove(pCallback);
    }
    void Raise(HRESULT hr)
    {
        m_callbacks.ForEach([hr](IMvErrorNotificationCallback* p) { p->NotifyError(hr); });
    }

protected:
    ~CVbCardErrors() override = default;

private:
    TVbCallbackList<IMvErrorNotificationCallback> m_callbacks;
};

// Tests: card nCard of the process's machine changes its genlock state
// (EMvGenlockState) and termination switch; raises a card error.
// MV_E_NOT_FOUND without that card.
HRESULT VbSetGenlockState(uint32_t nCard, uint32_t eState, uint32_t eTerminationSwitch);
HRESULT VbRaiseCardError(uint32_t nCard, HRESULT hrError);
