/*
 * Answers a card's genlock queries and passes state changes on to registered callbacks. Queries
 * check the caller's size field, then the named fault point, and only then fill the caller's
 * struct, so a failed query leaves it untouched. VbSetGenlockState reaches the same object through
 * the machine, so a later status query returns what it stored.
 */
#include "outside/vboard/VbGenlock.h"

#include "outside/vboard/VbFaults.h"
#include "outside/vboard/VirtualMachine.h"

CVbGenlock::CVbGenlock(bool bLocked, const SMvResolutionInfo& resolution)
    : CMvUnknown("CVbGenlock"), m_resolution(resolution)
{
    // Set once here; SetState leaves it alone, so each copy handed out carries a valid size.
    m_info.size = sizeof m_info;
    m_info.eState = bLocked ? keMvGenlockStateLocked : keMvGenlockStateUnlocked;
    m_info.eSource = 1;
    m_info.eTerminationSwitch = keMvTerminationSwitchOff;
}

HRESULT CVbGenlock::GetGenlockSettings(SMvGenlockSettings* pSettings)
{
    if (!pSettings || pSettings->size != sizeof(SMvGenlockSettings)) return MV_E_INVALID_PARAMETER;
    if (const HRESULT hr = VbFaultAt("genlock.settings"); FAILED(hr)) return hr;
    SMvGenlockSettings s {};
    s.size = sizeof s;
    s.eSource = 1;
    // Read without the mutex: nothing writes m_resolution after construction.
    s.sResolution = m_resolution;
    *pSettings = s;
    return MV_NOERROR;
}

HRESULT CVbGenlock::GetGenlockStatus(SMvGenlockInfo* pInfo)
{
    if (!pInfo || pInfo->size != sizeof(SMvGenlockInfo)) return MV_E_INVALID_PARAMETER;
    if (const HRESULT hr = VbFaultAt("genlock.status"); FAILED(hr)) return hr;
    std::lock_guard lock(m_mutex);
    *pInfo = m_info;
    return MV_NOERROR;
}

HRESULT CVbGenlock::GetGenlockNotification(IMvGenlockNotification** ppNotification)
{
    if (const HRESULT hr = VbFaultAt("genlock.notification"); FAILED(hr)) {
        if (ppNotification) *ppNotification = nullptr;
        return hr;
    }
    // The object is its own notification interface, so callbacks registered through it join the
    // list SetState walks.
    return MvHandOut<IMvGenlockNotification>(this, ppNotification);
}

void CVbGenlock::SetState(uint32_t eState, uint32_t eTerminationSwitch)
{
    SMvGenlockInfo info;
    {
        std::lock_guard lock(m_mutex);
        m_info.eState = eState;
        m_info.eTerminationSwitch = eTerminationSwitch;
        // Copied so the callbacks run with m_mutex released; one that calls GetGenlockStatus would
        // otherwise deadlock.
        info = m_info;
    }
    m_callbacks.ForEach([&](IMvGenlockNotificationCallback* p) { p->NotifyGenlockStatus(info); });
}

HRESULT VbSetGenlockState(uint32_t nCard, uint32_t eState, uint32_t eTerminationSwitch)
{
    CVirtualMachine& machine = VbMachine();
    if (nCard >= machine.CardCount()) return MV_E_NOT_FOUND;
    machine.Genlock(nCard)->SetState(eState, eTerminationSwitch);
    return MV_NOERROR;
}

HRESULT VbRaiseCardError(uint32_t nCard, HRESULT hrError)
{
    CVirtualMachine& machine = VbMachine();
    if (nCard >= machine.CardCount()) return MV_E_NOT_FOUND;
    // The error is not stored, so a callback registered later never hears of it.
    machine.CardErrors(nCard)->Raise(hrError);
    return MV_NOERROR;
}
