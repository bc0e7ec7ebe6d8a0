#pragma once
// Audio-sample buffers and their pools: host memory of the pool's maximum
// length, or a caller's memory in a user-buffer pool. The description,
// polarity, wave-format, time-stamp and read-count calls fail on demand
// (fault points "audio.describe", "audio.polarity", "audio.format",
// "audio.timestamp", "audio.length", "audio.readcount"). Samples are
// little-endian signed integers in containers of the wave format's bits,
// channels interleaved.

#include <memory>
#include <vector>

#include "outside/vboard/MvInterfaces.h"
#include "outside/vboard/VbPool.h"

class CVbAudioSamples : public CVbBuffer, public IMvAudioSamples {
public:
    CVbAudioSamples(CVbPoolBase* pPool, const SMvCreateAudioSamplesDescription* pDesc);

    bool HasMemory() const { return m_pMemory != nullptr; }

    HRESULT GetAudioSamplesDescription(SMvAudioSamplesDescription* pDesc) override;
    HRESULT ChangePolarity(uint32_t ePolarity) override;
    HRESULT ChangeWaveFormat(const SMvWaveFormatInfo& format) override;
    HRESULT SetTimeStampInfo(uint64_t nTime) override;
    HRESULT GetTimeStampInfo(uint64_t* pTime) override;
    HRESULT GetLength(uint32_t* pBytes) override;
    HRESULT SetLength(uint32_t nBytes) override;
    HRESULT GetLengthInSamples(uint32_t* pSamples) override;
    HRESULT GetBufferAndLength(void** ppBuffer, uint32_t* pBytes) override;
    HRESULT GetMaxBufferLength(uint32_t* pBytes) override;
    HRESULT SetDebugName(const char* pszName) override { return BufSetDebugName(pszName); }
    HRESULT GetDebugName(char* pszName, uint32_t cbName) override { return BufGetDebugName(pszName, cbName); }
    HRESULT IncrementReadCount() override;
    HRESULT IncrementWriteCount() override { return BufIncrementWrite(); }
    HRESULT SignalReadCompletion() override { return BufSignalRead(); }
    HRESULT SignalWriteCompletion() override { return BufSignalWrite(); }
    HRESULT GetReadCount(uint32_t* pCount) override { return pCount ? BufGetCounts(pCount, nullptr) : MV_E_INVALID_PARAMETER; }
    HRESULT GetWriteCount(uint32_t* pCount) override { return pCount ? BufGetCounts(nullptr, pCount) : MV_E_INVALID_PARAMETER; }
    HRESULT WaitForWriteCompletion(uint32_t dwMilliseconds) override { return BufWaitWrite(dwMilliseconds); }
    HRESULT GetLastError() override;
    HRESULT SetLastError(HRESULT hr) override;
    HRESULT PrepareForWrite() override { return MV_NOERROR; }
    HRESULT AssignUserBuffer(const SMvUserBufferAudioSamplesDescription& desc) override;

    // For the engine's work.
    struct CView {
        uint8_t* pMemory;
        uint32_t nCapacity, nLength;
        SMvWaveFormatInfo format;
    };
    CView View();
    void SetLengthInternal(uint32_t nBytes);
    HRESULT SetWaveFormatInternal(const SMvWaveFormatInfo& format);

protected:
    ~CVbAudioSamples() override = default;
    void OnReturned() override;
    void OnHandOut() override;

private:
    SMvAudioSamplesDescription m_desc {};
    SMvAudioSamplesDescription m_initial {};
    const bool m_bUserBuffer;
    std::unique_ptr<uint8_t[]> m_owned;
    uint8_t* m_pMemory = nullptr;
    uint32_t m_nCapacity = 0;
    uint32_t m_nLength = 0;
    HRESULT m_hrLast = MV_NOERROR;
};

class CVbAudioSamplesPool : public CVbPoolBase, public IMvAudioSamplesPool {
public:
    // A user-buffer pool when pDesc is null.
    CVbAudioSamplesPool(const char* pszName, uint32_t nMaximum, const SMvCreateAudioSamplesDescription* pDesc);

    HRESULT GetAudioSamples(uint32_t dwTimeout, IMvAudioSamples** ppSamples) override;
    HRESULT GetCounts(uint32_t* pFree, uint32_t* pInUse, uint32_t* pMaximum) override;
    HRESULT RegisterCallback(IMvAudioSamplesPoolCallback* pCallback) override { return m_callbacks.Add(pCallback); }
    HRESULT UnregisterCallback(IMvAudioSamplesPoolCallback* pCallback) override { return m_callbacks.Remove(pCallback); }

protected:
    ~CVbAudioSamplesPool() override = default;
    CVbBuffer* NewBuffer() override;
    void NotifyReturned(CVbBuffer* pBuffer) override;

private:
    const bool m_bUserBuffer;
    SMvCreateAudioSamplesDescription m_desc {};
    TVbCallbackList<IMvAudioSamplesPoolCallback> m_callbacks;
};

// A check of a wave format the stand-in can hold: PCM, 1 to 16 channels,
// containers of 16, 24 or 32 bits, valid bits no more than the container.
bool VbValidWaveFormat(const SMvWaveFormatInfo& format);
