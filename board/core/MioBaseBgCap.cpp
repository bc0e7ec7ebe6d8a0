#include "board/core/MioBase.h"

#include <algorithm>

#include "board/players/BgCap.h"

int32_t CMioBase::BgCap_CaptureStart(int32_t nInput) { return m_pBgCap ? m_pBgCap->CaptureStart(nInput) : -1; }
int32_t CMioBase::BgCap_CaptureStop(int32_t nInput) { return m_pBgCap ? m_pBgCap->CaptureStop(nInput) : -1; }
unsigned char* CMioBase::BgCap_GetBuffer(int32_t nInput) { return m_pBgCap ? m_pBgCap->GetBuffer(nInput) : nullptr; }
int32_t CMioBase::BgCap_ResetDelay(int32_t nInput) { return m_pBgCap ? m_pBgCap->ResetDelay(nInput) : -1; }
int32_t CMioBase::BgCap_GetDelay(int32_t nInput) { return m_pBgCap ? m_pBgCap->GetDelay(nInput) : -1; }

int32_t CMioBase::BgCap_SetDelay(int32_t nInput, int32_t nFrames)
{
    return m_pBgCap ? m_pBgCap->SetDelay(nInput, nFrames) : -1;
}

int32_t CMioBase::BgCap_GetBufferMax() { return m_pBgCap ? m_pBgCap->GetBufferMax() : m_nBgCapRingSize; }

int32_t CMioBase::BgCap_SetBufferMax(int32_t nFrames)
{
    if (m_pBgCap) return -1;
    m_nBgCapRingSize = std::max(nFrames, 2);
    return m_nBgCapRingSize;
}

int32_t CMioBase::BgCap_GetInputVideoMode()
{
    return m_pBgCap ? m_pBgCap->GetInputVideoMode() : m_nBgCapInputVideoMode;
}

int32_t CMioBase::BgCap_SetInputVideoMode(int32_t nMode)
{
    if (m_pBgCap) return -1;
    m_nBgCapInputVideoMode = nMode != 0 ? 1 : 0;
    return m_nBgCapInputVideoMode;
}

bool CMioBase::BgCap_SetBgCap(bool bOn)
{
    m_bBgCapEnable = bOn;
    return bOn;
}
