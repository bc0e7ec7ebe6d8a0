/*
 * Loads PCM WAV files whole into memory slots and plays one slot at a time through an audio sink
 * made afresh for each play. Standby parses a file and fills the first slot whose path is empty;
 * Play turns the start time into a byte offset and hands the sink the rest of the slot's data in
 * one write. GetPlayingIndex and GetNowVolume then compare the sink's played position with the
 * bytes queued. The playing slot number ties these together: it is -1 when nothing plays, and a
 * slot is stopped before its data is freed.
 */
#include "scene3d/Lumora3DCommon/VyrAudioCtrlPC.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/AudioSink.h"
#include "platform/File.h"
#include "outside/gvcodec/RiffFile.h"

namespace kw::lumora3d {

namespace {

// The sub-format GUID of PCM in an extensible record (bytes 24 to 39).
constexpr uint8_t kPcmSubFormat[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                       0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// Integer PCM only: a float or compressed file would play as noise. The
// byte rate and the block size divide every length and start offset.
bool IsPlayablePcm(const WAVEFORMATEX& f, const uint8_t* pChunk, uint32_t cbRead)
{
    if (f.wFormatTag == WAVE_FORMAT_EXTENSIBLE) {
        // The sub-format ends at byte 39, so a record shorter than 40 bytes is refused before the
        // comparison.
        if (cbRead < 40 || std::memcmp(pChunk + 24, kPcmSubFormat, sizeof kPcmSubFormat) != 0) return false;
    } else if (f.wFormatTag != WAVE_FORMAT_PCM) {
        return false;
    }
    if (f.nAvgBytesPerSec == 0 || f.nBlockAlign == 0) return false;
    return f.nChannels >= 1 && f.nChannels <= 2 && f.nSamplesPerSec == 48000 &&
           (f.wBitsPerSample == 16 || f.wBitsPerSample == 24);
}

// The "fmt " and "data" chunks of a WAVE form; false for anything else.
// The data buffer is never larger than the bytes the file holds.
bool ReadWave(const CString& strPath, WAVEFORMATEX& format, std::unique_ptr<uint8_t[]>& pData, uint32_t& nLength)
{
    CFile file;
    if (!file.Open(strPath, CFile::modeRead | CFile::shareDenyNone)) return false;
    CRiffFile riff(file);
    KW_RIFF_WAVE wave;
    if (!RiffFindWave(riff, wave)) return false;
    // A record of 18 bytes or fewer is read into a zeroed 18-byte one; of a
    // longer one the 16 bytes and the extra size are kept, and only the
    // extensible sub-format behind them is looked at.
    WAVEFORMATEX f;
    std::memcpy(&f, wave.fmt, sizeof f);
    if (!IsPlayablePcm(f, wave.fmt, wave.cbFmt)) return false;
    const CRiffChunk& ckData = wave.ckData;
    // A failed allocation gives null here rather than an exception, so a huge data chunk ends as
    // an ordinary load failure. The caller's three values are set after the full read, so a
    // failure leaves them untouched.
    std::unique_ptr<uint8_t[]> p(new (std::nothrow) uint8_t[size_t(ckData.cksize) + 1]);
    if (!p || riff.Read(p.get(), ckData.cksize) != ckData.cksize) return false;
    format = f;
    pData = std::move(p);
    nLength = ckData.cksize;
    return true;
}

KW_PCM_FORMAT PcmFormatOf(const WAVEFORMATEX& f)
{
    KW_PCM_FORMAT pcm;
    pcm.nChannels = f.nChannels;
    pcm.nSamplesPerSec = f.nSamplesPerSec;
    pcm.nAvgBytesPerSec = f.nAvgBytesPerSec;
    pcm.nBlockAlign = f.nBlockAlign;
    pcm.wBitsPerSample = f.wBitsPerSample;
    return pcm;
}

// A sample of 1 to 4 bytes: 8 bits unsigned around 128, wider ones signed
// little-endian.
int32_t SampleAt(const uint8_t* p, int nBytes)
{
    if (nBytes == 1) return int32_t(p[0]) - 128;
    uint32_t v = 0;
    for (int i = 0; i < nBytes; ++i) v |= uint32_t(p[i]) << (8 * i);
    // Moves the sample's sign bit to bit 31 and back, which extends the sign. The 24-bit bytes FF
    // FF FF give 0x00FFFFFF, shifted left by 8 0xFFFFFF00, and shifted back -1.
    const int nShift = 32 - 8 * nBytes;
    return int32_t(v << nShift) >> nShift;
}

} // namespace

CVyrAudioCtrlPC::CVyrAudioCtrlPC() = default;

CVyrAudioCtrlPC::~CVyrAudioCtrlPC() { ClearAll(0); }

int CVyrAudioCtrlPC::Standby(int nLine, const char16_t* pszPath)
{
    // An empty path must be refused, because an empty strPath is what marks a slot as free.
    if (nLine != 0 || pszPath == nullptr || *pszPath == u'\0') return -1;
    WAVEFORMATEX format {};
    std::unique_ptr<uint8_t[]> pData;
    uint32_t nLength = 0;
    // The file is read before a slot is sought, so a bad file changes no slot; with all slots
    // taken the loaded data is dropped. The same path given twice takes two slots.
    if (!ReadWave(CString(pszPath), format, pData, nLength)) return -1;
    for (int i = 0; i < kAudioSlotCount; ++i) {
        CEntry& entry = m_entries[i];
        if (!entry.strPath.IsEmpty()) continue;
        entry.strPath = pszPath;
        entry.pData = std::move(pData);
        entry.nLength = nLength;
        entry.format = format;
        return i;
    }
    return -1;
}

void CVyrAudioCtrlPC::FreeEntry(CEntry& entry)
{
    entry.pData.reset();
    entry.strPath.Empty();
    entry.nLength = 0;
    entry.format = {};
}

void CVyrAudioCtrlPC::ClearAll(int nLine)
{
    if (nLine != 0) return;
    // Stopping comes first because GetNowVolume reads the playing slot's data under the lock for
    // as long as m_nPlaying names it.
    Stop(0);
    for (CEntry& entry : m_entries) FreeEntry(entry);
}

void CVyrAudioCtrlPC::Clear(int nLine, int nIndex)
{
    if (nLine != 0 || nIndex < 0 || nIndex >= kAudioSlotCount) return;
    {
        std::lock_guard lock(m_lock);
        // Stops the sound if it comes from this slot; a sound from another slot plays on.
        if (m_nPlaying == nIndex) StopLocked();
    }
    FreeEntry(m_entries[nIndex]);
}

void CVyrAudioCtrlPC::SetEnable(int nLine, int bEnable)
{
    // Just stores the flag, which the next Play looks at; a sound already playing goes on.
    if (nLine == 0) m_bEnabled = bEnable;
}

int CVyrAudioCtrlPC::SetVolume(int nLine, int nVolume)
{
    // A volume out of range changes neither the volume nor the enabled flag.
    if (nLine != 0 || nVolume < -100 || nVolume > 100) return 0;
    m_nVolume = nVolume;
    m_bEnabled = 1;
    return 1;
}

int CVyrAudioCtrlPC::Play(int nLine, int nIndex, uint32_t nStart)
{
    if (nLine != 0 || nIndex < 0 || nIndex >= kAudioSlotCount) return 0;
    const CEntry& entry = m_entries[nIndex];
    if (entry.strPath.IsEmpty()) return 0;
    // Must come before the lock below: Stop takes the same non-recursive mutex. It also comes
    // before the enabled check, so a Play on a disabled player still ends the previous sound.
    Stop(0);
    if (m_bEnabled == 0) return 1;

    std::lock_guard lock(m_lock);
    // The sample frame nearest to the start time.
    const uint64_t nBlock = entry.format.nBlockAlign;
    // Computed in 64 bits, since at 192000 bytes a second a 32-bit product would overflow after
    // about 22 seconds. For 16-bit stereo, 500 ms gives 96000 bytes; adding half a block and
    // cutting to a multiple of 4 leaves 96000, so the output begins on a whole block.
    const uint64_t nOffset =
        (uint64_t(nStart) * entry.format.nAvgBytesPerSec / 1000 + nBlock / 2) / nBlock * nBlock;
    // From here on the offset is at most nLength, so the subtraction below cannot wrap. A start
    // exactly at the end queues 0 bytes.
    if (nOffset > entry.nLength) return 0;
    auto pOutput = KwCreateAudioSink();
    if (!pOutput || !pOutput->Open(PcmFormatOf(entry.format))) return 0;
    const uint32_t nQueued = entry.nLength - uint32_t(nOffset);
    if (!pOutput->Write(entry.pData.get() + nOffset, nQueued)) {
        pOutput->Close();
        return 0;
    }
    // The play state is set once the write has succeeded; after any earlier failure m_nPlaying is
    // still -1 from the Stop above.
    m_pOutput = std::move(pOutput);
    m_nPlaying = nIndex;
    m_nQueued = nQueued;
    m_nStartOffset = uint32_t(nOffset);
    return 1;
}

// The caller must hold m_lock. Does nothing when no slot is playing, so repeated stops are
// harmless.
void CVyrAudioCtrlPC::StopLocked()
{
    if (m_nPlaying < 0) return;
    if (m_pOutput) {
        m_pOutput->Reset();
        m_pOutput->Close();
        m_pOutput.reset();
    }
    m_nPlaying = -1;
    m_nQueued = 0;
    m_nStartOffset = 0;
}

void CVyrAudioCtrlPC::Stop(int nLine)
{
    if (nLine != 0) return;
    std::lock_guard lock(m_lock);
    StopLocked();
}

int CVyrAudioCtrlPC::GetLength(int nLine, int nIndex)
{
    if (nLine != 0 || nIndex < 0 || nIndex >= kAudioSlotCount) return 0;
    const CEntry& entry = m_entries[nIndex];
    if (entry.strPath.IsEmpty() || entry.format.nAvgBytesPerSec == 0) return 0;
    // Rounded down to whole milliseconds: 288000 bytes at 192000 a second give 1500. The product
    // needs 64 bits once the data exceeds about 4 MB.
    return int(uint64_t(entry.nLength) * 1000 / entry.format.nAvgBytesPerSec);
}

int CVyrAudioCtrlPC::GetPlayingIndex(int nLine)
{
    if (nLine != 0) return -1;
    std::lock_guard lock(m_lock);
    if (m_nPlaying < 0 || !m_pOutput) return -1;
    uint64_t nPosition = 0;
    if (!m_pOutput->GetPlayed(&nPosition)) return -1;
    // StopLocked sets m_nPlaying to -1, so the return below answers -1 for a sound that has just
    // ended.
    if (nPosition >= m_nQueued) StopLocked();
    return m_nPlaying;
}

int CVyrAudioCtrlPC::GetNowVolume(int nLine)
{
    if (nLine != 0) return 0;
    std::lock_guard lock(m_lock);
    if (m_nPlaying < 0 || !m_pOutput) return 0;
    uint64_t nPosition = 0;
    if (!m_pOutput->GetPlayed(&nPosition) || nPosition >= m_nQueued) return 0;
    const CEntry& entry = m_entries[m_nPlaying];
    const WAVEFORMATEX& f = entry.format;
    const int nBytes = f.wBitsPerSample / 8;
    const int nChannels = f.nChannels;
    if (nBytes < 1 || nBytes > 4 || nChannels < 1) return 0;
    // The position counts from where this play began; the scan stays in
    // the entry's data however the output counts.
    const uint64_t nScanStart = uint64_t(m_nStartOffset) + nPosition;
    if (nScanStart >= entry.nLength) return 0;
    const uint64_t nFrameBytes = uint64_t(nChannels) * nBytes;
    const uint64_t nLeft = std::min<uint64_t>(m_nQueued - nPosition, entry.nLength - nScanStart);
    // At 48 kHz this is 800 frames, or fewer near the end; dividing by the frame size leaves out a
    // partial last frame, so the scan stays inside the data.
    const uint64_t nFrames = std::min<uint64_t>(f.nSamplesPerSec / 60, nLeft / nFrameBytes);
    const uint8_t* p = entry.pData.get() + nScanStart;
    int64_t nPeak[2] = {0, 0};
    const int nMeasured = std::min(nChannels, 2);
    for (uint64_t i = 0; i < nFrames; ++i, p += nFrameBytes)
        for (int c = 0; c < nMeasured; ++c)
            nPeak[c] = std::max<int64_t>(nPeak[c], std::llabs(int64_t(SampleAt(p + c * nBytes, nBytes))));
    // The largest positive sample, 32767 for 16 bits. A peak of 16384 gives 16384 * 999 / 32767 =
    // 499.
    const int64_t nFull = (int64_t(1) << (f.wBitsPerSample - 1)) - 1;
    int nLevel[2];
    for (int c = 0; c < 2; ++c) nLevel[c] = int(std::min<int64_t>(nPeak[c] * 999 / nFull, 999));
    // Mono shows the same level on both sides: a peak level of 499 is answered as 499499.
    if (nChannels == 1) nLevel[1] = nLevel[0];
    return nLevel[1] * 1000 + nLevel[0];
}

} // namespace kw::lumora3d
