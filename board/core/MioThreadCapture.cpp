// The frame state's still capture of the live input: one progressive
// 4:2:2:4 picture with the key, from whichever capture layout the session
// built. It runs on the caller's thread beside the frame output and takes
// no frame-state lock: it uses the capture pools only.

#include "board/core/MioThread.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "board/core/EngineManager.h"
#include "board/core/MioSession.h"
#include "board/core/MioTpInputOutput.h"
#include "board/core/MvErrorText.h"
#include "board/core/ThreadLog.h"

namespace {

// Each of the two write waits in _CaptureFrame2Channel gets this limit to itself, so a slow fill
// does not shorten the wait for the key.
constexpr uint32_t kCaptureWait = 10000;

// Limited-range luma to a full-range key, as tables built once.
const std::array<uint16_t, 1024>& KeyOf10Bit()
{
    // A function-local static is built once, on first use, and C++ makes that first use
    // thread-safe, so callers on several threads need no lock.
    static const std::array<uint16_t, 1024> table = [] {
        std::array<uint16_t, 1024> t {};
        for (int v = 0; v < 1024; ++v) {
            const double k = (v - 64) / 876.0 * 1023.0;
            // The cast truncates: luma 64 gives 0, 940 gives 1023, and 502 gives 511.5, stored as
            // 511. The clamp comes first because values below 64 are negative here and those above
            // 940 exceed ten bits.
            t[v] = static_cast<uint16_t>(std::clamp(k, 0.0, 1023.0));
        }
        return t;
    }();
    return table;
}

const std::array<uint8_t, 256>& KeyOf8Bit()
{
    static const std::array<uint8_t, 256> table = [] {
        std::array<uint8_t, 256> t {};
        for (int y = 0; y < 256; ++y) {
            const double k = (y - 16) / 219.0 * 255.0;
            // Unlike the 10-bit table this one rounds: luma 126 gives 128.08, stored as 128. Luma
            // up to 16 gives 0 and from 235 up gives 255.
            t[y] = static_cast<uint8_t>(std::lround(std::clamp(k, 0.0, 255.0)));
        }
        return t;
    }();
    return table;
}

// Holds a surface's lock for a scope. pSurface is set only after Lock has delivered a buffer, so
// the destructor does nothing for a null surface or a failed Lock, and an early return still
// unlocks the surfaces locked before it.
struct CLocked {
    IMvSurface* pSurface = nullptr;
    SMvLockSurfaceDescription lock {};
    bool Lock(IMvSurface* p)
    {
        lock.size = sizeof lock;
        if (!p || FAILED(p->Lock(&lock)) || !lock.pBuffer) return false;
        pSurface = p;
        return true;
    }
    size_t Bytes() const { return size_t(lock.ulRowPitchInBytes) * lock.ulRowCount; }
    ~CLocked()
    {
        if (pSurface) pSurface->Unlock();
    }
};

} // namespace

// Walks the three buffers with one common offset and pays no heed to row ends, so an offset names
// the same pixel in all three only if their row pitches agree. A remainder shorter than one word
// or group is left unwritten in the target.
void CMioThread::MergeFillKey(const uint8_t* pFill, const uint8_t* pKey, uint8_t* pTarget, size_t nBytes,
                              uint32_t nBits)
{
    if (nBits == 10) {
        const auto& keyOf = KeyOf10Bit();
        for (size_t i = 0; i + 4 <= nBytes; i += 4) {
            uint32_t fill = 0, key = 0;
            std::memcpy(&fill, pFill + i, 4);
            std::memcpy(&key, pKey + i, 4);
            // The fill's own bits 20-29 are masked away before the key goes in. A key word with
            // 502 in its low ten bits puts 511 into bits 20-29, and bits 30 and 31 end up 0.
            const uint32_t word = (fill & 0xFFFFFu) | uint32_t(keyOf[key & 0x3FFu]) << 20;
            std::memcpy(pTarget + i, &word, 4);
        }
        return;
    }
    const auto& keyOf = KeyOf8Bit();
    for (size_t g = 0; g + 24 <= nBytes; g += 24) {
        std::memcpy(pTarget + g, pFill + g, 16);
        // Luma sits in the even bytes of the key's 4:2:2 data, so its first 16 bytes per group
        // serve eight pixels: i = 3 reads byte g + 6 and writes target byte g + 19.
        for (int i = 0; i < 8; ++i) pTarget[g + 16 + i] = keyOf[pKey[g + 2 * i]];
    }
}

