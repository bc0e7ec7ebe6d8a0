#pragma once
// Logs each genlock status notice of a card: its state and termination
// switch. The engine calls it on its own threads.

#include <cstdint>

#include "outside/vboard/MvInterfaces.h"

class CGenlockStatusCallback : public CMvUnknown, public IMvGenlockNotificationCallback {
public:
    CGenlockStatusCallback(int32_t nCardIndex, int32_t nTopologyIndex);
    HRESULT NotifyGenlockStatus(const SMvGenlockInfo& info) override;

    // "???" for a value without a text.
    static const char16_t* GenlockStateText(uint32_t eState);
    static const char16_t* TerminationSwitchText(uint32_t eSwitch);

protected:
    ~CGenlockStatusCallback() override;

private:
    const int32_t m_nCardIndex;
    const int32_t m_nTopologyIndex;
};
