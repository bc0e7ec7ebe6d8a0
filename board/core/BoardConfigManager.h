#pragma once
// Turns one card's engine configuration record into a running engine and,
// for the X.mio3 and X.mio5 families (type codes 40 and 44), the topology
// object of that card. Board discovery makes one manager per board and
// each output session one more from it, so every channel has its own
// engine and topology object.
//
// Managers are made, initialised and released on the thread that sets the
// board or the session up; the accessors only read pointers that do not
// change while the session's threads run. The topology object is deleted
// with the manager's release whoever else still holds it, so the plain
// pointer of GetMioTpInputOutput is used only while the manager lives.

#include <cstdint>
#include <vector>

#include "board/core/MioTpInputOutput.h"
#include "outside/vboard/MvInterfaces.h"

class CBoardConfigManager : public CMvUnknown {
public:
    static HRESULT CreateBoardConfigManager(IMvSystemConfiguration* pSystemConfiguration,
                                            const SMvFlexEngineConfiguration& engineConfiguration,
                                            const SMvResolutionInfo& resolution, CBoardConfigManager** ppManager,
                                            int32_t nValue1, int32_t nValue2, int32_t nBoardIndex);

    CBoardConfigManager(IMvSystemConfiguration* pSystemConfiguration,
                        const SMvFlexEngineConfiguration& engineConfiguration, const SMvResolutionInfo& resolution,
                        int32_t nValue1, int32_t nValue2);

    HRESULT _Initialize(int32_t nBoardIndex);
    HRESULT _CreateFlexEngine();
    HRESULT _CreateInputOutput(int32_t nBoardIndex);
    HRESULT _Release();

    HRESULT CreateChannelManager(IMvSystemConfiguration* pSystemConfiguration,
                                 const SMvFlexEngineConfiguration& engineConfiguration,
                                 const SMvResolutionInfo& resolution, CBoardConfigManager** ppManager);
    HRESULT GetFlexEngine(IMvFlexEngine** ppEngine);
    HRESULT GetMioTpInputOutput(CMioTpInputOutput** ppInputOutput);
    HRESULT GetIoDeviceControl(IMvIODeviceControl** ppControl);
    HRESULT GetGenlockControl(IMvGenlockControl** ppControl);
    HRESULT ReadGenlockResolution(SMvResolutionInfo* pResolution);
    HRESULT ProbeGenlockResolution(SMvResolutionInfo* pResolution);
    HRESULT IsOutputAvailable(uint32_t nConnectorBit);

    // The card type code of the engine configuration record and the field
    // after it.
    uint32_t GetCardType() const;
    uint32_t GetCardField() const;
    int32_t GetBoardIndex() const { return m_nBoardIndex; }

    // Tests: the next manager allocation fails as memory running out.
    static void FailNextAllocationForTest();

protected:
    ~CBoardConfigManager() override;

private:
    SMvFlexEngineConfiguration m_engineConfiguration;
    SMvResolutionInfo m_resolution;
    int32_t m_nValue1;
    int32_t m_nValue2;
    int32_t m_nBoardIndex = 0;
    TMvSmartPtr<IMvFlexEngine> m_pFlexEngine;
    TMvSmartPtr<IMvSystemConfiguration> m_pSystemConfiguration;
    TMvSmartPtr<CMioTpInputOutput> m_pInputOutput;
    // The connector bits of the outputs that are free for use; nothing
    // fills the list, so no output is ever reported available.
    std::vector<uint32_t> m_availableOutputs;
};
