/*
 * Supplies a WAVE file's sound as 48 kHz PCM in blocks of 30 video frames, cut into one buffer per
 * channel and frame. Prepare opens the file: sound that already fits is read from disk block by
 * block, the rest is converted whole into memory. ReadBlock fills the one block buffer, from which
 * GetFrameSamples copies. Blocks must be read in order from 0, because the block number decides
 * only how much is left, while the bytes come from the current position.
 */
#include "system/videowriters/MxfAudioInput.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/File.h"
#include "outside/gvcodec/RiffFile.h"
#include "system/videowriters/WavResample.h"

namespace {

// Bytes per channel for each frame of a five-frame cycle. At 29.97 frames a second a frame lasts
// 1601.6 samples, so the cycle takes 1602 three times and 1601 twice: 8008 samples, or 16016 bytes
// at 16 bits.
constexpr int kFrameBytes16[5] = {3204, 3204, 3204, 3202, 3202};
constexpr int kFrameBytes24[5] = {4806, 4806, 4806, 4803, 4803};
constexpr uint16_t kTagPcm = 1, kTagFloat = 3, kTagExtensible = 0xFFFE;
// The first bytes of the PCM and float sub-format GUIDs after the tag.
constexpr uint8_t kSubFormatTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                        0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// The array starts zeroed, so a frame that is never filled is silent.
uint8_t* NewZeroed(int n) { return new uint8_t[size_t(n) + 1](); }

} // namespace

CMxfAudioInput::CMxfAudioInput() = default;
CMxfAudioInput::~CMxfAudioInput() = default;

// The path is cleared too, so Prepare returns 1 until a new one is set.
void CMxfAudioInput::Reset()
{
    m_strMessage.Empty();
    m_strPath.Empty();
    m_nBlockSize = 0;
    FreeBlock();
    CloseFile();
    m_nChannels = 1;
    m_nBitsPerSample = 8;
    m_nDataSize = 0;
}

void CMxfAudioInput::CloseFile()
{
    m_pFile.reset();
    m_converted.clear();
    // clear alone would keep the memory of a whole converted file.
    m_converted.shrink_to_fit();
    m_nConvertedPos = 0;
}

// Returns 0 when ready, 1 when no path is set and -1 on failure. The block size stays -1 until the
// file is open, which makes ReadData do nothing. A depth other than 16 or 24 is passed on as 0,
// leaving the choice to OpenWave.
int CMxfAudioInput::Prepare(int nSampleBits)
{
    m_nBlockSize = -1;
    CloseFile();
    m_nChannels = 1;
    m_nBitsPerSample = 8;
    FreeBlock();
    if (m_strPath.IsEmpty()) return 1;
    if (!OpenWave(nSampleBits == 16 || nSampleBits == 24 ? nSampleBits : 0)) return -1;
    m_nBlockSize = GetBlockSize();
    if (!AllocBlock()) return -1;
    return 0;
}

