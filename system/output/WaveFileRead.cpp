/*
 * Opens a WAV file, accepts it only as plain PCM and hands out its data in pieces. Open works on a
 * local file object and moves it into the member once every check has passed, so a set m_pFile
 * marks an open sound. Read then counts m_cbLeft down to zero.
 */
#include "system/output/WaveFileRead.h"

#include <algorithm>
#include <cstring>

#include "platform/AudioSink.h"
#include "platform/File.h"
#include "outside/gvcodec/RiffFile.h"

namespace {

// The sub-format GUID of PCM in an extensible record (bytes 24 to 39).
constexpr uint8_t kPcmSubFormat[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                       0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

bool IsPlainPcm(const WAVEFORMATEX& f, const uint8_t* pExtensible, uint32_t cbRead)
{
    if (f.wFormatTag == WAVE_FORMAT_EXTENSIBLE) {
        // The length is tested first, as the sub-format ends at byte 40 and a shorter chunk does
        // not hold it.
        if (cbRead < 40 || std::memcmp(pExtensible + 24, kPcmSubFormat, sizeof kPcmSubFormat) != 0) return false;
    } else if (f.wFormatTag != WAVE_FORMAT_PCM) {
        return false;
    }
    // Eight channels at 384 kHz of 32 bits bound every buffer a player sizes
    // by the byte rate.
    if (f.nChannels == 0 || f.nChannels > 8 || f.nSamplesPerSec == 0 || f.nSamplesPerSec > 384000) return false;
    if (f.wBitsPerSample != 8 && f.wBitsPerSample != 16 && f.wBitsPerSample != 24 && f.wBitsPerSample != 32)
        return false;
    // Stereo 16-bit at 48000 Hz must state a block of 4 bytes and 192000 bytes a second.
    const uint32_t nBlock = uint32_t(f.nChannels) * (f.wBitsPerSample / 8);
    return f.nBlockAlign == nBlock && uint64_t(f.nAvgBytesPerSec) == uint64_t(f.nSamplesPerSec) * nBlock;
}

} // namespace

CKwWaveFileRead::CKwWaveFileRead() = default;
CKwWaveFileRead::~CKwWaveFileRead() = default;

bool CKwWaveFileRead::Open(const CString& strPath)
{
    // Closing first means a failed Open leaves no earlier sound readable.
    Close();
    if (strPath.IsEmpty()) return false;
    auto pFile = std::make_unique<CFile>();
    if (!pFile->Open(strPath, CFile::modeRead | CFile::shareDenyNone)) return false;
    CRiffFile riff(*pFile);
    KW_RIFF_WAVE wave;
    if (!RiffFindWave(riff, wave)) return false;
    WAVEFORMATEX format;
    std::memcpy(&format, wave.fmt, sizeof format);
    if (!IsPlainPcm(format, wave.fmt, wave.cbFmt)) return false;
    const CRiffChunk& ckData = wave.ckData;
    m_pFile = std::move(pFile);
    m_format = format;
    m_cbData = m_cbLeft = ckData.cksize;
    return true;
}

void CKwWaveFileRead::Close()
{
    m_pFile.reset();
    m_format = {};
    m_cbData = m_cbLeft = 0;
}

bool CKwWaveFileRead::Read(void* pData, uint32_t cb, uint32_t* pcbRead)
{
    *pcbRead = 0;
    if (!m_pFile) return false;
    // With 1000 bytes left, a request for 4096 gets 1000; the next returns true with a count of 0,
    // which is how a caller sees the end.
    const uint32_t cbWant = std::min(cb, m_cbLeft);
    if (cbWant == 0) return true;
    CRiffFile riff(*m_pFile);
    const uint32_t cbGot = riff.Read(pData, cbWant);
    // The chunk lies inside the file, so a short read is a failure of the
    // file, not its end.
    if (cbGot != cbWant) return false;
    m_cbLeft -= cbGot;
    *pcbRead = cbGot;
    return true;
}

KW_PCM_FORMAT KwPcmFormatOf(const WAVEFORMATEX& f)
{
    // The format tag is not carried over; Open lets only integer PCM through, so the other fields
    // describe the samples.
    KW_PCM_FORMAT pcm;
    pcm.nChannels = f.nChannels;
    pcm.nSamplesPerSec = f.nSamplesPerSec;
    pcm.nAvgBytesPerSec = f.nAvgBytesPerSec;
    pcm.nBlockAlign = f.nBlockAlign;
    pcm.wBitsPerSample = f.wBitsPerSample;
    return pcm;
}
