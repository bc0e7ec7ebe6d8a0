#include "system/output/VyrAudioCtrlPC.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "platform/AudioSink.h"
#include "system/output/WaveFileRead.h"

namespace {

// A sample of 1 to 4 bytes: 8 bits unsigned around 128, wider ones signed
// little-endian.
int32_t SampleAt(const uint8_t* p, int nBytes)
{
    if (nBytes == 1) return int32_t(p[0]) - 128;
    uint32_t v = 0;
    for (int i = 0; i < nBytes; ++i) v |= uint32_t(p[i]) << (8 * i);
    // Moves the sample's top bit to bit 31, so that the shift back extends the sign: the 24-bit
    // bytes FF FF FF become -1, not 16777215.
    const int nShift = 32 - 8 * nBytes;
    return int32_t(v << nShift) >> nShift;
}

// The samples scaled by the gain, saturating at full scale (16 and 24 bits,
// the only sizes Standby takes).
std::vector<uint8_t> Scaled(const uint8_t* p, uint32_t cb, int nBits, double fGain)
{
    // Starting from a copy keeps the length equal to the input and leaves a trailing part of a
    // sample as it was.
    std::vector<uint8_t> out(p, p + cb);
    const int nBytes = nBits / 8;
    const double fMax = double((int64_t(1) << (nBits - 1)) - 1), fMin = -fMax - 1;
    for (uint32_t i = 0; i + nBytes <= cb; i += nBytes) {
        // At 16 bits the limits are -32768 and 32767, so 20000 at gain 2.0 gives 32767 instead of
        // wrapping to a negative value.
        const double f = std::clamp(std::nearbyint(SampleAt(p + i, nBytes) * fGain), fMin, fMax);
        const uint32_t v = uint32_t(int32_t(f));
        for (int k = 0; k < nBytes; ++k) out[i + k] = uint8_t(v >> (8 * k));
    }
    return out;
}

} // namespace

CVyrAudioCtrlPC::CVyrAudioCtrlPC() = default;

CVyrAudioCtrlPC::~CVyrAudioCtrlPC() { ClearAll(0); }

int CVyrAudioCtrlPC::Standby(int nLine, const char16_t* pszPath)
{
    if (nLine != 0 || pszPath == nullptr || *pszPath == u'\0') return -1;
    CKwWaveFileRead file;
    if (!file.Open(CString(pszPath))) return -1;
    const WAVEFORMATEX& f = file.GetFormat();
    if (f.nChannels < 1 || f.nChannels > 2 || f.nSamplesPerSec != 48000 ||
        (f.wBitsPerSample != 16 && f.wBitsPerSample != 24))
        return -1;
    const uint32_t nSize = file.GetDataSize();
    std::unique_ptr<uint8_t[]> pData(new (std::nothrow) uint8_t[size_t(nSize) + 1]);
    uint32_t cbRead = 0;
    if (!pData || !file.Read(pData.get(), nSize, &cbRead) || cbRead != nSize) return -1;
    // Copied before the file is closed, because f is only a reference obtained from it.
    const WAVEFORMATEX format = f;
    file.Close();
    for (int i = 0; i < kAudioSlotCount; ++i) {
        CSlot& slot = m_slots[i];
        // A non-empty name marks a slot as taken. The same path loaded twice takes two slots, and
        // with none free the result is -1.
        if (!slot.strName.IsEmpty()) continue;
        slot.strName = pszPath;
        slot.pData = std::move(pData);
        slot.nSize = nSize;
        slot.format = format;
        return i;
    }
    return -1;
}

void CVyrAudioCtrlPC::EmptySlot(CSlot& slot)
{
    slot.pData.reset();
    slot.strName.Empty();
    slot.nSize = 0;
    slot.format = {};
}

void CVyrAudioCtrlPC::ClearAll(int nLine)
{
    if (nLine != 0) return;
    Stop(0);
    for (CSlot& slot : m_slots) EmptySlot(slot);
}

void CVyrAudioCtrlPC::Clear(int nLine, int nIndex)
{
    if (nLine != 0 || nIndex < 0 || nIndex >= kAudioSlotCount) return;
    bool bPlaying = false;
    {
        // The lock is released before Stop, which takes it itself. Playback must end before the
        // slot is emptied, since GetNowVolume reads the playing slot's samples.
        std::lock_guard lock(m_cs);
        bPlaying = m_nPlaying == nIndex;
    }
    if (bPlaying) Stop(0);
    EmptySlot(m_slots[nIndex]);
}

void CVyrAudioCtrlPC::SetEnable(int nLine, int bEnable)
{
    if (nLine == 0) m_bEnable = bEnable;
}

int CVyrAudioCtrlPC::SetVolume(int nLine, int nVolume)
{
    // Tenths of a decibel, so -10 to +10 dB. An accepted volume also enables playing again, and is
    // heard from the next Play, where the samples are scaled.
    if (nLine != 0 || nVolume < -100 || nVolume > 100) return 0;
    m_nVolume = nVolume;
    m_bEnable = 1;
    return 1;
}