bool CMxfAudioInput::OpenWave(int nSampleBits)
{
    m_strMessage.Empty();
    auto pFile = std::make_unique<CFile>();
    if (!pFile->Open(m_strPath, CFile::modeRead | CFile::shareDenyNone)) {
        m_strMessage.Format(u"ファイルオープンエラー:%s", static_cast<const char16_t*>(m_strPath));
        return false;
    }
    CRiffFile riff(*pFile);
    CRiffChunk ckRiff;
    ckRiff.fccType = RiffFourCC("WAVE");
    if (!riff.Descend(ckRiff, nullptr, CRiffFile::findRiff)) {
        m_strMessage = u"RIFFチャンクのmmioDescendエラー";
        return false;
    }
    CRiffChunk ckFmt;
    ckFmt.ckid = RiffFourCC("fmt ");
    if (!riff.Descend(ckFmt, &ckRiff, CRiffFile::findChunk)) {
        m_strMessage = u"フォーマットチャンクのmmioDescendエラー";
        return false;
    }
    // The record of the fixed fields, and the extensible one's sub-format.
    uint8_t fmt[40] = {};
    const uint32_t nFmtRead = std::min<uint32_t>(ckFmt.cksize, sizeof fmt);
    if (ckFmt.cksize < 16 || riff.Read(fmt, nFmtRead) != nFmtRead) return false;
    // Moves past whatever is left of the format chunk; the search for the data chunk would
    // otherwise start inside it.
    if (!riff.Ascend(ckFmt)) return false;
    CRiffChunk ckData;
    ckData.ckid = RiffFourCC("data");
    if (!riff.Descend(ckData, &ckRiff, CRiffFile::findChunk)) {
        m_strMessage = u"データチャンクのmmioDescendエラー";
        return false;
    }
    uint16_t nTag = Le16(fmt);
    const int nChannels = Le16(fmt + 2);
    const uint32_t nRate = Le32(fmt + 4);
    const int nBits = Le16(fmt + 14);
    if (nTag == kTagExtensible) {
        // The real tag is in the first two bytes of the sub-format GUID, at offset 24. Unless the
        // other 14 bytes match, the tag stays 0 and the file is refused below.
        nTag = 0;
        if (nFmtRead >= 40 && std::memcmp(fmt + 26, kSubFormatTail, sizeof kSubFormatTail) == 0) nTag = Le16(fmt + 24);
    }
    const bool bPcm = nTag == kTagPcm, bFloat = nTag == kTagFloat;
    if ((!bPcm && !bFloat) || nChannels < 1 || nChannels > 2) {
        m_strMessage.Format(u"WAVフォーマットエラー:%s", static_cast<const char16_t*>(m_strPath));
        return false;
    }
    m_nChannels = nChannels;
    // Sound that already has the right rate and depth is not loaded. The file is kept open at the
    // first data byte, where ReadData goes on without a seek.
    if (bPcm && nRate == 48000 && (nBits == 16 || nBits == 24) && (nSampleBits == 0 || nSampleBits == nBits)) {
        m_nBitsPerSample = nBits;
        // The size is held in a signed 32-bit field, so a longer chunk is cut to what fits.
        m_nDataSize = int32_t(std::min<uint32_t>(ckData.cksize, INT32_MAX));
        m_pFile = std::move(pFile);
        return true;
    }
    // Everything else is converted once, here; the chunk size is already
    // no larger than the bytes present.
    std::vector<uint8_t> data;
    try {
        data.resize(ckData.cksize);
    } catch (const std::bad_alloc&) {
        m_strMessage = u"メモリ確保エラー";
        return false;
    }
    if (riff.Read(data.data(), ckData.cksize) != ckData.cksize) return false;
    CWavSource src{data.data(), data.size(), nChannels, nBits, bFloat, int(std::min<uint32_t>(nRate, INT32_MAX))};
    // A requested depth wins. Otherwise integer samples of up to 16 bits become 16-bit, and deeper
    // or float ones 24-bit.
    const int nOutBits = nSampleBits != 0 ? nSampleBits : (!bFloat && nBits <= 16) ? 16 : 24;
    bool bConverted = false;
    try {
        bConverted = ResampleWaveTo48k(src, nOutBits, m_converted);
    } catch (const std::bad_alloc&) {
        m_converted.clear();
        m_strMessage = u"メモリ確保エラー";
        return false;
    }
    if (!bConverted || m_converted.size() > size_t(INT32_MAX)) {
        m_converted.clear();
        m_strMessage.Format(u"WAVフォーマットエラー:%s", static_cast<const char16_t*>(m_strPath));
        return false;
    }
    m_nBitsPerSample = nOutBits;
    m_nDataSize = int32_t(m_converted.size());
    m_nConvertedPos = 0;
    return true;
}

// Six five-frame cycles for all channels: 96096 bytes for 16-bit mono, 288288 for 24-bit stereo,
// and 0 for any other depth.
int CMxfAudioInput::GetBlockSize() const
{
    const int nFive = m_nBitsPerSample == 16 ? 16016 : m_nBitsPerSample == 24 ? 24024 : 0;
    return nFive * 6 * (m_nChannels == 2 ? 2 : 1);
}

bool CMxfAudioInput::AllocBlock()
{
    FreeBlock();
    if (m_nBlockSize == -1) return true;
    // The non-throwing form turns a lack of memory into a message and a false result.
    m_pBlock.reset(new (std::nothrow) uint8_t[size_t(m_nBlockSize) + 1]);
    if (!m_pBlock) {
        m_strMessage = u"メモリ確保エラー";
        return false;
    }
    return true;
}

