/*
 * Passes stereo sound from a caller's thread to the board's output through a ring of engine
 * samples. AudioDirect_SetAudioBuffer copies two blocks at a time into the ring and waits while
 * there is no room; TakeBuffer removes one entry and signals the space, and OutputAudio mixes that
 * entry with silence and sends it. Where locks nest, the order is writer, reader, queue, and the
 * queue lock alone guards the indices and the count.
 */
#include "board/players/AudioDirect.h"

#include "board/core/EngineManager.h"
#include "board/core/FrameTiming.h"
#include "board/core/MioThread.h"
#include "board/core/MvErrorText.h"
#include "board/core/ThreadLog.h"
#include "board/players/SoundFile.h"
#include "platform/DebugOutput.h"

namespace {

// In milliseconds, for a single wait; a wake that still finds too little room starts a new one.
constexpr DWORD kSpaceWait = 66;

// The (container, valid) bits the engine's copy takes.
constexpr struct { int32_t nContainer, nValid; } s_bitPairs[] = {{16, 16}, {24, 24}, {32, 20}, {32, 24}};

} // namespace

CAudioDirect::CAudioDirect(CMioThread* pThread) : m_pThread(pThread)
{
    // Without a thread the engine pointer stays empty, and queueing and output are then refused.
    if (pThread) m_pEngineManager = pThread->GetEngineManager();
    for (int32_t i = 0; i < kEntries; ++i) m_entries[i].nField = i & 1;
}

CAudioDirect::~CAudioDirect()
{
    // Draining through the normal path lets the completions of samples still queued be signalled
    // before they are released.
    AudioDirect_ClearAudioBuffer();
}

int32_t CAudioDirect::AudioDirect_GetParam(int32_t* pContainerBits, int32_t* pValidBits)
{
    if (pContainerBits) *pContainerBits = m_nContainerBits.load();
    if (pValidBits) *pValidBits = m_nValidBits.load();
    return 0;
}

int32_t CAudioDirect::AudioDirect_SetParam(int32_t nContainerBits, int32_t nValidBits)
{
    // Only listed pairs pass, so 32 with 24 is taken but 24 with 20 is not; a refusal leaves the
    // current sizes alone.
    for (const auto& p : s_bitPairs)
        if (p.nContainer == nContainerBits && p.nValid == nValidBits) {
            m_nContainerBits.store(nContainerBits);
            m_nValidBits.store(nValidBits);
            return 0;
        }
    return -1;
}

int32_t CAudioDirect::GetQueuedCount()
{
    std::lock_guard queue(m_csQueue);
    return m_nQueued;
}

int32_t CAudioDirect::AudioDirect_SetBufferMax(int32_t nCount)
{
    // Holding all three locks keeps out a writer between its room check and its store, as well as
    // a reader.
    std::lock_guard writer(m_csWriter);
    std::lock_guard reader(m_csReader);
    std::lock_guard queue(m_csQueue);
    // A ring in use keeps its size, because its indices wrap by the current count; the answer is
    // then the unchanged size.
    if (m_nQueued > 0) return m_nBufferCount.load();
    // At least 2, since blocks are queued in pairs and one slot could never take a pair.
    m_nBufferCount.store(nCount < 2 ? 2 : nCount > kEntries ? kEntries : nCount);
    m_nQueued = m_nReadIndex = m_nWriteIndex = 0;
    return m_nBufferCount.load();
}

int32_t CAudioDirect::AudioDirect_GetSampleCount_NextFrame(uint64_t* pFirstSamples, uint64_t* pSecondSamples)
{
    const SMvResolutionInfo r = m_pThread ? m_pThread->GetResolution() : SMvResolutionInfo {};
    const int64_t p = static_cast<int64_t>(m_nPairNumber.load());
    const bool bInterlaced = r.eScanMode == 1 || r.eScanMode == 2;
    // Interlaced modes count in fields: pair 5 asks for fields 10 and 11. Otherwise pair 5 is
    // frame 5 and the second count is 0.
    const uint64_t nFirst = GetAudioSamplesPerFrame(bInterlaced ? 2 * p : p, r);
    const uint64_t nSecond = bInterlaced ? GetAudioSamplesPerFrame(2 * p + 1, r) : 0;
    if (pFirstSamples) *pFirstSamples = nFirst;
    if (pSecondSamples) *pSecondSamples = nSecond;
    return 1;
}

