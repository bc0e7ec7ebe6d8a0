#pragma once
// One WAV file as the sound of an MXF movie: read one 30-frame block
// (1.001 s) at a time and handed out frame by frame on the 48 kHz cadence
// of 29.97-frame video, 1602, 1602, 1602, 1601, 1601 samples, split into
// the input's two channels.
//
// Files come from other machines: the chunks are walked only as far as the
// bytes present carry them (RiffFile.h). PCM at 48 kHz of the wanted
// sample size is read straight from the file; PCM or float at another rate
// or size is converted to 48 kHz and that size when prepared, so that the
// sound keeps time with the pictures and holds what the file says it does.
// Compressed formats, and anything but one or two channels, are refused.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/CString.h"

class CFile;

class CMxfAudioInput {
public:
    CMxfAudioInput();
    ~CMxfAudioInput();
    CMxfAudioInput(const CMxfAudioInput&) = delete;
    CMxfAudioInput& operator=(const CMxfAudioInput&) = delete;

    void Reset();
    bool IsSet() const { return !m_strPath.IsEmpty(); }
    void SetPath(const char16_t* pszPath) { m_strPath = pszPath; }
    // 1 for a free slot, -1 on failure (GetMessage tells why), 0 when ready.
    // nSampleBits 16 or 24 converts the samples to that size: the file
    // describes every sound channel by one sample size, so each input must
    // hold samples of that size. 0 keeps the file's own size.
    int Prepare(int nSampleBits = 0);
    int GetBitsPerSample() const { return m_nBitsPerSample; }
    const CString& GetMessage() const { return m_strMessage; }
    // The next block of the data; k only says how much of the data is left.
    bool ReadBlock(int k);
    // Buffers of length + 1 bytes, handed over to the caller (delete[]).
    // A one-channel file gives its samples on both channels.
    void GetFrameSamples(int n, int& nLen1, uint8_t*& pBuf1, int& nLen2, uint8_t*& pBuf2);
    void GetSilence(int n, int& nLen1, uint8_t*& pBuf1, int& nLen2, uint8_t*& pBuf2);
    int GetFrameOffset(int n) const;

private:
    bool OpenWave(int nSampleBits);
    int GetBlockSize() const;
    bool AllocBlock();
    void FreeBlock();
    void ReadData(int k);
    void CloseFile();
    int GetFrameBytes(int n) const;

    CString m_strMessage;
    CString m_strPath;
    int32_t m_nBlockSize = 0;
    std::unique_ptr<uint8_t[]> m_pBlock;
    std::unique_ptr<CFile> m_pFile;
    int32_t m_nChannels = 1;
    int32_t m_nBitsPerSample = 8;
    int32_t m_nDataSize = 0;
    // Resampled or converted data, read in place of the file.
    std::vector<uint8_t> m_converted;
    size_t m_nConvertedPos = 0;
};
