#pragma once
// The file reader's reads as the board topology makes them: video fields
// and audio sample buffers at a time of the reader's play list. Buffers
// come out with a reference each; an audio buffer the caller will not use
// goes back to the reader.

#include <cstdint>

#include "outside/vboard/MvInterfaces.h"

class IMvFlexReader : public virtual IMvUnknown {
public:
    // nFields (1 or 2) surfaces into ppSurfaces.
    virtual HRESULT ReadVideoFields(void* pContext, double dTime, uint32_t nFields, IMvSurface** ppSurfaces) = 0;
    // Up to nBuffers (1 or 2) buffers into ppSamples; *pnDelivered tells
    // how many came.
    virtual HRESULT ReadAudioSamples(void* pContext, double dTime, uint32_t nValue, uint32_t nFlag, uint32_t nBuffers,
                                     IMvAudioSamples** ppSamples, uint32_t* pnDelivered) = 0;
    virtual HRESULT GiveBackAudioSamples(IMvAudioSamples* pSamples) = 0;
};