bool CMioThread::CaptureFrame(IMvSurface* pTarget)
{
    if (!m_pInputOutput || !m_pEngineManager || !pTarget || m_pInputOutput->GetCaptureCount() == 0) return false;
    // A key connector on the first capture means that capture already delivers fill and key
    // together, so the two-capture path is taken only when it has none.
    if (m_pInputOutput->GetCaptureCount() >= 2 && !m_pInputOutput->HasCaptureKeyConnector(m_nCaptureIndex[0]))
        return _CaptureFrame2Channel(pTarget);
    if (IsProgressiveScan()) return CaptureSingleFrame(pTarget);

    TMvSmartPtr<IMvSurface> fields[2];
    bool bOk = SUCCEEDED(m_pEngineManager->GetSurfaceFromPool4224ICap(&fields[0]))
               && SUCCEEDED(m_pEngineManager->GetSurfaceFromPool4224ICap(&fields[1]));
    if (bOk) {
        // The polarity tells which field of the frame each surface stands for, and has to be set
        // before the copies that fill them and then weave them into the target.
        fields[0]->ChangePolarity(keMvPolarityFirstField);
        fields[1]->ChangePolarity(keMvPolaritySecondField);
        bOk = _CaptureSequenceTreeFields(m_nCaptureIndex[GetLiveInputChannel()], fields[0], fields[1])
              && CopyFieldsInto(fields[0], fields[1], pTarget);
    }
    if (!bOk)
        for (auto& p : fields) m_pEngineManager->SignalAllCompletions(p);
    return bOk;
}

// Reads one frame from the capture that the live input channel selects, then has the flex engine
// copy it to the target. Success means the copy was accepted; _CaptureFrame2Channel still waits
// for the write to complete before it reads the pixels.
bool CMioThread::CaptureSingleFrame(IMvSurface* pTarget)
{
    const int32_t nCapture = m_nCaptureIndex[GetLiveInputChannel()];
    // Without a key connector the capture goes into a plain 4:2:2 surface, and the copy to the
    // target does the change of format.
    const bool bKey = m_pInputOutput->HasCaptureKeyConnector(nCapture) != 0;
    TMvSmartPtr<IMvSurface> p;
    if (FAILED(bKey ? m_pEngineManager->GetSurfaceFromPool4224PCap(&p) : m_pEngineManager->GetSurfaceFromPool422PCap(&p)))
        return false;
    const uint64_t t = _GetCaptureNextClockTime(keMvPolarityProgressiveFrame);
    p->SetTimeStampInfo(t);
    HRESULT hr = m_pInputOutput->CaptureFrame(nCapture, p);
    if (SUCCEEDED(hr)) {
        // Source and target carry the same time when the copy is requested, whatever the capture
        // left in the source's stamp.
        p->SetTimeStampInfo(t);
        pTarget->SetTimeStampInfo(t);
        hr = m_pSession && m_pSession->m_pFlexEngine ? m_pSession->m_pFlexEngine->CopySurface(p, pTarget) : MV_E_FAIL;
    }
    if (FAILED(hr)) {
        m_pEngineManager->SignalAllCompletions(p);
        return false;
    }
    return true;
}

// On success the caller owns both surfaces and must give them back if a later step fails; on
// failure they have already been given back here.
bool CMioThread::ReadFields(int32_t nCapture, TMvSmartPtr<IMvSurface> (&fields)[2])
{
    const bool bKey = m_pInputOutput->HasCaptureKeyConnector(nCapture) != 0;
    bool bOk = true;
    for (int f = 0; f < 2 && bOk; ++f) {
        bOk = SUCCEEDED(bKey ? m_pEngineManager->GetSurfaceFromPool4224ICap(&fields[f])
                             : m_pEngineManager->GetSurfaceFromPool422ICap(&fields[f]));
        if (!bOk) break;
        const int32_t nKind = f == 0 ? keMvPolarityFirstField : keMvPolaritySecondField;
        fields[f]->ChangePolarity(static_cast<uint32_t>(nKind));
        // Each field asks for its own clock time, first field before second, and both stamps are
        // in place before the single read that fills the pair.
        fields[f]->SetTimeStampInfo(_GetCaptureNextClockTime(nKind));
    }
    if (bOk) bOk = SUCCEEDED(m_pInputOutput->CaptureFields(nCapture, fields[0], fields[1]));
    if (!bOk)
        for (auto& p : fields) m_pEngineManager->SignalAllCompletions(p);
    return bOk;
}

// With no engine it returns before the write count is touched, so the target is not left expecting
// a second write. The second copy is not requested if the first fails.
bool CMioThread::CopyFieldsInto(IMvSurface* pFirst, IMvSurface* pSecond, IMvSurface* pTarget)
{
    IMvFlexEngine* pEngine = m_pSession ? m_pSession->m_pFlexEngine.p() : nullptr;
    if (!pEngine) return false;
    // Two copies write the target: its write completes with the second.
    pTarget->IncrementWriteCount();
    return SUCCEEDED(pEngine->CopySurface(pFirst, pTarget)) && SUCCEEDED(pEngine->CopySurface(pSecond, pTarget));
}

