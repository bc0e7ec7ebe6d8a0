#pragma once
// A channel's compose order (four layer codes, bottom up) and its layer
// sources.
//
// Layer codes: 1 to 4 planes 0 to 3, 11 and 12 movies 0 and 1, 21 the 3D
// render buffer, 31 the effect movie, 91 and 92 layers without a surface of
// their own; 0 and any other value add no layer.

#include <atomic>
#include <cstdint>

#include "platform/CriticalSection.h"
#include "outside/vboard/MvInterfaces.h"

class CKwfbCs;

class CComposeLayer {
public:
    CComposeLayer() = default;
    CComposeLayer(const CComposeLayer&) = delete;
    CComposeLayer& operator=(const CComposeLayer&) = delete;
    virtual ~CComposeLayer() = default;

    void Get(int32_t codes[4]);
    // The four codes; the other four values become 0.
    void Set(const int32_t codes[4]);
    // All eight values into other, under both locks.
    void CopyTo(CComposeLayer& other);

private:
    CCriticalSection m_cs;
    int32_t m_values[8] = {1, 0, 0, 0, 0, 0, 0, 0};
};

class CStream {
public:
    CStream() = default;
    CStream(const CStream&) = delete;
    CStream& operator=(const CStream&) = delete;
    virtual ~CStream() = default;

    // False without an engine manager; a size class above 4 becomes 0, a
    // bit depth other than 8 or 10 becomes 10.
    bool Initialize(IMvUnknown* pEngineManager, uint32_t nSizeClass, uint32_t nBitDepth);
    // False for a null plane, or one whose height does not fit the size
    // class (0: 1080, 1: 486, 2: 720; others take any height).
    bool BindPlane(CKwfbCs* pPlane);

    // The stream's state, written and read by the copy thread during the
    // frame output; the fade values are set from other threads and read
    // by the next field, so they are atomic (relaxed: a new value takes
    // effect at some next field, nothing is ordered by it).
    TMvSmartPtr<IMvUnknown> m_pEngineManager;
    uint32_t m_nSizeClass = 0;
    bool m_bStandardDefinition = false;
    uint32_t m_nBitDepth = 10;
    CKwfbCs* m_pPlane = nullptr;
    bool m_bBound = false;
    struct CField {
        TMvSmartPtr<IMvSurface> pSource;       // a plane's upload
        uint8_t bSourceNew = 0;
        TMvSmartPtr<IMvSurface> pOutput;       // a movie's or effect movie's picture
        uint8_t bOutputPresent = 0;
        TMvSmartPtr<IMvSurface> pRead;
        TMvSmartPtr<IMvEffectSettings> pEffect;
        std::atomic<float> fLevel {1.0f};
    } m_fields[2];
    std::atomic<bool> m_bFadeActive {false};
    bool m_bSourceFrameReady = false;
    bool m_bInUse = false;
    HRESULT m_hrLastRead = S_OK;
};
