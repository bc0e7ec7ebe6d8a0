#pragma once
// Logs each error notice of a card. The engine calls it on its own
// threads.

#include <cstdint>

#include "outside/vboard/MvInterfaces.h"

class CErrorNotificationCallback : public CMvUnknown, public IMvErrorNotificationCallback {
public:
    CErrorNotificationCallback(int32_t nCardIndex, int32_t nTopologyIndex);
    HRESULT NotifyError(HRESULT hrError) override;

protected:
    ~CErrorNotificationCallback() override;

private:
    const int32_t m_nCardIndex;
    const int32_t m_nTopologyIndex;
};
