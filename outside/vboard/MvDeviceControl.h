#pragma once
// Faces the board library itself implements for the engine's callers:
// the device control of a topology (output settings and the genlock
// state) and the genlock control. Slots without a use here keep their
// place, so that every implementation answers them alike.

#include <cstddef>
#include <cstdint>

#include "outside/vboard/MvUnknown.h"

// The genlock state as the device control hands it out.
struct SMvIoGenlockState {
    uint32_t size;                 // 76
    uint32_t ulReserved;
    uint32_t eState;               // byte 8: EMvGenlockState
    uint8_t reserved[64];
};
static_assert(sizeof(SMvIoGenlockState) == 76);
static_assert(offsetof(SMvIoGenlockState, eState) == 8);

class IMvGenlockControl : public virtual IMvUnknown {};

class IMvIODeviceControl : public virtual IMvUnknown {
public:
    virtual HRESULT IsKindSupported(uint32_t nKind) = 0;
    // Access types 1 and 3 set, 2 and 4 get; the setting number chooses
    // the field; the connector bit the SDI output.
    virtual HRESULT AccessOutputSetting(uint32_t nAccessType, uint32_t nSetting, void* pValue, uint32_t nSize,
                                        uint32_t nConnectorBit) = 0;
    virtual HRESULT AccessInputSetting(uint32_t nAccessType, uint32_t nSetting, void* pValue, uint32_t nSize,
                                       uint32_t nConnectorBit) = 0;
    virtual HRESULT AccessCardSetting(uint32_t nAccessType, uint32_t nSetting, void* pValue, uint32_t nSize) = 0;
    // Kind 2 fills an SMvIoGenlockState.
    virtual HRESULT AccessGenlockState(uint32_t nKind, void* pState) = 0;
    virtual HRESULT DeviceControl6(uint32_t nKind, void* pData) = 0;
    virtual HRESULT DeviceControl7(uint32_t nKind, void* pData) = 0;
    virtual HRESULT DeviceControl8(uint32_t nKind, void* pData) = 0;
    virtual HRESULT DeviceControl9(uint32_t nKind, void* pData) = 0;
    virtual HRESULT DeviceControl10(uint32_t nKind, void* pData) = 0;
    virtual HRESULT DeviceControl11(uint32_t nKind, void* pData) = 0;
    virtual HRESULT DeviceControl12(uint32_t nKind, void* pData) = 0;
    virtual HRESULT DeviceControl13(uint32_t nKind, void* pData) = 0;
    virtual HRESULT DeviceControl14(uint32_t nKind, void* pData) = 0;
    virtual HRESULT DeviceControl15(uint32_t nKind, void* pData) = 0;
    virtual HRESULT DeviceControl16(uint32_t nKind, void* pData) = 0;
    virtual HRESULT DeviceControl17(uint32_t nKind, void* pData) = 0;
    virtual HRESULT DeviceControl18(uint32_t nKind, void* pData) = 0;
};
