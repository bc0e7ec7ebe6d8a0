#pragma once
// The caller-fed audio player: the caller hands in one buffer of 48 kHz
// stereo samples per field (per frame in progressive modes), two at a
// time, and the frame state takes one for each field or frame it outputs
// and sends it out on channels 0 and 1 with the picture's clock.
//
// The queue holds at most the buffer count (2 to 16) of entries. Writers
// serialise on the writer lock, the output on the reader lock, and both
// touch the entries only under the queue lock; an entry freed sets the
// space event that a writer waits on. The enable, play mode and bits per
// sample are plain values the caller sets and the copy thread reads.

#include <atomic>
#include <cstdint>
#include <mutex>

#include "platform/Event.h"
#include "outside/vboard/MvInterfaces.h"

class CEngineManager;
class CMioThread;

class CAudioDirect {
public:
    static constexpr int32_t kEntries = 16;
    // The audio pool's buffer length: a longer buffer of the caller is
    // refused before its memory is described to the engine.
    static constexpr uint64_t kMaxSamples = 32032;

    struct CEntry {
        uint8_t bFilled = 0;
        uint64_t nSampleIndex = 0;
        int32_t nField = 0;   // 0 first field, 1 second
        TMvSmartPtr<IMvAudioSamples> pSamples;
    };

    explicit CAudioDirect(CMioThread* pThread);
    CAudioDirect(const CAudioDirect&) = delete;
    CAudioDirect& operator=(const CAudioDirect&) = delete;
    virtual ~CAudioDirect();

    bool AudioDirect_ClearAudioBuffer();
    // 1 with both buffers queued; 0 when two entries did not come free in
    // 66 ms, or for a buffer the engine cannot take (null, or longer than
    // the pool's buffers).
    int32_t AudioDirect_SetAudioBuffer(uint8_t* pFirst, uint8_t* pSecond, uint64_t nFirstSamples,
                                       uint64_t nSecondSamples);
    int32_t AudioDirect_GetSampleCount_NextFrame(uint64_t* pFirstSamples, uint64_t* pSecondSamples);
    int32_t AudioDirect_GetParam(int32_t* pContainerBits, int32_t* pValidBits);
    int32_t AudioDirect_SetParam(int32_t nContainerBits, int32_t nValidBits);
    int32_t AudioDirect_GetPlayMode() const { return m_nPlayMode.load(); }
    int32_t AudioDirect_SetPlayMode(int32_t nMode)
    {
        m_nPlayMode.store(nMode);
        return nMode;
    }
    bool AudioDirect_GetEnable() const { return m_bEnable.load(); }
    bool AudioDirect_SetEnable(bool bEnable)
    {
        m_bEnable.store(bEnable);
        return bEnable;
    }
    int32_t AudioDirect_GetBufferMax() const { return m_nBufferCount.load(); }
    int32_t AudioDirect_SetBufferMax(int32_t nCount);

    // Enabled in play mode 1: the channel's frames go out in every state.
    bool IsOutputOn() const { return AudioDirect_GetEnable() && AudioDirect_GetPlayMode() == 1; }
    // The copy thread's, after each field or frame output.
    bool OutputAudio(uint64_t nClock, int32_t nKind);

    // The oldest queued buffer with its field flag and sample index;
    // false when nothing is queued.
    bool TakeBuffer(TMvSmartPtr<IMvAudioSamples>& pSamples, int32_t* pField, uint64_t* pSampleIndex);
    int32_t GetQueuedCount();
    uint64_t GetPairNumber() const { return m_nPairNumber.load(); }

private:
    bool Queue(uint8_t* pData, uint64_t nSamples, uint32_t nFieldNumber);

    CMioThread* m_pThread;
    TMvSmartPtr<CEngineManager> m_pEngineManager;
    std::atomic<int32_t> m_nBufferCount {kEntries};
    CEntry m_entries[kEntries];
    int32_t m_nQueued = 0;        // guarded by m_csQueue
    int32_t m_nReadIndex = 0;
    int32_t m_nWriteIndex = 0;
    std::atomic<uint64_t> m_nPairNumber {0};
    std::atomic<bool> m_bEnable {false};
    std::atomic<int32_t> m_nPlayMode {0};
    std::atomic<int32_t> m_nContainerBits {24};
    std::atomic<int32_t> m_nValidBits {24};
    std::mutex m_csWriter;
    std::mutex m_csReader;
    std::mutex m_csQueue;
    CKwEvent m_hSpace {FALSE, FALSE};
};