// Called with the writer lock held.
bool CAudioDirect::Queue(uint8_t* pData, uint64_t nSamples, uint32_t nFieldNumber)
{
    const int32_t nContainer = m_nContainerBits.load(), nValid = m_nValidBits.load();
    // Bits per sample times samples, over 8, times two channels: 16 bits and 800 samples give 3200
    // bytes.
    const uint32_t nBytes = static_cast<uint32_t>(static_cast<uint64_t>(nContainer) * nSamples / 8 * 2);
    SMvUserBufferAudioSamplesDescription desc {};
    desc.size = sizeof desc;
    desc.pBuffer = pData;
    desc.ulBufferSize = desc.ulLength = nBytes;
    desc.ulFieldNumber = nFieldNumber;
    desc.sWaveFormat = {sizeof(SMvWaveFormatInfo), 2, 1, 48000, static_cast<uint32_t>(nContainer),
                        static_cast<uint32_t>(nValid)};
    TMvSmartPtr<IMvAudioSamples> pUser, pCopy;
    HRESULT hr = m_pEngineManager->GetAudioSamplesFromPoolUser(desc, &pUser);
    if (FAILED(hr)) {
        m_pEngineManager->SignalAllCompletions(pUser.p());
        return false;
    }
    // The caller's data is already in the buffer, so its write is declared finished before the
    // copy is requested.
    pUser->SignalWriteCompletion();
    uint64_t nStamp = 0;
    pUser->GetTimeStampInfo(&nStamp);
    hr = m_pEngineManager->CopyAudioSamples(nStamp, nFieldNumber, pUser, pCopy);
    // The caller's memory is the caller's again once the copy is made.
    m_pEngineManager->SignalAllCompletions(pUser.p());
    if (FAILED(hr)) return false;
    // Taken only now, so the reader is not held up while the engine copies.
    std::lock_guard queue(m_csQueue);
    CEntry& entry = m_entries[m_nWriteIndex];
    entry.pSamples = std::move(pCopy);
    // Field numbers are 1 and 2, so pair 5 yields indices 10 and 11.
    entry.nSampleIndex = 2 * m_nPairNumber.load() + (nFieldNumber - 1);
    entry.nField = static_cast<int32_t>(nFieldNumber - 1);
    entry.bFilled = 1;
    m_nWriteIndex = (m_nWriteIndex + 1) % m_nBufferCount.load();
    ++m_nQueued;
    return true;
}

int32_t CAudioDirect::AudioDirect_SetAudioBuffer(uint8_t* pFirst, uint8_t* pSecond, uint64_t nFirstSamples,
                                                  uint64_t nSecondSamples)
{
    if (!m_pEngineManager || !pFirst || !pSecond || nFirstSamples > kMaxSamples || nSecondSamples > kMaxSamples)
        return 0;
    std::lock_guard writer(m_csWriter);
    for (;;) {
        {
            std::lock_guard queue(m_csQueue);
            // Room for both blocks is required before either is queued. The lock ends with this
            // scope, because a reader needs it to free a slot during the wait below.
            if (m_nQueued + 2 <= m_nBufferCount.load()) break;
        }
        if (m_hSpace.Wait(kSpaceWait) != WAIT_OBJECT_0) {
            OutputDebugStringA("AudioBuf max Time Out\n");
            return 0;
        }
    }
    if (!Queue(pFirst, nFirstSamples, 1) || !Queue(pSecond, nSecondSamples, 2)) return 0;
    // Advanced after both blocks, so the two share one pair number.
    m_nPairNumber.fetch_add(1);
    return 1;
}