int CVyrAudioCtrlPC::Play(int nLine, int nIndex, uint32_t nStart)
{
    if (nLine != 0 || nIndex < 0 || nIndex >= kAudioSlotCount) return 0;
    const CSlot& slot = m_slots[nIndex];
    if (slot.strName.IsEmpty()) return 0;
    Stop(0);
    // While disabled, Play still ends the previous sound and reports success.
    if (m_bEnable == 0) return 1;

    std::lock_guard lock(m_cs);
    auto pSink = KwCreateAudioSink();
    if (!pSink->Open(KwPcmFormatOf(slot.format))) return 0;
    // The nearest whole block to the start time.
    const uint64_t nBlock = slot.format.nBlockAlign;
    // Milliseconds to bytes in 64 bits: at 192000 bytes per second, 1000 gives 192000, and a
    // 32-bit product would overflow after about 22 seconds.
    const uint64_t nOffset =
        nBlock * ((uint64_t(nStart) * slot.format.nAvgBytesPerSec / 1000 + nBlock / 2) / nBlock);
    if (nOffset > slot.nSize) {
        pSink->Close();
        return 0;
    }
    const uint8_t* p = slot.pData.get() + nOffset;
    const uint32_t cb = slot.nSize - uint32_t(nOffset);
    bool bWritten = false;
    if (m_nVolume == 0) {
        bWritten = pSink->Write(p, cb);
    } else {
        try {
            const std::vector<uint8_t> scaled = Scaled(p, cb, slot.format.wBitsPerSample, VolumeToGain(m_nVolume));
            bWritten = pSink->Write(scaled.data(), scaled.size());
        } catch (const std::bad_alloc&) {
            bWritten = false;
        }
    }
    if (!bWritten) {
        pSink->Close();
        return 0;
    }
    // The sink becomes a member only after the write succeeded, so a failed Play leaves nothing
    // marked as playing.
    m_pSink = std::move(pSink);
    m_nPlaying = nIndex;
    m_nWritten = cb;
    m_nStartOffset = uint32_t(nOffset);
    return 1;
}

// The caller holds m_cs.
void CVyrAudioCtrlPC::StopLocked()
{
    if (m_nPlaying < 0) return;
    if (m_pSink) {
        m_pSink->Reset();
        m_pSink->Close();
        m_pSink.reset();
    }
    m_nPlaying = -1;
    m_nWritten = 0;
}

void CVyrAudioCtrlPC::Stop(int nLine)
{
    if (nLine != 0) return;
    std::lock_guard lock(m_cs);
    StopLocked();
}

int CVyrAudioCtrlPC::GetLength(int nLine, int nIndex)
{
    if (nLine != 0 || nIndex < 0 || nIndex >= kAudioSlotCount) return 0;
    const CSlot& slot = m_slots[nIndex];
    if (slot.strName.IsEmpty() || slot.format.nAvgBytesPerSec == 0) return 0;
    // In milliseconds: 96000 bytes at 192000 bytes per second give 500.
    return int(uint64_t(slot.nSize) * 1000 / slot.format.nAvgBytesPerSec);
}

int CVyrAudioCtrlPC::GetPlayingIndex(int nLine)
{
    if (nLine != 0) return -1;
    std::lock_guard lock(m_cs);
    if (m_nPlaying < 0 || !m_pSink) return -1;
    uint64_t nPosition = 0;
    if (!m_pSink->GetPlayed(&nPosition)) return -1;
    // The end of a sound is noticed here, when polled: the sink is closed and the index goes back
    // to -1.
    if (nPosition >= m_nWritten) {
        StopLocked();
        return -1;
    }
    return m_nPlaying;
}

int CVyrAudioCtrlPC::GetNowVolume(int nLine)
{
    if (nLine != 0) return 0;
    std::lock_guard lock(m_cs);
    if (m_nPlaying < 0 || !m_pSink) return 0;
    uint64_t nPosition = 0;
    if (!m_pSink->GetPlayed(&nPosition) || nPosition >= m_nWritten) return 0;
    const CSlot& slot = m_slots[m_nPlaying];
    const WAVEFORMATEX& f = slot.format;
    const int nBytes = f.wBitsPerSample / 8;
    if (nBytes > 4 || nBytes < 1 || f.nBlockAlign == 0) return 0;
    const uint64_t nFramesLeft = (m_nWritten - nPosition) / f.nBlockAlign;
    const uint64_t nFrames = std::min<uint64_t>(f.nSamplesPerSec / 60, nFramesLeft);
    // Scaling keeps the byte count, so the played position also fits the stored samples. The level
    // is therefore that of the file, before the volume.
    const uint8_t* p = slot.pData.get() + m_nStartOffset + nPosition;
    int64_t nPeak[2] = {0, 0};
    for (uint64_t i = 0; i < nFrames; ++i, p += f.nBlockAlign)
        for (int c = 0; c < std::min<int>(f.nChannels, 2); ++c)
            nPeak[c] = std::max<int64_t>(nPeak[c], std::abs(int64_t(SampleAt(p + c * nBytes, nBytes))));
    const int64_t nFull = (int64_t(1) << (f.wBitsPerSample - 1)) - 1;
    int nLevel[2];
    // The cap covers the negative extreme, whose magnitude is one above nFull.
    for (int c = 0; c < 2; ++c) nLevel[c] = int(std::min<int64_t>(nPeak[c] * 999 / nFull, 999));
    if (f.nChannels == 1) nLevel[1] = nLevel[0];
    // Second channel in the thousands, first below: 16-bit peaks of 16384 and 32767 give 499 and
    // 999, returned as 999499.
    return nLevel[1] * 1000 + nLevel[0];
}