// Reads into surfaces that suit the capture, 4:2:2 when it has no key, and copies them into the
// caller's 4:2:2:4 pair, so the caller handles one format in either case.
bool CMioThread::_CaptureSequenceTreeFields(int32_t nCapture, IMvSurface* pFirst, IMvSurface* pSecond)
{
    const auto trace = [&](const char16_t* pszLine) {
        WriteMioLog(pszLine);
        CEngineManager::Debug_in_rJSurfaceInfo(pFirst);
        CEngineManager::Debug_in_rJSurfaceInfo(pSecond);
    };
    trace(u"_CaptureSequenceTreeFields Start out_pJCapture0,1 END");
    TMvSmartPtr<IMvSurface> fields[2];
    if (!ReadFields(nCapture, fields)) return false;
    trace(u"InputFromMonitorFields END");
    IMvFlexEngine* pEngine = m_pSession ? m_pSession->m_pFlexEngine.p() : nullptr;
    if (!pEngine || FAILED(pEngine->CopySurface(fields[0], pFirst)) || FAILED(pEngine->CopySurface(fields[1], pSecond))) {
        for (auto& p : fields) m_pEngineManager->SignalAllCompletions(p);
        return false;
    }
    trace(u"CopySurface out_pJCapture0,1 END");
    return true;
}

bool CMioThread::_CaptureFrame2Channel(IMvSurface* pTarget)
{
    TMvSmartPtr<IMvSurface> pFill, pKey;
    // Returns false so that a failing step can end with "return giveBack()"; the success path
    // calls it too and ignores the result.
    const auto giveBack = [&] {
        m_pEngineManager->SignalAllCompletions(pFill);
        m_pEngineManager->SignalAllCompletions(pKey);
        return false;
    };
    if (FAILED(m_pEngineManager->GetSurfaceFromPool4224PCap(&pFill))
        || FAILED(m_pEngineManager->GetSurfaceFromPool4224PCap(&pKey)))
        return giveBack();
    for (IMvSurface* p : {pFill.p(), pKey.p()}) {
        // The frames start with time 0; on the progressive path CaptureSingleFrame replaces it
        // with the capture time.
        p->ChangePolarity(keMvPolarityProgressiveFrame);
        p->SetTimeStampInfo(0);
    }
    if (IsProgressiveScan()) {
        const int nLive = GetLiveInputChannel();
        // CaptureSingleFrame picks its capture by the live input channel, so the channel is set to
        // 0 for the fill and 1 for the key. The old value is restored before the result is tested,
        // so a failure does not leave it changed.
        SetLiveInputChannel(0);
        bool bOk = CaptureSingleFrame(pFill);
        SetLiveInputChannel(1);
        bOk = bOk && CaptureSingleFrame(pKey);
        SetLiveInputChannel(nLive);
        if (!bOk) return giveBack();
    } else {
        TMvSmartPtr<IMvSurface> fills[2], keys[2];
        const bool bOk = ReadFields(m_nCaptureIndex[0], fills) && ReadFields(m_nCaptureIndex[1], keys)
                         && CopyFieldsInto(fills[0], fills[1], pFill) && CopyFieldsInto(keys[0], keys[1], pKey);
        if (!bOk) {
            for (auto& p : fills) m_pEngineManager->SignalAllCompletions(p);
            for (auto& p : keys) m_pEngineManager->SignalAllCompletions(p);
            return giveBack();
        }
    }
    // The merge reads the pixels on the CPU, so the engine's copies into both frames have to be
    // finished first.
    HRESULT hr = pFill->WaitForWriteCompletion(kCaptureWait);
    if (FAILED(hr)) {
        WriteMioLog(u"[%d:%d]CMioThread::_CaptureFrame2Channel Capture Write End Error[%s]", m_nBoardIndex, m_nChannel,
                    MvErrorText(hr).c_str());
        return giveBack();
    }
    hr = pKey->WaitForWriteCompletion(kCaptureWait);
    if (FAILED(hr)) {
        WriteMioLog(u"[%d:%d]CMioThread::_CaptureFrame2Channel Capture Write2 End Error[%s]", m_nBoardIndex,
                    m_nChannel, MvErrorText(hr).c_str());
        return giveBack();
    }
    SMvSurfaceDescription d {};
    d.size = sizeof d;
    pFill->GetSurfaceDescription(&d);
    {
        CLocked fill, key, target;
        if (!fill.Lock(pFill) || !key.Lock(pKey) || !target.Lock(pTarget)) return giveBack();
        MergeFillKey(static_cast<const uint8_t*>(fill.lock.pBuffer), static_cast<const uint8_t*>(key.lock.pBuffer),
                     static_cast<uint8_t*>(target.lock.pBuffer),
                     std::min({fill.Bytes(), key.Bytes(), target.Bytes()}), d.ulComponentBitCount);
    }
    // The target was written by the CPU, so its completion is signalled here, after the block
    // above has ended and unlocked it.
    pTarget->SignalWriteCompletion();
    giveBack();
    return true;
}