bool CAudioDirect::TakeBuffer(TMvSmartPtr<IMvAudioSamples>& pSamples, int32_t* pField, uint64_t* pSampleIndex)
{
    std::lock_guard reader(m_csReader);
    {
        std::lock_guard queue(m_csQueue);
        if (m_nQueued <= 0) return false;
        CEntry& entry = m_entries[m_nReadIndex];
        // Moving hands the reference to the caller, who must then see to its completions.
        pSamples = std::move(entry.pSamples);
        if (pField) *pField = entry.nField;
        if (pSampleIndex) *pSampleIndex = entry.nSampleIndex;
        entry.bFilled = 0;
        m_nReadIndex = (m_nReadIndex + 1) % m_nBufferCount.load();
        --m_nQueued;
    }
    // Set after the queue lock is released, so a woken writer can take it at once.
    m_hSpace.SetEvent();
    return true;
}

bool CAudioDirect::AudioDirect_ClearAudioBuffer()
{
    TMvSmartPtr<IMvAudioSamples> p;
    while (TakeBuffer(p, nullptr, nullptr)) {
        if (m_pEngineManager) m_pEngineManager->SignalAllCompletions(p.p());
        // Emptied before the pointer is filled again on the next turn.
        p.Release();
    }
    return true;
}

bool CAudioDirect::OutputAudio(uint64_t nClock, int32_t nKind)
{
    if (!m_pThread || !m_pEngineManager) return false;
    const int32_t b = m_pThread->GetBoardIndex(), c = m_pThread->GetChannel();
    TMvSmartPtr<IMvAudioSamples> sources[2];
    if (!TakeBuffer(sources[0], nullptr, nullptr) || !sources[0]) {
        WriteMioLog(u"[%d:%d]AudioDirect OutputAudio:AudioDirect_GetAudioBufferField error[%s]", b, c,
                    MvErrorText(MV_E_FAIL).c_str());
        return false;
    }
    uint32_t nSamples = 0;
    // The silence is requested at the length of the queued block so that the two sources match.
    sources[0]->GetLengthInSamples(&nSamples);
    HRESULT hr = m_pEngineManager->GetAudioSampleStereoSilence(nClock, static_cast<uint32_t>(nKind), nSamples, sources[1]);
    if (FAILED(hr)) {
        WriteMioLog(u"[%d:%d]AudioDirect OutputAudio:GetAudioSampleStereoSilence error[%s]", b, c,
                    MvErrorText(hr).c_str());
        m_pEngineManager->SignalAllCompletions(sources[0].p());
        return false;
    }
    const SMvVolumeInfo volumes[4] = {{12, 1.0f, 1.0f}, {12, 1.0f, 1.0f}, {12, 0.0f, 0.0f}, {12, 0.0f, 0.0f}};
    TMvSmartPtr<IMvAudioSamples> pMux;
    hr = m_pEngineManager->CopyAudioSamplesStereoToMux_Volume(nClock, static_cast<uint32_t>(nKind), sources, 2, pMux,
                                                              volumes, 4);
    if (FAILED(hr)) {
        WriteMioLog(u"[%d:%d]AudioDirect OutputAudio:CopyAudioSamplesStereoToMux_Volume error[%s]", b, c,
                    MvErrorText(hr).c_str());
        // Both sources have left the ring or the pool by now, so this failure path has to signal
        // them itself.
        for (auto& p : sources) m_pEngineManager->SignalAllCompletions(p.p());
        m_pEngineManager->SignalAllCompletions(pMux.p());
        return false;
    }
    return SendChannelAudio(m_pThread, m_pEngineManager.p(), nClock, nKind, pMux.p(),
                            u"[%d:%d]AudioDirect OutputAudio:OutputAudioSamples error[%s]");
}