void CMxfAudioInput::FreeBlock() { m_pBlock.reset(); }

bool CMxfAudioInput::ReadBlock(int k)
{
    ReadData(k);
    return true;
}

void CMxfAudioInput::ReadData(int k)
{
    if (!m_pBlock || m_nBlockSize < 0) return;
    // Cleared first, so that a short last block ends in silence and a block past the end is all
    // silence.
    std::memset(m_pBlock.get(), 0, size_t(m_nBlockSize) + 1);
    // With 200000 bytes and blocks of 96096, block 2 has 7808 left and block 3 none. The product
    // is taken in 64 bits so that it cannot overflow.
    const int64_t nLeft = int64_t(m_nDataSize) - int64_t(k) * m_nBlockSize;
    if (nLeft <= 0 || k < 0) return;
    const uint32_t nRead = uint32_t(std::min<int64_t>(m_nBlockSize, nLeft));
    if (m_pFile) {
        m_pFile->Read(m_pBlock.get(), nRead);
    } else if (m_nConvertedPos < m_converted.size()) {
        const size_t n = std::min<size_t>(nRead, m_converted.size() - m_nConvertedPos);
        std::memcpy(m_pBlock.get(), m_converted.data() + m_nConvertedPos, n);
        m_nConvertedPos += n;
    }
}

// The length for one channel; a number outside 0 to 29 gets that of the cycle's first frame.
int CMxfAudioInput::GetFrameBytes(int n) const
{
    const int p = n >= 0 && n < 30 ? n % 5 : 0;
    return m_nBitsPerSample == 16 ? kFrameBytes16[p] : m_nBitsPerSample == 24 ? kFrameBytes24[p] : 0;
}

// Adds up the frames before n: at 16 bits, frame 5 starts at byte 16016 in mono and at 32032 in
// stereo, where both channels lie interleaved.
int CMxfAudioInput::GetFrameOffset(int n) const
{
    int nOffset = 0;
    for (int i = 0; i < n; ++i) {
        const int p = i % 5;
        nOffset += m_nBitsPerSample == 16 ? kFrameBytes16[p] : m_nBitsPerSample == 24 ? kFrameBytes24[p] : 0;
    }
    return m_nChannels == 2 ? 2 * nOffset : nOffset;
}

// Both buffers are newly allocated on every path, silent ones included, and are the caller's to
// free with delete[].
void CMxfAudioInput::GetFrameSamples(int n, int& nLen1, uint8_t*& pBuf1, int& nLen2, uint8_t*& pBuf2)
{
    const int c = GetFrameBytes(n);
    const int nOffset = GetFrameOffset(n);
    nLen1 = nLen2 = c;
    pBuf1 = NewZeroed(c);
    pBuf2 = NewZeroed(c);
    // Frames outside the block give silence rather than bytes past it.
    if (!m_pBlock || c == 0 || nOffset < 0 || int64_t(nOffset) + int64_t(c) * m_nChannels > m_nBlockSize) return;
    const uint8_t* pSrc = m_pBlock.get() + nOffset;
    if (m_nChannels == 2) {
        const int s = m_nBitsPerSample / 8;
        // Splits the interleaved samples: at 16 bits, source bytes 0 and 1 go to the first buffer,
        // 2 and 3 to the second. Mono sound is copied to both.
        for (int i = 0; i < c; i += s, pSrc += 2 * s) {
            std::memcpy(pBuf1 + i, pSrc, size_t(s));
            std::memcpy(pBuf2 + i, pSrc + s, size_t(s));
        }
    } else {
        std::memcpy(pBuf1, pSrc, size_t(c));
        std::memcpy(pBuf2, pSrc, size_t(c));
    }
}

// Gives the same lengths and ownership as GetFrameSamples, but needs no block to have been read.
void CMxfAudioInput::GetSilence(int n, int& nLen1, uint8_t*& pBuf1, int& nLen2, uint8_t*& pBuf2)
{
    const int c = GetFrameBytes(n);
    nLen1 = nLen2 = c;
    pBuf1 = NewZeroed(c);
    pBuf2 = NewZeroed(c);
}
